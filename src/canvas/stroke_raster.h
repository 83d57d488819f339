// The pixels of text strokes, kept by their shape.
//
// A stroke the raster engine draws without antialiasing, with an opaque
// round-capped pen (a hairline or wide), from one whole-pixel point to
// another sets the same pixels wherever it lies, moved by whole pixels (but
// for a hairline's clipping where it crosses the picture's edge): which
// pixels depends only on the pen and on the vector from its first point to
// its second.  The
// texts of a board are made of few such shapes at a zoom (a few dozen
// glyphs' strokes, at a few heights, each rounded one way or the other
// where it falls), so each shape is drawn by the engine once and its rows of
// pixels kept; the pixels of a text are then the union of its strokes' rows,
// each set at the stroke's first point, whatever the zoom made of the rest
// of the text.  The shapes are few and small; they are bounded in bytes and
// the least recently used go first.
#pragma once

#include <QPen>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

// A run of pixels of one row, both ends included.
struct stroke_run {
    qint32 y;
    qint32 left;
    qint32 right;
};

// A shape's pixels as rows of 64-pixel words: bit b of word w of row r is
// pixel (left + 64 w + b, top + r) relative to the shape's first point.
struct stroke_bits {
    const quint64* words = nullptr;
    int left = 0;
    int top = 0;
    int rows = 0;
    int row_words = 0;
};

// Draws dots and strokes (points relative to any origin, the dots first,
// then two points per stroke, all within the box) as the raster engine
// draws them one by one with the pen at the width, non-antialiased, and
// sets runs to the pixels they cover, row by row, left to right, each run
// as long as it goes, in the points' own pixels.  False when it could not.
using stroke_drawer = bool (*)(const QPen& pen, int width, const std::vector<QPoint>& points,
                               std::size_t dot_count, const QRect& box,
                               std::vector<stroke_run>& runs);

// The runs (relative to the stroke's first point, row by row, left to
// right, each as long as it goes) that the raster engine sets for a stroke
// from a whole-pixel point to one vector away, not antialiased, with a
// solid round-capped pen of the width (2 pixels or more), computed as the
// engine computes them: the outline of the two sides and the caps, each
// cap two cubic curves flattened as the engine flattens them, rounded to
// 64ths of a pixel; a pixel is set where its centre lies inside (ties go
// to the pixel right of or below the edge).  The same pixels as the
// engine's, pixel for pixel (tst_stroke_raster holds them to it), at a
// fraction of the cost.  False, with the runs as they were, for other pens,
// strokes of no length (the engine draws a dot as a circle of its own), and
// strokes or pens beyond own_stroke_reach.
bool own_round_stroke_runs(const QPen& pen, int width, const QPoint& vector,
                           std::vector<stroke_run>& runs);

// The longest stroke and widest pen own_round_stroke_runs takes, in pixels
// each way.
constexpr int own_stroke_reach = 1 << 11;

// The kept shapes, by their pen and vector, the most recently used first.
// When a new shape would take them past limit bytes (at first 4 MiB: the
// strokes of many zooms), the shapes used longest ago go until it fits;
// one larger than the limit is used once and not kept.  A view's
// paint_caches holds one (painter_caches.h).
class stroke_shapes {
public:
    stroke_shapes();
    ~stroke_shapes();
    stroke_shapes(const stroke_shapes&) = delete;
    stroke_shapes& operator=(const stroke_shapes&) = delete;

    std::size_t limit = std::size_t(4) << 20;

    // The bytes the kept shapes take.
    std::size_t bytes() const;
    // The shapes drawn and looked up since the table was made or cleared,
    // how many of those drawn the drawer drew (the rest were computed by
    // own_round_stroke_runs), and how many are kept.
    struct counts {
        std::size_t drawn = 0;
        std::size_t by_drawer = 0;
        std::size_t found = 0;
        std::size_t kept = 0;
    };
    counts statistics() const;
    // Forgets every kept shape.
    void clear();

    struct table;
    // The kept shapes, made at the first call.
    table& kept();

private:
    std::unique_ptr<table> table_;
};

// Sets runs to what the drawer would make of the dots and strokes (points
// relative to any origin, the dots first, then two points per stroke) at
// the pen of the width, from the kept shape of each dot and stroke; a shape
// not kept yet is drawn by the drawer on its own and kept in shapes.  Round
// caps only (the pen of texts): the engine sets the pixels of a wide square
// or flat cap from the stroke's place as well as its shape, now and then a
// pixel more or less.  False, with the runs as they were, for other caps,
// for strokes too long to keep and where the drawer fails.
bool kept_stroke_runs(const QPen& pen, int width, const std::vector<QPoint>& points,
                      std::size_t dot_count, stroke_drawer draw, stroke_shapes& shapes,
                      std::vector<stroke_run>& runs);

// Whether kept_stroke_runs takes the strokes (points as there) at the pen of
// the width: round caps, no stroke reaching too far to keep.
bool keeps_stroke_shapes(const QPen& pen, int width, const std::vector<QPoint>& points,
                         std::size_t dot_count);

// Hands put(at, bits) the kept shape of each dot and stroke (points as
// kept_stroke_runs takes them, and only where keeps_stroke_shapes holds),
// at the point it starts from, drawing those not kept yet; the bits stay
// valid until put returns.  False, stopping there, where the drawer fails.
template <typename Put>
bool for_each_stroke_shape(const QPen& pen, int width, const std::vector<QPoint>& points,
                           std::size_t dot_count, stroke_drawer draw, stroke_shapes& shapes,
                           Put put);

// The kept shape of a dot or stroke (the vector from its first point to
// its second), drawn when not kept; null where the drawer fails.  Valid
// until the next shape is looked up.
const stroke_bits* stroke_shape_bits(const QPen& pen, int width, bool dot, const QPoint& vector,
                                     stroke_drawer draw, stroke_shapes& shapes);

// The pen's part of a shape's key (its width, cap and join): the same for
// every stroke of a text, so worked out once for them.
quint64 pen_shape_key(const QPen& pen, int width);

// stroke_shape_bits with the pen's part of the key (pen_shape_key) in hand.
const stroke_bits* stroke_shape_bits(const QPen& pen, quint64 pen_key, int width, bool dot,
                                     const QPoint& vector, stroke_drawer draw,
                                     stroke_shapes& shapes);

template <typename Put>
bool for_each_stroke_shape(const QPen& pen, int width, const std::vector<QPoint>& points,
                           std::size_t dot_count, stroke_drawer draw, stroke_shapes& shapes,
                           Put put)
{
    const quint64 pen_key = pen_shape_key(pen, width);
    for (std::size_t i = 0; i < points.size(); i += i < dot_count ? 1 : 2) {
        const bool dot = i < dot_count;
        const stroke_bits* bits = stroke_shape_bits(
            pen, pen_key, width, dot, dot ? QPoint() : points[i + 1] - points[i], draw, shapes);
        if (!bits)
            return false;
        if (bits->rows > 0)
            put(points[i], *bits);
    }
    return true;
}
