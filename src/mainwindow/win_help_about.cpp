#include "mainwindow/win_help_about.h"

#include "dialogs/dialog_buttons.h"
#include "model/program.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

constexpr int canvas_width = 400;
constexpr int canvas_height = 470;
constexpr int tick_interval_ms = 50;

// The splash accepts itself on this tick.
constexpr int splash_last_tick = 30;

// The About box's logo loop: a second copy rises from below from this tick
// on, and after the last tick the count starts again.
constexpr int about_second_logo_tick = 1101;
constexpr int about_last_tick = 1285;

QFont arial_bold(int pixel_size)
{
    QFont font("Arial");
    font.setPixelSize(pixel_size);
    font.setWeight(QFont::Bold);
    return font;
}

}  // namespace

win_help_about::win_help_about(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    product_image = QPixmap(":/Resources/tarnix.png");
    logo_image = QPixmap(":/Resources/tarnix_logo.png");
    maker_image = QPixmap(":/Resources/helvo.png");
    canvas = QPixmap(canvas_width, canvas_height);
    canvas.fill(Qt::white);

    band_colour = QImage(":/Resources/helvo.png").pixelColor(1, 1);

    title_font = arial_bold(20);
    text_font = arial_bold(16);
    title_text = "Tarnix " + program_version;

    setWindowTitle(tr("About"));
    setModal(true);
    auto* layout = outer_layout(new QVBoxLayout(this));
    picture_label = new QLabel(this);
    picture_label->setFixedSize(canvas_width, canvas_height);
    layout->addWidget(picture_label);
    if (main_window) {
        QHBoxLayout* buttons = new_button_row();
        QPushButton* ok = add_row_button(buttons, tr("Ok"));
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addStretch();
        layout->addLayout(buttons);
    }

    QPalette colours = palette();
    const QBrush background(band_colour.darker(150), Qt::SolidPattern);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setBrush(group, QPalette::Window, background);
    setPalette(colours);

    timer.start(tick_interval_ms, this);
}

QRect win_help_about::splash_logo_rect(int t)
{
    const int half_width = (150 * t + 10500) / 100;
    const int half_height = (87 * t + 6090) / 100;
    return QRect(200 - half_width, 232 - half_height, 2 * half_width, 2 * half_height);
}

void win_help_about::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timer.timerId())
        tick();
    else
        QDialog::timerEvent(event);
}

void win_help_about::tick()
{
    const int t = ++ticks;
    QPainter painter(&canvas);
    // Qt 6 always antialiases at high quality; the hint of that name is gone.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    painter.fillRect(0, 0, canvas_width, canvas_height, QColor(255, 255, 255));

    if (main_window) {
        // About box: after a rest the logo and the title move up one pixel per
        // tick; later a second logo rises from below and takes the first one's
        // place when the count starts again.
        const int y0 = 164 - t;
        if (logo_resting && t <= 19) {
            painter.drawPixmap(50, 144, logo_image);
        } else {
            logo_resting = false;
            painter.drawPixmap(50, y0, logo_image);
        }
        painter.setFont(text_font);
        painter.drawText(QRect(0, y0 + 220, canvas_width, canvas_height),
                         Qt::AlignHCenter | Qt::AlignTop, title_text);
        if (t >= about_second_logo_tick)
            painter.drawPixmap(50, 1450 - t, logo_image);
        if (t > about_last_tick)
            ticks = 0;
    } else {
        // Splash: the logo grows; the last tick is still painted.
        if (t >= splash_last_tick)
            accept();
        painter.drawPixmap(splash_logo_rect(t), logo_image, QRect(0, 0, 300, 175));
    }

    painter.setBrush(QBrush(band_colour, Qt::SolidPattern));
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, 195), QPoint(400, 95), QPoint(400, 0)}));
    painter.drawPolygon(
        QPolygon({QPoint(400, 470), QPoint(400, 304), QPoint(0, 404), QPoint(0, 470)}));
    painter.drawPixmap(0, 5, product_image);
    painter.drawPixmap(181, 359, maker_image);

    painter.setPen(QColor(255, 255, 255));
    painter.setFont(title_font);
    painter.drawText(QRect(15, 100, 400, 60), Qt::AlignLeft, title_text);
    painter.setFont(text_font);
    painter.drawText(QRect(15, 420, 400, 60), Qt::AlignLeft, "Powered by:");
    painter.end();

    picture_label->setPixmap(canvas);
}
