// The main window's side of the canvas: what the views report to it.
#include "mainwindow/win_main.h"

#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/records.h"

#include <QAction>
#include <QMenu>

namespace {

void enable(QAction* action, bool on)
{
    if (action != nullptr)
        action->setEnabled(on);
}

}  // namespace

// Enables the edit and transform actions for the selection of current_view.
// The canvas calls it whenever it has recomputed the selection rectangle;
// Copy calls it so that Paste is offered at once.
void win_main::change_selection()
{
    // A text document's Cut, Copy and Paste go to its editor; current_view is
    // then only the last drawing document shown, and its selection says
    // nothing about them.
    if (current_document_kind() == doc_kinds::text)
        return;

    myGraphicsView* view = current_view;
    const int c = view != nullptr ? view->selected_components.size() : 0;
    const int o = view != nullptr ? view->selected_objects.size() : 0;
    const int n = c + o;
    const bool schematic = view != nullptr && view->is_schematic != 0;
    const bool one_wire =
        c == 0 && o == 1 && view->selected_objects.first()->type == object_type::wire;

    // Only Wire Width asks, and only of a board's free objects: a large
    // selection is not walked for nothing.
    bool all_wires = o >= 1 && !schematic && c == 0;
    for (int i = 0; all_wires && i < o; ++i)
        all_wires = view->selected_objects.at(i)->type == object_type::wire;

    enable(select_all_action, view != nullptr && !view->doc_scene->objects().isEmpty());
    enable(properties_action, n == 1 && selection_editable() && !(schematic && one_wire));
    for (QAction* action : {cut_action, copy_action, delete_action, duplicate_action})
        enable(action, n >= 1);
    // The clipboard's nodes alone are nothing to paste.
    const bool clipboard_filled = !clipboard_objects.isEmpty() || !clipboard_components.isEmpty();
    enable(paste_action, clipboard_filled && current_document_kind() == clipboard_document_kind
                             && file_type == clipboard_file_type);
    enable(change_side_action, view != nullptr && !schematic && o == 0 && c >= 1);
    enable(select_track_action, one_wire);
    enable(select_connected_action, one_wire && !schematic);
    enable(select_net_action, one_wire && !schematic);
    enable(wire_width_action, view != nullptr && !schematic && c == 0 && all_wires);
    enable(mirror_horizontal_action, schematic && n >= 1);
    enable(mirror_vertical_action, schematic && n >= 1);
    enable(rotate_right_action, n >= 1);
    enable(rotate_left_action, n >= 1);
    enable(move_to_action, view != nullptr && !schematic && n >= 1);
    if (transform_menu != nullptr)
        transform_menu->setEnabled(n >= 1);
}
