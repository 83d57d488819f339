// The drawing and placing tools: the circle and rectangle from their press
// and release points (and refused without extent), wires and tracks with
// their nodes, junction splits and route ends in one "Insert Wire" macro,
// "Finish here", polyline and polygon vertices, the five objects placed
// through their property dialog, the place tool with its idstamps and idents,
// set origin and the ruler.  Most cases drive the view's press, move and
// release functions with scene points (a move first, since only the first
// press of an operation is snapped); two send real events to the viewport.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/win_object_prop.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/units.h"

#include <QLineEdit>
#include <QLabel>
#include <QTest>
#include <QUndoCommand>

namespace {

using canvas_test::footprint_file;
using canvas_test::project_file;
using canvas_test::symbol_file;

// One document in the shown view of the mouse tests (800 x 600 pixels at 100
// scene units per pixel, centred on 0, 0), current and listed among the
// file's documents while it lives, with the mouse on it.
struct tool_canvas : canvas_test::document, canvas_test::mouse_driver {
    explicit tool_canvas(bool schematic, int type = project_file)
        : document(schematic, type), mouse_driver(document::view.get())
    {
        canvas_test::show_mouse_view(document::view.get());
        graphic_views.append(document::view.get());
    }
    ~tool_canvas() { graphic_views.removeAll(document::view.get()); }
    using document::view;

    // ---- records

    object_data* wire(node_data* a, node_data* b, int layer)
    {
        return document::wire(a, b, layer, 1000);
    }
    object_data* terminal(int type, node_data* n, int number)
    {
        auto* t = new object_data(static_cast<quint8>(type));
        const bool copper = type == object_type::pad || type == object_type::via;
        t->layerfrom = copper ? 7 : 0;
        t->layerto = copper ? 8 : 0;
        t->node1 = n;
        t->point1 = n->point;
        t->number = number;
        t->text = QString::number(number);
        t->textposition = 'R';
        t->shape = type == object_type::pin ? quint8(pin_shape::line) : quint8(pad_shape::round);
        t->width = t->height = 6000;
        t->drill = 3000;
        t->text_height = 10;
        n->terminal = t;
        return add(t);
    }
    // A symbol (body box and one pin) or a footprint (one pad) at x, with
    // the ident given.
    component_data* part(const QString& ident, int x)
    {
        auto* c = new component_data;
        c->alias = "U";
        c->name = ident;
        c->value = "74HC00";
        node_data* n = node(x, 0);
        object_data* t = terminal(view->is_schematic ? object_type::pin : object_type::pad, n, 1);
        add_to_component(c, t);
        if (view->is_schematic)
            add_to_component(c, rect(x + 10000, -10000, 20000, 20000, 0, false, 500));
        update_component_rect(c);
        c->anchorpoint = QPoint(x, 0);
        view->components.append(c);
        return c;
    }

    QList<object_data*> objects_of_type(quint8 type) const
    {
        QList<object_data*> found;
        for (object_data* o : scene.objects())
            if (o->type == type)
                found.append(o);
        return found;
    }
    node_data* node_at(const QPoint& p) const
    {
        for (node_data* n : view->nodes())
            if (n->point == p)
                return n;
        return nullptr;
    }
    int nodes_at(const QPoint& p) const
    {
        int count = 0;
        for (node_data* n : view->nodes())
            if (n->point == p)
                ++count;
        return count;
    }
};

// The undo stack as a list of step texts.
QStringList steps(const QUndoStack& stack)
{
    QStringList texts;
    for (int i = 0; i < stack.count(); ++i)
        texts << stack.text(i);
    return texts;
}

class tst_tools : public QObject {
    Q_OBJECT

    win_main* window = nullptr;
    document_style_data saved_style;
    bool saved_y_axis_up = true;
    int saved_unit = 0;
    QList<prompt::message> messages;

private slots:
    void initTestCase() { window = canvas_test::open_main_window(); }
    void cleanupTestCase() { canvas_test::close_main_window(window); }
    void init()
    {
        canvas_test::reset_mouse_state(window);
        reset_connectivity_state();
        saved_style = document_style;
        saved_y_axis_up = y_axis_up;
        saved_unit = current_unit;
        idstamp_counter = 0;
        messages.clear();
        prompt::set_responder([this](const prompt::message& m) {
            messages.append(m);
            return 0;
        });
    }
    void cleanup()
    {
        prompt::set_responder({});
        prompt::set_dialog_responder({});
        document_style = saved_style;
        y_axis_up = saved_y_axis_up;
        current_unit = saved_unit;
        window->operation_active = false;
        float_objects.clear();
        float_components.clear();
        float_nodes.clear();
        clipboard_empty();
        current_view = nullptr;
        current_scene = nullptr;
    }

    // ---- circle and rectangle --------------------------------------------------

    // The shape spans the press and release points (both inclusive), however
    // far the last preview paint was from the release; one macro named after
    // the tool's action; a filled shape has no pen.
    void box_shape_spans_press_and_release_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("filled");
        QTest::newRow("sheet rectangle") << true << int(tool_code::rectangle) << false;
        QTest::newRow("sheet circle, filled") << true << int(tool_code::circle) << true;
        QTest::newRow("board rectangle, filled") << false << int(tool_code::rectangle) << true;
    }
    void box_shape_spans_press_and_release()
    {
        QFETCH(bool, schematic);
        QFETCH(int, tool);
        QFETCH(bool, filled);
        document_style.SCH_fill_polygon = filled;
        document_style.PCB_fill_polygon = filled;
        document_style.PCB_grid_size = 50.0;  // thou: a grid of 5000
        document_style.PCB_grid_thou = 1;
        tool_canvas c(schematic);
        c.view->set_tool(static_cast<quint8>(tool));

        c.press(QPoint(10000, 10000));
        QVERIFY(window->operation_active);
        QVERIFY(c.view->new_shape != nullptr);
        // A preview painted halfway, then the mouse goes on without a paint.
        c.move(QPoint(5000, 0), Qt::LeftButton, Qt::ControlModifier);
        c.view->show_preview = 1;
        c.view->refresh_preview();
        c.release(QPoint(0, 5000), Qt::ControlModifier);

        const QList<object_data*> shapes = c.objects_of_type(
            tool == tool_code::circle ? object_type::ellipse : object_type::rectangle);
        QCOMPARE(shapes.size(), 1);
        object_data* shape = shapes.first();
        QCOMPARE(shape->point1, QPoint(0, 5000));
        QCOMPARE(shape->width, 10001);
        QCOMPARE(shape->height, 5001);
        QVERIFY(shape->bbox.left() <= 0 && shape->bbox.right() >= 10000);
        QCOMPARE(int(shape->layerfrom), schematic ? 0 : int(c.view->current_layer));
        QCOMPARE(shape->fill, quint8(filled ? 1 : 0));
        QCOMPARE(shape->penwidth, filled ? 0.0 : double(c.view->layer_pen_width()));
        QCOMPARE(steps(c.view->undo_stack),
                 QStringList{tool == tool_code::circle ? "Insert Circle" : "Insert Rectangle"});
        QVERIFY(!window->operation_active);
        QCOMPARE(c.view->new_shape, nullptr);

        c.view->undo_stack.undo();
        QVERIFY(!c.scene.objects().contains(shape));
        c.view->undo_stack.redo();
        QVERIFY(c.scene.objects().contains(shape));
        QCOMPARE(shape->point1, QPoint(0, 5000));
    }

    // The same drag through real mouse events on the viewport.
    void rectangle_through_viewport_events()
    {
        tool_canvas c(true);
        c.view->set_tool(tool_code::rectangle);
        QWidget* viewport = c.view->viewport();
        const QPoint from = c.view->mapFromScene(QPointF(10000, 10000));
        const QPoint to = c.view->mapFromScene(QPointF(0, 5000));
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseEvent(QTest::MouseMove, viewport, Qt::NoButton, Qt::ControlModifier, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, to);

        const QList<object_data*> shapes = c.objects_of_type(object_type::rectangle);
        QCOMPARE(shapes.size(), 1);
        QCOMPARE(shapes.first()->point1, QPoint(0, 5000));
        QCOMPARE(shapes.first()->width, 10001);
        QCOMPARE(shapes.first()->height, 5001);
        QCOMPARE(steps(c.view->undo_stack), QStringList{"Insert Rectangle"});
    }

    // A release without width or height is refused with a warning; nothing
    // is added, and the next press starts a new shape at the mouse.
    void box_shape_without_extent_is_refused_data()
    {
        QTest::addColumn<QPoint>("release");
        QTest::newRow("same point") << QPoint(10000, 10000);
        QTest::newRow("same x") << QPoint(10000, 0);
        QTest::newRow("same y") << QPoint(0, 10000);
    }
    void box_shape_without_extent_is_refused()
    {
        QFETCH(QPoint, release);
        tool_canvas c(true);
        c.view->set_tool(tool_code::circle);
        c.press(QPoint(10000, 10000));
        c.release(release, Qt::ControlModifier);

        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().icon, QMessageBox::Warning);
        QCOMPARE(messages.first().title, QString("Error"));
        QCOMPARE(messages.first().text, QString("Can't finish here"));
        QVERIFY(messages.first().buttons.isEmpty());
        QVERIFY(c.objects_of_type(object_type::ellipse).isEmpty());
        QCOMPARE(c.view->undo_stack.count(), 0);
        QVERIFY(!window->operation_active);
        QCOMPARE(c.view->new_shape, nullptr);

        // Away from the refused shape (a square from it would end at
        // (35000, 35000)), the new press is where the mouse is.
        c.press(QPoint(35000, 20000));
        QCOMPARE(press_point, QPoint(35000, 20000));
        c.release(QPoint(20000, 5000), Qt::ControlModifier);
        const QList<object_data*> shapes = c.objects_of_type(object_type::ellipse);
        QCOMPARE(shapes.size(), 1);
        QCOMPARE(shapes.first()->point1, QPoint(20000, 5000));
    }

    // ---- wire tool ---------------------------------------------------------------

    // Two segments: three nodes and two wires joined at the middle node, in
    // one "Insert Wire" step that undo takes back whole.
    void two_segment_wire_is_one_step()
    {
        tool_canvas c(true);
        c.view->set_tool(tool_code::wire);
        c.press(QPoint(0, 0));
        QVERIFY(window->operation_active);
        c.press(QPoint(30000, 0));
        c.press(QPoint(30000, 20000));
        QVERIFY(window->operation_active);  // a route in free space goes on
        c.view->abort_operation();

        const QList<object_data*> wires = c.objects_of_type(object_type::wire);
        QCOMPARE(wires.size(), 2);
        QCOMPARE(c.view->nodes().size(), 3);
        QCOMPARE(wires[0]->point1, QPoint(0, 0));
        QCOMPARE(wires[0]->point2, QPoint(30000, 0));
        QCOMPARE(wires[1]->point2, QPoint(30000, 20000));
        QCOMPARE(wires[0]->node2, wires[1]->node1);
        QCOMPARE(wires[0]->node2->wires, (QList<object_data*>{wires[0], wires[1]}));
        QCOMPARE(int(wires[0]->layerfrom), 2);
        QCOMPARE(wires[0]->penwidth, double(document_style.SCH_pen_width_wire));
        QVERIFY(c.view->selected_objects.isEmpty());
        QCOMPARE(steps(c.view->undo_stack), QStringList{"Insert Wire"});

        c.view->undo_stack.undo();
        QVERIFY(c.objects_of_type(object_type::wire).isEmpty());
        QVERIFY(c.view->nodes().isEmpty());
        c.view->undo_stack.redo();
        QCOMPARE(c.objects_of_type(object_type::wire), wires);
        QCOMPARE(c.view->nodes().size(), 3);
    }

    // Where a segment ends decides whether the route goes on: on a wire's
    // middle the wire is split there (a junction), on an existing node the
    // route ends at it, in free space it goes on.
    void segment_end_data()
    {
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<bool>("route_ends");
        QTest::addColumn<int>("wires");  // in the scene afterwards
        QTest::addColumn<int>("nodes");
        QTest::newRow("middle of a wire") << QPoint(20000, 0) << true << 3 << 4;
        QTest::newRow("end of a wire") << QPoint(40000, 0) << true << 2 << 3;
        QTest::newRow("free space") << QPoint(30000, 10000) << false << 2 << 4;
    }
    void segment_end()
    {
        QFETCH(QPoint, end);
        QFETCH(bool, route_ends);
        QFETCH(int, wires);
        QFETCH(int, nodes);
        tool_canvas c(true);
        node_data* a = c.node(0, 0);
        node_data* b = c.node(40000, 0);
        object_data* existing = c.wire(a, b, 2);
        c.view->set_tool(tool_code::wire);
        const QPoint start(end.x(), -20000);
        c.press(start);
        c.press(end);

        QCOMPARE(window->operation_active, !route_ends);
        QCOMPARE(c.objects_of_type(object_type::wire).size(), wires);
        QCOMPARE(c.view->nodes().size(), nodes);
        QCOMPARE(c.nodes_at(end), 1);
        node_data* end_node = c.node_at(end);
        const bool split = end == QPoint(20000, 0);
        QCOMPARE(c.scene.objects().contains(existing), !split);
        if (split) {
            // The two halves and the new wire meet at the junction.
            QCOMPARE(end_node->wires.size(), 3);
            QCOMPARE(a->wires.size(), 1);
            QCOMPARE(a->wires.first()->point2, end);
        }
        if (!route_ends)
            c.view->abort_operation();
        QCOMPARE(steps(c.view->undo_stack), QStringList{"Insert Wire"});

        c.view->undo_stack.undo();
        QCOMPARE(c.objects_of_type(object_type::wire), QList<object_data*>{existing});
        QCOMPARE(c.view->nodes(), (QList<node_data*>{a, b}));
        QCOMPARE(a->wires, QList<object_data*>{existing});
        QCOMPARE(b->wires, QList<object_data*>{existing});
    }

    // A press on the last point commits nothing; the next real segment still
    // starts there and opens the macro.
    void repeated_press_commits_nothing()
    {
        tool_canvas c(true);
        c.view->set_tool(tool_code::wire);
        c.press(QPoint(0, 0));
        c.press(QPoint(0, 0));
        QCOMPARE(c.view->undo_stack.count(), 0);
        QCOMPARE(c.view->nodes().size(), 0);
        c.press(QPoint(20000, 0));
        c.press(QPoint(20000, 0));
        c.press(QPoint(20000, 20000));
        c.view->abort_operation();

        const QList<object_data*> wires = c.objects_of_type(object_type::wire);
        QCOMPARE(wires.size(), 2);
        QCOMPARE(wires[0]->point1, QPoint(0, 0));
        QCOMPARE(wires[1]->point1, QPoint(20000, 0));
        QCOMPARE(c.view->nodes().size(), 3);
        QCOMPARE(steps(c.view->undo_stack), QStringList{"Insert Wire"});
        c.view->undo_stack.undo();
        QVERIFY(c.scene.objects().isEmpty());
    }

    // A board route from a pad takes the pad's net: the net is highlighted,
    // and the free node between the segments takes the start's net; the pad
    // it ends on keeps its own.
    void board_route_follows_the_start_net()
    {
        document_style.PCB_grid_size = 50.0;
        document_style.PCB_grid_thou = 1;
        document_style.grid_snap_mode = 'G';
        tool_canvas c(false);
        node_data* pad_node = c.node(0, 0);
        object_data* pad = c.terminal(object_type::pad, pad_node, 1);
        pad_node->net = 5;
        pad->net = 5;
        node_data* other_node = c.node(20000, 20000);
        object_data* other = c.terminal(object_type::pad, other_node, 2);
        other_node->net = 7;
        other->net = 7;
        // The crossing into the other net is the routing tests' business.
        drc_settings.drc_realtime = 0;
        c.view->set_tool(tool_code::wire);

        c.press(QPoint(0, 0));
        QCOMPARE(c.view->route_net, 5);
        QCOMPARE(net_highlight, quint8(1));
        QCOMPARE(pad->highlighted, quint8(1));
        QCOMPARE(other->highlighted, quint8(0));
        c.press(QPoint(20000, 0));
        QVERIFY(window->operation_active);
        c.press(QPoint(20000, 20000));
        QVERIFY(!window->operation_active);
        QCOMPARE(net_highlight, quint8(0));

        const QList<object_data*> tracks = c.objects_of_type(object_type::wire);
        QCOMPARE(tracks.size(), 2);
        QCOMPARE(int(tracks[0]->layerfrom), 7);
        QCOMPARE(tracks[0]->penwidth, double(document_style.PCB_pen_width_copper));
        QCOMPARE(tracks[0]->node1, pad_node);
        QCOMPARE(tracks[1]->node2, other_node);
        QCOMPARE(tracks[0]->node2->net, 5);
        QCOMPARE(other_node->net, 7);
        QCOMPARE(steps(c.view->undo_stack), QStringList{"Insert Wire"});
        QVERIFY(messages.isEmpty());
    }

    // "Finish here" commits the last segment to the point of the right press
    // and ends the route; on the last committed point it only ends it.
    void finish_here_data()
    {
        QTest::addColumn<QPoint>("popup");
        QTest::addColumn<int>("wires");
        QTest::newRow("elsewhere") << QPoint(20000, 20000) << 2;
        QTest::newRow("last point") << QPoint(20000, 0) << 1;
    }
    void finish_here()
    {
        QFETCH(QPoint, popup);
        QFETCH(int, wires);
        tool_canvas c(true);
        c.view->set_tool(tool_code::wire);
        c.press(QPoint(0, 0));
        c.press(QPoint(20000, 0));
        c.move(popup);
        popup_point = popup;  // where the right press opened the menu
        window->connection_finish_here();

        QVERIFY(!window->operation_active);
        QCOMPARE(c.objects_of_type(object_type::wire).size(), wires);
        QCOMPARE(c.objects_of_type(object_type::wire).last()->point2, popup);
        QCOMPARE(steps(c.view->undo_stack), QStringList{"Insert Wire"});
        // The next press starts a new route.
        c.press(QPoint(-20000, 0));
        QVERIFY(window->operation_active);
        QCOMPARE(c.view->new_wire->point1, QPoint(-20000, 0));
        c.view->abort_operation();
        QCOMPARE(c.view->undo_stack.count(), 1);
    }

    // A wire through real events: presses and the moves between them.
    void wire_through_viewport_events()
    {
        tool_canvas c(true);
        c.view->set_tool(tool_code::wire);
        c.real_events = true;
        for (const QPoint& p : {QPoint(0, 0), QPoint(20000, 0), QPoint(20000, 20000)}) {
            c.move(p);
            c.press_here(p);
            c.release_here(p);
        }
        c.view->abort_operation();
        const QList<object_data*> wires = c.objects_of_type(object_type::wire);
        QCOMPARE(wires.size(), 2);
        QCOMPARE(wires[1]->point1, QPoint(20000, 0));
        QCOMPARE(wires[1]->point2, QPoint(20000, 20000));
        QCOMPARE(c.view->nodes().size(), 3);
    }

    // ---- polyline and polygon ------------------------------------------------------

    // Each press adds the point pressed (a repeated press adds none); the end
    // drops the rubber vertex and adds the shape when enough points remain.
    void line_shape_vertices_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QList<QPoint>>("presses");
        QTest::addColumn<QList<QPoint>>("vertices");  // empty: nothing added
        QTest::addColumn<QString>("macro");
        const QPoint a(0, 0), b(20000, 0), d(20000, 20000);
        QTest::newRow("polyline") << int(tool_code::polyline) << QList<QPoint>{a, b, b, d}
                                  << QList<QPoint>{a, b, d} << "Insert Polyline";
        QTest::newRow("polyline of one segment") << int(tool_code::polyline) << QList<QPoint>{a, b}
                                                 << QList<QPoint>{a, b} << "Insert Polyline";
        QTest::newRow("polyline of one point")
            << int(tool_code::polyline) << QList<QPoint>{a, a} << QList<QPoint>{} << "";
        QTest::newRow("polygon") << int(tool_code::polygon) << QList<QPoint>{a, b, d}
                                 << QList<QPoint>{a, b, d} << "Insert Polygon";
        QTest::newRow("polygon of two points")
            << int(tool_code::polygon) << QList<QPoint>{a, b} << QList<QPoint>{} << "";
    }
    void line_shape_vertices()
    {
        QFETCH(int, tool);
        QFETCH(QList<QPoint>, presses);
        QFETCH(QList<QPoint>, vertices);
        QFETCH(QString, macro);
        tool_canvas c(true);
        c.view->set_tool(static_cast<quint8>(tool));
        for (const QPoint& p : presses) {
            c.press(p);
            QCOMPARE(press_point, p);
            c.release(p);
        }
        QVERIFY(window->operation_active);
        // The right press finishes the shape.
        c.view->mouse_press(c.view->input_at(QPoint(30000, 30000), Qt::RightButton));
        QVERIFY(!window->operation_active);

        const quint8 type =
            tool == tool_code::polygon ? object_type::polygon : object_type::polyline;
        const QList<object_data*> shapes = c.objects_of_type(type);
        if (vertices.isEmpty()) {
            QVERIFY(shapes.isEmpty());
            QCOMPARE(c.view->undo_stack.count(), 0);
            return;
        }
        QCOMPARE(shapes.size(), 1);
        QCOMPARE(QList<QPoint>(shapes.first()->points.begin(), shapes.first()->points.end()),
                 vertices);
        QCOMPARE(int(shapes.first()->layerfrom), 0);
        QCOMPARE(steps(c.view->undo_stack), QStringList{macro});
    }

    // ---- objects placed through their dialog -------------------------------------

    // Each tool builds its object at the press point, shows the dialog with
    // the tool's action text as title, and adds what the dialog accepted in
    // one macro of that name.  Terminals other than pins take over a node
    // without terminal (here a wire end); a pin gets a node of its own.
    void dialog_tools_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<int>("type_of_file");
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("object_type_code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("on_free_node");
        QTest::addColumn<bool>("takes_free_node");
        QTest::newRow("text on a sheet")
            << int(tool_code::text) << true << project_file << 0 << int(object_type::text)
            << "Text Properties" << false << false;
        QTest::newRow("text on a board")
            << int(tool_code::text) << false << project_file << 7 << int(object_type::text)
            << "Text Properties" << false << false;
        QTest::newRow("pin on a wire end")
            << int(tool_code::pin) << true << symbol_file << 0 << int(object_type::pin)
            << "Pin Properties" << true << false;
        QTest::newRow("port on a wire end")
            << int(tool_code::port) << true << project_file << 0 << int(object_type::port)
            << "Module Port Properties" << true << true;
        QTest::newRow("power on a wire end")
            << int(tool_code::power) << true << project_file << 0 << int(object_type::power)
            << "Power Port Properties" << true << true;
        QTest::newRow("power in free space")
            << int(tool_code::power) << true << project_file << 0 << int(object_type::power)
            << "Power Port Properties" << false << false;
        QTest::newRow("via on a track end")
            << int(tool_code::pad_via) << false << project_file << 7 << int(object_type::via)
            << "Via Properties" << true << true;
        QTest::newRow("pad in a footprint")
            << int(tool_code::pad_via) << false << footprint_file << 7 << int(object_type::pad)
            << "Pad Properties" << false << false;
    }
    void dialog_tools()
    {
        QFETCH(int, tool);
        QFETCH(bool, schematic);
        QFETCH(int, type_of_file);
        QFETCH(int, layer);
        QFETCH(int, object_type_code);
        QFETCH(QString, title);
        QFETCH(bool, on_free_node);
        QFETCH(bool, takes_free_node);
        document_style.grid_snap_mode = 'G';
        document_style.PCB_grid_size = 50.0;
        document_style.PCB_grid_thou = 1;
        tool_canvas c(schematic, type_of_file);
        c.view->current_layer = static_cast<quint8>(layer);
        const QPoint at(20000, 10000);
        node_data* free_node = nullptr;
        object_data* existing_wire = nullptr;
        if (on_free_node) {
            free_node = c.node(at.x(), at.y());
            existing_wire = c.wire(c.node(0, 10000), free_node, schematic ? 2 : 7);
        }
        const int nodes_before = c.view->nodes().size();

        QString seen_title;
        QWidget* seen_parent = nullptr;
        Qt::WindowFlags seen_flags;
        prompt::set_dialog_responder([&](QDialog* dialog) {
            seen_title = dialog->windowTitle();
            seen_parent = dialog->parentWidget();
            seen_flags = dialog->windowFlags();
            auto* properties = qobject_cast<win_object_prop*>(dialog);
            if (properties != nullptr && properties->object->type == object_type::text)
                properties->text_edit->setText("hello");
            // A port or power symbol needs a name.
            if (properties != nullptr && properties->name_edit != nullptr
                && properties->object->type != object_type::pin)
                properties->name_edit->setText("VCC");
            dialog->accept();
            return dialog->result();
        });
        c.view->set_tool(static_cast<quint8>(tool));
        c.click(at);

        QCOMPARE(seen_title, title);
        QCOMPARE(seen_parent, static_cast<QWidget*>(c.view.get()));
        QCOMPARE(seen_flags & modal_dialog_flags, modal_dialog_flags);
        const QList<object_data*> placed = c.objects_of_type(static_cast<quint8>(object_type_code));
        QCOMPARE(placed.size(), 1);
        object_data* object = placed.first();
        QCOMPARE(object->point1, at);
        QCOMPARE(steps(c.view->undo_stack), QStringList{QString(tool_action_texts[tool])});

        if (object_type_code == object_type::text) {
            QCOMPARE(object->text, QString("hello"));
            QCOMPARE(object->node1, nullptr);
            QCOMPARE(c.view->nodes().size(), nodes_before);
        } else {
            QVERIFY(object->node1 != nullptr);
            QCOMPARE(object->node1->terminal, object);
            QCOMPARE(object->node1->point, at);
            QCOMPARE(object->node1 == free_node, takes_free_node);
            QCOMPARE(c.view->nodes().size(), nodes_before + (takes_free_node ? 0 : 1));
            if (free_node != nullptr && !takes_free_node)
                QCOMPARE(free_node->terminal, nullptr);  // the pin's node is its own
        }

        // Undo takes all of it back, also the terminal of a node taken over.
        c.view->undo_stack.undo();
        QVERIFY(!c.scene.objects().contains(object));
        QCOMPARE(c.view->nodes().size(), nodes_before);
        if (free_node != nullptr) {
            QCOMPARE(free_node->terminal, nullptr);
            QCOMPARE(free_node->wires, QList<object_data*>{existing_wire});
        }
        c.view->undo_stack.redo();
        QCOMPARE(object->node1 == nullptr || object->node1->terminal == object, true);
    }

    // The initial values of a text come from the style of the document's
    // kind; on a board it starts mirrored on the bottom copper and above.
    void text_defaults_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("sheet") << true << 0 << 12 << true << false;
        QTest::newRow("board, CopperTop") << false << 7 << 20 << false << false;
        QTest::newRow("board, CopperBottom") << false << 8 << 20 << false << true;
        QTest::newRow("board, SilkBottom") << false << 10 << 20 << false << true;
    }
    void text_defaults()
    {
        QFETCH(bool, schematic);
        QFETCH(int, layer);
        QFETCH(int, height);
        QFETCH(bool, italic);
        QFETCH(bool, mirrored);
        document_style.SCH_font_height = 12;
        document_style.SCH_font_bold = 0;
        document_style.SCH_font_italic = 1;
        document_style.PCB_font_height = 20;
        document_style.PCB_font_bold = 1;
        document_style.PCB_font_italic = 0;
        tool_canvas c(schematic);
        c.view->current_layer = static_cast<quint8>(layer);
        // The dialog shows the values the object starts with; Ok keeps them.
        object_data seen(object_type::text);
        prompt::set_dialog_responder([&](QDialog* dialog) {
            auto* properties = qobject_cast<win_object_prop*>(dialog);
            seen = *properties->object;
            properties->text_edit->setText("T");
            dialog->accept();
            return dialog->result();
        });
        c.view->set_tool(tool_code::text);
        c.click(QPoint(0, 0));
        QCOMPARE(int(seen.text_height), height);
        QCOMPARE(seen.italic, quint8(italic ? 1 : 0));
        QCOMPARE(seen.bold, quint8(schematic ? 0 : 1));
        QCOMPARE(seen.textmirror, quint8(mirrored ? 1 : 0));
        QCOMPARE(seen.textposition, 'R');
        QCOMPARE(int(seen.layerfrom), layer);
        const QList<object_data*> texts = c.objects_of_type(object_type::text);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first()->textmirror, quint8(mirrored ? 1 : 0));
    }

    // A pad takes the lowest free pad number and shows it; the dialog may
    // change it.  A pin likewise takes the lowest free pin number.
    void first_free_numbers_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("set_number");  // 0: leave the dialog's
        QTest::addColumn<int>("number");
        QTest::newRow("pad") << int(tool_code::pad_via) << 0 << 2;
        QTest::newRow("pad renumbered") << int(tool_code::pad_via) << 9 << 9;
        QTest::newRow("pin") << int(tool_code::pin) << 0 << 2;
    }
    void first_free_numbers()
    {
        QFETCH(int, tool);
        QFETCH(int, set_number);
        QFETCH(int, number);
        const bool pad = tool == tool_code::pad_via;
        tool_canvas c(!pad, pad ? footprint_file : symbol_file);
        const int type = pad ? object_type::pad : object_type::pin;
        c.terminal(type, c.node(-20000, 0), 1);
        c.terminal(type, c.node(-30000, 0), 3);
        int offered = 0;
        QString offered_text;
        prompt::set_dialog_responder([&](QDialog* dialog) {
            auto* properties = qobject_cast<win_object_prop*>(dialog);
            offered = properties->object->number;
            offered_text = properties->object->text;
            if (set_number != 0)
                properties->number_edit->setText(QString::number(set_number));
            dialog->accept();
            return dialog->result();
        });
        c.view->set_tool(static_cast<quint8>(tool));
        c.click(QPoint(10000, 10000));
        QCOMPARE(offered, 2);
        QCOMPARE(offered_text, QString("2"));
        object_data* placed = nullptr;
        for (object_data* o : c.objects_of_type(static_cast<quint8>(type)))
            if (o->point1 == QPoint(10000, 10000))
                placed = o;
        QVERIFY(placed != nullptr);
        QCOMPARE(placed->number, number);
        if (pad) {
            QCOMPARE(placed->width, document_style.PCB_pad_width);
            QCOMPARE(placed->drill, document_style.PCB_pad_drill);
            QCOMPARE(int(placed->layerfrom), 7);
            QCOMPARE(int(placed->layerto), 8);
        } else {
            QCOMPARE(placed->shape, quint8(pin_shape::line));
        }
    }

    // A cancelled dialog adds nothing.
    void cancelled_dialog_adds_nothing()
    {
        tool_canvas c(true);
        prompt::set_dialog_responder([](QDialog*) { return 0; });
        c.view->set_tool(tool_code::port);
        c.click(QPoint(0, 0));
        QVERIFY(c.scene.objects().isEmpty());
        QVERIFY(c.view->nodes().isEmpty());
        QCOMPARE(c.view->undo_stack.count(), 0);
    }

    // ---- place tool -------------------------------------------------------------

    // Duplicate and place: the copy takes the next idstamp (positive on a
    // sheet, negated on the board) and the lowest free ident; the select tool
    // is back.
    void duplicate_and_place_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<char>("kind");
        QTest::addColumn<QString>("macro");
        QTest::newRow("sheet, duplicate") << true << 'D' << "Duplicate";
        QTest::newRow("board, duplicate") << false << 'D' << "Duplicate";
        QTest::newRow("sheet, paste") << true << 'P' << "Paste";
    }
    void duplicate_and_place()
    {
        QFETCH(bool, schematic);
        QFETCH(char, kind);
        QFETCH(QString, macro);
        tool_canvas c(schematic);
        component_data* u1 = c.part("U1", 0);
        c.part("U3", 100000);
        u1->idstamp = schematic ? 7 : -7;
        idstamp_counter = 7;
        object_data* last_copy = new object_data(object_type::text);
        clipboard_objects.append(last_copy);  // what the last cut or copy put aside

        // What Duplicate (or Copy and Paste) leaves: copies of the selection
        // floating, renumbered, the place tool running.
        set_component_selected(u1, true);
        c.view->float_selection();
        if (kind == 'P') {
            myGraphicsView::store_clipboard();
            myGraphicsView::load_clipboard();
        }
        c.view->renumber_floating();
        QCOMPARE(float_components.size(), 1);
        component_data* copy = float_components.first();
        QCOMPARE(copy->name, QString("U2"));
        c.view->clear_selection();
        c.view->move_floating(0, 0, true);
        placement_kind = kind;
        c.view->set_tool(tool_code::place_floating);
        window->operation_active = true;

        c.move(QPoint(50000, 20000));
        QCOMPARE(copy->anchorpoint, QPoint(50000, 20000));
        c.press(QPoint(50000, 20000));

        QVERIFY(c.view->components.contains(copy));
        QCOMPARE(copy->idstamp, schematic ? 8 : -8);
        QCOMPARE(idstamp_counter, 8);
        QCOMPARE(copy->name, QString("U2"));
        for (object_data* member : copy->objects)
            QVERIFY(c.scene.objects().contains(member));
        QVERIFY(c.view->nodes().contains(copy->objects.first()->node1));
        QCOMPARE(steps(c.view->undo_stack), QStringList{macro});
        // A paste has placed the clipboard's own records, so it is empty; a
        // duplicate placed copies of its own and keeps the last copy.
        if (kind == 'P') {
            QVERIFY(clipboard_objects.isEmpty() && clipboard_components.isEmpty()
                    && clipboard_nodes.isEmpty());
        } else {
            QCOMPARE(clipboard_objects, QList<object_data*>{last_copy});
            clipboard_objects.clear();
            delete last_copy;
        }
        QVERIFY(!window->operation_active);
        QCOMPARE(int(c.view->tool), int(tool_code::select));
        QVERIFY(c.view->selected_components.isEmpty());
        // The next copies float already, named past the placed one.
        QCOMPARE(float_components.size(), 1);
        QVERIFY(float_components.first() != copy);
        QCOMPARE(float_components.first()->name, QString("U4"));

        c.view->undo_stack.undo();
        QVERIFY(!c.view->components.contains(copy));
        for (object_data* member : copy->objects)
            QVERIFY(!c.scene.objects().contains(member));
    }

    // From the library browser every press places one more copy, each with
    // the next idstamp and ident, until the operation ends.
    void library_placement_goes_on()
    {
        tool_canvas c(true);
        tool_canvas preview(true);
        graphic_views.removeAll(preview.view.get());  // the hidden library view
        component_data* part = preview.part("", 0);
        part->name.clear();
        c.part("U2", 100000);
        set_component_selected(part, true);
        preview.view->float_selection();
        current_view = c.view.get();
        current_scene = &c.scene;
        c.view->renumber_floating();
        placement_kind = 'A';
        c.view->set_tool(tool_code::place_floating);
        window->operation_active = true;

        c.press(QPoint(0, 50000));
        c.press(QPoint(30000, 50000));
        QVERIFY(window->operation_active);
        QCOMPARE(int(c.view->tool), int(tool_code::place_floating));
        QStringList idents;
        QList<qint32> stamps;
        for (component_data* placed : c.view->components) {
            idents << placed->name;
            stamps << placed->idstamp;
        }
        QCOMPARE(idents, (QStringList{"U2", "U1", "U3"}));
        QCOMPARE(stamps, (QList<qint32>{0, 1, 2}));
        QCOMPARE(steps(c.view->undo_stack), (QStringList{"Insert Component", "Insert Component"}));
        c.view->abort_operation();
        QCOMPARE(int(c.view->tool), int(tool_code::select));
        QCOMPARE(c.view->components.size(), 3);
    }

    // In a symbol file the floating pins are renumbered past the document's
    // and each other's numbers, and placed with their number as text.
    void symbol_file_pins_are_renumbered()
    {
        tool_canvas c(true, symbol_file);
        object_data* p1 = c.terminal(object_type::pin, c.node(0, 0), 1);
        object_data* p2 = c.terminal(object_type::pin, c.node(0, 10000), 2);
        set_object_selected(p1, true);
        set_object_selected(p2, true);
        c.view->float_selection();
        c.view->renumber_floating();
        QCOMPARE(float_objects.size(), 2);
        QCOMPARE(float_objects[0]->number, 3);
        QCOMPARE(float_objects[1]->number, 4);
        const QList<object_data*> copies = float_objects;
        c.view->clear_selection();
        placement_kind = 'D';
        c.view->set_tool(tool_code::place_floating);
        window->operation_active = true;
        c.press(QPoint(20000, 0));
        QCOMPARE(copies[0]->text, QString("3"));
        QCOMPARE(copies[1]->text, QString("4"));
        QVERIFY(c.scene.objects().contains(copies[0]));
        QCOMPARE(c.view->nodes().size(), 4);
    }

    // ---- set origin and ruler ---------------------------------------------------

    void set_origin()
    {
        tool_canvas c(true);
        c.view->set_tool(tool_code::set_origin);
        c.click(QPoint(12345, -6789));
        QCOMPARE(c.view->origin, QPoint(10000, -10000));
        QCOMPARE(c.view->undo_stack.count(), 0);
        QVERIFY(!window->operation_active);
    }

    // The measure label shows the length and both offsets in the current
    // unit (y negated while the y axis points up).
    void ruler_text_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::newRow("y axis up") << true << QPoint(30000, -40000) << 50000 << 30000 << 40000;
        QTest::newRow("y axis down") << false << QPoint(30000, -40000) << 50000 << 30000 << -40000;
        QTest::newRow("truncated length")
            << false << QPoint(10000, 10000) << 14142 << 10000 << 10000;
    }
    void ruler_text()
    {
        QFETCH(bool, up);
        QFETCH(QPoint, to);
        QFETCH(int, length);
        QFETCH(int, dx);
        QFETCH(int, dy);
        y_axis_up = up;
        tool_canvas c(true);
        c.view->set_tool(tool_code::ruler);
        c.click(QPoint(0, 0));
        QVERIFY(window->operation_active);
        c.move(to);
        const QString expected =
            QString("Length = %1\n\nX = %2 \nY = %3")
                .arg(length_text(length, current_unit), length_text(dx, current_unit),
                     length_text(dy, current_unit));
        QCOMPARE(c.view->measure_label->text(), expected);
        // A new press starts a new measurement.
        c.click(to);
        QCOMPARE(ruler_start, to);
    }

    // The label sits below right of the mouse, and flips to the other side
    // near the view's right and bottom edges.
    void ruler_label_position_data()
    {
        QTest::addColumn<QPoint>("at");  // scene point
        QTest::addColumn<bool>("flip_x");
        QTest::addColumn<bool>("flip_y");
        QTest::newRow("middle") << QPoint(0, 0) << false << false;
        QTest::newRow("right edge") << QPoint(39000, 0) << true << false;
        QTest::newRow("bottom edge") << QPoint(0, 29000) << false << true;
        QTest::newRow("corner") << QPoint(39000, 29000) << true << true;
    }
    void ruler_label_position()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, flip_x);
        QFETCH(bool, flip_y);
        tool_canvas c(true);
        c.view->set_tool(tool_code::ruler);
        c.click(QPoint(-30000, -20000));
        c.move(at);
        QLabel* label = c.view->measure_label;
        const QPoint event = c.view->input_at(at).viewport_pos;
        QCOMPARE(label->size(), label->sizeHint());
        const int x = flip_x ? event.x() - label->width() - 10 : event.x() + 10;
        const int y = flip_y ? event.y() - label->height() - 10 : event.y() + 10;
        QCOMPARE(label->pos(), QPoint(x, y));
    }
};

}  // namespace

TARNIX_TEST(tst_tools)
#include "tst_tools.moc"
