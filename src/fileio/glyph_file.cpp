/*
 * Turns a stroke glyph into lines of semicolon-separated integers and back, and fills the global
 * vector_font table from a folder of such files. The text starts with the advance; each further
 * line holds the two ends of a stroke with y negated, and a point is stored as a stroke whose ends
 * coincide. The reader undoes both conventions, so it and the writer must change together.
 */
#include "fileio/glyph_file.h"

#include "fileio/checked_save.h"
#include "fileio/program_file.h"
#include "model/prompt.h"
#include "model/vector_font.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QString>
#include <QTextStream>

namespace {

// "Cannot open file %1:\n%2." about path.
void warn_file(QWidget* parent, const QString& text, const QString& path, const QString& error)
{
    prompt::message_box(parent, QMessageBox::Warning, "Tarnix",
                        text.arg(QDir::toNativeSeparators(path), error));
}

}  // namespace

bool write_char_file(QWidget* parent, const QString& path, const char_glyph& glyph)
{
    QByteArray text;
    QTextStream out(&text);
    out.setEncoding(QStringConverter::Utf8);
    out << int(glyph.advance) << '\n';
    // A point at x 3, y 5 becomes "3;-5;3;-5". The reader knows a point by its equal ends alone,
    // so a line of zero length comes back as a point.
    for (const glyph_point& p : glyph.points)
        out << int(p.x) << ';' << -int(p.y) << ';' << int(p.x) << ';' << -int(p.y) << '\n';
    for (const glyph_line& l : glyph.lines)
        out << int(l.x1) << ';' << -int(l.y1) << ';' << int(l.x2) << ';' << -int(l.y2) << '\n';
    // The stream buffers its output, so it is flushed before text is used.
    out.flush();
    return checked_save::save_file(parent, path, text);
}

bool read_char_file(QWidget* parent, const QString& path, char_glyph& glyph, bool warn)
{
    QFile file(path);
    QByteArray bytes;
    QString reason;
    if (program_file::read_whole(file, bytes, reason) != program_file::read_result::ok) {
        if (warn)
            warn_file(parent,
                      QCoreApplication::translate("vector_font", "Cannot open file %1:\n%2."), path,
                      reason);
        return false;
    }
    file.close();
    // Cleared only once the whole file is in memory, so that a failed read leaves the caller's
    // glyph as it was.
    glyph.lines.clear();
    glyph.points.clear();
    QTextStream in(bytes);
    in.setEncoding(QStringConverter::Utf8);
    glyph.advance = static_cast<qint8>(in.readLine().left(2).toInt());
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(';');
        // Missing or non-numeric fields count as 0: "3;4" gives a line from (3, -4) to (0, 0), a
        // blank line a point at the origin.
        int v[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4 && i < fields.size(); ++i)
            v[i] = fields.at(i).toInt();
        if (v[2] == v[0] && v[3] == v[1]) {
            glyph_point p;
            p.x = static_cast<qint8>(v[0]);
            p.y = static_cast<qint8>(-v[1]);
            glyph.points.append(p);
        } else {
            glyph_line l;
            l.x1 = static_cast<qint8>(v[0]);
            l.y1 = static_cast<qint8>(-v[1]);
            l.x2 = static_cast<qint8>(v[2]);
            l.y2 = static_cast<qint8>(-v[3]);
            glyph.lines.append(l);
        }
    }
    return true;
}

void load_vector_font(const QString& directory)
{
    // Only glyph files: an editor's backup "0041.chr~" or any other file
    // lying in the folder must not take the place of a glyph.
    const QFileInfoList files = QDir(directory).entryInfoList(QStringList() << "*.chr", QDir::Files,
                                                              QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        char_glyph* glyph = new char_glyph;
        bool is_number = false;
        glyph->code = info.completeBaseName().toInt(&is_number, 16);
        if (!is_number)
            glyph->code = 0;
        if (!read_char_file(nullptr, info.filePath(), *glyph, false)) {
            delete glyph;
            continue;
        }
        // The table owns its glyphs and insert only overwrites the pointer, so the old glyph is
        // freed first. Files come in name order: of "0041.chr" and "41.chr", both code 65, the
        // second stays.
        delete vector_font.value(glyph->code, nullptr);
        vector_font.insert(glyph->code, glyph);
        vector_font_changed();
    }
}
