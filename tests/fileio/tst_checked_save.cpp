// The checked save every writer goes through: on a full disk, a missing
// folder or a read-only file it keeps the old file byte for byte, leaves no
// temporary file behind and gives the system's reason.
#include "full_disk.h"
#include "test_registry.h"

#include "fileio/checked_save.h"
#include "model/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

class tst_checked_save : public QObject {
    Q_OBJECT

    static QByteArray read_all(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    static QByteArray pattern(int size)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char('a' + i % 23);
        return bytes;
    }

private slots:
    void cleanup()
    {
        prompt::set_responder({});
        checked_save::set_sync({});
    }

    void writes_and_replaces()
    {
        const QString path = tarnix_test::scratch_dir() + "/plain.bin";
        QVERIFY(checked_save::write_bytes(path, "old").isEmpty());
        QCOMPARE(read_all(path), QByteArray("old"));
        QVERIFY(checked_save::write_bytes(path, pattern(70000)).isEmpty());
        QCOMPARE(read_all(path), pattern(70000));
        QVERIFY(checked_save::write_bytes(path, QByteArray()).isEmpty());
        QCOMPARE(read_all(path), QByteArray());
    }

    // Sizes below the device buffer, at it and well beyond it: every one must
    // fail on a full disk, not only the large ones.
    void full_disk_keeps_old_file_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("one byte") << 1;
        QTest::newRow("small project") << 3000;
        QTest::newRow("one page") << 4096;
        QTest::newRow("just above a page") << 4097;
        QTest::newRow("library file") << 15000;
        QTest::newRow("larger than the disk") << 100000;
    }

    void full_disk_keeps_old_file()
    {
        QFETCH(int, size);
        full_disk disk;
        if (!disk.mount())
            QSKIP(qPrintable(disk.why_not()));
        const QString path = disk.folder() + "/design.tnx";
        const QByteArray old_bytes = pattern(5000);
        QVERIFY(checked_save::write_bytes(path, old_bytes).isEmpty());
        QVERIFY(disk.fill());

        QList<prompt::message> shown;
        prompt::set_responder([&shown](const prompt::message& m) {
            shown.append(m);
            return 0;
        });
        QVERIFY(!checked_save::save_file(nullptr, path, QByteArray(size, 'n')));
        QCOMPARE(read_all(path), old_bytes);
        QCOMPARE(disk.files(), QStringList({"design.tnx"}));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(shown[0].title, QString("Tarnix"));
        QCOMPARE(shown[0].text, QString("Cannot write file %1:\n%2.")
                                    .arg(path, QString::fromLocal8Bit(std::strerror(ENOSPC))));
    }

    // The sync that takes the bytes to the disk may fail where every write
    // went through (a failing medium, space or quota met only then): the old
    // file must stay.  An interrupted sync is tried again, and a file that
    // cannot be synchronised at all is no failure.
    void failed_sync_keeps_old_file_data()
    {
        QTest::addColumn<QList<int>>("errors");  // of the sync's calls in turn, 0 for success
        QTest::addColumn<bool>("written");
        QTest::newRow("input/output error") << QList<int>{EIO} << false;
        QTest::newRow("no space") << QList<int>{ENOSPC} << false;
        QTest::newRow("quota") << QList<int>{EDQUOT} << false;
        QTest::newRow("interrupted, then done") << QList<int>{EINTR, EINTR, 0} << true;
        QTest::newRow("interrupted, then failing") << QList<int>{EINTR, EIO} << false;
        QTest::newRow("cannot be synchronised") << QList<int>{EINVAL} << true;
    }

    void failed_sync_keeps_old_file()
    {
        QFETCH(QList<int>, errors);
        QFETCH(bool, written);
        const QString folder = tarnix_test::scratch_dir() + "/sync";
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/design.tnx";
        const QByteArray old_bytes = pattern(5000);
        QVERIFY(checked_save::write_bytes(path, old_bytes).isEmpty());

        QList<int> left = errors;
        checked_save::set_sync([&left](int fd) {
            if (fd < 0)
                return errno = EBADF, -1;
            const int error = left.isEmpty() ? 0 : left.takeFirst();
            if (error == 0)
                return 0;
            errno = error;
            return -1;
        });
        QList<prompt::message> shown;
        prompt::set_responder([&shown](const prompt::message& m) {
            shown.append(m);
            return 0;
        });
        const bool saved = checked_save::save_file(nullptr, path, pattern(7000));
        checked_save::set_sync({});

        QCOMPARE(saved, written);
        QCOMPARE(read_all(path), written ? pattern(7000) : old_bytes);
        QVERIFY(left.isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"design.tnx"});
        if (written) {
            QVERIFY(shown.isEmpty());
        } else {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(
                shown[0].text,
                QString("Cannot write file %1:\n%2.").arg(path, qt_error_string(errors.last())));
        }
    }

    void refused_places_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << "no/such/folder/x.tnx";
        QTest::newRow("folder as target") << ".";
    }

    void refused_places()
    {
        QFETCH(QString, relative);
        const QString path = tarnix_test::scratch_dir() + "/" + relative;
        const QString reason = checked_save::write_bytes(path, "bytes");
        QVERIFY(!reason.isEmpty());
        QVERIFY(!QFileInfo(path).isFile());
    }
};

}  // namespace

TARNIX_TEST(tst_checked_save)
#include "tst_checked_save.moc"
