// Transform, node and property commands: Rotate Right and Left, Mirror
// Horizontal and Vertical, Change Footprint Side, the text rotations and the
// pad properties of the component-edit menu, Insert Node and Delete Node of
// the node-edit menu, Wire Width, and the Properties of the selection and of
// the symbol or footprint being edited.
//
// Each of them changes the current drawing document, so each first ends the
// canvas operation in progress: a move in Move mode holds a "Move" macro open
// on the stack, and a command pushed then would land inside it (and be taken
// back with it).  Every change is one macro per user operation, pushed with
// the view's updates off, except the component properties, whose single
// command carries its own text.
#include "mainwindow/win_main.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/win_component_prop.h"
#include "dialogs/win_object_prop.h"
#include "model/documents.h"
#include "model/prompt.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_property.h"
#include "model/commands/commands_structural.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"

#include <QAction>
#include <QDialog>
#include <cstdlib>

namespace {

// The text of the action, or the fallback while the window has built none.
QString text_of(const QAction* action, const QString& fallback)
{
    return action != nullptr ? action->text() : fallback;
}

// The current drawing view with its operation ended, or none.
//
// Ending a move takes back its preparation, and undoing the removal of the
// tracks at moved pads selects those tracks again.  The command is meant
// for what the user had selected, so that selection is put back.
myGraphicsView* editable_view()
{
    myGraphicsView* view = current_view;
    if (view == nullptr || current_scene == nullptr)
        return nullptr;
    const QList<object_data*> objects = view->selected_objects;
    const QList<component_data*> components = view->selected_components;
    view->abort_operation();
    if (view->selected_objects == objects && view->selected_components == components)
        return view;
    view->clear_selection();
    for (object_data* object : objects) {
        if (current_scene->objects().contains(object))
            set_object_selected(object, true);
    }
    for (component_data* component : components) {
        if (view->components.contains(component))
            set_component_selected(component, true);
    }
    view->collect_moving_nodes();
    return view;
}

enum class transform_kind { rotate, mirror };

// The box the corners of box are turned or mirrored to about (cx, cy).
QRect transformed_box(const QRect& box, transform_kind kind, int cx, int cy, quint8 argument)
{
    if (box_is_null(box))
        return box;
    QRect result = null_box();
    for (const QPoint& corner :
         {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        const QPoint to = kind == transform_kind::rotate
                              ? rotate_point(corner, cx, cy, argument == 1)
                              : mirror_point(corner, cx, cy, argument == 1);
        result = box_union(result, QRect(to, to));
    }
    return result;
}

// The common body of the four Transform commands: every moving node, every
// selected free object and every selected component turned or mirrored
// about one centre, in one macro.
void transform_selection(win_main* window, const QString& macro, transform_kind kind,
                         quint8 argument)
{
    myGraphicsView* view = editable_view();
    if (view == nullptr)
        return;
    view->refresh_selection();
    if (view->selected_objects.isEmpty() && view->selected_components.isEmpty())
        return;

    // Taken before the preparation changes anything, and kept: the items
    // are not snapped afterwards.
    const QPoint centre = view->transform_centre();
    const int cx = centre.x();
    const int cy = centre.y();
    view->collect_moving_nodes();
    // What would turn out of the drawing area is not turned at all.
    const QRect before =
        stored_extent(view->moving_nodes, view->selected_objects, view->selected_components);
    if (window->refuse_leaving_scene(before, transformed_box(before, kind, cx, cy, argument)))
        return;

    view->setUpdatesEnabled(false);
    view->undo_stack.beginMacro(macro);
    if (view->is_schematic)
        window->disconnect_moved_pins();
    else
        window->remove_pad_tracks();

    // The commands reselect what they touch; the lists are walked as the
    // preparation left them.
    const QList<node_data*> nodes = view->moving_nodes;
    const QList<object_data*> objects = view->selected_objects;
    const QList<component_data*> components = view->selected_components;
    for (node_data* node : nodes) {
        if (kind == transform_kind::rotate)
            view->undo_stack.push(new rotate_node(cx, cy, node, argument));
        else
            view->undo_stack.push(new mirror_node(cx, cy, node, argument));
    }
    for (object_data* object : objects) {
        if (kind == transform_kind::rotate)
            view->undo_stack.push(new rotate_obj(cx, cy, object, argument));
        else
            view->undo_stack.push(new mirror_obj(cx, cy, object, argument));
    }
    for (component_data* component : components) {
        if (kind == transform_kind::rotate)
            view->undo_stack.push(new rotate_comp(cx, cy, component, argument));
        else
            view->undo_stack.push(new mirror_comp(cx, cy, component, argument));
    }

    if (view->is_schematic)
        window->join_selected_nodes();
    view->undo_stack.endMacro();
    view->setUpdatesEnabled(true);
}

// The scene point under a screen position, rounded to whole units (halves
// upward) and snapped to the grid; the node found exactly there, if any, is
// left in press_node.  The snap follows the grid whatever the document's
// snap mode is.
void snap_screen_point(myGraphicsView* view, const QPoint& global)
{
    const QPointF scene = view->mapToScene(view->viewport()->mapFromGlobal(global));
    const int x = round_half_up(scene.x());
    const int y = round_half_up(scene.y());
    const char saved_mode = document_style.grid_snap_mode;
    document_style.grid_snap_mode = grid_snap_mode::grid;
    view->snap_point(x, y, &press_point, &press_node);
    document_style.grid_snap_mode = saved_mode;
}

}  // namespace

// ---- Transform -------------------------------------------------------------

bool win_main::refuse_leaving_scene(const QRect& before, const QRect& after)
{
    if (!box_leaves_scene(before, after))
        return false;
    prompt::message_box(this, QMessageBox::Warning, tr("Warning"),
                        tr("The selection would leave the drawing area.\n"
                           "Nothing was changed."));
    return true;
}

void win_main::actions_rotate_r()
{
    transform_selection(this, text_of(rotate_right_action, tr("Rotate Right")),
                        transform_kind::rotate, 1);
}

void win_main::actions_rotate_l()
{
    transform_selection(this, text_of(rotate_left_action, tr("Rotate Left")),
                        transform_kind::rotate, 0);
}

void win_main::actions_mirror_h()
{
    transform_selection(this, text_of(mirror_horizontal_action, tr("Mirror Horizontal")),
                        transform_kind::mirror, 1);
}

void win_main::actions_mirror_v()
{
    transform_selection(this, text_of(mirror_vertical_action, tr("Mirror Vertical")),
                        transform_kind::mirror, 0);
}

// ---- board commands --------------------------------------------------------

void win_main::edit_change_side()
{
    myGraphicsView* view = editable_view();
    if (view == nullptr || view->is_schematic)
        return;
    view->refresh_selection();
    if (view->selected_components.isEmpty())
        return;
    for (component_data* footprint : view->selected_components) {
        const QRect before = stored_extent({}, {}, {footprint});
        const QPoint anchor = footprint->anchorpoint;
        if (refuse_leaving_scene(
                before, transformed_box(before, transform_kind::mirror, anchor.x(), anchor.y(), 1)))
            return;
    }
    view->setUpdatesEnabled(false);
    view->undo_stack.beginMacro(text_of(change_side_action, tr("Change Footprint Side")));
    remove_pad_tracks();
    // Each footprint turns over about its own anchor.
    const QList<component_data*> footprints = view->selected_components;
    for (component_data* footprint : footprints)
        view->undo_stack.push(new change_footprint_side(footprint));
    view->undo_stack.endMacro();
    view->setUpdatesEnabled(true);
}

void win_main::actions_wire_width()
{
    myGraphicsView* view = editable_view();
    if (view == nullptr || view->selected_objects.isEmpty())
        return;
    const QList<object_data*> objects = view->selected_objects;
    win_object_prop dialog(this, modal_dialog_flags, objects.first());
    if (prompt::exec_dialog(&dialog) != QDialog::Accepted)
        return;
    // With several wires the width shown is given to all of them, changed
    // or not.
    if (!dialog.is_changed() && objects.size() == 1)
        return;
    const double width = dialog.penwidth;
    view->setUpdatesEnabled(false);
    view->undo_stack.beginMacro(text_of(wire_width_action, tr("Wire Width")));
    for (object_data* object : objects)
        view->undo_stack.push(new change_wire_width(object, width));
    view->undo_stack.endMacro();
    view->setUpdatesEnabled(true);
}

// ---- properties ------------------------------------------------------------

void win_main::edit_properties()
{
    myGraphicsView* view = editable_view();
    if (view == nullptr)
        return;
    view->refresh_selection();
    const int objects = view->selected_objects.size();
    const int components = view->selected_components.size();

    if (components == 0) {
        if (objects != 1)
            return;
        object_data* object = view->selected_objects.first();
        win_object_prop dialog(this, modal_dialog_flags, object);
        if (prompt::exec_dialog(&dialog) != QDialog::Accepted || !dialog.is_changed())
            return;
        view->setUpdatesEnabled(false);
        view->undo_stack.beginMacro(tr("Change Object Properties"));
        view->undo_stack.push(new change_obj_prop(object, &dialog));
        view->undo_stack.endMacro();
        view->setUpdatesEnabled(true);
        return;
    }

    if (components == 1 && objects == 0) {
        win_component_prop dialog(this, modal_dialog_flags, view->selected_components.first(), 0);
        if (prompt::exec_dialog(&dialog) != QDialog::Accepted || !dialog.is_changed())
            return;
        // One command with its own text, no macro; the view is drawn anew
        // with the new ident and value.
        view->setUpdatesEnabled(false);
        view->undo_stack.push(new change_component_prop(&dialog));
        view->setUpdatesEnabled(true);
    }
}

void win_main::documents_component_properties()
{
    myGraphicsView* view = editable_view();
    if (view == nullptr || view->edited_component == nullptr)
        return;
    win_component_prop dialog(this, modal_dialog_flags, view->edited_component, 1);
    if (prompt::exec_dialog(&dialog) != QDialog::Accepted || !dialog.is_changed())
        return;
    view->setUpdatesEnabled(false);
    view->undo_stack.push(new change_component_prop(&dialog));
    view->setUpdatesEnabled(true);
}

// ---- node-edit menu --------------------------------------------------------

void win_main::edit_node_delete()
{
    myGraphicsView* view = editable_view();
    if (view == nullptr)
        return;
    // Only a wire end or a vertex can be deleted.
    const bool on_wire_end = view->hover_wire != nullptr && view->hover_wire_end != nullptr;
    const bool on_vertex = view->hover_shape != nullptr && view->hover_on_vertex;
    if (!on_wire_end && !on_vertex)
        return;
    view->setUpdatesEnabled(false);
    view->clear_selection();
    view->undo_stack.beginMacro(text_of(delete_node_action, tr("Delete Node")));

    node_data* node = view->hover_wire_end;
    if (on_wire_end) {
        if (node->terminal == nullptr && node->wires.size() == 2) {
            // A plain bend: the far ends are joined by one straight wire.
            object_data* w1 = node->wires.at(0);
            object_data* w2 = node->wires.at(1);
            node_data* far1 = w1->node1 == node ? w1->node2 : w1->node1;
            node_data* far2 = w2->node1 == node ? w2->node2 : w2->node1;
            // Two wires running between the same two nodes leave nothing to
            // join: a wire from a node to itself would be no wire at all.
            if (far1 != nullptr && far2 != nullptr && far1 != far2 && far1 != node
                && far2 != node) {
                auto* joined = new object_data(object_type::wire);
                joined->layerfrom = w1->layerfrom;
                joined->layerto = w1->layerto;
                joined->penwidth = w1->penwidth;
                joined->node1 = far1;
                joined->node2 = far2;
                update_object_geometry(joined);
                view->undo_stack.push(new add_object(joined));
                view->clear_selection();
            }
        }
        // The wires meeting at the node go, and the node with them unless a
        // terminal stays on it.
        const QList<object_data*> wires = node->wires;
        for (object_data* wire : wires)
            set_object_selected(wire, true);
        view->collect_moving_nodes();
        view->undo_stack.push(new delete_selection);
        view->hover_wire = nullptr;
        view->hover_wire_end = nullptr;
    } else {
        object_data* shape = view->hover_shape;
        if (view->hover_index >= 0 && view->hover_index < shape->points.size())
            view->undo_stack.push(new pol_del_node(shape, view->hover_index));
        view->hover_shape = nullptr;
    }

    view->undo_stack.endMacro();
    view->setUpdatesEnabled(true);
}

void win_main::edit_node_insert()
{
    myGraphicsView* view = editable_view();
    if (view == nullptr || (view->hover_wire == nullptr && view->hover_shape == nullptr))
        return;
    view->setUpdatesEnabled(false);
    view->undo_stack.beginMacro(text_of(insert_node_action, tr("Insert Node")));

    const QPoint menu_point = view->popup_pos;
    snap_screen_point(view, menu_point);
    if (view->hover_wire != nullptr) {
        // A grid point that already holds a node is not used: the points
        // tried spread from the menu point by one pixel per try until a
        // free one turns up.
        for (int f = 1; press_node != nullptr; ++f) {
            const int r1 = std::rand();
            const int r2 = std::rand();
            const QPoint trial(menu_point.x() + r2 % f - f / 2, menu_point.y() + r1 % f - f / 2);
            snap_screen_point(view, trial);
        }
        node_data* node = view->new_node();
        set_node_point(node, press_point);
        view->undo_stack.push(new add_node(node));
        view->undo_stack.push(new connection_insert_node(view->hover_wire, node));
    } else if (view->hover_shape != nullptr) {
        object_data* shape = view->hover_shape;
        if (view->hover_index >= 0 && view->hover_index <= shape->points.size())
            view->undo_stack.push(
                new pol_insert_node(shape, view->hover_index, press_point.x(), press_point.y()));
    }

    view->undo_stack.endMacro();
    view->setUpdatesEnabled(true);
}

// ---- component-edit menu ---------------------------------------------------

namespace {

// Turns the hovered ident text, or else the hovered value text, a quarter
// turn about its own anchor.
void rotate_component_text(const QString& macro, quint8 direction)
{
    myGraphicsView* view = editable_view();
    if (view == nullptr)
        return;
    object_data* text = view->hover_ident != nullptr ? view->hover_ident : view->hover_value;
    if (text == nullptr)
        return;
    view->setUpdatesEnabled(false);
    view->undo_stack.beginMacro(macro);
    view->undo_stack.push(new rotate_obj(text->point1.x(), text->point1.y(), text, direction));
    view->undo_stack.endMacro();
    view->setUpdatesEnabled(true);
}

}  // namespace

void win_main::edit_component_rotate_r()
{
    rotate_component_text(text_of(component_rotate_right_action, tr("Rotate Right")), 1);
}

void win_main::edit_component_rotate_l()
{
    rotate_component_text(text_of(component_rotate_left_action, tr("Rotate Left")), 0);
}

void win_main::edit_component_pad()
{
    myGraphicsView* view = editable_view();
    if (view == nullptr || view->hover_pad == nullptr)
        return;
    object_data* pad = view->hover_pad;
    win_object_prop dialog(this, modal_dialog_flags, pad);
    if (prompt::exec_dialog(&dialog) != QDialog::Accepted || !dialog.is_changed())
        return;
    view->setUpdatesEnabled(false);
    view->undo_stack.beginMacro(tr("Change Pad Properties"));
    view->undo_stack.push(new change_obj_prop(pad, &dialog));
    view->undo_stack.endMacro();
    view->setUpdatesEnabled(true);
}
