// The search and the grouping of Clean Up done the plain way, as the tests
// and benchmarks hold the program's forms against: each free wire or via
// gathers its island from the whole list and refills it from its last pad
// without itself; each group is spread over the candidates from the first
// one left.  Slow on large islands (the island once per wire, the refill
// once per member).
#pragma once

#include <QList>

struct object_data;

namespace clean_up_literal {

// The candidates in scene order, as connectivity::clean_up_candidates_of
// finds them.  The islands (numbered) are as they were afterwards.
QList<object_data*> candidates(const QList<object_data*>& objects);

// The group of the first candidate: that candidate and every candidate
// touching it, directly or through each other, in candidate order.  Their
// islands become the group mark, every other candidate's -1.
QList<object_data*> first_group(const QList<object_data*>& candidates);

// Every group in the order Clean Up asks about them: the first group, then
// the first group of the candidates left, and so on.
QList<QList<object_data*>> groups(QList<object_data*> candidates);

}  // namespace clean_up_literal
