// The two paint overrides of the view, which are the whole picture (the view
// has no graphics items): the background under the document (workspace and
// page colours, the origin cross-hair, the grid dots) and the foreground over
// it (the document, the board ratsnest, the drawing of the current tool and
// the handles around the selection).
//
// The derived state the paint relies on (selection rectangle and moving
// nodes, ratsnest, the geometry of the object being drawn) is brought up to
// date by functions of its own (refresh_selection, refresh_ratsnest,
// refresh_preview), which code reading that state calls too, so nothing
// depends on a paint having happened first.
#include "canvas/myGraphicsView.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/painter.h"
#include "connectivity/connectivity.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QTransform>

#include <algorithm>
#include <utility>

namespace {

// Rows of workspace_colour_table.
constexpr int sheet_background_row = 0;
constexpr int page_row = 1;
constexpr int sheet_grid_row = 2;
constexpr int sheet_selection_row = 3;
constexpr int board_background_row = 4;
constexpr int board_grid_row = 5;
constexpr int ratsnest_row = 11;
constexpr int dynamic_ratsnest_row = 12;
constexpr int board_selection_row = 13;

// The cross-hair spans the whole scene rectangle.
constexpr int origin_reach = scene_reach;
// Grid step of symbol sheets: 0.1 inch.
constexpr double symbol_grid_step = 10000.0;
// Neighbouring grid dots must be more than about this many pixels apart.
constexpr double min_dot_spacing = 10.0;
// Node-edit handles are shown on wires and shapes wider than this on screen.
constexpr double wide_on_screen = 20.0;

QColor workspace_colour(int row) { return workspace_colour_table[row].colour; }

void set_view_colour(const QColor& colour)
{
    paint_pen.setColor(colour);
    paint_brush.setColor(colour);
}

// The scene point as a device point, displaced while its node moves.
QPoint node_device_point(const QTransform& m, const node_data* node)
{
    const QPoint p = node->moving ? node->point + drag_offset : node->point;
    return device_point(m, p);
}

// A node-edit handle: the circle in the 9 x 9 pixel box from (p - 5) to
// (p + 3), p being the scene point on the view; current pen, no brush.
void draw_handle(myGraphicsView* view, QPainter* painter, const QPoint& scene_point)
{
    const QPoint p = view->mapFromScene(QPointF(scene_point));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QRect(p.x() - 5, p.y() - 5, 8, 8));
}

QPen handle_pen(const QColor& colour)
{
    return QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The end point of a wire for its handle: its node's position, or its own
// end point for a wire without node.
QPoint wire_end(const node_data* node, const QPoint& fallback)
{
    return node ? node->point : fallback;
}

// Hover highlights of the node-edit tool.
void draw_node_edit_hover(myGraphicsView* view, QPainter* painter, const QTransform& m)
{
    const double scale = m.m11();
    if (object_data* wire = view->hover_wire) {
        set_view_colour(selection_colour);
        if (node_data* end = view->hover_wire_end) {
            painter->setPen(handle_pen(selection_colour));
            draw_handle(view, painter, end->point + drag_offset);
            return;
        }
        paint_object(wire, painter, &m);
        if (wire->penwidth > wide_on_screen / scale) {
            painter->setPen(handle_pen(selection_colour_inverse));
            draw_handle(view, painter, wire_end(wire->node1, wire->point1) + drag_offset);
            draw_handle(view, painter, wire_end(wire->node2, wire->point2) + drag_offset);
        }
        return;
    }
    object_data* shape = view->hover_shape;
    if (!shape)
        return;
    const QVector<QPoint>& points = shape->points;
    const int index = view->hover_index;
    const bool index_valid = index >= 0 && index < points.size();
    set_view_colour(selection_colour);
    if (view->hover_on_vertex) {
        if (index_valid) {
            painter->setPen(handle_pen(selection_colour));
            draw_handle(view, painter, points.at(index) + drag_offset);
        }
        return;
    }
    paint_segment(shape, painter, &m);
    if (index_valid && shape->penwidth > wide_on_screen / scale) {
        const int before = index == 0 ? points.size() - 1 : index - 1;
        painter->setPen(handle_pen(selection_colour_inverse));
        draw_handle(view, painter, points.at(index) + drag_offset);
        draw_handle(view, painter, points.at(before) + drag_offset);
    }
}

// The object being drawn by the current tool, in the translucent selection
// colour; on sheets the wire's second leg follows as a dotted line.
void draw_tool_preview(myGraphicsView* view, QPainter* painter, const QTransform& m)
{
    if (!operation_running() || !view->show_preview)
        return;
    view->refresh_preview();
    set_view_colour(selection_colour_translucent);
    switch (view->tool) {
    case tool_code::wire:
        if (object_data* wire = view->new_wire) {
            paint_object(wire, painter, &m);
            if (view->is_schematic) {
                paint_pen.setWidth(0);
                paint_pen.setStyle(Qt::DotLine);
                painter->setPen(paint_pen);
                paint_pen.setStyle(Qt::SolidLine);
                painter->drawLine(device_point(m, wire->point2), device_point(m, wire_leg_end));
            }
        }
        break;
    case tool_code::polyline:
        if (view->new_polyline && !view->new_polyline->points.isEmpty())
            paint_object(view->new_polyline, painter, &m);
        break;
    case tool_code::polygon:
        if (view->new_polygon && !view->new_polygon->points.isEmpty())
            paint_object(view->new_polygon, painter, &m);
        break;
    case tool_code::circle:
    case tool_code::rectangle:
        if (view->new_shape)
            paint_object(view->new_shape, painter, &m);
        break;
    default: break;
    }
}

void draw_ruler(myGraphicsView* view, QPainter* painter)
{
    if (!operation_running()) {
        if (view->measure_label && !view->measure_label->isHidden())
            view->measure_label->hide();
        return;
    }
    painter->setPen(QPen(selection_colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawLine(view->mapFromScene(QPointF(ruler_start)),
                      view->mapFromScene(QPointF(tracked_point)));
    if (view->measure_label && view->measure_label->isHidden())
        view->measure_label->show();
}

void draw_component_edit_hover(myGraphicsView* view, QPainter* painter, const QTransform& m)
{
    set_view_colour(selection_colour);
    for (object_data* object : {view->hover_ident, view->hover_value, view->hover_pad}) {
        if (object)
            paint_object(object, painter, &m);
    }
}

// The eight grab handles just outside the selection's frame.
void draw_selection_handles(myGraphicsView* view, QPainter* painter)
{
    const QRect frame = view->pick_rect(view->refresh_selection());
    if (frame.isNull())
        return;
    const int xl = frame.left();
    const int xr = frame.right();
    const int yt = frame.top();
    const int yb = frame.bottom();
    const int cx = (xl + xr) / 2;
    const int cy = (yt + yb) / 2;
    painter->setPen(QPen(QColor(0, 0, 0), 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(QBrush(QColor(255, 255, 255), Qt::SolidPattern));
    // A rectangle of width 4 with a one-pixel outline covers five pixels.
    const QPoint corners[] = {
        {xr, yb},         {xr, yt - 5}, {xl - 5, yb}, {xl - 5, yt - 5},
        {cx - 3, yt - 5}, {cx - 3, yb}, {xr, cy - 3}, {xl - 5, cy - 3},
    };
    for (const QPoint& corner : corners)
        painter->drawRect(QRect(corner.x(), corner.y(), 4, 4));
}

// Puts the painter's own transformation back on however the foreground
// paint ends.
class world_matrix_restorer {
public:
    explicit world_matrix_restorer(QPainter* painter) : painter_(painter) {}
    ~world_matrix_restorer() { painter_->setWorldMatrixEnabled(true); }
    world_matrix_restorer(const world_matrix_restorer&) = delete;
    world_matrix_restorer& operator=(const world_matrix_restorer&) = delete;

private:
    QPainter* painter_;
};

}  // namespace

bool myGraphicsView::ratsnest_dirty() const
{
    if (doc_scene == nullptr)
        return true;
    // A scene's journal ends past 0 from the start, so a ratsnest never
    // built is behind it.
    return !doc_scene->derived().ratsnest_read_all() || !doc_scene->list_settled()
           || !nodes_settled();
}

void myGraphicsView::refresh_ratsnest()
{
    if (!ratsnest_dirty() || is_schematic || preview_only || file_type != file_types::project)
        return;
    if (main_window == nullptr)
        return;
    // The ratsnest reads the journal to its end: fresh until the next change.
    main_window->ratsnest_all();
}

void myGraphicsView::refresh_preview()
{
    if (!operation_running() || !show_preview)
        return;
    switch (tool) {
    case tool_code::wire:
        if (new_wire)
            new_wire->point2 = tracked_node ? tracked_node->point : tracked_point;
        break;
    case tool_code::polyline:
        if (new_polyline && !new_polyline->points.isEmpty())
            new_polyline->points.last() = tracked_point;
        break;
    case tool_code::polygon:
        if (new_polygon && !new_polygon->points.isEmpty())
            new_polygon->points.last() = tracked_point;
        break;
    case tool_code::circle:
    case tool_code::rectangle:
        if (new_shape) {
            const int left = std::min(press_point.x(), tracked_point.x());
            const int right = std::max(press_point.x(), tracked_point.x());
            const int top = std::min(press_point.y(), tracked_point.y());
            const int bottom = std::max(press_point.y(), tracked_point.y());
            new_shape->point1 = QPoint(left, top);
            new_shape->width = right - left + 1;
            new_shape->height = bottom - top + 1;
        }
        break;
    default: break;
    }
}

void myGraphicsView::drawBackground(QPainter* painter, const QRectF& exposed)
{
    selection_colour = workspace_colour(is_schematic ? sheet_selection_row : board_selection_row);
    selection_colour_inverse = QColor(255 - selection_colour.red(), 255 - selection_colour.green(),
                                      255 - selection_colour.blue());
    selection_colour_translucent = selection_colour;
    selection_colour_translucent.setAlpha(128);

    const bool project = file_type == file_types::project;
    if (!is_schematic) {
        painter->fillRect(exposed, workspace_colour(board_background_row));
    } else if (project && !preview_only) {
        painter->fillRect(exposed, workspace_colour(sheet_background_row));
        painter->setPen(Qt::NoPen);
        painter->setBrush(workspace_colour(page_row));
        painter->drawRect(QRect(-page_width / 2, -page_height / 2, page_width, page_height));
    } else {
        painter->fillRect(exposed, workspace_colour(page_row));
    }
    if (preview_only)
        return;

    const QColor grid_colour = workspace_colour(is_schematic ? sheet_grid_row : board_grid_row);
    painter->setPen(QPen(QBrush(grid_colour), 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));

    const bool project_sheet = project && is_schematic;
    const bool cross_hair = !project || (!is_schematic && tool == tool_code::set_origin);
    if (cross_hair) {
        painter->drawLine(QPoint(origin.x(), -origin_reach), QPoint(origin.x(), origin_reach));
        painter->drawLine(QPoint(-origin_reach, origin.y()), QPoint(origin_reach, origin.y()));
    }

    // Grid dots; none at all on project sheets and hidden board grids.
    double step = 0.0;
    if (project_sheet)
        return;
    if (is_schematic)
        step = symbol_grid_step;
    else if (document_style.PCB_grid_visible)
        step = grid_step();
    if (!(step > 0.0))
        return;
    const double scale = transform().m11();
    if (truncate_to_int(min_dot_spacing / scale) < step) {
        const QPointF tl_f = mapToScene(QPoint(0, 0));
        const QPointF br_f = mapToScene(QPoint(width(), height()));
        const QPoint tl(round_half_up(tl_f.x()), round_half_up(tl_f.y()));
        const QPoint br(round_half_up(br_f.x()), round_half_up(br_f.y()));
        const int i0 = truncate_to_int(tl.x() / step) - 1;
        const int j0 = truncate_to_int(tl.y() / step) - 1;
        QPolygon column;
        for (int i = i0;; ++i) {
            const int x = truncate_to_int(step * i);
            column.clear();
            for (int j = j0;; ++j) {
                const int y = truncate_to_int(step * j);
                column.append(QPoint(x, y));
                if (y >= br.y())
                    break;
            }
            painter->drawPoints(column);
            if (x >= br.x())
                break;
        }
    }

    // The moving nodes stay stale until a paint that comes this far.
    if (moving_nodes_dirty())
        refresh_selection();
}

void myGraphicsView::drawForeground(QPainter* painter, const QRectF& exposed)
{
    Q_UNUSED(exposed);
    const QTransform m = painter->worldTransform();
    if (current_scene)
        current_scene->draw_document(painter, &m);

    painter->setWorldMatrixEnabled(false);
    world_matrix_restorer restorer(painter);
    if (preview_only)
        return;

    if (!is_schematic && file_type == file_types::project) {
        refresh_ratsnest();
        painter->setPen(QPen(QBrush(workspace_colour(ratsnest_row)), 0, Qt::SolidLine, Qt::RoundCap,
                             Qt::RoundJoin));
        // Read through a const view: the lines are shared with the
        // ratsnest's own copy, which a non-const walk would copy.
        for (const ratsnest_line& line : std::as_const(ratsnest_lines)) {
            if (!line.node_to_join || !line.node_connected)
                continue;
            painter->drawLine(node_device_point(m, line.node_to_join),
                              node_device_point(m, line.node_connected));
        }
        if (dynamic_ratsnest_on) {
            painter->setPen(QPen(QBrush(workspace_colour(dynamic_ratsnest_row)), 0, Qt::SolidLine,
                                 Qt::RoundCap, Qt::RoundJoin));
            painter->drawLine(device_point(m, tracked_point), device_point(m, nearest_target));
        }
    }

    switch (tool) {
    case tool_code::select:
    case tool_code::place_floating:
        // No grab handles while a selection moves or floating items are
        // placed: the document painter shows them in the selection colour.
        if (operation_running())
            return;
        break;
    case tool_code::node_edit: draw_node_edit_hover(this, painter, m); break;
    case tool_code::wire:
    case tool_code::polyline:
    case tool_code::polygon:
    case tool_code::circle:
    case tool_code::rectangle: draw_tool_preview(this, painter, m); break;
    case tool_code::ruler: draw_ruler(this, painter); break;
    case tool_code::component_edit: draw_component_edit_hover(this, painter, m); break;
    default: break;
    }

    draw_selection_handles(this, painter);
}
