#include "fileio/program_file.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace program_file {

namespace {

QString too_large_reason()
{
    return QCoreApplication::translate("program_file", "The file is too large");
}

// Why a file of that status is not read, or an empty string when it may be.
QString refusal(const struct stat& status)
{
    if (!S_ISREG(status.st_mode))
        return QCoreApplication::translate("program_file", "Not a regular file");
    if (status.st_size > max_file_size)
        return too_large_reason();
    return QString();
}

} // namespace

read_result read_whole(QFile& file, QByteArray& bytes, QString& reason)
{
    bytes.clear();
    reason.clear();
    file.close();

    // What the path names, links followed, before anything is opened.  A path
    // that cannot be looked at is left to the open, which then fails with the
    // system's own reason.
    struct stat status {};
    if (::stat(QFile::encodeName(file.fileName()).constData(), &status) == 0) {
        reason = refusal(status);
        if (!reason.isEmpty())
            return read_result::refused;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return read_result::cannot_open;
    }
    // The path may have been replaced since it was looked at: the opened
    // handle must pass the same check.
    if (::fstat(file.handle(), &status) != 0) {
        reason = qt_error_string(errno);
        file.close();
        return read_result::cannot_open;
    }
    reason = refusal(status);
    if (!reason.isEmpty()) {
        file.close();
        return read_result::refused;
    }
    // Read to the end, but never more than one byte past the bound: a file
    // that grew since the check is refused instead of read on.
    for (;;) {
        const qsizetype at = bytes.size();
        const qint64 want = qMin<qint64>(max_file_size + 1 - at,
                                         qMax<qint64>(status.st_size - at + 1, 64 * 1024));
        bytes.resize(at + want);
        const qint64 got = file.read(bytes.data() + at, want);
        bytes.resize(at + qMax<qint64>(got, 0));
        if (got < 0) {
            reason = file.errorString();
            bytes.clear();
            file.close();
            return read_result::cannot_open;
        }
        if (bytes.size() > max_file_size) {
            reason = too_large_reason();
            bytes.clear();
            file.close();
            return read_result::refused;
        }
        if (got == 0)
            return read_result::ok;
    }
}

} // namespace program_file
