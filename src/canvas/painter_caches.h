// What a paint_caches (painter.h) holds for the parts of the painter: the
// text layouts, the stroke shapes texts are stroked from (stroke_raster.h)
// and the union of the texts a layer puts, the masks of texts drawn in
// batches, the kept ellipse pixels, and the kept ellipse writer at work.
//
// Scratch that no picture depends on from one call to the next stays with
// the functions that use it, one for the program: the small canvas masks
// and ellipses are drawn in, the last few stored colour values, and the
// buffers the walks reuse.
#pragma once

#include "canvas/painter.h"
#include "canvas/painter_layouts.h"
#include "canvas/painter_masks.h"
#include "canvas/stroke_raster.h"

#include <vector>

struct paint_caches::parts {
    // The shapes of the texts laid out, by their text and kind, and the
    // layouts of the texts painted, by object (holding their shapes: the
    // shapes go after them).
    painter_parts::shared_layouts shared_layouts;
    painter_parts::layout_table text_layouts;
    // Where the plain paint (reuse_pixels off) lays each text out anew.
    painter_parts::text_layout plain_layout;
    painter_parts::plain_layout_store plain_store;
    // The texts kept_text_writer has put and not set yet.
    painter_parts::text_coverage texts_to_set;
    // The last serial given to a layout's mapping (text_layout).
    quint64 mappings = 0;
    // The masks of texts drawn in batches (put_text_masks), by the hash of
    // their strokes (stroke_hash).
    painter_parts::lru_keep<painter_parts::stroke_mask> stroke_masks;
    // A mask too large to keep, made for one use.
    painter_parts::stroke_mask unkept;
    // The pixels of the dots and strokes the masks are made of, by shape.
    stroke_shapes shapes;
    // The pixels of small ellipses, by their size and pen.
    painter_parts::lru_keep<painter_parts::ellipse_pixels> ellipses;
    painter_parts::ellipse_pixels unkept_ellipse;
    // The writer ellipses go through, while one is made.
    kept_ellipse_writer* ellipse_writer = nullptr;
};
