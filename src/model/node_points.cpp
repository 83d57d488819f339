/*
 * Keeps a hash table from point to listed nodes in step with the change journal. update() replays
 * the entries after cursor_ and must run before at(), which reads the table alone. When replay
 * fails or no table exists, update() returns false for a limited number of calls and then rebuilds
 * from the node list.
 */
#include "model/node_points.h"

#include "model/tuning.h"

void node_points::build(const QList<node_data*>& nodes)
{
    table_.clear();
    table_.reserve(std::size_t(nodes.size()));
    for (const node_data* node : nodes) {
        if (node != nullptr)
            table_.emplace(key(node->point), node);
    }
    built_ = true;
}

bool node_points::remove(const node_data* node, const QPoint& point)
{
    const auto [first, last] = table_.equal_range(key(point));
    for (auto it = first; it != last; ++it) {
        if (it->second == node) {
            table_.erase(it);
            return true;
        }
    }
    return false;
}

void node_points::move(const node_data* node, const QPoint& from, const QPoint& to)
{
    int listings = 0;
    // All listings are taken out before any is put back; with equal points, adding inside this
    // loop would never end.
    while (remove(node, from))
        ++listings;
    for (; listings > 0; --listings)
        table_.emplace(key(to), node);
}

bool node_points::update(const QList<node_data*>& nodes, const change_journal& journal)
{
    if (built_ && cursor_ == journal.end())
        return true;
    // A removal of a node the table does not hold at that point: the list
    // was changed past the journal, and only the list itself can tell.
    bool astray = !built_;
    if (!astray) {
        astray = !journal.each_since(cursor_, [&](const change_journal::entry& e) {
            // The table is already unusable, so the remaining entries are passed over.
            if (astray)
                return;
            if (e.kind == change_journal::entry::node_listed) {
                if (e.inserted)
                    table_.emplace(key(e.where), e.node);
                else
                    astray = !remove(e.node, e.where);
            } else if (e.kind == change_journal::entry::node_point) {
                move(e.node, e.where, e.moved_to);
            }
        });
    }
    // The cursor advances even on failure, since a rebuild reads the current list.
    cursor_ = journal.end();
    if (!astray)
        return true;
    // Clearing built_ makes the following calls come here too, until the count is used up.
    if (passes_ < tuning::passes_before_build) {
        ++passes_;
        table_.clear();
        built_ = false;
        return false;
    }
    passes_ = 0;
    build(nodes);
    return true;
}

void node_points::at(const QPoint& point, std::vector<const node_data*>& out) const
{
    const auto [first, last] = table_.equal_range(key(point));
    for (auto it = first; it != last; ++it)
        out.push_back(it->second);
}
