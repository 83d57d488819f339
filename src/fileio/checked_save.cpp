#include "fileio/checked_save.h"

#include "model/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

namespace checked_save {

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
