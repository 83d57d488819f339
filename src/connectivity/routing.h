// Interactive routing: the pieces of a segment commit that need no window.
// The commits themselves are main-window slots (win_main.h:
// connection_add_segment, connection_check_junction, connection_finish_here,
// connection_finish_on_via); they act on current_view and the canvas state.
#pragma once

#include <QPoint>
#include <QRect>

class QUndoStack;
struct node_data;
struct object_data;

namespace routing {

// The box the realtime clearance tests see for a segment from a to b drawn
// with the pen width: half the pen around the segment's extent, each edge
// truncated toward zero, corners inclusive.
QRect segment_test_box(const QPoint& a, const QPoint& b, double pen);

// Whether the node at a segment's end takes the route's net: a node made for
// the route, or one without a terminal.  A pad's or pin's net is the
// netlist's and changes only through its own undo command.
bool end_takes_route_net(const node_data* node, bool made_for_route);

// Whether a macro is being composed on the stack: it is listed, but neither
// undo nor redo is available while it is open.
bool macro_open(const QUndoStack& stack);

// The via "Finish on via" puts down at the point: layers, width, height and
// drill from the document style, number 0 with the text "0", round.  It
// sits on no node yet and is in no scene.
object_data* new_route_via(const QPoint& at);

}  // namespace routing
