// The floors of the source tree, read from the include lines of src/:
//   - model/ (outside model/commands/) includes only model/ headers, and none
//     of model/commands/ (the commands act on views and sit above them);
//   - the pure engines (clearance, copper shapes, island update, nets,
//     placement, ratsnest, the Gerber and drill writers) include only model/
//     (not its commands) and their own folder.
// Qt and standard headers are free everywhere.  Any other folder may include
// any folder.
#include "source_tree.h"
#include "test_registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Holds the same path as source_tree::root(), so the folder names listed from here and the
// relative paths handed out by each_file describe one tree.
const QString source_root = QString(TARNIX_SOURCE_DIR) + "/src";

// The engine files that see nothing of the editor (paths below src/, without
// the extension: both the header and the source are held to it).
const char* const pure_engines[] = {
    "connectivity/clearance", "connectivity/copper_shapes", "connectivity/island_update",
    "connectivity/nets",      "connectivity/placement",     "connectivity/ratsnest",
    "outputs/gerber_writer",  "outputs/drill_writer",
};

// Takes the text before the first slash. A path without a slash comes back whole, "QString" as
// "QString", so the result alone does not prove that there is a folder.
QString folder_of(const QString& path) { return path.section('/', 0, 0); }

bool is_pure_engine(const QString& file)
{
    // Cutting at the last dot lets one entry cover both files: "connectivity/nets.h" and
    // "connectivity/nets.cpp" both become "connectivity/nets". The whole stem is then compared, so
    // "connectivity/netlist.cpp" does not match that entry.
    const QString stem = file.left(file.lastIndexOf('.'));
    for (const char* engine : pure_engines) {
        if (stem == QLatin1String(engine))
            return true;
    }
    return false;
}

// Why the file (below src/) may not include the header, or an empty text
// when it may.  folders are the folders of src/; a header whose path does
// not start with one of them is a Qt or standard header.
QString include_violation(const QString& file, const QString& header, const QStringList& folders)
{
    const QString target = folder_of(header);
    // Both tests are needed: "QString" has no slash, while "sys/stat.h" has one but "sys" is no
    // folder of src/. Either way the header is free, whatever file includes it.
    if (!header.contains('/') || !folders.contains(target))
        return QString();
    // The commands lie below model/, so their target is "model" too and would pass the folder
    // tests below. This flag tells them apart.
    const bool to_commands = header.startsWith("model/commands/");
    // Files in model/commands/ are left out here and are no engines, so they fall through both
    // rules and may include anything.
    if (file.startsWith("model/") && !file.startsWith("model/commands/")) {
        if (target != "model" || to_commands)
            return "the model includes " + header;
    }
    if (is_pure_engine(file)) {
        // The own folder is allowed as a whole, not just its engines: connectivity/ratsnest.h may
        // include connectivity/connectivity.h. Only the direct include is judged; what that header
        // includes in turn is not followed.
        if ((target != "model" && target != folder_of(file)) || to_commands)
            return "a pure engine file includes " + header;
    }
    return QString();
}

// The headers the text includes, "quoted" or <angled>.
QStringList included_headers(const QString& text)
{
    // MultilineOption lets ^ match at the start of each line; without it only an include at the
    // very start of the text would be found. Nothing but white space may stand before the #, which
    // keeps out line comments and string literals that mention an include.
    static const QRegularExpression line("^\\s*#\\s*include\\s*[\"<]([^\">]+)[\">]",
                                         QRegularExpression::MultilineOption);
    QStringList headers;
    // Matches come in text order and repeats are kept; include_lines compares the lists in that
    // order.
    for (auto it = line.globalMatch(text); it.hasNext();)
        headers << it.next().captured(1);
    return headers;
}

QStringList source_folders()
{
    // Lists only the direct subfolders, as bare names, the form folder_of returns. If src/ cannot
    // be read the list is empty, and include_violation would then let every header pass.
    return QDir(source_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// The two table-driven tests pin down the helpers on fixed text, so that a clean result from the
// walk over the real tree means something. Each _data slot supplies the rows for the slot whose
// name it extends.
class tst_include_rules : public QObject {
    Q_OBJECT

private slots:
    // The paths are only compared as text, so a row needs no such file on disk.
    void rule_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("model to model") << "model/geometry.cpp"
                                        << "model/records.h" << true;
        QTest::newRow("model to Qt") << "model/units.cpp"
                                     << "QString" << true;
        QTest::newRow("model to std") << "model/rounding.h"
                                      << "cmath" << true;
        QTest::newRow("model to system") << "model/units.cpp"
                                         << "sys/stat.h" << true;
        QTest::newRow("model to canvas") << "model/geometry.cpp"
                                         << "canvas/myGraphicsView.h" << false;
        QTest::newRow("model header to canvas") << "model/records.h"
                                                << "canvas/painter.h" << false;
        QTest::newRow("model to fileio") << "model/vector_font.cpp"
                                         << "fileio/checked_save.h" << false;
        QTest::newRow("model to dialogs") << "model/settings.cpp"
                                          << "dialogs/win_page.h" << false;
        QTest::newRow("model to its commands") << "model/records.cpp"
                                               << "model/commands/command_helpers.h" << false;
        QTest::newRow("commands to canvas") << "model/commands/commands_basic.cpp"
                                            << "canvas/myGraphicsView.h" << true;
        QTest::newRow("commands to dialogs") << "model/commands/commands_property.cpp"
                                             << "dialogs/win_object_prop.h" << true;
        QTest::newRow("engine to model") << "connectivity/clearance.cpp"
                                         << "model/spatial_index.h" << true;
        QTest::newRow("engine to own folder") << "connectivity/nets.cpp"
                                              << "connectivity/clearance.h" << true;
        QTest::newRow("engine header to own folder") << "connectivity/ratsnest.h"
                                                     << "connectivity/connectivity.h" << true;
        QTest::newRow("engine to canvas") << "connectivity/ratsnest.cpp"
                                          << "canvas/painter.h" << false;
        QTest::newRow("engine to main window") << "connectivity/placement.h"
                                               << "mainwindow/win_main.h" << false;
        QTest::newRow("engine to commands") << "connectivity/nets.cpp"
                                            << "model/commands/commands_basic.h" << false;
        QTest::newRow("writer to fileio") << "outputs/gerber_writer.cpp"
                                          << "fileio/checked_save.h" << false;
        QTest::newRow("writer to other output") << "outputs/drill_writer.cpp"
                                                << "outputs/gerber_writer.h" << true;
        QTest::newRow("writer header to canvas") << "outputs/drill_writer.h"
                                                 << "canvas/canvas_state.h" << false;
        // routing.cpp shares its folder with engines but is not listed in pure_engines, so neither
        // rule holds it.
        QTest::newRow("editor engine to canvas") << "connectivity/routing.cpp"
                                                 << "canvas/myGraphicsView.h" << true;
        QTest::newRow("output dialog to canvas") << "outputs/print_page.cpp"
                                                 << "canvas/painter.h" << true;
        QTest::newRow("canvas to main window") << "canvas/view_mouse.cpp"
                                               << "mainwindow/win_main.h" << true;
    }

    void rule()
    {
        QFETCH(QString, file);
        QFETCH(QString, header);
        QFETCH(bool, allowed);
        // A fixed list keeps the rows independent of the disk. "sys" must stay out of it for the
        // system header row to pass.
        const QStringList folders = {"canvas",     "connectivity", "dialogs", "fileio",
                                     "mainwindow", "model",        "outputs", "tools"};
        // An empty reason means allowed; the wording of a reason is not tested.
        QCOMPARE(include_violation(file, header, folders).isEmpty(), allowed);
    }

    void include_lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("quoted and angled") << "#include \"model/records.h\"\n#include <QPoint>\n"
                                           << QStringList{"model/records.h", "QPoint"};
        QTest::newRow("spaces") << "  #  include   \"canvas/painter.h\"\n"
                                << QStringList{"canvas/painter.h"};
        // Two lines of text, both containing "#include" but neither beginning with it, so no
        // header is expected.
        QTest::newRow("not a directive") << "// #include is how a header comes in\n"
                                            "const char* s = \"#include <x>\";\n"
                                         << QStringList{};
    }

    void include_lines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, headers);
        QCOMPARE(included_headers(text), headers);
    }

    // A renamed engine would slip out of the rules unseen.
    void engines_exist()
    {
        for (const char* engine : pure_engines) {
            for (const char* suffix : {".h", ".cpp"}) {
                // The entries have no extension, so each is tried with both suffixes. The first
                // missing file ends the test and is named in the message.
                const QString path = source_root + '/' + engine + suffix;
                QVERIFY2(QFile::exists(path), qPrintable(path));
            }
        }
    }

    void source_tree_keeps_the_floors()
    {
        const QStringList folders = source_folders();
        // Guards the walk below: without "model" in the list, headers under model/ would count as
        // foreign and pass unjudged.
        QVERIFY(folders.contains("model"));
        QStringList violations, unread;
        const int files = source_tree::each_file(
            [&](const QString& file, const QString& text) {
                // The path arrives relative to src/, as include_violation expects. Violations are
                // collected rather than checked here, so one run reports them all.
                for (const QString& header : included_headers(text)) {
                    const QString why = include_violation(file, header, folders);
                    if (!why.isEmpty())
                        violations << file + ": " + why;
                }
            },
            unread);
        // Checked before the violations, because the includes of an unread file were never judged.
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join('\n')));
        // A walk that finds few or no files, from a wrong root for example, would otherwise pass
        // with an empty list of violations.
        QVERIFY(files > 100);
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join('\n')));
    }
};

}  // namespace

TARNIX_TEST(tst_include_rules)
#include "tst_include_rules.moc"
