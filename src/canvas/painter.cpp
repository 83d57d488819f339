// Object drawing: paint_object and the drawing of each object type, with
// the mapping of scene points to device pixels they share.  The parts it
// draws through are in the other painter_*.cpp files (painter.h lists them).
#include "canvas/painter.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "canvas/painter_layouts.h"
#include "canvas/painter_pixels.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vector_font.h"

#include <QPainter>
#include <QPen>
#include <QLine>
#include <QPolygon>
#include <QVector>
#include <QRect>
#include <QTransform>
#include <cstdlib>

namespace {

// Pins, ports and power symbols are stroked 10 thou wide.
constexpr int terminal_pen_width = 1000;
// Half the size of the cross on an unconnected terminal.
constexpr int unconnected_mark = 1000;

// A painter's state for drawing one object: the matrix, its scale and the
// small conversions everything below shares.
struct device {
    // The painter is shared with the caller, and this file never restores the pen and brush set on
    // it, so each drawing function sets what it needs before it draws.
    QPainter* painter;
    // Kept by reference, so a device must not outlive the matrix; paint_object builds one on its
    // stack and passes it down for a single call.
    const QTransform& matrix;

    QPoint map(const QPoint& p) const { return device_point(matrix, p); }
    QPoint map(int x, int y) const { return map(QPoint(x, y)); }
    int px(double n) const { return device_length(matrix, n); }

    // Takes a width already in pixels and changes only the width of the shared paint_pen, so
    // colour and style stay as they were set before. Width 0 gives Qt's cosmetic pen, one pixel
    // wide at any zoom.
    void pen(int width) const
    {
        paint_pen.setWidth(width);
        painter->setPen(paint_pen);
    }
    void line(const QPoint& a, const QPoint& b) const { painter->drawLine(map(a), map(b)); }
};

// The offset is added in scene units, before mapping, so the dragged shape scales with the view.
QPoint displaced(const QPoint& p, bool moving) { return moving ? p + drag_offset : p; }

// A to B with B moved one pixel toward A when the line is one pixel short
// of 45 degrees, so that nearly diagonal lines come out exactly diagonal.
QLine snapped(const QPoint& a, QPoint b)
{
    // Horizontal and vertical lines are left out because a one-pixel line, say (0,0) to (1,0),
    // also has dx - dy == 1 and would shrink to a point.
    if (a.x() != b.x() && a.y() != b.y()) {
        const int dx = std::abs(a.x() - b.x());
        const int dy = std::abs(a.y() - b.y());
        // For A (0,0) and B (10,9), dx - dy is 1 and B becomes (9,9). The longer side is always
        // the one shortened, and A never moves.
        if (dx - dy == 1)
            b.rx() += a.x() > b.x() ? 1 : -1;
        else if (dy - dx == 1)
            b.ry() += a.y() > b.y() ? 1 : -1;
    }
    return QLine(a, b);
}

int current_tool() { return current_view ? current_view->tool : 0; }

// Without a view the result is -1, which matches no vertex index.
int current_hover_index() { return current_view ? current_view->hover_index : -1; }

// The cross drawn over a pin, port or power symbol whose node has no wires.
void unconnected_cross(const device& d, const node_data* node, const QPoint& at)
{
    // Callers must have checked that node is not null; the terminal functions return early when
    // node1 is missing.
    if (!node->wires.isEmpty())
        return;
    const int x = at.x(), y = at.y(), k = unconnected_mark;
    d.pen(0);
    d.line(QPoint(x - k, y - k), QPoint(x + k, y + k));
    d.line(QPoint(x - k, y + k), QPoint(x + k, y - k));
}

void paint_wire(const device& d, const object_data* wire)
{
    const QLine line = wire_device_line(wire, d.matrix);
    d.pen(d.px(wire->penwidth));
    d.painter->drawLine(line);
}

// In node editing only the dragged vertex follows the mouse.
bool vertex_moves(const object_data* object, int index)
{
    if (!object->moving)
        return false;
    // With any other tool every vertex of a moving object shifts, so the shape keeps its form; in
    // node editing the others stay put and only the edges at the hovered vertex stretch.
    return current_tool() != tool_code::node_edit || index == current_hover_index();
}

void paint_polyline(const device& d, const object_data* polyline)
{
    // The buffer is static so that successive polylines can reuse its storage. It still holds the
    // previous polyline's lines until cleared, and it makes this function unfit for use from two
    // threads at once.
    static QVector<QLine> lines;
    lines.clear();
    add_polyline_lines(polyline, d.matrix, lines);
    if (lines.isEmpty())
        return;
    d.pen(d.px(polyline->penwidth));
    for (const QLine& line : std::as_const(lines))
        d.painter->drawLine(line);
}

void paint_box(const device& d, const object_data* object)
{
    d.pen(d.px(object->penwidth));
    d.painter->setBrush(object->fill ? paint_brush : QBrush(Qt::NoBrush));
    // Only the corner point1 is mapped as a point; width and height are converted as lengths, so
    // the box keeps the same pixel size wherever it is dragged.
    const QRect box(d.map(displaced(object->point1, object->moving)),
                    QSize(d.px(object->width), d.px(object->height)));
    if (object->type == object_type::ellipse)
        d.painter->drawEllipse(box);
    else
        d.painter->drawRect(box);
}

void paint_polygon(const device& d, const object_data* polygon)
{
    // A filled polygon gets a hairline edge instead of its own pen width, so the outline hardly
    // widens the filled area.
    if (polygon->fill) {
        d.pen(0);
        d.painter->setBrush(paint_brush);
    } else {
        d.pen(d.px(polygon->penwidth));
        d.painter->setBrush(Qt::NoBrush);
    }
    QPolygon mapped;
    mapped.reserve(polygon->points.size());
    for (int i = 0; i < polygon->points.size(); ++i)
        mapped.append(d.map(displaced(polygon->points.at(i), vertex_moves(polygon, i))));
    // drawPolygon closes the shape itself, so the first vertex is not repeated. With the odd-even
    // rule, areas that the outline covers twice stay unfilled.
    d.painter->drawPolygon(mapped, Qt::OddEvenFill);
}

// A point at distance u along the pin's direction and v across it.
QPoint pin_place(char letter, const QPoint& at, int u, int v)
{
    // For 'right', u = 15000 and v = 0 lands 15000 to the right of the node; for 'top' the same
    // pair lands 15000 lower in y. The default case serves 'bottom', since paint_pin lets through
    // only the four orientation letters.
    switch (letter) {
    case orientation::right: return QPoint(at.x() + u, at.y() + v);
    case orientation::left: return QPoint(at.x() - u, at.y() + v);
    case orientation::top: return QPoint(at.x() + v, at.y() - u);
    default: return QPoint(at.x() + v, at.y() + u);
    }
}

bool orientation_letter(char letter)
{
    return letter == orientation::right || letter == orientation::left || letter == orientation::top
           || letter == orientation::bottom;
}

void paint_pin(const device& d, object_data* pin)
{
    if (!pin->node1)
        return;
    // The pin is placed by its node, not by a point of its own, which is why a pin without a node
    // draws nothing at all, text included.
    const QPoint at = displaced(pin->node1->point, pin->moving);
    unconnected_cross(d, pin->node1, at);
    // This must follow unconnected_cross, which may have left the hairline pen on the painter.
    d.pen(d.px(terminal_pen_width));
    d.painter->setBrush(Qt::NoBrush);

    const char letter = pin->textposition;
    // A pin with any other letter has no direction to draw in, so it loses its lead and marks, but
    // its number and name are still drawn below.
    if (orientation_letter(letter)) {
        auto place = [&](int u, int v) { return pin_place(letter, at, u, v); };
        // The lead stops at 15000 and a circle of radius 2500 centred at 17500 fills the gap to
        // 20000, so a dotted pin is exactly as long as a plain one.
        auto dot = [&] {
            d.line(at, place(15000, 0));
            const int r = d.px(2500);
            d.painter->drawEllipse(d.map(place(17500, 0)), r, r);
        };
        // Two strokes from 4000 either side of the pin's end at 20000 meet at 24000, forming a
        // wedge beyond the lead. The lead itself must be drawn separately.
        auto clock = [&] {
            d.line(place(20000, 4000), place(24000, 0));
            d.line(place(20000, -4000), place(24000, 0));
        };
        switch (static_cast<pin_shape::code>(pin->shape)) {
        case pin_shape::none: break;
        case pin_shape::line: d.line(at, place(20000, 0)); break;
        case pin_shape::clock:
            d.line(at, place(20000, 0));
            clock();
            break;
        case pin_shape::dot: dot(); break;
        case pin_shape::dot_clock:
            dot();
            clock();
            break;
        }
    }

    // In a symbol document the component being edited decides which pin texts show; elsewhere it
    // is the pin's owner. With neither, no text is drawn.
    const component_data* ruler = file_type == file_types::symbol
                                      ? (current_view ? current_view->edited_component : nullptr)
                                      : pin->owner;
    if (!ruler)
        return;
    if (ruler->pinnumbervisible)
        draw_object_text(pin, d.painter, d.matrix, QString::number(pin->number),
                         pin->text.number_anchor().x(), pin->text.number_anchor().y());
    if (ruler->pinnamevisible && !pin->text.isEmpty())
        draw_object_text(pin, d.painter, d.matrix, pin->text, pin->text.anchor().x(),
                         pin->text.anchor().y());
}

void paint_pad(const device& d, const object_data* pad)
{
    if (!pad->node1)
        return;
    const QPoint at = displaced(pad->node1->point, pad->moving);
    if (document_style.PCB_pad_via_filled) {
        d.painter->setPen(Qt::NoPen);
        d.painter->setBrush(paint_brush);
    } else {
        d.pen(0);
        d.painter->setBrush(Qt::NoBrush);
    }
    // Every code the file reader takes is drawn; any other draws nothing,
    // as it gives no copper to the checks and no flash to the Gerber file.
    switch (static_cast<pad_shape::code>(pad->shape)) {
    case pad_shape::round:
        // The radii are halved as doubles before scaling, so an odd width does not lose half a
        // unit first.
        draw_ellipse(d.painter, d.map(at), d.px(pad->width * 0.5), d.px(pad->height * 0.5));
        return;
    case pad_shape::rectangle:
    case pad_shape::rounded_rectangle: {
        const QRect box(d.map(at.x() - pad->width / 2, at.y() - pad->height / 2),
                        QSize(d.px(pad->width), d.px(pad->height)));
        if (pad->shape == pad_shape::rectangle) {
            d.painter->drawRect(box);
        } else {
            // Half the shorter side as radius turns the short ends into semicircles. With m11 =
            // 0.01, a 6000 by 2000 pad is a 60 by 20 pixel box with a radius of 10.
            const double r = qMin(pad->width, pad->height) * d.matrix.m11() * 0.5;
            d.painter->drawRoundedRect(box, r, r);
        }
        return;
    }
    }
}

void paint_port(const device& d, object_data* port)
{
    if (!port->node1)
        return;
    const QPoint at = displaced(port->node1->point, port->moving);
    unconnected_cross(d, port->node1, at);
    d.pen(d.px(terminal_pen_width));
    d.painter->setBrush(Qt::NoBrush);
    // port_points is shared state that is read only after port_outline has returned true for this
    // port. When it returns false the lead and outline are skipped, but the text below is still
    // drawn.
    if (port_outline(port, at.x(), at.y())) {
        // Each row, picked by the port's shape, lists indices into port_points in drawing order
        // and ends at -1. The longest outline has six points, hence seven columns; a new shape
        // needs its own row, terminator included.
        static const int outlines[port_shape::count][7] = {
            {2, 3, 5, 4, -1},
            {2, 3, 5, 4, 0, -1},
            {2, 3, 1, 5, 4, -1},
            {2, 3, 1, 5, 4, 0, -1},
        };
        d.line(at, port_points[0]);
        QPolygon outline;
        for (const int* p = outlines[port->shape]; *p >= 0; ++p)
            outline.append(d.map(port_points[*p]));
        if (port->fill) {
            d.painter->setBrush(paint_brush);
            d.painter->drawPolygon(outline, Qt::OddEvenFill);
        } else {
            // drawPolyline leaves the path open, so the first point is added again to close it;
            // drawPolygon in the other branch does that itself.
            outline.append(outline.first());
            d.painter->drawPolyline(outline);
        }
    }
    draw_object_text(port, d.painter, d.matrix, port->text, port->text.anchor().x(),
                     port->text.anchor().y());
}

// A point at distance u from the node on the symbol's side and v across it
// (v along +x for 'R' and 'L', along +y for 'T' and 'B').
QPoint power_place(char letter, const QPoint& at, int u, int v)
{
    // These axes differ from those of pin_place: for 'right' the symbol extends along -y, so u =
    // 2500 and v = -6000 give (x - 6000, y - 2500).
    switch (letter) {
    case orientation::right: return QPoint(at.x() + v, at.y() - u);
    case orientation::left: return QPoint(at.x() + v, at.y() + u);
    case orientation::top: return QPoint(at.x() - u, at.y() + v);
    default: return QPoint(at.x() + u, at.y() + v);
    }
}

void paint_power(const device& d, object_data* power)
{
    if (!power->node1)
        return;
    const QPoint at = displaced(power->node1->point, power->moving);
    unconnected_cross(d, power->node1, at);
    d.pen(d.px(terminal_pen_width));
    d.painter->setBrush(Qt::NoBrush);

    const char letter = power->textposition;
    if (orientation_letter(letter)) {
        auto place = [&](int u, int v) { return power_place(letter, at, u, v); };
        // Draws a stroke across the symbol at distance u, reaching half to each side, so its full
        // length is twice half.
        auto bar = [&](int u, int half) { d.line(place(u, -half), place(u, half)); };
        switch (static_cast<power_shape::code>(power->shape)) {
        case power_shape::power_ground:
            d.line(at, place(2500, 0));
            bar(2500, 6000);
            bar(4500, 4000);
            bar(6500, 2000);
            break;
        // The bar is the base of a triangle, 9000 wide at distance 2500, and the two slanted lines
        // meet at its tip at 7000.
        case power_shape::signal_ground:
            d.line(at, place(2500, 0));
            bar(2500, 4500);
            d.line(place(2500, -4500), place(7000, 0));
            d.line(place(2500, 4500), place(7000, 0));
            break;
        case power_shape::earth_ground:
            d.line(at, place(2500, 0));
            bar(2500, 6000);
            // Three parallel strokes start on the bar at v = -4000, 0 and 4000, and each ends 4000
            // further out and 4000 back across, so the first ends at v = -8000.
            for (int v = -4000; v <= 4000; v += 4000)
                d.line(place(2500, v), place(6500, v - 4000));
            break;
        case power_shape::circle_power: {
            d.line(at, place(3000, 0));
            const QPoint a = d.map(place(3000, -2000));
            const QPoint b = d.map(place(7000, 2000));
            // The two places are opposite corners, but which is left or upper depends on the
            // orientation: for 'top', a lies at x - 3000 and b at x - 7000. QRect expects top-left
            // then bottom-right, so the corners are sorted after mapping.
            d.painter->drawEllipse(QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())),
                                         QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y()))));
            break;
        }
        case power_shape::bar_power:
            d.line(at, place(5000, 0));
            bar(5000, 5000);
            break;
        }
    }
    // For a power symbol fill decides whether the text is shown; the symbol itself is drawn
    // without a brush either way.
    if (power->fill)
        draw_object_text(power, d.painter, d.matrix, power->text, power->text.anchor().x(),
                         power->text.anchor().y());
}

// The segment from vertex hover_index back to the vertex before it (the last
// one for index 0).
void paint_one_segment(const device& d, const object_data* object)
{
    const int n = object->points.size();
    const int i = current_hover_index();
    // This covers a missing view (index -1), an index beyond this object's vertices, and an object
    // with too few vertices to have a segment.
    if (i < 0 || i >= n || n < 2)
        return;
    d.pen(d.px(object->penwidth));
    // The vertices are used without the drag offset, unlike in the other polyline and polygon
    // drawing.
    d.line(object->points.at(i), object->points.at(i == 0 ? n - 1 : i - 1));
}

}  // namespace

QPoint device_point(const QTransform& matrix, const QPoint& point)
{
    // Without rotation or shear this is the arithmetic QTransform::map does,
    // inline: every point of every object goes through here.
    if (matrix.type() <= QTransform::TxScale) {
        // With no rotation or shear each device coordinate depends on its own scene coordinate
        // only, so one scale and one offset per axis are enough.
        const qreal x = painter_parts::scaled(matrix.m11(), matrix.dx(), point.x());
        const qreal y = painter_parts::scaled(matrix.m22(), matrix.dy(), point.y());
        // The bound keeps the quick rounding to values well inside the range of int; anything
        // larger takes round_half_up instead.
        constexpr double near = 1 << 30;
        if (x > -near && x < near && y > -near && y < near)
            return QPoint(painter_parts::round_half_up_near(x),
                          painter_parts::round_half_up_near(y));
        return QPoint(round_half_up(x), round_half_up(y));
    }
    // The point is mapped as a QPointF because the QPoint overload of map does its own rounding,
    // while here both branches must round halves the same way.
    const QPointF mapped = matrix.map(QPointF(point));
    return QPoint(round_half_up(mapped.x()), round_half_up(mapped.y()));
}

QLine wire_device_line(const object_data* wire, const QTransform& matrix)
{
    // An end follows the drag only if both the wire and the node at that end are moving, so a wire
    // tied to a node that stays put stretches instead of coming loose.
    const bool move1 = wire->moving && wire->node1 && wire->node1->moving;
    const bool move2 = wire->moving && wire->node2 && wire->node2->moving;
    return snapped(device_point(matrix, displaced(wire->point1, move1)),
                   device_point(matrix, displaced(wire->point2, move2)));
}

// Appends to lines without clearing it, so a caller can gather several polylines in one batch. A
// polyline of n points adds n - 1 lines, and one with fewer than two points adds none.
void add_polyline_lines(const object_data* polyline, const QTransform& matrix,
                        QVector<QLine>& lines)
{
    const QVector<QPoint>& points = polyline->points;
    if (points.size() < 2)
        return;
    QPoint previous = device_point(matrix, displaced(points.at(0), vertex_moves(polyline, 0)));
    for (int i = 1; i < points.size(); ++i) {
        const QPoint next =
            device_point(matrix, displaced(points.at(i), vertex_moves(polyline, i)));
        lines.append(snapped(previous, next));
        // The next segment starts from the mapped vertex, not from the end that snapped may have
        // moved, so one-pixel corrections do not add up along the polyline.
        previous = next;
    }
}

// The width is in device pixels, and the lines must already be mapped.
void paint_wire_lines(QPainter* painter, const QVector<QLine>& lines, int width, bool thin_square)
{
    if (lines.isEmpty())
        return;
    paint_pen.setWidth(width);
    if (thin_square && width >= 2 && width <= thin_wire_pixels)
        paint_pen.setCapStyle(Qt::SquareCap);
    painter->setPen(paint_pen);
    // setPen has copied the pen, so the painter keeps the square caps while the shared paint_pen
    // goes back to round ones for whatever is drawn next.
    paint_pen.setCapStyle(Qt::RoundCap);
    // Either helper returns true when it has taken care of the whole batch; otherwise the painter
    // draws it below.
    if (painter_parts::put_thin_lines(painter, lines.constData(), lines.size(), width)
        || painter_parts::put_round_lines(painter, lines.constData(), lines.size(), width))
        return;
    if (width <= thin_wire_pixels) {
        painter->drawLines(lines);
        return;
    }
    // A wide pen strokes a line at a time at the same cost, without the
    // outline of the whole batch to fill at once.
    for (const QLine& line : lines)
        painter->drawLine(line);
}

int device_length(const QTransform& matrix, double length)
{
    // m11 serves as the scale for widths, heights and pen widths alike. A short length can come
    // out as 0, which as a pen width still gives a one-pixel line.
    return truncate_to_int(length * matrix.m11());
}

// Neither pointer argument after object may be null, and paint_pen and paint_brush must already
// carry the object's colours, since the drawing here changes only pen width.
void paint_object(object_data* object, QPainter* painter, const QTransform* matrix)
{
    const device d{painter, *matrix};
    switch (object->type) {
    case object_type::wire: paint_wire(d, object); break;
    case object_type::polyline: paint_polyline(d, object); break;
    case object_type::ellipse:
    case object_type::rectangle: paint_box(d, object); break;
    case object_type::polygon: paint_polygon(d, object); break;
    case object_type::text:
    case object_type::ident:
    case object_type::value:
        draw_object_text(object, painter, *matrix, object->text, object->text.anchor().x(),
                         object->text.anchor().y());
        break;
    case object_type::pin: paint_pin(d, object); break;
    case object_type::pad:
    case object_type::via: paint_pad(d, object); break;
    case object_type::port: paint_port(d, object); break;
    case object_type::power: paint_power(d, object); break;
    case object_type::segment: paint_one_segment(d, object); break;
    default: break;
    }
}
