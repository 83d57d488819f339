// Every command of the main window as a QAction: created once with its text,
// shortcut, icon and the one slot it triggers.  Which of them are enabled
// later follows the open file, the current document and the selection
// (documents.cpp and the edit commands); the menus and toolbars that hold
// them are built in menus.cpp.
//
// A shortcut works while a widget that holds its action is part of the
// window: the Edit shortcuts therefore follow the menu bar of the current
// document, and the keys without a menu entry are actions of the window
// itself.
#include "mainwindow/win_main.h"

#include "canvas/myGraphicsView.h"
#include "model/program.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>

namespace {

using slot_fn = void (win_main::*)();

// One action of the window, parented to it, its triggered signal connected
// to the slot.  `icon` is a file name in the compiled-in bundle, or null.
QAction* make_action(win_main* window, const QString& text, const char* icon, slot_fn slot,
                     const QKeySequence& shortcut = QKeySequence())
{
    // The window is the parent and so owns the action: Qt deletes it with the window, and no
    // caller may delete it as well.
    QAction* action = new QAction(text, window);
    // The bundle path is put in front here, so callers pass the bare file name: "disk.png" becomes
    // ":/Resources/disk.png". Null skips the icon altogether.
    if (icon != nullptr)
        action->setIcon(QIcon(QStringLiteral(":/Resources/") + QLatin1String(icon)));
    // Give a key to one action only. When two enabled actions in the same window share a shortcut,
    // Qt reports it as ambiguous and triggers neither.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // QAction::triggered carries a checked flag, but slot_fn takes no arguments, so the flag is
    // dropped. A slot therefore can't tell from the call which action fired or whether it is
    // checked, which is why each command has a slot of its own.
    QObject::connect(action, &QAction::triggered, window, slot);
    return action;
}

// A checkable member of an exclusive group.
QAction* make_group_action(win_main* window, QActionGroup* group, const QString& text,
                           const char* icon, slot_fn slot,
                           const QKeySequence& shortcut = QKeySequence())
{
    QAction* action = make_action(window, text, icon, slot, shortcut);
    action->setCheckable(true);
    // The group handles only the exclusive check mark. Ownership stays with the window, which
    // make_action set as the parent.
    group->addAction(action);
    return action;
}

// The tool actions in tool-code order.
struct tool_entry {
    // Holds the untranslated source text. QT_TRANSLATE_NOOP only marks the string for the
    // translation tools; the lookup happens in build_actions, since this table is initialised
    // before any translator can be installed.
    const char* text;
    const char* icon;
    slot_fn slot;
};

// The position of a row is its tool code, because build_actions indexes the table with the code. A
// new tool code needs its row at the same position: a row in the wrong place gives a button the
// text and slot of another tool, and a row missing at the end still compiles but leaves null
// pointers.
const tool_entry tool_entries[tool_code::count] = {
    {QT_TRANSLATE_NOOP("win_main", "Select"), "cursor_blue.png", &win_main::actions_select},
    {QT_TRANSLATE_NOOP("win_main", "Node Edit"), "chart_line.png", &win_main::actions_edit_node},
    {QT_TRANSLATE_NOOP("win_main", "Zoom"), "magnifier.png", &win_main::actions_zoom},
    {QT_TRANSLATE_NOOP("win_main", "Hand"), "hand.png", &win_main::actions_hand},
    {"Insert Wire", "wire.png", &win_main::actions_connection},
    {QT_TRANSLATE_NOOP("win_main", "Insert Polyline"), "draw_polyline.png",
     &win_main::actions_polyline},
    {QT_TRANSLATE_NOOP("win_main", "Insert Polygon"), "draw_polygon.png",
     &win_main::actions_polygon},
    {QT_TRANSLATE_NOOP("win_main", "Insert Circle"), "draw_circle.png", &win_main::actions_circle},
    {QT_TRANSLATE_NOOP("win_main", "Insert Rectangle"), "draw_rect.png",
     &win_main::actions_rectangle},
    {QT_TRANSLATE_NOOP("win_main", "Insert Text"), "font.png", &win_main::actions_text},
    {QT_TRANSLATE_NOOP("win_main", "Insert Pin"), "flag_blue.png", &win_main::actions_pin},
    {QT_TRANSLATE_NOOP("win_main", "Insert Pad/Via"), "pad.png", &win_main::actions_padvia},
    {QT_TRANSLATE_NOOP("win_main", "Insert Module Port"), "tag_blue.png", &win_main::actions_port},
    {QT_TRANSLATE_NOOP("win_main", "Insert Component"), "chip.png", &win_main::actions_add},
    {QT_TRANSLATE_NOOP("win_main", "Set Origin"), "set_origin.png", &win_main::actions_set_origin},
    {QT_TRANSLATE_NOOP("win_main", "Ruler"), "ruler.png", &win_main::actions_ruler},
    {QT_TRANSLATE_NOOP("win_main", "Insert Power"), "power.png", &win_main::actions_add_power},
    {QT_TRANSLATE_NOOP("win_main", "Component Edit"), "wand.png",
     &win_main::actions_edit_component},
};

}  // namespace

// Fills the action members, so it has to run before any code that places or enables them. Run it
// once only: a second call would overwrite the pointers while the first actions live on as
// children of the window, and Esc and Space, added to the window twice, would become ambiguous and
// stop working.
void win_main::build_actions()
{
    // ---- File
    new_project_action =
        make_action(this, tr("New Project"), "page_white.png", &win_main::file_new_prj);
    // Runs the same slot as new_project_action, but with the short text that suits a submenu. Only
    // this one of the pair carries Ctrl+N, as the key would be ambiguous on both.
    new_project_menu_action = make_action(this, tr("Project"), "page_white.png",
                                          &win_main::file_new_prj, QKeySequence(tr("Ctrl+N")));
    new_symbol_action = make_action(this, tr("Schematic Symbol"), nullptr, &win_main::file_new_ssf);
    new_footprint_action = make_action(this, tr("PCB Footprint"), nullptr, &win_main::file_new_pff);
    open_project_action =
        make_action(this, tr("Open Project"), "folder_page_white.png", &win_main::file_open_prj);
    // Paired with open_project_action in the same way: one slot, two texts, and Ctrl+O on this
    // action alone.
    open_project_menu_action = make_action(this, tr("Project"), "folder_page_white.png",
                                           &win_main::file_open_prj, QKeySequence(tr("Ctrl+O")));
    open_symbol_action =
        make_action(this, tr("Schematic Symbol"), nullptr, &win_main::file_open_ssf);
    open_footprint_action =
        make_action(this, tr("PCB Footprint"), nullptr, &win_main::file_open_pff);
    close_action = make_action(this, tr("&Close"), nullptr, &win_main::file_close);
    save_action = make_action(this, tr("&Save"), "disk.png", &win_main::file_save,
                              QKeySequence(tr("Ctrl+S")));
    // Ctrl+A saves under a new name; "Select All" has no shortcut.
    save_as_action = make_action(this, tr("Save &As..."), nullptr, &win_main::file_save_as,
                                 QKeySequence(tr("Ctrl+A")));
    print_action = make_action(this, tr("&Print..."), "printer.png", &win_main::file_print,
                               QKeySequence(tr("Ctrl+P")));
    print_to_pdf_action =
        make_action(this, tr("Print to PDF"), nullptr, &win_main::file_print_to_pdf);
    // One slot per entry, because the triggered signal does not say which entry was chosen. The
    // order counts: action i shows the name from recent_files[i], so slot i has to stand for the
    // same file.
    const slot_fn recent_slots[4] = {&win_main::file_recent_1, &win_main::file_recent_2,
                                     &win_main::file_recent_3, &win_main::file_recent_4};
    // The entries start with no text; update_recent_actions fills in the file names.
    for (int i = 0; i < 4; ++i)
        recent_actions[i] = make_action(this, QString(), nullptr, recent_slots[i]);
    // Built by hand because QWidget::close returns bool and belongs to QWidget, so it does not fit
    // slot_fn. Going through close() gives the window its close event, where closing can still be
    // refused, instead of ending the program directly.
    exit_action = new QAction(tr("E&xit"), this);
    exit_action->setShortcut(QKeySequence(tr("Ctrl+Q")));
    connect(exit_action, &QAction::triggered, this, &QWidget::close);

    // ---- Edit
    undo_action = make_action(this, tr("&Undo"), "arrow_undo.png", &win_main::edit_undo,
                              QKeySequence(tr("Ctrl+Z")));
    redo_action = make_action(this, tr("&Redo"), "arrow_redo.png", &win_main::edit_redo,
                              QKeySequence(tr("Ctrl+Y")));
    undo_history_action =
        make_action(this, tr("&Undo/Redo history"), nullptr, &win_main::edit_undo_redo_history);
    cut_action =
        make_action(this, tr("Cu&t"), "cut.png", &win_main::edit_cut, QKeySequence(tr("Ctrl+X")));
    copy_action = make_action(this, tr("&Copy"), "page_copy.png", &win_main::edit_copy,
                              QKeySequence(tr("Ctrl+C")));
    // change_selection enables Paste only when the clipboard holds an object or a component and
    // both its document kind and its file type match the current ones. Copied nodes alone do not
    // count.
    paste_action = make_action(this, tr("&Paste"), "page_paste.png", &win_main::edit_paste,
                               QKeySequence(tr("Ctrl+V")));
    // change_selection enables this when exactly one free wire and no component is selected. The
    // two wider selections below need the same and also a board document.
    select_track_action = make_action(this, tr("Select Track"), nullptr, &win_main::edit_select_t);
    select_connected_action =
        make_action(this, tr("Select Connected Tracks"), nullptr, &win_main::edit_select_c);
    select_net_action = make_action(this, tr("Select Net"), nullptr, &win_main::edit_select_n);
    select_all_action = make_action(this, tr("Select All"), nullptr, &win_main::edit_select_all);
    delete_action = make_action(this, tr("&Delete"), nullptr, &win_main::edit_delete,
                                QKeySequence(Qt::Key_Delete));
    duplicate_action = make_action(this, tr("Duplicate"), nullptr, &win_main::edit_duplicate,
                                   QKeySequence(tr("Ctrl+D")));
    find_component_action = make_action(this, tr("&Find Component"), "find.png",
                                        &win_main::edit_find, QKeySequence(tr("Ctrl+F")));
    // Offered only on a board with something selected, whereas the two mirror commands are offered
    // only in a schematic.
    move_to_action = make_action(this, tr("Move To"), nullptr, &win_main::actions_move_to);
    rotate_right_action = make_action(this, tr("Rotate Right"), "shape_rotate_clockwise.png",
                                      &win_main::actions_rotate_r, QKeySequence(tr("Ctrl+R")));
    rotate_left_action = make_action(this, tr("Rotate Left"), "shape_rotate_anticlockwise.png",
                                     &win_main::actions_rotate_l, QKeySequence(tr("Ctrl+L")));
    mirror_horizontal_action = make_action(
        this, tr("Mirror Horizontal"), "shape_flip_horizontal.png", &win_main::actions_mirror_h);
    mirror_vertical_action = make_action(this, tr("Mirror Vertical"), "shape_flip_vertical.png",
                                         &win_main::actions_mirror_v);
    // Needs a board selection made up of free wires alone: three wires enable it, three wires and
    // a circle or a component do not.
    wire_width_action = make_action(this, tr("Wire Width"), nullptr, &win_main::actions_wire_width);
    change_side_action =
        make_action(this, tr("Change Footprint Side"), nullptr, &win_main::edit_change_side);
    // Enabled for a single selected item that can be edited, but not for a lone wire in a
    // schematic. It is a different command from component_properties_action and
    // pad_properties_action, which show the same text.
    properties_action = make_action(this, tr("Properties"), nullptr, &win_main::edit_properties);

    // ---- Text documents
    find_text_action = make_action(this, tr("&Find"), "find.png", &win_main::editor_find);
    // Opens the style window for text documents, which stays open beside the editor. The
    // style_action further down has the same text but opens the modal settings dialog for
    // drawings.
    text_style_action = make_action(this, tr("Style"), "style.png", &win_main::editor_style);

    // ---- Project and document menus
    documents_manager_action =
        make_action(this, tr("Documents Manager"), nullptr, &win_main::project_documents_manager);
    layers_action = make_action(this, tr("Layers"), nullptr, &win_main::documents_layers);
    // This action, Grid, Style, Colours and Workspace all open win_settings and differ only in the
    // mode number passed. Style, for example, passes 1 for a schematic and 5 for a board, while
    // Grid passes 6 for both.
    artistic_grid_action =
        make_action(this, tr("Artistic Grid"), "grid.png", &win_main::documents_artistic_grid);
    grid_action = make_action(this, tr("Grid"), "grid.png", &win_main::documents_grid);
    style_action = make_action(this, tr("Style"), "style_edit.png", &win_main::documents_style);
    colours_action =
        make_action(this, tr("Colours"), "color_swatch.png", &win_main::documents_colours);
    workspace_action = make_action(this, tr("Workspace"), nullptr, &win_main::documents_workspace);
    page_action =
        make_action(this, tr("Page Format and Labelling"), nullptr, &win_main::documents_page);
    // Opens win_drc with 0, and Insulation Check opens the same dialog with 1. Neither ends the
    // canvas operation, so a route being drawn survives both.
    realtime_drc_action =
        make_action(this, tr("Realtime DRC"), nullptr, &win_main::documents_realtime_drc);
    insulation_check_action =
        make_action(this, tr("Insulation Check"), "drc.png", &win_main::documents_insulation_check);
    clean_up_action = make_action(this, tr("Clean Up"), nullptr, &win_main::documents_clean_up);
    update_netlist_action = make_action(this, tr("Update Netlist"), "lightning.png",
                                        &win_main::documents_update_netlist);
    report_nc_action = make_action(this, tr("Report NC"), nullptr, &win_main::documents_report);
    component_properties_action =
        make_action(this, tr("Properties"), nullptr, &win_main::documents_component_properties);

    // ---- Output, Tools, Help
    bom_action = make_action(this, tr("Bill of Materials"), nullptr, &win_main::output_bom);
    gerber_action = make_action(this, tr("Gerber"), nullptr, &win_main::output_gerber);
    drill_action = make_action(this, tr("Drill"), nullptr, &win_main::output_drill);
    // Shares the win_gerber dialog with Gerber: that action passes 0 and this one 1.
    board_and_drills_action =
        make_action(this, tr("Board and Drills"), nullptr, &win_main::output_board_and_drills);
    // Placed nowhere: it stays out of the menus and toolbars and has no key.
    spice_action = make_action(this, tr("Spice Netlist File"), nullptr, &win_main::output_spice);
    options_action = make_action(this, tr("Options"), "wrench.png", &win_main::tools_options);
    // Opens win_settings with mode 0 and, unlike the document entries, works without a drawing
    // document. Any canvas operation in progress is ended first.
    default_settings_action = make_action(this, tr("Default settings"), nullptr,
                                          &win_main::tools_general_default_settings);
    xml_editor_action = make_action(this, tr("XML editor"), nullptr, &win_main::tools_xml_editor);
    char_editor_action =
        make_action(this, tr("Char editor"), nullptr, &win_main::tools_char_editor);
    converter_action = make_action(this, tr("Length unit converter"), nullptr,
                                   &win_main::tools_length_unit_converter);
    // There is no manual to show: the entry stays disabled, and F1 with it.
    user_manual_action = make_action(this, tr("User Manual"), "manual.png",
                                     &win_main::help_user_manual, QKeySequence(tr("F1")));
    user_manual_action->setEnabled(false);
    web_action = make_action(this, tr("Tarnix on the web"), "house.png", &win_main::help_web);
    email_action = make_action(this, tr("E-Mail to us"), "email.png", &win_main::help_email);
    about_action = make_action(this, tr("&About"), "information.png", &win_main::help_about);

    // ---- Tools of the canvas, one per tool code; "Insert Wire" keeps its
    // English text.
    tool_group = new QActionGroup(this);
    // Checking one tool unchecks the one before, and clicking the checked tool again leaves it
    // checked.
    tool_group->setExclusive(true);
    for (int code = 0; code < tool_code::count; ++code) {
        const tool_entry& entry = tool_entries[code];
        // tr() looks the text up in the context "win_main", so the context given to
        // QT_TRANSLATE_NOOP in the table has to stay the same or the lookup fails and the English
        // text is shown.
        const QString text =
            code == tool_code::wire ? QString::fromLatin1(entry.text) : tr(entry.text);
        const QKeySequence shortcut =
            code == tool_code::zoom ? QKeySequence(tr("Ctrl+H")) : QKeySequence();
        // Stored under the tool code, so other code can find a tool's action by its code. No tool
        // is checked here, unlike in the two mode groups below.
        tool_action[code] =
            make_group_action(this, tool_group, text, entry.icon, entry.slot, shortcut);
    }
    zoom_to_all_action =
        make_action(this, tr("Zoom to All"), "magnifier_all.png", &win_main::actions_zoom_to_all);

    // ---- Keys of the window: Esc and Space here, the others with the menus.
    escape_action = make_action(this, QString(), nullptr, &win_main::actions_escape,
                                QKeySequence(Qt::Key_Escape));
    // Having the window as parent does not make a shortcut work; the action must also be added to
    // a widget. This one has no menu entry to do that, so without this line Esc would do nothing.
    addAction(escape_action);
    space_action = make_action(this, QString(), nullptr, &win_main::mainwindow_select_spacebar,
                               QKeySequence(Qt::Key_Space));
    addAction(space_action);

    // ---- Modes of the select tool and of node edit (English texts), in
    // the tool buttons' popups and in the window.  Drag mode and all-layer
    // node edit are on at every start.
    select_mode_group = new QActionGroup(this);
    select_mode_group->setExclusive(true);
    drag_mode_action = make_group_action(this, select_mode_group, QStringLiteral("Drag Mode"),
                                         nullptr, &win_main::actions_mode_drag);
    move_mode_action = make_group_action(this, select_mode_group, QStringLiteral("Move Mode"),
                                         nullptr, &win_main::actions_mode_move);
    // setChecked emits toggled but not triggered, so actions_mode_drag does not run here. This
    // sets the check mark only, and the mode held elsewhere has to start out as drag to agree with
    // it.
    drag_mode_action->setChecked(true);
    node_edit_mode_group = new QActionGroup(this);
    node_edit_mode_group->setExclusive(true);
    all_layers_action = make_group_action(this, node_edit_mode_group, QStringLiteral("All layers"),
                                          nullptr, &win_main::actions_edit_node_all_layers);
    active_layer_action =
        make_group_action(this, node_edit_mode_group, QStringLiteral("Active layer"), nullptr,
                          &win_main::actions_edit_node_active_layer);
    // Only the mark is set here too; actions_edit_node_all_layers is not called.
    all_layers_action->setChecked(true);
    addAction(drag_mode_action);
    addAction(move_mode_action);
    addAction(all_layers_action);
    addAction(active_layer_action);

    // ---- Context menus of the canvas
    add_via_action = make_action(this, tr("Add Via"), nullptr, &win_main::connection_add_via);
    finish_here_action =
        make_action(this, tr("Finish here"), nullptr, &win_main::connection_finish_here);
    finish_on_via_action =
        make_action(this, tr("Finish on via"), nullptr, &win_main::connection_finish_on_via);
    // Does more than Esc: connection_exit switches off the net highlight and the dynamic ratsnest
    // before it ends the operation, while Esc only ends the operation.
    connection_exit_action = make_action(this, tr("Exit"), nullptr, &win_main::connection_exit);
    delete_node_action = make_action(this, tr("Delete Node"), nullptr, &win_main::edit_node_delete);
    insert_node_action = make_action(this, tr("Insert Node"), nullptr, &win_main::edit_node_insert);
    // Separate from rotate_right_action, despite the same text: it triggers
    // edit_component_rotate_r, has no key, and change_selection does not touch its enabled state.
    // The same holds for the left rotation.
    component_rotate_right_action =
        make_action(this, tr("Rotate Right"), nullptr, &win_main::edit_component_rotate_r);
    component_rotate_left_action =
        make_action(this, tr("Rotate Left"), nullptr, &win_main::edit_component_rotate_l);
    pad_properties_action =
        make_action(this, tr("Properties"), nullptr, &win_main::edit_component_pad);
}

// Copies the names from recent_files into the four menu entries, so it has to be called again
// whenever that list changes. Only the file name is shown: "/work/amp/main.prj" appears as
// "main.prj", and two files of the same name in different folders look alike. An empty path gives
// an empty text, but the entry is neither hidden nor disabled here.
void win_main::update_recent_actions()
{
    for (int i = 0; i < 4; ++i) {
        if (recent_actions[i] != nullptr)
            recent_actions[i]->setText(QFileInfo(recent_files[i]).fileName());
    }
}
