// The reader: what a file becomes in the main window and in a library
// preview, and every way a file is refused, with the line of the error.
#include "test_registry.h"

#include "fixtures.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/reader.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QColor>
#include <QFile>
#include <QSettings>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace {

const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A file of the given root ("tarnixproject", "tarnixschsymbol",
// "tarnixpcbsymbol"): declaration on line 1, document type on line 2, the
// root start tag on line 3, the body from line 4, the root end tag last.
QByteArray file_text(const QByteArray& root, const QByteArray& root_attributes,
                     const QList<QByteArray>& body, bool close = true)
{
    QByteArray xml = declaration + "\n<!DOCTYPE " + root + ">\n<" + root + " version=\"1.2.0\""
                     + root_attributes + ">\n";
    for (const QByteArray& line : body)
        xml += line + "\n";
    if (close)
        xml += "</" + root + ">\n";
    return xml;
}

QByteArray project(const QList<QByteArray>& body, const QByteArray& root_attributes = "")
{
    return file_text("tarnixproject", root_attributes, body);
}

QByteArray symbol_file(const QList<QByteArray>& body)
{
    return file_text("tarnixschsymbol", "", body);
}

QByteArray footprint_file(const QList<QByteArray>& body)
{
    return file_text("tarnixpcbsymbol", "", body);
}

const QByteArray sheet =
    "  <document name=\"S\" type=\"sch\" pagewidth=\"1000\" pageheight=\"1000\" "
    "organization=\"\" title=\"\" docnum=\"\" rev=\"\" date=\"\">";
const QByteArray board = "  <document name=\"B\" type=\"pcb\" origin=\"0,0\">";
const QByteArray end_document = "  </document>";
const QByteArray a_node = "    <node index=\"0\" point=\"0,0\" />";
const QByteArray a_symbol =
    "  <symbol  idstamp=\"0\" alias=\"U\" name=\"U***\" value=\"Value\" pinnumbervisible=\"Y\" "
    "pinnamevisible=\"Y\" ungatedpins=\"\" devices=\"\">";
const QByteArray a_project_symbol =
    "    <symbol  idstamp=\"1\" alias=\"R\" name=\"R1\" value=\"1k\" pinnumbervisible=\"Y\" "
    "pinnamevisible=\"Y\" ungatedpins=\"\" footprintlink=\"\" anchorpoint=\"0,0\">";
const QByteArray a_footprint =
    "  <footprint  idstamp=\"0\" alias=\"U\" name=\"U***\" value=\"Value\" footprintlink=\"\">";

QByteArray sheet_text(const QByteArray& height)
{
    return "    <text layer=\"Normal\" point1=\"0,0\" text=\"t\"" + height
           + " bold=\"N\" italic=\"N\" textposition=\"R\" />";
}

// What a plain XML parser says about a text (for the rows where the error is
// the parser's own).
QString parser_message(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return reader.errorString();
}

// The project fixture built, written to the file and read back.
bool project_read_back(const QString& file)
{
    fixtures::build_project();
    if (!fixtures::write_open_file(file, 1))
        return false;
    fixtures::reset();
    return fixtures::open(file);
}

class tst_reader : public QObject {
    Q_OBJECT

    QList<prompt::message> shown;

    QString path(const QString& name) const { return tarnix_test::scratch_dir() + "/" + name; }

    // The one hidden document of a library load, made current for the read
    // as the library loader does it.
    std::unique_ptr<myGraphicsScene> preview_scene;
    std::unique_ptr<myGraphicsView> preview_view;

    bool load_library(const QString& file, int type, bool schematic)
    {
        myGraphicsView* view = current_view;
        myGraphicsScene* scene = current_scene;
        const int kept_type = file_type;
        current_view = preview_view.get();
        current_scene = preview_scene.get();
        file_type = type;
        preview_view->is_schematic = schematic;
        preview_scene->delete_all_objects();
        preview_view->free_document_items();
        const bool ok = xml_sax_handler().parse_file(file, 1);
        current_view = view;
        current_scene = scene;
        file_type = kept_type;
        return ok;
    }

    static QStringList tab_names()
    {
        QStringList names;
        QTabWidget* tabs = main_window->document_tabs;
        for (int i = 0; tabs && i < tabs->count(); ++i)
            names << tabs->tabText(i);
        return names;
    }

    static bool no_document_open()
    {
        return graphic_views.isEmpty() && sheet_views.isEmpty() && text_documents.isEmpty()
               && board_view == nullptr && current_view == nullptr && current_scene == nullptr
               && current_text_edit == nullptr && main_window->document_tabs == nullptr
               && file_type == 0;
    }

    static object_data* first_of(myGraphicsView* view, int type)
    {
        for (object_data* object : view->doc_scene->objects()) {
            if (object->type == type)
                return object;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        fixtures::window();
        const int kept = file_type;
        file_type = 0;
        preview_scene = std::make_unique<myGraphicsScene>();
        preview_view = std::make_unique<myGraphicsView>(QString(), true, preview_scene.get());
        preview_view->preview_only = 1;
        file_type = kept;
    }

    void cleanupTestCase()
    {
        fixtures::reset();
        preview_scene->delete_all_objects();
        preview_view.reset();
        preview_scene.reset();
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

    // write -> read -> write gives the same bytes, for the documents built
    // here and for the checked-in texts.
    void round_trip_is_byte_identical_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("checked_in");
        for (const QString& name : fixtures::names()) {
            QTest::newRow(qPrintable(name + " built")) << name << false;
            QTest::newRow(qPrintable(name + " checked in")) << name << true;
        }
    }

    void round_trip_is_byte_identical()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, checked_in);
        const QString first = path("first_" + fixture);
        const QString second = path("second_" + fixture);
        int type = 0;
        if (checked_in) {
            QFile data(fixtures::data_dir() + "/" + fixture + ".xml");
            QVERIFY(data.open(QIODevice::ReadOnly));
            fixtures::store_xml(first, data.readAll());
            type = fixture == "project" ? 1 : fixture == "symbol" ? 2 : 3;
        } else {
            type = fixtures::build(fixture);
            QVERIFY(fixtures::write_open_file(first, type));
        }
        QVERIFY(fixtures::open(first));
        QCOMPARE(file_type, type);
        QVERIFY(fixtures::write_open_file(second, type));
        QVERIFY(shown.isEmpty());
        QFile a(first), b(second);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray bytes_a = a.readAll();
        const QByteArray bytes_b = b.readAll();
        if (bytes_a != bytes_b)
            QCOMPARE(QString::fromUtf8(fixtures::xml_of(second)),
                     QString::fromUtf8(fixtures::xml_of(first)));
        QCOMPARE(bytes_b, bytes_a);
    }

    void project_reads_into_its_documents()
    {
        QVERIFY(project_read_back(path("p.tnx")));
        QVERIFY(shown.isEmpty());
        QCOMPARE(file_type, 1);
        QCOMPARE(tab_names(), QStringList({"Schematic 1", "Schematic 2", "Board 1", "Info 1"}));
        QCOMPARE(main_window->document_tabs->currentIndex(), 0);
        QCOMPARE(sheet_views.size(), 2);
        QCOMPARE(text_documents.size(), 1);
        QVERIFY(board_view != nullptr);
        QCOMPARE(current_view, sheet_views.at(0));
        QCOMPARE(current_scene, sheet_views.at(0)->doc_scene);

        // The project's style is live.
        QCOMPARE(document_style.PCB_grid_size, 25.4);
        QCOMPARE(document_style.PCB_grid_thou, quint8(0));
        QCOMPARE(document_style.SCH_font_bold, quint8(1));
        QCOMPARE(document_style.grid_snap_mode, 'G');
        QCOMPARE(document_style.PCB_pen_width_copper, 1200);

        myGraphicsView* s1 = sheet_views.at(0);
        QCOMPARE(s1->title_organization->text, QString("Grün & Söhne <Werk 2>"));
        QCOMPARE(s1->title_date->text, QString("3 March 2021"));
        QVERIFY(!s1->title_title->bbox.isNull());
        QCOMPARE(s1->nodes().size(), 9);
        QCOMPARE(s1->components.size(), 2);
        // Tab, line feed and carriage return come back as they were; the
        // control characters XML cannot carry were left out.
        bool found = false;
        for (object_data* object : s1->doc_scene->objects()) {
            if (object->type == object_type::text && object->layerfrom == 0) {
                QCOMPARE(object->text, QString("a&b<c>\"d'e\tf\ng\r\nh €"));
                found = true;
            }
        }
        QVERIFY(found);
        // Nodes are shared again: wires in both nodes' lists, terminals set.
        object_data* wire = first_of(s1, object_type::wire);
        QVERIFY(wire && wire->node1 == s1->nodes().at(0) && wire->node2 == s1->nodes().at(4));
        QVERIFY(wire->node1->wires.contains(wire) && wire->node2->wires.contains(wire));
        QCOMPARE(wire->penwidth, double(document_style.SCH_pen_width_wire));
        object_data* pin = first_of(s1, object_type::pin);
        QCOMPARE(pin->node1->terminal, pin);
        QCOMPARE(pin->text_height, qint8(8));
        QCOMPARE(pin->owner, s1->components.at(0));
        QCOMPARE(s1->components.at(0)->objects.size(), 5);
        QCOMPARE(s1->components.at(0)->anchorpoint, QPoint(100000, 100000));
        QCOMPARE(first_of(s1, object_type::power)->owner, nullptr);
        // Idents show their component's name.
        QCOMPARE(first_of(s1, object_type::ident)->text, QString("R1"));

        QCOMPARE(board_view->origin, QPoint(-5000, 7500));
        object_data* via = first_of(board_view, object_type::via);
        QCOMPARE(via->height, 5511);
        QCOMPARE(via->shape, quint8(0));
        QCOMPARE(via->node1->net, 2);
        object_data* track = nullptr;
        for (object_data* object : board_view->doc_scene->objects()) {
            if (object->type == object_type::wire && object->layerfrom == 7)
                track = object;
        }
        QVERIFY(track);
        QCOMPARE(track->penwidth, 1500.0);
        QVERIFY(text_documents.at(0)->toPlainText().contains("Zweite Zeile: äöü"));
    }

    // Designator prefixes, values, footprint names and pin names repeat all
    // over a project: every two equal texts of a read share one copy.
    // Designators are not shared (a sheet's and the board's part of the same
    // name are two texts).
    void repeated_texts_share_one_copy()
    {
        QVERIFY(project_read_back(path("p.tnx")));
        QList<const QString*> texts;
        for (const myGraphicsView* view : std::as_const(graphic_views)) {
            for (const component_data* c : view->components) {
                for (const QString* text :
                     {&c->alias, &c->value, &c->footprintlink, &c->devices, &c->ungatedpins})
                    texts.append(text);
            }
            for (const object_data* object : view->doc_scene->objects()) {
                if (object->type == object_type::pin || object->type == object_type::port
                    || object->type == object_type::power || object->type == object_type::text)
                    texts.append(&object->text.get());
            }
        }
        int pairs = 0;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                if (texts[i]->isEmpty() || *texts[i] != *texts[j])
                    continue;
                QVERIFY2(texts[i]->isSharedWith(*texts[j]), qPrintable(*texts[i]));
                ++pairs;
            }
        }
        QVERIFY(pairs >= 4);  // the fixture repeats "R", values, footprints and pin names
    }

    void symbol_file_opens_as_its_document()
    {
        fixtures::build_symbol_file();
        const QString file = path("q.ssf");
        QVERIFY(fixtures::write_open_file(file, 2));
        fixtures::reset();
        settings_store->setValue("PCB_grid_size", 12.5);
        const bool ok = fixtures::open(file);
        settings_store->remove("PCB_grid_size");
        QVERIFY(ok);
        QCOMPARE(file_type, 2);
        QCOMPARE(graphic_views.size(), 1);
        QCOMPARE(sheet_views.size(), 1);
        myGraphicsView* view = sheet_views.at(0);
        QCOMPARE(view->name, QString("Q***"));
        QCOMPARE(current_view, view);
        component_data* part = view->edited_component;
        QCOMPARE(part->name, QString("Q***"));
        QCOMPARE(part->value, QString("Value"));
        QCOMPARE(part->idstamp, 7);
        QCOMPARE(part->pinnumbervisible, quint8(0));
        QCOMPARE(part->devices, QString("BC547;TH/TO-92.pff;BC847;SMD/SOT-23.pff"));
        QCOMPARE(part->ungatedpins, QString("4;GND;5;VCC"));
        QVERIFY(view->components.isEmpty());
        for (object_data* object : view->doc_scene->objects())
            QCOMPARE(object->owner, nullptr);
        QCOMPARE(view->doc_scene->objects().size(), 8);
        // The stored user defaults are the style of a library file.
        QCOMPARE(document_style.PCB_grid_size, 12.5);
    }

    void library_load_fills_the_preview_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("members");
        QTest::newRow("symbol, file type 2") << "symbol" << 2 << false;
        QTest::newRow("symbol, file type 1") << "symbol" << 1 << true;
        QTest::newRow("footprint, file type 3") << "footprint" << 3 << false;
        QTest::newRow("footprint, file type 1") << "footprint" << 1 << true;
    }

    void library_load_fills_the_preview()
    {
        QFETCH(QString, fixture);
        QFETCH(int, type);
        QFETCH(bool, members);
        const int file_kind = fixtures::build(fixture);
        const QString file = path("Part.A." + fixture);
        QVERIFY(fixtures::write_open_file(file, file_kind));
        // The main window holds a project meanwhile; the load leaves it alone.
        fixtures::build_project();
        myGraphicsView* view = current_view;
        const QStringList tabs = tab_names();

        const bool schematic = fixture == "symbol";
        QVERIFY(load_library(file, type, schematic));
        QVERIFY(shown.isEmpty());
        QCOMPARE(current_view, view);
        QCOMPARE(file_type, 1);
        QCOMPARE(tab_names(), tabs);
        QCOMPARE(preview_view->components.size(), 1);
        component_data* part = preview_view->components.at(0);
        QCOMPARE(part->name, schematic ? QString("Q***") : QString("U***"));
        QCOMPARE(part->value, QString("Part.A"));
        QCOMPARE(part->anchorpoint, QPoint(0, 0));
        if (schematic) {
            QCOMPARE(part->devices.isEmpty(), type == 1);
            QCOMPARE(part->pinnumbervisible, quint8(0));
        } else {
            QCOMPARE(part->footprintlink, QString("SMD/SOIC-8.pff"));
        }
        QCOMPARE(part->objects.size(), members ? preview_scene->objects().size() : 0);
        for (object_data* object : preview_scene->objects())
            QCOMPARE(object->owner, members ? part : nullptr);
        QCOMPARE(preview_view->nodes().size(), schematic ? 3 : 8);
        // A second load replaces the first.
        QVERIFY(load_library(file, type, schematic));
        QCOMPARE(preview_view->components.size(), 1);
    }

    void library_load_keeps_what_came_before_an_error()
    {
        const QString file = path("bad_layer.ssf");
        fixtures::store_xml(
            file, symbol_file({a_symbol, "    <node index=\"0\" point=\"0,0\" />",
                               "    <text layer=\"Normal\" point1=\"0,0\" text=\"one\" "
                               "height=\"10\" bold=\"N\" italic=\"N\" textposition=\"R\" />",
                               "    <text layer=\"Normale\" point1=\"0,0\" text=\"two\" "
                               "height=\"10\" bold=\"N\" italic=\"N\" textposition=\"R\" />",
                               "    <text layer=\"Normal\" point1=\"0,0\" text=\"three\" "
                               "height=\"10\" bold=\"N\" italic=\"N\" textposition=\"R\" />",
                               "  </symbol>"}));
        fixtures::build_project();
        const QStringList tabs = tab_names();
        QVERIFY(!load_library(file, 2, true));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QString("File %1\nParse error at line 7 in XML data:\n"
                                        "Wrong attribute value (layer=Normale).")
                                    .arg(file));
        QCOMPARE(preview_scene->objects().size(), 2);
        QCOMPARE(preview_scene->objects().at(0)->text, QString("one"));
        QCOMPARE(preview_scene->objects().at(1)->text, QString("two"));
        QCOMPARE(preview_view->nodes().size(), 1);
        // The main window's documents stay open.
        QCOMPARE(tab_names(), tabs);
        QCOMPARE(file_type, 1);
    }

    // Texts that read without a message.
    void reads_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("character data between tags")
            << project({sheet + "stray text", "    some more <node index=\"0\" point=\"1,2\" />  x",
                        end_document + " tail"});
        QTest::newRow("attributes in any order, unknown ones ignored")
            << project({"  <document type=\"sch\" colour=\"red\" name=\"S\">",
                        "    <node point=\"1,2\" index=\"7\" size=\"3\" />",
                        "    <text textposition=\"R\" italic=\"N\" bold=\"N\" height=\"10\" "
                        "text=\"t\" point1=\"0,0\" layer=\"Normal\" extra=\"1\" />",
                        end_document});
        QTest::newRow("carriage returns before the line feeds")
            << QByteArray(project({sheet, a_node, end_document})).replace("\n", "\r\n");
        QTest::newRow("a root without children") << project({});
        QTest::newRow("the scene's corners and width")
            << project({board, "    <node index=\"0\" point=\"-2000000,2000000\" />",
                        "    <polyline layer=\"SilkTop\" points=\"2000000,-2000000,0,0\" "
                        "penwidth=\"4000000\" />",
                        "    <via layerfrom=\"CopperTop\" layerto=\"CopperBottom\" node1=\"0\" "
                        "net=\"0\" width=\"4000000\" drill=\"4000000\" />",
                        end_document});
        QTest::newRow("comments and processing instructions")
            << project({"  <!-- a comment -->", sheet, "    <?tarnix ignored?>", end_document});
        // The parser reads one line at a time: "]]" at the end of a line of
        // character data and ">" on the next are no forbidden "]]>".
        QTest::newRow("]] and > of character data on two lines")
            << project({sheet + "x]]", ">y" + a_node, end_document});
        QTest::newRow("] and ]> of character data on two lines")
            << project({sheet + "x]", "", "]>y", end_document});
        QTest::newRow("text after the root element")
            << project({}) + "garbage < & ]]> <tarnixproject>\n</x>";
        QTest::newRow("text after the root element on its line")
            << QByteArray(project({})).replace("</tarnixproject>", "</tarnixproject></x><<");
        QTest::newRow("empty lines") << project({"", sheet, "", "", a_node, "", end_document, ""});
        QTest::newRow("tags over several lines")
            << project({"  <document", " name=\"S\"", " type=\"sch\"", ">", "    <node index=\"0\"",
                        " point=\"1,2\"", "/", ">", end_document});
        // The line feeds are not handed on: what they separate is one word.
        QTest::newRow("attribute name over two lines")
            << project({"  <document na", "me=\"S\" type=\"sch\">", end_document});
        QTest::newRow("byte-order mark at the start of the file")
            << "\xEF\xBB\xBF" + project({sheet, a_node, end_document});
        QTest::newRow("byte-order mark at the start of a later line")
            << project({sheet, "\xEF\xBB\xBF" + a_node, "\xEF\xBB\xBF" + end_document});
        // Unknown attributes with every kind of name XML allows are ignored.
        QTest::newRow("attribute names XML allows")
            << project({sheet,
                        "    <node index=\"0\" _x.y-z:w=\"1\" Ab9=\"2\" x\xc2\xb7y=\"3\" "
                        "\xc3\xbc"
                        "ber=\"4\" \xe6\x97\xa5\xe6\x9c\xac=\"5\" a\xcc\x80=\"6\" "
                        "\xf0\x90\x80\x80x=\"7\" point=\"1,2\" />",
                        end_document});
    }

    void reads()
    {
        QFETCH(QByteArray, xml);
        const QString file = path("good.tnx");
        fixtures::store_xml(file, xml);
        QVERIFY(fixtures::open(file));
        QVERIFY(shown.isEmpty());
        QCOMPARE(file_type, 1);
    }

    void one_line_file_reads_normally()
    {
        QFile data(fixtures::data_dir() + "/project.xml");
        QVERIFY(data.open(QIODevice::ReadOnly));
        const QByteArray xml = data.readAll();
        const QString file = path("one_line.tnx");
        fixtures::store_xml(file, QByteArray(xml).replace("\n", ""));
        QVERIFY(fixtures::open(file));
        QCOMPARE(tab_names(), QStringList({"Schematic 1", "Schematic 2", "Board 1", "Info 1"}));
        QVERIFY(fixtures::write_open_file(path("one_line_again.tnx"), 1));
        QCOMPARE(fixtures::xml_of(path("one_line_again.tnx")), xml);
    }

    void non_ascii_on_a_last_line_without_line_feed()
    {
        QByteArray xml = file_text("tarnixproject", "", {}, false);
        xml += "<document name=\"Schaltplan \xc3\xa4\xe2\x82\xac\" "
               "type=\"sch\"></document></tarnixproject>";
        const QString file = path("last_line.tnx");
        fixtures::store_xml(file, xml);
        QVERIFY(fixtures::open(file));
        QCOMPARE(sheet_views.size(), 1);
        QCOMPARE(sheet_views.at(0)->name, QString("Schaltplan ä€"));
    }

    // The objects of a document go into its scene in one batch: the scene's
    // list is the one an insert per object in file order gives, for free
    // objects of every layer with footprint members between them.
    void objects_keep_the_order_of_one_insert_each()
    {
        const QByteArray layers[] = {"CopperBottom", "SilkTop",    "CopperTop",
                                     "Board",        "SilkBottom", "Help"};
        int count = 0;
        const auto polyline = [&](int layer) {
            return "    <polyline layer=\"" + layers[layer % 6]
                   + "\" points=\"0,0,1,1\" penwidth=\"" + QByteArray::number(100 + count++)
                   + "\" />";
        };
        QList<QByteArray> body{
            sheet, "    <polyline layer=\"Normal\" points=\"0,0,1,1\" penwidth=\"Bold\" />",
            end_document, board};
        for (int part = 0; part < 4; ++part) {
            for (int i = 0; i < 5; ++i)
                body << polyline(part + 2 * i);
            body << "    <footprint  idstamp=\"" + QByteArray::number(part + 1)
                        + "\" alias=\"R\" name=\"R" + QByteArray::number(part + 1)
                        + "\" value=\"1k\" footprintlink=\"\" anchorpoint=\"0,0\">";
            for (int i = 0; i < 4; ++i)
                body << "  " + polyline(5 - part + i);
            body << "    </footprint>";
        }
        body << polyline(1) << end_document;
        const QString file = path("order.tnx");
        fixtures::store_xml(file, project(body));
        QVERIFY(fixtures::open(file));
        QVERIFY(shown.isEmpty());
        QCOMPARE(sheet_views.size(), 1);
        QCOMPARE(sheet_views.at(0)->doc_scene->objects().size(), 1);
        QVERIFY(board_view != nullptr);

        QList<object_data*> read = board_view->doc_scene->objects();
        QCOMPARE(read.size(), count);
        QList<object_data*> in_file_order = read;
        std::sort(
            in_file_order.begin(), in_file_order.end(),
            [](const object_data* a, const object_data* b) { return a->penwidth < b->penwidth; });
        myGraphicsScene one_by_one;
        const auto drop = qScopeGuard([&] { one_by_one.replace_objects({}); });
        for (object_data* object : in_file_order)
            one_by_one.insert_object_by_layer(object);
        QCOMPARE(read, one_by_one.objects());
        // Members were made members in file order.
        QCOMPARE(board_view->components.size(), 4);
        const QList<object_data*> members = board_view->components.at(2)->objects;
        QCOMPARE(members.size(), 4);
        for (int i = 1; i < members.size(); ++i)
            QVERIFY(members.at(i - 1)->penwidth < members.at(i)->penwidth);
    }

    // Each line is decoded as UTF-8 on its own and the declared encoding is
    // not followed: what a sheet's name becomes.
    void sheet_name_reads_as_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("name");
        const auto with_name = [](const QByteArray& name, const QByteArray& encoding = "UTF-8") {
            return QByteArray("<?xml version=\"1.0\" encoding=\"" + encoding
                              + "\"?>\n<tarnixproject version=\"1\">\n<document name=\"" + name
                              + "\" type=\"sch\"></document>\n</tarnixproject>\n");
        };
        QTest::newRow("two-byte form") << with_name("a\xC3\xA4"
                                                    "b")
                                       << QString::fromUtf8("a\xC3\xA4"
                                                            "b");
        QTest::newRow("malformed byte") << with_name("a\xFF"
                                                     "b")
                                        << QString::fromUtf8("a\xEF\xBF\xBD"
                                                             "b");
        QTest::newRow("two-byte form cut by a line end")
            << with_name("a\xC3\n\xA4"
                         "b")
            << QString::fromUtf8("a\xEF\xBF\xBD\xEF\xBF\xBD"
                                 "b");
        QTest::newRow("byte-order mark inside a line")
            << with_name("a\xEF\xBB\xBF") << QString::fromUtf8("a\xEF\xBB\xBF");
        QTest::newRow("byte-order mark starting a line")
            << with_name("a\n\xEF\xBB\xBF") << QString("a");
        QTest::newRow("declared Latin-1, read as UTF-8")
            << with_name("\xC3\xA4", "ISO-8859-1") << QString::fromUtf8("\xC3\xA4");
        QTest::newRow("carriage return") << with_name("a\rb") << QString("a b");
        QTest::newRow("carriage return ending a line") << with_name("a\r\nb") << QString("a b");
    }

    void sheet_name_reads_as()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, name);
        const QString file = path("named.tnx");
        fixtures::store_xml(file, xml);
        QVERIFY(fixtures::open(file));
        QCOMPARE(sheet_views.size(), 1);
        QCOMPARE(sheet_views.at(0)->name, name);
    }

    void missing_or_empty_settings_take_factory_values()
    {
        const QString file = path("settings.tnx");
        fixtures::store_xml(file, project({}, " PCB_grid_size=\"\" SCH_colour_page=\"#102030\""));
        document_style.PCB_grid_size = 3.0;
        document_style.PCB_pad_layer_from = 9;
        QVERIFY(fixtures::open(file));
        QCOMPARE(document_style.PCB_grid_size, 50.0);
        QCOMPARE(document_style.PCB_pad_layer_from, quint8(7));
        QCOMPARE(document_style.grid_snap_mode, 'I');
        QCOMPARE(workspace_colour_table[1].colour, QColor(0x10, 0x20, 0x30));
        QCOMPARE(layer_table[5].colour, QColor(255, 255, 0));
    }

    // Every refusal: one box "File %1\nParse error at line %2 in XML
    // data:\n%3" with the line the error was met on, and, when the file was
    // being opened, no document left open.
    void refuses_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("error");

        QList<QByteArray> nodes_then_wire = {sheet};
        for (int i = 0; i < 12; ++i)
            nodes_then_wire << "    <node index=\"" + QByteArray::number(i) + "\" point=\"0,0\" />";
        nodes_then_wire << "    <wire layer=\"Wire\" node1=\"0\" node2=\"12\" />" << end_document;
        QTest::newRow("error on line 17")
            << project(nodes_then_wire) << 0 << 17 << "Wrong attribute value (node2=12).";
        QByteArray last = file_text("tarnixproject", "", {}, false);
        last += "<document name=\"S\" type=\"xyz\"></document></tarnixproject>";
        QTest::newRow("last line without line feed")
            << last << 0 << 4 << "Wrong attribute value (type=xyz).";
        QTest::newRow("root setting yes")
            << project({}, " SCH_font_bold=\"yes\"") << 0 << 3 << "Wrong attribute value (yes).";
        const QByteArray mismatched = project({sheet, "  </symbol>"});
        QTest::newRow("mismatched tags") << mismatched << 0 << 5 << parser_message(mismatched);
        QTest::newRow("no root element")
            << QByteArray(declaration + "\n<tarnix version=\"1\">\n</tarnix>\n") << 0 << 2
            << "Unexpected tarnix";
        QTest::newRow("unknown element")
            << project({sheet, "    <foo />", end_document}) << 0 << 5 << "Unexpected foo";
        QTest::newRow("node of no document")
            << project({"  <node index=\"0\" point=\"0,0\" />"}) << 0 << 4 << "Unexpected node";
        QTest::newRow("wire node out of range") << project(
            {sheet, a_node, "    <wire layer=\"Wire\" node1=\"0\" node2=\"1\" />", end_document})
                                                << 0 << 6 << "Wrong attribute value (node2=1).";
        QTest::newRow("pin node not a number")
            << project({sheet, a_node,
                        "    <pin layer=\"Wire\" node1=\"zero\" number=\"1\" name=\"A\" "
                        "textposition=\"R\" shape=\"N\" />",
                        end_document})
            << 0 << 6 << "Wrong attribute value (node1=zero).";
        QTest::newRow("document type")
            << project({"  <document name=\"S\" type=\"sheet\">", end_document}) << 0 << 4
            << "Wrong attribute value (type=sheet).";
        QTest::newRow("error on the first line")
            << QByteArray("<tarnixproject version=\"1\"><bogus/></tarnixproject>\n") << 0 << 1
            << "Unexpected bogus";
        const QByteArray first_line_mismatch = "<tarnixproject version=\"1\"></x>\n";
        QTest::newRow("parser error on the first line")
            << first_line_mismatch << 0 << 1 << parser_message(first_line_mismatch);
        const QByteArray bad_value =
            project({sheet, "    <node index=\"0\" point=\"0<0\" />", end_document});
        QTest::newRow("< in an attribute value")
            << bad_value << 0 << 5 << parser_message(bad_value);
        QTest::newRow("refused tag over several lines")
            << project({sheet, "    <node index=\"0\"", "", " point=\"x\"", "/", ">", end_document})
            << 0 << 9 << "Wrong attribute value (point=x).";
        QTest::newRow("error after empty lines")
            << project({"", sheet, "", "", "    <foo />", "", end_document}) << 0 << 8
            << "Unexpected foo";
        QTest::newRow("error in a file of CR LF lines")
            << QByteArray(project({sheet, a_node, "    <foo />", end_document}))
                   .replace("\n", "\r\n")
            << 0 << 6 << "Unexpected foo";
        QTest::newRow("error in a file with a byte-order mark")
            << "\xEF\xBB\xBF" + project({sheet, "    <foo />", end_document}) << 0 << 5
            << "Unexpected foo";
        const QByteArray split_cdata_end = project({sheet + "x]]>", end_document});
        QTest::newRow("]]> in character data")
            << split_cdata_end << 0 << 4 << parser_message(split_cdata_end);
        // Malformed UTF-8 becomes U+FFFD, which no name may hold.
        const QByteArray malformed_name = project({sheet,
                                                   "    <no\xFF"
                                                   "de index=\"0\" />",
                                                   end_document});
        QTest::newRow("malformed UTF-8 in an element name")
            << malformed_name << 0 << 5
            << parser_message(QString::fromUtf8(malformed_name).toUtf8());
        const QByteArray cut_name = project({sheet, "    <t\xC3", "\xA4 />", end_document});
        QTest::newRow("UTF-8 of an element name cut by a line end")
            << cut_name << 0 << 6
            << parser_message(
                   QByteArray(cut_name).replace("\xC3\n\xA4", "\xEF\xBF\xBD\xEF\xBF\xBD"));
        const QByteArray glued =
            project({sheet, "    <node index=\"0\"", "point=\"0,0\" />", end_document});
        QTest::newRow("attributes glued by a dropped line feed")
            << glued << 0 << 6 << parser_message(QByteArray(glued).replace("\"\npoint", "\"point"));
        QTest::newRow("missing Y/N")
            << project({sheet,
                        "    <ellipse layer=\"Normal\" point1=\"0,0\" width=\"10\" height=\"10\" "
                        "penwidth=\"Normal\" />",
                        end_document})
            << 0 << 5 << "Wrong attribute value ().";

        // The file ends before its root element does.
        QFile data(fixtures::data_dir() + "/project.xml");
        data.open(QIODevice::ReadOnly);
        const QList<QByteArray> all = data.readAll().split('\n');
        QByteArray cut;
        for (int i = 0; i < 20; ++i)
            cut += all.at(i) + "\n";
        QTest::newRow("truncated between lines") << cut << 0 << 20 << "Premature end of document.";
        QTest::newRow("truncated inside a tag")
            << cut + all.at(20).left(30) << 0 << 21 << "Premature end of document.";
        QTest::newRow("declaration only")
            << QByteArray(declaration + "\n") << 0 << 1 << "Premature end of document.";

        // Nesting.
        QTest::newRow("document in a symbol file")
            << symbol_file({sheet, end_document}) << 0 << 4 << "Unexpected document";
        QTest::newRow("document in a symbol file, library load")
            << symbol_file({sheet, end_document}) << 1 << 4 << "Unexpected document";
        QTest::newRow("project, library load")
            << project({sheet, end_document}) << 1 << 3 << "Unexpected tarnixproject";
        QTest::newRow("second part in a symbol file")
            << symbol_file({a_symbol, "  </symbol>", a_symbol, "  </symbol>"}) << 0 << 6
            << "Unexpected symbol";
        QTest::newRow("second part in a footprint file, library load")
            << footprint_file({a_footprint, "  </footprint>", a_footprint, "  </footprint>"}) << 1
            << 6 << "Unexpected footprint";
        QTest::newRow("symbol file without part")
            << symbol_file({}) << 0 << 4 << "Unexpected /tarnixschsymbol";
        QTest::newRow("footprint file without part, library load")
            << footprint_file({}) << 1 << 4 << "Unexpected /tarnixpcbsymbol";
        QTest::newRow("second board")
            << project({board, end_document, sheet, end_document, board, end_document}) << 0 << 8
            << "Unexpected document";
        QTest::newRow("document in a document")
            << project({sheet, sheet, end_document, end_document}) << 0 << 5
            << "Unexpected document";
        QTest::newRow("part of no document")
            << project({a_symbol, "  </symbol>"}) << 0 << 4 << "Unexpected symbol";
        QTest::newRow("part in a part") << project(
            {sheet, a_project_symbol, a_project_symbol, "  </symbol>", "  </symbol>", end_document})
                                        << 0 << 6 << "Unexpected symbol";
        QTest::newRow("node in a project part")
            << project({sheet, a_project_symbol, a_node, "  </symbol>", end_document}) << 0 << 6
            << "Unexpected node";
        QTest::newRow("object in a text document")
            << project({"  <document name=\"I\" type=\"txt\" html=\"\">",
                        sheet_text(" height=\"10\""), end_document})
            << 0 << 5 << "Unexpected text";
        QTest::newRow("object in an object")
            << project({sheet, sheet_text(" height=\"10\"").replace(" />", ">"),
                        sheet_text(" height=\"10\""), "    </text>", end_document})
            << 0 << 6 << "Unexpected text";
        QTest::newRow("object outside the part, library load")
            << symbol_file({sheet_text(" height=\"10\"")}) << 1 << 4 << "Unexpected text";

        // Ranges of the root's settings.
        const struct {
            const char* name;
            const char* attribute;
            const char* error;
        } settings[] = {
            {"grid size 0", " PCB_grid_size=\"0\"", "PCB_grid_size=0"},
            {"grid size abc", " PCB_grid_size=\"abc\"", "PCB_grid_size=abc"},
            {"grid size negative", " PCB_grid_size=\"-5\"", "PCB_grid_size=-5"},
            {"artistic grid 0", " SCH_artistic_grid=\"0\"", "SCH_artistic_grid=0"},
            {"font height 7", " SCH_font_height=\"7\"", "SCH_font_height=7"},
            {"font height 101", " PCB_font_height=\"101\"", "PCB_font_height=101"},
            {"font height abc", " PCB_font_height=\"abc\"", "PCB_font_height=abc"},
            {"negative pad width", " PCB_pad_width=\"-1\"", "PCB_pad_width=-1"},
            {"negative pen width", " PCB_pen_width_copper=\"-100\"", "PCB_pen_width_copper=-100"},
            {"pad shape 3", " PCB_pad_shape=\"3\"", "PCB_pad_shape=3"},
            {"snap code A", " PCB_grid_snap=\"65\"", "PCB_grid_snap=65"},
            {"pad layer of a sheet", " PCB_pad_layer_from=\"Normal\"", "layer=Normal"},
            {"via layer no key", " PCB_via_layer_to=\"coppertop\"", "layer=coppertop"},
        };
        for (const auto& row : settings) {
            QTest::newRow(row.name) << project({}, row.attribute) << 0 << 3
                                    << QString("Wrong attribute value (%1).").arg(row.error);
        }

        // Ranges of object values.
        QTest::newRow("text height 7")
            << project({sheet, sheet_text(" height=\"7\""), end_document}) << 0 << 5
            << "Wrong attribute value (height=7).";
        QTest::newRow("text height 101")
            << project({sheet, sheet_text(" height=\"101\""), end_document}) << 0 << 5
            << "Wrong attribute value (height=101).";
        QTest::newRow("text height missing") << project({sheet, sheet_text(""), end_document}) << 0
                                             << 5 << "Wrong attribute value (height=).";
        QTest::newRow("negative width")
            << project({sheet,
                        "    <rectangle layer=\"Normal\" point1=\"0,0\" width=\"-1\" height=\"10\" "
                        "fillpolygon=\"N\" penwidth=\"Normal\" />",
                        end_document})
            << 0 << 5 << "Wrong attribute value (width=-1).";
        QTest::newRow("negative board pen width") << project(
            {board, "    <polyline layer=\"SilkTop\" points=\"0,0,1,1\" penwidth=\"-5\" />",
             end_document}) << 0 << 5 << "Wrong attribute value (penwidth=-5).";
        QTest::newRow("drill abc")
            << project({board, a_node,
                        "    <via layerfrom=\"CopperTop\" layerto=\"CopperBottom\" node1=\"0\" "
                        "net=\"0\" width=\"10\" drill=\"abc\" />",
                        end_document})
            << 0 << 6 << "Wrong attribute value (drill=abc).";
        QTest::newRow("board layer on a sheet")
            << project({sheet, a_node, "    <node index=\"1\" point=\"1,1\" />",
                        "    <wire layer=\"CopperTop\" node1=\"0\" node2=\"1\" />", end_document})
            << 0 << 7 << "Wrong attribute value (layer=CopperTop).";
        QTest::newRow("sheet layer on a board") << project(
            {board, a_node,
             "    <pad layerfrom=\"Normal\" layerto=\"CopperTop\" node1=\"0\" "
             "number=\"1\" net=\"0\" shape=\"E\" width=\"10\" height=\"10\" drill=\"0\" />",
             end_document}) << 0 << 6 << "Wrong attribute value (layer=Normal).";
        QTest::newRow("sheet layer as a via's last layer")
            << project({board, a_node,
                        "    <via layerfrom=\"CopperTop\" layerto=\"Wire\" node1=\"0\" "
                        "net=\"0\" width=\"10\" drill=\"5\" />",
                        end_document})
            << 0 << 6 << "Wrong attribute value (layer=Wire).";
        QTest::newRow("layer key in lower case") << project(
            {board, "    <polyline layer=\"silktop\" points=\"0,0,1,1\" penwidth=\"5\" />",
             end_document}) << 0 << 5 << "Wrong attribute value (layer=silktop).";
        // Malformed XML: names with characters no XML name may hold, and NUL
        // bytes, which no XML text may hold.
        QTest::newRow("at sign in an attribute name") << project(
            {sheet, QByteArray(a_project_symbol).replace("footprintlink=", "footprintl@nk="),
             "    </symbol>", end_document}) << 0 << 5 << "Invalid attribute name (footprintl@nk).";
        QTest::newRow("dollar at the start of an attribute name")
            << project({sheet, "    <node index=\"0\" $point=\"0,0\" />", end_document}) << 0 << 5
            << "Invalid attribute name ($point).";
        QTest::newRow("at sign in an attribute name, library load")
            << symbol_file({QByteArray(a_symbol).replace("alias=", "ali@s="), "  </symbol>"}) << 1
            << 4 << "Invalid attribute name (ali@s).";
        QTest::newRow("NUL byte in an attribute name")
            << project({sheet,
                        QByteArray(a_project_symbol)
                            .replace("footprintlink=", QByteArray("footprint\0link=", 15)),
                        "    </symbol>", end_document})
            << 0 << 5 << "Invalid attribute name (footprint\\x00link).";
        QTest::newRow("multiplication sign in an attribute name")
            << project(
                   {sheet, "    <node index=\"0\" x\xc3\x97y=\"1\" point=\"0,0\" />", end_document})
            << 0 << 5 << QString::fromUtf8("Invalid attribute name (x\xc3\x97y).");
        QTest::newRow("attribute name starting with a middle dot")
            << project(
                   {sheet, "    <node index=\"0\" \xc2\xb7x=\"1\" point=\"0,0\" />", end_document})
            << 0 << 5 << QString::fromUtf8("Invalid attribute name (\xc2\xb7x).");
        QTest::newRow("space character in an attribute name")
            << project({sheet, "    <node index=\"0\" x\xe2\x80\x80=\"1\" point=\"0,0\" />",
                        end_document})
            << 0 << 5 << QString::fromUtf8("Invalid attribute name (x\xe2\x80\x80).");
        const QByteArray bad_element = project({sheet, "    <no@de index=\"0\" />", end_document});
        QTest::newRow("at sign in an element name")
            << bad_element << 0 << 5 << parser_message(bad_element);
        const QByteArray nul_value = project(
            {sheet,
             QByteArray(a_project_symbol)
                 .replace("footprintlink=\"\"", QByteArray("footprintlink=\"R\0.pff\"", 22)),
             "    </symbol>", end_document});
        QTest::newRow("NUL byte in an attribute value")
            << nul_value << 0 << 5 << parser_message(nul_value);
        // Coordinates outside the scene rectangle (2,000,000 on every side)
        // and sizes wider than it.
        const QByteArray a_pad_of_width =
            "    <pad layerfrom=\"CopperTop\" layerto=\"CopperBottom\" "
            "node1=\"0\" number=\"1\" shape=\"R\" width=\"";
        QTest::newRow("pad width int max") << footprint_file(
            {a_footprint, a_node, a_pad_of_width + "2147483647\" height=\"10\" drill=\"0\" />",
             "  </footprint>"}) << 0 << 6 << "Wrong attribute value (width=2147483647).";
        QTest::newRow("pad wider than the scene") << footprint_file(
            {a_footprint, a_node, a_pad_of_width + "4000001\" height=\"10\" drill=\"0\" />",
             "  </footprint>"}) << 0 << 6 << "Wrong attribute value (width=4000001).";
        QTest::newRow("drill wider than the scene") << footprint_file(
            {a_footprint, a_node, a_pad_of_width + "10\" height=\"10\" drill=\"2147483647\" />",
             "  </footprint>"}) << 0 << 6 << "Wrong attribute value (drill=2147483647).";
        QTest::newRow("huge board pen width") << project(
            {board, "    <polyline layer=\"SilkTop\" points=\"0,0,1,1\" penwidth=\"2147483647\" />",
             end_document}) << 0 << 5 << "Wrong attribute value (penwidth=2147483647).";
        QTest::newRow("node point near int max")
            << project({sheet, "    <node index=\"0\" point=\"2147483600,0\" />", end_document})
            << 0 << 5 << "Wrong attribute value (point=2147483600,0).";
        QTest::newRow("node point just outside")
            << project({sheet, "    <node index=\"0\" point=\"0,-2000001\" />", end_document}) << 0
            << 5 << "Wrong attribute value (point=0,-2000001).";
        QTest::newRow("text point int min") << project(
            {sheet,
             sheet_text(" height=\"10\"").replace("point1=\"0,0\"", "point1=\"-2147483648,5\""),
             end_document}) << 0 << 5 << "Wrong attribute value (point1=-2147483648,5).";
        // Of two bad values of one element the one read last is reported: the
        // attributes are read in the format's order, not in the order of the text.
        QTest::newRow("later attribute's error wins")
            << project({sheet,
                        "    <rectangle width=\"-1\" layer=\"CopperTop\" point1=\"0,0\" "
                        "height=\"10\" fillpolygon=\"N\" penwidth=\"Normal\" />",
                        end_document})
            << 0 << 5 << "Wrong attribute value (width=-1).";
        QTest::newRow("bad shape after a bad node")
            << project({sheet, a_node,
                        "    <pin shape=\"X\" layer=\"Wire\" node1=\"zero\" number=\"1\" "
                        "name=\"A\" textposition=\"R\" />",
                        end_document})
            << 0 << 6 << "Wrong attribute value (shape=X).";
        QTest::newRow("missing node of a port") << project(
            {sheet, "    <port layer=\"Wire\" name=\"A\" textposition=\"R\" shape=\"G\" />",
             end_document}) << 0 << 5 << "Wrong attribute value (node1=).";
        QTest::newRow("point from a character reference")
            << project({sheet, "    <node index=\"0\" point=\"1&#x2C;\t3e9\" />", end_document})
            << 0 << 5 << "Wrong attribute value (point=1, 3e9).";
        QTest::newRow("polygon vertex outside") << project(
            {board, "    <polyline layer=\"SilkTop\" points=\"0,0,1e10,1\" penwidth=\"5\" />",
             end_document}) << 0 << 5 << "Wrong attribute value (points=0,0,1e10,1).";
        QTest::newRow("anchor near int max")
            << project({sheet,
                        QByteArray(a_project_symbol)
                            .replace("anchorpoint=\"0,0\"", "anchorpoint=\"2147483647,0\""),
                        "    </symbol>", end_document})
            << 0 << 5 << "Wrong attribute value (anchorpoint=2147483647,0).";
        QTest::newRow("board origin infinite")
            << project({"  <document name=\"B\" type=\"pcb\" origin=\"inf,0\">", end_document}) << 0
            << 4 << "Wrong attribute value (origin=inf,0).";
        QTest::newRow("page wider than the scene")
            << project({QByteArray(sheet).replace("pagewidth=\"1000\"", "pagewidth=\"4000001\""),
                        end_document})
            << 0 << 4 << "Wrong attribute value (pagewidth=4000001).";
        QTest::newRow("setting pad width int max")
            << project({}, " PCB_pad_width=\"2147483647\"") << 0 << 3
            << "Wrong attribute value (PCB_pad_width=2147483647).";
        QTest::newRow("pin in a footprint file")
            << footprint_file({a_footprint, a_node,
                               "    <pin layer=\"Wire\" node1=\"0\" number=\"1\" name=\"A\" "
                               "textposition=\"R\" shape=\"N\" />",
                               "  </footprint>"})
            << 0 << 6 << "Wrong attribute value (layer=Wire).";
    }

    void refuses()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, mode);
        QFETCH(int, line);
        QFETCH(QString, error);
        const QString file = path("refused.xyz");
        fixtures::store_xml(file, xml);
        QStringList tabs;
        if (mode == 1) {
            fixtures::build_project();
            tabs = tab_names();
        }
        bool ok = false;
        if (mode == 0)
            ok = fixtures::open(file);
        else
            ok = load_library(file, file_type, !xml.contains("tarnixpcbsymbol"));
        QVERIFY(!ok);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(shown[0].title, QString("Error"));
        QCOMPARE(shown[0].text, QString("File %1\nParse error at line %2 in XML data:\n%3")
                                    .arg(file)
                                    .arg(line)
                                    .arg(error));
        if (mode == 0) {
            QVERIFY(no_document_open());
        } else {
            QCOMPARE(tab_names(), tabs);
            QCOMPARE(file_type, 1);
        }
    }

    void alias_to_name_appends_three_stars()
    {
        QCOMPARE(alias_to_name("IC"), QString("IC***"));
        QCOMPARE(alias_to_name(""), QString("***"));
    }
};

}  // namespace

TARNIX_TEST(tst_reader)
#include "tst_reader.moc"
