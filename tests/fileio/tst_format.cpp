// The shared vocabulary: library paths read from files, and the settings
// attributes of a project root read on their own.
#include "test_registry.h"

#include "fileio/codecs.h"
#include "fileio/format.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QColor>
#include <QTest>

namespace {

class tst_format : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fill_table_names(); }

    void library_file_path_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("result");  // empty: refused
        QTest::newRow("plain") << "/lib/PCB"
                               << "SMD/0805.pff"
                               << "/lib/PCB/SMD/0805.pff";
        QTest::newRow("no folder") << "/lib/PCB"
                                   << "TO-92.pff"
                                   << "/lib/PCB/TO-92.pff";
        QTest::newRow("directory with slash") << "/lib/PCB/"
                                              << "a.pff"
                                              << "/lib/PCB/a.pff";
        QTest::newRow("dots that stay inside") << "/lib/PCB"
                                               << "SMD/../TH/./x.pff"
                                               << "/lib/PCB/TH/x.pff";
        QTest::newRow("empty") << "/lib/PCB"
                               << ""
                               << "";
        QTest::newRow("absolute") << "/lib/PCB"
                                  << "/etc/passwd"
                                  << "";
        QTest::newRow("leaves the folder") << "/lib/PCB"
                                           << "../ZKL/x.ssf"
                                           << "";
        QTest::newRow("leaves it further in") << "/lib/PCB"
                                              << "SMD/../../x.pff"
                                              << "";
        QTest::newRow("sibling with same prefix") << "/lib/PCB"
                                                  << "../PCB2/x.pff"
                                                  << "";
        QTest::newRow("the folder itself") << "/lib/PCB"
                                           << "SMD/.."
                                           << "";
        QTest::newRow("backslashes leaving") << "/lib/PCB"
                                             << "..\\..\\x.pff"
                                             << "";
        QTest::newRow("backslash root") << "/lib/PCB"
                                        << "\\x.pff"
                                        << "";
        QTest::newRow("drive letter") << "/lib/PCB"
                                      << "C:/x.pff"
                                      << "";
        QTest::newRow("drive-relative") << "/lib/PCB"
                                        << "C:x.pff"
                                        << "";
        QTest::newRow("unc") << "/lib/PCB"
                             << "\\\\server\\share\\x.pff"
                             << "";
    }

    void library_file_path()
    {
        QFETCH(QString, directory);
        QFETCH(QString, relative);
        QFETCH(QString, result);
        QString joined = "untouched";
        QCOMPARE(file_format::library_file_path(directory, relative, joined), !result.isEmpty());
        QCOMPARE(joined, result);
    }

    // Each settings attribute alone: the working value it gives, or the
    // attribute error it records.
    void settings_from_attribute_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("colour") << 1 << "#102030" << QVariant(QColor(0x10, 0x20, 0x30)) << "";
        QTest::newRow("no colour, no error") << 1 << "blurple" << QVariant(QColor()) << "";
        QTest::newRow("empty gives factory") << 56 << "" << QVariant(50.0) << "";
        QTest::newRow("grid step") << 56 << "0,5" << QVariant(0.5) << "";
        QTest::newRow("grid step 0") << 56 << "0" << QVariant(50.0) << "PCB_grid_size=0";
        QTest::newRow("grid step nan")
            << 54 << "nan" << QVariant(2500.0) << "SCH_artistic_grid=nan";
        QTest::newRow("integer kept as text") << 34 << "1200" << QVariant(QString("1200")) << "";
        QTest::newRow("font height 8") << 31 << "8" << QVariant(QString("8")) << "";
        QTest::newRow("font height 300") << 31 << "300" << QVariant(10) << "SCH_font_height=300";
        QTest::newRow("pad shape 2") << 44 << "2" << QVariant(QString("2")) << "";
        QTest::newRow("snap N") << 58 << "78" << QVariant(QString("78")) << "";
        QTest::newRow("snap 0") << 58 << "0" << QVariant(73) << "PCB_grid_snap=0";
        QTest::newRow("layer") << 47 << "CopperBottom" << QVariant(8) << "";
        QTest::newRow("help layer") << 51 << "Help" << QVariant(12) << "";
        QTest::newRow("sheet layer") << 48 << "Wire" << QVariant(8) << "layer=Wire";
        QTest::newRow("yes") << 55 << "N" << QVariant(false) << "";
        QTest::newRow("bad yes") << 55 << "n" << QVariant(true) << "n";
    }

    void settings_from_attribute()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QFETCH(QString, error);
        attribute_error.clear();
        settings_table[row].working_value = QVariant();
        file_format::settings_from_attribute(row, text);
        QCOMPARE(settings_table[row].working_value, value);
        QCOMPARE(attribute_error.flag, !error.isEmpty());
        QCOMPARE(attribute_error.text, error);
        attribute_error.clear();
        settings_restore_defaults();
    }

    // What a settings row writes is what it reads back.
    void settings_attribute_text_reads_back()
    {
        settings_restore_defaults();
        settings_table[56].working_value = 25.4;
        settings_table[51].working_value = 12;
        settings_table[58].working_value = int('N');
        settings_table[3].working_value = QColor(1, 2, 3);
        const QList<QVariant> written = [] {
            QList<QVariant> values;
            for (const settings_entry& entry : settings_table)
                values << entry.working_value;
            return values;
        }();
        QStringList texts;
        for (int row = 0; row < settings_count; ++row)
            texts << file_format::settings_attribute_text(row);
        attribute_error.clear();
        for (int row = 0; row < settings_count; ++row)
            file_format::settings_from_attribute(row, texts.at(row));
        QVERIFY(!attribute_error.flag);
        for (int row = 0; row < settings_count; ++row) {
            QVariant back = settings_table[row].working_value;
            if (file_format::settings_row_form(row) == file_format::settings_form::integer)
                back = back.toInt();
            QVERIFY2(back == written.at(row), qPrintable(settings_table[row].key));
        }
        settings_restore_defaults();
    }
};

}  // namespace

TARNIX_TEST(tst_format)
#include "tst_format.moc"
