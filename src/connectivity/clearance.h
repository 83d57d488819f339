// The whole-board walks of the clearance engine over a document's object
// list (scene order): copper islands, object nets with their conflict
// marks, the realtime tests of a routed segment and the Insulation Check.
//
// Each walk comes in two forms that give identical results in identical
// order: the fast one (a spatial index over the copper boxes, union-find for
// the islands, touch lists sorted by scene index for the order-dependent net
// spreading) and the literal one that compares each reached object with
// every object of the list.  The literal forms stay for the tests and the
// benchmarks.  No walk recurses: a track of any length is walked with an
// explicit stack.  "Touch" is the pair test with all clearances 0; the
// walks pass zero clearances and leave the active ones alone.
#pragma once

#include "connectivity/copper_shapes.h"

#include <QList>
#include <vector>

struct object_data;

namespace connectivity {

using object_list = QList<object_data*>;

// Which objects of the list touch: for every copper object (by list
// index), the indices of the copper objects it touches, ascending; an empty
// list for objects that are not copper.  Object i's list is
// neighbours[start[i]] up to neighbours[start[i + 1]].
struct touch_table {
    std::vector<int> start;
    std::vector<int> neighbours;
    int size(int i) const { return start[i + 1] - start[i]; }
    const int* begin(int i) const { return neighbours.data() + start[i]; }
};
touch_table touch_table_of(const object_list& objects);

// island of every object: -1 off copper, 1, 2, 3 ... for touching copper in
// the order of each island's first member.
void number_copper_islands(const object_list& objects);
// The same numbering and the list's touch table from one walk of its copper
// (every touching pair is tested, where the numbering alone skips the pairs
// it has already joined).
touch_table number_copper_islands_and_touching(const object_list& objects);
void number_copper_islands_literal(const object_list& objects);

// The numberings above and island_fill_list tell the journals of the
// objects they write (note_island_writes, model/change_journal.h); so does
// anything else that writes island fields, but the incremental numbering
// that keeps them (island_update.h).

// Spreads start's island over the objects of the list it reaches through
// touching copper that has no island yet (island 0 or below); objects
// outside the list are neither tested nor changed.
void island_fill_list(const object_list& list, object_data* start);

// net of every object from its nodes (wires: node1, -1 when node2
// differs; pads and vias: their node; others 0), then spread over touching
// copper in scene order, -1 marking where nets meet.
void check_net_conflicts(const object_list& objects);
// The same, and the islands number_copper_islands gives, from the one walk
// of the copper's touching pairs (the pairs the nets leave out are tested
// as far as the numbering needs them).
void check_net_conflicts_and_number_islands(const object_list& objects);
void check_net_conflicts_literal(const object_list& objects);

// Whether the object keeps the clearances to every copper object of the list
// with another net.  A route without a net (-1) does not count copper
// without a net (0), nor its start node's terminal, as another net.
bool clear_of_other_nets(const object_list& objects, const object_data* object,
                         const clearances& c);
// The same with zero clearances: whether it touches copper of another net.
bool touches_no_other_net(const object_list& objects, const object_data* object);

// Sets highlighted on both objects of every pair of copper objects with
// different nets that comes too close.  Marks nothing else and clears
// nothing.
void mark_insulation_faults(const object_list& objects, const clearances& c);
void mark_insulation_faults_literal(const object_list& objects, const clearances& c);

}  // namespace connectivity
