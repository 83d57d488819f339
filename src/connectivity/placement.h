// Lining up the footprints that "Update Netlist" adds to the board: in rows
// beside the board, tallest first, on the board grid.
#pragma once

#include <QList>
#include <QPoint>
#include <functional>

struct component_data;

namespace connectivity {

// Snaps a point to the board grid (the board view's nearest_grid_point).
using grid_snap = std::function<QPoint(int x, int y)>;

// The footprints, sorted by the height of their stored box, tallest first
// (equal heights keep their order); the sort is stable.
QList<component_data*> tallest_first(const QList<component_data*>& footprints);

// Moves the footprints (in the order they were added) into rows starting at
// origin: each stands with its bottom edge on the row's y and its left edge
// at the row's running x, 5000 units after the one before; a row ends with
// the first footprint that would start more than 400000 units right of the
// origin, and the next row lies 5000 units beyond the tallest of the row
// before, toward smaller y.  A footprint whose row would reach above the
// scene starts a new column of rows, 5000 units right of the widest row
// before, again from the origin's y; one that still would not lie in the
// scene is held at its edge.  Every shift is snapped to the grid and then
// rounded to the grid size value grid_size (the board's grid number as set,
// thou or millimetres).  Anchor, member points and nodes move once each,
// then the members' geometry is recomputed.  No undo command.
void place_added_footprints(const QList<component_data*>& footprints, const QPoint& origin,
                            const grid_snap& snap, double grid_size);

// Moves a footprint by the offset: anchor, members' reference and end
// points and point lists, and every node its members sit on or end at,
// each node once; then recomputes the members' geometry.
void move_footprint(component_data* footprint, const QPoint& offset);

} // namespace connectivity
