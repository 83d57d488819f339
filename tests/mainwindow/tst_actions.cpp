// Actions, menus and toolbars of the main window: the menu bar and every
// menu's entries for each kind of document, the document-dependent actions,
// the context menus by the canvas's hover state, the toolbars, the
// shortcuts, the recent-file entries and the Project menu's tab list.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/records.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using window_test::open_kind;

namespace {

// Each case starts on a window from start_window() in init() and ends with stop_window() in
// cleanup(). A slot ending in _data fills the table that the slot of the same name reads row by
// row with QFETCH. Menus and toolbars are flattened to string lists, so a single comparison covers
// texts, order and number of entries; where two actions share a text, the pointers are compared as
// well. Cases that set globals such as recent_files or the view's hover pointers rely on those
// being reset before the next case.
class tst_actions : public QObject, protected window_test::window_fixture {
    Q_OBJECT

    // The label of an entry: its text, except Undo and Redo, whose texts
    // follow the undo stack and are therefore named by the action.
    QString label(QAction* action) const
    {
        // The text document gives these two actions the texts "Undo" and "Redo" without the
        // ampersand, so comparing action->text() would tie the Edit tables to the kind of document
        // opened. The action's identity stays the same.
        if (action == window->undo_action)
            return "&Undo";
        if (action == window->redo_action)
            return "&Redo";
        return action->text();
    }

    // The entries of a menu as the user sees it when it opens: its
    // about-to-show slot runs first; hidden entries are left out, separators
    // read "-", a submenu reads "Title{entry,entry}".
    QStringList entries(QMenu* menu)
    {
        // Emitting the signal by hand runs the slots that fill, hide or check entries without
        // opening a popup. It has to come before actions() is read, or the list would show the
        // state of the previous opening.
        emit menu->aboutToShow();
        QStringList list;
        for (QAction* action : menu->actions()) {
            // Hiding an entry does not hide the separators around it, so two "-" can stand side by
            // side, as in the File menu when there are no recent files. A disabled entry is still
            // listed; document_actions() checks the enabled state.
            if (!action->isVisible())
                continue;
            // Separators are tested first because they carry no useful text. A submenu goes
            // through entries() again, so its own about-to-show slots run too, and its separators
            // appear inside the braces: "Transform{Move To,-,Rotate Right,...}".
            if (action->isSeparator())
                list << "-";
            else if (action->menu() != nullptr)
                list << action->menu()->title() + "{" + entries(action->menu()).join(",") + "}";
            else
                list << label(action);
        }
        return list;
    }

    // Matches the full text including the ampersand, so "&Edit" finds the menu and "Edit" does
    // not. Gives null when the title is not in the bar, which menu_bar() accepts and
    // menu_entries() reports as a failure.
    QMenu* menu_bar_menu(const QString& title) const
    {
        for (QAction* action : window->menuBar()->actions()) {
            if (action->text() == title)
                return action->menu();
        }
        return nullptr;
    }

    // Unlike entries(), this leaves nothing out: a hidden action would still be listed, and a
    // separator would show as an empty string. The lists in toolbars() therefore also state that
    // the bars hold no separators.
    static QStringList toolbar_texts(QToolBar* toolbar)
    {
        QStringList texts;
        for (QAction* action : toolbar->actions())
            texts << action->text();
        return texts;
    }

    // Every action of the window by a short name, for the tables.
    QAction* action_named(const QString& name) const
    {
        // The table is built at each call, so its pointers come from the window of the running
        // case and never from an earlier one.
        win_main* w = window.get();
        const QHash<QString, QAction*> actions = {
            {"new project (toolbar)", w->new_project_action},
            {"new project", w->new_project_menu_action},
            {"open project (toolbar)", w->open_project_action},
            {"open project", w->open_project_menu_action},
            {"save", w->save_action},
            {"save as", w->save_as_action},
            {"print", w->print_action},
            {"exit", w->exit_action},
            {"undo", w->undo_action},
            {"redo", w->redo_action},
            {"cut", w->cut_action},
            {"copy", w->copy_action},
            {"paste", w->paste_action},
            {"select all", w->select_all_action},
            {"delete", w->delete_action},
            {"duplicate", w->duplicate_action},
            {"find component", w->find_component_action},
            {"rotate right", w->rotate_right_action},
            {"rotate left", w->rotate_left_action},
            {"user manual", w->user_manual_action},
            {"zoom tool", w->tool_action[tool_code::zoom]},
            {"escape", w->escape_action},
            {"tab", w->tab_action},
            {"space", w->space_action},
            {"pan up", w->pan_up_action},
            {"pan down", w->pan_down_action},
            {"pan left", w->pan_left_action},
            {"pan right", w->pan_right_action},
            {"zoom in", w->zoom_in_action},
            {"zoom out", w->zoom_out_action},
        };
        // An unknown name gives null, so a misspelt table row ends at the null check in
        // shortcuts() instead of being dereferenced.
        return actions.value(name);
    }

    // The actions whose enabled state follows the file and the document.
    QList<QAction*> watched_actions() const
    {
        // Only what is listed here is compared by document_actions(). An action whose enabled
        // state depends on the document has to be added here as well as to the rows. The order is
        // free, because both sides are sorted before they are compared.
        QList<QAction*> list;
        for (QAction* tool : window->tool_action)
            list << tool;
        list << window->zoom_to_all_action << window->close_action << window->save_as_action
             << window->print_action << window->print_to_pdf_action << window->find_component_action
             << window->clean_up_action << window->update_netlist_action
             << window->realtime_drc_action << window->insulation_check_action << window->bom_action
             << window->gerber_action << window->drill_action << window->board_and_drills_action;
        return list;
    }

    static QStringList split(const char* text)
    {
        return QString(text).split('|', Qt::SkipEmptyParts);
    }

private slots:
    // Runs once, ahead of the first init(), so the directories are set by the time a window is
    // started.
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }

    // Keys and buttons reach real commands: their dialogs are cancelled.
    void init() { start_window(); }

    void cleanup()
    {
        // Runs after every case and every data row, failed ones included. recent_files is a global
        // that outlives the window; a path left in it would add an entry to the File menu of a
        // later case, whose expected list has none.
        stop_window();
        for (QString& path : recent_files)
            path.clear();
    }

    // ---- the menu bar and its menus ---------------------------------------

    void menu_bar_data()
    {
        // The titles are one string cut at '|' by menu_bar(), in the order of the bar. A sheet and
        // a board give the same seven titles. A text drops Document and Output but keeps Project,
        // while symbol and footprint files have a menu of their own in place of all three.
        QTest::addColumn<open_kind>("kind");
        QTest::addColumn<QString>("titles");
        QTest::newRow("no file") << open_kind::no_file << "&File|&Tools|&Help";
        QTest::newRow("sheet") << open_kind::sheet
                               << "&File|&Edit|&Project|&Document|&Output|&Tools|&Help";
        QTest::newRow("board") << open_kind::board
                               << "&File|&Edit|&Project|&Document|&Output|&Tools|&Help";
        QTest::newRow("text") << open_kind::text << "&File|&Edit|&Project|&Tools|&Help";
        QTest::newRow("symbol file")
            << open_kind::symbol_file << "&File|&Edit|&Symbol|&Tools|&Help";
        QTest::newRow("footprint file")
            << open_kind::footprint_file << "&File|&Edit|&Footprint|&Tools|&Help";
    }

    void menu_bar()
    {
        QFETCH(open_kind, kind);
        QFETCH(QString, titles);
        open(kind);
        QCOMPARE(menu_bar_titles(), titles.split('|'));
        // The text Edit menu replaces the drawing one; each menu is there once.
        QMenu* edit = menu_bar_menu("&Edit");
        // Both Edit menus carry the title "&Edit", so the title list cannot tell which one is in
        // the bar; the pointer can. Without a file there is no Edit menu, edit is null and the
        // check is skipped.
        if (edit != nullptr)
            QCOMPARE(edit, kind == open_kind::text ? window->text_edit_menu : window->edit_menu);
    }

    // The board is opened first so that its additional menus are in the bar and have to be taken
    // out again. The result must equal the "no file" row of menu_bar_data().
    void menu_bar_after_closing()
    {
        open(open_kind::board);
        window->close_all_documents();
        QCOMPARE(menu_bar_titles(), QStringList({"&File", "&Tools", "&Help"}));
    }

    void menu_entries_data()
    {
        QTest::addColumn<open_kind>("kind");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("expected");

        // The two adjacent separators enclose the place of the recent files, whose entries are
        // hidden here because the list is empty. Counted from 0, the second separator is entry 11;
        // recent_entries_in_the_file_menu() relies on that position, so an entry added above it
        // shifts the numbers there too.
        const QStringList file = {"New{Project,Schematic Symbol,PCB Footprint}",
                                  "Open{Project,Schematic Symbol,PCB Footprint}",
                                  "-",
                                  "&Close",
                                  "-",
                                  "&Save",
                                  "Save &As...",
                                  "-",
                                  "&Print...",
                                  "Print to PDF",
                                  "-",
                                  "-",
                                  "E&xit"};
        const QStringList tools = {"Options",    "-",           "Default settings",     "-",
                                   "XML editor", "Char editor", "Length unit converter"};
        const QStringList help = {"User Manual",  "-", "Tarnix on the web",
                                  "E-Mail to us", "-", "&About"};
        // The same list serves sheets, boards, symbol files and footprint files. It therefore
        // holds entries that suit only some of them, such as "Change Footprint Side": they must be
        // present, whatever their enabled state.
        const QStringList edit = {
            "&Undo",
            "&Redo",
            "&Undo/Redo history",
            "-",
            "Cu&t",
            "&Copy",
            "&Paste",
            "-",
            "Select Track",
            "Select Connected Tracks",
            "Select Net",
            "Select All",
            "-",
            "&Delete",
            "Duplicate",
            "-",
            "&Find Component",
            "-",
            "Transform{Move To,-,Rotate Right,Rotate Left,-,Mirror Horizontal,Mirror Vertical}",
            "-",
            "Change Footprint Side",
            "-",
            "Properties"};
        // The text document has an Edit menu of its own, without the selection and transform
        // entries. Undo and Redo still read with an ampersand here because label() substitutes
        // fixed texts.
        const QStringList text_edit = {"&Undo",  "&Redo", "-",     "Cu&t", "&Copy",
                                       "&Paste", "-",     "&Find", "-",    "Style"};
        const QStringList output = {"Bill of Materials", "-", "Gerber", "Drill",
                                    "Board and Drills"};
        // The tabs of the opened project in tab order, followed by the fixed entry. The same order
        // gives the indexes used with change_document() and setCurrentIndex(): 0 is the sheet, 1
        // the board, 2 the text. Despite its name, the list also serves the board and text rows,
        // since the tabs do not depend on which one is current.
        const QStringList tabs_sheet = {"Schematic 1", "Board 1", "Info 1", "-",
                                        "Documents Manager"};
        const QStringList sheet_document = {
            "Artistic Grid", "Style", "-", "Colours", "Workspace", "Page Format and Labelling", "-",
            "Report NC"};
        const QStringList board_document = {"Layers",
                                            "-",
                                            "Grid",
                                            "Style",
                                            "-",
                                            "Colours",
                                            "Workspace",
                                            "-",
                                            "Realtime DRC",
                                            "Insulation Check",
                                            "-",
                                            "Clean Up",
                                            "Update Netlist"};

        // The second column is looked up by menu_bar_menu(), so it needs the ampersand exactly as
        // in the bar. Using one list in several rows states that the menu does not change with the
        // kind of document.
        QTest::newRow("no file: File") << open_kind::no_file << "&File" << file;
        QTest::newRow("no file: Tools") << open_kind::no_file << "&Tools" << tools;
        QTest::newRow("no file: Help") << open_kind::no_file << "&Help" << help;

        QTest::newRow("sheet: File") << open_kind::sheet << "&File" << file;
        QTest::newRow("sheet: Edit") << open_kind::sheet << "&Edit" << edit;
        QTest::newRow("sheet: Project") << open_kind::sheet << "&Project" << tabs_sheet;
        QTest::newRow("sheet: Document") << open_kind::sheet << "&Document" << sheet_document;
        QTest::newRow("sheet: Output") << open_kind::sheet << "&Output" << output;
        QTest::newRow("sheet: Tools") << open_kind::sheet << "&Tools" << tools;
        QTest::newRow("sheet: Help") << open_kind::sheet << "&Help" << help;

        QTest::newRow("board: Edit") << open_kind::board << "&Edit" << edit;
        QTest::newRow("board: Project") << open_kind::board << "&Project" << tabs_sheet;
        QTest::newRow("board: Document") << open_kind::board << "&Document" << board_document;
        QTest::newRow("board: Output") << open_kind::board << "&Output" << output;

        QTest::newRow("text: File") << open_kind::text << "&File" << file;
        QTest::newRow("text: Edit") << open_kind::text << "&Edit" << text_edit;
        QTest::newRow("text: Project") << open_kind::text << "&Project" << tabs_sheet;
        QTest::newRow("text: Tools") << open_kind::text << "&Tools" << tools;
        QTest::newRow("text: Help") << open_kind::text << "&Help" << help;

        QTest::newRow("symbol file: Edit") << open_kind::symbol_file << "&Edit" << edit;
        QTest::newRow("symbol file: Symbol")
            << open_kind::symbol_file << "&Symbol"
            << QStringList(
                   {"Artistic Grid", "Style", "-", "Colours", "Workspace", "-", "Properties"});
        QTest::newRow("symbol file: Tools") << open_kind::symbol_file << "&Tools" << tools;

        QTest::newRow("footprint file: Edit") << open_kind::footprint_file << "&Edit" << edit;
        QTest::newRow("footprint file: Footprint")
            << open_kind::footprint_file << "&Footprint"
            << QStringList({"Layers", "-", "Grid", "Style", "-", "Colours", "Workspace", "-",
                            "Properties"});
        QTest::newRow("footprint file: Help") << open_kind::footprint_file << "&Help" << help;
    }

    void menu_entries()
    {
        QFETCH(open_kind, kind);
        QFETCH(QString, menu);
        QFETCH(QStringList, expected);
        open(kind);
        QMenu* shown = menu_bar_menu(menu);
        // A failed QVERIFY2 returns from the function, which keeps entries() from being called
        // with null. The message names the menu the row asked for.
        QVERIFY2(shown != nullptr, qPrintable(menu + " is not in the menu bar"));
        QCOMPARE(entries(shown), expected);
    }

    // The document menu follows the current document at every opening.
    void document_menu_follows_the_document()
    {
        open(open_kind::sheet);
        // The menu is opened once for the sheet before the switch, so the sheet's entries are
        // there to be removed. The two negative checks below would catch a menu that only adds the
        // board's entries to the old ones.
        QVERIFY(entries(window->document_menu).contains("Page Format and Labelling"));
        window->document_tabs->setCurrentIndex(1);
        const QStringList board = entries(window->document_menu);
        QVERIFY(board.contains("Update Netlist"));
        QVERIFY(!board.contains("Page Format and Labelling"));
        QVERIFY(!board.contains("Artistic Grid"));
    }

    void canvas_menus_data()
    {
        // The first column is a key into the table of menus in canvas_menus(), not a title. Every
        // row runs with a board open, including "schematic" and "wire".
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("expected");
        const QString transform =
            "Transform{Move To,-,Rotate Right,Rotate Left,-,Mirror Horizontal,Mirror Vertical}";
        QTest::newRow("schematic edit")
            << "schematic"
            << QStringList({"Select Track", "Select Connected Tracks", "Select Net", "Select All",
                            "-", "&Delete", "Duplicate", "-", transform, "-", "Properties"});
        QTest::newRow("board edit")
            << "board"
            << QStringList({"Select Track", "Select Connected Tracks", "Select Net", "Select All",
                            "-", "&Delete", "Duplicate", "-", transform, "-", "Wire Width", "-",
                            "Change Footprint Side", "-", "Properties"});
        QTest::newRow("wire") << "wire" << QStringList({"Finish here", "-", "Exit"});
        QTest::newRow("track") << "track"
                               << QStringList({"Add Via", "-", "Finish here", "Finish on via", "-",
                                               "Wire Width", "-", "Exit"});
        QTest::newRow("select mode") << "select mode" << QStringList({"Drag Mode", "Move Mode"});
        QTest::newRow("node edit mode")
            << "node edit mode" << QStringList({"All layers", "Active layer"});
    }

    void canvas_menus()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, expected);
        open(open_kind::board);
        const QHash<QString, QMenu*> menus = {
            {"schematic", window->schematic_edit_menu},
            {"board", window->board_edit_menu},
            {"wire", window->wire_menu},
            {"track", window->track_menu},
            {"select mode", window->select_mode_menu},
            {"node edit mode", window->node_edit_mode_menu},
        };
        // entries() dereferences its argument and value() gives null for an unknown key, so a new
        // row also needs its line in the table above.
        QCOMPARE(entries(menus.value(menu)), expected);
    }

    // The node-edit menu by the hover state: a vertex may only be deleted
    // while a polygon keeps three vertices and a polyline two.
    void node_edit_menu_data()
    {
        QTest::addColumn<int>("wire");        // 0 none, 1 over the wire, 2 over one of its ends
        QTest::addColumn<int>("shape_type");  // -1 none
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("on_vertex");
        QTest::addColumn<QStringList>("expected");
        // The column is declared as int, and QTest insists that the streamed value has the
        // column's type. These int constants, and the int() around the rectangle's type below,
        // take care of that.
        const int polyline = object_type::polyline;
        const int polygon = object_type::polygon;
        QTest::newRow("nothing") << 0 << -1 << 0 << false << QStringList();
        QTest::newRow("wire") << 1 << -1 << 0 << false << QStringList({"Insert Node"});
        QTest::newRow("wire end") << 2 << -1 << 0 << false << QStringList({"Delete Node"});
        QTest::newRow("polyline segment")
            << 0 << polyline << 2 << false << QStringList({"Insert Node"});
        // The limits are tried from both sides. Taking one vertex from a polyline of 2 would leave
        // 1, so nothing is offered; from 3 it leaves 2, and Delete Node appears. For a polygon the
        // same step lies between 3 points, which would leave 2, and 4, which leave 3.
        QTest::newRow("polyline of 2, vertex") << 0 << polyline << 2 << true << QStringList();
        QTest::newRow("polyline of 3, vertex")
            << 0 << polyline << 3 << true << QStringList({"Delete Node"});
        QTest::newRow("polygon of 3, vertex") << 0 << polygon << 3 << true << QStringList();
        QTest::newRow("polygon of 4, vertex")
            << 0 << polygon << 4 << true << QStringList({"Delete Node"});
        QTest::newRow("polygon segment")
            << 0 << polygon << 3 << false << QStringList({"Insert Node"});
        // Four points would be enough for a polygon, yet the menu stays empty: the type decides as
        // well as the number of points.
        QTest::newRow("rectangle, vertex")
            << 0 << int(object_type::rectangle) << 4 << true << QStringList();
        // Wire and shape contribute separately. The wire, hovered away from its ends, brings
        // Insert Node, and the polygon's vertex brings Delete Node, so both appear together.
        QTest::newRow("wire and polygon vertex")
            << 1 << polygon << 4 << true << QStringList({"Insert Node", "Delete Node"});
    }

    void node_edit_menu()
    {
        QFETCH(int, wire);
        QFETCH(int, shape_type);
        QFETCH(int, points);
        QFETCH(bool, on_vertex);
        QFETCH(QStringList, expected);
        open(open_kind::board);
        object_data wire_object(object_type::wire);
        node_data end_node;
        std::unique_ptr<object_data> shape;
        // With type -1 the pointer stays null, which is how the view is told that no shape is
        // hovered. Otherwise the points form a zigzag, (0,0), (1000,1000), (2000,0) and so on, so
        // that neighbouring vertices never coincide.
        if (shape_type >= 0) {
            shape = std::make_unique<object_data>(static_cast<quint8>(shape_type));
            for (int i = 0; i < points; ++i)
                shape->points << QPoint(i * 1000, (i % 2) * 1000);
        }
        // The view is given the addresses of local objects. The end is set only for 2, and then
        // together with the wire, so "wire end" must show Delete Node instead of Insert Node and
        // not in addition to it.
        current_view->hover_wire = wire > 0 ? &wire_object : nullptr;
        current_view->hover_wire_end = wire == 2 ? &end_node : nullptr;
        current_view->hover_shape = shape.get();
        current_view->hover_on_vertex = on_vertex ? 1 : 0;
        const QStringList shown = entries(window->node_edit_menu);
        // The pointers are cleared before the comparison, not after it: a failing QCOMPARE returns
        // at once, and the view would keep addresses of objects that no longer exist while
        // cleanup() stops the window.
        current_view->hover_wire = nullptr;
        current_view->hover_wire_end = nullptr;
        current_view->hover_shape = nullptr;
        QCOMPARE(shown, expected);
    }

    void component_edit_menu_data()
    {
        QTest::addColumn<QString>("hovered");
        QTest::addColumn<QStringList>("expected");
        // An empty name matches none of the three tests in component_edit_menu(), so every hover
        // pointer stays null and the menu must come up empty.
        QTest::newRow("nothing") << "" << QStringList();
        QTest::newRow("ident") << "ident" << QStringList({"Rotate Right", "Rotate Left"});
        QTest::newRow("value") << "value" << QStringList({"Rotate Right", "Rotate Left"});
        QTest::newRow("pad") << "pad" << QStringList({"Properties"});
    }

    void component_edit_menu()
    {
        QFETCH(QString, hovered);
        QFETCH(QStringList, expected);
        open(open_kind::footprint_file);
        object_data text(object_type::ident);
        object_data pad(object_type::pad);
        // One text object stands in for the ident and the value, since each row sets at most one
        // of the pointers. As in node_edit_menu(), they point to locals and are reset before
        // anything is compared.
        current_view->hover_ident = hovered == "ident" ? &text : nullptr;
        current_view->hover_value = hovered == "value" ? &text : nullptr;
        current_view->hover_pad = hovered == "pad" ? &pad : nullptr;
        const QStringList shown = entries(window->component_edit_menu);
        current_view->hover_ident = nullptr;
        current_view->hover_value = nullptr;
        current_view->hover_pad = nullptr;
        QCOMPARE(shown, expected);
        // The entries are the component-edit ones, not the selection's.
        if (hovered == "ident") {
            // The Transform submenu also has an entry that reads "Rotate Right", so equal texts
            // would not reveal the wrong action. The pointer does.
            QCOMPARE(window->component_edit_menu->actions().first(),
                     window->component_rotate_right_action);
        }
    }

    // ---- actions that follow the document ---------------------------------

    void document_actions_data()
    {
        QTest::addColumn<open_kind>("kind");
        QTest::addColumn<QString>("enabled");
        // The common part ends with '|' so that a row can append its own names directly. The sheet
        // row, for example, becomes 14 common names plus 8 of its own, 22 after the split. The
        // names are the actions' texts, ampersands and dots included.
        const char* common = "Select|Node Edit|Zoom|Hand|Insert Polygon|Insert Circle|"
                             "Insert Rectangle|Insert Text|Ruler|Zoom to All|&Close|Save &As...|"
                             "&Print...|Print to PDF|";
        QTest::newRow("sheet") << open_kind::sheet
                               << QString(common)
                                      + "Insert Wire|Insert Polyline|Insert Module Port|"
                                        "Insert Component|Insert Power|Component Edit|"
                                        "&Find Component|Bill of Materials";
        QTest::newRow("board") << open_kind::board
                               << QString(common)
                                      + "Insert Wire|Insert Pad/Via|Insert Component|Set Origin|"
                                        "Component Edit|&Find Component|Clean Up|Update Netlist|"
                                        "Realtime DRC|Insulation Check|Gerber|Drill|"
                                        "Board and Drills";
        // From the board: only the design-rule checks go.
        QTest::newRow("text") << open_kind::text
                              << QString(common)
                                     + "Insert Wire|Insert Pad/Via|Insert Component|Set Origin|"
                                       "Component Edit|&Find Component|Clean Up|Update Netlist|"
                                       "Gerber|Drill|Board and Drills";
        // Compared with a sheet, the symbol file loses the wire, port, power and component tools
        // and gains Insert Pin. Bill of Materials stays enabled, although a symbol file has no
        // Output menu to show it.
        QTest::newRow("symbol file")
            << open_kind::symbol_file
            << QString(common) + "Insert Polyline|Insert Pin|Bill of Materials";
        QTest::newRow("footprint file")
            << open_kind::footprint_file
            << QString(common)
                   + "Insert Polyline|Insert Pad/Via|Set Origin|Gerber|Drill|"
                     "Board and Drills";
    }

    void document_actions()
    {
        QFETCH(open_kind, kind);
        QFETCH(QString, enabled);
        open(kind);
        QStringList expected = enabled.split('|');
        QStringList actual;
        for (QAction* action : watched_actions()) {
            if (action->isEnabled())
                actual << action->text();
        }
        // The rows are grouped for reading and the watched actions follow the window's order, so
        // both lists are sorted first. The comparison is exact in both directions: an action
        // enabled by mistake fails just like one left disabled.
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        QCOMPARE(actual, expected);
    }

    void no_file_disables_the_file_and_tool_actions()
    {
        // The board comes first because it enables actions such as Update Netlist and the two
        // checks. Without it, actions that had never been enabled would pass as disabled.
        open(open_kind::board);
        window->close_all_documents();
        for (QAction* action : {window->close_action, window->save_action, window->save_as_action,
                                window->print_action, window->print_to_pdf_action,
                                window->update_netlist_action, window->realtime_drc_action,
                                window->insulation_check_action, window->zoom_to_all_action})
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        for (QAction* tool : window->tool_action)
            QVERIFY2(!tool->isEnabled(), qPrintable(tool->text()));
    }

    void user_manual_stays_disabled()
    {
        // Checked before a file is open, then again after opening one and switching tabs, because
        // those steps set the state of many other actions and must leave this one alone.
        QVERIFY(!window->user_manual_action->isEnabled());
        open(open_kind::sheet);
        window->change_document(1);
        QVERIFY(!window->user_manual_action->isEnabled());
    }

    void text_document_retitles_undo_and_redo()
    {
        open(open_kind::text);
        QCOMPARE(window->undo_action->text(), QString("Undo"));
        QCOMPARE(window->redo_action->text(), QString("Redo"));
        QVERIFY(!window->undo_action->isEnabled());
        // The insertion goes into the text edit's own undo history. Entering tab 2, the text, once
        // more must bring that history's state to the window's actions: one step to undo and none
        // to redo.
        current_text_edit->insertPlainText("x");
        window->change_document(2);
        QVERIFY(window->undo_action->isEnabled());
        QVERIFY(!window->redo_action->isEnabled());
    }

    void groups_and_modes()
    {
        // The group must hold exactly one action per tool code, in code order, so that position
        // and code are interchangeable. The loop checks this for each code; the two texts after it
        // confirm that sample codes belong to the expected tools.
        QCOMPARE(window->tool_group->actions().size(), tool_code::count);
        QVERIFY(window->tool_group->isExclusive());
        for (int code = 0; code < tool_code::count; ++code) {
            QCOMPARE(window->tool_group->actions().at(code), window->tool_action[code]);
            QVERIFY(window->tool_action[code]->isCheckable());
        }
        QCOMPARE(window->tool_action[tool_code::wire]->text(), QString("Insert Wire"));
        QCOMPARE(window->tool_action[tool_code::place_floating]->text(),
                 QString("Insert Component"));
        // Drag mode and all-layer node edit are on at start.
        QVERIFY(window->drag_mode_action->isChecked());
        QVERIFY(!window->move_mode_action->isChecked());
        QVERIFY(window->all_layers_action->isChecked());
        QVERIFY(!window->active_layer_action->isChecked());
        // Only the new mode is set; the old one has to go off through the exclusive group. The
        // last check shows that the two pairs are independent: choosing the active layer must not
        // bring drag mode back.
        window->move_mode_action->setChecked(true);
        QVERIFY(!window->drag_mode_action->isChecked());
        window->active_layer_action->setChecked(true);
        QVERIFY(!window->all_layers_action->isChecked());
        QVERIFY(window->move_mode_action->isChecked());
    }

    // ---- toolbars ----------------------------------------------------------

    void toolbars()
    {
        // Taking all toolbars among the window's children, instead of the three known members,
        // makes the test fail when one is added, renamed or created in a different order.
        const QList<QToolBar*> bars = window->findChildren<QToolBar*>();
        QStringList names;
        for (QToolBar* bar : bars)
            names << bar->objectName() + "=" + bar->windowTitle();
        QCOMPARE(names, QStringList({"S=Standard", "Z=Zoom", "D=Drawing"}));
        QCOMPARE(toolbar_texts(window->standard_toolbar),
                 QStringList({"New Project", "Open Project", "&Save", "&Print..."}));
        QCOMPARE(toolbar_texts(window->zoom_toolbar),
                 QStringList({"Zoom", "Zoom to All", "Hand", "Set Origin", "Ruler"}));
        QCOMPARE(
            toolbar_texts(window->drawing_toolbar),
            QStringList({"Select", "Node Edit", "Insert Wire", "Insert Text", "Insert Polyline",
                         "Insert Circle", "Insert Rectangle", "Insert Polygon", "Insert Pin",
                         "Insert Pad/Via", "Insert Component", "Insert Module Port", "Insert Power",
                         "Component Edit", "Update Netlist"}));
        // The toolbar's New and Open are not the submenus' entries.
        QVERIFY(window->new_project_action != window->new_project_menu_action);
        // The toolbar's action carries no key because Ctrl+N belongs to the menu's action. The
        // same key on both would be ambiguous, and Qt would then trigger neither.
        QCOMPARE(window->new_project_action->shortcut(), QKeySequence());
    }

    void tool_button_popups()
    {
        // widgetForAction() gives the widget the toolbar made for an action. The cast yields null
        // if that is not a tool button, so both results are checked before they are used.
        auto button = [this](int code) {
            return qobject_cast<QToolButton*>(
                window->drawing_toolbar->widgetForAction(window->tool_action[code]));
        };
        QToolButton* select = button(tool_code::select);
        QToolButton* node_edit = button(tool_code::node_edit);
        QVERIFY(select != nullptr && node_edit != nullptr);
        QCOMPARE(select->menu(), window->select_mode_menu);
        // With a delayed popup a click chooses the tool and holding the button opens the menu.
        // Another popup mode could make the modes reachable only at the cost of the plain click.
        QCOMPARE(select->popupMode(), QToolButton::DelayedPopup);
        QCOMPARE(node_edit->popupMode(), QToolButton::DelayedPopup);

        // Node edit has layer modes on boards only.
        open(open_kind::sheet);
        // The popup has to come and go with the document: absent on the sheet, attached on the
        // board, absent again on return. The last step catches a menu that is attached but never
        // removed.
        QCOMPARE(node_edit->menu(), nullptr);
        window->change_document(1);
        QCOMPARE(node_edit->menu(), window->node_edit_mode_menu);
        window->change_document(0);
        QCOMPARE(node_edit->menu(), nullptr);
    }

    void toolbars_follow_the_document()
    {
        open(open_kind::board);
        // isHidden() tells whether the toolbar itself was hidden. isVisible() would also be false
        // for as long as the window is not shown, and so could not tell the two cases apart.
        QVERIFY(window->zoom_toolbar->isEnabled() && !window->zoom_toolbar->isHidden());
        QVERIFY(window->drawing_toolbar->isEnabled() && !window->drawing_toolbar->isHidden());
        // Tab 2 is the text, which has no use for the drawing tools; the standard toolbar has to
        // stay. Going back to the sheet then checks that hiding and disabling are both undone.
        window->change_document(2);
        QVERIFY(!window->zoom_toolbar->isEnabled() && window->zoom_toolbar->isHidden());
        QVERIFY(!window->drawing_toolbar->isEnabled() && window->drawing_toolbar->isHidden());
        QVERIFY(!window->standard_toolbar->isHidden());
        window->change_document(0);
        QVERIFY(window->zoom_toolbar->isEnabled() && !window->zoom_toolbar->isHidden());
        QVERIFY(window->drawing_toolbar->isEnabled() && !window->drawing_toolbar->isHidden());
    }

    // ---- shortcuts ---------------------------------------------------------

    void shortcuts_data()
    {
        // The first column is a name known to action_named(). An empty key states that the action
        // must have no shortcut, as for the two toolbar actions whose keys sit on the menu
        // entries.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("New Project (toolbar)") << "new project (toolbar)" << QKeySequence();
        QTest::newRow("New > Project") << "new project" << QKeySequence("Ctrl+N");
        QTest::newRow("Open Project (toolbar)") << "open project (toolbar)" << QKeySequence();
        QTest::newRow("Open > Project") << "open project" << QKeySequence("Ctrl+O");
        QTest::newRow("Save") << "save" << QKeySequence("Ctrl+S");
        // Ctrl+A belongs to Save As here, and Select All has no key, contrary to what many
        // programs do. shortcuts_are_unique() and shortcuts_follow_the_menu_bar() hold the same
        // rule, so a change of this key touches all three.
        QTest::newRow("Save As") << "save as" << QKeySequence("Ctrl+A");
        QTest::newRow("Print") << "print" << QKeySequence("Ctrl+P");
        QTest::newRow("Exit") << "exit" << QKeySequence("Ctrl+Q");
        QTest::newRow("Undo") << "undo" << QKeySequence("Ctrl+Z");
        QTest::newRow("Redo") << "redo" << QKeySequence("Ctrl+Y");
        QTest::newRow("Cut") << "cut" << QKeySequence("Ctrl+X");
        QTest::newRow("Copy") << "copy" << QKeySequence("Ctrl+C");
        QTest::newRow("Paste") << "paste" << QKeySequence("Ctrl+V");
        QTest::newRow("Select All") << "select all" << QKeySequence();
        QTest::newRow("Delete") << "delete" << QKeySequence(Qt::Key_Delete);
        QTest::newRow("Duplicate") << "duplicate" << QKeySequence("Ctrl+D");
        QTest::newRow("Find Component") << "find component" << QKeySequence("Ctrl+F");
        QTest::newRow("Rotate Right") << "rotate right" << QKeySequence("Ctrl+R");
        QTest::newRow("Rotate Left") << "rotate left" << QKeySequence("Ctrl+L");
        QTest::newRow("User Manual") << "user manual" << QKeySequence(Qt::Key_F1);
        QTest::newRow("Zoom tool") << "zoom tool" << QKeySequence("Ctrl+H");
        QTest::newRow("Esc") << "escape" << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Tab") << "tab" << QKeySequence(Qt::Key_Tab);
        QTest::newRow("Space") << "space" << QKeySequence(Qt::Key_Space);
        QTest::newRow("Up") << "pan up" << QKeySequence(Qt::Key_Up);
        QTest::newRow("Down") << "pan down" << QKeySequence(Qt::Key_Down);
        QTest::newRow("Left") << "pan left" << QKeySequence(Qt::Key_Left);
        QTest::newRow("Right") << "pan right" << QKeySequence(Qt::Key_Right);
        QTest::newRow("PageUp") << "zoom in" << QKeySequence(Qt::Key_PageUp);
        QTest::newRow("PageDown") << "zoom out" << QKeySequence(Qt::Key_PageDown);
    }

    void shortcuts()
    {
        QFETCH(QString, action);
        QFETCH(QKeySequence, key);
        QAction* a = action_named(action);
        QVERIFY(a != nullptr);
        // shortcut() gives the primary key only; a second key on the same action would go
        // unnoticed.
        QCOMPARE(a->shortcut(), key);
    }

    // Keys without a menu entry are the window's own, so they work wherever
    // the focus is in it.
    void key_actions_belong_to_the_window()
    {
        for (const char* name : {"escape", "tab", "space", "pan up", "pan down", "pan left",
                                 "pan right", "zoom in", "zoom out"}) {
            QAction* a = action_named(name);
            // A QAction reacts to its key only through a widget it has been added to. These
            // actions have no text and no menu entry, so the window itself has to hold them.
            QVERIFY2(window->actions().contains(a), name);
            QVERIFY2(a->text().isEmpty(), name);
        }
        // The mode actions appear only in popup menus, so they too must be added to the window.
        // Their texts are not empty, which is why they are checked separately.
        for (QAction* mode : {window->drag_mode_action, window->move_mode_action,
                              window->all_layers_action, window->active_layer_action})
            QVERIFY2(window->actions().contains(mode), qPrintable(mode->text()));
    }

    // No key is claimed twice, which would make both actions deaf to it.
    void shortcuts_are_unique()
    {
        QHash<QKeySequence, QString> owner;
        for (QAction* action : window->findChildren<QAction*>()) {
            const QKeySequence key = action->shortcut();
            // Many actions have no key. Without this step the second of them would be reported as
            // a clash with the first.
            if (key.isEmpty())
                continue;
            QVERIFY2(!owner.contains(key), qPrintable(key.toString() + ": " + owner.value(key)
                                                      + " and " + action->text()));
            owner.insert(key, action->text());
        }
        // Shows that the loop really met the window's actions, since an empty search would pass
        // without a single clash, and that Ctrl+A went to Save As.
        QCOMPARE(owner.value(QKeySequence("Ctrl+A")), QString("Save &As..."));
    }

    // A menu's shortcuts work while the menu is in the menu bar.
    void shortcuts_follow_the_menu_bar()
    {
        // Key events reach shortcuts only in the active window, so the test shows the window and
        // waits until it is active before the first key.
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QSignalSpy save_as(window->save_as_action, &QAction::triggered);
        QSignalSpy undo(window->undo_action, &QAction::triggered);
        QSignalSpy select_all(window->select_all_action, &QAction::triggered);

        // No file: Edit is not in the bar (and Save As is disabled).
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        // Edit joins the bar only with a file, so its Ctrl+Z must not trigger anything yet. The
        // same key is pressed again below with a sheet open, which shows that the silence was not
        // due to lost key events.
        QCOMPARE(undo.count(), 0);

        open(open_kind::sheet);
        // The command gives undo something to act on; the stack owns it from here on. Undo is also
        // enabled by hand, because a disabled action ignores its key and the test would then say
        // nothing about the menu bar.
        current_view->undo_stack.push(new QUndoCommand("step"));
        window->undo_action->setEnabled(true);
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A must trigger Save As once and Select All not at all, although both actions are
        // present with a sheet open.
        QCOMPARE(save_as.count(), 1);
        QCOMPARE(select_all.count(), 0);
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(undo.count(), 1);
    }

    // ---- recent files -------------------------------------------------------

    void recent_entries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");
        // The entry shows what follows the last slash: "/home/user/Projects/amplifier.tpf" becomes
        // "amplifier.tpf", and a name without a slash stays whole. The paths are plain strings; no
        // such files are created. An empty path gives an empty text and a hidden entry.
        QTest::newRow("absolute path") << "/home/user/Projects/amplifier.tpf"
                                       << "amplifier.tpf" << true;
        QTest::newRow("relative path") << "Projects/sub/filter.ssf"
                                       << "filter.ssf" << true;
        QTest::newRow("bare name") << "board.pff"
                                   << "board.pff" << true;
        QTest::newRow("name with blanks") << "/tmp/my project 2.tpf"
                                          << "my project 2.tpf" << true;
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void recent_entries()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(bool, visible);
        // The entry under test is the third; the others hold other files.
        recent_files[0] = "/a/first.tpf";
        // An empty path between filled ones checks that entry and path keep the same index: the
        // second entry is hidden, while the third and fourth still show their own files instead of
        // moving up.
        recent_files[1] = "";
        recent_files[2] = path;
        recent_files[3] = "/b/last.tpf";
        window->update_recent_actions();
        // The texts are set by update_recent_actions(); the signal adds whatever the menu does on
        // opening, so visibility is judged as the user would see it.
        emit window->file_menu->aboutToShow();
        QCOMPARE(window->recent_actions[2]->text(), text);
        QCOMPARE(window->recent_actions[2]->isVisible(), visible);
        QCOMPARE(window->recent_actions[0]->text(), QString("first.tpf"));
        QVERIFY(!window->recent_actions[1]->isVisible());
        QCOMPARE(window->recent_actions[3]->text(), QString("last.tpf"));
        QVERIFY(window->recent_actions[3]->isVisible());
    }

    // The File menu shows exactly the filled entries, in list order, and an
    // entry filled later appears with its file name.
    void recent_entries_in_the_file_menu()
    {
        recent_files[0] = "/x/B.tpf";
        window->update_recent_actions();
        QStringList shown = entries(window->file_menu);
        // Entries 0 to 10 run from New to the separator after Print to PDF, so the recent files
        // start at 11. With one file the slice holds that file, the closing separator and Exit.
        QCOMPARE(shown.mid(11, 3), QStringList({"B.tpf", "-", "E&xit"}));
        recent_files[1] = "/x/A.tpf";
        recent_files[2] = "/x/D.tpf";
        window->update_recent_actions();
        shown = entries(window->file_menu);
        // With three files the slice has five entries. B, A, D is deliberately not alphabetical,
        // so a sorted menu would fail here.
        QCOMPARE(shown.mid(11, 5), QStringList({"B.tpf", "A.tpf", "D.tpf", "-", "E&xit"}));
    }

    // ---- the Project menu -----------------------------------------------------

    void project_menu_lists_the_tabs()
    {
        open(open_kind::sheet);
        QStringList first = entries(window->project_menu);
        // The actions are kept as pointers. A rebuilt menu could show the same texts with new
        // actions, and only comparing the pointers reveals that.
        QList<QAction*> first_actions = window->project_menu->actions();
        // Opened again without a switch: the same entries, not rebuilt.
        QCOMPARE(entries(window->project_menu), first);
        QCOMPARE(window->project_menu->actions(), first_actions);
        QAction* current = first_actions.at(0);
        // The current tab's entry is the only tab entry that can be checked; the board's is not
        // even checkable, rather than checkable and off.
        QVERIFY(current->isCheckable() && current->isChecked());
        QVERIFY(!first_actions.at(1)->isCheckable());

        // Choosing the board's entry makes the board current; the list then
        // checks the board.
        first_actions.at(1)->trigger();
        QCOMPARE(window->document_tabs->currentIndex(), 1);
        QCOMPARE(current_view, board_view);
        // Switching only marks the list as stale; the next about-to-show, sent by entries() below,
        // brings it up to date. The actions are then read again into a new list, as those held in
        // first_actions may have been replaced.
        QVERIFY(window->project_menu_stale);
        entries(window->project_menu);
        const QList<QAction*> second = window->project_menu->actions();
        QVERIFY(!second.at(0)->isChecked());
        QVERIFY(second.at(1)->isCheckable() && second.at(1)->isChecked());

        // The current tab's entry does nothing.
        second.at(1)->trigger();
        // Triggering a checkable entry would normally toggle its check mark, but the tab must stay
        // where it is: index 1 before and after.
        QCOMPARE(window->document_tabs->currentIndex(), 1);
    }

    void project_menu_follows_the_tab_texts()
    {
        open(open_kind::sheet);
        // The tab is renamed before the switch, so the list opened afterwards has to take its
        // texts from the tabs themselves, including the trailing asterisk, and not from the
        // documents' names.
        window->document_tabs->setTabText(0, "Main sheet*");
        window->document_tabs->setCurrentIndex(1);
        QCOMPARE(entries(window->project_menu),
                 QStringList({"Main sheet*", "Board 1", "Info 1", "-", "Documents Manager"}));
        QVERIFY(window->project_menu->actions().at(1)->isChecked());
    }
};

}  // namespace

// The class is defined in a source file, so the moc output has to be included after it; without
// that the slots would have no meta-object code to be called through.
TARNIX_TEST(tst_actions)
#include "tst_actions.moc"
