// The main window's side of the canvas: what the views report to it.
#include "mainwindow/win_main.h"

// The edit and transform actions are enabled here once the edit commands
// exist; until then a selection change needs nothing of the window.
void win_main::change_selection()
{
}

// The Undo and Redo actions follow the current undo stack here once they
// exist.
void win_main::edit_can_undo_changed(bool can_undo)
{
    Q_UNUSED(can_undo);
}

void win_main::edit_can_redo_changed(bool can_redo)
{
    Q_UNUSED(can_redo);
}
