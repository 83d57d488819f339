// The node-edit and component-edit tools: the hover state that follows the
// mouse, the five-pixel catch of a wire end, dragging wire ends (a plain
// corner moves whole, a junction or a terminal's node is split first, a
// dropped end joins the node it lands on), dragging polyline and polygon
// vertices, dragging ident and value texts, drags that commit nothing, and
// the right-press menus.  Most cases drive the view's press, move and release
// functions with scene points (a move always comes first, so that the hover
// state and the tracked point are there); one sends real events to the
// viewport.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "../model/command_snapshot.h"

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

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QTest>

using command_test::command_document;
using command_test::command_snapshot;

namespace {

// A document of a project in the shown view of the mouse tests (800 x 600
// pixels at 100 scene units per pixel: five pixels are 500 units), centred
// on 0, 0, current while it lives, with the mouse on it.  The tests press
// with press_here: a move always comes first, so that the hover state and
// the tracked point are there.
struct node_canvas : canvas_test::mouse_driver {
    explicit node_canvas(bool schematic) : doc(schematic)
    {
        view = doc.view.get();
        canvas_test::show_mouse_view(view);
        doc.make_current();
    }

    void tool(quint8 code) { view->set_tool(code); }

    // ---- mouse

    // Moves to p from far away, so that the hover search starts afresh there.
    void hover(const QPoint& p)
    {
        move(far_away);
        move(p);
    }
    // Grabs what the mouse hovers at `from` and drops it at `to`.
    void drag(const QPoint& from, const QPoint& to)
    {
        hover(from);
        press_here(from);
        move((from + to) / 2, Qt::LeftButton);
        release(to);
    }

    // ---- records

    node_data* node(int x, int y) { return doc.node(x, y); }
    object_data* wire(node_data* a, node_data* b, int layer = 2)
    {
        return doc.wire(a, b, layer, 100);
    }
    object_data* chain(int type, const QVector<QPoint>& points, int layer = 0)
    {
        return doc.chain(type, points, layer, 100);
    }
    // A symbol or footprint whose ident and value texts read "R1" and "10k",
    // with the other members given.
    component_data* part(object_data*& ident, object_data*& value, const QPoint& at, int layer,
                         QList<object_data*> members = {})
    {
        ident = doc.text(object_type::ident, at.x(), at.y(), layer);
        value = doc.text(object_type::value, at.x(), at.y() + 15000, layer);
        members << ident << value;
        component_data* c = doc.component(members, at);
        c->name = "R1";
        c->value = "10k";
        for (object_data* member : members)
            update_object_geometry(member);
        update_component_rect(c);
        return c;
    }

    // A scene point at which the object is hit, searched on the grid of the
    // view's pixels inside its box.
    QPoint hit_point(object_data* object) const
    {
        const QRect box = object->bbox;
        for (int y = box.top(); y <= box.bottom(); y += 100)
            for (int x = box.left(); x <= box.right(); x += 100)
                if (hit_object(object, x, y))
                    return QPoint(x, y);
        qWarning("object never hit");
        return box.center();
    }

    bool any_moving_flag() const { return canvas_test::any_moving_flag(view); }

    // The document apart from the selection and the hover state.  The
    // order of the view's node list is left out too: undoing a join lists
    // the absorbed node again at the end.
    QStringList state(command_snapshot& snap) const
    {
        QStringList lines = snap.take(false);
        lines.removeIf([](const QString& line) { return line.startsWith("view.hover_wire"); });
        const QString nodes_key = "view.nodes = [";
        for (QString& line : lines) {
            if (!line.startsWith(nodes_key))
                continue;
            QStringList names = line.mid(nodes_key.size()).chopped(1).split(", ");
            names.sort();
            line = nodes_key + names.join(", ") + "]";
        }
        return lines;
    }

    // The drag ended and left one undo step of the name.
    void expect_one_step(const QString& text) const
    {
        QVERIFY(!main_window->operation_active);
        QVERIFY(!any_moving_flag());
        QCOMPARE(view->undo_stack.count(), 1);
        QCOMPARE(view->undo_stack.text(0), text);
    }
    // Undo gives back the document as it was before, redo as it is now.
    void expect_undo_and_redo(command_snapshot& snap, const QStringList& before)
    {
        const QStringList after = state(snap);
        view->undo_stack.undo();
        QCOMPARE(state(snap), before);
        view->undo_stack.redo();
        QCOMPARE(state(snap), after);
    }

    const QPoint far_away{-300000, -300000};
    command_document doc;
};

// The name of a record in the table, "-" for none, "?" for an unknown one.
template <class T>
QString name_of(const T* record, const QHash<const void*, QString>& names)
{
    return record == nullptr ? QString("-") : names.value(record, "?");
}

class tst_node_edit : public QObject {
    Q_OBJECT

    win_main* window = nullptr;
    canvas_test::source_directories directories;
    document_style_data saved_style;
    bool saved_all_layers = false;
    QMenu* saved_node_menu = nullptr;
    QMenu* saved_component_menu = nullptr;

private slots:
    void initTestCase()
    {
        // The main window loads the stroke font the texts are hit with.
        directories.point_into_sources();
        window = canvas_test::open_main_window();
        saved_node_menu = window->node_edit_menu;
        saved_component_menu = window->component_edit_menu;
    }
    void cleanupTestCase()
    {
        canvas_test::close_main_window(window);
        directories.restore();
    }
    void init()
    {
        canvas_state.reset();
        window->operation_active = false;
        window->move_macro_open = false;
        saved_style = document_style;
        saved_all_layers = edit_node_all_layers;
        document_style.SCH_artistic_grid = 2500;
        document_style.PCB_grid_size = 50;
        document_style.PCB_grid_thou = 1;
        document_style.grid_snap_mode = grid_snap_mode::grid;
        edit_node_all_layers = false;
    }
    void cleanup()
    {
        document_style = saved_style;
        edit_node_all_layers = saved_all_layers;
        window->operation_active = false;
        window->node_edit_menu = saved_node_menu;
        window->component_edit_menu = saved_component_menu;
        canvas_state.reset();
    }

    // ---- node edit: the catch of a wire end ------------------------------------

    // An end is caught within five pixels of the mouse; at six pixels the
    // wire is hovered without an end, and a drag from there moves nothing.
    void wire_end_catch_data()
    {
        QTest::addColumn<int>("along");
        QTest::addColumn<bool>("caught");
        QTest::newRow("on the end") << 0 << true;
        QTest::newRow("4 px") << 400 << true;
        QTest::newRow("5 px") << 500 << true;
        QTest::newRow("6 px") << 600 << false;
    }
    void wire_end_catch()
    {
        QFETCH(int, along);
        QFETCH(bool, caught);
        node_canvas c(true);
        c.tool(tool_code::node_edit);
        node_data* a = c.node(0, 0);
        node_data* b = c.node(50000, 0);
        object_data* w = c.wire(a, b);
        command_snapshot snap(c.view);

        const QPoint grab(along, 0);
        c.hover(grab);
        QCOMPARE(c.view->hover_wire, w);
        QCOMPARE(c.view->hover_wire_end, caught ? a : nullptr);
        const QStringList before = c.state(snap);

        c.press_here(grab);
        QCOMPARE(window->operation_active, caught);
        // The offset runs from the end itself, on the sheet grid of wires.
        c.move(QPoint(along + 15000, 10000), Qt::LeftButton);
        c.release(QPoint(along + 30000, 20000));
        QCOMPARE(drag_offset, QPoint(0, 0));

        if (!caught) {
            QVERIFY(!window->operation_active);
            QVERIFY(!c.any_moving_flag());
            QCOMPARE(c.view->undo_stack.count(), 0);
            QCOMPARE(c.state(snap), before);
            return;
        }
        c.expect_one_step("Drag Node");
        QCOMPARE(a->point, QPoint(30000, 20000));
        QCOMPARE(w->point1, QPoint(30000, 20000));
        QCOMPARE(w->point2, QPoint(50000, 0));
        c.expect_undo_and_redo(snap, before);
    }

    // ---- node edit: dragging a wire end ------------------------------------------

    // Each row grabs the end of wire w1 at node "end" and drops it elsewhere;
    // the row names the nodes each wire ends on afterwards and the commands
    // of the one "Drag Node" step.
    void drag_wire_end_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QPoint>("grab");
        QTest::addColumn<QPoint>("drop");
        QTest::addColumn<QString>("ends");  // "wire:node1-node2 ...", "+" a new node
        QTest::addColumn<int>("commands");
        QTest::addColumn<QString>("hovered_end");
        QTest::addColumn<QString>("flagged");  // wires drawn displaced while dragging

        // A free end moves alone.
        QTest::newRow("free end") << "free" << QPoint(500, 0) << QPoint(30000, 20000) << "w1:end-b"
                                  << 1 << "end"
                                  << "w1";
        // A corner of two wires moves whole: both wires follow.
        QTest::newRow("corner") << "corner" << QPoint(49500, 0) << QPoint(60000, 10000)
                                << "w1:a-end w2:end-c" << 1 << "end"
                                << "w1 w2";
        // A junction of three wires is split first: only w1 follows.
        QTest::newRow("junction") << "junction" << QPoint(49500, 0) << QPoint(50000, 20000)
                                  << "w1:a-end w2:+-c w3:+-d" << 2 << "end"
                                  << "w1";
        // A pin's node is split too: the pin stays, the wire end leaves it.
        QTest::newRow("pin") << "pin" << QPoint(49500, 0) << QPoint(50000, 20000)
                             << "w1:a-end pin:+" << 2 << "end"
                             << "w1";
        // Dropped on another wire's end, the two nodes become one.
        QTest::newRow("join free node")
            << "two wires" << QPoint(500, 0) << QPoint(0, 30000) << "w1:c-b w2:c-d" << 2 << "c"
            << "w1";
        // Dropped on a pin, the pin's node takes the wire.
        QTest::newRow("join pin") << "pin apart" << QPoint(500, 0) << QPoint(0, 30000)
                                  << "w1:p-b pin:p" << 2 << "p"
                                  << "w1";
        // Split off a junction and dropped on a free end: split, move, join.
        QTest::newRow("split and join") << "junction" << QPoint(49500, 0) << QPoint(0, 30000)
                                        << "w1:a-e w2:+-c w3:+-d" << 3 << "e"
                                        << "w1";
    }
    void drag_wire_end()
    {
        QFETCH(QString, layout);
        QFETCH(QPoint, grab);
        QFETCH(QPoint, drop);
        QFETCH(QString, ends);
        QFETCH(int, commands);
        QFETCH(QString, hovered_end);
        QFETCH(QString, flagged);
        node_canvas c(true);
        c.tool(tool_code::node_edit);

        QHash<const void*, QString> names;
        QList<object_data*> wires;
        object_data* pin = nullptr;
        auto named_node = [&](const char* name, int x, int y) {
            node_data* n = c.node(x, y);
            names.insert(n, name);
            return n;
        };
        auto named_wire = [&](node_data* from, node_data* to) {
            object_data* w = c.wire(from, to);
            names.insert(w, QString("w%1").arg(wires.size() + 1));
            wires << w;
            return w;
        };
        auto named_pin = [&](node_data* n) {
            pin = c.doc.terminal(object_type::pin, n, 2, 2);
            names.insert(pin, "pin");
        };

        if (layout == "free") {
            named_wire(named_node("end", 0, 0), named_node("b", 50000, 0));
        } else if (layout == "corner") {
            node_data* end = named_node("end", 50000, 0);
            named_wire(named_node("a", 0, 0), end);
            named_wire(end, named_node("c", 50000, 40000));
        } else if (layout == "junction") {
            node_data* end = named_node("end", 50000, 0);
            named_wire(named_node("a", 0, 0), end);
            named_wire(end, named_node("c", 50000, 40000));
            named_wire(end, named_node("d", 90000, 0));
            named_wire(named_node("e", 0, 30000), named_node("f", 0, 60000));
        } else if (layout == "pin") {
            node_data* end = named_node("end", 50000, 0);
            named_wire(named_node("a", 0, 0), end);
            named_pin(end);
        } else if (layout == "two wires") {
            named_wire(named_node("end", 0, 0), named_node("b", 50000, 0));
            named_wire(named_node("c", 0, 30000), named_node("d", 50000, 30000));
        } else if (layout == "pin apart") {
            named_wire(named_node("end", 0, 0), named_node("b", 50000, 0));
            named_pin(named_node("p", 0, 30000));
        }
        command_snapshot snap(c.view);
        for (object_data* w : wires)
            snap.watch(w);
        const QStringList before = c.state(snap);
        const bool first_end = names.value(wires.first()->node1) == "end";

        c.hover(grab);
        c.press_here(grab);
        QVERIFY(window->operation_active);
        QStringList moving;
        for (object_data* w : wires)
            if (w->moving)
                moving << names.value(w);
        QCOMPARE(moving.join(' '), flagged);
        c.move((grab + drop) / 2, Qt::LeftButton);
        c.release(drop);

        c.expect_one_step("Drag Node");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(c.view->undo_stack.command(0)->childCount(), commands);

        // The nodes every wire (and the pin) ends on.  A node that came from
        // the split is "+"; every node a wire ends on is one of the view's.
        QStringList got;
        auto end_name = [&](node_data* n) {
            if (n == nullptr)
                return QString("none");
            if (!c.view->nodes().contains(n))
                return QString("(gone)");
            return names.value(n, "+");
        };
        for (object_data* w : wires) {
            if (w->node1 == nullptr || !c.doc.scene->objects().contains(w))
                continue;
            if (ends.contains(names.value(w) + ":"))
                got << names.value(w) + ":" + end_name(w->node1) + "-" + end_name(w->node2);
        }
        if (pin != nullptr)
            got << "pin:" + end_name(pin->node1);
        QCOMPARE(got.join(' '), ends);

        // Every wire's points sit on its nodes, and every node lists exactly
        // the wires ending on it.
        for (object_data* w : wires) {
            QCOMPARE(w->point1, w->node1->point);
            QCOMPARE(w->point2, w->node2->point);
            QVERIFY(w->node1->wires.contains(w) && w->node2->wires.contains(w));
        }
        for (node_data* n : c.view->nodes())
            for (object_data* w : n->wires)
                QVERIFY(w->node1 == n || w->node2 == n);
        // The dragged end lies at the drop point, and the hover state names
        // the node it lies on now.
        node_data* dragged = first_end ? wires.first()->node1 : wires.first()->node2;
        QCOMPARE(dragged->point, drop);
        QCOMPARE(c.view->hover_wire, wires.first());
        QCOMPARE(c.view->hover_wire_end, dragged);
        QCOMPARE(name_of(dragged, names), hovered_end);

        c.expect_undo_and_redo(snap, before);
        c.view->undo_stack.undo();
        QCOMPARE(c.state(snap), before);
    }

    // A wire end dropped on the wire's other end joins the two, and the join
    // takes the wire out of the document: the hover state lets go of it, so
    // that the next press drags nothing that has left the document.
    void drag_end_onto_other_end()
    {
        node_canvas c(true);
        c.tool(tool_code::node_edit);
        node_data* a = c.node(0, 0);
        node_data* b = c.node(50000, 0);
        object_data* w = c.wire(a, b);
        command_snapshot snap(c.view);
        snap.watch(w);
        const QStringList before = c.state(snap);

        c.drag(QPoint(500, 0), QPoint(50000, 0));
        QCOMPARE(c.view->undo_stack.count(), 1);
        QVERIFY(!c.doc.scene->objects().contains(w));
        QCOMPARE(c.view->hover_wire, nullptr);
        QCOMPARE(c.view->hover_wire_end, nullptr);

        // Pressing again where the end was grabs nothing.
        c.press_here(QPoint(50000, 0));
        QVERIFY(!window->operation_active);
        c.release(QPoint(80000, 30000));
        QCOMPARE(c.view->undo_stack.count(), 1);

        c.view->undo_stack.undo();
        QCOMPARE(c.state(snap), before);
    }

    // ---- node edit: dragging a vertex --------------------------------------------

    void drag_vertex_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QPoint>("grab");
        QTest::addColumn<QPoint>("drop");
        QTest::addColumn<int>("index");
        QTest::addColumn<QPoint>("moved_to");

        // Vertex edits snap to the artistic grid (2500).
        QTest::newRow("polyline middle") << int(object_type::polyline) << QPoint(20300, 0)
                                         << QPoint(25300, 5000) << 1 << QPoint(25000, 5000);
        QTest::newRow("polyline first") << int(object_type::polyline) << QPoint(200, -200)
                                        << QPoint(-4000, -7000) << 0 << QPoint(-5000, -7500);
        QTest::newRow("polygon first") << int(object_type::polygon) << QPoint(300, 300)
                                       << QPoint(-2200, 300) << 0 << QPoint(-2500, 0);
        QTest::newRow("polygon last") << int(object_type::polygon) << QPoint(0, 19700)
                                      << QPoint(0, 30000) << 3 << QPoint(0, 30000);
    }
    void drag_vertex()
    {
        QFETCH(int, type);
        QFETCH(QPoint, grab);
        QFETCH(QPoint, drop);
        QFETCH(int, index);
        QFETCH(QPoint, moved_to);
        node_canvas c(true);
        c.tool(tool_code::node_edit);
        QVector<QPoint> points{{0, 0}, {20000, 0}, {20000, 20000}};
        if (type == object_type::polygon)
            points << QPoint(0, 20000);
        object_data* shape = c.chain(type, points);
        command_snapshot snap(c.view);
        const QStringList before = c.state(snap);

        c.hover(grab);
        QCOMPARE(c.view->hover_shape, shape);
        QCOMPARE(int(c.view->hover_on_vertex), 1);
        QCOMPARE(c.view->hover_index, index);
        c.press_here(grab);
        QVERIFY(window->operation_active);
        QCOMPARE(press_point, points.at(index));
        QCOMPARE(int(shape->moving), 1);
        c.move(drop, Qt::LeftButton);
        QCOMPARE(drag_offset, moved_to - points.at(index));
        c.release(drop);

        c.expect_one_step("Drag Node");
        QVector<QPoint> expected = points;
        expected[index] = moved_to;
        QCOMPARE(shape->points, expected);
        c.expect_undo_and_redo(snap, before);
    }

    // ---- drags that commit nothing ---------------------------------------------

    // A release at the start, or less than half a grid step from it, pushes
    // nothing and leaves no moving flag; so does a component-edit press on
    // nothing, and on a pad (pads are not dragged).
    void zero_offset_pushes_nothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QPoint>("offset");   // from the grab point
        QTest::addColumn<bool>("operation");  // the press starts one

        QTest::newRow("wire end, back at start") << "wire end" << QPoint(0, 0) << true;
        QTest::newRow("wire end, 0.4 step") << "wire end" << QPoint(4000, -4900) << true;
        QTest::newRow("vertex, back at start") << "vertex" << QPoint(0, 0) << true;
        QTest::newRow("vertex, 0.4 step") << "vertex" << QPoint(1000, -1200) << true;
        QTest::newRow("wire without end") << "wire" << QPoint(30000, 0) << false;
        QTest::newRow("nothing hovered") << "nothing" << QPoint(30000, 0) << false;
        QTest::newRow("ident, back at start") << "ident" << QPoint(0, 0) << true;
        QTest::newRow("ident, 0.4 step") << "ident" << QPoint(1000, -1000) << true;
        QTest::newRow("component edit on nothing") << "text nothing" << QPoint(30000, 0) << true;
        QTest::newRow("pad") << "pad" << QPoint(30000, 0) << true;
    }
    void zero_offset_pushes_nothing()
    {
        QFETCH(QString, what);
        QFETCH(QPoint, offset);
        QFETCH(bool, operation);
        const bool board = what == "pad";
        node_canvas c(!board);
        const bool component_tool = what == "ident" || what == "text nothing" || board;
        c.tool(component_tool ? tool_code::component_edit : tool_code::node_edit);
        node_data* a = c.node(0, 0);
        node_data* b = c.node(50000, 0);
        c.wire(a, b, board ? 7 : 2);
        c.chain(object_type::polyline, {{0, 30000}, {20000, 30000}});
        object_data* ident = nullptr;
        object_data* value = nullptr;
        object_data* pad = nullptr;
        if (board) {
            node_data* pad_node = c.node(0, -40000);
            pad = c.doc.terminal(object_type::pad, pad_node, 7, 8, 6000);
            c.part(ident, value, QPoint(20000, -60000), 5, {pad});
        } else {
            c.part(ident, value, QPoint(20000, -60000), 0);
        }
        command_snapshot snap(c.view);
        const QStringList before = c.state(snap);

        QPoint grab(500, 0);
        if (what == "vertex")
            grab = QPoint(20200, 30000);
        else if (what == "wire")
            grab = QPoint(25000, 0);
        else if (what == "nothing" || what == "text nothing")
            grab = QPoint(-100000, 100000);
        else if (what == "ident")
            grab = c.hit_point(ident);
        else if (what == "pad")
            grab = QPoint(0, -40000);
        // Component edit presses where the mouse is but tracks grid points:
        // the offsets count from the grid point nearest the grab.
        QPoint base = grab;
        if (what == "ident") {
            base = c.view->nearest_grid_point(grab.x(), grab.y());
            QVERIFY(qAbs(base.x() - grab.x()) < 1250 && qAbs(base.y() - grab.y()) < 1250);
        }

        c.hover(grab);
        if (what == "ident")
            QCOMPARE(c.view->hover_ident, ident);
        if (what == "pad")
            QCOMPARE(c.view->hover_pad, pad);
        c.press_here(grab);
        QCOMPARE(window->operation_active, operation);
        c.move(base + offset / 2, Qt::LeftButton);
        c.release(base + offset);

        QCOMPARE(c.view->undo_stack.count(), 0);
        QVERIFY(!window->operation_active);
        QVERIFY(!c.any_moving_flag());
        QCOMPARE(drag_offset, QPoint(0, 0));
        QCOMPARE(c.state(snap), before);
    }

    // ---- node edit: the hover state ----------------------------------------------

    // After each path of moves (from far away) the hover fields name what
    // lies under the mouse.
    void hover_follows_mouse_data()
    {
        QTest::addColumn<QList<QPoint>>("path");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("on_vertex");
        QTest::addColumn<int>("index");  // -1: not compared

        using P = QList<QPoint>;
        QTest::newRow("end within 5 px") << P{{500, 0}} << "w"
                                         << "a"
                                         << "-" << -1 << -1;
        QTest::newRow("second end") << P{{49800, 0}} << "w"
                                    << "b"
                                    << "-" << -1 << -1;
        QTest::newRow("end held close by") << P{{500, 0}, {300, 100}} << "w"
                                           << "a"
                                           << "-" << -1 << -1;
        // Moving away along the wire keeps the wire without an end.
        QTest::newRow("away along the wire") << P{{500, 0}, {5000, 0}} << "w"
                                             << "-"
                                             << "-" << -1 << -1;
        QTest::newRow("back onto the end") << P{{500, 0}, {5000, 0}, {200, 0}} << "w"
                                           << "a"
                                           << "-" << -1 << -1;
        QTest::newRow("middle of the wire") << P{{25000, 0}} << "w"
                                            << "-"
                                            << "-" << -1 << -1;
        QTest::newRow("off everything") << P{{500, 0}, {25000, 20000}} << "-"
                                        << "-"
                                        << "-" << -1 << -1;
        // Polygon v0 (0,40000) v1 (20000,40000) v2 (20000,60000) v3 (0,60000).
        QTest::newRow("polygon vertex") << P{{19800, 59800}} << "-"
                                        << "-"
                                        << "poly" << 1 << 2;
        QTest::newRow("polygon segment") << P{{10000, 40000}} << "-"
                                         << "-"
                                         << "poly" << 0 << 1;
        QTest::newRow("polygon closing segment") << P{{0, 50000}} << "-"
                                                 << "-"
                                                 << "poly" << 0 << 0;
        QTest::newRow("from wire to polygon") << P{{500, 0}, {10000, 60000}} << "-"
                                              << "-"
                                              << "poly" << 0 << 3;
        QTest::newRow("from segment to vertex") << P{{10000, 40000}, {20100, 40100}} << "-"
                                                << "-"
                                                << "poly" << 1 << 1;
        QTest::newRow("vertex held close by") << P{{19800, 59800}, {20100, 60100}} << "-"
                                              << "-"
                                              << "poly" << 1 << 2;
        // A member of a component is never hovered.
        QTest::newRow("component member") << P{{10000, -40000}} << "-"
                                          << "-"
                                          << "-" << -1 << -1;
    }
    void hover_follows_mouse()
    {
        QFETCH(QList<QPoint>, path);
        QFETCH(QString, wire);
        QFETCH(QString, end);
        QFETCH(QString, shape);
        QFETCH(int, on_vertex);
        QFETCH(int, index);
        node_canvas c(true);
        c.tool(tool_code::node_edit);
        QHash<const void*, QString> names;
        node_data* a = c.node(0, 0);
        node_data* b = c.node(50000, 0);
        names.insert(a, "a");
        names.insert(b, "b");
        names.insert(c.wire(a, b), "w");
        names.insert(
            c.chain(object_type::polygon, {{0, 40000}, {20000, 40000}, {20000, 60000}, {0, 60000}}),
            "poly");
        object_data* member = c.chain(object_type::polyline, {{0, -40000}, {20000, -40000}});
        c.doc.component({member}, QPoint(0, -40000));
        object_data* selected = c.chain(object_type::polyline, {{0, 90000}, {20000, 90000}});
        set_object_selected(selected, true);

        c.move(c.far_away);
        for (const QPoint& p : path)
            c.move(p);
        QCOMPARE(name_of(c.view->hover_wire, names), wire);
        QCOMPARE(name_of(c.view->hover_wire_end, names), end);
        QCOMPARE(name_of(c.view->hover_shape, names), shape);
        if (on_vertex >= 0)
            QCOMPARE(int(c.view->hover_on_vertex), on_vertex);
        if (index >= 0)
            QCOMPARE(c.view->hover_index, index);
        // Node edit never hovers texts or pads.
        QCOMPARE(c.view->hover_ident, nullptr);
        QCOMPARE(c.view->hover_value, nullptr);
        QCOMPARE(c.view->hover_pad, nullptr);
        // A change of the hover state clears the selection.
        QVERIFY(c.view->selected_objects.isEmpty());
        QCOMPARE(int(selected->selected), 0);
    }

    // Leaving a hovered vertex along either of its segments hovers that
    // segment: the vertex is not grabbed from afar, and the menu is the one
    // of a segment.
    void vertex_left_along_segment_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("segment");
        QTest::newRow("segment ending at the vertex") << QPoint(15000, 0) << 1;
        QTest::newRow("segment starting at the vertex") << QPoint(20000, 5000) << 2;
    }
    void vertex_left_along_segment()
    {
        QFETCH(QPoint, to);
        QFETCH(int, segment);
        node_canvas c(true);
        c.tool(tool_code::node_edit);
        object_data* line = c.chain(object_type::polyline, {{0, 0}, {20000, 0}, {20000, 20000}});
        c.hover(QPoint(20100, 100));
        QCOMPARE(c.view->hover_shape, line);
        QCOMPARE(int(c.view->hover_on_vertex), 1);
        QCOMPARE(c.view->hover_index, 1);

        c.move(to);
        QCOMPARE(c.view->hover_shape, line);
        QCOMPARE(int(c.view->hover_on_vertex), 0);
        QCOMPARE(c.view->hover_index, segment);
        c.press_here(to);
        QVERIFY(!window->operation_active);
        c.release(to + QPoint(10000, 10000));
        QCOMPARE(c.view->undo_stack.count(), 0);
    }

    // On a board only objects spanning the current layer are hovered, unless
    // node edit acts on all layers; hidden layers are never hovered.
    void hover_layers_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("all_layers");
        QTest::addColumn<bool>("hide_bottom");
        QTest::addColumn<int>("hovered_layer");  // 0: none
        QTest::newRow("top layer") << 7 << false << false << 7;
        QTest::newRow("bottom layer") << 8 << false << false << 8;
        QTest::newRow("all layers, first listed") << 7 << true << false << 8;
        QTest::newRow("all layers, bottom hidden") << 7 << true << true << 7;
        QTest::newRow("bottom hidden") << 8 << false << true << 0;
        QTest::newRow("silk layer") << 5 << false << false << 0;
    }
    void hover_layers()
    {
        QFETCH(int, current);
        QFETCH(bool, all_layers);
        QFETCH(bool, hide_bottom);
        QFETCH(int, hovered_layer);
        node_canvas c(false);
        c.tool(tool_code::node_edit);
        object_data* top = c.wire(c.node(0, 0), c.node(50000, 0), 7);
        object_data* bottom = c.wire(c.node(0, 0), c.node(50000, 0), 8);
        c.view->current_layer = static_cast<quint8>(current);
        edit_node_all_layers = all_layers;
        if (hide_bottom)
            c.view->layer_flags[8].shown = 0;

        c.hover(QPoint(500, 0));
        object_data* expected = hovered_layer == 7 ? top : hovered_layer == 8 ? bottom : nullptr;
        QCOMPARE(c.view->hover_wire, expected);
        if (expected != nullptr)
            QCOMPARE(c.view->hover_wire_end, expected->node1);
    }

    // ---- component edit ----------------------------------------------------------

    void component_drag_data()
    {
        QTest::addColumn<bool>("ident");
        QTest::newRow("ident") << true;
        QTest::newRow("value") << false;
    }
    void component_drag()
    {
        QFETCH(bool, ident);
        node_canvas c(true);
        c.tool(tool_code::component_edit);
        object_data* ident_text = nullptr;
        object_data* value_text = nullptr;
        object_data* body = c.doc.box(object_type::rectangle, -10000, -30000, 20000, 20000, 0);
        component_data* part = c.part(ident_text, value_text, QPoint(0, 0), 0, {body});
        object_data* text = ident ? ident_text : value_text;
        object_data* other = ident ? value_text : ident_text;
        command_snapshot snap(c.view);
        const QStringList before = c.state(snap);
        const QPoint text_at = text->point1;
        const QPoint other_at = other->point1;
        const QPoint anchor = part->anchorpoint;

        const QPoint hit = c.hit_point(text);
        const QPoint grab = c.view->nearest_grid_point(hit.x(), hit.y());
        // On the text and on the artistic grid, so the offset is exact.
        c.hover(hit);
        QCOMPARE(ident ? c.view->hover_ident : c.view->hover_value, text);
        QCOMPARE(ident ? c.view->hover_value : c.view->hover_ident, nullptr);
        c.press_here(hit);
        QVERIFY(window->operation_active);
        QCOMPARE(press_point, hit);
        QCOMPARE(int(text->moving), 1);
        QCOMPARE(int(other->moving), 0);
        const QPoint drop = grab + QPoint(7500, -5000);
        c.move(drop, Qt::LeftButton);
        QCOMPARE(drag_offset, c.view->snap_to_grid(drop.x() - hit.x(), drop.y() - hit.y()));
        c.release(drop);
        const QPoint offset = c.view->snap_to_grid(drop.x() - hit.x(), drop.y() - hit.y());
        QVERIFY(offset != QPoint(0, 0));

        c.expect_one_step(ident ? "Drag Ident" : "Drag Value");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(c.view->undo_stack.command(0)->childCount(), 1);
        QCOMPARE(text->point1, text_at + offset);
        QCOMPARE(other->point1, other_at);
        QCOMPARE(part->anchorpoint, anchor);
        c.expect_undo_and_redo(snap, before);
    }

    // The first value, pad or ident hit in list order is hovered, and held
    // while it is still hit.
    void component_hover()
    {
        node_canvas c(false);
        c.tool(tool_code::component_edit);
        object_data* ident = nullptr;
        object_data* value = nullptr;
        object_data* pad = c.doc.terminal(object_type::pad, c.node(0, 0), 7, 8, 6000);
        c.part(ident, value, QPoint(20000, 0), 5, {pad});
        object_data* selected = c.chain(object_type::polyline, {{0, 90000}, {20000, 90000}}, 3);
        set_object_selected(selected, true);

        c.move(c.far_away);
        QVERIFY(c.view->selected_objects.isEmpty());
        c.move(c.hit_point(ident));
        QCOMPARE(c.view->hover_ident, ident);
        QCOMPARE(c.view->hover_value, nullptr);
        QCOMPARE(c.view->hover_pad, nullptr);
        c.move(c.hit_point(value));
        QCOMPARE(c.view->hover_value, value);
        QCOMPARE(c.view->hover_ident, nullptr);
        c.move(QPoint(1000, 1000));
        QCOMPARE(c.view->hover_pad, pad);
        QCOMPARE(c.view->hover_value, nullptr);
        // Node edit's fields stay clear.
        QCOMPARE(c.view->hover_wire, nullptr);
        QCOMPARE(c.view->hover_shape, nullptr);
        c.move(c.far_away);
        QCOMPARE(c.view->hover_pad, nullptr);

        // Leaving the tool clears the hover state.
        c.move(c.hit_point(ident));
        QCOMPARE(c.view->hover_ident, ident);
        c.tool(tool_code::select);
        QCOMPARE(c.view->hover_ident, nullptr);
    }

    // ---- right press -------------------------------------------------------------

    void right_press_menus_data()
    {
        QTest::addColumn<quint8>("tool");
        QTest::addColumn<QString>("hover");
        QTest::addColumn<bool>("menu_shown");
        QTest::addColumn<bool>("null_menu");

        const quint8 node = tool_code::node_edit;
        const quint8 comp = tool_code::component_edit;
        QTest::newRow("node: nothing") << node << "nothing" << false << false;
        QTest::newRow("node: wire end") << node << "wire end" << true << false;
        QTest::newRow("node: wire") << node << "wire" << true << false;
        QTest::newRow("node: triangle vertex") << node << "triangle vertex" << false << false;
        QTest::newRow("node: triangle segment") << node << "triangle segment" << true << false;
        QTest::newRow("node: square vertex") << node << "square vertex" << true << false;
        QTest::newRow("node: 2-point line vertex") << node << "short vertex" << false << false;
        QTest::newRow("node: 2-point line segment") << node << "short segment" << true << false;
        QTest::newRow("node: 3-point line vertex") << node << "long vertex" << true << false;
        QTest::newRow("node: wire end, no menu") << node << "wire end" << true << true;
        QTest::newRow("comp: nothing") << comp << "nothing" << false << false;
        QTest::newRow("comp: ident") << comp << "ident" << true << false;
        QTest::newRow("comp: value") << comp << "value" << true << false;
        QTest::newRow("comp: pad") << comp << "pad" << true << false;
        QTest::newRow("comp: pad, no menu") << comp << "pad" << true << true;
    }
    void right_press_menus()
    {
        QFETCH(quint8, tool);
        QFETCH(QString, hover);
        QFETCH(bool, menu_shown);
        QFETCH(bool, null_menu);
        node_canvas c(false);
        c.tool(tool);
        c.view->current_layer = 7;
        c.wire(c.node(0, 0), c.node(50000, 0), 7);
        c.chain(object_type::polygon, {{0, 20000}, {20000, 20000}, {20000, 40000}}, 7);
        c.chain(object_type::polygon,
                {{40000, 20000}, {60000, 20000}, {60000, 40000}, {40000, 40000}}, 7);
        c.chain(object_type::polyline, {{0, 60000}, {20000, 60000}}, 7);
        c.chain(object_type::polyline, {{40000, 60000}, {60000, 60000}, {60000, 80000}}, 7);
        object_data* ident = nullptr;
        object_data* value = nullptr;
        c.doc.terminal(object_type::pad, c.node(0, -40000), 7, 8, 6000);
        c.part(ident, value, QPoint(20000, -40000), 5);

        const QHash<QString, QPoint> spots{
            {"nothing", QPoint(-100000, 100000)},
            {"wire end", QPoint(300, 0)},
            {"wire", QPoint(25000, 0)},
            {"triangle vertex", QPoint(20000, 20000)},
            {"triangle segment", QPoint(10000, 20000)},
            {"square vertex", QPoint(60000, 40000)},
            {"short vertex", QPoint(20000, 60000)},
            {"short segment", QPoint(10000, 60000)},
            {"long vertex", QPoint(60000, 60000)},
            {"pad", QPoint(0, -40000)},
        };
        QPoint at = spots.value(hover);
        if (hover == "ident")
            at = c.hit_point(ident);
        else if (hover == "value")
            at = c.hit_point(value);

        QMenu own_menu;
        own_menu.addAction("entry");
        QMenu*& menu =
            tool == tool_code::node_edit ? window->node_edit_menu : window->component_edit_menu;
        menu = null_menu ? nullptr : &own_menu;
        c.view->popup_pos = QPoint(-1, -1);

        c.hover(at);
        const mouse_input input = c.view->input_at(at, Qt::RightButton);
        c.view->mouse_press(input);
        if (!null_menu)
            QCOMPARE(own_menu.isVisible(), menu_shown);
        if (tool == tool_code::node_edit)
            QCOMPARE(c.view->popup_pos, menu_shown ? input.global_pos : QPoint(-1, -1));
        // A right press starts nothing.
        QVERIFY(!window->operation_active);
        QCOMPARE(c.view->undo_stack.count(), 0);
        own_menu.hide();
        menu = nullptr;
    }

    // ---- real events -------------------------------------------------------------

    // The same wire-end drag through the toolkit's mouse events.
    void real_mouse_events()
    {
        node_canvas c(true);
        c.tool(tool_code::node_edit);
        node_data* a = c.node(0, 0);
        node_data* b = c.node(50000, 0);
        object_data* w = c.wire(a, b);
        QWidget* port = c.view->viewport();
        const auto pixel = [&](int x, int y) { return c.view->mapFromScene(QPointF(x, y)); };

        QTest::mouseMove(port, pixel(-30000, -25000));
        QTest::mouseMove(port, pixel(200, 0));
        QCOMPARE(c.view->hover_wire, w);
        QCOMPARE(c.view->hover_wire_end, a);
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, pixel(200, 0));
        QVERIFY(window->operation_active);
        QTest::mouseMove(port, pixel(15000, 10000));
        QTest::mouseMove(port, pixel(30000, 20000));
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, pixel(30000, 20000));

        QVERIFY(!window->operation_active);
        QCOMPARE(c.view->undo_stack.count(), 1);
        QCOMPARE(c.view->undo_stack.text(0), QString("Drag Node"));
        QCOMPARE(a->point, QPoint(30000, 20000));
        QCOMPARE(w->point1, QPoint(30000, 20000));
        c.view->undo_stack.undo();
        QCOMPARE(a->point, QPoint(0, 0));
        QCOMPARE(w->point1, QPoint(0, 0));
    }
};

}  // namespace

TARNIX_TEST(tst_node_edit)
#include "tst_node_edit.moc"
