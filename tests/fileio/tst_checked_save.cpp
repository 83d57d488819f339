// The checked save every writer goes through: on a full disk, a missing
// folder or a read-only file it keeps the old file byte for byte, leaves no
// temporary file behind and gives the system's reason.
#include "full_disk.h"
#include "test_registry.h"

#include "fileio/checked_save.h"
#include "model/prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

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
    void cleanup() { prompt::set_responder({}); }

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
