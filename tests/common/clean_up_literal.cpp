/*
 * Works out which free objects could go without parting pads, then bundles those that touch. Both
 * steps use the objects' own island fields as scratch space for the fill: the search puts the
 * numbers back, the grouping overwrites them. Islands must therefore be numbered before the
 * search, and grouping comes after it.
 */
#include "clean_up_literal.h"

#include "connectivity/clean_up.h"
#include "connectivity/clearance.h"
#include "model/records.h"

#include <QSet>

namespace clean_up_literal {

QList<object_data*> candidates(const QList<object_data*>& objects)
{
    QList<object_data*> candidates;
    QSet<const object_data*> found;
    QList<object_data*> island;
    for (object_data* d : objects) {
        if (!connectivity::clean_up_may_offer(d))
            continue;
        bool candidate = d->island < 0;
        if (!candidate) {
            // The island's members that are no candidate yet, with its pads.
            island.clear();
            int pads = 0;
            object_data* last_pad = nullptr;
            for (object_data* member : objects) {
                // Candidates already found count as gone, so list order decides between equals.
                // With two tracks doubling one join between two pads, the first is found because
                // the second still joins them; the second is then tested without the first, leaves
                // a pad unreached and stays.
                if (member->island != d->island || found.contains(member))
                    continue;
                island.append(member);
                if (member->type == object_type::pad) {
                    ++pads;
                    last_pad = member;
                }
            }
            // With no pad or one pad there is no connection to lose, so no refill is needed.
            candidate = pads < 2;
            if (!candidate) {
                // Refilled from the last pad without d: every pad reached
                // means d joins nothing the rest does not.
                const int number = d->island;
                island.removeOne(d);
                for (object_data* member : std::as_const(island))
                    member->island = -1;
                last_pad->island = number;
                connectivity::island_fill_list(island, last_pad);
                candidate = true;
                for (object_data* member : std::as_const(island)) {
                    if (member->type == object_type::pad && member->island != number)
                        candidate = false;
                    // Restored even after a pad was missed, since later passes gather members by
                    // this number.
                    member->island = number;
                }
            }
        }
        if (candidate) {
            candidates.append(d);
            found.insert(d);
        }
    }
    return candidates;
}

QList<object_data*> first_group(const QList<object_data*>& candidates)
{
    QList<object_data*> group;
    if (candidates.isEmpty())
        return group;
    for (object_data* candidate : candidates)
        candidate->island = -1;
    object_data* first = candidates.first();
    first->island = connectivity::clean_up_group_mark;
    connectivity::island_fill_list(candidates, first);
    for (object_data* candidate : candidates) {
        if (candidate->island == connectivity::clean_up_group_mark)
            group.append(candidate);
    }
    return group;
}

QList<QList<object_data*>> groups(QList<object_data*> candidates)
{
    QList<QList<object_data*>> groups;
    // Each round removes at least the first candidate, which carries the mark itself, so the loop
    // ends.
    while (!candidates.isEmpty()) {
        groups.append(first_group(candidates));
        const QSet<object_data*> asked(groups.last().cbegin(), groups.last().cend());
        candidates.removeIf([&](object_data* o) { return asked.contains(o); });
    }
    return groups;
}

}  // namespace clean_up_literal
