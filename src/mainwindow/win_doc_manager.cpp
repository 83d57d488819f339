/*
 * Lets the user add, remove, rename and reorder the project's documents in a list that mirrors the
 * main window's tabs. Row i stands for tab i, and selecting a row makes its tab current; every
 * operation relies on this match and must restore it before it ends. Adding and removing rebuild
 * the list with fill_list, while renaming and moving edit the row and the tab side by side. Where
 * the list passes through temporary rows its signals are blocked, and changed_row is then called
 * by hand.
 */
#include "mainwindow/win_doc_manager.h"

#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/dialog_flags.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_add_document.h"
#include "mainwindow/win_main.h"

#include <QAction>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Any kind other than a sheet or a board, including none, gets the text document's icon.
QIcon kind_icon(doc_kind kind)
{
    switch (kind) {
    case doc_kinds::schematic: return QIcon(":/Resources/schematic.png");
    case doc_kinds::board: return QIcon(":/Resources/board.png");
    default: return QIcon(":/Resources/script.png");
    }
}

// The document's own name, which the tab text shows with or without "*".
QString document_name(QWidget* widget, doc_kind kind)
{
    // The cast is unchecked, so the kind must have been taken from this same widget. Sheets and
    // boards keep their name in the view, other documents in the Qt object name; rename_doc writes
    // to the same two places.
    if (kind == doc_kinds::schematic || kind == doc_kinds::board)
        return static_cast<myGraphicsView*>(widget)->name;
    return widget->objectName();
}

// Push buttons in a dialog are auto-default unless told otherwise. Turning that off keeps Enter on
// the Ok button even after one of these side buttons was used.
QPushButton* side_button(const QString& text, const char* icon)
{
    auto* button = new QPushButton(text);
    button->setIcon(QIcon(icon));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

void win_main::project_documents_manager()
{
    // A half-finished drawing operation is ended first, because the dialog can switch away from
    // the current view or remove it.
    if (current_view != nullptr)
        current_view->abort_operation();
    win_doc_manager dialog(this, modal_dialog_flags);
    prompt::exec_dialog(&dialog);
}

win_doc_manager::win_doc_manager(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Documents Manager"));
    setModal(true);

    auto* outer = outer_layout(new QGridLayout(this));

    auto* group = new QGroupBox(tr("Documents"));
    auto* grid = new QGridLayout(group);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setIconSize(QSize(24, 22));
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    // The row span of -1 stretches the list to the bottom edge of the grid, beside all the
    // buttons.
    grid->addWidget(&list, 0, 0, -1, 1);

    add_button = side_button(tr("Add"), ":/Resources/add.png");
    QPushButton* remove_button = side_button(tr("Remove"), ":/Resources/delete.png");
    QPushButton* rename_button = side_button(tr("Rename"), ":/Resources/textfield_rename.png");
    up_button = side_button(QString(), ":/Resources/arrow_up.png");
    down_button = side_button(QString(), ":/Resources/arrow_down.png");
    grid->addWidget(add_button, 0, 1);
    grid->addWidget(remove_button, 2, 1);
    grid->addWidget(rename_button, 4, 1);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(up_button);
    arrows->addWidget(down_button);
    grid->addLayout(arrows, 6, 1);
    // The empty last row takes the spare height, which keeps the buttons together at the top.
    grid->setRowStretch(7, 1);
    connect(add_button, &QPushButton::clicked, this, &win_doc_manager::add);
    connect(remove_button, &QPushButton::clicked, this, &win_doc_manager::remove_doc);
    connect(rename_button, &QPushButton::clicked, this, &win_doc_manager::rename_doc);
    connect(up_button, &QPushButton::clicked, this, &win_doc_manager::up_doc);
    connect(down_button, &QPushButton::clicked, this, &win_doc_manager::down_doc);
    outer->addWidget(group, 0, 0);

    QHBoxLayout* buttons = new_button_row();
    QPushButton* ok = add_row_button(buttons, tr("Ok"));
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    outer->addLayout(buttons, 1, 0, 1, -1);

    // The menu's actions run the same slots as the side buttons, so both routes share one set of
    // checks.
    context_menu = new QMenu(this);
    add_action = new QAction(tr("Add"), this);
    remove_action = new QAction(tr("Remove"), this);
    rename_action = new QAction(tr("Rename"), this);
    up_action = new QAction(tr("Move Up"), this);
    down_action = new QAction(tr("Move Down"), this);
    connect(add_action, &QAction::triggered, this, &win_doc_manager::add);
    connect(remove_action, &QAction::triggered, this, &win_doc_manager::remove_doc);
    connect(rename_action, &QAction::triggered, this, &win_doc_manager::rename_doc);
    connect(up_action, &QAction::triggered, this, &win_doc_manager::up_doc);
    connect(down_action, &QAction::triggered, this, &win_doc_manager::down_doc);
    context_menu->addAction(add_action);
    context_menu->addSeparator();
    context_menu->addAction(remove_action);
    context_menu->addSeparator();
    context_menu->addAction(rename_action);
    context_menu->addSeparator();
    context_menu->addAction(up_action);
    context_menu->addAction(down_action);

    connect(&list, &QWidget::customContextMenuRequested, this, &win_doc_manager::popup_menu);
    connect(&list, &QListWidget::currentRowChanged, this, &win_doc_manager::changed_row);
    // Comes last because it ends in changed_row, which uses the arrow buttons created above.
    fill_list();
}

// Rebuilds all rows from the tabs and selects the row of the current tab. Without a tab widget the
// list stays empty and current stays -1.
void win_doc_manager::fill_list()
{
    QTabWidget* tabs = main_window->document_tabs;
    // Clearing and refilling would move the list's current row through
    // other rows, and each such move would switch the window's document.
    int current = -1;
    {
        const QSignalBlocker blocker(&list);
        list.clear();
        if (tabs != nullptr) {
            current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                QWidget* widget = tabs->widget(i);
                const doc_kind kind = main_window->document_kind(widget);
                list.addItem(new QListWidgetItem(kind_icon(kind), document_name(widget, kind)));
            }
        }
        list.setCurrentRow(current);
    }
    // The blocked signal did not reach changed_row, so the arrow buttons are brought up to date
    // here. The tab index is already the current one and does not change.
    changed_row(current);
}

// Makes the row's tab current and sets the arrows. Of three rows, row 0 can only go down, row 1
// both ways and row 2 only up; row -1, for no selection, disables both and leaves the tabs alone.
void win_doc_manager::changed_row(int row)
{
    QTabWidget* tabs = main_window->document_tabs;
    if (row >= 0 && tabs != nullptr)
        tabs->setCurrentIndex(row);
    up_button->setEnabled(row > 0);
    down_button->setEnabled(row >= 0 && row < list.count() - 1);
}

// The move actions follow the current row, not the clicked point. The menu opens at the cursor's
// screen position, since punto is relative to the list. The enabled states are worked out on each
// opening, as moves and removals change them.
void win_doc_manager::popup_menu(QPoint punto)
{
    Q_UNUSED(punto);
    const int row = list.currentRow();
    up_action->setEnabled(row > 0);
    down_action->setEnabled(row >= 0 && row < list.count() - 1);
    context_menu->exec(QCursor::pos());
}

void win_doc_manager::add()
{
    win_add_document dialog(this, modal_dialog_flags);
    if (prompt::exec_dialog(&dialog) == QDialog::Accepted) {
        // The new document's tab is current, so its row becomes current.
        fill_list();
        list.setFocus();
    }
}

void win_doc_manager::remove_doc()
{
    // The last document is kept, so a project open in this dialog does not end up without one.
    if (list.count() == 1) {
        prompt::message_box(this, QMessageBox::Warning, tr("Error"),
                            tr("Can't erase all documents"));
        list.setFocus();
        return;
    }
    const int row = list.currentRow();
    if (row < 0)
        return;
    const int answer = prompt::message_box(
        this, QMessageBox::Warning, "Tarnix",
        tr("Do you want to definitively remove %1?").arg(list.item(row)->text()),
        {tr("&Yes"), tr("&No")}, 0, -1);
    // Only index 0, the Yes button, removes the document; 1 for No and -1 for a box closed without
    // a choice both leave it in place.
    if (answer == 0) {
        // The current row is the current tab.
        main_window->remove_document(row);
        main_window->documents_changed = true;
        main_window->update_tab_mark(-1);
    }
    // After a removal the later tabs have moved down by one, so the rows are rebuilt to match.
    // After a No this yields the same rows again.
    fill_list();
    list.setFocus();
}

// Asks for a name and, once it passes the check, writes it to the row, the document and the tab.
// Cancelling, an empty name or a refused name leaves all three as they were.
void win_doc_manager::rename_doc()
{
    const int row = list.currentRow();
    QTabWidget* tabs = main_window->document_tabs;
    if (row < 0 || tabs == nullptr || row >= tabs->count())
        return;
    QWidget* widget = tabs->widget(row);
    const doc_kind kind = main_window->document_kind(widget);
    if (kind == doc_kinds::none)
        return;
    const QString old_name = list.item(row)->text();

    QInputDialog question(this);
    question.setWindowTitle("Tarnix");
    question.setInputMode(QInputDialog::TextInput);
    question.setLabelText(tr("New name:"));
    question.setTextEchoMode(QLineEdit::Normal);
    question.setTextValue(old_name);
    if (prompt::exec_dialog(&question) != QDialog::Accepted)
        return;
    const QString name = question.textValue();
    if (name.isEmpty())
        return;
    // Passing the widget tells the check which document is being renamed.
    if (!main_window->check_document_name(name, widget)) {
        list.setFocus();
        return;
    }

    // The row is changed along with the document, because up_doc takes the tab's text from the
    // row.
    list.item(row)->setText(name);
    if (kind == doc_kinds::text)
        widget->setObjectName(name);
    else
        static_cast<myGraphicsView*>(widget)->name = name;
    // The file stores the names, so a new one is a change to save.
    if (name != old_name)
        main_window->documents_changed = true;
    // The tab keeps its "*" while the document can undo.
    main_window->update_tab_mark(row);
    list.setFocus();
}

// Moves the current document one place up, in the list and then in the tabs. With A, B, C and C
// current, the list becomes A, C, B and tab B is made current; C is taken out and put back at
// index 1, and is then made current again.
void win_doc_manager::up_doc()
{
    const int a = list.currentRow();
    QTabWidget* tabs = main_window->document_tabs;
    if (a <= 0 || tabs == nullptr || a >= tabs->count())
        return;

    // The list row first: tab a - 1 becomes current for a moment, so that
    // taking tab a out does not switch to a neighbour.
    {
        // Taking the item out makes the list choose another current row for a moment; unblocked,
        // that would switch the tab. takeItem hands the item over to this code and insertItem
        // gives it back to the list.
        const QSignalBlocker blocker(&list);
        QListWidgetItem* item = list.takeItem(a);
        list.insertItem(a - 1, item);
        list.setCurrentRow(a - 1);
    }
    changed_row(a - 1);

    tabs->setUpdatesEnabled(false);
    // The file stores the documents in tab order, so a new order is a change
    // to save.
    main_window->documents_changed = true;
    // The pointer is fetched before removeTab, which drops the page from the tabs but does not
    // delete it, so the same widget can be inserted again.
    QWidget* widget = tabs->widget(a);
    tabs->removeTab(a);
    // The row already sits at a - 1, so its text is the moved document's name. The tab gets the
    // bare name first, and update_tab_mark then deals with its mark.
    tabs->insertTab(a - 1, widget, kind_icon(main_window->document_kind(widget)),
                    list.item(a - 1)->text());
    main_window->update_tab_mark(a - 1);
    // The moved document becomes current again.
    tabs->setCurrentIndex(a - 1);
    tabs->setUpdatesEnabled(true);
}

void win_doc_manager::down_doc()
{
    // Moving down is done by moving the next row up. With A, B, C and A current, row 1 is
    // selected, up_doc makes the order B, A, C, and row 1 is selected again, which is now A.
    const int a = list.currentRow();
    QTabWidget* tabs = main_window->document_tabs;
    if (a < 0 || a >= list.count() - 1 || tabs == nullptr)
        return;
    // Painting stays off during the detour through the neighbour; up_doc turns it on again at its
    // end. It gets that far because a + 1 is above 0 and, with rows matching tabs, below the tab
    // count.
    tabs->setUpdatesEnabled(false);
    // Moving the next document up moves this one down.
    list.setCurrentRow(a + 1);
    up_doc();
    // up_doc leaves the neighbour current at row a, so the document the user chose is selected
    // again. The list's signal then makes its tab current and updates the arrows.
    list.setCurrentRow(a + 1);
}
