/*
 * Builds the grid and answers box queries from it. Both build overloads end in build_grid, which
 * derives the bounds, the cell size and two flat lists: the offsets in cell_start_ and the box
 * indices in entries_. A query maps its area to cells with the same cell_range that placed the
 * boxes, then tests the exact edges. A grid with columns_ == 0 is empty, and the queries check for
 * that before they compute any cell.
 */
#include "model/spatial_index.h"

#include <algorithm>
#include <cmath>

// column_of and row_of clamp to the grid, so an area wholly outside still maps to border cells;
// the edge test in query_after rejects what it finds there.
inline void spatial_index::cell_range(const QRect& r, int& x0, int& y0, int& x1, int& y1) const
{
    x0 = column_of(r.left());
    x1 = column_of(r.right());
    y0 = row_of(r.top());
    y1 = row_of(r.bottom());
}

void spatial_index::build(const std::vector<QRect>& boxes, int per_cell)
{
    boxes_ = boxes;
    build_grid(per_cell);
}

void spatial_index::build(std::vector<QRect>&& boxes, int per_cell)
{
    boxes_.swap(boxes);
    build_grid(per_cell);
}

void spatial_index::build_grid(int per_cell)
{
    entries_.clear();
    // 64 bits, because the span of boxes spread over the whole int range does not fit an int.
    qint64 l = 0, t = 0, r = -1, b = -1;
    int count = 0;
    for (const QRect& box : boxes_) {
        if (box.isNull())
            continue;
        if (count++ == 0) {
            l = box.left();
            t = box.top();
            r = box.right();
            b = box.bottom();
        } else {
            l = std::min<qint64>(l, box.left());
            t = std::min<qint64>(t, box.top());
            r = std::max<qint64>(r, box.right());
            b = std::max<qint64>(b, box.bottom());
        }
    }
    if (count == 0) {
        columns_ = rows_ = 0;
        left_ = top_ = 0;
        right_ = bottom_ = -1;
        cell_start_.assign(1, 0);
        return;
    }
    left_ = l;
    top_ = t;
    right_ = r;
    bottom_ = b;
    // Cells about the size of a typical box (the median side of a few
    // thousand boxes spread over the list), and not many more cells than
    // boxes.
    std::vector<qint64>& sides = sides_;
    sides.clear();
    // 10000 boxes give a stride of 2 and 5000 samples. The first box that is not null is always
    // taken, so the median below has at least one element to read.
    const int stride = std::max(1, count / 4096);
    int seen = 0;
    for (const QRect& box : boxes_) {
        if (box.isNull() || seen++ % stride != 0)
            continue;
        sides.push_back(
            std::max<qint64>(qint64(box.right()) - box.left(), qint64(box.bottom()) - box.top())
            + 1);
    }
    std::nth_element(sides.begin(), sides.begin() + sides.size() / 2, sides.end());
    const qint64 typical = std::max<qint64>(1, sides[sides.size() / 2]);
    const qint64 width = r - l + 1;
    const qint64 height = b - t + 1;
    // The area each box would get if they were spread evenly, in double because the product can be
    // huge. 100 boxes over 1000 x 1000 with per_cell 1 give 10000, hence cells at least 100 across
    // and at most 10 x 10 of them.
    const double per_box = double(width) * double(height) * std::max(1, per_cell) / double(count);
    cell_ = std::max<qint64>(typical, static_cast<qint64>(std::ceil(std::sqrt(per_box))));
    // Limits the grid to 2048 columns and 2048 rows, however far apart the boxes lie.
    cell_ = std::max<qint64>(cell_, std::max(width, height) / 2048 + 1);
    per_cell_ = 1.0 / double(cell_);
    columns_ = static_cast<int>((width + cell_ - 1) / cell_);
    rows_ = static_cast<int>((height + cell_ - 1) / cell_);

    // Counts per cell, then each cell's end; filling moves every cell's
    // end back to its start.
    const std::size_t cells = std::size_t(columns_) * rows_;
    cell_start_.assign(cells + 1, 0);
    for (const QRect& box : boxes_) {
        if (box.isNull())
            continue;
        int x0, y0, x1, y1;
        cell_range(box, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                ++cell_start_[std::size_t(y) * columns_ + x];
    }
    // Counts of 2, 0 and 3 become the ends 2, 2, 5, and the extra slot holds the total 5. After
    // the filling the list reads 0, 2, 2, 5, so each cell ends where the next one starts.
    for (std::size_t i = 1; i <= cells; ++i)
        cell_start_[i] += cell_start_[i - 1];
    entries_.resize(cell_start_[cells]);
    // Backwards, so that every cell lists its boxes in ascending order.
    for (int i = static_cast<int>(boxes_.size()) - 1; i >= 0; --i) {
        const QRect& box = boxes_[i];
        if (box.isNull())
            continue;
        int x0, y0, x1, y1;
        cell_range(box, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                entries_[--cell_start_[std::size_t(y) * columns_ + x]] = i;
    }
}

void spatial_index::hand_over_grid(std::vector<int>& entries, std::vector<int>& cell_start)
{
    entries_.swap(entries);
    cell_start_.swap(cell_start);
    // Must come after the swaps: it then clears the lists the caller gave, not those just handed
    // over.
    empty_grid();
}

void spatial_index::empty_grid()
{
    entries_.clear();
    cell_start_.assign(1, 0);
    columns_ = rows_ = 0;
    left_ = top_ = 0;
    right_ = bottom_ = -1;
}

QRect spatial_index::bounds() const
{
    if (columns_ == 0)
        return QRect();
    QRect r;
    r.setCoords(int(left_), int(top_), int(right_), int(bottom_));
    return r;
}

bool spatial_index::prefers_scan(const QRect& area) const
{
    if (columns_ == 0 || area.isNull())
        return false;
    int x0, y0, x1, y1;
    cell_range(area, x0, y0, x1, y1);
    const qint64 visited = qint64(x1 - x0 + 1) * (y1 - y0 + 1);
    // True from half of the cells on: in a 10 x 10 grid an area over 5 x 10 cells qualifies, one
    // over 7 x 7 does not.
    return 2 * visited >= qint64(columns_) * rows_;
}

void spatial_index::query(const QRect& area, std::vector<int>& out) const
{
    // Indices start at 0, so -1 excludes none.
    query_after(area, -1, out);
}

void spatial_index::query_after(const QRect& area, int after, std::vector<int>& out) const
{
    out.clear();
    if (columns_ == 0 || area.isNull())
        return;
    int x0, y0, x1, y1;
    cell_range(area, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const std::size_t cell = std::size_t(y) * columns_ + x;
            const int end = cell_start_[cell + 1];
            // A cell lists its boxes in ascending order.
            int k = cell_start_[cell];
            while (k < end && entries_[k] <= after)
                ++k;
            for (; k < end; ++k) {
                const int i = entries_[k];
                const QRect& b = boxes_[i];
                if (b.left() > area.right() || area.left() > b.right() || b.top() > area.bottom()
                    || area.top() > b.bottom())
                    continue;
                // A box that meets the area lies in every cell of the
                // overlap: take it in the first one only.
                if ((x == x0 || column_of(std::max(b.left(), area.left())) == x)
                    && (y == y0 || row_of(std::max(b.top(), area.top())) == y))
                    out.push_back(i);
            }
        }
    }
    // The cells are walked row by row, so indices of different cells come out mixed; only within
    // one cell are they ascending.
    std::sort(out.begin(), out.end());
}
