#include "connectivity/clearance.h"

#include "connectivity/spatial_index.h"
#include "model/records.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

namespace connectivity {

namespace {

const clearances zero;

bool touch(const object_data* a, const object_data* b)
{
    return !clearance_check(a, b, zero);
}

// What the fast walks know of a list: its copper objects (by list index,
// ascending), their pair-test records (taken once, so that no pair test lays
// out a text or an outline again), and the index over their reach boxes,
// each grown by `grow` so that every pair that may come within the
// clearance overlaps.  Copper object k of the walk is list index member[k];
// the index and the records count in k.
//
// The records, the boxes and the index are kept from one walk to the next (a
// walk of a large board would otherwise spend much of its time allocating
// and first touching them); a walk that starts while another holds them
// gets its own.
struct copper_index {
    struct store {
        std::vector<int> member;
        shape_cache shapes;
        std::vector<QRect> boxes;
        spatial_index index;
    };

    copper_index(const object_list& objects, int grow)
        : own(pool_in_use ? std::make_unique<store>() : nullptr), s(own ? *own : pool()),
          member(s.member), shapes(s.shapes), index(s.index)
    {
        if (!own)
            pool_in_use = true;
        const int n = objects.size();
        s.member.clear();
        for (int i = 0; i < n; ++i)
            if (is_copper(objects[i]))
                s.member.push_back(i);
        const int count = size();
        shapes.clear(count);
        std::vector<QRect>& boxes = s.boxes;
        boxes.resize(count);
        for (int k = 0; k < count; ++k) {
            shapes.add(objects[member[k]]);
            const QRect& r = shapes[k].reach;
            boxes[k] = QRect(QPoint(r.left() - grow, r.top() - grow),
                                          QPoint(r.right() + grow, r.bottom() + grow));
        }
        shapes.finish();
        // The index takes the boxes over and hands back its old list.
        s.index.build(std::move(boxes));
    }
    int size() const { return static_cast<int>(member.size()); }
    // The copper objects after k whose boxes meet k's, ascending.
    void later_candidates(int k, std::vector<int>& out) const
    {
        index.query_after(index.box(k), k, out);
    }
    bool touch(int k, int l) const { return !clearance_check(shapes[k], shapes[l], zero); }

    ~copper_index()
    {
        if (!own)
            pool_in_use = false;
    }
    copper_index(const copper_index&) = delete;
    copper_index& operator=(const copper_index&) = delete;

    static store& pool()
    {
        static store kept;
        return kept;
    }
    static inline bool pool_in_use = false;

    const std::unique_ptr<store> own;
    store& s;
    const std::vector<int>& member;
    shape_cache& shapes;
    const spatial_index& index;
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
    const std::vector<int>& member = ci.member;
    // The touching pairs (i, j), i < j, in ascending order of i and then j;
    // room for the few pairs per object a routed board has.
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(std::size_t(3) * ci.size());
    std::vector<int> candidates;
    for (int k = 0; k < ci.size(); ++k) {
        ci.later_candidates(k, candidates);
        for (int l : candidates)
            if (ci.touch(k, l))
                pairs.push_back({member[k], member[l]});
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
    copper_index ci(objects, 1);
    const int count = ci.size();
    // Union-find over the copper objects in list order: the root of every
    // island is its first member.
    std::vector<int> parent(count);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<int> candidates;
    for (int k = 0; k < count; ++k) {
        ci.later_candidates(k, candidates);
        for (int l : candidates) {
            const int rk = find_root(parent, k);
            const int rl = find_root(parent, l);
            if (rk != rl && ci.touch(k, l))
                parent[std::max(rk, rl)] = std::min(rk, rl);
        }
    }
    for (object_data* o : objects)
        o->island = -1;
    int next = 1;
    std::vector<int> number(count, -1);
    for (int k = 0; k < count; ++k) {
        const int root = find_root(parent, k);
        if (number[root] < 0)
            number[root] = next++;
        objects[ci.member[k]]->island = number[root];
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
    copper_index ci(objects, c.largest() + 1);
    const int count = ci.size();
    // The nets side by side, so that skipping a pair of one net reads no
    // object.
    std::vector<qint32> nets(count);
    for (int k = 0; k < count; ++k)
        nets[k] = objects[ci.member[k]]->net;
    std::vector<int> candidates;
    for (int k = 0; k < count; ++k) {
        ci.later_candidates(k, candidates);
        for (int l : candidates) {
            if (nets[k] == nets[l])
                continue;
            if (!clearance_check(ci.shapes[k], ci.shapes[l], c)) {
                objects[ci.member[k]]->highlighted = 1;
                objects[ci.member[l]]->highlighted = 1;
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
