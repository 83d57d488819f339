// The union of the texts a layer's paint puts, stroked from their kept
// stroke shapes; text masks, the pixels the wide strokes of a text drawn in
// a batch cover, made once and kept by the strokes' device geometry; and
// the kept pixels of small ellipses (pads and drill holes).
#pragma once

#include "canvas/painter_pixels.h"
#include "canvas/stroke_raster.h"

#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;
class QTransform;
struct text_batch;

namespace painter_parts {

struct text_layout;

// The pixels a text's wide strokes cover, as the raster engine strokes them
// one by one with a pen: rows of runs (stroke_raster.h) relative to the
// text's first point (its first dot, else the start of its first stroke),
// kept with the strokes they came from in the same relative device pixels.
struct stroke_mask {
    int width = 0;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    std::size_t dot_count = 0;
    // The dots, then two points per stroke, relative to the first point.
    std::vector<QPoint> points;
    std::vector<stroke_run> runs;

    std::size_t bytes() const
    {
        return sizeof(*this) + 64 + points.capacity() * sizeof(QPoint)
               + runs.capacity() * sizeof(stroke_run);
    }
};

// Hands put(first, last) each run of set bits in the words from to to of a
// row (bit b of word d is pixel 64 d + b), left to right, runs that go on
// across words joined.
template <typename Put>
void for_each_bit_run(const quint64* row, int from, int to, Put put)
{
    int start = -1;
    int end = -1;
    for (int d = from; d <= to; ++d) {
        quint64 v = row[d];
        int b = 0;
        while (v != 0) {
            const int zeros = int(qCountTrailingZeroBits(v));
            b += zeros;
            v = zeros < 64 ? v >> zeros : 0;
            const int ones = v == ~quint64(0) ? 64 : int(qCountTrailingZeroBits(~v));
            const int x = 64 * d + b;
            if (start >= 0 && x == end + 1) {
                end = x + ones - 1;
            } else {
                if (start >= 0)
                    put(start, end);
                start = x;
                end = x + ones - 1;
            }
            b += ones;
            v = ones < 64 ? v >> ones : 0;
        }
    }
    if (start >= 0)
        put(start, end);
}

// Values kept by a 64-bit key within a bound of bytes (V::bytes() each),
// the least recently used going first when a new one needs room.  Values
// stay where they were made (their slots are a deque) and a slot is taken
// over by a new value when its own goes: the serial of a slot tells which
// value it holds (never 0 while it holds one, never given twice), so a
// pointer to a slot kept elsewhere is checked against the serial seen.
constexpr std::uint32_t no_slot = ~std::uint32_t(0);
template <class V>
struct lru_slot {
    V value;
    quint64 key = 0;
    quint64 serial = 0;
    std::uint32_t self = 0;
    std::uint32_t newer = no_slot;
    std::uint32_t older = no_slot;
};
template <class V>
class lru_keep {
public:
    using slot = lru_slot<V>;

    // The slot of the key, made the most recently used; null when none.
    slot* find(quint64 key)
    {
        const auto found = index_.find(key);
        if (found == index_.end())
            return nullptr;
        touch(found->second);
        return &slots_[found->second];
    }
    // Makes the slot the most recently used.
    void touch(const slot& kept) { touch(kept.self); }

    // Keeps the value under the key (replacing what was kept under it),
    // the least recently used going until it fits within the bound; null,
    // keeping nothing, for a value larger than the bound.
    slot* keep(quint64 key, V&& value, std::size_t bound)
    {
        const std::size_t bytes = value.bytes();
        const auto found = index_.find(key);
        if (found != index_.end())
            drop(found->second);
        if (bytes > bound)
            return nullptr;
        while (oldest_ != no_slot && bytes_ + bytes > bound) {
            drop(oldest_);
            ++evictions_;
        }
        std::uint32_t at;
        if (!free_.empty()) {
            at = free_.back();
            free_.pop_back();
        } else {
            at = std::uint32_t(slots_.size());
            slots_.emplace_back();
        }
        slot& kept = slots_[at];
        kept.value = std::move(value);
        kept.key = key;
        kept.serial = ++serials_;
        kept.self = at;
        link_newest(at);
        index_.emplace(key, at);
        bytes_ += bytes;
        return &kept;
    }
    // The least recently used go until the rest fit within the bound.
    void trim(std::size_t bound)
    {
        while (oldest_ != no_slot && bytes_ > bound) {
            drop(oldest_);
            ++evictions_;
        }
    }
    void clear()
    {
        index_.clear();
        slots_.clear();
        free_.clear();
        newest_ = oldest_ = no_slot;
        bytes_ = 0;
    }

    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return index_.size(); }
    // The values that went to make room, ever.
    quint64 evictions() const { return evictions_; }

private:
    void unlink(std::uint32_t at)
    {
        slot& kept = slots_[at];
        (kept.newer != no_slot ? slots_[kept.newer].older : newest_) = kept.older;
        (kept.older != no_slot ? slots_[kept.older].newer : oldest_) = kept.newer;
        kept.newer = kept.older = no_slot;
    }
    void link_newest(std::uint32_t at)
    {
        slot& kept = slots_[at];
        kept.older = newest_;
        kept.newer = no_slot;
        if (newest_ != no_slot)
            slots_[newest_].newer = at;
        newest_ = at;
        if (oldest_ == no_slot)
            oldest_ = at;
    }
    void touch(std::uint32_t at)
    {
        if (at == newest_)
            return;
        unlink(at);
        link_newest(at);
    }
    void drop(std::uint32_t at)
    {
        slot& kept = slots_[at];
        unlink(at);
        index_.erase(kept.key);
        bytes_ -= kept.value.bytes();
        kept.value = V();
        kept.serial = 0;
        free_.push_back(at);
    }

    std::unordered_map<quint64, std::uint32_t> index_;
    std::deque<slot> slots_;
    std::vector<std::uint32_t> free_;
    std::uint32_t newest_ = no_slot;
    std::uint32_t oldest_ = no_slot;
    std::size_t bytes_ = 0;
    quint64 serials_ = 0;
    quint64 evictions_ = 0;
};

// The union of the texts put since the last flush, one bit a pixel of
// the target image, set at once in one colour: texts of a board overlap
// one another many times over, and the bits of a stroke shape
// (stroke_raster.h) go in 64 pixels at a time.  Rows record the words they
// have set.
//
// A text mapped anew (at a new zoom, place or pen) goes into the bits at
// once, stroke shape by stroke shape, from the device points in hand: no
// mask is made of it.  A text drawn as at the last paint (its layout's
// mapping unchanged) waits in a list until the flush.  A union made from
// the same mappings at the same places of an image of the same size is the
// same set of pixels, so the last few unions are kept as their bits (the
// words each row set, a bit a pixel of the image at most however many
// texts overlap): a paint whose texts are all as before (the steady paint,
// and the paint after an edit that left a layer's texts alone) sets the
// kept bits without stroking anything; otherwise the waiting texts are
// stroked from their layouts then, or before those layouts move or change
// (add_pending).
struct text_coverage {
    // A text put: its layout while it waits to be stroked (null once it is
    // in the bits), the serial of the layout's mapping (never given twice:
    // it tells the device points), and the image pixel of its first point.
    struct put {
        const text_layout* layout;
        quint64 mapping;
        int x;
        int y;
        bool operator==(const put& other) const
        {
            return mapping == other.mapping && x == other.x && y == other.y;
        }
    };
    // The pixels of a union: of each row it covers, top to bottom, the
    // words from the first it set to the last, one after another in words.
    struct union_bits {
        struct row_words {
            int y;
            int first;
            int last;
        };
        std::vector<row_words> rows;
        std::vector<quint64> words;

        void clear()
        {
            rows.clear();
            words.clear();
        }
        // Sets the pixels through the writer, row by row, left to right.
        void set(const pixel_writer& writer) const
        {
            const quint64* at = words.data();
            for (const row_words& row : rows) {
                const int offset = 64 * row.first;
                for_each_bit_run(at, 0, row.last - row.first, [&](int first, int last) {
                    writer.row(row.y, offset + first, offset + last);
                });
                at += row.last - row.first + 1;
            }
        }
    };
    // A union made before: the image size and the texts it was made from,
    // and its pixels.
    struct kept_union {
        QSize size;
        std::vector<put> puts;
        union_bits pixels;
        quint64 used = 0;
    };
    static constexpr std::size_t kept_unions = 8;

    int words = 0;
    int rows = 0;
    std::vector<quint64> bits;
    // The rows and words that may hold set bits.
    int top = 0;
    int bottom = -1;
    int left_word = 0;
    int right_word = -1;
    quint32 value = 0;
    // The texts put since the last flush, into an image of the size; those
    // before added are in the bits, or were stroked at their put.
    std::vector<put> pending;
    QSize size;
    std::size_t added = 0;
    // Whether the bits hold texts stroked at their put, and whether they
    // hold pixels of a text the list does not tell (a union that may not be
    // kept).
    bool stroked = false;
    bool unlisted = false;
    std::vector<kept_union> unions;
    // Where the pixels of a union are gathered; it changes places with
    // those of the union it is kept as.
    union_bits gathered;
    quint64 flushes = 0;
    // The stroke shapes the texts are stroked from.
    stroke_shapes* shapes = nullptr;

    bool empty() const { return pending.empty() && !stroked; }

    // Whether the layout's text waits in the list.
    bool waiting(const text_layout& layout) const;

    // Puts the layout's text, as its last mapping placed it, with its first
    // point's pixel at (x, y) of an image of the size (that of every text
    // put until the flush).  The layout is read at the flush, or before it
    // moves or changes (add_pending).
    void add_later(text_layout& layout, const QSize& image, int x, int y);

    // Puts the layout's text from its device points, relative to the first
    // (relative_device_points), at the pen of the width, the first point's
    // pixel at (x, y) of an image of the size: stroked into the bits now.
    // False where a shape could not be drawn (the text is then drawn
    // otherwise; what went into the bits is of its pixels).
    bool add_now(const text_layout& layout, const QPen& pen, int width,
                 const std::vector<QPoint>& points, std::size_t dot_count, const QSize& image,
                 int x, int y);

    // Strokes the texts waiting into the bits: called before any of their
    // layouts moves or changes.
    void add_pending();

    // Sets the pixels of the union of the texts put through the writer and
    // forgets them.
    void flush(const pixel_writer& writer)
    {
        ++flushes;
        if (!stroked && added == 0) {
            for (kept_union& kept : unions) {
                if (kept.size == size && kept.puts == pending) {
                    kept.used = flushes;
                    kept.pixels.set(writer);
                    pending.clear();
                    return;
                }
            }
        }
        add_pending();
        gathered.clear();
        set_and_clear(writer, gathered);
        if (!unlisted) {
            kept_union* slot = nullptr;
            if (unions.size() < kept_unions) {
                slot = &unions.emplace_back();
            } else {
                slot = &*std::min_element(
                    unions.begin(), unions.end(),
                    [](const kept_union& a, const kept_union& b) { return a.used < b.used; });
            }
            std::swap(slot->pixels, gathered);
            slot->size = size;
            slot->puts = pending;
            slot->used = flushes;
        }
        pending.clear();
        added = 0;
        stroked = false;
        unlisted = false;
    }

    // Adds the bits with their first point's pixel at (x, y) of the image.
    // Only the words of the image a row reaches are visited: a text may
    // reach far beyond the image's sides.
    void add(const stroke_bits& mask, int x, int y)
    {
        const int left = x + mask.left;
        const int word = left >= 0 ? left / 64 : -((63 - left) / 64);
        const int shift = left - 64 * word;
        // Most shapes are a word wide and lie wholly inside the image.
        const int mask_top = y + mask.top;
        if (mask.row_words == 1 && word >= 0 && word + 1 < words && mask_top >= 0
            && mask_top + mask.rows <= rows) {
            const quint64* from = mask.words;
            quint64* to = bits.data() + std::size_t(mask_top) * std::size_t(words) + word;
            for (int r = 0; r < mask.rows; ++r, to += words) {
                const quint64 v = from[r];
                to[0] |= v << shift;
                if (shift != 0)
                    to[1] |= v >> (64 - shift);
            }
            top = qMin(top, mask_top);
            bottom = qMax(bottom, mask_top + mask.rows - 1);
            left_word = qMin(left_word, word);
            right_word = qMax(right_word, shift != 0 ? word + 1 : word);
            return;
        }
        // Image word d takes mask word d - word moved up by the shift and
        // the top of mask word d - word - 1 (with a shift).
        const int span = mask.row_words + (shift != 0 ? 1 : 0);
        const int low = qMax(word, 0);
        const int high = qMin(word + span, words) - 1;
        const int row_first = qMax(y + mask.top, 0);
        const int row_last = qMin(y + mask.top + mask.rows, rows) - 1;
        if (low > high || row_first > row_last)
            return;
        // Mask words k from k_low to k_high land on image words k + word.
        const int k_low = low - word;
        const int k_high = high - word;
        // The words k that are whole on both sides: k - 1 and k in the mask.
        const int inner_low = qMax(k_low, 1);
        const int inner_high = qMin(k_high, mask.row_words - 1);
        for (int row = row_first; row <= row_last; ++row) {
            const quint64* from =
                mask.words + std::size_t(row - y - mask.top) * std::size_t(mask.row_words);
            quint64* to = bits.data() + std::size_t(row) * words;
            if (shift == 0) {
                for (int k = k_low; k <= k_high; ++k)
                    to[k + word] |= from[k];
            } else {
                const auto at = [&](int k) {
                    quint64 v = 0;
                    if (k < mask.row_words)
                        v = from[k] << shift;
                    if (k > 0)
                        v |= from[k - 1] >> (64 - shift);
                    return v;
                };
                if (k_low < inner_low)
                    to[k_low + word] |= at(k_low);
                for (int k = inner_low; k <= inner_high; ++k)
                    to[k + word] |= (from[k] << shift) | (from[k - 1] >> (64 - shift));
                if (k_high > inner_high && k_high >= inner_low)
                    to[k_high + word] |= at(k_high);
            }
        }
        top = qMin(top, row_first);
        bottom = qMax(bottom, row_last);
        left_word = qMin(left_word, low);
        right_word = qMax(right_word, high);
    }

private:
    // Strokes the text's shapes into the bits with its first point at (x, y),
    // its points inside the box (in the bits' pixels).
    bool stroke(const QPen& pen, int width, const std::vector<QPoint>& points,
                std::size_t dot_count, int x, int y, const QRect& image_box);
    // Adds the pixels from (x, y) to (x + dx, y + dy), a line across, down
    // or at 45 degrees, both ends included.
    void add_line(int x, int y, int dx, int dy);
    // The same for a line whose pixels all lie inside the bits, leaving the
    // rows and words that hold set bits to the caller.
    void add_line_inside(int x, int y, int dx, int dy);

    void fit(const QSize& image)
    {
        const int w = (image.width() + 63) / 64;
        if (w == words && image.height() == rows)
            return;
        words = w;
        rows = image.height();
        bits.assign(std::size_t(words) * std::size_t(rows), 0);
        top = rows;
        bottom = -1;
        left_word = words;
        right_word = -1;
    }

    // Sets the pixels of the bits through the writer, gathering them, and
    // clears the bits.
    void set_and_clear(const pixel_writer& writer, union_bits& pixels)
    {
        for (int row = top; row <= bottom; ++row) {
            quint64* line = bits.data() + std::size_t(row) * words;
            // The words of the row from the first set to the last.
            int low = left_word;
            int high = right_word;
            while (low <= high && line[low] == 0)
                ++low;
            while (high >= low && line[high] == 0)
                --high;
            if (low > high)
                continue;
            for_each_bit_run(line, low, high,
                             [&](int first, int last) { writer.row(row, first, last); });
            pixels.rows.push_back(union_bits::row_words{row, low, high});
            pixels.words.insert(pixels.words.end(), line + low, line + high + 1);
            std::fill(line + low, line + high + 1, quint64(0));
        }
        top = rows;
        bottom = -1;
        left_word = words;
        right_word = -1;
    }
};

// Whether kept pixels (a mask's, a kept ellipse's) may be set from this
// device point: far out, the points they reach would leave the range of int.
inline bool placeable(const QPoint& p)
{
    constexpr int near = 1 << 24;
    return p.x() > -near && p.x() < near && p.y() > -near && p.y() < near;
}

// Texts whose strokes reach further than this many pixels from their first
// point (or of a wider pen) are drawn through the painter each time, not
// from kept pixels.
constexpr int stroke_mask_reach = 1 << 12;

// Ellipses up to this many pixels across and down are kept by their size.
constexpr int kept_ellipse_side = 64;

// The pixels of a kept ellipse (ellipse_runs).
struct ellipse_pixels {
    std::vector<stroke_run> runs;
    std::size_t bytes() const { return sizeof(*this) + 64 + runs.capacity() * sizeof(stroke_run); }
};
// The kept ellipse pixels may take this share of the text masks' bound.
constexpr std::size_t ellipse_share = 16;

// The mask of the strokes at the pen (the painter's, of the width): points
// relative to the first, with their hash (stroke_hash) and box.  Made when
// no kept one matches (kept in current_caches(), within its bound, the
// least recently used going first); null when they reach too far to keep.
const stroke_mask* mask_from(const QPen& pen, int width, const std::vector<QPoint>& points,
                             std::size_t dot_count, quint64 hash, const QRect& box);

// The pixels the raster engine sets for an ellipse in a rectangle of the
// size (at least a pixel each way) at a whole-pixel place, relative to the
// rectangle's top left, filled by a brush without a pen or outlined by the
// hairline pen without a brush.  The engine walks such an ellipse from its
// rectangle's size alone and moves the result to its place, so the pixels
// are the same wherever it lies; only what its clip cuts off differs.
const std::vector<stroke_run>& ellipse_runs(int width, int height, bool filled, const QPen& pen);

// Draws the texts of the batch, of a wide pen, from their masks where the
// painter writes into a 32-bit image in an opaque colour; returns false,
// drawing nothing, for other painters and pens.
bool put_text_masks(QPainter* painter, const text_batch& batch, int width);

// A layout's device points with its pen origin at origin, relative to the
// first of them (dots first, then two per stroke), the first point and the
// device box.  False when the first point lies too far out to place its
// pixels from.
bool relative_device_points(const text_layout& layout, const QTransform& matrix,
                            const QPoint& origin, std::vector<QPoint>& points, QPoint& first,
                            QRect& box);

}  // namespace painter_parts
