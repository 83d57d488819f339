// The starter library and the example project in the repository: that they
// are exactly what their generator writes, that each reads back and saves
// to the same bytes, that every device of a symbol names a footprint that
// exists and carries the symbol's pin numbers as pads, and that the parts
// are built the way the editor needs them (pads on copper, texts present,
// pins on the sheet grid).
#include "test_registry.h"
#include "file_bytes.h"

#include "fixtures.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/format.h"
#include "fileio/library_preview.h"
#include "fileio/read_devices.h"
#include "fileio/starter_library.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>
#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>

namespace {

using test_files::read_bytes;

QString source(const QString& path) { return QStringLiteral(TARNIX_SOURCE_DIR) + "/" + path; }

QString starter_scratch(const QString& name)
{
    return tarnix_test::scratch_dir() + "/starter_" + name;
}

QStringList paths_of_type(int type)
{
    QStringList paths;
    for (const starter_library::file_entry& e : starter_library::files()) {
        if (type == 0 || e.file_type == type)
            paths << e.path;
    }
    return paths;
}

// Numbers of the pins or pads in the preview, sorted.
QList<int> terminal_numbers(int type)
{
    QList<int> numbers;
    for (const object_data* o : preview_loader->library_preview_scene->objects()) {
        if (o->type == type)
            numbers << o->number;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

class tst_starter_library : public QObject {
    Q_OBJECT

    QList<prompt::message> shown;

    static void add_rows(int type)
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("type");
        for (const starter_library::file_entry& e : starter_library::files()) {
            if (type == 0 || e.file_type == type)
                QTest::newRow(qPrintable(e.path)) << e.path << e.file_type;
        }
    }

    QString messages() const
    {
        QStringList texts;
        for (const prompt::message& m : shown)
            texts << m.text;
        return texts.join(" | ");
    }

private slots:
    void initTestCase()
    {
        fixtures::window();
        QVERIFY(preview_loader != nullptr);
    }

    void cleanupTestCase()
    {
        fixtures::reset();
        preview_loader->load(QString(), 0, true);
        fixtures::drop_window();
    }

    void init()
    {
        fixtures::record_messages(shown);
        fixtures::reset();
    }

    void cleanup()
    {
        fixtures::stop_recording_messages();
        fixtures::reset();
    }

    // The folders hold exactly the generated set, with the parts users
    // expect to find.
    void folders_hold_the_generated_set()
    {
        QSet<QString> expected;
        for (const QString& path : paths_of_type(0))
            expected.insert(path);
        QSet<QString> found;
        const QList<std::pair<QString, QString>> folders = {
            {"Library/ZKL", "*.ssf"}, {"Library/PCB", "*.pff"}, {"examples", "*"}};
        for (const auto& [folder, pattern] : folders) {
            const QStringList names =
                QDir(source(folder)).entryList({pattern}, QDir::Files, QDir::Name);
            for (const QString& name : names)
                found.insert(folder + "/" + name);
        }
        QCOMPARE(found, expected);

        QVERIFY(paths_of_type(2).size() >= 20);
        QVERIFY(paths_of_type(3).size() >= 20);
        QCOMPARE(paths_of_type(1), QStringList{"examples/blinker.tnx"});
        QStringList required = {"0603",  "0805",   "1206",  "SOT-23", "SOIC-8",
                                "DIP-8", "DIP-14", "TO-92", "TO-220"};
        for (int pins = 2; pins <= 10; ++pins)
            required << QStringLiteral("PinHeader_1x%1").arg(pins, 2, 10, QLatin1Char('0'));
        for (const QString& name : required)
            QVERIFY2(expected.contains("Library/PCB/" + name + ".pff"), qPrintable(name));
        for (int pins = 2; pins <= 10; ++pins) {
            const QString name = QStringLiteral("Conn_1x%1").arg(pins, 2, 10, QLatin1Char('0'));
            QVERIFY2(expected.contains("Library/ZKL/" + name + ".ssf"), qPrintable(name));
        }
    }

    // The committed bytes are what the generator writes today.
    void committed_file_is_generator_output_data() { add_rows(0); }
    void committed_file_is_generator_output()
    {
        QFETCH(QString, path);
        QFETCH(int, type);
        QCOMPARE(starter_library::build(path), type);
        const QString written = starter_scratch("generated." + QFileInfo(path).suffix());
        QVERIFY(fixtures::write_open_file(written, type));
        QCOMPARE(messages(), QString());
        const QByteArray committed = read_bytes(source(path));
        QVERIFY2(!committed.isEmpty(), qPrintable(path));
        // The XML first, for a readable difference; then every byte.
        QCOMPARE(QString::fromUtf8(fixtures::xml_of(written)),
                 QString::fromUtf8(fixtures::xml_of(source(path))));
        QVERIFY(read_bytes(written) == committed);
    }

    // Opening a committed file and saving it gives the committed bytes, and
    // the saved file does the same again.
    void committed_file_reads_and_saves_unchanged_data() { add_rows(0); }
    void committed_file_reads_and_saves_unchanged()
    {
        QFETCH(QString, path);
        QFETCH(int, type);
        const QByteArray committed = read_bytes(source(path));
        const QString first = starter_scratch("first." + QFileInfo(path).suffix());
        const QString second = starter_scratch("second." + QFileInfo(path).suffix());

        QVERIFY(fixtures::open(source(path)));
        QCOMPARE(messages(), QString());
        QCOMPARE(file_type, type);
        QVERIFY(fixtures::write_open_file(first, type));
        QCOMPARE(QString::fromUtf8(fixtures::xml_of(first)),
                 QString::fromUtf8(fixtures::xml_of(source(path))));
        QVERIFY(read_bytes(first) == committed);

        QVERIFY(fixtures::open(first));
        QVERIFY(fixtures::write_open_file(second, type));
        QVERIFY(read_bytes(second) == committed);
        QCOMPARE(messages(), QString());
    }

    // Every device of a symbol names a footprint of the library whose pads
    // carry exactly the symbol's pin numbers.
    void devices_name_fitting_footprints_data() { add_rows(2); }
    void devices_name_fitting_footprints()
    {
        QFETCH(QString, path);
        const QString file = source(path);
        QTreeWidgetItem root;
        QList<QTreeWidgetItem*> items;
        xml_sax_handler_read_devices reader;
        QVERIFY(reader.read_devices(file, &root, &items));
        QVERIFY2(!items.isEmpty(), "a symbol without devices");

        QVERIFY(preview_loader->load(file, 2, true));
        const QList<int> pins = terminal_numbers(object_type::pin);
        QVERIFY(!pins.isEmpty());
        QCOMPARE(QSet<int>(pins.begin(), pins.end()).size(), pins.size());

        for (const QTreeWidgetItem* item : items) {
            const QString device = item->text(0);
            const QString link = item->text(2);
            QString footprint;
            QVERIFY2(file_format::library_file_path(source("Library/PCB"), link, footprint),
                     qPrintable(device + " -> " + link));
            QVERIFY2(QFileInfo::exists(footprint), qPrintable(device + " -> " + footprint));
            QVERIFY(link.endsWith(".pff"));
            QCOMPARE(item->text(1), QFileInfo(link).completeBaseName());

            QVERIFY(preview_loader->load(footprint, 3, false));
            QCOMPARE(terminal_numbers(object_type::pad), pins);
        }
        QCOMPARE(messages(), QString());
    }

    // Pads on copper with sound drills, a silk outline, one ident and one
    // value, and the anchor among the pads.
    void footprint_is_well_formed_data() { add_rows(3); }
    void footprint_is_well_formed()
    {
        QFETCH(QString, path);
        QVERIFY(fixtures::open(source(path)));
        const int copper_top = 7, copper_bottom = 8, silk_top = 5;
        int idents = 0, values = 0, outlines = 0;
        QRect pads;
        QList<int> numbers;
        for (const object_data* o : current_scene->objects()) {
            switch (o->type) {
            case object_type::pad: {
                numbers << o->number;
                QVERIFY(o->width > 0 && o->height > 0);
                QCOMPARE(int(o->layerfrom), copper_top);
                if (o->drill > 0) {
                    QCOMPARE(int(o->layerto), copper_bottom);
                    QVERIFY(o->drill < qMin(o->width, o->height));
                } else {
                    QCOMPARE(int(o->layerto), copper_top);
                }
                const QPoint c = o->node1->point;
                pads = box_union(
                    pads, QRect(c.x() - o->width / 2, c.y() - o->height / 2, o->width, o->height));
                break;
            }
            case object_type::ident:
                ++idents;
                QCOMPARE(int(o->layerfrom), silk_top);
                break;
            case object_type::value:
                ++values;
                QCOMPARE(int(o->layerfrom), silk_top);
                break;
            case object_type::polyline:
            case object_type::rectangle:
            case object_type::ellipse: outlines += o->layerfrom == silk_top ? 1 : 0; break;
            default: break;
            }
        }
        QCOMPARE(idents, 1);
        QCOMPARE(values, 1);
        QVERIFY(outlines > 0);
        std::sort(numbers.begin(), numbers.end());
        QVERIFY(!numbers.isEmpty());
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers.at(i), i + 1);
        QVERIFY2(pads.contains(QPoint(0, 0)), "the anchor lies outside the pads");
        QCOMPARE(current_view->edited_component->footprintlink, QFileInfo(path).fileName());
    }

    // Pins on the Wire layer with their nodes on the 0.1 inch sheet grid, so
    // that wires drawn in the editor meet them; one ident and one value.
    void symbol_is_well_formed_data() { add_rows(2); }
    void symbol_is_well_formed()
    {
        QFETCH(QString, path);
        QVERIFY(fixtures::open(source(path)));
        int idents = 0, values = 0;
        for (const object_data* o : current_scene->objects()) {
            if (o->type == object_type::ident)
                ++idents;
            if (o->type == object_type::value)
                ++values;
            if (o->type != object_type::pin)
                continue;
            QCOMPARE(int(o->layerfrom), 2);
            const QPoint p = o->node1->point;
            QVERIFY2(p.x() % 10000 == 0 && p.y() % 10000 == 0,
                     qPrintable(QString("pin %1 off the grid").arg(o->number)));
        }
        QCOMPARE(idents, 1);
        QCOMPARE(values, 1);
        QCOMPARE(current_view->edited_component->name,
                 current_view->edited_component->alias + "***");
    }

    // The example: two sheets and a board; every symbol has its footprint on
    // the board (same idstamp and footprint file), and the pads of each
    // footprint carry the pin numbers of its symbol.
    void example_links_sheets_and_board()
    {
        QVERIFY(fixtures::open(source("examples/blinker.tnx")));
        QCOMPARE(sheet_views.size(), 2);
        QVERIFY(board_view != nullptr);
        QVERIFY(!board_view->components.isEmpty());
        QHash<int, const component_data*> footprints;
        for (const component_data* c : board_view->components)
            footprints.insert(c->idstamp, c);
        int symbols = 0;
        for (const myGraphicsView* sheet : sheet_views) {
            for (const component_data* c : sheet->components) {
                ++symbols;
                const component_data* f = footprints.value(c->idstamp);
                QVERIFY2(f != nullptr, qPrintable(c->name));
                QCOMPARE(f->name, c->name);
                QCOMPARE(f->footprintlink, c->footprintlink);
                QVERIFY(QFileInfo::exists(source("Library/PCB/" + c->footprintlink)));
                QVERIFY2(footprint_fits_symbol(c, f), qPrintable(c->name));
            }
        }
        QCOMPARE(symbols, footprints.size());
        // Copper on the board: tracks, and pads with nets.
        int tracks = 0;
        for (const object_data* o : board_view->doc_scene->objects()) {
            if (o->type == object_type::wire)
                ++tracks;
            if (o->type == object_type::pad)
                QVERIFY(o->node1->net > 0);
        }
        QVERIFY(tracks > 0);
    }
};

}  // namespace

TARNIX_TEST(tst_starter_library)
#include "tst_starter_library.moc"
