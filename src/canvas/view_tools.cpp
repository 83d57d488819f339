// The tools that create things on the canvas: the wire tool (schematic
// wires and board tracks), polyline and polygon, circle and rectangle, the
// five tools that place one object through its property dialog (text, pin,
// pad or via, port, power), the place tool that drops the floating items of
// paste, duplicate and the library browser, and the set-origin and ruler
// tools.
//
// The mouse frame (view_mouse.cpp) has already updated the press point (on
// the first press of an operation snapped, later the tracked point) or the
// tracked point when these run.  An object being drawn lives in new_wire,
// new_polyline, new_polygon or new_shape and stays out of the document until
// its add_object is pushed; once pushed it belongs to the document (its undo
// command), and the field is cleared or given a fresh object, so that a
// field still holding an object at the start of the next operation holds one
// nobody else has, which is freed there.
#include "canvas/myGraphicsView.h"

#include "canvas/canvas_state.h"
#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsScene.h"
#include "connectivity/connectivity.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/layout_pad_via.h"
#include "dialogs/win_object_prop.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/commands/commands_basic.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/units.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>
#include <cmath>

// Declared in model/program.h.
qint32 idstamp_counter = 0;

namespace {

// Text of the action that selects the tool (the undo macros and the dialog
// titles bear it).  The place tool's is the "Insert Component" action.
QString tool_action_text(int code)
{
    if (main_window != nullptr && code >= 0 && code < tool_code::count
        && main_window->tool_action[code] != nullptr)
        return main_window->tool_action[code]->text();
    if (code == tool_code::place_floating)
        return myGraphicsView::tr("Insert Component");
    if (code == tool_code::wire)
        return QString::fromLatin1(tool_action_texts[code]);
    if (code >= 0 && code < tool_code::count && tool_action_texts[code] != nullptr)
        return myGraphicsView::tr(tool_action_texts[code]);
    return QString();
}

quint8 fill_for(const myGraphicsView* view)
{
    return view->is_schematic ? document_style.SCH_fill_polygon : document_style.PCB_fill_polygon;
}

// Starts a polyline, polygon, ellipse or rectangle in the view's field for
// it (new_polyline, new_polygon, new_shape), freeing what the field held: a
// shape of an earlier operation, never added.  The new shape lies on the
// current layer with the document's fill; a filled polygon, ellipse or
// rectangle has no outline, any other shape the current pen.
void start_shape(myGraphicsView* view, object_data*& field, quint8 type)
{
    delete field;
    field = new object_data(type);
    field->layerfrom = field->layerto = view->current_layer;
    field->fill = fill_for(view);
    const bool outline = type == object_type::polyline || !field->fill;
    myGraphicsView* pen_view = current_view != nullptr ? current_view : view;
    field->penwidth = outline ? pen_view->layer_pen_width() : 0;
}

}  // namespace

// ---- wire ------------------------------------------------------------------

void myGraphicsView::wire_press(const mouse_input& input)
{
    if (main_window == nullptr)
        return;
    if (is_schematic) {
        current_layer = layer_rows::wire;
        route_leg = '?';
    }

    if (operation_running()) {
        // The segment from the previous press to this one; then the tracked
        // point follows the new anchor.
        main_window->connection_add_segment();
        mouse_move(input);
        return;
    }

    net_highlight = 0;
    delete new_wire;  // an abandoned route's wire, never added
    new_wire = new object_data(object_type::wire);
    new_wire->layerfrom = new_wire->layerto = current_layer;
    new_wire->point1 = press_point;
    new_wire->point2 = press_point;
    new_wire->penwidth = (current_view != nullptr ? current_view : this)->layer_pen_width();
    clear_selection();
    set_operation(true);
    dynamic_ratsnest_on = 0;

    if (is_schematic)
        return;
    main_window->renumber_board_nets();
    net_highlight = 1;
    marks_unknown = true;
    for (object_data* object : doc_scene->objects())
        object->highlighted = 0;
    for (node_data* node : nodes())
        node->highlighted = 0;
    if (press_node != nullptr)
        route_net = press_node->net != 0 ? press_node->net : -1;
    else
        route_net = net_at_point(press_point);
    if (route_net == 0)
        return;
    for (object_data* object : doc_scene->objects()) {
        if (object->net == route_net)
            object->highlighted = 1;
    }
    marks_unknown = true;
    if (press_node != nullptr) {
        main_window->dynamic_ratsnest_targets(press_node);
        main_window->nearest_ratsnest_target(press_node);
    }
}

// ---- polyline and polygon --------------------------------------------------

void myGraphicsView::line_shape_press(const mouse_input&)
{
    if (main_window == nullptr)
        return;
    if (is_schematic)
        current_layer = layer_rows::normal;
    const bool polygon = tool == tool_code::polygon;
    object_data*& shape = polygon ? new_polygon : new_polyline;

    if (!operation_running()) {
        // What the field holds is a shape left with too few points.
        start_shape(this, shape, polygon ? object_type::polygon : object_type::polyline);
        // The last vertex is the rubber vertex that follows the mouse.
        shape->points = {press_point, press_point};
        update_object_geometry(shape);
        clear_selection();
        set_operation(true);
        return;
    }

    if (shape == nullptr || press_point == prev_press_point)
        return;
    setUpdatesEnabled(false);
    // The rubber vertex becomes the vertex pressed here (whether or not a
    // paint has caught up with the last move), and a new rubber vertex
    // follows.
    shape->points.last() = tracked_point;
    shape->points.append(tracked_point);
    update_object_geometry(shape);
    press_point = tracked_point;
    setUpdatesEnabled(true);
}

// ---- circle and rectangle --------------------------------------------------

void myGraphicsView::box_shape_press(const mouse_input&)
{
    if (main_window == nullptr)
        return;
    if (is_schematic)
        current_layer = layer_rows::normal;
    net_highlight = 0;
    // What the field holds is a shape whose drag was aborted.
    start_shape(this, new_shape,
                tool == tool_code::circle ? object_type::ellipse : object_type::rectangle);
    new_shape->point1 = press_point;
    new_shape->width = 1;
    new_shape->height = 1;
    clear_selection();
    set_operation(true);
}

void myGraphicsView::box_shape_release(const mouse_input&)
{
    if (!operation_running() || new_shape == nullptr)
        return;
    myGraphicsView* view = current_view != nullptr ? current_view : this;
    view->setUpdatesEnabled(false);
    if (release_point.x() != press_point.x() && release_point.y() != press_point.y()) {
        // The extent comes from the press and release points themselves, not
        // from whatever the last preview paint left in the shape.
        const int left = std::min(press_point.x(), release_point.x());
        const int right = std::max(press_point.x(), release_point.x());
        const int top = std::min(press_point.y(), release_point.y());
        const int bottom = std::max(press_point.y(), release_point.y());
        new_shape->point1 = QPoint(left, top);
        new_shape->width = right - left + 1;
        new_shape->height = bottom - top + 1;
        update_object_geometry(new_shape);
        object_data* shape = new_shape;
        new_shape = nullptr;  // the document's from here on
        undo_stack.beginMacro(tool_action_text(tool));
        undo_stack.push(new add_object(shape));
        undo_stack.endMacro();
        abort_operation();
    } else {
        prompt::message_box(this, QMessageBox::Warning, tr("Error"), tr("Can't finish here"));
        delete new_shape;
        new_shape = nullptr;
        set_operation(false);
        // The next press starts a new shape where the mouse is, not at the
        // tracked point bent around this one.
        click_count = 0;
    }
    view->setUpdatesEnabled(true);
}

// ---- the preview of wire and shapes ----------------------------------------

void myGraphicsView::preview_move(const mouse_input&)
{
    if (!operation_running())
        return;
    show_preview = 1;
    viewport()->update();
}

// ---- objects placed through their property dialog --------------------------

void myGraphicsView::dialog_object_press(const mouse_input&)
{
    net_highlight = 0;
    const bool project = file_type == file_types::project;
    object_data* object = nullptr;

    switch (tool) {
    case tool_code::text: {
        if (is_schematic)
            current_layer = layer_rows::normal;
        object = new object_data(object_type::text);
        object->layerfrom = object->layerto = current_layer;
        object->text_height =
            is_schematic ? document_style.SCH_font_height : document_style.PCB_font_height;
        object->bold = is_schematic ? document_style.SCH_font_bold : document_style.PCB_font_bold;
        object->italic =
            is_schematic ? document_style.SCH_font_italic : document_style.PCB_font_italic;
        object->textposition = orientation::right;
        object->textmirror = !is_schematic && current_layer >= layer_rows::copper_bottom ? 1 : 0;
        break;
    }
    case tool_code::pin: {
        current_layer = layer_rows::normal;
        object = new object_data(object_type::pin);
        object->layerfrom = object->layerto = current_layer;
        object->number = first_free_pin_number(false);
        object->text = QString::number(object->number);
        object->textposition = orientation::right;
        object->shape = pin_shape::line;
        break;
    }
    case tool_code::pad_via: {
        if (project) {
            object = new object_data(object_type::via);
            object->layerfrom = document_style.PCB_via_layer_from;
            object->layerto = document_style.PCB_via_layer_to;
            object->width = document_style.PCB_via_width;
            object->height = document_style.PCB_via_width;
            object->drill = document_style.PCB_via_drill;
        } else {
            object = new object_data(object_type::pad);
            object->layerfrom = document_style.PCB_pad_layer_from;
            object->layerto = document_style.PCB_pad_layer_to;
            object->number = first_free_pad_number(false);
            object->text = QString::number(object->number);
            object->shape = static_cast<quint8>(document_style.PCB_pad_shape);
            object->width = document_style.PCB_pad_width;
            object->height = document_style.PCB_pad_height;
            object->drill = document_style.PCB_pad_drill;
        }
        break;
    }
    case tool_code::port:
    case tool_code::power: {
        current_layer = layer_rows::normal;
        const bool port = tool == tool_code::port;
        object = new object_data(port ? object_type::port : object_type::power);
        object->layerfrom = object->layerto = current_layer;
        object->textposition = port ? orientation::right : orientation::left;
        object->shape = 0;
        break;
    }
    default: return;
    }
    object->point1 = press_point;
    const QPoint at = press_point;
    node_data* at_node = press_node;

    // The dialog is titled after the object it makes ("Pin Properties").
    win_object_prop dialog(this, modal_dialog_flags, object);
    if (prompt::exec_dialog(&dialog) != QDialog::Accepted) {
        delete object;
        return;
    }

    myGraphicsView* view = current_view != nullptr ? current_view : this;
    view->setUpdatesEnabled(false);
    clear_selection();
    switch (object->type) {
    case object_type::text:
    case object_type::pin:
    case object_type::port:
    case object_type::power:
        // The text and its font; a free text can be mirrored, the terminals
        // have a text position and a shape, a pin its number.
        object->text = dialog.text;
        object->text_height = dialog.text_height;
        object->bold = dialog.bold;
        object->italic = dialog.italic;
        if (object->type == object_type::text) {
            object->textmirror = dialog.textmirror;
        } else {
            object->textposition = dialog.textposition;
            object->shape = dialog.shape;
        }
        if (object->type == object_type::pin)
            object->number = dialog.number;
        break;
    case object_type::pad:
    case object_type::via: {
        // The entry settles its values (a through pad's layers, a via's
        // height) before they are read.
        layout_pad_via* entry =
            object->type == object_type::pad ? dialog.pad_entry : dialog.via_entry;
        if (entry != nullptr) {
            entry->store_values();
            dialog.shape = entry->shape;
            dialog.width = entry->width;
            dialog.height = entry->height;
            dialog.layerfrom = entry->layerfrom;
            dialog.layerto = entry->layerto;
            dialog.drill = entry->drill;
        }
        if (object->type == object_type::via) {
            object->width = dialog.width;
            object->height = dialog.width;
        } else {
            object->number = dialog.number;
            object->shape = dialog.shape;
            object->width = dialog.width;
            object->height = dialog.height;
        }
        object->layerfrom = dialog.layerfrom;
        object->layerto = dialog.layerto;
        object->drill = dialog.drill;
        break;
    }
    default: break;
    }

    undo_stack.beginMacro(tool_action_text(tool));
    if (object->type != object_type::text) {
        // A pin always gets a node of its own; the other terminals take over
        // a node without terminal lying there.  add_object makes the object
        // the node's terminal (and undo takes that back).
        if (object->type != object_type::pin && at_node != nullptr
            && at_node->terminal == nullptr) {
            object->node1 = at_node;
        } else {
            node_data* node = new_node();
            set_node_point(node, at);
            object->node1 = node;
            undo_stack.push(new add_node(node));
        }
    }
    undo_stack.push(new add_object(object));
    undo_stack.endMacro();
    view->setUpdatesEnabled(true);
}

// ---- place -----------------------------------------------------------------

void myGraphicsView::place_press(const mouse_input&)
{
    // Only while a paste, a duplicate or the library browser has items
    // floating: their records must land once.
    if (!operation_running())
        return;
    myGraphicsView* view = current_view != nullptr ? current_view : this;
    view->setUpdatesEnabled(false);
    const char kind = placement_kind;
    QString text;
    if (kind == 'D')
        text = tr("Duplicate");
    else if (kind == 'P')
        text = tr("Paste");
    else
        text = tool_action_text(tool_code::place_floating);
    undo_stack.beginMacro(text);
    commit_floating();
    // The next copies float where these were placed.
    float_selection();
    renumber_floating();
    if (is_schematic && main_window != nullptr)
        main_window->join_selected_nodes();
    clear_selection();
    undo_stack.endMacro();

    if (kind == 'A') {
        view->setUpdatesEnabled(true);
        return;
    }
    // A paste placed the clipboard's own records; a duplicate placed copies
    // of its own and leaves the clipboard for a later paste.
    clipboard_placement_landed();
    abort_operation();
    view->setUpdatesEnabled(true);
}

void myGraphicsView::place_move(const mouse_input&)
{
    if (!operation_running())
        return;
    const QPoint to = snap_to_grid(tracked_point.x(), tracked_point.y());
    myGraphicsView* view = current_view != nullptr ? current_view : this;
    view->move_floating(to.x(), to.y(), false);
    viewport()->setCursor(Qt::SizeAllCursor);
    viewport()->update();
}

void myGraphicsView::commit_floating()
{
    for (node_data* node : float_nodes)
        undo_stack.push(new add_node(node));
    const bool project = file_type == file_types::project;
    for (object_data* object : float_objects) {
        if (!project && (object->type == object_type::pin || object->type == object_type::pad))
            object->text = QString::number(object->number);
        update_object_geometry(object);
        undo_stack.push(new add_object(object, true));
    }
    const bool on_sheet = current_view != nullptr ? current_view->is_schematic : is_schematic;
    for (component_data* component : float_components) {
        component->idstamp = on_sheet ? idstamp_counter + 1 : -(idstamp_counter + 1);
        ++idstamp_counter;
        undo_stack.push(new add_component(component));
    }
    clear_selection();
    for (object_data* object : float_objects)
        set_object_selected(object, true);
    for (component_data* component : float_components)
        set_component_selected(component, true);
    collect_moving_nodes();
}

void myGraphicsView::renumber_floating()
{
    if (file_type == file_types::project) {
        for (component_data* component : float_components)
            component->name.clear();
        for (component_data* component : float_components)
            component->name = win_main::make_unique_ident(component->alias, true);
        return;
    }
    for (object_data* object : float_objects) {
        if (object->type == object_type::pin || object->type == object_type::pad)
            object->number = 0;
    }
    for (object_data* object : float_objects) {
        if (object->type == object_type::pin)
            object->number = first_free_pin_number(true);
        else if (object->type == object_type::pad)
            object->number = first_free_pad_number(true);
    }
}

// ---- set origin ------------------------------------------------------------

void myGraphicsView::set_origin_press(const mouse_input&)
{
    origin = press_point;
    viewport()->update();
}

// ---- ruler -----------------------------------------------------------------

void myGraphicsView::ruler_press(const mouse_input&)
{
    ruler_start = press_point;
    set_operation(true);
}

void myGraphicsView::ruler_move(const mouse_input& input)
{
    if (!operation_running() || measure_label == nullptr)
        return;
    setUpdatesEnabled(false);
    const int dx = tracked_point.x() - ruler_start.x();
    int dy = tracked_point.y() - ruler_start.y();
    if (y_axis_up)
        dy = -dy;
    const qint64 squares = qint64(dx) * dx + qint64(dy) * dy;
    const int length = truncate_to_int(std::sqrt(double(squares)));
    measure_label->setText(tr("Length = %1\n\nX = %2 \nY = %3")
                               .arg(length_text(length, current_unit),
                                    length_text(dx, current_unit), length_text(dy, current_unit)));
    measure_label->adjustSize();

    const QPoint event = input.viewport_pos;
    int x = event.x() + 10;
    int y = event.y() + 10;
    if (height() - 1 < measure_label->height() + event.y() + 59)
        y = event.y() - measure_label->height() - 10;
    if (width() - 1 < measure_label->width() + event.x() + 10 + 49)
        x = event.x() - measure_label->width() - 10;
    measure_label->move(x, y);
    setUpdatesEnabled(true);
}
