// The menus of the menu bar, the context menus the canvas pops up, the popups
// of the Select and Node Edit tool buttons, and the three toolbars; plus the
// slots that adjust a menu's entries when it is about to open.
//
// Which menus the menu bar holds depends on the open file and the current
// document: the document switch and the no-file state rebuild it
// (documents.cpp).  The menus are built once and live as long as the window.
#include "mainwindow/win_main.h"

#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/records.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>

namespace {

// A key of the window without a menu entry.
QAction* add_key_action(win_main* window, const QKeySequence& key, void (win_main::*slot)())
{
    QAction* action = new QAction(window);
    action->setShortcut(key);
    QObject::connect(action, &QAction::triggered, window, slot);
    // A shortcut works only while its action is attached to a widget. Attaching it to the window
    // itself makes the key work without showing an entry anywhere.
    window->addAction(action);
    return action;
}

// The tool button that shows the action in the toolbar, given a popup that
// opens when the button is held.
void give_delayed_popup(QToolBar* toolbar, QAction* action, QMenu* popup)
{
    // The toolbar makes the button when the action is added, so the action must already be in this
    // toolbar; otherwise the lookup gives null and the popup is left out.
    QToolButton* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
    if (button == nullptr)
        return;
    button->setMenu(popup);
    // A short click still triggers the action; only holding the button down opens the popup.
    button->setPopupMode(QToolButton::DelayedPopup);
}

}  // namespace

// Needs the actions to exist already, since it only arranges them. Adding an action to a menu does
// not hand over ownership, so one action can stand in several menus and its text, tick and enabled
// state change in all of them together. The menus are children of the window and are destroyed
// with it.
void win_main::build_menus()
{
    // Popups of the Select and Node Edit buttons.
    select_mode_menu = new QMenu(this);
    select_mode_menu->addAction(drag_mode_action);
    select_mode_menu->addAction(move_mode_action);
    node_edit_mode_menu = new QMenu(this);
    node_edit_mode_menu->addAction(all_layers_action);
    node_edit_mode_menu->addAction(active_layer_action);

    // File
    file_menu = new QMenu(tr("&File"), this);
    QMenu* new_menu = file_menu->addMenu(tr("New"));
    new_menu->addAction(new_project_menu_action);
    new_menu->addAction(new_symbol_action);
    new_menu->addAction(new_footprint_action);
    QMenu* open_menu = file_menu->addMenu(tr("Open"));
    open_menu->addAction(open_project_menu_action);
    open_menu->addAction(open_symbol_action);
    open_menu->addAction(open_footprint_action);
    file_menu->addSeparator();
    file_menu->addAction(close_action);
    file_menu->addSeparator();
    file_menu->addAction(save_action);
    file_menu->addAction(save_as_action);
    file_menu->addSeparator();
    file_menu->addAction(print_action);
    file_menu->addAction(print_to_pdf_action);
    file_menu->addSeparator();
    // Every recent entry is added here, even with no file behind it; menu_file_open hides the
    // unused ones. If all are hidden, the two separators around them meet, and QMenu shows them as
    // one by default.
    for (QAction* recent : recent_actions)
        file_menu->addAction(recent);
    file_menu->addSeparator();
    file_menu->addAction(exit_action);
    connect(file_menu, &QMenu::aboutToShow, this, &win_main::menu_file_open);

    // The Transform submenu, shared by the Edit menu and the canvas's Edit
    // menus.
    transform_menu = new QMenu(tr("Transform"), this);
    // A submenu inserted with addMenu(QMenu*) keeps its own parent, here the window. That is why
    // this single menu can hang under edit_menu, schematic_edit_menu and board_edit_menu, and why
    // a change to its entries shows in all three.
    transform_menu->addAction(move_to_action);
    transform_menu->addSeparator();
    transform_menu->addAction(rotate_right_action);
    transform_menu->addAction(rotate_left_action);
    transform_menu->addSeparator();
    transform_menu->addAction(mirror_horizontal_action);
    transform_menu->addAction(mirror_vertical_action);

    // Edit of drawing documents
    edit_menu = new QMenu(tr("&Edit"), this);
    edit_menu->addAction(undo_action);
    edit_menu->addAction(redo_action);
    edit_menu->addAction(undo_history_action);
    edit_menu->addSeparator();
    edit_menu->addAction(cut_action);
    edit_menu->addAction(copy_action);
    edit_menu->addAction(paste_action);
    edit_menu->addSeparator();
    edit_menu->addAction(select_track_action);
    edit_menu->addAction(select_connected_action);
    edit_menu->addAction(select_net_action);
    edit_menu->addAction(select_all_action);
    edit_menu->addSeparator();
    edit_menu->addAction(delete_action);
    edit_menu->addAction(duplicate_action);
    edit_menu->addSeparator();
    edit_menu->addAction(find_component_action);
    edit_menu->addSeparator();
    edit_menu->addMenu(transform_menu);
    edit_menu->addSeparator();
    edit_menu->addAction(change_side_action);
    edit_menu->addSeparator();
    edit_menu->addAction(properties_action);

    // Project: the tab list, filled when it opens.
    project_menu = new QMenu(tr("&Project"), this);
    // The signal comes just before the menu appears, so the slot can still change the entries. It
    // returns at once unless project_menu_stale is set.
    connect(project_menu, &QMenu::aboutToShow, this, &win_main::menu_project_open);

    // Document, Symbol or Footprint: titled with the file kind and filled
    // when it opens.
    document_menu = new QMenu(this);
    connect(document_menu, &QMenu::aboutToShow, this, &win_main::menu_document_open);

    // Keys of the window (Esc and Space came with the actions).
    tab_action = add_key_action(this, QKeySequence(tr("Tab")), &win_main::mainwindow_select_tab);
    pan_up_action = add_key_action(this, QKeySequence(Qt::Key_Up), &win_main::mainwindow_panUp);
    pan_down_action =
        add_key_action(this, QKeySequence(Qt::Key_Down), &win_main::mainwindow_panDown);
    pan_left_action =
        add_key_action(this, QKeySequence(Qt::Key_Left), &win_main::mainwindow_panLeft);
    pan_right_action =
        add_key_action(this, QKeySequence(Qt::Key_Right), &win_main::mainwindow_panRight);
    zoom_in_action =
        add_key_action(this, QKeySequence(Qt::Key_PageUp), &win_main::mainwindow_zoom_in);
    zoom_out_action =
        add_key_action(this, QKeySequence(Qt::Key_PageDown), &win_main::mainwindow_zoom_out);

    // Output
    output_menu = new QMenu(tr("&Output"), this);
    output_menu->addAction(bom_action);
    output_menu->addSeparator();
    output_menu->addAction(gerber_action);
    output_menu->addAction(drill_action);
    output_menu->addAction(board_and_drills_action);

    // Tools
    tools_menu = new QMenu(tr("&Tools"), this);
    tools_menu->addAction(options_action);
    tools_menu->addSeparator();
    tools_menu->addAction(default_settings_action);
    tools_menu->addSeparator();
    tools_menu->addAction(xml_editor_action);
    tools_menu->addAction(char_editor_action);
    tools_menu->addAction(converter_action);

    // Help
    help_menu = new QMenu(tr("&Help"), this);
    help_menu->addAction(user_manual_action);
    help_menu->addSeparator();
    help_menu->addAction(web_action);
    help_menu->addAction(email_action);
    help_menu->addSeparator();
    help_menu->addAction(about_action);

    // Right-click menu of the select tool on sheets
    schematic_edit_menu = new QMenu(tr("&Edit"), this);
    // These are the same action objects as in edit_menu, not copies: disabling one for the menu
    // bar disables it here as well.
    schematic_edit_menu->addAction(select_track_action);
    schematic_edit_menu->addAction(select_connected_action);
    schematic_edit_menu->addAction(select_net_action);
    schematic_edit_menu->addAction(select_all_action);
    schematic_edit_menu->addSeparator();
    schematic_edit_menu->addAction(delete_action);
    schematic_edit_menu->addAction(duplicate_action);
    schematic_edit_menu->addSeparator();
    schematic_edit_menu->addMenu(transform_menu);
    schematic_edit_menu->addSeparator();
    schematic_edit_menu->addAction(properties_action);

    // ... and on boards, with the wire width and the footprint side
    board_edit_menu = new QMenu(tr("&Edit"), this);
    board_edit_menu->addAction(select_track_action);
    board_edit_menu->addAction(select_connected_action);
    board_edit_menu->addAction(select_net_action);
    board_edit_menu->addAction(select_all_action);
    board_edit_menu->addSeparator();
    board_edit_menu->addAction(delete_action);
    board_edit_menu->addAction(duplicate_action);
    board_edit_menu->addSeparator();
    board_edit_menu->addMenu(transform_menu);
    board_edit_menu->addSeparator();
    // track_menu holds this action too, so its slot can be reached both from a selection and while
    // a track is being drawn.
    board_edit_menu->addAction(wire_width_action);
    board_edit_menu->addSeparator();
    board_edit_menu->addAction(change_side_action);
    board_edit_menu->addSeparator();
    board_edit_menu->addAction(properties_action);

    // Edit of text documents (menu bar and the editor's context menu)
    text_edit_menu = new QMenu(tr("&Edit"), this);
    // Undo, redo, cut, copy and paste are shared with edit_menu. Their slots are therefore reached
    // from text and from drawing documents, and a change to them affects both.
    text_edit_menu->addAction(undo_action);
    text_edit_menu->addAction(redo_action);
    text_edit_menu->addSeparator();
    text_edit_menu->addAction(cut_action);
    text_edit_menu->addAction(copy_action);
    text_edit_menu->addAction(paste_action);
    text_edit_menu->addSeparator();
    text_edit_menu->addAction(find_text_action);
    text_edit_menu->addSeparator();
    text_edit_menu->addAction(text_style_action);

    // While a wire or a track is drawn
    wire_menu = new QMenu(this);
    wire_menu->addAction(finish_here_action);
    wire_menu->addSeparator();
    wire_menu->addAction(connection_exit_action);
    track_menu = new QMenu(this);
    track_menu->addAction(add_via_action);
    track_menu->addSeparator();
    track_menu->addAction(finish_here_action);
    track_menu->addAction(finish_on_via_action);
    track_menu->addSeparator();
    track_menu->addAction(wire_width_action);
    track_menu->addSeparator();
    track_menu->addAction(connection_exit_action);

    // Node edit and component edit: filled by the hover state at each opening.
    node_edit_menu = new QMenu(this);
    connect(node_edit_menu, &QMenu::aboutToShow, this, &win_main::menu_edit_node_open);
    component_edit_menu = new QMenu(this);
    connect(component_edit_menu, &QMenu::aboutToShow, this, &win_main::menu_edit_component_open);
}

void win_main::build_toolbars()
{
    standard_toolbar = addToolBar(tr("Standard"));
    // QMainWindow::saveState and restoreState recognise a toolbar by its object name. Renaming it
    // would make a layout saved earlier lose track of this toolbar, so the name should stay fixed
    // and differ from those of the other two.
    standard_toolbar->setObjectName(QStringLiteral("S"));
    // New and Open have separate actions here; the File menu uses new_project_menu_action and
    // open_project_menu_action. Save and Print share theirs with the menu, so only those two
    // follow the menu's state by themselves.
    standard_toolbar->addAction(new_project_action);
    standard_toolbar->addAction(open_project_action);
    standard_toolbar->addAction(save_action);
    standard_toolbar->addAction(print_action);

    zoom_toolbar = addToolBar(tr("Zoom"));
    zoom_toolbar->setObjectName(QStringLiteral("Z"));
    zoom_toolbar->addAction(tool_action[tool_code::zoom]);
    zoom_toolbar->addAction(zoom_to_all_action);
    zoom_toolbar->addAction(tool_action[tool_code::hand]);
    zoom_toolbar->addAction(tool_action[tool_code::set_origin]);
    zoom_toolbar->addAction(tool_action[tool_code::ruler]);

    drawing_toolbar = addToolBar(tr("Drawing"));
    drawing_toolbar->setObjectName(QStringLiteral("D"));
    // The order of this list is the order of the buttons. The values serve directly as indexes
    // into tool_action, whose entries must have been created before the toolbars are built.
    const quint8 drawing_tools[] = {
        tool_code::select,    tool_code::node_edit,      tool_code::wire,
        tool_code::text,      tool_code::polyline,       tool_code::circle,
        tool_code::rectangle, tool_code::polygon,        tool_code::pin,
        tool_code::pad_via,   tool_code::place_floating, tool_code::port,
        tool_code::power,     tool_code::component_edit,
    };
    for (quint8 code : drawing_tools)
        drawing_toolbar->addAction(tool_action[code]);
    drawing_toolbar->addAction(update_netlist_action);

    // Has to follow the loop above: before it, the toolbar has no button for these actions and
    // give_delayed_popup would do nothing.
    give_delayed_popup(drawing_toolbar, tool_action[tool_code::select], select_mode_menu);
    give_delayed_popup(drawing_toolbar, tool_action[tool_code::node_edit], node_edit_mode_menu);
}

void win_main::menu_file_open()
{
    // Entry i stands for recent_files[i], so both arrays need at least four elements in the same
    // order. With two names followed by two empty strings, the first two entries show and the last
    // two are hidden.
    for (int i = 0; i < 4; ++i)
        recent_actions[i]->setVisible(!recent_files[i].isEmpty());
}

void win_main::menu_document_open()
{
    // Clearing deletes the separators, which the menu owns, but merely detaches the window's
    // actions, so these can be added again below. With no current view the menu stays empty.
    document_menu->clear();
    if (current_view == nullptr)
        return;
    // Chooses by the view and not by the file, because a project can hold both sheets and boards;
    // the file type is considered further down.
    const bool schematic = current_view->is_schematic != 0;
    if (schematic) {
        document_menu->addAction(artistic_grid_action);
    } else {
        document_menu->addAction(layers_action);
        document_menu->addSeparator();
        document_menu->addAction(grid_action);
    }
    document_menu->addAction(style_action);
    document_menu->addSeparator();
    document_menu->addAction(colours_action);
    document_menu->addAction(workspace_action);
    // The end of the menu depends on file and view together. A sheet of a project gets the page
    // and report entries, a board of a project gets the checks, clean-up and netlist update, and a
    // symbol or footprint file gets its component properties. A file of another type ends with the
    // workspace entry.
    if (file_type == file_types::project && schematic) {
        document_menu->addAction(page_action);
        document_menu->addSeparator();
        document_menu->addAction(report_nc_action);
    } else if (file_type == file_types::project) {
        document_menu->addSeparator();
        document_menu->addAction(realtime_drc_action);
        document_menu->addAction(insulation_check_action);
        document_menu->addSeparator();
        document_menu->addAction(clean_up_action);
        document_menu->addAction(update_netlist_action);
    } else if (file_type == file_types::symbol || file_type == file_types::footprint) {
        document_menu->addSeparator();
        document_menu->addAction(component_properties_action);
    }
}

void win_main::menu_project_open()
{
    // The list is rebuilt only when marked stale. Code that adds, removes, renames or reorders
    // tabs, or changes the current one, has to set the flag, or the menu keeps showing the old
    // list.
    if (!project_menu_stale)
        return;
    // Cleared before the test for a project below, so without one the menu is emptied once and
    // remains empty until the flag is set again.
    project_menu_stale = false;
    // The tab entries belong to the menu and go with the clearing; the
    // manager's entry is the window's.
    project_menu->clear();
    if (file_type != file_types::project || document_tabs == nullptr)
        return;
    // With no tab current this is -1, which matches no index, so no entry is ticked.
    const int current = document_tabs->currentIndex();
    for (int i = 0; i < document_tabs->count(); ++i) {
        QAction* entry = project_menu->addAction(document_tabs->tabText(i));
        // The slot finds its tab by this number alone. It is right only while the order of the
        // tabs stays as it was when the list was built.
        entry->setData(i);
        if (i == current) {
            entry->setCheckable(true);
            entry->setChecked(true);
        } else {
            connect(entry, &QAction::triggered, this, &win_main::menu_project_esegui_voce);
        }
    }
    project_menu->addSeparator();
    project_menu->addAction(documents_manager_action);
}

void win_main::menu_project_esegui_voce()
{
    // One slot serves all the tab entries and learns from sender() which was chosen. Called
    // directly rather than through a signal, it has no sender and does nothing.
    QAction* entry = qobject_cast<QAction*>(sender());
    if (entry == nullptr || document_tabs == nullptr)
        return;
    // Done before the switch, while current_view is still the view being left; afterwards an
    // unfinished operation there could be missed.
    if (current_view != nullptr)
        current_view->abort_operation();
    document_tabs->setCurrentIndex(entry->data().toInt());
    // Only marks the list, so that the next opening moves the tick. Rebuilding it here would
    // delete the very entry whose signal is being handled.
    project_menu_stale = true;
}

void win_main::menu_edit_node_open()
{
    node_edit_menu->clear();
    if (current_view == nullptr)
        return;
    // On a wire, hovering over an end offers deletion and hovering elsewhere offers insertion. The
    // shape is tested separately, so a wire and a shape under the cursor can both contribute.
    if (current_view->hover_wire != nullptr) {
        node_edit_menu->addAction(current_view->hover_wire_end != nullptr ? delete_node_action
                                                                          : insert_node_action);
    }
    object_data* shape = current_view->hover_shape;
    if (shape != nullptr) {
        if (current_view->hover_on_vertex) {
            // A polygon keeps at least three vertices, a polyline two.
            const int points = shape->points.size();
            if ((shape->type == object_type::polygon && points >= 4)
                || (shape->type == object_type::polyline && points >= 3))
                node_edit_menu->addAction(delete_node_action);
        } else {
            node_edit_menu->addAction(insert_node_action);
        }
    }
}

void win_main::menu_edit_component_open()
{
    component_edit_menu->clear();
    if (current_view == nullptr)
        return;
    // One test covers both texts, so the rotate entries appear once even if the two are hovered
    // together. The pad is tested independently and may add its entry after them; with nothing
    // hovered the menu stays empty.
    if (current_view->hover_ident != nullptr || current_view->hover_value != nullptr) {
        component_edit_menu->addAction(component_rotate_right_action);
        component_edit_menu->addAction(component_rotate_left_action);
    }
    if (current_view->hover_pad != nullptr)
        component_edit_menu->addAction(pad_properties_action);
}
