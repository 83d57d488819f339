// A uniform grid over inclusive boxes: which boxes may meet a given box.
// Built once from a list of boxes (null boxes are left out); asked any
// number of times.  The clearance engine feeds it the copper boxes; painting
// and click candidates can feed it object boxes.
#pragma once

#include <QRect>
#include <vector>

namespace connectivity {

class spatial_index {
public:
    // Replaces the contents by the boxes; box i keeps index i.
    void build(const std::vector<QRect>& boxes);
    // Appends to `out` the index of every box that meets `area` (edges
    // inclusive), ascending and each once.  `out` is emptied first.
    void query(const QRect& area, std::vector<int>& out) const;
    // The same, only the indices above `after`.
    void query_after(const QRect& area, int after, std::vector<int>& out) const;
    // Whether a query of `area` would visit so many of the cells that one
    // pass over all the boxes costs less.
    bool prefers_scan(const QRect& area) const;
    // Box i as it was given.
    const QRect& box(int i) const { return boxes_[i]; }
    int size() const { return static_cast<int>(boxes_.size()); }

private:
    void cell_range(const QRect& r, int& x0, int& y0, int& x1, int& y1) const;

    std::vector<QRect> boxes_;
    qint64 left_ = 0, top_ = 0;
    qint64 cell_ = 1;
    int columns_ = 0, rows_ = 0;
    std::vector<int> cell_start_;  // columns_ * rows_ + 1 offsets into entries_
    std::vector<int> entries_;
    mutable std::vector<unsigned> seen_;
    mutable unsigned stamp_ = 0;
};

} // namespace connectivity
