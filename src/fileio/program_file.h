// The one way the program reads a file of its own: projects, symbol and
// footprint files (through the container), the library browser and its
// previews, the device lists, "Update Netlist", the XML editor and the glyph
// files of the stroke font.
//
// A library entry may be anything the folder holds: a link to a device such
// as /dev/zero would be read for ever, a FIFO blocks the open until someone
// writes to it, a directory is no file at all.  Such a path is refused
// before it is opened, by what the path names once links are followed, and
// the opened handle is checked again (the path may have changed in between).
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QFile;

namespace program_file {

// Largest file the program reads.  Real files are far smaller: a project of
// 100,000 objects is about 1.6 MB on disk, a glyph file a few hundred bytes.
// The bound only keeps a stray huge file from being pulled into memory whole.
constexpr qint64 max_file_size = 64 * 1024 * 1024;

enum class read_result {
    ok,           // bytes hold the whole file
    cannot_open,  // the path could not be opened (missing, no permission, ...)
    refused,      // not a regular file, or larger than max_file_size
};

// Reads the file named by file.fileName() whole into bytes.  On ok the file
// is left open (read-only, at its end) for the caller to close; otherwise it
// is closed, bytes is empty and reason holds the system's or this check's
// description of the failure.
read_result read_whole(QFile& file, QByteArray& bytes, QString& reason);

} // namespace program_file
