// The writer: the exact text of projects, symbol files and footprint files,
// and what it does when a file cannot or must not be written.
#include "test_registry.h"
#include "file_bytes.h"

#include "fixtures.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/container.h"
#include "fileio/reader.h"
#include "fileio/writer.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/records.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>
#include <QUndoCommand>
#include <QXmlStreamReader>

namespace {

using test_files::read_bytes;

QList<QByteArray> lines_of(const QByteArray& xml)
{
    QList<QByteArray> lines = xml.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The html of text documents depends on the toolkit's rich-text export; the
// checked-in texts hold a placeholder for it.
QByteArray without_html(const QByteArray& xml)
{
    QString text = QString::fromUtf8(xml);
    text.replace(QRegularExpression(" html=\"[^\"]*\""), " html=\"...\"");
    return text.toUtf8();
}

const char* const factory_root =
    "<tarnixproject version=\"1.2.0\" SCH_colour_background=\"#646464\" "
    "SCH_colour_page=\"#ffffff\" SCH_colour_grid=\"#000000\" SCH_colour_selection=\"#ff0000\" "
    "PCB_colour_background=\"#000000\" PCB_colour_grid=\"#ffffff\" "
    "PCB_colour_pad_through=\"#00ff00\" PCB_colour_pad_top=\"#00ff00\" "
    "PCB_colour_pad_bottom=\"#ff0000\" PCB_colour_via=\"#0000ff\" "
    "PCB_colour_buried_via=\"#0000ff\" PCB_colour_ratsnest=\"#ffffff\" "
    "PCB_colour_dynamic_ratsnest=\"#ff0000\" PCB_colour_selection=\"#ffffff\" "
    "SCH_colour_normal=\"#000000\" SCH_colour_frame=\"#000000\" SCH_colour_wire=\"#0000ff\" "
    "PCB_colour_board=\"#0000ff\" PCB_colour_pastetop=\"#ff0000\" "
    "PCB_colour_silktop=\"#ffff00\" PCB_colour_masktop=\"#ff0000\" "
    "PCB_colour_copper1=\"#00ff00\" PCB_colour_copper16=\"#ff0000\" "
    "PCB_colour_maskbottom=\"#ff0000\" PCB_colour_silkbottom=\"#ff0000\" "
    "PCB_colour_pastebottom=\"#ff0000\" PCB_colour_help=\"#000000\" "
    "SCH_pen_width_normal=\"1000\" SCH_pen_width_frame=\"1000\" SCH_pen_width_wire=\"1000\" "
    "SCH_fill_polygon=\"N\" SCH_font_height=\"10\" SCH_font_bold=\"N\" SCH_font_italic=\"N\" "
    "PCB_pen_width_copper=\"1500\" PCB_pen_width_silk=\"500\" PCB_pen_width_paste=\"500\" "
    "PCB_pen_width_mask=\"500\" PCB_pen_width_board=\"500\" PCB_pen_width_help=\"500\" "
    "PCB_fill_polygon=\"N\" PCB_font_height=\"10\" PCB_font_bold=\"N\" PCB_font_italic=\"N\" "
    "PCB_pad_shape=\"0\" PCB_pad_width=\"5511\" PCB_pad_height=\"5511\" "
    "PCB_pad_layer_from=\"CopperTop\" PCB_pad_layer_to=\"CopperBottom\" PCB_pad_drill=\"3149\" "
    "PCB_via_width=\"5511\" PCB_via_layer_from=\"CopperTop\" PCB_via_layer_to=\"CopperBottom\" "
    "PCB_via_drill=\"3149\" SCH_artistic_grid=\"2500\" PCB_grid_visible=\"Y\" "
    "PCB_grid_size=\"50\" PCB_grid_thou=\"Y\" PCB_grid_snap=\"73\" PCB_pad_via_filled=\"N\">";

// Translates every text as an interface in another language would.
class every_word_translator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char* = nullptr,
                      int = -1) const override
    {
        return QString::fromUtf8(source) + " (xx)";
    }
};

class NoOp : public QUndoCommand {
public:
    NoOp() : QUndoCommand("Edit") {}
    void undo() override {}
    void redo() override {}
};

class tst_writer : public QObject {
    Q_OBJECT

    QList<prompt::message> shown;

    QString path(const QString& name) const { return tarnix_test::scratch_dir() + "/" + name; }

    static int first_weight(myGraphicsView* view, int type)
    {
        for (object_data* object : view->doc_scene->objects()) {
            if (object->type == type && object->layerfrom == 0)
                return static_cast<int>(object->penwidth);
        }
        return -1;
    }

    // The places of every_text_attribute_is_escaped in the project fixture:
    // a text object's text, a pin's name, a symbol's value and ungated pins,
    // a sheet's name and title-block organization, a footprint's link and a
    // text document's name.
    static constexpr int escaped_places = 8;
    static bool set_escaped_place(int place, const QString& text)
    {
        const auto first_of = [](myGraphicsView* view, int type) -> object_data* {
            for (object_data* object : view->doc_scene->objects()) {
                if (object->type == type)
                    return object;
            }
            return nullptr;
        };
        myGraphicsView* sheet = sheet_views.at(0);
        object_data* object = nullptr;
        switch (place) {
        case 0: object = first_of(sheet, object_type::text); break;
        case 1: object = first_of(sheet, object_type::pin); break;
        case 2: sheet->components.at(0)->value = text; return true;
        case 3: sheet->components.at(0)->ungatedpins = text; return true;
        case 4: sheet_views.at(1)->name = text; return true;
        case 5: sheet_views.at(1)->title_organization->text = text; return true;
        case 6: board_view->components.at(0)->footprintlink = text; return true;
        case 7:
            for (int i = 0; i < main_window->document_tabs->count(); ++i) {
                if (auto* editor =
                        qobject_cast<QTextEdit*>(main_window->document_tabs->widget(i))) {
                    editor->setObjectName(text);
                    return true;
                }
            }
            return false;
        default: return false;
        }
        if (object == nullptr)
            return false;
        object->text = text;
        return true;
    }

    // The project fixture with a board long enough to be written in several
    // pieces: a track through 8000 nodes, returned in track order.
    static QList<node_data*> build_large_board()
    {
        fixtures::build_project();
        fixtures::window()->change_document(fixtures::window()->document_tabs->indexOf(board_view));
        QList<node_data*> nodes;
        for (int i = 0; i < 8000; ++i)
            nodes.append(fixtures::add_node(1000 + 37 * (i % 400), 2000 + 53 * (i / 400)));
        for (int i = 0; i + 1 < nodes.size(); ++i) {
            object_data* w = fixtures::make(object_type::wire, 16);
            w->node1 = nodes[i];
            w->node2 = nodes[i + 1];
            w->penwidth = 300 + i % 7;
            fixtures::place(w);
        }
        return nodes;
    }

    QByteArray written(const QString& fixture)
    {
        const int type = fixtures::build(fixture);
        const QString file = path("w_" + fixture);
        if (!fixtures::write_open_file(file, type))
            return QByteArray();
        return fixtures::xml_of(file);
    }

private slots:
    void initTestCase() { fixtures::window(); }
    void cleanupTestCase()
    {
        fixtures::reset();
        fixtures::drop_window();
    }

    void init() { fixtures::record_messages(shown); }

    void cleanup()
    {
        fixtures::stop_recording_messages();
        fixtures::reset();
    }

    void first_three_lines()
    {
        const QList<QByteArray> lines = lines_of(written("project"));
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines[0], QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QCOMPARE(lines[1], QByteArray("<!DOCTYPE tarnixproject>"));
        QVERIFY(lines[2].startsWith("<tarnixproject version=\"1.2.0\" SCH_colour_background="));
        QVERIFY(lines[2].endsWith("\">"));
        int documents = 0;
        for (const QByteArray& line : lines) {
            if (line.contains("<document ")) {
                QVERIFY2(line.startsWith("  <document name="), line.constData());
                ++documents;
            }
        }
        QCOMPARE(documents, 4);
        QCOMPARE(lines.last(), QByteArray("</tarnixproject>"));
    }

    void factory_project_root()
    {
        fixtures::reset();
        fixtures::window()->change_file_type(1);
        fixtures::window()->add_document(0, "Schematic 1");
        const QString file = path("factory.tnx");
        QVERIFY(fixtures::write_open_file(file, 1));
        const QByteArray xml = fixtures::xml_of(file);
        const QList<QByteArray> lines = lines_of(xml);
        QVERIFY(lines.size() > 3);
        QCOMPARE(QString::fromUtf8(lines[2]), QString::fromLatin1(factory_root));

        QXmlStreamReader reader(xml);
        while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
        }
        QCOMPARE(reader.name().toString(), QString("tarnixproject"));
        QCOMPARE(reader.attributes().size(), 61);
        QCOMPARE(reader.attributes().at(0).name().toString(), QString("version"));
    }

    // The fixtures as they are checked in under data/: the whole text of
    // each file kind.  Set TARNIX_WRITE_FIXTURES=1 to write them anew after
    // a deliberate change of the format, and read the difference.
    void matches_the_checked_in_text_data()
    {
        QTest::addColumn<QString>("fixture");
        for (const QString& name : fixtures::names())
            QTest::newRow(qPrintable(name)) << name;
    }

    void matches_the_checked_in_text()
    {
        QFETCH(QString, fixture);
        const QByteArray xml = written(fixture);
        QVERIFY(!xml.isEmpty());
        const QString data = fixtures::data_dir() + "/" + fixture + ".xml";
        if (qEnvironmentVariableIsSet("TARNIX_WRITE_FIXTURES")) {
            QFile out(data);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(xml);
            QSKIP("fixture written");
        }
        const QByteArray expected = read_bytes(data);
        QVERIFY2(!expected.isEmpty(), qPrintable(data));
        QCOMPARE(QString::fromUtf8(without_html(xml)), QString::fromUtf8(without_html(expected)));
    }

    // Lines that the written files hold (or do not hold) exactly.
    void written_lines_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("present");
        // Symbols and footprints: two spaces after the element name; project
        // parts carry footprintlink and anchorpoint, library parts devices.
        QTest::newRow("project symbol")
            << "project"
            << QByteArray("    <symbol  idstamp=\"1\" alias=\"R\" name=\"R1\" value=\"10k\" "
                          "pinnumbervisible=\"Y\" pinnamevisible=\"Y\" ungatedpins=\"\" "
                          "footprintlink=\"SMD/0805.pff\" anchorpoint=\"100000,100000\">")
            << true;
        QTest::newRow("project footprint")
            << "project"
            << QByteArray("    <footprint  idstamp=\"2\" alias=\"R\" name=\"R2\" "
                          "value=\"4k7 \xc2\xb1"
                          "1%\" footprintlink=\"SMD/0805.pff\" "
                          "anchorpoint=\"100000,150000\">")
            << true;
        QTest::newRow("symbol file part")
            << "symbol"
            << QByteArray("  <symbol  idstamp=\"7\" alias=\"Q\" name=\"Q***\" value=\"Value\" "
                          "pinnumbervisible=\"N\" pinnamevisible=\"Y\" "
                          "ungatedpins=\"4;GND;5;VCC\" "
                          "devices=\"BC547;TH/TO-92.pff;BC847;SMD/SOT-23.pff\">")
            << true;
        QTest::newRow("footprint file part")
            << "footprint"
            << QByteArray("  <footprint  idstamp=\"0\" alias=\"U\" name=\"U***\" value=\"Value\" "
                          "footprintlink=\"SMD/SOIC-8.pff\">")
            << true;
        // Sheet documents carry page and title block, the board its origin.
        QTest::newRow("sheet document")
            << "project"
            << QByteArray("  <document name=\"Schematic 1\" type=\"sch\" pagewidth=\"1169289\" "
                          "pageheight=\"826770\" organization=\"Gr\xc3\xbcn &amp; S\xc3\xb6hne "
                          "&lt;Werk 2&gt;\" title=\"Power &quot;supply&quot;\" docnum=\"D-42\" "
                          "rev=\"B\" date=\"3 March 2021\">")
            << true;
        QTest::newRow("board document")
            << "project"
            << QByteArray("  <document name=\"Board 1\" type=\"pcb\" origin=\"-5000,7500\">")
            << true;
        // Markup characters as entities, tab, line feed and carriage return
        // as character references; the apostrophe as it is.
        QTest::newRow("text with markup")
            << "project"
            << QByteArray("    <text layer=\"Normal\" point1=\"300000,50000\" "
                          "text=\"a&amp;b&lt;c&gt;&quot;d'e&#9;f&#10;g&#13;&#10;h \xe2\x82\xac\" "
                          "height=\"12\" bold=\"Y\" italic=\"N\" textposition=\"R\" />")
            << true;
        // Pen weights: words on sheets (1300 is none of them: Bold), numbers
        // on boards, truncated toward zero; sheet wires carry none.
        QTest::newRow("semibold polyline")
            << "project"
            << QByteArray("    <polyline layer=\"Normal\" points=\"0,0,10000,0,10000,5000\" "
                          "penwidth=\"SemiBold\" />")
            << true;
        QTest::newRow("odd weight is bold")
            << "project"
            << QByteArray("    <polyline layer=\"Normal\" points=\"0,10000,10000,10000\" "
                          "penwidth=\"Bold\" />")
            << true;
        QTest::newRow("sheet wire")
            << "project" << QByteArray("    <wire layer=\"Wire\" node1=\"0\" node2=\"4\" />")
            << true;
        QTest::newRow("board track truncated")
            << "project"
            << QByteArray(
                   "    <wire layer=\"CopperTop\" node1=\"1\" node2=\"4\" penwidth=\"1500\" />")
            << true;
        // Vias have neither height nor shape; pads carry their nets.
        QTest::newRow("via")
            << "project"
            << QByteArray("    <via layerfrom=\"CopperTop\" layerto=\"CopperBottom\" node1=\"4\" "
                          "net=\"2\" width=\"5511\" drill=\"3149\" />")
            << true;
        QTest::newRow("project pad")
            << "project"
            << QByteArray("      <pad layerfrom=\"CopperTop\" layerto=\"CopperTop\" node1=\"0\" "
                          "number=\"1\" net=\"1\" shape=\"R\" width=\"5118\" height=\"5512\" "
                          "drill=\"0\" />")
            << true;
        QTest::newRow("library pad has no net")
            << "footprint"
            << QByteArray("    <pad layerfrom=\"CopperTop\" layerto=\"CopperTop\" node1=\"0\" "
                          "number=\"1\" shape=\"R\" width=\"6000\" height=\"2400\" drill=\"0\" />")
            << true;
        // Idents: text style on boards only; values never.
        QTest::newRow("board ident")
            << "project"
            << QByteArray("      <ident layer=\"SilkTop\" point1=\"96000,91000\" height=\"10\" "
                          "bold=\"Y\" italic=\"N\" textposition=\"R\" />")
            << true;
        QTest::newRow("sheet ident")
            << "project"
            << QByteArray(
                   "      <ident layer=\"Normal\" point1=\"95000,95000\" textposition=\"R\" />")
            << true;
        QTest::newRow("value")
            << "symbol"
            << QByteArray("    <value layer=\"Normal\" point1=\"15000,3000\" textposition=\"R\" />")
            << true;
        QTest::newRow("board text mirrored")
            << "project"
            << QByteArray("    <text layer=\"SilkBottom\" point1=\"50000,200000\" "
                          "text=\"Bottom &amp; &lt;side&gt;\" height=\"20\" bold=\"N\" "
                          "italic=\"Y\" textposition=\"L\" textmirror=\"Y\" />")
            << true;
        QTest::newRow("power")
            << "project"
            << QByteArray("    <power layer=\"Wire\" node1=\"6\" name=\"GND\" textposition=\"B\" "
                          "shape=\"S\" showname=\"Y\" />")
            << true;
        QTest::newRow("node") << "project"
                              << QByteArray("    <node index=\"0\" point=\"80000,100000\" />")
                              << true;
        QTest::newRow("no meta charset") << "project" << QByteArray("meta charset") << false;
        QTest::newRow("no devices in a project") << "project" << QByteArray("devices=") << false;
        QTest::newRow("no footprintlink in a symbol file")
            << "symbol" << QByteArray("footprintlink=") << false;
        QTest::newRow("no anchorpoint in a footprint file")
            << "footprint" << QByteArray("anchorpoint=") << false;
    }

    void written_lines()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, line);
        QFETCH(bool, present);
        const QByteArray xml = written(fixture);
        QVERIFY(!xml.isEmpty());
        if (present)
            QVERIFY2(lines_of(xml).contains(line), line.constData());
        else
            QVERIFY2(!xml.contains(line), line.constData());
    }

    // Every kind of text the writer takes from the user goes through the
    // same escaping, straight into the file's UTF-8: markup as entities,
    // tab, line feed and carriage return as references, characters XML
    // cannot carry dropped, pairs of surrogates as one four-byte sequence.
    void every_text_attribute_is_escaped_data()
    {
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        const QString hard = QString("a&b<c>\"d'e\tf\ng\rh") + QChar(0x01) + "i" + QChar(0x1F) + "j"
                             + QChar(0xFFFE) + QChar(0xFFFF) + "k" + QChar(0xDC00) + "l"
                             + QChar(0xD83D) + QChar(0xDE00) + "m" + QChar(0xD800) + "n"
                             + QChar(0xFC) + QChar(0x20AC) + QChar(0x7F) + QChar(0x80);
        const QByteArray escaped("a&amp;b&lt;c&gt;&quot;d'e&#9;f&#10;g&#13;hijkl\xf0\x9f\x98\x80mn"
                                 "\xc3\xbc\xe2\x82\xac\x7f\xc2\x80");
        const struct {
            const char* row;
            const char* attribute;
        } places[escaped_places] = {
            {"text object", "text"},
            {"pin", "name"},
            {"symbol value", "value"},
            {"ungated pins", "ungatedpins"},
            {"sheet name", "name"},
            {"title block", "organization"},
            {"footprint link", "footprintlink"},
            {"text document name", "name"},
        };
        for (int place = 0; place < escaped_places; ++place) {
            QTest::newRow(places[place].row)
                << place << hard
                << QByteArray(" ") + places[place].attribute + "=\"" + escaped + "\"";
        }
        QTest::newRow("high surrogate at the end")
            << 0 << QString("x") + QChar(0xD83D) << QByteArray(" text=\"x\"");
        QTest::newRow("nothing XML can carry")
            << 0 << QString(QChar(0x02)) + QChar(0xFFFF) << QByteArray(" text=\"\"");
        QTest::newRow("empty") << 2 << QString() << QByteArray(" value=\"\"");
    }

    void every_text_attribute_is_escaped()
    {
        QFETCH(int, place);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        fixtures::build_project();
        QVERIFY(set_escaped_place(place, text));
        const QString file = path("escaped.tnx");
        QVERIFY(fixtures::write_open_file(file, 1));
        const QByteArray xml = fixtures::xml_of(file);
        QVERIFY2(xml.contains(expected), expected.constData());
    }

    void text_document_has_no_children()
    {
        const QList<QByteArray> lines = lines_of(written("project"));
        qsizetype at = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith("  <document name=\"Info 1\" type=\"txt\" html=\""))
                at = i;
        }
        QVERIFY(at > 0);
        QVERIFY(lines[at].endsWith("\">"));
        QVERIFY(!lines[at].endsWith(" />"));
        QCOMPARE(lines[at + 1], QByteArray("  </document>"));
        QCOMPARE(lines[at + 2], QByteArray("</tarnixproject>"));
        // The documents follow the tab order.
        QStringList order;
        for (const QByteArray& line : lines) {
            const QRegularExpressionMatch m =
                QRegularExpression("^  <document name=\"([^\"]*)\" type=\"(\\w+)\"")
                    .match(QString::fromUtf8(line));
            if (m.hasMatch())
                order << m.captured(1) + ":" + m.captured(2);
        }
        QCOMPARE(order,
                 QStringList({"Schematic 1:sch", "Schematic 2:sch", "Board 1:pcb", "Info 1:txt"}));
    }

    void date_follows_unsaved_changes()
    {
        fixtures::build_project();
        myGraphicsView* edited = sheet_views.at(0);
        myGraphicsView* untouched = sheet_views.at(1);
        untouched->title_date->text = "1 May 2020";
        edited->undo_stack.push(new NoOp);
        const QString file = path("dated.tnx");
        QVERIFY(fixtures::write_open_file(file, 1));
        const QString today =
            QLocale::system().toString(QDate::currentDate(), QStringLiteral("d MMMM yyyy"));
        QCOMPARE(edited->title_date->text, today);
        QVERIFY(!edited->title_date->bbox.isNull());
        QCOMPARE(untouched->title_date->text, QString("1 May 2020"));
        const QByteArray xml = fixtures::xml_of(file);
        QVERIFY(xml.contains(" rev=\"B\" date=\"" + today.toUtf8() + "\">"));
        QVERIFY(xml.contains(" date=\"1 May 2020\">"));
        // Nothing was recorded for the undo history.
        QCOMPARE(edited->undo_stack.count(), 1);
    }

    void refuses_a_node_missing_from_the_list()
    {
        fixtures::build_project();
        const QString file = path("kept.tnx");
        QVERIFY(fixtures::write_open_file(file, 1));
        const QByteArray before = read_bytes(file);
        // The via's node leaves the board's node list.
        node_data* node = nullptr;
        for (node_data* n : board_view->nodes()) {
            if (n->terminal && n->terminal->type == object_type::via)
                node = n;
        }
        QVERIFY(node);
        board_view->remove_node(node);
        QVERIFY(!fixtures::write_open_file(file, 1));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QString("Tarnix"));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QVERIFY2(shown[0].text.startsWith("Cannot write file " + file + ":\n"),
                 qPrintable(shown[0].text));
        QVERIFY(shown[0].text.contains("Board 1"));
        QVERIFY(shown[0].text.endsWith("."));
        QCOMPARE(read_bytes(file), before);
        QCOMPARE(QDir(tarnix_test::scratch_dir()).entryList({"kept.tnx*"}, QDir::Files),
                 QStringList{"kept.tnx"});
        board_view->append_node(node);
    }

    // A board whose text runs to several pieces, each handed over to be
    // compressed while the rest is written: the file is the container of the
    // whole text byte for byte, and a refusal met after the first pieces
    // went keeps the old file.
    void large_board_in_pieces()
    {
        const QList<node_data*> nodes = build_large_board();
        const QString file = path("large.tnx");
        QVERIFY(fixtures::write_open_file(file, 1));
        const QByteArray stored = read_bytes(file);
        const QByteArray xml = fixtures::xml_of(file);
        QVERIFY2(xml.size() > 3 * 256 * 1024, QByteArray::number(xml.size()).constData());
        QCOMPARE(stored, container::stored_from_block(container::compress_block(xml)));
        QVERIFY(xml.endsWith("</tarnixproject>\n"));
        QVERIFY(shown.isEmpty());

        // The last node leaves the list: the wire that names it comes last.
        board_view->remove_node(nodes.last());
        QVERIFY(!fixtures::write_open_file(file, 1));
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.startsWith("Cannot write file " + file + ":\n"));
        QCOMPARE(read_bytes(file), stored);
        board_view->append_node(nodes.last());
    }

    // A text that cannot be compressed (zlib out of memory) is no file: the
    // save fails with its reason, the old file stays byte for byte and no
    // empty or partial container takes its place, whether the text was
    // compressed whole or in pieces while it was written.
    void compression_failure_keeps_old_file_data()
    {
        QTest::addColumn<bool>("large");
        QTest::newRow("small project, compressed whole") << false;
        QTest::newRow("large board, compressed in pieces") << true;
    }

    void compression_failure_keeps_old_file()
    {
        QFETCH(bool, large);
        if (large)
            build_large_board();
        else
            fixtures::build_project();
        const QString file = path("kept.tnx");
        QVERIFY(fixtures::write_open_file(file, 1));
        const QByteArray before = read_bytes(file);
        QCOMPARE(fixtures::xml_of(file).size() > 256 * 1024, large);

        container::set_compression_fails(true);
        const bool written = fixtures::write_open_file(file, 1);
        container::set_compression_fails(false);
        QVERIFY(!written);
        QCOMPARE(read_bytes(file), before);
        QCOMPARE(QDir(tarnix_test::scratch_dir()).entryList({"kept.tnx*"}, QDir::Files),
                 QStringList{"kept.tnx"});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QString("Tarnix"));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(shown[0].text,
                 "Cannot write file " + file + ":\nThe text could not be compressed.");

        // The next save, with compression back, writes the same file again.
        QVERIFY(fixtures::write_open_file(file, 1));
        QCOMPARE(read_bytes(file), before);
    }

    void reports_a_file_that_cannot_be_written_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing") << "no/such/folder/x.tnx"
                                        << "";
        QTest::newRow("target is a folder") << "a_folder"
                                            << "";
    }

    void reports_a_file_that_cannot_be_written()
    {
        QFETCH(QString, target);
        QDir(tarnix_test::scratch_dir()).mkpath("a_folder");
        fixtures::build_project();
        const QString file = path(target);
        QVERIFY(!fixtures::write_open_file(file, 1));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QString("Tarnix"));
        QVERIFY2(shown[0].text.startsWith("Cannot write file " + file + ":\n"),
                 qPrintable(shown[0].text));
        QVERIFY(shown[0].text.endsWith("."));
        QVERIFY(shown[0].text.size() > QString("Cannot write file " + file + ":\n.").size());
        QVERIFY(QFileInfo(path("a_folder")).isDir());
    }

    // The file words never depend on the interface language.
    void pen_weights_ignore_the_interface_language()
    {
        every_word_translator translator;
        QCoreApplication::installTranslator(&translator);
        const QByteArray xml = written("project");
        const QString file = path("w_project");
        fixtures::reset();
        const bool read = fixtures::open(file);
        const int weight = read ? first_weight(sheet_views.at(0), object_type::polyline) : -1;
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(xml.contains(" penwidth=\"SemiBold\" />"));
        QVERIFY(!QString::fromUtf8(xml).contains(QRegularExpression("penwidth=\"[^\"]*\\(xx\\)")));
        QVERIFY(read);
        QCOMPARE(weight, 1600);
    }

    void editor_text_is_stored_unchanged()
    {
        QTextEdit editor;
        const QString file = path("editor.tnx");
        QVERIFY(xml_writer().write_editor_text(file, &editor));
        QCOMPARE(read_bytes(file), QByteArray(4, '\0'));
        editor.setPlainText("<not really=\"xml\">\n\xc3\xa4");
        QVERIFY(xml_writer().write_editor_text(file, &editor));
        QCOMPARE(fixtures::xml_of(file), editor.toPlainText().toUtf8());
        QTextEdit back;
        QVERIFY(xml_sax_handler().load_into_editor(file, &back));
        QCOMPARE(back.toPlainText(), editor.toPlainText());
    }
};

}  // namespace

TARNIX_TEST(tst_writer)
#include "tst_writer.moc"
