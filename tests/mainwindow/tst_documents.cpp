// The documents of the open file: adding, switching, removing and closing
// documents of every kind with the lists and current pointers in step (also
// inside the tab widget's nested change_document calls), document names,
// document kinds, orphan nodes; and the dialog seam with the dialogs' least
// forms.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/layout_pad_via.h"
#include "dialogs/win_component_prop.h"
#include "dialogs/win_object_prop.h"
#include "dialogs/win_options.h"
#include "dialogs/win_page.h"
#include "dialogs/win_style.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/records.h"

#include <QPointer>
#include <QSettings>
#include <QTabWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <memory>

// A project layout written as one letter per tab: S sheet, B board, T text.
using layout = QString;

using namespace window_test;

namespace {

// Drives a main window through its document calls and compares the tab widget with the global
// lists and current pointers. open_project builds the tabs, created watches their widgets through
// QPointers, and probe, connected to currentChanged, judges the globals while a switch is still
// running. The probe only collects strings; check_consistent turns them into failures afterwards,
// because a failing QVERIFY inside a slot would leave that slot and not the test. The three fields
// below belong to one run: init resets them and starts the window, cleanup stops it, once per test
// function and data row.
class tst_documents : public QObject, protected window_fixture {
    Q_OBJECT

    // Every document widget created by the test, to tell live ones from
    // deleted ones.
    QList<QPointer<QWidget>> created;
    // Faults seen by the probe on the tab widget's currentChanged.
    QStringList probe_faults;
    // Counts the reports that reached the probe. An empty probe_faults proves something only if
    // the probe ran, so tests that depend on a switch compare this number as well.
    int probe_calls = 0;

    // Compares addresses only and never reads through the argument, so it may be asked about a
    // pointer whose object is already gone. Null gives false, because entries that have become
    // null are passed over.
    bool alive(const QWidget* widget) const
    {
        // Entries of deleted widgets stay in the list as null QPointers, since Qt clears a
        // QPointer when its object is destroyed. A widget may also be listed twice, once by the
        // probe and once by the test; one match is enough.
        for (const QPointer<QWidget>& p : created) {
            if (!p.isNull() && p.data() == widget)
                return true;
        }
        return false;
    }

    // What every reader of the globals may rely on whenever the tab widget
    // reports a switch.
    void probe(int index)
    {
        ++probe_calls;
        // The tabs hold live documents only: any document met in a tab is
        // watched from now on.
        if (window->document_tabs != nullptr) {
            // This has to come before the checks below. A newly added tab can be reported while
            // add_document is still running, and the tests append the widget to created only after
            // that call returns; without this loop the new document would be taken for a deleted
            // one.
            for (int i = 0; i < window->document_tabs->count(); ++i) {
                QWidget* widget = window->document_tabs->widget(i);
                if (!alive(widget))
                    created << widget;
            }
        }
        // The index goes into the fault text to tell the reports apart: a tab number for a switch,
        // -1 when the tab widget has no tab left, and -2 for the direct call from
        // check_consistent.
        const QString where = QString("switch to %1: ").arg(index);
        if (current_view != nullptr && !alive(current_view))
            probe_faults << where + "current_view names a deleted view";
        // doc_scene is read through the view, so alive must be asked first; a dangling
        // current_view would otherwise crash the run and not end up as a fault text. A null
        // current_view is allowed here.
        if (current_view != nullptr && alive(current_view)
            && current_scene != current_view->doc_scene)
            probe_faults << where + "current_scene is not current_view's scene";
        if (current_text_edit != nullptr && !alive(current_text_edit))
            probe_faults << where + "current_text_edit names a deleted editor";
        if (board_view != nullptr && !alive(board_view))
            probe_faults << where + "board_view names a deleted view";
        // The pointers in the list are compared and not followed, so a list that still holds a
        // deleted view gives a fault text. std::as_const keeps the loop from detaching Qt's shared
        // list.
        for (myGraphicsView* view : std::as_const(graphic_views)) {
            if (!alive(view))
                probe_faults << where + "graphic_views holds a deleted view";
        }
        for (QTextEdit* editor : std::as_const(text_documents)) {
            if (!alive(editor))
                probe_faults << where + "text_documents holds a deleted editor";
        }
    }

    // Needs an existing tab widget. An index outside the tabs gives null, as QTabWidget::widget
    // does.
    QWidget* widget_of(int tab) { return window->document_tabs->widget(tab); }

    // Opens a project with one document per letter, named by kind and count
    // ("Schematic 1", "Schematic 2", "Board 1", "Info 1", ...), and makes tab
    // `current` current through change_document, as the file commands do.
    // Every document is watched, and the probe runs on every switch after
    // the first tab.
    void open_project(const layout& tabs, int current)
    {
        // The file type must be set before the first document is added, because it decides where
        // documents go: type 1 gets a tab widget, while types 2 and 3 show a single view as the
        // central widget, as library_file_document checks.
        window->change_file_type(1);
        QHash<QChar, int> count;
        for (QChar letter : tabs) {
            // QHash inserts 0 for a letter it has not met, so the increment numbers each kind from
            // 1 on its own. For "SSB" the calls get S with 1, S with 2 and B with 1.
            window->add_document(kind_of(letter), document_name(letter, ++count[letter]));
            created << widget_of(window->document_tabs->count() - 1);
            // The tab widget comes into being with the first add_document, so there is nothing to
            // connect to earlier. Testing for a count of 1 makes the connection once per project;
            // connecting again on later tabs would run the probe several times for one switch.
            if (window->document_tabs->count() == 1)
                connect(window->document_tabs, &QTabWidget::currentChanged, this,
                        &tst_documents::probe);
        }
        // Adding a document makes its tab current, so after the loop the last tab is shown. This
        // call moves to the wanted one and so already passes through the probe when `current` is
        // another tab.
        window->change_document(current);
    }

    void check_consistent(const char* when)
    {
        const QString w = when;
        // Checked before the direct probe call, so that faults noted during earlier switches are
        // told apart from faults in the state at rest. The list is not emptied here; a fault once
        // seen keeps failing until init clears it.
        QVERIFY2(probe_faults.isEmpty(), qPrintable(w + ": " + probe_faults.join("; ")));
        probe(-2);
        QVERIFY2(probe_faults.isEmpty(), qPrintable(w + ": " + probe_faults.join("; ")));
        QTabWidget* tabs = window->document_tabs;
        if (tabs == nullptr)
            return;
        // Every tab's document is in exactly the lists of its kind.
        int sheets = 0, drawings = 0, texts = 0, boards = 0;
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* widget = tabs->widget(i);
            auto* view = qobject_cast<myGraphicsView*>(widget);
            auto* editor = qobject_cast<QTextEdit*>(widget);
            // Sheets and boards share one widget class and differ only in is_schematic, so the
            // cast alone cannot tell them apart. A widget that is neither a view nor a text editor
            // ends in the last branch and fails there.
            if (view != nullptr && view->is_schematic) {
                QVERIFY2(sheet_views.contains(view) && graphic_views.contains(view), when);
                ++sheets;
                ++drawings;
            } else if (view != nullptr) {
                QVERIFY2(board_view == view && graphic_views.contains(view), when);
                ++boards;
                ++drawings;
            } else {
                QVERIFY2(editor != nullptr && text_documents.contains(editor), when);
                ++texts;
            }
        }
        // The loop showed that each tab's document is in its lists; equal sizes now show that the
        // lists hold nothing more, such as a removed document or a second entry. For "SBT" the
        // counts are 1 sheet, 2 drawings, 1 text and 1 board.
        QCOMPARE(sheet_views.size(), sheets);
        QCOMPARE(graphic_views.size(), drawings);
        QCOMPARE(text_documents.size(), texts);
        // Works in both directions: a project without a board must have a null board_view, and one
        // with a board must not.
        QCOMPARE(board_view != nullptr, boards == 1);
        // The current tab's document is the current one of its kind.
        QWidget* shown = tabs->currentWidget();
        // Only the pointer that belongs to the shown kind is compared. The other may rightly name
        // an earlier document, since the last drawing stays current_view while a text is shown.
        // With no tabs left the widget is null and neither branch runs.
        if (auto* view = qobject_cast<myGraphicsView*>(shown)) {
            QCOMPARE(current_view, view);
            QCOMPARE(current_scene, view->doc_scene);
        } else if (auto* editor = qobject_cast<QTextEdit*>(shown)) {
            QCOMPARE(current_text_edit, editor);
        }
    }

private slots:
    // Qt Test calls this once, before the first init, so the directories are already set when the
    // first window starts.
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }

    void init()
    {
        created.clear();
        probe_faults.clear();
        probe_calls = 0;
        start_window();
    }

    // Qt Test calls this even when a check failed and the test function returned early, so the
    // next init does not meet the old window.
    void cleanup() { stop_window(); }

    // ---- adding -----------------------------------------------------------

    void new_project_documents()
    {
        // Does by hand what open_project does, to look at the window between the steps. The probe
        // is connected after the sheet was added, so the two calls demanded at the end have to
        // come from the board and the text.
        window->change_file_type(1);
        QCOMPARE(window->default_document_name(doc_kinds::schematic), QString("Schematic 1"));
        window->add_document(doc_kinds::schematic, "Schematic 1");
        QTabWidget* tabs = window->document_tabs;
        QVERIFY(tabs != nullptr);
        QCOMPARE(window->centralWidget(), tabs);
        QCOMPARE(tabs->iconSize(), QSize(24, 22));
        // The caller switches the screen updates on once the file is read.
        QVERIFY(!tabs->updatesEnabled());
        connect(tabs, &QTabWidget::currentChanged, this, &tst_documents::probe);
        created << tabs->widget(0);
        auto* sheet = qobject_cast<myGraphicsView*>(tabs->widget(0));
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->name, QString("Schematic 1"));
        QCOMPARE(sheet->is_schematic, quint8(1));
        QCOMPARE(current_view, sheet);
        QCOMPARE(current_scene, sheet->doc_scene);
        QCOMPARE(sheet_views, QList<myGraphicsView*>{sheet});
        QCOMPARE(graphic_views, QList<myGraphicsView*>{sheet});

        // Set to another tool on purpose, so that the later comparison with select shows that
        // adding the board reset it. An entry that happened to be select already would prove
        // nothing.
        window->last_tool[1] = tool_code::zoom;
        QCOMPARE(window->default_document_name(doc_kinds::board), QString("Board 1"));
        window->add_document(doc_kinds::board, "Board 1");
        created << tabs->widget(1);
        auto* board = qobject_cast<myGraphicsView*>(tabs->widget(1));
        QVERIFY(board != nullptr);
        QCOMPARE(board->is_schematic, quint8(0));
        QCOMPARE(window->last_tool[1], quint8(tool_code::select));
        // No change_document call was made here: adding a document must itself bring its tab to
        // the front and move the current pointers.
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(current_view, board);
        QCOMPARE(board_view, board);
        QCOMPARE(sheet_views, QList<myGraphicsView*>{sheet});
        // The outer parentheses are needed because the comma between the braces would otherwise
        // split the macro's argument. The lists with a single element above do without them.
        QCOMPARE(graphic_views, (QList<myGraphicsView*>{sheet, board}));

        QCOMPARE(window->default_document_name(doc_kinds::text), QString("Info 1"));
        window->add_document(doc_kinds::text, "Info 1");
        created << tabs->widget(2);
        auto* info = qobject_cast<QTextEdit*>(tabs->widget(2));
        QVERIFY(info != nullptr);
        QCOMPARE(info->objectName(), QString("Info 1"));
        QCOMPARE(info->font().family(), QString("Arial"));
        QCOMPARE(info->font().pointSize(), 12);
        QVERIFY(!info->font().italic());
        QCOMPARE(info->font().weight(), QFont::Normal);
        // font is the widget's default, while currentFont is the character format at the cursor
        // that newly typed text takes. The two can differ, so both are compared.
        QCOMPARE(info->currentFont().family(), QString("Arial"));
        // With this policy Qt emits customContextMenuRequested and does not open the editor's
        // built-in menu.
        QCOMPARE(info->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(tabs->currentIndex(), 2);
        QCOMPARE(current_text_edit, info);
        // The board stays the current drawing while the text is shown.
        QCOMPARE(current_view, board);
        QCOMPARE(text_documents, QList<QTextEdit*>{info});

        QCOMPARE(tab_texts(), (QStringList{"Schematic 1", "Board 1", "Info 1"}));
        QCOMPARE(window->default_document_name(doc_kinds::schematic), QString("Schematic 2"));
        QCOMPARE(window->current_document_kind(), doc_kinds::text);
        // Every tab after the first was reported once it was in its list.
        QVERIFY(probe_calls >= 2);
        check_consistent("after adding");
    }

    void first_document_of_each_kind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("sheet") << int(doc_kinds::schematic);
        QTest::newRow("board") << int(doc_kinds::board);
        QTest::newRow("text") << int(doc_kinds::text);
    }

    // The first tab is reported before its document is in a list: the
    // document stays current and the lists are right.
    void first_document_of_each_kind()
    {
        QFETCH(int, kind);
        window->change_file_type(1);
        window->add_document(doc_kind(kind), "First");
        QTabWidget* tabs = window->document_tabs;
        QCOMPARE(tabs->count(), 1);
        created << tabs->widget(0);
        // The probe is not connected in this test, as the first tab's report is over before a
        // connection can be made. change_document for the tab already shown must settle the
        // pointers, and check_consistent then calls the probe directly.
        window->change_document(0);
        check_consistent("first document");
        QCOMPARE(window->current_document_kind(), doc_kind(kind));
        // The window is fresh and holds one document, so the pointer of the other kind has nothing
        // to name and must still be null.
        if (kind == doc_kinds::text)
            QVERIFY(current_view == nullptr);
        else
            QVERIFY(current_text_edit == nullptr);
    }

    void unknown_kind_creates_nothing()
    {
        // Both calls must leave the lists and current pointers untouched. The tab widget is set up
        // all the same, so code working on a project has to cope with an existing tab widget that
        // has a count of 0.
        window->change_file_type(1);
        window->add_document(doc_kind(3), "Nothing");
        window->add_document(doc_kinds::none, "Nothing");
        // The tab widget exists, but holds nothing.
        QVERIFY(window->document_tabs != nullptr);
        QCOMPARE(window->document_tabs->count(), 0);
        QVERIFY(graphic_views.isEmpty() && text_documents.isEmpty());
        QVERIFY(current_view == nullptr && current_text_edit == nullptr);
        // A project without tabs: change_document stops early.
        window->change_document(0);
        QCOMPARE(window->current_document_kind(), doc_kinds::none);
    }

    void library_file_document_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::newRow("symbol file") << 2 << int(doc_kinds::schematic);
        QTest::newRow("footprint file") << 3 << int(doc_kinds::board);
    }

    void library_file_document()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        // The file type decides the container and the kind decides the lists. With type 2 the view
        // belongs in sheet_views and graphic_views; with type 3 it belongs in graphic_views and
        // becomes board_view.
        window->change_file_type(type);
        window->add_document(doc_kind(kind), "Part");
        QVERIFY(window->document_tabs == nullptr);
        auto* view = qobject_cast<myGraphicsView*>(window->centralWidget());
        QVERIFY(view != nullptr);
        // close_all_documents deletes the view, after which the raw pointer must not be followed.
        // The QPointer turning null is the proof that the view was deleted and not merely taken
        // out of the window.
        QPointer<myGraphicsView> watch = view;
        QCOMPARE(current_view, view);
        QCOMPARE(current_scene, view->doc_scene);
        QCOMPARE(graphic_views, QList<myGraphicsView*>{view});
        QCOMPARE(sheet_views.size(), kind == doc_kinds::schematic ? 1 : 0);
        QCOMPARE(board_view == view, kind == doc_kinds::board);
        QVERIFY(!view->updatesEnabled());
        QCOMPARE(window->current_document_kind(), doc_kind(kind));
        // A text document has no place in a library file.
        window->add_document(doc_kinds::text, "Text");
        QVERIFY(text_documents.isEmpty());
        QCOMPARE(window->centralWidget(), view);
        // The argument is ignored: the single view stays current.
        window->change_document(7);
        QCOMPARE(current_view, view);
        QVERIFY(view->selection_dirty());

        window->close_all_documents();
        QVERIFY(watch.isNull());
        QVERIFY(current_view == nullptr && current_scene == nullptr && board_view == nullptr);
        QVERIFY(graphic_views.isEmpty() && sheet_views.isEmpty());
        QCOMPARE(file_type, 0);
        QVERIFY(window->centralWidget() == nullptr);
    }

    // ---- switching --------------------------------------------------------

    void switch_document_data()
    {
        QTest::addColumn<layout>("tabs");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("sheet to board") << layout("SBT") << 0 << 1;
        QTest::newRow("board to text") << layout("SBT") << 1 << 2;
        QTest::newRow("text to sheet") << layout("SBT") << 2 << 0;
        QTest::newRow("text to text") << layout("STT") << 1 << 2;
        // Tab 0 is the document reported before it was in a list, so going back to it shows that
        // it was filed properly afterwards.
        QTest::newRow("first tab a text, last current") << layout("TS") << 1 << 0;
        QTest::newRow("sheet to sheet") << layout("SSB") << 1 << 0;
    }

    void switch_document()
    {
        QFETCH(layout, tabs);
        QFETCH(int, from);
        QFETCH(int, to);
        open_project(tabs, from);
        check_consistent("before the switch");
        // Taken after open_project, because the tabs added there move current_view too. In the row
        // "board to text" this is the board, and it must still be current_view once the text in
        // tab 2 is shown.
        myGraphicsView* drawing_before = current_view;

        // These values and the two dialogs are the opposite of what a switch must leave behind:
        // the menu flag goes from false to true, net_highlight from 1 to 0, and both dialogs from
        // open to deleted. Starting from the end state would let the checks below pass without any
        // work done.
        window->project_menu_stale = false;
        net_highlight = 1;
        // The global pointer is what the switch works with; the QPointer tells whether the dialog
        // was really deleted. Both are checked, because a cleared global alone could leave the
        // dialog alive as a child of the window.
        QPointer<win_style> style = new win_style(window.get(), tool_window_flags);
        style_dialog = style;
        QPointer<QDialog> find = new QDialog(window.get());
        find_text_dialog = find;

        // A direct call for a tab that is not current runs the tab widget's
        // own call inside it.
        window->change_document(to);
        QCOMPARE(window->document_tabs->currentIndex(), to);
        check_consistent("after the switch");
        QCOMPARE(window->current_document_kind(), kind_of(tabs[to]));
        QVERIFY(window->project_menu_stale);
        QCOMPARE(net_highlight, quint8(0));
        QVERIFY(style.isNull() && style_dialog == nullptr);
        QVERIFY(find.isNull() && find_text_dialog == nullptr);
        if (tabs[to] == 'T') {
            // The last drawing stays current_view.
            QCOMPARE(current_view, drawing_before);
        } else {
            QVERIFY(current_view->selection_dirty());
        }
    }

    // The user clicks a tab: the tab widget reports it.
    void switch_by_tab_click()
    {
        open_project("STB", 0);
        // setCurrentIndex emits currentChanged just as a click does. Here the window learns of the
        // switch from the signal alone, whereas switch_document starts with a direct
        // change_document call that sets off the signal inside it.
        window->document_tabs->setCurrentIndex(2);
        check_consistent("board clicked");
        QCOMPARE(current_view, board_view);
        window->document_tabs->setCurrentIndex(1);
        check_consistent("text clicked");
        QCOMPARE(current_text_edit, qobject_cast<QTextEdit*>(widget_of(1)));
        QCOMPARE(current_view, board_view);
    }

    // ---- removing ---------------------------------------------------------

    void remove_document_data()
    {
        QTest::addColumn<layout>("tabs");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("removed");
        QTest::newRow("board, current") << layout("SBT") << 1 << 1;
        QTest::newRow("board, not current") << layout("SBT") << 0 << 1;
        QTest::newRow("sheet followed by a sheet") << layout("SSB") << 0 << 0;
        QTest::newRow("last sheet, text takes its place") << layout("TS") << 1 << 1;
        // A board is still open in this row, yet the text moves into the shown place. current_view
        // must then become null and not fall back to the board.
        QTest::newRow("sheet, text follows") << layout("STB") << 0 << 0;
        QTest::newRow("text, current") << layout("STT") << 1 << 1;
        QTest::newRow("text, not current") << layout("STT") << 0 << 2;
        QTest::newRow("only document") << layout("S") << 0 << 0;
        QTest::newRow("only text") << layout("T") << 0 << 0;
    }

    void remove_document()
    {
        QFETCH(layout, tabs);
        QFETCH(int, current);
        QFETCH(int, removed);
        open_project(tabs, current);
        // The documents manager makes the tab current first.
        window->change_document(removed);
        // Once the tab is removed this is an address to compare with and must not be followed. The
        // first QPointer below shows the deletion.
        QWidget* gone = widget_of(removed);
        QPointer<QWidget> watch = gone;
        // Null when the removed tab was the last one. For "SSB" with tab 0 removed it is the
        // second sheet, which has to be the current widget afterwards, now at index 0.
        QPointer<QWidget> neighbour = removed + 1 < tabs.size() ? widget_of(removed + 1) : nullptr;

        window->remove_document(removed);
        QVERIFY(watch.isNull());
        QCOMPARE(window->document_tabs->count(), tabs.size() - 1);
        check_consistent("after removing");
        QVERIFY(current_view != gone && current_text_edit != gone && board_view != gone);
        // There is a single board, so removing it must free its name at once. A name still held by
        // the removed board would lead to "Board 2" here.
        if (tabs[removed] == 'B')
            QCOMPARE(window->default_document_name(doc_kinds::board), QString("Board 1"));
        if (!neighbour.isNull())
            QCOMPARE(window->document_tabs->currentWidget(), neighbour.data());
        // A text document took the removed view's place: no drawing is current.
        if (tabs[removed] != 'T'
            && qobject_cast<QTextEdit*>(window->document_tabs->currentWidget()) != nullptr)
            QVERIFY(current_view == nullptr && current_scene == nullptr);
        // Removing the last document leaves the tab widget in place, empty, unlike
        // close_all_documents, which deletes it. The kind must be none in this state too.
        if (window->document_tabs->count() == 0)
            QCOMPARE(window->current_document_kind(), doc_kinds::none);
    }

    void remove_nothing_at_unknown_tab()
    {
        open_project("SB", 1);
        // The project has tabs 0 and 1, so these two calls lie above and below the valid range.
        // Neither may remove a tab or move a current pointer.
        window->remove_document(5);
        window->remove_document(-1);
        QCOMPARE(window->document_tabs->count(), 2);
        check_consistent("unknown tabs");
    }

    // ---- closing ----------------------------------------------------------

    void close_all_documents_data()
    {
        QTest::addColumn<layout>("tabs");
        QTest::addColumn<int>("current");
        QTest::newRow("text left of the current sheet") << layout("TS") << 1;
        QTest::newRow("text left of the current board") << layout("STB") << 2;
        QTest::newRow("texts between current drawings") << layout("TSTB") << 3;
        QTest::newRow("current text right of a sheet") << layout("ST") << 1;
        QTest::newRow("first tab current") << layout("SBT") << 0;
        QTest::newRow("middle tab current") << layout("SSBTT") << 2;
        QTest::newRow("only a sheet") << layout("S") << 0;
        QTest::newRow("only a text") << layout("T") << 0;
    }

    void close_all_documents()
    {
        QFETCH(layout, tabs);
        QFETCH(int, current);
        open_project(tabs, current);
        // Closing deletes the tab widget along with its documents, so it is watched through a
        // QPointer as they are. The title, the modified flag and the style dialog are set below so
        // that their reset can be seen.
        QPointer<QTabWidget> tab_widget = window->document_tabs;
        window->setWindowTitle("project.tarnix[*] - Tarnix");
        window->setWindowModified(true);
        QPointer<win_style> style = new win_style(window.get(), tool_window_flags);
        style_dialog = style;
        // open_project has already caused reports, so only the rise above this number says that
        // the tab widget switched during the closing itself.
        const int calls_before = probe_calls;

        window->close_all_documents();

        // This is the core of the test: while documents go one by one, the tab widget may pick
        // another current tab and report it. A global that names an already deleted document at
        // such a moment was noted by the probe, even if everything is null at the end.
        QVERIFY2(probe_faults.isEmpty(), qPrintable(probe_faults.join("; ")));
        for (const QPointer<QWidget>& p : std::as_const(created))
            QVERIFY(p.isNull());
        QVERIFY(tab_widget.isNull());
        QVERIFY(window->document_tabs == nullptr);
        QVERIFY(current_view == nullptr && current_scene == nullptr);
        QVERIFY(current_text_edit == nullptr && board_view == nullptr);
        QVERIFY(sheet_views.isEmpty() && graphic_views.isEmpty() && text_documents.isEmpty());
        QVERIFY(style.isNull() && style_dialog == nullptr);
        QCOMPARE(file_type, 0);
        QCOMPARE(window->windowTitle(), QString("Tarnix"));
        QVERIFY(!window->isWindowModified());
        QCOMPARE(window->current_document_kind(), doc_kinds::none);
        // Demanded only where the last of several tabs was current, as in "TS" with tab 1 or
        // "TSTB" with tab 3: its index cannot survive the shrinking of the tab widget, so a report
        // must come. For "SSBTT" with tab 2, nothing is demanded.
        if (tabs.size() > 1 && current == tabs.size() - 1)
            QVERIFY(probe_calls > calls_before);  // the tab widget did switch meanwhile
    }

    void reopen_after_close()
    {
        // The second project gets a new tab widget, so open_project connects the probe afresh. The
        // old entries in created are null by then and do no harm. The kinds are in another order,
        // and numbering must begin at 1 again.
        open_project("SBT", 2);
        window->close_all_documents();
        open_project("TS", 1);
        check_consistent("second project");
        QCOMPARE(tab_texts(), (QStringList{"Info 1", "Schematic 1"}));
    }

    // ---- names ------------------------------------------------------------

    void default_document_name_data()
    {
        QTest::addColumn<QStringList>("names");  // kind letter + name
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        // The first letter of an entry is the kind and the rest is the name, so "SSchematic 1" is
        // a sheet called "Schematic 1". With 1 and 3 taken the lowest free number is wanted, which
        // is 2 and not 4.
        QTest::newRow("gap") << QStringList{"SSchematic 1", "SSchematic 3"}
                             << int(doc_kinds::schematic) << "Schematic 2";
        QTest::newRow("text named Board 1")
            << QStringList{"TBoard 1"} << int(doc_kinds::board) << "Board 2";
        // Names are compared across kinds: the sheet holds "Info 1" and the text holds "Info 2",
        // so the next text gets 3.
        QTest::newRow("sheet named Info 1")
            << QStringList{"SInfo 1", "TInfo 2"} << int(doc_kinds::text) << "Info 3";
        QTest::newRow("case counts")
            << QStringList{"Sschematic 1"} << int(doc_kinds::schematic) << "Schematic 1";
        QTest::newRow("no prefix match")
            << QStringList{"SSchematic 10"} << int(doc_kinds::schematic) << "Schematic 1";
    }

    void default_document_name()
    {
        QFETCH(QStringList, names);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        window->change_file_type(1);
        for (const QString& entry : std::as_const(names))
            window->add_document(kind_of(entry[0]), entry.mid(1));
        QCOMPARE(window->default_document_name(doc_kind(kind)), expected);
    }

    void default_name_without_tabs()
    {
        // The first document of a new project, and library files, are not
        // tested against anything.
        QCOMPARE(window->default_document_name(doc_kinds::schematic), QString("Schematic 1"));
        QCOMPARE(window->default_document_name(doc_kinds::board), QString("Board 1"));
        QCOMPARE(window->default_document_name(doc_kinds::text), QString("Info 1"));
    }

    void check_document_name_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exempt");  // tab index, -1 none
        QTest::addColumn<bool>("accepted");
        // The exempt tab is the document being named; its own name does not count as a clash. With
        // exempt 0 "Schematic 1" passes, while with exempt 2 the same name is refused, because the
        // sheet in tab 0 holds it.
        QTest::newRow("own name again") << "Schematic 1" << 0 << true;
        QTest::newRow("own name of a text") << "Info 1" << 2 << true;
        QTest::newRow("name of the board") << "Board 1" << 0 << false;
        QTest::newRow("name of a text") << "Info 1" << 1 << false;
        QTest::newRow("text takes a sheet's name") << "Schematic 1" << 2 << false;
        QTest::newRow("new document, used name") << "Board 1" << -1 << false;
        QTest::newRow("new document, new name") << "Schematic 2" << -1 << true;
        QTest::newRow("other case") << "board 1" << 0 << true;
        QTest::newRow("empty") << "" << -1 << true;
    }

    void check_document_name()
    {
        QFETCH(QString, name);
        QFETCH(int, exempt);
        QFETCH(bool, accepted);
        open_project("SBT", 0);
        // Null stands for a document that does not exist yet, so no tab is left out of the
        // comparison.
        QWidget* exempt_widget = exempt >= 0 ? widget_of(exempt) : nullptr;
        QCOMPARE(window->check_document_name(name, exempt_widget), accepted);
        if (accepted) {
            QVERIFY(asked.isEmpty());
        } else {
            // A refusal must show one warning, and an accepted name must show none. Callers can
            // therefore rely on the user having been told when the result is false.
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked[0].icon, QMessageBox::Warning);
            QCOMPARE(asked[0].title, QString("Error"));
            QCOMPARE(asked[0].text, QString("This name is already used in another document"));
            QVERIFY(asked[0].buttons.isEmpty());
        }
    }

    // ---- kinds ------------------------------------------------------------

    void document_kind_of_widgets()
    {
        open_project("SBT", 0);
        QCOMPARE(window->document_kind(widget_of(0)), doc_kinds::schematic);
        QCOMPARE(window->document_kind(widget_of(1)), doc_kinds::board);
        QCOMPARE(window->document_kind(widget_of(2)), doc_kinds::text);
        QCOMPARE(window->document_kind(nullptr), doc_kinds::none);
        // A plain widget that is neither a graphics view nor a text editor. It must give none, as
        // null does, and not be taken for one of the known kinds.
        QWidget stranger;
        QCOMPARE(window->document_kind(&stranger), doc_kinds::none);
    }

    void current_document_kind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("expected");
        QTest::newRow("no file") << 0 << int(doc_kinds::none);
        QTest::newRow("symbol file") << 2 << int(doc_kinds::schematic);
        QTest::newRow("footprint file") << 3 << int(doc_kinds::board);
        QTest::newRow("project without tabs") << 1 << int(doc_kinds::none);
    }

    void current_document_kind()
    {
        QFETCH(int, type);
        QFETCH(int, expected);
        // No document is added in these rows, so for the two library types the kind follows from
        // the file type alone, while a project needs a current tab to have one.
        window->change_file_type(type);
        QCOMPARE(window->current_document_kind(), doc_kind(expected));
    }

    // ---- orphan nodes -----------------------------------------------------

    void remove_all_orphan_nodes()
    {
        // The current tab is the text, with a drawing on either side. The call therefore has to go
        // through every drawing and not only the current one, and has to pass over the text.
        open_project("STB", 1);
        QList<object_data*> objects;
        QList<node_data*> all_nodes;
        for (int tab : {0, 2}) {
            auto* view = qobject_cast<myGraphicsView*>(widget_of(tab));
            // One node of each sort per drawing: with nothing attached, with a terminal, and with
            // a wire. Only the first is an orphan, so two of three must remain in each view.
            auto* free_node = new node_data;
            auto* with_terminal = new node_data;
            auto* with_wire = new node_data;
            auto* pin = new object_data(object_type::pin);
            auto* wire = new object_data(object_type::wire);
            with_terminal->terminal = pin;
            with_wire->wires.append(wire);
            view->replace_nodes({free_node, with_terminal, with_wire});
            // The test keeps its own lists of what it created, because after the call the free
            // nodes are in no view any longer and still have to be deleted here.
            objects << pin << wire;
            all_nodes << free_node << with_terminal << with_wire;
        }
        // The call takes nodes out of the views but must not delete them. all_nodes still names
        // the dropped ones, and deleting them inside the call would make the qDeleteAll below
        // delete them twice.
        window->remove_all_orphan_nodes();
        for (int tab : {0, 2}) {
            auto* view = qobject_cast<myGraphicsView*>(widget_of(tab));
            QCOMPARE(view->nodes().size(), 2);
            for (node_data* node : std::as_const(view->nodes()))
                QVERIFY(node->terminal != nullptr || !node->wires.isEmpty());
            // The nodes are deleted by the test further down while the window still lives, so the
            // view must give up its pointers to them first.
            view->replace_nodes({});
        }
        qDeleteAll(all_nodes);
        qDeleteAll(objects);
    }

    void remove_orphan_nodes_of_library_file()
    {
        window->change_file_type(2);
        window->add_document(doc_kinds::schematic, "Part");
        auto* orphan = new node_data;
        current_view->replace_nodes({orphan});
        // The returned list hands the dropped nodes to the caller, who must delete them. It is the
        // link by which a caller that kept no pointers of its own can still reach them.
        const QList<node_data*> dropped = window->remove_all_orphan_nodes();
        QVERIFY(current_view->nodes().isEmpty());
        QCOMPARE(dropped, QList<node_data*>{orphan});
        qDeleteAll(dropped);
    }
};

}  // namespace

TARNIX_TEST(tst_documents)

namespace {

// The seam through which modal dialogs run, and what the callers rely on in
// the dialogs' least forms.
class tst_documents_dialog_seam : public QObject {
    Q_OBJECT

private slots:
    // An empty function takes the responder away again. It runs after each test, because a
    // responder may hold a reference to a local variable, as the one with seen does, and must not
    // be called once that variable is gone.
    void cleanup() { prompt::set_dialog_responder({}); }

    void responder_plays_the_user()
    {
        QDialog* seen = nullptr;
        // The responder receives the dialog in place of a user at the screen, and what it returns
        // becomes the result of exec_dialog. accept sets the dialog's result to Accepted, which is
        // then passed on.
        prompt::set_dialog_responder([&seen](QDialog* dialog) {
            seen = dialog;
            dialog->accept();
            return dialog->result();
        });
        QDialog dialog;
        QCOMPARE(prompt::exec_dialog(&dialog), int(QDialog::Accepted));
        QCOMPARE(seen, &dialog);
        // Setting a responder returns the one it replaces, so a caller could put it back. The new
        // one does not touch the dialog, whose own result is still Accepted from before; the 0
        // expected below can thus only come from the responder.
        const prompt::dialog_responder previous =
            prompt::set_dialog_responder([](QDialog*) { return 0; });
        QVERIFY(bool(previous));
        QCOMPARE(prompt::exec_dialog(&dialog), 0);
    }

    void object_dialog_starts_unchanged_data()
    {
        QTest::addColumn<int>("type");
        for (int type = 0; type < object_type::count; ++type)
            QTest::newRow(qPrintable(QString("type %1").arg(type))) << type;
    }

    // An untouched dialog accepted: no change, and every result the form of
    // the type does not set by rule is the object's own.  The rules: the
    // drawing shapes have no text or text position, the terminals have the
    // terminal font without mirror, a port is never filled and a power
    // symbol's name stands left of it.
    void object_dialog_starts_unchanged()
    {
        QFETCH(int, type);
        object_data object(static_cast<quint8>(type));
        object.penwidth = 1500.5;
        object.fill = 1;
        object.text = "R12";
        // A power symbol's text position is fixed to 'L' by the dialog, so the object must already
        // have it. With 'T' the untouched dialog would give a different position from the
        // object's.
        object.textposition = type == object_type::power ? 'L' : 'T';
        object.textmirror = 1;
        object.text_height = 14;
        object.bold = 1;
        object.italic = 1;
        object.shape = 2;
        object.width = 7000;
        object.height = 9000;
        object.layerfrom = 7;
        object.layerto = 8;
        object.drill = 3000;
        object.number = 4;
        win_object_prop dialog(nullptr, modal_dialog_flags, &object);
        // No entry was edited before the accept, so the results come from the object and the rules
        // of its type. Some still differ from the object: for a port, fill ends as 0 while the
        // object has 1. is_changed must be false even then.
        dialog.accept();
        QVERIFY(!dialog.is_changed());
        // Relies on the order of the type numbers, with the drawing shapes running up to polygon.
        // A type inserted among them would shift which rows expect an empty text.
        const bool drawing = type <= object_type::polygon;
        const bool terminal =
            type == object_type::pin || type == object_type::port || type == object_type::power;
        QCOMPARE(dialog.penwidth, object.penwidth);
        QCOMPARE(dialog.fill, type == object_type::port ? quint8(0) : object.fill);
        QCOMPARE(dialog.text, drawing ? QString() : object.text);
        QCOMPARE(dialog.textposition, drawing ? '\0' : object.textposition);
        QCOMPARE(dialog.textmirror, terminal ? quint8(0) : object.textmirror);
        QCOMPARE(dialog.text_height, terminal ? qint8(8) : object.text_height);
        QCOMPARE(dialog.bold, terminal ? quint8(0) : object.bold);
        QCOMPARE(dialog.italic, terminal ? quint8(0) : object.italic);
        QCOMPARE(dialog.shape, type == object_type::via ? quint8(0) : object.shape);
        QCOMPARE(dialog.width, object.width);
        // A via has one size, so its height follows its width: 7000 here and not the object's
        // 9000. Its shape likewise becomes 0 although the object says 2.
        QCOMPARE(dialog.height, type == object_type::via ? object.width : object.height);
        QCOMPARE(dialog.layerfrom, object.layerfrom);
        QCOMPARE(dialog.layerto, object.layerto);
        QCOMPARE(dialog.drill, object.drill);
        QCOMPARE(dialog.number, object.number);
    }

    void object_dialog_change_test_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("changed");
        // The rows that expect false name a field the type does not let the user change, such as
        // the text height of a pin, which has the fixed terminal font, or the height of a via,
        // which follows its width.
        QTest::newRow("wire width") << int(object_type::wire) << "penwidth" << true;
        QTest::newRow("wire text") << int(object_type::wire) << "text" << false;
        QTest::newRow("rectangle fill") << int(object_type::rectangle) << "fill" << true;
        QTest::newRow("text height") << int(object_type::text) << "text_height" << true;
        QTest::newRow("text mirror off sheets") << int(object_type::text) << "textmirror" << true;
        QTest::newRow("pin shape") << int(object_type::pin) << "shape" << true;
        QTest::newRow("pin text height") << int(object_type::pin) << "text_height" << false;
        QTest::newRow("pad drill") << int(object_type::pad) << "drill" << true;
        QTest::newRow("via height") << int(object_type::via) << "height" << false;
        QTest::newRow("port shape") << int(object_type::port) << "shape" << true;
        QTest::newRow("power fill") << int(object_type::power) << "fill" << true;
        QTest::newRow("ident text") << int(object_type::ident) << "text" << false;
        QTest::newRow("value text") << int(object_type::value) << "text" << false;
    }

    void object_dialog_change_test()
    {
        QFETCH(int, type);
        QFETCH(QString, field);
        QFETCH(bool, changed);
        object_data object(static_cast<quint8>(type));
        // The results are written straight into the dialog without an accept, so is_changed is
        // judged on its own. Rows that expect true need a value different from the one in a
        // freshly made object_data.
        win_object_prop dialog(nullptr, modal_dialog_flags, &object);
        // A new field in the data table needs its own branch here; a name without one leaves the
        // dialog as it was.
        if (field == "penwidth")
            dialog.penwidth = 2000;
        else if (field == "text")
            dialog.text = "new";
        else if (field == "fill")
            dialog.fill = 1;
        else if (field == "text_height")
            dialog.text_height = 20;
        else if (field == "textmirror")
            dialog.textmirror = 1;
        else if (field == "shape")
            dialog.shape = 1;
        else if (field == "drill")
            dialog.drill = 500;
        else if (field == "height")
            dialog.height = 500;
        QCOMPARE(dialog.is_changed(), changed);
    }

    void pad_and_via_entries_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("stored_from");
        QTest::addColumn<int>("stored_to");
        // The lower layer is stored first, so a pad entered as 8 to 7 comes back as 7 to 8. A pad
        // with 7 twice or 8 twice stays on that one layer.
        QTest::newRow("pad 8 to 7 is through") << int(object_type::pad) << 8 << 7 << 7 << 8;
        QTest::newRow("pad on top") << int(object_type::pad) << 7 << 7 << 7 << 7;
        QTest::newRow("pad on bottom") << int(object_type::pad) << 8 << 8 << 8 << 8;
        QTest::newRow("via keeps its pair") << int(object_type::via) << 7 << 7 << 7 << 7;
    }

    void pad_and_via_entries()
    {
        QFETCH(int, type);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, stored_from);
        QFETCH(int, stored_to);
        object_data object(static_cast<quint8>(type));
        object.layerfrom = static_cast<quint8>(from);
        object.layerto = static_cast<quint8>(to);
        object.shape = 2;
        object.width = 6000;
        object.height = 0;
        win_object_prop dialog(nullptr, modal_dialog_flags, &object);
        // The dialog builds only the entry form that fits the type; the other pointer must stay
        // null, so callers have to choose by type before using either.
        layout_pad_via* entry = type == object_type::pad ? dialog.pad_entry : dialog.via_entry;
        QVERIFY(entry != nullptr);
        QVERIFY((type == object_type::pad ? dialog.via_entry : dialog.pad_entry) == nullptr);
        // The new width goes from the entry form to the dialog through store_values, and accept
        // must then keep it. 8000 differs from the object's 6000, so the check shows that the
        // entered value won. For a via the height, 0 in the object, must become 8000 too.
        entry->set_width(8000);
        entry->store_values();
        dialog.accept();
        QCOMPARE(int(dialog.layerfrom), stored_from);
        QCOMPARE(int(dialog.layerto), stored_to);
        QCOMPARE(dialog.width, 8000);
        if (type == object_type::via) {
            QCOMPARE(dialog.shape, quint8(0));
            QCOMPARE(dialog.height, 8000);
        }
    }

    void component_dialog()
    {
        component_data component;
        component.alias = "U";
        component.name = "U***";
        component.value = "Value";
        component.devices = "DIP8;PCB/DIP8";
        // Mode 0 counts a change of the name and mode 1 a change of the alias. Each round makes a
        // new dialog, since the edits stay in the dialog and are never written to the component,
        // which therefore starts the second round unchanged.
        for (int mode : {0, 1}) {
            win_component_prop dialog(nullptr, modal_dialog_flags, &component, mode);
            QCOMPARE(dialog.component, &component);
            QCOMPARE(dialog.alias, component.alias);
            QCOMPARE(dialog.name, component.name);
            QCOMPARE(dialog.value, component.value);
            QCOMPARE(dialog.devices, component.devices);
            QVERIFY(!dialog.is_changed());
            // Outside a sheet only the prefix or the ident and value count.
            dialog.pinnamevisible = 0;
            QVERIFY(!dialog.is_changed());
            (mode == 1 ? dialog.alias : dialog.name) = "Q";
            QVERIFY(dialog.is_changed());
        }
    }

    void page_dialog_reads_the_current_sheet()
    {
        // Declared before the view, so that C++ destroys the view first and the scene outlives it.
        myGraphicsScene scene;
        file_type = 1;
        myGraphicsView view("Sheet", true, &scene);
        myGraphicsView* saved = current_view;
        // The dialog has no view parameter and reads the global, so this has to be set before the
        // dialog is made. The same goes for page_width below, which must be found in the dialog as
        // 500000.
        current_view = &view;
        view.page_width = 500000;
        win_page dialog(nullptr, modal_dialog_flags);
        QCOMPARE(dialog.windowTitle(), QString("Page Format and Labelling"));
        QCOMPARE(dialog.page_width(), 500000);
        QCOMPARE(dialog.page_height(), view.page_height);
        if (view.title_title != nullptr)
            QCOMPARE(dialog.title(), view.title_title->text);
        QVERIFY(!dialog.is_changed());
        dialog.accept();
        QCOMPARE(view.undo_stack.count(), 0);  // nothing changed, nothing pushed
        // Edits the input field itself, as typing would. is_changed must notice it before any
        // accept, and the accept that follows must push exactly one undo step, so the page change
        // can be taken back in one go.
        dialog.revision_edit->setText("B");
        QVERIFY(dialog.is_changed());
        dialog.accept();
        QCOMPARE(view.undo_stack.count(), 1);
        QCOMPARE(view.undo_stack.text(0), QString("Change Page and Labelling Properties"));
        current_view = saved;
        file_type = 0;
    }

    void options_dialog_stores_on_ok()
    {
        QSettings store("Helvo", "Tarnix");
        QSettings* saved_store = settings_store;
        const QString saved_dir = prj_directory;
        const QString saved_language = interface_language;
        const bool saved_y = y_axis_up;
        settings_store = &store;
        // Both values are set before the dialog is made, because the dialog fills its fields from
        // the globals. The checks that follow find "/old" in the field and the up button chosen.
        prj_directory = "/old";
        y_axis_up = true;
        win_options dialog(nullptr, modal_dialog_flags);
        QCOMPARE(dialog.prj_directory_edit->text(), QString("/old"));
        QVERIFY(dialog.up_radio->isChecked());
        dialog.prj_directory_edit->setText("/new/projects");
        dialog.down_radio->setChecked(true);
        prompt::set_dialog_responder([](QDialog* d) {
            d->accept();
            return d->result();
        });
        QCOMPARE(prompt::exec_dialog(&dialog), 1);
        // The directory is kept in the platform's own spelling: with backslashes on Windows,
        // unchanged elsewhere. The expected value goes through the same conversion, so the check
        // holds on both.
        QCOMPARE(prj_directory, QDir::toNativeSeparators("/new/projects"));
        QVERIFY(!y_axis_up);
        // OK has to reach two places, the globals used by the running program and the settings
        // store read later. The checks compare the two with each other as well as with the entered
        // values.
        QCOMPARE(store.value("directory_prj").toString(), prj_directory);
        QCOMPARE(store.value("y_axis_is_up").toBool(), false);
        QCOMPARE(store.value("environment_language").toString(), interface_language);
        store.clear();
        settings_store = saved_store;
        prj_directory = saved_dir;
        interface_language = saved_language;
        y_axis_up = saved_y;
    }
};

}  // namespace

TARNIX_TEST(tst_documents_dialog_seam)

#include "tst_documents.moc"
