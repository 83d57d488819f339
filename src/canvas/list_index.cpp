#include "canvas/list_index.h"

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
// Every look-up also tests each changed entry; past this many the grid is
// built again.
constexpr std::size_t most_changed = 256;

bool meets(const QRect& box, const QRect& area)
{
    return box.left() <= area.right() && area.left() <= box.right() && box.top() <= area.bottom()
           && area.top() <= box.bottom();
}

}  // namespace

void list_index::clear()
{
    positions_.clear();
    boxes_.clear();
    boxless_.clear();
    changed_.clear();
    gone_ = 0;
    unordered_ = false;
    grid_.build({});
}

void list_index::build()
{
    if (gone_ > 0 || unordered_) {
        // The entries still listed, in position order, numbered afresh.
        std::vector<std::pair<int, QRect>> kept;
        kept.reserve(positions_.size() - gone_);
        for (std::size_t e = 0; e < positions_.size(); ++e) {
            if (positions_[e] >= 0)
                kept.emplace_back(positions_[e], boxes_[e]);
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
        unordered_ = false;
    }
    boxless_.clear();
    for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) {
        if (boxes_[i].isNull())
            boxless_.push_back(i);
    }
    changed_.clear();
    grid_.build(boxes_, boxes_per_cell);
}

void list_index::build_when_crowded()
{
    if (changed_.size() + gone_ > most_changed)
        build();
}

void list_index::change_box(int e, const QRect& box)
{
    boxes_[e] = covering_box(box);
    const auto at = std::lower_bound(changed_.begin(), changed_.end(), e);
    if (at == changed_.end() || *at != e)
        changed_.insert(at, e);
    build_when_crowded();
}

void list_index::open_position(int position)
{
    for (int& p : positions_) {
        if (p >= position)
            ++p;
    }
}

void list_index::close_position(int position)
{
    bool closed = false;
    for (int& p : positions_) {
        if (p == position) {
            // An entry gone is answered by no look-up; its box no longer
            // matters, and entry_of passes over it.
            p = -1;
            closed = true;
        } else if (p > position) {
            --p;
        }
    }
    if (closed) {
        ++gone_;
        build_when_crowded();
    }
}

int list_index::add_entry(int position, const QRect& box)
{
    const int e = static_cast<int>(positions_.size());
    if (e > 0 && !unordered_) {
        int highest = -1;
        for (const int p : positions_)
            highest = std::max(highest, p);
        unordered_ = position < highest;
    }
    positions_.push_back(position);
    boxes_.push_back(covering_box(box));
    // The highest entry number: it goes last in the ascending list.
    changed_.push_back(e);
    if (changed_.size() + gone_ > most_changed) {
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
    const QRect extent = grid_.bounds();
    return extent.isNull() || (!a.isNull() && a.contains(extent));
}

void list_index::find_entries(const QRect& area, const QPoint& offset, std::vector<int>& out) const
{
    out.clear();
    const QRect a = covering_box(area);
    if (a.isNull())
        return;
    const QRect back = covering_box(moved_back(a, offset));
    const bool moved = !offset.isNull();
    if (grid_.prefers_scan(a) || (moved && grid_.prefers_scan(back))) {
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
        for (const int e : changed_) {
            const QRect& box = boxes_[e];
            if (box.isNull() || meets(box, a) || (moved && meets(box, back)))
                moved_hits_.push_back(e);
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

void list_index::find(const QRect& area, const QPoint& offset, std::vector<int>& out) const
{
    find_entries(area, offset, out);
    if (gone_ == 0 && !unordered_) {
        for (int& entry : out)
            entry = positions_[entry];
        return;
    }
    std::size_t kept = 0;
    for (const int entry : out) {
        if (positions_[entry] >= 0)
            out[kept++] = positions_[entry];
    }
    out.resize(kept);
    if (unordered_)
        std::sort(out.begin(), out.end());
}

void list_index::mark(const QRect& area, const QPoint& offset,
                      std::vector<std::uint64_t>& marks) const
{
    std::vector<int> entries;
    find_entries(area, offset, entries);
    for (const int entry : entries) {
        const int position = positions_[entry];
        if (position < 0)
            continue;
        marks[std::size_t(position) >> 6] |= std::uint64_t(1) << (position & 63);
    }
}
