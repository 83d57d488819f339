// The undo history dialog: its entries, and that choosing one steps the
// current document's stack to it and leaves nothing selected.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_flags.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "mainwindow/win_undo_redo_history.h"
#include "model/commands/commands_basic.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QTest>
#include <QUndoStack>
#include <QUndoView>
#include <memory>

namespace {

class tst_undo_history : public QObject, protected window_test::window_fixture {
    Q_OBJECT

    // Each entry adds one rectangle, which its redo selects.
    void insert_rectangles(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* r = new object_data(object_type::rectangle);
            r->point1 = QPoint(20000 * i, 0);
            r->width = 5000;
            r->height = 3000;
            r->penwidth = 500;
            update_object_geometry(r);
            current_view->undo_stack.beginMacro("Insert Rectangle");
            current_view->undo_stack.push(new add_object(r));
            current_view->undo_stack.endMacro();
        }
    }

    static myUndoView* undo_view(win_undo_redo_history& dialog)
    {
        return dialog.findChild<myUndoView*>();
    }

    static QStringList entries(QUndoView* view)
    {
        QStringList texts;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            texts << view->model()->index(row, 0).data().toString();
        return texts;
    }

    static int selected_in_scene()
    {
        int n = 0;
        for (object_data* object : current_scene->objects())
            n += object->selected ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }

    void init()
    {
        start_window();
        open_project("S", 0);
        tabs()->setUpdatesEnabled(true);
    }

    void cleanup()
    {
        // Every rectangle back in the scene, which then frees it.
        if (current_view != nullptr)
            current_view->undo_stack.setIndex(current_view->undo_stack.count());
        stop_window();
    }

    void empty_history_shows_only_the_empty_entry()
    {
        win_undo_redo_history dialog(window.get(), modal_dialog_flags);
        QCOMPARE(dialog.windowTitle(), QString("Undo/Redo History"));
        QUndoView* view = undo_view(dialog);
        QVERIFY(view != nullptr);
        QCOMPARE(view->stack(), &current_view->undo_stack);
        QCOMPARE(entries(view), QStringList{view->emptyLabel()});
        QVERIFY(!view->emptyLabel().isEmpty());
    }

    void lists_the_commands_by_their_texts()
    {
        insert_rectangles(2);
        current_view->undo_stack.push(new QUndoCommand("Move"));
        win_undo_redo_history dialog(window.get(), modal_dialog_flags);
        QUndoView* view = undo_view(dialog);
        QCOMPARE(entries(view),
                 (QStringList{view->emptyLabel(), "Insert Rectangle", "Insert Rectangle", "Move"}));
        QCOMPARE(view->currentIndex().row(), 3);
    }

    // Rows to choose one after another, starting with all three commands
    // done; each step leaves the stack at that row and nothing selected,
    // also when redoing reselected what it added.
    void choosing_an_entry_steps_the_stack_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("the empty entry undoes all") << QList<int>{0};
        QTest::newRow("one back") << QList<int>{2};
        QTest::newRow("all undone, then redone") << QList<int>{0, 3};
        QTest::newRow("back and forth") << QList<int>{1, 2, 0, 1};
    }

    void choosing_an_entry_steps_the_stack()
    {
        QFETCH(QList<int>, rows);
        insert_rectangles(3);
        QUndoStack* stack = &current_view->undo_stack;
        QCOMPARE(int(current_view->selected_objects.size()), 3);

        win_undo_redo_history dialog(window.get(), modal_dialog_flags);
        myUndoView* view = undo_view(dialog);
        for (int row : rows) {
            const QString step = QString("row %1").arg(row);
            view->setCurrentIndex(view->model()->index(row, 0));
            QCOMPARE(stack->index(), row);
            QCOMPARE(int(current_scene->objects().size()), row);
            QVERIFY2(current_view->selected_objects.isEmpty(), qPrintable(step));
            QCOMPARE(selected_in_scene(), 0);
            QCOMPARE(stack->canUndo(), row > 0);
        }
        // The history closes on the document it left.
        QCOMPARE(stack->index(), rows.last());
    }

    // Steps in the history reach the tab's "*" and the window's mark as
    // Undo and Redo do.
    void undoing_all_unmarks_the_tab_data()
    {
        QTest::addColumn<bool>("other_edited");
        QTest::newRow("only this sheet edited") << false;
        QTest::newRow("another sheet edited too") << true;
    }

    void undoing_all_unmarks_the_tab()
    {
        QFETCH(bool, other_edited);
        window->add_document(doc_kinds::schematic, "Schematic 2");
        if (other_edited)
            insert_rectangles(1);
        window->document_tabs->setCurrentIndex(0);
        insert_rectangles(2);
        QCOMPARE(window->document_tabs->tabText(0), QString("Schematic 1*"));
        QVERIFY(window->isWindowModified());

        win_undo_redo_history dialog(window.get(), modal_dialog_flags);
        myUndoView* view = undo_view(dialog);
        view->setCurrentIndex(view->model()->index(0, 0));
        QCOMPARE(window->document_tabs->tabText(0), QString("Schematic 1"));
        QCOMPARE(window->isWindowModified(), other_edited);
        view->setCurrentIndex(view->model()->index(1, 0));
        QCOMPARE(window->document_tabs->tabText(0), QString("Schematic 1*"));
        QVERIFY(window->isWindowModified());
    }

    void ok_clears_the_selection_cancel_keeps_it_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Ok") << true;
        QTest::newRow("Esc") << false;
    }

    void ok_clears_the_selection_cancel_keeps_it()
    {
        QFETCH(bool, ok);
        insert_rectangles(2);
        win_undo_redo_history dialog(window.get(), modal_dialog_flags);
        current_view->select_all();
        QCOMPARE(int(current_view->selected_objects.size()), 2);
        if (ok)
            dialog.accept();
        else
            dialog.reject();
        QCOMPARE(current_view->selected_objects.isEmpty(), ok);
        QCOMPARE(dialog.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(current_view->undo_stack.index(), 2);
    }
};

}  // namespace

TARNIX_TEST(tst_undo_history)
#include "tst_undo_history.moc"
