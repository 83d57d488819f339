#include "connectivity/clearance.h"

#include "connectivity/spatial_index.h"
#include "model/records.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace connectivity {

namespace {

const clearances zero;

bool touch(const object_data* a, const object_data* b)
{
    return !clearance_check(a, b, zero);
}

// What the fast walks know of a list: which objects are copper, their
// pair-test records (taken once, so that no pair test lays out a text or
// an outline again), and the index over their reach boxes, each grown by
// `grow` so that every pair that may come within the clearance overlaps.
//
// The records are kept from one walk to the next (a walk of a large board
// would otherwise spend much of its time allocating them); a walk that
// starts while another holds them gets records of its own.
struct copper_index {
    copper_index(const object_list& objects, int grow)
        : shapes(pool_in_use ? own_shapes : pool()), holds_pool(!pool_in_use)
    {
        pool_in_use = true;
        const int n = objects.size();
        copper.resize(n);
        // Filled in place: an outline may point into its record.
        if (int(shapes.size()) < n)
            shapes.resize(n);
        std::vector<QRect> boxes(n);
        for (int i = 0; i < n; ++i) {
            copper[i] = is_copper(objects[i]);
            if (copper[i]) {
                cache_shape(objects[i], shapes[i]);
                const QRect& r = shapes[i].reach;
                boxes[i] = QRect(QPoint(r.left() - grow, r.top() - grow),
                                 QPoint(r.right() + grow, r.bottom() + grow));
            }
        }
        index.build(boxes);
    }
    // The copper objects after i whose boxes meet i's, ascending.
    void later_candidates(int i, std::vector<int>& out) const
    {
        index.query_after(index.box(i), i, out);
    }
    bool touch(int i, int j) const { return !clearance_check(shapes[i], shapes[j], zero); }

    ~copper_index()
    {
        if (holds_pool)
            pool_in_use = false;
    }
    copper_index(const copper_index&) = delete;
    copper_index& operator=(const copper_index&) = delete;

    static std::vector<cached_shape>& pool()
    {
        static std::vector<cached_shape> records;
        return records;
    }
    static inline bool pool_in_use = false;

    std::vector<cached_shape> own_shapes;
    std::vector<cached_shape>& shapes;
    const bool holds_pool;
    std::vector<char> copper;
    spatial_index index;
};

int find_root(std::vector<int>& parent, int i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// The spreading from one object, the same walk for both forms: `next`
// yields, for a frame, the next candidate index at or after its position
// (or -1 at the end) and advances the position.
template <class Next>
void net_spread(const object_list& objects, int start, Next next)
{
    if (objects[start]->net <= 0)
        return;
    struct frame {
        int object;
        int position;
    };
    std::vector<frame> stack{{start, 0}};
    while (!stack.empty()) {
        frame& f = stack.back();
        object_data* s = objects[f.object];
        const int ri = next(f.object, f.position);
        if (ri < 0) {
            stack.pop_back();
            continue;
        }
        object_data* r = objects[ri];
        if (r->net == s->net)
            continue;
        if (r->net == 0) {
            r->net = s->net;
            stack.push_back({ri, 0});  // f is invalid from here
        } else if (r->net > 0 && !r->owner) {
            r->net = -1;
        } else if (r->net > 0) {
            s->net = -1;
            if (s->owner)
                r->net = -1;
            stack.pop_back();
        }
    }
}

void nets_from_nodes(const object_list& objects)
{
    for (object_data* o : objects) {
        switch (o->type) {
        case object_type::wire:
            o->net = o->node1 ? o->node1->net : 0;
            if (o->node2 && o->node2->net != o->net)
                o->net = -1;
            break;
        case object_type::pad:
        case object_type::via:
            o->net = o->node1 ? o->node1->net : 0;
            break;
        default:
            o->net = 0;
            break;
        }
    }
}

} // namespace

touch_table touch_table_of(const object_list& objects)
{
    const int n = objects.size();
    copper_index ci(objects, 1);
    // The touching pairs (i, j), i < j, in ascending order of i and then j.
    std::vector<std::pair<int, int>> pairs;
    std::vector<int> candidates;
    for (int i = 0; i < n; ++i) {
        if (!ci.copper[i])
            continue;
        ci.later_candidates(i, candidates);
        for (int j : candidates)
            if (ci.touch(i, j))
                pairs.push_back({i, j});
    }
    touch_table t;
    t.start.assign(n + 1, 0);
    for (const auto& [i, j] : pairs) {
        ++t.start[i + 1];
        ++t.start[j + 1];
    }
    for (int i = 0; i < n; ++i)
        t.start[i + 1] += t.start[i];
    t.neighbours.resize(t.start[n]);
    std::vector<int> fill(t.start.begin(), t.start.end() - 1);
    // Object m meets its lower neighbours in pairs (x, m) before its higher
    // ones in pairs (m, j), each in ascending order: its list is ascending.
    for (const auto& [i, j] : pairs) {
        t.neighbours[fill[i]++] = j;
        t.neighbours[fill[j]++] = i;
    }
    return t;
}

void number_copper_islands(const object_list& objects)
{
    const int n = objects.size();
    copper_index ci(objects, 1);
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<int> candidates;
    for (int i = 0; i < n; ++i) {
        if (!ci.copper[i])
            continue;
        ci.later_candidates(i, candidates);
        for (int j : candidates) {
            const int ri = find_root(parent, i);
            const int rj = find_root(parent, j);
            if (ri != rj && ci.touch(i, j))
                parent[std::max(ri, rj)] = std::min(ri, rj);
        }
    }
    // The root of every island is its first member in list order.
    int next = 1;
    std::vector<int> number(n, -1);
    for (int i = 0; i < n; ++i) {
        if (!ci.copper[i]) {
            objects[i]->island = -1;
            continue;
        }
        const int root = find_root(parent, i);
        if (number[root] < 0)
            number[root] = next++;
        objects[i]->island = number[root];
    }
}

void number_copper_islands_literal(const object_list& objects)
{
    for (object_data* o : objects)
        o->island = -1;
    int next = 1;
    for (object_data* o : objects) {
        if (!is_copper(o) || o->island > 0)
            continue;
        o->island = next++;
        island_fill_list(objects, o);
    }
}

void island_fill_list(const object_list& list, object_data* start)
{
    struct frame {
        object_data* object;
        int position;
    };
    std::vector<frame> stack{{start, 0}};
    const int n = list.size();
    while (!stack.empty()) {
        frame& f = stack.back();
        if (f.position >= n) {
            stack.pop_back();
            continue;
        }
        object_data* r = list[f.position++];
        if (r->island > 0 || !is_copper(r) || !touch(f.object, r))
            continue;
        r->island = f.object->island;
        stack.push_back({r, 0});
    }
}

void check_net_conflicts(const object_list& objects)
{
    nets_from_nodes(objects);
    const touch_table lists = touch_table_of(objects);
    for (int i = 0; i < objects.size(); ++i) {
        if (lists.size(i) == 0 || objects[i]->net <= 0)
            continue;
        net_spread(objects, i, [&](int object, int& position) {
            return position < lists.size(object) ? lists.begin(object)[position++] : -1;
        });
    }
}

void check_net_conflicts_literal(const object_list& objects)
{
    nets_from_nodes(objects);
    const int n = objects.size();
    for (int i = 0; i < n; ++i) {
        if (!is_copper(objects[i]) || objects[i]->net <= 0)
            continue;
        net_spread(objects, i, [&](int object, int& position) {
            const object_data* s = objects[object];
            while (position < n) {
                const int r = position++;
                // The net test first: it is what the walk asks first, and
                // it is cheaper than the pair test.
                if (objects[r]->net != s->net && is_copper(objects[r]) &&
                    touch(s, objects[r]))
                    return r;
            }
            return -1;
        });
    }
}

bool clear_of_other_nets(const object_list& objects, const object_data* object,
                         const clearances& c)
{
    const object_data* own_terminal = object->node1 ? object->node1->terminal : nullptr;
    for (const object_data* r : objects) {
        if (r->net == object->net || r == own_terminal)
            continue;
        if (object->net == -1 && r->net == 0)
            continue;
        if (is_copper(r) && !clearance_check(object, r, c))
            return false;
    }
    return true;
}

bool touches_no_other_net(const object_list& objects, const object_data* object)
{
    return clear_of_other_nets(objects, object, zero);
}

void mark_insulation_faults(const object_list& objects, const clearances& c)
{
    const int n = objects.size();
    copper_index ci(objects, c.largest() + 1);
    // The nets side by side, so that skipping a pair of one net reads no
    // object.
    std::vector<qint32> nets(n);
    for (int i = 0; i < n; ++i)
        nets[i] = objects[i]->net;
    std::vector<int> candidates;
    for (int i = 0; i < n; ++i) {
        if (!ci.copper[i])
            continue;
        ci.later_candidates(i, candidates);
        for (int j : candidates) {
            if (nets[i] == nets[j])
                continue;
            if (!clearance_check(ci.shapes[i], ci.shapes[j], c)) {
                objects[i]->highlighted = 1;
                objects[j]->highlighted = 1;
            }
        }
    }
}

void mark_insulation_faults_literal(const object_list& objects, const clearances& c)
{
    const int n = objects.size();
    for (int i = 0; i < n; ++i) {
        object_data* a = objects[i];
        if (!is_copper(a))
            continue;
        for (int j = i + 1; j < n; ++j) {
            object_data* b = objects[j];
            if (a->net == b->net || !is_copper(b))
                continue;
            if (!clearance_check(a, b, c)) {
                a->highlighted = 1;
                b->highlighted = 1;
            }
        }
    }
}

} // namespace connectivity
