#include "connectivity/island_update.h"

#include "connectivity/clearance.h"
#include "connectivity/copper_shapes.h"
#include "model/geometry.h"
#include "model/records.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace connectivity {

namespace {

const clearances no_clearances;

// What the last numbering left.
struct numbering {
    bool valid = false;
    const void* list = nullptr;  // the list object itself
    const void* data = nullptr;
    qsizetype size = -1;
    quint64 seq = 0;      // the journal's sequence number then
    quint64 writes = 0;   // island_writes() then
    int highest = 0;      // the highest island
    int widest = 0;       // the largest reach margin of the copper
};
numbering last;

QRect grown(const QRect& box, int by)
{
    return QRect(QPoint(box.left() - by, box.top() - by),
                 QPoint(box.right() + by, box.bottom() + by));
}

// The box the whole walk's grid holds for a copper object: its reach box
// grown by one unit.  Two objects are tested for touching only when these
// meet.
QRect walk_box(const object_data* object)
{
    return grown(reach_box(object), 1);
}

bool meet(const QRect& a, const QRect& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom()
           && b.top() <= a.bottom();
}

// The pair test of the whole walk on the objects at two list positions,
// the earlier one first as there.
bool joined(const QList<object_data*>& objects, int p, int q)
{
    const object_data* a = objects[std::min(p, q)];
    const object_data* b = objects[std::max(p, q)];
    return meet(walk_box(a), walk_box(b)) && !clearance_check(a, b, no_clearances);
}

void remember(const QList<object_data*>& objects, int highest, int widest)
{
    last.valid = true;
    last.list = &objects;
    last.data = objects.constData();
    last.size = objects.size();
    last.seq = geometry_journal_seq();
    last.writes = island_writes();
    last.highest = highest;
    last.widest = widest;
}

void number_whole(const QList<object_data*>& objects)
{
    number_copper_islands(objects);
    int highest = 0;
    int widest = 0;
    for (int i = 0; i < objects.size(); ++i) {
        prefetch_ahead(objects, i);
        const object_data* o = objects[i];
        if (o->island > 0) {
            highest = std::max(highest, o->island);
            widest = std::max(widest, reach_margin(o));
        }
    }
    remember(objects, highest, widest);
}

// Union-find over small integers, each class's root its lowest member.
struct classes {
    std::vector<int> parent;
    int add()
    {
        parent.push_back(static_cast<int>(parent.size()));
        return parent.back();
    }
    int find(int i)
    {
        while (parent[std::size_t(i)] != i) {
            parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
            i = parent[std::size_t(i)];
        }
        return i;
    }
    // The root of the joined class.
    int join(int a, int b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            parent[std::size_t(std::max(a, b))] = std::min(a, b);
        return std::min(a, b);
    }
};

// A record the journal names: the box it had at the last numbering and
// whether every change since only moved it.
struct named_record {
    const object_data* object;
    QRect before;
    bool moved;
    bool listed;  // it went into or out of a list
    int island;   // its island when it went out of one, else 0
    int found;    // how often the list holds it
};

// Moved copper of the list.
struct moved_copper {
    int position;
    object_data* object;
    QRect before;
    int label;  // its class among the labels below
    // Went into the list since, or changed its size or shape: it joins
    // what it touches now as if new (what it left is walked as gone
    // copper), and its island field may mean nothing.
    bool added;
};

// Copper that went out of the list: where it was at the last numbering
// and its island then.
struct gone_copper {
    QRect before;
    int island;
};

} // namespace

void forget_copper_islands()
{
    last = numbering();
}

void update_copper_islands(const QList<object_data*>& objects, const nearby_objects& near)
{
    std::vector<geometry_change> changes;
    if (!near || !last.valid || last.list != &objects || last.writes != island_writes()
        || !geometry_changes_since(last.seq, changes)) {
        number_whole(objects);
        return;
    }
    // Objects that went into or out of the list are named by the journal
    // (its storage may have moved then); without such, the list is the one
    // numbered.
    const bool list_edited = std::any_of(changes.begin(), changes.end(),
                                    [](const geometry_change& c) { return c.listed; });
    if (!list_edited && (last.data != objects.constData() || last.size != objects.size())) {
        number_whole(objects);
        return;
    }
    // The records the journal names, each once; only compared until found
    // in the list (the journal may name objects of other lists, even freed
    // ones).
    const auto by_record = [](const geometry_change& a, const geometry_change& b) {
        return std::less<const object_data*>()(a.object, b.object);
    };
    std::stable_sort(changes.begin(), changes.end(), by_record);
    std::vector<named_record> named;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const geometry_change& c = changes[i];
        const int went_with = c.listed && !c.inserted ? c.island : 0;
        if (i > 0 && c.object == changes[i - 1].object) {
            named_record& r = named.back();
            r.moved = r.moved && c.moved;
            r.listed = r.listed || c.listed;
            if (r.island == 0)
                r.island = went_with;
            continue;
        }
        named.push_back({c.object, c.before, c.moved, c.listed, went_with, 0});
    }
    if (named.empty()) {
        last.seq = geometry_journal_seq();
        return;
    }
    const auto record_less = [](const named_record& a, const object_data* b) {
        return std::less<const object_data*>()(a.object, b);
    };

    // The named copper of the list, found by its record pointers alone.
    const int n = objects.size();
    const int highest = last.highest;
    int widest = last.widest;
    // What went out of the list (the records are not read: they may be
    // freed).  A record that went in after the numbering and out again
    // brings an island field that may name any island: walking that one
    // around where the record was only finds it whole.
    std::vector<gone_copper> gone;
    for (const named_record& r : named) {
        if (r.island > 0 && r.island <= highest)
            gone.push_back({r.before, r.island});
    }
    // Objects that went in off the copper: off every island.
    std::vector<object_data*> off_copper;
    const std::less<const object_data*> before;
    const object_data* lowest_named = named.front().object;
    const object_data* highest_named = named.back().object;
    std::vector<moved_copper> moved;
    object_data* const* listed = objects.constData();
    for (int i = 0; i < n; ++i) {
        object_data* o = listed[i];
        if (before(o, lowest_named) || before(highest_named, o))
            continue;
        const auto at = std::lower_bound(named.begin(), named.end(), o, record_less);
        if (at == named.end() || at->object != o)
            continue;
        // A record listed twice that went in or out: which of its places
        // is new is not known here.
        if (++at->found > 1 && at->listed) {
            number_whole(objects);
            return;
        }
        if (!is_copper(o)) {
            if (at->listed && o->island != -1)
                off_copper.push_back(o);
            continue;
        }
        if (at->listed) {
            // It joins whatever it touches now, whatever it was before.
            widest = std::max(widest, reach_margin(o));
            moved.push_back({i, o, at->before, -1, true});
            continue;
        }
        if (o->island <= 0 || o->island > highest) {
            number_whole(objects);
            return;
        }
        if (!at->moved) {
            // Its size or shape changed: it leaves its island where it was
            // (as far as its old reach, which no copper's exceeded) and
            // joins whatever it touches now.
            gone.push_back({at->before, o->island});
            widest = std::max(widest, reach_margin(o));
            moved.push_back({i, o, at->before, -1, true});
            continue;
        }
        moved.push_back({i, o, at->before, -1, false});
    }
    if (moved.empty() && gone.empty()) {
        if (!off_copper.empty()) {
            for (object_data* o : off_copper)
                o->island = -1;
            note_island_writes();
        }
        remember(objects, highest, widest);
        return;
    }
    const auto moved_at = [&moved](int position) -> moved_copper* {
        const auto earlier = [](const moved_copper& m, int p) { return m.position < p; };
        const auto at = std::lower_bound(moved.begin(), moved.end(), position, earlier);
        return at != moved.end() && at->position == position ? &*at : nullptr;
    };

    // Labels: 0 .. highest stand for the old islands (what is left of
    // them), then one for each moved object and one for each piece that
    // breaks off an island the moved copper left.  The new islands are the
    // classes of labels joined by copper that touches now.
    classes labels;
    labels.parent.resize(std::size_t(highest) + 1);
    std::iota(labels.parent.begin(), labels.parent.end(), 0);
    for (moved_copper& m : moved)
        m.label = labels.add();
    // The pieces: list position -> label, for the objects of a piece.
    std::vector<std::pair<int, int>> pieces;
    bool island_left_empty = false;
    std::vector<int> found;
    std::size_t looked_at = 0;
    const std::size_t budget = std::size_t(n);

    // The islands the moved copper left: what remains of each without it
    // is one piece or several.  Every piece touched moved copper before,
    // so each holds one of the objects near where that copper was; a walk
    // from all of them at once, through copper of the island that did not
    // move, goes on only until all but one of its groups are walked to the
    // end: those are pieces, the last group is the rest of the island.
    std::vector<int> left;
    for (const moved_copper& m : moved) {
        if (!m.added)
            left.push_back(m.object->island);
    }
    for (const gone_copper& g : gone)
        left.push_back(g.island);
    std::sort(left.begin(), left.end());
    left.erase(std::unique(left.begin(), left.end()), left.end());
    for (const int island : left) {
        struct reached {
            object_data* object;
            int position;
            int group;
        };
        std::vector<reached> walk;
        std::unordered_map<int, int> index;  // list position -> walk entry
        classes groups;
        std::vector<int> open;  // per group root: reached objects not yet walked from
        int open_groups = 0;
        std::size_t next = 0;
        const auto reach = [&](int position, int from_group) {
            const auto [at, fresh] = index.emplace(position, static_cast<int>(walk.size()));
            if (!fresh) {
                const int a = groups.find(walk[std::size_t(at->second)].group);
                const int b = from_group < 0 ? a : groups.find(from_group);
                if (a != b) {
                    const int root = groups.join(a, b);
                    const int sum = open[std::size_t(a)] + open[std::size_t(b)];
                    if (open[std::size_t(a)] > 0 && open[std::size_t(b)] > 0)
                        --open_groups;
                    open[std::size_t(root)] = sum;
                }
                return;
            }
            int group = from_group;
            if (group < 0) {
                group = groups.add();
                open.push_back(0);
            }
            group = groups.find(group);
            walk.push_back({objects[position], position, group});
            if (open[std::size_t(group)]++ == 0)
                ++open_groups;
        };
        const auto of_island = [&](int position) {
            const object_data* o = objects[position];
            return o->island == island && moved_at(position) == nullptr;
        };
        // The objects near where the moved copper of the island was.
        const auto seed_near = [&](const QRect& was) {
            near(grown(was, widest + 1), found);
            looked_at += found.size();
            for (const int p : found) {
                if (p >= 0 && p < n && of_island(p) && meet(walk_box(objects[p]), was))
                    reach(p, -1);
            }
        };
        for (const moved_copper& m : moved) {
            if (!m.added && m.object->island == island)
                seed_near(grown(m.before, reach_margin(m.object) + 1));
        }
        // Gone copper reached no farther than the widest copper.
        for (const gone_copper& g : gone) {
            if (g.island == island)
                seed_near(grown(g.before, widest + 1));
        }
        if (looked_at > budget) {
            number_whole(objects);
            return;
        }
        if (walk.empty()) {
            island_left_empty = true;
            continue;
        }
        while (open_groups > 1 && next < walk.size()) {
            const reached r = walk[next++];
            near(grown(walk_box(r.object), widest + 1), found);
            // Where the walk comes to look at more than the whole walk
            // would, the whole walk runs instead.
            looked_at += found.size();
            if (looked_at > budget) {
                number_whole(objects);
                return;
            }
            for (const int p : found) {
                if (p >= 0 && p < n && p != r.position && of_island(p)
                    && joined(objects, r.position, p))
                    reach(p, r.group);
            }
            const int root = groups.find(r.group);
            if (--open[std::size_t(root)] == 0)
                --open_groups;
        }
        // The group still open (or, all walked to the end, the first one)
        // keeps the island's label; every other group is a piece.
        int rest = -1;
        for (const reached& r : walk) {
            const int root = groups.find(r.group);
            if (open[std::size_t(root)] > 0)
                rest = root;
        }
        if (rest < 0)
            rest = groups.find(walk.front().group);
        std::unordered_map<int, int> piece_label;
        for (const reached& r : walk) {
            const int root = groups.find(r.group);
            if (root == rest)
                continue;
            auto [at, fresh] = piece_label.emplace(root, 0);
            if (fresh)
                at->second = labels.add();
            pieces.push_back({r.position, at->second});
        }
    }
    std::sort(pieces.begin(), pieces.end());
    const auto label_at = [&](int position) {
        if (const moved_copper* m = moved_at(position))
            return m->label;
        const auto at = std::lower_bound(pieces.begin(), pieces.end(),
                                         std::pair<int, int>(position, -1));
        if (at != pieces.end() && at->first == position)
            return at->second;
        return objects[position]->island;
    };

    // Copper that touches moved copper now joins its class.
    std::vector<int> met;
    for (const moved_copper& m : moved) {
        if (!m.added)
            met.push_back(m.object->island);
        near(grown(walk_box(m.object), widest + 1), found);
        for (const int p : found) {
            if (p < 0 || p >= n || p == m.position || !is_copper(objects[p]))
                continue;
            if (joined(objects, m.position, p)) {
                const int label = label_at(p);
                labels.join(m.label, label);
                if (label <= highest)
                    met.push_back(label);
            }
        }
    }

    // The islands are the old ones when nothing broke off, every moved
    // object stays with its old island and no two old islands met.
    bool same = !list_edited && pieces.empty() && !island_left_empty;
    for (const moved_copper& m : moved)
        same = same && labels.find(m.label) == labels.find(m.object->island);
    std::sort(met.begin(), met.end());
    met.erase(std::unique(met.begin(), met.end()), met.end());
    {
        std::vector<int> roots;
        for (const int label : met)
            roots.push_back(labels.find(label));
        std::sort(roots.begin(), roots.end());
        same = same && std::adjacent_find(roots.begin(), roots.end()) == roots.end();
    }
    if (same) {
        last.seq = geometry_journal_seq();
        return;
    }

    // Otherwise one pass numbers the classes in the order of their first
    // members, as the whole walk numbers its islands.
    std::vector<int> number(labels.parent.size(), 0);
    int next_number = 1;
    for (int i = 0; i < n; ++i) {
        prefetch_ahead(objects, i);
        object_data* o = objects[i];
        if (o->island > 0 || (!moved.empty() && moved_at(i) != nullptr)) {
            int& slot = number[std::size_t(labels.find(label_at(i)))];
            if (slot == 0)
                slot = next_number++;
            o->island = slot;
        }
    }
    for (object_data* o : off_copper)
        o->island = -1;
    note_island_writes();
    remember(objects, next_number - 1, widest);
}

} // namespace connectivity
