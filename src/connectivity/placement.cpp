#include "connectivity/placement.h"

#include "model/geometry.h"
#include "model/records.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace connectivity {

namespace {

int box_height(const component_data* footprint)
{
    const QRect box = component_rect(footprint);
    return box.bottom() - box.top();
}

// The nearest multiple of the grid value, kept as an integer; halves go
// toward positive infinity in both roundings.  A grid value that is no
// positive number (the settings should never hold one) leaves the
// coordinate as the view's snap gave it, and so does a multiple beyond the
// integer range.
int round_to_grid_value(int c, double g)
{
    if (!(g > 0.0) || !std::isfinite(g))
        return c;
    const double multiple = std::floor(std::floor(c / g + 0.5) * g + 0.5);
    if (!std::isfinite(multiple) || multiple < std::numeric_limits<int>::min()
        || multiple > std::numeric_limits<int>::max())
        return c;
    return static_cast<int>(multiple);
}

// One stretch of the scene the footprints are lined up in: columns of rows
// that start at the anchor and grow away from the board, toward smaller or
// larger x (x_sign) and smaller or larger y (y_sign).  Placement runs
// through the stretches in turn; the first is the one above the board that
// starts at the placement origin.
struct stretch {
    QPoint anchor;
    int x_sign;
    int y_sign;
};

}  // namespace

QList<component_data*> tallest_first(const QList<component_data*>& footprints)
{
    QList<component_data*> sorted = footprints;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const component_data* a, const component_data* b) {
                         return box_height(a) > box_height(b);
                     });
    return sorted;
}

void move_footprint(component_data* footprint, const QPoint& offset)
{
    translate_component(footprint, offset.x(), offset.y());
    QSet<node_data*> moved;
    const auto move_node = [&](node_data* node) {
        if (node == nullptr || moved.contains(node))
            return;
        moved.insert(node);
        set_node_point(node, node->point + offset);
    };
    for (object_data* object : footprint->objects) {
        move_node(object->node1);
        move_node(object->node2);
    }
    for (object_data* object : footprint->objects)
        update_object_geometry(object);
}

void place_added_footprints(const QList<component_data*>& footprints, const QPoint& origin,
                            const QRect& board_extent, const grid_snap& snap, double grid_size)
{
    // Above the board, rightward from the origin (most netlists end in
    // this one), then leftward from it; below the board, the same two ways.
    const int below = box_is_null(board_extent) ? origin.y() : board_extent.bottom();
    const QPoint lower = snap(origin.x(), below + 5000);
    const QPoint left = snap(origin.x() - 5000, origin.y());
    const stretch stretches[] = {
        {origin, 1, -1},
        {left, -1, -1},
        {lower, 1, 1},
        {QPoint(left.x(), lower.y()), -1, 1},
    };
    constexpr int stretch_count = int(std::size(stretches));
    // Where the next footprint goes: the stretch, and distances from its
    // anchor, all at least 0: the column's near side, the running x within
    // the row and the row's base.
    struct cursor {
        int current = 0;
        qint32 column_x = 0;
        qint32 column_width = 0;
        qint32 x = 0;
        qint32 y = 0;
        qint32 row_height = 0;
        void new_row()
        {
            y += 5000 + row_height;
            row_height = 0;
            x = 0;
        }
        void new_column(qint32 at)
        {
            column_x = at;
            column_width = 0;
            x = 0;
            y = 0;
            row_height = 0;
        }
    } c;

    for (component_data* footprint : tallest_first(footprints)) {
        const QRect box = component_rect(footprint);
        const int x1 = box.left();
        const int y1 = box.top();
        const int x2 = box.right();
        const int y2 = box.bottom();
        const QRect extent = stored_extent({}, {}, {footprint});
        if (c.x > 400000)
            c.new_row();
        // The offset at the cursor; where the footprint would not lie in the
        // scene there, the row, the column and then the stretch move on.
        // Once every stretch is full the rest start again in the first one,
        // each over a footprint placed before (the report names the
        // collision) rather than all of them on one spot.
        const cursor before = c;
        QPoint offset;
        bool placed = false;
        int stretches_tried = 0;
        while (!placed && stretches_tried <= stretch_count) {
            const stretch& s = stretches[c.current];
            const qint32 along = c.column_x + c.x;
            const QPoint shift =
                snap(s.x_sign > 0 ? along - x1 : -along - x2, s.y_sign < 0 ? -c.y - y2 : c.y - y1)
                + s.anchor;
            offset = QPoint(round_to_grid_value(shift.x(), grid_size),
                            round_to_grid_value(shift.y(), grid_size));
            const QRect moved = extent.translated(offset);
            const bool across =
                coordinate_in_scene(moved.left()) && coordinate_in_scene(moved.right());
            const bool up_down =
                coordinate_in_scene(moved.top()) && coordinate_in_scene(moved.bottom());
            if (across && up_down) {
                placed = true;
            } else if (!across && c.x > 0) {
                c.new_row();
            } else if (across && (c.y > 0 || c.column_width > 0)) {
                // The column is full: the next one, beside its widest row.
                c.new_column(c.column_x + c.column_width + 5000);
            } else {
                // Even a fresh column has no room for it here.
                c.new_column(0);
                c.current = (c.current + 1) % stretch_count;
                ++stretches_tried;
            }
        }
        if (!placed) {
            // No stretch has room for it (a board that fills the scene): it
            // stays where its file put it, held inside the scene, and the
            // next footprint tries where this one started.
            c = before;
            move_footprint(footprint, offset_held_in_scene(extent, QPoint()));
            continue;
        }
        // The snapped offset can still reach out by less than a grid step.
        move_footprint(footprint, offset_held_in_scene(extent, offset));
        c.row_height = std::max(c.row_height, y2 - y1 + 1);
        c.x += x2 - x1 + 5001;
        c.column_width = std::max(c.column_width, c.x);
    }
}

}  // namespace connectivity
