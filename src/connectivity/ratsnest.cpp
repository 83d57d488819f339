#include "connectivity/ratsnest.h"

#include "connectivity/clearance.h"
#include "connectivity/island_update.h"
#include "model/change_journal.h"
#include "model/records.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <queue>
#include <utility>
#include <vector>

namespace connectivity {

namespace {

// The start value of every closest-pair search.
constexpr qint64 no_distance = 9000000000000000000LL;

qint64 node_distance(const node_data* a, const node_data* b)
{
    const qint64 dx = qint32(a->point.x() - b->point.x());
    const qint64 dy = qint32(a->point.y() - b->point.y());
    return dx * dx + dy * dy;
}

bool pad_of_net(const object_data* o, int net)
{
    return o->type == object_type::pad && o->node1 && o->node1->net == net;
}

// Prim's method over islands, giving exactly the pair the all-pairs search
// meets first: the smallest distance, then the first pending pad in scene
// order, then the first joined pad in joining order.
//
// Small nets keep a key per pending pad (its smallest distance to a joined
// pad, and the first joined pad at that distance, as a later joined pad
// replaces it only when strictly closer) and scan the keys for each line.
// Large nets turn it round: each joined pad knows its nearest pending pad
// (the first in scene order among equal distances), found in a tree over
// the pad positions, and a heap orders the joined pads by (distance,
// pending pad, joining order).  An entry whose pending pad has joined
// since is a lower bound of its joined pad's next one; it is asked again
// when it comes to the top, so the top is always the pair searched for.
class prim_over_islands {
public:
    prim_over_islands(const std::vector<object_data*>& pads, int net, QVector<ratsnest_line>& lines)
        : pads(pads), net(net), lines(lines), k(static_cast<int>(pads.size())), pending(k),
          joined(k, 0)
    {
    }

    void run()
    {
        if (k == 0)
            return;
        for (int p = 0; p < k; ++p)
            by_island.push_back({pads[p]->island, p});
        std::sort(by_island.begin(), by_island.end());
        if (k >= 64 && coordinates_in_range())
            run_with_tree();
        else
            run_with_keys();
    }

private:
    QPoint at(int p) const { return pads[p]->node1->point; }
    qint64 distance(int p, int q) const { return node_distance(pads[p]->node1, pads[q]->node1); }

    // Far enough inside the 32-bit range that the distances of the tree's
    // bounds are the distances node_distance computes.
    bool coordinates_in_range() const
    {
        constexpr int limit = 1 << 29;
        for (const object_data* o : pads) {
            const QPoint q = o->node1->point;
            if (std::abs(q.x()) >= limit || std::abs(q.y()) >= limit)
                return false;
        }
        return true;
    }

    // Marks every pad of the island joined (all pending until now) and
    // returns them, in scene order.
    std::pair<std::size_t, std::size_t> join(int island)
    {
        const auto first =
            std::lower_bound(by_island.begin(), by_island.end(), std::pair<int, int>(island, -1));
        auto last = first;
        for (; last != by_island.end() && last->first == island; ++last) {
            joined[last->second] = 1;
            --pending;
        }
        return {std::size_t(first - by_island.begin()), std::size_t(last - by_island.begin())};
    }

    void run_with_keys()
    {
        std::vector<qint64> key(k, no_distance);
        std::vector<int> nearest(k, -1);
        auto join_island = [&](int island) {
            const auto [first, last] = join(island);
            for (std::size_t i = first; i < last; ++i) {
                const int j = by_island[i].second;
                for (int p = 0; p < k; ++p) {
                    if (joined[p])
                        continue;
                    const qint64 d = distance(p, j);
                    if (d < key[p]) {
                        key[p] = d;
                        nearest[p] = j;
                    }
                }
            }
        };
        join_island(pads[0]->island);
        while (pending > 0) {
            qint64 best = no_distance;
            int best_pad = -1;
            for (int p = 0; p < k; ++p)
                if (!joined[p] && key[p] < best) {
                    best = key[p];
                    best_pad = p;
                }
            if (best_pad < 0)
                break;
            lines.append({net, pads[best_pad]->node1, pads[nearest[best_pad]]->node1});
            join_island(pads[best_pad]->island);
        }
    }

    struct candidate {
        qint64 distance;
        int pending_pad;
        int joined_rank;  // place in the joining order
        bool operator>(const candidate& o) const
        {
            if (distance != o.distance)
                return distance > o.distance;
            if (pending_pad != o.pending_pad)
                return pending_pad > o.pending_pad;
            return joined_rank > o.joined_rank;
        }
    };

    void run_with_tree()
    {
        build_tree();
        std::vector<int> joined_order;
        auto join_island = [&](int island) {
            const auto [first, last] = join(island);
            for (std::size_t i = first; i < last; ++i)
                leave_tree(by_island[i].second);
            for (std::size_t i = first; i < last; ++i) {
                joined_order.push_back(by_island[i].second);
                ask(static_cast<int>(joined_order.size()) - 1, joined_order.back());
            }
        };
        join_island(pads[0]->island);
        while (pending > 0 && !heap.empty()) {
            const candidate c = heap.top();
            heap.pop();
            const int j = joined_order[c.joined_rank];
            if (joined[c.pending_pad]) {
                ask(c.joined_rank, j);
                continue;
            }
            if (c.distance >= no_distance)
                break;
            lines.append({net, pads[c.pending_pad]->node1, pads[j]->node1});
            join_island(pads[c.pending_pad]->island);
            // The joined pad may still be the nearest to other pending pads.
            ask(c.joined_rank, j);
        }
    }

    // Queues joined pad j's nearest pending pad.
    void ask(int rank, int j)
    {
        best_distance = no_distance;
        best_pad = -1;
        nearest_pending(0, at(j), j);
        if (best_pad >= 0)
            heap.push({best_distance, best_pad, rank});
    }

    // A tree over the pads: each node holds a range of `order`, its bounds
    // and how many of its pads are pending.
    struct tree_node {
        int lo, hi;  // range of order
        int left = -1, right = -1, parent = -1;
        qint64 x0, y0, x1, y1;
        int pending;
    };

    void build_tree()
    {
        order.resize(k);
        std::iota(order.begin(), order.end(), 0);
        leaf_of.assign(k, -1);
        nodes.reserve(2 * k / leaf_size + 2);
        build(0, k, -1);
    }

    int build(int lo, int hi, int parent)
    {
        const int index = static_cast<int>(nodes.size());
        nodes.push_back({lo, hi, -1, -1, parent, 0, 0, 0, 0, hi - lo});
        qint64 x0 = at(order[lo]).x(), x1 = x0, y0 = at(order[lo]).y(), y1 = y0;
        for (int i = lo + 1; i < hi; ++i) {
            const QPoint q = at(order[i]);
            x0 = std::min<qint64>(x0, q.x());
            x1 = std::max<qint64>(x1, q.x());
            y0 = std::min<qint64>(y0, q.y());
            y1 = std::max<qint64>(y1, q.y());
        }
        nodes[index].x0 = x0;
        nodes[index].y0 = y0;
        nodes[index].x1 = x1;
        nodes[index].y1 = y1;
        if (hi - lo > leaf_size) {
            const bool by_x = x1 - x0 >= y1 - y0;
            const int mid = lo + (hi - lo) / 2;
            std::nth_element(
                order.begin() + lo, order.begin() + mid, order.begin() + hi,
                [&](int a, int b) { return by_x ? at(a).x() < at(b).x() : at(a).y() < at(b).y(); });
            const int left = build(lo, mid, index);
            const int right = build(mid, hi, index);
            nodes[index].left = left;
            nodes[index].right = right;
        } else {
            for (int i = lo; i < hi; ++i)
                leaf_of[order[i]] = index;
        }
        return index;
    }

    void leave_tree(int p)
    {
        for (int n = leaf_of[p]; n >= 0; n = nodes[n].parent)
            --nodes[n].pending;
    }

    qint64 box_distance(const tree_node& t, QPoint q) const
    {
        const qint64 dx = std::max<qint64>({t.x0 - q.x(), 0, q.x() - t.x1});
        const qint64 dy = std::max<qint64>({t.y0 - q.y(), 0, q.y() - t.y1});
        return dx * dx + dy * dy;
    }

    // The pending pad nearest to j under node n (the first in scene order
    // among equal distances) into best_distance / best_pad.
    void nearest_pending(int n, QPoint q, int j)
    {
        const tree_node& t = nodes[n];
        if (t.pending == 0 || box_distance(t, q) > best_distance)
            return;
        if (t.left < 0) {
            for (int i = t.lo; i < t.hi; ++i) {
                const int p = order[i];
                if (joined[p])
                    continue;
                const qint64 d = distance(p, j);
                if (d < best_distance || (d == best_distance && p < best_pad)) {
                    best_distance = d;
                    best_pad = p;
                }
            }
            return;
        }
        const bool left_first = box_distance(nodes[t.left], q) <= box_distance(nodes[t.right], q);
        const int a = left_first ? t.left : t.right;
        const int b = left_first ? t.right : t.left;
        nearest_pending(a, q, j);
        nearest_pending(b, q, j);
    }

    static constexpr int leaf_size = 8;

    const std::vector<object_data*>& pads;
    const int net;
    QVector<ratsnest_line>& lines;
    const int k;
    int pending;
    std::vector<char> joined;
    std::vector<std::pair<int, int>> by_island;  // (island, pad), ascending
    std::vector<int> order;
    std::vector<int> leaf_of;
    std::vector<tree_node> nodes;
    qint64 best_distance = no_distance;
    int best_pad = -1;
    std::priority_queue<candidate, std::vector<candidate>, std::greater<>> heap;
};

void prim(const std::vector<object_data*>& pads, int net, QVector<ratsnest_line>& lines)
{
    prim_over_islands(pads, net, lines).run();
}

}  // namespace

void ratsnest_net(const QList<object_data*>& objects, int net, QVector<ratsnest_line>& lines)
{
    std::vector<object_data*> pads;
    for (object_data* o : objects)
        if (pad_of_net(o, net))
            pads.push_back(o);
    prim(pads, net, lines);
}

void ratsnest_net_literal(const QList<object_data*>& objects, int net,
                          QVector<ratsnest_line>& lines)
{
    QList<object_data*> pending;
    for (object_data* o : objects)
        if (pad_of_net(o, net))
            pending.append(o);
    if (pending.isEmpty())
        return;
    QList<object_data*> joined;
    const int first_island = pending.first()->island;
    for (int i = 0; i < pending.size();) {
        if (pending[i]->island == first_island)
            joined.append(pending.takeAt(i));
        else
            ++i;
    }
    while (!pending.isEmpty()) {
        qint64 best = no_distance;
        object_data* bp = nullptr;
        object_data* bj = nullptr;
        for (object_data* p : pending)
            for (object_data* j : joined) {
                const qint64 d = node_distance(p->node1, j->node1);
                if (d < best) {
                    best = d;
                    bp = p;
                    bj = j;
                }
            }
        if (!bp)
            break;
        lines.append({net, bp->node1, bj->node1});
        const int island = bp->island;
        for (int i = 0; i < pending.size();) {
            if (pending[i]->island == island)
                joined.append(pending.takeAt(i));
            else
                ++i;
        }
    }
}

namespace {

// The lines of every net that a pad's node carries, in increasing net
// order, over the islands as numbered.
void lines_over_islands(const QList<object_data*>& objects, QVector<ratsnest_line>& lines)
{
    // Only the nets that pads carry, in increasing order: a net number far
    // above the others costs nothing.  (net, scene index) of every pad.
    std::vector<std::pair<int, int>> by_net;
    for (int i = 0; i < objects.size(); ++i) {
        const object_data* o = objects[i];
        if (o->type == object_type::pad && o->node1 && o->node1->net > 0)
            by_net.push_back({o->node1->net, i});
    }
    std::sort(by_net.begin(), by_net.end());
    std::vector<object_data*> pads;
    for (std::size_t first = 0; first < by_net.size();) {
        const int net = by_net[first].first;
        pads.clear();
        std::size_t next = first;
        for (; next < by_net.size() && by_net[next].first == net; ++next)
            pads.push_back(objects[by_net[next].second]);
        first = next;
        // A pad alone on its net joins nothing.
        if (pads.size() > 1)
            prim(pads, net, lines);
    }
}

// The cache's filing of the pads: every listed pad under its net, node and
// island, and the lines of the nets whose pads changed.
class ratsnest_filing {
public:
    ratsnest_filing(ratsnest_cache& cache, const copper_islands& islands,
                    const QList<object_data*>& objects, const nearby_objects& near)
        : cache_(cache), islands_(islands), objects_(objects), near_(near)
    {
    }

    // Whether the lines of some net changed (or every net was filed).
    bool lines_changed() const { return lines_changed_; }

    // Files every pad of the list afresh and finds the lines of every net;
    // the cache stays valid only while no pad is listed twice.
    void file_all()
    {
        cache_.pads.clear();
        cache_.pads_at_node.clear();
        cache_.pads_in_island.clear();
        cache_.pads_of_net.clear();
        cache_.lines_of_net.clear();
        lines_changed_ = true;
        cache_.valid = true;
        const auto pad_count =
            std::count_if(objects_.begin(), objects_.end(),
                          [](const object_data* o) { return o->type == object_type::pad; });
        cache_.pads.reserve(std::size_t(pad_count));
        cache_.pads_at_node.reserve(std::size_t(pad_count));
        for (object_data* o : objects_) {
            if (o->type != object_type::pad)
                continue;
            if (cache_.pads.contains(o))
                cache_.valid = false;
            else
                file(o);
        }
        // Filed in scene order: each net's pads are in order already.
        for (const auto& [net, pads] : cache_.pads_of_net)
            find_lines(net, pads);
    }

    // Files the pads again (each named once; each listed at most once
    // now, `alive` telling which) and finds the lines of the nets they
    // left or joined anew.  False where a pad's place in the list is not
    // found.
    bool file_again(const std::vector<std::pair<object_data*, bool>>& named)
    {
        std::vector<int> nets;
        for (const auto& [pad, alive] : named) {
            if (const ratsnest_cache::filed_pad* at = cache_.pads.find(pad)) {
                nets.push_back(at->net);
                unfile(pad, *at);
            }
            if (alive && pad->type == object_type::pad)
                nets.push_back(file(pad).net);
        }
        std::sort(nets.begin(), nets.end());
        nets.erase(std::unique(nets.begin(), nets.end()), nets.end());
        std::vector<std::pair<int, object_data*>> placed;
        std::vector<object_data*> pads;
        for (const int net : nets) {
            if (net <= 0)
                continue;
            lines_changed_ = cache_.lines_of_net.erase(net) != 0 || lines_changed_;
            const auto of_net = cache_.pads_of_net.find(net);
            if (of_net == cache_.pads_of_net.end() || of_net->second.size() < 2)
                continue;
            placed.clear();
            for (object_data* pad : of_net->second) {
                const int position = position_of(pad);
                if (position < 0)
                    return false;
                placed.push_back({position, pad});
            }
            std::sort(placed.begin(), placed.end());
            pads.clear();
            for (const auto& p : placed)
                pads.push_back(p.second);
            find_lines(net, pads);
        }
        return true;
    }

private:
    int island_of(const object_data* pad) const
    {
        const int island = pad->island;
        return island > 0 && island <= islands_.highest ? island : 0;
    }

    const ratsnest_cache::filed_pad& file(object_data* pad)
    {
        ratsnest_cache::filed_pad f{pad->node1 ? pad->node1->net : 0, pad->node1, island_of(pad),
                                    -1, -1};
        if (f.node != nullptr)
            cache_.pads_at_node.add(f.node, pad);
        if (f.net > 0) {
            std::vector<object_data*>& of_net = cache_.pads_of_net[f.net];
            f.net_slot = int(of_net.size());
            of_net.push_back(pad);
        }
        if (f.island > 0) {
            std::vector<object_data*>& in_island = cache_.pads_in_island[f.island];
            f.island_slot = int(in_island.size());
            in_island.push_back(pad);
        }
        return cache_.pads.add(pad, f);
    }

    // Takes the pad out of a list where the filing keeps its slot, the last
    // pad of the list taking its place.
    template <typename Key>
    void leave(std::unordered_map<Key, std::vector<object_data*>>& lists, Key key, int slot,
               int ratsnest_cache::filed_pad::*slot_of)
    {
        const auto list = lists.find(key);
        std::vector<object_data*>& pads = list->second;
        object_data* last = pads.back();
        pads[std::size_t(slot)] = last;
        cache_.pads.find(last)->*slot_of = slot;
        pads.pop_back();
        if (pads.empty())
            lists.erase(list);
    }

    // The filing is a copy: the table moves its entries as they go.
    void unfile(const object_data* pad, const ratsnest_cache::filed_pad f)
    {
        if (f.node != nullptr)
            cache_.pads_at_node.take(f.node, [&](const object_data* at) { return at == pad; });
        if (f.net > 0)
            leave(cache_.pads_of_net, f.net, f.net_slot, &ratsnest_cache::filed_pad::net_slot);
        if (f.island > 0)
            leave(cache_.pads_in_island, f.island, f.island_slot,
                  &ratsnest_cache::filed_pad::island_slot);
        cache_.pads.take(pad, [](const ratsnest_cache::filed_pad&) { return true; });
    }

    void find_lines(int net, const std::vector<object_data*>& pads)
    {
        if (pads.size() < 2)
            return;
        QVector<ratsnest_line> lines;
        prim(pads, net, lines);
        if (!lines.isEmpty()) {
            cache_.lines_of_net[net] = std::move(lines);
            lines_changed_ = true;
        }
    }

    // The pad's list position, from the look-up grid; -1 when not found.
    int position_of(const object_data* pad)
    {
        near_(pad->bbox, found_);
        for (const int p : found_) {
            if (p >= 0 && p < objects_.size() && objects_[p] == pad)
                return p;
        }
        return -1;
    }

    ratsnest_cache& cache_;
    bool lines_changed_ = false;
    const copper_islands& islands_;
    const QList<object_data*>& objects_;
    const nearby_objects& near_;
    std::vector<int> found_;
};

// The records the journal names since the cache's cursor that may be pads
// whose filing changed, each once, with whether each is listed now (only
// then is it read); false when the journal cannot tell or a pad may be
// listed twice.
bool pads_named(const ratsnest_cache& cache, const change_journal& journal,
                std::vector<std::pair<object_data*, bool>>& named)
{
    // How often each record went into the list less how often it left it.
    std::unordered_map<const object_data*, int> listed;
    std::vector<object_data*> records;
    bool islands_written = false;
    const bool told = journal.each_since(cache.cursor, [&](const change_journal::entry& e) {
        switch (e.kind) {
        case change_journal::entry::object_listed:
            listed[e.object] += e.inserted ? 1 : -1;
            records.push_back(e.object);
            break;
        case change_journal::entry::geometry: records.push_back(e.object); break;
        case change_journal::entry::terminal:
        case change_journal::entry::pad_net: {
            if (e.object != nullptr)
                records.push_back(e.object);
            cache.pads_at_node.each_of(e.node, [&](object_data* pad) { records.push_back(pad); });
            break;
        }
        case change_journal::entry::island_write: islands_written = true; break;
        default: break;
        }
    });
    if (!told || islands_written)
        return false;
    std::sort(records.begin(), records.end(), std::less<const object_data*>());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    for (object_data* r : records) {
        // Every listed pad is filed: a record not filed was no pad, or not
        // listed, at the last call; one that went in more often than it
        // left is listed now.
        const bool filed = cache.pads.contains(r);
        const auto edits = listed.find(r);
        const int went_in = edits != listed.end() ? edits->second : 0;
        const int now = filed ? 1 + went_in : went_in;
        if (now > 1 || (filed && now < 0))
            return false;
        if (filed || now == 1)
            named.push_back({r, now == 1});
    }
    return true;
}

}  // namespace

void ratsnest_all(const QList<object_data*>& objects, QVector<ratsnest_line>& lines)
{
    lines.clear();
    number_copper_islands(objects);
    lines_over_islands(objects, lines);
}

void ratsnest_after_edits(copper_islands& islands, ratsnest_cache& cache,
                          const change_journal& journal, const QList<object_data*>& objects,
                          const nearby_objects& near, QVector<ratsnest_line>& lines,
                          list_places<object_data>* places)
{
    std::vector<std::pair<object_data*, bool>> named;
    bool follow = cache.valid && near && islands.valid && islands.cursor == cache.cursor
                  && pads_named(cache, journal, named);
    island_changes changes;
    update_copper_islands(islands, objects, journal, near, &changes, places);
    ratsnest_filing filing(cache, islands, objects, near);
    if (follow && !changes.whole) {
        // The pads of the islands that broke apart or joined others.
        for (const int island : changes.changed) {
            const auto at = cache.pads_in_island.find(island);
            if (at == cache.pads_in_island.end())
                continue;
            for (object_data* pad : at->second)
                named.push_back({pad, true});
        }
        // Each once; a pad that left the list is named as gone.
        using named_pad = std::pair<object_data*, bool>;
        std::sort(named.begin(), named.end(), [](const named_pad& a, const named_pad& b) {
            return a.first != b.first ? std::less<const object_data*>()(a.first, b.first)
                                      : a.second < b.second;
        });
        named.erase(
            std::unique(named.begin(), named.end(),
                        [](const named_pad& a, const named_pad& b) { return a.first == b.first; }),
            named.end());
        follow = filing.file_again(named);
    }
    if (!follow || changes.whole)
        filing.file_all();
    cache.cursor = journal.end();
    if (filing.lines_changed()) {
        cache.lines.clear();
        for (const auto& [net, of_net] : cache.lines_of_net)
            cache.lines.append(of_net);
    }
    lines = cache.lines;
}

void ratsnest_all_literal(const QList<object_data*>& objects, QVector<ratsnest_line>& lines)
{
    lines.clear();
    int highest = 0;
    for (const object_data* o : objects)
        if (o->type == object_type::pad && o->node1)
            highest = std::max(highest, o->node1->net);
    number_copper_islands_literal(objects);
    for (int net = 1; net <= highest; ++net)
        ratsnest_net_literal(objects, net, lines);
}

void dynamic_ratsnest_targets(const QList<object_data*>& objects, const node_data* start,
                              int route_net, QList<node_data*>& targets, quint8& on)
{
    if (!start || !start->terminal || start->terminal->type != object_type::pad) {
        on = 0;
        return;
    }
    number_copper_islands(objects);
    targets.clear();
    const int island = start->terminal->island;
    for (object_data* o : objects)
        if (o->type == object_type::pad && o->node1 && o->net == route_net && o->island != island)
            targets.append(o->node1);
    on = targets.isEmpty() ? 0 : 1;
}

void nearest_ratsnest_target(const QList<node_data*>& targets, const node_data* node,
                             QPoint& nearest)
{
    if (!node)
        return;
    qint64 best = no_distance;
    for (const node_data* t : targets) {
        if (!t)
            continue;
        const qint64 d = node_distance(t, node);
        if (d < best) {
            best = d;
            nearest = t->point;
        }
    }
}

}  // namespace connectivity
