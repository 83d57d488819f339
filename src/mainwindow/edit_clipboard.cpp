// Cut, Copy, Paste, Delete and Duplicate of the Edit menu.
#include "mainwindow/win_main.h"

void win_main::edit_cut() {}
void win_main::edit_copy() {}
void win_main::edit_paste() {}
void win_main::edit_delete() {}
void win_main::edit_duplicate() {}
