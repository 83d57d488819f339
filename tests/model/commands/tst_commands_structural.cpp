// The structural commands (deletion, clean-up, node split and join, wire
// split, pin disconnect, vertex insert and delete, the cut marker) and the
// two node operations they rely on: each command's round trip through redo
// and undo with the flags it sets, the edge cases of terminals, wire lists
// and node lists, and the wire split that routing pushes.
#include "../command_snapshot.h"
#include "test_registry.h"

#include "canvas/clipboard_lists.h"
#include "connectivity/connectivity.h"
#include "mainwindow/win_main.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_structural.h"

#include <QTest>
#include <functional>

using namespace command_test;

namespace {

using wires = QList<object_data*>;
using nodes = QList<node_data*>;

// One command run in a fresh document: the builder makes the records, may
// leave a check of the state right after the push in after_redo, and
// returns the command (not yet pushed).
struct scenario_checks {
    // round_trip() calls this after the builder has returned, so a builder captures its local
    // record pointers by value; the document is passed in from outside and may be captured by
    // reference. A failed QCOMPARE inside it returns from the callback alone, which is harmless as
    // long as the call stays the last step of the test.
    std::function<void()> after_redo;
};
using structural_scenario =
    std::function<QUndoCommand*(command_document&, command_snapshot&, scenario_checks&)>;

// One case of round_trip(). The name is the link between the data function and the test: it is
// fetched as text and looked up again in the list, so two rows must not share a name.
struct structural_row {
    const char* name;
    // Handed to the command_document constructor. Rows with symbols and schematic wires set it,
    // rows with tracks, pads and vias clear it, and the layers a builder uses have to fit the
    // choice.
    bool schematic;
    structural_scenario build;
    // The view flags expected after a redo, and below it after an undo, written as letters that
    // verify_round_trip compares with the recorded result. A command that sets a flag in one
    // direction and forgets it in the other fails here even when the records themselves are
    // restored.
    const char* redo_flags;
    const char* undo_flags;
};

// A symbol whose pin sits on the given node, with a body rectangle.
component_data* symbol_on(command_document& doc, node_data* n)
{
    // The pin goes first into the component, and the scenarios rely on that: they fetch it back as
    // objects.at(0).
    object_data* pin = doc.terminal(object_type::pin, n, wire_layer, wire_layer);
    pin->shape = pin_shape::line;
    pin->number = 1;
    pin->text = "1";
    // The body is placed away from the node, starting 10000 further in x. For a node at the origin
    // the box gets x 10000 and y -5000.
    object_data* body = doc.box(object_type::rectangle, n->point.x() + 10000, n->point.y() - 5000,
                                20000, 10000, normal);
    component_data* c = doc.component({pin, body}, n->point);
    c->name = "U1";
    return c;
}

// Selects the objects and components the way the select tool leaves them,
// with the moving nodes rebuilt.
void select(command_document& doc, const QList<object_data*>& objects,
            const QList<component_data*>& components = {})
{
    // The flags are set before collect_moving_nodes() runs, because the moving nodes are derived
    // from what is selected at that moment. delete_selection works with both, so a selection made
    // without the last step would leave it with an outdated node list.
    for (object_data* o : objects)
        set_object_selected(o, true);
    for (component_data* c : components)
        set_component_selected(c, true);
    doc.view->collect_moving_nodes();
}

// An open corner with the indices 0 to 2. The vertex tests use 0 as the front, 1 as a place inside
// and 3, the count, as the position behind the last point.
QList<QPoint> polyline_points() { return {{0, 0}, {10000, 0}, {10000, 10000}}; }

const QList<structural_row>& structural_scenarios()
{
    // Built once and kept for the life of the program, so round_trip() can hold a pointer to a
    // row. The builders capture nothing; what they need comes in as arguments, which lets a row
    // run against a new document.
    static const QList<structural_row> rows = {
        // ---- delete_selection -------------------------------------------------
        {"delete_selection wire from a pin to a free end", true,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             node_data* p = doc.node(0, 0);
             component_data* c = symbol_on(doc, p);
             node_data* a = doc.node(-20000, 0);
             object_data* w = doc.wire(a, p, wire_layer);
             // The symbol is left unselected on purpose: p then has a terminal but no wire after
             // the delete, while a has neither, and that difference decides which of the two nodes
             // stays listed.
             select(doc, {w});
             checks.after_redo = [&doc, p, c, w] {
                 // The pin keeps its node; the free end leaves with the wire.
                 QCOMPARE(doc.view->nodes(), nodes({p}));
                 QCOMPARE(p->terminal, c->objects.at(0));
                 QVERIFY(p->wires.isEmpty());
                 QVERIFY(!doc.scene->objects().contains(w));
                 QVERIFY(!w->selected);
             };
             return new delete_selection;
         },
         "SRM", "SRM"},
        {"delete_selection component whose pin carries a wire", true,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             node_data* p = doc.node(0, 0);
             node_data* b = doc.node(-20000, 0);
             object_data* w = doc.wire(b, p, wire_layer);
             component_data* c = symbol_on(doc, p);
             // Only the component is selected, not the wire on its pin. The node p therefore loses
             // its terminal and keeps one wire, the reverse of the case above.
             select(doc, {}, {c});
             checks.after_redo = [&doc, p, b, c, w] {
                 // Every member leaves the scene; the pin's node stays as the
                 // free end of the wire.
                 QCOMPARE(doc.scene->objects(), wires({w}));
                 QVERIFY(doc.view->components.isEmpty());
                 QCOMPARE(doc.view->nodes(), nodes({p, b}));
                 // The node outlives the pin here, so its terminal link has to be cut. Left in
                 // place it would name a pin that is no longer in the scene.
                 QVERIFY(p->terminal == nullptr);
                 QCOMPARE(p->wires, wires({w}));
                 QVERIFY(!c->selected);
             };
             return new delete_selection;
         },
         "SRM", "SRM"},
        {"delete_selection via and one of its tracks", false,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             node_data* v = doc.node(0, 0);
             node_data* b = doc.node(0, 10000);
             node_data* a = doc.node(10000, 0);
             // Made before the via and t1, so v lists t2 and then t1. Deleting t1 takes the second
             // entry away, and the undo has to put it back behind t2, not in front.
             object_data* t2 = doc.wire(v, b, copper_bottom);
             object_data* via = doc.terminal(object_type::via, v, copper_top, copper_bottom);
             object_data* t1 = doc.wire(v, a, copper_top);
             // Node a has nothing but t1 and goes with it. Node v loses the via and t1 but still
             // carries t2, so it must stay, as must b at the other end of t2.
             select(doc, {via, t1});
             checks.after_redo = [&doc, v, b, t2] {
                 QCOMPARE(doc.view->nodes(), nodes({v, b}));
                 QVERIFY(v->terminal == nullptr);
                 QCOMPARE(v->wires, wires({t2}));
                 QCOMPARE(doc.scene->objects(), wires({t2}));
             };
             return new delete_selection;
         },
         "SRM", "SRM"},

        // ---- delete_clean_up ----------------------------------------------------
        {"delete_clean_up track marked from a pad", false,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             node_data* p = doc.node(0, 0);
             node_data* q = doc.node(-10000, 0);
             node_data* m = doc.node(10000, 0);
             node_data* e = doc.node(10000, 10000);
             object_data* pad = doc.terminal(object_type::pad, p, copper_top, copper_top);
             // This track ends on the same pad from the other side. It shares the node p with t1,
             // so it shows that the marking stops at the pad and does not run on through it.
             object_data* kept = doc.wire(q, p, copper_top);
             object_data* t1 = doc.wire(p, m, copper_top);
             doc.wire(m, e, copper_top);
             // Marks the track to be removed, starting with t1 and going on over m to the track
             // that ends at e. delete_clean_up takes no argument and works from these marks, so
             // the walk has to come before the command is made.
             walk_track(t1, nullptr);
             checks.after_redo = [&doc, p, q, pad, kept] {
                 // The track goes up to the pad, with the nodes left empty.
                 QCOMPARE(doc.scene->objects(), wires({pad, kept}));
                 QCOMPARE(doc.view->nodes(), nodes({p, q}));
                 QCOMPARE(p->wires, wires({kept}));
                 QCOMPARE(p->terminal, pad);
             };
             return new delete_clean_up;
         },
         "SRM", "SRM"},

        // ---- split_node -----------------------------------------------------------
        {"split_node hands a static pad to the new node", false,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             node_data* o = doc.node(0, 0);
             // Given before the split so that the new node has a value to take over: 5 on the old
             // node must turn up as 5 on the node that receives the pad.
             o->net = 5;
             object_data* pad = doc.terminal(object_type::pad, o, copper_top, copper_bottom);
             object_data* dragged = doc.wire(o, doc.node(10000, 0), copper_top);
             // This track has the node at its second end, while the dragged one has it at its
             // first. The split must therefore relink node2 here; changing node1 would tear the
             // track off its other node.
             object_data* stays = doc.wire(doc.node(0, 10000), o, copper_bottom);
             // The moving mark decides the sides. What is marked stays with the old node, which
             // the drag goes on using, and what is unmarked is handed to the new one. The pad is
             // not marked, so it changes sides along with the other track.
             dragged->moving = 1;
             checks.after_redo = [&doc, o, pad, dragged, stays] {
                 // The split appends its node to the view's list, so the last entry is the new
                 // one. The next check guards against a split that added nothing, where last()
                 // would be some older node.
                 node_data* n = doc.view->nodes().last();
                 QVERIFY(n != o);
                 QCOMPARE(n->point, o->point);
                 QCOMPARE(o->wires, wires({dragged}));
                 QVERIFY(o->terminal == nullptr);
                 QCOMPARE(n->wires, wires({stays}));
                 QCOMPARE(stays->node2, n);
                 QCOMPARE(n->terminal, pad);
                 QCOMPARE(pad->node1, n);
                 // The pad keeps its net.
                 QCOMPARE(n->net, 5);
             };
             return new split_node(o);
         },
         "SRM", "SRM"},
        {"split_node leaves a moving pin on the old node", true,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             node_data* o = doc.node(0, 0);
             component_data* c = symbol_on(doc, o);
             object_data* pin = c->objects.at(0);
             object_data* dragged = doc.wire(o, doc.node(-10000, 0), wire_layer);
             // s1 holds the node at its first end and s2 at its second, so both directions of
             // relinking are needed. Their order in the old list, s1 and then s2, must survive in
             // the new one.
             object_data* s1 = doc.wire(o, doc.node(0, 10000), wire_layer);
             object_data* s2 = doc.wire(doc.node(0, -10000), o, wire_layer);
             // With the pin marked as well, the terminal stays where the dragged wire is and the
             // new node gets wires alone. In the pad case above, the unmarked terminal went the
             // other way.
             pin->moving = 1;
             dragged->moving = 1;
             checks.after_redo = [&doc, o, pin, dragged, s1, s2] {
                 node_data* n = doc.view->nodes().last();
                 QCOMPARE(o->terminal, pin);
                 QCOMPARE(pin->node1, o);
                 QCOMPARE(o->wires, wires({dragged}));
                 QVERIFY(n->terminal == nullptr);
                 QCOMPARE(n->wires, wires({s1, s2}));
                 QCOMPARE(s1->node1, n);
                 QCOMPARE(s2->node2, n);
             };
             return new split_node(o);
         },
         "SRM", "SRM"},

        // ---- join_node ------------------------------------------------------------
        {"join_node wire end onto a pin node", true,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             node_data* b = doc.node(0, 0);
             symbol_on(doc, b);
             object_data* wb = doc.wire(b, doc.node(0, 10000), wire_layer);
             node_data* c = doc.node(-10000, 0);
             // A second node at the very position of b, which is how the end of a wire looks when
             // it has been dropped onto a pin but not yet connected.
             node_data* a = doc.node(0, 0);
             object_data* wa = doc.wire(c, a, wire_layer);
             checks.after_redo = [&doc, a, b, wa, wb] {
                 // The pin node is kept although it was given second.
                 QVERIFY(!doc.view->nodes().contains(a));
                 // The wires of the absorbed node are appended behind those the kept node already
                 // has: {wb} and {wa} give {wb, wa}.
                 QCOMPARE(b->wires, wires({wb, wa}));
                 QCOMPARE(wa->node2, b);
                 // The absorbed node keeps its own wire list although wa no longer points to it.
                 // join_coincident() depends on this when it goes through absorbed->wires after
                 // the join.
                 QCOMPARE(a->wires, wires({wa}));
             };
             return new join_node(a, b);
         },
         "SRM", "SRM"},
        {"join_node pin node given first", true,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             // The terminal decides which node is kept, not the order of the arguments. Here the
             // pin is on the first node, so b is absorbed; in the case above it was on the second
             // and a was absorbed.
             node_data* a = doc.node(0, 0);
             symbol_on(doc, a);
             node_data* c = doc.node(-10000, 0);
             node_data* b = doc.node(0, 0);
             object_data* wb = doc.wire(b, c, wire_layer);
             checks.after_redo = [&doc, a, b, wb] {
                 QVERIFY(!doc.view->nodes().contains(b));
                 QCOMPARE(a->wires, wires({wb}));
                 QCOMPARE(wb->node1, a);
             };
             return new join_node(a, b);
         },
         "SRM", "SRM"},
        {"join_node removes the wire between the two", false,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             node_data* x = doc.node(10000, 0);
             node_data* y = doc.node(-10000, 0);
             node_data* b = doc.node(0, 0);
             node_data* a = doc.node(0, 0);
             object_data* ta = doc.wire(a, x, copper_top);
             object_data* tb = doc.wire(b, y, copper_top);
             // Neither node has a terminal, so the first argument is the one absorbed. This wire
             // sits in both wire lists, and after the join its two ends would be the same node.
             object_data* between = doc.wire(a, b, copper_top);
             checks.after_redo = [&doc, a, b, ta, tb, between] {
                 QVERIFY(!doc.scene->objects().contains(between));
                 QCOMPARE(b->wires, wires({tb, ta}));
                 QCOMPARE(ta->node1, b);
                 // The wire between the nodes is taken out of the absorbed node's list too, while
                 // ta stays in it. From {ta, between} the join leaves {ta}, and b goes from {tb,
                 // between} to {tb, ta}.
                 QCOMPARE(a->wires, wires({ta}));
                 QVERIFY(!doc.view->nodes().contains(a));
             };
             return new join_node(a, b);
         },
         "SRM", "SRM"},
        // Every wire between the two nodes goes: a join that kept one would
        // leave a wire from the kept node to itself.  Undo gives both back
        // their ends and their entries at both nodes.
        {"join_node two wires between the two", false,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             node_data* b = doc.node(0, 0);
             node_data* a = doc.node(0, 0);
             object_data* w1 = doc.wire(a, b, copper_top);
             // Drawn in the opposite direction to w1, so the join has to recognise a connecting
             // wire whichever of the two nodes stands at its first end.
             object_data* w2 = doc.wire(b, a, copper_top);
             checks.after_redo = [&doc, b, w1, w2] {
                 QVERIFY(!doc.scene->objects().contains(w1));
                 QVERIFY(!doc.scene->objects().contains(w2));
                 QVERIFY(b->wires.isEmpty());
             };
             return new join_node(a, b);
         },
         "SRM", "SRM"},

        // ---- connection_insert_node -------------------------------------------------
        {"connection_insert_node at a new node", true,
         [](command_document& doc, command_snapshot& snap,
            scenario_checks& checks) -> QUndoCommand* {
             node_data* a = doc.node(0, 0);
             node_data* b = doc.node(20000, 0);
             object_data* w = doc.wire(a, b, wire_layer, 1500);
             // Net, island and highlight get values that differ from those expected on the halves.
             // A split that copied the whole record of the old wire would carry 3, 4 and 1 over
             // and be caught below.
             w->net = 3;
             w->island = 4;
             w->highlighted = 1;
             // Not in the node list yet, so the command has to list it on redo and take it out
             // again on undo.
             node_data* n = doc.loose_node(10000, 0);
             // The wire is out of the scene once the split is done, so it is named to the snapshot
             // explicitly. This has to happen before the first snapshot is taken, and the builder
             // runs early enough for that.
             snap.watch(w);
             checks.after_redo = [&doc, a, b, w, n] {
                 QCOMPARE(doc.view->nodes(), nodes({a, b, n}));
                 QVERIFY(!doc.scene->objects().contains(w));
                 QCOMPARE(doc.scene->objects().size(), 2);
                 object_data* h1 = doc.scene->objects().at(0);
                 object_data* h2 = doc.scene->objects().at(1);
                 QCOMPARE(n->wires, wires({h1, h2}));
                 QCOMPARE(a->wires, wires({h1}));
                 QCOMPARE(b->wires, wires({h2}));
                 for (object_data* h : {h1, h2}) {
                     QCOMPARE(int(h->type), int(object_type::wire));
                     // Layer and pen width are inherited from the old wire, since the halves have
                     // to look the same as what they replace. Net and island are not: they start
                     // at 0 and -1.
                     QCOMPARE(int(h->layerfrom), wire_layer);
                     QCOMPARE(int(h->layerto), wire_layer);
                     QCOMPARE(h->penwidth, 1500.0);
                     QCOMPARE(h->net, 0);
                     QCOMPARE(h->island, -1);
                     QVERIFY(!h->highlighted);
                     QVERIFY(!h->selected);
                 }
                 // The halves keep the direction of the old wire. From (0, 0) to (20000, 0), split
                 // at (10000, 0), the first runs from a to n and the second from n to b.
                 QCOMPARE(h1->node1, a);
                 QCOMPARE(h1->node2, n);
                 QCOMPARE(h1->point2, QPoint(10000, 0));
                 QCOMPARE(h2->node1, n);
                 QCOMPARE(h2->node2, b);
                 QVERIFY(doc.view->hover_wire == nullptr);
             };
             return new connection_insert_node(w, n);
         },
         "SRM", "SRM"},
        // The routing and the node-insert command list the node (add_node)
        // before the wire is split: it must be listed once, and stay listed
        // after the undo of the split alone, without the halves.
        {"connection_insert_node at a node already listed", false,
         [](command_document& doc, command_snapshot& snap,
            scenario_checks& checks) -> QUndoCommand* {
             node_data* a = doc.node(0, 0);
             node_data* b = doc.node(0, 20000);
             node_data* n = doc.node(0, 5000);
             object_data* w = doc.wire(a, b, copper_bottom, 2500);
             snap.watch(w);
             checks.after_redo = [&doc, a, b, n] {
                 // The node was third in the list before the split and is still third, once. A
                 // command that appended it without looking would give {a, b, n, n}.
                 QCOMPARE(doc.view->nodes(), nodes({a, b, n}));
                 QCOMPARE(n->wires.size(), 2);
             };
             return new connection_insert_node(w, n);
         },
         "SRM", "SRM"},

        // ---- disconnect_pin -----------------------------------------------------------
        {"disconnect_pin moves every wire to a free node", true,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             node_data* p = doc.node(0, 0);
             component_data* c = symbol_on(doc, p);
             // One wire starts at the pin's node and the other ends there, so the command has to
             // change node1 on the first and node2 on the second.
             object_data* w1 = doc.wire(p, doc.node(-10000, 0), wire_layer);
             object_data* w2 = doc.wire(doc.node(0, 10000), p, wire_layer);
             object_data* pin = c->objects.at(0);
             checks.after_redo = [&doc, p, pin, w1, w2] {
                 node_data* f = doc.view->nodes().last();
                 QVERIFY(f != p);
                 QCOMPARE(f->point, p->point);
                 QCOMPARE(f->wires, wires({w1, w2}));
                 QVERIFY(f->terminal == nullptr);
                 QCOMPARE(w1->node1, f);
                 QCOMPARE(w2->node2, f);
                 // The pin and its node stay together and the wires are what moves. The node stays
                 // listed with an empty wire list because it still carries the terminal.
                 QCOMPARE(pin->node1, p);
                 QCOMPARE(p->terminal, pin);
                 QVERIFY(p->wires.isEmpty());
             };
             return new disconnect_pin(pin);
         },
         "SRM", "SRM"},

        // ---- vertex commands -------------------------------------------------------------
        {"pol_insert_node at 0 prepends", false,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             object_data* p = doc.chain(object_type::polyline, polyline_points(), 5);
             checks.after_redo = [p] {
                 QCOMPARE(p->points,
                          QVector<QPoint>({{-5000, 0}, {0, 0}, {10000, 0}, {10000, 10000}}));
                 // The bounding box reaches 250 past the outermost point. With the new leftmost
                 // point at -5000 the edge has to be at -5250, so a box left over from before the
                 // insert would fail.
                 QCOMPARE(p->bbox.left(), -5000 - 250);
             };
             return new pol_insert_node(p, 0, -5000, 0);
         },
         "SRM", "SRM"},
        {"pol_insert_node at the count appends", false,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             object_data* p = doc.chain(object_type::polygon, polyline_points(), 5);
             checks.after_redo = [p] {
                 QCOMPARE(p->points,
                          QVector<QPoint>({{0, 0}, {10000, 0}, {10000, 10000}, {0, 20000}}));
             };
             // Index 3 equals the number of points, which is the largest position an insert can
             // take. The new point lands behind the last one.
             return new pol_insert_node(p, 3, 0, 20000);
         },
         "SRM", "SRM"},
        {"pol_insert_node inside", true,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             object_data* p = doc.chain(object_type::polyline, polyline_points(), normal);
             checks.after_redo = [p] {
                 QCOMPARE(p->points,
                          QVector<QPoint>({{0, 0}, {5000, 3000}, {10000, 0}, {10000, 10000}}));
             };
             // The index is the place the new point will have. With 1 it comes between the old
             // points 0 and 1, and the old point 1 moves to 2.
             return new pol_insert_node(p, 1, 5000, 3000);
         },
         "SRM", "SRM"},
        {"pol_del_node first", false,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             object_data* p = doc.chain(object_type::polyline, polyline_points(), 5);
             checks.after_redo = [p] {
                 QCOMPARE(p->points, QVector<QPoint>({{10000, 0}, {10000, 10000}}));
                 // With (0, 0) gone the leftmost point is at 10000, so the left edge moves in to
                 // 9750. The box has to shrink after a delete as well as grow after an insert.
                 QCOMPARE(p->bbox.left(), 10000 - 250);
             };
             return new pol_del_node(p, 0);
         },
         "SRM", "SRM"},
        {"pol_del_node last of a polygon", true,
         [](command_document& doc, command_snapshot&, scenario_checks& checks) -> QUndoCommand* {
             // Four corners, so that a closed shape of three is left. The deleted corner is the
             // last entry, and the undo has to append it again instead of inserting it before an
             // existing point.
             object_data* p = doc.chain(object_type::polygon,
                                        {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}, normal);
             checks.after_redo = [p] {
                 QCOMPARE(p->points, QVector<QPoint>({{0, 0}, {10000, 0}, {10000, 10000}}));
             };
             return new pol_del_node(p, 3);
         },
         "SRM", "SRM"},
    };
    return rows;
}

// Whether the node is in the document's node list.
bool listed(command_document& doc, node_data* n) { return doc.view->nodes().contains(n); }

class tst_commands_structural : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The clipboard lists,
    // canvas_state and the current document are shared by all tests in the program, so without the
    // reset one test could see what another left behind.
    void init()
    {
        canvas_state.reset();
        forget_current_document();
        clipboard_objects.clear();
        clipboard_components.clear();
        clipboard_nodes.clear();
    }
    // Runs after the test function has returned, when its local command_document is already gone.
    // The shared lists and the current document must not go on naming its records.
    void cleanup()
    {
        forget_current_document();
        clipboard_objects.clear();
        clipboard_components.clear();
        clipboard_nodes.clear();
    }

    // ---- every command: redo, undo, redo and its flags ------------------------

    void round_trip_data() { add_scenario_names(structural_scenarios()); }
    void round_trip()
    {
        QFETCH(QString, name);
        const structural_row* row = find_scenario(structural_scenarios(), name);
        QVERIFY(row != nullptr);
        // The snapshot reads the document's view, so the document is declared first and destroyed
        // last.
        command_document doc(row->schematic);
        command_snapshot snap(doc.view.get());
        scenario_checks checks;
        // The builder has set up the records by now, but the command has not been pushed.
        // check_round_trip can still take its starting snapshot of the finished setup before the
        // first redo.
        QUndoCommand* command = row->build(doc, snap, checks);
        const round_trip_result result = check_round_trip(snap, command);
        verify_round_trip(result, row->redo_flags, row->undo_flags);
        // A failed comparison inside the helper ends the helper, not this function. Without this
        // test the checks below would run on a state already known to be wrong.
        if (QTest::currentTestFailed())
            return;
        // An id of -1 tells QUndoStack not to merge the command with its neighbour, so two
        // deletions in a row remain two undo steps.
        QVERIFY(command->text().isEmpty());
        QCOMPARE(command->id(), -1);
        // The round trip ends on a redo, which gave what the push gave.
        if (checks.after_redo)
            checks.after_redo();
    }

    // ---- delete_selection ----------------------------------------------------------

    // Undo brings back every free object and component selected.
    void delete_undo_selects_what_it_restores()
    {
        command_document doc(true);
        node_data* p = doc.node(0, 0);
        component_data* c = symbol_on(doc, p);
        // A free object that belongs to no component and has no node. It has to come back selected
        // in its own right, beside the wire and the component.
        object_data* rect = doc.box(object_type::rectangle, 50000, 0, 1000, 1000, normal);
        object_data* w = doc.wire(p, doc.node(-10000, 0), wire_layer);
        select(doc, {rect, w}, {c});
        doc.view->undo_stack.push(new delete_selection);
        QVERIFY(doc.view->selected_objects.isEmpty());
        QVERIFY(doc.view->selected_components.isEmpty());
        QVERIFY(doc.scene->objects().isEmpty());
        QVERIFY(doc.view->nodes().isEmpty());

        // Clears whatever selection is left, so the selection found after the undo can only have
        // been made by the undo itself.
        doc.view->clear_selection();
        doc.view->undo_stack.undo();
        // The pin and the body are missing from this list although they are marked as selected
        // further down. Members of a component are selected through it and not entered one by one.
        QCOMPARE(doc.view->selected_objects, wires({rect, w}));
        QCOMPARE(doc.view->selected_components, QList<component_data*>({c}));
        QVERIFY(c->selected);
        for (object_data* member : c->objects)
            QVERIFY(member->selected);
        QCOMPARE(p->terminal, c->objects.at(0));
        QCOMPARE(p->wires, wires({w}));
        // Both ends of the wire are back: the pin's node and the free end, each of which had left
        // the list when nothing remained on it.
        QCOMPARE(doc.view->nodes().size(), 2);
    }

    // A node found in the node list once is restored once, whatever the
    // number of stored nodes naming it.
    void delete_restores_a_node_once()
    {
        command_document doc(false);
        node_data* a = doc.node(0, 0);
        node_data* b = doc.node(10000, 0);
        object_data* t = doc.wire(a, b, copper_top);
        // The shared select() is not used here, because it would rebuild the moving nodes and
        // replace the list set by hand below.
        set_object_selected(t, true);
        // Node a is named twice. The redo finds it in the node list the first time only, and the
        // undo must insert it on that one count: {a, b} and not a third entry.
        doc.view->moving_nodes = {a, b, a};
        doc.view->undo_stack.push(new delete_selection);
        QVERIFY(doc.view->nodes().isEmpty());
        doc.view->undo_stack.undo();
        QCOMPARE(doc.view->nodes(), nodes({a, b}));
        QCOMPARE(a->wires, wires({t}));
    }

    // Nothing marked: nothing leaves.
    void clean_up_without_marks_changes_nothing()
    {
        command_document doc(false);
        node_data* a = doc.node(0, 0);
        object_data* t = doc.wire(a, doc.node(10000, 0), copper_top);
        command_snapshot snap(doc.view.get());
        const QStringList before = snap.take(false);
        // The command still goes onto the stack with nothing to do, so its undo has to cope with
        // empty lists as well.
        doc.view->undo_stack.push(new delete_clean_up);
        QCOMPARE(snap.take(false), before);
        doc.view->undo_stack.undo();
        QCOMPARE(snap.take(false), before);
        QVERIFY(!t->selected);
    }

    // ---- connection_insert_node ---------------------------------------------------------

    // A selected wire that is split leaves the selection with the document.
    void insert_node_unselects_the_old_wire()
    {
        command_document doc(true);
        node_data* a = doc.node(0, 0);
        node_data* b = doc.node(0, 20000);
        object_data* w = doc.wire(a, b, wire_layer);
        set_object_selected(w, true);
        node_data* n = doc.node(0, 10000);
        doc.view->undo_stack.push(new connection_insert_node(w, n));
        QVERIFY(!w->selected);
        QVERIFY(doc.view->selected_objects.isEmpty());
        doc.view->undo_stack.undo();
        // Undo brings the old wire back unselected, although it was selected before the split.
        // This differs from delete_selection, whose undo selects what it restores.
        QVERIFY(!w->selected);
        QVERIFY(doc.view->selected_objects.isEmpty());
        QCOMPARE(doc.scene->objects(), wires({w}));
        QCOMPARE(a->wires, wires({w}));
        QCOMPARE(b->wires, wires({w}));
    }

    // Redone, undone and redone again: the two halves once each on the
    // node, also when the node was listed before.
    void insert_node_halves_once_data()
    {
        QTest::addColumn<bool>("listed_before");
        QTest::newRow("new node") << false;
        QTest::newRow("node listed before") << true;
    }
    void insert_node_halves_once()
    {
        QFETCH(bool, listed_before);
        command_document doc(true);
        node_data* a = doc.node(0, 0);
        node_data* b = doc.node(20000, 0);
        object_data* w = doc.wire(a, b, wire_layer);
        node_data* n = listed_before ? doc.node(5000, 0) : doc.loose_node(5000, 0);
        doc.view->undo_stack.push(new connection_insert_node(w, n));
        // A copy of the pointers, not of the wires. Comparing with it after a redo shows that the
        // same two halves return; building new ones each time would fail even if they looked
        // alike.
        const wires halves = n->wires;
        QCOMPARE(halves.size(), 2);
        doc.view->undo_stack.undo();
        // The command has to remember whether it listed the node itself. If it did, the undo takes
        // the node out; if the node was there before, it stays.
        QCOMPARE(listed(doc, n), listed_before);
        QVERIFY(n->wires.isEmpty());
        doc.view->undo_stack.redo();
        QCOMPARE(n->wires, halves);
        QCOMPARE(doc.view->nodes().count(n), 1);
        // A second cycle shows up anything that builds up. Halves appended on each redo and not
        // removed on undo would give more than two entries by now.
        doc.view->undo_stack.undo();
        doc.view->undo_stack.redo();
        QCOMPARE(n->wires, halves);
        QCOMPARE(doc.view->nodes().count(n), 1);
    }

    // ---- connection_check_junction ---------------------------------------------------------

    void check_junction_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("layer");
        QTest::addColumn<bool>("being_drawn");
        QTest::addColumn<QPoint>("node_at");
        QTest::addColumn<bool>("splits");
        const QPoint o(0, 0);
        QTest::newRow("inside a horizontal wire")
            << o << QPoint(20000, 0) << wire_layer << false << QPoint(5000, 0) << true;
        // Runs from y 20000 down to 0, so the code cannot assume that the first end has the
        // smaller coordinate. At 19999 the node is one unit from the end, which still counts as
        // inside.
        QTest::newRow("inside a vertical wire drawn upward")
            << QPoint(0, 20000) << o << wire_layer << false << QPoint(0, 19999) << true;
        // The ends are excluded. A split there would make one half with no length.
        QTest::newRow("on the wire's end")
            << o << QPoint(20000, 0) << wire_layer << false << QPoint(20000, 0) << false;
        QTest::newRow("beyond the wire")
            << o << QPoint(20000, 0) << wire_layer << false << QPoint(30000, 0) << false;
        // One unit to the side is enough to miss: the test is exact, with no catch distance.
        QTest::newRow("beside the wire")
            << o << QPoint(20000, 0) << wire_layer << false << QPoint(5000, 1) << false;
        // The point lies exactly on the line, yet nothing is split, because only horizontal and
        // vertical wires are considered.
        QTest::newRow("on a diagonal wire")
            << o << QPoint(20000, 20000) << wire_layer << false << QPoint(10000, 10000) << false;
        QTest::newRow("wire of another layer")
            << o << QPoint(20000, 0) << normal << false << QPoint(5000, 0) << false;
        // The same geometry as the first row, which does split. The sole difference is that
        // new_wire names this wire, and a wire still being drawn must not be cut by its own route.
        QTest::newRow("the wire being drawn")
            << o << QPoint(20000, 0) << wire_layer << true << QPoint(5000, 0) << false;
    }
    void check_junction()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, layer);
        QFETCH(bool, being_drawn);
        QFETCH(QPoint, node_at);
        QFETCH(bool, splits);
        win_main window;
        command_document doc(true);
        // connection_check_junction() gets only a node. It finds the wires, the layer and the undo
        // stack through the current document, so that has to be set before the call.
        doc.make_current();
        // Wires are compared with this layer. The row with a wire on another layer depends on it,
        // as does every row that splits.
        doc.view->current_layer = wire_layer;
        object_data* w = doc.wire(doc.node(from.x(), from.y()), doc.node(to.x(), to.y()), layer);
        if (being_drawn)
            doc.view->new_wire = w;
        node_data* n = doc.node(node_at.x(), node_at.y());
        QCOMPARE(window.connection_check_junction(n), splits);
        // When the answer is false the undo stack must be untouched, or the user would get an undo
        // step that does nothing.
        QCOMPARE(doc.view->undo_stack.count(), splits ? 1 : 0);
        QCOMPARE(doc.scene->objects().contains(w), !splits);
        QCOMPARE(n->wires.size(), splits ? 2 : 0);
        doc.view->new_wire = nullptr;
    }

    // The route's path: the new end node is listed with add_node, then the
    // wire it falls on is split.  One macro that undoes and redoes exactly.
    void check_junction_in_a_route()
    {
        win_main window;
        command_document doc(false);
        doc.make_current();
        doc.view->current_layer = copper_top;
        node_data* a = doc.node(0, 0);
        node_data* b = doc.node(20000, 0);
        object_data* w = doc.wire(a, b, copper_top);
        node_data* n = doc.loose_node(12000, 0);
        command_snapshot snap(doc.view.get());
        snap.watch(w);
        // Neither record is in the document throughout: n is not listed before the route, and w is
        // out of the scene after it. Watching both makes their links part of each comparison.
        snap.watch(n);
        const QStringList before = snap.take(false);

        // The setup may have raised flags of its own. They are cleared so that the ratsnest check
        // after the macro reports on the commands alone.
        clear_view_flags(doc.view.get());
        doc.view->undo_stack.beginMacro("Insert Wire");
        // Has to come before the split, which then finds the node already listed. On undo the
        // order is reversed: the split goes first and must leave the node in the list, and this
        // command then removes it.
        doc.view->undo_stack.push(new add_node(n));
        // The split is pushed while the macro is open, so it becomes part of it. That is why a
        // single undo further down takes back both commands.
        QVERIFY(window.connection_check_junction(n));
        doc.view->undo_stack.endMacro();
        QCOMPARE(doc.view->nodes(), nodes({a, b, n}));
        QCOMPARE(n->wires.size(), 2);
        QVERIFY(doc.view->ratsnest_dirty());
        const QStringList after = snap.take(false);

        doc.view->undo_stack.undo();
        QCOMPARE(snap.take(false), before);
        doc.view->undo_stack.redo();
        QCOMPARE(snap.take(false), after);
        QCOMPARE(doc.view->nodes().count(n), 1);
    }

    // ---- clipboard_clear ---------------------------------------------------------------------

    void clipboard_clear_empties_on_undo_only()
    {
        command_document doc(true);
        object_data* o = doc.loose_object(object_type::text, normal);
        component_data* c = doc.loose_component({});
        node_data* n = doc.loose_node(0, 0);
        clipboard_objects = {o};
        clipboard_components = {c};
        clipboard_nodes = {n};
        command_snapshot snap(doc.view.get());
        const QStringList before = snap.take();
        // The flags are compared with an empty string after the push, so anything the setup had
        // raised must be gone first.
        clear_view_flags(doc.view.get());
        doc.view->undo_stack.push(new clipboard_clear);
        QCOMPARE(clipboard_objects.size(), 1);
        QCOMPARE(clipboard_components.size(), 1);
        QCOMPARE(clipboard_nodes.size(), 1);
        QCOMPARE(snap.take(), before);
        QCOMPARE(view_flags(doc.view.get()), QString());
        // This is the direction in which the command acts. The undo empties the three clipboard
        // lists and leaves the document as it was.
        doc.view->undo_stack.undo();
        QVERIFY(clipboard_objects.isEmpty());
        QVERIFY(clipboard_components.isEmpty());
        QVERIFY(clipboard_nodes.isEmpty());
        QCOMPARE(snap.take(), before);
        // The undo has emptied the list, so it is filled again to give the redo something it could
        // wrongly remove.
        clipboard_objects = {o};
        doc.view->undo_stack.redo();
        QCOMPARE(clipboard_objects.size(), 1);
    }

    // ---- rebuild_node_links ------------------------------------------------------------------

    void rebuild_links_from_the_scene()
    {
        command_document doc(true);
        node_data* n = doc.node(0, 0);
        node_data* x = doc.node(10000, 0);
        node_data* y = doc.node(0, 10000);
        object_data* w1 = doc.wire(n, x, wire_layer);
        object_data* port = doc.terminal(object_type::port, n, wire_layer, wire_layer);
        object_data* w2 = doc.wire(y, n, wire_layer);
        object_data* power = doc.terminal(object_type::power, n, wire_layer, wire_layer);
        // Both ends are on the same node, so a search that tests the ends separately would enter
        // this wire twice.
        object_data* loop = doc.wire(n, n, wire_layer);
        object_data* other = doc.wire(x, y, wire_layer);
        doc.box(object_type::rectangle, 0, 0, 100, 100, normal);
        // Wrong links on purpose: a wire in place of a terminal, and below it a wire that does not
        // touch the node and another listed twice. The rebuild has to discard the old values and
        // not add to them.
        n->terminal = other;
        n->wires = {other, w1, w1};
        rebuild_node_links(doc.view.get(), n);
        // The last terminal in scene order wins; each wire once, in scene order.
        QCOMPARE(n->terminal, power);
        QCOMPARE(n->wires, wires({w1, w2, loop}));

        // Removing the objects from the scene makes the second rebuild find no terminal at all, so
        // it must write a null pointer instead of keeping the last one found. Of the three wires,
        // w2 and the loop remain.
        doc.scene->remove_object(power);
        doc.scene->remove_object(port);
        doc.scene->remove_object(w1);
        rebuild_node_links(doc.view.get(), n);
        QVERIFY(n->terminal == nullptr);
        QCOMPARE(n->wires, wires({w2, loop}));
    }

    // ---- join_coincident_node ---------------------------------------------------------------

    void join_coincident_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("two free wire ends") << "two free wire ends";
        QTest::newRow("pin node and a wire end") << "pin node and a wire end";
        QTest::newRow("wire end onto a pin node") << "wire end onto a pin node";
        QTest::newRow("two pins") << "two pins";
        QTest::newRow("top and bottom track ends") << "top and bottom track ends";
        QTest::newRow("track end onto a through-hole pad") << "track end onto a through-hole pad";
        QTest::newRow("node with nothing on it") << "node with nothing on it";
        QTest::newRow("empty node skipped") << "empty node skipped";
        QTest::newRow("other position") << "other position";
        QTest::newRow("first of several") << "first of several";
        QTest::newRow("pin passes another pin") << "pin passes another pin";
    }
    void join_coincident()
    {
        QFETCH(QString, setup);
        // The row name also chooses the kind of document: a name containing "track" gives a board
        // and copper layers, others a schematic. Renaming a row can therefore change what it
        // tests.
        const bool board = setup.contains("track");
        command_document doc(!board);
        const int layer = board ? copper_top : wire_layer;
        // Makes a node with one wire leading away from it. Two such ends at the same position also
        // have far ends that coincide, at (10000, 7000) for the origin. The join must leave those
        // alone, since it deals with the given node only.
        auto wire_end = [&](int x, int y, int on_layer) {
            node_data* n = doc.node(x, y);
            doc.wire(n, doc.node(x + 10000, y + 7000), on_layer);
            return n;
        };
        auto pin_node = [&](int x, int y) {
            node_data* n = doc.node(x, y);
            doc.terminal(object_type::pin, n, wire_layer, wire_layer);
            return n;
        };
        // The node handed to join_coincident_node(). It is made last in each setup, so the nodes
        // it could be joined with stand before it in the list.
        node_data* a = nullptr;
        node_data* kept = nullptr;  // none: nothing is pushed
        node_data* absorbed = nullptr;
        if (setup == "two free wire ends") {
            node_data* b = wire_end(0, 0, layer);
            a = wire_end(0, 0, layer);
            kept = b;
            absorbed = a;
        } else if (setup == "pin node and a wire end") {
            node_data* b = wire_end(0, 0, layer);
            a = pin_node(0, 0);
            kept = a;
            absorbed = b;
        } else if (setup == "wire end onto a pin node") {
            node_data* b = pin_node(0, 0);
            a = wire_end(0, 0, layer);
            kept = b;
            absorbed = a;
        } else if (setup == "two pins") {
            // A node has room for one terminal, so two pins at the same place cannot be joined and
            // both nodes stay.
            pin_node(0, 0);
            a = pin_node(0, 0);
        } else if (setup == "top and bottom track ends") {
            // Same position but no layer in common, so joining them would connect the two sides of
            // the board without a via.
            wire_end(0, 0, copper_bottom);
            a = wire_end(0, 0, copper_top);
        } else if (setup == "track end onto a through-hole pad") {
            node_data* b = doc.node(0, 0);
            // The pad spans both copper layers, so a track end on the bottom finds a shared layer
            // although the pad starts at the top.
            doc.terminal(object_type::pad, b, copper_top, copper_bottom);
            a = wire_end(0, 0, copper_bottom);
            kept = b;
            absorbed = a;
        } else if (setup == "node with nothing on it") {
            wire_end(0, 0, layer);
            // The given node and this one carry neither a wire nor a terminal. Nothing is pushed,
            // even though the wire end at the same place would be a partner for a node in use.
            doc.node(0, 0);
            a = doc.node(0, 0);
        } else if (setup == "empty node skipped") {
            // An empty node at the right position, listed first. It must be passed over, so that
            // the search reaches the wire end behind it.
            doc.node(0, 0);
            node_data* c = wire_end(0, 0, layer);
            a = wire_end(0, 0, layer);
            kept = c;
            absorbed = a;
        } else if (setup == "other position") {
            // One unit off in y, and the next one in x. Both coordinates have to match exactly.
            wire_end(0, 1, layer);
            wire_end(1, 0, layer);
            a = wire_end(0, 0, layer);
        } else if (setup == "first of several") {
            node_data* b = wire_end(0, 0, layer);
            // A second possible partner. One call makes one join, with the first match in list
            // order, so this node has to remain in the list.
            wire_end(0, 0, layer);
            a = wire_end(0, 0, layer);
            kept = b;
            absorbed = a;
        } else if (setup == "pin passes another pin") {
            // The first candidate is ruled out because both nodes have a terminal. The search must
            // go on from there and not give up, as the wire end behind it can be absorbed.
            pin_node(0, 0);
            node_data* c = wire_end(0, 0, layer);
            a = pin_node(0, 0);
            kept = a;
            absorbed = c;
        }
        QVERIFY(a != nullptr);
        // A copy taken before the call, used both ways: unchanged where no join is expected, and
        // with the absorbed node removed where one is.
        const nodes before = doc.view->nodes();
        join_coincident_node(doc.view.get(), a);
        if (kept == nullptr) {
            QCOMPARE(doc.view->undo_stack.count(), 0);
            QCOMPARE(doc.view->nodes(), before);
            return;
        }
        QCOMPARE(doc.view->undo_stack.count(), 1);
        nodes expected = before;
        expected.removeAll(absorbed);
        QCOMPARE(doc.view->nodes(), expected);
        // In the setups that join, the absorbed node is a wire end, so this list has an entry. The
        // wire must be known to the kept node and must point to it in return; one link without the
        // other would leave the connection half made.
        for (object_data* w : absorbed->wires) {
            QVERIFY(kept->wires.contains(w));
            QVERIFY(w->node1 == kept || w->node2 == kept);
        }
        doc.view->undo_stack.undo();
        QVERIFY(listed(doc, absorbed));
    }
};

}  // namespace

TARNIX_TEST(tst_commands_structural)
#include "tst_commands_structural.moc"
