// The program's one main window.
#pragma once

#include <QList>
#include <QMainWindow>

class QTabWidget;
class QProcess;
struct object_data;
struct component_data;

class win_main : public QMainWindow {
    Q_OBJECT
public:
    win_main();
    ~win_main() override;

    // Puts the window into the state of an open file of the given kind
    // (0 none, 1 project, 2 symbol file, 3 footprint file).
    void change_file_type(int type);

    bool move_macro_open = false;
    QTabWidget* document_tabs = nullptr;
    QList<object_data*> click_objects;
    QList<component_data*> click_components;
    bool project_menu_stale = false;
    quint8 last_tool[2] = {0, 0};
    bool operation_active = false;
    bool untitled = false;
    QProcess* assistant_process = nullptr;
};
