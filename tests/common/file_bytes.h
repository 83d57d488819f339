// Whole-file reads and writes for the tests.
#pragma once

#include "fileio/container.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace test_files {

// The file's bytes; empty when it cannot be read.
inline QByteArray read_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes as the whole file; false when it could not be written.
[[nodiscard]] inline bool write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The XML text inside a file in the program's container; empty when the
// file is none.
inline QByteArray read_xml(const QString& path)
{
    QFile file(path);
    QByteArray xml;
    if (container::read_file(file, xml) != container::read_result::ok)
        return QByteArray();
    return xml;
}

}  // namespace test_files
