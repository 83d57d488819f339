// Selection commands and the select and node-edit modes.
#include "mainwindow/win_main.h"

void win_main::edit_select_t() {}
void win_main::edit_select_c() {}
void win_main::edit_select_n() {}
void win_main::edit_select_all() {}
void win_main::actions_mode_drag() {}
void win_main::actions_mode_move() {}
void win_main::actions_edit_node_all_layers() {}
void win_main::actions_edit_node_active_layer() {}
void win_main::mainwindow_select_tab() {}
void win_main::mainwindow_select_spacebar() {}
