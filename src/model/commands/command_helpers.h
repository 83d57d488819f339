// Small pieces the undo commands of commands_basic.cpp and
// commands_structural.cpp share.  Internal to the commands: nothing outside
// src/model/commands includes it.
#pragma once

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/records.h"

namespace command_helpers {

// Marks what the next paints of current_view must recompute.
inline void mark_view(bool selection, bool ratsnest, bool moving_nodes)
{
    if (current_view == nullptr)
        return;
    if (selection)
        current_view->selection_dirty = 1;
    if (ratsnest)
        current_view->ratsnest_dirty = 1;
    if (moving_nodes)
        current_view->moving_nodes_dirty = 1;
}

// Pins, pads, vias, ports and powers sit on their first node.
inline bool is_terminal_type(quint8 type)
{
    return type >= object_type::pin && type <= object_type::power;
}

}  // namespace command_helpers
