// Copper islands kept up to date by what changed: after a move of tracks,
// pads or footprints, copper added to or taken out of the list, or a size
// or shape changed, only the copper around what changed is walked (as far
// as it takes to see whether the islands it left still hold together), and
// the numbers of the islands stay unless the islands themselves changed.
//
// The result is always the one number_copper_islands gives on the list as
// it is.  The shortcut is taken only while the geometry journal (geometry.h)
// names every change since the last numbering of the list (its inserts and
// removals among them), and the islands are still those the numbering left
// (no island field written since); in any other case the whole walk runs.
#pragma once

#include <QList>
#include <QRect>

#include <functional>
#include <vector>

struct object_data;

namespace connectivity {

// Puts into `out` the list position of every object whose box may meet the
// area (a superset, in any order): a look-up grid over the list's boxes.
using nearby_objects = std::function<void(const QRect& area, std::vector<int>& out)>;

// island of every object of the list, as number_copper_islands would set
// it.  Keeps, between calls, the list it numbered last (the list object,
// its storage and size), the journal's sequence number then and the count
// of island writes.  Without `near` the whole list is walked.
void update_copper_islands(const QList<object_data*>& objects, const nearby_objects& near);

// Forgets the last numbering: the next call walks the whole list.
void forget_copper_islands();

} // namespace connectivity
