// The text of the Gerber files: numbers, apertures, the blocks of every
// object kind, which objects each layer file takes, and whole files byte
// for byte.
#include "outputs_fixture.h"
#include "test_registry.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/vector_font.h"
#include "outputs/gerber_writer.h"

#include <QTest>

using namespace outputs_test;

namespace {

constexpr int paste_top = 4;
constexpr int mask_top = 6;
constexpr int mask_bottom = 9;
constexpr int paste_bottom = 11;

// Coordinates have two integer and four decimal digits in inches, so X010000 is one inch, or
// 100000 scene units. The program version is part of the text: changing it breaks the comparisons
// built on this string.
const QString header = "*G04 Gerber R-274X file produced by Tarnix 1.2.0*\n"
                       "%FSLAX24Y24*%\n"
                       "%MOIN*%\n";

// A new writer is made for each call, so apertures do not carry over from one file to the next.
// The scene is read at the time of the call; objects must be added before it.
QString layer_file(int layer, bool board_and_drills = false)
{
    gerber_writer writer(board_and_drills);
    return writer.layer_text(current_scene->objects(), layer);
}

// The lines of the file between the aperture definitions and "M02*".
QStringList body_lines(const QString& file)
{
    // Skipping empty parts drops the piece after the final newline, which lets the last entry be
    // "M02*".
    QStringList lines = file.split('\n', Qt::SkipEmptyParts);
    // 0x25 is the percent sign. Only leading lines are removed, and the loop stops at the first
    // line that is neither a parameter nor the title comment. The emptiness test must come first,
    // since first() needs an entry.
    while (!lines.isEmpty()
           && (lines.first().startsWith(QLatin1Char(0x25)) || lines.first().startsWith("*G04")))
        lines.removeFirst();
    if (!lines.isEmpty() && lines.last() == "M02*")
        lines.removeLast();
    return lines;
}

// The lines keep their file order and their D codes, so a comparison also checks how the apertures
// are numbered.
QStringList definitions(const QString& file)
{
    QStringList found;
    for (const QString& line : file.split('\n')) {
        if (line.startsWith("%AD"))
            found << line;
    }
    return found;
}

// The flash positions ("X..Y..") of a file.
QStringList flashes(const QString& file)
{
    QStringList found;
    for (const QString& line : file.split('\n')) {
        // The four characters cut off are "D03*", which leaves the form that at() builds.
        if (line.endsWith("D03*"))
            found << line.chopped(4);
    }
    return found;
}

// Y is negated because the scene counts downwards and the file upwards: at(10000, 20000) gives
// "X001000Y-002000". The writer's own formatter is used, so the digits themselves are checked only
// by the format_number table and the literal texts.
QString at(int x, int y)
{
    return "X" + gerber_writer::format_number(x, false) + "Y"
           + gerber_writer::format_number(-y, false);
}

class tst_gerber_writer : public QObject, protected window_fixture {
    Q_OBJECT
private slots:
    void init()
    {
        start();
        new_project();
    }
    void cleanup() { stop(); }

    // The last digit is dropped, then the magnitude is held between 1 and 999999. The integer form
    // is padded to five digits below 1000 and to six from there on: 5500 gives 550 and "00550",
    // while 50000 gives 5000 and "005000".
    void format_number_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("integer");
        QTest::addColumn<QString>("decimal");
        // Zero is raised to one unit, which is why the origin appears as X00001Y00001 in the
        // expected files below.
        QTest::newRow("zero is one unit") << 0 << "00001"
                                          << "0.0001";
        QTest::newRow("below one unit") << 5 << "00001"
                                        << "0.0001";
        QTest::newRow("1000") << 1000 << "00100"
                              << "0.0100";
        QTest::newRow("5500") << 5500 << "00550"
                              << "0.0550";
        QTest::newRow("four digits") << 50000 << "005000"
                                     << "0.5000";
        QTest::newRow("five digits") << 123456 << "012345"
                                     << "1.2345";
        QTest::newRow("six digits negative") << -2000000 << "-200000"
                                             << "-20.0000";
        QTest::newRow("largest") << 9999999 << "999999"
                                 << "99.9999";
        // The magnitude is raised to one unit before the minus is put in front, so the sign
        // survives a value that divides to 0.
        QTest::newRow("negative below one unit") << -7 << "-00001"
                                                 << "-0.0001";
        // 12345678 / 10 is 1234567, one digit more than the 2.4 format can hold, so the upper
        // limit is written instead.
        QTest::newRow("beyond 100 inch is limited") << 12345678 << "999999"
                                                    << "99.9999";
    }
    void format_number()
    {
        QFETCH(int, value);
        QFETCH(QString, integer);
        QFETCH(QString, decimal);
        // The flag chooses the form: false gives the digits used in coordinates, true the decimal
        // number used in aperture definitions.
        QCOMPARE(gerber_writer::format_number(value, false), integer);
        QCOMPARE(gerber_writer::format_number(value, true), decimal);
    }

    // The unfilled rectangle on the "Board" layer, with the interpolation
    // mode stated before its first draw.
    void unfilled_rectangle_file()
    {
        // The pen of 500 becomes the aperture 0.0050, and the sides 100000 and 50000 become
        // X010000 and Y-005000. The fourth draw returns to the start, since an unfilled rectangle
        // is stroked as a closed outline.
        add_box(object_type::rectangle, board, QPoint(0, 0), 100000, 50000, false, 500);
        QCOMPARE(layer_file(board), header
                                        + "%ADD10C,0.0050*%\n"
                                          "D10*\n"
                                          "X00001Y00001D02*\n"
                                          "G01*\n"
                                          "X010000Y00001D01*\n"
                                          "X010000Y-005000D01*\n"
                                          "X00001Y-005000D01*\n"
                                          "X00001Y00001D01*\n"
                                          "M02*\n");
    }

    void empty_layer_file()
    {
        add_track(QPoint(0, 0), QPoint(10000, 0), copper_top, 1000);
        // A layer with nothing to draw still gets one aperture, a circle of 0.0550, so the file is
        // not left without a definition.
        QCOMPARE(layer_file(copper_bottom), header + "%ADD10C,0.0550*%\nM02*\n");
    }

    // Shape 0 is a circle when both sides are equal and an obround otherwise, shape 1 is a
    // rectangle, and shape 2 is a circle as wide as the smaller side.
    void apertures_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("definition");
        QTest::newRow("round pad") << 9 << 0 << 6000 << 6000 << "C,0.0600";
        QTest::newRow("round via") << 10 << 0 << 6000 << 6000 << "C,0.0600";
        QTest::newRow("obround pad") << 9 << 0 << 6000 << 8000 << "O,0.0600X0.0800";
        QTest::newRow("rectangular pad") << 9 << 1 << 6000 << 8000 << "R,0.0600X0.0800";
        // The circle measures only the smaller side, 6000; the full length of 8000 comes from
        // moving it, as rounded_pad_stroke shows.
        QTest::newRow("rounded pad") << 9 << 2 << 6000 << 8000 << "C,0.0600";
        // An unknown shape gives an empty definition and not some default circle.
        QTest::newRow("unknown shape") << 9 << 7 << 6000 << 8000 << "";
    }
    void apertures()
    {
        QFETCH(int, type);
        QFETCH(int, shape);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, definition);
        object_data* pad =
            add_terminal(type, QPoint(0, 0), copper_top, copper_bottom, shape, width, height, 3000);
        QCOMPARE(gerber_writer().aperture_of(pad), definition);
    }

    // A track, a round via and a rounded pad of one size share D10; the
    // next distinct size is D11.
    void equal_apertures_share_a_code()
    {
        add_track(QPoint(0, 0), QPoint(20000, 0), copper_top, 6000);
        add_terminal(object_type::via, QPoint(20000, 0), copper_top, copper_bottom, 0, 6000, 6000,
                     3000);
        // This pad is 8000 high, but its stroke needs only a circle of 6000, so its definition
        // equals those of the track and the via.
        add_terminal(object_type::pad, QPoint(40000, 0), copper_top, copper_top, 2, 6000, 8000, 0);
        add_track(QPoint(0, 10000), QPoint(20000, 10000), copper_top, 1000);
        QCOMPARE(definitions(layer_file(copper_top)),
                 QStringList({"%ADD10C,0.0600*%", "%ADD11C,0.0100*%"}));
    }

    // A rounded pad is one stroke of its smaller side between the centres
    // of its rounded ends.
    void rounded_pad_stroke_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("lines");
        // The sides differ by 2000, so the ends lie 1000 above and below the centre at y 20000.
        // The stroke runs from 21000 to 19000, written as Y-002100 and Y-001900.
        QTest::newRow("tall") << 6000 << 8000
                              << QStringList{"D10*", "X001000Y-002100D02*", "G01*",
                                             "X001000Y-001900D01*"};
        // The same split along x: 10000 less 1000 is 9000 (X00900), and 10000 plus 1000 is 11000
        // (X001100).
        QTest::newRow("wide") << 8000 << 6000
                              << QStringList{"D10*", "X00900Y-002000D02*", "G01*",
                                             "X001100Y-002000D01*"};
        // With equal sides the stroke has no length. It is still written as a move and a draw to
        // the same point, which leaves a round dot.
        QTest::newRow("square") << 6000 << 6000
                                << QStringList{"D10*", "X001000Y-002000D02*", "G01*",
                                               "X001000Y-002000D01*"};
    }
    void rounded_pad_stroke()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QStringList, lines);
        add_terminal(object_type::pad, QPoint(10000, 20000), copper_top, copper_top, 2, width,
                     height, 0);
        QCOMPARE(body_lines(layer_file(copper_top)), lines);
    }

    // Filled shapes are regions with their outline, and the outline is
    // stroked by a pen wider than zero.
    void filled_shapes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("pen");
        QTest::addColumn<QStringList>("lines");
        // Four corners and the first one again: both the region and the stroke have to return to
        // their start.
        const QStringList square = {"X00001Y00001D02*", "X001000Y00001D01*", "X001000Y-001000D01*",
                                    "X00001Y-001000D01*", "X00001Y00001D01*"};
        // The aperture is selected only after G37, because a region needs none. G01 is stated
        // before G36 and still holds for the stroke, so it is not repeated.
        QTest::newRow("polygon with pen")
            << 4 << 1000.0
            << (QStringList{"G01*", "G36*"} + square + QStringList{"G37*", "D10*"} + square);
        // With a pen of zero the file ends at G37; no aperture is selected and no outline is
        // stroked.
        QTest::newRow("polygon without pen")
            << 4 << 0.0 << (QStringList{"G01*", "G36*"} + square + QStringList{"G37*"});
        QTest::newRow("rectangle with pen")
            << 3 << 1000.0
            << (QStringList{"G01*", "G36*"} + square + QStringList{"G37*", "D10*"} + square);
    }
    void filled_shapes()
    {
        QFETCH(int, type);
        QFETCH(double, pen);
        QFETCH(QStringList, lines);
        // A polygon takes its corners and a rectangle a position and two sides. The numbers
        // describe the same square, so both kinds must give the same lines.
        if (type == object_type::polygon)
            add_chain(type, copper_top,
                      {QPoint(0, 0), QPoint(10000, 0), QPoint(10000, 10000), QPoint(0, 10000)},
                      true, pen);
        else
            add_box(type, copper_top, QPoint(0, 0), 10000, 10000, true, pen);
        QCOMPARE(body_lines(layer_file(copper_top)), lines);
    }

    // A filled ellipse is a region of its outline polygon, closed.
    void filled_ellipse_region()
    {
        object_data* e =
            add_box(object_type::ellipse, silk_top, QPoint(0, 0), 20000, 10000, true, 0);
        QVector<QPoint> outline;
        // The expected outline comes from circle_polygon, so the test follows the number of points
        // chosen there and checks only how they are written.
        circle_polygon(e, outline);
        const QStringList lines = body_lines(layer_file(silk_top));
        // The four extra lines are G01, G36, G37 and the draw back to the first point.
        QCOMPARE(lines.size(), outline.size() + 4);
        QCOMPARE(lines.first(), QString("G01*"));
        QCOMPARE(lines[1], QString("G36*"));
        QCOMPARE(lines[2], at(outline[0].x(), outline[0].y()) + "D02*");
        // The line before G37 repeats the first point as a draw, which closes the region.
        QCOMPARE(lines[lines.size() - 2], at(outline[0].x(), outline[0].y()) + "D01*");
        QCOMPARE(lines.last(), QString("G37*"));
    }

    void polyline_stays_open()
    {
        add_chain(object_type::polyline, silk_top,
                  {QPoint(0, 0), QPoint(1000, 0), QPoint(1000, 1000)}, false, 800);
        // Three points give one move and two draws; there is no third draw back to the start.
        QCOMPARE(body_lines(layer_file(silk_top)),
                 QStringList({"D10*", "X00001Y00001D02*", "G01*", "X00100Y00001D01*",
                              "X00100Y-00100D01*"}));
    }

    // Which pads and vias each layer file flashes: copper by span, the mask
    // of a side every pad and via of its copper, the paste of a side only
    // the pads on that copper alone.
    void pads_per_layer_data()
    {
        QTest::addColumn<int>("layer");
        QTest::addColumn<bool>("board_and_drills");
        QTest::addColumn<QStringList>("names");
        // The reversed pad runs from bottom to top and still counts on both copper layers, so the
        // order of its two ends must not matter.
        QTest::newRow("CopperTop")
            << copper_top << false << QStringList{"through", "top", "via", "reversed"};
        QTest::newRow("CopperBottom")
            << copper_bottom << false << QStringList{"through", "bottom", "via", "reversed"};
        QTest::newRow("MaskTop") << mask_top << false
                                 << QStringList{"through", "top", "via", "reversed"};
        QTest::newRow("MaskBottom")
            << mask_bottom << false << QStringList{"through", "bottom", "via", "reversed"};
        // Paste leaves out the pads that span both sides as well as the via.
        QTest::newRow("PasteTop") << paste_top << false << QStringList{"top"};
        QTest::newRow("PasteBottom") << paste_bottom << false << QStringList{"bottom"};
        QTest::newRow("SilkTop") << silk_top << false << QStringList{};
        QTest::newRow("Board") << board << false << QStringList{};
        // Here the span decides: "top" and "bottom" stay out because each lies on one layer.
        QTest::newRow("Board and drills")
            << board << true << QStringList{"through", "via", "reversed"};
    }
    void pads_per_layer()
    {
        QFETCH(int, layer);
        QFETCH(bool, board_and_drills);
        QFETCH(QStringList, names);
        // Each terminal has its own x, so a flash position identifies it without looking at its
        // aperture.
        const QHash<QString, QPoint> where = {{"through", QPoint(10000, 0)},
                                              {"top", QPoint(20000, 0)},
                                              {"bottom", QPoint(30000, 0)},
                                              {"via", QPoint(40000, 0)},
                                              {"reversed", QPoint(50000, 0)}};
        // No pad here has shape 2, since a rounded pad is stroked and would leave no D03 line for
        // flashes() to find.
        add_terminal(object_type::pad, where["through"], copper_top, copper_bottom, 0, 6000, 6000,
                     3000);
        add_terminal(object_type::pad, where["top"], copper_top, copper_top, 1, 4000, 5000, 0);
        add_terminal(object_type::pad, where["bottom"], copper_bottom, copper_bottom, 1, 4000, 5000,
                     0);
        add_terminal(object_type::via, where["via"], copper_top, copper_bottom, 0, 2400, 2400,
                     1200);
        add_terminal(object_type::pad, where["reversed"], copper_bottom, copper_top, 0, 6000, 6000,
                     3000);
        QStringList expected;
        for (const QString& name : names)
            expected << at(where[name].x(), where[name].y());
        // Both lists are sorted because this test asks which objects are taken, not in which order
        // they are written.
        expected.sort();
        QStringList found = flashes(layer_file(layer, board_and_drills));
        found.sort();
        QCOMPARE(found, expected);
    }

    // Masks and pastes take the pads at copper size.
    void mask_and_paste_at_copper_size_data()
    {
        QTest::addColumn<int>("layer");
        QTest::newRow("MaskTop") << mask_top;
        QTest::newRow("PasteTop") << paste_top;
    }
    void mask_and_paste_at_copper_size()
    {
        QFETCH(int, layer);
        add_terminal(object_type::pad, QPoint(0, 0), copper_top, copper_top, 1, 6000, 8000, 0);
        // 6000 by 8000 stays 0.0600 by 0.0800: neither layer adds a margin to the pad or takes one
        // away.
        QCOMPARE(definitions(layer_file(layer)), QStringList{"%ADD10R,0.0600X0.0800*%"});
    }

    // Board and drills: every multi-layer hole flashed with its drill, the
    // drawings of the board layer as in Gerber mode, in scene order (higher
    // layers first).
    void board_and_drills_file()
    {
        // The flash uses the drill of 3149, giving 0.0314, and not the copper diameter of 6000.
        add_terminal(object_type::via, QPoint(10000, 10000), copper_top, copper_bottom, 0, 6000,
                     6000, 3149);
        // This pad has a drill of 3000 but lies on one layer, so it must not appear; a drill size
        // alone does not make a hole here.
        add_terminal(object_type::pad, QPoint(20000, 10000), copper_top, copper_top, 0, 6000, 6000,
                     3000);
        add_track(QPoint(0, 0), QPoint(50000, 0), board, 1000);
        QCOMPARE(layer_file(board, true), header
                                              + "%ADD10C,0.0314*%\n"
                                                "%ADD11C,0.0100*%\n"
                                                "D10*\n"
                                                "X001000Y-001000D03*\n"
                                                "D11*\n"
                                                "X00001Y00001D02*\n"
                                                "G01*\n"
                                                "X005000Y00001D01*\n"
                                                "M02*\n");
    }

    // A silk file has the ident's designator, never the value text.
    void silk_has_ident_not_value()
    {
        component_data* c = add_component("R1", "10k", silk_top, QPoint(0, -50000));
        // The first object of the component is its designator text, the one whose strokes are
        // expected below.
        object_data* ident = c->objects.first();
        const QString file = layer_file(silk_top);
        QCOMPARE(definitions(file), QStringList{"%ADD10C,0.0100*%"});
        QVector<QPoint> dots;
        QVector<QPoint> segments;
        // The strokes are computed again from the designator and its anchor. Any line from the
        // value text would then be left over in the file and fail the comparison.
        text_strokes(ident, "R1", ident->text.anchor().x(), ident->text.anchor().y(), dots,
                     segments);
        // Without this check an empty stroke list could match a file that draws nothing.
        QVERIFY(!segments.isEmpty());
        QStringList strokes;
        for (const QPoint& p : dots)
            strokes << at(p.x(), p.y()) + "D03*";
        // Segments are stored as pairs of points, start and then end, so the loop steps by two and
        // stops before an incomplete pair.
        for (int i = 0; i + 1 < segments.size(); i += 2)
            strokes << at(segments[i].x(), segments[i].y()) + "D02*"
                    << at(segments[i + 1].x(), segments[i + 1].y()) + "D01*";
        QStringList lines = body_lines(file);
        // G01 stands once, before the first draw, so its place depends on the dots before it. It
        // is removed here and checked by interpolation_mode_once.
        lines.removeAll("G01*");
        QCOMPARE(lines, QStringList{"D10*"} + strokes);
    }

    void value_alone_gives_empty_file()
    {
        component_data* c = add_component("R1", "10k", silk_top, QPoint(0, 0));
        object_data* ident = c->objects.first();
        // Both ends of the layer span are moved to the board, which leaves only the value text on
        // the silk layer. The result must equal the file of an empty layer.
        ident->layerfrom = ident->layerto = board;
        QCOMPARE(layer_file(silk_top), header + "%ADD10C,0.0550*%\nM02*\n");
    }

    // Only a file that draws states the interpolation mode, once.
    void interpolation_mode_once()
    {
        add_track(QPoint(0, 0), QPoint(10000, 0), copper_top, 1000);
        add_track(QPoint(0, 10000), QPoint(10000, 10000), copper_top, 1000);
        add_terminal(object_type::via, QPoint(0, 20000), copper_top, copper_bottom, 0, 2400, 2400,
                     1200);
        QCOMPARE(layer_file(copper_top).count("G01*"), 1);
        // The mask takes only the via, which is flashed. A flash draws no line, so the mode is not
        // stated at all.
        QCOMPARE(layer_file(mask_top).count("G01*"), 0);
    }

    // A file of a filled polygon keeps its aperture although only the
    // outline stroke uses it.
    void apertures_are_per_file()
    {
        add_track(QPoint(0, 0), QPoint(10000, 0), copper_top, 1000);
        add_track(QPoint(0, 0), QPoint(10000, 0), copper_bottom, 2000);
        // Both files begin at D10, and each lists only the width used on its own layer: 1000 on
        // top and 2000 at the bottom.
        QCOMPARE(definitions(layer_file(copper_top)), QStringList{"%ADD10C,0.0100*%"});
        QCOMPARE(definitions(layer_file(copper_bottom)), QStringList{"%ADD10C,0.0200*%"});
    }
};

}  // namespace

TARNIX_TEST(tst_gerber_writer)
#include "tst_gerber_writer.moc"
