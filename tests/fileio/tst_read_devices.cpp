// The device list reader: the tree items a symbol file's devices become,
// and the files it refuses or reads only in part.
#include "test_registry.h"

#include "fixtures.h"

#include "fileio/read_devices.h"
#include "model/program.h"
#include "model/prompt.h"

#include <QFile>
#include <QTest>
#include <QTreeWidgetItem>

#include <memory>

namespace {

QString devices_scratch(const QString& name) { return tarnix_test::scratch_dir() + "/" + name; }

QByteArray symbol_text(const QByteArray& devices, bool close = true)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tarnixschsymbol>\n"
                     "<tarnixschsymbol version=\"1.2.0\">\n"
                     "  <symbol  idstamp=\"0\" alias=\"U\" name=\"U***\" value=\"Value\" "
                     "pinnumbervisible=\"Y\" pinnamevisible=\"Y\" ungatedpins=\"\" devices=\""
                     + devices
                     + "\">\n"
                       "    <node index=\"0\" point=\"0,0\" />\n";
    if (close)
        xml += "  </symbol>\n</tarnixschsymbol>\n";
    return xml;
}

class tst_read_devices : public QObject {
    Q_OBJECT

    QList<prompt::message> shown;
    QString kept_pff_directory;

    // The three columns of each item, "a|b|c".
    static QStringList columns(const QList<QTreeWidgetItem*>& items)
    {
        QStringList rows;
        for (QTreeWidgetItem* item : items)
            rows << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
        return rows;
    }

private slots:
    void initTestCase()
    {
        kept_pff_directory = pff_directory;
        pff_directory = devices_scratch("Library/PCB");
    }

    void cleanupTestCase() { pff_directory = kept_pff_directory; }

    void init() { fixtures::record_messages(shown); }

    void cleanup() { fixtures::stop_recording_messages(); }

    void devices_become_items_data()
    {
        QTest::addColumn<QByteArray>("devices");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("two pairs") << QByteArray("D1;Lib/F1.pff;D2;Lib/F2.pff")
                                   << QStringList{"D1|F1|Lib/F1.pff", "D2|F2|Lib/F2.pff"};
        QTest::newRow("empty parts dropped")
            << QByteArray(";D1;;Lib/F1.pff;") << QStringList{"D1|F1|Lib/F1.pff"};
        QTest::newRow("path without folder") << QByteArray("D;F.pff") << QStringList{"D|F|F.pff"};
        QTest::newRow("short name stays whole")
            << QByteArray("D;a/pff") << QStringList{"D|pff|a/pff"};
        QTest::newRow("name without path")
            << QByteArray("D1;Lib/F1.pff;D2") << QStringList{"D1|F1|Lib/F1.pff", "D2||"};
        QTest::newRow("no devices") << QByteArray() << QStringList();
        QTest::newRow("only separators") << QByteArray(";;") << QStringList();
        // Paths that leave the footprint library are not offered.
        QTest::newRow("path climbing out")
            << QByteArray("D1;../x.pff;D2;Lib/../../y.pff;D3;Lib/F3.pff")
            << QStringList{"D1||", "D2||", "D3|F3|Lib/F3.pff"};
        QTest::newRow("absolute paths")
            << QByteArray("D1;/etc/x.pff;D2;C:/x.pff;D3;\\\\server\\x.pff")
            << QStringList{"D1||", "D2||", "D3||"};
    }

    void devices_become_items()
    {
        QFETCH(QByteArray, devices);
        QFETCH(QStringList, rows);
        const QString file = devices_scratch("devices.ssf");
        fixtures::store_xml(file, symbol_text(devices));
        QTreeWidgetItem parent;
        QList<QTreeWidgetItem*> items;
        QVERIFY(xml_sax_handler_read_devices().read_devices(file, &parent, &items));
        QCOMPARE(columns(items), rows);
        QCOMPARE(parent.childCount(), int(items.size()));
        for (QTreeWidgetItem* item : items)
            QCOMPARE(item->parent(), &parent);
        QVERIFY(shown.isEmpty());
    }

    void written_symbol_file_gives_its_devices()
    {
        fixtures::window();
        fixtures::build_symbol_file();
        const QString file = devices_scratch("written.ssf");
        QVERIFY(fixtures::write_open_file(file, 2));
        fixtures::reset();
        QTreeWidgetItem parent;
        QList<QTreeWidgetItem*> items;
        QVERIFY(xml_sax_handler_read_devices().read_devices(file, &parent, &items));
        QCOMPARE(columns(items),
                 (QStringList{"BC547|TO-92|TH/TO-92.pff", "BC847|SOT-23|SMD/SOT-23.pff"}));
        fixtures::drop_window();
    }

    void files_that_give_no_items_data()
    {
        QTest::addColumn<QByteArray>("content");  // empty: no file at all
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("message");
        QTest::newRow("missing file") << QByteArray() << false << true;
        QTest::newRow("plain XML") << symbol_text("D1;Lib/F1.pff") << false << false;
        QTest::newRow("four zero bytes") << QByteArray(4, '\0') << false << false;
        QTest::newRow("garbage") << QByteArray("\x01\x02\x03\x04garbage") << false << false;
    }

    void files_that_give_no_items()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, result);
        QFETCH(bool, message);
        const QString file =
            devices_scratch(content.isEmpty() ? "no_such_file.ssf" : "foreign.ssf");
        if (!content.isEmpty()) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        QTreeWidgetItem parent;
        QList<QTreeWidgetItem*> items;
        QCOMPARE(xml_sax_handler_read_devices().read_devices(file, &parent, &items), result);
        QVERIFY(items.isEmpty());
        QCOMPARE(parent.childCount(), 0);
        QCOMPARE(shown.size(), message ? 1 : 0);
        if (message)
            QVERIFY(shown.at(0).text.startsWith("Cannot read file "));
    }

    // Broken XML stops the read without a message; what came before stays.
    void damaged_xml_keeps_earlier_items_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("rows");
        const QByteArray second =
            "  <symbol  alias=\"V\" devices=\"D2;Lib/F2.pff\">\n  </symbol>\n";
        QByteArray broken = symbol_text("D1;Lib/F1.pff", false) + "  </symbol>\n  <bad<\n" + second
                            + "</tarnixschsymbol>\n";
        QTest::newRow("malformed tag") << broken << QStringList{"D1|F1|Lib/F1.pff"};
        QTest::newRow("cut off") << symbol_text("D1;Lib/F1.pff", false)
                                 << QStringList{"D1|F1|Lib/F1.pff"};
        QByteArray mismatched = symbol_text("D1;Lib/F1.pff", false) + "  </footprint>\n" + second;
        QTest::newRow("mismatched end tag") << mismatched << QStringList{"D1|F1|Lib/F1.pff"};
    }

    void damaged_xml_keeps_earlier_items()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, rows);
        const QString file = devices_scratch("damaged_devices.ssf");
        fixtures::store_xml(file, xml);
        QTreeWidgetItem parent;
        QList<QTreeWidgetItem*> items;
        QVERIFY(xml_sax_handler_read_devices().read_devices(file, &parent, &items));
        QCOMPARE(columns(items), rows);
        QVERIFY(shown.isEmpty());
    }
};

}  // namespace

TARNIX_TEST(tst_read_devices)
#include "tst_read_devices.moc"
