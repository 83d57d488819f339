// Copper islands kept up to date by what changed: after a move of tracks,
// pads or footprints, copper added to or taken out of the list, or a size
// or shape changed, only the copper around what changed is walked (as far
// as it takes to see whether the islands it left still hold together), and
// the numbers of the islands stay unless the islands themselves changed.
//
// The result is always the one number_copper_islands gives on the list as
// it is.  The shortcut is taken only while the list's change journal
// (model/change_journal.h) names every change since the last numbering
// (its inserts and removals among them), and the islands are still those
// the numbering left (no island write journaled since); in any other case,
// and where the walk around the changes would look at more than the whole
// walk, the whole walk runs.
#pragma once

#include <QList>
#include <QRect>

#include <functional>
#include <vector>

struct object_data;
class change_journal;

namespace connectivity {

// Puts into `out` the list position of every object whose box may meet the
// area (a superset, in any order): a look-up grid over the list's boxes.
using nearby_objects = std::function<void(const QRect& area, std::vector<int>& out)>;

// What the last numbering of one list left, kept beside the list (the
// scene keeps it with its journal).  A default one has numbered nothing.
struct copper_islands {
    bool valid = false;
    quint64 cursor = 0;  // the journal's end then
    int highest = 0;     // the highest island
    int widest = 0;      // the largest reach margin of the copper
    // The first member of each island (by number; only compared, never
    // read) and its list position as the journal stood at first_cursor:
    // while no island gains a member before its first or loses its first,
    // and none appears, goes or joins another, copper going in or out of
    // the list leaves every number as it was.
    std::vector<const object_data*> first;
    std::vector<int> first_position;
    quint64 first_cursor = 0;
};

// Which islands an update changed, for whoever keeps something per island
// (the ratsnest): every island of the last numbering that may have broken
// apart or joined another, named by its first member then (compared only:
// it may be gone since).  The objects of an island not named stay together
// and with no others of the last numbering (copper that went in may join
// them), and its first member stays first; only its number may change.
// After a whole walk nothing is named and `whole` is set.
struct island_changes {
    bool whole = false;
    std::vector<const object_data*> changed;
};

// island of every object of the list, as number_copper_islands would set
// it, from what `last` left and what the list's journal names since.
// Without `near` the whole list is walked.  With `changes`, what changed.
void update_copper_islands(copper_islands& last, const QList<object_data*>& objects,
                           const change_journal& journal, const nearby_objects& near,
                           island_changes* changes = nullptr);

}  // namespace connectivity
