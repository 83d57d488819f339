// "Clean Up": free tracks and vias of the board that connect nothing (on no
// copper layer, in copper reaching fewer than two pads, or doubling a
// connection other copper makes), found as plain functions over a scene's
// object list; win_main::clean_up_copper offers them group by group.
#pragma once

#include <QList>

struct object_data;

// The candidates of the run in progress, in scene order; lives as long as
// the program, empty between runs.
extern QList<object_data*> clean_up_candidates;

namespace connectivity {

// The island number that marks the group being asked about.
constexpr int clean_up_group_mark = 10;

// Whether Clean Up may ever offer the object: a wire or a via that belongs
// to no footprint.
bool clean_up_may_offer(const object_data* object);

// The free wires and vias of the list (scene order, islands numbered) that
// Clean Up offers, in scene order: those on no copper layer, those whose
// island holds fewer than two pads, and those without which (and without
// the candidates found before them) the island's pads stay joined.  Of two
// tracks that double each other only the earlier is found.  Islands are read, never
// changed.  Takes time about in proportion to the board (times the log of
// its wires and vias, twice), whatever the size of its islands.  Keeps its
// working memory (a few dozen bytes an object) for the next run on the same
// thread.
QList<object_data*> clean_up_candidates_of(const QList<object_data*>& objects);

// The groups Clean Up asks about, in the order it asks: the first candidate
// with every candidate touching it, directly or through each other; then
// the same for the first candidate left; and so on.  Each group lists its
// members in candidate order.  Islands are neither read nor changed.
QList<QList<object_data*>> clean_up_groups(const QList<object_data*>& candidates);

// What one Clean Up run asks about: the islands of the list numbered
// afresh, then its candidates and their groups, the same as the three calls
// give, from one walk of the list's copper.
struct clean_up_search {
    QList<object_data*> candidates;
    QList<QList<object_data*>> groups;
};
clean_up_search clean_up_search_of(const QList<object_data*>& objects);

}  // namespace connectivity
