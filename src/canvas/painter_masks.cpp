// Text masks: see painter_masks.h.
#include "canvas/painter_masks.h"

#include "canvas/painter_caches.h"
#include "canvas/painter_layouts.h"
#include "canvas/pixel_target.h"
#include "model/geometry.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace painter_parts {

namespace {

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

// Appends the runs of pixels that are not 0 in the first columns of the
// first rows of the image, row by row, moved by the corner, to the runs.
void append_runs(const QImage& image, int columns, int rows, const QPoint& corner,
                 std::vector<stroke_run>& runs)
{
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
}

// The runs append_runs finds, replacing those held, in a vector of their
// size (gathered in a kept one first: a first paint makes thousands of
// masks).
void gather_runs(const QImage& image, int columns, int rows, const QPoint& corner,
                 std::vector<stroke_run>& held)
{
    static std::vector<stroke_run> runs;
    runs.clear();
    append_runs(image, columns, rows, corner, runs);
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

// Strokes of wide pens whose image would take more bytes than this are
// drawn in bands of rows, one after another into an image of at most this
// size: at a close zoom a stroke covers thousands of pixels each way, and an
// image of its whole box would take tens of megabytes for a moment.  The
// engine fills the outline of a wide pen's stroke row by row, wherever the
// image ends (a window cuts such strokes at its sides the same way), so the
// rows of a band are those of the whole.  Hairlines are clipped as lines at
// an image's edge, which may set other pixels, so they are drawn whole (at
// a pen of a pixel, a text's strokes are a few dozen pixels long).
constexpr std::size_t band_bytes = std::size_t(1) << 20;

// The runs of the strokes (points relative to the first, within the box)
// as the raster engine strokes them with the pen at the width: drawn into
// the kept canvas (or an image of their own when larger, in bands) and read
// back.  False when no image could be made for them.
bool canvas_runs(const QPen& pen, int width, const std::vector<QPoint>& points,
                 std::size_t dot_count, const QRect& box, std::vector<stroke_run>& runs)
{
    const std::size_t line_count = (points.size() - dot_count) / 2;
    // Every cap and join of the pen lies within its width of the points.
    const int margin = width + 2;
    const QPoint corner(box.left() - margin, box.top() - margin);
    const int columns = box.right() - box.left() + 2 * margin + 1;
    const int image_rows = box.bottom() - box.top() + 2 * margin + 1;
    kept_canvas& canvas = small_canvas();
    QImage& kept_image = canvas.image;
    const bool small =
        columns <= small_mask_side && image_rows <= small_mask_side && !kept_image.isNull();
    int band_rows = image_rows;
    if (!small && width > 1) {
        const std::size_t row_bytes = std::size_t(columns) * sizeof(quint32);
        band_rows =
            int(std::clamp(band_bytes / row_bytes, std::size_t(1), std::size_t(image_rows)));
    }
    QImage own_image;
    if (!small) {
        own_image = QImage(columns, band_rows, QImage::Format_ARGB32_Premultiplied);
        if (own_image.isNull())
            return false;
    }
    QImage& image = small ? kept_image : own_image;
    QPen white(pen);
    white.setColor(QColor(255, 255, 255));
    const bool thin = thin_pen(white, width);
    std::optional<QPainter> own_painter;
    QPainter* painter = nullptr;
    static std::vector<stroke_run> found;
    found.clear();
    for (int band_top = 0; band_top < image_rows; band_top += band_rows) {
        const int rows = std::min(band_rows, image_rows - band_top);
        const QPoint band_corner = corner + QPoint(0, band_top);
        clear_corner(image, columns, rows);
        // Thin strokes across, down or at 45 degrees are set as the engine
        // would stroke them; the painter (begun only when needed) draws the
        // rest.
        static QVector<QRect> whole(1);
        whole[0] = QRect(0, 0, columns, rows);
        const pixel_writer writer{image.bits(), image.bytesPerLine(), whole,
                                  stored_value(white, image.format())};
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
            painter_on().drawPoint(*p - band_corner);
        for (std::size_t i = 0; i < line_count; ++i, p += 2) {
            if (!thin || !put_line(writer, p[0] - band_corner, p[1] - band_corner, width))
                painter_on().drawLine(p[0] - band_corner, p[1] - band_corner);
        }
        append_runs(image, columns, rows, band_corner, found);
    }
    runs.assign(found.cbegin(), found.cend());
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

// The mask of the strokes (device dots and lines) at the pen, as mask_from
// makes it; with hash_out, their hash.
const stroke_mask* mask_of(const QPen& pen, int width, const QPoint* dots, std::size_t dot_count,
                           const QLine* lines, std::size_t line_count, quint64* hash_out = nullptr)
{
    static std::vector<QPoint> points;
    const quint64 hash = relative_strokes(width, pen, dots, dot_count, lines, line_count, points);
    if (hash_out)
        *hash_out = hash;
    return mask_from(pen, width, points, dot_count, hash, points_box(points));
}

}  // namespace

const stroke_mask* mask_from(const QPen& pen, int width, const std::vector<QPoint>& points,
                             std::size_t dot_count, quint64 hash, const QRect& box)
{
    paint_caches& caches = current_caches();
    paint_caches::parts& store = caches.kept();
    if (lru_slot<stroke_mask>* found = store.stroke_masks.find(hash)) {
        const stroke_mask& mask = found->value;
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
        && !kept_stroke_runs(pen, width, points, dot_count, canvas_runs, store.shapes, mask.runs)
        && !canvas_runs(pen, width, points, dot_count, box, mask.runs))
        return nullptr;
    mask.width = width;
    mask.cap = pen.capStyle();
    mask.join = pen.joinStyle();
    mask.dot_count = dot_count;
    mask.points = points;

    const std::size_t bound = caches.mask_bound();
    // A mask larger than all that may be kept is used once.
    if (mask.bytes() > bound) {
        store.unkept = std::move(mask);
        return &store.unkept;
    }
    lru_slot<stroke_mask>* slot = store.stroke_masks.keep(hash, std::move(mask), bound);
    return &slot->value;
}

bool text_coverage::waiting(const text_layout& layout) const
{
    return layout.waiting == flushes + 1;
}

void text_coverage::add_later(text_layout& layout, const QSize& image, int x, int y)
{
    size = image;
    layout.waiting = flushes + 1;
    pending.push_back(put{&layout, layout.mapping, x, y});
}

bool text_coverage::add_now(const text_layout& layout, const QPen& pen, int width,
                            const std::vector<QPoint>& points, std::size_t dot_count,
                            const QSize& image, int x, int y)
{
    size = image;
    fit(size);
    stroked = true;
    if (!stroke(pen, width, points, dot_count, x, y,
                layout.device_box.translated(QPoint(x, y) - layout.device_first))) {
        unlisted = true;
        return false;
    }
    pending.push_back(put{nullptr, layout.mapping, x, y});
    return true;
}

void text_coverage::add_pending()
{
    if (added == pending.size())
        return;
    fit(size);
    static std::vector<QPoint> points;
    for (; added < pending.size(); ++added) {
        put& text = pending[added];
        if (text.layout == nullptr)
            continue;
        const text_layout& layout = *text.layout;
        text.layout = nullptr;
        QPen pen(QColor(255, 255, 255));
        pen.setWidth(layout.pixel_width);
        pen.setCapStyle(layout.pixel_cap);
        pen.setJoinStyle(layout.pixel_join);
        const QTransform matrix(layout.m11, 0, 0, layout.m22, layout.dx, layout.dy);
        QPoint first;
        QRect box;
        // The mapping placed it before, so it places it again.
        relative_device_points(layout, matrix, layout.pixel_origin, points, first, box);
        stroked = true;
        if (!stroke(pen, layout.pixel_width, points, std::size_t(layout.dot_count), text.x, text.y,
                    box.translated(QPoint(text.x, text.y) - first)))
            unlisted = true;
    }
}

bool text_coverage::stroke(const QPen& pen, int width, const std::vector<QPoint>& points,
                           std::size_t dot_count, int x, int y, const QRect& image_box)
{
    // A hairline stroke across, down or at 45 degrees (or of no length)
    // covers the pixels from its first point to its second, both included,
    // as its kept shape would (put_line): set here without looking it up.
    const bool hairline = width == 0 && thin_pen(pen, width);
    const auto put = [&](const QPoint& at, const stroke_bits& shape) {
        add(shape, x + at.x(), y + at.y());
    };
    if (!hairline)
        return for_each_stroke_shape(pen, width, points, dot_count, canvas_runs, *shapes, put);
    // A text whose points all lie inside the bits has its lines set
    // without clipping them, the rows and words it reaches widened once.
    const bool inside = image_box.left() >= 0 && image_box.top() >= 0
                        && image_box.right() < 64 * words && image_box.bottom() < rows;
    const quint64 pen_key = pen_shape_key(pen, width);
    for (std::size_t i = 0; i < points.size(); i += i < dot_count ? 1 : 2) {
        const bool dot = i < dot_count;
        const QPoint a = points[i];
        const QPoint v = dot ? QPoint() : points[i + 1] - a;
        if (!dot && (v.x() == 0 || v.y() == 0 || std::abs(v.x()) == std::abs(v.y()))) {
            if (inside)
                add_line_inside(x + a.x(), y + a.y(), v.x(), v.y());
            else
                add_line(x + a.x(), y + a.y(), v.x(), v.y());
            continue;
        }
        const stroke_bits* shape =
            stroke_shape_bits(pen, pen_key, width, dot, v, canvas_runs, *shapes);
        if (!shape)
            return false;
        if (shape->rows > 0)
            put(a, *shape);
    }
    if (inside && !points.empty()) {
        top = qMin(top, image_box.top());
        bottom = qMax(bottom, image_box.bottom());
        left_word = qMin(left_word, image_box.left() / 64);
        right_word = qMax(right_word, image_box.right() / 64);
    }
    return true;
}

void text_coverage::add_line_inside(int x, int y, int dx, int dy)
{
    quint64* const data = bits.data();
    if (dy == 0) {
        // Across: the words of one row.
        const int from = dx < 0 ? x + dx : x;
        const int to = dx < 0 ? x : x + dx;
        quint64* line = data + std::size_t(y) * std::size_t(words);
        const int first = from / 64;
        const int last = to / 64;
        const quint64 head = ~quint64(0) << (from % 64);
        const quint64 tail = ~quint64(0) >> (63 - to % 64);
        if (first == last) {
            line[first] |= head & tail;
            return;
        }
        line[first] |= head;
        for (int w = first + 1; w < last; ++w)
            line[w] = ~quint64(0);
        line[last] |= tail;
        return;
    }
    // Down or at 45 degrees: a pixel a row.
    const int n = std::abs(dy);
    const std::ptrdiff_t step = dy > 0 ? std::ptrdiff_t(words) : -std::ptrdiff_t(words);
    std::ptrdiff_t row = std::ptrdiff_t(y) * words;
    if (dx == 0) {
        const quint64 bit = quint64(1) << (x % 64);
        const int word = x / 64;
        for (int t = 0; t <= n; ++t, row += step)
            data[row + word] |= bit;
        return;
    }
    const int sx = dx > 0 ? 1 : -1;
    for (int t = 0, px = x; t <= n; ++t, px += sx, row += step)
        data[row + px / 64] |= quint64(1) << (px % 64);
}

void text_coverage::add_line(int x, int y, int dx, int dy)
{
    const int n = qMax(std::abs(dx), std::abs(dy));
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    const int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    const int width = 64 * words;
    if (sy == 0) {
        // Across: one run of the row.
        if (y < 0 || y >= rows)
            return;
        const int from = qMax(qMin(x, x + dx), 0);
        const int to = qMin(qMax(x, x + dx), width - 1);
        if (from > to)
            return;
        quint64* line = bits.data() + std::size_t(y) * std::size_t(words);
        for (int at = from; at <= to;) {
            const int bit = at % 64;
            const int count = qMin(64 - bit, to - at + 1);
            line[at / 64] |= (count == 64 ? ~quint64(0) : (quint64(1) << count) - 1) << bit;
            at += count;
        }
        left_word = qMin(left_word, from / 64);
        right_word = qMax(right_word, to / 64);
        top = qMin(top, y);
        bottom = qMax(bottom, y);
        return;
    }
    // Down or at 45 degrees: a pixel a row, for the steps t that land
    // inside the bits.
    int t_low = 0;
    int t_high = n;
    const auto keep_inside = [&](int from, int step, int size) {
        if (step > 0) {
            t_low = qMax(t_low, -from);
            t_high = qMin(t_high, size - 1 - from);
        } else if (step < 0) {
            t_low = qMax(t_low, from - (size - 1));
            t_high = qMin(t_high, from);
        } else if (from < 0 || from >= size) {
            t_high = -1;
        }
    };
    keep_inside(x, sx, width);
    keep_inside(y, sy, rows);
    if (t_low > t_high)
        return;
    const int x_first = x + t_low * sx;
    const int x_last = x + t_high * sx;
    // Word indices stepped a row at a time (up where sy is -1).
    std::ptrdiff_t row = std::ptrdiff_t(y + t_low * sy) * words;
    const std::ptrdiff_t step = sy * std::ptrdiff_t(words);
    quint64* const data = bits.data();
    if (sx == 0) {
        // Down: the same bit of one word, row after row.
        const quint64 bit = quint64(1) << (x % 64);
        for (int t = t_low; t <= t_high; ++t, row += step)
            data[row + x / 64] |= bit;
    } else {
        for (int t = t_low, px = x_first; t <= t_high; ++t, px += sx, row += step)
            data[row + px / 64] |= quint64(1) << (px % 64);
    }
    left_word = qMin(left_word, qMin(x_first, x_last) / 64);
    right_word = qMax(right_word, qMax(x_first, x_last) / 64);
    const int y_low = y + (sy > 0 ? t_low : t_high) * sy;
    const int y_high = y + (sy > 0 ? t_high : t_low) * sy;
    top = qMin(top, y_low);
    bottom = qMax(bottom, y_high);
}

const std::vector<stroke_run>& ellipse_runs(int width, int height, bool filled, const QPen& pen)
{
    paint_caches& caches = current_caches();
    lru_keep<ellipse_pixels>& kept = caches.kept().ellipses;
    const quint64 key = quint64(width) | quint64(height) << 16 | quint64(filled) << 32
                        | quint64(pen.capStyle()) << 40 | quint64(pen.joinStyle()) << 48;
    if (const lru_slot<ellipse_pixels>* found = kept.find(key))
        return found->value.runs;
    // A few sizes at each zoom: zooming through many levels keeps the
    // sizes last drawn, within the bound.
    ellipse_pixels made;
    std::vector<stroke_run>& runs = made.runs;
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
    const lru_slot<ellipse_pixels>* slot =
        kept.keep(key, std::move(made), caches.mask_bound() / ellipse_share);
    if (slot)
        return slot->value.runs;
    // Larger than the bound: drawn from once.
    caches.kept().unkept_ellipse = std::move(made);
    return caches.kept().unkept_ellipse.runs;
}

bool put_text_masks(QPainter* painter, const text_batch& batch, int width)
{
    const QPen pen = painter->pen();
    if (batch.text_ends.empty() || batch.text_ends.back().first != batch.dots.size()
        || batch.text_ends.back().second != batch.lines.size() || !solid_opaque(pen)
        || pen.widthF() != width || pen.isCosmetic() || !plain_painting(painter))
        return false;
    pixel_target target;
    std::optional<pixel_writer> found;
    if (!find_pen_target(painter, pen, target, found))
        return false;
    const pixel_writer& writer = *found;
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

namespace {

// out[i] = map(origin + p[i]) - first for the count points: the same
// arithmetic as scaled_map, both coordinates of a point at once where the
// processor has two-lane doubles (a multiply, an add and the rounding's
// truncation and compare, each exact as the one-by-one ones are).
void map_relative(const scaled_map& map, const QPoint& origin, const QPoint& first, const QPoint* p,
                  std::size_t count, QPoint* out)
{
#if defined(__SSE2__)
    static_assert(sizeof(QPoint) == 2 * sizeof(int));
    const __m128d scale = _mm_set_pd(map.sy, map.sx);
    const __m128d offset = _mm_set_pd(map.dy, map.dx);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128i from = _mm_set_epi32(0, 0, origin.y(), origin.x());
    const __m128i to = _mm_set_epi32(0, 0, first.y(), first.x());
    for (std::size_t i = 0; i < count; ++i) {
        const __m128i at =
            _mm_add_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)), from);
        const __m128d w =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(at), scale), offset), half);
        const __m128i whole = _mm_cvttpd_epi32(w);
        // All ones (-1) in the lanes whose truncation went up.
        const __m128i above = _mm_shuffle_epi32(
            _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(whole), w)), _MM_SHUFFLE(3, 3, 2, 0));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                         _mm_sub_epi32(_mm_add_epi32(whole, above), to));
    }
#else
    for (std::size_t i = 0; i < count; ++i)
        out[i] = map(origin + p[i]) - first;
#endif
}

}  // namespace

bool relative_device_points(const text_layout& layout, const QTransform& matrix,
                            const QPoint& origin, std::vector<QPoint>& points, QPoint& first,
                            QRect& box)
{
    const QRect bounds = layout.bounds.translated(origin);
    if (matrix.type() > QTransform::TxScale || !maps_near(matrix, bounds)) {
        static text_batch strokes;
        strokes.clear();
        add_layout_strokes(layout, matrix, origin, strokes);
        first = strokes.dots.empty() ? strokes.lines.front().p1() : strokes.dots.front();
        if (!placeable(first))
            return false;
        points.resize(strokes.dots.size() + 2 * strokes.lines.size());
        QPoint* out = points.data();
        for (const QPoint& p : strokes.dots)
            *out++ = p - first;
        for (const QLine& line : strokes.lines) {
            *out++ = line.p1() - first;
            *out++ = line.p2() - first;
        }
        box = points_box(points).translated(first);
        return true;
    }
    // Mapped one by one as add_layout_strokes maps them, straight to where
    // the strokes want them.  The mapping keeps the order of each axis (or
    // turns it round), so the box is that of the layout's mapped corners.
    const scaled_map map{matrix.m11(), matrix.dx(), matrix.m22(), matrix.dy()};
    first = map(origin + layout.points.first());
    if (!placeable(first))
        return false;
    const QPoint a = map(bounds.topLeft());
    const QPoint b = map(bounds.bottomRight());
    box = QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())),
                QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y())));
    points.resize(std::size_t(layout.points.size()));
    QPoint* out = points.data();
    layout.points.for_each_run([&](const QPoint& offset, const QPoint* p, int count) {
        map_relative(map, origin + offset, first, p, std::size_t(count), out);
        out += count;
    });
    return true;
}

}  // namespace painter_parts
