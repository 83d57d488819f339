// The commands that add records, translate, rotate, mirror and re-select
// them: each round trip through redo and undo, the flags each sets, and the
// edge cases of terminals, wire lists, offsets and quarter turns.
#include "../command_snapshot.h"
#include "test_registry.h"

#include "model/commands/commands_basic.h"

#include <QTest>
#include <functional>
#include <memory>

using namespace command_test;

namespace {

// One command run in a fresh document: the builder makes the records it
// needs and returns the command (not yet pushed); watched records are the
// ones the command takes out of the document.
using basic_scenario = std::function<QUndoCommand*(command_document&, command_snapshot&)>;

// The name is both the data tag and the key by which round_trip finds the row again, so names must
// be unique in the list. The schematic flag goes to the document's constructor and has to suit the
// layers and object types that build uses.
struct basic_row {
    const char* name;
    bool schematic;
    basic_scenario build;
    const char* flags;  // set by redo and by undo alike
};

// A small footprint: a rectangular pad on its node, a silk line and an ident.
component_data* basic_footprint(command_document& doc, int x, int y)
{
    // Tests rely on these offsets. For x = 10000, y = 20000 the silk line runs from (5000, 15000)
    // to (15000, 15000), the ident sits at (10000, 12000) and the pad is 4000 by 2000 around the
    // node.
    node_data* n = doc.node(x, y);
    object_data* pad = doc.terminal(object_type::pad, n, copper_top, copper_top, 4000);
    pad->shape = pad_shape::rectangle;
    pad->height = 2000;
    object_data* silk =
        doc.chain(object_type::polyline, {{x - 5000, y - 5000}, {x + 5000, y - 5000}}, silk_top);
    object_data* ident = doc.text(object_type::ident, x, y - 8000, silk_top);
    // The member order is part of the contract: tests reach the pad as objects.at(0), the silk
    // line as at(1) and the ident as at(2).
    component_data* c = doc.component({pad, silk, ident}, QPoint(x, y));
    c->name = "R1";
    c->value = "10k";
    // Comes after the name and value are set, so a text box that depends on them is worked out
    // from the final strings.
    update_object_geometry(ident);
    return c;
}

// A symbol: a pin on its node, a rectangle and a value text.
component_data* make_symbol(command_document& doc, int x, int y)
{
    // The pin has to stay the first member, since the move scenarios take the symbol's node from
    // objects.at(0)->node1.
    node_data* n = doc.node(x, y);
    object_data* pin = doc.terminal(object_type::pin, n, wire_layer, wire_layer);
    pin->shape = pin_shape::line;
    pin->number = 1;
    object_data* body = doc.box(object_type::rectangle, x + 20000, y - 10000, 30000, 20000, normal);
    object_data* value = doc.text(object_type::value, x + 20000, y + 15000, normal);
    component_data* c = doc.component({pin, body, value}, QPoint(x, y));
    c->name = "U1";
    c->value = "7400";
    update_object_geometry(value);
    return c;
}

// The list is static, so the row pointer that a lookup returns stays valid for the whole test.
// Only the builders are stored here; no record exists until a test calls one with its own
// document.
const QList<basic_row>& basic_scenarios()
{
    static const QList<basic_row> rows = {
        {"add_object wire", false,
         [](command_document& doc, command_snapshot& snap) -> QUndoCommand* {
             node_data* a = doc.node(0, 0);
             node_data* b = doc.node(10000, 0);
             // Node a already carries a wire while b carries none, so the new wire joins one
             // filled and one empty list, and undo has to leave the older wire in place.
             doc.wire(a, doc.node(0, 10000), copper_top);
             object_data* w = doc.loose_object(object_type::wire, copper_top);
             w->node1 = a;
             w->node2 = b;
             w->penwidth = 1000;
             update_object_geometry(w);
             // After undo the wire is no longer in the document, so the snapshot must be told
             // about it to go on following its fields. The other rows that add a record do the
             // same.
             snap.watch(w);
             return new add_object(w);
         },
         "SRM"},
        {"add_object via on a track end", false,
         [](command_document& doc, command_snapshot& snap) -> QUndoCommand* {
             node_data* a = doc.node(0, 0);
             doc.wire(a, doc.node(20000, 0), copper_top);
             object_data* via = doc.loose_object(object_type::via, copper_top);
             // loose_object takes a single layer, so the far end of the via's span is set by hand.
             via->layerto = copper_bottom;
             via->node1 = a;
             via->width = via->height = 5000;
             via->drill = 2000;
             update_object_geometry(via);
             snap.watch(via);
             return new add_object(via);
         },
         "SRM"},
        {"add_object port on a wire end", true,
         [](command_document& doc, command_snapshot& snap) -> QUndoCommand* {
             node_data* a = doc.node(0, 0);
             doc.wire(a, doc.node(20000, 0), wire_layer);
             object_data* port = doc.loose_object(object_type::port, wire_layer);
             port->node1 = a;
             port->text = "CLK";
             update_object_geometry(port);
             snap.watch(port);
             return new add_object(port);
         },
         "SRM"},
        {"add_object rectangle", true,
         [](command_document& doc, command_snapshot& snap) -> QUndoCommand* {
             // An unrelated ellipse keeps the scene from being empty, so the row also shows that
             // adding and undoing leave other objects alone.
             doc.box(object_type::ellipse, 0, 0, 1000, 1000, normal);
             object_data* r = doc.loose_object(object_type::rectangle, normal);
             r->point1 = QPoint(10000, 10000);
             r->width = 5000;
             r->height = 3000;
             r->penwidth = 500;
             update_object_geometry(r);
             snap.watch(r);
             return new add_object(r);
         },
         "SRM"},
        {"add_node", false,
         [](command_document& doc, command_snapshot& snap) -> QUndoCommand* {
             // A node that is there beforehand lets the round trip notice an undo that removes
             // more than the added node.
             doc.node(0, 0);
             node_data* n = doc.loose_node(5000, 5000);
             snap.watch(n);
             return new add_node(n);
         },
         "SRM"},
        {"add_component", true,
         [](command_document& doc, command_snapshot& snap) -> QUndoCommand* {
             make_symbol(doc, 0, 0);
             object_data* body = doc.loose_object(object_type::rectangle, normal);
             body->point1 = QPoint(50000, 0);
             body->width = body->height = 10000;
             object_data* value = doc.loose_object(object_type::value, normal);
             value->point1 = QPoint(50000, 20000);
             // The component and both its members stay outside the document until the command is
             // pushed; watching the component alone is enough for this row.
             component_data* c = doc.loose_component({body, value}, QPoint(50000, 0));
             c->value = "1k";
             update_object_geometry(body);
             update_object_geometry(value);
             snap.watch(c);
             return new add_component(c);
         },
         "SRM"},
        {"move_obj polygon", false,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             object_data* p =
                 doc.chain(object_type::polygon, {{0, 0}, {10000, 0}, {10000, 10000}}, silk_top);
             // A polygon keeps its vertices in points. The two single points get distinct non-zero
             // values here, so they start from something other than a default.
             p->point1 = QPoint(3, 4);
             p->point2 = QPoint(-5, 6);
             return new move_obj(2500, -7500, p);
         },
         "SRM"},
        {"move_obj ident of a component", false,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             component_data* c = basic_footprint(doc, 0, 0);
             // The moved object is a member of a component, so this row takes the path in which
             // the owning component is selected, as move_obj_of_member_selects_component_only
             // spells out.
             return new move_obj(1000, 2000, c->objects.at(2));
         },
         "SRM"},
        {"move_comp", false,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             // The first footprint is a bystander that the move of the second must not touch.
             basic_footprint(doc, 0, 0);
             component_data* c = basic_footprint(doc, 50000, 0);
             return new move_comp(-3000, 4000, c);
         },
         "SRM"},
        {"connection_move_node with a pad and two tracks", false,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             // The node is the first end of one track and the second end of the other, so the
             // command has to carry both kinds of wire end along with it.
             node_data* n = doc.node(0, 0);
             doc.terminal(object_type::pad, n, copper_top, copper_bottom);
             doc.wire(n, doc.node(10000, 0), copper_top);
             doc.wire(doc.node(0, 10000), n, copper_bottom);
             return new connection_move_node(5000, 5000, n);
         },
         "SRM"},
        {"pol_move_node", false,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             object_data* p =
                 doc.chain(object_type::polyline, {{0, 0}, {10000, 0}, {10000, 10000}}, silk_top);
             // Index 1 is the middle vertex, so both segments of the line change: (10000, 0)
             // becomes (8000, 3000).
             return new pol_move_node(-2000, 3000, p, 1);
         },
         "SRM"},
        {"rotate_obj text", true,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             object_data* t = doc.text(object_type::text, 10000, 0, normal, "AB");
             return new rotate_obj(0, 0, t, 1);
         },
         "SRM"},
        {"rotate_comp", true,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             component_data* c = make_symbol(doc, 10000, 5000);
             return new rotate_comp(0, 0, c, 0);
         },
         "SRM"},
        {"rotate_node", true,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             // Direction 1 about the origin takes the node from (10000, 0) to (0, 10000), and both
             // the power terminal and the wire hang on it.
             node_data* n = doc.node(10000, 0);
             doc.terminal(object_type::power, n, wire_layer, wire_layer);
             doc.wire(n, doc.node(30000, 0), wire_layer);
             return new rotate_node(0, 0, n, 1);
         },
         "SRM"},
        {"mirror_obj ellipse", false,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             object_data* e = doc.box(object_type::ellipse, 10000, 0, 6000, 4000, silk_top);
             return new mirror_obj(0, 0, e, 1);
         },
         "SRM"},
        {"mirror_comp", false,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             component_data* c = basic_footprint(doc, 20000, 10000);
             return new mirror_comp(5000, 5000, c, 0);
         },
         "SRM"},
        {"mirror_node", false,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             // Axis 1 mirrors about the vertical line x = 0, so the node goes from (10000, 3000)
             // to (-10000, 3000) with a via and a track attached.
             node_data* n = doc.node(10000, 3000);
             doc.terminal(object_type::via, n, copper_top, copper_bottom);
             doc.wire(n, doc.node(0, 0), copper_top);
             return new mirror_node(0, 0, n, 1);
         },
         "SRM"},
        {"select_obj wire", true,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             object_data* w = doc.wire(doc.node(0, 0), doc.node(10000, 0), wire_layer);
             // Selecting changes no geometry, and this is the one row whose expected flags leave
             // out R.
             return new select_obj(w);
         },
         "SM"},
    };
    return rows;
}

// ---- moves of many records in one command ----------------------------------

// One step of a move: 's' selects an object, 'o' moves an object, 'c' a
// component, 'n' a node.
struct move_step {
    // The kind decides which pointer is read: object for 's' and 'o', component for 'c', node for
    // 'n'. The other two stay null.
    char kind;
    object_data* object = nullptr;
    component_data* component = nullptr;
    node_data* node = nullptr;
};
// These helpers keep kind and pointer in step: the overload of moving picks the kind from the
// pointer's type, and the nulls in the braces only hold the places of the earlier fields.
move_step selecting(object_data* object) { return {'s', object}; }
move_step moving(object_data* object) { return {'o', object}; }
move_step moving(component_data* component) { return {'c', nullptr, component}; }
move_step moving(node_data* node) { return {'n', nullptr, nullptr, node}; }

// The steps point at records of the document handed to build, so they are valid only for that
// document. Each run therefore calls build again on a fresh one.
struct move_row {
    const char* name;
    bool schematic;
    std::function<QList<move_step>(command_document&)> build;
};

const QList<move_row>& move_scenarios()
{
    static const QList<move_row> rows = {
        {"tracks selected, their nodes moved", false,
         [](command_document& doc) -> QList<move_step> {
             node_data* a = doc.node(0, 0);
             node_data* b = doc.node(10000, 0);
             // Node c stays where it is, so track ab moves at both ends, bc at one end only, and
             // the third track not at all.
             node_data* c = doc.node(10000, 10000);
             object_data* ab = doc.wire(a, b, copper_top);
             object_data* bc = doc.wire(b, c, copper_top);
             doc.wire(c, doc.node(0, 20000), copper_top);
             return {selecting(ab), selecting(bc), moving(a), moving(b)};
         }},
        {"a via with its tracks", false,
         [](command_document& doc) -> QList<move_step> {
             node_data* n = doc.node(0, 0);
             doc.terminal(object_type::via, n, copper_top, copper_bottom);
             // The top track has both ends among the moved nodes, while the bottom one follows
             // only with its second end.
             node_data* far = doc.node(20000, 0);
             object_data* top = doc.wire(n, far, copper_top);
             object_data* bottom = doc.wire(doc.node(0, 20000), n, copper_bottom);
             return {selecting(top), selecting(bottom), moving(n), moving(far)};
         }},
        {"footprints, a free text and the pad nodes", false,
         [](command_document& doc) -> QList<move_step> {
             component_data* first = basic_footprint(doc, 0, 0);
             component_data* second = basic_footprint(doc, 40000, 0);
             object_data* text = doc.text(object_type::text, 0, 30000, silk_top, "T1");
             // Pad nodes are steps of their own beside their footprints, because moving a
             // component does not shift the node its pad sits on.
             return {moving(text), moving(first), moving(second),
                     moving(first->objects.at(0)->node1), moving(second->objects.at(0)->node1)};
         }},
        {"a symbol with its wire", true,
         [](command_document& doc) -> QList<move_step> {
             component_data* symbol = make_symbol(doc, 0, 0);
             node_data* pin_node = symbol->objects.at(0)->node1;
             node_data* far = doc.node(-30000, 0);
             object_data* wire = doc.wire(pin_node, far, wire_layer);
             object_data* note = doc.box(object_type::ellipse, 0, 40000, 5000, 5000, normal);
             // The wire itself is only selected; it gets its new place through its two nodes,
             // which are both moved.
             return {selecting(wire), moving(note), moving(symbol), moving(pin_node), moving(far)};
         }},
        {"the ident of a component alone", false,
         [](command_document& doc) -> QList<move_step> {
             basic_footprint(doc, 0, 0);
             component_data* c = basic_footprint(doc, 30000, 0);
             // One member moves without its component having a step, next to a second footprint
             // that must stay as it was.
             return {moving(c->objects.at(2))};
         }},
        {"selecting alone", true,
         [](command_document& doc) -> QList<move_step> {
             object_data* w = doc.wire(doc.node(0, 0), doc.node(10000, 0), wire_layer);
             // There is no 'o', 'c' or 'n' step here, so move_records is pushed without a single
             // add_moved call.
             return {selecting(w)};
         }},
    };
    return rows;
}

// The steps of the row in the row's document, from a cleared selection:
// in the open "Move" macro the steps by their own commands or by one
// move_records, then undo and redo as the main window takes them.  The
// document as it is, with the view's flags, after each.
QStringList moved_history(const move_row& row, bool as_one_command)
{
    // The two parts differ in size and sign, so swapped axes or a wrong sign would show: a node at
    // (10000, 0) has to land on (12500, -1500).
    const QPoint offset(2500, -1500);
    // Every call builds its own document, so two histories share no records and can be compared
    // only as text.
    command_document doc(row.schematic);
    command_snapshot snap(doc.view.get());
    const QList<move_step> steps = row.build(doc);
    myGraphicsView* view = doc.view.get();
    QUndoStack& stack = view->undo_stack;
    QStringList history;
    // Adds one section to the history: a line with the label and the view's flags, then the lines
    // of the snapshot. The flags are read before the snapshot is taken.
    const auto take = [&](const char* after) {
        history << QString(after) + ": " + view_flags(view);
        history += snap.take();
    };
    // Building may leave a selection or flags behind, so both are cleared for a common start. The
    // selection goes first, so that a flag raised by clearing it could not leak into the next
    // section.
    view->clear_selection();
    clear_view_flags(view);
    take("built");
    // The macro is opened in both runs, so a single undo or redo covers the whole move whether it
    // holds many commands or one.
    stack.beginMacro("Move");
    // The collected move is held here until it is complete and is pushed only when as_one_command
    // is set; otherwise the pointer frees it on return.
    auto move = std::make_unique<move_records>(offset.x(), offset.y());
    for (const move_step& step : steps) {
        if (as_one_command) {
            switch (step.kind) {
            case 's': move->add_selected(step.object); break;
            case 'o': move->add_moved(step.object); break;
            case 'c': move->add_moved(step.component); break;
            // Kind 'n' falls to the default, here and in the switch below, so a new kind would be
            // treated as a node unless it gets a case of its own.
            default: move->add_moved(step.node); break;
            }
            continue;
        }
        switch (step.kind) {
        case 's': stack.push(new select_obj(step.object)); break;
        case 'o': stack.push(new move_obj(offset.x(), offset.y(), step.object)); break;
        case 'c': stack.push(new move_comp(offset.x(), offset.y(), step.component)); break;
        default: stack.push(new connection_move_node(offset.x(), offset.y(), step.node)); break;
        }
    }
    // Pushing runs redo at once, so each step must have been added by now. The stack then owns and
    // deletes the command, which is why the pointer is released.
    if (as_one_command)
        stack.push(move.release());
    // The macro must be closed before the loop below, since QUndoStack refuses to undo while one
    // is still open.
    stack.endMacro();
    take("moved");
    // The second pass undoes a redone move rather than a first one, so an offset applied twice or
    // state lost in redo would show. With "built" and "moved" the two passes give six sections,
    // the divisor used in move_records_as_its_commands.
    for (int i = 0; i < 2; ++i) {
        view->clear_selection();
        clear_view_flags(view);
        stack.undo();
        take("undone");
        view->clear_selection();
        clear_view_flags(view);
        stack.redo();
        take("redone");
    }
    return history;
}

// Expected values made here come from the model's own rotate_point, so they show that commands
// agree with it. The sense of a turn is pinned by the written numbers in quarter_turn_directions.
QPoint rotate_about(QPoint p, QPoint c, bool clockwise)
{
    return rotate_point(p, c.x(), c.y(), clockwise);
}

class tst_commands_basic : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so canvas state changed by
    // one row can't reach the next.
    void init()
    {
        canvas_state.reset();
        forget_current_document();
    }
    // Runs after a failed test as well, when the test's local document has already been destroyed,
    // so no later code finds it as the current one.
    void cleanup() { forget_current_document(); }

    // ---- every command: redo, undo, redo and its flags ----------------------

    void round_trip_data() { add_scenario_names(basic_scenarios()); }
    void round_trip()
    {
        QFETCH(QString, name);
        const basic_row* row = find_scenario(basic_scenarios(), name);
        QVERIFY(row != nullptr);
        command_document doc(row->schematic);
        // The snapshot has to exist before build runs, because builders register watched records
        // with it.
        command_snapshot snap(doc.view.get());
        QUndoCommand* command = row->build(doc, snap);
        const round_trip_result result = check_round_trip(snap, command);
        verify_round_trip(result, row->flags, row->flags);
        // A failed check inside a helper returns only from that helper, so the test has to ask for
        // the failure and stop by itself.
        if (QTest::currentTestFailed())
            return;
        // Only the commands with texts of their own name their steps.
        QVERIFY(command->text().isEmpty());
        // With an id of -1 QUndoStack never tries to merge a command into the one before it, so
        // two moves in a row stay two undo steps.
        QCOMPARE(command->id(), -1);
    }

    // ---- adding --------------------------------------------------------------

    void add_object_lists_wire_once()
    {
        command_document doc(false);
        node_data* a = doc.node(0, 0);
        node_data* b = doc.node(0, 5000);
        object_data* w = doc.loose_object(object_type::wire, copper_top);
        w->node1 = a;
        w->node2 = b;
        w->penwidth = 1000;
        // Node a lists the wire before the command runs and b doesn't. The push must add it to b
        // without listing it a second time in a.
        a->wires = {w};
        doc.view->undo_stack.push(new add_object(w));
        QCOMPARE(a->wires, QList<object_data*>{w});
        QCOMPARE(b->wires, QList<object_data*>{w});
        // The test never sets the wire's points, so this value shows that the command takes them
        // from the nodes.
        QCOMPARE(w->point2, QPoint(0, 5000));
        QCOMPARE(doc.scene->objects(), QList<object_data*>{w});

        // Undo takes every entry away, also one listed twice.
        b->wires.append(w);
        doc.view->undo_stack.undo();
        QVERIFY(a->wires.isEmpty());
        QVERIFY(b->wires.isEmpty());
        QVERIFY(doc.scene->objects().isEmpty());
    }

    void add_object_attaches_terminal_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<int>("type");
        QTest::newRow("via") << false << int(object_type::via);
        QTest::newRow("pad") << false << int(object_type::pad);
        QTest::newRow("port") << true << int(object_type::port);
        QTest::newRow("power") << true << int(object_type::power);
        QTest::newRow("pin") << true << int(object_type::pin);
    }
    // A terminal placed on a node that already carries wires is attached by
    // the command, and detached again by its undo: the node never names an
    // object that is out of the document.
    void add_object_attaches_terminal()
    {
        // The layer follows the kind of document; the wire that is already on the node uses the
        // same one as the terminal.
        QFETCH(bool, schematic);
        QFETCH(int, type);
        command_document doc(schematic);
        const int layer = schematic ? wire_layer : copper_top;
        node_data* n = doc.node(0, 0);
        doc.wire(n, doc.node(20000, 0), layer);
        object_data* t = doc.loose_object(type, layer);
        t->node1 = n;
        t->width = t->height = 5000;

        doc.view->undo_stack.push(new add_object(t));
        QCOMPARE(n->terminal, t);
        QVERIFY(doc.scene->objects().contains(t));
        doc.view->undo_stack.undo();
        // The node had no terminal before, so undo goes back to null. The next test covers a node
        // that already had one.
        QCOMPARE(n->terminal, nullptr);
        QVERIFY(!doc.scene->objects().contains(t));
        doc.view->undo_stack.redo();
        QCOMPARE(n->terminal, t);
    }

    // A node has room for one terminal, so adding the pad displaces the via. The command has to
    // remember the old pointer, since clearing the slot on undo would leave the via unattached.
    void add_object_undo_restores_displaced_terminal()
    {
        command_document doc(false);
        node_data* n = doc.node(0, 0);
        object_data* old_via = doc.terminal(object_type::via, n, copper_top, copper_bottom);
        object_data* pad = doc.loose_object(object_type::pad, copper_top);
        pad->node1 = n;
        doc.view->undo_stack.push(new add_object(pad));
        QCOMPARE(n->terminal, pad);
        doc.view->undo_stack.undo();
        QCOMPARE(n->terminal, old_via);
    }

    void add_object_undo_keeps_selected_flag()
    {
        command_document doc(true);
        object_data* r = doc.loose_object(object_type::rectangle, normal);
        r->width = r->height = 1000;
        doc.view->undo_stack.push(new add_object(r));
        QCOMPARE(r->selected, quint8(1));
        QCOMPARE(doc.view->selected_objects, QList<object_data*>{r});
        // No geometry was computed for the rectangle beforehand, so a box that isn't null must
        // come from the command.
        QVERIFY(!box_is_null(r->bbox));
        // The main window clears the selection before it undoes; the undo
        // itself leaves the flag alone.
        doc.view->undo_stack.undo();
        QCOMPARE(r->selected, quint8(1));
        doc.view->clear_selection();
        doc.view->undo_stack.redo();
        // Redo selects the rectangle again, so it is cleared once more. The last undo then has to
        // leave a cleared flag at 0, just as the first one left a set flag at 1.
        doc.view->clear_selection();
        doc.view->undo_stack.undo();
        QCOMPARE(r->selected, quint8(0));
        QVERIFY(doc.view->selected_objects.isEmpty());
    }

    void add_node_joins_moving_nodes()
    {
        command_document doc(false);
        node_data* old = doc.node(0, 0);
        // One node is already being moved, so the test can tell appending to that list from
        // replacing it. Undo must take out only the new node and keep the old one.
        doc.view->moving_nodes = {old};
        node_data* n = doc.loose_node(100, 100);
        doc.view->undo_stack.push(new add_node(n));
        QCOMPARE(doc.view->nodes(), (QList<node_data*>{old, n}));
        QCOMPARE(doc.view->moving_nodes, (QList<node_data*>{old, n}));
        doc.view->undo_stack.undo();
        QCOMPARE(doc.view->nodes(), QList<node_data*>{old});
        QCOMPARE(doc.view->moving_nodes, QList<node_data*>{old});
    }

    void add_component_inserts_members_by_layer()
    {
        command_document doc(false);
        object_data* silk = doc.chain(object_type::polyline, {{0, 0}, {1000, 0}}, silk_top);
        object_data* bottom = doc.chain(object_type::polyline, {{0, 0}, {1000, 0}}, copper_bottom);
        object_data* pad = doc.loose_object(object_type::pad, copper_top);
        pad->node1 = doc.loose_node(0, 0);
        // A loose node and its pad are linked by hand in both directions, because the command that
        // would attach them hasn't run.
        pad->node1->terminal = pad;
        update_object_geometry(pad);
        component_data* c = doc.loose_component({pad});
        doc.view->undo_stack.push(new add_component(c));
        QCOMPARE(doc.view->components, QList<component_data*>{c});
        // The scene's list is ordered by layer, not by time of adding: the copper_top pad comes
        // last but lands between the copper_bottom and silk_top lines. Undo must keep the order of
        // the rest.
        QCOMPARE(doc.scene->objects(), (QList<object_data*>{bottom, pad, silk}));
        // Adding a component leaves it unselected, unlike add_object, which selects what it adds.
        QCOMPARE(c->selected, quint8(0));
        doc.view->undo_stack.undo();
        QVERIFY(doc.view->components.isEmpty());
        QCOMPARE(doc.scene->objects(), (QList<object_data*>{bottom, silk}));
    }

    // ---- translations ----------------------------------------------------------

    void translations_move_by_offset()
    {
        command_document doc(false);
        component_data* c = basic_footprint(doc, 10000, 20000);
        object_data* silk = c->objects.at(1);
        object_data* ident = c->objects.at(2);
        node_data* pad_node = c->objects.at(0)->node1;
        QUndoStack& stack = doc.view->undo_stack;

        // Node and component each get one command inside the macro. The pad node ends exactly one
        // offset away, at (10300, 19600), so move_comp must leave nodes to connection_move_node,
        // or the offset would count twice.
        stack.beginMacro("Move");
        stack.push(new connection_move_node(300, -400, pad_node));
        stack.push(new move_comp(300, -400, c));
        stack.endMacro();
        QCOMPARE(c->anchorpoint, QPoint(10300, 19600));
        QCOMPARE(pad_node->point, QPoint(10300, 19600));
        QCOMPARE(silk->points, (QVector<QPoint>{{5300, 14600}, {15300, 14600}}));
        QCOMPARE(ident->point1, QPoint(10300, 11600));
        // The pad is 4000 by 2000 and centred on its node, so its corner lies 2000 left and 1000
        // up, at (8300, 18600).
        QCOMPARE(c->objects.at(0)->bbox.topLeft(), QPoint(10300 - 2000, 19600 - 1000));
        QVERIFY(c->bbox.contains(silk->bbox));

        stack.undo();
        QCOMPARE(c->anchorpoint, QPoint(10000, 20000));
        QCOMPARE(pad_node->point, QPoint(10000, 20000));
        QCOMPARE(silk->points, (QVector<QPoint>{{5000, 15000}, {15000, 15000}}));
        stack.redo();
        QCOMPARE(c->anchorpoint, QPoint(10300, 19600));
        QCOMPARE(ident->point1, QPoint(10300, 11600));
    }

    void move_obj_of_member_selects_component_only()
    {
        command_document doc(false);
        component_data* c = basic_footprint(doc, 0, 0);
        object_data* ident = c->objects.at(2);
        doc.view->undo_stack.push(new move_obj(0, 1000, ident));
        QCOMPARE(c->selected, quint8(1));
        QCOMPARE(doc.view->selected_components, QList<component_data*>{c});
        // The moved ident carries its own flag, but only the component enters a selection list;
        // the other members keep their flag at 0.
        QCOMPARE(ident->selected, quint8(1));
        QCOMPARE(c->objects.at(0)->selected, quint8(0));
        QCOMPARE(c->objects.at(1)->selected, quint8(0));
        QVERIFY(doc.view->selected_objects.isEmpty());
        // A component already listed is not listed again.
        doc.view->undo_stack.undo();
        QCOMPARE(doc.view->selected_components, QList<component_data*>{c});
    }

    void pol_move_node_moves_one_vertex()
    {
        command_document doc(false);
        object_data* p =
            doc.chain(object_type::polygon, {{0, 0}, {10000, 0}, {10000, 10000}}, silk_top, 1000);
        doc.view->undo_stack.push(new pol_move_node(5000, 0, p, 2));
        QCOMPARE(p->points, (QVector<QPoint>{{0, 0}, {10000, 0}, {15000, 10000}}));
        // The box reaches half the pen width of 1000 beyond the outermost vertex, so it must be
        // recomputed after the vertex has moved.
        QCOMPARE(p->bbox.right(), 15000 + 500);
        QCOMPARE(p->selected, quint8(0));
        doc.view->undo_stack.undo();
        QCOMPARE(p->points, (QVector<QPoint>{{0, 0}, {10000, 0}, {10000, 10000}}));
    }

    // ---- moves of many records in one command ------------------------------------

    // move_records leaves the document, its selection and the view's flags
    // as a macro of its steps' commands does, after the move and after each
    // undo and redo.
    void move_records_as_its_commands_data() { add_scenario_names(move_scenarios()); }
    void move_records_as_its_commands()
    {
        QFETCH(QString, name);
        const move_row* row = find_scenario(move_scenarios(), name);
        QVERIFY(row != nullptr);
        // The run with separate commands is the reference. A change to one of those commands
        // therefore changes what move_records has to do as well.
        const QStringList expected = moved_history(*row, false);
        // The scenario moves something.
        const qsizetype lines = expected.size() / 6;
        QVERIFY(expected.mid(0, lines) != expected.mid(lines, lines));
        QCOMPARE(moved_history(*row, true), expected);
    }

    // ---- rotations and mirrors --------------------------------------------------

    void quarter_turn_directions_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPoint>("expected");
        // Offset (3000, 1000) from the centre (1000, 1000).
        QTest::newRow("clockwise") << 1 << QPoint(1000 - 1000, 1000 + 3000);
        QTest::newRow("anticlockwise") << 0 << QPoint(1000 + 1000, 1000 - 3000);
    }
    void quarter_turn_directions()
    {
        QFETCH(int, direction);
        QFETCH(QPoint, expected);
        command_document doc(false);
        node_data* n = doc.node(4000, 2000);
        doc.view->undo_stack.push(new rotate_node(1000, 1000, n, quint8(direction)));
        QCOMPARE(n->point, expected);
        // Undo turns the other way about the same centre.
        doc.view->undo_stack.undo();
        QCOMPARE(n->point, QPoint(4000, 2000));
    }

    void mirror_axes_data()
    {
        QTest::addColumn<int>("axis");
        QTest::addColumn<QPoint>("expected");
        // The mirrored coordinate is twice the line's position minus the old one, and the other is
        // kept: x becomes -2000 for axis 1, y becomes -1000 for axis 0. The unequal centre (1000,
        // 500) shows up a mix of the two.
        QTest::newRow("vertical line") << 1 << QPoint(2 * 1000 - 4000, 2000);
        QTest::newRow("horizontal line") << 0 << QPoint(4000, 2 * 500 - 2000);
    }
    void mirror_axes()
    {
        QFETCH(int, axis);
        QFETCH(QPoint, expected);
        command_document doc(false);
        node_data* n = doc.node(4000, 2000);
        object_data* w = doc.wire(n, doc.node(0, 0), copper_top);
        doc.view->undo_stack.push(new mirror_node(1000, 500, n, quint8(axis)));
        QCOMPARE(n->point, expected);
        // No command is pushed for the wire; its first point must follow because n is its first
        // node.
        QCOMPARE(w->point1, expected);
        doc.view->undo_stack.undo();
        QCOMPARE(n->point, QPoint(4000, 2000));
        QCOMPARE(w->point1, QPoint(4000, 2000));
    }

    void four_turns_and_two_mirrors_are_identity_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<int>("direction");
        QTest::newRow("sheet clockwise") << true << 1;
        QTest::newRow("sheet anticlockwise") << true << 0;
        QTest::newRow("board clockwise") << false << 1;
        QTest::newRow("board anticlockwise") << false << 0;
    }
    // A selection of every kind turned four times the same way, or mirrored
    // twice about the same line, comes back to every starting value; an
    // undone turn equals a turn the other way.
    void four_turns_and_two_mirrors_are_identity()
    {
        QFETCH(bool, schematic);
        QFETCH(int, direction);
        command_document doc(schematic);
        const int layer = schematic ? normal : silk_top;
        QList<object_data*> objects;
        objects << doc.box(object_type::rectangle, 1000, 2000, 10000, 5000, layer)
                << doc.box(object_type::ellipse, -7000, 3000, 3000, 8000, layer)
                << doc.chain(object_type::polyline, {{0, 0}, {5000, 7000}}, layer)
                << doc.text(object_type::text, 3000, -4000, layer, "AB");
        node_data* n = doc.node(6000, 6000);
        object_data* w = doc.wire(n, doc.node(-6000, 6000), schematic ? wire_layer : copper_top);
        component_data* c = schematic ? make_symbol(doc, 20000, 0) : basic_footprint(doc, 20000, 0);
        // The uneven centre makes rounding visible: a turn that halves or truncates a coordinate
        // would not come back to the start after four rounds.
        const QPoint centre(1234, -567);
        command_snapshot snap(doc.view.get());
        const QStringList start = snap.take(false);
        QUndoStack& stack = doc.view->undo_stack;

        // Applies one kind of change to the whole document as a single undo step. The factories
        // supply a fresh command for each record, and the stack takes ownership as each is pushed.
        auto transform = [&](auto make_object, auto make_component, auto make_node) {
            stack.beginMacro("Transform");
            // Going through the view's own list also reaches the wire's far end and the
            // component's node, which the test never names.
            for (node_data* node : doc.view->nodes())
                stack.push(make_node(node));
            for (object_data* object : objects)
                stack.push(make_object(object));
            // The wire is not in the objects list, so it needs a push of its own.
            stack.push(make_object(w));
            stack.push(make_component(c));
            stack.endMacro();
        };
        auto turn = [&](int dir) {
            transform(
                [&](object_data* o) {
                    return new rotate_obj(centre.x(), centre.y(), o, quint8(dir));
                },
                [&](component_data* k) {
                    return new rotate_comp(centre.x(), centre.y(), k, quint8(dir));
                },
                [&](node_data* m) {
                    return new rotate_node(centre.x(), centre.y(), m, quint8(dir));
                });
        };
        auto mirror = [&](int axis) {
            transform(
                [&](object_data* o) {
                    return new mirror_obj(centre.x(), centre.y(), o, quint8(axis));
                },
                [&](component_data* k) {
                    return new mirror_comp(centre.x(), centre.y(), k, quint8(axis));
                },
                [&](node_data* m) {
                    return new mirror_node(centre.x(), centre.y(), m, quint8(axis));
                });
        };

        turn(direction);
        const QStringList once = snap.take(false);
        // Without this check a turn that did nothing would pass the identity test below.
        QVERIFY(once != start);
        // For the clockwise row the offset (4766, 6567) becomes (-6567, 4766), so the node lands
        // on (-5333, 4199).
        QCOMPARE(n->point, rotate_about(QPoint(6000, 6000), centre, direction == 1));
        for (int i = 0; i < 3; ++i)
            turn(direction);
        QCOMPARE(snap.take(false), start);

        // Undoing the first turn (the stack is at four turns: undo four).
        for (int i = 0; i < 4; ++i)
            stack.undo();
        QCOMPARE(snap.take(false), start);
        stack.redo();
        QCOMPARE(snap.take(false), once);
        stack.undo();
        // Three quarter turns the other way equal one in the first direction. The first push also
        // drops the four undone turns from the stack, so exactly three undos lead back to the
        // start.
        turn(direction ^ 1);
        turn(direction ^ 1);
        turn(direction ^ 1);
        QCOMPARE(snap.take(false), once);
        stack.undo();
        stack.undo();
        stack.undo();

        // The mirrors are not undone: the second one about the same line restores the start, and
        // the next axis begins from there.
        for (int axis = 0; axis < 2; ++axis) {
            mirror(axis);
            QVERIFY(snap.take(false) != start);
            mirror(axis);
            QCOMPARE(snap.take(false), start);
        }
    }
};

}  // namespace

// The .moc include below has to follow the class: a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled in that same file.
TARNIX_TEST(tst_commands_basic)
#include "tst_commands_basic.moc"
