#include "model/vector_font.h"

#include "model/documents.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/tables.h"

#include <QLine>

#include <array>
#include <deque>
#include <memory>
#include <vector>

QHash<int, char_glyph*> vector_font;
QVector<QPoint> stroke_dots;
QVector<QPoint> stroke_segments;
quint64 vector_font_generation = 0;
bool vector_font_edited = false;

namespace {

// The glyph a character is drawn with: its own, else '?', else none.
const char_glyph* glyph_for(QChar c)
{
    const char_glyph* glyph = vector_font.value(c.unicode(), nullptr);
    if (!glyph)
        glyph = vector_font.value('?', nullptr);
    return glyph;
}

int advance_of(QChar c)
{
    const char_glyph* glyph = glyph_for(c);
    return glyph ? glyph->advance : 0;
}

// Offset of the glyph-grid offset (a, b) in the scene for the orientation
// letter and mirror flag.  Sheets draw 'L' and 'B' readable, like 'R' and 'T'.
QPoint orient(char letter, bool mirrored, bool schematic, int a, int b)
{
    if (schematic) {
        if (letter == orientation::left)
            letter = orientation::right;
        else if (letter == orientation::bottom)
            letter = orientation::top;
    }
    switch (letter) {
    case orientation::right: return mirrored ? QPoint(-a, b) : QPoint(a, b);
    case orientation::left: return mirrored ? QPoint(a, -b) : QPoint(-a, -b);
    case orientation::top: return mirrored ? QPoint(b, a) : QPoint(b, -a);
    case orientation::bottom: return mirrored ? QPoint(-b, -a) : QPoint(-b, a);
    default: return QPoint(0, 0);
    }
}

// The dots and stroke ends of the glyphs of the characters below 128 placed
// for one height, orientation, mirror, slant and kind of document, relative
// to the pen origin: the texts of a board share a few of these, and placing
// every point of every glyph again costs more than the texts' own points.
struct glyph_placement {
    text_kind kind;
    bool in_use = false;
    struct placed {
        bool ready = false;
        const char_glyph* glyph = nullptr;
        QVector<QPoint> dots;
        QVector<QPoint> ends;
    };
    std::array<placed, 128> glyphs;
};

// The placements of the kinds of text met, one slot a hash of the kind
// (taken over by a kind that comes to it next): a board's texts come in
// a few dozen kinds, interleaved part by part, so that a handful kept by
// least recent use would place every glyph again at almost every text.
glyph_placement& placement_for(const object_data* object, bool on_sheet)
{
    constexpr std::size_t slot_count = 256;
    static std::array<std::unique_ptr<glyph_placement>, slot_count> kept;
    const text_kind kind = text_kind::of(object, on_sheet);
    const quint64 key = kind.font_generation << 32 ^ quint64(quint8(kind.height))
                        ^ quint64(quint8(kind.letter)) << 8 ^ quint64(kind.mirrored) << 16
                        ^ quint64(kind.italic) << 17 ^ quint64(kind.schematic) << 18;
    std::unique_ptr<glyph_placement>& slot =
        kept[std::size_t((key * 0x9e3779b97f4a7c15ull) >> 56) % slot_count];
    if (!slot)
        slot = std::make_unique<glyph_placement>();
    else if (slot->in_use && slot->kind == kind)
        return *slot;
    slot->kind = kind;
    slot->in_use = true;
    for (glyph_placement::placed& glyph : slot->glyphs)
        glyph.ready = false;
    return *slot;
}

}  // namespace

void vector_font_changed() { ++vector_font_generation; }

text_kind text_kind::of(const object_data* object, bool on_sheet)
{
    text_kind kind;
    kind.font_generation = vector_font_generation;
    kind.height = object->text_height;
    kind.letter = object->textposition;
    kind.mirrored = object->textmirror != 0;
    kind.italic = object->italic != 0;
    kind.schematic = on_sheet;
    return kind;
}

void clear_vector_font()
{
    qDeleteAll(vector_font);
    vector_font.clear();
    vector_font_changed();
}

int text_width(const object_data* object, const QString& text)
{
    double sum = 0;
    for (const QChar c : text)
        sum += advance_of(c);
    return truncate_to_int(60.0 * object->text_height * sum);
}

namespace {

// One character of a text: its glyph's points placed for the kind of text,
// and where its pen origin lies.
struct placed_char {
    const glyph_placement::placed* placed;
    QPoint origin;
};

// Places the characters of the text with their pen origins, the dots and
// stroke ends they take counted.  The placements of characters past the
// kept glyphs live in `beyond` until the next call.
void place_chars(const object_data* object, const QString& text, int x, int y,
                 std::vector<placed_char>& chars, std::deque<glyph_placement::placed>& beyond,
                 qsizetype& dot_count, qsizetype& end_count)
{
    const double s = 60.0 * object->text_height;
    const char letter = object->textposition;
    const bool mirrored = object->textmirror != 0;
    const bool schematic = current_view_is_schematic();
    chars.clear();
    beyond.clear();
    dot_count = 0;
    end_count = 0;

    // Grid offset (gx, gy) of a glyph to scene offset from the pen origin.
    auto place = [&](int gx, int gy) {
        int a = truncate_to_int(s * gx);
        const int b = truncate_to_int(s * gy);
        if (object->italic)
            a -= b / 4;
        return orient(letter, mirrored, schematic, a, b);
    };

    // The character's glyph placed into the entry.
    auto place_glyph = [&](glyph_placement::placed& entry, QChar c) {
        entry.glyph = glyph_for(c);
        entry.dots.clear();
        entry.ends.clear();
        if (entry.glyph) {
            for (const glyph_point& p : entry.glyph->points)
                entry.dots.append(place(p.x, p.y));
            for (const glyph_line& l : entry.glyph->lines) {
                entry.ends.append(place(l.x1, l.y1));
                entry.ends.append(place(l.x2, l.y2));
            }
        }
        entry.ready = true;
    };

    glyph_placement& placement = placement_for(object, schematic);
    double advance_sum = 0;  // summed before scaling, so truncation does not accumulate
    for (const QChar c : text) {
        glyph_placement::placed* placed;
        if (c.unicode() < placement.glyphs.size()) {
            placed = &placement.glyphs[c.unicode()];
            if (!placed->ready)
                place_glyph(*placed, c);
        } else {
            placed = &beyond.emplace_back();
            place_glyph(*placed, c);
        }
        if (!placed->glyph)
            continue;
        chars.push_back({placed, QPoint(x, y)
                                     + orient(letter, mirrored, schematic,
                                              truncate_to_int(s * advance_sum), 0)});
        dot_count += placed->dots.size();
        end_count += placed->ends.size();
        advance_sum += placed->glyph->advance;
    }
}

// Writes the placed characters' dots from `dots` on and their stroke ends
// from `ends` on.
void write_chars(const std::vector<placed_char>& chars, QPoint* dots, QPoint* ends)
{
    for (const placed_char& c : chars) {
        for (const QPoint& p : c.placed->dots)
            *dots++ = c.origin + p;
        for (const QPoint& p : c.placed->ends)
            *ends++ = c.origin + p;
    }
}

std::vector<placed_char> placed_chars;
std::deque<glyph_placement::placed> placed_beyond;

}  // namespace

void text_strokes(const object_data* object, const QString& text, int x, int y,
                  QVector<QPoint>& dots, QVector<QPoint>& segments)
{
    qsizetype dot_count = 0, end_count = 0;
    place_chars(object, text, x, y, placed_chars, placed_beyond, dot_count, end_count);
    dots.resize(dot_count);
    segments.resize(end_count);
    write_chars(placed_chars, dots.data(), segments.data());
}

void text_chars(const object_data* object, const QString& text, int x, int y,
                std::vector<laid_char>& chars)
{
    qsizetype dots = 0, ends = 0;
    place_chars(object, text, x, y, placed_chars, placed_beyond, dots, ends);
    chars.clear();
    for (const placed_char& c : placed_chars)
        chars.push_back(laid_char{c.placed->glyph, c.origin, &c.placed->dots, &c.placed->ends});
}

QRect text_extent(const object_data* object, const QString& text)
{
    text_strokes(object, text, 0, 0, stroke_dots, stroke_segments);
    if (stroke_dots.isEmpty() && stroke_segments.isEmpty())
        return null_box();  // a blank text covers nothing
    int left = 10000, top = 0, right = 0, bottom = 0;
    auto widen = [&](const QPoint& p) {
        left = qMin(left, p.x());
        top = qMin(top, p.y());
        right = qMax(right, p.x());
        bottom = qMax(bottom, p.y());
    };
    for (const QPoint& p : stroke_dots)
        widen(p);
    for (const QPoint& p : stroke_segments)
        widen(p);
    QRect box;
    box.setCoords(left, top, right, bottom);
    return box;
}
