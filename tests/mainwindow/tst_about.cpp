// The About box and the start-up splash: one dialog, told apart by whether the
// main window exists.  The tests step the animation with tick() instead of
// waiting for the 50 ms timer.
#include "test_registry.h"

#include "model/program.h"
#include "mainwindow/win_help_about.h"
#include "mainwindow/win_main.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <memory>

namespace {

// Translates every text, so that what must stay untranslated shows.
class marking_translator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return "<<" + QString::fromUtf8(source) + ">>";
    }
};

QImage picture_of(const win_help_about& dialog)
{
    const auto* label = dialog.findChild<QLabel*>();
    return label ? label->pixmap().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// A piece of the logo's board with chip legs and tracks, so that it matches
// the picture at one height only.
const QRect logo_sample(100, 40, 100, 90);

// Number of pixels of the sample that differ from the picture when the logo's
// top-left corner is at (50, top).
int logo_mismatches(const QImage& picture, int top)
{
    const QImage logo =
        QImage(":/Resources/tarnix_logo.png").convertToFormat(QImage::Format_ARGB32);
    int wrong = 0;
    for (int y = logo_sample.top(); y <= logo_sample.bottom(); ++y) {
        for (int x = logo_sample.left(); x <= logo_sample.right(); ++x) {
            const QRgb expected = logo.pixel(x, y);
            const QRgb seen = picture.pixel(50 + x, top + y);
            if (qAbs(qRed(expected) - qRed(seen)) > 2 || qAbs(qGreen(expected) - qGreen(seen)) > 2
                || qAbs(qBlue(expected) - qBlue(seen)) > 2)
                ++wrong;
        }
    }
    return wrong;
}

class tst_about : public QObject {
    Q_OBJECT

    std::unique_ptr<win_main> window;

    // The About box needs the main window to exist.
    void make_main_window()
    {
        set_program_directories(TARNIX_SOURCE_DIR);
        window = std::make_unique<win_main>();
        main_window = window.get();
    }

private slots:
    void init()
    {
        program_version = "1.2.0";
        main_window = nullptr;
    }

    void cleanup()
    {
        main_window = nullptr;
        window.reset();
    }

    void splash_has_no_button_and_accepts_itself_on_tick_30()
    {
        win_help_about splash(nullptr, Qt::SplashScreen);
        QCOMPARE(splash.windowType(), Qt::SplashScreen);
        QVERIFY(splash.isModal());
        QVERIFY(splash.findChild<QPushButton*>() == nullptr);
        for (int t = 1; t <= 29; ++t)
            splash.tick();
        QCOMPARE(splash.result(), int(QDialog::Rejected));
        splash.tick();
        QCOMPARE(splash.result(), int(QDialog::Accepted));
        // The last tick is still painted: the full-size logo fills the middle.
        const QImage picture = picture_of(splash);
        QCOMPARE(picture.size(), QSize(400, 470));
        QVERIFY(picture.pixelColor(win_help_about::splash_logo_rect(30).center())
                != QColor(Qt::white));
    }

    void splash_timer_ends_its_modal_loop()
    {
        // The real timer and modal loop, as at start-up: on the 30th tick the
        // dialog accepts itself and exec() returns.  (Ticking by hand first and
        // then entering exec() lost the loop's exit under load.)
        win_help_about splash(nullptr, Qt::SplashScreen);
        QCOMPARE(splash.exec(), int(QDialog::Accepted));
        QCOMPARE(splash.tick_count(), 30);
    }

    void splash_logo_grows_data()
    {
        QTest::addColumn<int>("tick");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("first tick: 212 x 122") << 1 << QRect(94, 171, 212, 122);
        QTest::newRow("halfway: halves truncated") << 15 << QRect(73, 159, 254, 146);
        QTest::newRow("last tick: 300 x 174") << 30 << QRect(50, 145, 300, 174);
    }

    void splash_logo_grows()
    {
        QFETCH(int, tick);
        QFETCH(QRect, rect);
        QCOMPARE(win_help_about::splash_logo_rect(tick), rect);
        QCOMPARE(win_help_about::splash_logo_rect(tick).center(), QPoint(199, 231));
    }

    void about_box_has_ok_and_never_closes_by_itself()
    {
        make_main_window();
        win_help_about about(window.get(), Qt::SplashScreen);
        QCOMPARE(about.windowType(), Qt::SplashScreen);
        QCOMPARE(about.parentWidget(), window.get());
        const auto buttons = about.findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0]->text(), QString("Ok"));
        for (int t = 1; t <= 100; ++t)
            about.tick();
        QCOMPARE(about.result(), int(QDialog::Rejected));
        buttons[0]->click();
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    void about_logo_rests_rises_and_comes_round_again()
    {
        make_main_window();
        win_help_about about(window.get(), Qt::SplashScreen);
        struct step {
            int tick;
            int top;  // where the visible logo's top edge is
        };
        // At rest through tick 20, then one pixel up per tick; the second logo
        // rises from below from tick 1101; after tick 1285 the count starts
        // again without a jump (165, 164, 163).
        const step steps[] = {{1, 144},    {19, 144},   {20, 144},   {21, 143},  {25, 139},
                              {1250, 200}, {1285, 165}, {1286, 164}, {1287, 163}};
        int t = 0;
        for (const step& s : steps) {
            while (t < s.tick) {
                about.tick();
                ++t;
            }
            const QImage picture = picture_of(about);
            QVERIFY2(logo_mismatches(picture, s.top) == 0, qPrintable(QString("tick %1").arg(t)));
            QVERIFY(logo_mismatches(picture, s.top - 1) > 0);
            QVERIFY(logo_mismatches(picture, s.top + 1) > 0);
        }
        // The count restarted after tick 1285: tick 1287 was the first of the
        // next round.
        QCOMPARE(about.tick_count(), 1);
        QCOMPARE(about.result(), int(QDialog::Rejected));
    }

    void bands_take_the_maker_image_colour_data()
    {
        QTest::addColumn<bool>("about_box");
        QTest::newRow("splash") << false;
        QTest::newRow("About box") << true;
    }

    void bands_take_the_maker_image_colour()
    {
        QFETCH(bool, about_box);
        if (about_box)
            make_main_window();
        const QColor band = QImage(":/Resources/helvo.png").pixelColor(1, 1);
        win_help_about dialog(window.get(), Qt::SplashScreen);
        dialog.tick();
        const QImage picture = picture_of(dialog);
        // Inside the upper band right of the product image, and inside the
        // lower band left of "Powered by:".
        QCOMPARE(picture.pixelColor(395, 10), band);
        QCOMPARE(picture.pixelColor(5, 465), band);
        // Between the bands the picture is white.
        QCOMPARE(picture.pixelColor(5, 300), QColor(Qt::white));
        // The frame around the picture: the band colour darkened.
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(dialog.palette().color(group, QPalette::Window), band.darker(150));
    }

    void title_line_and_powered_by_stay_untranslated()
    {
        make_main_window();
        win_help_about plain(window.get(), Qt::SplashScreen);
        plain.tick();

        marking_translator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        win_help_about translated(window.get(), Qt::SplashScreen);
        translated.tick();
        QCoreApplication::removeTranslator(&translator);

        // The translator was at work for the window's texts ...
        QCOMPARE(translated.windowTitle(), QString("<<About>>"));
        QCOMPARE(translated.findChild<QPushButton*>()->text(), QString("<<Ok>>"));
        QCOMPARE(plain.windowTitle(), QString("About"));
        // ... and left the picture's texts alone.
        QCOMPARE(picture_of(translated), picture_of(plain));
    }

    void title_line_shows_the_version()
    {
        win_help_about current(nullptr, Qt::SplashScreen);
        current.tick();
        program_version = "7.7.7";
        win_help_about other(nullptr, Qt::SplashScreen);
        other.tick();
        // Only the title line differs.
        const QRect title_line(15, 100, 385, 30);
        QImage a = picture_of(current);
        QImage b = picture_of(other);
        QVERIFY(a.copy(title_line) != b.copy(title_line));
        QPainter(&a).fillRect(title_line, Qt::black);
        QPainter(&b).fillRect(title_line, Qt::black);
        QCOMPARE(a, b);
    }
};

}  // namespace

TARNIX_TEST(tst_about)
#include "tst_about.moc"
