// The short command slots of the main window: which of them end the canvas
// operation in progress before they act and which leave it running, which
// dialog each opens (class, title, mode, parent, window flags), the Help
// menu's addresses, the tool slots, Insert Component and the remembered last
// tools, Undo and Redo on drawing and text documents, Esc against "Exit" of
// the routing menu, the zoom and pan keys, the text Style window, and what
// every slot does while no file is open.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "connectivity/win_drc.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/win_add_component.h"
#include "dialogs/win_settings.h"
#include "dialogs/win_style.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/commands/commands_basic.h"
#include "outputs/win_gerber.h"

#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>
#include <QUrl>
#include <memory>

using namespace window_test;

namespace {

// A dialog as the slot ran it.
struct slot_dialog_seen {
    // Read from the meta-object, so dialogs whose headers are not included above, such as win_page
    // or win_drill, can be checked by name alone.
    QString class_name;
    QString title;
    int mode = -1;  // the mode argument of the classes that take one
    bool parent_is_window = false;
    // Compared as a mask: the modal dialogs must have all bits of modal_dialog_flags set, the
    // About window must have the splash screen type.
    Qt::WindowFlags flags;
    // The canvas state at the moment the dialog ran.
    bool operation_active = false;
    // This and the tool keep their defaults when the dialog runs without a current view, as in the
    // no-file rows.
    bool macro_open = false;
    quint8 tool = 0;
};

// Tries the classes that carry a mode one after the other; qobject_cast gives null for a dialog of
// another class. Any other dialog yields -1, which the data rows also use for "no mode", so the
// two compare equal without a special case.
int dialog_mode(QDialog* dialog)
{
    if (auto* d = qobject_cast<win_settings*>(dialog))
        return d->mode;
    if (auto* d = qobject_cast<win_drc*>(dialog))
        return d->mode;
    // This class has a flag instead of a mode number. Returned as an int it reads 0 for the Gerber
    // window and 1 for Board and Drills, as the rows below expect.
    if (auto* d = qobject_cast<win_gerber*>(dialog))
        return d->board_and_drills;
    if (auto* d = qobject_cast<win_add_component*>(dialog))
        return d->footprint_mode;
    return -1;
}

// The slots that act on the current document or open a dialog, for the
// no-file table.
const char* const all_slots[] = {
    "actions_escape",
    "connection_exit",
    "connection_add_via",
    "edit_undo",
    "edit_redo",
    "edit_undo_redo_history",
    "actions_add",
    "actions_zoom_to_all",
    "mainwindow_zoom_in",
    "mainwindow_zoom_out",
    "mainwindow_panUp",
    "mainwindow_panDown",
    "mainwindow_panLeft",
    "mainwindow_panRight",
    "documents_style",
    "documents_artistic_grid",
    "documents_colours",
    "documents_workspace",
    "documents_grid",
    "documents_page",
    "documents_layers",
    "documents_realtime_drc",
    "documents_insulation_check",
    "output_bom",
    "output_gerber",
    "output_board_and_drills",
    "output_drill",
    "tools_options",
    "tools_general_default_settings",
    "tools_xml_editor",
    "tools_char_editor",
    "tools_length_unit_converter",
    "help_user_manual",
    "help_web",
    "help_email",
    "help_about",
    "actions_select",
    "actions_connection",
};

// QObject has to be the first base class for moc. The private slots are run by QtTest by name,
// with init() before and cleanup() after every data row, so each row gets a window of its own. The
// responders set in init() write what a slot did into the two lists, and the tests compare those
// lists after the call.
class tst_command_slots : public QObject, protected window_fixture {
    Q_OBJECT

    QList<slot_dialog_seen> dialogs;
    // Addresses the slots asked to open, in order; the responder only records them.
    QList<QUrl> urls;

    // A new project, the named document current; the text document is
    // reached from the sheet, which so stays the last drawing document
    // (current_view) while the text is shown.
    void open(open_kind kind)
    {
        // The sheet must be opened first even for the text document: changing to document 2 leaves
        // current_view on that sheet, and the undo, zoom and pan tests use it to show that the
        // drawing behind the text stays untouched.
        window_fixture::open(kind == open_kind::text ? open_kind::sheet : kind);
        if (kind == open_kind::text)
            window->change_document(2);
    }

    // A wire or track being routed on the current view: one segment
    // committed inside the still open "Insert Wire" macro, the next one
    // following the mouse.
    void start_route()
    {
        // The first click sets the start of the wire and the second commits the segment from (0,
        // 0) to (100000, 0). The two checks make sure that the caller really has something to
        // interrupt. A failed check returns only from this helper: the calling test runs on,
        // though it is already marked as failed.
        window->actions_connection();
        click_at(QPoint(0, 0));
        click_at(QPoint(100000, 0));
        QVERIFY(window->operation_active);
        QVERIFY(macro_open(current_view->undo_stack));
    }

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }

    void init()
    {
        // QtTest uses one object for all test functions and rows, so entries left from the row
        // before would upset the size checks.
        dialogs.clear();
        urls.clear();
        start_window();
        // Called with each dialog a slot wants to run. It takes down the state at that moment,
        // since afterwards one could not tell whether the operation ended before or after the
        // dialog. The window pointer and current_view are read when the call comes, not when the
        // responder is set.
        prompt::set_dialog_responder([this](QDialog* dialog) {
            slot_dialog_seen seen;
            seen.class_name = QString::fromLatin1(dialog->metaObject()->className());
            seen.title = dialog->windowTitle();
            seen.mode = dialog_mode(dialog);
            seen.parent_is_window = dialog->parentWidget() == window.get();
            seen.flags = dialog->windowFlags();
            seen.operation_active = window->operation_active;
            // The tools and About also open dialogs with no file open, and then there is no view
            // to ask.
            if (current_view != nullptr) {
                seen.macro_open = macro_open(current_view->undo_stack);
                seen.tool = current_view->tool;
            }
            dialogs << seen;
            // 0 is the value of QDialog::Rejected, so no row here covers what a slot does after an
            // accepted dialog.
            return 0;
        });
        prompt::set_url_responder([this](const QUrl& url) {
            urls << url;
            return true;
        });
        // Shown only after both responders are in place. If this check fails, QtTest skips the
        // test function for the row.
        QVERIFY(show_window());
    }

    void cleanup() { stop_window(); }

    // ---- a slot while a route is being drawn ----------------------------------

    void slot_with_running_operation_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<open_kind>("doc");
        QTest::addColumn<bool>("ends");
        // An empty class name means that the slot must open no dialog, and an empty url that it
        // must open no address. The "dialog", "title" and "url" cells may be given as plain string
        // literals, because QtTest stores those as QString.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("title");  // null: not checked
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("url");

        const auto sheet = open_kind::sheet;
        const auto board = open_kind::board;
        // Default constructed, so it is both null and empty. That lets one value stand for "no
        // dialog", "title not checked" and "no address".
        const QString none;
        // Slots that end the operation before they act.
        QTest::newRow("Esc") << QByteArray("actions_escape") << sheet << true << none << none << -1
                             << none;
        QTest::newRow("Exit of the track menu")
            << QByteArray("connection_exit") << board << true << none << none << -1 << none;
        QTest::newRow("select tool")
            << QByteArray("actions_select") << sheet << true << none << none << -1 << none;
        // QUndoStack refuses to undo or redo while a macro is being composed, so these two slots
        // can only work if the route's macro is closed first.
        QTest::newRow("undo") << QByteArray("edit_undo") << sheet << true << none << none << -1
                              << none;
        QTest::newRow("redo") << QByteArray("edit_redo") << board << true << none << none << -1
                              << none;
        QTest::newRow("undo history")
            << QByteArray("edit_undo_redo_history") << sheet << true << "win_undo_redo_history"
            << "Undo/Redo History" << -1 << none;
        QTest::newRow("insert component")
            << QByteArray("actions_add") << sheet << true << "win_add_component"
            << "Insert Component" << 0 << none;
        QTest::newRow("default settings") << QByteArray("tools_general_default_settings") << board
                                          << true << "win_settings" << none << 0 << none;
        // The settings modes come in two groups of four: 1 to 4 for a sheet and 5 to 8 for a
        // board, with 0 for the default settings. Style, for example, is 1 on a sheet and 5 on a
        // board, so a slot used on both has to choose by the current document.
        QTest::newRow("style, sheet") << QByteArray("documents_style") << sheet << true
                                      << "win_settings" << none << 1 << none;
        QTest::newRow("style, board") << QByteArray("documents_style") << board << true
                                      << "win_settings" << none << 5 << none;
        QTest::newRow("artistic grid") << QByteArray("documents_artistic_grid") << sheet << true
                                       << "win_settings" << none << 2 << none;
        QTest::newRow("colours, sheet") << QByteArray("documents_colours") << sheet << true
                                        << "win_settings" << none << 3 << none;
        QTest::newRow("colours, board") << QByteArray("documents_colours") << board << true
                                        << "win_settings" << none << 7 << none;
        QTest::newRow("workspace, sheet") << QByteArray("documents_workspace") << sheet << true
                                          << "win_settings" << none << 4 << none;
        QTest::newRow("workspace, board") << QByteArray("documents_workspace") << board << true
                                          << "win_settings" << none << 8 << none;
        QTest::newRow("grid") << QByteArray("documents_grid") << board << true << "win_settings"
                              << none << 6 << none;
        QTest::newRow("page") << QByteArray("documents_page") << sheet << true << "win_page"
                              << "Page Format and Labelling" << -1 << none;
        QTest::newRow("layers") << QByteArray("documents_layers") << board << true
                                << "win_edit_layers"
                                << "Layers" << -1 << none;
        QTest::newRow("bill of materials")
            << QByteArray("output_bom") << sheet << true << "win_bill_of_materials"
            << "Bill of Materials" << -1 << none;
        QTest::newRow("gerber") << QByteArray("output_gerber") << board << true << "win_gerber"
                                << "Gerber" << 0 << none;
        // Same class as the row before; only the title and the flag, 1 instead of 0, tell the two
        // commands apart.
        QTest::newRow("board and drills")
            << QByteArray("output_board_and_drills") << board << true << "win_gerber"
            << "Board and Drills" << 1 << none;
        QTest::newRow("drill") << QByteArray("output_drill") << board << true << "win_drill"
                               << "Drill" << -1 << none;
        QTest::newRow("about") << QByteArray("help_about") << sheet << true << "win_help_about"
                               << none << -1 << none;
        QTest::newRow("web") << QByteArray("help_web") << sheet << true << none << none << -1
                             << "https://tarnix.invalid/";
        QTest::newRow("mail") << QByteArray("help_email") << board << true << none << none << -1
                              << "mailto:support@tarnix.invalid";
        // Slots that leave it running.
        QTest::newRow("realtime DRC")
            << QByteArray("documents_realtime_drc") << board << false << "win_drc"
            << "Realtime DRC" << 0 << none;
        // Shares win_drc with the row before, which expects mode 0; here it is 1.
        QTest::newRow("insulation check")
            << QByteArray("documents_insulation_check") << board << false << "win_drc"
            << "Insulation Check" << 1 << none;
        QTest::newRow("options") << QByteArray("tools_options") << sheet << false << "win_options"
                                 << "Options" << -1 << none;
        QTest::newRow("XML editor")
            << QByteArray("tools_xml_editor") << sheet << false << "win_xml_editor"
            << "XML Editor" << -1 << none;
        QTest::newRow("char editor")
            << QByteArray("tools_char_editor") << board << false << "win_char_editor"
            << "New[*] - Char Editor" << -1 << none;
        QTest::newRow("converter")
            << QByteArray("tools_length_unit_converter") << sheet << false << "win_converter"
            << "Length Unit Converter" << -1 << none;
        // Opens no dialog and needs the route to go on: the macro must still be open and the wire
        // tool still chosen after the call.
        QTest::newRow("Add Via") << QByteArray("connection_add_via") << board << false << none
                                 << none << -1 << none;
        QTest::newRow("zoom to all")
            << QByteArray("actions_zoom_to_all") << sheet << false << none << none << -1 << none;
        QTest::newRow("PageUp") << QByteArray("mainwindow_zoom_in") << sheet << false << none
                                << none << -1 << none;
        QTest::newRow("left arrow")
            << QByteArray("mainwindow_panLeft") << board << false << none << none << -1 << none;
    }

    // Starts a route on the row's document, calls the slot by name, then compares three things:
    // whether the route still runs, which dialog the responder saw and in what state, and which
    // address was asked for.
    void slot_with_running_operation()
    {
        QFETCH(QByteArray, slot);
        QFETCH(open_kind, doc);
        QFETCH(bool, ends);
        QFETCH(QString, dialog);
        QFETCH(QString, title);
        QFETCH(int, mode);
        QFETCH(QString, url);

        open(doc);
        start_route();
        myGraphicsView* view = current_view;
        // The open "Insert Wire" macro already counts as one command here. Commands pushed while
        // it is open become its children and do not change count(), so the later comparison is
        // about commands at the top level of the stack.
        const int commands = view->undo_stack.count();

        QVERIFY(invoke(slot));

        // None of these slots may change the current document; the checks that follow rely on the
        // saved view still being the one in use.
        QCOMPARE(current_view, view);
        if (ends) {
            QVERIFY(!window->operation_active);
            QVERIFY(!macro_open(view->undo_stack));
        } else {
            // Still routing, with nothing added or taken back.
            QVERIFY(window->operation_active);
            QVERIFY(macro_open(view->undo_stack));
            QCOMPARE(view->undo_stack.count(), commands);
            // start_route() chose this tool. On sheets and boards alike the routing tool has the
            // wire code, so one check fits both kinds of rows.
            QCOMPARE(int(view->tool), int(tool_code::wire));
        }

        if (dialog.isEmpty()) {
            QCOMPARE(dialogs.size(), 0);
        } else {
            // Exactly one, so a slot that ran a second dialog after the first fails too.
            QCOMPARE(dialogs.size(), 1);
            const slot_dialog_seen& seen = dialogs.first();
            QCOMPARE(seen.class_name, dialog);
            if (!title.isNull())
                QCOMPARE(seen.title, title);
            QCOMPARE(seen.mode, mode);
            QVERIFY(seen.parent_is_window);
            // The window type is a value spread over several bits, so it is cut out with the mask
            // and compared as a whole. For the other dialogs it is enough that all the required
            // bits are set; further flags are allowed.
            if (dialog == "win_help_about")
                QCOMPARE(seen.flags & Qt::WindowType_Mask, Qt::SplashScreen);
            else
                QCOMPARE(seen.flags & modal_dialog_flags, modal_dialog_flags);
            // The operation was over before the dialog came up, or still ran.
            QCOMPARE(seen.operation_active, !ends);
            // Together with the check before it, this uses the state stored by the responder. A
            // slot that closed the macro only after its dialog would pass the checks on the view
            // above but fail here.
            QCOMPARE(seen.macro_open, !ends);
        }

        QCOMPARE(urls.size(), url.isEmpty() ? 0 : 1);
        if (!url.isEmpty())
            QCOMPARE(urls.first(), QUrl(url));
    }

    // Switching to another document while a wire is being drawn ends the
    // drawing on the document left: its macro is closed and what was drawn
    // can be undone there.
    void switching_documents_ends_the_route_data()
    {
        // Index of the tab to switch to. The project has the sheet at 0, the other sheet at 1, the
        // board at 2 and the text document at 3.
        QTest::addColumn<int>("target");
        QTest::newRow("to the other sheet") << 1;
        QTest::newRow("to the board") << 2;
        QTest::newRow("to the text document") << 3;
    }

    void switching_documents_ends_the_route()
    {
        QFETCH(int, target);
        window_fixture::open_project("SSBT", 0);
        tabs()->setUpdatesEnabled(true);
        start_route();
        // Kept because current_view moves on when the target is another drawing, while the macro
        // to be checked belongs to the document left behind.
        myGraphicsView* sheet = current_view;

        // Switches through the tab widget, as a click on the tab would, and not by calling
        // change_document().
        tabs()->setCurrentIndex(target);

        QVERIFY(!window->operation_active);
        QVERIFY(!macro_open(sheet->undo_stack));
        QVERIFY(sheet->undo_stack.canUndo());
        // A macro gives its own text to the undo step, so this shows that the whole route became
        // one closed command on top of the stack.
        QCOMPARE(sheet->undo_stack.undoText(), QString("Insert Wire"));
        tabs()->setCurrentIndex(0);
        QCOMPARE(current_view, sheet);
        // With the sheet current again, the Undo command has to be available for the route that
        // was kept there.
        QVERIFY(window->undo_action->isEnabled());
    }

    // ---- the same slots without a file ---------------------------------------

    void slot_without_file_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("urls");
        // The only slots that open a dialog without a file. For a slot not listed, value() returns
        // an empty string, which the test reads as "no dialog", so a name added to all_slots is
        // expected to open nothing unless it is entered here as well.
        const QHash<QByteArray, QString> opening = {
            {"tools_options", "win_options"},
            {"tools_general_default_settings", "win_settings"},
            {"tools_xml_editor", "win_xml_editor"},
            {"tools_char_editor", "win_char_editor"},
            {"tools_length_unit_converter", "win_converter"},
            {"help_about", "win_help_about"},
        };
        for (const char* slot : all_slots) {
            const QByteArray name(slot);
            const bool mail_or_web = name == "help_web" || name == "help_email";
            QTest::newRow(slot) << name << opening.value(name) << (mail_or_web ? 1 : 0);
        }
    }

    // Without a file there is no view: the document commands do nothing, the
    // tools and Help still work.
    void slot_without_file()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QString, dialog);
        // This local variable hides the member list of the same name, hence the this-> in the last
        // comparison.
        QFETCH(int, urls);

        // init() starts the window without opening a project; this makes sure that the row really
        // tests the no-file case.
        QVERIFY(current_view == nullptr);
        QVERIFY(invoke(slot));

        QVERIFY(current_view == nullptr);
        QVERIFY(!window->operation_active);
        QCOMPARE(dialogs.size(), dialog.isEmpty() ? 0 : 1);
        if (!dialog.isEmpty())
            QCOMPARE(dialogs.first().class_name, dialog);
        QCOMPARE(this->urls.size(), urls);
    }

    // ---- tools ------------------------------------------------------------------

    void tool_slots_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<int>("code");
        // Plain numbers and not the tool_code names, so that renumbering the enum makes the test
        // fail. There is no row for 13, and select is checked in the test itself.
        const std::pair<const char*, int> rows[] = {
            {"actions_edit_node", 1},   {"actions_zoom", 2},
            {"actions_hand", 3},        {"actions_connection", 4},
            {"actions_polyline", 5},    {"actions_polygon", 6},
            {"actions_circle", 7},      {"actions_rectangle", 8},
            {"actions_text", 9},        {"actions_pin", 10},
            {"actions_padvia", 11},     {"actions_port", 12},
            {"actions_set_origin", 14}, {"actions_ruler", 15},
            {"actions_add_power", 16},  {"actions_edit_component", 17},
        };
        for (const auto& row : rows)
            QTest::newRow(row.first) << QByteArray(row.first) << row.second;
    }

    void tool_slots()
    {
        QFETCH(QByteArray, slot);
        QFETCH(int, code);
        open(open_kind::sheet);
        // The starting tool must differ from every code in the table, or a slot that does nothing
        // could pass.
        QCOMPARE(int(current_view->tool), int(tool_code::select));

        QVERIFY(invoke(slot));
        QCOMPARE(int(current_view->tool), code);

        window->actions_select();
        QCOMPARE(int(current_view->tool), int(tool_code::select));
    }

    // "Insert Component" places with the place tool but leaves the last
    // tools alone, so a document switch brings back the tool used before.
    void insert_component_keeps_last_tools()
    {
        open(open_kind::sheet);
        myGraphicsView* sheet = current_view;
        window->actions_rectangle();
        // Set by hand to a value other than the rectangle in the first entry, so that overwriting
        // either entry or shifting one into the other would show.
        window->last_tool[1] = tool_code::ruler;
        const quint8 before[2] = {window->last_tool[0], window->last_tool[1]};
        QCOMPARE(int(before[0]), int(tool_code::rectangle));

        window->actions_add();

        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first().class_name, QString("win_add_component"));
        // The responder noted the tool while the dialog ran: the place tool is chosen before the
        // dialog opens, and the next check shows that it stays chosen afterwards.
        QCOMPARE(int(dialogs.first().tool), int(tool_code::place_floating));
        QCOMPARE(int(sheet->tool), int(tool_code::place_floating));
        QCOMPARE(int(window->last_tool[0]), int(before[0]));
        QCOMPARE(int(window->last_tool[1]), int(before[1]));

        // Leaves the sheet and comes back. The view then takes its tool from the remembered ones,
        // so the rectangle returns and not the place tool.
        window->change_document(1);
        window->change_document(0);
        QCOMPARE(current_view, sheet);
        QCOMPARE(int(sheet->tool), int(tool_code::rectangle));
    }

    // ---- undo and redo ------------------------------------------------------------

    // Everything is unselected before the step, not only what the step
    // touches.
    void undo_on_drawing_unselects_first()
    {
        open(open_kind::sheet);
        myGraphicsView* view = current_view;
        object_data* kept = add_rectangle(QRect(0, 0, 20000, 10000));
        set_object_selected(kept, true);
        // The test owns this object; the command is given only the plain pointer. It is freed when
        // the function returns, which is before cleanup() stops the window.
        std::unique_ptr<object_data> added(new object_data(object_type::rectangle));
        added->point1 = QPoint(50000, 0);
        added->width = 20000;
        added->height = 10000;
        // push() runs the command's redo at once, which puts the rectangle into the scene and
        // selects it. With the one selected before, two objects are now selected.
        view->undo_stack.push(new add_object(added.get()));
        QCOMPARE(int(added->selected), 1);
        QCOMPARE(view->selected_objects.size(), 2);

        window->edit_undo();
        // Index 0 after a single undo also shows that add_rectangle() put no command of its own on
        // the stack.
        QCOMPARE(view->undo_stack.index(), 0);
        QVERIFY(!current_scene->objects().contains(added.get()));
        QCOMPARE(int(kept->selected), 0);
        QVERIFY(view->selected_objects.isEmpty());

        // Selected again so that redo has something to clear. Afterwards the selection must hold
        // the added rectangle alone.
        set_object_selected(kept, true);
        window->edit_redo();
        QCOMPARE(view->undo_stack.index(), 1);
        QVERIFY(current_scene->objects().contains(added.get()));
        QCOMPARE(int(kept->selected), 0);
        QCOMPARE(view->selected_objects, QList<object_data*>{added.get()});
        window->edit_undo();  // the scene lets go of it before it is freed
    }

    // On a text document Undo and Redo step the editor and leave the
    // drawings' histories alone.
    void undo_on_text_document()
    {
        open(open_kind::sheet);
        myGraphicsView* sheet = current_view;
        // Gives the sheet a history with one step done, index 1. If Undo went to the sheet instead
        // of the editor, the index would drop to 0.
        sheet->undo_stack.push(new select_obj(add_rectangle(QRect(0, 0, 20000, 10000))));
        window->change_document(2);
        QVERIFY(current_text_edit != nullptr);
        QCOMPARE(current_view, sheet);  // the last drawing document stays current_view
        current_text_edit->insertPlainText("Notes");

        // The inserted text is a single step for the editor, so one undo empties the document and
        // one redo brings all of "Notes" back.
        window->edit_undo();
        QCOMPARE(current_text_edit->toPlainText(), QString());
        QCOMPARE(sheet->undo_stack.index(), 1);

        window->edit_redo();
        QCOMPARE(current_text_edit->toPlainText(), QString("Notes"));
        QCOMPARE(sheet->undo_stack.index(), 1);
    }

    // ---- Esc and "Exit" --------------------------------------------------------------

    // Esc only ends what runs; "Exit" of the routing menus also switches the
    // net highlight and the dynamic ratsnest off, even when no route runs.
    void exit_clears_highlight_and_ratsnest_data()
    {
        QTest::addColumn<QByteArray>("slot");
        // The value expected in both flags after the slot: 1 if it leaves them on, 0 if it
        // switches them off.
        QTest::addColumn<int>("left_on");
        QTest::newRow("Esc") << QByteArray("actions_escape") << 1;
        QTest::newRow("Exit") << QByteArray("connection_exit") << 0;
    }

    void exit_clears_highlight_and_ratsnest()
    {
        QFETCH(QByteArray, slot);
        QFETCH(int, left_on);
        open(open_kind::board);
        // Both flags are set directly and no route is started, so a change can only come from the
        // slot itself and not from ending an operation.
        net_highlight = 1;
        dynamic_ratsnest_on = 1;

        QVERIFY(invoke(slot));
        QCOMPARE(int(net_highlight), left_on);
        QCOMPARE(int(dynamic_ratsnest_on), left_on);
    }

    // Esc ends a route and keeps the segments committed so far.
    void escape_keeps_committed_segments()
    {
        open(open_kind::sheet);
        start_route();
        window->actions_escape();
        QVERIFY(!window->operation_active);
        // The closed macro is one command and it is done, so count and index are both 1. The
        // single wire is the committed segment; the one that followed the mouse is gone.
        QCOMPARE(current_view->undo_stack.count(), 1);
        QCOMPARE(current_view->undo_stack.index(), 1);
        QCOMPARE(wire_count(current_scene), 1);
    }

    // ---- zoom and pan keys --------------------------------------------------------------

    void zoom_and_pan_keys_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<open_kind>("doc");
        QTest::addColumn<bool>("acts");
        const char* const keys[] = {"mainwindow_zoom_in", "mainwindow_zoom_out",
                                    "mainwindow_panUp",   "mainwindow_panDown",
                                    "mainwindow_panLeft", "mainwindow_panRight"};
        // Six slots on three kinds of document make 18 rows; the kind is put into the row name to
        // keep the names distinct.
        for (const char* slot : keys) {
            QTest::addRow("%s, sheet", slot) << QByteArray(slot) << open_kind::sheet << true;
            QTest::addRow("%s, board", slot) << QByteArray(slot) << open_kind::board << true;
            QTest::addRow("%s, text", slot) << QByteArray(slot) << open_kind::text << false;
        }
    }

    // The keys move the current drawing; on a text document they leave the
    // last drawing document (still current_view) as it was.
    void zoom_and_pan_keys()
    {
        QFETCH(QByteArray, slot);
        QFETCH(open_kind, doc);
        QFETCH(bool, acts);
        open(doc);
        myGraphicsView* view = current_view;
        QVERIFY(view != nullptr);
        // Half way, so that every direction can scroll.
        for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
            bar->setValue((bar->minimum() + bar->maximum()) / 2);
        // Horizontal scale factor of the view. It is read before the call, like the scroll
        // positions, because the zoom is checked relative to it.
        const double scale = view->transform().m11();
        const int h = view->horizontalScrollBar()->value();
        const int v = view->verticalScrollBar()->value();

        QVERIFY(invoke(slot));

        const double new_scale = view->transform().m11();
        const int new_h = view->horizontalScrollBar()->value();
        const int new_v = view->verticalScrollBar()->value();
        const bool zoom = slot.contains("zoom");
        // For a text row the view is the sheet behind the text, and neither its scale nor its
        // scroll position may change.
        if (!acts) {
            QCOMPARE(new_scale, scale);
            QCOMPARE(new_h, h);
            QCOMPARE(new_v, v);
        } else if (zoom) {
            // The factors are inverse to each other, 1.25 * 0.8 = 1, so one step in and one step
            // out give the old scale back. QCOMPARE allows for rounding in doubles.
            QCOMPARE(new_scale, scale * (slot.endsWith("in") ? 1.25 : 0.8));
        } else if (slot.endsWith("Left") || slot.endsWith("Right")) {
            // A pan may move only its own axis. Scroll values grow to the right and downwards, so
            // Left and Up must lower them; the distance itself is not fixed.
            QCOMPARE(new_v, v);
            QVERIFY(slot.endsWith("Left") ? new_h < h : new_h > h);
        } else {
            QCOMPARE(new_h, h);
            QVERIFY(slot.endsWith("Up") ? new_v < v : new_v > v);
        }
    }

    // ---- the text Style window ---------------------------------------------------------

    void text_style_window_is_one_until_the_document_switch()
    {
        open(open_kind::text);
        window->editor_style();
        // A QPointer becomes null when its object is destroyed, so the check after the document
        // switch proves that the window was deleted and not merely hidden.
        QPointer<win_style> first = style_dialog;
        QVERIFY(first != nullptr);
        QVERIFY(first->isVisible());
        QCOMPARE(first->parentWidget(), window.get());
        QCOMPARE(first->windowFlags() & tool_window_flags, tool_window_flags);

        window->editor_style();
        // A second call while the window is open has to keep using it rather than create another.
        QCOMPARE(style_dialog, first.data());

        window->change_document(0);
        QVERIFY(first.isNull());
        QVERIFY(style_dialog == nullptr);
        // Back on the text document the command must be able to create a new window after the old
        // one was deleted.
        window->change_document(2);
        window->editor_style();
        QVERIFY(style_dialog != nullptr);
        QVERIFY(style_dialog->isVisible());
        QCOMPARE(dialogs.size(), 0);  // modeless: not run as a modal dialog
    }

    // ---- outputs give the keyboard back to the drawing ------------------------------------

    void outputs_focus_back_to_view_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::newRow("gerber") << QByteArray("output_gerber");
        QTest::newRow("board and drills") << QByteArray("output_board_and_drills");
        QTest::newRow("drill") << QByteArray("output_drill");
    }

    void outputs_focus_back_to_view()
    {
        QFETCH(QByteArray, slot);
        open(open_kind::board);
        // The focus is first moved away from the drawing, so that finding it on the view later is
        // the slot's work. focusWidget() names the child that has or would get the focus inside
        // the window, so this does not depend on the window being active.
        window->layer_combo->setFocus();
        QCOMPARE(window->focusWidget(), static_cast<QWidget*>(window->layer_combo));

        QVERIFY(invoke(slot));
        QCOMPARE(dialogs.size(), 1);
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(window->focusWidget(), static_cast<QWidget*>(current_view));
    }
};

}  // namespace

// A class with Q_OBJECT defined in a .cpp file needs its moc code included after the definition,
// so the include has to stay below the class.
TARNIX_TEST(tst_command_slots)
#include "tst_command_slots.moc"
