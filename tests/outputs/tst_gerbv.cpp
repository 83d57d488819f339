// The independent reader: gerbv reads every Gerber and drill file written
// from the example project and from a board with every kind of object,
// without an error or a warning, and renders each copper layer to a picture
// that is not empty.  Skipped when gerbv is not installed.
#include "outputs_fixture.h"
#include "test_registry.h"

#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/records.h"
#include "outputs/win_drill.h"
#include "outputs/win_gerber.h"

#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace outputs_test;

namespace {

// The last layer of the full set, used as the inclusive end of the loop in write_full_set.
constexpr int help = 12;
constexpr int silk_bottom = layer_rows::silk_bottom;

// Both results come from one run of the reader, so a test can ask for no complaints and,
// separately, for a picture with something in it.
struct reading {
    QStringList complaints;  // error and warning lines
    int inked = 0;           // pixels of the picture that are not background
};

// Reads the file with gerbv and exports it as a PNG picture.
reading read_with_gerbv(const QString& file)
{
    // The picture lands beside the file it was made from, so its name also contains ".gbr" or
    // ".drl".
    const QString picture = file + ".png";
    QProcess gerbv;
    // Messages may go to the error channel; merging the two lets one readAll() collect them.
    gerbv.setProcessChannelMode(QProcess::MergedChannels);
    // The white background matters: the count below treats each pixel that is not pure white as
    // drawn.
    gerbv.start("gerbv", {"-x", "png", "-D", "300", "-b", "#FFFFFF", "-f", "#000000FF", "-o",
                          picture, file});
    gerbv.waitForFinished(30000);
    reading r;
    for (const QString& line : QString::fromLocal8Bit(gerbv.readAll()).split('\n')) {
        if (line.contains("WARNING", Qt::CaseInsensitive)
            || line.contains("CRITICAL", Qt::CaseInsensitive)
            || line.contains("ERROR", Qt::CaseInsensitive))
            r.complaints << line;
    }
    // A picture that was not written loads as a null image of height 0, so the loops do not run
    // and inked stays 0.
    const QImage image(picture);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++r.inked;
        }
    }
    return r;
}

// The two helpers stand before the private slots on purpose, since Qt Test would run them as tests
// if they were slots.
class tst_gerbv : public QObject, protected window_fixture {
    Q_OBJECT

    // Writes the full set of the current board from the output commands:
    // every layer, the board-and-drills file and the drill files.
    void write_full_set()
    {
        for (int layer = board; layer <= help; ++layer)
            current_view->layer_flags[layer].gerber = 1;
        // The inner function is called by run_command after play has returned, so it keeps its own
        // copy of the name.
        auto play = [this](const QString& name) {
            return [this, name](QDialog* d) {
                // The fields are found by their order, name first and directory second, which lets
                // one handler serve both the Gerber and the drill dialogs.
                auto edits = d->findChildren<QLineEdit*>();
                edits[0]->setText(name);
                edits[1]->setText(folder->path());
                d->accept();
                return d->result();
            };
        };
        run_command("output_gerber", play("set"));
        // This output also ends in ".gbr", so it gets a root name of its own; the drill files can
        // use "set" again because their suffix differs.
        run_command("output_board_and_drills", play("set_board_and_drills"));
        run_command("output_drill", play("set"));
    }

    void check_full_set(const QStringList& expected_drills)
    {
        // Nothing may have been asked or reported while writing. value(0) gives an empty record
        // when the list is empty, where asked[0] would be out of range.
        QVERIFY2(asked.isEmpty(), qPrintable(asked.value(0).text));
        // The drill list is taken before the pictures exist, because a plain ".drl" filter would
        // also match "....drl.png".
        QStringList drills = files().filter(".drl");
        QCOMPARE(drills, expected_drills);
        const QStringList gerbers = files().filter(QRegularExpression("\\.gbr$"));
        // Ten layers from the board to help, plus the board-and-drills file.
        QCOMPARE(gerbers.size(), 11);
        for (const QString& name : files()) {
            if (name.endsWith(".png"))
                continue;
            const reading r = read_with_gerbv(path(name));
            QVERIFY2(r.complaints.isEmpty(), qPrintable(name + ": " + r.complaints.join(" | ")));
            // Only these files are sure to hold something. A paste layer, for example, is rightly
            // empty on a board without single-sided pads.
            if (name.contains("Copper") || name.endsWith(".drl")
                || name.contains("board_and_drills"))
                QVERIFY2(r.inked > 0, qPrintable(name + " renders empty"));
        }
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, so no test has to look for the program
        // itself.
        if (QStandardPaths::findExecutable("gerbv").isEmpty())
            QSKIP("gerbv is not installed (Debian package gerbv): the Gerber and drill files "
                  "are not read back");
    }
    // No project is made here: one test opens an example and the other starts a new board.
    void init() { start(); }
    void cleanup() { stop(); }

    void example_project()
    {
        QVERIFY(open_source_project("examples/blinker.tnx"));
        // The layer flags and the output commands work on the current document, so the board tab
        // must be in front before anything is written.
        window->change_document(window->document_tabs->indexOf(board_view));
        QCOMPARE(current_view, board_view);
        write_full_set();
        check_full_set({"set_from_Top_to_Bottom.drl"});
    }

    // Every kind of object a board file can hold.
    void every_object_kind()
    {
        new_project();
        // The frame starts at -10000 on both axes, so the reader also meets coordinates on the
        // other side of the origin.
        add_box(object_type::rectangle, board, QPoint(-10000, -10000), 420000, 220000, false, 1000);
        add_track(QPoint(20000, 20000), QPoint(120000, 20000), copper_top, 2000);
        add_track(QPoint(20000, 60000), QPoint(120000, 160000), copper_bottom, 1200);
        add_chain(object_type::polygon, copper_top,
                  {QPoint(150000, 20000), QPoint(250000, 20000), QPoint(250000, 90000),
                   QPoint(200000, 120000), QPoint(150000, 90000)},
                  true, 1000);
        // Zero pen: this polygon is written as a region alone, while the one above also has its
        // outline stroked.
        add_chain(object_type::polygon, copper_bottom,
                  {QPoint(150000, 130000), QPoint(250000, 130000), QPoint(200000, 190000)}, true,
                  0);
        add_chain(object_type::polygon, silk_top,
                  {QPoint(280000, 20000), QPoint(380000, 20000), QPoint(330000, 80000)}, false,
                  800);
        add_chain(object_type::polyline, silk_top,
                  {QPoint(280000, 100000), QPoint(320000, 140000), QPoint(360000, 100000)}, false,
                  800);
        add_box(object_type::ellipse, copper_top, QPoint(280000, 150000), 60000, 40000, true, 0);
        add_box(object_type::ellipse, silk_bottom, QPoint(20000, 150000), 50000, 50000, false, 600);
        add_box(object_type::rectangle, copper_bottom, QPoint(300000, 150000), 60000, 30000, true,
                500);
        add_terminal(object_type::pad, QPoint(40000, 100000), copper_top, copper_bottom, 0, 6000,
                     9000, 3500);  // obround
        add_terminal(object_type::pad, QPoint(60000, 100000), copper_top, copper_bottom, 1, 6000,
                     6000, 3200);
        add_terminal(object_type::pad, QPoint(80000, 100000), copper_top, copper_top, 2, 5000, 9000,
                     0);
        add_terminal(object_type::pad, QPoint(100000, 100000), copper_bottom, copper_bottom, 1,
                     5000, 8000, 0);
        // This pad is the reason for the second drill file, set_from_Bottom_to_Top.drl.
        add_terminal(object_type::pad, QPoint(120000, 100000), copper_bottom, copper_top, 0, 7000,
                     7000, 4000);  // reversed span
        add_terminal(object_type::via, QPoint(140000, 100000), copper_top, copper_bottom, 0, 2400,
                     2400, 1200);
        // The four texts share one anchor and differ only in orientation.
        for (const char orientation : {'R', 'T', 'L', 'B'})
            add_text(silk_top, "Tarnix 1.2", QPoint(60000, 180000), orientation, 15);
        add_text(copper_bottom, "BOTTOM", QPoint(20000, 200000), 'R', 20);
        add_component("U1", "NE555", silk_top, QPoint(200000, 200000));
        write_full_set();
        check_full_set({"set_from_Bottom_to_Top.drl", "set_from_Top_to_Bottom.drl"});
    }
};

}  // namespace

TARNIX_TEST(tst_gerbv)
#include "tst_gerbv.moc"
