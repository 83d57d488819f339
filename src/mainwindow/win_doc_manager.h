// The modal "Documents Manager" of a project: adds, removes, renames and
// reorders the project's documents.  Every change acts at once on the main
// window's tabs and document lists; there is no Cancel.
#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPoint>

class QAction;
class QMenu;
class QPushButton;

class win_doc_manager : public QDialog {
    Q_OBJECT
public:
    win_doc_manager(QWidget* parent, Qt::WindowFlags flags);

    // Rebuilds the list from the main window's tabs and makes the current
    // tab's row current.
    void fill_list();

    QPushButton* add_button = nullptr;
    QPushButton* up_button = nullptr;    // icon only
    QPushButton* down_button = nullptr;  // icon only
    // Entries of the list's context menu.
    QAction* add_action = nullptr;
    QAction* remove_action = nullptr;
    QAction* rename_action = nullptr;
    QAction* up_action = nullptr;
    QAction* down_action = nullptr;
    QMenu* context_menu = nullptr;
    // One row per tab, in tab order: row i is tab i.  Its current row is
    // always the main window's current tab.
    QListWidget list;

public slots:
    void add();
    void remove_doc();
    void rename_doc();
    void up_doc();
    void down_doc();
    void changed_row(int row);
    void popup_menu(QPoint punto);
};
