// The glyph files of the stroke font: reading the font folder and one glyph
// file, and saving a glyph (the format is described in model/vector_font.h).
#pragma once

class QString;
class QWidget;
struct char_glyph;

// Writes the glyph to the file at path (replacing it).  On any failure shows
// the warning "Cannot write file %1:\n%2." and returns false; the file is then
// left as it was.
bool write_char_file(QWidget* parent, const QString& path, const char_glyph& glyph);

// Reads the glyph file into glyph (its code is the caller's business).  When
// the file cannot be opened, returns false and leaves glyph unchanged, showing
// "Cannot open file %1:\n%2." only when warn is set.
bool read_char_file(QWidget* parent, const QString& path, char_glyph& glyph, bool warn);

// Reads every "*.chr" file of the directory into vector_font, each under the
// code its base name gives in hexadecimal (0 when it is not a number),
// replacing a glyph of the same code.  Files that cannot be read are skipped
// without a word.
void load_vector_font(const QString& directory);
