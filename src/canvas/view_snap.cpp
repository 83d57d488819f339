// Grid and snapping: the grid step of each document kind and tool, the two
// rounding rules to the grid, the snapped press and tracked points, the
// drawing constraints (45-degree steps, two orthogonal legs, a square), and a
// few small view helpers of the same family.
#include "canvas/myGraphicsView.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/commands/commands_structural.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/tuning.h"

#include <QIcon>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// Whether the node catches the point with its layers in lo..hi: within half
// the smaller side of its terminal, or half the pen of one of its wires on
// those layers.
bool catches(const node_data* candidate, int x, int y, int lo, int hi)
{
    if (!node_on_layers(candidate, lo, hi))
        return false;
    qint64 radius = 0;
    if (candidate->terminal)
        radius = qMin(candidate->terminal->width, candidate->terminal->height) / 2;
    for (const object_data* wire : candidate->wires) {
        if (!object_on_layers(wire, lo, hi))
            continue;
        const qint64 half_pen = truncate_to_int(wire->penwidth / 2.0);
        if (half_pen > radius)
            radius = half_pen;
    }
    const qint64 dx = qint64(x) - candidate->point.x();
    const qint64 dy = qint64(y) - candidate->point.y();
    return dx * dx + dy * dy <= radius * radius;
}

// One schematic grid step: 0.1 inch.
constexpr double schematic_grid = 10000.0;
// Scene units per millimetre of the board grid.
constexpr double units_per_mm = 3937.007874;
constexpr double units_per_thou = 100.0;

const settings_entry* settings_row(const char* key)
{
    for (const settings_entry& entry : settings_table)
        if (entry.key == QLatin1String(key))
            return &entry;
    return nullptr;
}

double factory_double(const char* key, double fallback)
{
    const settings_entry* row = settings_row(key);
    return row ? row->factory_value.toDouble() : fallback;
}

// A grid step read from a damaged file or settings entry (zero, negative,
// infinite, NaN) would divide by zero or snap nowhere: such a step falls back
// to the factory step of the same grid.
bool usable_step(double step) { return std::isfinite(step) && step > 0.0; }

double factory_artistic_step() { return factory_double("SCH_artistic_grid", 2500.0); }

double factory_board_step()
{
    const settings_entry* thou = settings_row("PCB_grid_thou");
    const bool in_thou = thou ? thou->factory_value.toBool() : true;
    return factory_double("PCB_grid_size", 50.0) * (in_thou ? units_per_thou : units_per_mm);
}

int sign_of(qint64 v) { return v < 0 ? -1 : 1; }

// One coordinate to the nearest multiple of the step, exact halves away from
// zero; the candidates are truncated toward zero.  A coordinate inside the
// scene takes the other candidate when the nearer one lies beyond its edge
// (a grid that does not divide the scene).
int nearest_grid_coordinate(int v, double s)
{
    const double k = std::trunc(static_cast<double>(v) / s);
    qint64 lower;
    qint64 upper;
    bool take_lower;
    if (v > 0) {
        lower = truncate_to_int(s * k);
        upper = truncate_to_int(s * (k + 1.0));
        take_lower = (v - lower) < (upper - v);
    } else {
        lower = truncate_to_int(s * (k - 1.0));
        upper = truncate_to_int(s * k);
        take_lower = (v - lower) <= (upper - v);
    }
    if (coordinate_in_scene(v)) {
        if (take_lower && !coordinate_in_scene(lower))
            take_lower = false;
        else if (!take_lower && !coordinate_in_scene(upper))
            take_lower = true;
    }
    return static_cast<int>(take_lower ? lower : upper);
}

}  // namespace

node_data* myGraphicsView::node_at_point(const QPoint& point)
{
    if (doc_scene != nullptr && !doc_scene->full_scan
        && derived().nodes_by_point.update(nodes(), doc_scene->journal())) {
        std::vector<const node_data*> here;
        derived().nodes_by_point.at(point, here);
        if (here.empty())
            return nullptr;
        std::sort(here.begin(), here.end());
        here.erase(std::unique(here.begin(), here.end()), here.end());
        std::vector<int> at;
        if (here.size() <= tuning::most_asked
            && derived().node_places.find(nodes(), doc_scene->journal(), here, at)) {
            const auto first = std::min_element(at.cbegin(), at.cend(), [](int a, int b) {
                return unsigned(a) < unsigned(b);  // the unlisted (-1) last
            });
            if (*first >= 0 && nodes().at(*first)->point == point)
                return nodes().at(*first);
        }
    }
    for (node_data* node : std::as_const(nodes()))
        if (node->point == point)
            return node;
    return nullptr;
}

double myGraphicsView::grid_step()
{
    if (is_schematic) {
        const double artistic = usable_step(document_style.SCH_artistic_grid)
                                    ? document_style.SCH_artistic_grid
                                    : factory_artistic_step();
        switch (tool) {
        case tool_code::polyline:
        case tool_code::polygon:
        case tool_code::circle:
        case tool_code::rectangle:
        case tool_code::text:
        case tool_code::component_edit: return artistic;
        case tool_code::node_edit: return hover_wire ? schematic_grid : artistic;
        default: return schematic_grid;
        }
    }
    const double step = document_style.PCB_grid_size
                        * (document_style.PCB_grid_thou ? units_per_thou : units_per_mm);
    return usable_step(step) ? step : factory_board_step();
}

char myGraphicsView::snap_mode()
{
    if (is_schematic)
        return grid_snap_mode::grid;
    const char mode = document_style.grid_snap_mode;
    switch (tool) {
    case tool_code::node_edit:
    case tool_code::wire:
    case tool_code::pad_via:
    case tool_code::set_origin:
    case tool_code::ruler: return mode;
    default: return mode == grid_snap_mode::objects_or_grid ? grid_snap_mode::grid : mode;
    }
}

QPoint myGraphicsView::snap_to_grid(int x, int y)
{
    const double s = grid_step();
    return QPoint(round_half_up(s * round_half_up(x / s)), round_half_up(s * round_half_up(y / s)));
}

QPoint myGraphicsView::nearest_grid_point(int x, int y)
{
    const double s = grid_step();
    return QPoint(nearest_grid_coordinate(x, s), nearest_grid_coordinate(y, s));
}

void myGraphicsView::snap_point(int x, int y, QPoint* point, node_data** node)
{
    const char mode = snap_mode();
    if (mode == grid_snap_mode::grid) {
        *point = nearest_grid_point(x, y);
        *node = node_at_point(*point);
        return;
    }
    if (mode == grid_snap_mode::none) {
        *point = QPoint(x, y);
        *node = node_at_point(*point);
        return;
    }
    if (mode != grid_snap_mode::objects_or_grid)
        return;

    // Layer range in which nodes catch the point.
    int lo = current_layer;
    int hi = current_layer;
    if (is_schematic) {
        lo = hi = 2;
    } else if (tool == tool_code::node_edit) {
        if (edit_node_all_layers) {
            lo = 7;
            hi = 8;
        }
    } else if (tool == tool_code::pad_via || tool == tool_code::set_origin
               || tool == tool_code::ruler || tool == tool_code::component_edit) {
        lo = 7;
        hi = 8;
    }

    node_data* caught = nullptr;
    if (!node_catching(x, y, lo, hi, &caught)) {
        for (node_data* candidate : nodes()) {
            if (catches(candidate, x, y, lo, hi)) {
                caught = candidate;
                break;
            }
        }
    }
    *point = caught != nullptr ? caught->point : nearest_grid_point(x, y);
    *node = caught;
}

bool myGraphicsView::node_catching(int x, int y, int lo, int hi, node_data** caught)
{
    // Pins, ports and powers lie on the Wire layer: off it only pads, vias
    // and wire ends catch, each inside the box of its terminal or of one of
    // its wires (give or take the rounding of the boxes).
    if (doc_scene == nullptr || doc_scene->full_scan
        || (lo <= layer_rows::wire && layer_rows::wire <= hi))
        return false;
    const QRect area(x - 2, y - 2, 5, 5);
    update_node_index();
    std::vector<int> terminals;
    derived().terminal_boxes.find(area, QPoint(), terminals);
    bool every_layer[layer_count + 1];
    std::fill(std::begin(every_layer), std::end(every_layer), true);
    std::vector<int> found;
    doc_scene->objects_meeting(area, every_layer, found);
    std::vector<const node_data*> ends;
    for (const int p : found) {
        const object_data* o = doc_scene->objects().at(p);
        if (o == nullptr || o->type != object_type::wire)
            continue;
        for (const node_data* end : {o->node1, o->node2}) {
            if (end != nullptr)
                ends.push_back(end);
        }
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    std::vector<int> at;
    if (ends.size() > tuning::most_asked
        || !derived().node_places.find(nodes(), doc_scene->journal(), ends, at))
        return false;
    // The first in list order of those that catch.
    terminals.insert(terminals.end(), at.cbegin(), at.cend());
    std::sort(terminals.begin(), terminals.end());
    terminals.erase(std::unique(terminals.begin(), terminals.end()), terminals.end());
    *caught = nullptr;
    for (const int p : terminals) {
        if (p >= 0 && catches(nodes().at(p), x, y, lo, hi)) {
            *caught = nodes().at(p);
            break;
        }
    }
    return true;
}

void myGraphicsView::snap_press_point(int x, int y)
{
    const int before = click_count++;
    prev_press_point = press_point;
    prev_press_node = press_node;
    if (before == 0) {
        snap_point(x, y, &press_point, &press_node);
    } else {
        press_point = tracked_point;
        press_node = tracked_node;
    }
}

void myGraphicsView::track_point(int x, int y)
{
    const QPoint mouse(x, y);
    switch (tool) {
    case tool_code::select:
    case tool_code::node_edit:
    case tool_code::zoom:
    case tool_code::hand:
        tracked_point = mouse;
        tracked_node = nullptr;
        return;
    case tool_code::wire:
        if (ctrl_down) {
            snap_point(x, y, &tracked_point, &tracked_node);
            if (is_schematic)
                wire_leg_end = tracked_point;
        } else if (is_schematic) {
            wire_leg_end = nearest_grid_point(x, y);
            const QPoint corner = orthogonal_corner(press_point.x(), press_point.y(), x, y);
            snap_point(corner.x(), corner.y(), &tracked_point, &tracked_node);
        } else {
            const QPoint end = constrain_45(press_point.x(), press_point.y(), x, y);
            snap_point(end.x(), end.y(), &tracked_point, &tracked_node);
        }
        return;
    case tool_code::polyline:
    case tool_code::polygon: {
        const QPoint end = ctrl_down ? mouse : constrain_45(press_point.x(), press_point.y(), x, y);
        snap_point(end.x(), end.y(), &tracked_point, &tracked_node);
        return;
    }
    case tool_code::circle:
    case tool_code::rectangle: {
        const QPoint end =
            ctrl_down ? mouse : constrain_square(press_point.x(), press_point.y(), x, y);
        snap_point(end.x(), end.y(), &tracked_point, &tracked_node);
        return;
    }
    default:
        if (tool >= tool_code::text && tool <= tool_code::component_edit)
            snap_point(x, y, &tracked_point, &tracked_node);
        return;
    }
}

namespace {

// How far a diagonal from (x0, y0) toward the signs may run before it
// leaves the scene (0 on an axis whose sign is 0).
qint64 diagonal_room(int x0, int y0, int sx, int sy, qint64 wanted)
{
    const auto room = [](int c, int sign) {
        return sign > 0 ? qint64(scene_reach) - c : sign < 0 ? qint64(scene_reach) + c : 0;
    };
    qint64 d = wanted;
    if (sx != 0)
        d = qMin(d, room(x0, sx));
    if (sy != 0)
        d = qMin(d, room(y0, sy));
    return qMax<qint64>(d, 0);
}

}  // namespace

QPoint myGraphicsView::constrain_45(int x0, int y0, int x1, int y1)
{
    const qint64 dx = qint64(x1) - x0;
    const qint64 dy = qint64(y1) - y0;
    if (dx == 0)
        return QPoint(x0, y1);
    if (dy == 0)
        return QPoint(x1, y0);
    const double q = std::fabs(static_cast<double>(dx) / static_cast<double>(dy));
    if (q < 0.4142)
        return QPoint(x0, y1);
    if (q > 2.4142)
        return QPoint(x1, y0);
    // The diagonal keeps the mouse's distance from the anchor, as far as
    // the scene reaches.
    const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    const qint64 d =
        diagonal_room(x0, y0, sign_of(dx), sign_of(dy), truncate_to_int(length / 1.4142));
    return QPoint(static_cast<int>(x0 + d * sign_of(dx)), static_cast<int>(y0 + d * sign_of(dy)));
}

QPoint myGraphicsView::orthogonal_corner(int x0, int y0, int x1, int y1)
{
    // The legs are decided on the grid point nearest the mouse, so that the
    // wire does not flip while the mouse wanders within one grid cell.
    const QPoint g = nearest_grid_point(x1, y1);
    const qint64 dx = qint64(g.x()) - x0;
    const qint64 dy = qint64(g.y()) - y0;
    const QPoint vertical(x0, y1);
    const QPoint horizontal(x1, y0);

    const auto go_vertical = [&]() {
        route_leg = dy < 0 ? 'B' : 'T';
        return vertical;
    };
    const auto go_horizontal = [&]() {
        route_leg = dx < 0 ? 'L' : 'R';
        return horizontal;
    };
    const auto decide_anew = [&]() {
        return std::llabs(dx) < std::llabs(dy) ? go_vertical() : go_horizontal();
    };

    // Near the anchor the first leg may still change its mind.
    if (std::llabs(dx) <= 10000 && std::llabs(dy) <= 10000)
        return decide_anew();

    switch (route_leg) {
    case '?': return decide_anew();
    case 'B': return dy < 0 ? vertical : go_horizontal();
    case 'T': return dy > 0 ? vertical : go_horizontal();
    case 'L': return dx < 0 ? horizontal : go_vertical();
    case 'R': return dx > 0 ? horizontal : go_vertical();
    default: return QPoint(0, 0);
    }
}

QPoint myGraphicsView::constrain_square(int x0, int y0, int x1, int y1)
{
    const qint64 dx = qint64(x1) - x0;
    const qint64 dy = qint64(y1) - y0;
    const qint64 m =
        diagonal_room(x0, y0, sign_of(dx), sign_of(dy), qMax(std::llabs(dx), std::llabs(dy)));
    return QPoint(static_cast<int>(x0 + m * sign_of(dx)), static_cast<int>(y0 + m * sign_of(dy)));
}

void clear_marks()
{
    if (current_scene)
        for (object_data* object : current_scene->objects())
            object->highlighted = 0;
    if (current_view)
        for (node_data* node : current_view->nodes())
            node->highlighted = 0;
}

bool myGraphicsView::node_is_free(node_data* node)
{
    return !node->terminal && node->wires.isEmpty();
}

void myGraphicsView::push_split_node(node_data* node)
{
    // A plain corner or end of at most two wires moves whole with the
    // dragged wire end; a junction or a terminal's node is split so that only
    // the dragged wire follows the mouse.
    if (!node->terminal && node->wires.size() <= 2)
        return;
    undo_stack.push(new split_node(node));
}

int myGraphicsView::page_size_index() { return page_size_row(page_width, page_height); }

int myGraphicsView::layer_pen_width()
{
    const document_style_data& s = document_style;
    if (is_schematic) {
        switch (current_layer) {
        case 0: return s.SCH_pen_width_normal;
        case 1: return s.SCH_pen_width_frame;
        case 2: return s.SCH_pen_width_wire;
        default: return 0;
        }
    }
    switch (current_layer) {
    case 3: return s.PCB_pen_width_board;
    case 4:
    case 11: return s.PCB_pen_width_paste;
    case 5:
    case 10: return s.PCB_pen_width_silk;
    case 6:
    case 9: return s.PCB_pen_width_mask;
    case 7:
    case 8: return s.PCB_pen_width_copper;
    case 12: return s.PCB_pen_width_help;
    default: return 0;
    }
}

QIcon myGraphicsView::layer_icon(int layer, int size)
{
    QPixmap pixmap(size - 4, size - 4);
    pixmap.fill(layer >= 0 && layer < layer_count ? layer_table[layer].colour : QColor());
    return QIcon(pixmap);
}
