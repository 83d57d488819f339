// Text layouts: a text's dots and strokes laid out once at (0, 0) and kept
// by object between paints, shared by texts of the same string and kind,
// and the mapping of their points to device pixels.
#pragma once

#include "model/vector_font.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

struct object_data;
struct text_batch;

namespace painter_parts {

// floor(v + 0.5) for |v| < 2^30, as round_half_up gives it there, without
// its care for the values beyond the int range.
inline int round_half_up_near(double v)
{
    const double w = v + 0.5;
    const int i = static_cast<int>(w);
    return i - (static_cast<double>(i) > w ? 1 : 0);
}

// A scene coordinate through the scale and offset of a matrix without
// rotation or shear: the arithmetic QTransform::map does.
inline double scaled(double scale, double offset, int value) { return scale * value + offset; }

// Points through a matrix without rotation or shear whose results the
// caller knows to lie well inside the int range.
struct scaled_map {
    double sx, dx, sy, dy;
    QPoint operator()(const QPoint& p) const
    {
        return QPoint(round_half_up_near(scaled(sx, dx, p.x())),
                      round_half_up_near(scaled(sy, dy, p.y())));
    }
};

// Whether every point of the box (a null box has none) maps through the
// matrix without rotation or shear to well inside the int range: the
// mapping is monotonic, so its corners tell.
inline bool maps_near(const QTransform& matrix, const QRect& box)
{
    if (box.isNull())
        return true;
    constexpr double limit = 1 << 30;
    for (const double v : {scaled(matrix.m11(), matrix.dx(), box.left()),
                           scaled(matrix.m11(), matrix.dx(), box.right()),
                           scaled(matrix.m22(), matrix.dy(), box.top()),
                           scaled(matrix.m22(), matrix.dy(), box.bottom())}) {
        if (!(v > -limit && v < limit))
            return false;
    }
    return true;
}

// Runs of values in large blocks, a run that goes handed to the next run
// of as many: what the text layouts keep takes no allocation of its own
// per text.
template <class T>
class run_store {
public:
    // Room for the count values (null for none).
    T* take(qsizetype count)
    {
        if (count <= 0)
            return nullptr;
        if (count > block_size) {
            long_runs_.push_back(std::make_unique<T[]>(std::size_t(count)));
            return long_runs_.back().get();
        }
        const auto freed = free_.find(count);
        if (freed != free_.end() && !freed->second.empty()) {
            T* run = freed->second.back();
            freed->second.pop_back();
            return run;
        }
        if (block_size - used_in_last_ < count) {
            blocks_.push_back(std::make_unique<T[]>(std::size_t(block_size)));
            used_in_last_ = 0;
        }
        T* run = blocks_.back().get() + used_in_last_;
        used_in_last_ += count;
        return run;
    }
    // Gives a run taken back.
    void give_back(T* run, qsizetype count)
    {
        if (count <= 0)
            return;
        if (count > block_size) {
            const auto own =
                std::find_if(long_runs_.begin(), long_runs_.end(),
                             [&](const std::unique_ptr<T[]>& held) { return held.get() == run; });
            if (own != long_runs_.end())
                long_runs_.erase(own);
            return;
        }
        free_[count].push_back(run);
    }
    void clear()
    {
        blocks_.clear();
        used_in_last_ = block_size;
        free_.clear();
        long_runs_.clear();
    }

private:
    static constexpr qsizetype block_size = qsizetype(1) << 14;
    std::vector<std::unique_ptr<T[]>> blocks_;
    qsizetype used_in_last_ = block_size;
    std::unordered_map<qsizetype, std::vector<T*>> free_;
    std::vector<std::unique_ptr<T[]>> long_runs_;
};

// Values that never move while kept, made in blocks, those that go made
// over to the next ones.
template <class T>
class block_pool {
public:
    T* make()
    {
        if (!free_.empty()) {
            T* value = free_.back();
            free_.pop_back();
            return value;
        }
        if (made_ == blocks_.size() * per_block)
            blocks_.push_back(std::make_unique<T[]>(per_block));
        return &blocks_.back()[made_++ % per_block];
    }
    void give_back(T* value)
    {
        *value = T();
        free_.push_back(value);
    }
    void clear()
    {
        blocks_.clear();
        made_ = 0;
        free_.clear();
    }

private:
    static constexpr std::size_t per_block = 256;
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t made_ = 0;
    std::vector<T*> free_;
};

// Values by their hash (T::hash), probed in turn; a value is looked for
// with a test of its own.
template <class T>
class hashed_set {
public:
    template <class Same>
    T* find(quint64 hash, Same same) const
    {
        if (slots_.empty())
            return nullptr;
        for (std::size_t slot = slot_of(hash); slots_[slot] != nullptr; slot = next(slot)) {
            if (slots_[slot]->hash == hash && same(*slots_[slot]))
                return slots_[slot];
        }
        return nullptr;
    }
    void insert(T* value)
    {
        if (2 * (count_ + 1) > slots_.size()) {
            std::vector<T*> old(std::max<std::size_t>(256, 2 * slots_.size()), nullptr);
            old.swap(slots_);
            for (T* kept : old) {
                if (kept != nullptr)
                    place(kept);
            }
        }
        place(value);
        ++count_;
    }
    void erase(const T* value)
    {
        // The values after it in its probe run move up where their own slot
        // lies at or before the gap.
        std::size_t gap = slot_of(value->hash);
        while (slots_[gap] != value)
            gap = next(gap);
        for (std::size_t at = next(gap); slots_[at] != nullptr; at = next(at)) {
            const std::size_t home = slot_of(slots_[at]->hash);
            if (((at - home) & mask()) >= ((at - gap) & mask())) {
                slots_[gap] = slots_[at];
                gap = at;
            }
        }
        slots_[gap] = nullptr;
        --count_;
    }
    void clear()
    {
        slots_.clear();
        count_ = 0;
    }
    std::size_t size() const { return count_; }

private:
    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t slot_of(quint64 hash) const { return std::size_t(hash) & mask(); }
    std::size_t next(std::size_t slot) const { return (slot + 1) & mask(); }
    void place(T* value)
    {
        std::size_t slot = slot_of(value->hash);
        while (slots_[slot] != nullptr)
            slot = next(slot);
        slots_[slot] = value;
    }
    std::vector<T*> slots_;
    std::size_t count_ = 0;
};

// A glyph's dots and stroke ends placed for one kind of text (the dots
// first), relative to the pen origin, with their box; kept while a shape
// shows it.
struct placed_glyph {
    const QPoint* points = nullptr;
    int dot_count = 0;
    int end_count = 0;
    QRect box;
    text_kind kind;
    const char_glyph* glyph = nullptr;
    quint64 hash = 0;
    int refs = 0;
};

// A character of a layout: its pen origin and its glyph placed.
struct layout_char {
    QPoint origin;
    const placed_glyph* glyph = nullptr;
};

// The characters of a layout.
struct layout_chars {
    layout_char* first = nullptr;
    layout_char* last = nullptr;
    layout_char* begin() const { return first; }
    layout_char* end() const { return last; }
};

// A layout's points: each character's dots, then two points per stroke of
// each character (text_strokes' order), each a point of its glyph moved by
// the character's origin.
class layout_points {
public:
    layout_points() = default;
    layout_points(layout_char* chars, int char_count, qsizetype point_count)
        : chars_(chars), char_count_(char_count), point_count_(point_count)
    {
    }
    qsizetype size() const { return point_count_; }
    bool isEmpty() const { return point_count_ == 0; }
    layout_chars chars() const { return {chars_, chars_ + char_count_}; }
    // Hands put(offset, points, count) the runs of points in order: the
    // points are to be moved by the offset.
    template <class Put>
    void for_each_run(Put put) const
    {
        for (const layout_char& c : chars()) {
            if (c.glyph->dot_count > 0)
                put(c.origin, c.glyph->points, c.glyph->dot_count);
        }
        for (const layout_char& c : chars()) {
            if (c.glyph->end_count > 0)
                put(c.origin, c.glyph->points + c.glyph->dot_count, c.glyph->end_count);
        }
    }
    // The first point (a layout with points only).
    QPoint first() const
    {
        for (const layout_char& c : chars()) {
            if (c.glyph->dot_count > 0)
                return c.origin + c.glyph->points[0];
        }
        for (const layout_char& c : chars()) {
            if (c.glyph->end_count > 0)
                return c.origin + c.glyph->points[c.glyph->dot_count];
        }
        return QPoint();
    }
    // The points, in order.
    void copy_to(QPoint* out) const
    {
        for_each_run([&](const QPoint& offset, const QPoint* p, int count) {
            for (int i = 0; i < count; ++i)
                *out++ = offset + p[i];
        });
    }

private:
    layout_char* chars_ = nullptr;
    int char_count_ = 0;
    qsizetype point_count_ = 0;
};

class shared_layouts;

// The characters of a text and kind laid out at (0, 0), with the count of
// their dots and their box, shared by every layout of that text and kind
// while one holds it (shape_ref).
struct layout_shape {
    QString text;
    text_kind kind;
    quint64 hash = 0;
    layout_points points;
    int dot_count = 0;
    QRect bounds;
    int refs = 0;
    shared_layouts* owner = nullptr;
};

// A hold on a shape: the shape goes once no layout holds it.
class shape_ref {
public:
    shape_ref() = default;
    explicit shape_ref(layout_shape* shape) : shape_(shape) { hold(); }
    shape_ref(const shape_ref& other) : shape_(other.shape_) { hold(); }
    shape_ref(shape_ref&& other) noexcept : shape_(other.shape_) { other.shape_ = nullptr; }
    shape_ref& operator=(shape_ref other) noexcept
    {
        std::swap(shape_, other.shape_);
        return *this;
    }
    ~shape_ref() { release(); }
    layout_shape* get() const { return shape_; }

private:
    void hold()
    {
        if (shape_)
            ++shape_->refs;
    }
    void release();
    layout_shape* shape_ = nullptr;
};

// Where the plain paint lays a text out for one use: its own glyphs,
// shared with nothing kept.
struct plain_layout_store {
    std::vector<QPoint> points;
    std::vector<placed_glyph> glyphs;
    std::vector<layout_char> chars;
};

// The shapes of the texts laid out, by their text and kind, and the glyphs
// they show, placed once for each kind: the texts of a board repeat
// (values, pad numbers) and share a few dozen glyphs at a few heights and
// orientations, and a shape or glyph met here is shared instead of laid out
// again.  A shape keeps only its characters (an origin and a glyph each);
// a glyph goes once no shape shows it.
class shared_layouts {
public:
    shared_layouts() = default;
    shared_layouts(const shared_layouts&) = delete;
    shared_layouts& operator=(const shared_layouts&) = delete;

    // The shape of the text and kind, laid out from the object when none is
    // kept.
    layout_shape* find_or_lay_out(const object_data* object, const QString& text,
                                  const text_kind& kind);
    // Called once no layout holds the shape: it goes.
    void drop(layout_shape* shape);
    // Forgets every shape and glyph (no layout may hold a shape).
    void clear();

    std::size_t size() const { return shapes_.size(); }
    std::size_t glyph_count() const { return glyphs_.size(); }

private:
    placed_glyph* glyph_of(const text_kind& kind, const laid_char& c);

    hashed_set<layout_shape> shapes_;
    block_pool<layout_shape> shape_pool_;
    hashed_set<placed_glyph> glyphs_;
    block_pool<placed_glyph> glyph_pool_;
    run_store<QPoint> points_;
    run_store<layout_char> chars_;
    std::vector<laid_char> laid_;
};

inline void shape_ref::release()
{
    if (shape_ && --shape_->refs == 0)
        shape_->owner->drop(shape_);
    shape_ = nullptr;
}

// A text's dots and strokes laid out at (0, 0) (the dots first, then two
// points per stroke) with their box, and what they were laid out from.
struct text_layout {
    QString text;
    text_kind kind;
    layout_points points;
    int dot_count = 0;
    QRect bounds;
    // The shape the points are of (none for a layout made for one use).
    shape_ref shape;
    // How the text was last drawn by a kept_text_writer: the matrix,
    // origin and pen it was mapped with, where its first point fell and the
    // box of its device points, under a serial of the mapping (never given
    // twice; 0 before the first and once the layout changed).  While one of
    // the writer's texts waits for its union, waiting is that union's flush
    // count plus one (text_coverage).
    double m11 = 0, m22 = 0, dx = 0, dy = 0;
    QPoint pixel_origin;
    int pixel_width = -1;
    Qt::PenCapStyle pixel_cap = Qt::RoundCap;
    Qt::PenJoinStyle pixel_join = Qt::RoundJoin;
    QPoint device_first;
    QRect device_box;
    quint64 mapping = 0;
    quint64 waiting = 0;
    // When the table of layouts last looked it up.
    quint64 used = 0;

    bool laid_out_from(const text_kind& of, const QString& from) const
    {
        return kind == of
               && (text.constData() == from.constData() ? text.size() == from.size()
                                                        : text == from);
    }
};

// The layouts of the texts painted, by object (a pin's number by the
// object's address plus one).  An entry is laid out again whenever what it
// was laid out from differs, so an entry left by an object that is gone,
// or whose address a new object took, is never drawn stale.
//
// The keys sit in one table, probed in turn from their hash, beside where
// their layout is; the layouts stay where they were made (in blocks) while
// they are kept, so growing the table moves none, and those that go are
// emptied and made over to the texts laid out next.  A board's first paint looks up every text
// once. When the table is half full, the layouts not looked up within the last as many look-ups as
// it holds go (those of texts gone, or no longer painted: a paint looks up each text it shows, so
// the texts of the paint under way and of the one before stay, however many were laid out since the
// table last grew); when more than a quarter of it were, it grows to twice its size instead (four
// times when all were: a first paint is filling it), up to its bound, where the least recently
// looked up go until a quarter is left.
class layout_table {
public:
    // The layout under the key, made empty (and added set) when there was
    // none.
    text_layout& find_or_add(quintptr key, bool& added)
    {
        added = false;
        if (keys_.empty())
            make_slots(std::min(initial_slots, most_slots_));
        ++uses_;
        std::size_t slot = slot_of(key);
        while (keys_[slot] != 0) {
            if (keys_[slot] == key) {
                layouts_[slot]->used = uses_;
                return *layouts_[slot];
            }
            slot = (slot + 1) & (keys_.size() - 1);
        }
        if (count_ >= keys_.size() / 2) {
            make_room();
            // The look-up starts again: it counts once.
            --uses_;
            return find_or_add(key, added);
        }
        added = true;
        keys_[slot] = key;
        text_layout* layout = nullptr;
        if (free_.empty()) {
            if (made_ == store_.size() * layouts_per_block)
                store_.push_back(std::make_unique<text_layout[]>(layouts_per_block));
            layout = &store_.back()[made_++ % layouts_per_block];
        } else {
            layout = free_.back();
            free_.pop_back();
        }
        ++count_;
        layouts_[slot] = layout;
        layout->used = uses_;
        return *layout;
    }

    // At most this many layouts are kept (at least 2), from the next time
    // the table makes room on.
    void set_bound(std::size_t layouts)
    {
        std::size_t count = 4;
        while (count / 2 < layouts)
            count *= 2;
        most_slots_ = count;
    }
    std::size_t bound() const { return most_slots_ / 2; }
    std::size_t size() const { return count_; }
    // The layouts that went while still among the recently looked up, ever.
    quint64 evictions() const { return evictions_; }
    void clear()
    {
        keys_.clear();
        layouts_.clear();
        store_.clear();
        made_ = 0;
        free_.clear();
        count_ = 0;
    }
    // Called with the context before layouts go to make room.
    void (*before_evicting)(void* context) = nullptr;
    void* evicting_context = nullptr;

private:
    static constexpr std::size_t initial_slots = std::size_t(1) << 12;
    static constexpr std::size_t default_most_slots = std::size_t(1) << 21;

    std::size_t slot_of(quintptr key) const
    {
        return std::size_t((quint64(key) * 0x9e3779b97f4a7c15ull) >> 20) & (keys_.size() - 1);
    }
    void make_slots(std::size_t count)
    {
        keys_.assign(count, 0);
        layouts_.assign(count, nullptr);
    }
    void make_room()
    {
        // The slots of the layouts looked up within the last as many
        // look-ups as the table holds.
        std::vector<std::size_t> live;
        const quint64 recent = count_;
        for (std::size_t slot = 0; slot < keys_.size(); ++slot) {
            if (keys_[slot] != 0 && uses_ - layouts_[slot]->used <= recent)
                live.push_back(slot);
        }
        std::size_t size = keys_.size();
        // A table every layout of which is still looked up (a first paint
        // filling it) grows four times over: it is filling up.
        if (live.size() > size / 4 && size < most_slots_)
            size *= live.size() == count_ ? 4 : 2;
        size = std::min(size, most_slots_);
        if (live.size() > size / 4) {
            const std::size_t keep = size / 4;
            std::nth_element(live.begin(), live.begin() + std::ptrdiff_t(keep), live.end(),
                             [&](std::size_t a, std::size_t b) {
                                 return layouts_[a]->used > layouts_[b]->used;
                             });
            evictions_ += live.size() - keep;
            live.resize(keep);
        }
        if (live.size() < count_ && before_evicting)
            before_evicting(evicting_context);
        // The layouts kept stay where they are; those that go are emptied
        // and made over to the texts laid out next.
        if (live.size() < count_) {
            std::vector<char> kept(keys_.size(), 0);
            for (const std::size_t slot : live)
                kept[slot] = 1;
            for (std::size_t slot = 0; slot < keys_.size(); ++slot) {
                if (keys_[slot] != 0 && !kept[slot]) {
                    *layouts_[slot] = text_layout();
                    free_.push_back(layouts_[slot]);
                }
            }
        }
        std::vector<quintptr> old_keys;
        std::vector<text_layout*> old_layouts;
        old_keys.swap(keys_);
        old_layouts.swap(layouts_);
        make_slots(size);
        for (const std::size_t old : live) {
            std::size_t slot = slot_of(old_keys[old]);
            while (keys_[slot] != 0)
                slot = (slot + 1) & (keys_.size() - 1);
            keys_[slot] = old_keys[old];
            layouts_[slot] = old_layouts[old];
        }
        count_ = live.size();
    }

    std::vector<quintptr> keys_;  // 0: a free slot (no key is 0)
    std::vector<text_layout*> layouts_;
    // Where the layouts live, in blocks: they never move while kept.
    static constexpr std::size_t layouts_per_block = 256;
    std::vector<std::unique_ptr<text_layout[]>> store_;
    std::size_t made_ = 0;
    std::vector<text_layout*> free_;
    std::size_t count_ = 0;
    std::size_t most_slots_ = default_most_slots;
    quint64 uses_ = 0;
    quint64 evictions_ = 0;
};

// A text laid out at (0, 0) from text_strokes: they give each point as the
// pen origin plus an offset, so a layout at (x, y) is this one moved by it.
text_layout& laid_out(const object_data* object, const QString& text);

// The text laid out into the store, for one use.
void lay_out_plain(const object_data* object, const QString& text, plain_layout_store& store,
                   text_layout& layout);

// The device strokes of a layout with its pen origin at origin, added to the
// batch as one text.
void add_layout_strokes(const text_layout& layout, const QTransform& matrix, const QPoint& origin,
                        text_batch& batch);

}  // namespace painter_parts
