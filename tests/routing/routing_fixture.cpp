/*
 * Swaps the global document style for fixed values while a board lives, and wraps each test case
 * in resets of the shared canvas, connectivity and window state. Board helpers build copper and
 * feed mouse input straight to the view. Questions raised meanwhile reach a responder that logs
 * them and replies from a queue.
 */
#include "routing_fixture.h"

#include "canvas/canvas_state.h"
#include "model/documents.h"
#include "connectivity/connectivity.h"
#include "mainwindow/win_main.h"
#include "model/program.h"

#include <QDialog>

namespace routing_test {

// The style is copied before the body overwrites it, so boards alive together must be destroyed in
// reverse order of creation.
board::board() : saved_style(document_style)
{
    document_style.grid_snap_mode = 'N';
    document_style.PCB_pen_width_copper = 1000;
    document_style.PCB_pen_width_silk = 1000;
    document_style.PCB_via_width = 5000;
    document_style.PCB_via_drill = 2000;
    document_style.PCB_via_layer_from = copper_top;
    document_style.PCB_via_layer_to = copper_bottom;
    view->current_layer = copper_top;
}

board::~board()
{
    // A route still in progress is ended while the board's own style is in force.
    if (current_view == view.get())
        current_view->abort_operation();
    document_style = saved_style;
}

component_data* board::footprint()
{
    component_data* c = test_board::board::footprint();
    symbols.push_back(std::make_unique<component_data>());
    // Growing the vector moves only the owning pointers, so earlier counterparts stay valid.
    c->counterpart = symbols.back().get();
    return c;
}

object_data* board::net_pad(int x, int y, int net)
{
    object_data* p = pad(footprint(), x, y, 1);
    // Node and pad both store the net and must agree.
    p->node1->net = net;
    p->net = net;
    return p;
}

QList<object_data*> board::of_type(quint8 type) const
{
    QList<object_data*> found;
    for (object_data* o : scene.objects())
        if (o->type == type)
            found.append(o);
    return found;
}

int board::nodes_at(const QPoint& p) const
{
    int count = 0;
    for (const node_data* n : view->nodes())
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

void window_case::init()
{
    canvas_state.reset();
    reset_connectivity_state();
    window->operation_active = false;
    asked.clear();
    answers.clear();
    answer = 0;
    // With answers {1, 0} and answer 0, three questions get 1, 0, 0.
    prompt::set_responder([this](const prompt::message& m) {
        asked.append(m);
        return answers.isEmpty() ? answer : answers.takeFirst();
    });
}

void window_case::cleanup()
{
    prompt::set_dialog_responder([](QDialog*) { return 0; });
    window->operation_active = false;
    canvas_state.reset();
    reset_connectivity_state();
}

QStringList window_case::asked_texts() const
{
    QStringList texts;
    for (const prompt::message& m : asked)
        texts << m.text;
    return texts;
}

}  // namespace routing_test
