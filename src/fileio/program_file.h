// The one way the program reads a file of its own: projects, symbol and
// footprint files (through the container), the library browser and its
// previews, the device lists, "Update Netlist", the XML editor and the glyph
// files of the stroke font.
//
// A library entry may be anything the folder holds: a link to a device such
// as /dev/zero would be read for ever, a FIFO blocks the open until someone
// writes to it, a directory is no file at all.  The path is opened in a way
// that never waits (O_NONBLOCK), and what was opened, links followed, is
// refused unless it is a regular file within the bound.  Nothing is judged
// by a look at the path before the open: the path may name something else by
// the time it is opened.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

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

// Reads the file named by file.fileName() whole into bytes.  The QFile only
// names the file: it is closed on return whatever the result.  On failure
// bytes is empty and reason holds the system's or this check's description.
read_result read_whole(QFile& file, QByteArray& bytes, QString& reason);

// For tests: a call made with the path just before each open, so that a test
// can put something else at the path at that very moment.  An empty function
// removes it.
void set_before_open(std::function<void(const QString&)> hook);

}  // namespace program_file
