// Text layouts: see painter_layouts.h.
#include "canvas/painter_layouts.h"

#include "canvas/painter_caches.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/records.h"

namespace painter_parts {

namespace {

const shared_layout& layout_shape(std::vector<shared_layout>& shared_layouts,
                                  const object_data* object, const QString& text,
                                  const text_kind& kind)
{
    constexpr std::size_t slot_count = 4096;
    if (shared_layouts.empty())
        shared_layouts.resize(slot_count);
    const quint64 key = quint64(qHash(text)) ^ kind.font_generation << 32
                        ^ quint64(quint8(kind.height)) << 8 ^ quint64(quint8(kind.letter)) << 16
                        ^ quint64(kind.mirrored) << 24 ^ quint64(kind.italic) << 25
                        ^ quint64(kind.schematic) << 26;
    shared_layout& shape = shared_layouts[std::size_t(key * 0x9e3779b97f4a7c15ull >> 52)];
    if (shape.kind == kind && shape.text == text && !shape.text.isNull())
        return shape;
    shape.text = text;
    shape.kind = kind;
    text_points(object, text, 0, 0, shape.points, shape.dot_count);
    shape.points.squeeze();
    shape.bounds = points_box(shape.points);
    return shape;
}

}  // namespace

text_layout& laid_out(const object_data* object, const QString& text)
{
    paint_caches& caches = current_caches();
    paint_caches::parts& kept = caches.kept();
    const bool on_sheet = current_view_is_schematic();
    const text_kind kind = text_kind::of(object, on_sheet);
    if (!caches.reuse_pixels) {
        // The plain paint keeps and shares nothing: a kept layout gone stale
        // shows against it.
        text_layout& layout = kept.plain_layout;
        layout = text_layout();
        layout.text = text;
        layout.kind = kind;
        text_points(object, text, 0, 0, layout.points, layout.dot_count);
        layout.bounds = points_box(layout.points);
        return layout;
    }
    const bool own_text = &text == &object->text.get();
    const quintptr key = reinterpret_cast<quintptr>(object) + (own_text ? 0 : 1);
    bool added = false;
    text_layout& layout = kept.text_layouts.find_or_add(key, added);
    if (!added && layout.laid_out_from(kind, text))
        return layout;
    // A text waiting for its union is stroked before its layout changes.
    if (kept.texts_to_set.waiting(layout))
        kept.texts_to_set.add_pending();
    layout.mapping = 0;
    layout.text = text;
    layout.kind = kind;
    const shared_layout& shape = layout_shape(kept.shared_layouts, object, text, kind);
    layout.points = shape.points;
    layout.dot_count = shape.dot_count;
    layout.bounds = shape.bounds;
    return layout;
}

void add_layout_strokes(const text_layout& layout, const QTransform& matrix, const QPoint& origin,
                        text_batch& batch)
{
    const QPoint* p = layout.points.constData();
    const QPoint* const dots_end = p + layout.dot_count;
    const std::size_t stroke_count = std::size_t(layout.points.size() - layout.dot_count) / 2;
    const std::size_t first_dot = batch.dots.size();
    const std::size_t first_line = batch.lines.size();
    batch.dots.resize(first_dot + std::size_t(layout.dot_count));
    batch.lines.resize(first_line + stroke_count);
    QPoint* dot = batch.dots.data() + first_dot;
    QLine* line = batch.lines.data() + first_line;
    QLine* const lines_end = line + stroke_count;
    if (matrix.type() <= QTransform::TxScale
        && maps_near(matrix, layout.bounds.translated(origin))) {
        // The same arithmetic as device_point, with the range checked once
        // for the whole text instead of at every point.
        const scaled_map map{matrix.m11(), matrix.dx(), matrix.m22(), matrix.dy()};
        for (; p != dots_end; ++p)
            *dot++ = map(origin + *p);
        for (; line != lines_end; p += 2)
            *line++ = QLine(map(origin + p[0]), map(origin + p[1]));
        batch.text_ends.emplace_back(batch.dots.size(), batch.lines.size());
        return;
    }
    for (; p != dots_end; ++p)
        *dot++ = device_point(matrix, origin + *p);
    for (; line != lines_end; p += 2)
        *line++ = QLine(device_point(matrix, origin + p[0]), device_point(matrix, origin + p[1]));
    batch.text_ends.emplace_back(batch.dots.size(), batch.lines.size());
}

}  // namespace painter_parts
