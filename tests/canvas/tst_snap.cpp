// Grid and snapping: the grid step by document kind and tool (and its
// fallback for a damaged grid size), the two rules that round to the grid,
// node catching by snap mode, the press and tracked points, the drawing
// constraints, and the small view helpers (marks, free nodes, page row,
// layer pen width and icon).
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/program.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTest>
#include <limits>

namespace {

// One document of the kind file_type names, made current while it lives,
// with builders of nodes and unmeasured vias and tracks.
struct snap_document : canvas_test::document {
    explicit snap_document(bool schematic) : canvas_test::document(schematic, file_type) {}

    // A via of the given diameter on both copper layers, sitting on a new node.
    node_data* add_via(int x, int y, int diameter)
    {
        // The via and its node point at each other: node1 leads from via to node, terminal from
        // node to via. The catching tests need both directions, because the reach of a node comes
        // from what is attached to it.
        node_data* n = node(x, y);
        auto* via = new object_data(object_type::via);
        // Layers 7 and 8 are CopperTop and CopperBottom, so a search limited to either one still
        // meets the via.
        via->layerfrom = 7;
        via->layerto = 8;
        via->width = diameter;
        via->height = diameter;
        via->node1 = n;
        n->terminal = via;
        scene.insert_object_by_layer(via);
        return n;
    }
    // A track (or sheet wire) between two new nodes.
    object_data* add_wire(int x1, int y1, int x2, int y2, int layer, double pen,
                          node_data** start = nullptr, node_data** end = nullptr)
    {
        // Both ends are always new nodes, even where one already lies on that point. A wire
        // started on a via's position therefore shares its coordinates but not its node.
        node_data* a = node(x1, y1);
        node_data* b = node(x2, y2);
        object_data* wire = canvas_test::new_wire(a, b, layer, pen);
        scene.insert_object_by_layer(wire);
        // Callers that have no use for an end pass nothing; the pointers are written only when
        // given.
        if (start)
            *start = a;
        if (end)
            *end = b;
        return wire;
    }
};

// Every ordered comparison with NaN is false, so a plain "size <= 0" test lets it through.
// Infinity passes the same test as a positive number. That is why both have rows of their own.
constexpr double quiet_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Qt Test runs each slot once per row of the slot with the same name and the suffix _data, with
// init() before and cleanup() after every row. The tests write to globals such as document_style,
// edit_node_all_layers and layer_table, so each value they change has to be saved in init() and
// put back in cleanup().
class tst_snap : public QObject {
    Q_OBJECT

    document_style_data saved_style;
    // The starting value is never used by a test: init() overwrites it before the first row runs.
    bool saved_all_layers = true;
    QColor saved_layer_colour;

private slots:
    void init()
    {
        // Saving comes before the factory values are set below; the other way round, cleanup()
        // would restore the test's values instead of the ones found here.
        saved_style = document_style;
        saved_all_layers = edit_node_all_layers;
        // Only the colour of row 7 is kept, since layer_icon_is_the_layer_colour changes no other
        // row. A test that recolours another layer needs that one saved as well.
        saved_layer_colour = layer_table[7].colour;
        // Press and tracking tests start from a known state: press_point_first_and_later, for one,
        // expects click_count to be 1 after its first press.
        canvas_state.reset();
        // The factory grid: 0.1 inch on sheets, 50 thou on boards, artistic 2500.
        document_style.SCH_artistic_grid = 2500.0;
        // Coordinates are in units of 1/100000 inch, so 1 thou is 100 units and this grid of 50
        // thou is a step of 5000. The expected points of the board rows in snap_point_data and
        // track_point_data are worked out from that step.
        document_style.PCB_grid_size = 50.0;
        document_style.PCB_grid_thou = 1;
        document_style.grid_snap_mode = 'G';
    }
    void cleanup()
    {
        // Qt Test calls cleanup() even when a check has failed and left the test function early,
        // so a failing row does not pass its settings on to the next one.
        document_style = saved_style;
        edit_node_all_layers = saved_all_layers;
        layer_table[7].colour = saved_layer_colour;
        canvas_state.reset();
    }

    // Each row sets both grids, the artistic one and the board one, to different steps, so a
    // result taken from the wrong setting shows. The sheet rows expect 10000 or 1250, while the
    // board size of 50 thou would give 5000.
    void grid_step_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("hovering_wire");
        QTest::addColumn<double>("artistic");
        QTest::addColumn<double>("board_size");
        QTest::addColumn<bool>("thou");
        QTest::addColumn<double>("step");

        // On a sheet the tool decides: selecting, wires and pins stay on the 0.1 inch grid of
        // 10000 units, while drawing shapes, text and component editing use the artistic grid,
        // here 1250.
        QTest::newRow("sheet select") << true << 0 << false << 1250.0 << 50.0 << true << 10000.0;
        QTest::newRow("sheet wire") << true << 4 << false << 1250.0 << 50.0 << true << 10000.0;
        QTest::newRow("sheet polyline") << true << 5 << false << 1250.0 << 50.0 << true << 1250.0;
        QTest::newRow("sheet rectangle") << true << 8 << false << 1250.0 << 50.0 << true << 1250.0;
        QTest::newRow("sheet text") << true << 9 << false << 1250.0 << 50.0 << true << 1250.0;
        QTest::newRow("sheet pin") << true << 10 << false << 1250.0 << 50.0 << true << 10000.0;
        QTest::newRow("sheet component edit")
            << true << 17 << false << 1250.0 << 50.0 << true << 1250.0;
        // Node editing is the one tool here whose grid depends on what is under the mouse: with
        // hover_wire set it takes the wire grid of 10000, otherwise the artistic grid.
        QTest::newRow("sheet node edit on a vertex")
            << true << 1 << false << 1250.0 << 50.0 << true << 1250.0;
        QTest::newRow("sheet node edit on a wire")
            << true << 1 << true << 1250.0 << 50.0 << true << 10000.0;
        // On a board the tool makes no difference: 25 thou times 100 is 2500, for selecting as for
        // text.
        QTest::newRow("board thou") << false << 0 << false << 1250.0 << 25.0 << true << 2500.0;
        QTest::newRow("board thou, text tool")
            << false << 9 << false << 1250.0 << 25.0 << true << 2500.0;
        // One millimetre is taken as 3937.007874 units, so 0.5 mm gives 1968.503937. The step is
        // not a whole number, which is what the half mm rows of rounding_to_grid_data build on.
        QTest::newRow("board mm") << false << 4 << false << 1250.0 << 1.0 << false << 3937.007874;
        QTest::newRow("board half mm")
            << false << 4 << false << 1250.0 << 0.5 << false << 1968.503937;

        // A damaged file or settings entry: the factory step of that grid.
        QTest::newRow("board size 0") << false << 4 << false << 1250.0 << 0.0 << true << 5000.0;
        // The fallback is 5000 units whatever the unit flag says. It is a finished step and is not
        // converted from millimetres again.
        QTest::newRow("board size 0 mm") << false << 4 << false << 1250.0 << 0.0 << false << 5000.0;
        QTest::newRow("board size negative")
            << false << 4 << false << 1250.0 << -10.0 << true << 5000.0;
        QTest::newRow("board size NaN")
            << false << 4 << false << 1250.0 << quiet_nan << true << 5000.0;
        QTest::newRow("board size infinite")
            << false << 4 << false << 1250.0 << infinity << false << 5000.0;
        QTest::newRow("artistic 0") << true << 5 << false << 0.0 << 50.0 << true << 2500.0;
        QTest::newRow("artistic negative") << true << 7 << false << -5.0 << 50.0 << true << 2500.0;
        QTest::newRow("artistic NaN") << true << 9 << false << quiet_nan << 50.0 << true << 2500.0;
        // Negative infinity fails on two counts, its sign and its size, and still ends at the
        // artistic fallback of 2500.
        QTest::newRow("artistic infinite")
            << true << 17 << false << -infinity << 50.0 << true << 2500.0;
        // The fallback belongs to the grid in use: a wire does not read the artistic size, so a
        // zero there leaves its step at 10000.
        QTest::newRow("bad artistic leaves the 0.1 inch grid")
            << true << 4 << false << 0.0 << 50.0 << true << 10000.0;
    }
    void grid_step()
    {
        QFETCH(bool, schematic);
        QFETCH(int, tool);
        QFETCH(bool, hovering_wire);
        QFETCH(double, artistic);
        QFETCH(double, board_size);
        QFETCH(bool, thou);
        QFETCH(double, step);

        snap_document doc(schematic);
        // The wire lives on the stack and is declared after the document, so it is destroyed
        // first. hover_wire is cleared at the end of the test so that the view is not left
        // pointing at it.
        object_data wire(object_type::wire);
        doc.view->tool = static_cast<quint8>(tool);
        doc.view->hover_wire = hovering_wire ? &wire : nullptr;
        document_style.SCH_artistic_grid = artistic;
        document_style.PCB_grid_size = board_size;
        document_style.PCB_grid_thou = thou ? 1 : 0;

        // QCOMPARE on doubles allows a relative difference of only about one part in 10^12. The
        // exact quotient 100000 / 25.4 = 3937.0078740157 would already miss the expected
        // 3937.007874, so the conversion factor has to keep precisely these digits.
        QCOMPARE(doc.view->grid_step(), step);
        // Whatever the settings hold, the grid stays usable.
        const QPoint snapped = doc.view->snap_to_grid(12345, -12345);
        // Rounding moves a coordinate by at most half a step, and the extra 1 covers the
        // conversion to whole units. With a step of 2500, 12345 goes to 12500, which is 155 away.
        // One check takes a positive coordinate and the other a negative one.
        const QPoint nearest = doc.view->nearest_grid_point(12345, -12345);
        QVERIFY(qAbs(snapped.x() - 12345) <= step / 2 + 1);
        QVERIFY(qAbs(nearest.y() + 12345) <= step / 2 + 1);
        doc.view->hover_wire = nullptr;
    }

    // Three rounding rules meet here: snap_to_grid rounds halves upward
    // (twice), nearest_grid_point sends halves away from zero, and its
    // candidates are truncated toward zero on a step that is not whole.
    void rounding_to_grid_data()
    {
        // Zero also selects a sheet in rounding_to_grid(), so one column chooses both the kind of
        // document and the grid.
        QTest::addColumn<double>("mm_grid");  // 0: the sheet's 0.1 inch grid
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("snapped");
        QTest::addColumn<int>("nearest");

        // At -15000 the point lies midway between two grid lines. Rounding halves upward gives
        // -10000, rounding them away from zero gives -20000. For positive halves, as in the next
        // row, both rules agree.
        QTest::newRow("-15000") << 0.0 << -15000 << -10000 << -20000;
        QTest::newRow("15000") << 0.0 << 15000 << 20000 << 20000;
        QTest::newRow("-5000") << 0.0 << -5000 << 0 << -10000;
        QTest::newRow("5000") << 0.0 << 5000 << 10000 << 10000;
        // One unit to either side of the half the two rules agree again: -14999 goes to -10000 and
        // -15001 to -20000.
        QTest::newRow("-14999") << 0.0 << -14999 << -10000 << -10000;
        QTest::newRow("-15001") << 0.0 << -15001 << -20000 << -20000;
        QTest::newRow("4999") << 0.0 << 4999 << 0 << 0;
        QTest::newRow("on the grid, negative") << 0.0 << -10000 << -10000 << -10000;
        QTest::newRow("zero") << 0.0 << 0 << 0 << 0;
        // 0.5 mm = 1968.503937 units: the nearest point truncates the grid
        // line, snap_to_grid rounds it.
        QTest::newRow("half mm, 1969") << 0.5 << 1969 << 1969 << 1968;
        // The first grid line below zero is at -1968.503937: rounded it becomes -1969, cut toward
        // zero -1968. A point already on a grid line can therefore differ by one unit between the
        // two functions.
        QTest::newRow("half mm, -1969") << 0.5 << -1969 << -1969 << -1968;
        // 2953 / 1968.503937 is just over 1.5, so both take the second line at 3937.007874. Its
        // fraction is small enough that rounding and cutting give the same 3937.
        QTest::newRow("half mm, 2953") << 0.5 << 2953 << 3937 << 3937;
    }
    void rounding_to_grid()
    {
        QFETCH(double, mm_grid);
        QFETCH(int, v);
        QFETCH(int, snapped);
        QFETCH(int, nearest);

        // Sheet rows write a board grid size of 0 as well, which does not matter because a sheet
        // takes its step from elsewhere.
        snap_document doc(mm_grid == 0.0);
        document_style.PCB_grid_size = mm_grid;
        document_style.PCB_grid_thou = 0;

        QCOMPARE(doc.view->snap_to_grid(v, -v).x(), snapped);
        // The constant 7 is close to zero on either grid and only fills the other coordinate.
        // Checking v once as x and once as y shows that both axes follow the same rule.
        QCOMPARE(doc.view->nearest_grid_point(v, 7).x(), nearest);
        QCOMPARE(doc.view->nearest_grid_point(7, v).y(), nearest);
    }

    void snap_mode_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<int>("tool");
        QTest::addColumn<char>("letter");
        QTest::addColumn<char>("mode");

        QTest::newRow("sheet ignores N") << true << 4 << 'N' << 'G';
        QTest::newRow("sheet ignores I") << true << 15 << 'I' << 'G';
        QTest::newRow("board node edit I") << false << 1 << 'I' << 'I';
        QTest::newRow("board wire I") << false << 4 << 'I' << 'I';
        QTest::newRow("board pad/via I") << false << 11 << 'I' << 'I';
        QTest::newRow("board set origin I") << false << 14 << 'I' << 'I';
        QTest::newRow("board ruler I") << false << 15 << 'I' << 'I';
        QTest::newRow("board polyline I reads G") << false << 5 << 'I' << 'G';
        QTest::newRow("board component edit I reads G") << false << 17 << 'I' << 'G';
        QTest::newRow("board polyline N") << false << 5 << 'N' << 'N';
        QTest::newRow("board wire N") << false << 4 << 'N' << 'N';
        QTest::newRow("board text G") << false << 9 << 'G' << 'G';
    }
    void snap_mode()
    {
        QFETCH(bool, schematic);
        QFETCH(int, tool);
        QFETCH(char, letter);
        QFETCH(char, mode);

        snap_document doc(schematic);
        doc.view->tool = static_cast<quint8>(tool);
        // The setting is written after the document exists and is read at the time of the call, so
        // changing the tool or the letter takes effect without any refresh.
        document_style.grid_snap_mode = letter;
        QCOMPARE(doc.view->snap_mode(), mode);
    }

    // A board with a via of diameter 6000 at (100000, 100000), a 1000-wide
    // track on CopperTop whose end sits on the grid point (105000, 100000),
    // and a board-layer line ending at (110000, 100000).  The grid is 5000.
    void snap_point_data()
    {
        QTest::addColumn<char>("letter");
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("layer");
        QTest::addColumn<bool>("all_layers");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<QPoint>("point");
        // The expected node is given by name because the board is built anew for each row, after
        // this data function has run; snap_point() turns the name into a pointer.
        QTest::addColumn<QString>("node");  // via, track, line, none

        // These points repeat the coordinates used to build the board in snap_point(). Moving an
        // object there means changing them here too.
        const QPoint via(100000, 100000);
        const QPoint track_end(105000, 100000);
        const QPoint line_end(110000, 100000);

        // The via catches within half its diameter, measured unsnapped.
        QTest::newRow("origin tool, 2000 from the via")
            << 'I' << 14 << 7 << true << QPoint(102000, 100000) << via << "via";
        // The reach includes its edge: the mouse is exactly 3000 from the centre, half of the
        // diameter 6000, and still catches.
        QTest::newRow("origin tool, on the radius")
            << 'I' << 14 << 7 << true << QPoint(103000, 100000) << via << "via";
        // At 4000 the via is out of reach, and the track end, 1000 away, has a reach of only 500.
        // The point then goes to the grid, which happens to be the track end's position, but no
        // node is reported.
        QTest::newRow("origin tool, 4000 from the via: grid, no node")
            << 'I' << 14 << 7 << true << QPoint(104000, 100000) << track_end << "none";
        // The reach is a circle, not a square: 2121 on both axes is a distance of about 2999.6,
        // inside 3000, while 2122 on both is about 3001.0, outside.
        QTest::newRow("diagonal just inside")
            << 'I' << 14 << 7 << true << QPoint(102121, 102121) << via << "via";
        QTest::newRow("diagonal just outside")
            << 'I' << 14 << 7 << true << QPoint(102122, 102122) << via << "none";
        // A plain track end catches within half the pen width.
        QTest::newRow("ruler, 500 from the track end")
            << 'I' << 15 << 7 << true << QPoint(105500, 100000) << track_end << "track";
        // Half of the pen width 1000 is 500, so one unit more is out of reach and only the grid
        // leads to (105000, 100000).
        QTest::newRow("ruler, 501 from the track end")
            << 'I' << 15 << 7 << true << QPoint(105501, 100000) << track_end << "none";
        // Here the mouse is off to the side of the track. The reach around an end is the same in
        // this direction as along the track.
        QTest::newRow("ruler, 500 off the track end across")
            << 'I' << 15 << 7 << true << QPoint(105000, 99500) << track_end << "track";
        // Layer range: the wire tool searches the current layer alone.
        QTest::newRow("wire on CopperTop catches the track end")
            << 'I' << 4 << 7 << true << QPoint(105200, 100000) << track_end << "track";
        // The track lies on layer 7 and the current layer is 8, so its end is skipped although the
        // mouse is only 200 away.
        QTest::newRow("wire on CopperBottom passes the track end")
            << 'I' << 4 << 8 << true << QPoint(105200, 100000) << track_end << "none";
        // The via spans layers 7 to 8 and so is found from either copper layer.
        QTest::newRow("wire on CopperBottom catches the via")
            << 'I' << 4 << 8 << true << QPoint(101000, 100000) << via << "via";
        // Node editing widens its range to the other layers when edit_node_all_layers is set. This
        // row and the next differ in that flag alone.
        QTest::newRow("node edit, all layers")
            << 'I' << 1 << 8 << true << QPoint(105200, 100000) << track_end << "track";
        QTest::newRow("node edit, current layer only")
            << 'I' << 1 << 8 << false << QPoint(105200, 100000) << track_end << "none";
        // The mouse lies exactly on the end of a line on layer 3, and the ruler still reports no
        // node; only the grid gives the point.
        QTest::newRow("ruler passes a node of the board layer")
            << 'I' << 15 << 7 << true << QPoint(110000, 100000) << line_end << "none";
        // Tools without node catching read 'I' as 'G'.
        QTest::newRow("text tool in I snaps to the grid")
            << 'I' << 9 << 7 << true << QPoint(103000, 100000) << track_end << "track";
        // 'G': the node on the grid point, whatever its layer.
        QTest::newRow("G finds the track end on the grid")
            << 'G' << 14 << 7 << true << QPoint(104000, 100000) << track_end << "track";
        QTest::newRow("G finds a board-layer node")
            << 'G' << 15 << 7 << true << QPoint(111000, 99000) << line_end << "line";
        // 97000 / 5000 is 19.4 and goes down to 95000; 101000 goes to 100000. The via at 100000 is
        // nearer than 5000 but does not lie on the rounded point.
        QTest::newRow("G, no node on the grid point")
            << 'G' << 14 << 7 << true << QPoint(97000, 101000) << QPoint(95000, 100000) << "none";
        // 'N': the mouse point, and a node lying exactly there.
        QTest::newRow("N off the nodes")
            << 'N' << 14 << 7 << true << QPoint(102000, 100000) << QPoint(102000, 100000) << "none";
        // N has no reach at all: the row before is 2000 from the via, well within its radius, and
        // gets nothing, while this one is exactly on it.
        QTest::newRow("N on the via")
            << 'N' << 14 << 7 << true << QPoint(100000, 100000) << via << "via";
    }
    void snap_point()
    {
        QFETCH(char, letter);
        QFETCH(int, tool);
        QFETCH(int, layer);
        QFETCH(bool, all_layers);
        QFETCH(QPoint, mouse);
        QFETCH(QPoint, point);
        QFETCH(QString, node);

        // The three objects are rebuilt for every row, so a row never depends on what an earlier
        // one left behind.
        snap_document doc(false);
        node_data* track_end = nullptr;
        node_data* line_end = nullptr;
        node_data* via = doc.add_via(100000, 100000, 6000);
        doc.add_wire(105000, 100000, 200000, 100000, 7, 1000.0, &track_end);
        doc.add_wire(110000, 100000, 110000, 300000, 3, 500.0, &line_end);
        document_style.grid_snap_mode = letter;
        doc.view->tool = static_cast<quint8>(tool);
        doc.view->current_layer = static_cast<quint8>(layer);
        edit_node_all_layers = all_layers;

        // A name that is not listed, such as none, gives a null pointer.
        node_data* expected = node == "via"     ? via
                              : node == "track" ? track_end
                              : node == "line"  ? line_end
                                                : nullptr;
        // Both results start with values that would show a missing write: the point lies nowhere
        // near the board, and the node is the via, so a row that expects none passes only if
        // snap_point() stores null.
        QPoint got(-1, -1);
        node_data* got_node = via;
        doc.view->snap_point(mouse.x(), mouse.y(), &got, &got_node);
        QCOMPARE(got, point);
        QCOMPARE(got_node, expected);
    }

    // On a board of pads, vias and tracks of many widths, some sharing
    // nodes, the node that catches a point near the nodes is the one the
    // search of the whole node list finds, before and after more tracks go
    // in, for each tool's layer range.
    void indexed_catch_is_the_searched_one_data()
    {
        // The same question is asked twice, with full_scan off and on, and the answers must match.
        // The slower search through the node list serves as the reference, so the rows need no
        // expected points.
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("layer");
        QTest::addColumn<bool>("all_layers");
        // Two searches that both find nothing would also agree. The minimum makes sure that a good
        // part of the 2 times 400 points really catches a node.
        QTest::addColumn<int>("least_caught");  // of the 800 points
        QTest::newRow("wire tool on CopperTop") << int(tool_code::wire) << 7 << true << 100;
        QTest::newRow("wire tool on CopperBottom") << int(tool_code::wire) << 8 << true << 100;
        // Layer 3 holds only every third track and none of the pads or vias, hence the lower
        // minimum.
        QTest::newRow("wire tool on a board layer") << int(tool_code::wire) << 3 << true << 20;
        QTest::newRow("node edit, all layers") << int(tool_code::node_edit) << 8 << true << 100;
        QTest::newRow("node edit, current layer") << int(tool_code::node_edit) << 7 << false << 100;
        QTest::newRow("ruler") << int(tool_code::ruler) << 7 << true << 100;
        // Searched through the node list: nothing lies on that layer.
        QTest::newRow("wire tool on the Wire layer") << int(tool_code::wire) << 2 << true << 0;
    }
    void indexed_catch_is_the_searched_one()
    {
        QFETCH(int, tool);
        QFETCH(int, layer);
        QFETCH(bool, all_layers);
        QFETCH(int, least_caught);
        snap_document doc(false);
        // The fixed seed gives the same board and mouse points on every run, so the round and
        // point number in a failure message can be found again.
        QRandomGenerator random(17);
        // Nodes that are reused as the start of a track are entered again. A node with several
        // tracks is therefore picked more often, both as a start and as a place to put the mouse.
        std::vector<node_data*> made;
        const auto somewhere = [&random] {
            return QPoint(int(random.bounded(200000)), int(random.bounded(200000)));
        };
        // Tracks are added in several batches, so this is a function of the count. The k it counts
        // restarts at 0 in each batch, and with it the pattern of layers and shared starts.
        const auto add_tracks = [&](int count) {
            for (int k = 0; k < count; ++k) {
                // Every third track starts on a node already made.
                node_data* a = !made.empty() && k % 3 == 0
                                   ? made[random.bounded(quint32(made.size()))]
                                   : doc.node(somewhere().x(), somewhere().y());
                // Each end lies from -10000 to 9999 away from the start on both axes, which keeps
                // the tracks short and the nodes crowded enough for reaches to overlap.
                const QPoint to = a->point
                                  + QPoint(int(random.bounded(20000)) - 10000,
                                           int(random.bounded(20000)) - 10000);
                node_data* b = doc.node(to.x(), to.y());
                // k % 3 chooses the layer and also decides whether a start is reused, so the
                // tracks starting on existing nodes are those on layer 7. They may begin at a node
                // whose other objects are on layer 8 or 3, which mixes layers at one node.
                const int layers[] = {7, 8, 3};
                // Pen widths run from 0 to 3000, so the reach of a plain end runs from 0 to 1500
                // and some ends can be caught only exactly on the point.
                object_data* w =
                    canvas_test::new_wire(a, b, layers[k % 3], double(random.bounded(3001)));
                // The helpers leave their objects unmeasured, so this test brings the geometry up
                // to date itself, here for tracks and further down for pads and vias.
                update_object_geometry(w);
                doc.scene.insert_object_by_layer(w);
                made.push_back(a);
                made.push_back(b);
            }
        };
        for (int k = 0; k < 40; ++k) {
            const QPoint at = somewhere();
            // Even k gives vias with diameters from 2000 to 9600, odd k a bare node that receives
            // a pad below. The reaches differ widely, so the nearest node is not always the only
            // candidate.
            node_data* n =
                k % 2 == 0 ? doc.add_via(at.x(), at.y(), 2000 + 200 * k) : doc.node(at.x(), at.y());
            if (k % 2 == 1) {
                auto* pad = new object_data(object_type::pad);
                // Unlike a via, a pad lies on a single layer: k = 1, 5, 9 and so on go to
                // CopperTop, k = 3, 7, 11 and so on to CopperBottom.
                pad->layerfrom = pad->layerto = k % 4 == 1 ? 7 : 8;
                // Widths go from 1300 to 12700 against a fixed height of 4000, so there are pads
                // longer in either direction.
                pad->width = 1000 + 300 * k;
                pad->height = 4000;
                pad->node1 = n;
                n->terminal = pad;
                doc.scene.insert_object_by_layer(pad);
            }
            update_object_geometry(n->terminal);
            made.push_back(n);
        }
        add_tracks(60);
        document_style.grid_snap_mode = 'I';
        doc.view->tool = static_cast<quint8>(tool);
        doc.view->current_layer = static_cast<quint8>(layer);
        edit_node_all_layers = all_layers;
        int caught = 0;
        // The second round asks again after 30 more tracks have gone in. It would show an index
        // that was built once and did not follow later insertions.
        for (int round = 0; round < 2; ++round) {
            for (int k = 0; k < 400; ++k) {
                const node_data* near = made[random.bounded(quint32(made.size()))];
                // Offsets of up to 2000 on each axis put the mouse both inside and outside the
                // reaches, so the edges are tested and not just clear hits.
                const QPoint mouse =
                    near->point
                    + QPoint(int(random.bounded(4001)) - 2000, int(random.bounded(4001)) - 2000);
                QPoint indexed, searched;
                node_data* indexed_node = nullptr;
                node_data* searched_node = nullptr;
                // The index is asked first and the full search second, with the same mouse point
                // and settings; full_scan is the only thing that changes between the two calls.
                doc.scene.full_scan = false;
                doc.view->snap_point(mouse.x(), mouse.y(), &indexed, &indexed_node);
                doc.scene.full_scan = true;
                doc.view->snap_point(mouse.x(), mouse.y(), &searched, &searched_node);
                // Node and point are compared together: the same node with a different point would
                // be a difference too. The message names the mouse point, because the numbers are
                // random.
                QVERIFY2(indexed_node == searched_node && indexed == searched,
                         qPrintable(QStringLiteral("round %1, point %2 at (%3, %4)")
                                        .arg(round)
                                        .arg(k)
                                        .arg(mouse.x())
                                        .arg(mouse.y())));
                caught += searched_node != nullptr ? 1 : 0;
            }
            add_tracks(30);
        }
        // The flag goes back to the normal search once the comparison is done.
        doc.scene.full_scan = false;
        // The points lie near nodes: many are caught.
        QVERIFY2(caught >= least_caught, qPrintable(QString::number(caught)));
    }

    void snap_point_unknown_letter_changes_nothing()
    {
        snap_document doc(false);
        node_data* via = doc.add_via(0, 0, 6000);
        // Neither G, N nor I: snap_point() then writes neither result. The mouse is exactly on a
        // via with the ruler active, so each of the known letters would give (0, 0).
        document_style.grid_snap_mode = 'X';
        doc.view->tool = tool_code::ruler;
        // The starting point differs from every answer a known letter could give, so an unchanged
        // value proves that nothing was written. The node starts at the via, which would show a
        // reset to null.
        QPoint got(-7, 7);
        node_data* got_node = via;
        doc.view->snap_point(0, 0, &got, &got_node);
        QCOMPARE(got, QPoint(-7, 7));
        QCOMPARE(got_node, via);
    }

    void press_point_first_and_later()
    {
        snap_document doc(true);
        node_data* on_grid = doc.node(10000, 10000);
        // This node lies off the 0.1 inch grid on purpose: a second press that snapped its point
        // again could not end at 33333.
        node_data* tracked = doc.node(33333, 0);
        doc.view->tool = tool_code::wire;
        // A recognisable old value, so that its move into prev_press_point can be seen after the
        // first press.
        press_point = QPoint(1, 1);

        // The first press snaps the mouse point.
        doc.view->snap_press_point(14000, 6000);
        // Both 14000 and 6000 round to 10000, where a node is waiting. The press takes that node
        // along with the point.
        QCOMPARE(click_count, 1);
        QCOMPARE(prev_press_point, QPoint(1, 1));
        QCOMPARE(press_point, QPoint(10000, 10000));
        QCOMPARE(press_node, on_grid);

        // Later presses take the tracked point, whatever the mouse says.
        tracked_point = QPoint(33333, 0);
        // Point and node are set as a pair, as a mouse move would leave them. The second press
        // copies both and does not look for a node itself.
        tracked_node = tracked;
        doc.view->snap_press_point(99999, 99999);
        QCOMPARE(click_count, 2);
        // The old press point and node are moved to the previous ones before the new ones are
        // stored, so the last segment of a wire can be read from the two pairs.
        QCOMPARE(prev_press_point, QPoint(10000, 10000));
        QCOMPARE(prev_press_node, on_grid);
        QCOMPARE(press_point, QPoint(33333, 0));
        QCOMPARE(press_node, tracked);
    }

    // For drawing tools the mouse point goes through the tool's constraint first and is snapped
    // afterwards. Control drops the constraint but keeps the grid.
    void track_point_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<QPoint>("tracked");

        // Sheets: 0.1 inch grid, artistic grid 2500; the press point is 0, 0.
        QTest::newRow("select: the mouse itself")
            << true << 0 << false << QPoint(12345, 6789) << QPoint(12345, 6789);
        QTest::newRow("node edit: the mouse itself")
            << true << 1 << false << QPoint(12345, 6789) << QPoint(12345, 6789);
        QTest::newRow("hand: the mouse itself")
            << true << 3 << false << QPoint(-1, 1) << QPoint(-1, 1);
        // The slope of 0.3 is flat enough to become horizontal, so y falls back to that of the
        // press point.
        QTest::newRow("polyline, flat: horizontal")
            << true << 5 << false << QPoint(10000, 3000) << QPoint(10000, 0);
        // Without the constraint y stays at 3000 and goes to the nearest line of the artistic
        // grid, 2500.
        QTest::newRow("polyline, Control: free")
            << true << 5 << true << QPoint(10000, 3000) << QPoint(10000, 2500);
        // The constraint turns (10000, 9000) into (9513, 9513), and the grid of 2500 then moves it
        // to (10000, 10000). Snapping first would have fed other numbers to the constraint.
        QTest::newRow("polygon, diagonal then snapped")
            << true << 6 << false << QPoint(10000, 9000) << QPoint(10000, 10000);
        QTest::newRow("rectangle: a square")
            << true << 8 << false << QPoint(5000, -2000) << QPoint(5000, -5000);
        // With Control the circle's corner is free: -2000 is nearer to -2500 than to 0, and x is
        // already on the grid.
        QTest::newRow("circle, Control: free")
            << true << 7 << true << QPoint(5000, -2000) << QPoint(5000, -2500);
        // The same mouse point as in the next row shows the two sheet grids: 14000 goes to 15000
        // on steps of 2500 and to 10000 on steps of 10000.
        QTest::newRow("text: artistic grid")
            << true << 9 << false << QPoint(14000, 6000) << QPoint(15000, 5000);
        QTest::newRow("pin: 0.1 inch grid")
            << true << 10 << false << QPoint(14000, 6000) << QPoint(10000, 10000);
        QTest::newRow("placing floating items")
            << true << 13 << false << QPoint(14000, 6000) << QPoint(10000, 10000);
        QTest::newRow("unknown tool: unchanged")
            << true << 18 << false << QPoint(14000, 6000) << QPoint(7, 7);
        // Boards: 50 thou grid, mode 'G'.
        QTest::newRow("board track: 45 degrees")
            << false << 4 << false << QPoint(10000, 3000) << QPoint(10000, 0);
        // On the board grid of 5000 the free y of 3000 goes up to 5000, while the row before has
        // it pulled to 0 by the 45 degree rule.
        QTest::newRow("board track, Control: free")
            << false << 4 << true << QPoint(10000, 3000) << QPoint(10000, 5000);
        // The ruler is not held to 45 degrees. A direction this flat would otherwise give y = 0;
        // instead 2600 goes to 5000 and 12400 to 10000.
        QTest::newRow("board ruler")
            << false << 15 << false << QPoint(12400, 2600) << QPoint(10000, 5000);
    }
    void track_point()
    {
        QFETCH(bool, schematic);
        QFETCH(int, tool);
        QFETCH(bool, ctrl);
        QFETCH(QPoint, mouse);
        QFETCH(QPoint, tracked);

        snap_document doc(schematic);
        doc.view->tool = static_cast<quint8>(tool);
        doc.view->ctrl_down = ctrl ? 1 : 0;
        // The press point is the anchor that the constraints measure from, so it is set before the
        // call. The point (7, 7) then shows whether tracked_point was written at all.
        press_point = QPoint(0, 0);
        tracked_point = QPoint(7, 7);
        doc.view->track_point(mouse.x(), mouse.y());
        QCOMPARE(tracked_point, tracked);
    }

    // The two-leg sheet wire: the first leg is chosen on the grid point
    // nearest the mouse and sticks while the mouse stays on its side.
    void orthogonal_corner_data()
    {
        // With R and L the first leg is horizontal, toward larger and smaller x, and the corner is
        // (mouse x, anchor y). With T and B it is vertical, toward larger and smaller y, and the
        // corner is (anchor x, mouse y).
        QTest::addColumn<char>("leg");
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<char>("new_leg");

        QTest::newRow("undecided, wide")
            << '?' << QPoint(0, 0) << QPoint(30000, 10000) << QPoint(30000, 0) << 'R';
        // R holds only while the mouse is on the side of larger x. At x = -20000 that has ended,
        // and the first leg becomes vertical, toward the larger y.
        QTest::newRow("R turns to T")
            << 'R' << QPoint(0, 0) << QPoint(-20000, 40000) << QPoint(0, 40000) << 'T';
        // The mouse is further away in y than in x, so a fresh choice would be T. Keeping R stops
        // the wire from flipping back and forth while the mouse moves near the diagonal.
        QTest::newRow("R sticks although steep")
            << 'R' << QPoint(0, 0) << QPoint(30000, 50000) << QPoint(30000, 0) << 'R';
        QTest::newRow("T sticks although wide")
            << 'T' << QPoint(0, 0) << QPoint(50000, 20000) << QPoint(0, 20000) << 'T';
        QTest::newRow("T turns to R")
            << 'T' << QPoint(0, 0) << QPoint(50000, -20000) << QPoint(50000, 0) << 'R';
        QTest::newRow("B sticks") << 'B' << QPoint(0, 0) << QPoint(-30000, -20000)
                                  << QPoint(0, -20000) << 'B';
        // B needs the mouse at smaller y. At y = 20000 it no longer holds, and the first leg turns
        // horizontal, here to the left.
        QTest::newRow("B turns to L")
            << 'B' << QPoint(0, 0) << QPoint(-30000, 20000) << QPoint(-30000, 0) << 'L';
        QTest::newRow("L turns to B")
            << 'L' << QPoint(0, 0) << QPoint(20000, -30000) << QPoint(0, -30000) << 'B';
        QTest::newRow("undecided, steep upward")
            << '?' << QPoint(0, 0) << QPoint(-10000, -30000) << QPoint(0, -30000) << 'B';
        // Within one grid step the leg is chosen anew; the corner uses the
        // unsnapped mouse, the choice its grid point (3000, 8000 -> 0, 10000).
        QTest::newRow("near the anchor, R chosen anew")
            << 'R' << QPoint(0, 0) << QPoint(3000, 8000) << QPoint(0, 8000) << 'T';
        // -9000 counts as -10000 on the grid, so both distances are equal. A tie goes to the
        // horizontal leg, hence L, and the corner keeps the mouse's own x.
        QTest::newRow("one grid step away, B chosen anew")
            << 'B' << QPoint(0, 0) << QPoint(-10000, -9000) << QPoint(-10000, 0) << 'L';
        // Both coordinates round to 30000, which is a tie and gives the horizontal leg. Judged by
        // the mouse itself, y would be the longer distance and the leg would be T.
        QTest::newRow("choice on the grid point")
            << '?' << QPoint(0, 0) << QPoint(25000, 25400) << QPoint(25000, 0) << 'R';
        // Distances are taken from the anchor: 20000 across and 40000 along y make the first leg
        // vertical, although the anchor is not at zero.
        QTest::newRow("anchor elsewhere")
            << '?' << QPoint(50000, 50000) << QPoint(70000, 90000) << QPoint(50000, 90000) << 'T';
        // Away from the anchor an unknown letter matches none of the legs, so it stays as it is
        // and the corner comes back as (0, 0).
        QTest::newRow("unknown letter far away")
            << 'X' << QPoint(0, 0) << QPoint(30000, 10000) << QPoint(0, 0) << 'X';
        // Close to the anchor the old letter is not consulted, so even an unknown one is replaced
        // by a proper choice.
        QTest::newRow("unknown letter near the anchor")
            << 'X' << QPoint(0, 0) << QPoint(9000, -2000) << QPoint(9000, 0) << 'R';
    }
    void orthogonal_corner()
    {
        QFETCH(char, leg);
        QFETCH(QPoint, anchor);
        QFETCH(QPoint, mouse);
        QFETCH(QPoint, corner);
        QFETCH(char, new_leg);

        snap_document doc(true);
        // The wire tool matters here, because the grid step that decides what counts as near the
        // anchor is taken from the active tool.
        doc.view->tool = tool_code::wire;
        // route_leg is both input and output: the call reads the last choice and stores the new
        // one, which is how the leg persists from one mouse move to the next.
        route_leg = leg;
        QCOMPARE(doc.view->orthogonal_corner(anchor.x(), anchor.y(), mouse.x(), mouse.y()), corner);
        QCOMPARE(route_leg, new_leg);
    }

    void sheet_wire_tracks_the_corner()
    {
        snap_document doc(true);
        // A node waits where the snapped corner will be, not under the mouse, so the test shows
        // which of the two points is searched for a node.
        node_data* corner_node = doc.node(30000, 0);
        doc.view->tool = tool_code::wire;
        route_leg = '?';
        doc.view->snap_press_point(0, 0);

        doc.view->track_point(31000, 9000);
        // The corner becomes the tracked point, which the next press will take, and wire_leg_end
        // holds the far end of the second leg, the snapped mouse point.
        QCOMPARE(route_leg, 'R');
        QCOMPARE(tracked_point, QPoint(30000, 0));  // corner (31000, 0), snapped
        QCOMPARE(tracked_node, corner_node);
        QCOMPARE(wire_leg_end, QPoint(30000, 10000));

        doc.view->track_point(-20000, 40000);
        // The leg chosen by the previous call is still R, and x has become negative, so this call
        // turns it to T. The calls depend on their order.
        QCOMPARE(route_leg, 'T');
        QCOMPARE(tracked_point, QPoint(0, 40000));
        // The node found before must not linger once the corner has moved. The cast is there
        // because QCOMPARE wants both sides to have the same type.
        QCOMPARE(tracked_node, static_cast<node_data*>(nullptr));
        QCOMPARE(wire_leg_end, QPoint(-20000, 40000));

        // With Control the wire goes straight to the snapped mouse point.
        doc.view->ctrl_down = 1;
        doc.view->track_point(31000, 9000);
        // Tracked point and leg end are now the same, so nothing remains of a second leg.
        QCOMPARE(tracked_point, QPoint(30000, 10000));
        QCOMPARE(wire_leg_end, QPoint(30000, 10000));
    }

    // The limits between straight and diagonal lie at 22.5 degrees from each axis, a ratio of
    // about 2.41421 between the longer and the shorter side. Straight results keep the mouse's
    // distance along the axis, diagonal ones the distance from the anchor.
    void constrain_45_data()
    {
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<QPoint>("end");

        QTest::newRow("flat: horizontal")
            << QPoint(0, 0) << QPoint(10000, 3000) << QPoint(10000, 0);
        // The distance is the square root of 10000² + 9000², about 13453.6. Divided by the square
        // root of 2 this gives 9513.1 for each side.
        QTest::newRow("diagonal keeps the distance")
            << QPoint(0, 0) << QPoint(10000, 9000) << QPoint(9513, 9513);
        QTest::newRow("diagonal up-left")
            << QPoint(0, 0) << QPoint(-10000, -9000) << QPoint(-9513, -9513);
        // The differences are 10000 and -9000, so each side is 9513 again, added to x = 100 and
        // taken from y = 200.
        QTest::newRow("diagonal, other anchor")
            << QPoint(100, 200) << QPoint(10100, -8800) << QPoint(9613, -9313);
        // 10000 / 4141 is about 2.4149, just above the limit, so x drops to the anchor's.
        QTest::newRow("steep: vertical") << QPoint(0, 0) << QPoint(4141, 10000) << QPoint(0, 10000);
        // 10000 / 4143 is about 2.4137, just below the limit. Each side works out at about 7653.9
        // and is cut to 7653, not rounded up.
        QTest::newRow("just past vertical")
            << QPoint(0, 0) << QPoint(4143, 10000) << QPoint(7653, 7653);
        QTest::newRow("ratio 2.4142 stays diagonal")
            << QPoint(0, 0) << QPoint(24142, 10000) << QPoint(18477, 18477);
        // One unit more than the row before takes the ratio to 2.4143, over the limit, and the end
        // jumps from the diagonal to the horizontal.
        QTest::newRow("just past horizontal")
            << QPoint(0, 0) << QPoint(24143, -10000) << QPoint(24143, 0);
        // With one difference at zero there is no ratio to form, and the end must still be the
        // mouse point. The last row has both at zero and returns the anchor.
        QTest::newRow("no dx") << QPoint(500, 500) << QPoint(500, -700) << QPoint(500, -700);
        QTest::newRow("no dy") << QPoint(500, 500) << QPoint(-700, 500) << QPoint(-700, 500);
        QTest::newRow("on the anchor") << QPoint(500, 500) << QPoint(500, 500) << QPoint(500, 500);
    }
    void constrain_45()
    {
        QFETCH(QPoint, anchor);
        QFETCH(QPoint, mouse);
        QFETCH(QPoint, end);

        snap_document doc(false);
        QCOMPARE(doc.view->constrain_45(anchor.x(), anchor.y(), mouse.x(), mouse.y()), end);
    }

    // The longer of the two distances becomes the side of the square, and each axis keeps its own
    // direction. The corner is thus never closer to the anchor than the mouse is.
    void constrain_square_data()
    {
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<QPoint>("corner");

        QTest::newRow("wide") << QPoint(0, 0) << QPoint(5000, -2000) << QPoint(5000, -5000);
        // A distance of zero has no direction of its own and counts as positive. Without such a
        // rule the square would collapse to a line when the mouse is exactly above the anchor.
        QTest::newRow("no dx takes +x") << QPoint(0, 0) << QPoint(0, -3000) << QPoint(3000, -3000);
        QTest::newRow("no dy takes +y") << QPoint(0, 0) << QPoint(-2000, 0) << QPoint(-2000, 2000);
        QTest::newRow("tall, both negative")
            << QPoint(0, 0) << QPoint(-1000, -4000) << QPoint(-4000, -4000);
        // The distances are 2000 and -1000; the longer is 2000, so y becomes 1000 - 2000 = -1000.
        QTest::newRow("other anchor")
            << QPoint(1000, 1000) << QPoint(3000, 0) << QPoint(3000, -1000);
        QTest::newRow("on the anchor")
            << QPoint(1000, 1000) << QPoint(1000, 1000) << QPoint(1000, 1000);
    }
    void constrain_square()
    {
        QFETCH(QPoint, anchor);
        QFETCH(QPoint, mouse);
        QFETCH(QPoint, corner);

        snap_document doc(true);
        QCOMPARE(doc.view->constrain_square(anchor.x(), anchor.y(), mouse.x(), mouse.y()), corner);
    }

    void clear_marks_clears_objects_and_nodes()
    {
        snap_document doc(false);
        node_data* via = doc.add_via(0, 0, 6000);
        // This start is a second node on the via's point, so the list also holds two nodes at the
        // same position, and both must be cleared.
        doc.add_wire(0, 0, 5000, 0, 7, 1000.0);
        for (object_data* object : doc.scene.objects())
            object->highlighted = 1;
        for (node_data* node : doc.view->nodes())
            node->highlighted = 1;

        // Another document keeps its marks.
        node_data other;
        // The node belongs to no document's list, so a call that works through the current
        // document cannot reach it.
        other.highlighted = 1;

        clear_marks();
        for (const object_data* object : doc.scene.objects())
            QCOMPARE(object->highlighted, quint8(0));
        for (const node_data* node : doc.view->nodes())
            QCOMPARE(node->highlighted, quint8(0));
        // The via's node is checked by its own pointer too, apart from the list, in case the list
        // and the objects disagree.
        QCOMPARE(via->highlighted, quint8(0));
        QCOMPARE(other.highlighted, quint8(1));
    }

    // A node is free only when it has neither a terminal nor a wire; either one is enough to hold
    // it.
    void node_is_free_data()
    {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<int>("wires");
        QTest::addColumn<bool>("free");

        QTest::newRow("nothing") << false << 0 << true;
        QTest::newRow("terminal") << true << 0 << false;
        QTest::newRow("one wire") << false << 1 << false;
        QTest::newRow("two wires") << false << 2 << false;
        QTest::newRow("terminal and a wire") << true << 1 << false;
    }
    void node_is_free()
    {
        QFETCH(bool, terminal);
        QFETCH(int, wires);
        QFETCH(bool, free);

        snap_document doc(true);
        // The node and what is attached to it are local objects and are never put into the
        // document: the answer depends on the node's own links alone.
        object_data pin(object_type::pin);
        object_data wire(object_type::wire);
        node_data node;
        if (terminal)
            node.terminal = &pin;
        // The same wire is entered twice in the row with two wires, which is enough since only the
        // length of the list matters here.
        for (int i = 0; i < wires; ++i)
            node.wires.append(&wire);
        QCOMPARE(doc.view->node_is_free(&node), free);
    }

    // Before a wire end is dragged: a junction or a terminal's node is split
    // so that only the dragged wire follows; a plain corner moves whole.
    void push_split_node_data()
    {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<int>("wires");
        QTest::addColumn<bool>("split");

        // A terminal with any wire is split, because the pin must stay where it is. Without a
        // terminal it takes a third wire: at a corner of two, both follow the node.
        QTest::newRow("wire end") << false << 1 << false;
        QTest::newRow("plain corner") << false << 2 << false;
        QTest::newRow("junction of three") << false << 3 << true;
        QTest::newRow("pin with one wire") << true << 1 << true;
    }
    void push_split_node()
    {
        QFETCH(bool, terminal);
        QFETCH(int, wires);
        QFETCH(bool, split);

        snap_document doc(true);
        node_data* node = doc.node(0, 0);
        if (terminal) {
            auto* pin = new object_data(object_type::pin);
            pin->node1 = node;
            node->terminal = pin;
            doc.scene.insert_object_by_layer(pin);
        }
        // The other ends fan out to (10000, 10000), (20000, 10000) and so on, so no two wires
        // coincide. Creating a wire also enters it in the wire list of its nodes, which the next
        // step relies on.
        for (int i = 0; i < wires; ++i)
            doc.scene.insert_object_by_layer(
                canvas_test::new_wire(node, doc.node(10000 * (i + 1), 10000), 2, 0));
        // The first wire is the one being dragged.
        node->wires.first()->moving = 1;
        // Counted after all wires exist, since each of them has brought a node of its own.
        const int node_count = doc.view->nodes().size();

        doc.view->push_split_node(node);
        // A split leaves one step on the undo stack, and a node that needs none leaves the stack
        // empty, so there is no undo entry without an effect.
        QCOMPARE(doc.view->undo_stack.count(), split ? 1 : 0);
        QCOMPARE(doc.view->nodes().size(), node_count + (split ? 1 : 0));
        // The original node stays with the dragged wire. This way the drag can go on with the node
        // it already holds.
        QCOMPARE(node->wires.size(), split ? 1 : wires);
        if (split) {
            // The new node is appended at the end of the list. It takes over the remaining wires
            // and the terminal at the same position, so nothing appears to move at the moment of
            // the split.
            node_data* rest = doc.view->nodes().last();
            QCOMPARE(rest->point, node->point);
            QCOMPARE(rest->wires.size(), wires - 1);
            QCOMPARE(rest->terminal != nullptr, terminal);
            // The fixture did not create this node, so it is entered among the document's owned
            // nodes by hand.
            doc.owned_nodes.push_back(rest);
        }
    }

    // Sizes are in 1/100000 inch, and the sides may come in either order: portrait and landscape
    // give the same row. Where two rows have the same size, the lower one wins.
    void page_size_index_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("row");

        QTest::newRow("A4 landscape, before Custom (mm)") << 1169289 << 826770 << 3;
        QTest::newRow("A4 portrait") << 826770 << 1169289 << 3;
        QTest::newRow("A1 portrait") << 2338578 << 3311017 << 0;
        QTest::newRow("B5 landscape") << 1011809 << 716534 << 9;
        QTest::newRow("Letter, before Custom (inch)") << 1100000 << 850000 << 20;
        QTest::newRow("Letter portrait") << 850000 << 1100000 << 20;
        // Ledger and Tabloid share one size, and the search stops at the first match, row 18.
        QTest::newRow("Ledger, before Tabloid") << 1700784 << 1098423 << 18;
        QTest::newRow("Ledger portrait") << 1098423 << 1700784 << 18;
        QTest::newRow("Legal") << 1400000 << 850000 << 19;
        // Sizes of their own take the custom row of their unit.
        QTest::newRow("whole hundredths of an inch") << 1000000 << 100000 << 23;
        // 625000 and 1250000 are both multiples of 1000 units, which is 0.01 inch, so the size
        // goes to the inch row, 23.
        QTest::newRow("whole hundredths, portrait") << 625000 << 1250000 << 23;
        // 300 and 200 millimetres at 3937 units each are 1181100 and 787400. Neither is a multiple
        // of 1000, so the size cannot be mistaken for one in inches.
        QTest::newRow("whole millimetres") << 1181100 << 787400 << 22;
        QTest::newRow("whole millimetres, portrait") << 393700 << 1968500 << 22;
        // 3937000 is 1000 millimetres and also a multiple of 1000 units. Millimetres take
        // precedence.
        QTest::newRow("both whole mm and hundredths") << 3937000 << 3937000 << 22;
        QTest::newRow("neither") << 1234567 << 765432 << 22;
        // Each side is found in the table, but in different rows, A4 and Letter, so no row matches
        // as a whole. Only one side is in whole hundredths of an inch, which leaves the millimetre
        // row.
        QTest::newRow("sides of two rows") << 1169289 << 850000 << 22;
    }
    void page_size_index()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, row);

        snap_document doc(true);
        doc.view->page_width = width;
        doc.view->page_height = height;
        const int found = doc.view->page_size_index();
        QCOMPARE(found, row);
        // Whatever the size, the result must be usable as an index into the table of page sizes.
        QVERIFY(found >= 0 && found < page_size_count);
    }

    // Board layers share pens in pairs: top and bottom of copper, mask, silk and paste each use
    // the same width, so a change of one setting reaches both sides.
    void layer_pen_width_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("width");

        QTest::newRow("Normal") << true << 0 << 101;
        QTest::newRow("Frame") << true << 1 << 102;
        QTest::newRow("Wire") << true << 2 << 103;
        QTest::newRow("Board") << false << 3 << 201;
        QTest::newRow("PasteTop") << false << 4 << 202;
        QTest::newRow("SilkTop") << false << 5 << 203;
        QTest::newRow("MaskTop") << false << 6 << 204;
        QTest::newRow("CopperTop") << false << 7 << 205;
        QTest::newRow("CopperBottom") << false << 8 << 205;
        QTest::newRow("MaskBottom") << false << 9 << 204;
        QTest::newRow("SilkBottom") << false << 10 << 203;
        QTest::newRow("PasteBottom") << false << 11 << 202;
        QTest::newRow("Help") << false << 12 << 206;
    }
    void layer_pen_width()
    {
        QFETCH(bool, schematic);
        QFETCH(int, layer);
        QFETCH(int, width);

        // Every setting gets a number of its own, so a layer that reads the wrong one cannot pass
        // by chance. cleanup() puts the real widths back.
        document_style.SCH_pen_width_normal = 101;
        document_style.SCH_pen_width_frame = 102;
        document_style.SCH_pen_width_wire = 103;
        document_style.PCB_pen_width_board = 201;
        document_style.PCB_pen_width_paste = 202;
        document_style.PCB_pen_width_silk = 203;
        document_style.PCB_pen_width_mask = 204;
        document_style.PCB_pen_width_copper = 205;
        document_style.PCB_pen_width_help = 206;

        snap_document doc(schematic);
        doc.view->current_layer = static_cast<quint8>(layer);
        QCOMPARE(doc.view->layer_pen_width(), width);
    }

    void layer_icon_is_the_layer_colour()
    {
        snap_document doc(false);
        // An unusual colour, so that a match cannot come from a default. cleanup() restores the
        // table, which is shared by all documents.
        layer_table[7].colour = QColor(12, 200, 34);
        const QIcon icon = doc.view->layer_icon(7, 20);
        QVERIFY(!icon.isNull());
        // The icon holds a single image of 16 by 16, although 20 is passed as the second argument.
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
        const QImage image = icon.pixmap(QSize(16, 16)).toImage();
        QCOMPARE(image.size(), QSize(16, 16));
        // Two opposite corners are read, which shows that the colour reaches the edges without a
        // frame or a margin.
        QCOMPARE(image.pixelColor(0, 0), QColor(12, 200, 34));
        QCOMPARE(image.pixelColor(15, 15), QColor(12, 200, 34));
    }
};

}  // namespace

// The class carries Q_OBJECT inside a .cpp file, so the moc output has to be included at the end
// of this same file; without it the meta-object code of the class is not defined and the test does
// not link.
TARNIX_TEST(tst_snap)
#include "tst_snap.moc"
