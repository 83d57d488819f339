// The pixels a raster painter writes into, for the few hot paths that set
// them directly instead of through the painter: a 32-bit image reached with
// a whole-pixel offset, without clipping or opacity of the painter's own.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QVector>

class QPainter;

struct pixel_target {
    // The RGB32 or premultiplied ARGB32 image the painter paints into.
    QImage* image = nullptr;
    // The image pixel of the painter's logical (0, 0).
    QPoint offset;
    // The image pixels the painter may change (its system clip, e.g. the
    // exposed region of a widget, inside the image), in image pixels.
    QVector<QRect> reach;
};

// Fills target and returns true when the painter is a raster painter that
// writes straight into a detached RGB32 or premultiplied ARGB32 image, moved
// by whole pixels only (no scaling, no device pixel ratio), with no clip set
// on the painter and full opacity; returns false otherwise.
bool find_pixel_target(QPainter* painter, pixel_target& target);
