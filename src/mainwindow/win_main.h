// The program's one main window.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QSet>

#include "model/documents.h"

class QTabWidget;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QActionGroup;
class QComboBox;
class QToolBar;
class QToolButton;
class QProcess;
class QRect;
class QCloseEvent;
struct object_data;
struct component_data;
struct node_data;
class myGraphicsView;

// The open file's full path ("" while untitled) and its file-name part.
extern QString current_file_path;
extern QString current_file_name;

class win_main : public QMainWindow {
    Q_OBJECT
public:
    win_main();
    ~win_main() override;

    // ---- mainwindow/documents.cpp: the documents of the open file.  The
    // tab widget reports every change of its current tab to change_document,
    // also from inside add_document, remove_document and close_all_documents;
    // these keep the lists and current pointers valid across such calls.

    // 0 when the widget is in sheet_views, else 1 when it is board_view, else
    // 2 when it is in text_documents, else -1.
    doc_kind document_kind(QWidget* widget);
    // Kind of the current document: the current tab's in a project, 0 in a
    // symbol file, 1 in a footprint file, -1 with no file.
    doc_kind current_document_kind();
    // Creates a document of kind 0, 1 or 2 with the name and makes it
    // current (other kinds create nothing).
    void add_document(doc_kind kind, const QString& name);
    // Deletes every document of the open file and returns to the no-file
    // state.
    void close_all_documents();
    // Removes the project document of tab index and deletes it.
    void remove_document(int index);
    // True when no document other than exempt bears the name; otherwise
    // warns and returns false.
    bool check_document_name(const QString& name, QWidget* exempt);
    // The first free name "Schematic n", "Board n" or "Info n".
    QString default_document_name(doc_kind kind);
    // Drops the orphan nodes of every drawing document of the open file and
    // returns them, not deleted (the undo history may still hold them).
    QList<node_data*> remove_all_orphan_nodes();
    // Sets the text of tab index (when there is such a tab) to its
    // document's name, followed by "*" while that document can undo, then
    // the window's modified mark: set while some document of the file can
    // undo or documents_changed is set.  Index -1 sets only the mark.
    void update_tab_mark(int index);

public slots:
    // Makes the document of tab doc current (in a symbol or footprint file
    // the single view) and sets the window up for it.
    void change_document(int doc);
    // Puts the window into the state of an open file of the given kind
    // (0 none, 1 project, 2 symbol file, 3 footprint file).
    void change_file_type(int new_file_type);

public:
    // ---- connectivity/connectivity.cpp: the connectivity services the
    // canvas and the commands call.  They act on the open project's
    // documents and push their changes on current_view's undo stack.

    // Links each board footprint with the schematic component of equal
    // idstamp (counterpart both ways).  Needs a board.
    void link_components();
    // Recomputes the nets of the board's nodes and objects (no undo).
    void renumber_board_nets();
    // Gives the node the net and spreads it over the track through free and
    // via nodes (stops at other terminals and at nodes of that net).
    void propagate_net(node_data* node, int net);
    // Rebuilds ratsnest_lines for the project's board.
    void ratsnest_all();
    // Fills ratsnest_targets for a route starting at the node; sets
    // dynamic_ratsnest_on when there is a target.
    void dynamic_ratsnest_targets(node_data* start);
    // Sets nearest_target to the target nearest to the node.
    void nearest_ratsnest_target(node_data* node);
    // Commits one segment of the route on current_view; true when added.
    bool connection_add_segment();
    // Splits the straight wire of the current layer that passes strictly
    // through the node (undoable); true when it did.
    bool connection_check_junction(node_data* node);
    // Marks (highlighted) the track of the wire through two-wire free nodes;
    // box gets the span of the marked wires' end points.
    void walk_track(object_data* wire, QRect* box);
    // Gives the board's pads the nets of the netlist (inside the update's macro).
    void update_netlist_pads();
    // Worker of "Clean Up": finds redundant free tracks and vias and offers
    // each group for deletion.
    void clean_up_copper();

    // ---- connectivity/netlist_commands.cpp, update_netlist.cpp: the
    // schematic netlist and "Update Netlist"

    // Appends every node reachable over wires from the node (see
    // connectivity::collect_net_nodes).
    void collect_net_nodes(QList<node_data*>& found, node_data* node);
    // Rebuilds the global netlist from every sheet of the project; needs
    // current counterpart links for the pads.
    void build_netlist();

    // ---- mainwindow/click_candidates.cpp: click candidates of the select tool

    // Empties both candidate lists.
    void clear_click_candidates();
    // Adds one hit object (or its component, or its track's first wire).
    void add_click_candidate(object_data* object);
    // Number of object candidates plus component candidates.
    int click_candidate_count();
    // Toggles the first candidate (objects before components).
    void toggle_first_candidate();
    // Toggles the next candidate in turn (Alt cycling).
    void cycle_click_candidates();

    // ---- mainwindow/edit_prepare.cpp: what the canvas and the edit
    // commands run inside their own undo macro before the selection moves
    // or changes

    // Sheets: parts every pin from the wires that are not selected like it
    // (one disconnect_pin per such pin); sets move_macro_open.
    void disconnect_moved_pins();
    // Boards: removes the unselected tracks that lead away from selected
    // pads (one delete_clean_up, none when there are none); sets
    // move_macro_open.  True when it removed any.
    bool remove_pad_tracks();
    // Joins every moving node with a node that now lies at its position.
    void join_selected_nodes();
    // Ends a polyline or polygon being drawn and adds it when it has enough
    // fixed points.
    void line_exit();

    // ---- mainwindow/title_blocks.cpp

    // Date and page texts of every sheet of sheet_views (the date only when
    // empty; pages numbered in list order).
    static void update_title_blocks();

    // ---- mainwindow/canvas_hooks.cpp

    // Enables the edit and transform actions for the current selection.
    void change_selection();

public slots:
    // ---- connectivity/connectivity.cpp

    // "Update Netlist": brings the board in line with the schematic.
    void documents_update_netlist();
    // "Clean Up": removes redundant copper after asking.
    void documents_clean_up();
    // "Report NC": lists the unconnected pins of the current sheet.
    void documents_report();
    // "Finish here": ends the route at popup_point.
    void connection_finish_here();
    // "Finish on via": ends the route on a new via at the tracked point.
    void connection_finish_on_via();

    // ---- mainwindow/canvas_hooks.cpp

    // The current view's undo stack gained or lost an undo / redo step.
    void edit_can_undo_changed(bool can_undo);
    void edit_can_redo_changed(bool can_redo);

public:
    // ---- mainwindow/actions.cpp, menus.cpp: every command as an action,
    // the menus, the canvas's context menus and the toolbars

    // Creates every action with its text, shortcut, icon and slot, and the
    // three exclusive groups; adds Esc, Space and the mode actions to the
    // window.
    void build_actions();
    // Fills the menus and the popups of the Select and Node Edit buttons;
    // adds the remaining key actions to the window.
    void build_menus();
    // The toolbars "Standard" (S), "Zoom" (Z) and "Drawing" (D).
    void build_toolbars();
    // Texts of the recent-file entries: the file names of recent_files.
    void update_recent_actions();

    // ---- mainwindow/file_commands.cpp
    // True when the caller may drop the open file: unmodified, "&No", or
    // "&Yes" and the file was written.
    bool maybe_save();
    // Closes the open file and opens the given one; false when it could not
    // be read (no file is open then).
    bool open_file(const QString& path);
    // Writes the open file to the path; false when writing failed.
    bool save_file(const QString& path);
    // True when a symbol or footprint file may be saved with its anchor point.
    bool check_anchor_point();
    // Puts the path first in recent_files and stores the list.
    void update_recent_files(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

public:
    // ---- mainwindow/status_bar.cpp

    // The status-bar widgets; called once by the constructor.
    void build_status_bar();
    // Enables the wire or the polyline tool for the current layer (and
    // leaves a tool the layer does not allow), then rebuilds the style tool
    // tip.
    void update_layer_tools();

public slots:
    // ---- mainwindow/menus.cpp: menus refilled when they open

    // Shows the recent-file entries that hold a path.
    void menu_file_open();
    // Fills the document menu for the current view and file kind.
    void menu_document_open();
    // Lists the project's tabs, when a document switch made the list stale.
    void menu_project_open();
    // A tab entry of the Project menu: makes that tab current.
    void menu_project_esegui_voce();
    // Delete Node / Insert Node by the node-edit hover state.
    void menu_edit_node_open();
    // Rotate and pad entries by the component-edit hover state.
    void menu_edit_component_open();

    // ---- mainwindow/status_bar.cpp

    // Shows the widgets the current document uses and refills the layer box.
    void sb_refresh();
    // Tool tips of the grid and style buttons for the current view.
    void sb_grid_tooltip();
    void sb_style_tooltip();
    // The user picked board layer index + 3.
    void sb_layer_changed(int index);
    // The user picked display unit row index.
    void sb_um_change(int index);
    // The grid and style buttons open their settings when pressed.
    void sb_grid_pressed();
    void sb_style_pressed();

    // ---- mainwindow/file_commands.cpp: the File menu

    void file_new_prj();
    void file_new_ssf();
    void file_new_pff();
    void file_open_prj();
    void file_open_ssf();
    void file_open_pff();
    void file_close();
    void file_save();
    void file_save_as();
    void file_print();
    void file_print_to_pdf();
    void file_recent_1();
    void file_recent_2();
    void file_recent_3();
    void file_recent_4();

    // ---- mainwindow/command_slots.cpp: tools, keys, dialogs, outputs, help

    // The tool actions: each selects its tool on current_view.
    void actions_select();
    void actions_edit_node();
    void actions_zoom();
    void actions_hand();
    void actions_connection();
    void actions_polyline();
    void actions_polygon();
    void actions_circle();
    void actions_rectangle();
    void actions_text();
    void actions_pin();
    void actions_padvia();
    void actions_port();
    void actions_add();
    void actions_set_origin();
    void actions_ruler();
    void actions_add_power();
    void actions_edit_component();
    void actions_zoom_to_all();
    void actions_escape();
    void connection_exit();
    void connection_add_via();
    void edit_undo();
    void edit_redo();
    void edit_undo_redo_history();
    void mainwindow_zoom_in();
    void mainwindow_zoom_out();
    void mainwindow_panUp();
    void mainwindow_panDown();
    void mainwindow_panLeft();
    void mainwindow_panRight();
    // Context menu of a text document's editor.
    void TE_popup_menu(QPoint pos);
    void editor_style();
    void documents_layers();
    void documents_artistic_grid();
    void documents_grid();
    void documents_style();
    void documents_colours();
    void documents_workspace();
    void documents_page();
    void documents_realtime_drc();
    void documents_insulation_check();
    void output_bom();
    void output_gerber();
    void output_drill();
    void output_board_and_drills();
    void tools_options();
    void tools_general_default_settings();
    void tools_xml_editor();
    void tools_char_editor();
    void tools_length_unit_converter();
    void help_user_manual();
    void help_web();
    void help_email();
    void help_about();
    // Kept empty: the component rotations have no action, and "Spice Netlist
    // File" is in no menu or toolbar.
    void actions_edit_component_rotate_r();
    void actions_edit_component_rotate_l();
    void output_spice();

    // ---- the edit commands: clipboard, selection, transform, node,
    // Move To and find

    void edit_cut();
    void edit_copy();
    void edit_paste();
    void edit_delete();
    void edit_duplicate();
    void edit_select_t();
    void edit_select_c();
    void edit_select_n();
    void edit_select_all();
    void actions_mode_drag();
    void actions_mode_move();
    void actions_edit_node_all_layers();
    void actions_edit_node_active_layer();
    void mainwindow_select_tab();
    void mainwindow_select_spacebar();
    void actions_move_to();
    void actions_rotate_r();
    void actions_rotate_l();
    void actions_mirror_h();
    void actions_mirror_v();
    void actions_wire_width();
    void edit_change_side();
    void edit_properties();
    void documents_component_properties();
    void edit_node_delete();
    void edit_node_insert();
    void edit_component_rotate_r();
    void edit_component_rotate_l();
    void edit_component_pad();
    void edit_find();
    void editor_find();

    // ---- the documents manager

    // "Documents Manager": adds, renames, removes and moves documents.
    void project_documents_manager();

public:
    bool move_macro_open = false;
    // A document was added, removed or renamed since the file was opened or
    // last saved.  Not undoable, so no tab shows it; the window's modified
    // mark does (update_tab_mark).  Saving and closing clear it.
    bool documents_changed = false;
    QTabWidget* document_tabs = nullptr;
    QList<object_data*> click_objects;
    QList<component_data*> click_components;
    // The wires of the tracks the click candidates were taken from: one
    // wire per track.
    QSet<const object_data*> click_track_wires;
    bool project_menu_stale = false;
    quint8 last_tool[2] = {0, 0};
    bool operation_active = false;
    bool untitled = false;
    QProcess* assistant_process = nullptr;
    // The canvas's context menus, the tool actions (by tool code), the
    // status bar and its X, Y, DX, DY labels; none until the window builds
    // them, and the canvas does without what is missing.
    QMenu* schematic_edit_menu = nullptr;
    QMenu* board_edit_menu = nullptr;
    QMenu* wire_menu = nullptr;
    QMenu* track_menu = nullptr;
    QMenu* node_edit_menu = nullptr;
    QMenu* component_edit_menu = nullptr;
    QAction* tool_action[18] = {};
    QStatusBar* status_bar = nullptr;
    QLabel* coordinate_labels[4] = {};
    // The status bar's zoom box; none until the status bar is built.
    class Zoom* zoom_box = nullptr;

    // ---- menus, actions and toolbars (actions.cpp, menus.cpp).  The
    // window owns them all; the menu bar shows the menus the current
    // document uses.
    QMenu* transform_menu = nullptr;
    QMenu* node_edit_mode_menu = nullptr;
    QMenu* select_mode_menu = nullptr;
    QMenu* file_menu = nullptr;
    QMenu* edit_menu = nullptr;
    QMenu* text_edit_menu = nullptr;
    QMenu* project_menu = nullptr;
    QMenu* document_menu = nullptr;
    QMenu* output_menu = nullptr;
    QMenu* tools_menu = nullptr;
    QMenu* help_menu = nullptr;

    // File.  "New Project" and "Open Project" are the toolbar buttons, the
    // *_menu_action ones the "Project" entries of the New and Open submenus.
    QAction* new_project_action = nullptr;
    QAction* new_project_menu_action = nullptr;
    QAction* new_symbol_action = nullptr;
    QAction* new_footprint_action = nullptr;
    QAction* open_project_action = nullptr;
    QAction* open_project_menu_action = nullptr;
    QAction* open_symbol_action = nullptr;
    QAction* open_footprint_action = nullptr;
    QAction* close_action = nullptr;
    QAction* save_action = nullptr;
    QAction* save_as_action = nullptr;
    QAction* print_action = nullptr;
    QAction* print_to_pdf_action = nullptr;
    QAction* recent_actions[4] = {};
    QAction* exit_action = nullptr;
    // Edit (drawing documents; Undo, Redo, Cut, Copy and Paste also serve
    // text documents).
    QAction* undo_action = nullptr;
    QAction* redo_action = nullptr;
    QAction* undo_history_action = nullptr;
    QAction* cut_action = nullptr;
    QAction* copy_action = nullptr;
    QAction* paste_action = nullptr;
    QAction* select_track_action = nullptr;
    QAction* select_connected_action = nullptr;
    QAction* select_net_action = nullptr;
    QAction* select_all_action = nullptr;
    QAction* delete_action = nullptr;
    QAction* duplicate_action = nullptr;
    QAction* find_component_action = nullptr;
    QAction* move_to_action = nullptr;
    QAction* rotate_right_action = nullptr;
    QAction* rotate_left_action = nullptr;
    QAction* mirror_horizontal_action = nullptr;
    QAction* mirror_vertical_action = nullptr;
    QAction* wire_width_action = nullptr;
    QAction* change_side_action = nullptr;
    QAction* properties_action = nullptr;
    // Text documents.
    QAction* find_text_action = nullptr;
    QAction* text_style_action = nullptr;
    // Project and document menus.
    QAction* documents_manager_action = nullptr;
    QAction* layers_action = nullptr;
    QAction* artistic_grid_action = nullptr;
    QAction* grid_action = nullptr;
    QAction* style_action = nullptr;
    QAction* colours_action = nullptr;
    QAction* workspace_action = nullptr;
    QAction* page_action = nullptr;
    QAction* realtime_drc_action = nullptr;
    QAction* insulation_check_action = nullptr;
    QAction* clean_up_action = nullptr;
    QAction* update_netlist_action = nullptr;
    QAction* report_nc_action = nullptr;
    QAction* component_properties_action = nullptr;
    // Output, Tools, Help.
    QAction* bom_action = nullptr;
    QAction* gerber_action = nullptr;
    QAction* drill_action = nullptr;
    QAction* board_and_drills_action = nullptr;
    // "Spice Netlist File": in no menu, toolbar or key; output_spice does
    // nothing yet.
    QAction* spice_action = nullptr;
    QAction* options_action = nullptr;
    QAction* default_settings_action = nullptr;
    QAction* xml_editor_action = nullptr;
    QAction* char_editor_action = nullptr;
    QAction* converter_action = nullptr;
    QAction* user_manual_action = nullptr;
    QAction* web_action = nullptr;
    QAction* email_action = nullptr;
    QAction* about_action = nullptr;
    // "Zoom to All" (the tools are tool_action above).
    QAction* zoom_to_all_action = nullptr;
    // Select-tool and node-edit modes.
    QAction* drag_mode_action = nullptr;
    QAction* move_mode_action = nullptr;
    QAction* all_layers_action = nullptr;
    QAction* active_layer_action = nullptr;
    // Context menus of routing, node edit and component edit.
    QAction* add_via_action = nullptr;
    QAction* finish_here_action = nullptr;
    QAction* finish_on_via_action = nullptr;
    QAction* connection_exit_action = nullptr;
    QAction* delete_node_action = nullptr;
    QAction* insert_node_action = nullptr;
    QAction* component_rotate_right_action = nullptr;
    QAction* component_rotate_left_action = nullptr;
    QAction* pad_properties_action = nullptr;
    // Keys without a menu entry.
    QAction* escape_action = nullptr;
    QAction* tab_action = nullptr;
    QAction* space_action = nullptr;
    QAction* pan_up_action = nullptr;
    QAction* pan_down_action = nullptr;
    QAction* pan_left_action = nullptr;
    QAction* pan_right_action = nullptr;
    QAction* zoom_in_action = nullptr;
    QAction* zoom_out_action = nullptr;
    // Exclusive groups: the 18 tools, Drag / Move mode, All / Active layer.
    QActionGroup* tool_group = nullptr;
    QActionGroup* select_mode_group = nullptr;
    QActionGroup* node_edit_mode_group = nullptr;

    QToolBar* standard_toolbar = nullptr;
    QToolBar* zoom_toolbar = nullptr;
    QToolBar* drawing_toolbar = nullptr;

    // ---- status bar (status_bar.cpp)
    QComboBox* layer_combo = nullptr;
    QToolButton* grid_button = nullptr;
    QToolButton* style_button = nullptr;
    QComboBox* unit_combo = nullptr;

    // ---- edit_clipboard.cpp

    // False when the open file is a symbol or footprint file and the
    // selection of current_view holds an ident or value text: such a
    // selection may not be cut, copied, deleted, duplicated or edited.
    bool selection_editable();
    // True when no component of the file's drawing documents (and, with
    // include_floating, no floating component) is named ident (exact).
    static bool ident_is_free(const QString& ident, bool include_floating);
    // The prefix followed by the lowest number from 1 up that makes a free
    // ident ("R2" when only R1 and R3 exist).
    static QString make_unique_ident(const QString& prefix, bool include_floating);
    // A scene point with each coordinate rounded to the nearest integer,
    // exact halves upward: the tracked point Paste and Duplicate start from.
    static QPoint rounded_scene_point(const QPointF& scene);
    // Shows the "Warning" box that the edit would take the selection out of
    // the drawing area, and returns true, when after (the box of what the
    // edit moves, as it would be) leaves the scene where before did not
    // (box_leaves_scene).  Defined with the transform commands.
    bool refuse_leaving_scene(const QRect& before, const QRect& after);

private:
    // Shows the "Error" box with the text and returns true when the
    // selection is not editable.
    bool refuse_edit(const QString& text);
    // Cut and Copy: copies of the selection into the floating lists, which
    // the clipboard lists then name, with where they came from.
    void put_selection_aside();

public:
    // ---- edit_selection.cpp

    // Selects the wire and walks on over its ends: through free nodes and
    // vias, and through junctions of three or more wires only when
    // connected is set; never through a pin, pad, port or power symbol.
    void select_track_walk(object_data* wire, bool connected);
    // Select Track (connected false) and Select Connected Tracks (true) from
    // the first selected object of current_view, when it is a wire.
    void select_track_command(bool connected);
    // True while the select tool of current_view moves or drags: the mode
    // actions then change nothing.
    bool mode_change_blocked() const;

    // ---- edit_transform.cpp

    // ---- win_move_to.cpp and win_find.cpp
};
