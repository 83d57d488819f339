// Which entries of a list may meet a rectangle, looked up by the boxes the
// entries had when the index was built (a spatial_index grid over them).
//
// The entries are list positions, added in ascending order, each with its
// box; a lookup answers positions in ascending order, so that whoever walks
// the answer visits the entries in list order.  The answer is a superset:
// boxes are taken with either corner first, an entry without a box (the
// null box) is always answered, and the caller still tests each entry's
// live box.  Entries displaced by an offset (the objects being dragged) are
// found through a second look at the area moved back by that offset.
#pragma once

#include "model/list_edits.h"
#include "model/tuning.h"
#include "model/spatial_index.h"

#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

class list_index {
public:
    void clear();
    // Room for as many entries added after a clear (a list built anew
    // grows its vectors once, not step by step).
    void reserve(std::size_t entries)
    {
        positions_.reserve(entries);
        boxes_.reserve(entries);
    }
    // Adds list position `position` (above every position added so far).
    inline void add(int position, const QRect& box);
    // Takes what was added as the entries of the grid; needed before find.
    // The grid itself is laid out by the first look-up that needs it: one
    // whose area holds every box (a window showing the whole list) is
    // answered every position without it.
    void build();

    // Puts into `out` the position of every entry whose box meets `area` as
    // it is or displaced by `offset` (edges inclusive), ascending and each
    // once; every position when the area takes in most of the entries.
    // May write the positions through the edits followed (see follow).
    void find(const QRect& area, const QPoint& offset, std::vector<int>& out);
    // Whether area holds every box the grid was last built with (then
    // every position is the answer of find, as it always may be).
    bool covers(const QRect& area) const;
    // The entries, those whose objects left the list among them.
    int size() const { return static_cast<int>(positions_.size()); }

    // The entry that has the box `was` and a position for which
    // is_it(position) holds; -1 when there is none.
    template <class IsIt>
    int entry_of(const QRect& was, IsIt is_it) const;
    // Entry e's list position now; -1 when its object left the list.
    int position(int entry) const { return now(entry); }
    // Entry e's box becomes `box`.  Up to a sixteenth of the entries (at
    // least a few hundred, at most a few thousand) changed are answered
    // beside the grid, through a grid of their own; past that the grid is
    // built again.
    void change_box(int e, const QRect& box);

    // After a run of list edits: every entry takes its position as the
    // edits leave it, the entries whose objects went out go.  The entries
    // that went in are added by whoever follows the edits (add_entry).
    //
    // A few edits are only noted: the positions stay as they were written
    // and every answer takes them through the edits noted since (see now),
    // so that an edit costs the index what the edit is, not what the index
    // holds.  Past a few tens of them, before a long run and once the finds
    // since have taken as many entries through them as there are entries,
    // the positions are written through them all in one pass (settle).
    void follow(const list_edits& edits);
    // After an object went into the list at `position`: the positions from
    // there on move up by one.
    void open_position(int position);
    // After the object at `position` left the list: its entry (if this
    // index has one) goes and the positions after it move down by one.
    void close_position(int position);
    // Adds an entry for `position` (any position, opened before); answered
    // beside the grid, like a changed entry, until the grid is built again.
    // Returns its entry number, valid until the grid is built again: by
    // build, or by change_box, add_entry, follow or close_position when the
    // entries beside the grid have become too many (find and open_position
    // never build it).
    int add_entry(int position, const QRect& box);
    // Whether entry e still stands for a list position.
    bool live(int e) const { return now(e) >= 0; }

private:
    // Entry e's position taken through the edits noted after its position
    // was written; -1 when one of them took its object out.
    inline int now(int e) const;
    // Notes a run of edits; highest_ follows it at once.
    void note(int position, bool inserted, int count = 1);
    // Writes every position through the noted edits, the entries that went
    // out gone, and forgets the edits.  The entry numbers stay.
    void settle();
    // The positions of the entries below `upto` through edits; the others
    // are where the edits left them already.  Sets highest_; true when
    // entries went.
    bool move_entries(const list_edits& edits, std::size_t upto);
    // The entry numbers (indices into positions_) find answers; entries
    // that left the list among them.
    void find_entries(const QRect& area, const QPoint& offset, std::vector<int>& out) const;
    // Whether the entries beside the grid have become so many that it is to
    // be built again, and then building it.
    bool crowded() const;
    // Whether it is so once the changed entries gone by the noted edits
    // have left them.
    bool still_crowded();
    void build_when_crowded();
    // Entry e's object left the list; then the entries gone leave the
    // changed ones.
    void entry_gone(int e);
    void drop_gone_changes();

    // Each entry's position as last written: ahead of the edits of pending_
    // made while the entry was there (all of them for an entry from before
    // the first); -1 for an entry whose object had left the list by then.
    std::vector<int> positions_;
    // The edits followed since the positions were written, in order (by
    // follow, open_position or close_position; one edit stands for a run of
    // entries going in or out together), and the number of entries there
    // were at each: an edit moves the entries below that number (the later
    // ones were added at positions after it).  The counts never decrease.
    list_edits pending_;
    std::vector<std::size_t> pending_entries_;
    // How many entries the finds since the positions were written took
    // through how many noted edits (the sum of the products).
    std::size_t translated_ = 0;
    // Normalised; null for the entries without a box.  The boxes of the
    // grid's entries as they were at the build, until the grid is laid out
    // over them (then they are the grid's, and this is empty): one copy of
    // them is held, not two.  An entry in changed_ has its box now there.
    mutable std::vector<QRect> boxes_;
    mutable bool boxes_in_grid_ = false;
    std::vector<int> boxless_;  // entry numbers of the entries without a box at the build
    // Entry numbers, ascending, of the entries whose box changed since the
    // build and of those added since: answered by their box now
    // (changed_now_, side by side) beside what the grid answers.  Entries
    // gone by the last settle are dropped; those that went by an edit
    // noted since are passed over by their position.
    std::vector<int> changed_;
    std::vector<QRect> changed_now_;
    // The changed entries by their boxes now, for entry_of once they are
    // more than a few (a block's edit followed entry by entry would test
    // each against all of them): laid out by the first entry_of that needs
    // it, then kept up to date by change_box and add_entry until the
    // changed entries are dropped or rebuilt.
    static std::uint64_t box_key(const QRect& box)
    {
        std::uint64_t key = std::uint32_t(box.left());
        key = key * 1000003u ^ std::uint32_t(box.top());
        key = key * 1000003u ^ std::uint32_t(box.right());
        return key * 1000003u ^ std::uint32_t(box.bottom());
    }
    void index_changed_boxes() const;
    void forget_changed_boxes();
    mutable std::unordered_multimap<std::uint64_t, int> changed_by_box_;
    mutable bool changed_by_box_valid_ = false;
    // Entry e's box at the build (e below built_).
    const QRect& built_box(int e) const
    {
        return boxes_in_grid_ ? grid_.box(e) : boxes_[std::size_t(e)];
    }
    // Where e stands in changed_; -1 when it is not there.
    int changed_at(int e) const
    {
        const auto at = std::lower_bound(changed_.begin(), changed_.end(), e);
        return at != changed_.end() && *at == e ? int(at - changed_.begin()) : -1;
    }
    // Entry e's box now.
    const QRect& box_now(int e) const
    {
        const int k = changed_at(e);
        return k >= 0 ? changed_now_[std::size_t(k)] : built_box(e);
    }
    // Entries of the grid that left the list since the build; entries
    // added since that left again (no look-up of the grid meets them, they
    // only take room) -- both as the positions were last written, the
    // noted edits may take out more; whether entries were added out of
    // position order since (then find sorts its answer), and the highest
    // position any entry has had since, through the noted edits too (an
    // upper bound).
    std::size_t gone_ = 0;
    std::size_t left_again_ = 0;
    bool unordered_ = false;
    int highest_ = -1;
    // The entries of the grid: those added since the build come after.
    std::size_t built_ = 0;
    // The smallest box around the boxes of the grid's entries at the build;
    // null when none has a box.
    QRect extent_;
    // Over the boxes of the grid's entries, laid out when first asked
    // (lay_out_grid): until then grid_stale_ holds, and the grid is empty
    // or an earlier build's.
    void lay_out_grid() const;
    mutable spatial_index grid_;
    mutable bool grid_stale_ = false;
    // A grid over the boxes now of the changed entries (by their order in
    // changed_), once they are more than a few, with those of them without
    // a box; built by the first find after a change.
    void index_changed();
    spatial_index changed_grid_;
    bool changed_grid_valid_ = false;
    std::vector<QRect> changed_boxes_;
    std::vector<int> changed_boxless_;
    mutable std::vector<int> hits_, moved_hits_, changed_hits_;
    // follow's edits in runs (room kept between calls).
    std::vector<list_edits::edit> runs_;
};

// The box with both corners ordered, edges inclusive: it holds every point
// QRect::intersects finds in the box however it is stored.  The null box
// stays null.
inline QRect covering_box(const QRect& box)
{
    if (box.isNull())
        return box;
    const int l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    QRect c;
    c.setCoords(l < r ? l : r, t < b ? t : b, l < r ? r : l, t < b ? b : t);
    return c;
}

inline void list_index::add(int position, const QRect& box)
{
    const QRect covered = covering_box(box);
    if (covered.isNull())
        boxless_.push_back(static_cast<int>(positions_.size()));
    positions_.push_back(position);
    boxes_.push_back(covered);
    highest_ = position > highest_ ? position : highest_;
}

inline int list_index::now(int e) const
{
    int p = positions_[std::size_t(e)];
    if (pending_.empty() || p < 0)
        return p;
    // The edits made while the entry was there: from the first made with
    // more entries than e.
    std::size_t k = 0;
    if (std::size_t(e) >= pending_entries_.front()) {
        k = std::size_t(
            std::upper_bound(pending_entries_.begin(), pending_entries_.end(), std::size_t(e))
            - pending_entries_.begin());
    }
    return pending_.through(p, k);
}

template <class IsIt>
int list_index::entry_of(const QRect& was, IsIt is_it) const
{
    const QRect old_box = covering_box(was);
    const auto matches = [&](int e, const QRect& box) {
        if (box != old_box)
            return false;
        const int p = now(e);
        return p >= 0 && is_it(p);
    };
    // Where it may be: among the entries changed before, else the grid's or
    // the boxless entries by their boxes at the build (those changed since
    // have other boxes now).
    if (changed_.size() > tuning::changed_by_grid) {
        index_changed_boxes();
        const auto [from, to] = changed_by_box_.equal_range(box_key(old_box));
        for (auto at = from; at != to; ++at) {
            const int e = at->second;
            if (matches(e, changed_now_[std::size_t(changed_at(e))]))
                return e;
        }
    } else {
        for (std::size_t k = 0; k < changed_.size(); ++k) {
            if (matches(changed_[k], changed_now_[k]))
                return changed_[k];
        }
    }
    const auto unchanged_matches = [&](int e) {
        return matches(e, built_box(e)) && changed_at(e) < 0;
    };
    if (old_box.isNull()) {
        for (const int e : boxless_) {
            if (unchanged_matches(e))
                return e;
        }
        return -1;
    }
    // A box at the build lies within their extent: the grid of a layer
    // that holds nothing there is not asked.
    if (extent_.isNull() || old_box.left() < extent_.left() || old_box.right() > extent_.right()
        || old_box.top() < extent_.top() || old_box.bottom() > extent_.bottom())
        return -1;
    lay_out_grid();
    grid_.query(old_box, hits_);
    for (const int e : hits_) {
        if (unchanged_matches(e))
            return e;
    }
    return -1;
}
