// Text layouts: see painter_layouts.h.
#include "canvas/painter_layouts.h"

#include "canvas/painter_caches.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/records.h"

namespace painter_parts {

namespace {

// The bits of the value mixed through the whole word.
quint64 mixed(quint64 v)
{
    // Shifts folded in by exclusive or and multiplications by odd constants can both be undone, so
    // different keys keep different results while every input bit spreads over the word.
    v ^= v >> 30;
    v *= 0xbf58476d1ce4e5b9ull;
    v ^= v >> 27;
    v *= 0x94d049bb133111ebull;
    return v ^ (v >> 31);
}

quint64 shape_hash(const QString& text, const text_kind& kind)
{
    // The fields may overlap the text's hash, and height and letter give only their low 8 bits. A
    // clash does no harm, since find_or_lay_out compares the full kind and text.
    const quint64 key = quint64(qHash(text)) ^ kind.font_generation << 32
                        ^ quint64(quint8(kind.height)) << 8 ^ quint64(quint8(kind.letter)) << 16
                        ^ quint64(kind.mirrored) << 24 ^ quint64(kind.italic) << 25
                        ^ quint64(kind.schematic) << 26;
    return mixed(key);
}

}  // namespace

// Finds the character's points for this kind or copies them into the pools. It does not count a
// reference: find_or_lay_out does that once the characters are laid out.
placed_glyph* shared_layouts::glyph_of(const text_kind& kind, const laid_char& c)
{
    const quint64 key = quint64(reinterpret_cast<quintptr>(c.glyph)) ^ kind.font_generation << 40
                        ^ quint64(quint8(kind.height)) << 48 ^ quint64(quint8(kind.letter)) << 56
                        ^ quint64(kind.mirrored) << 3 ^ quint64(kind.italic) << 4
                        ^ quint64(kind.schematic) << 5;
    const quint64 hash = mixed(key);
    // The hash only narrows the search; the glyph's address and the whole kind decide.
    placed_glyph* glyph = glyphs_.find(
        hash, [&](const placed_glyph& g) { return g.glyph == c.glyph && g.kind == kind; });
    if (glyph)
        return glyph;
    glyph = glyph_pool_.make();
    glyph->kind = kind;
    glyph->glyph = c.glyph;
    glyph->hash = hash;
    glyph->dot_count = int(c.dots->size());
    glyph->end_count = int(c.ends->size());
    // One run holds the dots first and the stroke ends after them. add_layout_strokes finds the
    // ends by skipping dot_count points, so this order must stay.
    QPoint* points = points_.take(glyph->dot_count + glyph->end_count);
    std::copy(c.dots->cbegin(), c.dots->cend(), points);
    std::copy(c.ends->cbegin(), c.ends->cend(), points + glyph->dot_count);
    glyph->points = points;
    // Kept with the glyph, so that lay_out_chars can join boxes per character without walking the
    // points again.
    glyph->box = points_box(points, points + glyph->dot_count + glyph->end_count);
    glyphs_.insert(glyph);
    return glyph;
}

namespace {

// Lays the characters out into the chars given (as many as there are
// characters with points), with the count of their points, dots and box.
template <class Glyph_of>
void lay_out_chars(const std::vector<laid_char>& laid, layout_char* chars, Glyph_of glyph_of,
                   qsizetype& point_count, int& dot_count, QRect& bounds)
{
    point_count = 0;
    dot_count = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
    for (const laid_char& c : laid) {
        // Characters without points, such as a blank, take no place in chars. The test must stay
        // the exact opposite of the one in chars_with_points, which sizes the array for
        // find_or_lay_out.
        if (c.dots->isEmpty() && c.ends->isEmpty())
            continue;
        const placed_glyph* glyph = glyph_of(c);
        *chars++ = layout_char{c.origin, glyph};
        const QRect& box = glyph->box;
        // Every character that gets here has at least one point, so a count of 0 marks the first,
        // whose box starts the bounds. A box spanning x 1 to 5 at origin x 12 covers 13 to 17.
        if (point_count == 0) {
            left = box.left() + c.origin.x();
            top = box.top() + c.origin.y();
            right = box.right() + c.origin.x();
            bottom = box.bottom() + c.origin.y();
        } else {
            left = qMin(left, box.left() + c.origin.x());
            top = qMin(top, box.top() + c.origin.y());
            right = qMax(right, box.right() + c.origin.x());
            bottom = qMax(bottom, box.bottom() + c.origin.y());
        }
        point_count += glyph->dot_count + glyph->end_count;
        dot_count += glyph->dot_count;
    }
    if (point_count == 0) {
        bounds = null_box();
        return;
    }
    bounds.setCoords(left, top, right, bottom);
}

int chars_with_points(const std::vector<laid_char>& laid)
{
    return int(std::count_if(laid.cbegin(), laid.cend(), [](const laid_char& c) {
        return !c.dots->isEmpty() || !c.ends->isEmpty();
    }));
}

}  // namespace

// Objects with the same text and kind get the same shape, so nothing in it may depend on one
// object's place.
layout_shape* shared_layouts::find_or_lay_out(const object_data* object, const QString& text,
                                              const text_kind& kind)
{
    const quint64 hash = shape_hash(text, kind);
    if (layout_shape* shape = shapes_.find(hash, [&](const layout_shape& other) {
            return other.kind == kind && other.text == text;
        }))
        return shape;
    layout_shape* shape = shape_pool_.make();
    shape->text = text;
    shape->kind = kind;
    shape->hash = hash;
    shape->owner = this;
    // Laid out from (0, 0); the object's own origin is added when the points are mapped.
    text_chars(object, text, 0, 0, laid_);
    const int char_count = chars_with_points(laid_);
    layout_char* chars = chars_.take(char_count);
    qsizetype point_count = 0;
    lay_out_chars(
        laid_, chars, [&](const laid_char& c) { return glyph_of(kind, c); }, point_count,
        shape->dot_count, shape->bounds);
    // References are counted per character, not per shape: a text with the same glyph twice adds 2
    // to it, and drop takes 2 away again.
    for (const layout_char& c : layout_chars{chars, chars + char_count})
        ++const_cast<placed_glyph*>(c.glyph)->refs;
    shape->points = layout_points(chars, char_count, point_count);
    shapes_.insert(shape);
    return shape;
}

// Undoes find_or_lay_out: the shape leaves the table, its characters release their glyphs, and the
// storage returns to the pools it came from.
void shared_layouts::drop(layout_shape* shape)
{
    shapes_.erase(shape);
    const layout_chars chars = shape->points.chars();
    for (const layout_char& c : chars) {
        placed_glyph* glyph = const_cast<placed_glyph*>(c.glyph);
        // At the last reference the glyph leaves the table before its storage is given back, and
        // its points go first because their count is read from the glyph.
        if (--glyph->refs == 0) {
            glyphs_.erase(glyph);
            points_.give_back(const_cast<QPoint*>(glyph->points),
                              glyph->dot_count + glyph->end_count);
            glyph_pool_.give_back(glyph);
        }
    }
    chars_.give_back(chars.first, chars.last - chars.first);
    shape_pool_.give_back(shape);
}

// Reference counts are not followed here, everything goes at once. Layouts still holding shapes
// must be emptied before, as paint_caches::reset does.
void shared_layouts::clear()
{
    shapes_.clear();
    shape_pool_.clear();
    glyphs_.clear();
    glyph_pool_.clear();
    points_.clear();
    chars_.clear();
}

// The layout points into the store, so it holds good until the store is used for the next text.
void lay_out_plain(const object_data* object, const QString& text, plain_layout_store& store,
                   text_layout& layout)
{
    static std::vector<laid_char> laid;
    text_chars(object, text, 0, 0, laid);
    // Room for every glyph first: the characters point at them.
    std::size_t points = 0;
    for (const laid_char& c : laid)
        points += std::size_t(c.dots->size() + c.ends->size());
    store.points.resize(points);
    store.glyphs.resize(laid.size());
    store.chars.resize(laid.size());
    std::size_t point = 0;
    std::size_t next_glyph = 0;
    qsizetype point_count = 0;
    lay_out_chars(
        laid, store.chars.data(),
        [&](const laid_char& c) {
            placed_glyph& glyph = store.glyphs[next_glyph++];
            // The store's vectors are reused, so whatever an earlier text left in this glyph is
            // wiped first.
            glyph = placed_glyph();
            QPoint* at = store.points.data() + point;
            glyph.points = at;
            glyph.dot_count = int(c.dots->size());
            glyph.end_count = int(c.ends->size());
            std::copy(c.dots->cbegin(), c.dots->cend(), at);
            std::copy(c.ends->cbegin(), c.ends->cend(), at + glyph.dot_count);
            point += std::size_t(glyph.dot_count + glyph.end_count);
            glyph.box = points_box(at, at + glyph.dot_count + glyph.end_count);
            return &glyph;
        },
        point_count, layout.dot_count, layout.bounds);
    // The callback runs once per character with points, so next_glyph is also the number of chars
    // filled, which may be less than the room made.
    layout.points = layout_points(store.chars.data(), int(next_glyph), point_count);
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
        // One layout serves every plain text, so a reference returned earlier shows the new text
        // after this.
        layout = text_layout();
        layout.text = text;
        layout.kind = kind;
        lay_out_plain(object, text, kept.plain_store, layout);
        return layout;
    }
    // A text is the object's own by address, not by content. Other texts of the object share a
    // second entry at the address plus 1, which is no other object's address because objects are
    // aligned; two such texts drawn in turn are set up anew each time.
    const bool own_text = &text == &object->text.get();
    const quintptr key = reinterpret_cast<quintptr>(object) + (own_text ? 0 : 1);
    bool added = false;
    text_layout& layout = kept.text_layouts.find_or_add(key, added);
    // Returned with its mapping untouched, which lets kept_text_writer::put recognise a text drawn
    // as before.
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
    // The points copied above refer to the shape's characters, so the layout has to hold the shape
    // for as long as it has them.
    layout.shape = shape_ref(shape);
    return layout;
}

void add_layout_strokes(const text_layout& layout, const QTransform& matrix, const QPoint& origin,
                        text_batch& batch)
{
    // What is not a dot is a stroke end, two to a stroke: 9 points with 1 dot make 4 strokes.
    const std::size_t stroke_count = std::size_t(layout.points.size() - layout.dot_count) / 2;
    const std::size_t first_dot = batch.dots.size();
    const std::size_t first_line = batch.lines.size();
    // Both lists get their full size before the pointers into them are taken, since growing them
    // later could move the storage.
    batch.dots.resize(first_dot + std::size_t(layout.dot_count));
    batch.lines.resize(first_line + stroke_count);
    QPoint* dot = batch.dots.data() + first_dot;
    QLine* line = batch.lines.data() + first_line;
    // Each character's dots, then each one's strokes (two points each).
    const auto add = [&](auto map) {
        for (const layout_char& c : layout.points.chars()) {
            const QPoint at = origin + c.origin;
            const QPoint* p = c.glyph->points;
            for (const QPoint* const end = p + c.glyph->dot_count; p != end; ++p)
                *dot++ = map(at + *p);
        }
        for (const layout_char& c : layout.points.chars()) {
            const QPoint at = origin + c.origin;
            const QPoint* p = c.glyph->points + c.glyph->dot_count;
            for (const QPoint* const end = p + c.glyph->end_count; p != end; p += 2)
                *line++ = QLine(map(at + p[0]), map(at + p[1]));
        }
    };
    // The quick map handles scale and translation alone, and only while the whole text lies in the
    // range maps_near accepts; rotated or far-off texts go point by point through device_point.
    if (matrix.type() <= QTransform::TxScale
        && maps_near(matrix, layout.bounds.translated(origin))) {
        // The same arithmetic as device_point, with the range checked once
        // for the whole text instead of at every point.
        add(scaled_map{matrix.m11(), matrix.dx(), matrix.m22(), matrix.dy()});
    } else {
        add([&](const QPoint& p) { return device_point(matrix, p); });
    }
    // The ends are running totals, added even for a text without points so that entries match
    // texts: 2 dots and 5 strokes, then 3 strokes, give (2, 5) and (2, 8).
    batch.text_ends.emplace_back(batch.dots.size(), batch.lines.size());
}

}  // namespace painter_parts
