// Net numbering of the board: the nets of free and via nodes spread from
// the pads over the tracks, then the object nets derived by the clearance
// engine.  Plain functions over nodes and objects; no window is needed.
#pragma once

#include <QList>

struct node_data;
struct object_data;

namespace connectivity {

// The node takes the net, and so does every node reached from it depth
// first over its wires (in list order) through free and via nodes whose net
// differs; a node with any other terminal keeps its own net.  Walked with an
// explicit stack, in the order of the recursive definition.
void propagate_net(node_data* node, int net);

// Renumbers a board: every node without a terminal, with a via, or with a
// pad of a footprint without counterpart gets net 0 (a pad of no footprint,
// which only a hand-edited file has, keeps the net it was read with);
// every pad of the object list (scene order) whose node has a net spreads
// it; then check_net_conflicts derives the object nets (with
// number_islands, check_net_conflicts_and_number_islands, which numbers the
// copper islands too).
void renumber_nets(const QList<node_data*>& nodes, const QList<object_data*>& objects,
                   bool number_islands = false);

}  // namespace connectivity
