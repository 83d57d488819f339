// Lining up the footprints that "Update Netlist" adds to the board: in rows
// beside the board, tallest first, on the board grid.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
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
// before, toward smaller y.  Every shift is snapped to the grid and then
// rounded to the grid size value grid_size (the board's grid number as set,
// thou or millimetres).  Anchor, member points and nodes move once each,
// then the members' geometry is recomputed.  No undo command.
//
// The rows stay inside the scene: a row that would reach out of it starts a
// new column of rows, 5000 units beyond the widest row before, again from
// the origin's y.  When the scene above the board has no more room, the
// columns go on leftward from 5000 units left of the origin (rows mirrored,
// growing toward smaller x), and then below board_extent (the board's
// objects before the update; null for an empty board), 5000 units beneath
// it, rightward from the origin's x and then leftward, rows growing toward
// larger y.  When all of these are full, the rest start again in the first
// one, each over a footprint placed before (the update reports the
// collision), so that no spot of the board holds more than a few.  A
// footprint that finds no room at all (a board that fills the scene) stays
// where it is, held inside the scene.
void place_added_footprints(const QList<component_data*>& footprints, const QPoint& origin,
                            const QRect& board_extent, const grid_snap& snap, double grid_size);

// Moves a footprint by the offset: anchor, members' reference and end
// points and point lists, and every node its members sit on or end at,
// each node once; then recomputes the members' geometry.
void move_footprint(component_data* footprint, const QPoint& offset);

}  // namespace connectivity
