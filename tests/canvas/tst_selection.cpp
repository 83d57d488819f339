// Selection of a document as a whole: clearing and selecting all of a view
// that need not be current, the rubber band, the moving nodes, the grab
// frame, the rotation centre, the net under a point, the click candidates
// with Alt cycling, and the selection rectangle kept right without a paint.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "canvas/painter.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/settings.h"

#include <QHash>
#include <QSet>
#include <QTest>
#include <QTransform>

namespace {

using canvas_test::footprint_file;
using canvas_test::project_file;

// One drawing document: a view of 400 x 300 pixels at scale 0.01 on its own
// scene, current only once made so, with helpers that build objects, nodes
// and components in it.  file_type is set while the document lives.
struct selection_document : canvas_test::document {
    // At scale 0.01 one pixel covers 100 scene units, so the 400 x 300 view spans 40000 x 30000
    // units. The pixel figures in the grab frame rows rest on this ratio.
    explicit selection_document(bool schematic, int type = project_file)
        : canvas_test::document(schematic, type)
    {
        // No view is current after construction. Tests that work on the current document call
        // make_current themselves, while net_at_point relies on the current view still being null
        // here.
        leave_current();
        view->resize(400, 300);
        view->setTransform(QTransform::fromScale(0.01, 0.01));
    }

    // Hides the fixture's wire of the same name in order to add a net. The default of 0 is also
    // what net_at_point is expected to report where nothing lies.
    object_data* wire(node_data* a, node_data* b, int layer, double pen, int net = 0)
    {
        // The base class has to be named: an unqualified call would pick this overload with net 0
        // and recurse without end.
        object_data* w = canvas_test::document::wire(a, b, layer, pen);
        w->net = net;
        return w;
    }
    // A round pad or a via on the node.
    object_data* terminal(int type, node_data* n, int size, int from, int to, int net = 0)
    {
        // The layers are stored in the order given, from may be greater than to. The net test uses
        // this for a pad stored from 8 to 7.
        auto* t = new object_data(static_cast<quint8>(type));
        t->layerfrom = static_cast<quint8>(from);
        t->layerto = static_cast<quint8>(to);
        t->node1 = n;
        t->shape = pad_shape::round;
        t->width = t->height = size;
        t->net = net;
        // The link runs both ways: the object names its node in node1 and the node names the
        // object in terminal. Both are set here by hand, before the object is added.
        n->terminal = t;
        return add(t);
    }
};

// Whether the view's lists agree with the records' flags.
bool lists_match_flags(const myGraphicsView* view)
{
    // Members of a component are skipped, because they carry the selected flag along with their
    // component but are not expected in selected_objects. The cast only satisfies the list's
    // element type; nothing is changed through it.
    for (const object_data* object : view->doc_scene->objects()) {
        if (object->owner == nullptr
            && view->selected_objects.contains(const_cast<object_data*>(object))
                   != (object->selected != 0))
            return false;
    }
    for (const component_data* component : view->components) {
        if (view->selected_components.contains(const_cast<component_data*>(component))
            != (component->selected != 0))
            return false;
    }
    // contains cannot tell one entry from two, so each list is also compared in size with a set
    // made from it. An object entered twice makes the list longer than the set and fails here.
    return view->selected_objects.size()
               == QSet<object_data*>(view->selected_objects.begin(), view->selected_objects.end())
                      .size()
           && view->selected_components.size()
                  == QSet<component_data*>(view->selected_components.begin(),
                                           view->selected_components.end())
                         .size();
}

// Takes inclusive edges, as QRect stores them: right is left + width - 1. A rectangle at 0 that is
// 10000 wide therefore ends at 9999, which is why the expected boxes below end in 9.
QRect box_of(int left, int top, int right, int bottom)
{
    QRect box;
    box.setCoords(left, top, right, bottom);
    return box;
}

// The tests share one main window and a set of globals: document style, current view and scene,
// mouse points, drag offset and cycle position. Each test builds its own documents as locals, and
// init and cleanup put shared state back around every data row, so that rows do not depend on one
// another.
class tst_selection : public QObject {
    Q_OBJECT

    win_main* window = nullptr;
    // Copy of the global style taken before each row. Tests change the snap mode, the grid and the
    // pad filling directly in document_style and leave the restoring to cleanup.
    document_style_data saved_style;

private slots:
    void initTestCase() { window = canvas_test::open_main_window(); }
    void cleanupTestCase() { canvas_test::close_main_window(window); }
    // Qt Test runs this before every data row, not once per function, so each row starts from a
    // reset mouse state.
    void init()
    {
        canvas_test::reset_mouse_state(window);
        saved_style = document_style;
    }
    // Runs after a failed row too. A failing QCOMPARE returns from the test at once, so a restore
    // written at the end of the test itself would be skipped. By now the test's local documents
    // are destroyed, and the current pair is set to null so that the next row starts with none.
    void cleanup()
    {
        document_style = saved_style;
        current_view = nullptr;
        current_scene = nullptr;
    }

    // ---- grab frame --------------------------------------------------------

    void pick_rect_data()
    {
        // The expected frame is found by halving the box's width and height in whole units,
        // scaling the halves to pixels, dropping the fraction and raising anything under 7 to 7.
        // The frame then reaches that far to both sides of the mapped centre, so the smallest one
        // is 2 * 7 + 1 = 15 pixels wide.
        QTest::addColumn<QRect>("scene_box");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPoint>("centre");  // scene point the frame is centred on
        QTest::addColumn<int>("half_w");
        QTest::addColumn<int>("half_h");

        QTest::newRow("single point: 15 x 15")
            << box_of(1000, 2000, 1000, 2000) << 0.01 << QPoint(1000, 2000) << 7 << 7;
        // The box is 1200 units wide; half is 600, which is 6 pixels at 0.01 and is raised to 7.
        // Its centre is (-600 + 599) / 2, which truncates to 0.
        QTest::newRow("6 px half width grows to 7")
            << box_of(-600, -600, 599, 599) << 0.01 << QPoint(0, 0) << 7 << 7;
        QTest::newRow("8 px half width kept")
            << box_of(-800, -800, 799, 799) << 0.01 << QPoint(0, 0) << 8 << 8;
        QTest::newRow("8.5 px half width truncated")
            << box_of(-850, -850, 849, 849) << 0.01 << QPoint(0, 0) << 8 << 8;
        // The order of the steps shows here: 29 / 2 is 14 in whole units, and 14 * 0.9 = 12.6
        // gives 12. Scaling first would give 14.5 * 0.9 = 13.05 and so 13.
        QTest::newRow("halved in whole units before scaling")
            << box_of(0, 0, 28, 28) << 0.9 << QPoint(14, 14) << 12 << 12;
        // Width and height are limited separately: 3000 / 2 * 0.01 = 15 stays, while 1000 / 2 *
        // 0.01 = 5 becomes 7.
        QTest::newRow("wide and flat: height grows to 7")
            << box_of(0, 0, 2999, 999) << 0.01 << QPoint(1499, 499) << 15 << 7;
        QTest::newRow("centre truncates toward zero")
            << box_of(-3, -3, 0, 0) << 1.0 << QPoint(-1, -1) << 7 << 7;
    }
    void pick_rect()
    {
        QFETCH(QRect, scene_box);
        QFETCH(double, scale);
        QFETCH(QPoint, centre);
        QFETCH(int, half_w);
        QFETCH(int, half_h);
        selection_document doc(false);
        doc.view->setTransform(QTransform::fromScale(scale, scale));
        // The frame is in viewport pixels. Mapping the centre through the view itself keeps the
        // expected value independent of where the view happens to be scrolled.
        const QPoint c = doc.view->mapFromScene(QPointF(centre));
        QCOMPARE(doc.view->pick_rect(scene_box),
                 box_of(c.x() - half_w, c.y() - half_h, c.x() + half_w, c.y() + half_h));
    }
    // An empty selection has a null rectangle and must give no frame at all. The minimum of 7
    // pixels to each side must not turn it into a 15 x 15 frame.
    void pick_rect_of_nothing_is_null()
    {
        selection_document doc(false);
        QVERIFY(doc.view->pick_rect(QRect()).isNull());
    }

    // ---- clear and select all ----------------------------------------------

    void whole_document_operations_data()
    {
        QTest::addColumn<bool>("select");
        QTest::addColumn<int>("current");  // 0 another document, 1 none, 2 the view itself
        QTest::newRow("clear, another view current") << false << 0;
        QTest::newRow("clear, no view current") << false << 1;
        QTest::newRow("clear, the view current") << false << 2;
        QTest::newRow("select all, another view current") << true << 0;
        QTest::newRow("select all, no view current") << true << 1;
        QTest::newRow("select all, the view current") << true << 2;
    }
    // Both operations must act on the view they are called on, whichever view is current, and must
    // leave the current pair and the other document's selection untouched. Each document is made
    // current only while its own objects are built and selected.
    void whole_document_operations()
    {
        QFETCH(bool, select);
        QFETCH(int, current);
        selection_document other(true), doc(true);

        other.make_current();
        object_data* kept = other.rect(0, 0, 1000, 1000);
        set_object_selected(kept, true);

        doc.make_current();
        // Selecting all is expected to include objects on hidden layers, unlike the rubber band,
        // which skips them.
        doc.view->layer_flags[1].shown = 0;
        object_data* chosen = doc.rect(0, 0, 1000, 1000);
        doc.rect(5000, 0, 1000, 1000);
        doc.rect(9000, 0, 1000, 1000, 1);  // on a hidden layer
        node_data* n1 = doc.node(0, 20000);
        node_data* n2 = doc.node(10000, 20000);
        // Attached to no object, so collecting nodes from the selected objects would miss it.
        // Selecting all must still put it into moving_nodes, which is compared with the complete
        // node list.
        doc.node(30000, 30000);  // a node of nothing
        object_data* w = doc.wire(n1, n2, 2, 1000);
        component_data* part =
            doc.component({doc.rect(40000, 0, 1000, 1000), doc.rect(42000, 0, 1000, 1000)});
        set_object_selected(chosen, true);
        set_object_selected(w, true);
        set_component_selected(part, true);
        // Brings the cached selection up to date first. Otherwise the dirty check at the end could
        // pass merely because of the selecting done above.
        doc.view->refresh_selection();

        myGraphicsView* expected_view = nullptr;
        myGraphicsScene* expected_scene = nullptr;
        if (current == 0) {
            expected_view = other.view.get();
            expected_scene = &other.scene;
        } else if (current == 2) {
            expected_view = doc.view.get();
            expected_scene = &doc.scene;
        }
        // The two globals are assigned directly, so the null case and the foreign view go through
        // the same path. The operation has to find both unchanged afterwards.
        current_view = expected_view;
        current_scene = expected_scene;

        if (select)
            doc.view->select_all();
        else
            doc.view->clear_selection();

        QCOMPARE(current_view, expected_view);
        QCOMPARE(current_scene, expected_scene);
        QCOMPARE(other.view->selected_objects, QList<object_data*>{kept});
        QCOMPARE(int(kept->selected), 1);

        for (const object_data* object : doc.scene.objects())
            QCOMPARE(int(object->selected), select ? 1 : 0);
        QCOMPARE(int(part->selected), select ? 1 : 0);
        QVERIFY(lists_match_flags(doc.view.get()));
        // Four free objects: three rectangles, one of them hidden, and the wire. The component's
        // two members are flagged as selected by the loop above but count only through their
        // component.
        QCOMPARE(doc.view->selected_objects.size(), select ? 4 : 0);
        QCOMPARE(doc.view->selected_components.size(), select ? 1 : 0);
        QCOMPARE(doc.view->moving_nodes, select ? doc.view->nodes() : QList<node_data*>());
        QVERIFY(doc.view->selection_dirty());
    }

    // ---- rubber band -------------------------------------------------------

    void toggle_in_band_data()
    {
        // An object counts as inside only when the band encloses it entirely, and being inside
        // toggles it, so a selected object becomes unselected. Components are judged by their
        // whole extent. An object being dragged is judged at its stored place plus the drag
        // offset.
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("preselected");  // the free rectangle selected before
        QTest::addColumn<bool>("moving");       // the free rectangle moving by (50000, 0)
        QTest::addColumn<QString>("expected");  // what is selected afterwards

        // Free rectangle F covers 0..9999 both ways; component C has a body
        // 20000..29999 x 0..9999 and a small member 21000..22999 x 1000..1999;
        // H lies on a hidden layer at 40000..49999 x 0..9999.
        QTest::newRow("around the free object")
            << QPoint(-1, -1) << QPoint(10001, 10001) << false << false << "F";
        QTest::newRow("drawn in any direction")
            << QPoint(10001, -1) << QPoint(-1, 10001) << false << false << "F";
        // F's last unit is 9999, yet the release point has to reach 10000. The near edges may
        // coincide at 0. The next row releases at x = 9999 and misses F by that one unit.
        QTest::newRow("edges touching")
            << QPoint(0, 0) << QPoint(10000, 10000) << false << false << "F";
        QTest::newRow("one unit short")
            << QPoint(0, 0) << QPoint(9999, 10000) << false << false << "";
        QTest::newRow("over a selected object unselects it")
            << QPoint(-1, -1) << QPoint(10001, 10001) << true << false << "";
        QTest::newRow("partly inside adds nothing")
            << QPoint(5000, 5000) << QPoint(25000, 25000) << false << false << "";
        // The band encloses the small member completely, 21000..22999 within 20500..23500, but not
        // the body at 20000..29999. Neither the member nor the component may become selected.
        QTest::newRow("a component's member alone")
            << QPoint(20500, 500) << QPoint(23500, 2500) << false << false << "";
        QTest::newRow("the whole component")
            << QPoint(19000, -1000) << QPoint(31000, 11000) << false << false << "C";
        QTest::newRow("an object on a hidden layer")
            << QPoint(39000, -1000) << QPoint(51000, 11000) << false << false << "";
        // A band without extent changes nothing: F stays selected although the point lies within
        // it.
        QTest::newRow("released where pressed")
            << QPoint(5000, 5000) << QPoint(5000, 5000) << true << false << "F";
        QTest::newRow("moving object: not where it was")
            << QPoint(-1, -1) << QPoint(10001, 10001) << false << true << "";
        // F is stored at 0..9999 and drawn at 50000..59999, so this band encloses it, while the
        // band of the row before, around the stored place, must miss it.
        QTest::newRow("moving object: where it is drawn")
            << QPoint(49999, -1) << QPoint(60001, 10001) << false << true << "F";
    }
    void toggle_in_band()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(bool, preselected);
        QFETCH(bool, moving);
        QFETCH(QString, expected);
        selection_document doc(true);
        doc.make_current();
        doc.view->layer_flags[1].shown = 0;
        object_data* free_object = doc.rect(0, 0, 10000, 10000);
        object_data* member = doc.rect(21000, 1000, 2000, 1000);
        component_data* part = doc.component({doc.rect(20000, 0, 10000, 10000), member});
        object_data* hidden = doc.rect(40000, 0, 10000, 10000, 1);
        if (preselected)
            set_object_selected(free_object, true);
        // The moving flag and the global drag_offset work together: the offset applies to objects
        // carrying the flag. The stored coordinates of F stay as they are.
        if (moving) {
            free_object->moving = 1;
            drag_offset = QPoint(50000, 0);
        }
        press_point = press;
        release_point = release;
        // Makes the cache current, so that the dirty check below reflects toggle_in_band alone.
        // Dirty is expected in every row, including those where the band changes nothing.
        doc.view->refresh_selection();

        doc.view->toggle_in_band();

        QString got;
        if (free_object->selected)
            got += "F";
        if (part->selected)
            got += "C";
        QCOMPARE(got, expected);
        // A member's flag has to follow its component's, never differ from it, even where the band
        // encloses just the member.
        QCOMPARE(int(member->selected), int(part->selected));
        QCOMPARE(int(hidden->selected), 0);
        QVERIFY(lists_match_flags(doc.view.get()));
        QVERIFY(doc.view->selection_dirty());
    }

    // ---- moving nodes ------------------------------------------------------

    void collect_moving_nodes_by_type_data()
    {
        // A wire takes both its ends along. Pins, pads, vias, ports and power objects stand on
        // node1 alone. The drawing shapes and texts stand on no node and contribute none, whatever
        // their node fields hold.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("nodes");  // how many of the object's two nodes move
        QTest::newRow("wire") << int(object_type::wire) << 2;
        QTest::newRow("polyline") << int(object_type::polyline) << 0;
        QTest::newRow("ellipse") << int(object_type::ellipse) << 0;
        QTest::newRow("rectangle") << int(object_type::rectangle) << 0;
        QTest::newRow("polygon") << int(object_type::polygon) << 0;
        QTest::newRow("text") << int(object_type::text) << 0;
        QTest::newRow("pin") << int(object_type::pin) << 1;
        QTest::newRow("pad") << int(object_type::pad) << 1;
        QTest::newRow("via") << int(object_type::via) << 1;
        QTest::newRow("port") << int(object_type::port) << 1;
        QTest::newRow("power") << int(object_type::power) << 1;
    }
    void collect_moving_nodes_by_type()
    {
        QFETCH(int, type);
        QFETCH(int, nodes);
        selection_document doc(true);
        doc.make_current();
        node_data* a = doc.node(0, 0);
        node_data* b = doc.node(10000, 0);
        // The nodes are set on every type: only the types that stand on
        // nodes may take them along.
        auto* object = new object_data(static_cast<quint8>(type));
        object->node1 = a;
        object->node2 = b;
        doc.scene.replace_objects(doc.scene.objects() + QList<object_data*>{object});
        set_object_selected(object, true);
        doc.view->moving_nodes = {b};  // stale content is dropped

        doc.view->collect_moving_nodes();

        // The expected list is the first 0, 1 or 2 entries of a, b. This also pins down which node
        // a one-node object contributes: node1, not node2.
        QCOMPARE(doc.view->moving_nodes, QList<node_data*>({a, b}).mid(0, nodes));
    }
    // The order comes from the selection, not from creation. w2 gives n2 and n3, the via adds
    // nothing as n2 is already there, w1 adds only n1, and then the component's pads add n5 and n4
    // in member order. The second pass must give the same five, so the list is rebuilt and not
    // appended to.
    void collect_moving_nodes_order_and_duplicates()
    {
        selection_document doc(false);
        doc.make_current();
        node_data* n1 = doc.node(0, 0);
        node_data* n2 = doc.node(10000, 0);
        node_data* n3 = doc.node(20000, 0);
        node_data* n4 = doc.node(30000, 0);
        node_data* n5 = doc.node(40000, 0);
        object_data* w1 = doc.wire(n1, n2, 7, 1000);
        object_data* w2 = doc.wire(n2, n3, 7, 1000);
        object_data* v = doc.terminal(object_type::via, n2, 2000, 7, 8);
        component_data* part = doc.component({doc.terminal(object_type::pad, n5, 2000, 7, 7),
                                              doc.terminal(object_type::pad, n4, 2000, 7, 7)});
        set_object_selected(w2, true);
        set_object_selected(v, true);
        set_object_selected(w1, true);
        set_component_selected(part, true);

        // Free objects in list order first, then the members of components;
        // every node once, also when the nodes are collected again.
        for (int pass = 0; pass < 2; ++pass) {
            doc.view->collect_moving_nodes();
            QCOMPARE(doc.view->moving_nodes, QList<node_data*>({n2, n3, n1, n5, n4}));
        }
    }

    // ---- rotation centre ---------------------------------------------------

    void transform_centre_data()
    {
        // A single selected component is turned about its anchor, unsnapped. Any other selection
        // uses the middle of its common rectangle, which is then rounded to the grid on a sheet
        // whatever the snap mode, and on a board unless the mode is 'N'.
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<char>("snap");
        QTest::addColumn<QString>(
            "selection");  // F free box, G far box, N negative box, C component
        QTest::addColumn<QPoint>("expected");

        // The grid step is 10000 on both kinds.  F spans 12000..22000 x
        // 3000..8000 (middle 17000, 5500); C has its anchor off the grid at
        // (1234, 5678) and a body at 40000, 30000.
        QTest::newRow("one component: its anchor on a sheet")
            << true << 'G' << "C" << QPoint(1234, 5678);
        QTest::newRow("one component: its anchor on a board")
            << false << 'G' << "C" << QPoint(1234, 5678);
        // The middle 17000, 5500 lies closer to 20000 and to 10000. Mode 'N' makes no difference
        // on a sheet, whereas the same mode on a board keeps the exact middle.
        QTest::newRow("sheet: middle to the nearest grid point")
            << true << 'N' << "F" << QPoint(20000, 10000);
        QTest::newRow("board 'G': to the grid") << false << 'G' << "F" << QPoint(20000, 10000);
        QTest::newRow("board 'I': to the grid") << false << 'I' << "F" << QPoint(20000, 10000);
        QTest::newRow("board 'N': exact middle") << false << 'N' << "F" << QPoint(17000, 5500);
        // With a free object selected as well, the anchor no longer counts. The common rectangle
        // runs 12000..40000 by 3000..30000, so its middle is 26000, 16500; on the grid, as in the
        // next row, that becomes 30000, 20000.
        QTest::newRow("component and free object: middle of both")
            << false << 'N' << "FC" << QPoint(26000, 16500);
        QTest::newRow("component and free object on the grid")
            << true << 'G' << "FC" << QPoint(30000, 20000);
        // The box runs -15001..0 by -3..-1. The sum -15001 halved is -7500.5, which truncates to
        // -7500 and not down to -7501; the sum -4 halves evenly to -2.
        QTest::newRow("middle truncates toward zero") << false << 'N' << "N" << QPoint(-7500, -2);
    }
    void transform_centre()
    {
        QFETCH(bool, schematic);
        QFETCH(char, snap);
        QFETCH(QString, selection);
        QFETCH(QPoint, expected);
        // The snap mode and the board grid are set explicitly, so the rows do not depend on the
        // style the program started with. These two grid values give the step of 10000 that the
        // board rows count on.
        document_style.grid_snap_mode = snap;
        document_style.PCB_grid_thou = 1;
        document_style.PCB_grid_size = 100.0;
        selection_document doc(schematic);
        doc.make_current();
        const int layer = schematic ? 0 : 5;
        // One unit wider and higher than a round size, so that the inclusive edges fall on 22000
        // and 8000 and the middle comes out whole.
        object_data* free_box = doc.rect(12000, 3000, 10001, 5001, layer);
        object_data* negative = doc.rect(-15001, -3, 15002, 3, layer);
        component_data* part =
            doc.component({doc.rect(40000, 30000, 1, 1, layer)}, QPoint(1234, 5678));
        if (selection.contains('F'))
            set_object_selected(free_box, true);
        if (selection.contains('N'))
            set_object_selected(negative, true);
        if (selection.contains('C'))
            set_component_selected(part, true);

        // No refresh_selection is called first: transform_centre has to take the flags just set
        // into account by itself and not answer from an outdated cache.
        QCOMPARE(doc.view->transform_centre(), expected);
    }

    // ---- net under a point -------------------------------------------------

    void net_at_point_data()
    {
        // A net is reported only for an object that spans the view's current layer, when that
        // layer is shown, and only where the drawn shape is hit; lying within its bounding box is
        // not enough. Otherwise the answer is 0.
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("layer");
        QTest::addColumn<bool>("hide_layer");
        QTest::addColumn<int>("net");

        // Tracks on both copper layers along y = 0 from x 0 to 20000 (top
        // net 5, bottom net 9), a via of net 3 at (40000, 0), and an
        // unfilled outline of net 11 on the top from 0, 20000 to 40000, 60000,
        // and a pad of net 4 at (60000, 0) stored from the bottom to the top.
        QTest::newRow("top track") << QPoint(10000, 0) << 7 << false << 5;
        QTest::newRow("bottom track") << QPoint(10000, 0) << 8 << false << 9;
        QTest::newRow("via from the top") << QPoint(40000, 0) << 7 << false << 3;
        QTest::newRow("via from the bottom") << QPoint(40000, 0) << 8 << false << 3;
        // Here the stored range runs from 8 down to 7. A test written as from <= layer <= to would
        // miss the pad on both layers, so the ends must be taken in either order.
        QTest::newRow("pad stored bottom to top, from the top")
            << QPoint(60000, 0) << 7 << false << 4;
        QTest::newRow("pad stored bottom to top, from the bottom")
            << QPoint(60000, 0) << 8 << false << 4;
        // The track is 1000 wide, so its copper reaches 500 to each side of y = 0, and a point 400
        // off the line is still on it.
        QTest::newRow("beside the track's line, inside its box")
            << QPoint(10000, 400) << 7 << false << 5;
        QTest::newRow("nothing there") << QPoint(10000, 10000) << 7 << false << 0;
        QTest::newRow("outline edge") << QPoint(20000, 20000) << 7 << false << 11;
        QTest::newRow("inside the outline's box, off its line")
            << QPoint(20000, 40000) << 7 << false << 0;
        QTest::newRow("another layer") << QPoint(10000, 0) << 5 << false << 0;
        QTest::newRow("current layer hidden") << QPoint(10000, 0) << 7 << true << 0;
    }
    void net_at_point()
    {
        QFETCH(QPoint, point);
        QFETCH(int, layer);
        QFETCH(bool, hide_layer);
        QFETCH(int, net);
        selection_document doc(false);
        // The two tracks have the same end coordinates but nodes of their own, so only the layer
        // tells them apart and nothing joins their nets.
        doc.wire(doc.node(0, 0), doc.node(20000, 0), 7, 1000, 5);
        doc.wire(doc.node(0, 0), doc.node(20000, 0), 8, 1000, 9);
        doc.terminal(object_type::via, doc.node(40000, 0), 2000, 7, 8, 3);
        doc.terminal(object_type::pad, doc.node(60000, 0), 4000, 8, 7, 4);
        object_data* outline = doc.rect(0, 20000, 40000, 40000, 7);
        outline->penwidth = 500;
        outline->net = 11;
        // The pen width was changed after the rectangle was built, so the geometry that depends on
        // it has to be brought up to date before the outline is hit-tested.
        update_object_geometry(outline);
        doc.view->current_layer = static_cast<quint8>(layer);
        if (hide_layer)
            doc.view->layer_flags[layer].shown = 0;

        // The view need not be current; the current pair is left alone.
        QCOMPARE(doc.view->net_at_point(point), net);
        // The current view must still be the null left by the constructor, which shows that the
        // lookup did not switch to the document on the way. The cast gives both sides of QCOMPARE
        // the same type.
        QCOMPARE(current_view, static_cast<myGraphicsView*>(nullptr));
    }

    // ---- click candidates --------------------------------------------------

    void one_candidate_per_track_data()
    {
        // Wires joined through a plain node count as one track and offer one candidate, the first
        // hit in scene order. At (10000, 0) both a1 and a2 are hit, and a2 is dropped in favour of
        // a1. b crosses the same spot without sharing a node, so it remains a candidate of its
        // own.
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QString>("expected");
        // Track A: wires a1 (0,0)-(10000,0) and a2 (10000,0)-(10000,10000)
        // through a free node; track B: one wire b from (10000,-5000) to
        // (10000,5000) through the same spot, on nodes of its own.
        QTest::newRow("both wires of a track and another track") << QPoint(10000, 0) << "a1 b";
        QTest::newRow("the second wire of a track alone") << QPoint(10000, 8000) << "a2";
        QTest::newRow("nothing") << QPoint(30000, 30000) << "";
    }
    void one_candidate_per_track()
    {
        QFETCH(QPoint, click);
        QFETCH(QString, expected);
        selection_document doc(false);
        doc.make_current();
        node_data* joint = doc.node(10000, 0);
        object_data* a1 = doc.wire(doc.node(0, 0), joint, 7, 1000);
        object_data* a2 = doc.wire(joint, doc.node(10000, 10000), 7, 1000);
        object_data* b = doc.wire(doc.node(10000, -5000), doc.node(10000, 5000), 7, 1000);
        // A flag that is already set must not keep b out of the result: the first row still
        // expects it among the candidates.
        b->highlighted = 1;  // left over from an earlier click

        window->clear_click_candidates();
        doc.view->collect_click_candidates(click);

        QStringList got;
        for (const object_data* object : window->click_objects)
            got << (object == a1 ? "a1" : object == a2 ? "a2" : object == b ? "b" : "?");
        QCOMPARE(got.join(' '), expected);
        QVERIFY(window->click_components.isEmpty());
        QVERIFY(doc.view->selection_dirty());
    }

    // A click in the middle of a pad or via has to find it even when the style draws them as
    // outlines, where a plain hit test can fail.
    void pads_and_vias_hit_inside_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");  // file_type
        QTest::newRow("pad in a footprint file") << int(object_type::pad) << footprint_file;
        QTest::newRow("via in a project") << int(object_type::via) << project_file;
    }
    void pads_and_vias_hit_inside()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        selection_document doc(false, kind);
        doc.make_current();
        document_style.PCB_pad_via_filled = 0;
        object_data* t = doc.terminal(type, doc.node(0, 0), 20000, 7, 8);
        // Establishes the starting point for the footprint row: the plain hit test fails at the
        // centre, so the candidate found below cannot have come from it under the current style.
        if (kind == footprint_file)
            QVERIFY(!hit_object(t, 0, 0));  // drawn as a sketch, its middle is empty

        doc.view->collect_click_candidates(QPoint(0, 0));

        QCOMPARE(window->click_objects, QList<object_data*>{t});
        // The user's setting has to read 0 after the search as well. Should the search fill shapes
        // for its own hit tests, it must put the setting back.
        QCOMPARE(int(document_style.PCB_pad_via_filled), 0);
    }

    // For clicking, the visibility of an object's first layer decides. A via from 7 to 8 is no
    // candidate with 7 hidden, though 8 is still shown, and remains one with only 8 hidden.
    void hidden_first_layer_data()
    {
        QTest::addColumn<int>("hidden");
        QTest::addColumn<bool>("candidate");
        QTest::newRow("first layer hidden, last shown") << 7 << false;
        QTest::newRow("last layer hidden, first shown") << 8 << true;
    }
    void hidden_first_layer()
    {
        QFETCH(int, hidden);
        QFETCH(bool, candidate);
        selection_document doc(false);
        doc.make_current();
        object_data* via = doc.terminal(object_type::via, doc.node(0, 0), 4000, 7, 8);
        doc.view->layer_flags[hidden].shown = 0;

        doc.view->collect_click_candidates(QPoint(0, 0));

        QCOMPARE(window->click_objects.contains(via), candidate);
    }

    // Components are offered once each, in the order in which the scene first meets one of their
    // members. p1 comes first, so P precedes Q although Q was built earlier, and p2 adds no second
    // entry. The free box goes to the object list, which makes 1 + 2 = 3 candidates.
    void overlapping_candidates()
    {
        selection_document doc(true);
        doc.make_current();
        // In scene order: a member of P, a free box, the other member of P,
        // a member of Q.  All filled, all covering (5000, 5000).
        object_data* p1 = doc.rect(0, 0, 10000, 10000, 0, true);
        object_data* free_box = doc.rect(0, 0, 10000, 10000, 0, true);
        object_data* p2 = doc.rect(0, 0, 10000, 10000, 0, true);
        object_data* q1 = doc.rect(0, 0, 10000, 10000, 0, true);
        object_data* elsewhere = doc.rect(50000, 0, 10000, 10000, 0, true);
        component_data* q = doc.component({q1});
        component_data* p = doc.component({p2, p1});
        Q_UNUSED(elsewhere);

        window->clear_click_candidates();
        doc.view->collect_click_candidates(QPoint(5000, 5000));

        QCOMPARE(window->click_objects, QList<object_data*>{free_box});
        QCOMPARE(window->click_components, QList<component_data*>({p, q}));
        QCOMPARE(window->click_candidate_count(), 3);

        // The first candidate is an object as long as there is one.
        window->toggle_first_candidate();
        QCOMPARE(int(free_box->selected), 1);
        // With the object list emptied the first component moves up, so the same call now toggles
        // P.
        window->click_objects.clear();
        window->toggle_first_candidate();
        QCOMPARE(int(p->selected), 1);
        QCOMPARE(doc.view->selected_components, QList<component_data*>{p});
    }

    // Each search starts from nothing: a search elsewhere offers only what
    // lies there, never a component or object of the search before.
    void search_forgets_the_one_before_data()
    {
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<QString>("expected");
        QTest::newRow("another component") << QPoint(25000, 5000) << "Q";
        QTest::newRow("a free box") << QPoint(45000, 5000) << "box";
        QTest::newRow("nothing") << QPoint(80000, 5000) << "";
        QTest::newRow("the same spot") << QPoint(5000, 5000) << "P";
    }
    // The lists are cleared by hand only before the first search. The second one follows directly,
    // so collect_click_candidates has to empty both lists itself; otherwise P would appear next to
    // Q, the box or nothing.
    void search_forgets_the_one_before()
    {
        QFETCH(QPoint, second);
        QFETCH(QString, expected);
        selection_document doc(true);
        doc.make_current();
        component_data* p = doc.component({doc.rect(0, 0, 10000, 10000, 0, true)});
        component_data* q = doc.component({doc.rect(20000, 0, 10000, 10000, 0, true)});
        object_data* box = doc.rect(40000, 0, 10000, 10000, 0, true);

        window->clear_click_candidates();
        doc.view->collect_click_candidates(QPoint(5000, 5000));
        QCOMPARE(window->click_components, QList<component_data*>{p});
        doc.view->collect_click_candidates(second);

        QStringList got;
        for (const object_data* object : window->click_objects)
            got << (object == box ? "box" : "?");
        for (const component_data* component : window->click_components)
            got << (component == p ? "P" : component == q ? "Q" : "?");
        QCOMPARE(got.join(' '), expected);
        QCOMPARE(window->click_candidate_count(), int(got.size()));
    }

    // Each Alt click takes the candidate at the current position and moves the position on by one.
    // A position past the last candidate starts over at the first. All three rows begin with r1,
    // so the position must be back at the start for each row.
    void alt_cycling_data()
    {
        QTest::addColumn<QString>("clicks");    // spots clicked with Alt, in order
        QTest::addColumn<QString>("selected");  // what each click leaves selected
        // Spot T has three candidates (boxes r1, r2 and component C), spot D
        // two (r1, r2) and spot S one (r1).
        QTest::newRow("each in turn, wrapping after the third") << "T T T T T"
                                                                << "r1 r2 C r1 r2";
        // Two clicks on T leave the position at 2. D has only candidates 0 and 1, so it starts
        // over with r1 and leaves 1. T then continues with r2 and C and wraps to r1.
        QTest::newRow("a spot with fewer candidates starts over") << "T T D T T T"
                                                                  << "r1 r2 r1 r2 C r1";
        // The first T leaves the position at 1. S selects its only candidate, r1, and the next T
        // goes on with r2 instead of returning to r1.
        QTest::newRow("a single candidate keeps the position") << "T S T"
                                                               << "r1 r1 r2";
    }
    void alt_cycling()
    {
        QFETCH(QString, clicks);
        QFETCH(QString, selected);
        selection_document doc(true);
        doc.make_current();
        // The three boxes are each 30000 wide and shifted by 10000, so x = 5000 meets r1 alone,
        // 15000 meets r1 and r2, and 25000 meets all three.
        object_data* r1 = doc.rect(0, 0, 30000, 30000, 0, true);
        object_data* r2 = doc.rect(10000, 0, 30000, 30000, 0, true);
        component_data* c = doc.component({doc.rect(20000, 0, 30000, 30000, 0, true)});
        const QHash<QString, QPoint> spots{
            {"T", QPoint(25000, 15000)}, {"D", QPoint(15000, 15000)}, {"S", QPoint(5000, 15000)}};

        const QStringList spot_list = clicks.split(' ');
        const QStringList expected = selected.split(' ');
        for (int i = 0; i < spot_list.size(); ++i) {
            // What the select tool does on an Alt press.
            window->clear_click_candidates();
            doc.view->collect_click_candidates(spots.value(spot_list.at(i)));
            // Clearing comes between the search and the cycling: it leaves the candidate lists
            // intact, and the one object or component chosen next is then the whole selection.
            // Without it the picks of earlier clicks would add up.
            doc.view->clear_selection();
            if (window->click_candidate_count() > 0)
                window->cycle_click_candidates();

            QStringList got;
            for (const object_data* object : doc.view->selected_objects)
                got << (object == r1 ? "r1" : object == r2 ? "r2" : "?");
            for (const component_data* component : doc.view->selected_components)
                got << (component == c ? "C" : "?");
            QVERIFY2(got.join(' ') == expected.at(i),
                     qPrintable(QString("click %1: %2").arg(i + 1).arg(got.join(' '))));
        }
    }

    // candidate_cycle is a single byte, so at most 256 candidates can be reached in turn. The
    // candidates are put straight into the list here, without a search.
    void cycle_position_is_one_byte()
    {
        selection_document doc(true);
        doc.make_current();
        // 300 candidates leave index 256 valid, so the return to 0 after 255 can only come from
        // the byte's range and not from running past the end of the list.
        for (int i = 0; i < 300; ++i)
            window->click_objects.append(doc.rect(0, 0, 1000, 1000));
        candidate_cycle = 255;
        window->cycle_click_candidates();
        QCOMPARE(int(window->click_objects.at(255)->selected), 1);
        QCOMPARE(int(candidate_cycle), 0);  // 255 + 1 wraps
        window->cycle_click_candidates();
        QCOMPARE(int(window->click_objects.at(0)->selected), 1);

        // A position beyond the candidates starts over at the first.
        window->click_objects = window->click_objects.mid(0, 2);
        // The first object is still selected from the cycling above. Unless it is cleared, the
        // check that it is selected would say nothing about the next call.
        doc.view->clear_selection();
        candidate_cycle = 7;
        window->cycle_click_candidates();
        QCOMPARE(int(window->click_objects.at(0)->selected), 1);
        QCOMPARE(int(candidate_cycle), 1);
    }

    // ---- the selection rectangle without a paint ---------------------------

    void selection_rect_follows_changes_without_paint()
    {
        // Checks that the selection rectangle is right straight after each change, with no paint
        // event in between to recompute it. The sequence matters, since each step starts from the
        // cache left by the one before.
        selection_document doc(true);
        doc.make_current();
        object_data* f = doc.rect(0, 0, 10000, 10000, 0, true);
        component_data* part = doc.component({doc.rect(20000, 0, 10000, 10000, 0, true)});

        press_point = QPoint(-1, -1);
        release_point = QPoint(10001, 10001);
        doc.view->toggle_in_band();
        QCOMPARE(doc.view->refresh_selection(), f->bbox);
        QVERIFY(!doc.view->selection_dirty());

        doc.view->select_all();
        QCOMPARE(doc.view->refresh_selection(), box_of(0, 0, 29999, 9999));
        // The middle of 0..29999 by 0..9999 is 14999, 4999. Both lie just below half a grid step
        // of 10000, so they round down to 10000 and 0.
        QCOMPARE(doc.view->transform_centre(), QPoint(10000, 0));

        // The cached rectangle itself stays as it was until recomputed.
        doc.view->clear_selection();
        // With false as argument selection_rect returns the cached value without recomputing it,
        // so it still shows the rectangle from before the clearing. refresh_selection is the call
        // that brings it up to date.
        QCOMPARE(doc.view->selection_rect(false), box_of(0, 0, 29999, 9999));
        QVERIFY(doc.view->refresh_selection().isNull());
        QVERIFY(doc.view->pick_rect(doc.view->refresh_selection()).isNull());

        // Candidates toggled in take effect at once.
        window->clear_click_candidates();
        doc.view->collect_click_candidates(QPoint(25000, 5000));
        // Unlike clear_selection or toggle_in_band, toggle_candidates leaves the selection clean.
        // The cached rectangle can be read right after it and already equals the component's box.
        doc.view->toggle_candidates();
        QCOMPARE(doc.view->selected_components, QList<component_data*>{part});
        QVERIFY(!doc.view->selection_dirty());
        QCOMPARE(doc.view->selection_rect(false), part->bbox);
    }

    void selection_rect_is_per_view()
    {
        selection_document a(true), b(true);
        a.make_current();
        set_object_selected(a.rect(0, 0, 1000, 1000), true);
        b.make_current();
        object_data* in_b = b.rect(50000, 0, 1000, 1000);
        set_object_selected(in_b, true);
        // Fills the shared cache with b's rectangle while b is current. Reading a's next must
        // therefore recompute for a, and reading b's after that must recompute once more.
        b.view->refresh_selection();

        // The shared cache was last computed for a; b's reading gives b's.
        QCOMPARE(a.view->refresh_selection(), box_of(0, 0, 999, 999));
        QCOMPARE(b.view->refresh_selection(), in_b->bbox);
    }

    // The moving nodes follow the selection only when it is read. Selecting an object merely marks
    // them as outdated, and refresh_selection then collects them along with the rectangle.
    void stale_moving_nodes_rebuilt_on_reading()
    {
        selection_document doc(false);
        doc.make_current();
        node_data* n1 = doc.node(0, 0);
        node_data* n2 = doc.node(10000, 0);
        object_data* w = doc.wire(n1, n2, 7, 1000);
        // Refreshed with nothing selected, so the nodes are up to date at this point and the dirty
        // state checked below is due to selecting the wire.
        doc.view->refresh_selection();
        set_object_selected(w, true);  // as the select command does
        QVERIFY(doc.view->moving_nodes_dirty());

        doc.view->refresh_selection();

        QCOMPARE(doc.view->moving_nodes, QList<node_data*>({n1, n2}));
        QVERIFY(!doc.view->moving_nodes_dirty());
    }

    // ---- fits ---------------------------------------------------------------

    void zoom_to_selection_data()
    {
        // The fit falls back in steps: the selected objects, else all objects, else the initial
        // zoom when the document is empty.
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<bool>("objects");
        QTest::addColumn<bool>("selected");
        QTest::newRow("the selection") << false << true << true;
        QTest::newRow("nothing selected: all objects") << false << true << false;
        QTest::newRow("empty board: initial zoom") << false << false << false;
        QTest::newRow("empty project sheet: initial zoom") << true << false << false;
    }
    void zoom_to_selection()
    {
        QFETCH(bool, schematic);
        QFETCH(bool, objects);
        QFETCH(bool, selected);
        selection_document doc(schematic);
        doc.view->resize(800, 600);
        doc.view->show();
        // The view has to be on screen before anything is measured, because the fits depend on the
        // viewport's size and that may still change while the window is being shown.
        QVERIFY(QTest::qWaitForWindowExposed(doc.view.get()));
        doc.make_current();
        const int layer = schematic ? 0 : 5;
        if (objects) {
            object_data* near = doc.rect(0, 0, 100000, 50000, layer);
            doc.rect(400000, 300000, 100000, 100000, layer);
            if (selected)
                set_object_selected(near, true);
        }

        // What the view looks like after the fit it should take.
        if (selected)
            doc.view->fit_rect(0, 0, 99999, 49999);
        else if (objects)
            doc.view->fit_rect(0, 0, 499999, 399999);
        else
            doc.view->initial_zoom();
        // Scale and centre together describe the view. They are recorded from the direct fit, so
        // the test compares two routes to the same result and needs no pixel figures of its own.
        const double scale = doc.view->transform().m11();
        const QPointF centre = doc.view->mapToScene(doc.view->viewport()->rect().center());

        // Moves the view well away from the recorded state. Otherwise a zoom_to_selection that did
        // nothing would pass, as the view would still show the direct fit.
        doc.view->setTransform(QTransform::fromScale(0.5, 0.5));
        doc.view->centerOn(-100000, -100000);
        doc.view->zoom_to_selection();

        // The initial zoom passes its factor in single precision.
        QVERIFY2(qAbs(doc.view->transform().m11() - scale) <= 1e-6 * scale,
                 qPrintable(QString::number(doc.view->transform().m11(), 'g', 17)));
        // The centre may differ by up to two pixels, which is 2 / scale in scene units, because a
        // view scrolls in whole pixels and the centre can come out slightly different by another
        // route.
        const QPointF now = doc.view->mapToScene(doc.view->viewport()->rect().center());
        QVERIFY2(qAbs(now.x() - centre.x()) <= 2.0 / scale
                     && qAbs(now.y() - centre.y()) <= 2.0 / scale,
                 qPrintable(QString("centre %1, %2 instead of %3, %4")
                                .arg(now.x())
                                .arg(now.y())
                                .arg(centre.x())
                                .arg(centre.y())));
    }
};

}  // namespace

// Enters the class in the test registry. The .moc file is included after it because Q_OBJECT is
// used in a source file here, and the generated code needs the complete class before it.
TARNIX_TEST(tst_selection)
#include "tst_selection.moc"
