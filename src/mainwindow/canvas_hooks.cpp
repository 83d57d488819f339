// The main window's side of the canvas: what the views report to it.
#include "mainwindow/win_main.h"

// The edit and transform actions are enabled here once the edit commands
// exist; until then a selection change needs nothing of the window.
void win_main::change_selection()
{
}
