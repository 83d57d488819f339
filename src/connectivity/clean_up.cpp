// "Clean Up": dangling and doubled copper of the board, offered group by
// group for deletion, each deleted group one "Clean Up" undo step.
#include "connectivity/clean_up.h"

#include "canvas/Zoom.h"
#include "model/documents.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/clearance.h"
#include "connectivity/connectivity.h"
#include "mainwindow/win_main.h"
#include "model/change_journal.h"
#include "model/commands/commands_structural.h"
#include "model/prompt.h"
#include "model/records.h"

#include <QMessageBox>
#include <QRect>
#include <QUndoStack>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

QList<object_data*> clean_up_candidates;

namespace connectivity {

bool clean_up_may_offer(const object_data* object)
{
    return object->owner == nullptr
           && (object->type == object_type::wire || object->type == object_type::via);
}

namespace {

// Whether the pads of each island are joined, turn by turn, while objects
// join and part over spans of turns known in advance or learnt at earlier
// turns.  A union-find over the objects (by list index) that takes its
// joins back in reverse order, driven over a segment tree of the turns: a
// span's joins hold for all the turns of the nodes it covers, are made on
// the way down and taken back on the way up.  A span lands in at most
// twice the log of the turns nodes, so the whole costs about the joins
// times that log times the depth of the sets (joined by size, never deeper
// than the log of the objects).  Turns are visited in ascending order, and
// a span that starts after the turn being visited only lands in nodes not
// entered yet: a turn may add such spans.
//
// No span is copied into the nodes it lands in.  A node [lo, hi) whose
// halves meet at mid holds, in its left half, the spans that start at or
// before lo and end in its right half (from mid up to, not including, hi),
// and in its right half those that start in its left half (after lo) and
// end at hi or later.  So the spans are found where the visit stands: the
// spans known in advance (all of them start at the first turn) sorted by
// their end, the learnt ones listed by their end and, in the order learnt,
// in one list that each node cuts back, when left, to those reaching past
// it.
class pad_joins_by_turn {
public:
    // Starts over with no joins.  island_of[i] is object i's island (>= 0
    // for every object that joins anything; the vector must outlive the
    // visit), pads_of_island the pads of each island, pad[i] whether object
    // i is a pad.  The memory of the run before is used again.
    void start(int turns, const std::vector<int>& island_of, const std::vector<int>& pads_of_island,
               const std::vector<char>& pad)
    {
        turns_ = turns;
        leaves_ = 1;
        while (leaves_ < turns_)
            leaves_ *= 2;
        island_of_ = &island_of;
        pad_sets_.assign(pads_of_island.begin(), pads_of_island.end());
        const std::size_t n = island_of.size();
        parent_.resize(n);
        std::iota(parent_.begin(), parent_.end(), 0);
        sets_.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            sets_[i] = {1, pad[i]};
        hung_.clear();
        until_first_.assign(std::size_t(turns_) + 1, 0);
        until_pairs_.clear();
        learnt_by_end_.assign(std::size_t(turns_), -1);
        learnt_.clear();
        reaching_.clear();
    }

    // Objects a and b joined for every turn.
    void join_always(int a, int b) { unite(a, b); }
    // Room for the learnt spans of the given number of touching pairs, so
    // that their lists never grow by copying.
    void expect_pairs(std::size_t pairs)
    {
        learnt_.reserve(pairs);
        reaching_.reserve(pairs);
    }
    // A span known in advance: joined for the turns before `to`.  Every
    // such span is handed over twice before the visit starts, in the same
    // order: first counted, then stored.
    void count_until(int to)
    {
        if (to > 0)
            ++until_first_[std::size_t(to)];
    }
    void store_until(int to, int a, int b)
    {
        if (to <= 0)
            return;
        if (until_pairs_.empty()) {
            for (std::size_t e = 1; e < until_first_.size(); ++e)
                until_first_[e] += until_first_[e - 1];
            until_pairs_.resize(std::size_t(until_first_.back()));
        }
        until_pairs_[std::size_t(--until_first_[std::size_t(to)])] = {a, b};
    }
    // A span learnt during the visit: joined for the turns from `from` (after
    // the turn visited) up to, not including, `to`.
    void join_during(int from, int to, int a, int b)
    {
        if (to <= from)
            return;
        if (to >= turns_) {
            reaching_.push_back({a, b, leaves_});
            return;
        }
        reaching_.push_back({a, b, to});
        learnt_.push_back({a, b, learnt_by_end_[std::size_t(to)]});
        learnt_by_end_[std::size_t(to)] = int(learnt_.size()) - 1;
    }
    // Whether the island's pads are all joined at the turn being visited.
    bool pads_joined(int island) const { return pad_sets_[island] <= 1; }

    // Calls turn(t) for every turn in ascending order, with the joins of
    // that turn made.
    template <class Turn>
    void visit(Turn turn)
    {
        // The joins for every turn are never taken back: each object may
        // point straight at its set's root, which keeps every later search
        // for a root short.
        for (std::size_t i = 0; i < parent_.size(); ++i)
            parent_[i] = root(int(i));
        if (turns_ > 0)
            visit(0, leaves_, turn);
    }

private:
    struct span {
        int a, b, to;
    };
    struct learnt_join {
        int a, b, next;  // next: the one learnt before it with the same end, -1 for none
    };
    struct set_info {
        int weight;
        int pads;
    };

    int root(int i) const
    {
        while (parent_[i] != i)
            i = parent_[i];
        return i;
    }

    void unite(int a, int b)
    {
        a = root(a);
        b = root(b);
        if (a == b)
            return;
        if (sets_[a].weight < sets_[b].weight)
            std::swap(a, b);
        set_info& sa = sets_[a];
        const set_info& sb = sets_[b];
        if (sa.pads > 0 && sb.pads > 0)
            --pad_sets_[(*island_of_)[a]];
        parent_[b] = a;
        sa.weight += sb.weight;
        sa.pads += sb.pads;
        hung_.push_back(b);
    }

    void take_back(std::size_t to)
    {
        while (hung_.size() > to) {
            const int b = hung_.back();
            hung_.pop_back();
            const int a = parent_[b];
            set_info& sa = sets_[a];
            const set_info& sb = sets_[b];
            parent_[b] = b;
            sa.weight -= sb.weight;
            sa.pads -= sb.pads;
            if (sa.pads > 0 && sb.pads > 0)
                ++pad_sets_[(*island_of_)[a]];
        }
    }

    // The node [lo, hi), its own joins made by the caller.  Recurses as
    // deep as the tree is high (the log of the turns).
    template <class Turn>
    void visit(int lo, int hi, Turn& turn)
    {
        if (hi - lo == 1) {
            turn(lo);
            return;
        }
        const int mid = lo + (hi - lo) / 2;
        const std::size_t mark = hung_.size();
        const std::size_t reaching_from = reaching_.size();
        // The left half: the spans that start at or before lo and end in
        // the right half.  Every learnt one started at or before lo: none
        // of this node's turns has been visited yet.
        if (mid < turns_) {
            const int end = std::min(hi, turns_);
            for (int k = until_first_[std::size_t(mid)]; k < until_first_[std::size_t(end)]; ++k)
                unite(until_pairs_[std::size_t(k)].first, until_pairs_[std::size_t(k)].second);
            for (int e = mid; e < end; ++e) {
                for (int j = learnt_by_end_[std::size_t(e)]; j >= 0;
                     j = learnt_[std::size_t(j)].next)
                    unite(learnt_[std::size_t(j)].a, learnt_[std::size_t(j)].b);
            }
        }
        visit(lo, mid, turn);
        take_back(mark);
        if (mid < turns_) {
            // The right half: the spans learnt in the left half that reach
            // hi or later (those learnt in it that end sooner are found
            // further down by their end).
            const std::size_t reaching_to = reaching_.size();
            for (std::size_t k = reaching_from; k < reaching_to; ++k) {
                if (reaching_[k].to >= hi)
                    unite(reaching_[k].a, reaching_[k].b);
            }
            visit(mid, hi, turn);
            take_back(mark);
        }
        // The spans learnt in this node that reach past it.
        auto past = std::remove_if(reaching_.begin() + std::ptrdiff_t(reaching_from),
                                   reaching_.end(), [hi](const span& s) { return s.to <= hi; });
        reaching_.erase(past, reaching_.end());
    }

    int turns_ = 0;
    int leaves_ = 1;
    const std::vector<int>* island_of_ = nullptr;
    std::vector<int> pad_sets_;  // per island: sets holding a pad
    // The spans known in advance by their end: those ending at e are
    // until_pairs_[until_first_[e]] up to until_pairs_[until_first_[e + 1]]
    // (until stored, until_first_ counts them, then marks where the next
    // goes).
    std::vector<int> until_first_;
    std::vector<std::pair<int, int>> until_pairs_;
    // The learnt spans that end before the last turn, by their end: the
    // last learnt with end e is learnt_[learnt_by_end_[e]], -1 for none.
    std::vector<int> learnt_by_end_;
    std::vector<learnt_join> learnt_;
    // The learnt spans, in the order learnt, but those cut back by the
    // nodes left; those that run to the last turn end at leaves_.
    std::vector<span> reaching_;
    std::vector<int> parent_;
    std::vector<set_info> sets_;
    std::vector<int> hung_;  // roots hung under another, in the order made
};

// What one search works with, kept from run to run: the arrays of a large
// board are then laid out once, not found anew and paged in every run.
struct search_memory {
    std::vector<int> pads_of_island;
    std::vector<int> island_of;
    std::vector<char> pad;
    std::vector<char> offered;  // clean_up_may_offer, by list index
    std::vector<int> turn_of;
    std::vector<int> object_at;
    std::vector<char> kept;
    pad_joins_by_turn joins;
};

search_memory& memory_of_search()
{
    thread_local search_memory memory;
    return memory;
}

// The candidates, from the list's touch table when it is known (else it is
// worked out when some island needs it).
QList<object_data*> candidates_from(const QList<object_data*>& objects, const touch_table* known)
{
    // Each free wire and via of an island with two pads or more has a turn,
    // in scene order.  At its turn it is tested against the island as it
    // then stands: without it and without the candidates found before it,
    // that is with every other member that has no turn, the members whose
    // turn comes later and those kept at earlier turns.  Two touching
    // members are therefore joined up to the first of their turns, between
    // them when the first was kept, and after both when both were.
    const int n = objects.size();
    search_memory& memory = memory_of_search();
    int top_island = 0;
    for (const object_data* o : objects)
        top_island = std::max(top_island, o->island);
    std::vector<int>& pads_of_island = memory.pads_of_island;
    std::vector<int>& island_of = memory.island_of;
    std::vector<char>& pad = memory.pad;
    std::vector<char>& offered = memory.offered;
    pads_of_island.assign(std::size_t(top_island) + 1, 0);
    island_of.assign(n, -1);
    pad.assign(n, 0);
    offered.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        const object_data* o = objects[i];
        offered[i] = clean_up_may_offer(o);
        if (o->island < 0)
            continue;
        island_of[i] = o->island;
        if (o->type == object_type::pad) {
            pad[i] = 1;
            ++pads_of_island[o->island];
        }
    }
    // The objects of islands with two pads or more: only they are tested.
    auto tested = [&](int i) { return island_of[i] >= 0 && pads_of_island[island_of[i]] >= 2; };
    std::vector<int>& turn_of = memory.turn_of;
    std::vector<int>& object_at = memory.object_at;
    turn_of.assign(n, -1);
    object_at.clear();
    for (int i = 0; i < n; ++i) {
        if (offered[i] && tested(i)) {
            turn_of[i] = int(object_at.size());
            object_at.push_back(i);
        }
    }
    const int turns = int(object_at.size());
    std::vector<char>& kept = memory.kept;
    kept.assign(turns, 0);
    if (turns > 0) {
        touch_table own;
        const touch_table& touching = known ? *known : (own = touch_table_of(objects));
        pad_joins_by_turn& joins = memory.joins;
        joins.start(turns, island_of, pads_of_island, pad);
        // The members of one tested island that touch i.
        auto each_neighbour = [&](int i, auto f) {
            const int* next = touching.begin(i);
            for (int k = 0; k < touching.size(i); ++k) {
                if (island_of[next[k]] == island_of[i])
                    f(next[k]);
            }
        };
        joins.expect_pairs(touching.neighbours.size() / 2);
        // The spans known in advance, handed over twice: counted, then
        // stored.
        for (const bool store : {false, true}) {
            for (int i = 0; i < n; ++i) {
                if (!tested(i))
                    continue;
                each_neighbour(i, [&](int j) {
                    if (j < i)
                        return;
                    const int ti = turn_of[i];
                    const int tj = turn_of[j];
                    if (ti < 0 && tj < 0) {
                        if (!store)
                            joins.join_always(i, j);
                        return;
                    }
                    const int to = ti < 0 || tj < 0 ? std::max(ti, tj) : std::min(ti, tj);
                    if (store)
                        joins.store_until(to, i, j);
                    else
                        joins.count_until(to);
                });
            }
        }
        joins.visit([&](int t) {
            const int d = object_at[t];
            if (joins.pads_joined(island_of[d]))
                return;
            kept[t] = 1;
            each_neighbour(d, [&](int j) {
                const int tj = turn_of[j];
                if (tj > t)
                    joins.join_during(t + 1, tj, d, j);
                else if (tj < 0 || kept[tj])
                    joins.join_during(t + 1, turns, d, j);
            });
        });
    }

    QList<object_data*> candidates;
    for (int i = 0; i < n; ++i) {
        if (offered[i] && (turn_of[i] < 0 || !kept[turn_of[i]]))
            candidates.append(objects[i]);
    }
    return candidates;
}

// The groups, from the candidates' own touch table.
QList<QList<object_data*>> groups_from(const QList<object_data*>& candidates,
                                       const touch_table& touching)
{
    const int n = candidates.size();
    std::vector<int> group_of(n, -1);
    std::vector<int> stack;
    int groups = 0;
    for (int first = 0; first < n; ++first) {
        if (group_of[first] >= 0)
            continue;
        group_of[first] = groups;
        stack.assign(1, first);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int* next = touching.begin(at);
            for (int k = 0; k < touching.size(at); ++k) {
                if (group_of[next[k]] < 0) {
                    group_of[next[k]] = groups;
                    stack.push_back(next[k]);
                }
            }
        }
        ++groups;
    }
    QList<QList<object_data*>> result(groups);
    for (int i = 0; i < n; ++i)
        result[group_of[i]].append(candidates[i]);
    return result;
}

// The touch table of the candidates, taken from that of the list they were
// found in (both in scene order, so each list stays ascending).
touch_table candidates_table(const QList<object_data*>& objects, const touch_table& touching,
                             const QList<object_data*>& candidates)
{
    std::vector<int> candidate_at(objects.size(), -1);
    // The candidates' own lists bound the table's: its room is taken once,
    // not grown step by step into memory the system maps afresh each time.
    std::size_t most = 0;
    for (int i = 0, c = 0; i < objects.size() && c < candidates.size(); ++i) {
        if (objects[i] == candidates[c]) {
            candidate_at[i] = c++;
            most += std::size_t(touching.size(i));
        }
    }
    touch_table t;
    t.neighbours.reserve(most);
    t.start.assign(candidates.size() + 1, 0);
    for (int i = 0; i < objects.size(); ++i) {
        if (candidate_at[i] < 0)
            continue;
        const int* next = touching.begin(i);
        for (int e = 0; e < touching.size(i); ++e) {
            if (candidate_at[next[e]] >= 0)
                t.neighbours.push_back(candidate_at[next[e]]);
        }
        t.start[candidate_at[i] + 1] = int(t.neighbours.size());
    }
    return t;
}

}  // namespace

QList<object_data*> clean_up_candidates_of(const QList<object_data*>& objects)
{
    return candidates_from(objects, nullptr);
}

QList<QList<object_data*>> clean_up_groups(const QList<object_data*>& candidates)
{
    return groups_from(candidates, touch_table_of(candidates));
}

clean_up_search clean_up_search_of(const QList<object_data*>& objects)
{
    const touch_table touching = number_copper_islands_and_touching(objects);
    clean_up_search found;
    found.candidates = candidates_from(objects, &touching);
    found.groups =
        groups_from(found.candidates, candidates_table(objects, touching, found.candidates));
    return found;
}

}  // namespace connectivity

void win_main::clean_up_copper()
{
    myGraphicsView* view = current_view;
    if (view == nullptr || current_scene == nullptr)
        return;
    view->clear_selection();
    connectivity::clean_up_search found =
        connectivity::clean_up_search_of(current_scene->objects());
    clean_up_candidates = found.candidates;
    view->clear_selection();

    // The groups do not change while the user answers: each answer takes a
    // whole group out of the candidates (deleted or left), and the
    // candidates left touch none of its members.  So they are found once.
    // The group being asked about carries the group mark; the candidates
    // not asked about yet carry -1.
    const QList<QList<object_data*>> groups = std::move(found.groups);
    for (object_data* candidate : std::as_const(clean_up_candidates))
        candidate->island = -1;
    note_island_writes(clean_up_candidates);

    // Every box opens where, and with the size, the user left the one before.
    QRect geometry;
    enum { delete_group, skip_group, exit_run };
    for (const QList<object_data*>& group : groups) {
        for (object_data* object : group) {
            object->island = connectivity::clean_up_group_mark;
            set_object_selected(object, true);
        }
        note_island_writes(group);
        view->collect_moving_nodes();

        view->setUpdatesEnabled(false);
        view->zoom_to_selection();
        view->scale_view(0.1);
        if (zoom_box != nullptr)
            zoom_box->show_zoom_factor();
        view->setUpdatesEnabled(true);

        prompt::message question;
        question.icon = QMessageBox::Warning;
        question.title = QStringLiteral("Tarnix");
        question.text = tr("Clean Up?");
        question.buttons = QStringList{tr("&Delete"), tr("&Skip"), tr("&Exit")};
        question.default_button = delete_group;
        question.escape_button = exit_run;
        question.geometry = &geometry;
        const int answer = prompt::message_box(nullptr, question);
        if (answer != delete_group && answer != skip_group)
            break;
        if (answer == delete_group) {
            view->undo_stack.beginMacro(tr("Clean Up"));
            view->undo_stack.push(new delete_selection());
            view->undo_stack.endMacro();
        } else {
            view->clear_selection();
        }
    }
    clean_up_candidates.clear();
    view->setUpdatesEnabled(false);
    view->setUpdatesEnabled(true);
}

void win_main::documents_clean_up()
{
    if (current_view == nullptr)
        return;
    // A route being drawn ends first, its macro closed: the copper it left
    // may be offered, and nothing may go on from a node Clean Up deleted.
    current_view->abort_operation();
    current_view->setUpdatesEnabled(false);
    clean_up_copper();
    current_view->setUpdatesEnabled(true);
}
