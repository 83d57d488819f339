// The kept writers: kept_text_writer, which draws a layer's texts straight
// from their masks, and kept_ellipse_writer, which sets small ellipses from
// their kept pixels, with draw_ellipse.
#include "canvas/painter_caches.h"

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

// The gathered texts live in the caches, not in the writer, so the colour used here is the one the
// last put left in texts_to_set.value.
void kept_text_writer::flush()
{
    using namespace painter_parts;
    text_coverage& texts_to_set = caches->kept().texts_to_set;
    if (!usable || texts_to_set.empty())
        return;
    const pixel_writer writer{target->image->bits(), target->image->bytesPerLine(), target->reach,
                              texts_to_set.value};
    texts_to_set.flush(writer);
}

kept_text_writer::kept_text_writer(QPainter* painter_)
    : painter(painter_), caches(&current_caches())
{
    using namespace painter_parts;
    target = std::make_unique<pixel_target>();
    // Settled once for the writer's life. The order matters: the engine is tested for null before
    // its type is asked, and target->image is relied on only after find_pixel_target succeeded.
    usable = caches->reuse_pixels && painter->paintEngine()
             && painter->paintEngine()->type() == QPaintEngine::Raster && plain_painting(painter)
             && find_pixel_target(painter, *target);
    if (usable)
        caches->fit_window(target->image->size());
}

kept_text_writer::~kept_text_writer() { flush(); }

// A text placed exactly as at its last put goes to add_later without mapping its points; any other
// is mapped, checked against the limits, recorded in its layout and stroked through add_now. After
// a false return the caller has to draw the text another way.
bool kept_text_writer::put(const object_data* object, const QTransform& matrix, const QString& text,
                           int x, int y)
{
    using namespace painter_parts;
    // Round caps only: the kept stroke shapes are of round-capped strokes.
    if (!usable || matrix.type() > QTransform::TxScale || !solid_opaque(paint_pen)
        || paint_pen.capStyle() != Qt::RoundCap)
        return false;
    const int width = text_pen_width(object, matrix);
    const QPoint origin = object->moving ? QPoint(x, y) + drag_offset : QPoint(x, y);
    text_layout& layout = laid_out(object, text);
    paint_caches::parts& kept = caches->kept();
    text_coverage& texts_to_set = kept.texts_to_set;
    // A mapping of 0 marks a layout without a valid record; laid_out sets it when text or kind
    // changes. Four matrix values suffice because rotation and shear were refused above, and the
    // cap needs no comparison because it must be round.
    const bool same_place =
        layout.mapping != 0 && layout.m11 == matrix.m11() && layout.m22 == matrix.m22()
        && layout.dx == matrix.dx() && layout.dy == matrix.dy() && layout.pixel_origin == origin
        && layout.pixel_width == width && layout.pixel_join == paint_pen.joinStyle();
    paint_pen.setWidth(width);
    static std::vector<QPoint> points;
    if (!same_place) {
        if (layout.points.isEmpty())
            return true;
        // Put twice before the flush: stroked as it was first.
        if (texts_to_set.waiting(layout))
            texts_to_set.add_pending();
        // Cleared before the checks below, so that a return on the way leaves no half-valid record
        // for the next put to match.
        layout.mapping = 0;
        QPoint first;
        QRect box;
        if (!relative_device_points(layout, matrix, origin, points, first, box))
            return false;
        // Strokes reaching too far from their first point are drawn through
        // the painter.
        const QRect reach = box.translated(-first);
        if (reach.left() < -stroke_mask_reach || reach.right() > stroke_mask_reach
            || reach.top() < -stroke_mask_reach || reach.bottom() > stroke_mask_reach
            || width > stroke_mask_reach
            || !keeps_stroke_shapes(paint_pen, width, points, std::size_t(layout.dot_count)))
            return false;
        layout.m11 = matrix.m11();
        layout.m22 = matrix.m22();
        layout.dx = matrix.dx();
        layout.dy = matrix.dy();
        layout.pixel_origin = origin;
        layout.pixel_width = width;
        layout.pixel_cap = paint_pen.capStyle();
        layout.pixel_join = paint_pen.joinStyle();
        layout.device_first = first;
        layout.device_box = box;
        // The serial is raised before use, so the first one given is 1 and 0 stays free to mean
        // unmapped.
        layout.mapping = ++kept.mappings;
    }
    // Hairlines are clipped as lines where they cross the painter's reach:
    // only those wholly inside it are set here.
    if (width == 0
        && !wholly_inside(target->reach,
                          layout.device_box.translated(target->offset).adjusted(-2, -2, 2, 2)))
        return false;
    const QPoint at = layout.device_first + target->offset;
    const quint32 value = stored_value(paint_pen, target->image->format());
    // The union is set in a single colour, so texts of another colour must go out first. The flush
    // has to come before the new value is stored, as it draws with the old one.
    if (!texts_to_set.empty() && texts_to_set.value != value)
        flush();
    texts_to_set.value = value;
    if (same_place) {
        texts_to_set.add_later(layout, target->image->size(), at.x(), at.y());
        return true;
    }
    // The points are in a static buffer that the next put overwrites, so they are handed over at
    // once.
    if (texts_to_set.add_now(layout, paint_pen, width, points, std::size_t(layout.dot_count),
                             target->image->size(), at.x(), at.y()))
        return true;
    // The strokes were not taken, so the record is withdrawn; otherwise the next put would take
    // the unchanged path for them.
    layout.mapping = 0;
    return false;
}

// Links itself in front of the writer at work, which the destructor puts back; nested writers must
// therefore go in the reverse order of their making.
kept_ellipse_writer::kept_ellipse_writer(QPainter* painter_)
    : painter(painter_), caches(&current_caches()), target(std::make_unique<pixel_target>()),
      outer(caches->kept().ellipse_writer)
{
    usable = caches->reuse_pixels && painter->paintEngine()
             && painter->paintEngine()->type() == QPaintEngine::Raster
             && find_pixel_target(painter, *target);
    if (usable)
        caches->fit_window(target->image->size());
    // Registered even when not usable: put then returns false, and draw_ellipse falls back to the
    // painter rather than to the outer writer.
    caches->kept().ellipse_writer = this;
}

kept_ellipse_writer::~kept_ellipse_writer() { caches->kept().ellipse_writer = outer; }

bool kept_ellipse_writer::put(QPainter* on, const QRect& rect) const
{
    using namespace painter_parts;
    if (!usable || on != painter)
        return false;
    const int width = rect.width();
    const int height = rect.height();
    // An ellipse with a zero radius has an empty rectangle and is left to the painter, as is one
    // wider or higher than kept_ellipse_side.
    if (width < 1 || height < 1 || width > kept_ellipse_side || height > kept_ellipse_side
        || !placeable(rect.topLeft()))
        return false;
    // The painter as it was found: no clip or opacity set since, the same
    // whole-pixel offset, each pixel put as it is.
    const QTransform& transform = painter->deviceTransform();
    // Pixels set straight into the image bypass the painter's state, so that state is checked at
    // each put. The target's offset is in whole pixels, so a fractional translation fails the
    // comparison.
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
    // Runs count from the rectangle's top left, so one set serves every place: with at = (10, 20),
    // a run with y 3, left 2 and right 7 sets row 23 from 12 to 17.
    for (const stroke_run& run : ellipse_runs(width, height, filled, pen))
        writer.row(at.y() + run.y, at.x() + run.left, at.x() + run.right);
    return true;
}

void draw_ellipse(QPainter* painter, const QPoint& centre, int rx, int ry)
{
    // QPainter::drawEllipse's rectangle of a centre and radii.
    const QRect rect(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    const kept_ellipse_writer* writer = current_caches().kept().ellipse_writer;
    if (writer == nullptr || !writer->put(painter, rect))
        painter->drawEllipse(rect);
}
