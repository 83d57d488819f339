// The program's one main window.
#pragma once

#include <QList>
#include <QMainWindow>

#include "mainwindow/documents.h"

class QTabWidget;
class QProcess;
class QRect;
struct object_data;
struct component_data;
struct node_data;
class myGraphicsView;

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
    // Drops the orphan nodes of every drawing document of the open file.
    void remove_all_orphan_nodes();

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

    bool move_macro_open = false;
    QTabWidget* document_tabs = nullptr;
    QList<object_data*> click_objects;
    QList<component_data*> click_components;
    bool project_menu_stale = false;
    quint8 last_tool[2] = {0, 0};
    bool operation_active = false;
    bool untitled = false;
    QProcess* assistant_process = nullptr;
    // The status bar's zoom box; none until the status bar is built.
    class Zoom* zoom_box = nullptr;
};
