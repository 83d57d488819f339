#include "connectivity/placement.h"

#include "model/geometry.h"
#include "model/records.h"

#include <QSet>

#include <algorithm>
#include <cmath>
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

} // namespace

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
        node->point += offset;
    };
    for (object_data* object : footprint->objects) {
        move_node(object->node1);
        move_node(object->node2);
    }
    for (object_data* object : footprint->objects)
        update_object_geometry(object);
}

void place_added_footprints(const QList<component_data*>& footprints, const QPoint& origin,
                            const grid_snap& snap, double grid_size)
{
    qint32 cursor_x = 0;
    qint32 cursor_y = 0;
    qint32 row_height = 0;
    // A row that would rise out of the scene starts a new column of rows
    // beside the widest row so far, again on the origin's y.
    qint32 column_x = 0;
    qint32 column_width = 0;
    for (component_data* footprint : tallest_first(footprints)) {
        const QRect box = component_rect(footprint);
        const int x1 = box.left();
        const int y1 = box.top();
        const int x2 = box.right();
        const int y2 = box.bottom();
        if (cursor_x > 400000) {
            cursor_y -= 5000 + row_height;
            row_height = 0;
            cursor_x = 0;
        }
        if (cursor_y != 0 && qint64(origin.y()) + cursor_y - (y2 - y1) < -scene_reach) {
            column_x += column_width + 5000;
            column_width = 0;
            cursor_y = 0;
            row_height = 0;
            cursor_x = 0;
        }
        const QPoint shift = snap(column_x + cursor_x - x1, cursor_y - y2) + origin;
        QPoint offset(round_to_grid_value(shift.x(), grid_size),
                      round_to_grid_value(shift.y(), grid_size));
        // What still finds no room (a board at the scene's edge, or more
        // columns than the scene holds) is held at its edge, off the grid.
        offset = offset_held_in_scene(stored_extent({}, {}, {footprint}), offset);
        move_footprint(footprint, offset);
        row_height = std::max(row_height, y2 - y1 + 1);
        cursor_x += x2 - x1 + 5001;
        column_width = std::max(column_width, cursor_x);
    }
}

} // namespace connectivity
