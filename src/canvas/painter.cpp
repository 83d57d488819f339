#include "canvas/painter.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "canvas/pixel_target.h"
#include "canvas/stroke_raster.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vector_font.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRgba64>
#include <QLine>
#include <QPolygon>
#include <QVector>
#include <QRect>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>

QImage hit_image;

namespace {

// Pins, ports and power symbols are stroked 10 thou wide.
constexpr int terminal_pen_width = 1000;
// Half the size of the cross on an unconnected terminal.
constexpr int unconnected_mark = 1000;

// A painter's state for drawing one object: the matrix, its scale and the
// small conversions everything below shares.
struct device {
    QPainter* painter;
    const QTransform& matrix;

    QPoint map(const QPoint& p) const { return device_point(matrix, p); }
    QPoint map(int x, int y) const { return map(QPoint(x, y)); }
    int px(double n) const { return device_length(matrix, n); }

    void pen(int width) const
    {
        paint_pen.setWidth(width);
        painter->setPen(paint_pen);
    }
    void line(const QPoint& a, const QPoint& b) const { painter->drawLine(map(a), map(b)); }
};

QPoint displaced(const QPoint& p, bool moving) { return moving ? p + drag_offset : p; }

// A to B with B moved one pixel toward A when the line is one pixel short
// of 45 degrees, so that nearly diagonal lines come out exactly diagonal.
QLine snapped(const QPoint& a, QPoint b)
{
    if (a.x() != b.x() && a.y() != b.y()) {
        const int dx = std::abs(a.x() - b.x());
        const int dy = std::abs(a.y() - b.y());
        if (dx - dy == 1)
            b.rx() += a.x() > b.x() ? 1 : -1;
        else if (dy - dx == 1)
            b.ry() += a.y() > b.y() ? 1 : -1;
    }
    return QLine(a, b);
}

int current_tool() { return current_view ? current_view->tool : 0; }

int current_hover_index() { return current_view ? current_view->hover_index : -1; }

// The cross drawn over a pin, port or power symbol whose node has no wires.
void unconnected_cross(const device& d, const node_data* node, const QPoint& at)
{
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
    return current_tool() != tool_code::node_edit || index == current_hover_index();
}

void paint_polyline(const device& d, const object_data* polyline)
{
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
    const QRect box(d.map(displaced(object->point1, object->moving)),
                    QSize(d.px(object->width), d.px(object->height)));
    if (object->type == object_type::ellipse)
        d.painter->drawEllipse(box);
    else
        d.painter->drawRect(box);
}

void paint_polygon(const device& d, const object_data* polygon)
{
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
    d.painter->drawPolygon(mapped, Qt::OddEvenFill);
}

// A point at distance u along the pin's direction and v across it.
QPoint pin_place(char letter, const QPoint& at, int u, int v)
{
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
    const QPoint at = displaced(pin->node1->point, pin->moving);
    unconnected_cross(d, pin->node1, at);
    d.pen(d.px(terminal_pen_width));
    d.painter->setBrush(Qt::NoBrush);

    const char letter = pin->textposition;
    if (orientation_letter(letter)) {
        auto place = [&](int u, int v) { return pin_place(letter, at, u, v); };
        auto dot = [&] {
            d.line(at, place(15000, 0));
            const int r = d.px(2500);
            d.painter->drawEllipse(d.map(place(17500, 0)), r, r);
        };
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
        draw_ellipse(d.painter, d.map(at), d.px(pad->width * 0.5), d.px(pad->height * 0.5));
        return;
    case pad_shape::rectangle:
    case pad_shape::rounded_rectangle: {
        const QRect box(d.map(at.x() - pad->width / 2, at.y() - pad->height / 2),
                        QSize(d.px(pad->width), d.px(pad->height)));
        if (pad->shape == pad_shape::rectangle) {
            d.painter->drawRect(box);
        } else {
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
    if (port_outline(port, at.x(), at.y())) {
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
        auto bar = [&](int u, int half) { d.line(place(u, -half), place(u, half)); };
        switch (static_cast<power_shape::code>(power->shape)) {
        case power_shape::power_ground:
            d.line(at, place(2500, 0));
            bar(2500, 6000);
            bar(4500, 4000);
            bar(6500, 2000);
            break;
        case power_shape::signal_ground:
            d.line(at, place(2500, 0));
            bar(2500, 4500);
            d.line(place(2500, -4500), place(7000, 0));
            d.line(place(2500, 4500), place(7000, 0));
            break;
        case power_shape::earth_ground:
            d.line(at, place(2500, 0));
            bar(2500, 6000);
            for (int v = -4000; v <= 4000; v += 4000)
                d.line(place(2500, v), place(6500, v - 4000));
            break;
        case power_shape::circle_power: {
            d.line(at, place(3000, 0));
            const QPoint a = d.map(place(3000, -2000));
            const QPoint b = d.map(place(7000, 2000));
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
    if (i < 0 || i >= n || n < 2)
        return;
    d.pen(d.px(object->penwidth));
    d.line(object->points.at(i), object->points.at(i == 0 ? n - 1 : i - 1));
}

// Runs the test with type 13 written into the object, then puts the real
// type back.
template <class F>
auto as_segment(object_data* object, F&& f)
{
    const quint8 saved = object->type;
    object->type = object_type::segment;
    auto result = f();
    object->type = saved;
    return result;
}

// The value the raster engine stores for an opaque colour (a solid pen's or
// brush's) in an image of the format, found by letting it draw one pixel.
// The last few colours are kept: a paint turns between a layer's colour and
// the white of new text masks.
quint32 stored_value(const QColor& colour_of, QImage::Format format)
{
    struct stored {
        QRgba64 colour;
        QImage::Format format = QImage::Format_Invalid;
        quint32 value = 0;
    };
    static std::array<stored, 4> kept;
    static std::size_t next = 0;
    const QRgba64 colour = colour_of.rgba64();
    for (const stored& entry : kept)
        if (entry.format == format && entry.colour == colour)
            return entry.value;
    QImage probe(1, 1, format);
    probe.fill(0);
    {
        QPainter painter(&probe);
        painter.setPen(QPen(colour_of));
        painter.drawPoint(0, 0);
    }
    stored& entry = kept[next];
    next = (next + 1) % kept.size();
    entry.colour = colour;
    entry.format = format;
    entry.value = reinterpret_cast<const quint32*>(probe.constScanLine(0))[0];
    return entry.value;
}
quint32 stored_value(const QPen& pen, QImage::Format format)
{
    return stored_value(pen.color(), format);
}

// Sets count 32-bit pixels from start on to the value: through the C
// library's wide-character fill where wchar_t has 32 bits (tuned for long
// runs, which a plain loop here is not made into), else pixel by pixel.
void fill_pixels(quint32* start, std::size_t count, quint32 value)
{
    // Most runs of a text or a thin line are a few pixels long: a loop sets
    // them faster than a call of the library's fill.
    if (count <= 8) {
        for (std::size_t i = 0; i < count; ++i)
            start[i] = value;
        return;
    }
    if constexpr (sizeof(wchar_t) == sizeof(quint32)) {
        wchar_t wide;
        std::memcpy(&wide, &value, sizeof(wide));
        std::wmemset(reinterpret_cast<wchar_t*>(start), wide, count);
    } else {
        std::fill(start, start + count, value);
    }
}

// Where the pixels of thin lines are set straight into an image: the
// image's pixels, the rectangles of it the painter may change and the value
// to store.
struct pixel_writer {
    uchar* bits;
    qsizetype stride;
    const QVector<QRect>& reach;
    quint32 value;

    // Sets count pixels from start on, each step from the last, that lie in
    // the reach.
    void run(const QPoint& start, int sx, int sy, int count) const
    {
        for (const QRect& rect : reach) {
            // The steps t in [0, count) at which start + t (sx, sy) lies in
            // the rectangle.
            int first = 0;
            int last = count - 1;
            auto narrow = [&](int from, int step, int low, int high) {
                if (step == 0) {
                    if (from < low || from > high)
                        last = -1;
                } else if (step > 0) {
                    first = qMax(first, low - from);
                    last = qMin(last, high - from);
                } else {
                    first = qMax(first, from - high);
                    last = qMin(last, from - low);
                }
            };
            narrow(start.x(), sx, rect.left(), rect.right());
            narrow(start.y(), sy, rect.top(), rect.bottom());
            if (first > last)
                continue;
            quint32* pixel =
                reinterpret_cast<quint32*>(bits + qsizetype(start.y() + first * sy) * stride)
                + start.x() + first * sx;
            const qsizetype step = sy * (stride / 4) + sx;
            for (int t = first; t <= last; ++t, pixel += step)
                *pixel = value;
        }
    }
    // Sets the pixels left to right of row y that lie in the reach.
    void row(int y, int left, int right) const
    {
        for (const QRect& rect : reach) {
            if (y < rect.top() || y > rect.bottom())
                continue;
            const int from = qMax(left, rect.left());
            const int to = qMin(right, rect.right());
            if (from > to)
                continue;
            quint32* pixels = reinterpret_cast<quint32*>(bits + qsizetype(y) * stride);
            fill_pixels(pixels + from, std::size_t(to - from + 1), value);
        }
    }
    // Sets the pixels of the box that lie in the reach.
    void box(const QRect& box) const
    {
        for (const QRect& rect : reach) {
            const QRect area = box & rect;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                quint32* row = reinterpret_cast<quint32*>(bits + qsizetype(y) * stride);
                std::fill(row + area.left(), row + area.right() + 1, value);
            }
        }
    }
};

// Sets the pixels the raster engine's stroke gives a line from a to b (image
// pixels, on pixel corners) across, down or at 45 degrees: one pixel wide,
// every pixel from a to b, both ends included; two pixels wide with square
// caps, the pixels whose centres lie inside the stroke's outline, which for
// these lines never passes through a pixel centre (a box across or down,
// three neighbouring diagonal runs at 45 degrees).  Returns false, setting
// nothing, for any other line.
bool put_line(const pixel_writer& writer, const QPoint& a, const QPoint& b, int width)
{
    const int dx = b.x() - a.x();
    const int dy = b.y() - a.y();
    if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy))
        return false;
    const int n = qMax(std::abs(dx), std::abs(dy));
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    const int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    if (width <= 1) {
        writer.run(a, sx, sy, n + 1);
        return true;
    }
    if (dx == 0 || dy == 0) {
        writer.box(QRect(QPoint(qMin(a.x(), b.x()) - 1, qMin(a.y(), b.y()) - 1),
                         QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y()))));
        return true;
    }
    // The pixel ahead of the corner one step before a, then its neighbours
    // across the stroke.
    const QPoint start(a.x() - sx + (sx > 0 ? 0 : -1), a.y() - sy + (sy > 0 ? 0 : -1));
    writer.run(start, sx, sy, n + 2);
    writer.run(start + QPoint(sx, 0), sx, sy, n + 1);
    writer.run(start + QPoint(0, sy), sx, sy, n + 1);
    return true;
}

// Whether the box lies wholly inside one of the reach's rectangles: a
// hairline that crosses the reach's edge is clipped as a line there, which
// may set other pixels than the whole line's.
bool wholly_inside(const QVector<QRect>& reach, const QRect& box)
{
    return std::any_of(reach.cbegin(), reach.cend(),
                       [&](const QRect& rect) { return rect.contains(box); });
}

// A pen whose pixels can be set straight into the image: solid and opaque.
bool solid_opaque(const QPen& pen)
{
    return pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern
           && pen.color().rgba64().isOpaque();
}

// A painter that puts each pixel of a shape as it is, unblended.
bool plain_painting(const QPainter* painter)
{
    return painter->compositionMode() == QPainter::CompositionMode_SourceOver
           && !painter->testRenderHint(QPainter::Antialiasing);
}

// Draws thin lines with the painter's pen by setting their pixels where the
// painter writes into an image and the lines are across, down or at 45
// degrees, the rest through the painter: the same pixels at a fraction of
// the cost of the engine's stroke.  Hairlines (pens of width 0 or 1, any
// caps but flat) and lines two pixels wide with square caps are set so;
// returns false, drawing nothing, for other pens or painters (then the
// caller draws them all).
//
// thin_pen tells the pens whose lines put_line sets.
bool thin_pen(const QPen& pen, int width)
{
    const bool hairline = width <= 1 && pen.capStyle() != Qt::FlatCap;
    const bool square_two = width == 2 && pen.capStyle() == Qt::SquareCap;
    return (hairline || square_two) && solid_opaque(pen) && pen.widthF() == qMax(width, 0);
}

bool put_thin_lines(QPainter* painter, const QLine* lines, qsizetype count, int width)
{
    const QPen pen = painter->pen();
    if (!thin_pen(pen, width) || !plain_painting(painter))
        return false;
    pixel_target target;
    if (!find_pixel_target(painter, target))
        return false;
    // Far beyond the image the engine's own arithmetic takes over.
    constexpr int reach_limit = 1 << 24;
    const auto sane = [](const QPoint& p) {
        return p.x() >= -reach_limit && p.x() < reach_limit && p.y() >= -reach_limit
               && p.y() < reach_limit;
    };
    const pixel_writer writer{target.image->bits(), target.image->bytesPerLine(), target.reach,
                              stored_value(pen, target.image->format())};
    static QVector<QLine> others;
    others.clear();
    for (const QLine* line = lines; line != lines + count; ++line) {
        const QPoint a = line->p1() + target.offset;
        const QPoint b = line->p2() + target.offset;
        if (!sane(a) || !sane(b) || !put_line(writer, a, b, width))
            others.append(*line);
    }
    if (!others.isEmpty())
        painter->drawLines(others);
    return true;
}

// floor(v + 0.5) for |v| < 2^30, as round_half_up gives it there, without
// its care for the values beyond the int range.
inline int round_half_up_near(double v)
{
    const double w = v + 0.5;
    const int i = static_cast<int>(w);
    return i - (static_cast<double>(i) > w ? 1 : 0);
}

// A scene coordinate through the scale and offset of a matrix without
// rotation or shear: the arithmetic QTransform::map does.
inline double scaled(double scale, double offset, int value) { return scale * value + offset; }

// Points through a matrix without rotation or shear whose results the
// caller knows to lie well inside the int range.
struct scaled_map {
    double sx, dx, sy, dy;
    QPoint operator()(const QPoint& p) const
    {
        return QPoint(round_half_up_near(scaled(sx, dx, p.x())),
                      round_half_up_near(scaled(sy, dy, p.y())));
    }
};

// Whether every point of the box (a null box has none) maps through the
// matrix without rotation or shear to well inside the int range: the
// mapping is monotonic, so its corners tell.
bool maps_near(const QTransform& matrix, const QRect& box)
{
    if (box.isNull())
        return true;
    constexpr double limit = 1 << 30;
    for (const double v : {scaled(matrix.m11(), matrix.dx(), box.left()),
                           scaled(matrix.m11(), matrix.dx(), box.right()),
                           scaled(matrix.m22(), matrix.dy(), box.top()),
                           scaled(matrix.m22(), matrix.dy(), box.bottom())}) {
        if (!(v > -limit && v < limit))
            return false;
    }
    return true;
}

struct stroke_mask;

// A text's dots and strokes laid out at (0, 0) (the dots first, then two
// points per stroke) with their box, and what they were laid out from.
struct text_layout {
    QString text;
    text_kind kind;
    QVector<QPoint> points;
    int dot_count = 0;
    QRect bounds;
    // The mask the text was last drawn from (see kept_text_writer): the
    // matrix, origin and pen it was mapped with, where its first point
    // fell and the box of its device points; valid while mask_generation
    // is stroke_mask_generation.
    double m11 = 0, m22 = 0, dx = 0, dy = 0;
    QPoint pixel_origin;
    int pixel_width = -1;
    Qt::PenCapStyle pixel_cap = Qt::RoundCap;
    QPoint device_first;
    QRect device_box;
    quint64 mask_hash = 0;
    // The kept mask under mask_hash: kept masks stay where they are until
    // one is dropped, and every drop moves stroke_mask_generation on.
    const stroke_mask* mask = nullptr;
    quint64 mask_generation = 0;
    // When the table of layouts last looked it up.
    quint64 used = 0;

    bool laid_out_from(const text_kind& of, const QString& from) const
    {
        return kind == of
               && (text.constData() == from.constData() ? text.size() == from.size()
                                                        : text == from);
    }
};

// The layouts of the texts painted, by object (a pin's number by the
// object's address plus one).  An entry is laid out again whenever what it
// was laid out from differs, so an entry left by an object that is gone,
// or whose address a new object took, is never drawn stale.
//
// The keys sit in one table, probed in turn from their hash, beside where
// their layout is; the layouts stay where they were made (a deque) until
// the table makes room.  A board's first paint looks up every text once.
// When the table is half full, the layouts not looked up since it last
// made room go (those of texts gone, or no longer painted); when more than
// a quarter of it were, it grows to twice its size instead, up to a limit
// past which it starts empty again.
class layout_table {
public:
    // The layout under the key, made empty (and added set) when there was
    // none.
    text_layout& find_or_add(quintptr key, bool& added)
    {
        added = false;
        if (keys_.empty())
            make_slots(initial_slots);
        ++uses_;
        std::size_t slot = slot_of(key);
        while (keys_[slot] != 0) {
            if (keys_[slot] == key) {
                layouts_[slot]->used = uses_;
                return *layouts_[slot];
            }
            slot = (slot + 1) & (keys_.size() - 1);
        }
        if (store_.size() >= keys_.size() / 2) {
            make_room();
            return find_or_add(key, added);
        }
        added = true;
        keys_[slot] = key;
        layouts_[slot] = &store_.emplace_back();
        layouts_[slot]->used = uses_;
        return *layouts_[slot];
    }

private:
    static constexpr std::size_t initial_slots = std::size_t(1) << 17;
    static constexpr std::size_t most_slots = std::size_t(1) << 21;

    std::size_t slot_of(quintptr key) const
    {
        return std::size_t((quint64(key) * 0x9e3779b97f4a7c15ull) >> 20) & (keys_.size() - 1);
    }
    void make_slots(std::size_t count)
    {
        keys_.assign(count, 0);
        layouts_.assign(count, nullptr);
    }
    void make_room()
    {
        std::deque<text_layout> kept;
        std::vector<quintptr> kept_keys;
        for (std::size_t slot = 0; slot < keys_.size(); ++slot) {
            if (keys_[slot] != 0 && layouts_[slot]->used > room_made_at_) {
                kept.push_back(std::move(*layouts_[slot]));
                kept_keys.push_back(keys_[slot]);
            }
        }
        std::size_t size = keys_.size();
        if (kept.size() > size / 4) {
            if (size < most_slots) {
                size *= 2;
            } else {
                kept.clear();
                kept_keys.clear();
                size = initial_slots;
            }
        }
        make_slots(size);
        store_ = std::move(kept);
        for (std::size_t k = 0; k < kept_keys.size(); ++k) {
            std::size_t slot = slot_of(kept_keys[k]);
            while (keys_[slot] != 0)
                slot = (slot + 1) & (keys_.size() - 1);
            keys_[slot] = kept_keys[k];
            layouts_[slot] = &store_[k];
        }
        room_made_at_ = uses_;
    }

    std::vector<quintptr> keys_;  // 0: a free slot (no key is 0)
    std::vector<text_layout*> layouts_;
    std::deque<text_layout> store_;
    quint64 uses_ = 0;
    quint64 room_made_at_ = 0;
};
layout_table text_layouts;

// The last layouts made, by their text and kind: the texts of a board
// repeat (values, pad numbers), and a layout met here is shared instead of
// laid out again.  Each text and kind has one slot, taken over by whatever
// text comes to it next.
struct shared_layout {
    QString text;
    text_kind kind;
    QVector<QPoint> points;
    int dot_count = 0;
    QRect bounds;
};
std::vector<shared_layout> shared_layouts;

const shared_layout& layout_shape(const object_data* object, const QString& text,
                                  const text_kind& kind)
{
    constexpr std::size_t slot_count = 4096;
    if (shared_layouts.empty())
        shared_layouts.resize(slot_count);
    const quint64 key = quint64(qHash(text)) ^ kind.font_generation << 32
                        ^ quint64(quint8(kind.height)) << 8 ^ quint64(quint8(kind.letter)) << 16
                        ^ quint64(kind.mirrored) << 24 ^ quint64(kind.italic) << 25
                        ^ quint64(kind.schematic) << 26;
    shared_layout& shape = shared_layouts[std::size_t(key * 0x9e3779b97f4a7c15ull >> 52)];
    if (shape.kind == kind && shape.text == text && !shape.text.isNull())
        return shape;
    shape.text = text;
    shape.kind = kind;
    text_points(object, text, 0, 0, shape.points, shape.dot_count);
    shape.points.squeeze();
    shape.bounds = points_box(shape.points);
    return shape;
}

// A text laid out at (0, 0) from text_strokes: they give each point as the
// pen origin plus an offset, so a layout at (x, y) is this one moved by it.
text_layout& laid_out(const object_data* object, const QString& text)
{
    const bool own_text = &text == &object->text.get();
    const quintptr key = reinterpret_cast<quintptr>(object) + (own_text ? 0 : 1);
    const bool on_sheet = current_view_is_schematic();
    bool added = false;
    text_layout& layout = text_layouts.find_or_add(key, added);
    const text_kind kind = text_kind::of(object, on_sheet);
    if (!added && layout.laid_out_from(kind, text))
        return layout;
    layout.mask_generation = 0;
    layout.text = text;
    layout.kind = kind;
    const shared_layout& shape = layout_shape(object, text, kind);
    layout.points = shape.points;
    layout.dot_count = shape.dot_count;
    layout.bounds = shape.bounds;
    return layout;
}

// The device strokes of a layout with its pen origin at origin, added to the
// batch as one text.
void add_layout_strokes(const text_layout& layout, const QTransform& matrix, const QPoint& origin,
                        text_batch& batch)
{
    const QPoint* p = layout.points.constData();
    const QPoint* const dots_end = p + layout.dot_count;
    const std::size_t stroke_count = std::size_t(layout.points.size() - layout.dot_count) / 2;
    const std::size_t first_dot = batch.dots.size();
    const std::size_t first_line = batch.lines.size();
    batch.dots.resize(first_dot + std::size_t(layout.dot_count));
    batch.lines.resize(first_line + stroke_count);
    QPoint* dot = batch.dots.data() + first_dot;
    QLine* line = batch.lines.data() + first_line;
    QLine* const lines_end = line + stroke_count;
    if (matrix.type() <= QTransform::TxScale
        && maps_near(matrix, layout.bounds.translated(origin))) {
        // The same arithmetic as device_point, with the range checked once
        // for the whole text instead of at every point.
        const scaled_map map{matrix.m11(), matrix.dx(), matrix.m22(), matrix.dy()};
        for (; p != dots_end; ++p)
            *dot++ = map(origin + *p);
        for (; line != lines_end; p += 2)
            *line++ = QLine(map(origin + p[0]), map(origin + p[1]));
        batch.text_ends.emplace_back(batch.dots.size(), batch.lines.size());
        return;
    }
    for (; p != dots_end; ++p)
        *dot++ = device_point(matrix, origin + *p);
    for (; line != lines_end; p += 2)
        *line++ = QLine(device_point(matrix, origin + p[0]), device_point(matrix, origin + p[1]));
    batch.text_ends.emplace_back(batch.dots.size(), batch.lines.size());
}

// The pixels a text's wide strokes cover, as the raster engine strokes them
// one by one with a pen: rows of runs (stroke_raster.h) relative to the
// text's first point (its first dot, else the start of its first stroke),
// kept with the strokes they came from in the same relative device pixels.
struct stroke_mask {
    int width = 0;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    std::size_t dot_count = 0;
    // The dots, then two points per stroke, relative to the first point.
    std::vector<QPoint> points;
    std::vector<stroke_run> runs;
    // The same as rows of 64-pixel words: bit b of word w of row r is pixel
    // (bit_left + 64 w + b, bit_top + r).
    std::vector<quint64> bits;
    int bit_left = 0;
    int bit_top = 0;
    int bit_rows = 0;
    int bit_words = 0;

    std::size_t bytes() const
    {
        return sizeof(*this) + 64 + points.capacity() * sizeof(QPoint)
               + runs.capacity() * sizeof(stroke_run) + bits.capacity() * sizeof(quint64);
    }
};

// Hands put(first, last) each run of set bits in the words from to to of a
// row (bit b of word d is pixel 64 d + b), left to right, runs that go on
// across words joined.
template <typename Put>
void for_each_bit_run(const quint64* row, int from, int to, Put put)
{
    int start = -1;
    int end = -1;
    for (int d = from; d <= to; ++d) {
        quint64 v = row[d];
        int b = 0;
        while (v != 0) {
            const int zeros = int(qCountTrailingZeroBits(v));
            b += zeros;
            v = zeros < 64 ? v >> zeros : 0;
            const int ones = v == ~quint64(0) ? 64 : int(qCountTrailingZeroBits(~v));
            const int x = 64 * d + b;
            if (start >= 0 && x == end + 1) {
                end = x + ones - 1;
            } else {
                if (start >= 0)
                    put(start, end);
                start = x;
                end = x + ones - 1;
            }
            b += ones;
            v = ones < 64 ? v >> ones : 0;
        }
    }
    if (start >= 0)
        put(start, end);
}

// The union of the texts put since the last flush, one bit a pixel of
// the target image, set at once in one colour: texts of a board overlap
// one another many times over, and the bits of a mask go in 64 pixels at a
// time.  Rows record the words they have set.
//
// The texts put wait in a list until the flush.  A union made from the same
// masks at the same places of an image of the same size is the same set of
// pixels, so the last few unions are kept as their runs: a paint whose
// texts are all as before (the steady paint, and the paint after an edit
// that left them alone) sets the kept runs without building anything.
struct text_coverage {
    // A text put: its mask, told by the hash it is kept under and the
    // generation of the kept masks it was found in (0: made for once, not
    // kept), and the image pixel of its first point.
    struct put {
        const stroke_mask* mask;
        quint64 hash;
        quint64 generation;
        int x;
        int y;
        bool operator==(const put& other) const
        {
            return hash == other.hash && generation == other.generation && x == other.x
                   && y == other.y;
        }
    };
    // A union made before: the image size and the texts it was made from,
    // and its runs in image pixels, row by row.
    struct kept_union {
        QSize size;
        std::vector<put> puts;
        std::vector<stroke_run> runs;
        quint64 used = 0;
    };
    static constexpr std::size_t kept_unions = 8;

    int words = 0;
    int rows = 0;
    std::vector<quint64> bits;
    std::vector<int> first_word;
    std::vector<int> last_word;
    int top = 0;
    int bottom = -1;
    quint32 value = 0;
    // The texts put since the last flush, into an image of the size; the
    // first added of them are in the bits already.
    std::vector<put> pending;
    QSize size;
    std::size_t added = 0;
    std::vector<kept_union> unions;
    quint64 flushes = 0;

    bool empty() const { return pending.empty(); }

    // Puts the mask with its first point's pixel at (x, y) of an image of
    // the size (that of every text put until the flush).  The mask is read
    // at the flush, or before it is dropped (add_pending).
    void add_later(const stroke_mask* mask, quint64 hash, quint64 generation, const QSize& image,
                   int x, int y)
    {
        size = image;
        pending.push_back(put{mask, hash, generation, x, y});
    }

    // Adds the masks of the texts put to the bits: called before any kept
    // mask is dropped.
    void add_pending()
    {
        if (added == pending.size())
            return;
        fit(size);
        for (; added < pending.size(); ++added)
            add(*pending[added].mask, pending[added].x, pending[added].y);
    }

    // Sets the pixels of the union of the texts put through the writer and
    // forgets them.
    void flush(const pixel_writer& writer)
    {
        ++flushes;
        for (kept_union& kept : unions) {
            if (added == 0 && kept.size == size && kept.puts == pending) {
                kept.used = flushes;
                for (const stroke_run& run : kept.runs)
                    writer.row(run.y, run.left, run.right);
                pending.clear();
                return;
            }
        }
        add_pending();
        // A union of a mask made for once is not kept: its hash and
        // generation do not tell it.
        const bool keep = std::none_of(pending.cbegin(), pending.cend(),
                                       [](const put& text) { return text.generation == 0; });
        static kept_union scratch;
        kept_union* slot = &scratch;
        if (keep && unions.size() < kept_unions) {
            slot = &unions.emplace_back();
        } else if (keep) {
            slot = &*std::min_element(
                unions.begin(), unions.end(),
                [](const kept_union& a, const kept_union& b) { return a.used < b.used; });
        }
        slot->runs.clear();
        set_and_clear(writer, slot->runs);
        if (keep) {
            slot->size = size;
            slot->puts = pending;
            slot->used = flushes;
        }
        pending.clear();
        added = 0;
    }

private:
    void fit(const QSize& image)
    {
        const int w = (image.width() + 63) / 64;
        if (w == words && image.height() == rows)
            return;
        words = w;
        rows = image.height();
        bits.assign(std::size_t(words) * std::size_t(rows), 0);
        first_word.assign(std::size_t(rows), words);
        last_word.assign(std::size_t(rows), -1);
        top = rows;
        bottom = -1;
    }

    // Adds the mask with its first point's pixel at (x, y) of the image.
    // Only the words of the image a row reaches are visited: a text may
    // reach far beyond the image's sides.
    void add(const stroke_mask& mask, int x, int y)
    {
        const int left = x + mask.bit_left;
        const int word = left >= 0 ? left / 64 : -((63 - left) / 64);
        const int shift = left - 64 * word;
        // Image word d takes mask word d - word moved up by the shift and
        // the top of mask word d - word - 1 (with a shift).
        const int span = mask.bit_words + (shift != 0 ? 1 : 0);
        const int low = qMax(word, 0);
        const int high = qMin(word + span, words) - 1;
        const int row_from = qMax(y + mask.bit_top, 0);
        const int row_to = qMin(y + mask.bit_top + mask.bit_rows, rows) - 1;
        if (low > high || row_from > row_to)
            return;
        // Mask words k from k_low to k_high land on image words k + word.
        const int k_low = low - word;
        const int k_high = high - word;
        // The words k that are whole on both sides: k - 1 and k in the mask.
        const int inner_low = qMax(k_low, 1);
        const int inner_high = qMin(k_high, mask.bit_words - 1);
        for (int row = row_from; row <= row_to; ++row) {
            const quint64* from =
                mask.bits.data() + std::size_t(row - y - mask.bit_top) * mask.bit_words;
            quint64* to = bits.data() + std::size_t(row) * words;
            if (shift == 0) {
                for (int k = k_low; k <= k_high; ++k)
                    to[k + word] |= from[k];
            } else {
                const auto at = [&](int k) {
                    quint64 v = 0;
                    if (k < mask.bit_words)
                        v = from[k] << shift;
                    if (k > 0)
                        v |= from[k - 1] >> (64 - shift);
                    return v;
                };
                if (k_low < inner_low)
                    to[k_low + word] |= at(k_low);
                for (int k = inner_low; k <= inner_high; ++k)
                    to[k + word] |= (from[k] << shift) | (from[k - 1] >> (64 - shift));
                if (k_high > inner_high && k_high >= inner_low)
                    to[k_high + word] |= at(k_high);
            }
            first_word[std::size_t(row)] = qMin(first_word[std::size_t(row)], low);
            last_word[std::size_t(row)] = qMax(last_word[std::size_t(row)], high);
        }
        top = qMin(top, row_from);
        bottom = qMax(bottom, row_to);
    }

    // Sets the pixels of the bits through the writer, gathering their runs,
    // and clears the bits.
    void set_and_clear(const pixel_writer& writer, std::vector<stroke_run>& runs)
    {
        const auto put_run = [&](int row, int start, int end) {
            writer.row(row, start, end);
            runs.push_back(stroke_run{row, start, end});
        };
        for (int row = top; row <= bottom; ++row) {
            int& low = first_word[std::size_t(row)];
            int& high = last_word[std::size_t(row)];
            quint64* line = bits.data() + std::size_t(row) * words;
            for_each_bit_run(line, low, high,
                             [&](int first, int last) { put_run(row, first, last); });
            if (low <= high)
                std::fill(line + low, line + high + 1, quint64(0));
            low = words;
            high = -1;
        }
        top = rows;
        bottom = -1;
    }
};
text_coverage texts_to_set;

// The masks by a hash of what they were made from; a hash shared by other
// strokes is made anew over the old mask.
std::unordered_map<quint64, stroke_mask> stroke_masks;
std::size_t stroke_mask_bytes = 0;
// Counts the times masks were dropped (never 0): a mask found by a hash in
// the generation it was made in is the one made then.
quint64 stroke_mask_generation = 1;
// Strokes reaching further than this many pixels from their first point are
// drawn through the painter each time, not kept.
constexpr int stroke_mask_reach = 1 << 12;

// Whether kept pixels (a mask's, a kept ellipse's) may be set from this
// device point: far out, the points they reach would leave the range of int.
bool placeable(const QPoint& p)
{
    constexpr int near = 1 << 24;
    return p.x() > -near && p.x() < near && p.y() > -near && p.y() < near;
}
// The side of the image that small masks are drawn in.
constexpr int small_mask_side = 256;

// Small masks (a text's strokes, a pad, at most zooms) are drawn into the
// top left corner of one kept image, by a painter that stays begun on it
// from one mask to the next: a new image, or a painter begun anew, for each
// would cost more than drawing the shape.  The shape lies inside the corner,
// so its pixels are those of an image of the corner's size.
struct kept_canvas {
    QImage image{small_mask_side, small_mask_side, QImage::Format_ARGB32_Premultiplied};
    // Ends before the image goes.
    QPainter painter;
};
kept_canvas& small_canvas()
{
    static kept_canvas canvas;
    return canvas;
}

// Clears the first columns of the first rows of the image.
void clear_corner(QImage& image, int columns, int rows)
{
    for (int y = 0; y < rows; ++y)
        std::memset(image.scanLine(y), 0, std::size_t(columns) * sizeof(quint32));
}

// The runs of pixels that are not 0 in the first columns of the first rows
// of the image, row by row, moved by the corner: the runs replace those
// held, in a vector of their size (gathered in a kept one first: a first
// paint makes thousands of masks).
void gather_runs(const QImage& image, int columns, int rows, const QPoint& corner,
                 std::vector<stroke_run>& held)
{
    static std::vector<stroke_run> runs;
    runs.clear();
    for (int y = 0; y < rows; ++y) {
        const quint32* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        int x = 0;
        while (x < columns) {
            // Clear pixels two at a time, then one by one up to the run.
            for (quint64 pair = 0; x + 2 <= columns; x += 2) {
                std::memcpy(&pair, row + x, sizeof(pair));
                if (pair != 0)
                    break;
            }
            while (x < columns && row[x] == 0)
                ++x;
            if (x == columns)
                break;
            const int start = x;
            while (x < columns && row[x] != 0)
                ++x;
            runs.push_back(stroke_run{y + corner.y(), start + corner.x(), x - 1 + corner.x()});
        }
    }
    held.assign(runs.cbegin(), runs.cend());
}

// The hash of strokes relative to their first point (the dots, then two
// points per stroke) with the pen's width, cap and join: begun, fed each
// point in turn, then read.
class stroke_hash {
public:
    stroke_hash(int width, const QPen& pen, std::size_t dot_count)
    {
        mix(quint64(quint32(width)));
        mix(quint64(pen.capStyle()) << 8 | quint64(pen.joinStyle()));
        mix(dot_count);
    }
    void add(const QPoint& p) { mix(quint64(quint32(p.x())) << 32 | quint32(p.y())); }
    quint64 value() const { return hash_; }

private:
    void mix(quint64 v)
    {
        hash_ ^= v;
        hash_ *= 0x100000001b3ull;
        hash_ ^= hash_ >> 29;
    }
    quint64 hash_ = 0xcbf29ce484222325ull;
};

// The strokes relative to their first point, and their hash with the pen's.
quint64 relative_strokes(int width, const QPen& pen, const QPoint* dots, std::size_t dot_count,
                         const QLine* lines, std::size_t line_count, std::vector<QPoint>& points)
{
    points.resize(dot_count + 2 * line_count);
    const QPoint origin = dot_count > 0 ? dots[0] : lines[0].p1();
    QPoint* out = points.data();
    for (std::size_t i = 0; i < dot_count; ++i)
        *out++ = dots[i] - origin;
    for (std::size_t i = 0; i < line_count; ++i) {
        *out++ = lines[i].p1() - origin;
        *out++ = lines[i].p2() - origin;
    }
    stroke_hash hash(width, pen, dot_count);
    for (const QPoint& p : points)
        hash.add(p);
    return hash.value();
}

// The runs of the strokes (points relative to the first, within the box)
// as the raster engine strokes them with the pen at the width: drawn into
// the kept canvas (or an image of their own when larger) and read back.
// False when no image could be made for them.
bool canvas_runs(const QPen& pen, int width, const std::vector<QPoint>& points,
                 std::size_t dot_count, const QRect& box, std::vector<stroke_run>& runs)
{
    const std::size_t line_count = (points.size() - dot_count) / 2;
    const int left = box.left();
    const int top = box.top();
    const int right = box.right();
    const int bottom = box.bottom();
    // Every cap and join of the pen lies within its width of the points.
    const int margin = width + 2;
    const QPoint corner(left - margin, top - margin);
    const int columns = right - left + 2 * margin + 1;
    const int image_rows = bottom - top + 2 * margin + 1;
    kept_canvas& canvas = small_canvas();
    QImage& kept_image = canvas.image;
    QImage own_image;
    const bool small =
        columns <= small_mask_side && image_rows <= small_mask_side && !kept_image.isNull();
    if (!small) {
        own_image = QImage(columns, image_rows, QImage::Format_ARGB32_Premultiplied);
        if (own_image.isNull())
            return false;
    }
    QImage& image = small ? kept_image : own_image;
    clear_corner(image, columns, image_rows);
    {
        // Thin strokes across, down or at 45 degrees are set as the engine
        // would stroke them; the painter (begun only when needed) draws the
        // rest.
        QPen white(pen);
        white.setColor(QColor(255, 255, 255));
        static QVector<QRect> whole(1);
        whole[0] = QRect(0, 0, columns, image_rows);
        const pixel_writer writer{image.bits(), image.bytesPerLine(), whole,
                                  stored_value(white, image.format())};
        const bool thin = thin_pen(white, width);
        std::optional<QPainter> own_painter;
        QPainter* painter = nullptr;
        const auto painter_on = [&]() -> QPainter& {
            if (painter == nullptr) {
                if (!small)
                    painter = &own_painter.emplace(&image);
                else if (canvas.painter.isActive() || canvas.painter.begin(&kept_image))
                    painter = &canvas.painter;
                else
                    painter = &own_painter.emplace(&image);
                painter->setRenderHint(QPainter::Antialiasing, false);
                painter->setPen(white);
            }
            return *painter;
        };
        const QPoint* p = points.data();
        for (std::size_t i = 0; i < dot_count; ++i, ++p)
            painter_on().drawPoint(*p - corner);
        for (std::size_t i = 0; i < line_count; ++i, p += 2) {
            if (!thin || !put_line(writer, p[0] - corner, p[1] - corner, width))
                painter_on().drawLine(p[0] - corner, p[1] - corner);
        }
    }

    gather_runs(image, columns, image_rows, corner, runs);
    return true;
}

// The runs of hairline strokes across, down or at 45 degrees (points
// relative to the first, within the box), set straight from the pixels
// put_line gives them: the runs canvas_runs finds, without a canvas to clear
// and read back.  False, with the runs as they were, for dots, other pens
// and other strokes.
bool hairline_runs(const QPen& pen, int width, const std::vector<QPoint>& points,
                   std::size_t dot_count, const QRect& box, std::vector<stroke_run>& runs)
{
    if (dot_count != 0 || points.empty() || width > 1 || !thin_pen(pen, width))
        return false;
    const int words = box.width() / 64 + 1;
    const int rows = box.height();
    static std::vector<quint64> grid;
    grid.assign(std::size_t(words) * std::size_t(rows), 0);
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        const QPoint a = points[i] - box.topLeft();
        const int dx = points[i + 1].x() - points[i].x();
        const int dy = points[i + 1].y() - points[i].y();
        if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy))
            return false;
        const int n = qMax(std::abs(dx), std::abs(dy));
        const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
        const int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        int x = a.x();
        int y = a.y();
        for (int t = 0; t <= n; ++t, x += sx, y += sy)
            grid[std::size_t(y) * std::size_t(words) + std::size_t(x / 64)] |= quint64(1)
                                                                               << (x % 64);
    }
    static std::vector<stroke_run> found;
    found.clear();
    for (int y = 0; y < rows; ++y) {
        const quint64* row = grid.data() + std::size_t(y) * std::size_t(words);
        for_each_bit_run(row, 0, words - 1, [&](int first, int last) {
            found.push_back(stroke_run{y + box.top(), first + box.left(), last + box.left()});
        });
    }
    runs.assign(found.cbegin(), found.cend());
    return true;
}

// The mask of the strokes at the pen (the painter's, of the width): points
// relative to the first, with their hash (stroke_hash) and box.  Made when
// no kept one matches; null when they reach too far to keep.  With kept,
// tells whether the mask stays kept under hash (else it is made for this
// once).
const stroke_mask* mask_from(const QPen& pen, int width, const std::vector<QPoint>& points,
                             std::size_t dot_count, quint64 hash, const QRect& box,
                             bool* kept = nullptr)
{
    if (kept)
        *kept = true;
    auto found = stroke_masks.find(hash);
    if (found != stroke_masks.end()) {
        const stroke_mask& mask = found->second;
        if (mask.width == width && mask.cap == pen.capStyle() && mask.join == pen.joinStyle()
            && mask.dot_count == dot_count && mask.points == points)
            return &mask;
    }

    if (box.left() < -stroke_mask_reach || box.right() > stroke_mask_reach
        || box.top() < -stroke_mask_reach || box.bottom() > stroke_mask_reach
        || width > stroke_mask_reach)
        return nullptr;

    stroke_mask mask;
    if (!hairline_runs(pen, width, points, dot_count, box, mask.runs)
        && !kept_stroke_runs(pen, width, points, dot_count, canvas_runs, mask.runs)
        && !canvas_runs(pen, width, points, dot_count, box, mask.runs))
        return nullptr;
    mask.width = width;
    mask.cap = pen.capStyle();
    mask.join = pen.joinStyle();
    mask.dot_count = dot_count;
    mask.points = points;
    if (!mask.runs.empty()) {
        int low = mask.runs.front().left, high = mask.runs.front().right;
        for (const stroke_run& run : mask.runs) {
            low = qMin(low, run.left);
            high = qMax(high, run.right);
        }
        mask.bit_left = low;
        mask.bit_top = mask.runs.front().y;
        mask.bit_rows = mask.runs.back().y - mask.bit_top + 1;
        mask.bit_words = (high - low) / 64 + 1;
        mask.bits.assign(std::size_t(mask.bit_rows) * std::size_t(mask.bit_words), 0);
        for (const stroke_run& run : mask.runs) {
            quint64* row = mask.bits.data() + std::size_t(run.y - mask.bit_top) * mask.bit_words;
            for (int x = run.left - low; x <= run.right - low;) {
                const int bit = x % 64;
                const int n = qMin(64 - bit, run.right - low - x + 1);
                row[x / 64] |= (n == 64 ? ~quint64(0) : (quint64(1) << n) - 1) << bit;
                x += n;
            }
        }
    }

    // The texts waiting for their union may be drawn from the masks about
    // to go.
    if (found != stroke_masks.end()) {
        texts_to_set.add_pending();
        stroke_mask_bytes -= found->second.bytes();
        stroke_masks.erase(found);
        ++stroke_mask_generation;
    }
    if (stroke_mask_bytes + mask.bytes() > text_pixels_limit) {
        texts_to_set.add_pending();
        stroke_masks.clear();
        stroke_mask_bytes = 0;
        ++stroke_mask_generation;
    }
    // A mask larger than all that may be kept is used once.
    if (mask.bytes() > text_pixels_limit) {
        static stroke_mask unkept;
        texts_to_set.add_pending();
        unkept = std::move(mask);
        if (kept)
            *kept = false;
        return &unkept;
    }
    stroke_mask_bytes += mask.bytes();
    return &stroke_masks.emplace(hash, std::move(mask)).first->second;
}

// The mask of the strokes (device dots and lines) at the pen, as mask_from
// makes it; with hash_out, their hash.
const stroke_mask* mask_of(const QPen& pen, int width, const QPoint* dots, std::size_t dot_count,
                           const QLine* lines, std::size_t line_count, quint64* hash_out = nullptr,
                           bool* kept = nullptr)
{
    static std::vector<QPoint> points;
    const quint64 hash = relative_strokes(width, pen, dots, dot_count, lines, line_count, points);
    if (hash_out)
        *hash_out = hash;
    return mask_from(pen, width, points, dot_count, hash, points_box(points), kept);
}

// Ellipses up to this many pixels across and down are kept by their size.
constexpr int kept_ellipse_side = 64;

// The pixels the raster engine sets for an ellipse in a rectangle of the
// size (at least a pixel each way) at a whole-pixel place, relative to the
// rectangle's top left, filled by a brush without a pen or outlined by the
// hairline pen without a brush.  The engine walks such an ellipse from its
// rectangle's size alone and moves the result to its place, so the pixels
// are the same wherever it lies; only what its clip cuts off differs.
const std::vector<stroke_run>& ellipse_runs(int width, int height, bool filled, const QPen& pen)
{
    static std::unordered_map<quint64, std::vector<stroke_run>> kept;
    const quint64 key = quint64(width) | quint64(height) << 16 | quint64(filled) << 32
                        | quint64(pen.capStyle()) << 40 | quint64(pen.joinStyle()) << 48;
    const auto found = kept.find(key);
    if (found != kept.end())
        return found->second;
    // A few sizes at each zoom: zooming through many levels keeps no more
    // than these.
    if (kept.size() >= 4096)
        kept.clear();
    std::vector<stroke_run>& runs = kept[key];
    // The hairline may set pixels on the rectangle's right and bottom edges.
    constexpr int margin = 3;
    const int columns = width + 2 * margin + 1;
    const int rows = height + 2 * margin + 1;
    kept_canvas& canvas = small_canvas();
    clear_corner(canvas.image, columns, rows);
    {
        std::optional<QPainter> own_painter;
        QPainter* painter = &canvas.painter;
        if (!canvas.painter.isActive() && !canvas.painter.begin(&canvas.image))
            painter = &own_painter.emplace(&canvas.image);
        painter->setRenderHint(QPainter::Antialiasing, false);
        const QColor white(255, 255, 255);
        if (filled) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(white);
        } else {
            QPen outline(pen);
            outline.setColor(white);
            painter->setPen(outline);
            painter->setBrush(Qt::NoBrush);
        }
        painter->drawEllipse(QRect(margin, margin, width, height));
        painter->setBrush(Qt::NoBrush);
    }
    gather_runs(canvas.image, columns, rows, QPoint(-margin, -margin), runs);
    return runs;
}

// Draws the texts of the batch, of a wide pen, from their masks where the
// painter writes into a 32-bit image in an opaque colour; returns false,
// drawing nothing, for other painters and pens.
bool put_text_masks(QPainter* painter, const text_batch& batch, int width)
{
    const QPen pen = painter->pen();
    if (batch.text_ends.empty() || batch.text_ends.back().first != batch.dots.size()
        || batch.text_ends.back().second != batch.lines.size() || !solid_opaque(pen)
        || pen.widthF() != width || pen.isCosmetic() || !plain_painting(painter))
        return false;
    pixel_target target;
    if (!find_pixel_target(painter, target))
        return false;
    const pixel_writer writer{target.image->bits(), target.image->bytesPerLine(), target.reach,
                              stored_value(pen, target.image->format())};
    std::size_t dot = 0, line = 0;
    for (const auto& [dots_end, lines_end] : batch.text_ends) {
        const QPoint* dots = batch.dots.data() + dot;
        const QLine* lines = batch.lines.data() + line;
        const std::size_t dot_count = dots_end - dot;
        const std::size_t line_count = lines_end - line;
        dot = dots_end;
        line = lines_end;
        if (dot_count == 0 && line_count == 0)
            continue;
        const QPoint at = (dot_count > 0 ? dots[0] : lines[0].p1()) + target.offset;
        const stroke_mask* mask =
            placeable(at) ? mask_of(pen, width, dots, dot_count, lines, line_count) : nullptr;
        if (mask) {
            for (const stroke_run& run : mask->runs)
                writer.row(at.y() + run.y, at.x() + run.left, at.x() + run.right);
            continue;
        }
        for (std::size_t i = 0; i < dot_count; ++i)
            painter->drawPoint(dots[i]);
        for (std::size_t i = 0; i < line_count; ++i)
            painter->drawLine(lines[i]);
    }
    return true;
}

// A layout's device points with its pen origin at origin, relative to the
// first of them (dots first, then two per stroke), with their hash
// (stroke_hash, at the pen and width), the first point and the device box.
// False when the first point lies too far out to place a mask at.
bool relative_device_points(const text_layout& layout, const QTransform& matrix,
                            const QPoint& origin, int width, const QPen& pen,
                            std::vector<QPoint>& points, QPoint& first, QRect& box, quint64& hash)
{
    const QRect bounds = layout.bounds.translated(origin);
    if (matrix.type() > QTransform::TxScale || !maps_near(matrix, bounds)) {
        static text_batch strokes;
        strokes.clear();
        add_layout_strokes(layout, matrix, origin, strokes);
        first = strokes.dots.empty() ? strokes.lines.front().p1() : strokes.dots.front();
        if (!placeable(first))
            return false;
        hash = relative_strokes(width, pen, strokes.dots.data(), strokes.dots.size(),
                                strokes.lines.data(), strokes.lines.size(), points);
        box = points_box(points).translated(first);
        return true;
    }
    // Mapped one by one as add_layout_strokes maps them, straight to where
    // the mask wants them.  The mapping keeps the order of each axis (or
    // turns it round), so the box is that of the layout's mapped corners.
    const scaled_map map{matrix.m11(), matrix.dx(), matrix.m22(), matrix.dy()};
    const QPoint* p = layout.points.constData();
    const std::size_t count = std::size_t(layout.points.size());
    first = map(origin + p[0]);
    if (!placeable(first))
        return false;
    const QPoint a = map(bounds.topLeft());
    const QPoint b = map(bounds.bottomRight());
    box = QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())),
                QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y())));
    points.resize(count);
    stroke_hash sum(width, pen, std::size_t(layout.dot_count));
    for (std::size_t i = 0; i < count; ++i) {
        points[i] = map(origin + p[i]) - first;
        sum.add(points[i]);
    }
    hash = sum.value();
    return true;
}

}  // namespace

void kept_text_writer::flush()
{
    if (!usable || texts_to_set.empty())
        return;
    const pixel_writer writer{target->image->bits(), target->image->bytesPerLine(), target->reach,
                              texts_to_set.value};
    texts_to_set.flush(writer);
}

kept_text_writer::kept_text_writer(QPainter* painter_) : painter(painter_)
{
    target = std::make_unique<pixel_target>();
    usable = reuse_text_pixels && painter->paintEngine()
             && painter->paintEngine()->type() == QPaintEngine::Raster && plain_painting(painter)
             && find_pixel_target(painter, *target);
}

kept_text_writer::~kept_text_writer() { flush(); }

bool kept_text_writer::put(const object_data* object, const QTransform& matrix, const QString& text,
                           int x, int y)
{
    if (!usable || matrix.type() > QTransform::TxScale || !solid_opaque(paint_pen))
        return false;
    const int width = text_pen_width(object, matrix);
    const QPoint origin = object->moving ? QPoint(x, y) + drag_offset : QPoint(x, y);
    text_layout& layout = laid_out(object, text);
    const bool same_place = layout.mask_generation == stroke_mask_generation
                            && layout.m11 == matrix.m11() && layout.m22 == matrix.m22()
                            && layout.dx == matrix.dx() && layout.dy == matrix.dy()
                            && layout.pixel_origin == origin && layout.pixel_width == width
                            && layout.pixel_cap == paint_pen.capStyle();
    paint_pen.setWidth(width);
    const stroke_mask* mask = same_place ? layout.mask : nullptr;
    if (!mask) {
        if (layout.points.isEmpty())
            return true;
        static std::vector<QPoint> points;
        QPoint first;
        QRect box;
        quint64 hash = 0;
        if (!relative_device_points(layout, matrix, origin, width, paint_pen, points, first, box,
                                    hash))
            return false;
        bool kept = false;
        mask = mask_from(paint_pen, width, points, std::size_t(layout.dot_count), hash,
                         box.translated(-first), &kept);
        if (!mask)
            return false;
        layout.mask_generation = kept ? stroke_mask_generation : 0;
        layout.m11 = matrix.m11();
        layout.m22 = matrix.m22();
        layout.dx = matrix.dx();
        layout.dy = matrix.dy();
        layout.pixel_origin = origin;
        layout.pixel_width = width;
        layout.pixel_cap = paint_pen.capStyle();
        layout.device_first = first;
        layout.device_box = box;
        layout.mask_hash = hash;
        layout.mask = kept ? mask : nullptr;
    }
    // Hairlines are clipped as lines where they cross the painter's reach:
    // only those wholly inside it come from the mask.
    const QPoint at = layout.device_first + target->offset;
    const quint32 value = stored_value(paint_pen, target->image->format());
    if (width == 0) {
        if (!wholly_inside(target->reach,
                           layout.device_box.translated(target->offset).adjusted(-2, -2, 2, 2)))
            return false;
    }
    if (!mask->bits.empty()) {
        if (!texts_to_set.empty() && texts_to_set.value != value)
            flush();
        texts_to_set.value = value;
        texts_to_set.add_later(mask, layout.mask_hash, layout.mask_generation,
                               target->image->size(), at.x(), at.y());
        return true;
    }
    const pixel_writer writer{target->image->bits(), target->image->bytesPerLine(), target->reach,
                              value};
    for (const stroke_run& run : mask->runs)
        writer.row(at.y() + run.y, at.x() + run.left, at.x() + run.right);
    return true;
}

namespace {
// The writer ellipses go through, while one is made.
kept_ellipse_writer* ellipse_writer = nullptr;
}  // namespace

kept_ellipse_writer::kept_ellipse_writer(QPainter* painter_)
    : painter(painter_), target(std::make_unique<pixel_target>()), outer(ellipse_writer)
{
    usable = reuse_text_pixels && painter->paintEngine()
             && painter->paintEngine()->type() == QPaintEngine::Raster
             && find_pixel_target(painter, *target);
    ellipse_writer = this;
}

kept_ellipse_writer::~kept_ellipse_writer() { ellipse_writer = outer; }

bool kept_ellipse_writer::put(QPainter* on, const QRect& rect) const
{
    if (!usable || on != painter)
        return false;
    const int width = rect.width();
    const int height = rect.height();
    if (width < 1 || height < 1 || width > kept_ellipse_side || height > kept_ellipse_side
        || !placeable(rect.topLeft()))
        return false;
    // The painter as it was found: no clip or opacity set since, the same
    // whole-pixel offset, each pixel put as it is.
    const QTransform& transform = painter->deviceTransform();
    if (painter->hasClipping() || painter->opacity() != 1.0 || !plain_painting(painter)
        || transform.type() > QTransform::TxTranslate || transform.dx() != target->offset.x()
        || transform.dy() != target->offset.y())
        return false;
    const QPen& pen = painter->pen();
    const QBrush& brush = painter->brush();
    bool filled = false;
    if (pen.style() == Qt::NoPen && brush.style() == Qt::SolidPattern
        && brush.color().rgba64().isOpaque())
        filled = true;
    else if (brush.style() != Qt::NoBrush || !solid_opaque(pen) || pen.widthF() != 0.0)
        return false;
    const QPoint at = rect.topLeft() + target->offset;
    // Only hairlines wholly inside the painter's reach are set here.
    if (!filled
        && !wholly_inside(target->reach, rect.translated(target->offset).adjusted(-2, -2, 2, 2)))
        return false;
    const quint32 value =
        stored_value(filled ? brush.color() : pen.color(), target->image->format());
    const pixel_writer writer{target->image->bits(), target->image->bytesPerLine(), target->reach,
                              value};
    for (const stroke_run& run : ellipse_runs(width, height, filled, pen))
        writer.row(at.y() + run.y, at.x() + run.left, at.x() + run.right);
    return true;
}

void draw_ellipse(QPainter* painter, const QPoint& centre, int rx, int ry)
{
    // QPainter::drawEllipse's rectangle of a centre and radii.
    const QRect rect(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    if (ellipse_writer == nullptr || !ellipse_writer->put(painter, rect))
        painter->drawEllipse(rect);
}

bool reuse_text_pixels = true;
std::size_t text_pixels_limit = std::size_t(48) << 20;

std::size_t text_pixels_bytes() { return stroke_mask_bytes; }

QPoint device_point(const QTransform& matrix, const QPoint& point)
{
    // Without rotation or shear this is the arithmetic QTransform::map does,
    // inline: every point of every object goes through here.
    if (matrix.type() <= QTransform::TxScale) {
        const qreal x = scaled(matrix.m11(), matrix.dx(), point.x());
        const qreal y = scaled(matrix.m22(), matrix.dy(), point.y());
        constexpr double near = 1 << 30;
        if (x > -near && x < near && y > -near && y < near)
            return QPoint(round_half_up_near(x), round_half_up_near(y));
        return QPoint(round_half_up(x), round_half_up(y));
    }
    const QPointF mapped = matrix.map(QPointF(point));
    return QPoint(round_half_up(mapped.x()), round_half_up(mapped.y()));
}

QLine wire_device_line(const object_data* wire, const QTransform& matrix)
{
    const bool move1 = wire->moving && wire->node1 && wire->node1->moving;
    const bool move2 = wire->moving && wire->node2 && wire->node2->moving;
    return snapped(device_point(matrix, displaced(wire->point1, move1)),
                   device_point(matrix, displaced(wire->point2, move2)));
}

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
        previous = next;
    }
}

void paint_wire_lines(QPainter* painter, const QVector<QLine>& lines, int width, bool thin_square)
{
    if (lines.isEmpty())
        return;
    paint_pen.setWidth(width);
    if (thin_square && width >= 2 && width <= thin_wire_pixels)
        paint_pen.setCapStyle(Qt::SquareCap);
    painter->setPen(paint_pen);
    paint_pen.setCapStyle(Qt::RoundCap);
    if (put_thin_lines(painter, lines.constData(), lines.size(), width))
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
    return truncate_to_int(length * matrix.m11());
}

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

void paint_segment(object_data* object, QPainter* painter, const QTransform* matrix)
{
    as_segment(object, [&] {
        paint_object(object, painter, matrix);
        return 0;
    });
}

bool hit_object(object_data* object, int x, int y)
{
    if (!object_visible(object))
        return false;
    const QTransform view_matrix = current_view->transform();
    const double scale = view_matrix.m11();
    if (!(scale > 0.0))
        return false;
    if (hit_image.isNull())
        hit_image = QImage(7, 7, QImage::Format_RGB32);
    hit_image.fill(QColor(0, 0, 0));

    // The probe point lands on pixel (4, 4).
    QTransform matrix = view_matrix;
    matrix.translate(-x, -y);
    matrix.translate(4.0 / scale, 4.0 / scale);

    // In a project a component's body, pads, vias and ports are hit over
    // their whole area, not just where their outline is drawn.
    const quint8 saved_fill = object->fill;
    const quint8 saved_pads_filled = document_style.PCB_pad_via_filled;
    if (file_type == file_types::project) {
        switch (object->type) {
        case object_type::ellipse:
        case object_type::rectangle:
        case object_type::polygon:
            if (object->owner)
                object->fill = 1;
            break;
        case object_type::pad:
        case object_type::via: document_style.PCB_pad_via_filled = 1; break;
        case object_type::port: object->fill = 1; break;
        default: break;
        }
    }

    QPainter painter(&hit_image);
    painter.setWorldMatrixEnabled(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    paint_pen.setColor(QColor(255, 255, 255));
    paint_brush.setColor(QColor(255, 255, 255));
    paint_object(object, &painter, &matrix);
    painter.end();

    object->fill = saved_fill;
    document_style.PCB_pad_via_filled = saved_pads_filled;

    for (int row = 0; row < hit_image.height(); ++row) {
        const QRgb* line = reinterpret_cast<const QRgb*>(hit_image.constScanLine(row));
        for (int column = 0; column < hit_image.width(); ++column) {
            if (qRed(line[column]) != 0)
                return true;
        }
    }
    return false;
}

bool hit_segment(object_data* object, int x, int y)
{
    return as_segment(object, [&] { return hit_object(object, x, y); });
}

int text_pen_width(const object_data* object, const QTransform& matrix)
{
    const int w =
        truncate_to_int(60.0 * object->text_height * matrix.m11() * (object->bold ? 2.6 : 1.8));
    return w <= 2 ? 0 : w;
}

void add_text_strokes(const object_data* object, const QTransform& matrix, const QString& text,
                      int x, int y, text_batch& batch)
{
    const QPoint origin = object->moving ? QPoint(x, y) + drag_offset : QPoint(x, y);
    add_layout_strokes(laid_out(object, text), matrix, origin, batch);
}

namespace {

// paint_text_batch, wide pens drawn from masks or not.
void paint_text_strokes(QPainter* painter, const text_batch& batch, int width, bool from_masks)
{
    if (batch.dots.empty() && batch.lines.empty())
        return;
    paint_pen.setWidth(width);
    painter->setPen(paint_pen);
    // The raster engine draws each hairline dot and stroke on its own
    // whether they come one per call or all in one: the same pixels with
    // far less work per stroke.  Wide pens and other engines (paper, vector
    // files) keep getting one call per dot and per stroke.
    const QPaintEngine* engine = painter->paintEngine();
    if (width == 0 && engine && engine->type() == QPaintEngine::Raster) {
        // Where the painter writes into an image, the hairlines across,
        // down or at 45 degrees and the dots (lines of no length: one pixel)
        // are set straight into it.
        static std::vector<QLine> dot_lines;
        dot_lines.clear();
        for (const QPoint& p : batch.dots)
            dot_lines.emplace_back(p, p);
        if (put_thin_lines(painter, batch.lines.data(), qsizetype(batch.lines.size()), 0)) {
            put_thin_lines(painter, dot_lines.data(), qsizetype(dot_lines.size()), 0);
            return;
        }
        if (!batch.dots.empty())
            painter->drawPoints(batch.dots.data(), static_cast<int>(batch.dots.size()));
        if (!batch.lines.empty())
            painter->drawLines(batch.lines.data(), static_cast<int>(batch.lines.size()));
        return;
    }
    if (width > 0 && from_masks && put_text_masks(painter, batch, width))
        return;
    for (const QPoint& p : batch.dots)
        painter->drawPoint(p);
    for (const QLine& line : batch.lines)
        painter->drawLine(line);
}

// Leaves in the batch of one text only the dots and strokes of the pen
// that may set a pixel of the painter's device, where a raster painter maps
// device pixels straight onto it; returns whether any was left out.  Every
// pixel of a dot or stroke lies within the pen's width (and a pixel) of its
// points, whatever the caps.  Vector files keep every stroke.
bool keep_strokes_near_device(QPainter* painter, text_batch& batch, int width)
{
    const QPaintEngine* engine = painter->paintEngine();
    const QPaintDevice* device = painter->device();
    if (!engine || engine->type() != QPaintEngine::Raster || !device
        || painter->deviceTransform().type() != QTransform::TxNone)
        return false;
    const int margin = width + 2;
    const QRect reach =
        QRect(0, 0, device->width(), device->height()).adjusted(-margin, -margin, margin, margin);
    const auto near = [&](const QPoint& a, const QPoint& b) {
        return qMax(a.x(), b.x()) >= reach.left() && qMin(a.x(), b.x()) <= reach.right()
               && qMax(a.y(), b.y()) >= reach.top() && qMin(a.y(), b.y()) <= reach.bottom();
    };
    const std::size_t dots = batch.dots.size();
    const std::size_t lines = batch.lines.size();
    batch.dots.erase(std::remove_if(batch.dots.begin(), batch.dots.end(),
                                    [&](const QPoint& p) { return !near(p, p); }),
                     batch.dots.end());
    batch.lines.erase(std::remove_if(batch.lines.begin(), batch.lines.end(),
                                     [&](const QLine& l) { return !near(l.p1(), l.p2()); }),
                      batch.lines.end());
    if (batch.dots.size() == dots && batch.lines.size() == lines)
        return false;
    batch.text_ends.assign(1, {batch.dots.size(), batch.lines.size()});
    return true;
}

}  // namespace

void paint_text_batch(QPainter* painter, const text_batch& batch, int width)
{
    paint_text_strokes(painter, batch, width, reuse_text_pixels);
}

void draw_object_text(const object_data* object, QPainter* painter, const QTransform& matrix,
                      const QString& text, int x, int y)
{
    static text_batch batch;
    batch.clear();
    add_text_strokes(object, matrix, text, x, y, batch);
    // A text cut by the device's edges (a hit test's few pixels) draws only
    // the strokes that reach it, one by one: a mask is made of a whole text.
    const int width = text_pen_width(object, matrix);
    const bool cut = keep_strokes_near_device(painter, batch, width);
    paint_text_strokes(painter, batch, width, reuse_text_pixels && !cut);
    // The stroke buffers hold the layout drawn, as text_strokes leaves them.
    if (object->moving) {
        x += drag_offset.x();
        y += drag_offset.y();
    }
    const text_layout& layout = laid_out(object, text);
    const QPoint origin(x, y);
    stroke_dots.clear();
    stroke_segments.clear();
    for (int i = 0; i < layout.points.size(); ++i)
        (i < layout.dot_count ? stroke_dots : stroke_segments).append(origin + layout.points.at(i));
}
