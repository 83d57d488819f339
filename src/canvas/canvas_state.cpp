#include "canvas/canvas_state.h"

QPoint drag_offset;
