// The kept writers: kept_text_writer, which draws a layer's texts straight
// from their masks, and kept_ellipse_writer, which sets small ellipses from
// their kept pixels, with draw_ellipse and the switches and bound of what
// they keep.
#include "canvas/painter.h"

#include "canvas/canvas_state.h"
#include "canvas/painter_layouts.h"
#include "canvas/painter_masks.h"
#include "canvas/painter_pixels.h"
#include "canvas/pixel_target.h"
#include "model/records.h"
#include "model/tables.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QTransform>

void kept_text_writer::flush()
{
    using namespace painter_parts;
    if (!usable || texts_to_set.empty())
        return;
    const pixel_writer writer{target->image->bits(), target->image->bytesPerLine(), target->reach,
                              texts_to_set.value};
    texts_to_set.flush(writer);
}

kept_text_writer::kept_text_writer(QPainter* painter_) : painter(painter_)
{
    using namespace painter_parts;
    target = std::make_unique<pixel_target>();
    usable = reuse_text_pixels && painter->paintEngine()
             && painter->paintEngine()->type() == QPaintEngine::Raster && plain_painting(painter)
             && find_pixel_target(painter, *target);
}

kept_text_writer::~kept_text_writer() { flush(); }

bool kept_text_writer::put(const object_data* object, const QTransform& matrix, const QString& text,
                           int x, int y)
{
    using namespace painter_parts;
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
    using namespace painter_parts;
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

std::size_t text_pixels_bytes() { return painter_parts::stroke_mask_bytes; }
