#include "canvas/list_index.h"

#include "model/tuning.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace {

int clamped(qint64 v)
{
    return static_cast<int>(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The area moved back by offset, kept inside the range of int.
QRect moved_back(const QRect& area, const QPoint& offset)
{
    QRect r;
    r.setCoords(clamped(qint64(area.left()) - offset.x()), clamped(qint64(area.top()) - offset.y()),
                clamped(qint64(area.right()) - offset.x()),
                clamped(qint64(area.bottom()) - offset.y()));
    return r;
}

// A paint looks up one window a layer: fewer, fuller cells build faster
// and cost such a look-up little.
constexpr int boxes_per_cell = 8;
using tuning::changed_by_grid;
using tuning::least_changed;
using tuning::most_changed;
using tuning::most_pending;

bool meets(const QRect& box, const QRect& area)
{
    return box.left() <= area.right() && area.left() <= box.right() && box.top() <= area.bottom()
           && area.top() <= box.bottom();
}

}  // namespace

void list_index::clear()
{
    positions_.clear();
    pending_.clear();
    pending_entries_.clear();
    translated_ = 0;
    boxes_.clear();
    boxes_in_grid_ = false;
    boxless_.clear();
    changed_.clear();
    changed_now_.clear();
    forget_changed_boxes();
    changed_grid_valid_ = false;
    gone_ = 0;
    left_again_ = 0;
    unordered_ = false;
    highest_ = -1;
    built_ = 0;
    extent_ = QRect();
    grid_.build({});
    grid_stale_ = false;
}

void list_index::build()
{
    settle();
    if (gone_ > 0 || left_again_ > 0 || unordered_) {
        // The entries still listed, in position order, numbered afresh.
        std::vector<std::pair<int, QRect>> kept;
        kept.reserve(positions_.size() - gone_);
        for (std::size_t e = 0; e < positions_.size(); ++e) {
            if (positions_[e] >= 0)
                kept.emplace_back(positions_[e], box_now(int(e)));
        }
        std::stable_sort(kept.begin(), kept.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        positions_.clear();
        boxes_.clear();
        for (const auto& [position, box] : kept) {
            positions_.push_back(position);
            boxes_.push_back(box);
        }
        gone_ = 0;
        left_again_ = 0;
        unordered_ = false;
    } else if (boxes_in_grid_ || !changed_.empty() || boxes_.size() != positions_.size()) {
        // Every entry's box now (the added ones have theirs in changed_).
        std::vector<QRect> now(positions_.size());
        for (std::size_t e = 0; e < positions_.size(); ++e)
            now[e] = box_now(int(e));
        boxes_.swap(now);
    }
    boxes_in_grid_ = false;
    highest_ = positions_.empty() ? -1 : positions_.back();
    built_ = positions_.size();
    boxless_.clear();
    int left = 0, top = 0, right = -1, bottom = -1;
    bool any = false;
    for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) {
        const QRect& box = boxes_[std::size_t(i)];
        if (box.isNull()) {
            boxless_.push_back(i);
            continue;
        }
        left = any ? std::min(left, box.left()) : box.left();
        top = any ? std::min(top, box.top()) : box.top();
        right = any ? std::max(right, box.right()) : box.right();
        bottom = any ? std::max(bottom, box.bottom()) : box.bottom();
        any = true;
    }
    extent_ = QRect();
    if (any)
        extent_.setCoords(left, top, right, bottom);
    changed_.clear();
    changed_now_.clear();
    forget_changed_boxes();
    changed_grid_valid_ = false;
    grid_stale_ = true;
}

void list_index::lay_out_grid() const
{
    if (!grid_stale_)
        return;
    // The grid takes the boxes over; the list it hands back goes.
    grid_.build(std::move(boxes_), boxes_per_cell);
    std::vector<QRect>().swap(boxes_);
    boxes_in_grid_ = true;
    grid_stale_ = false;
}

bool list_index::crowded() const
{
    // Entries added since the build that went again are answered by no
    // look-up: they are only dropped when they take much room.
    const std::size_t most = std::clamp(built_ / 16, least_changed, most_changed);
    return changed_.size() + gone_ > most || left_again_ > std::max(most, built_);
}

bool list_index::still_crowded()
{
    if (!crowded())
        return false;
    // Changed entries whose objects went out by the noted edits leave the
    // changed ones first: a paste and its undo add and take out a run of
    // them each time, with no write of the positions between.
    if (!pending_.empty()) {
        bool closed = false;
        for (const int e : changed_) {
            if (positions_[std::size_t(e)] >= 0 && now(e) < 0) {
                entry_gone(e);
                closed = true;
            }
        }
        if (closed)
            drop_gone_changes();
    }
    return crowded();
}

void list_index::build_when_crowded()
{
    if (still_crowded())
        build();
}

void list_index::entry_gone(int e)
{
    positions_[std::size_t(e)] = -1;
    if (std::size_t(e) < built_)
        ++gone_;
    else
        ++left_again_;
}

void list_index::index_changed_boxes() const
{
    if (changed_by_box_valid_)
        return;
    changed_by_box_.clear();
    changed_by_box_.reserve(changed_.size());
    for (std::size_t k = 0; k < changed_.size(); ++k)
        changed_by_box_.emplace(box_key(changed_now_[k]), changed_[k]);
    changed_by_box_valid_ = true;
}

void list_index::forget_changed_boxes()
{
    changed_by_box_.clear();
    changed_by_box_valid_ = false;
}

void list_index::drop_gone_changes()
{
    forget_changed_boxes();
    changed_grid_valid_ = false;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < changed_.size(); ++k) {
        if (positions_[std::size_t(changed_[k])] < 0)
            continue;
        changed_[kept] = changed_[k];
        changed_now_[kept] = changed_now_[k];
        ++kept;
    }
    changed_.resize(kept);
    changed_now_.resize(kept);
}

void list_index::change_box(int e, const QRect& box)
{
    changed_grid_valid_ = false;
    const auto at = std::lower_bound(changed_.begin(), changed_.end(), e);
    const std::ptrdiff_t k = at - changed_.begin();
    const QRect covered = covering_box(box);
    if (at == changed_.end() || *at != e) {
        changed_.insert(at, e);
        changed_now_.insert(changed_now_.begin() + k, covered);
    } else {
        if (changed_by_box_valid_) {
            const auto [from, to] =
                changed_by_box_.equal_range(box_key(changed_now_[std::size_t(k)]));
            for (auto was = from; was != to; ++was) {
                if (was->second == e) {
                    changed_by_box_.erase(was);
                    break;
                }
            }
        }
        changed_now_[std::size_t(k)] = covered;
    }
    if (changed_by_box_valid_)
        changed_by_box_.emplace(box_key(covered), e);
    build_when_crowded();
}

bool list_index::move_entries(const list_edits& edits, std::size_t upto)
{
    int highest = -1;
    for (std::size_t e = upto; e < positions_.size(); ++e)
        highest = std::max(highest, positions_[e]);
    // The entries of one layer mostly lie in one stretch of the list that
    // an edit elsewhere moves as a whole.
    int first = std::numeric_limits<int>::max();
    int last = -1;
    for (std::size_t e = 0; e < upto; ++e) {
        const int p = positions_[e];
        if (p >= 0) {
            first = std::min(first, p);
            last = std::max(last, p);
        }
    }
    int shift = 0;
    if (last < 0 || edits.moved_alike(first, last, shift)) {
        if (shift != 0) {
            for (std::size_t e = 0; e < upto; ++e) {
                int& p = positions_[e];
                p = p >= 0 ? p + shift : p;
            }
        }
        highest_ = std::max(highest, last < 0 ? -1 : last + shift);
        return false;
    }
    // An entry gone is answered by no look-up; its box no longer matters,
    // and entry_of passes over it.
    const int unmoved = edits.unmoved_below();
    bool closed = false;
    for (std::size_t e = 0; e < upto; ++e) {
        int& p = positions_[e];
        if (p >= unmoved) {
            p = edits.now(p);
            if (p < 0) {
                entry_gone(int(e));
                closed = true;
            }
        }
        highest = std::max(highest, p);
    }
    highest_ = highest;
    return closed;
}

void list_index::settle()
{
    if (pending_.empty())
        return;
    // The entries from before the first edit go through all of them in one
    // pass; those added since (a few, at the inserts) one by one through
    // the edits after them.
    const std::size_t upto = pending_entries_.front();
    bool closed = false;
    for (std::size_t e = upto; e < positions_.size(); ++e) {
        if (positions_[e] < 0)
            continue;
        const int p = now(int(e));
        if (p < 0) {
            entry_gone(int(e));
            closed = true;
        } else {
            positions_[e] = p;
        }
    }
    const bool moved_gone = move_entries(pending_, upto);
    pending_.clear();
    pending_entries_.clear();
    translated_ = 0;
    if (moved_gone || closed)
        drop_gone_changes();
}

void list_index::note(int position, bool inserted, int count)
{
    if (inserted)
        pending_.insert(position, count);
    else
        pending_.remove(position, count);
    pending_entries_.push_back(positions_.size());
    // Every entry lies at or below highest_: those going in below move it
    // up; those going out below move it down, and when it was among them
    // every entry left lies below the run.
    if (highest_ >= position) {
        if (inserted)
            highest_ += count;
        else if (highest_ - position >= count)
            highest_ -= count;
        else
            highest_ = position - 1;
    }
}

void list_index::follow(const list_edits& edits)
{
    if (edits.empty())
        return;
    // The edits in runs: inserts that each land inside or right after the
    // stretch the run before them put in, removals that each take the entry
    // right before or right after the stretch taken out so far (a paste, or
    // its undo, is one run).
    runs_.clear();
    for (const list_edits::edit& edit : edits.edits()) {
        if (!runs_.empty() && runs_.back().inserted == edit.inserted && edit.count == 1) {
            list_edits::edit& run = runs_.back();
            if (edit.inserted && edit.position >= run.position
                && edit.position <= run.position + run.count) {
                ++run.count;
                continue;
            }
            if (!edit.inserted
                && (edit.position == run.position || edit.position == run.position - 1)) {
                run.position = edit.position;
                ++run.count;
                continue;
            }
        }
        runs_.push_back(edit);
        if (runs_.size() > most_pending)
            break;
    }
    if (runs_.size() > most_pending) {
        // A long run: the entries go through it in one pass as the map
        // tells, after the edits noted before.
        settle();
        if (move_entries(edits, positions_.size()))
            drop_gone_changes();
    } else {
        for (const list_edits::edit& run : runs_)
            note(run.position, run.inserted, run.count);
        if (pending_.size() > most_pending)
            settle();
    }
    build_when_crowded();
}

void list_index::open_position(int position)
{
    note(position, true);
    if (pending_.size() > most_pending)
        settle();
}

void list_index::close_position(int position)
{
    note(position, false);
    if (pending_.size() > most_pending)
        settle();
    build_when_crowded();
}

int list_index::add_entry(int position, const QRect& box)
{
    const int e = static_cast<int>(positions_.size());
    unordered_ = unordered_ || position < highest_;
    highest_ = std::max(highest_, position);
    positions_.push_back(position);
    // The highest entry number: it goes last in the ascending list.
    changed_.push_back(e);
    changed_now_.push_back(covering_box(box));
    if (changed_by_box_valid_)
        changed_by_box_.emplace(box_key(changed_now_.back()), e);
    changed_grid_valid_ = false;
    if (still_crowded()) {
        build();
        for (int i = 0; i < static_cast<int>(positions_.size()); ++i) {
            if (positions_[i] == position)
                return i;
        }
    }
    return e;
}

bool list_index::covers(const QRect& area) const
{
    // By the boxes of the build: the answer is only a shortcut to every
    // position, which holds the changed entries too.
    const QRect a = covering_box(area);
    return extent_.isNull() || (!a.isNull() && a.contains(extent_));
}

void list_index::find_entries(const QRect& area, const QPoint& offset, std::vector<int>& out) const
{
    out.clear();
    const QRect a = covering_box(area);
    if (a.isNull())
        return;
    const QRect back = covering_box(moved_back(a, offset));
    const bool moved = !offset.isNull();
    // A grid not laid out is asked only for areas that hold every box
    // (find), which the grid too answers every entry.
    if (grid_stale_ || grid_.prefers_scan(a) || (moved && grid_.prefers_scan(back))) {
        out.resize(positions_.size());
        for (int i = 0; i < static_cast<int>(out.size()); ++i)
            out[i] = i;
        return;
    }
    grid_.query(a, hits_);
    if (moved) {
        grid_.query(back, moved_hits_);
        out.reserve(hits_.size() + moved_hits_.size() + boxless_.size());
        std::set_union(hits_.begin(), hits_.end(), moved_hits_.begin(), moved_hits_.end(),
                       std::back_inserter(out));
        hits_.swap(out);
        out.clear();
    }
    if (!changed_.empty()) {
        // The changed entries by their boxes now (those without a box
        // always), beside what the grid still answers for them.
        moved_hits_.clear();
        if (changed_grid_valid_) {
            const auto found = [this](const QRect& r) {
                changed_grid_.query(r, changed_hits_);
                for (int& k : changed_hits_)
                    k = changed_[std::size_t(k)];
            };
            found(a);
            moved_hits_.swap(changed_hits_);
            if (moved) {
                found(back);
                out.reserve(moved_hits_.size() + changed_hits_.size());
                std::set_union(moved_hits_.begin(), moved_hits_.end(), changed_hits_.begin(),
                               changed_hits_.end(), std::back_inserter(out));
                moved_hits_.swap(out);
                out.clear();
            }
            if (!changed_boxless_.empty()) {
                out.reserve(moved_hits_.size() + changed_boxless_.size());
                std::set_union(moved_hits_.begin(), moved_hits_.end(), changed_boxless_.begin(),
                               changed_boxless_.end(), std::back_inserter(out));
                moved_hits_.swap(out);
                out.clear();
            }
        } else {
            for (std::size_t k = 0; k < changed_.size(); ++k) {
                const QRect& box = changed_now_[k];
                if (box.isNull() || meets(box, a) || (moved && meets(box, back)))
                    moved_hits_.push_back(changed_[k]);
            }
        }
        out.reserve(hits_.size() + moved_hits_.size());
        std::set_union(hits_.begin(), hits_.end(), moved_hits_.begin(), moved_hits_.end(),
                       std::back_inserter(out));
        hits_.swap(out);
        out.clear();
    }
    if (boxless_.empty()) {
        out.swap(hits_);
        return;
    }
    std::set_union(hits_.begin(), hits_.end(), boxless_.begin(), boxless_.end(),
                   std::back_inserter(out));
}

void list_index::index_changed()
{
    if (changed_grid_valid_ || changed_.size() <= changed_by_grid)
        return;
    changed_boxes_.clear();
    changed_boxless_.clear();
    for (std::size_t k = 0; k < changed_.size(); ++k) {
        changed_boxes_.push_back(changed_now_[k]);
        if (changed_now_[k].isNull())
            changed_boxless_.push_back(changed_[k]);
    }
    changed_grid_.build(std::move(changed_boxes_), boxes_per_cell);
    changed_grid_valid_ = true;
}

void list_index::find(const QRect& area, const QPoint& offset, std::vector<int>& out)
{
    if (grid_stale_ && !(covers(area) && covers(moved_back(area, offset))))
        lay_out_grid();
    index_changed();
    find_entries(area, offset, out);
    // Once the look-ups since the positions were written have taken as
    // many entries through the noted edits as writing every position
    // through them once would, the positions are written: the look-ups
    // between two writes cost at most one write.
    if (!pending_.empty()) {
        translated_ += out.size() * pending_.size();
        if (translated_ >= positions_.size())
            settle();
    }
    if (pending_.empty() && gone_ == 0 && left_again_ == 0 && !unordered_) {
        for (int& entry : out)
            entry = positions_[entry];
        return;
    }
    // The edits keep the entries in their order: only those added out of
    // order need the sort.
    std::size_t kept = 0;
    for (const int entry : out) {
        const int p = now(entry);
        if (p >= 0)
            out[kept++] = p;
    }
    out.resize(kept);
    if (unordered_)
        std::sort(out.begin(), out.end());
}
