// Values shared between the connectivity code (nets, ratsnest, routing
// checks) and the canvas.  The operations themselves are main-window
// functions (win_main.h).
#pragma once

#include <QList>
#include <QPoint>
#include <QVector>

struct node_data;
struct object_data;
class myGraphicsView;
class myGraphicsScene;
class QRect;

// One unrouted connection of the board: a line from the pad still to be
// joined to the pad already connected.
struct ratsnest_line {
    qint32 net = 0;
    node_data* node_to_join = nullptr;
    node_data* node_connected = nullptr;
};

// The board's unrouted connections.  The foreground paint reads it in order;
// ratsnest_all rebuilds it.
extern QVector<ratsnest_line> ratsnest_lines;
// Pad nodes the route being drawn may still join.
extern QList<node_data*> ratsnest_targets;
// Set while a track is routed from a pad whose net still has unconnected
// pads; the board's foreground then draws the dynamic ratsnest line from
// tracked_point to nearest_target.
extern quint8 dynamic_ratsnest_on;
extern QPoint nearest_target;

// Design-rule switches and clearances (length units).  A new board view sets
// the clearances to 5000 and both switches on; they are never saved.
struct drc_settings_data {
    quint8 drc_realtime = 0;
    quint8 drc_low_insulation = 0;
    qint32 clearance_line_line = 0;
    qint32 clearance_line_via = 0;
    qint32 clearance_via_via = 0;
    qint32 check_line_line = 0;
    qint32 check_line_via = 0;
    qint32 check_via_via = 0;
};
extern drc_settings_data drc_settings;

// Back to the start-up state: no ratsnest, no targets, switches and
// clearances zero.
void reset_connectivity_state();

// The work of win_main::link_components: clears the counterpart of every
// component of sheet_views and board_view, then links each footprint of the
// board with the symbol of equal idstamp, both ways (the last match in sheet
// order wins).  Without a board only the symbols are cleared.
void link_components();
// The work of win_main::walk_track: sets the highlight byte of the wire and
// of every wire reached from it through nodes with exactly two wires and no
// terminal, both ways, stopping at any other node or where the track closes
// on itself.  The box (when given) becomes the span of the marked wires' end
// points.  Nothing else changes.
// The marked wires are also appended to `marked` when given.
void walk_track(object_data* wire, QRect* box, QList<object_data*>* marked = nullptr);
// The work of win_main::ratsnest_all for the board's scene: its lines
// brought up to date from what its journal names (the scene's own look-up
// grids find the copper near an edit), the journal read to its end.
void scene_ratsnest(myGraphicsScene* scene, QVector<ratsnest_line>& lines);
// win_main::renumber_board_nets for a board just read: the same walk
// numbers its copper islands, which its scene keeps for the ratsnest.
void renumber_read_board_nets();
// The work of win_main::nearest_ratsnest_target: nearest_target becomes the
// position of the target nearest to the node (the first of equal distances);
// unchanged when there is no target.
void nearest_ratsnest_target(node_data* node);

namespace connectivity {
struct clearances;
}
// The three active clearances of drc_settings.
connectivity::clearances active_clearances();
// Numbers the copper islands of current_scene (island of every object).
void number_copper_islands();
// The object nets of the project's board, whichever document is current
// (the current document when there is no board): from the nodes, spread over
// touching copper, -1 where two nets meet.
void check_net_conflicts();

// The realtime tests of a routed segment: true when the object touches no
// copper of another net (all clearances 0), and true when it keeps the
// active clearances to every copper object of another net.  The object need
// not be in the scene.  A route without a net (-1) counts neither copper
// without a net (0) nor its start node's terminal as another net.
bool touches_no_other_net(const object_data* object);
bool clear_of_other_nets(const object_data* object);
// The Insulation Check of the current document: clears the selection and
// every mark, sets net_highlight and highlights both objects of every pair
// of copper objects of different nets closer than the active clearances.
void drc_check_all();

// The horizontal or vertical wire of the view's current layer, other than
// the view's new_wire, that passes strictly between its end points through
// the node's position; none when there is no such wire.
object_data* wire_through_node(myGraphicsView* view, node_data* node);
