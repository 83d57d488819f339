// Placeholders of the window's slots whose commands are not written yet:
// the actions, menus and keys connect to them from the start, and until then
// they do nothing.  Each body moves to the file that implements it, grouped
// below by that file, and leaves this one.
#include "mainwindow/win_main.h"

// Clipboard and deletion commands.
void win_main::edit_cut() {}
void win_main::edit_copy() {}
void win_main::edit_paste() {}
void win_main::edit_delete() {}
void win_main::edit_duplicate() {}

// Selection commands and the select and node-edit modes.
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

// Transform, node and property commands.
void win_main::actions_rotate_r() {}
void win_main::actions_rotate_l() {}
void win_main::actions_mirror_h() {}
void win_main::actions_mirror_v() {}
void win_main::actions_wire_width() {}
void win_main::edit_change_side() {}
void win_main::edit_properties() {}
void win_main::documents_component_properties() {}
void win_main::edit_node_delete() {}
void win_main::edit_node_insert() {}
void win_main::edit_component_rotate_r() {}
void win_main::edit_component_rotate_l() {}
void win_main::edit_component_pad() {}

// Move To.
void win_main::actions_move_to() {}

// Find dialogs.
void win_main::edit_find() {}
void win_main::editor_find() {}
