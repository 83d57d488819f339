// The documents manager and its add dialog: moving documents up and down
// (tab order against list order, the current document), removing, renaming
// and adding them with the refusals, and the modified marks through all of
// it.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_flags.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_add_document.h"
#include "mainwindow/win_doc_manager.h"
#include "mainwindow/win_main.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUndoCommand>
#include <functional>
#include <memory>

namespace {

// Most tests follow one path: a layout string opens a project, a win_doc_manager is built on the
// window and picks up the current tab as its row, one of its slots is called directly, and the
// tabs, the list and the window are compared. Nobody sits at the screen: dialogs go to the
// function given to prompt::set_dialog_responder(), while message boxes are answered by `answer`
// and recorded in `asked`.
class tst_doc_manager : public QObject, protected window_test::window_fixture {
    Q_OBJECT

    // A project opened the way the file commands leave it: one document per
    // letter ("Schematic 1", "Schematic 2", "Board 1", "Info 1", ...), tab
    // `current` current, screen updates on, nothing modified.
    void open_project(const QString& layout, int current)
    {
        // The qualified name reaches the fixture's version; a plain call would find this function
        // again and recurse without end.
        window_fixture::open_project(layout, current);
        // moves() checks that updates are on after a move, which tells something only if they were
        // on before it.
        tabs()->setUpdatesEnabled(true);
        // Gives the tests of the window's mark a known start: a mark found later comes from the
        // step under test and not from opening the project.
        window->setWindowModified(false);
    }

    // Gives the document of the tab something to undo.
    void edit(int tab)
    {
        // The edited tab stays current afterwards, and a manager built next starts on its row.
        // Callers follow with update_tab_mark() to bring the "*" up to date.
        tabs()->setCurrentIndex(tab);
        QWidget* widget = tabs()->widget(tab);
        // A plain QUndoCommand does nothing when pushed, so the drawing stays as it was, but the
        // stack now has a step to undo. The stack owns the command. A tab that holds no view must
        // hold a QTextEdit, because the second cast is used without a check.
        if (auto* view = qobject_cast<myGraphicsView*>(widget))
            view->undo_stack.push(new QUndoCommand("Edit"));
        else
            qobject_cast<QTextEdit*>(widget)->insertPlainText("x");
    }

    static QStringList list_texts(win_doc_manager& manager)
    {
        QStringList texts;
        for (int i = 0; i < manager.list.count(); ++i)
            texts << manager.list.item(i)->text();
        return texts;
    }

    // Widget pointers identify the documents whatever their names and marks are, so a list taken
    // before a move can be compared with one taken after it.
    QList<QWidget*> tab_widgets()
    {
        QList<QWidget*> widgets;
        for (int i = 0; i < tabs()->count(); ++i)
            widgets << tabs()->widget(i);
        return widgets;
    }

    // The document the window treats as current.
    QWidget* current_document()
    {
        // Views and text editors are tracked by two separate pointers, and the kind says which one
        // counts. The casts give both branches the common type that the conditional needs.
        return window->current_document_kind() == doc_kinds::text
                   ? static_cast<QWidget*>(current_text_edit)
                   : static_cast<QWidget*>(current_view);
    }

    // What must hold whenever the manager is idle: row i is tab i by name,
    // the current row is the current tab and the window's current document.
    void check_in_step(win_doc_manager& manager)
    {
        // Names are read from the documents, since a tab's text may carry a "*" that the list
        // leaves out. A view keeps its name in a member, a text editor in its objectName.
        QStringList names;
        for (QWidget* widget : tab_widgets()) {
            auto* view = qobject_cast<myGraphicsView*>(widget);
            names << (view != nullptr ? view->name : widget->objectName());
        }
        // A failing QCOMPARE returns from this helper only: the test is recorded as failed, but
        // the caller goes on with its next statement.
        QCOMPARE(list_texts(manager), names);
        QCOMPARE(manager.list.currentRow(), tabs()->currentIndex());
        QCOMPARE(current_document(), tabs()->currentWidget());
        const int row = manager.list.currentRow();
        // With three rows, row 0 allows only down, row 1 both and row 2 only up. With a single
        // row, 0 > 0 and 0 < 0 are both false, so both buttons must be off.
        QCOMPARE(manager.up_button->isEnabled(), row > 0);
        QCOMPARE(manager.down_button->isEnabled(), row < manager.list.count() - 1);
    }

    // Plays the user of the name question: checks it and types the answer,
    // or cancels it when the answer is null.
    static prompt::dialog_responder type_name(const QString& expected_initial, const QString& name)
    {
        // Captured by value, because the responder is called after type_name() has returned and
        // its reference parameters may be gone by then.
        return [expected_initial, name](QDialog* dialog) {
            auto* question = qobject_cast<QInputDialog*>(dialog);
            // Zero is QDialog::Rejected. An unexpected dialog or a wrong caption therefore ends
            // like a cancel, and a row that expects a new name fails when the tab texts are
            // compared.
            if (question == nullptr)
                return 0;
            if (question->windowTitle() != "Tarnix" || question->labelText() != "New name:"
                || question->textValue() != expected_initial)
                return 0;
            // Null and empty differ here: QString() cancels, while "" goes on to be typed and
            // accepted. The rows "cancelled" and "empty" of rename_data() depend on this.
            if (name.isNull())
                return 0;
            question->setTextValue(name);
            question->accept();
            return question->result();
        };
    }

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }

    // Qt Test calls init() and cleanup() around each data row as well as each plain test, so no
    // row sees documents, marks or names left by the one before.
    void init() { start_window(); }

    void cleanup() { stop_window(); }

    // ---- the dialog itself -------------------------------------------------

    void slot_runs_the_manager_on_the_project()
    {
        open_project("SBT", 1);
        QString title;
        QStringList rows;
        // An item view without a current row reports -1, so -2 can only mean that the responder
        // never reached the manager.
        int current_row = -2;
        QWidget* parent = nullptr;
        // The values are copied out while the dialog is open and compared after the slot returns.
        // A failing QCOMPARE does a bare return, which does not fit a lambda that returns an int.
        prompt::set_dialog_responder([&](QDialog* dialog) {
            auto* manager = qobject_cast<win_doc_manager*>(dialog);
            if (manager == nullptr)
                return 0;
            title = manager->windowTitle();
            parent = manager->parentWidget();
            rows = list_texts(*manager);
            current_row = manager->list.currentRow();
            manager->accept();
            return manager->result();
        });
        window->project_documents_manager();
        QCOMPARE(title, QString("Documents Manager"));
        QCOMPARE(parent, static_cast<QWidget*>(window.get()));
        QCOMPARE(rows, (QStringList{"Schematic 1", "Board 1", "Info 1"}));
        QCOMPARE(current_row, 1);
        QCOMPARE(tabs()->currentIndex(), 1);
    }

    void list_names_carry_no_mark()
    {
        open_project("SBT", 0);
        edit(0);
        edit(2);
        window->update_tab_mark(0);
        window->update_tab_mark(2);
        QCOMPARE(tab_texts(), (QStringList{"Schematic 1*", "Board 1", "Info 1*"}));
        win_doc_manager manager(window.get(), modal_dialog_flags);
        QCOMPARE(list_texts(manager), (QStringList{"Schematic 1", "Board 1", "Info 1"}));
        // The second edit() left tab 2 current, and the manager takes its first row from there.
        QCOMPARE(manager.list.currentRow(), 2);
    }

    void choosing_a_row_switches_the_document()
    {
        open_project("SBTS", 0);
        win_doc_manager manager(window.get(), modal_dialog_flags);
        // Each row differs from the one before it, starting from tab 0, so each call is a real
        // change of row; selecting the current row again would signal nothing. The path visits a
        // text, a board and two sheets.
        for (int row : {2, 1, 3, 0}) {
            manager.list.setCurrentRow(row);
            QCOMPARE(tabs()->currentIndex(), row);
            check_in_step(manager);
        }
    }

    // ---- moving ------------------------------------------------------------

    void moves_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        // Old tab index of each tab after the move, and the new current row.
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<int>("current");

        // Read `order` by new position: {1, 0, 2} puts old tab 1, the board, first and old tab 0,
        // the sheet, second, while the text stays. The moved sheet is now at index 1, which is the
        // last column.
        QTest::newRow("down from row 0 of 3") << "SBT" << 0 << false << QList<int>{1, 0, 2} << 1;
        QTest::newRow("down from the middle") << "SBT" << 1 << false << QList<int>{0, 2, 1} << 2;
        QTest::newRow("up from the last row") << "SBT" << 2 << true << QList<int>{0, 2, 1} << 1;
        QTest::newRow("up to the top") << "TSB" << 1 << true << QList<int>{1, 0, 2} << 0;
        // The text at index 1 changes places with the second sheet, giving old tabs 0, 2, 1.
        // Documents of different kinds live in different lists, yet they have to pass each other
        // in the tabs.
        QTest::newRow("text past sheet") << "STS" << 1 << false << QList<int>{0, 2, 1} << 2;
        QTest::newRow("two rows up") << "BS" << 1 << true << QList<int>{1, 0} << 0;
        // A refused move is written as the unchanged order with the same current row, so moves()
        // needs no separate branch for it.
        QTest::newRow("first row up refused") << "SBT" << 0 << true << QList<int>{0, 1, 2} << 0;
        QTest::newRow("last row down refused") << "SBT" << 2 << false << QList<int>{0, 1, 2} << 2;
    }

    void moves()
    {
        QFETCH(QString, layout);
        QFETCH(int, row);
        QFETCH(bool, up);
        QFETCH(QList<int>, order);
        QFETCH(int, current);

        // The row to move is chosen through the current tab, because the manager selects that
        // tab's row when it is built.
        open_project(layout, row);
        // These are copies, so they keep the old order even if the move reorders the originals.
        const QList<QWidget*> before = tab_widgets();
        const QList<myGraphicsView*> sheets = sheet_views;
        const QList<myGraphicsView*> drawings = graphic_views;
        const QList<QTextEdit*> texts = text_documents;
        // The moved document has unsaved changes: its mark goes with it.
        edit(row);
        window->update_tab_mark(row);

        win_doc_manager manager(window.get(), modal_dialog_flags);
        QCOMPARE(manager.list.currentRow(), row);
        if (up)
            manager.up_doc();
        else
            manager.down_doc();

        // For the order {0, 2, 1} this builds before[0], before[2], before[1]. Comparing pointers
        // shows that the same widgets were moved and not replaced by new ones with equal names.
        QList<QWidget*> expected;
        for (int old : order)
            expected << before[old];
        QCOMPARE(tab_widgets(), expected);
        QCOMPARE(tabs()->currentIndex(), current);
        // The moved document stays the current one.
        QCOMPARE(tabs()->currentWidget(), before[row]);
        check_in_step(manager);
        // A tab widget left with updates off would stop repainting, although all the comparisons
        // above would still pass.
        QVERIFY(tabs()->updatesEnabled());
        QVERIFY(tabs()->tabText(current).endsWith('*'));
        // Any later recomputation of the window's mark still finds it.
        window->update_tab_mark(-1);
        QVERIFY(window->isWindowModified());
        // Only the moved document was edited, so a "*" on another tab would mean that the mark
        // stayed at the old position. The icon is checked on each tab, the moved one included,
        // since a tab inserted again without its icon shows none.
        for (int i = 0; i < tabs()->count(); ++i) {
            if (i != current)
                QVERIFY2(!tabs()->tabText(i).endsWith('*'), qPrintable(tabs()->tabText(i)));
            QVERIFY(!tabs()->tabIcon(i).isNull());
        }
        // The lists keep creation order.
        QCOMPARE(sheet_views, sheets);
        QCOMPARE(graphic_views, drawings);
        QCOMPARE(text_documents, texts);
    }

    // The file keeps the documents in tab order: a new order is a change to
    // save, and Close asks about it.  A refused move changes nothing.
    void a_move_marks_the_project_modified_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("moved");
        QTest::newRow("up") << 1 << true << true;
        QTest::newRow("down") << 1 << false << true;
        QTest::newRow("first row up refused") << 0 << true << false;
        QTest::newRow("last row down refused") << 2 << false << false;
    }

    void a_move_marks_the_project_modified()
    {
        QFETCH(int, row);
        QFETCH(bool, up);
        QFETCH(bool, moved);
        open_project("SBT", row);
        QVERIFY(!window->isWindowModified());
        {
            // The block ends the manager's life before the checks, so the change must be held by
            // the window and not by the dialog.
            win_doc_manager manager(window.get(), modal_dialog_flags);
            if (up)
                manager.up_doc();
            else
                manager.down_doc();
        }
        QCOMPARE(window->documents_changed, moved);
        QCOMPARE(window->isWindowModified(), moved);
        answer = 2;  // "&Cancel"
        // Drops whatever was recorded so far; the count below then covers maybe_save() alone.
        asked.clear();
        // After a move, one question is asked and Cancel makes maybe_save() return false. After a
        // refused move it returns true without asking.
        QCOMPARE(window->maybe_save(), !moved);
        QCOMPARE(asked.size(), moved ? 1 : 0);
    }

    void context_menu_offers_possible_moves_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("first") << 0 << false << true;
        QTest::newRow("middle") << 1 << true << true;
        QTest::newRow("last") << 2 << true << false;
    }

    void context_menu_offers_possible_moves()
    {
        QFETCH(int, row);
        QFETCH(bool, up);
        QFETCH(bool, down);
        open_project("SBT", row);
        win_doc_manager manager(window.get(), modal_dialog_flags);
        QCOMPARE(manager.up_button->isEnabled(), up);
        QCOMPARE(manager.down_button->isEnabled(), down);
        QStringList entries;
        for (QAction* action : manager.context_menu->actions())
            entries << (action->isSeparator() ? "-" : action->text());
        // The entries are the same for each row: a move that isn't possible is disabled, not left
        // out.
        QCOMPARE(entries,
                 (QStringList{"Add", "-", "Remove", "-", "Rename", "-", "Move Up", "Move Down"}));
        // The menu runs its own loop; close it as soon as it shows.
        QTimer::singleShot(0, manager.context_menu, &QMenu::close);
        // The call returns only after the timer has closed the menu, which is why the timer has to
        // be started first.
        manager.popup_menu(QPoint());
        // Read after popup_menu(), so a state that is set only as the menu opens counts too.
        QCOMPARE(manager.up_action->isEnabled(), up);
        QCOMPARE(manager.down_action->isEnabled(), down);
    }

    // ---- removing ----------------------------------------------------------

    void remove_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("row");
        // Index of the button pressed: 0 is "&Yes" and 1 is "&No". The rows with one document give
        // 0, though their box has no buttons to list.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("after");

        QTest::newRow("the last document")
            << "S" << 0 << 0 << "Can't erase all documents" << QStringList{"Schematic 1"};
        // The refusal depends on the number of documents and not on the kind: a lone board is kept
        // just as a lone sheet is.
        QTest::newRow("the last document, a board")
            << "B" << 0 << 0 << "Can't erase all documents" << QStringList{"Board 1"};
        QTest::newRow("yes") << "SBT" << 1 << 0 << "Do you want to definitively remove Board 1?"
                             << QStringList{"Schematic 1", "Info 1"};
        QTest::newRow("no") << "SBT" << 1 << 1 << "Do you want to definitively remove Board 1?"
                            << QStringList{"Schematic 1", "Board 1", "Info 1"};
        QTest::newRow("a text document")
            << "STS" << 1 << 0 << "Do you want to definitively remove Info 1?"
            << QStringList{"Schematic 1", "Schematic 2"};
        // Here no tab follows the removed one, so the current tab and row must both fall back to a
        // lower index; check_in_step() sees whether they agree.
        QTest::newRow("the last tab")
            << "SBT" << 2 << 0 << "Do you want to definitively remove Info 1?"
            << QStringList{"Schematic 1", "Board 1"};
    }

    void remove()
    {
        QFETCH(QString, layout);
        QFETCH(int, row);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, after);

        open_project(layout, row);
        win_doc_manager manager(window.get(), modal_dialog_flags);
        // The local variable made by QFETCH hides the fixture's member of the same name, so
        // `this->` is needed to set the reply that the message box will get.
        this->answer = answer;
        manager.remove_doc();

        // Comes before the uses of asked[0]: if no box was shown, the test returns here and
        // doesn't index an empty list.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, question);
        QCOMPARE(asked[0].icon, QMessageBox::Warning);
        // The layout has one letter per document, so its length tells whether this is the refusal,
        // titled "Error", or the yes/no question.
        if (layout.size() == 1) {
            QCOMPARE(asked[0].title, QString("Error"));
            QVERIFY(asked[0].buttons.isEmpty());
        } else {
            QCOMPARE(asked[0].title, QString("Tarnix"));
            QCOMPARE(asked[0].buttons, (QStringList{"&Yes", "&No"}));
            QCOMPARE(asked[0].default_button, 0);
            QCOMPARE(asked[0].escape_button, -1);
        }
        QCOMPARE(tab_texts(), after);
        check_in_step(manager);
        // A removal is a change to the project that Close must ask about.
        QCOMPARE(window->isWindowModified(), after.size() < layout.size());
    }

    void removing_the_board_lets_a_new_one_be_added()
    {
        open_project("SB", 1);
        win_doc_manager manager(window.get(), modal_dialog_flags);
        // Starts as true so that the first check passes only if the responder saw the add dialog
        // and found the board button disabled.
        bool board_offered = true;
        prompt::set_dialog_responder([&](QDialog* dialog) {
            auto* add = qobject_cast<win_add_document*>(dialog);
            if (add == nullptr)
                return 0;
            board_offered = add->kind_buttons[1]->isEnabled();
            if (!board_offered)
                return 0;
            add->kind_buttons[1]->setChecked(true);
            add->accept();
            return add->result();
        });
        // The project has its board already, so the responder cancels and the count stays at two.
        // The same responder serves the second add() below, where it finds the button enabled and
        // accepts.
        manager.add();
        QVERIFY(!board_offered);
        QCOMPARE(tabs()->count(), 2);

        // The cancelled add left row 1 current, so this removes the board. Both the pointer and
        // the name "Board 1" are free again for the next add().
        manager.remove_doc();
        QVERIFY(board_view == nullptr);
        manager.add();
        QVERIFY(board_offered);
        QCOMPARE(tab_texts(), (QStringList{"Schematic 1", "Board 1"}));
        QVERIFY(board_view != nullptr);
        QCOMPARE(tabs()->currentWidget(), static_cast<QWidget*>(board_view));
        check_in_step(manager);
    }

    // ---- renaming ----------------------------------------------------------

    void rename_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");  // null: the question is cancelled
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<bool>("modified");

        QTest::newRow("a sheet") << "SST" << 1 << "Power"
                                 << QStringList{"Schematic 1", "Power", "Info 1"} << false << true;
        QTest::newRow("a text document")
            << "SBT" << 2 << "Notes" << QStringList{"Schematic 1", "Board 1", "Notes"} << false
            << true;
        QTest::newRow("the board") << "SB" << 1 << "Main board"
                                   << QStringList{"Schematic 1", "Main board"} << false << true;
        // A document's own name is no clash with itself: no warning is given, and since nothing
        // changes, the project isn't marked either.
        QTest::newRow("its own name again")
            << "SB" << 0 << "Schematic 1" << QStringList{"Schematic 1", "Board 1"} << false
            << false;
        QTest::newRow("name of a sheet")
            << "SST" << 0 << "Schematic 2" << QStringList{"Schematic 1", "Schematic 2", "Info 1"}
            << true << false;
        // The clash is with a document of another kind, so a check within the boards alone would
        // miss it.
        QTest::newRow("name of a text, on a board")
            << "SBT" << 1 << "Info 1" << QStringList{"Schematic 1", "Board 1", "Info 1"} << true
            << false;
        // Names are compared with their case, so "schematic 1" may stand beside "Schematic 1".
        QTest::newRow("other case is another name")
            << "SB" << 1 << "schematic 1" << QStringList{"Schematic 1", "schematic 1"} << false
            << true;
        // An empty answer leaves the name as it was, without a warning. Adding a document differs:
        // add_data() has a row where the empty name is accepted.
        QTest::newRow("empty") << "SB" << 1 << "" << QStringList{"Schematic 1", "Board 1"} << false
                               << false;
        QTest::newRow("cancelled")
            << "SB" << 1 << QString() << QStringList{"Schematic 1", "Board 1"} << false << false;
    }

    void rename()
    {
        QFETCH(QString, layout);
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QStringList, after);
        QFETCH(bool, warned);
        QFETCH(bool, modified);

        open_project(layout, row);
        // Also gives the text that the name question must start with. Tab texts serve for that
        // because nothing is edited in this test and so no tab has a "*".
        const QStringList before = tab_texts();
        win_doc_manager manager(window.get(), modal_dialog_flags);
        prompt::set_dialog_responder(type_name(before[row], name));
        manager.rename_doc();

        QCOMPARE(tab_texts(), after);
        check_in_step(manager);
        // The name question goes through the dialog responder and isn't counted in `asked`; only
        // the warning about a used name is.
        QCOMPARE(asked.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(asked[0].title, QString("Error"));
            QCOMPARE(asked[0].text, QString("This name is already used in another document"));
        }
        // The documents' own names are what the file stores.
        for (int i = 0; i < tabs()->count(); ++i) {
            QWidget* widget = tabs()->widget(i);
            auto* view = qobject_cast<myGraphicsView*>(widget);
            QCOMPARE(view != nullptr ? view->name : widget->objectName(), after[i]);
        }
        QCOMPARE(window->isWindowModified(), modified);
    }

    // The tab keeps its "*" through a rename, and the window's mark survives
    // every later recomputation from the documents while anything is unsaved.
    void rename_keeps_the_marks_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("edited");

        QTest::newRow("edited sheet") << "SBT" << 0 << true;
        QTest::newRow("edited board") << "SBT" << 1 << true;
        QTest::newRow("edited text") << "SBT" << 2 << true;
        // No document has anything to undo here, so the window's mark can come from the rename
        // alone.
        QTest::newRow("unedited sheet") << "SBT" << 0 << false;
    }

    void rename_keeps_the_marks()
    {
        QFETCH(QString, layout);
        QFETCH(int, row);
        QFETCH(bool, edited);

        open_project(layout, row);
        if (edited) {
            edit(row);
            window->update_tab_mark(row);
            QVERIFY(tabs()->tabText(row).endsWith('*'));
        }
        win_doc_manager manager(window.get(), modal_dialog_flags);
        // Taken from the list and not from the tab, whose text may end in "*" at this point. The
        // question must offer the bare name.
        prompt::set_dialog_responder(type_name(manager.list.item(row)->text(), "Renamed"));
        manager.rename_doc();

        QCOMPARE(tabs()->tabText(row), QString(edited ? "Renamed*" : "Renamed"));
        QCOMPARE(manager.list.item(row)->text(), QString("Renamed"));
        QVERIFY(window->isWindowModified());
        // Another document's undo availability changing recomputes the mark;
        // the rename is still unsaved.
        const int other = row == 0 ? 1 : 0;
        // The other tab has no edits. In the unedited row, a mark worked out from the undo stacks
        // alone would be cleared by this call and the rename would be lost from view.
        window->update_tab_mark(other);
        QVERIFY(window->isWindowModified());
        QCOMPARE(tabs()->tabText(row), QString(edited ? "Renamed*" : "Renamed"));
        // Closing the file forgets the change.
        window->close_all_documents();
        QVERIFY(!window->documents_changed);
        QVERIFY(!window->isWindowModified());
    }

    void marks_follow_the_documents_undo_state()
    {
        open_project("SBT", 0);
        // Run with nothing edited: a recomputation must not set the mark by itself.
        window->update_tab_mark(-1);
        QVERIFY(!window->isWindowModified());
        edit(1);
        window->update_tab_mark(1);
        QCOMPARE(tab_texts(), (QStringList{"Schematic 1", "Board 1*", "Info 1"}));
        QVERIFY(window->isWindowModified());
        // A stale "*" on another tab counts for nothing.
        tabs()->setTabText(2, "Info 1*");
        // One command was pushed, so a single undo brings the board's stack back to its start.
        board_view->undo_stack.undo();
        // One call per tab: the first removes the board's "*", the second the one written onto tab
        // 2 by hand. With no edits left, the window's own mark goes too.
        window->update_tab_mark(1);
        window->update_tab_mark(2);
        QCOMPARE(tab_texts(), (QStringList{"Schematic 1", "Board 1", "Info 1"}));
        QVERIFY(!window->isWindowModified());
    }

    // ---- adding ------------------------------------------------------------

    void add_data()
    {
        QTest::addColumn<QString>("layout");
        // The number serves as the index into the dialog's buttons and name fields and as the
        // doc_kind value: 0 sheet, 1 board, 2 text.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");  // null: keep the proposed name
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("after");

        // "Schematic 1" is taken, so 2 is proposed, and the new tab goes to the end, not next to
        // the other sheet.
        QTest::newRow("a sheet as proposed")
            << "SBT" << 0 << QString() << true
            << QStringList{"Schematic 1", "Board 1", "Info 1", "Schematic 2"};
        QTest::newRow("a text as proposed")
            << "SBT" << 2 << QString() << true
            << QStringList{"Schematic 1", "Board 1", "Info 1", "Info 2"};
        QTest::newRow("a board as proposed")
            << "ST" << 1 << QString() << true << QStringList{"Schematic 1", "Info 1", "Board 1"};
        QTest::newRow("a named sheet")
            << "SB" << 0 << "Power" << true << QStringList{"Schematic 1", "Board 1", "Power"};
        QTest::newRow("a sheet named like the text")
            << "ST" << 0 << "Info 1" << false << QStringList{"Schematic 1", "Info 1"};
        QTest::newRow("a text named like the sheet")
            << "ST" << 2 << "Schematic 1" << false << QStringList{"Schematic 1", "Info 1"};
        QTest::newRow("an empty name") << "S" << 2 << "" << true << QStringList{"Schematic 1", ""};
    }

    void add()
    {
        QFETCH(QString, layout);
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QFETCH(QStringList, after);

        open_project(layout, 0);
        win_doc_manager manager(window.get(), modal_dialog_flags);
        // Neither Accepted (1) nor Rejected (0), so the comparison below fails if the add dialog
        // was never answered.
        int result = -1;
        prompt::set_dialog_responder([&](QDialog* dialog) {
            auto* add = qobject_cast<win_add_document*>(dialog);
            if (add == nullptr)
                return 0;
            add->kind_buttons[kind]->setChecked(true);
            // A null name leaves the proposal in the field, while an empty one replaces it with
            // nothing.
            if (!name.isNull())
                add->name_fields[kind]->setText(name);
            // For a used name, accept() warns and leaves the result at Rejected, so reading
            // result() afterwards tells the two outcomes apart.
            add->accept();
            result = add->result();
            return result;
        });
        manager.add();

        QCOMPARE(result, accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(tab_texts(), after);
        QCOMPARE(asked.size(), accepted ? 0 : 1);
        if (!accepted)
            QCOMPARE(asked[0].text, QString("This name is already used in another document"));
        check_in_step(manager);
        if (accepted) {
            QCOMPARE(tabs()->currentIndex(), tabs()->count() - 1);
            QCOMPARE(window->document_kind(tabs()->currentWidget()), doc_kind(kind));
        }
        QCOMPARE(window->isWindowModified(), accepted);
    }

    void add_dialog_proposes_free_names()
    {
        // Schematic 1, Schematic 3 and a text document named Board 1: names
        // of both kinds share one name space.
        open_project("SST", 0);
        // Set on the documents directly, while the tabs keep their old labels. The proposal
        // "Schematic 2" below therefore shows that the documents' names count, because a tab still
        // carries that text.
        static_cast<myGraphicsView*>(tabs()->widget(1))->name = "Schematic 3";
        tabs()->widget(2)->setObjectName("Board 1");
        win_add_document add(window.get(), modal_dialog_flags);
        QCOMPARE(add.windowTitle(), QString("Add"));
        // The lowest free number wins: with 1 and 3 taken the sheet gets 2, not 4. "Board 1"
        // belongs to the text, so the board gets 2, and that text no longer holds "Info 1", which
        // is free again.
        QCOMPARE(add.name_fields[0]->text(), QString("Schematic 2"));
        QCOMPARE(add.name_fields[1]->text(), QString("Board 2"));
        QCOMPARE(add.name_fields[2]->text(), QString("Info 1"));
        QVERIFY(add.kind_buttons[0]->isChecked());
        QVERIFY(add.kind_buttons[1]->isEnabled());
        QCOMPARE(add.name_fields[0]->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        QStringList texts;
        for (QRadioButton* button : add.kind_buttons)
            texts << button->text();
        QCOMPARE(texts, (QStringList{"New Schematic", "New Board", "New Info"}));

        // Only the chosen kind's field shows.
        const QList<QList<bool>> shown = {
            {true, false, false}, {false, true, false}, {false, false, true}, {true, false, false}};
        // Ends with 0 again to show that a field hidden by an earlier choice comes back.
        const int order[] = {0, 1, 2, 0};
        for (int step = 0; step < 4; ++step) {
            add.kind_buttons[order[step]]->setChecked(true);
            // Uses isHidden() because the dialog is never shown: isVisible() would be false for
            // all three fields, whichever kind is chosen.
            for (int kind = 0; kind < 3; ++kind)
                QCOMPARE(!add.name_fields[kind]->isHidden(), shown[step][kind]);
        }
    }

    void cancelling_the_add_dialog_changes_nothing()
    {
        open_project("SB", 1);
        win_doc_manager manager(window.get(), modal_dialog_flags);
        // Answers any dialog with Rejected and doesn't touch it, as a user would by pressing
        // Cancel at once.
        prompt::set_dialog_responder([](QDialog*) { return 0; });
        manager.add();
        QCOMPARE(tab_texts(), (QStringList{"Schematic 1", "Board 1"}));
        QCOMPARE(tabs()->currentIndex(), 1);
        QVERIFY(!window->isWindowModified());
        check_in_step(manager);
    }
};

}  // namespace

TARNIX_TEST(tst_doc_manager)
#include "tst_doc_manager.moc"
