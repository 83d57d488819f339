// The connectivity services the canvas and the commands call.
//
// link_components, walk_track, nearest_ratsnest_target and the routing
// commits (connection_add_segment, connection_finish_here) are complete; the
// clearance tests of a routed track find nothing yet.  The net numbering,
// the ratsnest and the netlist and clean-up commands come with the rest of
// the connectivity code; until then they do the least their callers rely
// on: the ratsnest is empty, no route target is offered and the board
// commands change nothing.
#include "connectivity/connectivity.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "mainwindow/documents.h"
#include "mainwindow/program.h"
#include "mainwindow/prompt.h"
#include "mainwindow/win_main.h"
#include "model/commands_basic.h"
#include "model/commands_structural.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"

#include <QAction>
#include <QMessageBox>
#include <QRect>
#include <QSet>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

QVector<ratsnest_line> ratsnest_lines;
QList<node_data*> ratsnest_targets;
quint8 dynamic_ratsnest_on = 0;
QPoint nearest_target;
drc_settings_data drc_settings;

void reset_connectivity_state()
{
    ratsnest_lines.clear();
    ratsnest_targets.clear();
    dynamic_ratsnest_on = 0;
    nearest_target = QPoint();
    drc_settings = drc_settings_data();
}

object_data* wire_through_node(myGraphicsView* view, node_data* node)
{
    if (!view || !view->doc_scene || !node)
        return nullptr;
    const QPoint p = node->point;
    for (object_data* object : view->doc_scene->objects) {
        if (object->type != object_type::wire || object == view->new_wire)
            continue;
        if (object->layerfrom != view->current_layer)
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

void win_main::link_components()
{
    ::link_components();
}

void link_components()
{
    for (myGraphicsView* sheet : sheet_views)
        for (component_data* component : sheet->components)
            component->counterpart = nullptr;
    if (!board_view)
        return;
    for (component_data* footprint : board_view->components)
        footprint->counterpart = nullptr;
    // When several symbols bear the footprint's idstamp, the last one in
    // sheet order is the footprint's counterpart.
    for (component_data* footprint : board_view->components) {
        for (myGraphicsView* sheet : sheet_views) {
            for (component_data* symbol : sheet->components) {
                if (symbol->idstamp == footprint->idstamp) {
                    footprint->counterpart = symbol;
                    symbol->counterpart = footprint;
                }
            }
        }
    }
}

void win_main::renumber_board_nets()
{
    // Comes with the net numbering.
}

void win_main::ratsnest_all()
{
    // Until the island numbering exists every connection counts as routed.
    ratsnest_lines.clear();
}

void win_main::dynamic_ratsnest_targets(node_data* start)
{
    // Without island numbering no pad is offered as a target.
    Q_UNUSED(start);
    ratsnest_targets.clear();
    dynamic_ratsnest_on = 0;
}

void win_main::nearest_ratsnest_target(node_data* node)
{
    ::nearest_ratsnest_target(node);
}

void nearest_ratsnest_target(node_data* node)
{
    if (!node || ratsnest_targets.isEmpty())
        return;
    bool found = false;
    qint64 best = 0;
    QPoint best_point;
    for (const node_data* target : ratsnest_targets) {
        if (!target)
            continue;
        const qint64 dx = qint64(target->point.x()) - node->point.x();
        const qint64 dy = qint64(target->point.y()) - node->point.y();
        const qint64 d = dx * dx + dy * dy;
        if (!found || d < best) {
            found = true;
            best = d;
            best_point = target->point;
        }
    }
    if (found)
        nearest_target = best_point;
}

namespace {

// Whether a macro is being composed on the stack: while one is, the stack
// lists the macro but neither undo nor redo is available.
bool routing_macro_open(const QUndoStack& stack)
{
    return stack.count() > stack.index() && !stack.canRedo();
}

// The clearance tests of a track being routed.  Until the clearance engine
// exists no copper of another net is found, so every segment passes.
bool touches_no_other_net(const object_data*)
{
    return true;
}
bool clear_of_other_nets(const object_data*)
{
    return true;
}

// Asks whether to keep a segment that breaks a design rule; true for
// "&Accept".
bool accept_drc_error(myGraphicsView* view, const QString& text)
{
    view->drc_prompt_open = 1;
    const int answer = prompt::message_box(
        view, QMessageBox::Critical, QStringLiteral("Tarnix"), text,
        {win_main::tr("&Accept"), win_main::tr("&Step Backward.")}, 0, 1);
    view->drc_prompt_open = 0;
    return answer == 0;
}

QString insert_wire_text()
{
    if (main_window != nullptr && main_window->tool_action[tool_code::wire] != nullptr)
        return main_window->tool_action[tool_code::wire]->text();
    return QString::fromLatin1(tool_action_texts[tool_code::wire]);
}

} // namespace

bool win_main::connection_add_segment()
{
    myGraphicsView* view = current_view;
    if (view == nullptr || view->new_wire == nullptr)
        return false;
    object_data* wire = view->new_wire;

    // A refused segment leaves the routing state as before the press that
    // asked for it, so that the next press starts from the last committed
    // end and the first committed segment still opens the macro.
    const auto refuse = [] {
        press_point = prev_press_point;
        press_node = prev_press_node;
        if (click_count > 0)
            --click_count;
        return false;
    };

    const bool zero_length = press_node != nullptr ? press_node == prev_press_node
                                                   : press_point == prev_press_point;
    if (zero_length)
        return refuse();

    if (!view->is_schematic) {
        wire->point1 = prev_press_point;
        wire->point2 = press_point;
        wire->penwidth = view->layer_pen_width();
        wire->net = view->route_net;
        if (drc_settings.drc_realtime) {
            // The box the clearance tests look at.
            const double w = wire->penwidth;
            const int left = truncate_to_int(std::min(wire->point1.x(), wire->point2.x()) - w / 2);
            const int top = truncate_to_int(std::min(wire->point1.y(), wire->point2.y()) - w / 2);
            const int right =
                left + truncate_to_int(w + std::abs(double(wire->point2.x()) - wire->point1.x())) - 1;
            const int bottom =
                top + truncate_to_int(w + std::abs(double(wire->point2.y()) - wire->point1.y())) - 1;
            wire->bbox.setCoords(left, top, right, bottom);
            if (!touches_no_other_net(wire)) {
                if (!accept_drc_error(view, tr("DRC error: net crossing\nAccept (Enter) or Step "
                                               "Backward (Esc)")))
                    return refuse();
            } else if (drc_settings.drc_low_insulation && !clear_of_other_nets(wire)) {
                if (!accept_drc_error(view, tr("DRC error: low insulation\nAccept (Enter) or "
                                               "Step Backward (Esc)")))
                    return refuse();
            }
        }
    }

    view->setUpdatesEnabled(false);
    QUndoStack& stack = view->undo_stack;
    const bool first_segment = click_count == 2;
    if (first_segment)
        stack.beginMacro(insert_wire_text());

    if (prev_press_node == nullptr) {
        node_data* start = view->new_node();
        start->point = prev_press_point;
        start->highlighted = 1;
        stack.push(new add_node(start));
        if (first_segment)
            connection_check_junction(start);
        prev_press_node = start;
    }
    wire->node1 = prev_press_node;

    // The route ends on a node that was there before, or where its new end
    // splits a wire.
    bool route_ends = true;
    if (press_node == nullptr) {
        node_data* end = view->new_node();
        end->point = press_point;
        end->highlighted = 1;
        stack.push(new add_node(end));
        press_node = end;
        route_ends = connection_check_junction(end);
    }
    wire->node2 = press_node;
    press_node->net = prev_press_node->net;

    // add_object lists the wire at both its nodes.
    wire->highlighted = 1;
    update_object_geometry(wire);
    stack.push(new add_object(wire));

    if (route_ends) {
        if (routing_macro_open(stack))
            stack.endMacro();
        // The wire is the document's now.
        view->new_wire = nullptr;
        view->abort_operation();
        net_highlight = 0;
    } else {
        if (!view->is_schematic)
            nearest_ratsnest_target(press_node);
        auto* next = new object_data(object_type::wire);
        next->layerfrom = next->layerto = view->current_layer;
        next->point1 = press_point;
        next->point2 = press_point;
        next->penwidth = view->layer_pen_width();
        view->new_wire = next;
    }
    view->clear_selection();
    view->setUpdatesEnabled(true);
    return true;
}

bool win_main::connection_check_junction(node_data* node)
{
    object_data* wire = wire_through_node(current_view, node);
    if (wire == nullptr)
        return false;
    current_view->undo_stack.push(new connection_insert_node(wire, node));
    return true;
}

void win_main::walk_track(object_data* wire, QRect* box)
{
    ::walk_track(wire, box);
}

void walk_track(object_data* wire, QRect* box)
{
    if (!wire)
        return;
    QSet<object_data*> marked;
    int left = 0, top = 0, right = 0, bottom = 0;
    auto mark = [&](object_data* w) {
        marked.insert(w);
        w->highlighted = 1;
        const int x1 = std::min(w->point1.x(), w->point2.x());
        const int x2 = std::max(w->point1.x(), w->point2.x());
        const int y1 = std::min(w->point1.y(), w->point2.y());
        const int y2 = std::max(w->point1.y(), w->point2.y());
        if (marked.size() == 1) {
            left = x1; right = x2; top = y1; bottom = y2;
        } else {
            left = std::min(left, x1); right = std::max(right, x2);
            top = std::min(top, y1); bottom = std::max(bottom, y2);
        }
    };
    mark(wire);
    // Walk away from the first wire through each of its two ends.
    for (node_data* start : {wire->node1, wire->node2}) {
        object_data* current = wire;
        node_data* node = start;
        while (node && !node->terminal && node->wires.size() == 2) {
            object_data* next = node->wires.at(0) == current ? node->wires.at(1)
                                                             : node->wires.at(0);
            if (next == current || marked.contains(next))
                break;
            mark(next);
            node = next->node1 == node ? next->node2 : next->node1;
            current = next;
        }
    }
    if (box)
        *box = QRect(QPoint(left, top), QPoint(right, bottom));
}

void win_main::update_netlist_pads()
{
    // Comes with the netlist update.
}

void win_main::clean_up_copper()
{
    // Comes with the copper clean-up.
}

void win_main::documents_update_netlist()
{
    // Comes with the netlist update.
}

void win_main::documents_clean_up()
{
    clean_up_copper();
}

void win_main::documents_report()
{
    // Comes with the net numbering.
}

void win_main::connection_finish_here()
{
    myGraphicsView* view = current_view;
    if (view == nullptr || !operation_active || view->tool != tool_code::wire)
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
    // Comes with the routing commits.
}
