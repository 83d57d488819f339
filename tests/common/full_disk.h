// A small filesystem that a test can fill to the last byte, to see what a
// save does on a full disk.  It is a 64 KiB tmpfs mounted on a new folder
// below the scratch folder; mounting needs root (the CI runs the suite as
// root), so a test calls QSKIP with why_not() when mount() fails.
//
//   full_disk disk;
//   if (!disk.mount())
//       QSKIP(qPrintable(disk.why_not()));
//   ... write the old file into disk.folder() ...
//   QVERIFY(disk.fill());
//   ... save, which must fail and keep the old file ...
//
// The destructor unmounts it.
#pragma once

#include "test_registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

class full_disk {
public:
    full_disk() = default;
    full_disk(const full_disk&) = delete;
    full_disk& operator=(const full_disk&) = delete;
    ~full_disk() { unmount(); }

    bool mount()
    {
        path = tarnix_test::scratch_dir() + "/disk-"
               + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!QDir().mkpath(path)) {
            reason = "cannot create " + path;
            return false;
        }
        if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=64k") != 0) {
            reason = QString("cannot mount a small tmpfs (%1); run as root to test saving "
                             "onto a full disk")
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        mounted = true;
        return true;
    }

    // Takes every free byte with a filler file; true when the disk is full.
    bool fill()
    {
        QFile filler(path + "/filler");
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(1024, 'f');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
        return filler.error() != QFileDevice::NoError;
    }

    void unmount()
    {
        if (mounted && ::umount2(QFile::encodeName(path).constData(), MNT_DETACH) == 0)
            mounted = false;
        if (!mounted && !path.isEmpty())
            QDir(path).removeRecursively();
    }

    QString folder() const { return path; }
    QString why_not() const { return reason; }
    // The folder's entries other than the filler, sorted.
    QStringList files() const
    {
        QStringList names =
            QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        names.removeAll("filler");
        return names;
    }

private:
    QString path;
    QString reason;
    bool mounted = false;
};
