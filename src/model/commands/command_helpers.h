// Small pieces the undo commands of commands_basic.cpp and
// commands_structural.cpp share.  Internal to the commands: nothing outside
// src/model/commands includes it.
#pragma once

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/records.h"

namespace command_helpers {

// Pins, pads, vias, ports and powers sit on their first node.
inline bool is_terminal_type(quint8 type)
{
    return type >= object_type::pin && type <= object_type::power;
}

}  // namespace command_helpers
