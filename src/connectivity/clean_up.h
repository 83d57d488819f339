// "Clean Up": free tracks and vias of the board that connect nothing (on no
// copper layer, in copper reaching fewer than two pads, or doubling a
// connection other copper makes), found as plain functions over a scene's
// object list; win_main::clean_up_copper offers them group by group.
#pragma once

#include <QList>

struct object_data;

// The candidates of the run in progress, in scene order; and the members of
// the copper island under test.  Both live as long as the program.
extern QList<object_data*> clean_up_candidates;
extern QList<object_data*> clean_up_island;

namespace connectivity {

// The island number that marks the group being asked about.
constexpr int clean_up_group_mark = 10;

// The free wires and vias of the list (scene order, islands numbered) that
// Clean Up offers, in scene order: those on no copper layer, those whose
// island, less the candidates found before, holds fewer than two pads, and
// those without which the island's pads stay joined.  Of two tracks that
// double each other only the earlier is found.  The islands are as
// numbered afterwards.
//
// The fast form walks touch lists built once; the literal one gathers each
// island from the whole list and refills it with island_fill_list.  Both
// give the same candidates.
QList<object_data*> clean_up_candidates_of(const QList<object_data*>& objects);
QList<object_data*> clean_up_candidates_literal(const QList<object_data*>& objects);

// The group of the first candidate: that candidate and every candidate
// touching it, directly or through each other, in candidate order.  Their
// islands become clean_up_group_mark, every other candidate's -1.
QList<object_data*> clean_up_first_group(const QList<object_data*>& candidates);

} // namespace connectivity
