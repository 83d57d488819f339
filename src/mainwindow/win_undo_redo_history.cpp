/*
 * Shows the current view's undo stack in a modal dialog and lets the user step the document
 * through it. Picking an entry makes the base view set the stack's index; the stack then signals
 * change_index, which clears the selection, and myUndoView::currentChanged repaints the canvas.
 * Steps take effect at once, so closing the dialog does not take them back.
 */
#include "mainwindow/win_undo_redo_history.h"

#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "model/documents.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUndoStack>

myUndoView::myUndoView(QUndoStack* stack, QWidget* parent) : QUndoView(stack, parent) {}

void myUndoView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QUndoView::currentChanged(current, previous);
    // The stack has stepped already; switching the updates off and on
    // repaints the canvas with the new state.
    if (current_view != nullptr) {
        current_view->setUpdatesEnabled(false);
        current_view->setUpdatesEnabled(true);
    }
}

win_undo_redo_history::win_undo_redo_history(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowTitle(tr("Undo/Redo History"));
    setModal(true);

    auto* grid = outer_layout(new QGridLayout(this));
    // With no current view the list gets a null stack and stays empty, and the indexChanged
    // connection below is skipped.
    QUndoStack* stack = current_view != nullptr ? &current_view->undo_stack : nullptr;
    auto* view = new myUndoView(stack);
    grid->addWidget(view, 0, 0);
    view->scrollToTop();

    QHBoxLayout* buttons = new_button_row();
    QPushButton* ok = add_row_button(buttons, tr("Ok"));
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &win_undo_redo_history::accept);
    grid->addLayout(buttons, 1, 0);

    if (stack != nullptr)
        connect(stack, &QUndoStack::indexChanged, this, &win_undo_redo_history::change_index);
}

void win_undo_redo_history::change_index(int index)
{
    Q_UNUSED(index);
    if (current_view != nullptr)
        current_view->clear_selection();
}

void win_undo_redo_history::accept()
{
    if (current_view != nullptr)
        current_view->clear_selection();
    QDialog::accept();
}
