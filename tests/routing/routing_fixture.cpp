#include "routing_fixture.h"

#include "../canvas/canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "connectivity/connectivity.h"
#include "canvas/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"

#include <QUndoStack>

namespace routing_test {

board::board() : saved_style(document_style), saved_file_type(file_type)
{
    file_type = 1;
    document_style.grid_snap_mode = 'N';
    document_style.PCB_pen_width_copper = 1000;
    document_style.PCB_pen_width_silk = 1000;
    document_style.PCB_via_width = 5000;
    document_style.PCB_via_drill = 2000;
    document_style.PCB_via_layer_from = copper_top;
    document_style.PCB_via_layer_to = copper_bottom;
    view = std::make_unique<myGraphicsView>("Board 1", false, &scene);
    view->current_layer = copper_top;
    board_view = view.get();
    current_view = view.get();
    current_scene = &scene;
}

board::~board()
{
    if (current_view == view.get()) {
        current_view->abort_operation();
        current_view = nullptr;
        current_scene = nullptr;
    }
    if (board_view == view.get())
        board_view = nullptr;
    view.reset();
    for (node_data* n : made_nodes)
        delete n;
    document_style = saved_style;
    file_type = saved_file_type;
}

node_data* board::node(int x, int y)
{
    auto* n = new node_data;
    n->point = QPoint(x, y);
    made_nodes.push_back(n);
    view->nodes.append(n);
    return n;
}

object_data* board::wire(node_data* a, node_data* b, int layer, double pen)
{
    return canvas_test::place(scene, canvas_test::new_wire(a, b, layer, pen));
}

object_data* board::track(int x1, int y1, int x2, int y2, int layer, double pen)
{
    return wire(node(x1, y1), node(x2, y2), layer, pen);
}

component_data* board::footprint()
{
    auto* c = new component_data;
    c->alias = "R";
    c->name = QString("R%1").arg(view->components.size() + 1);
    symbols.push_back(std::make_unique<component_data>());
    c->counterpart = symbols.back().get();
    view->components.append(c);
    return c;
}

object_data* board::pad(component_data* owner, int x, int y, int number)
{
    node_data* n = node(x, y);
    auto* p = new object_data(object_type::pad);
    p->layerfrom = copper_top;
    p->layerto = copper_bottom;
    p->node1 = n;
    p->point1 = n->point;
    p->number = number;
    p->text = QString::number(number);
    p->shape = pad_shape::round;
    p->width = p->height = 6000;
    p->drill = 3000;
    n->terminal = p;
    add_to_component(owner, p);
    update_object_geometry(p);
    scene.insert_object_by_layer(p);
    update_component_rect(owner);
    return p;
}

object_data* board::net_pad(int x, int y, int net)
{
    object_data* p = pad(footprint(), x, y, 1);
    p->node1->net = net;
    p->net = net;
    return p;
}

object_data* board::via(node_data* at)
{
    auto* v = new object_data(object_type::via);
    v->layerfrom = copper_top;
    v->layerto = copper_bottom;
    v->node1 = at;
    v->point1 = at->point;
    v->width = v->height = 5000;
    v->drill = 2000;
    v->text = "0";
    at->terminal = v;
    update_object_geometry(v);
    scene.insert_object_by_layer(v);
    return v;
}

QList<object_data*> board::of_type(quint8 type) const
{
    QList<object_data*> found;
    for (object_data* o : scene.objects)
        if (o->type == type)
            found.append(o);
    return found;
}

int board::nodes_at(const QPoint& p) const
{
    int count = 0;
    for (const node_data* n : view->nodes)
        if (n->point == p)
            ++count;
    return count;
}

void board::move(const QPoint& p)
{
    mouse_input input = view->input_at(p, Qt::NoButton);
    input.buttons = Qt::NoButton;
    view->mouse_move(input);
}

void board::press(const QPoint& p)
{
    move(p);
    view->mouse_press(view->input_at(p));
}

void window_fixture::open_window()
{
    window = new win_main;
    main_window = window;
}

void window_fixture::close_window()
{
    canvas_state.reset();
    main_window = nullptr;
    delete window;
    window = nullptr;
}

void window_fixture::start_case()
{
    canvas_state.reset();
    reset_connectivity_state();
    window->operation_active = false;
    asked.clear();
    answers.clear();
    prompt::set_responder([this](const prompt::message& m) {
        asked.append(m);
        return answers.isEmpty() ? 0 : answers.takeFirst();
    });
}

void window_fixture::end_case()
{
    prompt::set_responder({});
    prompt::set_dialog_responder({});
    window->operation_active = false;
    canvas_state.reset();
    reset_connectivity_state();
}

QStringList window_fixture::asked_texts() const
{
    QStringList texts;
    for (const prompt::message& m : asked)
        texts << m.text;
    return texts;
}

QStringList step_texts(const QUndoStack& stack)
{
    QStringList texts;
    for (int i = 0; i < stack.count(); ++i)
        texts << stack.text(i);
    return texts;
}

} // namespace routing_test
