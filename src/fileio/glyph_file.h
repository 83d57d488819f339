// Saving a glyph of the stroke font to its glyph file (the format is
// described in model/vector_font.h, which reads it).
#pragma once

class QString;
class QWidget;
struct char_glyph;

// Writes the glyph to the file at path (replacing it).  On any failure shows
// the warning "Cannot write file %1:\n%2." and returns false; the file is then
// left as it was.
bool write_char_file(QWidget* parent, const QString& path, const char_glyph& glyph);
