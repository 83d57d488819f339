#include "canvas/stroke_raster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <list>
#include <unordered_map>
#include <utility>

namespace {

// A dot or stroke's shape: the pen's width, cap and join, whether it is a
// dot, and the vector from its first point to its second, in one key.
// Strokes reaching further than kept_shape_reach pixels are drawn with the
// rest of their text instead.
constexpr int kept_shape_reach = 1 << 14;

// The key of a dot or stroke with the pen's part of it in hand
// (pen_shape_key).
quint64 shape_key(quint64 pen_key, bool dot, const QPoint& vector)
{
    const auto field = [](int v) { return quint64(quint32(v + kept_shape_reach)) & 0xffff; };
    return field(vector.x()) | field(vector.y()) << 16 | pen_key | quint64(dot) << 56;
}

quint64 shape_key(const QPen& pen, int width, bool dot, const QPoint& vector)
{
    return shape_key(pen_shape_key(pen, width), dot, vector);
}

// The raster engine's round-capped stroke, step by step.  Coordinates
// are those of the image the engine would draw the stroke into for a kept
// shape (its first point width + 2 pixels in from the image's corner, as
// painter_masks.cpp's canvas draws it): the engine's rounding is the same
// wherever a whole-pixel stroke lies, and so it is certainly the same here.

// The engine's circle constant: a quarter circle as one cubic curve.
constexpr double path_kappa = 0.5522847498;
// How closely the engine follows a curve with the lines it fills.
constexpr double curve_tolerance = 0.25;

struct outline_point {
    double x;
    double y;
};

// Appends the points of the cubic curve from p1 (not appended) to p4 as
// the engine flattens it: halved until each piece is within the tolerance
// of its chord, at most nine times.
void flatten_cubic(const outline_point& p1, const outline_point& p2, const outline_point& p3,
                   const outline_point& p4, std::vector<outline_point>& out)
{
    // The four points' x, then their y.
    struct cubic {
        double x[4];
        double y[4];
    };
    cubic stack[10];
    int levels[10];
    stack[0] = cubic{{p1.x, p2.x, p3.x, p4.x}, {p1.y, p2.y, p3.y, p4.y}};
    levels[0] = 9;
    int top = 0;
    // One coordinate of the curve's two halves, by de Casteljau's steps.
    const auto halve = [](const double* c, double* first, double* second) {
        const double middle = (c[1] + c[2]) * 0.5;
        first[0] = c[0];
        first[1] = (c[0] + c[1]) * 0.5;
        second[2] = (c[2] + c[3]) * 0.5;
        second[3] = c[3];
        first[2] = (first[1] + middle) * 0.5;
        second[1] = (second[2] + middle) * 0.5;
        first[3] = second[0] = (first[2] + second[1]) * 0.5;
    };
    while (top >= 0) {
        cubic& b = stack[top];
        const double* x = b.x;
        const double* y = b.y;
        const double y4y1 = y[3] - y[0];
        const double x4x1 = x[3] - x[0];
        double l = std::fabs(x4x1) + std::fabs(y4y1);
        double d;
        if (l > 1.0) {
            d = std::fabs(x4x1 * (y[0] - y[1]) - y4y1 * (x[0] - x[1]))
                + std::fabs(x4x1 * (y[0] - y[2]) - y4y1 * (x[0] - x[2]));
        } else {
            d = std::fabs(x[0] - x[1]) + std::fabs(y[0] - y[1]) + std::fabs(x[0] - x[2])
                + std::fabs(y[0] - y[2]);
            l = 1.0;
        }
        if (d < curve_tolerance * l || levels[top] == 0) {
            out.push_back(outline_point{x[3], y[3]});
            --top;
            continue;
        }
        // The first half goes on top, the second stays below it.
        const cubic o = b;
        cubic first;
        cubic second;
        halve(o.x, first.x, second.x);
        halve(o.y, first.y, second.y);
        stack[top] = second;
        stack[top + 1] = first;
        levels[top + 1] = --levels[top];
        ++top;
    }
}

// A round cap about the centre c from c + n to c - n through c + d (d and
// n the stroke's direction outwards and its normal, half the width long).
void append_round_cap(const outline_point& c, double dx, double dy, double nx, double ny,
                      std::vector<outline_point>& out)
{
    const outline_point from{c.x + nx, c.y + ny};
    const outline_point tip{c.x + dx, c.y + dy};
    const outline_point to{c.x - nx, c.y - ny};
    const double k = path_kappa;
    flatten_cubic(from, {from.x + dx * k, from.y + dy * k}, {tip.x + nx * k, tip.y + ny * k}, tip,
                  out);
    flatten_cubic(tip, {tip.x - nx * k, tip.y - ny * k}, {to.x + dx * k, to.y + dy * k}, to, out);
}

// An edge of the outline as the engine scans it: its x at the centre of
// each row from top to bottom (16.16 fixed point, a half added, so that
// the pixel is x >> 16), stepping by slope a row.
struct scan_edge {
    qint64 x;
    qint64 slope;
    int top;
    int bottom;
    int winding;
};

}  // namespace

bool own_round_stroke_runs(const QPen& pen, int width, const QPoint& vector,
                           std::vector<stroke_run>& runs)
{
    if (width < 2 || width > own_stroke_reach || pen.capStyle() != Qt::RoundCap
        || pen.style() != Qt::SolidLine || pen.isCosmetic() || pen.widthF() != width
        || vector.isNull() || std::abs(vector.x()) > own_stroke_reach
        || std::abs(vector.y()) > own_stroke_reach)
        return false;
    const int margin = width + 2;
    const QPoint origin(margin - qMin(0, vector.x()), margin - qMin(0, vector.y()));
    const double ax = origin.x();
    const double ay = origin.y();
    const double bx = ax + vector.x();
    const double by = ay + vector.y();
    const double r = width / 2.0;
    const double length =
        std::sqrt(double(vector.x()) * vector.x() + double(vector.y()) * vector.y());
    const double ux = vector.x() / length;
    const double uy = vector.y() / length;
    const double nx = -uy * r;
    const double ny = ux * r;

    // The outline: one side, the cap at the end, the other side, the cap
    // at the start.
    static std::vector<outline_point> outline;
    outline.clear();
    outline.push_back({ax + nx, ay + ny});
    outline.push_back({bx + nx, by + ny});
    append_round_cap({bx, by}, ux * r, uy * r, nx, ny, outline);
    outline.push_back({ax - nx, ay - ny});
    append_round_cap({ax, ay}, -ux * r, -uy * r, -nx, -ny, outline);

    // In 64ths of a pixel, then the edges that cross a row's centre.
    static std::vector<scan_edge> edges;
    edges.clear();
    int first_row = INT_MAX;
    int last_row = INT_MIN;
    const std::size_t count = outline.size();
    for (std::size_t i = 0; i < count; ++i) {
        const outline_point& p = outline[i];
        const outline_point& q = outline[(i + 1) % count];
        // Every point lies right of and below the image's corner.
        qint64 x0 = qint64(p.x * 64 + 0.5), y0 = qint64(p.y * 64 + 0.5);
        qint64 x1 = qint64(q.x * 64 + 0.5), y1 = qint64(q.y * 64 + 0.5);
        int winding = 1;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            winding = -1;
        }
        // Rows whose centre lies below the edge's top, down to its bottom.
        const int top = int((y0 + 32) >> 6);
        const int bottom = int((y1 - 32) >> 6);
        if (top > bottom)
            continue;
        const qint64 start = 32768 + (x0 << 10);
        scan_edge edge{start, 0, top, bottom, winding};
        if (x1 != x0) {
            const double slope = double(x1 - x0) / double(y1 - y0);
            edge.slope = qint64(slope * 65536.0);
            edge.x = start + ((edge.slope * ((qint64(top) << 16) + 32768 - (y0 << 10))) >> 16);
        }
        edges.push_back(edge);
        first_row = qMin(first_row, top);
        last_row = qMax(last_row, bottom);
    }

    // Row by row: the pixels between crossings where the winding is not 0,
    // from the edges that cross the row (an outline of a few dozen edges
    // crosses most rows twice).
    std::sort(edges.begin(), edges.end(),
              [](const scan_edge& a, const scan_edge& b) { return a.top < b.top; });
    struct crossing {
        qint64 x;
        int winding;
    };
    static std::vector<crossing> crossings;
    static std::vector<const scan_edge*> active;
    active.clear();
    std::size_t next = 0;
    // Gathered in a kept vector, then held in one of their size.
    static std::vector<stroke_run> found;
    found.clear();
    for (int y = first_row; y <= last_row; ++y) {
        for (; next < edges.size() && edges[next].top <= y; ++next)
            active.push_back(&edges[next]);
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [y](const scan_edge* edge) { return edge->bottom < y; }),
                     active.end());
        crossings.clear();
        for (const scan_edge* edge : active) {
            const crossing c{(edge->x + edge->slope * (y - edge->top)) >> 16, edge->winding};
            std::size_t j = crossings.size();
            crossings.push_back(c);
            for (; j > 0 && crossings[j - 1].x > c.x; --j)
                crossings[j] = crossings[j - 1];
            crossings[j] = c;
        }
        const std::size_t row_start = found.size();
        int winding = 0;
        qint64 from = 0;
        for (const crossing& c : crossings) {
            const int before = winding;
            winding += c.winding;
            if (before == 0 && winding != 0) {
                from = c.x;
            } else if (before != 0 && winding == 0 && c.x > from) {
                const int left = int(from) - origin.x();
                const int right = int(c.x) - 1 - origin.x();
                if (found.size() > row_start && left <= found.back().right + 1)
                    found.back().right = qMax(found.back().right, right);
                else
                    found.push_back(stroke_run{y - origin.y(), left, right});
            }
        }
    }
    runs.assign(found.cbegin(), found.cend());
    return true;
}

// The shapes by key, the most recently used first in the list: a shape
// found goes to the front once in each period of look_up_period look-ups
// (moving it at every look-up would cost more than the look-up), so the
// list holds the order of use to within a period.
struct stroke_shapes::table {
    static constexpr int look_up_period_bits = 10;
    struct kept_shape {
        quint64 key;
        // The period it last went to the front in.
        quint64 used = 0;
        // Relative to the shape's first point.
        std::vector<stroke_run> runs;
        // The same as rows of words (stroke_bits), made from the runs.
        std::vector<quint64> words;
        stroke_bits bits;

        std::size_t bytes() const
        {
            return sizeof(*this) + 64 + runs.capacity() * sizeof(stroke_run)
                   + words.capacity() * sizeof(quint64);
        }
        void make_bits()
        {
            bits = stroke_bits();
            words.clear();
            if (runs.empty())
                return;
            int low = runs.front().left, high = runs.front().right;
            for (const stroke_run& run : runs) {
                low = qMin(low, run.left);
                high = qMax(high, run.right);
            }
            bits.left = low;
            bits.top = runs.front().y;
            bits.rows = runs.back().y - bits.top + 1;
            bits.row_words = (high - low) / 64 + 1;
            words.assign(std::size_t(bits.rows) * std::size_t(bits.row_words), 0);
            for (const stroke_run& run : runs) {
                quint64* row = words.data() + std::size_t(run.y - bits.top) * bits.row_words;
                for (int x = run.left - low; x <= run.right - low;) {
                    const int bit = x % 64;
                    const int n = qMin(64 - bit, run.right - low - x + 1);
                    row[x / 64] |= (n == 64 ? ~quint64(0) : (quint64(1) << n) - 1) << bit;
                    x += n;
                }
            }
            words.shrink_to_fit();
            bits.words = words.data();
        }
    };
    std::list<kept_shape> order;
    std::unordered_map<quint64, std::list<kept_shape>::iterator> by_key;
    std::size_t bytes = 0;
    stroke_shapes::counts counts;
    // The shapes last found, by a few bits of their key: a text's strokes
    // repeat a few dozen shapes, found here without the map.
    // An entry holds a copy of the shape's period and bits, so that a
    // shape found there is used without reading its node.
    struct recent_shape {
        quint64 key = 0;
        std::list<kept_shape>::iterator at;
        bool held = false;
        quint64 used = 0;
        stroke_bits bits;
    };
    static constexpr int recent_bits = 13;
    std::vector<recent_shape> recent = std::vector<recent_shape>(std::size_t(1) << recent_bits);

    static std::size_t recent_slot(quint64 key)
    {
        return std::size_t((key * 0x9e3779b97f4a7c15ull) >> (64 - recent_bits));
    }
    void forget_recent(quint64 key)
    {
        recent_shape& entry = recent[recent_slot(key)];
        if (entry.held && entry.key == key)
            entry = recent_shape();
    }

    // The entry's shape, found in this period of look-ups.
    const stroke_bits& use(recent_shape& entry, quint64 period)
    {
        ++counts.found;
        if (entry.used != period) {
            entry.used = entry.at->used = period;
            order.splice(order.begin(), order, entry.at);
        }
        return entry.bits;
    }

    // The shape's bits, from the entry it was last found in where it is
    // there, else as find_or_draw.
    const stroke_bits* find_bits(const QPen& pen, quint64 pen_key, int width, bool dot,
                                 const QPoint& vector, stroke_drawer draw, std::size_t limit)
    {
        const quint64 key = shape_key(pen_key, dot, vector);
        recent_shape& entry = recent[recent_slot(key)];
        if (entry.held && entry.key == key)
            return &use(entry, (counts.found + counts.drawn) >> look_up_period_bits);
        const kept_shape* shape = find_or_draw(pen, width, dot, vector, draw, limit);
        return shape ? &shape->bits : nullptr;
    }

    // The shape, drawn when not kept: null when the drawer fails.
    const kept_shape* find_or_draw(const QPen& pen, int width, bool dot, const QPoint& vector,
                                   stroke_drawer draw, std::size_t limit)
    {
        const quint64 key = shape_key(pen, width, dot, vector);
        const quint64 period = (counts.found + counts.drawn) >> look_up_period_bits;
        recent_shape& entry = recent[recent_slot(key)];
        if (entry.held && entry.key == key) {
            use(entry, period);
            return &*entry.at;
        }
        const auto found = by_key.find(key);
        if (found != by_key.end()) {
            entry =
                recent_shape{key, found->second, true, found->second->used, found->second->bits};
            use(entry, period);
            return &*found->second;
        }
        static std::vector<QPoint> points;
        points.assign({QPoint(0, 0)});
        if (!dot)
            points.push_back(vector);
        const QRect box = QRect(QPoint(qMin(0, vector.x()), qMin(0, vector.y())),
                                QPoint(qMax(0, vector.x()), qMax(0, vector.y())));
        static kept_shape drawn;
        drawn.key = key;
        drawn.used = period;
        if (dot || !own_round_stroke_runs(pen, width, vector, drawn.runs)) {
            if (!draw(pen, width, points, dot ? 1 : 0, box, drawn.runs))
                return nullptr;
            ++counts.by_drawer;
        }
        drawn.make_bits();
        ++counts.drawn;
        const std::size_t size = drawn.bytes();
        if (size > limit)
            return &drawn;
        while (bytes + size > limit && !order.empty()) {
            bytes -= order.back().bytes();
            by_key.erase(order.back().key);
            forget_recent(order.back().key);
            order.pop_back();
        }
        order.push_front(std::move(drawn));
        drawn.runs = std::vector<stroke_run>();
        drawn.words = std::vector<quint64>();
        by_key.emplace(key, order.begin());
        recent[recent_slot(key)] =
            recent_shape{key, order.begin(), true, period, order.front().bits};
        bytes += size;
        counts.kept = order.size();
        return &order.front();
    }
};
// The table is made at the first shape looked up: every view's caches hold
// a store, and the look-up table is large, a cost that an open of a small
// project would otherwise pay for each of its documents.
stroke_shapes::stroke_shapes() = default;

stroke_shapes::~stroke_shapes() = default;

stroke_shapes::table& stroke_shapes::kept()
{
    if (!table_)
        table_ = std::make_unique<table>();
    return *table_;
}

std::size_t stroke_shapes::bytes() const { return table_ ? table_->bytes : 0; }

stroke_shapes::counts stroke_shapes::statistics() const
{
    return table_ ? table_->counts : counts();
}

void stroke_shapes::clear()
{
    if (!table_)
        return;
    table_->order.clear();
    table_->by_key.clear();
    std::fill(table_->recent.begin(), table_->recent.end(), table::recent_shape());
    table_->bytes = 0;
    table_->counts = counts();
}

bool keeps_stroke_shapes(const QPen& pen, int width, const std::vector<QPoint>& points,
                         std::size_t dot_count)
{
    if (pen.capStyle() != Qt::RoundCap || width >= kept_shape_reach || points.empty())
        return false;
    for (std::size_t i = dot_count; i + 1 < points.size(); i += 2) {
        const QPoint v = points[i + 1] - points[i];
        if (std::abs(v.x()) >= kept_shape_reach || std::abs(v.y()) >= kept_shape_reach)
            return false;
    }
    return true;
}

quint64 pen_shape_key(const QPen& pen, int width)
{
    return quint64(quint32(width)) << 32 | quint64(pen.capStyle() >> 4 & 0xf) << 48
           | quint64(pen.joinStyle() >> 6 & 0xf) << 52;
}

const stroke_bits* stroke_shape_bits(const QPen& pen, quint64 pen_key, int width, bool dot,
                                     const QPoint& vector, stroke_drawer draw,
                                     stroke_shapes& shapes)
{
    return shapes.kept().find_bits(pen, pen_key, width, dot, vector, draw, shapes.limit);
}

const stroke_bits* stroke_shape_bits(const QPen& pen, int width, bool dot, const QPoint& vector,
                                     stroke_drawer draw, stroke_shapes& shapes)
{
    return stroke_shape_bits(pen, pen_shape_key(pen, width), width, dot, vector, draw, shapes);
}

bool kept_stroke_runs(const QPen& pen, int width, const std::vector<QPoint>& points,
                      std::size_t dot_count, stroke_drawer draw, stroke_shapes& shapes,
                      std::vector<stroke_run>& runs)
{
    if (!keeps_stroke_shapes(pen, width, points, dot_count))
        return false;
    // Every dot's and stroke's runs, placed.
    static std::vector<stroke_run> placed;
    placed.clear();
    stroke_shapes::table& table = shapes.kept();
    int top = 0, bottom = -1;
    bool any = false;
    for (std::size_t i = 0; i < points.size(); i += i < dot_count ? 1 : 2) {
        const bool dot = i < dot_count;
        const QPoint at = points[i];
        const auto* kept = table.find_or_draw(pen, width, dot, dot ? QPoint() : points[i + 1] - at,
                                              draw, shapes.limit);
        if (!kept)
            return false;
        const std::vector<stroke_run>* shape = &kept->runs;
        if (shape->empty())
            continue;
        const int first = shape->front().y + at.y();
        const int last = shape->back().y + at.y();
        top = any ? qMin(top, first) : first;
        bottom = any ? qMax(bottom, last) : last;
        any = true;
        for (const stroke_run& run : *shape)
            placed.push_back(stroke_run{run.y + at.y(), run.left + at.x(), run.right + at.x()});
    }
    // Sorted by row (counted, then placed), by left end within a row (a
    // row holds a run or two of each of a few strokes), and joined where
    // they overlap or touch; joined in a kept vector, then held in one of
    // their size (a first paint makes thousands of masks).
    static std::vector<int> row_starts;
    static std::vector<stroke_run> sorted;
    static std::vector<stroke_run> joined;
    joined.clear();
    if (any) {
        const std::size_t rows = std::size_t(bottom - top + 1);
        row_starts.assign(rows + 1, 0);
        for (const stroke_run& run : placed)
            ++row_starts[std::size_t(run.y - top) + 1];
        for (std::size_t r = 0; r < rows; ++r)
            row_starts[r + 1] += row_starts[r];
        sorted.resize(placed.size());
        for (const stroke_run& run : placed)
            sorted[std::size_t(row_starts[std::size_t(run.y - top)]++)] = run;
        // row_starts[r] is now where row r + 1 begins.
        std::size_t begin = 0;
        for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t end = std::size_t(row_starts[r]);
            for (std::size_t i = begin + 1; i < end; ++i) {
                const stroke_run run = sorted[i];
                std::size_t j = i;
                for (; j > begin && sorted[j - 1].left > run.left; --j)
                    sorted[j] = sorted[j - 1];
                sorted[j] = run;
            }
            const std::size_t row_start = joined.size();
            for (std::size_t i = begin; i < end; ++i) {
                const stroke_run& run = sorted[i];
                if (joined.size() > row_start && run.left <= joined.back().right + 1)
                    joined.back().right = qMax(joined.back().right, run.right);
                else
                    joined.push_back(run);
            }
            begin = end;
        }
    }
    runs.assign(joined.cbegin(), joined.cend());
    return true;
}
