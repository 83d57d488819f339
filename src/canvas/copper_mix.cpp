/*
 * Mixes a painted layer straight into the memory of the image below it, clearing the layer on the
 * way. mix_onto checks that this is possible, cuts the layer into rectangles by the painter's
 * reach and the marked tiles, and passes them to exclude_and_clear, which goes row by row through
 * exclude_row. That runs the widest vector form first and leaves the remainder to narrower ones,
 * ending with exclusion() per pixel. The forms must agree with exclusion(), or results would
 * change along a row. For painted_tiles the order is reset, then marks while painting, then the
 * mix.
 */
#include "canvas/copper_mix.h"

#include "canvas/pixel_target.h"

#include <QRegion>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace copper_mix {

namespace {

// The vector forms below work in 16-bit lanes, two (SSE2) or four (AVX2)
// pixels per register, each channel as exclusion() computes it.  On an RGB32
// target every pixel is opaque, and so is the result: its alpha is not
// computed.
#if defined(__SSE2__)
template <bool opaque_target>
inline __m128i exclusion_lanes(__m128i d, __m128i s)
{
    const __m128i c255 = _mm_set1_epi16(255);
    // The largest product, 255 * 255 = 65025, fits a lane only as an unsigned number, hence the
    // logical shift below. With d = 200 and s = 100 the lane gives 300 - (20000 >> 7) = 144.
    const __m128i product = _mm_mullo_epi16(d, s);
    const __m128i colour =
        _mm_and_si128(_mm_sub_epi16(_mm_add_epi16(d, s), _mm_srli_epi16(product, 7)), c255);
    if (opaque_target)
        return colour;
    // Set from the highest lane down, so lanes 7 and 3 are chosen: the alpha of the two pixels,
    // whose bytes lie in memory as blue, green, red, alpha.
    const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i x = _mm_mullo_epi16(_mm_sub_epi16(c255, s), _mm_sub_epi16(c255, d));
    // Divides by 255 with rounding, without leaving 16 bits: the largest sum is 65025 + 254 + 128
    // = 65407. Alphas 128 and 64 give x = 127 * 191 = 24257, x255 = 95 and alpha 160.
    const __m128i x255 = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(0x80)), 8);
    const __m128i alpha = _mm_sub_epi16(c255, x255);
    return _mm_or_si128(_mm_and_si128(alpha_lanes, alpha), _mm_andnot_si128(alpha_lanes, colour));
}

template <bool opaque_target>
inline __m128i exclusion4(__m128i dest, __m128i source)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = exclusion_lanes<opaque_target>(_mm_unpacklo_epi8(dest, zero),
                                                       _mm_unpacklo_epi8(source, zero));
    const __m128i high = exclusion_lanes<opaque_target>(_mm_unpackhi_epi8(dest, zero),
                                                        _mm_unpackhi_epi8(source, zero));
    // Every lane is at most 255 here, so the saturating pack only narrows. In the opaque form the
    // alpha lanes went through the colour formula (255 with 255 gives 2), so the OR below must set
    // them to 255.
    const __m128i mixed = _mm_packus_epi16(low, high);
    return opaque_target ? _mm_or_si128(mixed, _mm_set1_epi32(static_cast<int>(0xff000000u)))
                         : mixed;
}

// Mixes and clears the 4-pixel blocks of [x, end) that hold a painted pixel.
template <bool opaque_target>
inline void exclude_blocks_sse2(quint32* dest, quint32* source, int x, int end)
{
    // end - x must be a multiple of 4, since each step loads and stores four whole pixels.
    const __m128i zero = _mm_setzero_si128();
    for (; x < end; x += 4) {
        auto* s = reinterpret_cast<__m128i*>(source + x);
        const __m128i block = _mm_loadu_si128(s);
        // The mask is 0xffff only when all four pixels are 0; a single painted one sends the block
        // to the mix.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(block, zero)) == 0xffff)
            continue;
        auto* d = reinterpret_cast<__m128i*>(dest + x);
        _mm_storeu_si128(d, exclusion4<opaque_target>(_mm_loadu_si128(d), block));
        _mm_storeu_si128(s, zero);
    }
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
#define TARNIX_COPPER_AVX2 1
template <bool opaque_target>
__attribute__((target("avx2"))) inline __m256i exclusion8(__m256i dest, __m256i source)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255);
    // The lambda is a function of its own and needs the target attribute repeated to use AVX2
    // intrinsics.
    auto lanes = [&](__m256i d, __m256i s) __attribute__((target("avx2")))
    {
        const __m256i product = _mm256_mullo_epi16(d, s);
        const __m256i colour = _mm256_and_si256(
            _mm256_sub_epi16(_mm256_add_epi16(d, s), _mm256_srli_epi16(product, 7)), c255);
        if (opaque_target)
            return colour;
        const __m256i alpha_lanes =
            _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
        const __m256i x = _mm256_mullo_epi16(_mm256_sub_epi16(c255, s), _mm256_sub_epi16(c255, d));
        const __m256i x255 = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), _mm256_set1_epi16(0x80)),
            8);
        const __m256i alpha = _mm256_sub_epi16(c255, x255);
        return _mm256_or_si256(_mm256_and_si256(alpha_lanes, alpha),
                               _mm256_andnot_si256(alpha_lanes, colour));
    };
    // Unpacking works inside each 128-bit half, so low holds pixels 0, 1, 4, 5 and high 2, 3, 6,
    // 7. The pack below works by halves too, which restores the order 0 to 7.
    const __m256i low = lanes(_mm256_unpacklo_epi8(dest, zero), _mm256_unpacklo_epi8(source, zero));
    const __m256i high =
        lanes(_mm256_unpackhi_epi8(dest, zero), _mm256_unpackhi_epi8(source, zero));
    const __m256i mixed = _mm256_packus_epi16(low, high);
    return opaque_target ? _mm256_or_si256(mixed, _mm256_set1_epi32(static_cast<int>(0xff000000u)))
                         : mixed;
}

// Mixes and clears [x, width) in groups of 32 pixels, skipping the groups
// with no painted pixel (mixing them whole changes nothing either, but costs
// the stores), then in blocks of 8; returns where it stopped.
template <bool opaque_target>
__attribute__((target("avx2"))) int exclude_blocks_avx2(quint32* dest, quint32* source, int x,
                                                        int width)
{
    const __m256i zero = _mm256_setzero_si256();
    for (; x + 32 <= width; x += 32) {
        auto* s = reinterpret_cast<__m256i*>(source + x);
        const __m256i s0 = _mm256_loadu_si256(s);
        const __m256i s1 = _mm256_loadu_si256(s + 1);
        const __m256i s2 = _mm256_loadu_si256(s + 2);
        const __m256i s3 = _mm256_loadu_si256(s + 3);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(s0, s1), _mm256_or_si256(s2, s3));
        if (_mm256_testz_si256(any, any))
            continue;
        auto* d = reinterpret_cast<__m256i*>(dest + x);
        _mm256_storeu_si256(d, exclusion8<opaque_target>(_mm256_loadu_si256(d), s0));
        _mm256_storeu_si256(d + 1, exclusion8<opaque_target>(_mm256_loadu_si256(d + 1), s1));
        _mm256_storeu_si256(d + 2, exclusion8<opaque_target>(_mm256_loadu_si256(d + 2), s2));
        _mm256_storeu_si256(d + 3, exclusion8<opaque_target>(_mm256_loadu_si256(d + 3), s3));
        for (int i = 0; i < 4; ++i)
            _mm256_storeu_si256(s + i, zero);
    }
    // Fewer than 32 pixels remain, so at most three blocks follow, mixed without a test for paint.
    for (; x + 8 <= width; x += 8) {
        auto* s = reinterpret_cast<__m256i*>(source + x);
        auto* d = reinterpret_cast<__m256i*>(dest + x);
        _mm256_storeu_si256(
            d, exclusion8<opaque_target>(_mm256_loadu_si256(d), _mm256_loadu_si256(s)));
        _mm256_storeu_si256(s, zero);
    }
    return x;
}

bool has_avx2()
{
    // The processor is asked once, on the first call. The AVX2 functions are compiled for that
    // instruction set whatever the rest of the build uses, so they may run only after this returns
    // true.
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif

// One row: mixes width source pixels onto dest and clears them.  A cleared
// source pixel mixes to the destination unchanged, so blocks with any
// painted pixel are mixed whole.
template <bool opaque_target>
void exclude_row(quint32* dest, quint32* source, int width)
{
    // A row of 47 pixels with AVX2 goes 0 to 31 as a group and 32 to 39 as a block; SSE2 then
    // takes 40 to 43 and the last loop 44 to 46.
    int x = 0;
#if defined(TARNIX_COPPER_AVX2)
    if (has_avx2())
        x = exclude_blocks_avx2<opaque_target>(dest, source, x, width);
#endif
#if defined(__SSE2__)
    const int blocks_end = x + (width - x) / 4 * 4;
    exclude_blocks_sse2<opaque_target>(dest, source, x, blocks_end);
    x = blocks_end;
#endif
    for (; x < width; ++x) {
        if (source[x] != 0) {
            dest[x] = exclusion(dest[x], source[x]);
            source[x] = 0;
        }
    }
}

}  // namespace

void exclude_and_clear(QImage& target, const QPoint& offset, QImage& layer, const QRect& area)
{
    if (area.isEmpty())
        return;
    // bits() detaches a shared image, so both pointers are fetched once, before any row is
    // written.
    uchar* const target_bits = target.bits();
    uchar* const layer_bits = layer.bits();
    const qsizetype target_stride = target.bytesPerLine();
    const qsizetype layer_stride = layer.bytesPerLine();
    const bool opaque = target.format() == QImage::Format_RGB32;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        quint32* s = reinterpret_cast<quint32*>(layer_bits + y * layer_stride) + area.left();
        quint32* d = reinterpret_cast<quint32*>(target_bits + (y + offset.y()) * target_stride)
                     + area.left() + offset.x();
        if (opaque)
            exclude_row<true>(d, s, area.width());
        else
            exclude_row<false>(d, s, area.width());
    }
}

void painted_tiles::reset(const QSize& size)
{
    size_ = size;
    // Rounded up so that a partial tile at the right or bottom edge gets its own mark: 100 x 20
    // pixels make 2 columns and 2 rows.
    columns_ = (size.width() + tile_width - 1) / tile_width;
    rows_ = (size.height() + tile_height - 1) / tile_height;
    all_ = false;
    marks_.assign(std::size_t(columns_) * std::size_t(rows_), 0);
}

void painted_tiles::mark(const QRect& box)
{
    // Clipping keeps the tile indexes inside marks_, also for boxes with negative coordinates.
    const QRect inside = box & QRect(QPoint(0, 0), size_);
    if (inside.isEmpty())
        return;
    const int first_column = inside.left() / tile_width;
    // right() is the last pixel inside, not one past it: a box at x = 60, 10 wide, ends at 69 and
    // marks columns 0 and 1.
    const int last_column = inside.right() / tile_width;
    for (int row = inside.top() / tile_height; row <= inside.bottom() / tile_height; ++row) {
        quint8* line = marks_.data() + std::size_t(row) * std::size_t(columns_);
        std::fill(line + first_column, line + last_column + 1, quint8(1));
    }
}

bool mix_onto(QPainter* painter, QImage& layer, const painted_tiles* painted)
{
    // These tests come before any write, so the caller can still composite the untouched layer. A
    // shared layer is refused because bits() would have to copy it.
    if (layer.format() != QImage::Format_ARGB32_Premultiplied || layer.devicePixelRatio() != 1.0
        || !layer.isDetached())
        return false;
    pixel_target target;
    if (!find_pixel_target(painter, target))
        return false;
    QRegion mixed;
    const QRect placed = layer.rect().translated(target.offset);
    for (const QRect& rect : target.reach) {
        // Intersected in target pixels, then moved back to layer pixels. With offset (10, 5), a
        // 100 x 50 layer and a reach of 60 x 40 at (0, 0), area is 50 x 35 at (0, 0).
        const QRect area = (rect & placed).translated(-target.offset);
        // Marks made for another image size would name the wrong pixels, so they are ignored and
        // the whole area is read.
        if (painted != nullptr && !painted->all() && painted->size() == layer.size()) {
            painted->each_run([&](const QRect& run) {
                // A run outside area gives an empty rectangle, which exclude_and_clear skips.
                exclude_and_clear(*target.image, target.offset, layer, run & area);
            });
        } else {
            exclude_and_clear(*target.image, target.offset, layer, area);
        }
        // The whole area counts as done even when only marked tiles were read, as the others hold
        // 0 already.
        mixed += area;
    }
    // Parts of the layer beyond the reach were neither mixed nor cleared; their paint would
    // otherwise show up in the next layer.
    if (mixed != QRegion(layer.rect()))
        layer.fill(0);
    return true;
}

}  // namespace copper_mix
