#include "connectivity/clearance.h"

#include "model/change_journal.h"

#include "model/spatial_index.h"
#include "model/records.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

namespace connectivity {

namespace {

const clearances zero;

bool touch(const object_data* a, const object_data* b) { return !clearance_check(a, b, zero); }

// A step of the net spreading: an object and the position of the next
// candidate in its list.
struct spread_frame {
    int object;
    int position;
};

// For every copper object of a walk (by walk order k), the ones it
// touches, ascending: object k's list is neighbours[start[k]] up to
// neighbours[start[k + 1]].
struct touch_lists {
    std::vector<int> start;
    std::vector<int> neighbours;
    int size(int k) const { return start[k + 1] - start[k]; }
    const int* begin(int k) const { return neighbours.data() + start[k]; }
};

int find_root(std::vector<int>& parent, int i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// Joins the islands of copper records k and l under the lower root, which
// keeps every island's root its first member whatever the order of the
// pairs.
void join_roots(std::vector<int>& parent, int k, int l)
{
    const int rk = find_root(parent, k);
    const int rl = find_root(parent, l);
    if (rk != rl)
        parent[std::max(rk, rl)] = std::min(rk, rl);
}

// What the fast walks know of a list: its copper objects (by list index,
// ascending), their pair-test records (taken once, so that no pair test lays
// out a text or an outline again), and the index over their reach boxes,
// each grown by `grow` so that every pair that may come within the
// clearance overlaps.  Copper object k of the walk is list index member(k);
// the index and the records count in k.
//
// The records, the boxes and the index are kept from one walk to the next (a
// walk of a large board would otherwise spend much of its time allocating
// and first touching them); a walk that starts while another holds them
// gets its own.
struct copper_index {
    struct store {
        shape_cache shapes;
        std::vector<QRect> boxes;
        spatial_index index;
        // Scratch space of the walks: the pairs kept in the grid's room
        // (which the next build gets back) and those kept beside it.
        std::vector<int> pair_room;
        std::vector<std::pair<int, int>> pairs;
        touch_lists lists;
        std::vector<spread_frame> stack;
    };

    copper_index(const object_list& objects, int grow)
        : copper_index(objects, grow, [](object_data*, bool) {})
    {
    }
    // The same, calling visit(object, copper) on every object of the list
    // first, in list order, in the one pass over the objects.
    template <class Visit>
    copper_index(const object_list& objects, int grow, Visit visit)
        : grow(grow), own(pool_in_use ? std::make_unique<store>() : nullptr),
          s(own ? *own : pool()), shapes(s.shapes), index(s.index)
    {
        if (!own)
            pool_in_use = true;
        const int n = objects.size();
        shapes.clear(n);
        std::vector<QRect>& boxes = s.boxes;
        boxes.clear();
        boxes.reserve(n);
        for (int i = 0; i < n; ++i) {
            object_data* o = objects[i];
            const bool copper = is_copper(o);
            visit(o, copper);
            if (!copper)
                continue;
            const QRect r = shapes.add(o, i);
            boxes.push_back(QRect(QPoint(r.left() - grow, r.top() - grow),
                                  QPoint(r.right() + grow, r.bottom() + grow)));
        }
        shapes.finish();
        // The index takes the boxes over and hands back its old list.  Four
        // boxes a cell: fewer cells per box (a smaller, quicker build, and
        // a grid that takes less room while the whole document is held)
        // for a few more boxes looked at per pair; on routed boards the
        // walks came out as quick as with two, or quicker.
        s.index.build(std::move(boxes), 4);
    }
    int size() const { return shapes.size(); }
    // The list index of copper object k.
    int member(int k) const { return shapes[k].list_index; }
    // Record k's reach box: its box in the index, less the growth.
    QRect reach(int k) const
    {
        const QRect& b = index.box(k);
        return QRect(QPoint(b.left() + grow, b.top() + grow),
                     QPoint(b.right() - grow, b.bottom() - grow));
    }
    // The pair test on records k and l.
    bool clear(int k, int l, const clearances& c) const
    {
        return clearance_check(shapes[k], reach(k), shapes[l], reach(l), c);
    }
    bool touch(int k, int l) const { return !clear(k, l, zero); }

    // Fills `out` with the touching pairs (k, l) of records for which
    // asked(k) and asked_pair(k, l) hold (k < l; the pair test runs only on
    // those), listed at both records in ascending order.  Empties the
    // index: the reach boxes stay, the pair tests still work, unless
    // `last` says that nothing asks for them after this walk: then the
    // boxes go before the lists are made.  `spare`, when given, is a list
    // the asked tests read and nothing needs afterwards: the list starts go
    // into its room.  `islands`, when given, is a union-find over the
    // records (each its own root to begin with) that the walk joins as
    // number_copper_islands does, testing besides the pairs asked those it
    // has not joined yet.
    template <class AskedObject, class AskedPair>
    void touching(AskedObject asked, AskedPair asked_pair, touch_lists& out,
                  std::vector<int>* spare = nullptr, std::vector<int>* islands = nullptr,
                  bool last = false)
    {
        const int count = size();
        // The pairs go into the grid's room as the walk leaves it behind,
        // the first few beside it.
        std::vector<std::pair<int, int>>& spill = s.pairs;
        spill.clear();
        std::vector<int>& room = s.pair_room;
        std::size_t stored = 0;
        if (islands == nullptr) {
            stored = s.index.keep_meeting_pairs(
                [&](int k, int l) { return asked(k) && asked_pair(k, l) && touch(k, l); }, room,
                spill);
        } else {
            std::vector<int>& parent = *islands;
            stored = s.index.keep_meeting_pairs(
                [&](int k, int l) {
                    const bool wanted = asked(k) && asked_pair(k, l);
                    const bool apart = find_root(parent, k) != find_root(parent, l);
                    if (!(wanted || apart) || !touch(k, l))
                        return false;
                    if (apart)
                        join_roots(parent, k, l);
                    return wanted;
                },
                room, spill);
        }
        if (last) {
            // The index takes an empty list and hands the boxes over, to go.
            std::vector<QRect> boxes;
            s.index.build(std::move(boxes));
        }
        if (spare && spare->capacity() > std::size_t(count))
            out.start.swap(*spare);
        // Counts per record, then each list's end; filling moves every end
        // back to its list's start.
        const int* kept = room.data();
        const auto each_pair = [&](auto f) {
            for (std::size_t e = 0; e < 2 * stored; e += 2)
                f(kept[e], kept[e + 1]);
            for (const auto& [k, l] : spill)
                f(k, l);
        };
        out.start.assign(count + 1, 0);
        each_pair([&](int k, int l) {
            ++out.start[k];
            ++out.start[l];
        });
        for (int k = 0; k < count; ++k)
            out.start[k + 1] += out.start[k];
        out.neighbours.resize(out.start[count]);
        each_pair([&](int k, int l) {
            out.neighbours[--out.start[k]] = l;
            out.neighbours[--out.start[l]] = k;
        });
        for (int k = 0; k < count; ++k)
            std::sort(out.neighbours.begin() + out.start[k],
                      out.neighbours.begin() + out.start[k + 1]);
    }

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

    const int grow;
    const std::unique_ptr<store> own;
    store& s;
    shape_cache& shapes;
    const spatial_index& index;
};

// The spreading from one object, the same walk for both forms: `object`
// yields the object of an index, `next` yields, for a frame, the next
// candidate index at or after its position (or -1 at the end) and advances
// the position.  `stack` is scratch space, kept by the caller.
template <class Object, class Next>
void net_spread(Object object, int start, Next next, std::vector<spread_frame>& stack)
{
    if (object(start)->net <= 0)
        return;
    stack.assign(1, {start, 0});
    while (!stack.empty()) {
        spread_frame& f = stack.back();
        object_data* s = object(f.object);
        const int ri = next(f.object, f.position);
        if (ri < 0) {
            stack.pop_back();
            continue;
        }
        object_data* r = object(ri);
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

// The object's net from its nodes, before any spreading.
void net_from_nodes(object_data* o)
{
    switch (o->type) {
    case object_type::wire:
        o->net = o->node1 ? o->node1->net : 0;
        if (o->node2 && o->node2->net != o->net)
            o->net = -1;
        break;
    case object_type::pad:
    case object_type::via: o->net = o->node1 ? o->node1->net : 0; break;
    default: o->net = 0; break;
    }
}

void nets_from_nodes(const object_list& objects)
{
    for (object_data* o : objects)
        net_from_nodes(o);
}

// The touch table by list index of the walk's lists (the order of copper
// objects is the list's).
touch_table table_of(const copper_index& ci, const touch_lists& lists, int n)
{
    touch_table t;
    t.start.assign(n + 1, 0);
    for (int k = 0; k < ci.size(); ++k)
        t.start[ci.member(k) + 1] = lists.size(k);
    for (int i = 0; i < n; ++i)
        t.start[i + 1] += t.start[i];
    t.neighbours.resize(lists.neighbours.size());
    for (std::size_t e = 0; e < lists.neighbours.size(); ++e)
        t.neighbours[e] = ci.member(lists.neighbours[e]);
    return t;
}

// Numbers the islands 1, 2, 3 ... in the order of their first members from
// the union-find over the walk's copper records; -1 off copper.  Every
// record's parent comes before it (join_roots keeps the lower root), so one
// ascending pass finds each parent already numbered and turns the parent
// list into the numbers, negated, in place: no second list of the size of
// the copper beside it.
void number_from_roots(const object_list& objects, const copper_index& ci, std::vector<int>& parent)
{
    note_island_writes(objects);
    for (object_data* o : objects)
        o->island = -1;
    int next = 1;
    for (int k = 0; k < ci.size(); ++k) {
        const int up = parent[k];
        parent[k] = up == k ? -(next++) : parent[up];
        objects[ci.member(k)]->island = -parent[k];
    }
}

}  // namespace

touch_table touch_table_of(const object_list& objects)
{
    copper_index ci(objects, 1);
    touch_lists& lists = ci.s.lists;
    ci.touching([](int) { return true; }, [](int, int) { return true; }, lists);
    return table_of(ci, lists, objects.size());
}

void number_copper_islands(const object_list& objects)
{
    copper_index ci(objects, 1);
    // Union-find over the copper objects in list order: the root of every
    // island is its first member.  A pair already joined is not tested.
    std::vector<int> parent(ci.size());
    std::iota(parent.begin(), parent.end(), 0);
    ci.index.each_meeting_pair([&](int k, int l) {
        if (find_root(parent, k) != find_root(parent, l) && ci.touch(k, l))
            join_roots(parent, k, l);
    });
    number_from_roots(objects, ci, parent);
}

touch_table number_copper_islands_and_touching(const object_list& objects)
{
    copper_index ci(objects, 1);
    touch_lists& lists = ci.s.lists;
    ci.touching([](int) { return true; }, [](int, int) { return true; }, lists);
    std::vector<int> parent(ci.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (int k = 0; k < ci.size(); ++k) {
        const int* next = lists.begin(k);
        for (int e = 0; e < lists.size(k); ++e)
            join_roots(parent, k, next[e]);
    }
    number_from_roots(objects, ci, parent);
    return table_of(ci, lists, objects.size());
}

void number_copper_islands_literal(const object_list& objects)
{
    note_island_writes(objects);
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
    // The list's objects are of one document: the start's.
    note_island_writes(std::initializer_list<const object_data*>{start});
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

namespace {

// check_net_conflicts; with number_islands, number_copper_islands too, in
// the same walk of the copper's pairs.
void net_conflicts(const object_list& objects, bool number_islands)
{
    // The nets from the nodes, and those of the copper objects side by side,
    // in the one pass that takes the copper records.
    std::vector<qint32> nets;
    nets.reserve(objects.size());
    copper_index ci(objects, 1, [&](object_data* o, bool copper) {
        net_from_nodes(o);
        if (copper)
            nets.push_back(o->net);
    });
    const int count = ci.size();
    // The spreading below does nothing on a pair of which one object starts
    // with -1 (it keeps -1 and never spreads), nor on a pair that starts with
    // the same net (each keeps that net or gets -1): those pairs are left out
    // of the lists, the order of the others is kept.  The spreading reads
    // the objects' own nets: the lists take the room of the side list.
    touch_lists& lists = ci.s.lists;
    std::vector<int> parent;
    if (number_islands) {
        parent.resize(std::size_t(count));
        std::iota(parent.begin(), parent.end(), 0);
    }
    // The walk that numbers the islands too is an open's, whose room goes
    // back after it: nothing asks for the boxes after the pairs.
    ci.touching([&](int k) { return nets[k] >= 0; },
                [&](int k, int l) { return nets[l] >= 0 && (nets[k] != nets[l] || nets[k] == 0); },
                lists, &nets, number_islands ? &parent : nullptr, number_islands);
    if (number_islands)
        number_from_roots(objects, ci, parent);
    auto object = [&](int k) { return objects[ci.member(k)]; };
    std::vector<spread_frame>& stack = ci.s.stack;
    for (int k = 0; k < count; ++k) {
        if (lists.size(k) == 0 || object(k)->net <= 0)
            continue;
        net_spread(
            object, k,
            [&](int at, int& position) {
                return position < lists.size(at) ? lists.begin(at)[position++] : -1;
            },
            stack);
    }
}

}  // namespace

void check_net_conflicts(const object_list& objects) { net_conflicts(objects, false); }

void check_net_conflicts_and_number_islands(const object_list& objects)
{
    net_conflicts(objects, true);
    // Only an open asks for both in one walk, and what follows it (the
    // first paint's grids, the ratsnest) allocates much more: the walk's
    // records, boxes and lists go back rather than stay beside them at the
    // open's peak.  The next whole-board walk takes its room again.
    if (!copper_index::pool_in_use)
        copper_index::pool() = copper_index::store();
}

void check_net_conflicts_literal(const object_list& objects)
{
    nets_from_nodes(objects);
    const int n = objects.size();
    auto object = [&](int i) { return objects[i]; };
    std::vector<spread_frame> stack;
    for (int i = 0; i < n; ++i) {
        if (!is_copper(objects[i]) || objects[i]->net <= 0)
            continue;
        net_spread(
            object, i,
            [&](int at, int& position) {
                const object_data* s = objects[at];
                while (position < n) {
                    const int r = position++;
                    // The net test first: it is what the walk asks first, and
                    // it is cheaper than the pair test.
                    if (objects[r]->net != s->net && is_copper(objects[r]) && touch(s, objects[r]))
                        return r;
                }
                return -1;
            },
            stack);
    }
}

bool clear_of_other_nets(const object_list& objects, const object_data* object, const clearances& c)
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
    // The nets side by side, so that skipping a pair of one net reads no
    // object.
    std::vector<qint32> nets;
    nets.reserve(objects.size());
    copper_index ci(objects, c.largest() + 1, [&](object_data* o, bool copper) {
        if (copper)
            nets.push_back(o->net);
    });
    // Marks only ever get set: the order of the pairs does not matter.
    ci.index.each_meeting_pair([&](int k, int l) {
        if (nets[k] != nets[l] && !ci.clear(k, l, c)) {
            objects[ci.member(k)]->highlighted = 1;
            objects[ci.member(l)]->highlighted = 1;
        }
    });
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

}  // namespace connectivity
