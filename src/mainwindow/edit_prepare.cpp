// The preparations that part a selection about to move, disappear or be
// transformed from what stays behind, the joining of moved nodes, and the
// end of a polyline or polygon being drawn.  All of them act on
// current_view and current_scene and push into the macro their caller holds
// open (line_exit opens its own).
//
// These are the forms the canvas relies on; the edit and transform commands
// that share them are built on top of them.
#include "mainwindow/win_main.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "canvas/scene_order.h"
#include "model/documents.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_structural.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QAction>

void win_main::disconnect_moved_pins()
{
    if (current_view == nullptr)
        return;
    const QList<node_data*> moving = current_view->moving_nodes;
    for (node_data* node : moving) {
        object_data* terminal = node->terminal;
        if (terminal == nullptr || terminal->node1 == nullptr)
            continue;
        // disconnect_pin hands every wire of the node to a new free node, so
        // the node has no wire left after the first one.
        const QList<object_data*> wires = terminal->node1->wires;
        for (object_data* wire : wires) {
            if (terminal->node1->wires.isEmpty())
                break;
            if ((wire->selected != 0) != (terminal->selected != 0))
                current_view->undo_stack.push(new disconnect_pin(terminal));
        }
    }
    current_view->collect_moving_nodes();
    move_macro_open = true;
}

bool win_main::remove_pad_tracks()
{
    if (current_view == nullptr || current_scene == nullptr)
        return false;
    myGraphicsView* view = current_view;
    view->clear_view_marks();
    // The tracks hang from the selected pads: those of the selected
    // components and the selected free ones (the plain form visits the
    // scene's list for them).
    QList<object_data*> marked;
    const auto remove_tracks_of = [&](object_data* pad) {
        if (!pad->selected || pad->type != object_type::pad || pad->node1 == nullptr)
            return;
        const QList<object_data*> wires = pad->node1->wires;
        for (object_data* wire : wires) {
            if (!wire->selected)
                view->mark_track(wire, &marked);
        }
    };
    if (current_scene->full_scan) {
        for (object_data* object : current_scene->objects())
            remove_tracks_of(object);
    } else {
        for (object_data* object : view->selected_objects)
            remove_tracks_of(object);
        for (component_data* component : view->selected_components) {
            for (object_data* member : component->objects)
                remove_tracks_of(member);
        }
    }
    move_macro_open = true;
    // Nothing to part: no command, and the selection and its moving nodes
    // stay as they were (a move of the whole board needs no second walk).
    if (marked.isEmpty())
        return false;
    view->undo_stack.push(new delete_clean_up(in_scene_order(current_scene, marked)));
    view->collect_moving_nodes();
    return true;
}

void win_main::join_selected_nodes()
{
    if (current_view == nullptr)
        return;
    const QList<node_data*> moving = current_view->moving_nodes;
    join_coincident_nodes(current_view, moving);
}

void win_main::line_exit()
{
    myGraphicsView* view = current_view;
    if (view == nullptr)
        return;
    view->abort_operation();
    object_data* shape = nullptr;
    int fixed_minimum = 0;
    QString text;
    if (view->tool == tool_code::polyline) {
        shape = view->new_polyline;
        fixed_minimum = 2;
        text = tr("Insert Polyline");
    } else if (view->tool == tool_code::polygon) {
        shape = view->new_polygon;
        fixed_minimum = 3;
        text = tr("Insert Polygon");
    }
    // The macro bears the text of the tool's action as the window shows it.
    if (shape != nullptr && tool_action[view->tool] != nullptr)
        text = tool_action[view->tool]->text();
    // The last vertex follows the mouse and is dropped.
    if (shape == nullptr || shape->points.size() <= fixed_minimum)
        return;
    shape->points.removeLast();
    update_object_geometry(shape);
    view->undo_stack.beginMacro(text);
    view->undo_stack.push(new add_object(shape));
    view->undo_stack.endMacro();
    // The shape belongs to the document now; a second exit must not add it
    // again.
    if (view->tool == tool_code::polyline)
        view->new_polyline = nullptr;
    else
        view->new_polygon = nullptr;
}
