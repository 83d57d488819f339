/*
 * Lets the user pick a symbol from a painted grid and inserts it into a line edit of another
 * dialog. The radio buttons set set_code and count on the grid; painting, tool tips and double
 * clicks then all ask character_at what a cell holds, so they agree. open_unicode_input ties a run
 * together: it builds the popup, hands it the line edit through set_lineedit, runs it modally, and
 * the destructor undoes the highlight.
 */
#include "dialogs/win_unicode_input.h"

#include "dialogs/dialog_buttons.h"
#include "dialogs/dialog_flags.h"
#include "model/prompt.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The array sizes go with the counts 2 and 4 set in set_electronic and set_accented: character_at
// stops at the smaller of the two, so a longer array needs a higher count there too.
const char32_t electronic_set[] = {0x03A9, 0x03BC};
const char32_t others_set[] = {0x00A9, 0x00AE, 0x00B2, 0x00B3};

}  // namespace

// Without mouse tracking, move events arrive just while a button is held, and the tool tips would
// not follow a plain hover.
CharacterWidget::CharacterWidget(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

QSize CharacterWidget::sizeHint() const
{
    return QSize(columns * cell_size, cell_size * (count / columns + 1));
}

int CharacterWidget::cell_index_at(const QPoint& point) const
{
    // An x past the last column would otherwise wrap: x = 240 would give cell 10, the first cell
    // of the next row. A y below the last row is let through, and character_at answers 0 for it.
    if (point.x() < 0 || point.y() < 0 || point.x() >= columns * cell_size)
        return -1;
    return (point.y() / cell_size) * columns + point.x() / cell_size;
}

char32_t CharacterWidget::character_at(int cell) const
{
    if (cell < 0 || cell >= count)
        return 0;
    if (set_code == 'A')
        return cell < int(std::size(others_set)) ? others_set[cell] : 0;
    return cell < int(std::size(electronic_set)) ? electronic_set[cell] : 0;
}

QString CharacterWidget::tool_tip(int cell) const
{
    // Kept in a variable because fromUcs4 reads through a pointer. Callers check for 0 first.
    const char32_t code = character_at(cell);
    return QStringLiteral("<p>Character: <span style=\"font-size: 24pt; font-family: %1\">")
               .arg(display_font.family())
           + QString::fromUcs4(&code, 1) + QStringLiteral("</span><p>Unicode: 0x")
           + QString::number(quint32(code), 16);
}

void CharacterWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || target == nullptr)
        return;
    const char32_t code = character_at(cell_index_at(event->position().toPoint()));
    // insert() works at the cursor and replaces a selection; the popup stays open, so several
    // characters can be entered in turn.
    if (code != 0)
        target->insert(QString::fromUcs4(&code, 1));
}

void CharacterWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    const int cell = cell_index_at(mapFromGlobal(global));
    if (character_at(cell) != 0)
        QToolTip::showText(global, tool_tip(cell), this);
    else
        QToolTip::hideText();
}

void CharacterWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, Qt::white);
    painter.setFont(display_font);
    const QFontMetrics metrics(display_font);

    const int first_row = area.top() / cell_size;
    // bottom() and right() are the last pixels inside the rectangle, so these indices are
    // inclusive. Rows have no upper limit, which continues the empty grid over whatever height is
    // exposed.
    const int last_row = area.bottom() / cell_size;
    const int first_column = area.left() / cell_size;
    const int last_column = qMin(area.right() / cell_size, columns - 1);

    painter.setPen(Qt::gray);
    for (int row = first_row; row <= last_row; ++row)
        for (int column = first_column; column <= last_column; ++column)
            painter.drawRect(column * cell_size, row * cell_size, cell_size, cell_size);

    painter.setPen(Qt::black);
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = first_column; column <= last_column; ++column) {
            const char32_t code = character_at(row * columns + column);
            if (code == 0)
                continue;
            const QString text = QString::fromUcs4(&code, 1);
            // The clip keeps a wide glyph inside its cell. It stays set on the painter, so the
            // grid lines are drawn in a pass of their own beforehand.
            painter.setClipRect(column * cell_size, row * cell_size, cell_size, cell_size);
            // Centres the glyph: in column 3, an advance of 14 gives x = 72 + 12 - 7 = 77.
            painter.drawText(column * cell_size + cell_size / 2
                                 - metrics.horizontalAdvance(text) / 2,
                             row * cell_size + 4 + metrics.ascent(), text);
        }
    }
}

win_unicode_input::win_unicode_input(QWidget* parent, Qt::WindowFlags flags, const QPoint& position)
    : QDialog(parent, flags)
{
    setWindowTitle(tr("Insert Character"));
    setModal(true);
    move(position);
    grid = new CharacterWidget(this);

    auto* outer = outer_layout(new QGridLayout(this));

    auto* choice = new QGroupBox(tr("Group"));
    auto* choice_box = new QVBoxLayout(choice);
    electronic_button = new QRadioButton(tr("Electronic"));
    others_button = new QRadioButton(tr("Others"));
    choice_box->addWidget(electronic_button);
    choice_box->addWidget(others_button);
    choice_box->addStretch(1);
    connect(electronic_button, &QRadioButton::toggled, this, &win_unicode_input::set_electronic);
    connect(others_button, &QRadioButton::toggled, this, &win_unicode_input::set_accented);
    // Emits toggled, which runs set_electronic at once; the grid must therefore exist and the
    // signals be connected by now.
    electronic_button->setChecked(true);

    auto* list = new QGroupBox(tr("List"));
    auto* list_box = new QVBoxLayout(list);
    auto* scroll = new QScrollArea();
    scroll->setWidget(grid);
    list_box->addWidget(scroll);

    outer->addWidget(choice, 0, 0);
    outer->addWidget(list, 0, 1);
}

win_unicode_input::~win_unicode_input()
{
    // The grid is a child widget and still alive in this body. Without a target, saved_palette
    // holds nothing to give back.
    if (grid->target != nullptr)
        grid->target->setPalette(saved_palette);
}

// The argument is ignored, as toggled also fires for the button losing its check. Qt signals that
// one first, so the newly checked button's slot has the last word.
void win_unicode_input::set_electronic(bool)
{
    grid->set_code = 'E';
    grid->count = 2;
    grid->update();
}

void win_unicode_input::set_accented(bool)
{
    grid->set_code = 'A';
    grid->count = 4;
    grid->update();
}

void win_unicode_input::set_lineedit(QLineEdit* le)
{
    grid->target = le;
    saved_palette = le->palette();
    const QColor base = saved_palette.color(QPalette::Base);
    const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive,
                                           QPalette::Disabled};
    // saved_palette is turned yellow just long enough to be copied into the line edit; the second
    // loop puts the base colour back, so that the destructor can hand it over.
    for (QPalette::ColorGroup group : groups)
        saved_palette.setBrush(group, QPalette::Base, QBrush(QColor(255, 255, 0)));
    le->setPalette(saved_palette);
    le->setFocus();
    for (QPalette::ColorGroup group : groups)
        saved_palette.setBrush(group, QPalette::Base, QBrush(base));
}

void open_unicode_input(QWidget* dialog, QLineEdit* target)
{
    // A local object, so leaving the function runs the destructor that restores the palette; the
    // target must outlive the modal run.
    win_unicode_input popup(dialog, tool_window_flags,
                            target->mapToGlobal(QPoint(0, target->height())));
    popup.raise();
    popup.activateWindow();
    popup.set_lineedit(target);
    prompt::exec_dialog(&popup);
}

QToolButton* new_keyboard_tool_button()
{
    auto* button = new QToolButton();
    button->setIcon(QIcon(QStringLiteral(":/Resources/keyboard.png")));
    button->setAutoRaise(true);
    button->setCheckable(false);
    return button;
}

QToolButton* new_keyboard_button(QWidget* dialog, QLineEdit* target)
{
    QToolButton* button = new_keyboard_tool_button();
    // With dialog as context, the connection ends when the dialog is destroyed. The target is
    // captured as a bare pointer and must live as long as the button can be clicked.
    QObject::connect(button, &QToolButton::clicked, dialog,
                     [dialog, target] { open_unicode_input(dialog, target); });
    return button;
}
