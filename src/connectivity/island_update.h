// Copper islands kept up to date by what changed: after a move of tracks,
// pads or footprints, copper added to or taken out of the list, or a size
// or shape changed, only the copper around what changed is walked (as far
// as it takes to see whether the islands it left still hold together), and
// only the objects whose island number changes are written.
//
// The islands are always those number_copper_islands finds on the list as
// it is: the same objects together.  Their numbers are names that stay
// while an island lasts: an island keeps its number as copper joins or
// leaves it; islands that meet take the lowest of their numbers; copper on
// its own and a piece broken off take new ones.  Only the whole walk (and,
// once the numbers run far past the islands, the update itself) numbers
// them 1, 2, 3 ... in the order of their first members again.  The shortcut is taken only while the
// list's change journal (model/change_journal.h) names every change since the last numbering (its
// inserts and removals among them), and the islands are still those the numbering left (no island
// write journaled since); in any other case, and where the walk around the changes would look at
// more than the whole walk, the whole walk runs.
#pragma once

#include <QList>
#include <QRect>

#include <functional>
#include <vector>

struct object_data;
class change_journal;
template <typename Record>
class list_places;

namespace connectivity {

// Puts into `out` the list position of every object whose box may meet the
// area (a superset, in any order): a look-up grid over the list's boxes.
using nearby_objects = std::function<void(const QRect& area, std::vector<int>& out)>;

// What the last numbering of one list left, kept beside the list (the
// scene keeps it with its journal).  A default one has numbered nothing.
struct copper_islands {
    bool valid = false;
    quint64 cursor = 0;  // the journal's end then
    int highest = 0;     // the highest island number given
    int numbered = 0;    // the islands when last numbered in order
    int widest = 0;      // the largest reach margin of the copper
};

// Which islands an update changed, for whoever keeps something per island
// (the ratsnest): every island of the last numbering that may have broken
// apart or joined another, by its number then.  The objects of an island
// not named stay together, with no others of the last numbering, under
// their number (copper that went in may join them; copper named by the
// journal may leave them).  After a whole walk, or a numbering afresh,
// nothing is named and `whole` is set.
struct island_changes {
    bool whole = false;
    std::vector<int> changed;
};

// island of every object of the list, the islands number_copper_islands
// would find, from what `last` left and what the list's journal names since.
// Without `near` the whole list is walked.  With `changes`, what changed.
// With `places` (the list's own), the objects the journal names are found
// by their places instead of by a pass over the list.
void update_copper_islands(copper_islands& last, const QList<object_data*>& objects,
                           const change_journal& journal, const nearby_objects& near,
                           island_changes* changes = nullptr,
                           list_places<object_data>* places = nullptr);

// After the list's islands were numbered by a whole walk
// (number_copper_islands, or a walk that numbers them as it does), the
// journal read to its end since: `last` takes what that numbering left, so
// that the next update follows the changes from there.
void islands_numbered(copper_islands& last, const QList<object_data*>& objects,
                      const change_journal& journal);

}  // namespace connectivity
