// The node-edit tool (1) and the component-edit tool (17).
//
// Node edit drags the end of a wire or a vertex of a polyline or polygon; the
// hover state (hover_wire with its end hover_wire_end, or hover_shape with
// hover_on_vertex and hover_index) follows the mouse between operations and
// decides what a press grabs.  Wire ends and vertices are caught within five
// pixels: a fresh search measures the distance from the mouse, a hover that
// is already held checks a catch square of five pixels that starts three
// pixels left of and above the mouse.
//
// Component edit drags the ident and value texts of components; the hover
// state (hover_ident, hover_value, hover_pad) also chooses the entries of
// its context menu.
//
// Either drag is previewed through the moving flags and drag_offset and is
// committed on release as one macro ("Drag Node", "Drag Ident" or
// "Drag Value"); an offset of zero commits nothing.
#include "canvas/myGraphicsView.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/painter.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_structural.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"
#include "model/rounding.h"

#include <QMenu>
#include <cmath>

namespace {

// Distance between two points, truncated to whole units.
qint64 distance(const QPoint& a, const QPoint& b)
{
    const double dx = static_cast<double>(a.x()) - b.x();
    const double dy = static_cast<double>(a.y()) - b.y();
    return truncate_to_int(std::sqrt(dx * dx + dy * dy));
}

bool is_line_shape(const object_data* object)
{
    return object->type == object_type::polyline || object->type == object_type::polygon;
}

}  // namespace

// ---- node edit -------------------------------------------------------------

void myGraphicsView::clear_hover()
{
    hover_wire = nullptr;
    hover_wire_end = nullptr;
    hover_ident = nullptr;
    hover_value = nullptr;
    hover_pad = nullptr;
    hover_shape = nullptr;
}

namespace {

QRect point_box(const QPoint& point) { return QRect(point, point); }

}  // namespace

QRect myGraphicsView::node_edit_extent()
{
    if (hover_wire != nullptr && hover_wire_end != nullptr)
        return point_box(hover_wire_end->point);
    if (hover_shape != nullptr && hover_on_vertex && hover_index >= 0
        && hover_index < hover_shape->points.size())
        return point_box(hover_shape->points.at(hover_index));
    return QRect();
}

QRect myGraphicsView::component_edit_extent()
{
    object_data* text = hover_ident != nullptr ? hover_ident : hover_value;
    if (text == nullptr)
        return QRect();
    return stored_extent({}, {text}, {});
}

void myGraphicsView::node_edit_move(const mouse_input&)
{
    if (operation_running()) {
        // The node stops at the edge of the scene.
        drag_offset = held_offset(
            snap_to_grid(tracked_point.x() - press_point.x(), tracked_point.y() - press_point.y()),
            node_edit_extent());
        viewport()->update();
        return;
    }

    const int x = tracked_point.x();
    const int y = tracked_point.y();
    // Device pixels per scene unit; c is five pixels in scene units.
    const double m = transform().m11();
    if (!(m > 0.0))
        return;
    const double c = 5.0 / m;
    const int side = truncate_to_int(5.0 / m);
    const QRect square(truncate_to_int(x - 3.0 / m), truncate_to_int(y - 3.0 / m), side, side);

    const auto hover_changed = [this]() {
        clear_selection();
        viewport()->update();
    };

    if (hover_wire != nullptr) {
        if (hover_wire_end != nullptr) {
            if (square.contains(hover_wire_end->point))
                return;
            if (hit_object(hover_wire, x, y)) {
                // Moved off the end along the wire.
                hover_wire_end = nullptr;
                hover_changed();
                return;
            }
        } else if (hit_object(hover_wire, x, y)) {
            node_data* end = nullptr;
            if (hover_wire->node1 != nullptr && square.contains(hover_wire->node1->point))
                end = hover_wire->node1;
            else if (hover_wire->node2 != nullptr && square.contains(hover_wire->node2->point))
                end = hover_wire->node2;
            if (end != nullptr) {
                hover_wire_end = end;
                hover_changed();
            }
            return;
        }
    }

    if (hover_shape != nullptr) {
        const QVector<QPoint>& points = hover_shape->points;
        const bool on_vertex = hover_on_vertex && hover_index >= 0 && hover_index < points.size();
        if (on_vertex && square.contains(points.at(hover_index)))
            return;
        int vertex = -1;
        for (int i = 0; i < points.size(); ++i) {
            if (square.contains(points.at(i))) {
                vertex = i;
                break;
            }
        }
        if (vertex >= 0) {
            hover_on_vertex = 1;
            hover_index = vertex;
            hover_changed();
        }
        // A vertex the mouse has left is not kept as hovered while the mouse
        // runs along one of its segments: the search below tells which
        // segment it is on, so that a press does not grab a vertex away from
        // the mouse and the menu offers to insert rather than delete.
        const bool left_vertex = on_vertex && vertex < 0;
        if (!left_vertex && hover_index >= 0 && hover_index < points.size()
            && hit_segment(hover_shape, x, y))
            return;
    }

    // A new search.
    clear_hover();
    const QPoint mouse(x, y);
    const bool one_layer = !is_schematic && !edit_node_all_layers;
    for (object_data* object : doc_scene->objects()) {
        if (object->owner != nullptr || !object_visible(object))
            continue;
        if (one_layer && !object_on_layers(object, current_layer, current_layer))
            continue;
        if (object->type == object_type::wire) {
            const QRect box = object_rect(object);
            if (box.isNull() || !box.intersects(square))
                continue;
            if (object->node1 != nullptr && distance(object->node1->point, mouse) <= c) {
                hover_wire = object;
                hover_wire_end = object->node1;
            } else if (object->node2 != nullptr && distance(object->node2->point, mouse) <= c) {
                hover_wire = object;
                hover_wire_end = object->node2;
            } else if (hit_object(object, x, y)) {
                hover_wire = object;
            }
            if (hover_wire != nullptr)
                break;
        } else if (is_line_shape(object)) {
            const QRect box = object_rect(object);
            if (box.isNull() || !box.intersects(square))
                continue;
            const QVector<QPoint>& points = object->points;
            for (int i = 0; i < points.size(); ++i) {
                if (distance(points.at(i), mouse) < c) {
                    hover_shape = object;
                    hover_on_vertex = 1;
                    hover_index = i;
                    break;
                }
            }
            if (hover_shape != nullptr)
                break;
            // Segment i runs from vertex i - 1 to vertex i; a polygon's
            // segment 0 closes it from its last vertex.
            const int first = object->type == object_type::polyline ? 1 : 0;
            for (int i = first; i < points.size(); ++i) {
                hover_index = i;
                if (hit_segment(object, x, y)) {
                    hover_shape = object;
                    hover_on_vertex = 0;
                    break;
                }
            }
            if (hover_shape != nullptr)
                break;
        }
    }
    hover_changed();
}

void myGraphicsView::node_edit_press(const mouse_input&)
{
    net_highlight = 0;
    clear_selection();
    set_moving_flags('R');
    if (main_window == nullptr)
        return;

    if (hover_wire != nullptr && hover_wire_end != nullptr) {
        node_data* end = hover_wire_end;
        press_point = end->point;
        flag_moving(hover_wire);
        flag_moving(end);
        // A plain corner moves whole: both wires follow.  At a junction or a
        // terminal only the hovered wire does (the release splits the node).
        if (end->terminal == nullptr && end->wires.size() == 2) {
            for (object_data* wire : end->wires)
                flag_moving(wire);
        }
        set_operation(true);
    } else if (hover_shape != nullptr && hover_on_vertex && hover_index >= 0
               && hover_index < hover_shape->points.size()) {
        press_point = hover_shape->points.at(hover_index);
        flag_moving(hover_shape);
        set_operation(true);
    }
}

void myGraphicsView::node_edit_release(const mouse_input&)
{
    if (!operation_running())
        return;
    setUpdatesEnabled(false);
    if (drag_offset != QPoint(0, 0)) {
        const int dx = drag_offset.x();
        const int dy = drag_offset.y();
        if (hover_wire != nullptr && hover_wire_end != nullptr) {
            node_data* end = hover_wire_end;
            object_data* wire = hover_wire;
            const bool first_end = wire->node1 == end;
            // The split reads the moving flags of the press.
            const QList<object_data*> flagged = end->wires;
            undo_stack.beginMacro(tr("Drag Node"));
            push_split_node(end);
            undo_stack.push(new connection_move_node(dx, dy, end));
            join_coincident_node(this, end);
            undo_stack.endMacro();
            // A node or wire the join took out of the document keeps no
            // moving flag: an undo brings it back as it was before the drag.
            end->moving = 0;
            for (object_data* flagged_wire : flagged)
                flagged_wire->moving = 0;
            // A join may have merged the dragged end into the node it was
            // dropped on, or removed the wire itself when both its ends met:
            // the hover state must not keep a node or wire that left the
            // document, or the next press would drag it.
            if (doc_scene->objects().contains(wire)) {
                hover_wire_end = first_end ? wire->node1 : wire->node2;
            } else {
                hover_wire = nullptr;
                hover_wire_end = nullptr;
            }
        } else if (hover_shape != nullptr && hover_on_vertex) {
            undo_stack.beginMacro(tr("Drag Node"));
            undo_stack.push(new pol_move_node(dx, dy, hover_shape, hover_index));
            undo_stack.endMacro();
        }
    }
    set_moving_flags('R');
    setUpdatesEnabled(true);
    set_operation(false);
}

void myGraphicsView::node_edit_right_press(const mouse_input& input)
{
    if (hover_wire == nullptr && hover_shape == nullptr)
        return;
    if (hover_wire == nullptr && hover_on_vertex) {
        // A polygon keeps three vertices and a polyline two: nothing to
        // offer on one of their vertices.
        const int points = hover_shape->points.size();
        if ((hover_shape->type == object_type::polygon && points < 4)
            || (hover_shape->type == object_type::polyline && points < 3))
            return;
    }
    popup_pos = input.global_pos;
    if (main_window != nullptr && main_window->node_edit_menu != nullptr)
        main_window->node_edit_menu->popup(input.global_pos);
}

// ---- component edit --------------------------------------------------------

void myGraphicsView::component_edit_move(const mouse_input& input)
{
    if (operation_running()) {
        drag_offset = held_offset(
            snap_to_grid(tracked_point.x() - press_point.x(), tracked_point.y() - press_point.y()),
            component_edit_extent());
        viewport()->update();
        return;
    }

    const int x = input.scene_point.x();
    const int y = input.scene_point.y();
    for (object_data* held : {hover_ident, hover_value, hover_pad}) {
        if (held != nullptr && hit_object(held, x, y))
            return;
    }
    clear_hover();
    for (object_data* object : doc_scene->objects()) {
        if (object->type != object_type::value && object->type != object_type::pad
            && object->type != object_type::ident)
            continue;
        if (!hit_object(object, x, y))
            continue;
        if (object->type == object_type::value)
            hover_value = object;
        else if (object->type == object_type::pad)
            hover_pad = object;
        else
            hover_ident = object;
        break;
    }
    clear_selection();
    viewport()->update();
}

void myGraphicsView::component_edit_press(const mouse_input& input)
{
    net_highlight = 0;
    press_point = input.scene_point;
    clear_selection();
    set_moving_flags('R');
    if (hover_ident != nullptr)
        flag_moving(hover_ident);
    else if (hover_value != nullptr)
        flag_moving(hover_value);
    // Also with nothing hovered: the release then commits nothing.
    set_operation(true);
}

void myGraphicsView::component_edit_release(const mouse_input&)
{
    if (!operation_running())
        return;
    drag_offset = held_offset(
        snap_to_grid(release_point.x() - press_point.x(), release_point.y() - press_point.y()),
        component_edit_extent());
    setUpdatesEnabled(false);
    if (drag_offset != QPoint(0, 0)) {
        object_data* text = hover_ident != nullptr ? hover_ident : hover_value;
        if (text != nullptr) {
            undo_stack.beginMacro(hover_ident != nullptr ? tr("Drag Ident") : tr("Drag Value"));
            undo_stack.push(new move_obj(drag_offset.x(), drag_offset.y(), text));
            undo_stack.endMacro();
        }
    }
    set_moving_flags('R');
    setUpdatesEnabled(true);
    set_operation(false);
}

void myGraphicsView::component_edit_right_press(const mouse_input& input)
{
    if (hover_ident == nullptr && hover_value == nullptr && hover_pad == nullptr)
        return;
    if (main_window != nullptr && main_window->component_edit_menu != nullptr)
        main_window->component_edit_menu->popup(input.global_pos);
}
