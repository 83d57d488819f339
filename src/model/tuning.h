// How far the structures derived from a document's lists follow its edits
// before they build afresh: the limits in one place, with the relations
// between them checked here, so that changing one cannot quietly break
// another.  Each is used where its comment says.
//
// The change journal's readers (the paint's look-up grids, the places of
// the records, the islands, the node points and the ratsnest) each follow
// the entries after their own cursor; past a limit following costs more
// than a pass over the list, and they build afresh instead.
#pragma once

#include <cstddef>

namespace tuning {

// change_journal: the entries held at first.  When full the ring doubles
// while it holds fewer than its owner allows (hold_up_to), else the older
// half goes, so a reader at most half of it behind never loses track; one
// farther behind (following that many would cost more than building
// afresh) may.
constexpr std::size_t capacity = 4096;

// myGraphicsScene: up to this many objects that went into the list or left
// it in one pass are told to the journal one by one; more make its readers
// build afresh (which they would do anyway, past a few dozen edits).
constexpr std::size_t most_named_edits = 1024;
// myGraphicsScene: up to this many objects go into the list one by one (and
// are followed by the index) rather than in one merge over the whole list.
constexpr std::size_t few_inserts = 8;
// myGraphicsScene's look-up grids: more list edits than this between two
// paints rebuild them.
constexpr std::size_t most_list_edits = 1024;

// list_index (a look-up grid): every look-up also tests each changed entry;
// past this many the grid is built again.  Past the first few the changed
// entries have a small grid of their own, so that an edit of a block of a
// large list changes the entries it changed, not the whole grid: up to a
// sixteenth of the grid's entries, at least least_changed and at most
// most_changed (following a box change tests them one by one), are kept
// beside it.
constexpr std::size_t least_changed = 256;
constexpr std::size_t most_changed = 4096;
// list_index: changed entries past this many are looked up through their
// own grid.
constexpr std::size_t changed_by_grid = 64;
// list_index: every answer takes each entry through the edits noted since
// the positions were written; past this many they are written through them
// all.
constexpr std::size_t most_pending = 32;

// list_places: past this many list edits since the numbering, the next
// look-up numbers the list afresh (a pass over it, paid once for that many
// edits) instead of following them all for each record.
constexpr std::size_t most_followed = 1024;
// list_places: each record asked follows the edits since the numbering:
// past this many records a pass over a long list costs less.
constexpr std::size_t most_asked = 256;

// node_points: look-ups left to a pass over the node list before the table
// of the points is built.
constexpr int passes_before_build = 8;

// The ring drops its older half at once.
static_assert(capacity % 2 == 0 && capacity >= 2, "the journal keeps half of its ring");
// What one pass names fits the half of the ring that stays: a reader that
// had caught up before the pass (every paint reads to the end) never loses
// track of it.
static_assert(most_named_edits <= capacity / 2,
              "one pass's named edits stay within half the journal");
// Whatever the grids and the places follow, the journal still holds: a
// reader within half the ring never loses track.
static_assert(most_list_edits <= capacity / 2 && most_followed <= capacity / 2,
              "the readers follow no more than the journal keeps");
// The edits one pass names are followed, not rebuilt from.
static_assert(most_named_edits <= most_list_edits && most_named_edits <= most_followed,
              "a pass's named edits are followed by the grids and the places");
// Inserts one by one are each named, and a grid notes them one by one.
static_assert(few_inserts <= most_named_edits && few_inserts <= most_pending,
              "a few inserts are named and noted one by one");
// The records found by their places are few enough to be named one by one
// when they leave the list.
static_assert(most_asked <= most_named_edits, "records taken out by their places are named");
// A grid writes its pending edits through its entries long before it is
// crowded enough to be built again.
static_assert(most_pending <= least_changed, "pending edits settle before a grid rebuilds");
// The changed entries get their own grid before the grid is built again.
static_assert(changed_by_grid <= least_changed && least_changed <= most_changed,
              "changed entries are gridded before the grid rebuilds");
static_assert(passes_before_build >= 1, "the node points pass at least once before building");

}  // namespace tuning
