/*
 * Checks the geometry functions of the model: the bounding boxes of shapes, texts, pins, ports and
 * powers, the layers objects and nodes lie on, visibility, moving, turning and mirroring, and the
 * outlines of bands and circles. Most tests are table driven: a data function lists hand-worked
 * inputs and expected numbers, and the function of the same name builds the objects, calls the
 * model and compares. Objects and nodes come from a per-test store, and a test that depends on the
 * kind of document also builds a temporary one, which becomes the program-wide current document. A
 * three-glyph font is written and loaded before the first test, because the expected text sizes
 * rest on it. The globals that tests change are put back after each test, so no row depends on an
 * earlier one.
 */
#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"
#include "fileio/glyph_file.h"
#include "model/vector_font.h"
#include "test_registry.h"

#include <QDir>
#include <QPolygon>
#include <QTest>
#include <memory>
#include <vector>

namespace {

// Layers used below.
constexpr int normal_layer = 0;

// The fixture font, at text height 10 (one cell = 600 units):
//   'A'  advance 6, one stroke (0, 0)-(4, -10)
//   '1'  advance 5, one stroke (1, 0)-(1, -10)
//   '?'  advance 6, a dot (2, 0) and a stroke (0, -8)-(3, -8)
// so text_width("A") = 3600, text_width("1") = 3000, and the growth of a
// plain text is 540 (bold 780).
constexpr int fixture_height = 10;

// The advance is narrowed to qint8, so it has to stay within -128 to 127. Lines and points are in
// font cells with y pointing up as negative, so a stroke to (4, -10) rises ten cells above the
// baseline.
char_glyph make_glyph(int advance, QList<glyph_line> lines, QList<glyph_point> points = {})
{
    char_glyph glyph;
    glyph.advance = static_cast<qint8>(advance);
    glyph.lines = lines;
    glyph.points = points;
    return glyph;
}

// Takes the four edges instead of a corner and a size. QRect edges are inclusive, so rect_of(0, 0,
// 9, 9) is 10 wide and 10 high, and the right edge of a box is its left edge plus its width minus
// 1. The many expected values ending in 99 or 49 come from this.
QRect rect_of(int left, int top, int right, int bottom)
{
    QRect r;
    r.setCoords(left, top, right, bottom);
    return r;
}

// A throw-away drawing document made current for the time of one test; the
// program-wide document state is put back to "no document" afterwards.
// The file kind is set before the view is built: a view outside a project
// makes its own template component.
struct file_kind_setter {
    // The constructor exists only for its side effect on the global file_type. Wrapping the
    // assignment in a type lets it run as a member initialiser, ahead of the view, which a
    // statement in the constructor body of document_context could not do.
    explicit file_kind_setter(int kind) { file_type = kind; }
};

// The order of the members matters, since C++ initialises them in declaration order whatever the
// initialiser list says. The kind must come first, so that the view sees it while it is being
// built, and the scene must come before the view that is given its address. Destruction runs the
// other way round, so the view goes before its scene.
struct document_context {
    file_kind_setter kind_first;
    myGraphicsScene scene;
    myGraphicsView view;

    // The globals are set in the body, when both the scene and the view are complete. Until then
    // the current document is whatever it was before, so nothing can reach a half-built view
    // through them.
    document_context(bool schematic, int kind) : kind_first(kind), view("doc", schematic, &scene)
    {
        current_view = &view;
        current_scene = &scene;
    }
    // The body of a destructor runs before the members are destroyed, so the globals stop pointing
    // at the view and the scene while both still exist. This also holds when a failed check
    // returns early from a test.
    ~document_context()
    {
        current_view = nullptr;
        current_scene = nullptr;
        file_type = 0;
    }
};

// Objects and nodes of one test; freed when it ends.
struct records {
    // Held by unique_ptr so that the raw pointers handed out stay valid when a vector grows: only
    // the owning pointers move, not the objects. Nothing outside may delete what these methods
    // return.
    std::vector<std::unique_ptr<object_data>> objects;
    std::vector<std::unique_ptr<node_data>> nodes;

    // Every object gets the fixture text height, even one that shows no text, so that any text
    // measured through it has the 600 unit cell on which the expected boxes are based.
    object_data* object(int type)
    {
        objects.push_back(std::make_unique<object_data>(static_cast<quint8>(type)));
        object_data* o = objects.back().get();
        o->text_height = fixture_height;
        return o;
    }
    // Makes a new node on each call, even at a position already used, so two calls with the same
    // point give two separate nodes.
    node_data* node(const QPoint& at)
    {
        nodes.push_back(std::make_unique<node_data>());
        nodes.back()->point = at;
        return nodes.back().get();
    }
    // An object sitting on a new node at `at`.
    object_data* terminal(int type, const QPoint& at)
    {
        // The link is set in both directions, from the object to its node and from the node to its
        // terminal, because some functions under test start from the object and others from the
        // node.
        object_data* o = object(type);
        o->node1 = node(at);
        o->node1->terminal = o;
        return o;
    }
    // Each end gets its own node and both nodes list the wire. A wire from a point to itself
    // therefore still has two distinct nodes. The positions go into the nodes only; point1 and
    // point2 are left for update_object_geometry to fill in.
    object_data* wire(const QPoint& from, const QPoint& to, int layer = layer_rows::wire)
    {
        object_data* o = object(object_type::wire);
        o->layerfrom = o->layerto = static_cast<quint8>(layer);
        o->node1 = node(from);
        o->node2 = node(to);
        o->node1->wires.append(o);
        o->node2->wires.append(o);
        return o;
    }
};

// Qt Test calls the private slots in the order they are declared here. A slot ending in _data is
// not a test of its own: it fills the table for the slot it is named after, which then runs once
// per row. The names initTestCase, cleanupTestCase and cleanup are reserved by Qt Test for the
// steps before all tests, after all tests and after each one, so renaming them would silently stop
// them from running as such.
class tst_geometry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void shape_boxes_data();
    void shape_boxes();
    void text_boxes_data();
    void text_boxes();
    void ident_value_text_data();
    void ident_value_text();
    void pin_boxes_data();
    void pin_boxes();
    void port_boxes_data();
    void port_boxes();
    void port_outline_points();
    void power_boxes_data();
    void power_boxes();
    void member_change_updates_component();

    void object_rect_follows_drag();
    void object_layers_data();
    void object_layers();
    void visibility();
    void node_layers_data();
    void node_layers();
    void node_on_layers_data();
    void node_on_layers();

    void translate();
    void point_turns_data();
    void point_turns();
    void rectangle_turns_data();
    void rectangle_turns();
    void letter_turns_data();
    void letter_turns();
    void text_turns_data();
    void text_turns();
    void text_mirrors_data();
    void text_mirrors();
    void four_turns_are_identity_data();
    void four_turns_are_identity();
    void two_mirrors_are_identity_data();
    void two_mirrors_are_identity();

    void band_from_points_data();
    void band_from_points();
    void circle_outline_data();
    void circle_outline();
};

// Builds the fixture font from files, so that the expected widths do not depend on an installed
// font. A failed check here makes Qt Test skip the whole class, which is right because the text
// boxes would have no basis.
void tst_geometry::initTestCase()
{
    const QString dir = tarnix_test::scratch_dir() + "/geometry_font";
    QVERIFY(QDir().mkpath(dir));
    // The file name is the hexadecimal character code: 41 is 'A', 31 is '1' and 3f is '?'. The
    // question mark is needed because a character without a glyph is drawn as one.
    QVERIFY(write_char_file(nullptr, dir + "/41.chr", make_glyph(6, {{0, 0, 4, -10}})));
    QVERIFY(write_char_file(nullptr, dir + "/31.chr", make_glyph(5, {{1, 0, 1, -10}})));
    QVERIFY(write_char_file(nullptr, dir + "/3f.chr", make_glyph(6, {{0, -8, 3, -8}}, {{2, 0}})));
    // The font is shared by the whole program, so glyphs left from elsewhere are dropped first.
    // Otherwise the count of 3 below would not prove that just these files were read.
    clear_vector_font();
    load_vector_font(dir);
    QCOMPARE(vector_font.size(), 3);
}

void tst_geometry::cleanupTestCase() { clear_vector_font(); }

// Runs after every row, also one that failed and returned early. It is the only place that resets
// drag_offset: the drag test leaves it at (100, -5), which would shift the rectangle of a moving
// object in a later test.
void tst_geometry::cleanup()
{
    // No test may leave a document current.
    current_view = nullptr;
    current_scene = nullptr;
    file_type = 0;
    drag_offset = QPoint(0, 0);
}

// --- boxes of the plain shapes ----------------------------------------------

void tst_geometry::shape_boxes_data()
{
    // points: the two node positions of a wire, the node of a pad or via, the
    // corner of an ellipse or rectangle, the vertices of polylines and polygons.
    QTest::addColumn<int>("type");
    // The meaning of the points depends on the type and is decoded by the switch in shape_boxes,
    // so each row must give at least as many points as its case reads there.
    QTest::addColumn<QPolygon>("points");
    QTest::addColumn<double>("penwidth");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("drill");
    QTest::addColumn<int>("layerfrom");
    QTest::addColumn<int>("layerto");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<QRect>("expected");

    const QPolygon origin{QPoint(0, 0)};
    // Half the pen, 500, is added around the ends: the left edge is 0 - 500 = -500 and the box is
    // 10000 + 1000 units wide, so the inclusive right edge is -500 + 11000 - 1 = 10499.
    QTest::newRow("wire along x") << int(object_type::wire)
                                  << QPolygon{QPoint(0, 0), QPoint(10000, 0)} << 1000.0 << 0 << 0
                                  << 0 << 2 << 2 << false << rect_of(-500, -500, 10499, 499);
    // The ends are given from high to low, so the box has to sort them. With a pen of 1001 the
    // left edge -500.5 truncates to -500, while the width keeps the whole pen: -500 + 10000 + 1001
    // - 1 = 10500.
    QTest::newRow("wire drawn backwards, odd pen")
        << int(object_type::wire) << QPolygon{QPoint(10000, 5000), QPoint(0, 0)} << 1001.0 << 0 << 0
        << 0 << 2 << 2 << false << rect_of(-500, -500, 10500, 5500);
    // -3.5 truncates to -3 and -0.5 to 0, not downward.
    QTest::newRow("wire edges truncate toward zero")
        << int(object_type::wire) << QPolygon{QPoint(-3, 0), QPoint(-3, 0)} << 1.0 << 0 << 0 << 0
        << 2 << 2 << false << rect_of(-3, 0, -3, 0);
    // Half of the pen of 3 is 1.5, so the vertex range -20 to 100 becomes -21.5 to 101.5 and is
    // cut to -21 and 101. The vertices are given out of order, so the first and last points alone
    // would not give the box.
    QTest::newRow("polyline") << int(object_type::polyline)
                              << QPolygon{QPoint(0, 0), QPoint(100, 50), QPoint(-20, 10)} << 3.0
                              << 0 << 0 << 0 << 0 << 0 << false << rect_of(-21, -1, 101, 51);
    // The size counts units, not the distance between edges: a width of 10000 ends at 9999, and
    // half the pen of 500 moves that to 10249.
    QTest::newRow("rectangle") << int(object_type::rectangle) << origin << 500.0 << 10000 << 5000
                               << 0 << 0 << 0 << false << rect_of(-250, -250, 10249, 5249);
    // Odd sizes at a negative corner show that the width is used as it stands: -100 + 201 - 1 =
    // 100 across and -100 + 51 - 1 = -50 down.
    QTest::newRow("ellipse without pen")
        << int(object_type::ellipse) << QPolygon{QPoint(-100, -100)} << 0.0 << 201 << 51 << 0 << 0
        << 0 << false << rect_of(-100, -100, 100, -50);
    const QPolygon triangle{QPoint(0, 0), QPoint(1000, 0), QPoint(500, 800)};
    // The same triangle and pen are used twice and only the fill flag differs, so the two rows
    // together show that the flag alone decides whether the pen of 200 counts. Unlike the
    // rectangle, the far edges lie on the vertices, with no 1 taken off.
    QTest::newRow("filled polygon is the plain vertex box")
        << int(object_type::polygon) << triangle << 200.0 << 0 << 0 << 0 << 0 << 0 << true
        << rect_of(0, 0, 1000, 800);
    QTest::newRow("unfilled polygon grows by half the pen")
        << int(object_type::polygon) << triangle << 200.0 << 0 << 0 << 0 << 0 << 0 << false
        << rect_of(-100, -100, 1100, 900);
    // An odd size is centred with integer halves: 5511 / 2 = 2755, so the box runs from -2755 to
    // -2755 + 5511 - 1 = 2755. The drill of 3149 is smaller than the pad and has no effect.
    QTest::newRow("round through pad")
        << int(object_type::pad) << origin << 0.0 << 5511 << 5511 << 3149 << layer_rows::copper_top
        << layer_rows::copper_bottom << false << rect_of(-2755, -2755, 2755, 2755);
    // Both layers are the same, so the drill of 3000 must not count although it is larger than the
    // pad. The box is 1000 by 500 around (100, 100): -400 to 599 and -150 to 349.
    QTest::newRow("surface pad ignores its drill")
        << int(object_type::pad) << QPolygon{QPoint(100, 100)} << 0.0 << 1000 << 500 << 3000
        << layer_rows::copper_top << layer_rows::copper_top << false
        << rect_of(-400, -150, 599, 349);
    // The pad reaches from one copper layer to the other, so here the drill does count. As 2001 is
    // more than 1000 it sets the size: -1000 to -1000 + 2001 - 1 = 1000.
    QTest::newRow("drill larger than the pad")
        << int(object_type::pad) << origin << 0.0 << 1000 << 1000 << 2001 << layer_rows::copper_top
        << layer_rows::copper_bottom << false << rect_of(-1000, -1000, 1000, 1000);
    QTest::newRow("via") << int(object_type::via) << origin << 0.0 << 2000 << 2000 << 800
                         << layer_rows::copper_top << layer_rows::copper_bottom << false
                         << rect_of(-1000, -1000, 999, 999);
    // Halving has to be done on the size and not on the position: -3 - 2 = -5, and -5 + 5 - 1 =
    // -1.
    QTest::newRow("odd pad at a negative position")
        << int(object_type::pad) << QPolygon{QPoint(-3, -3)} << 0.0 << 5 << 5 << 0
        << layer_rows::copper_top << layer_rows::copper_top << false << rect_of(-5, -5, -1, -1);
}

// Builds one object from a row, refreshes it and compares the box. The same fields are set for
// every type, also those the type has no use for, so a row can show that a field is ignored, as
// with the drill of a surface pad.
void tst_geometry::shape_boxes()
{
    QFETCH(int, type);
    QFETCH(QPolygon, points);
    QFETCH(double, penwidth);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, drill);
    QFETCH(int, layerfrom);
    QFETCH(int, layerto);
    QFETCH(bool, fill);
    QFETCH(QRect, expected);

    records r;
    object_data* o = nullptr;
    // Places the shape where its type keeps its position: a wire in two nodes, a pad or via in one
    // node, an ellipse or rectangle in point1, and the rest in the list of vertices.
    switch (type) {
    case object_type::wire: o = r.wire(points.at(0), points.at(1)); break;
    case object_type::pad:
    case object_type::via: o = r.terminal(type, points.at(0)); break;
    case object_type::ellipse:
    case object_type::rectangle:
        o = r.object(type);
        o->point1 = points.at(0);
        break;
    default:
        o = r.object(type);
        o->points = points;
        break;
    }
    // These assignments follow the switch on purpose, since r.wire has already set a default layer
    // that the row must override.
    o->penwidth = penwidth;
    o->width = width;
    o->height = height;
    o->drill = drill;
    o->layerfrom = static_cast<quint8>(layerfrom);
    o->layerto = static_cast<quint8>(layerto);
    o->fill = fill ? 1 : 0;

    update_object_geometry(o);
    QCOMPARE(o->bbox, expected);
    // r.wire stores the positions in the nodes only, so equal points here show that the refresh
    // copied them from the nodes into the wire.
    if (type == object_type::wire) {
        QCOMPARE(o->point1, points.at(0));
        QCOMPARE(o->point2, points.at(1));
    }
}

// --- texts -----------------------------------------------------------------

void tst_geometry::text_boxes_data()
{
    QTest::addColumn<bool>("schematic");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<QPoint>("anchor");

    // A point off the origin shows that the box moves with the text, and different x and y values
    // would show up a swap of the two.
    const QPoint p(1000, 2000);
    // The plain rows use the origin, so their expected numbers can be read directly as the
    // laid-out glyph plus the growth.
    const QPoint o(0, 0);
    // 'A' lays out from (0, 0) to (2400, -6000); grown by 540 on every side.
    QTest::newRow("board R") << false << "R" << false << false << false << p << "A"
                             << rect_of(460, -4540, 3940, 2540) << p;
    // The layout stays at 2400 by 6000 and only the growth changes from 540 to 780: 2400 + 780 =
    // 3180 on the right and -6000 - 780 = -6780 at the top.
    QTest::newRow("board R bold grows more") << false << "R" << true << false << false << o << "A"
                                             << rect_of(-780, -6780, 3180, 780) << o;
    // The right edge is 4440 instead of 2940, so the top of the letter leans 1500 to the right, a
    // quarter of its 6000 height. The foot on the baseline stays, so the left edge does not move.
    QTest::newRow("board R italic leans right") << false << "R" << false << true << false << o
                                                << "A" << rect_of(-540, -6540, 4440, 540) << o;
    // Only x changes sign: the letter runs from 0 to -2400, and the growth gives -2940 to 540. The
    // vertical edges are those of the plain text.
    QTest::newRow("board R mirrored") << false << "R" << false << false << true << o << "A"
                                      << rect_of(-2940, -6540, 540, 540) << o;
    // On a board the letter L is a real half turn: both x and y change sign, so the text hangs
    // below its point and runs to the left.
    QTest::newRow("board L upside down") << false << "L" << false << false << false << o << "A"
                                         << rect_of(-2940, -540, 540, 6540) << o;
    // A quarter turn clockwise takes (2400, -6000) to (6000, 2400). Board text really reads
    // downward here, which sheet text does not, as the sheet B row shows.
    QTest::newRow("board B reads downward") << false << "B" << false << false << false << o << "A"
                                            << rect_of(-540, -540, 6540, 2940) << o;
    // A quarter turn the other way takes (2400, -6000) to (-6000, -2400), so the text climbs and
    // its body lies to the left of the point.
    QTest::newRow("sheet T") << true << "T" << false << false << false << o << "A"
                             << rect_of(-6540, -2940, 540, 540) << o;
    // Sheet 'L' and 'B' texts read like 'R' and 'T' and end at the point:
    // the anchor moves back by the unscaled extent, 2401 units.
    QTest::newRow("sheet L ends at its point")
        << true << "L" << false << false << false << p << "A" << rect_of(-1941, -4540, 1539, 2540)
        << QPoint(-1401, 2000);
    // The text reads upward like T but must finish at y = 2000, so it starts lower, at 2000 + 2401
    // = 4401. The box follows from that anchor: 4401 - 2400 - 540 = 1461 up to 4401 + 540 = 4941.
    QTest::newRow("sheet B ends at its point")
        << true << "B" << false << false << false << p << "A" << rect_of(-5540, 1461, 1540, 4941)
        << QPoint(1000, 4401);
    // The edges are those of the '?' glyph: its stroke is 3 cells wide, so 1800 + 540 = 2340, and
    // 8 cells up, so -4800 - 540 = -5340.
    QTest::newRow("missing glyph drawn as ?") << false << "R" << false << false << false << o << "Z"
                                              << rect_of(-540, -5340, 2340, 540) << o;
    // The letter B would move the anchor of a text that has content. The anchor expected here is
    // the (7, 7) planted by the test, which shows that an empty text is left before that step.
    QTest::newRow("empty text has the null box, anchor kept")
        << true << "B" << false << false << false << p << "" << QRect() << QPoint(7, 7);
}

void tst_geometry::text_boxes()
{
    QFETCH(bool, schematic);
    QFETCH(QString, letter);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, mirrored);
    QFETCH(QPoint, point);
    QFETCH(QString, text);
    QFETCH(QRect, expected);
    QFETCH(QPoint, anchor);

    // The view and the file kind have to agree, as a symbol is drawn on a sheet and a footprint on
    // a board. The same letter lays out differently on the two, so the document must exist before
    // the text is measured.
    document_context doc(schematic, schematic ? file_types::symbol : file_types::footprint);
    records r;
    object_data* o = r.object(object_type::text);
    o->textposition = letter.at(0).toLatin1();
    o->bold = bold;
    o->italic = italic;
    o->textmirror = mirrored;
    o->point1 = point;
    o->text = text;
    // (7, 7) is a marker that no real layout in the table gives. If it is still there after the
    // refresh, the anchor was not written.
    o->text.set_anchor(QPoint(7, 7));

    update_object_geometry(o);
    QCOMPARE(o->bbox, expected);
    QCOMPARE(o->text.anchor(), anchor);
}

void tst_geometry::ident_value_text_data()
{
    // source: "owner" (a member of a component), "edited" (no owner, in a
    // library file whose edited part gives the text), "project" (no owner, a
    // project sheet, which edits no part) or "none" (no document at all).
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // Each row puts the expected word in one field and, where it can, a different word in the
    // other, so that reading the name for a value or the value for an identifier gives the wrong
    // text instead of passing by chance.
    const int ident = object_type::ident;
    const int value = object_type::value;
    QTest::newRow("ident from its owner") << ident << "owner"
                                          << "A"
                                          << "1"
                                          << "A";
    QTest::newRow("value from its owner") << value << "owner"
                                          << "1"
                                          << "A"
                                          << "A";
    // The value is filled in on purpose: an identifier without a name must become empty and must
    // not fall back to the value.
    QTest::newRow("ident of a component without name") << ident << "owner"
                                                       << ""
                                                       << "A"
                                                       << "";
    QTest::newRow("ident in a symbol file") << ident << "edited"
                                            << "A"
                                            << "1"
                                            << "A";
    QTest::newRow("value in a footprint file") << value << "edited"
                                               << "1"
                                               << "A"
                                               << "A";
    QTest::newRow("ident without owner on a project sheet") << ident << "project"
                                                            << ""
                                                            << ""
                                                            << "";
    QTest::newRow("value without owner and document") << value << "none"
                                                      << ""
                                                      << ""
                                                      << "";
}

void tst_geometry::ident_value_text()
{
    QFETCH(int, type);
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    // Stays null for both "owner" and "none": a member finds its text through its component
    // without any document, and an object that has neither has to cope with there being no current
    // view.
    std::unique_ptr<document_context> doc;
    if (source == "project")
        doc = std::make_unique<document_context>(true, file_types::project);
    else if (source == "edited")
        doc = std::make_unique<document_context>(
            type == object_type::ident,
            type == object_type::ident ? file_types::symbol : file_types::footprint);
    component_data owner;
    owner.name = name;
    owner.value = value;
    if (source == "edited") {
        // Checked before use because the pointer comes from the view, which makes a template
        // component only for some file kinds. Without the check a missing template would crash the
        // test instead of failing it.
        QVERIFY(doc->view.edited_component != nullptr);
        doc->view.edited_component->name = name;
        doc->view.edited_component->value = value;
    }

    records r;
    object_data* o = r.object(type);
    o->textposition = 'R';
    o->text = "stale";  // left over from an earlier owner
    // The component gets a wrong box before the refresh. As the text is its only member, the box
    // must end up equal to that of the text, so this value cannot survive unnoticed.
    if (source == "owner") {
        add_to_component(&owner, o);
        owner.bbox = rect_of(1, 2, 3, 4);
    }

    update_object_geometry(o);
    QCOMPARE(o->text, expected);
    // An empty text has to give up its old box as well, so the null rectangle is expected.
    // Otherwise the text is a plain 'A' at the origin, 2400 by 6000 grown by 540, whichever source
    // it came from.
    if (expected.isEmpty()) {
        QCOMPARE(o->bbox, QRect());
    } else {
        QCOMPARE(o->bbox, rect_of(-540, -6540, 2940, 540));
    }
    // Holds in the empty row too: the component then has no member with a box and its own must be
    // null again.
    if (source == "owner")
        QCOMPARE(owner.bbox, o->bbox);
}

// --- pins, ports and powers --------------------------------------------------

void tst_geometry::pin_boxes_data()
{
    // ruling: "owner" (a project sheet; the owner's flags), "symbol" (a symbol
    // file: the owner shows both texts but the edited part's flags rule),
    // "none" (a project sheet, pin without owner).
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("ruling");
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<bool>("names");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<QPoint>("number_anchor");
    QTest::addColumn<QPoint>("name_anchor");

    // Marks an anchor that must not be written, so a hidden or missing text can be told from one
    // placed at the origin.
    const QPoint unset(7, 7);
    // Pin 1 named "A" on a node at (0, 0).
    QTest::newRow("R line") << "R" << int(pin_shape::line) << "owner" << true << true << "A"
                            << rect_of(-1000, -8540, 27940, 3040) << QPoint(0, -2000)
                            << QPoint(25000, 2500);
    // To the left, texts still read to the right and so start further out by their own width: the
    // name at -25000 - 3600 = -28600 and the number at 0 - 3000 = -3000. The left edge is the name
    // grown by 540, -29140.
    QTest::newRow("L line") << "L" << int(pin_shape::line) << "owner" << true << true << "A"
                            << rect_of(-29140, -8540, 999, 3040) << QPoint(-3000, -2000)
                            << QPoint(-28600, 2500);
    // The name starts at y = -25000 and climbs 2400, which with the growth of 540 gives -27940.
    // The right edge of 3999 comes from the clock figure, since the name ends at 2500 + 540 =
    // 3040.
    QTest::newRow("T clock") << "T" << int(pin_shape::clock) << "owner" << true << true << "A"
                             << rect_of(-8540, -27940, 3999, 999) << QPoint(-2000, 0)
                             << QPoint(2500, -25000);
    // Downward, both texts still read upward, so they start at their lower ends: the number at
    // 3000 and the name at 25000 + 3600 = 28600. That gives the bottom edge 28600 + 540 = 29140.
    QTest::newRow("B dot") << "B" << int(pin_shape::dot) << "owner" << true << true << "A"
                           << rect_of(-8540, -1000, 3040, 29140) << QPoint(-2000, 3000)
                           << QPoint(2500, 28600);
    // Without the number the top edge comes from the name, 2500 - 6000 - 540 = -4040, instead of
    // from the number at -8540. The bottom edge of 3999 is again the clock figure.
    QTest::newRow("R dot clock, numbers hidden")
        << "R" << int(pin_shape::dot_clock) << "owner" << false << true << "A"
        << rect_of(-1000, -4040, 27940, 3999) << unset << QPoint(25000, 2500);
    // With neither figure nor name, the number alone reaches past the node: the stroke of '1' lies
    // one cell in, so its right edge is 600 + 540 = 1140. The node part runs from -1000 to 999.
    QTest::newRow("R without figure, names hidden")
        << "R" << int(pin_shape::none) << "owner" << true << false << "A"
        << rect_of(-1000, -8540, 1140, 999) << QPoint(0, -2000) << unset;
    // The flag for names is on but there is no name, so nothing is laid out and its anchor keeps
    // the marker. The line figure then sets the right edge of 19999.
    QTest::newRow("R line without name")
        << "R" << int(pin_shape::line) << "owner" << true << true << ""
        << rect_of(-1000, -8540, 19999, 999) << QPoint(0, -2000) << unset;
    QTest::newRow("symbol file: the edited part rules")
        << "R" << int(pin_shape::line) << "symbol" << false << true << "A"
        << rect_of(-1000, -4040, 27940, 3040) << unset << QPoint(25000, 2500);
    // Both flags are set on a component that the pin does not belong to, so neither text may be
    // drawn and only the line and the node part count.
    QTest::newRow("pin without ruling component shows its figure")
        << "R" << int(pin_shape::line) << "none" << true << true << "A"
        << rect_of(-1000, -1000, 19999, 999) << unset << unset;
}

void tst_geometry::pin_boxes()
{
    QFETCH(QString, letter);
    QFETCH(int, shape);
    QFETCH(QString, ruling);
    QFETCH(bool, numbers);
    QFETCH(bool, names);
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    QFETCH(QPoint, number_anchor);
    QFETCH(QPoint, name_anchor);

    document_context doc(true, ruling == "symbol" ? file_types::symbol : file_types::project);
    component_data owner;
    // Points at the component whose flags must decide in this row. In a symbol file that is the
    // edited part, and the owner keeps its default flags, so reading the wrong one gives a
    // different box.
    component_data* flags = &owner;
    if (ruling == "symbol") {
        QVERIFY(doc.view.edited_component != nullptr);
        flags = doc.view.edited_component;
    }
    flags->pinnumbervisible = numbers;
    flags->pinnamevisible = names;

    records r;
    object_data* pin = r.terminal(object_type::pin, QPoint(0, 0));
    pin->layerfrom = pin->layerto = normal_layer;
    pin->textposition = letter.at(0).toLatin1();
    pin->shape = static_cast<quint8>(shape);
    pin->number = 1;
    pin->text = name;
    pin->text.set_anchor(QPoint(7, 7));
    pin->text.set_number_anchor(QPoint(7, 7));
    // In a "none" row the pin stays without an owner, although the flags of the unused component
    // have been set above.
    if (ruling == "owner" || ruling == "symbol")
        add_to_component(&owner, pin);

    update_object_geometry(pin);
    QCOMPARE(pin->bbox, expected);
    QCOMPARE(pin->text.number_anchor(), number_anchor);
    QCOMPARE(pin->text.anchor(), name_anchor);
}

void tst_geometry::port_boxes_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<QPoint>("anchor");

    // Port "A" (outline length 3600 + 12500 = 16100) on a node at (0, 0).
    QTest::newRow("R generic") << "R" << int(port_shape::generic)
                               << rect_of(-1000, -5000, 16100, 5000) << QPoint(7500, 2500);
    // The text takes 3600 units from 7500 to 11100 along the outline. Pointing left it still reads
    // to the right, so it starts at the far end, -11100, where the R port starts at 7500. Input,
    // output and bidirectional shapes share the same box.
    QTest::newRow("L input") << "L" << int(port_shape::input) << rect_of(-16100, -5000, 999, 5000)
                             << QPoint(-11100, 2500);
    QTest::newRow("T generic") << "T" << int(port_shape::generic)
                               << rect_of(-5000, -16100, 5000, 999) << QPoint(2500, -7500);
    // The text reads upward, so on a downward port it starts at 11100 and ends at 7500, just as
    // the T port starts at -7500 and climbs.
    QTest::newRow("B output") << "B" << int(port_shape::output)
                              << rect_of(-5000, -1000, 5000, 16100) << QPoint(2500, 11100);
    QTest::newRow("T bidirectional") << "T" << int(port_shape::bidirectional)
                                     << rect_of(-5000, -16100, 5000, 999) << QPoint(2500, -7500);
    // No outline is measured: the box must not take the points of the port
    // measured before.
    QTest::newRow("unknown letter")
        << "X" << int(port_shape::generic) << rect_of(-1000, -1000, 999, 999) << QPoint(7, 7);
    // The anchor depends on the letter only and is still set, while the outline needs a known
    // shape. So the box is the node part alone, but the anchor is not the marker.
    QTest::newRow("unknown shape")
        << "R" << 9 << rect_of(-1000, -1000, 999, 999) << QPoint(7500, 2500);
}

void tst_geometry::port_boxes()
{
    QFETCH(QString, letter);
    QFETCH(int, shape);
    QFETCH(QRect, expected);
    QFETCH(QPoint, anchor);

    document_context doc(true, file_types::project);
    records r;
    // Another port measured just before, far away.
    object_data* other = r.terminal(object_type::port, QPoint(100000, 100000));
    other->textposition = 'R';
    other->text = "AAAA";
    // port_points is shared by all ports, so this call leaves points around (100000, 100000) in
    // it. The check makes sure that they were really written: without them the rows for unknown
    // letters and shapes would prove nothing.
    QVERIFY(port_outline(other, 100000, 100000));

    object_data* port = r.terminal(object_type::port, QPoint(0, 0));
    port->layerfrom = port->layerto = layer_rows::wire;
    port->textposition = letter.at(0).toLatin1();
    port->shape = static_cast<quint8>(shape);
    port->text = "A";
    port->text.set_anchor(QPoint(7, 7));

    update_object_geometry(port);
    QCOMPARE(port->bbox, expected);
    QCOMPARE(port->text.anchor(), anchor);
}

// Looks at the six points themselves, which the box test cannot tell apart. Seen from the node at
// (100, 200), the tips are at x + 2500 and x + 16100, and the four shoulders at x + 7500 and x +
// 11100, each 5000 above and below.
void tst_geometry::port_outline_points()
{
    document_context doc(true, file_types::project);
    records r;
    object_data* port = r.terminal(object_type::port, QPoint(100, 200));
    port->textposition = 'R';
    port->shape = port_shape::bidirectional;
    port->text = "A";
    QVERIFY(port_outline(port, 100, 200));
    const QPoint expected[6] = {{2600, 200},   {16200, 200},  {7600, 5200},
                                {11200, 5200}, {7600, -4800}, {11200, -4800}};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(port_points[i], expected[i]);

    // An outline it does not know writes nothing.
    port->textposition = 'X';
    // A false result has to leave port_points alone. Both kinds of unknown input are tried, first
    // a letter and then a shape number, before the old points are compared once more.
    QVERIFY(!port_outline(port, 0, 0));
    port->textposition = 'R';
    port->shape = 4;
    QVERIFY(!port_outline(port, 0, 0));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(port_points[i], expected[i]);
}

void tst_geometry::power_boxes_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("show_name");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<QPoint>("anchor");

    // A hidden name must not be laid out, so those rows expect the marker to remain. The rows with
    // a letter but no name also show the direction: L hangs below the node, R stands above it, B
    // lies to the right and T to the left.
    const QPoint unset(7, 7);
    // Power symbol named "A" (width 3600) on a node at (0, 0).
    QTest::newRow("L power ground") << "L" << int(power_shape::power_ground) << false
                                    << rect_of(-6000, -1000, 6000, 6500) << unset;
    QTest::newRow("R signal ground") << "R" << int(power_shape::signal_ground) << false
                                     << rect_of(-4500, -7000, 4500, 999) << unset;
    QTest::newRow("B earth ground") << "B" << int(power_shape::earth_ground) << false
                                    << rect_of(-1000, -8000, 6500, 6000) << unset;
    QTest::newRow("T circle power") << "T" << int(power_shape::circle_power) << false
                                    << rect_of(-7000, -2000, 999, 2000) << unset;
    // The name is centred on the node, so it starts at -3600 / 2 = -1800. It hangs below the
    // symbol, and its bottom edge is the baseline 15000 plus the growth of 540.
    QTest::newRow("L bar power with name")
        << "L" << int(power_shape::bar_power) << true << rect_of(-5000, -1000, 5000, 15540)
        << QPoint(-1800, 15000);
    // Above the node the baseline is at -7800 and the letters rise from it: -7800 - 6000 - 540 =
    // -14340. Below the node the baseline lies one text height of 7200 further out, 7800 + 7200 =
    // 15000, so the gap to the symbol stays the same.
    QTest::newRow("R bar power with name")
        << "R" << int(power_shape::bar_power) << true << rect_of(-5000, -14340, 5000, 999)
        << QPoint(-1800, -7800);
    // Sideways the name reads upward, so its centring is in y and starts at +1800. The letters
    // extend to the left of the baseline: -7800 - 6540 = -14340.
    QTest::newRow("T power ground with name")
        << "T" << int(power_shape::power_ground) << true << rect_of(-14340, -6000, 999, 6000)
        << QPoint(-7800, 1800);
    QTest::newRow("B signal ground with name")
        << "B" << int(power_shape::signal_ground) << true << rect_of(-1000, -4500, 15540, 4500)
        << QPoint(15000, 1800);
}

void tst_geometry::power_boxes()
{
    QFETCH(QString, letter);
    QFETCH(int, shape);
    QFETCH(bool, show_name);
    QFETCH(QRect, expected);
    QFETCH(QPoint, anchor);

    document_context doc(true, file_types::project);
    records r;
    object_data* power = r.terminal(object_type::power, QPoint(0, 0));
    power->layerfrom = power->layerto = layer_rows::wire;
    power->textposition = letter.at(0).toLatin1();
    power->shape = static_cast<quint8>(shape);
    // For a power symbol the fill flag does not mean a filled shape but decides whether the name
    // is shown.
    power->fill = show_name;
    power->text = "A";
    power->text.set_anchor(QPoint(7, 7));

    update_object_geometry(power);
    QCOMPARE(power->bbox, expected);
    QCOMPARE(power->text.anchor(), anchor);
}

// Refreshing a member also refreshes the box of its component, so callers need not do it. This
// runs without a document, which shapes without text do not need.
void tst_geometry::member_change_updates_component()
{
    records r;
    component_data part;
    object_data* rect = r.object(object_type::rectangle);
    rect->width = 100;
    rect->height = 50;
    object_data* line = r.object(object_type::polyline);
    line->points = {QPoint(-10, 0), QPoint(0, 300)};
    add_to_component(&part, rect);
    add_to_component(&part, line);

    update_object_geometry(rect);
    // The line has not been measured yet, so its box is still null and adds nothing. The component
    // has just the box of the rectangle, 0 + 100 - 1 = 99 and 0 + 50 - 1 = 49.
    QCOMPARE(part.bbox, rect_of(0, 0, 99, 49));
    update_object_geometry(line);
    // The component takes the union of both: the left edge -10 and the bottom 300 come from the
    // line, while the right edge 99 still comes from the rectangle.
    QCOMPARE(part.bbox, rect_of(-10, 0, 99, 300));
}

// --- layers, visibility, rectangles ----------------------------------------

void tst_geometry::object_rect_follows_drag()
{
    records r;
    object_data* o = r.object(object_type::rectangle);
    o->width = 10;
    o->height = 20;
    update_object_geometry(o);
    // The offset applies to the whole program, so it must have no effect until the object itself
    // is marked as moving. The first comparison below checks exactly that.
    drag_offset = QPoint(100, -5);
    QCOMPARE(object_rect(o), rect_of(0, 0, 9, 19));
    o->moving = 1;
    QCOMPARE(object_rect(o), rect_of(100, -5, 109, 14));
    // The shift exists only in the returned rectangle. If it went into the stored box as well, it
    // would add up with every call during a drag.
    QCOMPARE(o->bbox, rect_of(0, 0, 9, 19));
}

void tst_geometry::object_layers_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    QTest::addColumn<bool>("expected");

    const int pad = object_type::pad;
    const int text = object_type::text;
    // A pin counts as being on any range: its stored layer 0 lies outside 7 to 8 and the answer is
    // still true.
    QTest::newRow("pin on any layers") << int(object_type::pin) << 0 << 0 << 7 << 8 << true;
    // The rows step across both ends of a pad on layers 7 to 8. The ranges are inclusive, so 8 to
    // 12 and 0 to 7 each meet it in one layer, while 3 to 6 and 9 to 12 just miss it.
    QTest::newRow("pad below the range") << pad << 7 << 8 << 3 << 6 << false;
    QTest::newRow("pad meets range above") << pad << 7 << 8 << 8 << 12 << true;
    QTest::newRow("pad meets range below") << pad << 7 << 8 << 0 << 7 << true;
    QTest::newRow("pad above the range") << pad << 7 << 8 << 9 << 12 << false;
    // With the layers stored as 8 and 7, a test that takes the first as the lower one would find
    // no overlap with 7 alone or 8 alone, so the two have to be sorted first.
    QTest::newRow("pad stored bottom to top, top layer") << pad << 8 << 7 << 7 << 7 << true;
    QTest::newRow("pad stored bottom to top, bottom layer") << pad << 8 << 7 << 8 << 8 << true;
    QTest::newRow("pad stored bottom to top, below the range") << pad << 8 << 7 << 3 << 6 << false;
    QTest::newRow("text on its layer") << text << 5 << 5 << 5 << 5 << true;
    QTest::newRow("text below range") << text << 5 << 5 << 6 << 12 << false;
    QTest::newRow("text above range") << text << 5 << 5 << 0 << 4 << false;
    QTest::newRow("text inside range") << text << 5 << 5 << 3 << 12 << true;
}

void tst_geometry::object_layers()
{
    QFETCH(int, type);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, lo);
    QFETCH(int, hi);
    QFETCH(bool, expected);

    records r;
    object_data* o = r.object(type);
    o->layerfrom = static_cast<quint8>(from);
    o->layerto = static_cast<quint8>(to);
    QCOMPARE(object_on_layers(o, lo, hi), expected);
}

void tst_geometry::visibility()
{
    records r;
    object_data* pad = r.object(object_type::pad);
    pad->layerfrom = layer_rows::copper_top;
    pad->layerto = layer_rows::copper_bottom;
    object_data* silk = r.object(object_type::polyline);
    silk->layerfrom = silk->layerto = layer_rows::silk_top;
    object_data* backwards = r.object(object_type::pad);  // stored bottom to top
    backwards->layerfrom = layer_rows::copper_bottom;
    backwards->layerto = layer_rows::copper_top;

    // Checked before the document is built below, so there is no current view to ask for layer
    // flags. The answer must be "not visible" and not a crash.
    QVERIFY(!object_visible(pad));  // no document

    document_context doc(false, file_types::project);
    QVERIFY(object_visible(pad));
    QVERIFY(object_visible(backwards));
    // A pad on two layers disappears only when both are hidden. The flags go through top off,
    // bottom off and both off, so neither layer alone can be the one that is looked at.
    doc.view.layer_flags[layer_rows::copper_top].shown = 0;
    QVERIFY(object_visible(pad));
    QVERIFY(object_visible(backwards));
    doc.view.layer_flags[layer_rows::copper_top].shown = 1;
    doc.view.layer_flags[layer_rows::copper_bottom].shown = 0;
    QVERIFY(object_visible(backwards));
    doc.view.layer_flags[layer_rows::copper_top].shown = 0;
    QVERIFY(!object_visible(pad));
    QVERIFY(!object_visible(backwards));

    component_data part;
    // A component is as visible as its members: without members it is hidden, with only the hidden
    // pad it stays hidden, and a single visible member, the silk line, is enough to show it.
    QVERIFY(!component_visible(&part));
    add_to_component(&part, pad);
    QVERIFY(!component_visible(&part));
    add_to_component(&part, silk);
    QVERIFY(component_visible(&part));
    doc.view.layer_flags[layer_rows::silk_top].shown = 0;
    QVERIFY(!component_visible(&part));
}

void tst_geometry::node_layers_data()
{
    // terminal: an object type, or -1 for none; wires: layers of the wires
    // in attach order.
    QTest::addColumn<int>("terminal");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("wires");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    // Gives rows with a terminal a wire on a different layer, so that it shows which of the two
    // decides.
    const QList<int> copper{layer_rows::copper_bottom};
    QTest::newRow("pin is on the Wire layer")
        << int(object_type::pin) << normal_layer << normal_layer << QList<int>() << layer_rows::wire
        << layer_rows::wire;
    QTest::newRow("port") << int(object_type::port) << 5 << 5 << QList<int>() << layer_rows::wire
                          << layer_rows::wire;
    // The terminal decides and not the wire, and for pins, ports and powers even the stored layers
    // are ignored: the stored 0 and the copper wire both give way to the Wire layer.
    QTest::newRow("power with a wire")
        << int(object_type::power) << 0 << 0 << copper << layer_rows::wire << layer_rows::wire;
    QTest::newRow("through pad") << int(object_type::pad) << layer_rows::copper_top
                                 << layer_rows::copper_bottom << copper << layer_rows::copper_top
                                 << layer_rows::copper_bottom;
    QTest::newRow("via") << int(object_type::via) << layer_rows::copper_top
                         << layer_rows::copper_bottom << QList<int>() << layer_rows::copper_top
                         << layer_rows::copper_bottom;
    // First and last are the lower and the upper layer, whichever way round the pad stores them.
    QTest::newRow("pad stored bottom to top")
        << int(object_type::pad) << layer_rows::copper_bottom << layer_rows::copper_top
        << QList<int>() << layer_rows::copper_top << layer_rows::copper_bottom;
    // The wires are attached bottom first, then top. Both answers are the bottom layer, so the
    // first attached wire alone counts, and not the lowest layer or the span of all wires.
    QTest::newRow("free node takes its first wire")
        << -1 << 0 << 0 << QList<int>{layer_rows::copper_bottom, layer_rows::copper_top}
        << layer_rows::copper_bottom << layer_rows::copper_bottom;
    QTest::newRow("orphan lies on no layer") << -1 << 0 << 0 << QList<int>() << -1 << -1;
}

void tst_geometry::node_layers()
{
    QFETCH(int, terminal);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, wires);
    QFETCH(int, first);
    QFETCH(int, last);

    records r;
    node_data* node = r.node(QPoint(0, 0));
    // The node is made first and the terminal added by hand, because the table also has nodes
    // without one. The wires further down are only put on the node's list and have no end nodes of
    // their own.
    if (terminal >= 0) {
        object_data* t = r.object(terminal);
        t->layerfrom = static_cast<quint8>(from);
        t->layerto = static_cast<quint8>(to);
        t->node1 = node;
        node->terminal = t;
    }
    for (int layer : wires) {
        object_data* w = r.object(object_type::wire);
        w->layerfrom = w->layerto = static_cast<quint8>(layer);
        node->wires.append(w);
    }
    QCOMPARE(node_first_layer(node), first);
    QCOMPARE(node_last_layer(node), last);
}

void tst_geometry::node_on_layers_data()
{
    QTest::addColumn<int>("terminal");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    QTest::addColumn<bool>("expected");

    // A through pad (7..8) or a pin (Wire).
    const int pad = object_type::pad;
    const int pin = object_type::pin;
    QTest::newRow("pad, range below") << pad << 3 << 6 << false;
    QTest::newRow("pad, range reaching it") << pad << 3 << 7 << true;
    QTest::newRow("pad, range inside") << pad << 8 << 8 << true;
    QTest::newRow("pad, range above") << pad << 9 << 12 << false;
    QTest::newRow("pin, Wire range") << pin << 2 << 2 << true;
    QTest::newRow("pin, Normal only") << pin << 0 << 1 << false;
    // Even the widest range, 0 to 12, does not contain a node without a terminal or wires, so the
    // -1 it gives as its layer must not be compared like a real one.
    QTest::newRow("orphan is on nothing") << -1 << 0 << 12 << false;
}

void tst_geometry::node_on_layers()
{
    QFETCH(int, terminal);
    QFETCH(int, lo);
    QFETCH(int, hi);
    QFETCH(bool, expected);

    records r;
    node_data* node = r.node(QPoint(0, 0));
    if (terminal >= 0) {
        object_data* t = r.object(terminal);
        // The pin rows get the copper layers too. They are expected on the Wire layer all the
        // same, so the type of the terminal decides before its stored layers do.
        t->layerfrom = layer_rows::copper_top;
        t->layerto = layer_rows::copper_bottom;
        node->terminal = t;
    }
    // The leading :: is needed: inside the class the plain name finds this test method, which
    // hides the function under test.
    QCOMPARE(::node_on_layers(node, lo, hi), expected);
}

// --- moving, turning, mirroring --------------------------------------------

void tst_geometry::translate()
{
    // Moving changes the stored points only. The node positions and the box stay as they were, so
    // a caller has to move the nodes and refresh the box itself, in that order for a wire, since
    // the refresh takes its points from the nodes.
    records r;
    object_data* wire = r.wire(QPoint(0, 0), QPoint(10, 0));
    update_object_geometry(wire);
    const QRect wire_box = wire->bbox;
    translate_object(wire, 5, -3);
    QCOMPARE(wire->point1, QPoint(5, -3));
    QCOMPARE(wire->point2, QPoint(15, -3));
    QCOMPARE(wire->node1->point, QPoint(0, 0));  // nodes are the caller's
    QCOMPARE(wire->bbox, wire_box);              // and so is the refresh

    component_data part;
    part.anchorpoint = QPoint(1, 1);
    object_data* line = r.object(object_type::polyline);
    line->points = {QPoint(0, 0), QPoint(10, 10)};
    object_data* text = r.object(object_type::text);
    text->point1 = QPoint(-1, -1);
    add_to_component(&part, line);
    add_to_component(&part, text);
    // Moves the anchor point of the component and the points of every member by the same amount,
    // whether a member keeps them as a list of vertices or in point1.
    translate_component(&part, 100, 200);
    QCOMPARE(part.anchorpoint, QPoint(101, 201));
    QCOMPARE(line->points, (QVector<QPoint>{QPoint(100, 200), QPoint(110, 210)}));
    QCOMPARE(text->point1, QPoint(99, 199));
}

void tst_geometry::point_turns_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QPoint>("expected");

    // (10, 3) about (1, 1).
    QTest::newRow("clockwise") << "cw" << QPoint(-1, 10);
    // Counter-clockwise makes (x, y) into (y, -x): (9, 2) becomes (2, -9), and with the centre (3,
    // -8).
    QTest::newRow("counter-clockwise") << "ccw" << QPoint(3, -8);
    // "Horizontally" means that x changes and y stays: 2 * 1 - 10 = -8. The vertical row below
    // changes y instead: 2 * 1 - 3 = -1.
    QTest::newRow("mirror horizontally") << "h" << QPoint(-8, 3);
    QTest::newRow("mirror vertically") << "v" << QPoint(10, -1);
}

void tst_geometry::point_turns()
{
    QFETCH(QString, operation);
    QFETCH(QPoint, expected);

    const QPoint p(10, 3);
    QPoint result;
    if (operation == "cw" || operation == "ccw")
        result = rotate_point(p, 1, 1, operation == "cw");
    else
        result = mirror_point(p, 1, 1, operation == "h");
    QCOMPARE(result, expected);
}

void tst_geometry::rectangle_turns_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // A 10000 x 5000 rectangle at (0, 0).
    QTest::newRow("clockwise about its corner")
        << "cw" << QPoint(0, 0) << QPoint(-5000, 0) << 5000 << 10000;
    QTest::newRow("counter-clockwise about its corner")
        << "ccw" << QPoint(0, 0) << QPoint(0, -10000) << 5000 << 10000;
    // The centre of the turn is itself a corner and does not move. It was the bottom right corner
    // and becomes the bottom left one, so the top left is 10000 higher, at (10000, -5000).
    QTest::newRow("clockwise about the far corner")
        << "cw" << QPoint(10000, 5000) << QPoint(10000, -5000) << 5000 << 10000;
    QTest::newRow("mirror horizontally")
        << "h" << QPoint(0, 0) << QPoint(-10000, 0) << 10000 << 5000;
    QTest::newRow("mirror vertically") << "v" << QPoint(0, 0) << QPoint(0, -5000) << 10000 << 5000;
}

void tst_geometry::rectangle_turns()
{
    QFETCH(QString, operation);
    QFETCH(QPoint, centre);
    QFETCH(QPoint, corner);
    QFETCH(int, width);
    QFETCH(int, height);

    records r;
    object_data* rect = r.object(object_type::rectangle);
    rect->width = 10000;
    rect->height = 5000;
    rect->penwidth = 500;
    if (operation == "cw" || operation == "ccw")
        rotate_object(rect, centre.x(), centre.y(), operation == "cw");
    else
        mirror_object(rect, centre.x(), centre.y(), operation == "h");
    QCOMPARE(rect->point1, corner);
    QCOMPARE(rect->width, width);
    QCOMPARE(rect->height, height);
    // The turn itself does not refresh the box, so it is done here. Afterwards the box must follow
    // from the new corner and the swapped size, with half the pen of 500 on each side.
    update_object_geometry(rect);
    QCOMPARE(rect->bbox, rect_of(corner.x() - 250, corner.y() - 250, corner.x() + width - 1 + 250,
                                 corner.y() + height - 1 + 250));
}

void tst_geometry::letter_turns_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const int pin = object_type::pin;
    const int port = object_type::port;
    const int power = object_type::power;
    // Clockwise the letters go round R, B, L, T and back to R. The four rows cover the whole
    // circle; the counter-clockwise rows below go the other way and are spread over ports and
    // powers, which follow the same rule.
    QTest::newRow("pin R clockwise") << pin << "cw"
                                     << "R"
                                     << "B";
    QTest::newRow("pin B clockwise") << pin << "cw"
                                     << "B"
                                     << "L";
    QTest::newRow("pin L clockwise") << pin << "cw"
                                     << "L"
                                     << "T";
    QTest::newRow("pin T clockwise") << pin << "cw"
                                     << "T"
                                     << "R";
    QTest::newRow("port R counter-clockwise") << port << "ccw"
                                              << "R"
                                              << "T";
    QTest::newRow("port T counter-clockwise") << port << "ccw"
                                              << "T"
                                              << "L";
    QTest::newRow("power L counter-clockwise") << power << "ccw"
                                               << "L"
                                               << "B";
    QTest::newRow("power B counter-clockwise") << power << "ccw"
                                               << "B"
                                               << "R";
    // A horizontal mirror swaps R and L and leaves T and B alone; a vertical one does the reverse.
    QTest::newRow("pin R mirrored horizontally") << pin << "h"
                                                 << "R"
                                                 << "L";
    QTest::newRow("pin T mirrored horizontally stays") << pin << "h"
                                                       << "T"
                                                       << "T";
    QTest::newRow("port B mirrored vertically") << port << "v"
                                                << "B"
                                                << "T";
    QTest::newRow("power L mirrored vertically stays") << power << "v"
                                                       << "L"
                                                       << "L";
}

void tst_geometry::letter_turns()
{
    QFETCH(int, type);
    QFETCH(QString, operation);
    QFETCH(QString, before);
    QFETCH(QString, after);

    records r;
    object_data* o = r.terminal(type, QPoint(5, 5));
    o->textposition = before.at(0).toLatin1();
    if (operation == "cw" || operation == "ccw")
        rotate_object(o, 0, 0, operation == "cw");
    else
        mirror_object(o, 0, 0, operation == "h");
    QCOMPARE(QString(QChar(o->textposition)), after);
    // The turn about (0, 0) would take the node away from (5, 5). It has to stay, because other
    // objects may share it and moving nodes is left to the caller.
    QCOMPARE(o->node1->point, QPoint(5, 5));
}

void tst_geometry::text_turns_data()
{
    QTest::addColumn<bool>("schematic");
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QPoint>("point");

    // A text at (0, 0) turned about (0, 0); one text height is 7200.
    QTest::newRow("sheet R clockwise moves by a height") << true << true << "R"
                                                         << "B" << QPoint(7200, 0);
    QTest::newRow("sheet L clockwise moves by a height") << true << true << "L"
                                                         << "T" << QPoint(7200, 0);
    // No move is needed here, since the turned T text already lies just as an R text does, above
    // and to the right of its point.
    QTest::newRow("sheet T clockwise") << true << true << "T"
                                       << "R" << QPoint(0, 0);
    QTest::newRow("sheet T counter-clockwise moves by a height") << true << false << "T"
                                                                 << "L" << QPoint(0, 7200);
    QTest::newRow("sheet R counter-clockwise") << true << false << "R"
                                               << "T" << QPoint(0, 0);
    // Board texts really turn with their letter, so the body follows by itself and the point at
    // the centre stays where it is.
    QTest::newRow("board R clockwise") << false << true << "R"
                                       << "B" << QPoint(0, 0);
    QTest::newRow("board T counter-clockwise") << false << false << "T"
                                               << "L" << QPoint(0, 0);
}

void tst_geometry::text_turns()
{
    QFETCH(bool, schematic);
    QFETCH(bool, clockwise);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QPoint, point);

    document_context doc(schematic, file_types::project);
    records r;
    object_data* text = r.object(object_type::text);
    text->textposition = before.at(0).toLatin1();
    rotate_object(text, 0, 0, clockwise);
    QCOMPARE(QString(QChar(text->textposition)), after);
    QCOMPARE(text->point1, point);
}

void tst_geometry::text_mirrors_data()
{
    QTest::addColumn<bool>("schematic");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("mirrored");

    // A text at (0, 0) mirrored about (100, 100).
    QTest::newRow("board text is drawn mirrored") << false << true << "R"
                                                  << "R" << QPoint(200, 0) << true;
    QTest::newRow("board vertical mirror") << false << false << "T"
                                           << "T" << QPoint(0, 200) << true;
    // A sheet text must stay readable, so it is not flagged. R becomes L, which ends at its point,
    // and so the text covers the mirrored place without a further move.
    QTest::newRow("sheet R turns to L") << true << true << "R"
                                        << "L" << QPoint(200, 0) << false;
    // T has no counterpart for a horizontal mirror, so the letter stays and the point moves one
    // text height to compensate: 200 + 7200 = 7400.
    QTest::newRow("sheet T horizontally moves by a height") << true << true << "T"
                                                            << "T" << QPoint(7400, 0) << false;
    QTest::newRow("sheet R vertically moves by a height") << true << false << "R"
                                                          << "R" << QPoint(0, 7400) << false;
    QTest::newRow("sheet B turns to T") << true << false << "B"
                                        << "T" << QPoint(0, 200) << false;
}

void tst_geometry::text_mirrors()
{
    QFETCH(bool, schematic);
    QFETCH(bool, horizontal);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QPoint, point);
    QFETCH(bool, mirrored);

    document_context doc(schematic, file_types::project);
    records r;
    object_data* text = r.object(object_type::text);
    text->textposition = before.at(0).toLatin1();
    mirror_object(text, 100, 100, horizontal);
    QCOMPARE(QString(QChar(text->textposition)), after);
    QCOMPARE(text->point1, point);
    QCOMPARE(bool(text->textmirror), mirrored);
}

namespace {

// An object of the type with every stored shape field given, and a copy of
// those fields to compare with.
struct shape_state {
    QPoint point1;
    QVector<QPoint> points;
    int width = 0;
    int height = 0;
    char letter = 0;
    quint8 textmirror = 0;

    explicit shape_state(const object_data* o)
        : point1(o->point1), points(o->points), width(o->width), height(o->height),
          letter(o->textposition), textmirror(o->textmirror)
    {
    }
    // Compares all fields whatever the type, so an operation that changes a field its type does
    // not use and fails to restore it is noticed too.
    bool operator==(const shape_state& other) const
    {
        return point1 == other.point1 && points == other.points && width == other.width
               && height == other.height && letter == other.letter
               && textmirror == other.textmirror;
    }
};

// The values are uneven on purpose: no point is symmetrical, and width and height differ, so a
// missed swap or a wrong sign cannot cancel out. Every type gets a node, though only terminals
// need one.
object_data* shaped_object(records& r, int type, const QString& letter)
{
    object_data* o = r.terminal(type, QPoint(30, 40));
    o->point1 = QPoint(1234, -567);
    o->points = {QPoint(1, 2), QPoint(30, -40), QPoint(-5, 6)};
    o->width = 300;
    o->height = 700;
    o->textposition = letter.at(0).toLatin1();
    return o;
}

// Shared by the two identity tests. It has to be called from a _data slot, because addColumn and
// newRow fill the table of the test that is being prepared. Sheet and board texts both appear,
// since they follow different rules.
void add_shape_rows()
{
    QTest::addColumn<bool>("schematic");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("letter");

    QTest::newRow("polyline") << true << int(object_type::polyline) << "R";
    QTest::newRow("polygon") << false << int(object_type::polygon) << "R";
    QTest::newRow("ellipse") << false << int(object_type::ellipse) << "R";
    QTest::newRow("rectangle") << true << int(object_type::rectangle) << "R";
    QTest::newRow("sheet text R") << true << int(object_type::text) << "R";
    QTest::newRow("sheet text B") << true << int(object_type::text) << "B";
    QTest::newRow("sheet ident L") << true << int(object_type::ident) << "L";
    QTest::newRow("sheet value T") << true << int(object_type::value) << "T";
    QTest::newRow("board text R") << false << int(object_type::text) << "R";
    QTest::newRow("board text T") << false << int(object_type::text) << "T";
    QTest::newRow("pin") << true << int(object_type::pin) << "L";
    QTest::newRow("port") << true << int(object_type::port) << "T";
    QTest::newRow("power") << true << int(object_type::power) << "B";
    QTest::newRow("pad") << false << int(object_type::pad) << "R";
    QTest::newRow("via") << false << int(object_type::via) << "R";
}

}  // namespace

void tst_geometry::four_turns_are_identity_data() { add_shape_rows(); }

void tst_geometry::four_turns_are_identity()
{
    QFETCH(bool, schematic);
    QFETCH(int, type);
    QFETCH(QString, letter);

    document_context doc(schematic, file_types::project);
    // A new store and a new object are made for each direction, so a failure in one cannot affect
    // the start of the other.
    for (bool clockwise : {true, false}) {
        records r;
        object_data* o = shaped_object(r, type, letter);
        const shape_state start(o);
        rotate_object(o, 100, 200, clockwise);
        // Without this check a turn that does nothing would also pass as an identity. Only texts
        // and pins are asked, as their letter has to change with each quarter turn.
        if (type == object_type::text || type == object_type::pin)
            QVERIFY(o->textposition != start.letter);
        // Makes four turns together with the one above. For a sheet text the extra moves by a text
        // height must cancel as well: the one made from R and the one made from L are half a turn
        // apart and so point in opposite directions.
        for (int i = 0; i < 3; ++i)
            rotate_object(o, 100, 200, clockwise);
        QVERIFY2(shape_state(o) == start, clockwise ? "clockwise" : "counter-clockwise");
    }
}

void tst_geometry::two_mirrors_are_identity_data() { add_shape_rows(); }

void tst_geometry::two_mirrors_are_identity()
{
    QFETCH(bool, schematic);
    QFETCH(int, type);
    QFETCH(QString, letter);

    document_context doc(schematic, file_types::project);
    for (bool horizontal : {true, false}) {
        records r;
        object_data* o = shaped_object(r, type, letter);
        const shape_state start(o);
        // The second mirror must also take back the extra move of a sheet text. For R mirrored
        // vertically about y = 200, -567 goes to 400 + 567 + 7200 = 8167, and then to 400 - 8167 +
        // 7200 = -567.
        mirror_object(o, 100, 200, horizontal);
        mirror_object(o, 100, 200, horizontal);
        QVERIFY2(shape_state(o) == start, horizontal ? "horizontal" : "vertical");
    }
}

// --- bands and outlines -----------------------------------------------------

void tst_geometry::band_from_points_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("expected");

    // The far edge is left out: from 0 to 10 is 10 units, so the inclusive right edge is 9.
    QTest::newRow("drawn down and right") << QPoint(0, 0) << QPoint(10, 10) << rect_of(0, 0, 9, 9);
    // The corners are sorted in x and y separately, so the direction of the drag does not matter:
    // x from 0 to 10 and y from 5 to 20.
    QTest::newRow("drawn up and left") << QPoint(10, 20) << QPoint(0, 5) << rect_of(0, 5, 9, 19);
    // Equal points give a width and a height of 0, which QRect stores as a right edge one less
    // than the left. So the result is empty, but it keeps its position.
    QTest::newRow("a click spans nothing") << QPoint(3, 4) << QPoint(3, 4) << rect_of(3, 4, 2, 3);
}

void tst_geometry::band_from_points()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, expected);

    const QRect band = rect_from_points(from.x(), from.y(), to.x(), to.y());
    QCOMPARE(band, expected);
}

void tst_geometry::circle_outline_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("count");
    QTest::addColumn<QPoint>("first");

    const int via = object_type::via;
    const int pad = object_type::pad;
    // Vias and pads centred at (100, 200).
    QTest::newRow("via 20000") << via << 20000 << 20000 << 36 << QPoint(10100, 200);
    QTest::newRow("via 20001") << via << 20001 << 20001 << 72 << QPoint(10100, 200);
    QTest::newRow("via 40000") << via << 40000 << 40000 << 72 << QPoint(20100, 200);
    QTest::newRow("via 40001") << via << 40001 << 40001 << 144 << QPoint(20100, 200);
    // The longer side decides, whether it is the height as here or the width as in the next row.
    // The first point still comes from the width alone.
    QTest::newRow("pad tall beyond 40000") << pad << 20000 << 40001 << 144 << QPoint(10100, 200);
    QTest::newRow("pad wide beyond 20000") << pad << 20001 << 100 << 72 << QPoint(10100, 200);
    // Ellipse with its corner at (100, 200): centre (600, 450).
    QTest::newRow("ellipse") << int(object_type::ellipse) << 1001 << 501 << 36 << QPoint(1100, 450);
}

void tst_geometry::circle_outline()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, count);
    QFETCH(QPoint, first);

    records r;
    object_data* o = r.terminal(type, QPoint(100, 200));
    // An ellipse has no node but is placed by its corner. The link made by r.terminal is undone on
    // both sides, so that a position taken from the node by mistake cannot give the right answer.
    if (type == object_type::ellipse) {
        o->node1->terminal = nullptr;
        o->node1 = nullptr;
        o->point1 = QPoint(100, 200);
    }
    o->width = width;
    o->height = height;
    // The integer halves match the table: 1001 / 2 = 500 and 501 / 2 = 250, which gives (600, 450)
    // for the ellipse.
    const QPoint centre =
        type == object_type::ellipse ? QPoint(100 + width / 2, 200 + height / 2) : QPoint(100, 200);

    // Starts with two leftover points. The function must replace them: if it only appended, the
    // size would be two too large and the first point would be (-1, -1).
    QVector<QPoint> outline{QPoint(-1, -1), QPoint(-2, -2)};
    circle_polygon(o, outline);
    QCOMPARE(outline.size(), count);
    QCOMPARE(outline.first(), first);
    // A quarter of the way round lies straight below the centre.
    QCOMPARE(outline.at(count / 4), centre + QPoint(0, height / 2));
    // Half-way round, on the -x side.
    QCOMPARE(outline.at(count / 2), centre - QPoint(width / 2, 0));
}

}  // namespace

// The class has Q_OBJECT inside a .cpp file, so the output of moc for it must be included in this
// same file, after the class. Without that include the meta-object would be missing when linking.
TARNIX_TEST(tst_geometry)
#include "tst_geometry.moc"
