// The ratsnest of a board: for every net, the shortest set of straight
// lines joining the copper islands that hold its pads (Prim's method over
// the islands), and the targets of the dynamic ratsnest while a track is
// routed.  Plain functions over a document's object list; no window.
#pragma once

#include "connectivity/connectivity.h"
#include "connectivity/island_update.h"

#include <QList>
#include <QtGlobal>
#include <QVector>

#include <algorithm>
#include <cstddef>
#include <map>
#include <unordered_map>
#include <vector>

struct node_data;
struct object_data;

namespace connectivity {

// Appends the lines of one net: the pads (scene order) whose node carries
// the net, their islands as numbered last.  The pads of the first pad's
// island are joined first; then, while pads are pending, the closest
// (pending, joined) pair by 64-bit squared node distance (the first pair met
// among equal distances, pending pads in scene order, joined pads in the
// order they joined) gives a line, and its pending pad's whole island joins.
// The fast form keeps each pending pad's best distance (O(k^2)); the literal
// form searches all pairs for every line.
void ratsnest_net(const QList<object_data*>& objects, int net, QVector<ratsnest_line>& lines);
void ratsnest_net_literal(const QList<object_data*>& objects, int net,
                          QVector<ratsnest_line>& lines);

// Replaces the lines by the whole ratsnest: islands numbered, then the lines
// of every net that a pad's node carries, in increasing net order.  The
// literal form numbers islands literally and walks every net from 1 to the
// highest pad net.
void ratsnest_all(const QList<object_data*>& objects, QVector<ratsnest_line>& lines);

// Entries filed under a pointer in one array, probed in turn from the
// pointer's hash: no allocation of its own per entry.  A key may hold
// several entries; they are met in no particular order.
template <class Key, class Value>
class pointer_table {
public:
    // The value of the first entry of the key met, null for none.
    Value* find(const Key* key)
    {
        if (slots_.empty())
            return nullptr;
        for (std::size_t slot = first_slot(key); slots_[slot].key != nullptr; slot = next(slot)) {
            if (slots_[slot].key == key)
                return &slots_[slot].value;
        }
        return nullptr;
    }
    const Value* find(const Key* key) const { return const_cast<pointer_table*>(this)->find(key); }
    bool contains(const Key* key) const { return find(key) != nullptr; }
    // Hands each(value) every entry of the key.
    template <class Each>
    void each_of(const Key* key, Each each) const
    {
        if (slots_.empty())
            return;
        for (std::size_t slot = first_slot(key); slots_[slot].key != nullptr; slot = next(slot)) {
            if (slots_[slot].key == key)
                each(slots_[slot].value);
        }
    }
    // Adds an entry (beside those the key has) and returns its value, which
    // stays where it is until the next entry is added or one goes.
    Value& add(const Key* key, const Value& value)
    {
        if (2 * (count_ + 1) > slots_.size())
            grow(std::max<std::size_t>(64, 2 * slots_.size()));
        ++count_;
        return place(key, value);
    }
    // Takes out the first entry of the key whose value `which` accepts;
    // whether there was one.
    template <class Which>
    bool take(const Key* key, Which which)
    {
        if (slots_.empty())
            return false;
        std::size_t gap = first_slot(key);
        for (; slots_[gap].key != nullptr; gap = next(gap)) {
            if (slots_[gap].key == key && which(slots_[gap].value))
                break;
        }
        if (slots_[gap].key == nullptr)
            return false;
        // The entries after it in its probe run move up where their own slot
        // lies at or before the gap.
        for (std::size_t at = next(gap); slots_[at].key != nullptr; at = next(at)) {
            const std::size_t home = first_slot(slots_[at].key);
            if (((at - home) & mask()) >= ((at - gap) & mask())) {
                slots_[gap] = slots_[at];
                gap = at;
            }
        }
        slots_[gap] = slot{};
        --count_;
        return true;
    }
    // Room for this many entries without growing.
    void reserve(std::size_t entries)
    {
        std::size_t size = 64;
        while (size < 2 * entries)
            size *= 2;
        if (size > slots_.size())
            grow(size);
    }
    void clear()
    {
        slots_.clear();
        count_ = 0;
    }
    std::size_t size() const { return count_; }

private:
    struct slot {
        const Key* key = nullptr;
        Value value{};
    };
    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t next(std::size_t at) const { return (at + 1) & mask(); }
    std::size_t first_slot(const Key* key) const
    {
        return std::size_t((quint64(quintptr(key)) * 0x9e3779b97f4a7c15ull) >> 24) & mask();
    }
    Value& place(const Key* key, const Value& value)
    {
        std::size_t at = first_slot(key);
        while (slots_[at].key != nullptr)
            at = next(at);
        slots_[at] = {key, value};
        return slots_[at].value;
    }
    void grow(std::size_t size)
    {
        std::vector<slot> old(size);
        old.swap(slots_);
        for (const slot& s : old) {
            if (s.key != nullptr)
                place(s.key, s.value);
        }
    }
    std::vector<slot> slots_;
    std::size_t count_ = 0;
};

// What the last ratsnest_after_edits of one list found, kept beside the
// list (the scene keeps it with its journal and islands): every listed pad
// with the net, node and island it was filed under, the pads of each net
// and of each island, and the lines of each net that has some.  A default
// one has found nothing.
struct ratsnest_cache {
    struct filed_pad {
        int net;
        const node_data* node;
        int island;       // its island's number, 0 none
        int net_slot;     // its place in pads_of_net, -1 none
        int island_slot;  // its place in pads_in_island, -1 none
    };
    bool valid = false;
    quint64 cursor = 0;  // the journal's end then
    pointer_table<object_data, filed_pad> pads;
    pointer_table<node_data, object_data*> pads_at_node;
    std::unordered_map<int, std::vector<object_data*>> pads_in_island;  // islands above 0
    std::unordered_map<int, std::vector<object_data*>> pads_of_net;     // nets above 0
    std::map<int, QVector<ratsnest_line>> lines_of_net;
    // Those lines one after the other, handed out (shared) while no net's
    // lines change.
    QVector<ratsnest_line> lines;
};

// The same lines, the islands brought up to date by update_copper_islands
// (island_update.h) from what the list's journal names.  After an edit only
// as much copper as it reaches is walked, and only the nets of the pads the
// journal names (listed, moved, given another node, terminal or net) and of
// the pads on islands that broke apart or joined others get their lines
// anew; the rest keep the lines found at the last call.  Where the journal
// or the islands cannot tell, every pad is filed again.
// `places`, when given, serves update_copper_islands.
void ratsnest_after_edits(copper_islands& islands, ratsnest_cache& cache,
                          const change_journal& journal, const QList<object_data*>& objects,
                          const nearby_objects& near, QVector<ratsnest_line>& lines,
                          list_places<object_data>* places = nullptr);
void ratsnest_all_literal(const QList<object_data*>& objects, QVector<ratsnest_line>& lines);

// For a route starting at `start`: when its terminal is a pad, numbers the
// islands and fills `targets` (scene order) with the node of every pad whose
// object net is `route_net` and whose island differs from the start pad's;
// `on` tells whether there is one.  A start without a pad clears `on` and
// leaves `targets` as they were.
void dynamic_ratsnest_targets(const QList<object_data*>& objects, const node_data* start,
                              int route_net, QList<node_data*>& targets, quint8& on);

// The position of the target nearest to the node (the first of equal
// distances) into `nearest`; unchanged when there is no target.
void nearest_ratsnest_target(const QList<node_data*>& targets, const node_data* node,
                             QPoint& nearest);

}  // namespace connectivity
