// A uniform grid over inclusive boxes: which boxes may meet a given box.
// Built once from a list of boxes (null boxes are left out); asked any
// number of times.  The clearance engine feeds it the copper boxes; painting
// and click candidates can feed it object boxes.
#pragma once

#include <QRect>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

class spatial_index {
public:
    // Replaces the contents by the boxes; box i keeps index i.  The cells
    // hold about per_cell boxes each (at least one typical box across):
    // more per cell make a quicker build and a slower query.
    void build(const std::vector<QRect>& boxes, int per_cell = 1);
    // The same, taking the boxes over: `boxes` is left with the index's
    // former list (its room kept for the caller's next build).
    void build(std::vector<QRect>&& boxes, int per_cell = 1);
    // Appends to `out` the index of every box that meets `area` (edges
    // inclusive), ascending and each once.  `out` is emptied first.
    void query(const QRect& area, std::vector<int>& out) const;
    // The same, only the indices above `after`.
    void query_after(const QRect& area, int after, std::vector<int>& out) const;
    // Calls f(i, j) once for every pair of boxes i < j that meet (edges
    // inclusive), in no particular order.
    template <class F>
    void each_meeting_pair(F f) const;
    // The same walk, keeping the pairs for which keep(i, j) is true: each
    // goes into the room of the cells walked already, or into `spill` while
    // the walk has not left enough behind, so that the walk needs little
    // room of its own (both parts in the order met).  Empties the grid, handing its room
    // to `pairs` as hand_over_grid does: the first 2 * (the count returned)
    // entries are the pairs kept there (i, j, i, j ...).
    template <class F>
    std::size_t keep_meeting_pairs(F keep, std::vector<int>& pairs,
                                   std::vector<std::pair<int, int>>& spill);
    // Empties the grid, handing its room to the caller: `entries` and
    // `cell_start` take the grid's two lists (contents unspecified) and the
    // grid takes theirs, so that a walk that is done asking can build its
    // own lists in memory it already holds.  The boxes stay; until the next
    // build the index meets nothing.
    void hand_over_grid(std::vector<int>& entries, std::vector<int>& cell_start);
    // Whether a query of `area` would visit so many of the cells that one
    // pass over all the boxes costs less.
    bool prefers_scan(const QRect& area) const;
    // Box i as it was given.
    const QRect& box(int i) const { return boxes_[i]; }
    int size() const { return static_cast<int>(boxes_.size()); }
    // The smallest box around every box that is not null; null when there
    // is none.
    QRect bounds() const;

private:
    // each_meeting_pair's walk: f(i, j, first) with the first entry of the
    // cell walked (the entries before it are never read again).
    template <class F>
    void walk_meeting_pairs(F f) const;
    // The grid meets nothing from now on; its room stays.
    void empty_grid();
    void build_grid(int per_cell);
    void cell_range(const QRect& r, int& x0, int& y0, int& x1, int& y1) const;
    int column_of(qint64 x) const;
    int row_of(qint64 y) const;

    std::vector<QRect> boxes_;
    qint64 left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;
    qint64 cell_ = 1;
    // 1 / cell_: the cell of a coordinate by one multiplication.  Any
    // non-decreasing map from coordinates to cells finds every meeting pair
    // as long as boxes and areas go through the same one.
    double per_cell_ = 1.0;
    int columns_ = 0, rows_ = 0;
    std::vector<int> cell_start_;  // columns_ * rows_ + 1 offsets into entries_
    std::vector<int> entries_;     // each cell's boxes, ascending
    // Scratch space of build, kept for the next one.
    std::vector<qint64> sides_;
};

// Truncation is the floor here: the distances are never negative.
inline int spatial_index::column_of(qint64 x) const
{
    const qint64 cell = static_cast<qint64>(double(std::max(x, left_) - left_) * per_cell_);
    return static_cast<int>(std::min<qint64>(cell, columns_ - 1));
}

inline int spatial_index::row_of(qint64 y) const
{
    const qint64 cell = static_cast<qint64>(double(std::max(y, top_) - top_) * per_cell_);
    return static_cast<int>(std::min<qint64>(cell, rows_ - 1));
}

template <class F>
void spatial_index::walk_meeting_pairs(F f) const
{
    for (int y = 0; y < rows_; ++y) {
        for (int x = 0; x < columns_; ++x) {
            const std::size_t cell = std::size_t(y) * columns_ + x;
            const int first = cell_start_[cell];
            const int end = cell_start_[cell + 1];
            for (int a = first; a < end; ++a) {
                const int i = entries_[a];
                const QRect& bi = boxes_[i];
                // A pair lies in every cell both boxes lie in: take it in
                // the first one only.
                const bool first_column = column_of(bi.left()) == x;
                const bool first_row = row_of(bi.top()) == y;
                for (int c = a + 1; c < end; ++c) {
                    const int j = entries_[c];
                    const QRect& bj = boxes_[j];
                    if (bj.left() > bi.right() || bi.left() > bj.right() || bj.top() > bi.bottom()
                        || bi.top() > bj.bottom())
                        continue;
                    if ((first_column || column_of(bj.left()) == x)
                        && (first_row || row_of(bj.top()) == y))
                        f(i, j, first);
                }
            }
        }
    }
}

template <class F>
void spatial_index::each_meeting_pair(F f) const
{
    walk_meeting_pairs([&f](int i, int j, int) { f(i, j); });
}

template <class F>
std::size_t spatial_index::keep_meeting_pairs(F keep, std::vector<int>& pairs,
                                              std::vector<std::pair<int, int>>& spill)
{
    std::size_t stored = 0;  // entries written
    int* room = entries_.data();
    walk_meeting_pairs([&](int i, int j, int first) {
        if (!keep(i, j))
            return;
        if (stored + 2 <= std::size_t(first)) {
            room[stored++] = i;
            room[stored++] = j;
        } else {
            spill.emplace_back(i, j);
        }
    });
    pairs.swap(entries_);
    empty_grid();
    return stored / 2;
}
