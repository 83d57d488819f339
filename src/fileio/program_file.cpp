#include "fileio/program_file.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace program_file {

namespace {

std::function<void(const QString&)>& before_open()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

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

// Closes a descriptor nobody took over, keeping errno for the caller's reason.
void close_keeping_errno(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

}  // namespace

void set_before_open(std::function<void(const QString&)> hook) { before_open() = std::move(hook); }

read_result read_whole(QFile& file, QByteArray& bytes, QString& reason)
{
    bytes.clear();
    reason.clear();
    file.close();

    if (file.fileName().isEmpty()) {
        // Nothing to open; QFile says so in its own words.
        file.open(QIODevice::ReadOnly);
        reason = file.errorString();
        file.close();
        return read_result::cannot_open;
    }
    if (before_open())
        before_open()(file.fileName());

    // The path is not looked at before it is opened: it may name something
    // else by the time of the open.  Only what was opened is checked, and an
    // open with O_NONBLOCK never waits for a FIFO's writer or a device.
    int fd;
    do {
        fd = ::open(QFile::encodeName(file.fileName()).constData(),
                    O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        reason = qt_error_string(errno);
        return read_result::cannot_open;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        reason = qt_error_string(errno);
        close_keeping_errno(fd);
        return read_result::cannot_open;
    }
    reason = refusal(status);
    if (!reason.isEmpty()) {
        ::close(fd);
        return read_result::refused;
    }
    // A regular file from here on: reads may wait as they normally do.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        reason = qt_error_string(errno);
        close_keeping_errno(fd);
        return read_result::cannot_open;
    }
    // Read to the end, but never more than one byte past the bound: a file
    // that grew since the check is refused instead of read on.
    for (;;) {
        const qsizetype at = bytes.size();
        const qint64 want =
            qMin<qint64>(max_file_size + 1 - at, qMax<qint64>(status.st_size - at + 1, 64 * 1024));
        bytes.resize(at + want);
        const ssize_t got = ::read(fd, bytes.data() + at, static_cast<size_t>(want));
        bytes.resize(at + qMax<qint64>(got, 0));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reason = qt_error_string(errno);
            bytes.clear();
            ::close(fd);
            return read_result::cannot_open;
        }
        if (bytes.size() > max_file_size) {
            reason = too_large_reason();
            bytes.clear();
            ::close(fd);
            return read_result::refused;
        }
        if (got == 0) {
            ::close(fd);
            return read_result::ok;
        }
    }
}

}  // namespace program_file
