// Selection commands and the select and node-edit modes.
//
// The commands here change what is selected in the current drawing document
// and nothing else: no undo step, no change of the model.  Each switches the
// view's updates off while it works and marks the selection as changed, so
// that the next paint recomputes the selection rectangle and the action
// enabling (change_selection).
#include "mainwindow/win_main.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"
#include "model/rounding.h"

#include <QAction>
#include <QIcon>
#include <QPointF>
#include <QVector>

namespace {

// The free object first in the view's selection, when it is a wire.
object_data* first_selected_wire(const myGraphicsView* view)
{
    if (view == nullptr || view->selected_objects.isEmpty())
        return nullptr;
    object_data* object = view->selected_objects.first();
    return object->type == object_type::wire ? object : nullptr;
}

// Whether a track walk goes on through the node: a free node or a via, and
// (unless every junction is passed) at most the two wires of a bend.
bool walk_passes(const node_data* node, bool connected)
{
    if (node == nullptr)
        return false;
    if (node->terminal != nullptr && node->terminal->type != object_type::via)
        return false;
    return connected || node->wires.size() <= 2;
}

}  // namespace

void win_main::select_track_walk(object_data* wire, bool connected)
{
    // Depth first, in the order a recursion over the wire's first end, then
    // its second, would take.  An explicit stack keeps a long track from
    // exhausting the call stack.  Each frame holds the wires attached to the
    // node being passed as they were when the walk reached it.
    struct frame {
        object_data* wire;
        int end;                       // 0 first end, 1 second, 2 done
        QList<object_data*> attached;  // wires of the node of end - 1
        int next = 0;                  // next entry of attached
    };
    QVector<frame> stack;
    set_object_selected(wire, true);
    stack.append(frame{wire, 0, {}, 0});
    while (!stack.isEmpty()) {
        frame& top = stack.last();
        if (top.next < top.attached.size()) {
            object_data* next = top.attached.at(top.next++);
            if (next->selected)
                continue;
            set_object_selected(next, true);
            stack.append(frame{next, 0, {}, 0});
            continue;
        }
        if (top.end >= 2) {
            stack.removeLast();
            continue;
        }
        node_data* node = top.end == 0 ? top.wire->node1 : top.wire->node2;
        ++top.end;
        top.next = 0;
        top.attached.clear();
        if (walk_passes(node, connected))
            top.attached = node->wires;
    }
}

void win_main::edit_select_all()
{
    if (current_view == nullptr)
        return;
    myGraphicsView* view = current_view;
    view->setUpdatesEnabled(false);
    view->select_all();
    view->setUpdatesEnabled(true);
}

void win_main::select_track_command(bool connected)
{
    myGraphicsView* view = current_view;
    object_data* wire = first_selected_wire(view);
    if (wire == nullptr)
        return;
    view->setUpdatesEnabled(false);
    select_track_walk(wire, connected);
    view->setUpdatesEnabled(true);
}

void win_main::edit_select_t() { select_track_command(false); }

void win_main::edit_select_c() { select_track_command(true); }

void win_main::edit_select_n()
{
    if (current_view == nullptr)
        return;
    renumber_board_nets();
    myGraphicsView* view = current_view;
    if (view->selected_objects.isEmpty())
        return;
    // Net 0 is no net, and -1 marks copper where two nets meet: neither
    // names a net whose wires belong together.
    const qint32 net = view->selected_objects.first()->net;
    if (net < 1)
        return;
    view->setUpdatesEnabled(false);
    for (object_data* object : current_scene->objects()) {
        if (object->type == object_type::wire && object->net == net)
            set_object_selected(object, true);
    }
    view->setUpdatesEnabled(true);
}

void win_main::mainwindow_select_tab()
{
    myGraphicsView* view = current_view;
    if (view == nullptr)
        return;
    component_data* reference_component = nullptr;
    object_data* reference_object = nullptr;
    if (!view->selected_components.isEmpty())
        reference_component = view->selected_components.last();
    else if (!view->selected_objects.isEmpty())
        reference_object = view->selected_objects.last();

    view->setUpdatesEnabled(false);
    view->clear_selection();

    const QPointF corner1 = view->mapToScene(0, 0);
    const QPointF corner2 = view->mapToScene(view->width(), view->height());
    const QRect visible =
        rect_from_points(truncate_to_int(corner1.x()), truncate_to_int(corner1.y()),
                         truncate_to_int(corner2.x()), truncate_to_int(corner2.y()));

    // Components first, then the free objects on shown layers.
    struct candidate {
        component_data* component;
        object_data* object;
    };
    QVector<candidate> candidates;
    for (component_data* component : view->components) {
        if (component_rect(component).intersects(visible))
            candidates.append(candidate{component, nullptr});
    }
    for (object_data* object : view->doc_scene->objects()) {
        if (object->owner != nullptr || object->layerfrom >= layer_count
            || !view->layer_flags[object->layerfrom].shown)
            continue;
        if (object_rect(object).intersects(visible))
            candidates.append(candidate{nullptr, object});
    }

    if (!candidates.isEmpty()) {
        int chosen = 0;
        if (reference_component != nullptr || reference_object != nullptr) {
            for (int i = 0; i < candidates.size(); ++i) {
                if (candidates.at(i).component == reference_component
                    && candidates.at(i).object == reference_object) {
                    chosen = i + 1 < candidates.size() ? i + 1 : 0;
                    break;
                }
            }
        }
        const candidate& item = candidates.at(chosen);
        if (item.component != nullptr)
            set_component_selected(item.component, true);
        else
            set_object_selected(item.object, true);
    }
    view->setUpdatesEnabled(true);
}

bool win_main::mode_change_blocked() const
{
    // A move or drag of the select tool keeps the mode it started with.
    return current_view != nullptr && current_view->tool == tool_code::select && operation_active;
}

void win_main::actions_mode_move()
{
    if (mode_change_blocked())
        return;
    drag_mode = false;
    if (move_mode_action != nullptr)
        move_mode_action->setChecked(true);
    if (tool_action[tool_code::select] != nullptr)
        tool_action[tool_code::select]->setIcon(
            QIcon(QStringLiteral(":/Resources/cursor_red.png")));
}

void win_main::actions_mode_drag()
{
    if (mode_change_blocked())
        return;
    drag_mode = true;
    if (drag_mode_action != nullptr)
        drag_mode_action->setChecked(true);
    if (tool_action[tool_code::select] != nullptr)
        tool_action[tool_code::select]->setIcon(
            QIcon(QStringLiteral(":/Resources/cursor_blue.png")));
}

void win_main::mainwindow_select_spacebar()
{
    if (drag_mode)
        actions_mode_move();
    else
        actions_mode_drag();
}

void win_main::actions_edit_node_active_layer()
{
    if (mode_change_blocked())
        return;
    edit_node_all_layers = false;
    if (active_layer_action != nullptr)
        active_layer_action->setChecked(true);
    if (tool_action[tool_code::node_edit] != nullptr)
        tool_action[tool_code::node_edit]->setIcon(
            QIcon(QStringLiteral(":/Resources/chart_line2.png")));
}

void win_main::actions_edit_node_all_layers()
{
    if (mode_change_blocked())
        return;
    edit_node_all_layers = true;
    if (all_layers_action != nullptr)
        all_layers_action->setChecked(true);
    if (tool_action[tool_code::node_edit] != nullptr)
        tool_action[tool_code::node_edit]->setIcon(
            QIcon(QStringLiteral(":/Resources/chart_line.png")));
}
