// The one way the program writes a file.
//
// Every writer (projects and library files, Gerber and drill files, the bill
// of materials, PDF, glyph files, the XML editor) builds its whole text in
// memory and hands it to save_file.  The bytes go to a temporary file beside
// the target, every write and the final flush to the disk are checked, and
// only then does the temporary file take the target's place.  A save that
// fails for any reason (full disk, lost medium, missing folder, no
// permission) leaves the old file exactly as it was and reports the system's
// own reason, e.g. "No space left on device".
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace checked_save {

// Replaces the file at path by bytes in one step.  Returns an empty string
// when every byte reached the file, else the system's reason (the old file is
// then untouched and no temporary file is left behind).  Shows nothing.
QString write_bytes(const QString& path, const QByteArray& bytes);

// Shows the warning box "Cannot write file %1:\n%2." titled "Tarnix" over
// parent, with the path and the reason.
void report_failure(QWidget* parent, const QString& path, const QString& reason);

// write_bytes, and on failure report_failure.  True when the file was written.
bool save_file(QWidget* parent, const QString& path, const QByteArray& bytes);

// For tests: the call that takes the written bytes of the temporary file's
// descriptor to the disk (fdatasync), returning 0 or -1 with errno set, so
// that a test can make it fail as a failing disk does.  An empty function
// puts fdatasync back.
void set_sync(std::function<int(int fd)> sync);

}  // namespace checked_save
