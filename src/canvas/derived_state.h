// What one document keeps derived from its objects and nodes, in one place:
// the change journal and everything that follows it.  The document's scene
// owns it (myGraphicsScene::derived); the view reaches it through its scene.
//
// One rule for every member but the journal: it follows the journal by a
// cursor of its own (the journal's end() when it was last brought up to
// date), walks what the journal names since, and builds afresh when the
// journal has lost track since or names more than following is worth.  A
// member is written only by the one updater named beside it; everyone else
// reads it, or asks the updater to bring it along first.
//
//   member                         cursor              updater (rebuilds too)
//   layer_boxes, layer_first,      objects_indexed     myGraphicsScene::
//     layer_last, indexed_order                          update_layer_index
//   terminal_boxes                 nodes_indexed       myGraphicsView::update_node_index
//   object_places, node_places     their numbering's   list_places::find
//   nodes_by_point                 its own             node_points::update
//   islands                        islands.cursor      connectivity::update_copper_islands
//                                                        (islands_numbered after the
//                                                        net walk of a board just read)
//   ratsnest                       ratsnest.cursor     connectivity::ratsnest_after_edits
//
// The journal itself is never rebuilt: the scene's and the view's list edits
// and the model's journaled setters (model/geometry.h, change_journal::add_to
// by the number each record carries) write it, and a change it cannot name
// makes it lose track.  layer_order_intact is no cache but a fact about the
// object list: change_object_layers clears it, rebuild_layer_index sets it
// again when it finds the order intact.
#pragma once

#include "canvas/list_index.h"
#include "connectivity/island_update.h"
#include "connectivity/ratsnest.h"
#include "model/change_journal.h"
#include "model/list_places.h"
#include "model/node_points.h"
#include "model/tables.h"

#include <QtGlobal>

class derived_state {
public:
    derived_state()
    {
        for (int l = 0; l < layer_count; ++l) {
            layer_first[l] = -1;
            layer_last[l] = -2;
        }
    }
    derived_state(const derived_state&) = delete;
    derived_state& operator=(const derived_state&) = delete;

    // Whether the ratsnest has read the journal to its end.
    bool ratsnest_read_all() const { return ratsnest.cursor == journal.end(); }

    // What changed in the document, in order.
    change_journal journal;

    // ---- the scene's look-up grids (myGraphicsScene::update_layer_index)
    // The objects of each layer with the boxes they had at the last rebuild
    // (the last entry holds the objects of layers outside the table); null
    // entries of the list are left out.
    list_index layer_boxes[layer_count + 1];
    // List index of the first and the last object of each layer, -1 and -2
    // for a layer without objects, so that a loop from first to last runs
    // zero times.  After an in-place layer change the range of a layer may
    // enclose objects of other layers: readers check each object's own layer.
    int layer_first[layer_count];
    int layer_last[layer_count];
    // True while the object list is known to be in non-increasing layer
    // order, so that an insert can find its place by bisection.
    bool layer_order_intact = true;
    // The journal's cursor and layer_order_intact at the last update.
    quint64 objects_indexed = 0;
    bool indexed_order = true;

    // ---- the view's node grid (myGraphicsView::update_node_index)
    // The positions in the view's nodes of the nodes with a terminal, looked
    // up by the terminals' boxes as they were at the last rebuild: what the
    // pad painters visit.
    list_index terminal_boxes;
    quint64 nodes_indexed = 0;

    // ---- places and points (each updated by its own look-up)
    // Where a few objects stand in the scene's list, and a few nodes in the
    // view's.
    list_places<object_data> object_places;
    list_places<node_data> node_places;
    // The listed nodes by their points.
    node_points nodes_by_point;

    // ---- the connectivity engine's (connectivity/island_update.h, ratsnest.h)
    // What the last numbering of the copper islands left.
    connectivity::copper_islands islands;
    // What the last ratsnest after edits found.
    connectivity::ratsnest_cache ratsnest;
};
