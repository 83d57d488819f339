// The one drawing routine of every object type, and the pixel hit test built
// on it.
//
// Everything is drawn in device pixels: the painter handed in has its own
// transformation switched off, and each scene point is mapped through the
// matrix given and rounded to the nearest pixel (halves upward, like the
// stroke font).  Sizes that are not points (pen widths, box sizes, radii) are
// scaled by the matrix's horizontal scale factor and truncated toward zero.
// Colours come from paint_pen and paint_brush, which the caller sets; the
// painter sets only the pen width and chooses between pen and brush.
//
// The rest of the program includes this header alone.  Its parts:
//   painter.cpp          object drawing (paint_object and each type);
//   painter_pixels.*     the pixel writer (pixels set straight into images);
//   painter_layouts.*    text layouts kept between paints;
//   painter_masks.*      the union of a layer's texts, text masks and the kept
//                        pixels of small ellipses;
//   painter_kept.cpp     the kept writers (kept_text_writer, kept_ellipse_writer);
//   painter_texts.cpp    the text functions and the hit test;
//   painter_caches.*     paint_caches, the one home of what the parts keep.
#pragma once

#include <QImage>
#include <QLine>
#include <QVector>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QTransform;
struct object_data;

// What the painter keeps from one paint to the next to paint faster: the
// texts' layouts, the shapes of their strokes, the unions of a layer's
// texts, the masks of texts drawn in batches, the pixels of small
// ellipses, and the hit test's scratch image; and whether
// any of it is used.  Every kept thing is bounded and, when a new one needs
// room, the least recently used goes, one by one, so that a paint never
// loses all at once what it is drawing from.
//
// Each view owns one (myGraphicsView::caches) and painting reaches it as
// current_caches().  Per view rather than per program: masks and layouts
// are made for what one view shows at its zoom, so its bounds follow its
// own window; the views of several open documents and sheets do not evict
// one another's, and a document's kept pixels and layouts (kept by its
// objects' addresses) go when its views close; a test's new view starts
// with nothing kept.  Printing and vector files paint through the same
// view but keep nothing beyond the layouts (their painters are not raster),
// and images painted larger than a window are held to the same bounds.
// What the kept things are made from (glyphs, pens, places) is in their
// keys, so reset() changes no picture: it only frees the memory.
class paint_caches {
public:
    paint_caches();
    ~paint_caches();
    paint_caches(const paint_caches&) = delete;
    paint_caches& operator=(const paint_caches&) = delete;

    // Drops everything kept.  Texts a kept_text_writer has taken but not
    // set yet still go out, and the writers at work go on.
    void reset();

    // While false, texts are stroked at every paint from layouts made anew
    // (none kept or shared), masks neither made nor used, and ellipses drawn
    // by the painter: the plain drawing that full_scan paints and tests
    // compare with.
    bool reuse_pixels = true;

    // The bytes the masks of texts drawn in batches may take (a layer's
    // texts keep none): 24 bytes a pixel of the image last
    // painted through a kept writer (47.5 MiB for a full-HD window: several
    // screens of texts), at least 4 MiB and at most 192 MiB; or what
    // set_mask_bound fixed (0 to follow the window again).  The kept ellipse
    // pixels may take a sixteenth of it.
    std::size_t mask_bound() const;
    void set_mask_bound(std::size_t bytes);
    // Fits the bounds to a window (an image) of the size, the least
    // recently used going where they shrink.
    void fit_window(const QSize& size);
    // The most text layouts kept (by default about a million), from the
    // next time their table makes room.
    std::size_t layout_bound() const;
    void set_layout_bound(std::size_t layouts);

    // What is kept now, and how many kept things went to make room.
    std::size_t mask_bytes() const;
    std::size_t ellipse_bytes() const;
    std::size_t layout_count() const;
    quint64 evictions() const;

    // Scratch image of hit_object: 7 x 7 pixels, 32-bit RGB.  Null until
    // the first hit test.
    QImage hit_image;

    // What the parts keep (painter_caches.h).
    struct parts;
    parts& kept() { return *parts_; }

private:
    std::unique_ptr<parts> parts_;
    std::size_t fixed_mask_bound_ = 0;
    std::size_t window_pixels_ = 0;
};

// The current view's caches, or, with no view current, the program's own.
paint_caches& current_caches();

// The scene point mapped through the matrix to the nearest device pixel.
QPoint device_point(const QTransform& matrix, const QPoint& point);
// A length in scene units as whole device pixels at the matrix's scale,
// truncated toward zero.
int device_length(const QTransform& matrix, double length);

// The line a wire is drawn as, in device pixels: its ends (displaced while
// they move) mapped through the matrix, the second moved one pixel toward
// the first when the line is one pixel short of 45 degrees.
QLine wire_device_line(const object_data* wire, const QTransform& matrix);
// Wires up to this many pixels wide come out the same with square caps as
// with round ones but for a few pixels at their ends, and are drawn much
// faster.
constexpr int thin_wire_pixels = 3;
// Appends the segments paint_object draws the polyline as, in device pixels
// (displaced while its vertices move), to the lines.
void add_polyline_lines(const object_data* polyline, const QTransform& matrix,
                        QVector<QLine>& lines);
// Draws the lines (from wire_device_line) with paint_pen at the width, as
// paint_object draws wires, in one call; with thin_square, lines of 2 to
// thin_wire_pixels pixels get square caps.  paint_pen keeps its round caps.
void paint_wire_lines(QPainter* painter, const QVector<QLine>& lines, int width, bool thin_square);

// Draws the object.  Afterwards the painter holds paint_pen (with the width
// this object used) or no pen, and paint_brush or no brush.  The object is
// not changed.
void paint_object(object_data* object, QPainter* painter, const QTransform* matrix);

// Draws the segment of a polyline or polygon that ends at current_view's
// hover_index (the closing segment for index 0), with the object's pen width.
void paint_segment(object_data* object, QPainter* painter, const QTransform* matrix);

// True when the object, drawn at current_view's zoom, covers a pixel of the
// 7 x 7 window around the scene point (x, y): the point sits on pixel (4, 4),
// so the window reaches 4 pixels left and above it and 2 right and below.
// Objects whose layers are all hidden in current_view are never hit.  In a
// project, component bodies, pads, vias and ports count as filled.
bool hit_object(object_data* object, int x, int y);

// The same test for the segment paint_segment would draw.
bool hit_segment(object_data* object, int x, int y);

// Draws the object's text at (x, y) (displaced by drag_offset while the object
// moves) in device pixels through matrix, with paint_pen at the stroke width
// of the text (whose colour the caller has set).
void draw_object_text(const object_data* object, QPainter* painter, const QTransform& matrix,
                      const QString& text, int x, int y);

// The dots and strokes of texts of one pen width in device pixels, gathered
// to go out together.
struct text_batch {
    std::vector<QPoint> dots;
    std::vector<QLine> lines;
    // Where each text's dots and strokes end in the two lists, text by text.
    std::vector<std::pair<std::size_t, std::size_t>> text_ends;
    void clear()
    {
        dots.clear();
        lines.clear();
        text_ends.clear();
    }
};
// The pen width draw_object_text strokes the object's text with at the
// matrix's scale: 0 (one pixel) when it would be 2 pixels or less.
int text_pen_width(const object_data* object, const QTransform& matrix);
// Appends the text's dots and strokes as draw_object_text draws them at
// (x, y) (displaced while the object moves) to the batch.
void add_text_strokes(const object_data* object, const QTransform& matrix, const QString& text,
                      int x, int y, text_batch& batch);
// Draws the batch with paint_pen at the width as draw_object_text would have
// drawn its texts one by one: hairline dots and strokes in one call each on
// raster painters, everything else one call per dot and per stroke.
//
// Texts of wide pens drawn into a 32-bit image (pixel_target.h) go out as
// the pixels their strokes covered the last time the same strokes, relative
// to one another, were drawn at the same pen: the strokes are rasterised once
// into a mask, kept by their device geometry, and the mask's rows are set in
// the pen's colour wherever a text of that geometry is drawn again.  What a
// text looks like on the device is all the key holds, so an edit, a move by
// a fraction of a pixel, a zoom or a changed glyph finds another mask, and
// colour, selection and highlight come from the pen at each paint.
void paint_text_batch(QPainter* painter, const text_batch& batch, int width);

struct pixel_target;
// Texts set straight into the 32-bit image a painter writes into, from
// the kept shapes of their strokes (stroke_raster.h) gathered into one
// union of the layer's texts (painter_masks.h): each text keeps the
// matrix, place and pen it was last mapped with, so that a text drawn
// again as before skips its layout's mapping, and a layer whose texts are
// all as before sets the kept pixels of their union.  Made for one layer's
// paint, in paint_pen's colour at each put.
class kept_text_writer {
public:
    explicit kept_text_writer(QPainter* painter);
    ~kept_text_writer();
    kept_text_writer(const kept_text_writer&) = delete;
    kept_text_writer& operator=(const kept_text_writer&) = delete;
    // Draws the object's text as draw_object_text would (setting
    // paint_pen's width) and returns true, or returns false, drawing
    // nothing, where the painter, pen or text's place do not allow it.
    bool put(const object_data* object, const QTransform& matrix, const QString& text, int x,
             int y);
    // The texts put are gathered into one picture of their pixels (they
    // overlap a great deal) and set here, or when the writer goes: call it
    // before anything else is drawn over them.
    void flush();

private:
    QPainter* painter;
    paint_caches* caches;
    std::unique_ptr<pixel_target> target;
    bool usable = false;
};

// Draws the ellipse of the centre and radii as QPainter::drawEllipse does.
// While a kept_ellipse_writer is made for the painter, those it can take go
// through it.
void draw_ellipse(QPainter* painter, const QPoint& centre, int rx, int ry);
// Small ellipses (the pads and drill holes of a board at most zooms) set
// straight into the 32-bit image a painter writes into: filled without a
// pen, or outlined by a hairline without a brush, in an opaque colour, up to
// 64 pixels across and down.  Each size is drawn once by the raster engine
// and its pixels kept; an ellipse of that size is then set from them
// wherever it lies, in the colour of the moment.  Any other ellipse, and
// every one while the painter's clip, opacity, offset or way of putting
// pixels differ from when the writer was made, goes to the painter.  Writers
// nest: the last one made serves until it goes.
class kept_ellipse_writer {
public:
    explicit kept_ellipse_writer(QPainter* painter);
    ~kept_ellipse_writer();
    kept_ellipse_writer(const kept_ellipse_writer&) = delete;
    kept_ellipse_writer& operator=(const kept_ellipse_writer&) = delete;
    // Sets the ellipse's pixels as the painter would and returns true, or
    // returns false, setting nothing, where it cannot.
    bool put(QPainter* on, const QRect& rect) const;

private:
    QPainter* painter;
    paint_caches* caches;
    std::unique_ptr<pixel_target> target;
    kept_ellipse_writer* outer;
    bool usable = false;
};
