#include "connectivity/ratsnest.h"

#include "connectivity/clearance.h"
#include "model/records.h"

#include <QHash>

#include <algorithm>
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

void prim(const std::vector<object_data*>& pads, int net, QVector<ratsnest_line>& lines)
{
    const int k = static_cast<int>(pads.size());
    if (k == 0)
        return;
    std::vector<char> joined(k, 0);
    std::vector<qint64> key(k, no_distance);
    std::vector<int> nearest(k, -1);
    int pending = k;
    // Joins every pending pad of the island, in scene order, and lowers the
    // keys of the others; later joined pads win only when strictly closer.
    auto join_island = [&](int island) {
        std::vector<int> added;
        for (int p = 0; p < k; ++p)
            if (!joined[p] && pads[p]->island == island) {
                joined[p] = 1;
                added.push_back(p);
                --pending;
            }
        for (int p = 0; p < k; ++p) {
            if (joined[p])
                continue;
            for (int j : added) {
                const qint64 d = node_distance(pads[p]->node1, pads[j]->node1);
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
    // above the others costs nothing.
    QHash<int, std::vector<object_data*>> by_net;
    std::vector<int> nets;
    for (object_data* o : objects) {
        if (o->type != object_type::pad || !o->node1 || o->node1->net <= 0)
            continue;
        auto it = by_net.find(o->node1->net);
        if (it == by_net.end()) {
            nets.push_back(o->node1->net);
            it = by_net.insert(o->node1->net, {});
        }
        it->push_back(o);
    }
    std::sort(nets.begin(), nets.end());
    for (int net : nets)
        prim(by_net.value(net), net, lines);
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
