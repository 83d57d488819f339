// Library entries and chosen paths that are not files of the program: a
// FIFO, a link to /dev/zero, a directory, a file far larger than any real
// one, and a file that is put aside for a FIFO just as it is opened.  Every reader (File > Open,
// the XML editor, the library browser and its previews, "Update Netlist", the glyph files) refuses
// them at once with one message and leaves nothing half-opened.  A reader that opened the FIFO or
// read the device would never return; the watchdog then fails the run.
#include "file_bytes.h"
#include "hang_guard.h"
#include "test_registry.h"
#include "window_fixture.h"

#include "model/documents.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/win_report.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/win_add_component.h"
#include "fileio/container.h"
#include "fileio/program_file.h"
#include "model/program.h"
#include "model/prompt.h"
#include "model/records.h"
#include "fileio/glyph_file.h"
#include "model/vector_font.h"
#include "tools/win_xml_editor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>

namespace {

enum class entry_kind { fifo, device_link, directory, oversized, fifo_at_open };
enum class route { file_open, xml_editor, library_browser, update_netlist, glyph_file };

QString entries_source(const QString& relative)
{
    return QString(TARNIX_SOURCE_DIR) + "/" + relative;
}

QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Entries of kind fifo_at_open: each is a good file until the reader is
// about to open it, and a FIFO from then on.  A reader that looks at the path
// first sees the good file and then opens the FIFO.
QStringList& fifos_at_open()
{
    static QStringList paths;
    return paths;
}

void become_fifo_at_open(const QString& path)
{
    if (!fifos_at_open().contains(absolute(path)))
        return;
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) == 0 && S_ISFIFO(status.st_mode))
        return;
    QFile::remove(path);
    QVERIFY(::mkfifo(name.constData(), 0600) == 0);
}

// Makes the entry at path.  An oversized entry is a real file of its kind
// (copied from model) followed by zeros up to one byte past the bound, left
// sparse: a reader without the bound reads it as the good file it starts with.
bool make_entry(entry_kind kind, const QString& path, const QString& model)
{
    QFile::remove(path);
    QDir(path).removeRecursively();
    switch (kind) {
    case entry_kind::fifo: return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case entry_kind::device_link: return QFile::link("/dev/zero", path);
    case entry_kind::directory: return QDir().mkpath(path);
    case entry_kind::oversized: {
        if (!QFile::copy(model, path))
            return false;
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.resize(program_file::max_file_size + 1);
    }
    case entry_kind::fifo_at_open:
        fifos_at_open().append(absolute(path));
        return QFile::copy(model, path);
    }
    return false;
}

QTreeWidgetItem* find_part(QTreeWidget* tree, const QString& name)
{
    for (QTreeWidgetItem* item : tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive))
        return item;
    return nullptr;
}

}  // namespace

Q_DECLARE_METATYPE(entry_kind)
Q_DECLARE_METATYPE(route)

namespace {

class tst_unreadable_entries : public QObject, protected window_test::window_fixture {
    Q_OBJECT

    QString folder;  // the library and the chosen files of one row
    QString saved_ssf, saved_pff;

private slots:
    void initTestCase()
    {
        set_program_directories(TARNIX_SOURCE_DIR);
        saved_ssf = ssf_directory;
        saved_pff = pff_directory;
    }
    void init()
    {
        folder = tarnix_test::scratch_dir() + "/unreadable-entries";
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder + "/ZKL"));
        QVERIFY(QDir().mkpath(folder + "/PCB"));
        for (const QString& name : QDir(saved_pff).entryList({"*.pff"}, QDir::Files))
            QVERIFY(QFile::copy(saved_pff + "/" + name, folder + "/PCB/" + name));
        QVERIFY(QFile::copy(saved_ssf + "/Resistor.ssf", folder + "/ZKL/Resistor.ssf"));
        start_window();
        program_file::set_before_open(become_fifo_at_open);
        ssf_directory = folder + "/ZKL";
        pff_directory = folder + "/PCB";
    }
    void cleanup()
    {
        stop_window();
        program_file::set_before_open({});
        fifos_at_open().clear();
        prompt::set_file_responder({});
        prompt::set_dialog_responder({});
        ssf_directory = saved_ssf;
        pff_directory = saved_pff;
        QDir(folder).removeRecursively();
    }

    void refused_at_once_with_one_message_data()
    {
        QTest::addColumn<route>("through");
        QTest::addColumn<entry_kind>("kind");
        const struct {
            const char* name;
            route through;
        } routes[] = {{"File > Open", route::file_open},
                      {"XML editor", route::xml_editor},
                      {"library browser", route::library_browser},
                      {"Update Netlist", route::update_netlist},
                      {"glyph file", route::glyph_file}};
        const struct {
            const char* name;
            entry_kind kind;
        } kinds[] = {{"FIFO", entry_kind::fifo},
                     {"link to /dev/zero", entry_kind::device_link},
                     {"directory", entry_kind::directory},
                     {"file over the bound", entry_kind::oversized},
                     {"file swapped for a FIFO as it is opened", entry_kind::fifo_at_open}};
        for (const auto& r : routes) {
            for (const auto& k : kinds) {
                // A link out of the footprint library is refused by "Update
                // Netlist" before any read.
                if (r.through == route::update_netlist && k.kind == entry_kind::device_link)
                    continue;
                QTest::newRow(qPrintable(QString("%1: %2").arg(r.name, k.name)))
                    << r.through << k.kind;
            }
        }
    }
    void refused_at_once_with_one_message()
    {
        QFETCH(route, through);
        QFETCH(entry_kind, kind);
        const QString not_ours = "The file %1 is not an Tarnix file.";
        const QString tag = QTest::currentDataTag();

        switch (through) {
        case route::file_open: {
            const QString path = folder + "/chosen.tnx";
            QVERIFY(make_entry(kind, path, entries_source("examples/blinker.tnx")));
            bool opened = true;
            {
                const hang_guard guard(tag, 10);
                opened = window->open_file(path);
            }
            QVERIFY(!opened);
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.at(0).text, not_ours.arg(path));
            QVERIFY(current_view == nullptr);
            QVERIFY(tab_texts().isEmpty());
            QCOMPARE(window->windowTitle(), QString("Tarnix"));
            break;
        }
        case route::xml_editor: {
            const QString path = folder + "/chosen.ssf";
            QVERIFY(make_entry(kind, path, entries_source("Library/ZKL/Resistor.ssf")));
            win_xml_editor editor(nullptr, modal_dialog_flags);
            prompt::set_file_responder([path](const prompt::file_request&) { return path; });
            {
                const hang_guard guard(tag, 10);
                editor.file_open_ssf();
            }
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.at(0).text, not_ours.arg(path));
            QVERIFY(editor.file_name.isEmpty());
            QVERIFY(!editor.editor.isEnabled());
            QVERIFY(editor.editor.toPlainText().isEmpty());
            break;
        }
        case route::library_browser: {
            // The entry as a symbol of the library and as the footprint of a
            // device of another symbol.
            const QString symbol = ssf_directory + "/bad.ssf";
            const QString footprint = pff_directory + "/bad.pff";
            QVERIFY(make_entry(kind, symbol, entries_source("Library/ZKL/Resistor.ssf")));
            QVERIFY(make_entry(kind, footprint, entries_source("Library/PCB/0805.pff")));
            QFile resistor(entries_source("Library/ZKL/Resistor.ssf"));
            QByteArray xml;
            QCOMPARE(container::read_file(resistor, xml), container::read_result::ok);
            QVERIFY(xml.contains(";R_0805;0805.pff;"));
            xml.replace(";R_0805;0805.pff;", ";R_0805;bad.pff;");
            QVERIFY(test_files::write_bytes(
                ssf_directory + "/Linked.ssf",
                container::stored_from_block(container::compress_block(xml))));
            open_project("SB", 0);
            const hang_guard guard(tag, 10);
            win_add_component d(window.get(), Qt::Dialog, false);
            QCOMPARE(asked.size(), 0);  // the device lists are read silently
            QTreeWidgetItem* device = nullptr;
            const Qt::MatchFlags anywhere = Qt::MatchExactly | Qt::MatchRecursive;
            for (QTreeWidgetItem* item : d.tree->findItems("R_0805", anywhere))
                if (item->parent() != nullptr && item->parent()->text(0) == "Linked")
                    device = item;
            QVERIFY(device != nullptr);
            QCOMPARE(device->text(2), QString("bad.pff"));
            d.tree->setCurrentItem(device);
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.at(0).text, not_ours.arg(footprint));
            QVERIFY(d.footprint_preview->pixmap().isNull());
            QVERIFY(!d.part_preview->pixmap().isNull());
            // The folder lists neither FIFOs nor directories as parts.
            QTreeWidgetItem* bad = find_part(d.tree, "bad");
            if (kind == entry_kind::fifo) {
                QVERIFY(bad == nullptr);
            } else if (kind != entry_kind::directory) {
                QVERIFY(bad != nullptr);
                QCOMPARE(bad->childCount(), 0);
                asked.clear();
                d.tree->setCurrentItem(bad);
                QCOMPARE(asked.size(), 1);
                QCOMPARE(asked.at(0).text, not_ours.arg(symbol));
                QVERIFY(d.part_preview->pixmap().isNull());
                QVERIFY(!d.add_button->isEnabled());
            }
            break;
        }
        case route::update_netlist: {
            const QString path = pff_directory + "/bad.pff";
            QVERIFY(make_entry(kind, path, entries_source("Library/PCB/0805.pff")));
            QVERIFY(window->open_file(QStringLiteral("examples/blinker.tnx")));
            window->change_document(tabs()->indexOf(board_view));
            component_data* r1 = nullptr;
            for (myGraphicsView* sheet : sheet_views)
                for (component_data* c : sheet->components)
                    if (c->name == "R1")
                        r1 = c;
            QVERIFY(r1 != nullptr);
            r1->footprintlink = "bad.pff";
            const int footprints = board_view->components.size();
            QStringList rows;
            prompt::set_dialog_responder([&rows](QDialog* dialog) {
                if (auto* report = qobject_cast<win_report*>(dialog))
                    for (int i = 0; i < report->message_list->count(); ++i)
                        rows << report->message_list->item(i)->text();
                return 1;
            });
            {
                const hang_guard guard(tag, 10);
                QVERIFY(invoke("documents_update_netlist"));
            }
            QCOMPARE(rows.mid(0, 2), QStringList({"Removed R1.", not_ours.arg(path)}));
            QCOMPARE(board_view->components.size(), footprints - 1);
            QVERIFY(board_view->find_component("R1") == nullptr);
            // The reader's one box, which the report repeats.
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.at(0).text, not_ours.arg(path));
            break;
        }
        case route::glyph_file: {
            const QString path = folder + "/0041.chr";
            QVERIFY(make_entry(kind, path, entries_source("Internal_Vector_Font/0041.chr")));
            char_glyph glyph;
            glyph.advance = 7;
            glyph.points.append(glyph_point{1, 2});
            bool read = true;
            {
                const hang_guard guard(tag, 10);
                read = read_char_file(nullptr, path, glyph, true);
            }
            QVERIFY(!read);
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.at(0).text,
                     QString("Cannot open file %1:\n%2.")
                         .arg(path, kind == entry_kind::oversized ? "The file is too large"
                                                                  : "Not a regular file"));
            QCOMPARE(int(glyph.advance), 7);
            QCOMPARE(glyph.points.size(), 1);
            QVERIFY(glyph.lines.isEmpty());
            break;
        }
        }
    }
};

}  // namespace

TARNIX_TEST(tst_unreadable_entries)
#include "tst_unreadable_entries.moc"
