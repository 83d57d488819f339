// The program's stroke font: glyphs of dots and straight strokes on a grid,
// one glyph file per character, and the one text layout every text of a
// drawing goes through (screen, paper, clearance checks, Gerber output).
//
// Grid: one cell of a text measures 60 x object_data::text_height length
// units.  In memory glyph y grows downward like the scene (capitals span rows
// 0 to -12, descenders reach row 5); in glyph files y grows upward.
//
// Glyph file ("<hex code>.chr"): UTF-8 lines ended by "\n".  Line 1 is the
// advance width; every further line is x1;y1;x2;y2 with y negated, a dot
// having both ends equal.  Dots come first, then strokes.
#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <vector>

struct object_data;

// A stroke between two grid cells (memory coordinates, y down).
struct glyph_line {
    qint8 x1 = 0;
    qint8 y1 = 0;
    qint8 x2 = 0;
    qint8 y2 = 0;
};

// A dot on one grid cell (memory coordinates, y down).
struct glyph_point {
    qint8 x = 0;
    qint8 y = 0;
};

// One character of the font.
struct char_glyph {
    qint32 code = 0;    // UTF-16 code unit, from the glyph file's name
    qint8 advance = 0;  // cells the pen moves on after the character
    QList<glyph_line> lines;
    QList<glyph_point> points;
};

// The live font: character code -> glyph.  Filled by load_vector_font
// (fileio/glyph_file.h) and owned here (the glyphs are deleted by
// clear_vector_font or when an entry is replaced); the main window's
// vector_font member refers to it, and the glyph editor puts saved glyphs
// into it.
extern QHash<int, char_glyph*> vector_font;

// The last layout made for text_extent, draw_object_text and the Gerber
// writer: one point per dot, two consecutive points per stroke.  Every
// text_strokes call on them overwrites them.
extern QVector<QPoint> stroke_dots;
extern QVector<QPoint> stroke_segments;

// Counts the changes of vector_font: whatever keeps a layout of a text
// lays it out again once the count moved.  Everything that puts glyphs into
// the font, replaces or takes them out calls vector_font_changed.
extern quint64 vector_font_generation;
void vector_font_changed();
// Set once a glyph of the loaded font is replaced while the program runs
// (the glyph editor's Save).  Records that undo commands or the clipboard
// held meanwhile keep the boxes the old glyph gave them, so from then on
// whatever comes back into a document's list is measured again.
extern bool vector_font_edited;

// Everything but the characters that a text's layout depends on: the font's
// generation, the object's height, orientation letter, mirror and slant, and
// whether it lies on a sheet.  Two texts of one kind lay out the same
// characters alike.
struct text_kind {
    quint64 font_generation = 0;
    qint8 height = 0;
    char letter = 0;
    bool mirrored = false;
    bool italic = false;
    bool schematic = false;

    static text_kind of(const object_data* object, bool on_sheet);
    bool operator==(const text_kind& other) const
    {
        return font_generation == other.font_generation && height == other.height
               && letter == other.letter && mirrored == other.mirrored && italic == other.italic
               && schematic == other.schematic;
    }
};

// Deletes every glyph of vector_font and empties it.
void clear_vector_font();

// In the layout, a character without a glyph uses the glyph of '?'; when
// there is none either, the character contributes nothing.

// Width of the text laid out at the object's text height, in length units.
int text_width(const object_data* object, const QString& text);

// Lays the text out with the object's height, italic flag, orientation letter
// and mirror flag, starting at (x, y), into the two vectors (replacing their
// contents).  'L' and 'B' texts read like 'R' and 'T' on schematic views.
void text_strokes(const object_data* object, const QString& text, int x, int y,
                  QVector<QPoint>& dots, QVector<QPoint>& segments);
// One character of a text as text_strokes lays it out: its glyph (that of
// '?' for a character without one of its own), where its pen origin lies,
// and the glyph's dots and stroke ends placed for the text, relative to that
// origin: the text's points are these moved by it, all the characters' dots
// first.  The points are valid until the next layout.
struct laid_char {
    const char_glyph* glyph;
    QPoint origin;
    const QVector<QPoint>* dots;
    const QVector<QPoint>* ends;
};
// The characters of the text laid out at (x, y) that have a glyph, in
// order (the list replaced).
void text_chars(const object_data* object, const QString& text, int x, int y,
                std::vector<laid_char>& chars);

// Box of the text laid out at (0, 0), widened from left 10000, top 0, right 0,
// bottom 0; the null box when the text lays out no dots and no strokes.
QRect text_extent(const object_data* object, const QString& text);
