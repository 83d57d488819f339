// The pixel writer: see painter_pixels.h.
#include "canvas/painter_pixels.h"

#include "canvas/pixel_target.h"
#include "canvas/stroke_raster.h"

#include <QPainter>
#include <QPen>
#include <QRgba64>
#include <array>
#include <cstdlib>
#include <vector>

namespace painter_parts {

// Draws thin and round-capped lines by writing one 32-bit value straight into the image behind a
// painter. Both functions that take a list of lines check the pen and painter, find the target,
// build a pixel_writer around the value from stored_value, shift each line by the target's offset,
// then set its pixels or hand it to the painter. Each false return comes before the first pixel is
// set, so the caller can still draw the whole list itself. Colour values and work buffers live in
// static storage between calls.
quint32 stored_value(const QColor& colour_of, QImage::Format format)
{
    struct stored {
        QRgba64 colour;
        // Format_Invalid keeps an unfilled entry from matching a lookup for a real image format.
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
        // The inner scope ends the painter before the pixel is read back below.
        QPainter painter(&probe);
        painter.setPen(QPen(colour_of));
        painter.drawPoint(0, 0);
    }
    stored& entry = kept[next];
    // Entries are replaced in turn: a fifth new pair overwrites the first, however recently that
    // one was used.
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
        // Both corners of the box are inclusive: a line from (3, 5) to (7, 5) fills x 2 to 7 and y
        // 4 to 5.
        writer.box(QRect(QPoint(qMin(a.x(), b.x()) - 1, qMin(a.y(), b.y()) - 1),
                         QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y()))));
        return true;
    }
    // The pixel ahead of the corner one step before a, then its neighbours
    // across the stroke.
    const QPoint start(a.x() - sx + (sx > 0 ? 0 : -1), a.y() - sy + (sy > 0 ? 0 : -1));
    // From (0, 0) to (2, 2) this run covers (-1, -1) to (2, 2), and the next two (0, -1) to (2, 1)
    // and (-1, 0) to (1, 2).
    writer.run(start, sx, sy, n + 2);
    writer.run(start + QPoint(sx, 0), sx, sy, n + 1);
    writer.run(start + QPoint(0, sy), sx, sy, n + 1);
    return true;
}

bool wholly_inside(const QVector<QRect>& reach, const QRect& box)
{
    // A box spread over two touching rectangles fails, since one rectangle must hold all of it.
    return std::any_of(reach.cbegin(), reach.cend(),
                       [&](const QRect& rect) { return rect.contains(box); });
}

bool solid_opaque(const QPen& pen)
{
    return pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern
           && pen.color().rgba64().isOpaque();
}

bool plain_painting(const QPainter* painter)
{
    return painter->compositionMode() == QPainter::CompositionMode_SourceOver
           && !painter->testRenderHint(QPainter::Antialiasing);
}

bool thin_pen(const QPen& pen, int width)
{
    const bool hairline = width <= 1 && pen.capStyle() != Qt::FlatCap;
    const bool square_two = width == 2 && pen.capStyle() == Qt::SquareCap;
    // The pen's real width must equal the caller's: a pen of 1.5 passed as width 1 is refused.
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
        // Within these bounds the differences of two points stay below 2^25, so put_line's int
        // arithmetic cannot overflow.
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

bool put_round_lines(QPainter* painter, const QLine* lines, qsizetype count, int width)
{
    const QPen pen = painter->pen();
    if (width < 2 || pen.capStyle() != Qt::RoundCap || pen.widthF() != width || !solid_opaque(pen)
        || !plain_painting(painter))
        return false;
    pixel_target target;
    if (!find_pixel_target(painter, target))
        return false;
    const pixel_writer writer{target.image->bits(), target.image->bytesPerLine(), target.reach,
                              stored_value(pen, target.image->format())};
    // The engine's stroke of a line that crosses the image's edge is not
    // held to these pixels: it goes to the engine.
    const QRect inside = target.image->rect().adjusted(width, width, -width, -width);
    static std::vector<stroke_run> runs;
    for (const QLine* line = lines; line != lines + count; ++line) {
        const QPoint a = line->p1() + target.offset;
        const QPoint b = line->p2() + target.offset;
        if (!inside.contains(a) || !inside.contains(b)
            || !own_round_stroke_runs(pen, width, b - a, runs)) {
            painter->drawLine(*line);
            continue;
        }
        for (const stroke_run& run : runs)
            writer.row(a.y() + run.y, a.x() + run.left, a.x() + run.right);
    }
    return true;
}

}  // namespace painter_parts
