#include "fileio/glyph_file.h"

#include "fileio/checked_save.h"
#include "model/vector_font.h"

#include <QByteArray>
#include <QString>
#include <QTextStream>

bool write_char_file(QWidget* parent, const QString& path, const char_glyph& glyph)
{
    QByteArray text;
    QTextStream out(&text);
    out.setEncoding(QStringConverter::Utf8);
    out << int(glyph.advance) << '\n';
    for (const glyph_point& p : glyph.points)
        out << int(p.x) << ';' << -int(p.y) << ';' << int(p.x) << ';' << -int(p.y) << '\n';
    for (const glyph_line& l : glyph.lines)
        out << int(l.x1) << ';' << -int(l.y1) << ';' << int(l.x2) << ';' << -int(l.y2) << '\n';
    out.flush();
    return checked_save::save_file(parent, path, text);
}
