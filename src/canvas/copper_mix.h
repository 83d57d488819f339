// Mixing of a copper layer, painted alone into an image, onto the picture
// below it by Exclusion, as the raster engine's CompositionMode_Exclusion
// does, but without its passes over the whole image: only the pixels the
// layer covers are mixed, and the layer image is left cleared for the next
// layer.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

#include <vector>

class QPainter;

namespace copper_mix {

// One pixel of the raster engine's Exclusion at full opacity: a premultiplied
// source pixel over a 32-bit destination pixel (RGB32 or premultiplied
// ARGB32).  Per colour channel d + s - (d * s) / 128 (rounded down, kept to
// eight bits); alpha 255 - (255 - sa) * (255 - da) / 255.  A fully
// transparent source leaves the destination as it is.
inline quint32 exclusion(quint32 dest, quint32 source)
{
    auto op = [](quint32 d, quint32 s) { return (d + s - ((d * s) >> 7)) & 0xffu; };
    const quint32 r = op((dest >> 16) & 0xffu, (source >> 16) & 0xffu);
    const quint32 g = op((dest >> 8) & 0xffu, (source >> 8) & 0xffu);
    const quint32 b = op(dest & 0xffu, source & 0xffu);
    const quint32 x = (255u - (source >> 24)) * (255u - (dest >> 24));
    const quint32 a = 255u - ((x + (x >> 8) + 0x80u) >> 8);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Mixes the pixels of layer inside area (in layer pixels) onto target, the
// layer's top left pixel lying on target pixel offset, and sets every layer
// pixel inside area to 0.  area must lie inside both images (after the
// offset); layer is premultiplied ARGB32, target RGB32 or premultiplied
// ARGB32, both detached.
void exclude_and_clear(QImage& target, const QPoint& offset, QImage& layer, const QRect& area);

// Where a layer image was painted, in tiles of 64 x 16 pixels: whoever paints
// into the image marks a box around everything it draws, so that the mix
// reads only the tiles marked (a copper layer covers a small part of the
// view, and reading the whole image twice a paint costs more than mixing).
class painted_tiles {
public:
    static constexpr int tile_width = 64;
    static constexpr int tile_height = 16;

    // An image of the size with nothing painted.
    void reset(const QSize& size);
    // Something was painted inside the box (image pixels; clipped to it).
    void mark(const QRect& box);
    // Something was painted that no box tells.
    void mark_all() { all_ = true; }
    bool all() const { return all_; }
    const QSize& size() const { return size_; }
    // Hands each run of marked tiles along a row of tiles to take, as the
    // rectangle of image pixels it covers, clipped to the image.
    template <typename Take>
    void each_run(Take take) const
    {
        for (int row = 0; row < rows_; ++row) {
            const quint8* line = marks_.data() + std::size_t(row) * std::size_t(columns_);
            for (int column = 0; column < columns_;) {
                if (line[column] == 0) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column < columns_ && line[column] != 0)
                    ++column;
                take(QRect(first * tile_width, row * tile_height, (column - first) * tile_width,
                           tile_height)
                     & QRect(QPoint(0, 0), size_));
            }
        }
    }

private:
    QSize size_;
    int columns_ = 0;
    int rows_ = 0;
    bool all_ = true;
    std::vector<quint8> marks_;
};

// Mixes the whole of layer (premultiplied ARGB32, device pixel ratio 1) onto
// the painter at logical (0, 0), as drawImage in CompositionMode_Exclusion
// would, and clears layer to 0.  Returns false, changing nothing, when the
// painter does not paint straight into a 32-bit image in whole pixels (other
// paint engines, pixel ratios, transforms, clipping, opacity): the caller
// then composites through the painter.  With painted (for an image of the
// layer's size), only its marked tiles are read: every other pixel of the
// layer must be 0.
bool mix_onto(QPainter* painter, QImage& layer, const painted_tiles* painted = nullptr);

}  // namespace copper_mix
