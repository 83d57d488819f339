// The pixel writer: pixels of thin lines, text masks and kept ellipses set
// straight into the 32-bit image a raster painter writes into (see
// pixel_target.h), the same pixels the raster engine would set, and the
// tests of the pens and painters that allow it.
#pragma once

#include <QImage>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QVector>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <optional>

class QColor;
class QPainter;
class QPen;
struct pixel_target;

namespace painter_parts {

// The value the raster engine stores for an opaque colour (a solid pen's or
// brush's) in an image of the format, found by letting it draw one pixel.
// The last few colours are kept: a paint turns between a layer's colour and
// the white of new text masks.
quint32 stored_value(const QColor& colour_of, QImage::Format format);

quint32 stored_value(const QPen& pen, QImage::Format format);

// Sets count 32-bit pixels from start on to the value: through the C
// library's wide-character fill where wchar_t has 32 bits (tuned for long
// runs, which a plain loop here is not made into), else pixel by pixel.
inline void fill_pixels(quint32* start, std::size_t count, quint32 value)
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
bool put_line(const pixel_writer& writer, const QPoint& a, const QPoint& b, int width);

// Whether the box lies wholly inside one of the reach's rectangles: a
// hairline that crosses the reach's edge is clipped as a line there, which
// may set other pixels than the whole line's.
bool wholly_inside(const QVector<QRect>& reach, const QRect& box);

// A pen whose pixels can be set straight into the image: solid and opaque.
bool solid_opaque(const QPen& pen);

// A painter that puts each pixel of a shape as it is, unblended.
bool plain_painting(const QPainter* painter);

// Finds the pixel target the painter writes into (find_pixel_target) and
// makes a writer of the pen's colour into it; false where there is none.
bool find_pen_target(QPainter* painter, const QPen& pen, pixel_target& target,
                     std::optional<pixel_writer>& writer);

// thin_pen tells the pens whose lines put_line sets.
bool thin_pen(const QPen& pen, int width);

// Draws thin lines with the painter's pen by setting their pixels where the
// painter writes into an image and the lines are across, down or at 45
// degrees, the rest through the painter: the same pixels at a fraction of
// the cost of the engine's stroke.  Hairlines (pens of width 0 or 1, any
// caps but flat) and lines two pixels wide with square caps are set so;
// returns false, drawing nothing, for other pens or painters (then the
// caller draws them all).
bool put_thin_lines(QPainter* painter, const QLine* lines, qsizetype count, int width);

// Draws lines of a solid, opaque, round-capped pen two pixels wide or more
// (the painter's, of the width) by setting the pixels the engine's stroke
// would set (own_round_stroke_runs, stroke_raster.h) where the painter
// writes into an image and a line's stroke lies wholly inside the image;
// the rest (dots, lines reaching past the image's edge) one by one
// through the painter.  Returns false, drawing nothing, for other pens or
// painters (then the caller draws them all).
bool put_round_lines(QPainter* painter, const QLine* lines, qsizetype count, int width);

}  // namespace painter_parts
