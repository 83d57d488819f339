#include "canvas/canvas_state.h"

canvas_state_data canvas_state;
