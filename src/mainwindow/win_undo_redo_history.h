// The modal "Undo/Redo History" of the current drawing document: its undo
// stack entry by entry.  Choosing an entry undoes or redoes the document to
// that point; the selection is cleared after every step.
#pragma once

#include <QDialog>
#include <QUndoView>

class QUndoStack;

// The toolkit's undo view, repainting the current document whenever its
// current entry (and so the stack's index) changes.
class myUndoView : public QUndoView {
    Q_OBJECT
public:
    myUndoView(QUndoStack* stack, QWidget* parent = nullptr);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

class win_undo_redo_history : public QDialog {
    Q_OBJECT
public:
    // Lists the undo stack of current_view.
    win_undo_redo_history(QWidget* parent, Qt::WindowFlags flags);

public slots:
    // The stack moved to index: nothing stays selected.
    void change_index(int index);
    // "Ok": clears the selection once more and closes.
    void accept() override;
};
