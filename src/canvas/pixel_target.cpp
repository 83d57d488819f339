/*
 * Vets a painter in a chain of early exits, from engine to device to image to painter state, and
 * fills the caller's target only once every check has passed.
 */
#include "canvas/pixel_target.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <cmath>

namespace {

// The bound keeps the later casts to int in range; infinities and NaN fail too.
bool whole(qreal v) { return std::floor(v) == v && std::abs(v) < (1 << 24); }

}  // namespace

bool find_pixel_target(QPainter* painter, pixel_target& target)
{
    QPaintEngine* engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto* image = static_cast<QImage*>(device);
    // Non-const access to a shared QImage copies its pixels first, so direct writes would miss the
    // buffer the engine paints into.
    if ((image->format() != QImage::Format_RGB32
         && image->format() != QImage::Format_ARGB32_Premultiplied)
        || !image->isDetached())
        return false;
    if (painter->hasClipping() || painter->opacity() != 1.0)
        return false;
    const QTransform& transform = painter->deviceTransform();
    if (transform.type() > QTransform::TxTranslate || !whole(transform.dx())
        || !whole(transform.dy()))
        return false;

    target.image = image;
    target.offset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    // The engine paints only inside its system clip, when it has one.
    const QRegion system_clip = engine->systemClip();
    // A clip wholly outside the image leaves reach empty, and the result is still true.
    const QRegion reach =
        system_clip.isEmpty() ? QRegion(image->rect()) : system_clip & image->rect();
    target.reach.clear();
    for (const QRect& rect : reach)
        target.reach.append(rect);
    return true;
}
