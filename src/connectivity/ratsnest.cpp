#include "connectivity/ratsnest.h"

#include "connectivity/clearance.h"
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

// Prim's method with a key per pad: key[p] is p's smallest distance to a
// joined pad and nearest[p] the first joined pad (in joining order) at that
// distance, since a later joined pad replaces it only when strictly closer.
// The next line comes from the pending pad of the smallest key, the first
// in scene order among equal keys: exactly the pair the all-pairs search
// meets first.  Small nets scan every pending pad for each joined one; large
// nets ask a tree over the pad positions for only the pending pads that a
// newly joined pad brings strictly closer, and a heap for the smallest key.
class prim_over_islands {
public:
    prim_over_islands(const std::vector<object_data*>& pads, int net,
                      QVector<ratsnest_line>& lines)
        : pads(pads), net(net), lines(lines), k(static_cast<int>(pads.size())),
          pending(k), joined(k, 0), key(k, no_distance), nearest(k, -1)
    {
    }

    void run()
    {
        if (k == 0)
            return;
        for (int p = 0; p < k; ++p)
            by_island.push_back({pads[p]->island, p});
        std::sort(by_island.begin(), by_island.end());
        use_tree = k >= 64 && coordinates_in_range();
        if (use_tree)
            build_tree();
        join_island(pads[0]->island);
        while (pending > 0) {
            const int best = next_pad();
            if (best < 0)
                break;
            lines.append({net, pads[best]->node1, pads[nearest[best]]->node1});
            join_island(pads[best]->island);
        }
    }

private:
    QPoint at(int p) const { return pads[p]->node1->point; }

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

    void lower_key(int p, int j)
    {
        const qint64 d = node_distance(pads[p]->node1, pads[j]->node1);
        if (d < key[p]) {
            key[p] = d;
            nearest[p] = j;
            if (use_tree)
                heap.push({d, p});
        }
    }

    // Joins every pad of the island (all pending, in scene order), then
    // lets each of them, in that order, lower the keys of the pending pads.
    void join_island(int island)
    {
        // The island's pads in scene order.
        const auto first = std::lower_bound(by_island.begin(), by_island.end(),
                                            std::pair<int, int>(island, -1));
        auto last = first;
        for (; last != by_island.end() && last->first == island; ++last) {
            joined[last->second] = 1;
            --pending;
        }
        for (auto it = first; it != last; ++it) {
            const int j = it->second;
            if (use_tree) {
                visit(0, j);
            } else {
                for (int p = 0; p < k; ++p)
                    if (!joined[p])
                        lower_key(p, j);
            }
        }
    }

    int next_pad()
    {
        if (!use_tree) {
            qint64 best = no_distance;
            int best_pad = -1;
            for (int p = 0; p < k; ++p)
                if (!joined[p] && key[p] < best) {
                    best = key[p];
                    best_pad = p;
                }
            return best_pad;
        }
        // The heap orders by (key, scene index); entries whose pad has
        // joined or whose key has dropped since are stale.
        while (!heap.empty()) {
            const auto [d, p] = heap.top();
            if (joined[p] || d != key[p]) {
                heap.pop();
                continue;
            }
            return d < no_distance ? p : -1;
        }
        return -1;
    }

    // A tree over the pads: each node holds a range of `order`, its bounds
    // and the largest key of its pending pads (an upper bound: joined pads
    // leave it only when their node is next visited).
    struct tree_node {
        int lo, hi;           // range of order
        int left = -1, right = -1;
        qint64 x0, y0, x1, y1;
        qint64 max_key;
    };

    void build_tree()
    {
        order.resize(k);
        std::iota(order.begin(), order.end(), 0);
        nodes.reserve(2 * k / leaf_size + 2);
        build(0, k);
    }

    int build(int lo, int hi)
    {
        const int index = static_cast<int>(nodes.size());
        nodes.push_back({lo, hi, -1, -1, 0, 0, 0, 0, no_distance});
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
            std::nth_element(order.begin() + lo, order.begin() + mid, order.begin() + hi,
                             [&](int a, int b) {
                                 return by_x ? at(a).x() < at(b).x() : at(a).y() < at(b).y();
                             });
            const int left = build(lo, mid);
            const int right = build(mid, hi);
            nodes[index].left = left;
            nodes[index].right = right;
        }
        return index;
    }

    // Lowers the keys of the pending pads under the node that pad j brings
    // strictly closer; refreshes the node's largest key on the way back.
    void visit(int n, int j)
    {
        tree_node& t = nodes[n];
        if (t.max_key < 0)
            return;
        const QPoint q = at(j);
        const qint64 dx = std::max<qint64>({t.x0 - q.x(), 0, q.x() - t.x1});
        const qint64 dy = std::max<qint64>({t.y0 - q.y(), 0, q.y() - t.y1});
        if (dx * dx + dy * dy >= t.max_key)
            return;  // no pending pad below is strictly closer to j than its key
        qint64 largest = -1;
        if (t.left < 0) {
            for (int i = t.lo; i < t.hi; ++i) {
                const int p = order[i];
                if (joined[p])
                    continue;
                lower_key(p, j);
                largest = std::max(largest, key[p]);
            }
        } else {
            visit(t.left, j);
            visit(t.right, j);
            largest = std::max(nodes[t.left].max_key, nodes[t.right].max_key);
        }
        nodes[n].max_key = largest;
    }

    static constexpr int leaf_size = 8;

    const std::vector<object_data*>& pads;
    const int net;
    QVector<ratsnest_line>& lines;
    const int k;
    int pending;
    std::vector<char> joined;
    std::vector<qint64> key;
    std::vector<int> nearest;
    std::vector<std::pair<int, int>> by_island;  // (island, pad), ascending
    bool use_tree = false;
    std::vector<int> order;
    std::vector<tree_node> nodes;
    std::priority_queue<std::pair<qint64, int>, std::vector<std::pair<qint64, int>>,
                        std::greater<>>
        heap;
};

void prim(const std::vector<object_data*>& pads, int net, QVector<ratsnest_line>& lines)
{
    prim_over_islands(pads, net, lines).run();
}

} // namespace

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

void ratsnest_all(const QList<object_data*>& objects, QVector<ratsnest_line>& lines)
{
    lines.clear();
    number_copper_islands(objects);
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
        prim(pads, net, lines);
        first = next;
    }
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

} // namespace connectivity
