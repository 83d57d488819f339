// The text and hit-test functions: a text's strokes drawn one by one, in
// batches by pen width or from masks, and the 7 x 7 pixel hit test of
// objects and segments.
#include "canvas/painter_caches.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "canvas/painter_layouts.h"
#include "canvas/painter_masks.h"
#include "canvas/painter_pixels.h"
#include "canvas/view_queries.h"
#include "model/documents.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vector_font.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <vector>

namespace {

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

}  // namespace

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
    QImage& hit_image = current_caches().hit_image;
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
    using namespace painter_parts;
    const QPoint origin = object->moving ? QPoint(x, y) + drag_offset : QPoint(x, y);
    add_layout_strokes(laid_out(object, text), matrix, origin, batch);
}

namespace {

// paint_text_batch, wide pens drawn from masks or not.
void paint_text_strokes(QPainter* painter, const text_batch& batch, int width, bool from_masks)
{
    using namespace painter_parts;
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
    paint_text_strokes(painter, batch, width, current_caches().reuse_pixels);
}

void draw_object_text(const object_data* object, QPainter* painter, const QTransform& matrix,
                      const QString& text, int x, int y)
{
    using namespace painter_parts;
    static text_batch batch;
    batch.clear();
    add_text_strokes(object, matrix, text, x, y, batch);
    // A text cut by the device's edges (a hit test's few pixels) draws only
    // the strokes that reach it, one by one: a mask is made of a whole text.
    const int width = text_pen_width(object, matrix);
    const bool cut = keep_strokes_near_device(painter, batch, width);
    paint_text_strokes(painter, batch, width, current_caches().reuse_pixels && !cut);
    // The stroke buffers hold the layout drawn, as text_strokes leaves them.
    if (object->moving) {
        x += drag_offset.x();
        y += drag_offset.y();
    }
    const text_layout& layout = laid_out(object, text);
    const QPoint origin(x, y);
    stroke_dots.resize(layout.dot_count);
    stroke_segments.resize(layout.points.size() - layout.dot_count);
    QPoint* dot = stroke_dots.data();
    QPoint* end = stroke_segments.data();
    int point = 0;
    layout.points.for_each_run([&](const QPoint& offset, const QPoint* p, int count) {
        for (int i = 0; i < count; ++i, ++point)
            *(point < layout.dot_count ? dot++ : end++) = origin + offset + p[i];
    });
}
