// The text of the drill files: numbers, tools, layer pairs and whole files.
#include "outputs_fixture.h"
#include "test_registry.h"

#include "canvas/myGraphicsScene.h"
#include "model/documents.h"
#include "model/records.h"
#include "outputs/drill_writer.h"

#include <QTest>

using namespace outputs_test;

namespace {

// Both sides come out 2000 larger than the drill, so a test states only the hole size. The default
// span reaches both copper layers; passing one layer twice makes a pad that no drill file takes.
object_data* hole(int type, const QPoint& at, int drill, int from = copper_top,
                  int to = copper_bottom)
{
    return add_terminal(type, at, from, to, 0, drill + 2000, drill + 2000, drill);
}

// Qt Test runs the private slots: a slot ending in _data fills the table for its namesake, and
// init and cleanup run around each row, so no row sees the holes of another.
class tst_drill_writer : public QObject, protected window_fixture {
    Q_OBJECT
private slots:
    void init()
    {
        start();
        new_project();
    }
    void cleanup() { stop(); }

    // The last digit is dropped, not rounded: 3149 / 10 gives 314.
    void format_number_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("digits");
        QTest::newRow("zero") << 0 << "0";
        QTest::newRow("truncated") << 3149 << "314";
        QTest::newRow("no zeros added") << 150000 << "15000";
        QTest::newRow("negative") << -50000 << "-5000";
        // The sign comes from the value before the division, so -5 keeps its minus although the
        // quotient is 0.
        QTest::newRow("negative below one unit") << -5 << "-0";
    }
    void format_number()
    {
        QFETCH(int, value);
        QFETCH(QString, digits);
        QCOMPARE(drill_writer::format_number(value), digits);
    }

    // 100000 units are one inch, and the size is cut to four decimals: 12598 gives 0.1259, where
    // rounding would give 0.1260.
    void tool_sizes_data()
    {
        QTest::addColumn<int>("drill");
        QTest::addColumn<QString>("definition");
        QTest::newRow("3.2 mm") << 12598 << "C0.1259";
        QTest::newRow("0.8 mm") << 3149 << "C0.0314";
        QTest::newRow("one inch") << 100000 << "C1.0000";
        QTest::newRow("nothing") << 0 << "C0.0000";
    }
    void tool_sizes()
    {
        QFETCH(int, drill);
        QFETCH(QString, definition);
        QCOMPARE(drill_writer::tool_of(hole(object_type::via, QPoint(0, 0), drill)), definition);
    }

    // Two vias of one drill and a pad of another, in list order.
    void example_file()
    {
        hole(object_type::via, QPoint(100000, 50000), 3149);
        hole(object_type::via, QPoint(200000, 50000), 3149);
        hole(object_type::pad, QPoint(150000, 100000), 4000);
        // Tools are numbered as their sizes first appear: 3149 becomes T1 and 4000 becomes T2. Y
        // changes sign because the scene counts downwards, so y 50000 is written as Y-5000.
        QCOMPARE(drill_writer().drill_text(current_scene->objects(), copper_top, copper_bottom),
                 QString("M48\n"
                         "INCH,TZ\n"
                         "T1C0.0314\n"
                         "T2C0.0400\n"
                         "%\n"
                         "G05\n"
                         "T1\n"
                         "X10000Y-5000\n"
                         "X20000Y-5000\n"
                         "T2\n"
                         "X15000Y-10000\n"
                         "T00\n"
                         "M30\n"));
    }

    // Drills with one tenth-thou value share a tool; a hole at the origin
    // is X0Y0; single-layer pads are no holes.
    void shared_tools_and_origin()
    {
        hole(object_type::via, QPoint(0, 0), 3149);
        // 3149 and 3141 both shorten to 314, hence one tool.
        hole(object_type::via, QPoint(10000, 0), 3141);
        hole(object_type::pad, QPoint(20000, 0), 3000, copper_top, copper_top);
        // The writer is a named object because its tool lists are read after drill_text has filled
        // them.
        drill_writer writer;
        const QString text = writer.drill_text(current_scene->objects(), copper_top, copper_bottom);
        QCOMPARE(writer.tool_names, QStringList{"T1"});
        QCOMPARE(writer.tool_definitions, QStringList{"C0.0314"});
        // The leading newline and the bare T1 match the line that selects the tool, not its
        // definition T1C0.0314.
        QVERIFY(text.contains("\nT1\nX0Y0\nX1000Y0\nT00\n"));
        QVERIFY(!text.contains("X2000Y0"));
    }

    // Pairs as stored: a pad from 8 to 7 and a via from 7 to 8 are two
    // files, each numbering its tools from T1.
    void pairs_as_stored()
    {
        hole(object_type::pad, QPoint(0, 0), 4000, copper_bottom, copper_top);
        hole(object_type::via, QPoint(10000, 0), 1200);
        hole(object_type::pad, QPoint(20000, 0), 3000, copper_top, copper_top);
        drill_writer writer;
        writer.collect_layer_pairs(current_scene->objects());
        // A pair is coded as first * 256 + last, so 8 to 7 is 2055 and 7 to 8 is 1800. The
        // single-layer pad adds no pair.
        QCOMPARE(writer.layer_pairs,
                 QList<int>({copper_bottom * 256 + copper_top, copper_top * 256 + copper_bottom}));
        const QString up = writer.drill_text(current_scene->objects(), copper_bottom, copper_top);
        QVERIFY(up.contains("\nT1C0.0400\n%\nG05\nT1\nX0Y0\nT00\n"));
        // The same writer is used again; T1 with 0.0120 shows that the tools of the first call are
        // gone.
        const QString down = writer.drill_text(current_scene->objects(), copper_top, copper_bottom);
        QVERIFY(down.contains("\nT1C0.0120\n%\nG05\nT1\nX1000Y0\nT00\n"));
    }

    // The name keeps the direction of the span, so files for opposite pairs do not overwrite each
    // other.
    void file_names_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("name");
        QTest::newRow("top to bottom")
            << copper_top << copper_bottom << "D:/out/board_from_Top_to_Bottom.drl";
        QTest::newRow("bottom to top")
            << copper_bottom << copper_top << "D:/out/board_from_Bottom_to_Top.drl";
    }
    void file_names()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, name);
        QCOMPARE(drill_writer::drill_file_name("D:/out", "board", first, last), name);
    }
};

}  // namespace

// The moc include after this line is needed because the Q_OBJECT class is defined in a source
// file, and it has to follow the class.
TARNIX_TEST(tst_drill_writer)
#include "tst_drill_writer.moc"
