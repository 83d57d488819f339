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
// node's joins hold for all of its turns, are made on the way down and
// taken back on the way up.  A span lands in at most twice the log of the
// turns nodes, so the whole costs about the joins times that log times the
// depth of the sets (joined by size, never deeper than the log of the
// objects).  Turns are visited in ascending order, and a span that starts
// after the turn being visited only lands in nodes not entered yet: a turn
// may add such spans.
//
// The spans known in advance are many (every touching pair of a large
// island has one), so they are laid out node by node in one block sized
// beforehand: the caller hands them over twice, once to be counted
// (count_during) and once to be stored (store_during), in the same order.
class pad_joins_by_turn {
public:
    // island_of[i] is object i's island (>= 0 for every object that joins
    // anything), pads_of_island the pads of each island, pad[i] whether
    // object i is a pad.
    pad_joins_by_turn(int turns, const std::vector<int>& island_of,
                      const std::vector<int>& pads_of_island, const std::vector<char>& pad)
        : turns_(turns), island_of_(island_of), pad_sets_(pads_of_island)
    {
        while (leaves_ < turns_)
            leaves_ *= 2;
        head_.assign(std::size_t(2) * leaves_, -1);
        first_.assign(std::size_t(2) * leaves_ + 1, 0);
        const std::size_t n = island_of.size();
        parent_.resize(n);
        std::iota(parent_.begin(), parent_.end(), 0);
        weight_.assign(n, 1);
        pads_.assign(pad.begin(), pad.end());
    }

    // Objects a and b joined for every turn.
    void join_always(int a, int b) { unite(a, b); }
    // A span known in advance: joined for the turns from `from` up to, not
    // including, `to`.  First every span is counted, then every span is
    // stored, after which the visit may start.
    void count_during(int from, int to)
    {
        for_each_node(from, to, [this](int node) { ++first_[std::size_t(node) + 1]; });
    }
    void store_during(int from, int to, int a, int b)
    {
        if (!laid_out_) {
            for (std::size_t i = 1; i < first_.size(); ++i)
                first_[i] += first_[i - 1];
            stored_.resize(std::size_t(first_.back()));
            fill_ = first_;
            laid_out_ = true;
        }
        for_each_node(from, to, [&](int node) { stored_[std::size_t(fill_[node]++)] = {a, b}; });
    }
    // Room for the given number of spans learnt during the visit, so that
    // their store never grows by copying.
    void expect_learnt(std::size_t spans)
    {
        std::size_t depth = 1;
        for (int l = leaves_; l > 1; l /= 2)
            ++depth;
        joins_.reserve(spans * 2 * depth);
    }
    // A span learnt during the visit (it starts after the turn visited).
    void join_during(int from, int to, int a, int b)
    {
        for_each_node(from, to, [&](int node) { add(node, a, b); });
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
            visit(1, 0, leaves_, turn);
    }

private:
    struct join {
        int a, b, next;
    };

    // The tree nodes the span from `from` up to `to` lands in.
    template <class F>
    void for_each_node(int from, int to, F f) const
    {
        for (int l = from + leaves_, r = to + leaves_; l < r; l /= 2, r /= 2) {
            if (l & 1)
                f(l++);
            if (r & 1)
                f(--r);
        }
    }

    void add(int node, int a, int b)
    {
        joins_.push_back({a, b, head_[node]});
        head_[node] = int(joins_.size()) - 1;
    }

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
        if (weight_[a] < weight_[b])
            std::swap(a, b);
        if (pads_[a] > 0 && pads_[b] > 0)
            --pad_sets_[island_of_[a]];
        parent_[b] = a;
        weight_[a] += weight_[b];
        pads_[a] += pads_[b];
        hung_.push_back(b);
    }

    void take_back(std::size_t to)
    {
        while (hung_.size() > to) {
            const int b = hung_.back();
            hung_.pop_back();
            const int a = parent_[b];
            parent_[b] = b;
            weight_[a] -= weight_[b];
            pads_[a] -= pads_[b];
            if (pads_[a] > 0 && pads_[b] > 0)
                ++pad_sets_[island_of_[a]];
        }
    }

    // Recurses as deep as the tree is high (the log of the turns).
    template <class Turn>
    void visit(int node, int lo, int hi, Turn& turn)
    {
        if (lo >= turns_)
            return;
        const std::size_t mark = hung_.size();
        for (int k = first_[std::size_t(node)]; k < first_[std::size_t(node) + 1]; ++k)
            unite(stored_[std::size_t(k)].first, stored_[std::size_t(k)].second);
        for (int j = head_[node]; j >= 0; j = joins_[j].next)
            unite(joins_[j].a, joins_[j].b);
        if (hi - lo == 1) {
            turn(lo);
        } else {
            const int mid = lo + (hi - lo) / 2;
            visit(2 * node, lo, mid, turn);
            visit(2 * node + 1, mid, hi, turn);
        }
        take_back(mark);
    }

    const int turns_;
    int leaves_ = 1;
    const std::vector<int>& island_of_;
    std::vector<int> pad_sets_;  // per island: sets holding a pad
    // The spans known in advance: node k's joins are stored_[first_[k]] up
    // to stored_[first_[k + 1]]; fill_ is where the next of each goes.
    std::vector<int> first_;
    std::vector<int> fill_;
    std::vector<std::pair<int, int>> stored_;
    bool laid_out_ = false;
    std::vector<int> head_;  // per tree node: its first learnt join, -1 for none
    std::vector<join> joins_;
    std::vector<int> parent_;
    std::vector<int> weight_;
    std::vector<int> pads_;
    std::vector<int> hung_;  // roots hung under another, in the order made
};

}  // namespace

QList<object_data*> clean_up_candidates_of(const QList<object_data*>& objects)
{
    // Each free wire and via of an island with two pads or more has a turn,
    // in scene order.  At its turn it is tested against the island as it
    // then stands: without it and without the candidates found before it,
    // that is with every other member that has no turn, the members whose
    // turn comes later and those kept at earlier turns.  Two touching
    // members are therefore joined up to the first of their turns, between
    // them when the first was kept, and after both when both were.
    const int n = objects.size();
    int top_island = 0;
    for (const object_data* o : objects)
        top_island = std::max(top_island, o->island);
    std::vector<int> pads_of_island(std::size_t(top_island) + 1, 0);
    std::vector<int> island_of(n, -1);
    std::vector<char> pad(n, 0);
    for (int i = 0; i < n; ++i) {
        const object_data* o = objects[i];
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
    std::vector<int> turn_of(n, -1);
    std::vector<int> object_at;
    for (int i = 0; i < n; ++i) {
        if (clean_up_may_offer(objects[i]) && tested(i)) {
            turn_of[i] = int(object_at.size());
            object_at.push_back(i);
        }
    }
    const int turns = int(object_at.size());
    std::vector<char> kept(turns, 0);
    if (turns > 0) {
        const touch_table touching = touch_table_of(objects);
        pad_joins_by_turn joins(turns, island_of, pads_of_island, pad);
        // The members of one tested island that touch i.
        auto each_neighbour = [&](int i, auto f) {
            const int* next = touching.begin(i);
            for (int k = 0; k < touching.size(i); ++k) {
                if (island_of[next[k]] == island_of[i])
                    f(next[k]);
            }
        };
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
                        joins.store_during(0, to, i, j);
                    else
                        joins.count_during(0, to);
                });
            }
        }
        // Each kept turn learns a span per neighbour: room for them all.
        std::size_t learnt = 0;
        for (const int d : object_at)
            each_neighbour(d, [&](int) { ++learnt; });
        joins.expect_learnt(learnt);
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
        object_data* o = objects[i];
        if (!clean_up_may_offer(o))
            continue;
        if (turn_of[i] < 0 || !kept[turn_of[i]])
            candidates.append(o);
    }
    return candidates;
}

QList<QList<object_data*>> clean_up_groups(const QList<object_data*>& candidates)
{
    const int n = candidates.size();
    const touch_table touching = touch_table_of(candidates);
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

}  // namespace connectivity

void win_main::clean_up_copper()
{
    myGraphicsView* view = current_view;
    if (view == nullptr || current_scene == nullptr)
        return;
    number_copper_islands();
    view->clear_selection();
    clean_up_candidates = connectivity::clean_up_candidates_of(current_scene->objects);
    view->clear_selection();

    // The groups do not change while the user answers: each answer takes a
    // whole group out of the candidates (deleted or left), and the
    // candidates left touch none of its members.  So they are found once.
    // The group being asked about carries the group mark; the candidates
    // not asked about yet carry -1.
    const QList<QList<object_data*>> groups = connectivity::clean_up_groups(clean_up_candidates);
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
