/*
 * Decides whether two copper objects keep their clearance. shape_of turns an object into an
 * operand, its half width widens the clearance, and the squared sum goes to shapes_clear, which
 * breaks the pair down into point-to-segment distances, crossing tests and inside tests. Two
 * routes lead there: pair_test fills the shared work area anew for one pair, while shape_cache
 * holds compact records for many pairs and needs clear, then add for each object, then finish
 * before a record is read. Both routes share the same helpers for shapes, half widths and boxes,
 * which is what keeps their answers equal.
 */
#include "connectivity/copper_shapes.h"

#include "model/geometry.h"
#include "model/records.h"
#include "model/tables.h"
#include "model/vector_font.h"

#include <algorithm>
#include <cmath>

namespace connectivity {

// Whichever clearance clearance_of picks for a pair, it is at most this one, so a search around a
// reach box that is widened by this value misses no kind of pair.
qint32 clearances::largest() const { return std::max({line_line, line_via, via_via}); }

shape_work_area& shape_work()
{
    // Built on first use and shared by every caller. Each pair test overwrites both operands, so a
    // view taken from one of them does not outlast the next test.
    static shape_work_area area;
    return area;
}

namespace {

half_width fraction(double x)
{
    half_width h;
    h.fractional = true;
    h.fraction = x;
    return h;
}

half_width units(qint64 u)
{
    half_width h;
    h.units = u;
    return h;
}

// The corners go round the box, so consecutive points are its sides; with two neighbours swapped,
// all_edges would walk two diagonals. The side from the fourth corner back to the first is not
// stored and exists only when the operand is marked closed.
void fill_box_outline(QVector<QPoint>& out, int left, int top, int right, int bottom)
{
    out.resize(4);
    out[0] = QPoint(left, top);
    out[1] = QPoint(left, bottom);
    out[2] = QPoint(right, bottom);
    out[3] = QPoint(right, top);
}

// Only the address of the outline is kept. When that is the slot's own scratch, a copied operand
// would still point into the original, so operands are passed by reference. Other classes leave
// the outline and flags as they were, and the distance tests consult them only for 'P'.
void set_polygon(shape_operand& slot, const QVector<QPoint>* outline, bool closed, bool filled)
{
    slot.shape_class = 'P';
    slot.outline = outline;
    slot.closed = closed;
    slot.filled = filled;
}

half_width pad_shape_of(const object_data* object, shape_operand& slot)
{
    // A pad with a node is centred on that node; point1 counts only when there is none.
    const QPoint c = object->node1 ? object->node1->point : object->point1;
    const int w = object->width;
    const int h = object->height;
    switch (static_cast<pad_shape::code>(object->shape)) {
    case pad_shape::round:
        if (w == h) {
            slot.shape_class = 'C';
            slot.a = c;
            return units(w / 2);
        }
        // An oval has no single radius, so it becomes a polygon. Its outline is already the edge
        // of the copper, which is why the empty half width returned here adds nothing.
        circle_polygon(object, slot.scratch);
        set_polygon(slot, &slot.scratch, true, true);
        return {};
    case pad_shape::rectangle: {
        // Integer halves: a width of 101 gives 50 on either side of the centre, so the box is 100
        // wide.
        const int hw = w / 2;
        const int hh = h / 2;
        fill_box_outline(slot.scratch, c.x() - hw, c.y() - hh, c.x() + hw, c.y() + hh);
        set_polygon(slot, &slot.scratch, true, true);
        return {};
    }
    case pad_shape::rounded_rectangle:
        slot.shape_class = 'L';
        // The core runs along the longer side and half the shorter side is the half width. For 300
        // x 100, d is 100: the ends lie 100 either side of the centre and the half width of 50
        // carries the copper to 150, half of 300.
        if (w >= h) {
            const int d = (w - h) / 2;
            if (d != 0) {
                slot.a = QPoint(c.x() + d, c.y());
                slot.b = QPoint(c.x() - d, c.y());
                return units(h / 2);
            }
            // d is also 0 when the sides differ by a single unit, as in 101 x 100. The core is
            // then one point but stays class 'L', which works because point_segment_clear accepts
            // equal ends.
            slot.a = slot.b = c;
            return units(w / 2);
        } else {
            const int d = (h - w) / 2;
            if (d != 0) {
                slot.a = QPoint(c.x(), c.y() + d);
                slot.b = QPoint(c.x(), c.y() - d);
                return units(w / 2);
            }
            slot.a = slot.b = c;
            return units(h / 2);
        }
    }
    // A code the file reader refuses: no copper, as it is neither drawn nor
    // written to the Gerber file.
    slot.shape_class = 0;
    return {};
}

// Squared distance of two points, 64-bit.
qint64 squared_distance(QPoint p, QPoint q)
{
    const qint64 dx = qint64(p.x()) - q.x();
    const qint64 dy = qint64(p.y()) - q.y();
    return dx * dx + dy * dy;
}

// The squared distance between the boxes spanned by segment a-b and
// segment c-d (a point when both ends are equal).  No two points of the
// segments come closer, and neither do the feet point_segment_clear
// takes (they lie in the segment's box): when it exceeds the threshold,
// the segments are clear, and being apart they cannot cross.
qint64 box_gap_squared(QPoint a, QPoint b, QPoint c, QPoint d)
{
    // At most one of the two differences is positive, and overlapping spans give 0. With x spans
    // 0..10 and 13..20 and y spans 0..0 and 4..9, the gaps are 3 and 4 and the result is 25.
    const qint64 gx = std::max({qint64(0), qint64(std::min(c.x(), d.x())) - std::max(a.x(), b.x()),
                                qint64(std::min(a.x(), b.x())) - std::max(c.x(), d.x())});
    const qint64 gy = std::max({qint64(0), qint64(std::min(c.y(), d.y())) - std::max(a.y(), b.y()),
                                qint64(std::min(a.y(), b.y())) - std::max(c.y(), d.y())});
    return gx * gx + gy * gy;
}

bool segment_segment_clear(QPoint a, QPoint b, QPoint c, QPoint d, qint64 sq)
{
    if (box_gap_squared(a, b, c, d) > sq)
        return true;
    // Crossings need their own test: two long segments can cross in their middles while all four
    // ends are far from the other segment. Without a crossing the smallest distance is reached at
    // one of the four ends, which the tests below cover. Those also catch overlapping collinear
    // segments, for which segments_intersect returns false.
    if (segments_intersect(a, b, c, d))
        return false;
    return point_segment_clear(a, c, d, sq) && point_segment_clear(b, c, d, sq)
           && point_segment_clear(c, a, b, sq) && point_segment_clear(d, a, b, sq);
}

// Calls edge(p, q) for every edge of the outline: consecutive points, then
// the closing edge from the first to the last point when closed.  Stops at
// the first edge for which it returns false and returns false then.
template <class Edge>
bool all_edges(const QPoint* outline, int n, bool closed, Edge edge)
{
    for (int i = 1; i < n; ++i)
        if (!edge(outline[i - 1], outline[i]))
            return false;
    // The check of n keeps outline[n - 1] from being read on an empty list. A closed outline of
    // one point yields the edge from that point to itself, so it is still tested as a point.
    if (closed && n > 0 && !edge(outline[0], outline[n - 1]))
        return false;
    return true;
}

// Even-odd inside test of a point against a closed outline.
bool inside(QPoint p, const QPoint* outline, int n)
{
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const QPoint u = outline[i];
        const QPoint v = outline[j];
        // Counting an end on the horizontal as not above it makes a corner shared by two edges
        // count once where the outline passes through. It also skips horizontal edges, so dy below
        // is never 0.
        if ((u.y() > p.y()) == (v.y() > p.y()))
            continue;
        // The edge crosses the horizontal through p; is the crossing right
        // of p?  Exactly, in 64 bits: p.x < u.x + (p.y - u.y)(v.x - u.x)/(v.y - u.y).
        const qint64 dy = qint64(v.y()) - u.y();
        const qint64 lhs = (qint64(p.x()) - u.x()) * dy;
        const qint64 rhs = (qint64(p.y()) - u.y()) * (qint64(v.x()) - u.x());
        // Multiplying the inequality by dy reverses it when dy is negative, hence the two
        // comparisons. For the square 0..10 and the point (5, 5), only the side at x = 10 lies to
        // the right: one toggle, so inside.
        if (dy > 0 ? lhs < rhs : lhs > rhs)
            inside = !inside;
    }
    return inside;
}

// A point (a circle's centre, a text dot) against any shape.
bool point_clear(QPoint p, const shape_view& s, qint64 sq)
{
    switch (s.shape_class) {
    case 'C': return squared_distance(p, s.a) > sq;
    case 'L': return point_segment_clear(p, s.a, s.b, sq);
    case 'P':
        // The edges alone are not enough: a point deep inside a filled polygon can be far from all
        // of them, and only the inside test finds it. In an unfilled outline such a point is
        // clear.
        if (!all_edges(s.points, s.point_count, s.closed,
                       [&](QPoint u, QPoint v) { return point_segment_clear(p, u, v, sq); }))
            return false;
        return !(s.closed && s.filled && inside(p, s.points, s.point_count));
    case 'T':
        for (int i = 0; i < s.point_count; ++i)
            if (squared_distance(p, s.points[i]) <= sq)
                return false;
        for (int i = 0; i + 1 < s.stroke_count; i += 2)
            if (!point_segment_clear(p, s.strokes[i], s.strokes[i + 1], sq))
                return false;
        return true;
    default: return true;
    }
}

// A segment (a track, a rounded pad's core, a text stroke) against any
// shape.
bool segment_clear(QPoint a, QPoint b, const shape_view& s, qint64 sq)
{
    switch (s.shape_class) {
    case 'C': return point_segment_clear(s.a, a, b, sq);
    case 'L': return segment_segment_clear(a, b, s.a, s.b, sq);
    case 'P':
        if (!all_edges(s.points, s.point_count, s.closed,
                       [&](QPoint u, QPoint v) { return segment_segment_clear(a, b, u, v, sq); }))
            return false;
        // Once every edge is clear the segment crosses none of them, so it lies wholly inside or
        // wholly outside and testing one end decides for both.
        return !(s.closed && s.filled && inside(a, s.points, s.point_count));
    case 'T':
        for (int i = 0; i < s.point_count; ++i)
            if (!point_segment_clear(s.points[i], a, b, sq))
                return false;
        for (int i = 0; i + 1 < s.stroke_count; i += 2)
            if (!segment_segment_clear(a, b, s.strokes[i], s.strokes[i + 1], sq))
                return false;
        return true;
    default: return true;
    }
}

bool polygon_polygon_clear(const shape_view& s1, const shape_view& s2, qint64 sq)
{
    if (!all_edges(s1.points, s1.point_count, s1.closed, [&](QPoint a, QPoint b) {
            return all_edges(s2.points, s2.point_count, s2.closed, [&](QPoint c, QPoint d) {
                return segment_segment_clear(a, b, c, d, sq);
            });
        }))
        return false;
    // With no edges near each other, either one polygon holds the other completely or they are
    // apart, so one point of each is enough. Both directions are needed because either may be the
    // outer one.
    if (s2.closed && s2.filled && s1.point_count > 0
        && inside(s1.points[0], s2.points, s2.point_count))
        return false;
    if (s1.closed && s1.filled && s2.point_count > 0
        && inside(s2.points[0], s1.points, s1.point_count))
        return false;
    return true;
}

bool is_shape_class(char c) { return c == 'C' || c == 'L' || c == 'P' || c == 'T'; }

// The clearance of a pair by kinds of object.
qint32 clearance_of(bool pad_or_via_a, bool pad_or_via_b, const clearances& c)
{
    return pad_or_via_a && pad_or_via_b ? c.via_via
                                        : (pad_or_via_a || pad_or_via_b ? c.line_via : c.line_line);
}

// Whether two reach boxes (inclusive, grown by what each shape reaches
// beyond its cached box) lie further apart than the clearance.
bool boxes_apart(const QRect& ra, const QRect& rb, qint32 clearance)
{
    return ra.top() - rb.bottom() > clearance || rb.top() - ra.bottom() > clearance
           || ra.left() - rb.right() > clearance || rb.left() - ra.right() > clearance;
}

// The cheap tests come first: layers, then reach boxes, and only then the shapes, whose outlines
// and text strokes have to be built. Each of the early exits means clear.
bool pair_test(const object_data* a, const object_data* b, const clearances& c, bool prefilter)
{
    // Layers.
    const int b_first = std::min(b->layerfrom, b->layerto);
    const int b_last = std::max(b->layerfrom, b->layerto);
    if (!object_on_layers(a, b_first, b_last))
        return true;
    const qint32 clearance = clearance_of(is_pad_or_via(a), is_pad_or_via(b), c);
    if (prefilter && boxes_apart(reach_box(a), reach_box(b), clearance))
        return true;
    shape_work_area& w = shape_work();
    // The threshold has to be set before the shapes are read, since object_shape adds each half
    // width to it.
    w.clearance_threshold = clearance;
    const char ca = object_shape(a, w.first, w.clearance_threshold);
    const char cb = object_shape(b, w.second, w.clearance_threshold);
    if (!is_shape_class(ca) || !is_shape_class(cb))
        return true;
    // Squared only after both half widths are in, because the distances are compared as squares.
    // Adding a half width after this point would mix units with squared units.
    w.clearance_threshold *= w.clearance_threshold;
    return shapes_clear(w.first, w.second, w.clearance_threshold);
}

}  // namespace

half_width shape_of(const object_data* object, shape_operand& slot)
{
    switch (object->type) {
    case object_type::wire:
        slot.shape_class = 'L';
        slot.a = object->point1;
        slot.b = object->point2;
        return fraction(0.5 * object->penwidth);
    case object_type::polyline:
        // The operand refers to the object's own points, so they must not change or go away while
        // the operand is in use.
        set_polygon(slot, &object->points.get(), false, object->fill != 0);
        return fraction(0.5 * object->penwidth);
    case object_type::polygon:
        set_polygon(slot, &object->points.get(), true, object->fill != 0);
        return fraction(0.5 * object->penwidth);
    case object_type::rectangle: {
        const int x = object->point1.x();
        const int y = object->point1.y();
        fill_box_outline(slot.scratch, x, y, x + object->width, y + object->height);
        set_polygon(slot, &slot.scratch, true, object->fill != 0);
        return fraction(0.5 * object->penwidth);
    }
    case object_type::ellipse:
        circle_polygon(object, slot.scratch);
        // Filled whatever the object's fill says, and without a half width: the outline from
        // circle_polygon is taken as the edge of the copper.
        set_polygon(slot, &slot.scratch, true, true);
        return {};
    case object_type::text:
        slot.shape_class = 'T';
        text_strokes(object, object->text, object->text.anchor().x(), object->text.anchor().y(),
                     slot.dots, slot.strokes);
        // Half the stroke width: 60 x height x 0.9 bold, 0.7 otherwise, in
        // integers so that no rounding of the factor loses a unit.
        return units(qint64(object->bold ? 54 : 42) * object->text_height);
    case object_type::pad:
    case object_type::via: return pad_shape_of(object, slot);
    default:
        // No copper shape: the class is the type code, which names none.
        slot.shape_class = static_cast<char>(object->type);
        return {};
    }
}

char object_shape(const object_data* object, shape_operand& slot, qint64& threshold)
{
    shape_of(object, slot).add_to(threshold);
    return slot.shape_class;
}

// Adds to the work area's threshold and does not reset it, so the caller sets the clearance first
// and squares the sum after both operands are filled.
char object_shape_first(const object_data* object)
{
    shape_work_area& w = shape_work();
    return object_shape(object, w.first, w.clearance_threshold);
}

char object_shape_second(const object_data* object)
{
    shape_work_area& w = shape_work();
    return object_shape(object, w.second, w.clearance_threshold);
}

shape_view shape_operand::view() const
{
    shape_view v;
    v.a = a;
    v.b = b;
    v.shape_class = shape_class;
    v.closed = closed;
    v.filled = filled;
    // A polygon without an outline keeps a count of zero, so no edge is walked and nothing is read
    // through the null pointer.
    if (shape_class == 'P' && outline) {
        v.points = outline->constData();
        v.point_count = outline->size();
    } else if (shape_class == 'T') {
        v.points = dots.constData();
        v.point_count = dots.size();
        v.strokes = strokes.constData();
        v.stroke_count = strokes.size();
    }
    return v;
}

bool shapes_clear(const shape_operand& s1, const shape_operand& s2, qint64 sq)
{
    return shapes_clear(s1.view(), s2.view(), sq);
}

bool shapes_clear(const shape_view& s1, const shape_view& s2, qint64 sq)
{
    // Only a point and a segment have tests against every class, so a pair is reduced to these: a
    // polygon swaps places with a circle or segment, and a text is taken apart into dots and
    // strokes. The pair is clear only if every piece is; the first piece too close ends the walk.
    switch (s1.shape_class) {
    case 'C': return point_clear(s1.a, s2, sq);
    case 'L': return segment_clear(s1.a, s1.b, s2, sq);
    case 'P':
        switch (s2.shape_class) {
        case 'C': return point_clear(s2.a, s1, sq);
        case 'L': return segment_clear(s2.a, s2.b, s1, sq);
        case 'P': return polygon_polygon_clear(s1, s2, sq);
        case 'T':
            for (int i = 0; i < s2.point_count; ++i)
                if (!point_clear(s2.points[i], s1, sq))
                    return false;
            for (int i = 0; i + 1 < s2.stroke_count; i += 2)
                if (!segment_clear(s2.strokes[i], s2.strokes[i + 1], s1, sq))
                    return false;
            return true;
        default: return true;
        }
    case 'T':
        for (int i = 0; i < s1.point_count; ++i)
            if (!point_clear(s1.points[i], s2, sq))
                return false;
        for (int i = 0; i + 1 < s1.stroke_count; i += 2)
            if (!segment_clear(s1.strokes[i], s1.strokes[i + 1], s2, sq))
                return false;
        return true;
    default: return true;
    }
}

bool segments_intersect(QPoint a, QPoint b, QPoint c, QPoint d)
{
    // The differences are widened before subtracting, since two int coordinates far apart could
    // overflow an int.
    const qint64 d1x = qint64(b.x()) - a.x();
    const qint64 d1y = qint64(b.y()) - a.y();
    const qint64 d2x = qint64(d.x()) - c.x();
    const qint64 d2y = qint64(d.y()) - c.y();
    const qint64 qx = qint64(a.x()) - c.x();
    const qint64 qy = qint64(c.y()) - a.y();
    const qint64 den = d2x * d1y - d2y * d1x;
    // Parallel or collinear segments, and any segment of zero length, end here; dividing by den
    // would otherwise be a division by zero.
    if (den == 0)
        return false;
    // s is the position of the crossing along c-d and r the one along a-b, each 0 to 1 within its
    // segment, so touching ends count. For (0,0)-(10,10) and (0,10)-(10,0), den is 200 and both
    // come to 100 / 200 = 0.5.
    const double s = double(d1y * qx + d1x * qy) / double(den);
    const double r = double(d2y * qx + d2x * qy) / double(den);
    return s >= 0.0 && s <= 1.0 && r >= 0.0 && r <= 1.0;
}

bool point_segment_clear(QPoint p, QPoint a, QPoint b, qint64 sq)
{
    QPoint q = a;
    // Equal ends would make the divisor of t zero, so the distance is then taken to a itself.
    if (a != b) {
        const qint64 ux = qint64(b.x()) - a.x();
        const qint64 uy = qint64(b.y()) - a.y();
        const qint64 px = qint64(p.x()) - a.x();
        const qint64 py = qint64(p.y()) - a.y();
        const double t = double(px * ux + py * uy) / double(ux * ux + uy * uy);
        if (t < 0.0)
            q = a;
        else if (t > 1.0)
            q = b;
        else
            q = QPoint(static_cast<int>(a.x() + t * double(ux)),
                       static_cast<int>(a.y() + t * double(uy)));
    }
    // The foot is cut to whole units, and a distance equal to the threshold counts as too close.
    // For the point (5, 3) and the segment (0,0)-(10,0), t is 0.5, the foot (5, 0) and the square
    // 9: clear for 8, not for 9. With a threshold of 0, touching copper is therefore not clear.
    return squared_distance(p, q) > sq;
}

bool is_copper(const object_data* object)
{
    return object_on_layers(object, layer_rows::copper_top, layer_rows::copper_bottom);
}

bool is_pad_or_via(const object_data* object)
{
    return object->type == object_type::pad || object->type == object_type::via;
}

// The margin must not come out too small: pairs are dropped on the reach boxes alone, so a short
// margin would report objects as clear that are too close. One that is too large only costs extra
// exact tests. A pen of 2501 gives ceil(1250.5) + 2 = 1253.
int reach_margin(const object_data* object)
{
    int half = 0;
    switch (object->type) {
    case object_type::wire:
    case object_type::polyline:
    case object_type::polygon:
    case object_type::rectangle:
        half = static_cast<int>(std::ceil(0.5 * std::max(0.0, object->penwidth)));
        break;
    // The bold factor serves for thin text too: at height 100 it gives 5400, although a thin
    // stroke adds only 4200.
    case object_type::text: half = 54 * std::max(0, int(object->text_height)); break;
    case object_type::pad:
    case object_type::via:
        half = std::max(std::abs(object->width), std::abs(object->height)) / 2;
        break;
    default: break;
    }
    return half + 2;
}

QRect reach_box(const object_data* object)
{
    const int m = reach_margin(object);
    const QRect& b = object->bbox;
    return QRect(QPoint(b.left() - m, b.top() - m), QPoint(b.right() + m, b.bottom() + m));
}

namespace {

// threshold + the half width, truncated toward zero, in the same double
// arithmetic whichever form of the pair test runs (on the objects or on the
// records of a whole-board walk).
void add_half_width(qint64& threshold, bool fractional, double fraction, qint64 units)
{
    // Truncation happens at each addition, not once at the end. A clearance of 5000 and two pens
    // of 2501 give 6250.5, cut to 6250, then 7500.5, cut to 7500; adding both halves together
    // would give 7501.
    if (fractional)
        threshold = static_cast<qint64>(static_cast<double>(threshold) + fraction);
    else
        threshold += units;
}

}  // namespace

void half_width::add_to(qint64& threshold) const
{
    add_half_width(threshold, fractional, fraction, units);
}

// A walk of a large board touches every record once: keep them small.
static_assert(sizeof(cached_shape) <= 32, "cached_shape grew");

shape_view cached_shape::view() const
{
    shape_view v;
    v.shape_class = shape_class;
    v.closed = closed;
    v.filled = filled;
    // The class tells which member of the union was written. Stroke ends lie directly behind the
    // dots in the store, so their start follows from the dot count.
    if (shape_class == 'P' || shape_class == 'T') {
        v.points = l.points;
        v.point_count = l.point_count;
        v.strokes = l.points + l.point_count;
        v.stroke_count = l.stroke_count;
    } else {
        v.a = QPoint(e.ax, e.ay);
        v.b = QPoint(e.bx, e.by);
    }
    return v;
}

void cached_shape::add_half_to(qint64& threshold) const
{
    // Only the member of the union that fractional names is read.
    add_half_width(threshold, fractional, fractional ? half.fraction : 0.0,
                   fractional ? 0 : half.units);
}

// Views of earlier records become invalid here, as their points are dropped. A negative count is
// treated as 0 so that it cannot turn into a huge reservation.
void shape_cache::clear(int count)
{
    records_.clear();
    records_.reserve(std::size_t(std::max(0, count)));
    points_.clear();
    stored_.clear();
}

QRect shape_cache::add(const object_data* object, int list_index)
{
    const half_width h = shape_of(object, work_);
    cached_shape out;
    out.fractional = h.fractional;
    if (h.fractional)
        out.half.fraction = h.fraction;
    else
        out.half.units = h.units;
    const char c = work_.shape_class;
    out.shape_class = c;
    out.closed = work_.closed;
    out.filled = work_.filled;
    // Only outlines held by the object itself get a direct pointer, so the object's points must
    // stay unchanged for as long as the records are read.
    if (c == 'P' && work_.outline != &work_.scratch) {
        // The object's own outline.
        out.l.points = work_.outline->constData();
        out.l.point_count = work_.outline->size();
        out.l.stroke_count = 0;
    } else if (c == 'P' || c == 'T') {
        const QVector<QPoint>& first = c == 'P' ? work_.scratch : work_.dots;
        // An offset is noted instead of a pointer because points_ may move while it grows. size()
        // is the index this record will get, so this must come before the push_back into records_.
        // If a box fills points 0 to 3, a following text with 2 dots and 3 strokes starts at
        // offset 4 and takes 8 points.
        stored_.push_back({size(), static_cast<int>(points_.size())});
        points_.insert(points_.end(), first.cbegin(), first.cend());
        out.l.points = nullptr;
        out.l.point_count = first.size();
        out.l.stroke_count = 0;
        if (c == 'T') {
            points_.insert(points_.end(), work_.strokes.cbegin(), work_.strokes.cend());
            out.l.stroke_count = work_.strokes.size();
        }
    } else {
        // Also reached by objects without a copper shape; their ends may be left over from an
        // earlier object, but clearance_check returns before reading them.
        out.e = {work_.a.x(), work_.a.y(), work_.b.x(), work_.b.y()};
    }
    // Stored in order, lowest first, because the overlap test in clearance_check relies on it. The
    // layer numbers have to fit in 8 bits.
    out.first_layer = static_cast<quint8>(std::min(object->layerfrom, object->layerto));
    out.last_layer = static_cast<quint8>(std::max(object->layerfrom, object->layerto));
    out.every_layer = object->type == object_type::pin;
    out.pad_or_via = is_pad_or_via(object);
    out.list_index = list_index;
    records_.push_back(out);
    return reach_box(object);
}

void shape_cache::finish()
{
    // The store has stopped growing, so the offsets can become addresses. Another add after this
    // could move points_ and leave these pointers dangling.
    for (const stored& s : stored_)
        records_[std::size_t(s.record)].l.points = points_.data() + s.points;
    stored_.clear();
}

bool clearance_check(const cached_shape& a, const QRect& reach_a, const cached_shape& b,
                     const QRect& reach_b, const clearances& c)
{
    // Layers, as object_on_layers(a, b's span) tells.
    if (!a.every_layer
        && (a.first_layer > b.first_layer ? a.first_layer > b.last_layer
                                          : b.first_layer > a.last_layer))
        return true;
    const qint32 clearance = clearance_of(a.pad_or_via, b.pad_or_via, c);
    if (boxes_apart(reach_a, reach_b, clearance))
        return true;
    if (!is_shape_class(a.shape_class) || !is_shape_class(b.shape_class))
        return true;
    // The half widths are added one by one through the same helper as in pair_test, so the
    // truncation and thus the answer match. The sum is kept local, and the shared work area stays
    // untouched.
    qint64 threshold = clearance;
    a.add_half_to(threshold);
    b.add_half_to(threshold);
    threshold *= threshold;
    return shapes_clear(a.view(), b.view(), threshold);
}

bool clearance_check(const object_data* a, const object_data* b, const clearances& c)
{
    return pair_test(a, b, c, true);
}

// Agrees with the filtered form as long as reach boxes hold the whole copper; a difference between
// the two points to a reach_margin that is too small.
bool clearance_check_unfiltered(const object_data* a, const object_data* b, const clearances& c)
{
    return pair_test(a, b, c, false);
}

}  // namespace connectivity
