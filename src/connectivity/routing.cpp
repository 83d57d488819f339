// Interactive routing: committing the segments of a wire or track, the
// junction a new node makes in a straight wire, and the two ways of ending a
// board route from its context menu.
//
// A route is one "Insert Wire" macro on the view's stack, opened by its
// first committed segment (or by a via put down before any segment) and
// closed exactly once, where the route ends.  A refused segment leaves
// nothing in the document and the press state as before the press that
// asked for it.
#include "connectivity/routing.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_structural.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"

#include <QAction>
#include <QMessageBox>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace routing {

QRect segment_test_box(const QPoint& a, const QPoint& b, double pen)
{
    const int left = truncate_to_int(std::min(a.x(), b.x()) - pen / 2);
    const int top = truncate_to_int(std::min(a.y(), b.y()) - pen / 2);
    const int right = left + truncate_to_int(pen + std::abs(double(b.x()) - a.x())) - 1;
    const int bottom = top + truncate_to_int(pen + std::abs(double(b.y()) - a.y())) - 1;
    QRect box;
    box.setCoords(left, top, right, bottom);
    return box;
}

bool end_takes_route_net(const node_data* node, bool made_for_route)
{
    return node != nullptr && (made_for_route || node->terminal == nullptr);
}

bool macro_open(const QUndoStack& stack)
{
    return stack.count() > stack.index() && !stack.canRedo();
}

object_data* new_route_via(const QPoint& at)
{
    auto* via = new object_data(object_type::via);
    via->point1 = at;
    via->layerfrom = document_style.PCB_via_layer_from;
    via->layerto = document_style.PCB_via_layer_to;
    via->number = 0;
    via->text = QStringLiteral("0");
    via->shape = pad_shape::round;
    via->width = document_style.PCB_via_width;
    via->height = document_style.PCB_via_width;
    via->drill = document_style.PCB_via_drill;
    return via;
}

}  // namespace routing

namespace {

// The press state back to what it was before the press that led to a
// refused segment: the next press starts at the last committed end, and
// the first committed segment still opens the macro.
bool refuse_press()
{
    press_point = prev_press_point;
    press_node = prev_press_node;
    if (click_count > 0)
        --click_count;
    return false;
}

// Asks whether to keep a segment that breaks a design rule; true for
// "&Accept" (the default, Enter), false for "&Step Backward." (Esc).
bool accept_drc_error(myGraphicsView* view, QMessageBox::Icon icon, const QString& text)
{
    view->drc_prompt_open = 1;
    const int answer =
        prompt::message_box(view, icon, QStringLiteral("Tarnix"), text,
                            {win_main::tr("&Accept"), win_main::tr("&Step Backward.")}, 0, 1);
    view->drc_prompt_open = 0;
    return answer == 0;
}

// Whether the segment from the previous press to this one may be
// committed: it has a length and, on a board with the realtime checks on,
// the user accepts every rule it breaks.  On a board the wire takes the
// segment's ends, the layer's pen and the route's net first.
bool segment_may_commit(myGraphicsView* view, object_data* wire)
{
    const bool zero_length =
        press_node != nullptr ? press_node == prev_press_node : press_point == prev_press_point;
    if (zero_length)
        return false;
    if (view->is_schematic)
        return true;

    wire->point1 = prev_press_point;
    wire->point2 = press_point;
    wire->penwidth = view->layer_pen_width();
    wire->net = view->route_net;
    if (!drc_settings.drc_realtime)
        return true;
    // The probe lies in no list: its box concerns no look-up index.
    wire->bbox = routing::segment_test_box(wire->point1, wire->point2, wire->penwidth);
    if (!touches_no_other_net(wire)) {
        // An accepted crossing needs no insulation question on top.
        return accept_drc_error(
            view, QMessageBox::Critical,
            win_main::tr("DRC error: net crossing\nAccept (Enter) or Step Backward (Esc)"));
    }
    if (drc_settings.drc_low_insulation && !clear_of_other_nets(wire)) {
        return accept_drc_error(
            view, QMessageBox::Warning,
            win_main::tr("DRC error: low insulation\nAccept (Enter) or Step Backward (Esc)"));
    }
    return true;
}

QString insert_wire_text()
{
    if (main_window != nullptr && main_window->tool_action[tool_code::wire] != nullptr)
        return main_window->tool_action[tool_code::wire]->text();
    return QString::fromLatin1(tool_action_texts[tool_code::wire]);
}

// Opens the route's macro unless it is open already.
void open_route_macro(QUndoStack& stack)
{
    if (!routing::macro_open(stack))
        stack.beginMacro(insert_wire_text());
}

// A new marked node at the point, pushed on the view's stack.
node_data* push_new_node(myGraphicsView* view, const QPoint& at)
{
    node_data* node = view->new_node();
    set_node_point(node, at);
    node->highlighted = 1;
    view->marks_unknown = true;
    view->undo_stack.push(new add_node(node));
    return node;
}

// The commit of an accepted segment from prev_press_point to press_point.
// made_end is an end node the caller made for this segment (the node of
// the via "Finish on via" put down), none otherwise.
void commit_segment(win_main* window, myGraphicsView* view, object_data* wire, node_data* made_end)
{
    view->setUpdatesEnabled(false);
    QUndoStack& stack = view->undo_stack;
    const bool first_segment = click_count == 2;
    if (first_segment)
        open_route_macro(stack);

    if (prev_press_node == nullptr) {
        node_data* start = push_new_node(view, prev_press_point);
        if (first_segment)
            window->connection_check_junction(start);
        prev_press_node = start;
    }
    wire->node1 = prev_press_node;

    // The route ends on a node that was there before, or where its new end
    // splits a wire.
    bool route_ends = true;
    bool end_is_new = press_node != nullptr && press_node == made_end;
    if (press_node == nullptr) {
        press_node = push_new_node(view, press_point);
        end_is_new = true;
        route_ends = window->connection_check_junction(press_node);
    }
    wire->node2 = press_node;
    if (routing::end_takes_route_net(press_node, end_is_new))
        set_node_net(press_node, prev_press_node->net);

    // add_object lists the wire at both its nodes.
    wire->highlighted = 1;
    view->marks_unknown = true;
    update_object_geometry(wire);
    stack.push(new add_object(wire));

    if (route_ends) {
        if (routing::macro_open(stack))
            stack.endMacro();
        // The wire is the document's now.
        view->new_wire = nullptr;
        view->abort_operation();
        net_highlight = 0;
    } else {
        if (!view->is_schematic)
            window->nearest_ratsnest_target(press_node);
        auto* next = new object_data(object_type::wire);
        next->layerfrom = next->layerto = view->current_layer;
        next->point1 = press_point;
        next->point2 = press_point;
        next->penwidth = view->layer_pen_width();
        view->new_wire = next;
    }
    view->clear_selection();
    view->setUpdatesEnabled(true);
}

// A board or sheet route of current_view is being drawn.
bool routing_on(const win_main* window, const myGraphicsView* view)
{
    return view != nullptr && window->operation_active && view->tool == tool_code::wire
           && view->new_wire != nullptr;
}

}  // namespace

bool win_main::connection_add_segment()
{
    myGraphicsView* view = current_view;
    if (view == nullptr || view->new_wire == nullptr)
        return false;
    object_data* wire = view->new_wire;
    if (!segment_may_commit(view, wire))
        return refuse_press();
    commit_segment(this, view, wire, nullptr);
    return true;
}

bool win_main::connection_check_junction(node_data* node)
{
    object_data* wire = wire_through_node(current_view, node);
    if (wire == nullptr)
        return false;
    // The split lists the node only when add_node has not.
    current_view->undo_stack.push(new connection_insert_node(wire, node));
    return true;
}

object_data* wire_through_node(myGraphicsView* view, node_data* node)
{
    if (!view || !view->doc_scene || !node)
        return nullptr;
    const QPoint p = node->point;
    for (object_data* object : view->doc_scene->objects()) {
        if (object->type != object_type::wire || object == view->new_wire)
            continue;
        if (!object_on_layers(object, view->current_layer, view->current_layer))
            continue;
        const QPoint a = object->point1;
        const QPoint b = object->point2;
        if (a.y() == b.y() && a.y() == p.y() && a.x() != b.x()) {
            if (p.x() > std::min(a.x(), b.x()) && p.x() < std::max(a.x(), b.x()))
                return object;
        } else if (a.x() == b.x() && a.x() == p.x() && a.y() != b.y()) {
            if (p.y() > std::min(a.y(), b.y()) && p.y() < std::max(a.y(), b.y()))
                return object;
        }
    }
    return nullptr;
}

void win_main::connection_finish_here()
{
    myGraphicsView* view = current_view;
    if (!routing_on(this, view))
        return;
    if (press_point != popup_point || click_count <= 1) {
        // The point of the right press is the next press of the route.
        view->track_point(popup_point.x(), popup_point.y());
        view->snap_press_point(popup_point.x(), popup_point.y());
        if (!connection_add_segment())
            return;  // refused: the route goes on
    }
    // Ends the route, as Exit does; a segment that ended it already has
    // closed the macro.
    net_highlight = 0;
    dynamic_ratsnest_on = 0;
    view->abort_operation();
}

void win_main::connection_finish_on_via()
{
    myGraphicsView* view = current_view;
    if (!routing_on(this, view) || view->is_schematic)
        return;
    QUndoStack& stack = view->undo_stack;

    if (press_point == popup_point && click_count > 1) {
        // The menu opened on the last committed end, a node of this route:
        // the via goes there, inside the route's macro, and the route ends.
        if (press_node != nullptr && press_node->terminal == nullptr) {
            object_data* via = routing::new_route_via(press_node->point);
            via->node1 = press_node;
            open_route_macro(stack);
            stack.push(new add_object(via));
        }
        connection_exit();
        return;
    }

    // The via is the route's next press.  A pad or another via already
    // sits on a node there; the via would take that node, so the command is
    // refused.
    view->track_point(popup_point.x(), popup_point.y());
    if (tracked_node != nullptr && tracked_node->terminal != nullptr)
        return;
    view->snap_press_point(popup_point.x(), popup_point.y());
    object_data* wire = view->new_wire;
    // Nothing is pushed before the segment is accepted, so a refusal has no
    // via to take back.
    if (!segment_may_commit(view, wire)) {
        refuse_press();
        return;
    }

    view->setUpdatesEnabled(false);
    // The via belongs to the route's macro even when it comes before the
    // first segment.
    open_route_macro(stack);
    node_data* made = nullptr;
    if (press_node == nullptr) {
        made = push_new_node(view, press_point);
        press_node = made;
    }
    object_data* via = routing::new_route_via(press_point);
    via->node1 = press_node;
    // add_object makes the via its node's terminal.
    stack.push(new add_object(via));
    commit_segment(this, view, wire, made);

    net_highlight = 0;
    dynamic_ratsnest_on = 0;
    view->abort_operation();
    view->setUpdatesEnabled(true);
}
