// The About box, which is also the start-up splash.
//
// Which of the two it is depends only on whether the main window exists:
// before it is built (main_window null) the dialog is the splash, which grows
// the product logo and accepts itself on its 30th tick; afterwards it is the
// About box, which scrolls the logo and the program name upward and has an
// "Ok" button.  Both run modally, framed as splash screens, and repaint a
// 400 x 470 picture on every tick of a 50 ms timer.
#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

class QLabel;

class win_help_about : public QDialog {
    Q_OBJECT
public:
    // Both callers pass Qt::SplashScreen: the splash with no parent, the
    // About box with the main window.
    win_help_about(QWidget* parent, Qt::WindowFlags flags);

    // One step of the animation: what each timer tick does (tests call it
    // to step without waiting).
    void tick();

    // Ticks since construction or since the About box's last restart.
    int tick_count() const { return ticks; }

    // Where the splash draws the logo on tick t: centred on (200, 232),
    // growing from about 71 % of 300 x 174 pixels to the full size on the
    // 30th tick.
    static QRect splash_logo_rect(int t);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QLabel* picture_label = nullptr;
    QColor band_colour;  // the two slanted bands, from the maker image
    QFont title_font;
    QFont text_font;
    QString title_text;  // "Tarnix " + program_version
    QPixmap product_image;
    QPixmap logo_image;
    QPixmap maker_image;
    QPixmap canvas;  // the 400 x 470 picture painted on each tick
    QBasicTimer timer;
    int ticks = 0;
    // The About box's logo stays in place for its first 19 ticks.
    bool logo_resting = true;
};
