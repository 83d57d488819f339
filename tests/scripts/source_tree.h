// The header and source files of src/, read for the checks over the code.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

namespace source_tree {

inline QString root() { return QString(TARNIX_SOURCE_DIR) + "/src"; }

// Every .h and .cpp below src/, as its path below src/ and its text; the
// paths of the files that could not be read go into unread.
template <typename Take>
int each_file(Take take, QStringList& unread)
{
    int files = 0;
    QDirIterator it(root(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            unread << path;
            continue;
        }
        ++files;
        take(QDir(root()).relativeFilePath(path), QString::fromUtf8(f.readAll()));
    }
    return files;
}

}  // namespace source_tree
