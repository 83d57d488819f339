// The Find Component and Find Text dialogs and their commands.
#include "mainwindow/win_main.h"

void win_main::edit_find() {}
void win_main::editor_find() {}
