#include "fileio/checked_save.h"

#include "model/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

#include <utility>

namespace checked_save {

namespace {

std::function<int(int)>& sync_hook()
{
    static std::function<int(int)> hook;
    return hook;
}

// Takes the written bytes to the disk: the empty string, else the system's
// reason.  A descriptor that cannot be synchronised at all (EINVAL) is no
// failure.
QString sync_to_disk(int fd)
{
    int status;
    do {
        status = sync_hook() ? sync_hook()(fd) : ::fdatasync(fd);
    } while (status != 0 && errno == EINTR);
    if (status == 0 || errno == EINVAL)
        return QString();
    return qt_error_string(errno);
}

}  // namespace

void set_sync(std::function<int(int fd)> sync) { sync_hook() = std::move(sync); }

QString write_bytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A small write only fills the device's buffer, and commit() does not
    // report every failure of the flush it makes: the flush is checked here,
    // before the temporary file may replace the target.
    const bool written =
        file.write(bytes) == bytes.size() && file.flush() && file.error() == QFileDevice::NoError;
    if (!written) {
        QString reason = file.errorString();
        if (reason.isEmpty() || file.error() == QFileDevice::NoError)
            reason = QCoreApplication::translate("checked_save", "Not every byte could be written");
        file.cancelWriting();
        return reason;
    }
    // commit() synchronises the file too but replaces the target whatever
    // the sync says: a disk that fails it (an I/O error, or space or quota
    // met only now, as on a network file system) must fail the save first.
    const QString unsynced = sync_to_disk(file.handle());
    if (!unsynced.isEmpty()) {
        file.cancelWriting();
        return unsynced;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

void report_failure(QWidget* parent, const QString& path, const QString& reason)
{
    prompt::message_box(parent, QMessageBox::Warning, QStringLiteral("Tarnix"),
                        QCoreApplication::translate("xml_writer", "Cannot write file %1:\n%2.")
                            .arg(QDir::toNativeSeparators(path), reason));
}

bool save_file(QWidget* parent, const QString& path, const QByteArray& bytes)
{
    const QString reason = write_bytes(path, bytes);
    if (reason.isEmpty())
        return true;
    report_failure(parent, path, reason);
    return false;
}

}  // namespace checked_save
