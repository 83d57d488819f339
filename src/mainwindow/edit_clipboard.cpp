// Cut, Copy, Paste, Delete and Duplicate of the Edit menu, the test that
// keeps a library file's ident and value texts out of them, and the search
// for the lowest free ident that renumbers pasted and duplicated components.
//
// The commands act on current_view and current_scene and push on that
// view's undo stack.  Cut and Copy put fresh copies of the selection into
// the floating lists and let the clipboard lists name them; Paste floats
// those very records, so a clipboard serves one placement.  Duplicate floats
// copies of its own and leaves the clipboard alone.  In a text document Cut,
// Copy and Paste belong to the text editor.
#include "mainwindow/win_main.h"

#include "canvas/canvas_state.h"
#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/prompt.h"
#include "model/commands/commands_structural.h"
#include "model/records.h"
#include "model/rounding.h"

#include <QAction>
#include <QCursor>
#include <QTextEdit>

namespace {

// The tracked point under the mouse cursor, and the floating items brought
// there: their centre lands on the grid point nearest the cursor while every
// item keeps its place relative to the grid; the place tool's mouse moves
// carry them on from that point.
void bring_floating_to_cursor(myGraphicsView* view)
{
    const QPoint at = view->viewport()->mapFromGlobal(QCursor::pos());
    tracked_point = win_main::rounded_scene_point(view->mapToScene(at));
    const QPoint centre = myGraphicsView::floating_centre();
    const QPoint back = view->snap_to_grid(-centre.x(), -centre.y());
    view->move_floating(back.x(), back.y(), true);
    const QPoint to = view->snap_to_grid(tracked_point.x(), tracked_point.y());
    view->move_floating(to.x(), to.y(), true);
}

// The select tool, with its action checked (Cut, Copy and Duplicate).
void select_tool_with_action(win_main* window, myGraphicsView* view)
{
    if (QAction* action = window->tool_action[tool_code::select])
        action->setChecked(true);
    view->set_tool(tool_code::select);
}

// The place tool without set_tool: the tool recorded for the document kind
// stays the select tool (and so does the cursor), which is what the view
// returns to when the placement ends.
void start_placing(win_main* window, myGraphicsView* view)
{
    view->tool = tool_code::place_floating;
    window->operation_active = true;
    view->setUpdatesEnabled(false);
}

}  // namespace

QPoint win_main::rounded_scene_point(const QPointF& scene)
{
    return QPoint(round_half_up(scene.x()), round_half_up(scene.y()));
}

bool win_main::selection_editable()
{
    if ((file_type != file_types::symbol && file_type != file_types::footprint)
        || current_view == nullptr)
        return true;
    for (const object_data* object : current_view->selected_objects) {
        if (object->type == object_type::ident || object->type == object_type::value)
            return false;
    }
    return true;
}

bool win_main::refuse_edit(const QString& text)
{
    if (selection_editable())
        return false;
    prompt::message_box(this, QMessageBox::Warning, tr("Error"), text);
    return true;
}

void win_main::put_selection_aside()
{
    current_view->float_selection();
    myGraphicsView::store_clipboard();
    clipboard_document_kind = current_document_kind();
    clipboard_file_type = static_cast<quint8>(file_type);
    placement_kind = 'P';
}

void win_main::edit_cut()
{
    if (current_document_kind() == doc_kinds::text) {
        if (current_text_edit != nullptr)
            current_text_edit->cut();
        return;
    }
    myGraphicsView* view = current_view;
    if (view == nullptr || refuse_edit(tr("Can't cut Ident or Value")))
        return;
    view->abort_operation();
    select_tool_with_action(this, view);
    put_selection_aside();

    view->setUpdatesEnabled(false);
    view->undo_stack.beginMacro(tr("Cut"));
    if (view->is_schematic)
        disconnect_moved_pins();
    else
        remove_pad_tracks();
    view->undo_stack.push(new delete_selection);
    // Undoing the cut brings the items back, so the clipboard's copies of
    // them must not be pasted a second time.
    view->undo_stack.push(new clipboard_clear);
    view->undo_stack.endMacro();
    view->setUpdatesEnabled(true);
}

void win_main::edit_copy()
{
    if (current_document_kind() == doc_kinds::text) {
        if (current_text_edit != nullptr)
            current_text_edit->copy();
        return;
    }
    myGraphicsView* view = current_view;
    if (view == nullptr || refuse_edit(tr("Can't copy Ident or Value")))
        return;
    view->abort_operation();
    select_tool_with_action(this, view);
    put_selection_aside();
    // Paste is offered at once.
    change_selection();
}

void win_main::edit_paste()
{
    if (current_document_kind() == doc_kinds::text) {
        if (current_text_edit != nullptr)
            current_text_edit->paste();
        return;
    }
    myGraphicsView* view = current_view;
    if (view == nullptr)
        return;
    view->abort_operation();
    view->set_tool(tool_code::select);
    start_placing(this, view);

    view->clear_selection();
    view->set_moving_flags('R');
    myGraphicsView::load_clipboard();
    view->renumber_floating();
    bring_floating_to_cursor(view);
    view->setUpdatesEnabled(true);
}

void win_main::edit_delete()
{
    myGraphicsView* view = current_view;
    if (view == nullptr || refuse_edit(tr("Can't delete Ident or Value")))
        return;
    view->abort_operation();
    view->setUpdatesEnabled(false);
    // The preparation and delete_selection read the moving nodes: they must
    // follow the last selection change whether or not a paint came between.
    view->collect_moving_nodes();
    view->undo_stack.beginMacro(tr("Delete"));
    if (view->is_schematic)
        disconnect_moved_pins();
    else
        remove_pad_tracks();
    view->undo_stack.push(new delete_selection);
    view->undo_stack.endMacro();
    net_highlight = 0;
    view->setUpdatesEnabled(true);
}

void win_main::edit_duplicate()
{
    myGraphicsView* view = current_view;
    if (view == nullptr || refuse_edit(tr("Can't duplicate Ident or Value")))
        return;
    view->abort_operation();
    select_tool_with_action(this, view);
    start_placing(this, view);

    view->float_selection();
    view->renumber_floating();
    view->clear_selection();
    view->set_moving_flags('R');
    bring_floating_to_cursor(view);
    placement_kind = 'D';
    view->setUpdatesEnabled(true);
}

bool win_main::ident_is_free(const QString& ident, bool include_floating)
{
    for (myGraphicsView* view : graphic_views) {
        if (view->find_component(ident) != nullptr)
            return false;
    }
    return !include_floating || myGraphicsView::float_find_component(ident) == nullptr;
}

QString win_main::make_unique_ident(const QString& prefix, bool include_floating)
{
    // Ends: the file and the floating lists hold finitely many components.
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (ident_is_free(candidate, include_floating))
            return candidate;
    }
}
