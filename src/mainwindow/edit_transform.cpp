// Transform, node and property commands.
#include "mainwindow/win_main.h"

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
