// The mouse frame of a graphic view: the three mouse overrides turn the
// toolkit's event into a mouse_input and hand it to mouse_press, mouse_move
// and mouse_release, which capture the modifiers, keep the press and
// tracked points, pan with the middle button, show the coordinates in the
// status bar and dispatch to the current tool.  Also here: switching tools,
// ending an operation, the moving flags and the commit of a move or drag,
// and the select, zoom and hand tools with the right-press menus.
//
// A canvas operation changes nothing in the model until it is committed,
// with one exception: a move in Move mode opens the "Move" macro as soon as
// the selection leaves its place, and parts the selection from what stays
// behind inside it.  Whatever ends such a move closes that macro: the
// commit puts the move into it, and a release on the starting point or an
// abort takes back what it holds, so that the stack is as before the press.
#include "canvas/myGraphicsView.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "connectivity/connectivity.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/commands/commands_basic.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/tables.h"
#include "model/units.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <cmath>
#include <memory>

namespace {

// The view whose running move opened the "Move" macro, while that macro is
// open.
QPointer<myGraphicsView> move_macro_view;

// Whether a macro is being composed on the stack: while one is, the stack
// lists the macro but neither undo nor redo is available.
bool undo_macro_open(const QUndoStack& stack)
{
    return stack.count() > stack.index() && !stack.canRedo();
}

void clear_status_message()
{
    if (main_window != nullptr && main_window->status_bar != nullptr)
        main_window->status_bar->clearMessage();
}

void pop_up(QMenu* menu, const QPoint& global_pos)
{
    if (menu != nullptr)
        menu->popup(global_pos);
}

// Index of the view's kind in win_main::last_tool.
int kind_index(const myGraphicsView* view) { return view->is_schematic ? 0 : 1; }

// Whether a node follows the selection in a drag: its terminal moves, or it
// has no terminal and every one of its wires is selected (a node without
// wires counts as all selected).
bool node_follows_selection(const node_data* node)
{
    if (node->terminal != nullptr)
        return node->terminal->moving != 0;
    for (const object_data* wire : node->wires)
        if (!wire->selected)
            return false;
    return true;
}

}  // namespace

// ---- the overrides ---------------------------------------------------------

void myGraphicsView::mousePressEvent(QMouseEvent* event) { mouse_press(input_of(event)); }

void myGraphicsView::mouseReleaseEvent(QMouseEvent* event) { mouse_release(input_of(event)); }

void myGraphicsView::mouseMoveEvent(QMouseEvent* event) { mouse_move(input_of(event)); }

mouse_input myGraphicsView::input_of(const QMouseEvent* event)
{
    mouse_input input;
    input.button = event->button();
    input.buttons = event->buttons();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    input.shift = modifiers == Qt::ShiftModifier;
    input.ctrl = modifiers == Qt::ControlModifier;
    input.alt = modifiers == Qt::AltModifier;
    input.viewport_pos = event->position().toPoint();
    input.global_pos = event->globalPosition().toPoint();
    const QPointF scene = mapToScene(input.viewport_pos);
    input.scene_point = QPoint(round_half_up(scene.x()), round_half_up(scene.y()));
    return input;
}

mouse_input myGraphicsView::input_at(const QPoint& scene_point, Qt::MouseButton button,
                                     Qt::KeyboardModifiers modifiers)
{
    mouse_input input;
    input.button = button;
    input.buttons = button;
    input.shift = modifiers == Qt::ShiftModifier;
    input.ctrl = modifiers == Qt::ControlModifier;
    input.alt = modifiers == Qt::AltModifier;
    input.scene_point = scene_point;
    input.viewport_pos = mapFromScene(QPointF(scene_point));
    input.global_pos = viewport()->mapToGlobal(input.viewport_pos);
    return input;
}

void myGraphicsView::base_mouse_event(QEvent::Type type, const mouse_input& input)
{
    Qt::MouseButtons held = input.buttons;
    if (type == QEvent::MouseButtonRelease)
        held &= ~Qt::MouseButtons(input.button);
    const Qt::KeyboardModifiers modifiers = input.shift  ? Qt::ShiftModifier
                                            : input.ctrl ? Qt::ControlModifier
                                            : input.alt  ? Qt::AltModifier
                                                         : Qt::NoModifier;
    QMouseEvent event(type, QPointF(input.viewport_pos), QPointF(input.global_pos),
                      type == QEvent::MouseMove ? Qt::NoButton : input.button, held, modifiers);
    switch (type) {
    case QEvent::MouseButtonPress: QGraphicsView::mousePressEvent(&event); break;
    case QEvent::MouseButtonRelease: QGraphicsView::mouseReleaseEvent(&event); break;
    case QEvent::MouseMove: QGraphicsView::mouseMoveEvent(&event); break;
    default: break;
    }
}

// ---- the common frames -----------------------------------------------------

void myGraphicsView::mouse_press(const mouse_input& input)
{
    shift_down = input.shift ? 1 : 0;
    ctrl_down = input.ctrl ? 1 : 0;
    alt_down = input.alt ? 1 : 0;
    clear_status_message();

    switch (input.button) {
    case Qt::LeftButton: {
        const QPoint mouse = input.scene_point;
        if (tool <= tool_code::hand) {
            // Select, node edit, zoom and hand track the mouse itself, not a
            // grid point, and press where they track: a click or a zoom box
            // must not land a grid step away from the mouse.
            ++click_count;
            prev_press_point = press_point;
            prev_press_node = press_node;
            press_point = mouse;
            press_node = nullptr;
        } else {
            snap_press_point(mouse.x(), mouse.y());
        }
        tool_mouse_event(QEvent::MouseButtonPress, input);
        break;
    }
    case Qt::RightButton:
        popup_point = input.scene_point;
        right_press(input);
        break;
    case Qt::MiddleButton:
        panning = 1;
        pan_start = input.viewport_pos;
        pan_scroll_v = verticalScrollBar()->value();
        pan_scroll_h = horizontalScrollBar()->value();
        break;
    default: break;
    }
}

void myGraphicsView::mouse_move(const mouse_input& input)
{
    // The base view first: the rubber band and the hand drag follow.
    base_mouse_event(QEvent::MouseMove, input);
    ctrl_down = input.ctrl ? 1 : 0;

    if (panning) {
        verticalScrollBar()->setValue(pan_scroll_v + pan_start.y() - input.viewport_pos.y());
        horizontalScrollBar()->setValue(pan_scroll_h + pan_start.x() - input.viewport_pos.x());
        return;
    }

    const QPoint mouse = input.scene_point;
    track_point(mouse.x(), mouse.y());
    tool_mouse_event(QEvent::MouseMove, input);
    show_coordinates(mouse);
}

void myGraphicsView::mouse_release(const mouse_input& input)
{
    if (input.button == Qt::MiddleButton) {
        panning = 0;
        return;
    }
    if (input.button != Qt::LeftButton)
        return;

    release_point = tracked_point;
    release_node = tracked_node;
    tool_mouse_event(QEvent::MouseButtonRelease, input);
}

void myGraphicsView::tool_mouse_event(QEvent::Type type, const mouse_input& input)
{
    // The handlers of the current tool for the left press, a move and the
    // left release; a tool without one for an event ignores it.
    using V = myGraphicsView;
    using handler = void (V::*)(const mouse_input&);
    struct handlers {
        handler press = nullptr;
        handler move = nullptr;
        handler release = nullptr;
    };
    handlers of;
    switch (tool) {
    case tool_code::select: of = {&V::select_press, &V::select_move, &V::select_release}; break;
    case tool_code::node_edit:
        of = {&V::node_edit_press, &V::node_edit_move, &V::node_edit_release};
        break;
    case tool_code::zoom:
        // Its moves are the base view's (the rubber band), which the frame
        // has already passed on.
        of = {&V::zoom_press, nullptr, &V::zoom_release};
        break;
    case tool_code::hand: of = {&V::hand_press, nullptr, &V::hand_release}; break;
    case tool_code::wire: of = {&V::wire_press, &V::preview_move, nullptr}; break;
    case tool_code::polyline:
    case tool_code::polygon: of = {&V::line_shape_press, &V::preview_move, nullptr}; break;
    case tool_code::circle:
    case tool_code::rectangle:
        of = {&V::box_shape_press, &V::preview_move, &V::box_shape_release};
        break;
    case tool_code::text:
    case tool_code::pin:
    case tool_code::pad_via:
    case tool_code::port:
    case tool_code::power: of = {&V::dialog_object_press, nullptr, nullptr}; break;
    case tool_code::place_floating: of = {&V::place_press, &V::place_move, nullptr}; break;
    case tool_code::set_origin: of = {&V::set_origin_press, nullptr, nullptr}; break;
    case tool_code::ruler: of = {&V::ruler_press, &V::ruler_move, nullptr}; break;
    case tool_code::component_edit:
        of = {&V::component_edit_press, &V::component_edit_move, &V::component_edit_release};
        break;
    default: break;
    }
    const handler run = type == QEvent::MouseButtonPress ? of.press
                        : type == QEvent::MouseMove      ? of.move
                                                         : of.release;
    if (run != nullptr)
        (this->*run)(input);
}

void myGraphicsView::show_coordinates(const QPoint& mouse)
{
    if (main_window == nullptr)
        return;
    QLabel* const* labels = main_window->coordinate_labels;
    const int y = y_axis_up ? origin.y() - mouse.y() : mouse.y() - origin.y();
    if (labels[0] != nullptr)
        labels[0]->setText(tr("X = %1").arg(length_text(mouse.x() - origin.x(), current_unit)));
    if (labels[1] != nullptr)
        labels[1]->setText(tr("Y = %1").arg(length_text(y, current_unit)));

    if (!main_window->operation_active) {
        if (labels[2] != nullptr)
            labels[2]->clear();
        if (labels[3] != nullptr)
            labels[3]->clear();
        return;
    }
    // Wire, polyline, polygon, circle and rectangle show how far the point
    // being placed lies from the last press; other operations leave the
    // labels as they are.
    if (tool < tool_code::wire || tool > tool_code::rectangle)
        return;
    const int dx = tracked_point.x() - press_point.x();
    int dy = tracked_point.y() - press_point.y();
    if (y_axis_up)
        dy = -dy;
    if (labels[2] != nullptr)
        labels[2]->setText(tr("DX = %1").arg(length_text(dx, current_unit)));
    if (labels[3] != nullptr)
        labels[3]->setText(tr("DY = %1").arg(length_text(dy, current_unit)));
}

// ---- switching tools -------------------------------------------------------

void myGraphicsView::set_tool(quint8 code)
{
    if (code == tool)
        return;

    // The grid dots of a fractional grid step and the origin mark of the
    // set-origin tool depend on the tool.
    const double step = grid_step();
    if (step != std::floor(step) || tool == tool_code::set_origin
        || code == tool_code::set_origin) {
        setUpdatesEnabled(false);
        viewport()->update();
        setUpdatesEnabled(true);
    }

    const bool edit_tool = tool == tool_code::node_edit || tool == tool_code::component_edit
                           || code == tool_code::node_edit || code == tool_code::component_edit;
    // A pad or a wire end hovered alone counts too (an undo lets go of the
    // hovered wire but not of its end): kept past the tool change, either
    // could outlive its record.
    if (edit_tool
        && (hover_wire || hover_wire_end || hover_ident || hover_value || hover_pad
            || hover_shape)) {
        setUpdatesEnabled(false);
        clear_hover();
        clear_selection();
        setUpdatesEnabled(true);
    }

    abort_operation();
    tool = code;
    click_count = 0;
    set_tool_cursor();
}

void myGraphicsView::set_tool_cursor()
{
    if (main_window != nullptr)
        main_window->last_tool[kind_index(this)] = tool;
    setDragMode(tool == tool_code::hand ? QGraphicsView::ScrollHandDrag : QGraphicsView::NoDrag);

    // The zoom and hand tools let the base view settle its cursor state with
    // a plain move first.
    const auto settle = [this]() {
        const QPointF at(100, 100);
        QMouseEvent move(QEvent::MouseMove, at, viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QGraphicsView::mouseMoveEvent(&move);
    };
    switch (tool) {
    case tool_code::select: viewport()->setCursor(Qt::ArrowCursor); break;
    case tool_code::zoom:
        settle();
        viewport()->setCursor(zoom_cursor);
        break;
    case tool_code::hand: settle(); break;
    default: viewport()->setCursor(Qt::CrossCursor); break;
    }
}

void myGraphicsView::restore_tool()
{
    if (main_window == nullptr)
        return;
    set_tool(main_window->last_tool[kind_index(this)]);
    if (tool < tool_code::count && tool != tool_code::place_floating
        && main_window->tool_action[tool] != nullptr)
        main_window->tool_action[tool]->setChecked(true);
}

void myGraphicsView::abort_operation()
{
    // A move's macro never outlives its operation.
    end_move_macro(true);

    if (operation_running()) {
        main_window->operation_active = false;
        click_count = 0;
        setUpdatesEnabled(false);
        switch (tool) {
        case tool_code::select: set_moving_flags('R'); break;
        case tool_code::node_edit:
        case tool_code::component_edit:
            // A node or text drag ended without its release: nothing may
            // stay drawn displaced, and the next drag starts from zero.
            set_moving_flags('R');
            break;
        case tool_code::wire: {
            dynamic_ratsnest_on = 0;
            myGraphicsView* view = current_view != nullptr ? current_view : this;
            if (undo_macro_open(view->undo_stack))
                view->undo_stack.endMacro();
            net_highlight = 0;
            break;
        }
        case tool_code::polyline:
        case tool_code::polygon: main_window->line_exit(); break;
        case tool_code::place_floating:
            set_moving_flags('R');
            main_window->last_tool[kind_index(this)] = tool_code::select;
            restore_tool();
            break;
        case tool_code::ruler:
            if (measure_label != nullptr)
                measure_label->hide();
            break;
        default: break;
        }
        setUpdatesEnabled(true);
    }
    clear_status_message();
}

// ---- moving the selection --------------------------------------------------

void myGraphicsView::flag_moving(object_data* object)
{
    if (!object->moving)
        flagged_objects.push_back(object);
    object->moving = 1;
}

void myGraphicsView::flag_moving(node_data* node)
{
    if (!node->moving)
        flagged_nodes.push_back(node);
    node->moving = 1;
}

void myGraphicsView::set_moving_flags(char mode)
{
    // Only what flag_moving flagged can be moving: clearing visits those
    // records alone, not the board.  With the scene's full_scan set, every
    // object and node is visited instead (the plain form the tests compare
    // with).
    const bool plain = doc_scene->full_scan;
    if (plain) {
        for (node_data* node : nodes())
            node->moving = 0;
    }
    for_each_ahead(flagged_nodes, [](node_data* node) { node->moving = 0; });
    flagged_nodes.clear();
    const auto clear_objects = [&] {
        if (plain) {
            for (object_data* object : doc_scene->objects())
                object->moving = 0;
        }
        for_each_ahead(flagged_objects, [](object_data* object) { object->moving = 0; });
        flagged_objects.clear();
    };
    // Every object moves exactly while it is selected: the selected free
    // objects and the selected members of the selected components.  The
    // walk measures what the move takes along (stored_extent of the
    // selection and of the nodes that follow it) as it goes.
    stored_extent_sum extent;
    const auto flag_selection = [&] {
        clear_objects();
        for_each_ahead(selected_objects, [&](object_data* object) {
            extent.add(object);
            if (object->selected)
                flag_moving(object);
        });
        for (component_data* component : std::as_const(selected_components)) {
            extent.add_anchor(component);
            for (object_data* member : component->objects) {
                extent.add(member);
                if (member->selected)
                    flag_moving(member);
            }
        }
    };
    switch (mode) {
    case 'M':
        refresh_selection();
        flag_selection();
        for_each_ahead(moving_nodes, [&](node_data* node) {
            if (node_follows_selection(node))
                extent.add(node);
            flag_moving(node);
        });
        break;
    case 'D':
        refresh_selection();
        flag_selection();
        // A wire with one moving end is drawn stretched from its fixed end.
        for (node_data* node : std::as_const(moving_nodes)) {
            if (!node_follows_selection(node))
                continue;
            extent.add(node);
            flag_moving(node);
            for (object_data* wire : node->wires)
                flag_moving(wire);
        }
        break;
    case 'R':
        drag_offset = QPoint(0, 0);
        moving_extent = QRect();
        clear_objects();
        break;
    default: break;
    }
    if (mode == 'M' || mode == 'D')
        moving_extent = extent.box();
}

QPoint myGraphicsView::held_offset(const QPoint& offset, const QRect& box)
{
    const QPoint held = offset_held_in_scene(box, offset);
    if (held == offset)
        return offset;
    const double s = grid_step();
    const auto on_grid = [s](int wanted, int kept) {
        if (kept == wanted || !(s > 0.0))
            return kept;
        // Every multiple of the step between no offset and the kept one
        // keeps the box inside too.
        qint64 steps = static_cast<qint64>(std::trunc(kept / s));
        const int sign = kept < 0 ? -1 : 1;
        int value = round_half_up(s * static_cast<double>(steps));
        if (qAbs(value) > qAbs(kept))
            value = round_half_up(s * static_cast<double>(steps - sign));
        return qAbs(value) > qAbs(kept) ? kept : value;
    };
    return QPoint(on_grid(offset.x(), held.x()), on_grid(offset.y(), held.y()));
}

void myGraphicsView::commit_drag_move(char mode)
{
    // A move in Move mode has its macro open already once the selection
    // left its place (with the preparation inside it).
    const bool macro_held = mode == 'M' && main_window != nullptr && main_window->move_macro_open
                            && move_macro_view == this && undo_macro_open(undo_stack);
    if (!macro_held)
        undo_stack.beginMacro(mode == 'D' ? tr("Drag") : tr("Move"));

    const QRect box_before = refresh_selection();
    // Whether every selected object and node goes along by the offset, so
    // that the selection's box simply moves with it.
    bool rigid = !is_schematic;
    // Every record moves in one command, each step run as it is added: a
    // step sees what the steps before it did (the wires at a via selected
    // before the nodes are asked whether they follow the selection).
    auto move = std::make_unique<move_records>(drag_offset.x(), drag_offset.y());
    // A step for each record at most, but for the wires at vias.
    move->reserve(
        std::size_t(selected_objects.size() + selected_components.size() + moving_nodes.size()));
    const QList<object_data*> objects = selected_objects;
    for_each_ahead(objects, [&](object_data* object) {
        if (object->type == object_type::wire) {
            // Its ends follow its nodes.
            move->add_selected(object);
        } else if (object->type == object_type::via) {
            // It follows its node, and so do the wires there.
            if (object->node1 != nullptr) {
                for (object_data* wire : object->node1->wires) {
                    if (!wire->selected)
                        rigid = false;  // the selection takes it in
                    move->add_selected(wire);
                }
            }
        } else if (object->moving) {
            move->add_moved(object);
        } else {
            rigid = false;
        }
    });
    const QList<component_data*> components_moved = selected_components;
    for (component_data* component : components_moved)
        move->add_moved(component);
    const QList<node_data*> moving = moving_nodes;
    for_each_ahead(moving, [&](node_data* node) {
        if (node_follows_selection(node))
            move->add_moved(node);
        else
            rigid = false;  // a selected wire stretches
    });
    if (!move->empty())
        undo_stack.push(move.release());
    if (is_schematic && main_window != nullptr)
        main_window->join_selected_nodes();

    if (macro_held) {
        end_move_macro(false);
    } else {
        undo_stack.endMacro();
        // Should a "Move" macro of this view still be open, it ends here too.
        end_move_macro(false);
    }
    // The same records move rigidly: the box goes with them, and the
    // selection (a board's whole, maybe) is not walked again to find it.
    // Nor are its nodes: the moving nodes were collected above, and a
    // rigid move selected no wire that was not selected already.
    if (rigid && selection_dirty() && !box_is_null(box_before))
        take_selection_box(box_before.translated(drag_offset));
}

void myGraphicsView::end_move_macro(bool take_back)
{
    if (move_macro_view != this)
        return;
    move_macro_view = nullptr;
    if (main_window != nullptr)
        main_window->move_macro_open = false;
    if (!undo_macro_open(undo_stack))
        return;
    if (!take_back) {
        undo_stack.endMacro();
        return;
    }
    // While it is composed the macro is the stack's last command.  Its
    // commands are undone here; marked obsolete, the closed macro is then
    // dropped by the stack's undo without being undone a second time, so
    // that neither an undo nor a redo step remains of it.
    QUndoCommand* macro = const_cast<QUndoCommand*>(undo_stack.command(undo_stack.count() - 1));
    macro->undo();
    macro->setObsolete(true);
    undo_stack.endMacro();
    undo_stack.undo();
    collect_moving_nodes();
}

// ---- select tool -----------------------------------------------------------

void myGraphicsView::select_press(const mouse_input& input)
{
    net_highlight = 0;
    // A move whose release never came ends here.
    end_move_macro(true);
    if (main_window == nullptr)
        return;
    if (main_window->operation_active)
        set_moving_flags('R');
    win_main* window = main_window;
    window->move_macro_open = false;
    setUpdatesEnabled(false);
    window->operation_active = false;

    collect_click_candidates(press_point);
    const int candidates = window->click_candidate_count();

    if (input.alt) {
        clear_selection();
        if (candidates > 0)
            window->cycle_click_candidates();
        setUpdatesEnabled(true);
        return;
    }

    bool move = false;
    if (pick_rect(refresh_selection()).contains(input.viewport_pos)) {
        if (input.shift) {
            window->toggle_first_candidate();
            setUpdatesEnabled(true);
            return;
        }
        // The whole selection moves, also when nothing lies under the mouse.
        move = true;
    } else if (candidates > 0) {
        if (input.shift) {
            window->toggle_first_candidate();
            setUpdatesEnabled(true);
            return;
        }
        clear_selection();
        if (candidates == 1) {
            toggle_candidates();
            move = true;
        } else {
            window->toggle_first_candidate();
        }
    }

    if (move) {
        window->operation_active = true;
        set_moving_flags(drag_mode ? 'D' : 'M');
        drag_offset = QPoint(0, 0);
        viewport()->setCursor(Qt::SizeAllCursor);
    } else {
        if (!input.shift && candidates == 0)
            clear_selection();
        setDragMode(QGraphicsView::RubberBandDrag);
        base_mouse_event(QEvent::MouseButtonPress, input);
        viewport()->setCursor(Qt::ArrowCursor);
    }
    setUpdatesEnabled(true);
}

void myGraphicsView::select_move(const mouse_input& input)
{
    if (!operation_running()) {
        const bool inside = pick_rect(refresh_selection()).contains(input.viewport_pos);
        viewport()->setCursor(inside ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    // The selection stops at the edge of the scene.
    drag_offset = held_offset(
        snap_to_grid(tracked_point.x() - press_point.x(), tracked_point.y() - press_point.y()),
        moving_extent);
    if (drag_offset != QPoint(0, 0) && !drag_mode && !main_window->move_macro_open) {
        // Leaving its place in Move mode, the selection is first parted from
        // what stays behind, inside the move's own macro.
        undo_stack.beginMacro(tr("Move"));
        move_macro_view = this;
        bool parted = true;
        if (is_schematic)
            main_window->disconnect_moved_pins();
        else
            parted = main_window->remove_pad_tracks();
        main_window->move_macro_open = true;
        // The preparation may have changed which nodes move.
        if (parted)
            set_moving_flags('M');
    }
    viewport()->update();
    viewport()->setCursor(Qt::SizeAllCursor);
}

void myGraphicsView::select_release(const mouse_input& input)
{
    if (operation_running()) {
        setUpdatesEnabled(false);
        if (drag_offset != QPoint(0, 0))
            commit_drag_move(drag_mode ? 'D' : 'M');
        else
            end_move_macro(true);  // back at the start: nothing moved
        set_moving_flags('R');
        setUpdatesEnabled(true);
        main_window->operation_active = false;
    } else {
        base_mouse_event(QEvent::MouseButtonRelease, input);
        setDragMode(QGraphicsView::NoDrag);
        if (release_point != press_point) {
            setUpdatesEnabled(false);
            toggle_in_band();
            setUpdatesEnabled(true);
        }
    }
    viewport()->setCursor(refresh_selection().contains(press_point) ? Qt::SizeAllCursor
                                                                    : Qt::ArrowCursor);
}

// ---- zoom tool -------------------------------------------------------------

void myGraphicsView::zoom_press(const mouse_input& input)
{
    setDragMode(QGraphicsView::RubberBandDrag);
    base_mouse_event(QEvent::MouseButtonPress, input);
}

void myGraphicsView::zoom_release(const mouse_input& input)
{
    base_mouse_event(QEvent::MouseButtonRelease, input);
    setDragMode(QGraphicsView::NoDrag);
    if (release_point == press_point) {
        zoom_in(QGraphicsView::AnchorUnderMouse);
        return;
    }
    zoom_to_rect(qMin(press_point.x(), release_point.x()), qMin(press_point.y(), release_point.y()),
                 qMax(press_point.x(), release_point.x()),
                 qMax(press_point.y(), release_point.y()));
}

// ---- hand tool -------------------------------------------------------------

// The base view drags (its drag mode is ScrollHandDrag while the tool is on).
void myGraphicsView::hand_press(const mouse_input& input)
{
    base_mouse_event(QEvent::MouseButtonPress, input);
}

void myGraphicsView::hand_release(const mouse_input& input)
{
    base_mouse_event(QEvent::MouseButtonRelease, input);
}

// ---- right press -----------------------------------------------------------

void myGraphicsView::right_press(const mouse_input& input)
{
    switch (tool) {
    case tool_code::select: {
        if (main_window == nullptr)
            return;
        collect_click_candidates(popup_point);
        const bool inside = pick_rect(refresh_selection()).contains(input.viewport_pos);
        if (main_window->click_candidate_count() == 0 && !inside)
            return;
        pop_up(is_schematic ? main_window->schematic_edit_menu : main_window->board_edit_menu,
               input.global_pos);
        break;
    }
    case tool_code::node_edit: node_edit_right_press(input); break;
    case tool_code::zoom: zoom_out(QGraphicsView::AnchorUnderMouse); break;
    case tool_code::wire:
        if (operation_running())
            pop_up(net_highlight ? main_window->track_menu : main_window->wire_menu,
                   input.global_pos);
        break;
    case tool_code::polyline:
    case tool_code::polygon:
        // Finishes the shape being drawn.
        if (operation_running())
            abort_operation();
        break;
    case tool_code::ruler:
        if (main_window != nullptr)
            main_window->operation_active = false;
        viewport()->update();
        break;
    case tool_code::component_edit: component_edit_right_press(input); break;
    default: break;
    }
}
