// The graphic view's construction and destruction, the shared canvas state,
// and the track walk of the connectivity services.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "model/documents.h"
#include "model/records.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QTest>
#include <memory>
#include <utility>

namespace {

// Everything program-wide the view touches, saved and put back per test.
struct global_guard {
    // The member initialisers read the globals whenever a global_guard is constructed, so creating
    // one is what takes the snapshot. Pointers are copied as pointers: the guard puts back which
    // view or scene was current, not changes made inside it. A global that a new test alters needs
    // both a field here and a line in restore().
    myGraphicsView* view = current_view;
    myGraphicsScene* scene = current_scene;
    int type = file_type;
    // One copy covers drag_offset, press_point, tracked_node and the other canvas names, because
    // they refer to members of canvas_state.
    canvas_state_data canvas = canvas_state;
    QVector<ratsnest_line> lines = ratsnest_lines;
    QList<node_data*> targets = ratsnest_targets;
    quint8 dynamic_on = dynamic_ratsnest_on;
    QPoint nearest = nearest_target;
    drc_settings_data drc = drc_settings;
    myGraphicsView* board = board_view;
    QList<myGraphicsView*> sheets = sheet_views;

    // Tests leave these globals pointing at their own locals: link_components ends with
    // sheet_views holding two views on its stack, and nearest_ratsnest_target leaves
    // ratsnest_targets full of nodes that are freed on return. Restoring removes such pointers
    // before the next test can follow them.
    void restore() const
    {
        current_view = view;
        current_scene = scene;
        file_type = type;
        canvas_state = canvas;
        ratsnest_lines = lines;
        ratsnest_targets = targets;
        dynamic_ratsnest_on = dynamic_on;
        nearest_target = nearest;
        drc_settings = drc;
        board_view = board;
        sheet_views = sheets;
    }
};

// Design rules of the two switches and the six distances, clearances first.
drc_settings_data design_rules(quint8 on, quint8 low_insulation, const QList<qint32>& distances)
{
    // The list must hold at least six entries, since at() does not tolerate an index out of range.
    // Within each group of three the order is line to line, line to via, via to via.
    drc_settings_data d;
    d.drc_realtime = on;
    d.drc_low_insulation = low_insulation;
    d.clearance_line_line = distances.at(0);
    d.clearance_line_via = distances.at(1);
    d.clearance_via_via = distances.at(2);
    d.check_line_line = distances.at(3);
    d.check_line_via = distances.at(4);
    d.check_via_via = distances.at(5);
    return d;
}

// A set of wires joined by nodes, owned by the fixture.
struct track_fixture {
    // The records live on the heap, so the raw pointers handed out by node() and wire() stay valid
    // when the vectors grow. Members are destroyed in reverse order, so the nodes outlive the
    // wires and terminals that point to them.
    std::vector<std::unique_ptr<node_data>> nodes;
    std::vector<std::unique_ptr<object_data>> wires;
    std::vector<std::unique_ptr<object_data>> terminals;

    node_data* node(int x, int y)
    {
        nodes.emplace_back(new node_data);
        nodes.back()->point = QPoint(x, y);
        return nodes.back().get();
    }
    object_data* wire(node_data* a, node_data* b)
    {
        // The position in this vector is the wire's number: the first call makes w0, the next w1.
        // Start indexes and expected lists in the test data rely on that order.
        wires.emplace_back(canvas_test::new_wire(a, b, 0, 0));
        return wires.back().get();
    }
    void terminal(node_data* n, int type)
    {
        // The link is set in both directions, from the terminal to its node and from the node to
        // its terminal.
        terminals.emplace_back(new object_data(static_cast<quint8>(type)));
        terminals.back()->node1 = n;
        n->terminal = terminals.back().get();
    }
    QList<int> marked() const
    {
        // Indexes come out in ascending order whatever order the walk visited the wires in, so
        // expected lists must be written ascending too.
        QList<int> result;
        for (size_t i = 0; i < wires.size(); ++i)
            if (wires[i]->highlighted)
                result.append(int(i));
        return result;
    }
};

// Layouts of the walk cases.
enum layout {
    // The numeric value picks the row of the table in build(), and the test data carries it as an
    // int that is cast back without a range check. A new layout needs its row at the same position
    // in that table.
    bent_chain,        // w0 w1 w2 in a row through free nodes, with two bends
    terminal_between,  // w0 w1 | w2: the node between w1 and w2 carries a terminal
    t_junction,        // w0 | w1 w2, with w3 leaving the node between w0 and w1
    closed_loop,       // w0 w1 w2 w3 around a square
    lone_wire,         // w0 with two open ends
};

// A layout's nodes, its wires w0, w1 ... as the indexes of the nodes they
// run between, and the node that carries the terminal (-1: none).
struct track_layout {
    QList<QPoint> nodes;
    QList<std::pair<int, int>> wires;
    int terminal_node;
};

// terminal_type is used only when the layout names a terminal node. The rows that pass -1 all use
// layouts without one, so -1 never reaches the cast to quint8 in terminal().
void build(track_fixture& f, layout kind, int terminal_type)
{
    // In the order of the layouts; the bent chain's w2 is drawn the other
    // way round.
    static const track_layout layouts[] = {
        {{{0, 0}, {10, 0}, {10, -20}, {30, -20}}, {{0, 1}, {1, 2}, {3, 2}}, -1},
        {{{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {{0, 1}, {1, 2}, {2, 3}}, 2},
        {{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {10, 10}}, {{0, 1}, {1, 2}, {2, 3}, {1, 4}}, -1},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, -1},
        {{{5, 5}, {5, 25}}, {{0, 1}}, -1},
    };
    const track_layout& l = layouts[kind];
    // Nodes have to exist before the wires, which look them up here by index. For t_junction the
    // pairs {0, 1}, {1, 2} and {1, 4} all name node 1, so w0, w1 and w3 meet at (10, 0).
    QList<node_data*> nodes;
    for (const QPoint& p : l.nodes)
        nodes << f.node(p.x(), p.y());
    for (const auto& [from, to] : l.wires)
        f.wire(nodes.at(from), nodes.at(to));
    if (l.terminal_node >= 0)
        f.terminal(nodes.at(l.terminal_node), terminal_type);
}

// The text is allocated at run time and returned with a single holder, so isDetached() is true
// until someone copies it. Tests store copies in records and read isDetached() afterwards: true
// again means that every record holding a copy has been destroyed or has let go of it.
QString probe_text() { return QString(40, QChar('c')); }

// Qt Test runs the private slots as tests and calls a slot named with the suffix _data first to
// fill the rows of its partner. As the class is defined in a .cpp file, its generated moc code has
// to be included below it, at the end.
class tst_view : public QObject {
    Q_OBJECT

    global_guard guard;

private slots:
    // Qt Test calls init() before and cleanup() after every row of every test, also when the row
    // failed. The snapshot is therefore renewed for each row, replacing the one taken when the
    // test object was built.
    void init() { guard = global_guard(); }
    void cleanup() { guard.restore(); }

    void constructor_defaults_data();
    void constructor_defaults();
    void board_view_resets_design_rules_data();
    void board_view_resets_design_rules();
    void destruction_frees_components_only();
    void free_document_items_empties_lists();
    void canvas_state_reset();
    // Several slots from here on have the same name as the free function they test. Inside the
    // class the slot hides the function, which is why the tests call it with a leading ::.
    void walk_track_data();
    void walk_track();
    void walk_track_keeps_other_highlights();
    void nearest_ratsnest_target_data();
    void nearest_ratsnest_target();
    void wire_through_node_data();
    void wire_through_node();
    void link_components();
};

void tst_view::constructor_defaults_data()
{
    // The first and last rows are both schematic and differ only in type, yet expect different
    // templates: the edited component depends on file_type, the starting layer on the schematic
    // flag.
    QTest::addColumn<bool>("schematic");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("layer");
    QTest::addColumn<bool>("has_template");

    QTest::newRow("project sheet") << true << 1 << 0 << false;
    QTest::newRow("project board") << false << 1 << 7 << false;
    QTest::newRow("symbol file") << true << 2 << 0 << true;
    QTest::newRow("footprint file") << false << 3 << 7 << true;
    QTest::newRow("no file open") << true << 0 << 0 << true;
}

void tst_view::constructor_defaults()
{
    QFETCH(bool, schematic);
    QFETCH(int, type);
    QFETCH(int, layer);
    QFETCH(bool, has_template);

    // file_type must be set before the view is constructed, because the constructor's result
    // depends on it. The other two get values other than their defaults, so that finding zero
    // later proves the constructor reset them.
    file_type = type;
    drag_offset = QPoint(7, -3);
    dynamic_ratsnest_on = 1;

    // The scene is declared first so that it is destroyed after the view that uses it.
    myGraphicsScene scene;
    myGraphicsView view("Doc", schematic, &scene);

    QCOMPARE(view.name, QString("Doc"));
    QCOMPARE(int(view.is_schematic), schematic ? 1 : 0);
    QCOMPARE(view.doc_scene, &scene);
    QCOMPARE(view.scene(), &scene);
    QCOMPARE(int(view.current_layer), layer);
    QCOMPARE(int(view.preview_only), 0);
    QCOMPARE(int(view.tool), int(tool_code::select));
    QCOMPARE(view.page_width, 1169289);
    QCOMPARE(view.page_height, 826770);
    QCOMPARE(view.origin, QPoint(0, 0));
    QCOMPARE(view.popup_pos, QPoint(0, 0));
    QVERIFY(view.ratsnest_dirty());
    QCOMPARE(int(view.drc_prompt_open), 0);
    QCOMPARE(int(view.panning), 0);
    // QRectF takes a corner and a size, so this area runs from -2000000 to 2000000 on both axes,
    // with the origin in the middle.
    QCOMPARE(view.sceneRect(), QRectF(-2000000.0, -2000000.0, 4000000.0, 4000000.0));
    QVERIFY(!view.renderHints().testFlag(QPainter::Antialiasing));
    QVERIFY(!view.renderHints().testFlag(QPainter::TextAntialiasing));
    QVERIFY(!view.renderHints().testFlag(QPainter::SmoothPixmapTransform));
    QVERIFY(view.viewport()->hasMouseTracking());
    QVERIFY(view.components.isEmpty() && view.nodes().isEmpty());
    QVERIFY(view.selected_objects.isEmpty() && view.selected_components.isEmpty());
    QVERIFY(view.moving_nodes.isEmpty());
    QCOMPARE(view.undo_stack.count(), 0);
    for (int i = 0; i < layer_count; ++i) {
        QCOMPARE(int(view.layer_flags[i].shown), 1);
        QCOMPARE(int(view.layer_flags[i].printed), 1);
    }

    // Program-wide state a new view resets.
    QCOMPARE(drag_offset, QPoint(0, 0));
    QCOMPARE(int(dynamic_ratsnest_on), 0);

    if (has_template) {
        // A failed QVERIFY returns from the test function, so the lines below never read through a
        // null pointer.
        QVERIFY(view.edited_component);
        QCOMPARE(view.edited_component->alias, QString("U"));
        QCOMPARE(view.edited_component->name, QString("U***"));
        QCOMPARE(view.edited_component->value, QString("Value"));
        QVERIFY(view.edited_component->objects.isEmpty());
    } else {
        QVERIFY(!view.edited_component);
    }

    // Title-block texts on every schematic view, none on boards.
    object_data* titles[] = {view.title_organization, view.title_title, view.title_doc_number,
                             view.title_revision,     view.title_date,  view.title_page};
    const QStringList texts = {"Organization", "Title", "Doc. Num.", "Rev.", "", ""};
    for (int i = 0; i < 6; ++i) {
        if (!schematic) {
            QVERIFY(!titles[i]);
            continue;
        }
        QVERIFY(titles[i]);
        QCOMPARE(titles[i]->text, texts[i]);
        QCOMPARE(int(titles[i]->type), int(object_type::text));
        QCOMPARE(int(titles[i]->layerfrom), 1);
        QCOMPARE(int(titles[i]->layerto), 1);
        QCOMPARE(int(titles[i]->text_height), 10);
        QCOMPARE(int(titles[i]->bold), 0);
        QCOMPARE(int(titles[i]->italic), 0);
        QCOMPARE(titles[i]->textposition, 'R');
        QCOMPARE(titles[i]->point1, QPoint(0, 0));
        QCOMPARE(titles[i]->point2, QPoint(0, 0));
        // Each title is compared with all earlier ones, 15 pairs in total, to show that six
        // separate objects exist. The text check alone could not tell the last two apart, as both
        // are empty.
        for (int j = 0; j < i; ++j)
            QVERIFY(titles[j] != titles[i]);
    }
    // The title texts belong to the view's own fields at this point; construction puts nothing
    // into the scene.
    QVERIFY(scene.objects().isEmpty());

    QVERIFY(view.measure_label);
    QCOMPARE(view.measure_label->parentWidget(), &view);
    QVERIFY(view.measure_label->isHidden());
    QCOMPARE(view.measure_label->margin(), 5);
    QVERIFY(view.measure_label->autoFillBackground());
    QCOMPARE(view.measure_label->backgroundRole(), QPalette::ToolTipBase);
    QCOMPARE(view.measure_label->frameShape(), QFrame::Box);
}

void tst_view::board_view_resets_design_rules_data()
{
    QTest::addColumn<bool>("schematic");
    QTest::newRow("board") << false;
    QTest::newRow("sheet") << true;
}

void tst_view::board_view_resets_design_rules()
{
    QFETCH(bool, schematic);
    file_type = 1;
    // Every value differs from the factory rules and the six distances differ from each other. A
    // sheet that overwrote or swapped any of them would show, and a board has to change all eight.
    const drc_settings_data before = design_rules(0, 0, {11, 12, 13, 14, 15, 16});
    drc_settings = before;

    myGraphicsScene scene;
    myGraphicsView view("Doc", schematic, &scene);

    // A sheet keeps the rules; a board sets the factory rules.
    const drc_settings_data expected =
        schematic ? before : design_rules(1, 1, {5000, 5000, 5000, 5000, 5000, 5000});
    QCOMPARE(int(drc_settings.drc_realtime), int(expected.drc_realtime));
    QCOMPARE(int(drc_settings.drc_low_insulation), int(expected.drc_low_insulation));
    QCOMPARE(drc_settings.clearance_line_line, expected.clearance_line_line);
    QCOMPARE(drc_settings.clearance_line_via, expected.clearance_line_via);
    QCOMPARE(drc_settings.clearance_via_via, expected.clearance_via_via);
    QCOMPARE(drc_settings.check_line_line, expected.check_line_line);
    QCOMPARE(drc_settings.check_line_via, expected.check_line_via);
    QCOMPARE(drc_settings.check_via_via, expected.check_via_via);
}

void tst_view::destruction_frees_components_only()
{
    file_type = 1;
    myGraphicsScene scene;
    // Allocated with new because the test deletes the view midway and then looks at what survives.
    auto* view = new myGraphicsView("Sheet", true, &scene);

    // Two components, one of them selected, each with a member in the scene;
    // the probe shares its text data with both component records.
    QString probe = probe_text();
    // After the loop the text has three holders: probe and the two components. Deleting the view
    // must bring that down to one; a single component left behind would keep isDetached() false.
    // The first component sits in both components and selected_components, so freeing by walking
    // both lists would delete it twice.
    for (int i = 0; i < 2; ++i) {
        auto* component = new component_data;
        component->devices = probe;
        auto* member = new object_data(object_type::rectangle);
        add_to_component(component, member);
        scene.insert_object_by_layer(member);
        view->components.append(component);
        if (i == 0) {
            component->selected = 1;
            member->selected = 1;
            view->selected_components.append(component);
        }
    }
    auto* node = new node_data;
    view->append_node(node);
    QVERIFY(!probe.isDetached());

    delete view;

    // No component record is left holding the text; the scene keeps its
    // objects (their owner pointers now dangle, so only count them).
    QVERIFY(probe.isDetached());
    QCOMPARE(scene.objects().size(), 2);
    QCOMPARE(int(scene.objects().at(0)->type), int(object_type::rectangle));
    // append_node() does not hand over ownership: the view's destructor leaves node records alone,
    // so the test frees this one.
    delete node;
}

void tst_view::free_document_items_empties_lists()
{
    file_type = 1;
    myGraphicsScene scene;
    myGraphicsView view("Board", false, &scene);

    QString probe = probe_text();
    auto* component = new component_data;
    // The component's name is the only other holder of the text, so probe becoming detached shows
    // that the component was deleted and not merely taken off the list.
    component->name = probe;
    auto* free_object = new object_data(object_type::wire);
    scene.insert_object_by_layer(free_object);
    auto* node = new node_data;
    view.components.append(component);
    view.selected_components.append(component);
    // The wire is in the scene and in the selection. Emptying the selection must not remove it
    // from the scene, hence the count of 1 at the end.
    view.selected_objects.append(free_object);
    view.append_node(node);
    view.moving_nodes.append(node);

    view.free_document_items();

    QVERIFY(view.components.isEmpty());
    QVERIFY(view.nodes().isEmpty());
    QVERIFY(view.selected_objects.isEmpty());
    QVERIFY(view.selected_components.isEmpty());
    QVERIFY(view.moving_nodes.isEmpty());
    QVERIFY(probe.isDetached());
    QCOMPARE(scene.objects().size(), 1);
    // The node record itself is still the caller's.
    node->point = QPoint(1, 2);
    delete node;
}

void tst_view::canvas_state_reset()
{
    // The names used throughout the canvas are the state's own members.
    QCOMPARE(&drag_offset, &canvas_state.drag_offset);
    QCOMPARE(&press_point, &canvas_state.press_point);
    QCOMPARE(&tracked_node, &canvas_state.tracked_node);
    QCOMPARE(&net_highlight, &canvas_state.net_highlight);

    // Each member gets a value other than its reset value, so one that reset() skipped would be
    // noticed. A member added to canvas_state needs a line here and a check below.
    node_data node;
    drag_offset = QPoint(1, 2);
    click_count = 3;
    press_point = QPoint(4, 5);
    press_node = &node;
    prev_press_point = QPoint(6, 7);
    prev_press_node = &node;
    release_point = QPoint(8, 9);
    release_node = &node;
    tracked_point = QPoint(10, 11);
    tracked_node = &node;
    popup_point = QPoint(12, 13);
    wire_leg_end = QPoint(14, 15);
    route_leg = 'B';
    ruler_start = QPoint(16, 17);
    net_highlight = 1;
    selection_box = QRect(0, 0, 5, 5);
    candidate_cycle = 200;
    // A write through the short name must be visible in the structure before the reset, otherwise
    // the checks below would prove nothing about canvas_state.
    QCOMPARE(canvas_state.click_count, 3);

    canvas_state.reset();

    QCOMPARE(drag_offset, QPoint());
    QCOMPARE(click_count, 0);
    QCOMPARE(press_point, QPoint());
    QVERIFY(!press_node && !prev_press_node && !release_node && !tracked_node);
    QCOMPARE(prev_press_point, QPoint());
    QCOMPARE(release_point, QPoint());
    QCOMPARE(tracked_point, QPoint());
    QCOMPARE(popup_point, QPoint());
    QCOMPARE(wire_leg_end, QPoint());
    // The cleared value of route_leg is the character '?', not zero as for the other plain values.
    QCOMPARE(route_leg, '?');
    QCOMPARE(ruler_start, QPoint());
    QCOMPARE(int(net_highlight), 0);
    QVERIFY(selection_box.isNull());
    QCOMPARE(int(candidate_cycle), 0);
}

void tst_view::walk_track_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("terminal_type");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QRect>("box");

    // Boxes in the rows below are built from two corner points, and QRect counts both as inside:
    // (0, -20) to (30, 0) is 31 wide and 21 high.
    const int none = -1;
    QTest::newRow("passes two-wire free nodes, from the middle")
        << int(bent_chain) << none << 1 << QList<int>{0, 1, 2}
        << QRect(QPoint(0, -20), QPoint(30, 0));
    QTest::newRow("passes two-wire free nodes, from an end")
        << int(bent_chain) << none << 2 << QList<int>{0, 1, 2}
        << QRect(QPoint(0, -20), QPoint(30, 0));
    // The terminal sits on node 2 at (20, 0). From w0 the walk passes (10, 0), marks w1 and stops,
    // so the box ends at x = 20. The node it stops at still counts towards the box.
    QTest::newRow("stops at a via") << int(terminal_between) << int(object_type::via) << 0
                                    << QList<int>{0, 1} << QRect(QPoint(0, 0), QPoint(20, 0));
    QTest::newRow("stops at a pad, other side")
        << int(terminal_between) << int(object_type::pad) << 2 << QList<int>{2}
        << QRect(QPoint(20, 0), QPoint(30, 0));
    QTest::newRow("stops at a pin") << int(terminal_between) << int(object_type::pin) << 1
                                    << QList<int>{0, 1} << QRect(QPoint(0, 0), QPoint(20, 0));
    // From w2 the walk passes (20, 0), where only w1 and w2 meet, and stops at (10, 0), where
    // three wires meet. w0 and w3 stay unmarked.
    QTest::newRow("stops at a T junction")
        << int(t_junction) << none << 2 << QList<int>{1, 2} << QRect(QPoint(10, 0), QPoint(30, 0));
    QTest::newRow("T junction branch alone")
        << int(t_junction) << none << 3 << QList<int>{3} << QRect(QPoint(10, 0), QPoint(10, 10));
    // No node here stops the walk, as each joins exactly two wires. It must notice that it has
    // come round to its start.
    QTest::newRow("closed loop ends") << int(closed_loop) << none << 2 << QList<int>{0, 1, 2, 3}
                                      << QRect(QPoint(0, 0), QPoint(10, 10));
    QTest::newRow("lone wire") << int(lone_wire) << none << 0 << QList<int>{0}
                               << QRect(QPoint(5, 5), QPoint(5, 25));
}

void tst_view::walk_track()
{
    QFETCH(int, kind);
    QFETCH(int, terminal_type);
    QFETCH(int, start);
    QFETCH(QList<int>, marked);
    QFETCH(QRect, box);

    track_fixture f;
    build(f, layout(kind), terminal_type);
    // The box starts out as the single point (1, 1) to show that the walk replaces it. If the old
    // content were merged in, the bent chain's box would reach y = 1 instead of 0.
    QRect result(1, 1, 1, 1);
    ::walk_track(f.wires[size_t(start)].get(), &result);

    QCOMPARE(f.marked(), marked);
    QCOMPARE(result, box);
    // Nodes have a highlighted flag as well, and the walk must leave it clear on all of them.
    for (const auto& node : f.nodes)
        QCOMPARE(int(node->highlighted), 0);
}

void tst_view::walk_track_keeps_other_highlights()
{
    // A marked wire of another track stays marked, and the walk passes an
    // already highlighted wire of its own track.
    track_fixture f;
    build(f, t_junction, -1);
    f.wires[3]->highlighted = 1;
    // w1 lies on the track walked from w2. If a set highlight were taken to mean already visited,
    // the walk would stop at once and the box would start at x = 20 instead of 10.
    f.wires[1]->highlighted = 1;
    QRect box;
    ::walk_track(f.wires[2].get(), &box);
    // The parentheses around the list are needed: without them the preprocessor would split the
    // macro's arguments at the commas inside the braces.
    QCOMPARE(f.marked(), (QList<int>{1, 2, 3}));
    QCOMPARE(box, QRect(QPoint(10, 0), QPoint(30, 0)));
    ::walk_track(f.wires[0].get(), nullptr);
    // The box pointer may be null when only the marking is wanted. Marks add up over calls, since
    // a walk does not clear earlier ones.
    QCOMPARE(f.marked(), (QList<int>{0, 1, 2, 3}));
}

void tst_view::nearest_ratsnest_target_data()
{
    QTest::addColumn<QList<QPoint>>("targets");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("expected");

    // The test puts this value into nearest_target before the call, so the row without targets can
    // show that the function leaves the old result alone.
    const QPoint unchanged(-1, -1);
    QTest::newRow("no targets") << QList<QPoint>{} << QPoint(0, 0) << unchanged;
    // The squared distances are 10000, 900 and 5000, so the second target wins.
    QTest::newRow("nearest wins") << QList<QPoint>{{100, 0}, {0, 30}, {-50, -50}} << QPoint(0, 0)
                                  << QPoint(0, 30);
    // All three are 40 away. A later target replaces the current best only if it is strictly
    // nearer.
    QTest::newRow("first of equal distances")
        << QList<QPoint>{{0, 40}, {40, 0}, {-40, 0}} << QPoint(0, 0) << QPoint(0, 40);
    // Squares beyond 32 bits: 3e6 squared would overflow.
    QTest::newRow("far apart") << QList<QPoint>{{2000000, 2000000}, {-1000000, -1900000}}
                               << QPoint(0, 0) << QPoint(-1000000, -1900000);
}

void tst_view::nearest_ratsnest_target()
{
    QFETCH(QList<QPoint>, targets);
    QFETCH(QPoint, from);
    QFETCH(QPoint, expected);

    std::vector<std::unique_ptr<node_data>> nodes;
    // The list is program-wide and may hold entries from elsewhere, which would compete with the
    // row's own targets.
    ratsnest_targets.clear();
    for (const QPoint& p : targets) {
        nodes.emplace_back(new node_data);
        nodes.back()->point = p;
        ratsnest_targets.append(nodes.back().get());
    }
    node_data start;
    start.point = from;
    nearest_target = QPoint(-1, -1);
    ::nearest_ratsnest_target(&start);
    QCOMPARE(nearest_target, expected);
}

void tst_view::wire_through_node_data()
{
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<int>("layer");
    QTest::addColumn<bool>("is_new_wire");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("found");

    QTest::newRow("inside horizontal")
        << QPoint(0, 0) << QPoint(100, 0) << 2 << false << QPoint(50, 0) << true;
    // The wire runs from y = 100 to y = 0, so its ends must be put in order before the range test.
    // The node at y = 1 is one unit inside.
    QTest::newRow("inside vertical, drawn upward")
        << QPoint(0, 100) << QPoint(0, 0) << 2 << false << QPoint(0, 1) << true;
    QTest::newRow("on an end") << QPoint(0, 0) << QPoint(100, 0) << 2 << false << QPoint(100, 0)
                               << false;
    QTest::newRow("beside the wire")
        << QPoint(0, 0) << QPoint(100, 0) << 2 << false << QPoint(50, 1) << false;
    // The node lies exactly on the line, yet only horizontal and vertical wires are matched.
    QTest::newRow("diagonal wire")
        << QPoint(0, 0) << QPoint(100, 100) << 2 << false << QPoint(50, 50) << false;
    QTest::newRow("other layer") << QPoint(0, 0) << QPoint(100, 0) << 0 << false << QPoint(50, 0)
                                 << false;
    QTest::newRow("the wire being drawn")
        << QPoint(0, 0) << QPoint(100, 0) << 2 << true << QPoint(50, 0) << false;
}

void tst_view::wire_through_node()
{
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    QFETCH(int, layer);
    QFETCH(bool, is_new_wire);
    QFETCH(QPoint, at);
    QFETCH(bool, found);

    file_type = 1;
    myGraphicsScene scene;
    myGraphicsView view("Sheet", true, &scene);
    // A new sheet starts on layer 0. Moving to layer 2 makes the rows with a wire on layer 2 match
    // and leaves the row on layer 0 as the one that must be rejected.
    view.current_layer = 2;
    auto* wire = new object_data(object_type::wire);
    wire->layerfrom = wire->layerto = quint8(layer);
    wire->point1 = a;
    wire->point2 = b;
    scene.insert_object_by_layer(wire);
    if (is_new_wire)
        view.new_wire = wire;
    node_data node;
    node.point = at;
    QCOMPARE(::wire_through_node(&view, &node), found ? wire : nullptr);
}

void tst_view::link_components()
{
    file_type = 1;
    myGraphicsScene scenes[3];
    myGraphicsView sheet1("Sheet 1", true, &scenes[0]);
    myGraphicsView sheet2("Sheet 2", true, &scenes[1]);
    myGraphicsView board("Board", false, &scenes[2]);
    // The order of the calls to add() is the order in each view's component list, which decides
    // what counts as later when stamps repeat.
    auto add = [](myGraphicsView& view, int idstamp) {
        auto* component = new component_data;  // the view deletes it
        component->idstamp = idstamp;
        view.components.append(component);
        return component;
    };
    // Stamp 1 is a plain pair, 2 has two symbols for one footprint, 3 exists only on a sheet, 9
    // only on the board, and 4 occurs twice on each side.
    component_data* a = add(sheet1, 1);
    component_data* b1 = add(sheet1, 2);
    component_data* b2 = add(sheet2, 2);  // same stamp, later sheet
    component_data* lone = add(sheet2, 3);
    component_data* fa = add(board, 1);
    component_data* fb = add(board, 2);
    component_data* orphan = add(board, 9);
    component_data* c1 = add(sheet1, 4);
    component_data* c2 = add(sheet2, 4);
    component_data* fc1 = add(board, 4);
    component_data* fc2 = add(board, 4);  // same stamp, later on the board
    // Stale links of an earlier run.
    lone->counterpart = fa;
    orphan->counterpart = a;

    sheet_views = {&sheet1, &sheet2};
    board_view = &board;
    ::link_components();

    QCOMPARE(fa->counterpart, a);
    QCOMPARE(a->counterpart, fa);
    QCOMPARE(fb->counterpart, b2);
    QCOMPARE(b2->counterpart, fb);
    // Links need not be mutual: b1 points to fb, but fb points to b2. Following counterpart there
    // and back can end at a different symbol.
    QCOMPARE(b1->counterpart, fb);
    // Stale links are cleared on both sides even where no partner with the same stamp exists.
    QVERIFY(!lone->counterpart);
    QVERIFY(!orphan->counterpart);
    // Both ways the last match wins: the footprints link to the later
    // symbol, the symbols to the later footprint.
    QCOMPARE(fc1->counterpart, c2);
    QCOMPARE(fc2->counterpart, c2);
    QCOMPARE(c1->counterpart, fc2);
    QCOMPARE(c2->counterpart, fc2);

    // Without a board the symbols lose their links and nothing else happens.
    board_view = nullptr;
    ::link_components();
    QVERIFY(!a->counterpart && !b1->counterpart && !b2->counterpart);
    // The footprint keeps its link although the symbol has lost its own, so after a run without a
    // board the two sides disagree.
    QCOMPARE(fa->counterpart, a);
}

}  // namespace

TARNIX_TEST(tst_view)
#include "tst_view.moc"
