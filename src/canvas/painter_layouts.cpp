// Text layouts: see painter_layouts.h.
#include "canvas/painter_layouts.h"

#include "canvas/painter_caches.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/records.h"

namespace painter_parts {

namespace {

quint64 shape_hash(const QString& text, const text_kind& kind)
{
    const quint64 key = quint64(qHash(text)) ^ kind.font_generation << 32
                        ^ quint64(quint8(kind.height)) << 8 ^ quint64(quint8(kind.letter)) << 16
                        ^ quint64(kind.mirrored) << 24 ^ quint64(kind.italic) << 25
                        ^ quint64(kind.schematic) << 26;
    return (key * 0x9e3779b97f4a7c15ull) ^ (key >> 29);
}

}  // namespace

QPoint* shared_layouts::room(void* context, qsizetype count)
{
    return static_cast<shared_layouts*>(context)->points_for(count);
}

QPoint* shared_layouts::points_for(qsizetype count)
{
    if (count == 0)
        return nullptr;
    if (count > block_points) {
        long_runs_.push_back(std::make_unique<QPoint[]>(std::size_t(count)));
        return last_run_ = long_runs_.back().get();
    }
    const auto freed = free_runs_.find(count);
    if (freed != free_runs_.end() && !freed->second.empty()) {
        last_run_ = freed->second.back();
        freed->second.pop_back();
        return last_run_;
    }
    if (block_points - used_in_last_ < count) {
        blocks_.push_back(std::make_unique<QPoint[]>(std::size_t(block_points)));
        used_in_last_ = 0;
    }
    last_run_ = blocks_.back().get() + used_in_last_;
    used_in_last_ += count;
    return last_run_;
}

void shared_layouts::grow()
{
    std::vector<layout_shape*> old(std::max<std::size_t>(1024, 2 * slots_.size()), nullptr);
    old.swap(slots_);
    for (layout_shape* shape : old) {
        if (shape == nullptr)
            continue;
        std::size_t slot = slot_of(shape->hash);
        while (slots_[slot] != nullptr)
            slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = shape;
    }
}

void shared_layouts::drop(layout_shape* shape)
{
    // Out of the slots, the shapes after it in its probe run moved up where
    // their own slot lies at or before the gap.
    const std::size_t mask = slots_.size() - 1;
    std::size_t gap = slot_of(shape->hash);
    while (slots_[gap] != shape)
        gap = (gap + 1) & mask;
    for (std::size_t next = (gap + 1) & mask; slots_[next] != nullptr; next = (next + 1) & mask) {
        const std::size_t home = slot_of(slots_[next]->hash);
        if (((next - home) & mask) >= ((next - gap) & mask)) {
            slots_[gap] = slots_[next];
            gap = next;
        }
    }
    slots_[gap] = nullptr;
    --count_;
    const qsizetype count = shape->points.size();
    if (count > block_points) {
        const auto own = std::find_if(long_runs_.begin(), long_runs_.end(),
                                      [&](const std::unique_ptr<QPoint[]>& run) {
                                          return run.get() == shape->points.begin();
                                      });
        if (own != long_runs_.end())
            long_runs_.erase(own);
    } else if (count > 0) {
        free_runs_[count].push_back(shape->points.begin());
    }
    *shape = layout_shape();
    free_shapes_.push_back(shape);
}

void shared_layouts::clear()
{
    slots_.clear();
    count_ = 0;
    shape_blocks_.clear();
    shapes_made_ = 0;
    free_shapes_.clear();
    blocks_.clear();
    used_in_last_ = block_points;
    free_runs_.clear();
    long_runs_.clear();
}

layout_shape* shared_layouts::find_or_lay_out(const object_data* object, const QString& text,
                                              const text_kind& kind)
{
    const quint64 hash = shape_hash(text, kind);
    if (!slots_.empty()) {
        for (std::size_t slot = slot_of(hash); slots_[slot] != nullptr;
             slot = (slot + 1) & (slots_.size() - 1)) {
            layout_shape* shape = slots_[slot];
            if (shape->hash == hash && shape->kind == kind && shape->text == text)
                return shape;
        }
    }
    if (2 * (count_ + 1) > slots_.size())
        grow();
    layout_shape* shape = nullptr;
    if (!free_shapes_.empty()) {
        shape = free_shapes_.back();
        free_shapes_.pop_back();
    } else {
        if (shapes_made_ == shape_blocks_.size() * shapes_per_block)
            shape_blocks_.push_back(std::make_unique<layout_shape[]>(shapes_per_block));
        shape = &shape_blocks_.back()[shapes_made_++ % shapes_per_block];
    }
    shape->text = text;
    shape->kind = kind;
    shape->hash = hash;
    shape->owner = this;
    shape->refs = 0;
    int dot_count = 0;
    const qsizetype count = text_points(object, text, 0, 0, room, this, dot_count);
    shape->points = layout_points(count > 0 ? last_run_ : nullptr, count);
    shape->dot_count = dot_count;
    shape->bounds = points_box(shape->points.constData(), shape->points.constData() + count);
    std::size_t slot = slot_of(hash);
    while (slots_[slot] != nullptr)
        slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = shape;
    ++count_;
    return shape;
}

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
        std::vector<QPoint>& points = kept.plain_points;
        const auto room = [](void* context, qsizetype count) {
            std::vector<QPoint>& into = *static_cast<std::vector<QPoint>*>(context);
            into.resize(std::size_t(count));
            return into.data();
        };
        const qsizetype count = text_points(object, text, 0, 0, room, &points, layout.dot_count);
        layout.points = layout_points(points.data(), count);
        layout.bounds = points_box(points.data(), points.data() + count);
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
    layout_shape* shape = kept.shared_layouts.find_or_lay_out(object, text, kind);
    layout.points = shape->points;
    layout.dot_count = shape->dot_count;
    layout.bounds = shape->bounds;
    layout.shape = shape_ref(shape);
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
