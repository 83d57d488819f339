#include "canvas/stroke_raster.h"

#include <algorithm>
#include <cstdlib>
#include <list>
#include <unordered_map>
#include <utility>

namespace {

// A dot or stroke's shape: the pen's width, cap and join, whether it is a
// dot, and the vector from its first point to its second, in one key.
// Strokes reaching further than kept_shape_reach pixels are drawn with the
// rest of their text instead.
constexpr int kept_shape_reach = 1 << 14;

quint64 shape_key(const QPen& pen, int width, bool dot, const QPoint& vector)
{
    const auto field = [](int v) { return quint64(quint32(v + kept_shape_reach)) & 0xffff; };
    return field(vector.x()) | field(vector.y()) << 16 | quint64(quint32(width)) << 32
           | quint64(pen.capStyle() >> 4 & 0xf) << 48 | quint64(pen.joinStyle() >> 6 & 0xf) << 52
           | quint64(dot) << 56;
}

}  // namespace

// The shapes by key, the most recently used first in the list.
struct stroke_shapes::table {
    struct kept_shape {
        quint64 key;
        // Relative to the shape's first point.
        std::vector<stroke_run> runs;
        // The same as rows of words (stroke_bits), made from the runs.
        std::vector<quint64> words;
        stroke_bits bits;

        std::size_t bytes() const
        {
            return sizeof(*this) + 64 + runs.capacity() * sizeof(stroke_run)
                   + words.capacity() * sizeof(quint64);
        }
        void make_bits()
        {
            bits = stroke_bits();
            words.clear();
            if (runs.empty())
                return;
            int low = runs.front().left, high = runs.front().right;
            for (const stroke_run& run : runs) {
                low = qMin(low, run.left);
                high = qMax(high, run.right);
            }
            bits.left = low;
            bits.top = runs.front().y;
            bits.rows = runs.back().y - bits.top + 1;
            bits.row_words = (high - low) / 64 + 1;
            words.assign(std::size_t(bits.rows) * std::size_t(bits.row_words), 0);
            for (const stroke_run& run : runs) {
                quint64* row = words.data() + std::size_t(run.y - bits.top) * bits.row_words;
                for (int x = run.left - low; x <= run.right - low;) {
                    const int bit = x % 64;
                    const int n = qMin(64 - bit, run.right - low - x + 1);
                    row[x / 64] |= (n == 64 ? ~quint64(0) : (quint64(1) << n) - 1) << bit;
                    x += n;
                }
            }
            words.shrink_to_fit();
            bits.words = words.data();
        }
    };
    std::list<kept_shape> order;
    std::unordered_map<quint64, std::list<kept_shape>::iterator> by_key;
    std::size_t bytes = 0;
    stroke_shapes::counts counts;
    // The shapes last found, by a few bits of their key: a text's strokes
    // repeat a few dozen shapes, found here without the map.
    struct recent_shape {
        quint64 key = 0;
        std::list<kept_shape>::iterator at;
        bool held = false;
    };
    static constexpr int recent_bits = 10;
    std::vector<recent_shape> recent = std::vector<recent_shape>(std::size_t(1) << recent_bits);

    static std::size_t recent_slot(quint64 key)
    {
        return std::size_t((key * 0x9e3779b97f4a7c15ull) >> (64 - recent_bits));
    }
    void forget_recent(quint64 key)
    {
        recent_shape& entry = recent[recent_slot(key)];
        if (entry.held && entry.key == key)
            entry = recent_shape();
    }

    // The shape, drawn when not kept: null when the drawer fails.
    const kept_shape* find_or_draw(const QPen& pen, int width, bool dot, const QPoint& vector,
                                   stroke_drawer draw, std::size_t limit)
    {
        const quint64 key = shape_key(pen, width, dot, vector);
        recent_shape& entry = recent[recent_slot(key)];
        if (entry.held && entry.key == key) {
            ++counts.found;
            if (entry.at != order.begin())
                order.splice(order.begin(), order, entry.at);
            return &*entry.at;
        }
        const auto found = by_key.find(key);
        if (found != by_key.end()) {
            ++counts.found;
            order.splice(order.begin(), order, found->second);
            entry = recent_shape{key, found->second, true};
            return &*found->second;
        }
        static std::vector<QPoint> points;
        points.assign({QPoint(0, 0)});
        if (!dot)
            points.push_back(vector);
        const QRect box = QRect(QPoint(qMin(0, vector.x()), qMin(0, vector.y())),
                                QPoint(qMax(0, vector.x()), qMax(0, vector.y())));
        static kept_shape drawn;
        drawn.key = key;
        if (!draw(pen, width, points, dot ? 1 : 0, box, drawn.runs))
            return nullptr;
        drawn.make_bits();
        ++counts.drawn;
        const std::size_t size = drawn.bytes();
        if (size > limit)
            return &drawn;
        while (bytes + size > limit && !order.empty()) {
            bytes -= order.back().bytes();
            by_key.erase(order.back().key);
            forget_recent(order.back().key);
            order.pop_back();
        }
        order.push_front(std::move(drawn));
        drawn.runs = std::vector<stroke_run>();
        drawn.words = std::vector<quint64>();
        by_key.emplace(key, order.begin());
        recent[recent_slot(key)] = recent_shape{key, order.begin(), true};
        bytes += size;
        counts.kept = order.size();
        return &order.front();
    }
};
stroke_shapes::stroke_shapes() : table_(std::make_unique<table>()) {}

stroke_shapes::~stroke_shapes() = default;

std::size_t stroke_shapes::bytes() const { return table_->bytes; }

stroke_shapes::counts stroke_shapes::statistics() const { return table_->counts; }

void stroke_shapes::clear()
{
    table_->order.clear();
    table_->by_key.clear();
    std::fill(table_->recent.begin(), table_->recent.end(), table::recent_shape());
    table_->bytes = 0;
    table_->counts = counts();
}

bool keeps_stroke_shapes(const QPen& pen, int width, const std::vector<QPoint>& points,
                         std::size_t dot_count)
{
    if (pen.capStyle() != Qt::RoundCap || width >= kept_shape_reach || points.empty())
        return false;
    for (std::size_t i = dot_count; i + 1 < points.size(); i += 2) {
        const QPoint v = points[i + 1] - points[i];
        if (std::abs(v.x()) >= kept_shape_reach || std::abs(v.y()) >= kept_shape_reach)
            return false;
    }
    return true;
}

const stroke_bits* stroke_shape_bits(const QPen& pen, int width, bool dot, const QPoint& vector,
                                     stroke_drawer draw, stroke_shapes& shapes)
{
    const auto* shape = shapes.kept().find_or_draw(pen, width, dot, vector, draw, shapes.limit);
    return shape ? &shape->bits : nullptr;
}

bool kept_stroke_runs(const QPen& pen, int width, const std::vector<QPoint>& points,
                      std::size_t dot_count, stroke_drawer draw, stroke_shapes& shapes,
                      std::vector<stroke_run>& runs)
{
    if (!keeps_stroke_shapes(pen, width, points, dot_count))
        return false;
    // Every dot's and stroke's runs, placed.
    static std::vector<stroke_run> placed;
    placed.clear();
    stroke_shapes::table& table = shapes.kept();
    int top = 0, bottom = -1;
    bool any = false;
    for (std::size_t i = 0; i < points.size(); i += i < dot_count ? 1 : 2) {
        const bool dot = i < dot_count;
        const QPoint at = points[i];
        const auto* kept = table.find_or_draw(pen, width, dot, dot ? QPoint() : points[i + 1] - at,
                                              draw, shapes.limit);
        if (!kept)
            return false;
        const std::vector<stroke_run>* shape = &kept->runs;
        if (shape->empty())
            continue;
        const int first = shape->front().y + at.y();
        const int last = shape->back().y + at.y();
        top = any ? qMin(top, first) : first;
        bottom = any ? qMax(bottom, last) : last;
        any = true;
        for (const stroke_run& run : *shape)
            placed.push_back(stroke_run{run.y + at.y(), run.left + at.x(), run.right + at.x()});
    }
    // Sorted by row (counted, then placed), by left end within a row (a
    // row holds a run or two of each of a few strokes), and joined where
    // they overlap or touch; joined in a kept vector, then held in one of
    // their size (a first paint makes thousands of masks).
    static std::vector<int> row_starts;
    static std::vector<stroke_run> sorted;
    static std::vector<stroke_run> joined;
    joined.clear();
    if (any) {
        const std::size_t rows = std::size_t(bottom - top + 1);
        row_starts.assign(rows + 1, 0);
        for (const stroke_run& run : placed)
            ++row_starts[std::size_t(run.y - top) + 1];
        for (std::size_t r = 0; r < rows; ++r)
            row_starts[r + 1] += row_starts[r];
        sorted.resize(placed.size());
        for (const stroke_run& run : placed)
            sorted[std::size_t(row_starts[std::size_t(run.y - top)]++)] = run;
        // row_starts[r] is now where row r + 1 begins.
        std::size_t begin = 0;
        for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t end = std::size_t(row_starts[r]);
            for (std::size_t i = begin + 1; i < end; ++i) {
                const stroke_run run = sorted[i];
                std::size_t j = i;
                for (; j > begin && sorted[j - 1].left > run.left; --j)
                    sorted[j] = sorted[j - 1];
                sorted[j] = run;
            }
            const std::size_t row_start = joined.size();
            for (std::size_t i = begin; i < end; ++i) {
                const stroke_run& run = sorted[i];
                if (joined.size() > row_start && run.left <= joined.back().right + 1)
                    joined.back().right = qMax(joined.back().right, run.right);
                else
                    joined.push_back(run);
            }
            begin = end;
        }
    }
    runs.assign(joined.cbegin(), joined.cend());
    return true;
}
