// The Move To dialog and its command.
#include "mainwindow/win_main.h"

void win_main::actions_move_to() {}
