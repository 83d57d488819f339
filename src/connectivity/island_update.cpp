#include "connectivity/island_update.h"

#include "connectivity/clearance.h"
#include "connectivity/copper_shapes.h"
#include "model/change_journal.h"
#include "model/list_places.h"
#include "model/records.h"
#include "model/spatial_index.h"
#include "model/tuning.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace connectivity {

namespace {

const clearances no_clearances;

// How far the numbers may run past twice the islands of the last numbering
// in order before they are given again.
constexpr int renumber_slack = 4096;

// From this many changed or gone copper objects on (a block turned or
// mirrored), the copper about them is looked up once and asked through a
// small grid of its own.
constexpr std::size_t gathered_from = 64;

// The rest of an old island that takes a lower number is walked to write
// the number while the walk looks at no more copper than a thirty-second
// of the list, or this many objects on a shorter list; past that one pass
// over the list writes it.
constexpr std::size_t least_rename_walk = 1024;

QRect grown(const QRect& box, int by)
{
    return QRect(QPoint(box.left() - by, box.top() - by),
                 QPoint(box.right() + by, box.bottom() + by));
}

// The box the whole walk's grid holds for a copper object: its reach box
// grown by one unit.  Two objects are tested for touching only when these
// meet.
QRect walk_box(const object_data* object) { return grown(reach_box(object), 1); }

bool meet(const QRect& a, const QRect& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom()
           && b.top() <= a.bottom();
}

// The pair test of the whole walk on the objects at two list positions,
// the earlier one first as there, given their walk boxes.
bool joined(const QList<object_data*>& objects, int p, const QRect& p_box, int q,
            const QRect& q_box)
{
    return meet(p_box, q_box)
           && !clearance_check(objects[std::min(p, q)], objects[std::max(p, q)], no_clearances);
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
    bool went_in = false;  // it went into the list since (its place is new)
};

// Copper that went out of the list: where it was at the last numbering
// and its island then.
struct gone_copper {
    QRect before;
    int island;
};

// One update of the islands of a list, in the steps update_copper_islands
// takes in turn.  A step that returns false has found a case the shortcut
// does not take: the whole walk numbers the list instead.
class island_update {
public:
    island_update(copper_islands& last, const QList<object_data*>& objects,
                  const change_journal& journal, const nearby_objects& near,
                  list_places<object_data>* places)
        : last_(last), objects_(objects), journal_(journal), near_(near), places_(places),
          n_(int(objects.size())), highest_(last.highest), widest_(last.widest),
          budget_(std::size_t(objects.size()))
    {
    }

    // The steps below in turn; false where the whole walk is to number
    // the list instead.  The islands changed go into `changes` when given.
    bool run(island_changes* changes);

private:
    // The records the journal names since the last numbering, each once;
    // false when it has lost track or islands were written since.
    bool read_journal();
    // Nothing the journal names touches copper: the islands stand.
    bool nothing_named() const { return named_.empty(); }
    // Finds the named records in the list: moved copper, copper that went
    // in or changed its size or shape, copper gone, objects off the copper.
    bool classify();
    // Where the named records are listed, in list order: (position, index
    // into named_) for each place; false for a record listed twice that
    // went in or out (which of its places is new is not known here).
    bool find_named(std::vector<std::pair<int, std::size_t>>& listed);
    bool nothing_moved() const { return moved_.empty() && gone_.empty(); }
    // What remains of each island the changed copper left: the pieces that
    // broke off it.
    bool split_islands_left();
    // Joins the classes of the changed copper and of what it touches now.
    void join_touching();
    // Whether some island broke apart or met another: what is together
    // changed beyond the copper the journal names.
    bool islands_changed() const;
    // Whether two of the old islands that the changed copper touched are
    // one class in labels now.
    bool old_islands_met(classes& labels) const;
    // Names the old islands the changed copper left or touched.
    void tell_changes(island_changes& changes) const;
    // Numbers the classes: each keeps the lowest old island it holds, or
    // takes a new number, and only the objects whose number changes are
    // written.
    void number_classes();
    // The rest of each old island that met a lower one takes the number of
    // its class (`number` by root label): walked from the objects of it
    // that changed copper touches, while that costs a fraction of a pass
    // over the list; false when the walk went too far (the objects renamed
    // by then hold their new numbers).
    bool rename_by_walks(const std::vector<int>& root, const std::vector<int>& number);
    // Numbers the islands afresh in the order of their first members.
    void compact();
    // Marks the objects that went in off the copper.
    void mark_off_copper();
    // Remembers the numbering as the journal stands now.
    void remember(int highest);

    moved_copper* moved_at(int position);
    int label_at(int position);
    // Counts a look-up of the grid; false once the walk has looked at
    // more than the whole walk would.
    bool within_budget(std::size_t found);
    bool split_island(int island);
    // The copper about a large change, looked up once (see gathered_from).
    void gather_nearby();
    // What near_ answers for the area, as far as the callers here look at
    // it: every copper object whose walk box may meet the area, into
    // found_ (and their walk boxes into found_boxes_ when answered from
    // the copper gathered).
    void look_up(const QRect& area);
    // The walk box of found_[i], a list position.
    QRect found_box(std::size_t i) const
    {
        return found_boxes_.empty() ? walk_box(objects_[found_[i]]) : found_boxes_[i];
    }

    copper_islands& last_;
    const QList<object_data*>& objects_;
    const change_journal& journal_;
    const nearby_objects& near_;
    list_places<object_data>* const places_;
    const int n_;
    const int highest_;
    int widest_;
    const std::size_t budget_;
    std::size_t looked_at_ = 0;
    bool list_edited_ = false;
    std::vector<named_record> named_;
    std::vector<gone_copper> gone_;
    std::vector<object_data*> off_copper_;
    std::vector<int> off_copper_positions_;  // their list positions, in order
    std::vector<moved_copper> moved_;
    // Labels: 0 .. highest stand for the old islands (what is left of
    // them), then one for each moved object and one for each piece that
    // breaks off an island the moved copper left.  The new islands are the
    // classes of labels joined by copper that touches now.
    classes labels_;
    // The pieces: list position -> label, for the objects of a piece.
    std::vector<std::pair<int, int>> pieces_;
    bool island_left_empty_ = false;
    // The old islands that the changed copper belonged to or touches now.
    std::vector<int> met_;
    // (old island, list position) of the objects of the old islands' rests
    // that changed copper touches now: where the rest of an island that
    // takes another number is walked from.
    std::vector<std::pair<int, int>> touched_rests_;
    // The old islands that changed copper left, ascending.
    std::vector<int> left_;
    std::vector<int> found_;
    std::vector<QRect> found_boxes_;
    // The copper gathered: every copper object whose box may meet
    // gathered_area_, by list position, and a grid over their walk boxes.
    QRect gathered_area_;
    std::vector<int> gathered_;
    spatial_index gathered_grid_;
    std::vector<int> gathered_hits_;
};

bool island_update::read_journal()
{
    std::vector<const change_journal::entry*> changes;
    bool islands_written = false;
    const bool named = journal_.each_since(last_.cursor, [&](const change_journal::entry& e) {
        if (e.kind == change_journal::entry::island_write)
            islands_written = true;
        else if (e.kind == change_journal::entry::geometry
                 || e.kind == change_journal::entry::object_listed)
            changes.push_back(&e);
    });
    if (!named || islands_written)
        return false;
    // The records are only compared until found in the list (the journal
    // names objects that left it, even freed ones).
    std::stable_sort(changes.begin(), changes.end(),
                     [](const change_journal::entry* a, const change_journal::entry* b) {
                         return std::less<const object_data*>()(a->object, b->object);
                     });
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const change_journal::entry& c = *changes[i];
        const bool listed = c.kind == change_journal::entry::object_listed;
        list_edited_ = list_edited_ || listed;
        const int went_with = listed && !c.inserted ? c.island_then : 0;
        const bool moved = !listed && c.moved;
        if (i > 0 && c.object == changes[i - 1]->object) {
            named_record& r = named_.back();
            r.moved = r.moved && moved;
            r.listed = r.listed || listed;
            if (r.island == 0)
                r.island = went_with;
            continue;
        }
        named_.push_back({c.object, c.box, moved, listed, went_with, 0});
    }
    return true;
}

bool island_update::find_named(std::vector<std::pair<int, std::size_t>>& listed)
{
    // By their places: a few whatever the edits since the numbering, more
    // (a block turned or mirrored) while taking them through those edits
    // costs a fraction of the pass below.
    listed.reserve(named_.size());
    const std::size_t most_steps =
        named_.size() <= tuning::most_asked ? std::size_t(-1) : std::size_t(n_) / 4;
    if (places_ != nullptr) {
        std::vector<const object_data*> records;
        records.reserve(named_.size());
        for (const named_record& r : named_)
            records.push_back(r.object);
        std::vector<int> at;
        if (places_->find(objects_, journal_, records, at, most_steps)) {
            for (std::size_t k = 0; k < at.size(); ++k) {
                if (at[k] >= 0) {
                    named_[k].found = 1;
                    listed.emplace_back(at[k], k);
                }
            }
            std::sort(listed.begin(), listed.end());
            return true;
        }
    }
    // Else one pass over the list.
    const auto record_less = [](const named_record& a, const object_data* b) {
        return std::less<const object_data*>()(a.object, b);
    };
    const std::less<const object_data*> before;
    const object_data* lowest_named = named_.front().object;
    const object_data* highest_named = named_.back().object;
    object_data* const* list = objects_.constData();
    for (int i = 0; i < n_; ++i) {
        object_data* o = list[i];
        if (before(o, lowest_named) || before(highest_named, o))
            continue;
        const auto at = std::lower_bound(named_.begin(), named_.end(), o, record_less);
        if (at == named_.end() || at->object != o)
            continue;
        if (++at->found > 1 && at->listed)
            return false;
        listed.emplace_back(i, std::size_t(at - named_.begin()));
    }
    return true;
}

bool island_update::classify()
{
    // What went out of the list (the records are not read: they may be
    // freed).  A record that went in after the numbering and out again
    // brings an island field that may name any island: walking that one
    // around where the record was only finds it whole.
    for (const named_record& r : named_) {
        if (r.island > 0 && r.island <= highest_)
            gone_.push_back({r.before, r.island});
    }
    std::vector<std::pair<int, std::size_t>> listed;
    if (!find_named(listed))
        return false;
    for (const auto& [i, k] : listed) {
        named_record* at = &named_[k];
        object_data* o = objects_[i];
        if (!is_copper(o)) {
            if (at->listed && o->island != -1) {
                off_copper_.push_back(o);
                off_copper_positions_.push_back(i);
            }
            continue;
        }
        if (at->listed) {
            // It joins whatever it touches now, whatever it was before.
            widest_ = std::max(widest_, reach_margin(o));
            moved_.push_back({i, o, at->before, -1, true, true});
            continue;
        }
        if (o->island <= 0 || o->island > highest_)
            return false;
        if (!at->moved) {
            // Its size or shape changed: it leaves its island where it was
            // (as far as its old reach, which no copper's exceeded) and
            // joins whatever it touches now.
            gone_.push_back({at->before, o->island});
            widest_ = std::max(widest_, reach_margin(o));
            moved_.push_back({i, o, at->before, -1, true});
            continue;
        }
        moved_.push_back({i, o, at->before, -1, false});
    }
    labels_.parent.resize(std::size_t(highest_) + 1);
    std::iota(labels_.parent.begin(), labels_.parent.end(), 0);
    for (moved_copper& m : moved_)
        m.label = labels_.add();
    return true;
}

moved_copper* island_update::moved_at(int position)
{
    const auto earlier = [](const moved_copper& m, int p) { return m.position < p; };
    const auto at = std::lower_bound(moved_.begin(), moved_.end(), position, earlier);
    return at != moved_.end() && at->position == position ? &*at : nullptr;
}

int island_update::label_at(int position)
{
    if (const moved_copper* m = moved_at(position))
        return m->label;
    const auto at =
        std::lower_bound(pieces_.begin(), pieces_.end(), std::pair<int, int>(position, -1));
    if (at != pieces_.end() && at->first == position)
        return at->second;
    return objects_[position]->island;
}

bool island_update::within_budget(std::size_t found)
{
    looked_at_ += found;
    return looked_at_ <= budget_;
}

void island_update::gather_nearby()
{
    if (moved_.size() + gone_.size() < gathered_from)
        return;
    // Every area the walks and the joins ask about the changed copper,
    // and room around it for the walks that go on from there.
    QRect area;
    const auto take = [&area](const QRect& box) {
        area = area.isNull() ? box : box_union(area, box);
    };
    for (const moved_copper& m : moved_) {
        take(grown(m.before, reach_margin(m.object) + widest_ + 2));
        take(grown(walk_box(m.object), widest_ + 1));
    }
    for (const gone_copper& g : gone_)
        take(grown(g.before, widest_ + 1));
    area = grown(area, std::max(widest_ + 1, std::max(area.width(), area.height()) / 4));
    near_(area, found_);
    looked_at_ += found_.size();
    std::vector<QRect> boxes;
    for (const int p : found_) {
        if (p >= 0 && p < n_ && is_copper(objects_[p])) {
            gathered_.push_back(p);
            boxes.push_back(walk_box(objects_[p]));
        }
    }
    gathered_grid_.build(std::move(boxes));
    gathered_area_ = area;
}

void island_update::look_up(const QRect& area)
{
    std::vector<int>& out = found_;
    found_boxes_.clear();
    // A copper object whose walk box meets the area has a box that meets
    // the area grown by the widest reach: gathered, if that lies within
    // what was gathered.
    const QRect reached = grown(area, widest_ + 1);
    if (gathered_area_.isNull() || !gathered_area_.contains(reached)) {
        near_(area, out);
        return;
    }
    gathered_grid_.query(area, gathered_hits_);
    out.clear();
    for (const int k : gathered_hits_) {
        out.push_back(gathered_[std::size_t(k)]);
        found_boxes_.push_back(gathered_grid_.box(k));
    }
}

bool island_update::split_islands_left()
{
    std::vector<int>& left = left_;
    for (const moved_copper& m : moved_) {
        if (!m.added)
            left.push_back(m.object->island);
    }
    for (const gone_copper& g : gone_)
        left.push_back(g.island);
    std::sort(left.begin(), left.end());
    left.erase(std::unique(left.begin(), left.end()), left.end());
    for (const int island : left) {
        if (!split_island(island))
            return false;
    }
    std::sort(pieces_.begin(), pieces_.end());
    return true;
}

// What remains of the island without the copper that left it is one piece
// or several.  Every piece touched that copper before, so each holds one
// of the objects near where it was; a walk from all of them at once,
// through copper of the island that did not move, goes on only until all
// but one of its groups are walked to the end: those are pieces, the last
// group is the rest of the island.
bool island_update::split_island(int island)
{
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
        walk.push_back({objects_[position], position, group});
        if (open[std::size_t(group)]++ == 0)
            ++open_groups;
    };
    const auto of_island = [&](int position) {
        return objects_[position]->island == island && moved_at(position) == nullptr
               && is_copper(objects_[position]);
    };
    // The objects near where the changed copper of the island was.
    const auto seed_near = [&](const QRect& was) {
        look_up(grown(was, widest_ + 1));
        looked_at_ += found_.size();
        for (std::size_t i = 0; i < found_.size(); ++i) {
            const int p = found_[i];
            if (p >= 0 && p < n_ && of_island(p) && meet(found_box(i), was))
                reach(p, -1);
        }
    };
    for (const moved_copper& m : moved_) {
        if (!m.added && m.object->island == island)
            seed_near(grown(m.before, reach_margin(m.object) + 1));
    }
    // Gone copper reached no farther than the widest copper.
    for (const gone_copper& g : gone_) {
        if (g.island == island)
            seed_near(grown(g.before, widest_ + 1));
    }
    if (!within_budget(0))
        return false;
    if (walk.empty()) {
        island_left_empty_ = true;
        return true;
    }
    while (open_groups > 1 && next < walk.size()) {
        const reached r = walk[next++];
        const QRect r_box = walk_box(r.object);
        look_up(grown(r_box, widest_ + 1));
        if (!within_budget(found_.size()))
            return false;
        for (std::size_t i = 0; i < found_.size(); ++i) {
            const int p = found_[i];
            if (p >= 0 && p < n_ && p != r.position && of_island(p)
                && joined(objects_, r.position, r_box, p, found_box(i)))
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
            at->second = labels_.add();
        pieces_.push_back({r.position, at->second});
    }
    return true;
}

void island_update::join_touching()
{
    for (const moved_copper& m : moved_) {
        if (!m.added)
            met_.push_back(m.object->island);
        const QRect m_box = walk_box(m.object);
        look_up(grown(m_box, widest_ + 1));
        for (std::size_t i = 0; i < found_.size(); ++i) {
            const int p = found_[i];
            if (p < 0 || p >= n_ || p == m.position || !is_copper(objects_[p]))
                continue;
            if (joined(objects_, m.position, m_box, p, found_box(i))) {
                const int label = label_at(p);
                labels_.join(m.label, label);
                if (label <= highest_) {
                    met_.push_back(label);
                    touched_rests_.emplace_back(label, p);
                }
            }
        }
    }
}

bool island_update::islands_changed() const
{
    // Copper that joins an island, leaves it without breaking it, or makes
    // an island of its own leaves every other island as it was: only a
    // piece broken off or two old islands met change what is together.
    if (!pieces_.empty())
        return true;
    classes labels = labels_;
    return old_islands_met(labels);
}

bool island_update::old_islands_met(classes& labels) const
{
    std::vector<int> met = met_;
    std::sort(met.begin(), met.end());
    met.erase(std::unique(met.begin(), met.end()), met.end());
    std::vector<int> roots;
    for (const int label : met)
        roots.push_back(labels.find(label));
    std::sort(roots.begin(), roots.end());
    return std::adjacent_find(roots.begin(), roots.end()) != roots.end();
}

void island_update::tell_changes(island_changes& changes) const
{
    std::vector<int> changed = met_;
    changed.insert(changed.end(), left_.begin(), left_.end());
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (const int island : changed) {
        if (island < 1 || island > highest_) {
            changes.whole = true;
            return;
        }
        changes.changed.push_back(island);
    }
}

void island_update::number_classes()
{
    // The class of every label, found once.
    std::vector<int> root(labels_.parent.size());
    for (std::size_t label = 0; label < root.size(); ++label)
        root[label] = labels_.find(int(label));
    // Each class keeps the lowest old island in it; a class of new labels
    // alone (copper on its own now, a piece broken off) takes a new number.
    std::vector<int> number(labels_.parent.size(), 0);
    bool renamed = false;
    for (int island = 1; island <= highest_; ++island) {
        int& slot = number[std::size_t(root[std::size_t(island)])];
        if (slot == 0)
            slot = island;
        else
            renamed = true;
    }
    int highest = highest_;
    for (std::size_t label = std::size_t(highest_) + 1; label < root.size(); ++label) {
        int& slot = number[std::size_t(root[label])];
        if (slot == 0)
            slot = ++highest;
    }
    for (const moved_copper& m : moved_)
        m.object->island = number[std::size_t(root[std::size_t(m.label)])];
    for (const auto& [position, label] : pieces_)
        objects_[position]->island = number[std::size_t(root[std::size_t(label)])];
    // The rest of an old island that met a lower one takes its number.  The
    // copper written above already holds the number of its class, which no
    // class gives up.
    if (renamed && !rename_by_walks(root, number)) {
        object_data* const* listed = objects_.constData();
        for (int i = 0; i < n_; ++i) {
            prefetch_ahead(objects_, i);
            object_data* o = listed[i];
            const int island = o->island;
            if (island > 0 && island <= highest_) {
                const int now = number[std::size_t(root[std::size_t(island)])];
                if (now != island)
                    o->island = now;
            }
        }
    }
    mark_off_copper();
    remember(highest);
}

bool island_update::rename_by_walks(const std::vector<int>& root, const std::vector<int>& number)
{
    // After the writes above, an object that still holds an old island's
    // number is of that island's rest: the moved copper and the pieces hold
    // the numbers of their classes, and a class that keeps an old island's
    // number holds that island's rest too.  A rest is one piece of copper
    // (every part of it that the changed copper left touched that copper,
    // and only one group of those was left unwalked), so a walk through
    // the copper near it, from any object of it, reaches all of it.
    const std::size_t most = std::max(std::size_t(n_) / 32, least_rename_walk);
    std::size_t looked_at = 0;
    std::vector<int> open;
    for (const auto& [island, seed] : touched_rests_) {
        const int now = number[std::size_t(root[std::size_t(island)])];
        if (island < 1 || now == island || objects_[seed]->island != island)
            continue;
        objects_[seed]->island = now;
        open.assign(1, seed);
        while (!open.empty()) {
            const object_data* at = objects_[open.back()];
            open.pop_back();
            look_up(grown(walk_box(at), widest_ + 1));
            looked_at += found_.size();
            if (looked_at > most)
                return false;
            for (const int p : found_) {
                if (p >= 0 && p < n_ && objects_[p]->island == island && is_copper(objects_[p])) {
                    objects_[p]->island = now;
                    open.push_back(p);
                }
            }
        }
    }
    return true;
}

void island_update::compact()
{
    // The numbers in the order of the islands' first members, as the whole
    // walk gives them.
    std::vector<int> number(std::size_t(last_.highest) + 1, 0);
    int next_number = 1;
    object_data* const* listed = objects_.constData();
    for (int i = 0; i < n_; ++i) {
        prefetch_ahead(objects_, i);
        object_data* o = listed[i];
        const int island = o->island;
        if (island <= 0)
            continue;
        int& slot = number[std::size_t(island)];
        if (slot == 0)
            slot = next_number++;
        if (island != slot)
            o->island = slot;
    }
    last_.highest = next_number - 1;
    last_.numbered = last_.highest;
}

void island_update::mark_off_copper()
{
    for (object_data* o : off_copper_)
        o->island = -1;
}

void island_update::remember(int highest)
{
    last_.valid = true;
    last_.cursor = journal_.end();
    last_.highest = highest;
    last_.widest = widest_;
}

bool island_update::run(island_changes* changes)
{
    if (!read_journal())
        return false;
    if (nothing_named()) {
        remember(highest_);
        return true;
    }
    if (!classify())
        return false;
    if (nothing_moved()) {
        mark_off_copper();
        remember(highest_);
        return true;
    }
    gather_nearby();
    if (!split_islands_left())
        return false;
    join_touching();
    if (changes != nullptr && islands_changed())
        tell_changes(*changes);
    number_classes();
    // Islands that went leave their numbers unused: once the numbers run
    // far past the islands, they are given again from 1.
    if (last_.highest > 2 * last_.numbered + renumber_slack) {
        compact();
        if (changes != nullptr) {
            changes->changed.clear();
            changes->whole = true;
        }
    }
    return true;
}

}  // namespace

void islands_numbered(copper_islands& last, const QList<object_data*>& objects,
                      const change_journal& journal)
{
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
    // The numbering's own island write is not news to it.
    last.valid = true;
    last.cursor = journal.end();
    last.highest = highest;
    last.numbered = highest;
    last.widest = widest;
}

namespace {

// The whole walk, and what it leaves to remember.
void number_whole(copper_islands& last, const QList<object_data*>& objects,
                  const change_journal& journal)
{
    number_copper_islands(objects);
    islands_numbered(last, objects, journal);
}

}  // namespace

void update_copper_islands(copper_islands& last, const QList<object_data*>& objects,
                           const change_journal& journal, const nearby_objects& near,
                           island_changes* changes, list_places<object_data>* places)
{
    island_update update(last, objects, journal, near, places);
    if (!near || !last.valid || !update.run(changes)) {
        number_whole(last, objects, journal);
        if (changes != nullptr) {
            changes->changed.clear();
            changes->whole = true;
        }
    }
}

}  // namespace connectivity
