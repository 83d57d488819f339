// paint_caches: the one home of what the painter keeps (painter.h).
#include "canvas/painter_caches.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"

#include <algorithm>

namespace {

// The bound of the text masks for a window of the pixels.
std::size_t window_mask_bound(std::size_t pixels)
{
    constexpr std::size_t per_pixel = 24;
    constexpr std::size_t least = std::size_t(4) << 20;
    constexpr std::size_t most = std::size_t(192) << 20;
    // Before any paint: that of a full-HD window.
    if (pixels == 0)
        pixels = std::size_t(1920) * 1080;
    return std::clamp(per_pixel * pixels, least, most);
}

}  // namespace

paint_caches::paint_caches() : parts_(std::make_unique<parts>())
{
    painter_parts::text_coverage& texts = parts_->texts_to_set;
    texts.shapes = &parts_->shapes;
    // The texts waiting for their union are stroked from their layouts
    // before any of those goes.
    parts_->text_layouts.evicting_context = &texts;
    parts_->text_layouts.before_evicting = [](void* context) {
        static_cast<painter_parts::text_coverage*>(context)->add_pending();
    };
}

paint_caches::~paint_caches() = default;

void paint_caches::reset()
{
    // The texts put and not set yet are stroked from their layouts first.
    parts_->texts_to_set.add_pending();
    parts_->texts_to_set.unions.clear();
    parts_->text_layouts.clear();
    parts_->shared_layouts.clear();
    parts_->plain_layout = painter_parts::text_layout();
    parts_->plain_store = painter_parts::plain_layout_store();
    parts_->stroke_masks.clear();
    parts_->unkept = painter_parts::stroke_mask();
    parts_->shapes.clear();
    parts_->ellipses.clear();
    parts_->unkept_ellipse = painter_parts::ellipse_pixels();
    hit_image = QImage();
}

std::size_t paint_caches::mask_bound() const
{
    return fixed_mask_bound_ != 0 ? fixed_mask_bound_ : window_mask_bound(window_pixels_);
}

void paint_caches::set_mask_bound(std::size_t bytes)
{
    fixed_mask_bound_ = bytes;
    fit_window(QSize());
}

void paint_caches::fit_window(const QSize& size)
{
    if (size.isValid())
        window_pixels_ = std::size_t(size.width()) * std::size_t(size.height());
    const std::size_t bound = mask_bound();
    parts_->stroke_masks.trim(bound);
    parts_->ellipses.trim(bound / painter_parts::ellipse_share);
}

std::size_t paint_caches::layout_bound() const { return parts_->text_layouts.bound(); }

void paint_caches::set_layout_bound(std::size_t layouts)
{
    parts_->text_layouts.set_bound(layouts);
}

std::size_t paint_caches::mask_bytes() const { return parts_->stroke_masks.bytes(); }

std::size_t paint_caches::ellipse_bytes() const { return parts_->ellipses.bytes(); }

std::size_t paint_caches::layout_count() const { return parts_->text_layouts.size(); }

quint64 paint_caches::evictions() const
{
    return parts_->stroke_masks.evictions() + parts_->ellipses.evictions()
           + parts_->text_layouts.evictions();
}

paint_caches& current_caches()
{
    if (current_view != nullptr)
        return current_view->caches();
    static paint_caches no_view;
    return no_view;
}
