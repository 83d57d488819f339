#include "model/change_journal.h"

#include <algorithm>

namespace {

// The journals by number.  0 is no journal; the last number is shared by
// every journal made while all the others are taken, and an entry for it
// makes each of them lose track (see add_to).
constexpr int overflow = 255;
change_journal* numbered[overflow] = {};
std::vector<change_journal*> overflowed;

}  // namespace

change_journal::entry change_journal::entry::geometry_update(object_data* object,
                                                             const QRect& before, bool moved)
{
    entry e(geometry);
    e.object = object;
    e.box = before;
    e.moved = moved;
    e.box_changed = before != object->bbox;
    return e;
}

change_journal::entry change_journal::entry::object_list_edit(object_data* object, int position,
                                                              bool inserted)
{
    entry e(object_listed);
    e.object = object;
    e.position = position;
    e.inserted = inserted;
    e.box = object->bbox;
    e.layer = object->layerfrom;
    e.island_then = object->island;
    return e;
}

change_journal::entry change_journal::entry::node_list_edit(node_data* node, int position,
                                                            bool inserted)
{
    entry e(node_listed);
    e.node = node;
    e.position = position;
    e.inserted = inserted;
    e.where = node->point;
    return e;
}

change_journal::entry change_journal::entry::node_point_change(node_data* node,
                                                               const QPoint& before)
{
    entry e(node_point);
    e.node = node;
    e.where = before;
    e.moved_to = node->point;
    return e;
}

change_journal::entry change_journal::entry::terminal_change(node_data* node)
{
    entry e(terminal);
    e.node = node;
    e.object = node->terminal;
    return e;
}

change_journal::entry change_journal::entry::pad_net_change(node_data* node)
{
    entry e(pad_net);
    e.node = node;
    e.object = node->terminal;
    return e;
}

change_journal::entry change_journal::entry::island_fields_written() { return entry(island_write); }

change_journal::change_journal()
{
    for (int n = 1; n < overflow; ++n) {
        if (numbered[n] == nullptr) {
            numbered[n] = this;
            number_ = quint8(n);
            return;
        }
    }
    number_ = quint8(overflow);
    overflowed.push_back(this);
}

change_journal::~change_journal()
{
    if (number_ < overflow)
        numbered[number_] = nullptr;
    else
        overflowed.erase(std::find(overflowed.begin(), overflowed.end(), this));
}

void change_journal::adopt(object_data* object) const { object->journal = number_; }

void change_journal::adopt(node_data* node) const { node->journal = number_; }

void change_journal::add(const entry& e)
{
    if (entries_.empty())
        entries_.assign(tuning::capacity, e);
    const std::size_t size = entries_.size();
    if (seq_ - floor_ == size) {
        if (size < most_held_) {
            // Twice the room, each held entry moved to its place there.
            std::vector<entry> wider(2 * size, e);
            for (quint64 n = floor_; n < seq_; ++n)
                wider[std::size_t(n % (2 * size))] = entries_[std::size_t(n % size)];
            entries_.swap(wider);
        } else {
            // The older half goes: a reader that kept up to within the
            // newer half (each paint reads up to the end) still finds all
            // it needs.
            floor_ += size / 2;
        }
    }
    entries_[std::size_t(seq_ % entries_.size())] = e;
    ++seq_;
}

void change_journal::lose_track() { floor_ = ++seq_; }

void change_journal::add_to(quint8 number, const entry& e)
{
    if (number == 0)
        return;
    if (number < overflow) {
        if (change_journal* journal = numbered[number])
            journal->add(e);
        return;
    }
    // Which of the journals sharing the number holds the record is not
    // known: each of them loses track.
    for (change_journal* journal : overflowed)
        journal->lose_track();
}
