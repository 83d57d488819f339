// "Update Netlist" on the example project: the report's rows for a board
// that matches, for every kind of footprint link, for duplicate stamps and
// hand-placed footprints; the emptied board refilled from the starter
// library with the schematic's nets, undone and redone in one step.
#include "test_registry.h"
#include "file_bytes.h"
#include "record_dump.h"
#include "window_fixture.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/clearance.h"
#include "connectivity/connectivity.h"
#include "connectivity/netlist.h"
#include "connectivity/placement.h"
#include "connectivity/ratsnest.h"
#include "connectivity/win_report.h"
#include "dialogs/win_component_prop.h"
#include "fileio/container.h"
#include "fileio/library_preview.h"
#include "fileio/writer.h"
#include "model/program.h"
#include "model/prompt.h"
#include "model/records.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

#include <iterator>

namespace {

const QString separator(25, QLatin1Char('-'));

component_data* symbol_named(const QString& name)
{
    for (myGraphicsView* sheet : sheet_views)
        for (component_data* c : sheet->components)
            if (c->name == name)
                return c;
    return nullptr;
}

component_data* footprint_named(const QString& name)
{
    return board_view != nullptr ? board_view->find_component(name) : nullptr;
}

int count_of_type(const myGraphicsView* view, quint8 type)
{
    int n = 0;
    for (const object_data* o : view->doc_scene->objects())
        n += o->type == type ? 1 : 0;
    return n;
}

// Every pad of the board with its footprint, number, place and net, for
// comparing a board before and after an undo.
QStringList pad_states()
{
    QStringList states;
    for (const object_data* o : board_view->doc_scene->objects()) {
        if (o->type != object_type::pad)
            continue;
        states << QStringLiteral("%1.%2 at %3,%4 net %5")
                      .arg(o->owner != nullptr ? o->owner->name : QString())
                      .arg(o->number)
                      .arg(o->node1->point.x())
                      .arg(o->node1->point.y())
                      .arg(o->node1->net);
    }
    states.sort();
    return states;
}

// Every component of the sheets and the board.
QList<component_data*> components_now()
{
    QList<component_data*> all;
    for (myGraphicsView* sheet : sheet_views)
        all += sheet->components;
    if (board_view != nullptr)
        all += board_view->components;
    return all;
}

// The counterpart of each of the components, record for record.
using link_map = QHash<const component_data*, const component_data*>;
link_map links_of(const QList<component_data*>& components)
{
    link_map links;
    for (const component_data* c : components)
        links.insert(c, c->counterpart);
    return links;
}

myGraphicsView* sheet_holding(const component_data* symbol)
{
    for (myGraphicsView* sheet : sheet_views)
        if (sheet->components.contains(symbol))
            return sheet;
    return nullptr;
}

// The board's ratsnest lines by net and pads, in a fixed order.
QStringList ratsnest_texts()
{
    const auto pad_text = [](const node_data* n) {
        const object_data* pad = n != nullptr ? n->terminal : nullptr;
        return pad != nullptr && pad->owner != nullptr
                   ? QStringLiteral("%1.%2").arg(pad->owner->name).arg(pad->number)
                   : QStringLiteral("?");
    };
    QStringList texts;
    for (const ratsnest_line& r : std::as_const(ratsnest_lines)) {
        QStringList ends{pad_text(r.node_to_join), pad_text(r.node_connected)};
        ends.sort();
        texts << QStringLiteral("%1 %2").arg(r.net).arg(ends.join('-'));
    }
    texts.sort();
    return texts;
}

// The pads a saved project file holds, each with its footprint's name,
// number and net, in a fixed order.
QStringList saved_pad_nets(const QString& path)
{
    QXmlStreamReader xml(test_files::read_xml(path));
    QStringList pads;
    QString owner;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("component"))
            owner = a.value("name").toString();
        else if (xml.name() == QLatin1String("pad"))
            pads << QStringLiteral("%1.%2 net %3")
                        .arg(owner, a.value("number").toString(), a.value("net").toString());
    }
    pads.sort();
    return pads;
}

// ---- a generated project of some hundred parts over three sheets

// What a generated part names as its footprint and how many pins it has;
// the kinds repeat, so most footprint files serve many parts.
struct part_kind {
    const char* link;
    int pins;
};
constexpr part_kind part_kinds[] = {
    {"0805.pff", 2},  {"SOT-23.pff", 3}, {"PinHeader_1x04.pff", 4},
    {"DIP-8.pff", 8}, {"./1206.pff", 2}, {"TO-92.pff", 3},
};
constexpr int generated_parts = 240;
constexpr int parts_per_sheet = 80;

// The few generated parts that cannot get a footprint, each with the report
// row it gives whenever it is looked at; "broken" and "empty" name the bad
// files of the test library, twice each.
part_kind generated_kind(int i)
{
    switch (i) {
    case 7: return {"", 2};
    case 50: return {"none.pff", 2};
    case 101: return {"0805.pff", 3};
    case 150:
    case 190: return {"broken.pff", 2};
    case 120:
    case 200: return {"empty.pff", 2};
    default: return part_kinds[i % std::size(part_kinds)];
    }
}

QString generated_name(int i) { return QStringLiteral("X%1").arg(i + 1); }

// Fills the sheets of a project (the first three documents) with the
// generated parts: pins in chains of six parts per pin number, a ground
// symbol on pin 1 of every ninth part and a VCC port (the ports of all
// sheets share the net) on pin 2 of every thirteenth.
void fill_generated_sheets(win_main* window)
{
    for (int s = 0; s < 3; ++s) {
        window->change_document(s);
        QVector<node_data*> previous(8, nullptr);
        for (int k = 0; k < parts_per_sheet; ++k) {
            const int i = s * parts_per_sheet + k;
            const part_kind kind = generated_kind(i);
            const QPoint at(-1500000 + (k % 10) * 120000, -1500000 + (k / 10) * 120000);
            auto* c = new component_data;
            c->alias = "X";
            c->name = generated_name(i);
            c->value = QStringLiteral("V%1").arg(i % 7);
            c->idstamp = i + 1;
            c->footprintlink = kind.link;
            c->anchorpoint = at;
            current_view->components.append(c);
            for (int p = 0; p < kind.pins; ++p) {
                node_data* n = window_test::add_node(at + QPoint(0, p * 10000));
                auto* pin = new object_data(object_type::pin);
                pin->layerfrom = pin->layerto = layer_rows::wire;
                pin->node1 = n;
                n->terminal = pin;
                pin->number = p + 1;
                pin->text = QString::number(p + 1);
                pin->textposition = 'L';
                pin->shape = pin_shape::line;
                pin->text_height = 8;
                add_to_component(c, pin);
                window_test::insert_object(pin);
                if (previous[p] != nullptr && k % 6 != 0)
                    window_test::add_wire(previous[p], n, layer_rows::wire);
                previous[p] = n;
            }
            update_component_rect(c);
            const auto label = [&](quint8 type, const char* text, int pin, QPoint offset) {
                auto* o = new object_data(type);
                o->layerfrom = o->layerto = layer_rows::wire;
                o->node1 = window_test::add_node(at + offset);
                o->node1->terminal = o;
                o->text = text;
                o->textposition = 'B';
                o->text_height = 8;
                window_test::insert_object(o);
                window_test::add_wire(previous[pin - 1], o->node1, layer_rows::wire);
            };
            if (k % 9 == 0)
                label(object_type::power, "GND", 1, QPoint(-30000, 0));
            if (k % 13 == 0 && kind.pins >= 2)
                label(object_type::port, "VCC", 2, QPoint(-30000, 50000));
        }
    }
}

// The report rows the parts without a counterpart give, in sheet and part
// order.
QStringList missing_footprint_rows(const QString& library)
{
    QStringList rows;
    for (myGraphicsView* sheet : sheet_views) {
        for (const component_data* c : sheet->components) {
            if (c->counterpart != nullptr)
                continue;
            const QString link = c->footprintlink;
            if (link.isEmpty())
                rows << QStringLiteral("Component %1 has no footprint.").arg(c->name);
            else if (link == "none.pff")
                rows << QStringLiteral("Footprint of component %1 not found.").arg(c->name);
            else if (link == "broken.pff")
                rows << "The file " + QDir(library).filePath("broken.pff")
                            + " is not an Tarnix file.";
            else if (link == "empty.pff")
                rows << "File " + QDir(library).filePath("empty.pff")
                            + "\nParse error at line 3 in XML data:\nUnexpected /tarnixpcbsymbol";
            else if (c->objects.size() != 2 && link == "0805.pff")
                rows << QStringLiteral("Component %1 has a wrong footprint: pad numbers "
                                       "incompatible.")
                            .arg(c->name);
            else
                rows << QStringLiteral("Added %1.").arg(c->name);
        }
    }
    return rows;
}

// Everything Update Netlist leaves behind on the board: its records and,
// with_results, the netlist, the ratsnest lines and the undo steps.
QString board_dump(bool with_results = true)
{
    const test_records::record_dump records(board_view->doc_scene->objects(), board_view->nodes(),
                                            board_view->components);
    QStringList lines = records.lines;
    if (!with_results)
        return lines.join('\n');
    for (const netlist_entry& e : std::as_const(netlist))
        lines << QStringLiteral("E '%1' %2 %3 net %4 pad %5")
                     .arg(e.name, e.component ? e.component->name : QString("-"))
                     .arg(e.pin)
                     .arg(e.net)
                     .arg(records.object_at(e.pad));
    for (const ratsnest_line& r : std::as_const(ratsnest_lines))
        lines << QStringLiteral("R %1 %2 %3")
                     .arg(r.net)
                     .arg(records.node_at(r.node_to_join))
                     .arg(records.node_at(r.node_connected));
    lines << QStringLiteral("U %1 at %2")
                 .arg(board_view->undo_stack.count())
                 .arg(board_view->undo_stack.index());
    return lines.join('\n');
}

QString digest(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

class tst_update_netlist : public QObject, protected window_test::window_fixture {
    Q_OBJECT

    QString saved_pff;
    QString library;  // a copy of the footprint library with a few bad files
    QStringList rows;
    QString summary;
    QString ratsnest_summary;

    // Opens the example project with its board current.
    // The lines a paint of the board drew against the literal ones, empty
    // when equal.
    static QString painted_against_literal()
    {
        QImage image(board_view->viewport()->size(), QImage::Format_RGB32);
        board_view->viewport()->render(&image);
        QVector<ratsnest_line> literal;
        connectivity::ratsnest_all_literal(board_view->doc_scene->objects(), literal);
        const auto ends = [](const QVector<ratsnest_line>& lines) {
            QList<QPair<node_data*, node_data*>> r;
            for (const ratsnest_line& l : lines)
                r.append(qMakePair(l.node_to_join, l.node_connected));
            return r;
        };
        if (ends(ratsnest_lines) == ends(literal))
            return QString();
        return QStringLiteral("%1 lines painted, %2 expected")
            .arg(ratsnest_lines.size())
            .arg(literal.size());
    }
    void open_example()
    {
        QVERIFY(window->open_file(QStringLiteral("examples/blinker.tnx")));
        QVERIFY(board_view != nullptr);
        window->change_document(tabs()->indexOf(board_view));
        QCOMPARE(current_view, board_view);
    }
    // Runs the update and keeps what its report showed.
    void update()
    {
        rows.clear();
        prompt::set_dialog_responder([this](QDialog* dialog) {
            if (auto* report = qobject_cast<win_report*>(dialog)) {
                for (int i = 0; i < report->message_list->count(); ++i)
                    rows << report->message_list->item(i)->text();
                summary = report->summary_label->text();
                ratsnest_summary = report->ratsnest_label->text();
            }
            return 1;
        });
        QVERIFY(invoke("documents_update_netlist"));
    }
    static QStringList closing(int errors, int warnings)
    {
        return {separator, QStringLiteral("%1 Error(s), %2 Warning(s)").arg(errors).arg(warnings)};
    }

private slots:
    void initTestCase()
    {
        set_program_directories(TARNIX_SOURCE_DIR);
        saved_pff = pff_directory;
        library = tarnix_test::scratch_dir() + "/update_netlist_library";
        QDir().mkpath(library);
        for (const QString& name : QDir(saved_pff).entryList({"*.pff"}, QDir::Files))
            QVERIFY(QFile::copy(saved_pff + "/" + name, library + "/" + name));
        QVERIFY(test_files::write_bytes(library + "/broken.pff", "not a container"));
        QByteArray empty("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<tarnixpcbsymbol version=\"1.2.0\">\n</tarnixpcbsymbol>\n");
        QVERIFY(test_files::write_bytes(
            library + "/empty.pff",
            container::stored_from_block(container::compress_block(empty))));
        QFile::link(saved_pff + "/0805.pff", tarnix_test::scratch_dir() + "/outside.pff");
        QFile::link(tarnix_test::scratch_dir() + "/outside.pff", library + "/escape.pff");
    }
    void init()
    {
        start_window();
        pff_directory = library;
    }
    void cleanup()
    {
        stop_window();
        pff_directory = saved_pff;
    }

    void a_matching_board_reports_success_only()
    {
        open_example();
        const int objects = board_view->doc_scene->objects().size();
        update();
        QCOMPARE(rows, QStringList{"Netlist updated succesfully"} + closing(0, 0));
        QCOMPARE(board_view->doc_scene->objects().size(), objects);
        QCOMPARE(summary, QStringLiteral("%1 Pad(s), 1 Via(s), 7 Net(s)")
                              .arg(count_of_type(board_view, object_type::pad)));
        // One run is one step, named after the action.
        QCOMPARE(board_view->undo_stack.count(), 1);
        QCOMPARE(board_view->undo_stack.text(0), QStringLiteral("Update Netlist"));
    }

    void footprint_links_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("errors");
        QTest::addColumn<bool>("refitted");
        const QString removed = "Removed R1.";
        QTest::newRow("another file")
            << "1206.pff" << QStringList{removed, "Added R1."} << 0 << true;
        QTest::newRow("empty") << "" << QStringList{removed, "Component R1 has no footprint."} << 0
                               << false;
        QTest::newRow("missing file")
            << "none.pff" << QStringList{removed, "Footprint of component R1 not found."} << 1
            << false;
        QTest::newRow("pads do not fit")
            << "DIP-8.pff"
            << QStringList{removed, "Component R1 has a wrong footprint: pad numbers incompatible."}
            << 1 << false;
        QTest::newRow("not a container")
            << "broken.pff"
            << QStringList{removed, "The file " + QDir(library).filePath("broken.pff")
                                        + " is not an Tarnix file."}
            << 1 << false;
        QTest::newRow("a library file without a part")
            << "empty.pff"
            << QStringList{removed, "File " + QDir(library).filePath("empty.pff")
                                        + "\nParse error at line 3 in XML data:\n"
                                          "Unexpected /tarnixpcbsymbol"}
            << 1 << false;
        const QString leaves = "Footprint link of component R1 leaves the footprint library: %1.";
        for (const QString& bad :
             {QString("../PCB/0805.pff"), QString("a/../0805.pff"),
              QString(TARNIX_SOURCE_DIR "/Library/PCB/0805.pff"), QString("escape.pff")})
            QTest::newRow(qPrintable("refused " + bad))
                << bad << QStringList{removed, leaves.arg(bad)} << 1 << false;
    }
    void footprint_links()
    {
        QFETCH(QString, link);
        QFETCH(QStringList, messages);
        QFETCH(int, errors);
        QFETCH(bool, refitted);
        open_example();
        symbol_named("R1")->footprintlink = link;
        const int components = board_view->components.size();
        update();
        QCOMPARE(rows, messages + closing(errors, messages.size() - errors));
        QCOMPARE(board_view->components.size(), refitted ? components : components - 1);
        if (refitted)
            QCOMPARE(footprint_named("R1")->footprintlink, link);
        asked.clear();
    }

    void a_changed_footprint_takes_its_tracks_and_comes_back_with_undo()
    {
        open_example();
        component_data* old = footprint_named("R3");
        const int wires = window_test::wire_count(board_view->doc_scene);
        const QStringList pads = pad_states();
        symbol_named("R3")->footprintlink = "1206.pff";
        update();
        QCOMPARE(rows, QStringList({"Removed R3.", "Added R3."}) + closing(0, 2));
        QVERIFY(!board_view->components.contains(old));
        QCOMPARE(footprint_named("R3")->footprintlink, QStringLiteral("1206.pff"));
        // R3's pad 2 had a two-wire track to D1.
        QCOMPARE(window_test::wire_count(board_view->doc_scene), wires - 2);
        board_view->undo_stack.undo();
        QVERIFY(board_view->components.contains(old));
        QCOMPARE(footprint_named("R3"), old);
        QCOMPARE(window_test::wire_count(board_view->doc_scene), wires);
        QCOMPARE(pad_states(), pads);
    }

    void every_component_sharing_a_removed_footprint_gets_one()
    {
        open_example();
        // R2 takes R1's stamp: the footprint of stamp 3 points to R2, the
        // later one, and so do both symbols; footprint R2 (stamp 4) has none.
        component_data* r1 = symbol_named("R1");
        component_data* r2 = symbol_named("R2");
        r2->idstamp = r1->idstamp;
        r2->footprintlink = "1206.pff";
        const QList<component_data*> before = board_view->components;
        const QStringList pads = pad_states();
        update();
        QCOMPARE(rows, QStringList({"Removed R1.", "Removed R2.", "Added R1.", "Added R2."})
                           + closing(0, 4));
        QVERIFY(r1->counterpart != nullptr && r2->counterpart != nullptr);
        QVERIFY(board_view->components.contains(r1->counterpart));
        QVERIFY(board_view->components.contains(r2->counterpart));
        QVERIFY(r1->counterpart != r2->counterpart);
        // No pad of a removed footprint took a net in the run, so undo puts
        // the board back as it was.
        board_view->undo_stack.undo();
        QCOMPARE(
            QSet<component_data*>(board_view->components.cbegin(), board_view->components.cend()),
            QSet<component_data*>(before.cbegin(), before.cend()));
        QCOMPARE(pad_states(), pads);
        board_view->undo_stack.redo();
        QCOMPARE(board_view->components.size(), before.size());
    }

    void a_hand_placed_footprint_stays_with_its_name_and_no_net()
    {
        open_example();
        component_data* hand = footprint_named("J1");
        hand->idstamp = -3;
        hand->name = "J1";
        update();
        // The hand-placed J1 is no longer the schematic's J1, which gets a
        // footprint of its own; the two wires from the old pads (now without
        // a net) to the supply nets join two nets and go.
        QCOMPARE(rows,
                 QStringList({"Added J1.", "DRC error. Removed 2 object(s)."}) + closing(0, 2));
        QVERIFY(board_view->components.contains(hand));
        QCOMPARE(hand->name, QStringLiteral("J1"));
        for (const object_data* o : hand->objects)
            if (o->type == object_type::pad)
                QCOMPARE(o->node1->net, 0);
        QVERIFY(footprint_named("J1") != nullptr);
    }

    // Copper where two nets meet: free copper goes with one row for all of
    // it, a footprint is reported by its designator and stays.
    void conflicts_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("wires_removed");
        QTest::newRow("a track joining J1's two nets")
            << "track" << QStringList{"DRC error. Removed 1 object(s)."} << 1;
        QTest::newRow("R1 moved onto R2")
            << "overlap" << QStringList{"DRC error. R1 collision.", "DRC error. R2 collision."}
            << 0;
    }
    void conflicts()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, messages);
        QFETCH(int, wires_removed);
        open_example();
        QList<object_data*> track;  // the new wires; one of them joins the nets
        if (fault == "track") {
            // Pad 1 to pad 2 of J1, around the left of the board.
            node_data* pad1 = find_component_pad(footprint_named("J1"), 1)->node1;
            node_data* pad2 = find_component_pad(footprint_named("J1"), 2)->node1;
            node_data* a = window_test::add_node(5000, pad1->point.y());
            node_data* b = window_test::add_node(5000, pad2->point.y());
            track << window_test::add_wire(pad1, a, 7) << window_test::add_wire(a, b, 7)
                  << window_test::add_wire(b, pad2, 7);
        } else {
            const QPoint r1 = footprint_named("R1")->anchorpoint;
            const QPoint r2 = footprint_named("R2")->anchorpoint;
            connectivity::move_footprint(footprint_named("R1"), r2 - r1);
        }
        const int wires = window_test::wire_count(board_view->doc_scene);
        const int components = board_view->components.size();
        update();
        QCOMPARE(rows, messages + closing(0, messages.size()));
        QCOMPARE(window_test::wire_count(board_view->doc_scene), wires - wires_removed);
        QCOMPARE(board_view->components.size(), components);
        int kept = 0;
        for (object_data* w : std::as_const(track))
            kept += board_view->doc_scene->objects().contains(w) ? 1 : 0;
        QCOMPARE(kept, track.size() - wires_removed);
        board_view->undo_stack.undo();
        QCOMPARE(window_test::wire_count(board_view->doc_scene), wires);
    }

    void renamed_symbols_rename_their_footprints_without_a_row()
    {
        open_example();
        symbol_named("C2")->name = "C9";
        symbol_named("C9")->value = "22n";
        update();
        QCOMPARE(rows, QStringList{"Netlist updated succesfully"} + closing(0, 0));
        QCOMPARE(footprint_named("C9")->value, QStringLiteral("22n"));
        board_view->undo_stack.undo();
        QVERIFY(footprint_named("C2") != nullptr);
    }

    // A sheet edit carried to the board, then both undone (in either order)
    // and redone: the counterpart links are the ones of the board's state
    // at every step, so that a renumbering keeps every linked pad's net and
    // every ratsnest line, and a save after the undo writes the nets of the
    // opened file.
    void undo_and_redo_of_an_update_keep_the_links_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("board_undone_first");
        for (const char* edit : {"delete", "footprint", "ident", "add"}) {
            QTest::newRow(qPrintable(QString(edit) + ", board undone first")) << edit << true;
            QTest::newRow(qPrintable(QString(edit) + ", sheet undone first")) << edit << false;
        }
    }
    void undo_and_redo_of_an_update_keep_the_links()
    {
        QFETCH(QString, edit);
        QFETCH(bool, board_undone_first);
        QVERIFY(show_window());
        open_example();
        QList<component_data*> known = components_now();
        struct state {
            link_map links;
            QStringList pads;
            QStringList ratsnest;
        };
        // The board renumbered and its ratsnest rebuilt, as a route, a tool
        // change or the insulation check do.
        const auto take_state = [&]() {
            window->renumber_board_nets();
            window->ratsnest_all();
            return state{links_of(known), pad_states(), ratsnest_texts()};
        };
        const auto check = [&](const state& expected, const QString& step) {
            window->renumber_board_nets();
            window->ratsnest_all();
            QStringList wrong;
            for (const component_data* c : components_now())
                if (c->counterpart != expected.links.value(c))
                    wrong << "the link of " + c->name;
            if (pad_states() != expected.pads)
                wrong << "the pads";
            if (ratsnest_texts() != expected.ratsnest)
                wrong << "the ratsnest";
            QVERIFY2(wrong.isEmpty(), qPrintable(step + ": " + wrong.join(", ")));
        };
        const QString file = tarnix_test::scratch_dir() + "/update_netlist_undone.tnx";
        const auto saved_pads = [&]() {
            xml_writer writer;
            return writer.write_file(file, file_type, program_version) ? saved_pad_nets(file)
                                                                       : QStringList();
        };
        const state opened = take_state();
        const QStringList opened_file = saved_pads();
        QVERIFY(opened_file.size() == opened.pads.size());

        const QString name = edit == "footprint" ? "R3"
                             : edit == "ident"   ? "C2"
                             : edit == "add"     ? "R1"
                                                 : "D1";
        myGraphicsView* sheet = sheet_holding(symbol_named(name));
        QVERIFY(sheet != nullptr);
        window->change_document(tabs()->indexOf(sheet));
        set_component_selected(symbol_named(name), true);
        const auto accept_with = [](QLineEdit* win_component_prop::*field, const QString& text) {
            return [field, text](QDialog* d) {
                auto* c = qobject_cast<win_component_prop*>(d);
                if (c == nullptr)
                    return 0;
                (c->*field)->setText(text);
                d->accept();
                return d->result();
            };
        };
        if (edit == "delete") {
            QVERIFY(invoke("edit_delete"));
        } else if (edit == "footprint") {
            prompt::set_dialog_responder(
                accept_with(&win_component_prop::footprint_edit, "1206.pff"));
            QVERIFY(invoke("edit_properties"));
        } else if (edit == "ident") {
            prompt::set_dialog_responder(accept_with(&win_component_prop::ident_edit, "C9"));
            QVERIFY(invoke("edit_properties"));
        } else {
            QVERIFY(invoke("edit_duplicate"));
            window_test::click_at(QPoint(0, -300000));
        }
        prompt::set_dialog_responder({});
        QCOMPARE(sheet->undo_stack.count(), 1);
        known += components_now();
        const state edited = take_state();

        window->change_document(tabs()->indexOf(board_view));
        update();
        QCOMPARE(board_view->undo_stack.count(), 1);
        known += components_now();
        const state updated = take_state();
        // The update did carry the edit over.
        QVERIFY(updated.pads != edited.pads || updated.links != edited.links);

        const auto undo_on = [&](myGraphicsView* view) {
            window->change_document(tabs()->indexOf(view));
            window->edit_undo();
        };
        const auto redo_on = [&](myGraphicsView* view) {
            window->change_document(tabs()->indexOf(view));
            window->edit_redo();
        };
        if (board_undone_first) {
            undo_on(board_view);
            check(edited, "board undone");
            undo_on(sheet);
        } else {
            undo_on(sheet);
            check(updated, "sheet undone");
            undo_on(board_view);
        }
        check(opened, "both undone");
        QCOMPARE(saved_pads(), opened_file);
        redo_on(sheet);
        check(edited, "sheet redone");
        redo_on(board_view);
        check(updated, "both redone");
    }

    // A drawing taken out of the project takes its components along: the
    // links of the other drawings into it go too, and Report NC on a sheet,
    // which reads the footprints through those links, still runs.
    void removing_a_drawing_cuts_the_links_into_it_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::newRow("the board") << QStringLiteral("board");
        QTest::newRow("the first sheet") << QStringLiteral("first sheet");
        QTest::newRow("the last sheet") << QStringLiteral("last sheet");
    }
    void removing_a_drawing_cuts_the_links_into_it()
    {
        QFETCH(QString, removed);
        open_example();
        QVERIFY(sheet_views.size() >= 2);
        myGraphicsView* going = removed == "board"         ? board_view
                                : removed == "first sheet" ? sheet_views.first()
                                                           : sheet_views.last();
        int linked_into = 0;
        for (myGraphicsView* view : std::as_const(graphic_views)) {
            for (component_data* c : std::as_const(view->components))
                linked_into += view != going && going->components.contains(c->counterpart);
        }
        QVERIFY(linked_into > 0);  // the example links both ways

        window->remove_document(tabs()->indexOf(going));
        QSet<component_data*> live;
        for (myGraphicsView* view : std::as_const(graphic_views))
            live.unite(QSet<component_data*>(view->components.cbegin(), view->components.cend()));
        for (myGraphicsView* view : std::as_const(graphic_views)) {
            for (component_data* c : std::as_const(view->components))
                QVERIFY2(c->counterpart == nullptr || live.contains(c->counterpart),
                         qPrintable(c->name));
        }

        int reports = 0;
        prompt::set_responder([&reports](const prompt::message&) {
            ++reports;
            return 0;
        });
        window->change_document(tabs()->indexOf(sheet_views.first()));
        QVERIFY(invoke("documents_report"));
        QCOMPARE(reports, 1);
    }

    void the_emptied_example_board_is_refilled_and_undone_in_one_step()
    {
        open_example();
        QVERIFY(invoke("edit_select_all"));
        QVERIFY(invoke("edit_delete"));
        QCOMPARE(board_view->doc_scene->objects().size(), 0);
        const int steps = board_view->undo_stack.count();
        update();
        const QStringList added = {"Added U1.", "Added R1.", "Added R2.", "Added C1.",
                                   "Added C2.", "Added R3.", "Added D1.", "Added J1."};
        QCOMPARE(rows, added + closing(0, 8));
        QCOMPARE(board_view->undo_stack.count(), steps + 1);
        QCOMPARE(board_view->components.size(), 8);
        // Every pad carries its pin's net, and pins of one schematic net
        // share it on the board.
        int pads_with_net = 0;
        for (const netlist_entry& e : std::as_const(netlist)) {
            if (e.component == nullptr)
                continue;
            QVERIFY(e.pad != nullptr);
            QCOMPARE(e.pad->node1->net, e.net);
            ++pads_with_net;
        }
        QCOMPARE(pads_with_net, count_of_type(board_view, object_type::pad));
        QCOMPARE(find_component_pad(footprint_named("U1"), 1)->node1->net,
                 find_component_pad(footprint_named("D1"), 1)->node1->net);
        QVERIFY(find_component_pad(footprint_named("U1"), 1)->node1->net
                != find_component_pad(footprint_named("U1"), 8)->node1->net);
        // Nothing is routed: every connection the schematic asks for (the
        // pins of each net less one) is a ratsnest line.
        QHash<int, int> pins_of_net;
        for (const netlist_entry& e : std::as_const(netlist))
            pins_of_net[e.net] += e.component != nullptr ? 1 : 0;
        int required = 0;
        for (int pins : std::as_const(pins_of_net))
            required += pins > 1 ? pins - 1 : 0;
        QVERIFY(required > 0);
        QCOMPARE(ratsnest_lines.size(), required);
        QCOMPARE(ratsnest_summary,
                 QStringLiteral("0 Wired Ratsnests(s), %1 Active Ratsnests(s)").arg(required));
        const connectivity::board_counts counts = connectivity::count_board(board_view);
        QCOMPARE(counts.nets, 7);
        QCOMPARE(summary, QStringLiteral("%1 Pad(s), 0 Via(s), 7 Net(s)").arg(counts.pads));
        QList<QRect> placed;
        for (const component_data* f : board_view->components)
            placed << component_rect(f);
        board_view->undo_stack.undo();
        QCOMPARE(board_view->components.size(), 0);
        QCOMPARE(board_view->doc_scene->objects().size(), 0);
        window->ratsnest_all();
        QCOMPARE(ratsnest_lines.size(), 0);
        board_view->undo_stack.redo();
        QList<QRect> again;
        for (const component_data* f : board_view->components)
            again << component_rect(f);
        QCOMPARE(again, placed);
    }

    // The paint after the update draws the lines the update left, and
    // every later change (the update undone and redone, a footprint
    // deleted) makes the next paint draw the board's lines anew: each time
    // they are the ratsnest a literal walk of the whole board gives.
    void each_paint_after_an_update_draws_the_whole_ratsnest()
    {
        open_example();
        QVERIFY(invoke("edit_select_all"));
        QVERIFY(invoke("edit_delete"));
        update();
        QVERIFY(!ratsnest_lines.isEmpty());
        QVERIFY2(painted_against_literal().isEmpty(), "after the update");
        board_view->undo_stack.undo();
        QVERIFY2(painted_against_literal().isEmpty(), "after its undo");
        QVERIFY(ratsnest_lines.isEmpty());
        board_view->undo_stack.redo();
        QVERIFY2(painted_against_literal().isEmpty(), "after its redo");
        const qsizetype redone = ratsnest_lines.size();
        QVERIFY(redone > 0);
        board_view->clear_selection();
        set_component_selected(footprint_named("U1"), true);
        QVERIFY(invoke("edit_delete"));
        QVERIFY2(painted_against_literal().isEmpty(), "after a footprint deleted");
        QVERIFY(ratsnest_lines.size() < redone);
    }

    // A board just opened keeps the copper islands its nets were derived
    // with: those a whole walk numbers, the journal read to its end.  The
    // first paint draws the ratsnest from them, and later changes are
    // followed from them.
    void an_opened_board_keeps_its_islands()
    {
        open_example();
        myGraphicsScene* scene = board_view->doc_scene;
        QVERIFY(scene->derived().islands.valid);
        QCOMPARE(scene->derived().islands.cursor, scene->journal().end());
        const QList<object_data*>& objects = scene->objects();
        const auto islands = [&objects] {
            QList<int> numbers;
            for (const object_data* o : objects)
                numbers.append(o->island);
            return numbers;
        };
        const QList<int> kept = islands();
        QVERIFY(std::count_if(kept.cbegin(), kept.cend(), [](int i) { return i > 0; }) > 1);
        connectivity::number_copper_islands_literal(objects);
        QCOMPARE(kept, islands());
        QVERIFY2(painted_against_literal().isEmpty(), "the first paint");
        set_component_selected(footprint_named("U1"), true);
        QVERIFY(invoke("edit_delete"));
        QVERIFY2(painted_against_literal().isEmpty(), "after a footprint deleted");
    }

    // A generated project whose parts share a few footprint files, carried
    // over onto an empty board, onto the board it gave (matching but for the
    // parts that can get no footprint), and onto that board after some
    // edits: the report rows in order and everything on the board, down to
    // the last field of every record, are pinned.
    void a_generated_project_is_carried_over_exactly_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty board") << "empty"
                                     << "120c60dce34714c5";
        QTest::newRow("board that matches") << "matching"
                                            << "50ac3ce6f612a392";
        QTest::newRow("board after edits") << "edited"
                                           << "070952cd9bce2e1a";
    }
    void a_generated_project_is_carried_over_exactly()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, expected);
        open_project("SSSB", 0);
        fill_generated_sheets(window.get());
        window->change_document(tabs()->indexOf(board_view));
        QStringList messages = missing_footprint_rows(library);
        QCOMPARE(messages.size(), generated_parts);
        if (scenario != "empty") {
            update();
            QCOMPARE(rows.size(), generated_parts + 2);
            messages = missing_footprint_rows(library);
            QCOMPARE(messages.size(), 7);
        }
        if (scenario == "edited") {
            // X1 names another file, X32 has lost its stamp to a new one,
            // X3 is renamed and a track joins X2's pads 1 and 2.
            component_data* x1 = symbol_named("X1");
            x1->footprintlink = "1206.pff";
            component_data* x32 = symbol_named("X32");
            x32->idstamp = 1000;
            symbol_named("X3")->name = "X3b";
            symbol_named("X3b")->value = "W";
            const component_data* x2 = footprint_named("X2");
            window_test::add_wire(find_component_pad(x2, 1)->node1,
                                  find_component_pad(x2, 2)->node1, 7);
            x1->counterpart = nullptr;
            x32->counterpart = nullptr;
            messages = QStringList{"Removed X1.", "Removed X32."} + missing_footprint_rows(library)
                       + QStringList{"DRC error. Removed 1 object(s)."};
        }
        const int steps = board_view->undo_stack.count();
        const QString before = board_dump(false);
        const QList<component_data*> components_before = components_now();
        const link_map links_before = links_of(components_before);
        update();
        int errors = 0;
        for (const QString& row : std::as_const(messages))
            errors += row.startsWith("Added") || row.startsWith("Removed") || row.startsWith("DRC")
                              || row.endsWith("no footprint.")
                          ? 0
                          : 1;
        QCOMPARE(rows, messages + closing(errors, messages.size() - errors));
        QCOMPARE(board_view->undo_stack.count(), steps + 1);
        QCOMPARE(board_view->undo_stack.text(steps), QStringLiteral("Update Netlist"));

        // Every footprint has records of its own, even where many came from
        // one file.
        QSet<const void*> records;
        int members = 0;
        for (const component_data* f : board_view->components) {
            for (const object_data* o : f->objects) {
                records.insert(o);
                if (o->node1 != nullptr)
                    records.insert(o->node1);
                members += o->node1 != nullptr ? 2 : 1;
            }
        }
        QCOMPARE(records.size(), members);

        QCOMPARE(digest(board_dump()), expected);
        // Undo and redo put the records back as the run left them, and do
        // so again after a redo.
        const QString after = board_dump(false);
        const QList<component_data*> components_after = components_now();
        const link_map links_after = links_of(components_after);
        for (int round = 0; round < 2; ++round) {
            board_view->undo_stack.undo();
            if (scenario == "empty")
                QCOMPARE(board_dump(false), before);
            QVERIFY(links_of(components_before) == links_before);
            board_view->undo_stack.redo();
            QCOMPARE(board_dump(false), after);
            QVERIFY(links_of(components_after) == links_after);
        }
    }

    // The user may change a footprint file between two runs: the second run
    // reads the file as it is then, not as the first one found it.
    void a_footprint_file_edited_between_runs_is_read_again()
    {
        const QString edited = library + "/edited.pff";
        const auto pad_sizes = [](const component_data* footprint) {
            QList<QSize> sizes;
            for (const object_data* o : footprint->objects)
                if (o->type == object_type::pad)
                    sizes << QSize(o->width, o->height);
            return sizes;
        };
        const auto sizes_in_file = [&](const QString& file) {
            return preview_loader->load(library + "/" + file, 1, false)
                       ? pad_sizes(preview_loader->library_preview_view->components.first())
                       : QList<QSize>();
        };
        const QList<QSize> small = sizes_in_file("0805.pff");
        const QList<QSize> large = sizes_in_file("1206.pff");
        QVERIFY(!small.isEmpty() && small != large);

        QFile::remove(edited);
        QVERIFY(QFile::copy(library + "/0805.pff", edited));
        open_example();
        symbol_named("R1")->footprintlink = "edited.pff";
        symbol_named("R2")->footprintlink = "edited.pff";
        update();
        QCOMPARE(rows, QStringList({"Removed R1.", "Removed R2.", "Added R1.", "Added R2."})
                           + closing(0, 4));
        QCOMPARE(pad_sizes(footprint_named("R1")), small);
        QCOMPARE(pad_sizes(footprint_named("R2")), small);

        QVERIFY(QFile::remove(edited));
        QVERIFY(QFile::copy(library + "/1206.pff", edited));
        symbol_named("R3")->footprintlink = "edited.pff";
        update();
        QCOMPARE(rows, QStringList({"Removed R3.", "Added R3."}) + closing(0, 2));
        QCOMPARE(pad_sizes(footprint_named("R3")), large);
        QCOMPARE(pad_sizes(footprint_named("R1")), small);
        QVERIFY(QFile::remove(edited));
    }

    void report_rows_and_counts_data()
    {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<int>("active");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("icons");
        const QStringList plain = {QString(), QString()};
        QTest::newRow("no message")
            << "" << 0 << (QStringList{"Netlist updated succesfully"} + closing(0, 0))
            << (QStringList{"information"} + plain);
        QTest::newRow("errors and warnings in order, other kinds dropped")
            << "EWXE" << 1 << (QStringList{"E0", "W1", "E3"} + closing(2, 1))
            << (QStringList{"error", "warning", "error"} + plain);
    }
    void report_rows_and_counts()
    {
        QFETCH(QString, kinds);
        QFETCH(int, active);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, icons);
        open_project("SB", 1);
        // Two pads in net 4, one alone in net 5, one without net: one net,
        // one connection required.
        component_data* f = window_test::add_part("F", QRect(0, 0, 1000, 1000), 7);
        for (int net : {4, 4, 5, 0}) {
            auto* pad = new object_data(object_type::pad);
            pad->layerfrom = pad->layerto = 7;
            pad->width = pad->height = 100;
            pad->node1 = window_test::add_node(0, 0);
            pad->node1->terminal = pad;
            pad->node1->net = net;
            add_to_component(f, pad);
            window_test::insert_object(pad);
        }
        ratsnest_lines.clear();
        for (int i = 0; i < active; ++i)
            ratsnest_lines.append({4, f->objects.at(1)->node1, f->objects.at(2)->node1});
        win_report report(window.get(), Qt::Dialog);
        for (int i = 0; i < kinds.size(); ++i)
            report.add_message(kinds.at(i) + QString::number(i), kinds.at(i).toLatin1());
        report.show_summary();
        QStringList shown;
        for (int i = 0; i < report.message_list->count(); ++i)
            shown << report.message_list->item(i)->text();
        QCOMPARE(shown, expected);
        for (int i = 0; i < icons.size(); ++i) {
            const QImage image = report.message_list->item(i)->icon().pixmap(16, 16).toImage();
            if (icons.at(i).isEmpty()) {
                QVERIFY(image.isNull());
                continue;
            }
            const QImage wanted =
                QIcon(":/Resources/" + icons.at(i) + ".png").pixmap(16, 16).toImage();
            QVERIFY2(!wanted.isNull(), qPrintable(icons.at(i)));
            QCOMPARE(image, wanted);
        }
        QCOMPARE(report.summary_label->text(), QStringLiteral("4 Pad(s), 0 Via(s), 1 Net(s)"));
        QCOMPARE(report.ratsnest_label->text(),
                 QStringLiteral("%1 Wired Ratsnests(s), %2 Active Ratsnests(s)")
                     .arg(1 - active)
                     .arg(active));
        QCOMPARE(report.windowTitle(), QStringLiteral("Report"));
        ratsnest_lines.clear();
    }
};

}  // namespace

TARNIX_TEST(tst_update_netlist)
#include "tst_update_netlist.moc"
