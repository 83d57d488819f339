// The property commands: each round trip through redo and undo with the
// flags it sets, the values the exchanges carry, the library-file naming of
// the edited part, the page change that stays with its sheet, the side
// change of a footprint and the footprint brought in from a preview.
#include "../command_snapshot.h"
#include "test_registry.h"

#include "dialogs/win_component_prop.h"
#include "dialogs/win_object_prop.h"
#include "dialogs/win_page.h"
#include "dialogs/layout_size.h"
#include "dialogs/layout_length.h"
#include "canvas/view_queries.h"
#include "connectivity/island_update.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_property.h"
#include "model/commands/commands_structural.h"

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <map>

using namespace command_test;

namespace {

// The expected strings below hold layer numbers as text, so they lean on the constants' values:
// silk_bottom has to be 10 for the fifteen-field comparison to match.
constexpr int board_layer = layer_rows::board;
constexpr int silk_bottom = layer_rows::silk_bottom;
// A layer that a side change leaves where it is: in the table of opposite layers 12 maps to 12.
constexpr int help_layer = 12;

// A footprint at (x, y): a single-sided pad left of the anchor, a
// through-hole pad right of it, a silk line, an outline on the Board layer,
// a Help-layer circle and the ident.
component_data* property_footprint(command_document& doc, int x, int y)
{
    // Both layers are copper_top, so a side change has to carry this pad over to copper_bottom.
    // The through-hole pad spans both copper layers and has to keep its span.
    object_data* smd =
        doc.terminal(object_type::pad, doc.node(x - 10000, y), copper_top, copper_top, 4000);
    smd->shape = pad_shape::rectangle;
    smd->height = 2000;
    // The 3000 offset in y puts this pad off the horizontal axis through the anchor. A change that
    // turned the footprint round instead of mirroring it in x would move the pad to another y.
    object_data* tht =
        doc.terminal(object_type::pad, doc.node(x + 10000, y + 3000), copper_top, copper_bottom);
    object_data* silk =
        doc.chain(object_type::polyline, {{x - 15000, y - 5000}, {x + 12000, y - 5000}}, silk_top);
    object_data* outline =
        doc.chain(object_type::polygon,
                  {{x - 20000, y - 8000}, {x + 20000, y - 8000}, {x, y + 8000}}, board_layer);
    object_data* help = doc.box(object_type::ellipse, x + 2000, y + 1000, 3000, 3000, help_layer);
    object_data* ident = doc.text(object_type::ident, x, y - 12000, silk_top);
    // The order of the members matters: tests fetch them by position, 0 the single-sided pad, 1
    // the through-hole pad, 2 silk, 3 outline, 4 help circle and 5 ident. Add new members at the
    // end.
    component_data* c = doc.component({smd, tht, silk, outline, help, ident}, QPoint(x, y));
    c->alias = "R";
    c->name = "R1";
    c->value = "10k";
    // The ident takes its text from the component's name when its geometry is updated. The name
    // was set after the ident was made, so without this call the text would be stale.
    update_object_geometry(ident);
    return c;
}

// The list insert_object_by_layer leaves: before the first object of a
// lower layer.
void reference_insert(QList<object_data*>& list, object_data* object)
{
    // Walks past objects of a higher or equal layer, so a newcomer lands behind those of its own
    // layer. With layers 11, 8, 8, 4 and a new 8 it goes in at position 3; with no lower layer
    // present it goes to the end.
    qsizetype at = 0;
    while (at < list.size() && list.at(at)->layerfrom >= object->layerfrom)
        ++at;
    list.insert(at, object);
}

// What a reader that follows the scene's journal must answer at least, for
// a few areas over the footprints: every object and every node terminal
// whose box meets the area, in ascending order; and the copper islands
// numbered from the journal must be those numbered afresh.  Empty when all
// holds.
QString readers_failure(command_document& doc)
{
    // The areas run from one that spans 120000 each way to one of 200 by 200 at the origin, so
    // both broad and nearly empty answers are exercised.
    const QList<QRect> areas{QRect(-60000, -60000, 120000, 120000),
                             QRect(-12000, -2000, 5000, 4000), QRect(8000, 1000, 30000, 10000),
                             QRect(30000, -20000, 40000, 40000), QRect(-100, -100, 200, 200)};
    // Set true throughout, so that the layer filter excludes nothing and the plain box test below
    // is a fair reference.
    bool every_layer[layer_count + 1];
    std::fill(std::begin(every_layer), std::end(every_layer), true);
    const QList<object_data*>& objects = doc.scene->objects();
    std::vector<int> found;
    for (const QRect& area : areas) {
        doc.scene->objects_meeting(area, every_layer, found);
        // Sorted without equal neighbours means strictly ascending, so testing the first and last
        // value is enough to bound the rest. The binary search further down also needs this order.
        if (!std::is_sorted(found.begin(), found.end())
            || std::adjacent_find(found.begin(), found.end()) != found.end()
            || (!found.empty() && (found.front() < 0 || found.back() >= objects.size())))
            return QString("objects_meeting answers positions out of order or off the list");
        // The check runs one way: an object that meets the area must be in the answer, while
        // surplus positions whose box misses the area are accepted.
        for (int i = 0; i < objects.size(); ++i) {
            if (object_rect(objects.at(i)).intersects(area)
                && !std::binary_search(found.begin(), found.end(), i))
                return QString("objects_meeting misses position %1").arg(i);
        }
        // The index is brought up to date before its boxes are queried directly, since the query
        // goes to the derived data and not through the view.
        doc.view->update_node_index();
        doc.view->derived().terminal_boxes.find(area, QPoint(), found);
        // No order is asked of the node index, so its answer is sorted here to make the bounds
        // test and the binary search valid.
        std::sort(found.begin(), found.end());
        const QList<node_data*>& nodes = doc.view->nodes();
        if (!found.empty() && (found.front() < 0 || found.back() >= nodes.size()))
            return QString("the node index answers positions off the list");
        for (int i = 0; i < nodes.size(); ++i) {
            // A node may have no terminal; such a node has no box to meet the area and is skipped.
            const object_data* terminal = nodes.at(i)->terminal;
            if (terminal != nullptr && object_rect(terminal).intersects(area)
                && !std::binary_search(found.begin(), found.end(), i))
                return QString("the node index misses node %1").arg(i);
        }
    }
    // Neighbour search handed to the island update, answered by the same journal-following look-up
    // that was checked above, with no layer left out.
    const connectivity::nearby_objects near = [&doc, &every_layer](const QRect& area,
                                                                   std::vector<int>& out) {
        doc.scene->objects_meeting(area, every_layer, out);
    };
    // Continues from the island state the scene keeps between calls, so successive calls of this
    // function test the step from one journal position to the next.
    connectivity::update_copper_islands(doc.scene->derived().islands, objects, doc.scene->journal(),
                                        near);
    // The numbers are copied out now because the second update writes into the same island field
    // of the same objects. Comparing after both runs without a copy would compare the fresh
    // numbers with themselves.
    QList<int> followed;
    for (const object_data* object : objects)
        followed.append(object->island);
    // An empty state and no neighbour search give the reference numbering, which owes nothing to
    // earlier calls.
    connectivity::copper_islands fresh;
    connectivity::update_copper_islands(fresh, objects, doc.scene->journal(), nullptr);
    QList<int> numbered;
    for (const object_data* object : objects)
        numbered.append(object->island);
    if (followed != numbered)
        return QString("the islands from the journal are not the islands numbered afresh");
    return QString();
}

using property_scenario = std::function<QUndoCommand*(command_document&, command_snapshot&)>;

// One command under test: the kind of document it needs, a builder that fills the document and
// returns the command not yet pushed, and the view flags expected after redo and, equally, after
// undo.
struct property_row {
    const char* name;
    bool schematic;
    int file;
    property_scenario build;
    const char* flags;
};

// The rows live in a static, so the row pointer that round_trip looks up stays valid for the whole
// run. A new property command gets its round trip by adding a row here.
const QList<property_row>& property_scenarios()
{
    static const QList<property_row> rows = {
        {"change_obj_prop rectangle", true, project_file,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             object_data* r = doc.box(object_type::rectangle, 0, 0, 10000, 5000, normal);
             // The dialog is a local of the builder and is destroyed before the command is first
             // redone. The command therefore has to take the values it needs in its constructor;
             // the same holds for the other rows with dialogs.
             win_object_prop dialog(nullptr, Qt::Dialog, r);
             dialog.penwidth = 1500;
             dialog.width = 20000;
             dialog.fill = 1;
             return new change_obj_prop(r, &dialog);
         },
         "SRM"},
        {"change_obj_prop pad layers", false, footprint_file,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             object_data* pad =
                 doc.terminal(object_type::pad, doc.node(0, 0), copper_top, copper_top);
             win_object_prop dialog(nullptr, Qt::Dialog, pad);
             // Both ends are moved together so that the pad stays on a single layer; it also
             // changes its place in a scene list kept in layer order.
             dialog.layerfrom = copper_bottom;
             dialog.layerto = copper_bottom;
             dialog.number = 7;
             dialog.shape = pad_shape::rounded_rectangle;
             return new change_obj_prop(pad, &dialog);
         },
         "SRM"},
        {"change_component_prop in a project", true, project_file,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             object_data* ident = doc.text(object_type::ident, 0, 0, normal);
             component_data* c = doc.component({ident});
             c->alias = "U";
             c->name = "U1";
             update_object_geometry(ident);
             // The last argument is 0 for a component placed in a project and 1 for the part that
             // a library file edits.
             win_component_prop dialog(nullptr, Qt::Dialog, c, 0);
             dialog.name = "U7";
             dialog.value = "74HC00";
             dialog.pinnamevisible = 0;
             dialog.ungatedpins = "14;VCC;7;GND";
             dialog.footprintlink = "dil14.fpt";
             return new change_component_prop(&dialog);
         },
         "SRM"},
        {"change_component_prop in a symbol file", true, symbol_file,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             // In a library file the ident is a free text and belongs to no component's object
             // list, unlike the ident of the project row above.
             doc.text(object_type::ident, 0, 0, normal);
             win_component_prop dialog(nullptr, Qt::Dialog, doc.view->edited_component, 1);
             dialog.alias = "IC";
             dialog.devices = "a.dev";
             return new change_component_prop(&dialog);
         },
         "SRM"},
        {"change_page_and_labelling", true, project_file,
         [](command_document&, command_snapshot&) -> QUndoCommand* {
             win_page dialog(nullptr, Qt::Dialog);
             dialog.size->width_entry->set_value(1000);
             dialog.size->height_entry->set_value(2000);
             dialog.title_edit->setText("Power supply");
             dialog.revision_edit->setText("B");
             return new change_page_and_labelling(&dialog);
         },
         ""},
        {"change_wire_width", true, project_file,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             object_data* w = doc.wire(doc.node(0, 0), doc.node(10000, 0), wire_layer, 1000);
             return new change_wire_width(w, 3000);
         },
         "SRM"},
        {"change_pad_net_id", false, project_file,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             node_data* n = doc.node(0, 0);
             doc.terminal(object_type::pad, n, copper_top, copper_bottom);
             // The starting net differs from both 0 and the new value 5, so an undo that merely
             // cleared the net would not restore the snapshot.
             n->net = 3;
             return new change_pad_net_id(5, n);
         },
         "SRM"},
        {"change_component_ident_and_value", false, project_file,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             component_data* c = property_footprint(doc, 0, 0);
             return new change_component_ident_and_value(c, "R9", "22k");
         },
         "SRM"},
        {"change_footprint_side", false, project_file,
         [](command_document& doc, command_snapshot&) -> QUndoCommand* {
             // This track lies on the side the footprint moves to. The flipped pad then shares a
             // layer with an object that is not its own, and the undo has to restore the order of
             // the list around it.
             doc.wire(doc.node(-50000, 0), doc.node(50000, 0), copper_bottom);
             component_data* c = property_footprint(doc, 7000, 3000);
             return new change_footprint_side(c);
         },
         "SRM"},
    };
    return rows;
}

// Qt Test runs the private slots; a slot whose name ends in _data supplies the rows for the slot
// it is named after, which then runs once per row.
class tst_commands_property : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each of its rows, so no canvas state or current document
    // leaks from one case into the next.
    void init()
    {
        canvas_state.reset();
        forget_current_document();
    }
    // The documents are locals of the test function and are gone by the time this runs, so the
    // record of the current one is dropped as well.
    void cleanup() { forget_current_document(); }

    // ---- every command: redo, undo, redo and its flags ----------------------

    void round_trip_data()
    {
        add_scenario_names(property_scenarios());
        // This case needs three documents, sheet, preview and board, which the one-document
        // builders of the table can't set up, so it has a function of its own.
        QTest::newRow("add_footprint") << QString("add_footprint");
    }
    void round_trip()
    {
        QFETCH(QString, name);
        if (name == "add_footprint") {
            round_trip_add_footprint();
            return;
        }
        const property_row* row = find_scenario(property_scenarios(), name);
        QVERIFY(row != nullptr);
        command_document doc(row->schematic, row->file);
        command_snapshot snap(doc.view.get());
        // The builder fills the document but does not apply the command, so the state that the
        // round trip first records already holds the objects and still has their old values.
        QUndoCommand* command = row->build(doc, snap);
        const round_trip_result result = check_round_trip(snap, command);
        verify_round_trip(result, row->flags, row->flags);
        // A failed check inside a helper returns from that helper alone. Without this test the
        // function would carry on after the failure.
        if (QTest::currentTestFailed())
            return;
        // -1 is the id with which QUndoStack does not try to merge a command into the one before
        // it, so two successive edits remain two undo steps.
        QCOMPARE(command->id(), -1);
    }

    // ---- change_obj_prop ---------------------------------------------------------

    void object_properties_exchange_all_fifteen()
    {
        command_document doc(false);
        object_data* t = doc.text(object_type::text, 1000, 2000, silk_top, "old");
        // Distinct values for the numeric fields: if the exchange crossed two of them, for
        // instance width and height, the comparison would show it.
        t->penwidth = 100;
        t->number = 4;
        t->width = 11;
        t->height = 12;
        t->drill = 13;
        // The dialog starts from the object's own values. That is why the height, which is not
        // assigned below, is expected as 12 among the new values.
        win_object_prop dialog(nullptr, Qt::Dialog, t);
        dialog.penwidth = 250.5;
        dialog.fill = 1;
        dialog.text = "new";
        dialog.text_height = 20;
        dialog.bold = 1;
        dialog.italic = 1;
        dialog.textposition = 'T';
        dialog.shape = 2;
        dialog.width = 21;
        // height left as the object's own
        dialog.drill = 23;
        dialog.layerfrom = silk_bottom;
        dialog.layerto = silk_bottom;
        dialog.number = 24;
        dialog.textmirror = 1;
        // Turns the fields into strings in one fixed order, so a single comparison covers them and
        // a mismatch reports its position. The list of new values below has to keep the same
        // order.
        auto fields = [](const object_data* o) {
            return QStringList{QString::number(o->penwidth),
                               QString::number(o->fill),
                               o->text,
                               QString::number(o->text_height),
                               QString::number(o->bold),
                               QString::number(o->italic),
                               QString(QChar(o->textposition)),
                               QString::number(o->shape),
                               QString::number(o->width),
                               QString::number(o->height),
                               QString::number(o->drill),
                               QString::number(o->layerfrom),
                               QString::number(o->layerto),
                               QString::number(o->number),
                               QString::number(o->textmirror)};
        };
        // Taken before the push, because pushing onto a QUndoStack runs redo at once.
        const QStringList old_values = fields(t);
        // In the order of the lambda: 250.5 checks that a fractional pen width survives, 12 is the
        // height left alone, and the two 10s are silk_bottom as from and to layer.
        const QStringList new_values = {"250.5", "1",  "new", "20", "1",  "1",  "T", "2",
                                        "21",    "12", "23",  "10", "10", "24", "1"};
        doc.view->undo_stack.push(new change_obj_prop(t, &dialog));
        QCOMPARE(fields(t), new_values);
        QCOMPARE(t->selected, quint8(1));
        // The object stays where it stood in the scene list.
        QCOMPARE(doc.scene->objects(), QList<object_data*>{t});
        doc.view->undo_stack.undo();
        QCOMPARE(fields(t), old_values);
        doc.view->undo_stack.redo();
        QCOMPARE(fields(t), new_values);
    }

    // ---- change_component_prop -------------------------------------------------------

    void project_ident_change_updates_ident_text()
    {
        command_document doc(true);
        object_data* ident = doc.text(object_type::ident, 0, 0, normal);
        component_data* c = doc.component({ident});
        c->name = "U1";
        // Assigning the name alone does not reach the text; this brings the ident to U1 so that
        // the later change to U12 starts from a known text.
        update_object_geometry(ident);
        QCOMPARE(ident->text, QString("U1"));
        win_component_prop dialog(nullptr, Qt::Dialog, c, 0);
        dialog.name = "U12";
        // The pointer is kept just to read the command's text. Once pushed, the command belongs to
        // the undo stack.
        auto* command = new change_component_prop(&dialog);
        QCOMPARE(command->text(), QString("Change Component Properties"));
        doc.view->undo_stack.push(command);
        QCOMPARE(c->name, QString("U12"));
        QCOMPARE(ident->text, QString("U12"));
        QCOMPARE(c->selected, quint8(1));
        // The redo also puts the component into the view's selection, so both the flag on the
        // component and the view's list have to agree.
        QCOMPARE(doc.view->selected_components, QList<component_data*>{c});
        doc.view->undo_stack.undo();
        QCOMPARE(ident->text, QString("U1"));
    }

    void library_part_is_named_after_its_alias_data()
    {
        QTest::addColumn<int>("file");
        QTest::addColumn<bool>("schematic");
        QTest::newRow("symbol file") << symbol_file << true;
        QTest::newRow("footprint file") << footprint_file << false;
    }
    // The part being edited takes the name alias + "***" whatever ident the
    // dialog holds, and the free ident text of the file follows.  The part is
    // no component of the document, so it is not put into the selection.
    void library_part_is_named_after_its_alias()
    {
        QFETCH(int, file);
        QFETCH(bool, schematic);
        command_document doc(schematic, file);
        // A library document comes with the part it edits. It starts with alias U and name U***,
        // as the ident check below and the undo at the end show.
        component_data* part = doc.view->edited_component;
        QVERIFY(part != nullptr);
        object_data* ident = doc.text(object_type::ident, 0, 0, schematic ? normal : silk_top);
        QCOMPARE(ident->text, QString("U***"));
        win_component_prop dialog(nullptr, Qt::Dialog, part, 1);
        dialog.alias = "IC";
        // A name that must not come through: the part ends up as IC***, built from the alias, and
        // not as typed.
        dialog.name = "typed";
        doc.view->undo_stack.push(new change_component_prop(&dialog));
        QCOMPARE(part->alias, QString("IC"));
        QCOMPARE(part->name, QString("IC***"));
        QCOMPARE(ident->text, QString("IC***"));
        QVERIFY(doc.view->selected_components.isEmpty());
        QCOMPARE(part->selected, quint8(0));
        // The undo has to bring back the derived name along with the alias, and the ident text
        // after them, although the dialog supplied no name that was used.
        doc.view->undo_stack.undo();
        QCOMPARE(part->alias, QString("U"));
        QCOMPARE(part->name, QString("U***"));
        QCOMPARE(ident->text, QString("U***"));
    }

    // ---- change_page_and_labelling ------------------------------------------------------

    void page_change_stays_with_its_sheet()
    {
        command_document first(true);
        win_page dialog(nullptr, Qt::Dialog);
        dialog.size->width_entry->set_value(500000);
        dialog.organization_edit->setText("Works");
        // Made while the first sheet is current. The command is given no view, yet its undo and
        // redo below have to find this sheet again.
        auto* command = new change_page_and_labelling(&dialog);
        QCOMPARE(command->text(), QString("Change Page and Labelling Properties"));
        first.view->undo_stack.push(command);
        QCOMPARE(first.view->page_width, 500000);
        QCOMPARE(first.view->title_organization->text, QString("Works"));

        // A second sheet with the same default width and organization. With it current, a command
        // that looked up the current view at undo time would change the wrong sheet.
        command_document second(true);  // now current
        QCOMPARE(current_view, second.view.get());
        first.view->undo_stack.undo();
        // 1169289 is the width a new sheet starts with, as the second sheet shows, so the undo has
        // to restore it on the first.
        QCOMPARE(first.view->page_width, 1169289);
        QCOMPARE(first.view->title_organization->text, QString("Organization"));
        QCOMPARE(second.view->title_organization->text, QString("Organization"));
        first.view->undo_stack.redo();
        QCOMPARE(first.view->title_organization->text, QString("Works"));
        // The first sheet is at 500000 again after the redo, so the default width found here
        // proves that the second one was left out of it.
        QCOMPARE(second.view->page_width, 1169289);
    }

    // ---- small exchanges ---------------------------------------------------------------

    void small_exchanges()
    {
        command_document doc(false);
        component_data* c = property_footprint(doc, 0, 0);
        // Position 5 is the ident and position 0 the single-sided pad, by the member order in
        // property_footprint.
        object_data* ident = c->objects.at(5);
        node_data* pad_node = c->objects.at(0)->node1;
        object_data* w = doc.wire(doc.node(0, 0), doc.node(10000, 0), copper_top, 1000);
        QUndoStack& stack = doc.view->undo_stack;

        // Each of the three exchanges is undone before the next push, which then drops the undone
        // command. The stack holds one command at a time, and the next exchange starts from the
        // original values.
        stack.push(new change_component_ident_and_value(c, "R9", "22k"));
        QCOMPARE(c->name, QString("R9"));
        QCOMPARE(c->value, QString("22k"));
        QCOMPARE(ident->text, QString("R9"));
        stack.undo();
        QCOMPARE(ident->text, QString("R1"));
        QCOMPARE(c->value, QString("10k"));

        stack.push(new change_pad_net_id(5, pad_node));
        QCOMPARE(pad_node->net, 5);
        stack.undo();
        QCOMPARE(pad_node->net, 0);

        stack.push(new change_wire_width(w, 3000));
        QCOMPARE(w->penwidth, 3000.0);
        // The track runs along y = 0, so its box reaches up by half the pen width: 3000 / 2 =
        // 1500, and 1000 / 2 = 500 after the undo. This shows that the box is recomputed and not
        // just the width exchanged.
        QCOMPARE(w->bbox.top(), -1500);
        QCOMPARE(w->selected, quint8(1));
        stack.undo();
        QCOMPARE(w->penwidth, 1000.0);
        QCOMPARE(w->bbox.top(), -500);
    }

    // ---- change_footprint_side -------------------------------------------------------

    void opposite_layer_data()
    {
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("expected");
        // Layers 4 to 11 are reversed, each pair adding up to 15: 4 with 11, 5 with 10, 7 with 8.
        // Layers 0 to 3 and 12 have no opposite and map to themselves.
        const int expected[13] = {0, 1, 2, 3, 11, 10, 9, 8, 7, 6, 5, 4, 12};
        for (int layer = 0; layer < 13; ++layer)
            QTest::addRow("layer %d", layer) << layer << expected[layer];
    }
    void opposite_layer()
    {
        QFETCH(int, layer);
        QFETCH(int, expected);
        QCOMPARE(int(change_footprint_side::opposite_layer(quint8(layer))), expected);
        // The mapping has to be its own inverse, otherwise flipping a footprint twice would not
        // bring its layers back.
        QCOMPARE(int(change_footprint_side::opposite_layer(quint8(expected))), layer);
    }

    void side_change_mirrors_and_swaps_layers()
    {
        command_document doc(false);
        // The anchor is away from the origin so that the axis matters: a point at x goes to 14000
        // - x. The single-sided pad at -3000 goes to 17000, while a mirror across x = 0 would give
        // 3000.
        component_data* c = property_footprint(doc, 7000, 3000);
        object_data* smd = c->objects.at(0);
        object_data* tht = c->objects.at(1);
        object_data* silk = c->objects.at(2);
        object_data* outline = c->objects.at(3);
        object_data* help = c->objects.at(4);
        object_data* ident = c->objects.at(5);

        doc.view->undo_stack.push(new change_footprint_side(c));
        // Mirrored across x = 7000.
        QCOMPARE(smd->layerfrom, quint8(copper_bottom));
        QCOMPARE(smd->layerto, quint8(copper_bottom));
        QCOMPARE(smd->node1->point, QPoint(17000, 3000));
        // The pad is 4000 wide, so its left edge is 2000 left of the moved node; the box has to
        // follow the node.
        QCOMPARE(smd->bbox.left(), 17000 - 2000);
        // Exchanging the layers alone would make this pad run from bottom to top. From and to have
        // to be kept in the order top, bottom, so the through-hole pad looks unchanged.
        QCOMPARE(tht->layerfrom, quint8(copper_top));
        QCOMPARE(tht->layerto, quint8(copper_bottom));
        QCOMPARE(tht->node1->point, QPoint(-3000, 6000));
        QCOMPARE(silk->layerfrom, quint8(silk_bottom));
        // The ends at x = -8000 and 19000 become 22000 and -5000. The points keep their order in
        // the list, so the line now runs from right to left.
        QCOMPARE(silk->points, (QVector<QPoint>{{22000, -2000}, {-5000, -2000}}));
        QCOMPARE(outline->layerfrom, quint8(board_layer));
        QCOMPARE(outline->points.at(0), QPoint(27000, -5000));
        QCOMPARE(help->layerfrom, quint8(help_layer));
        // point1 stays the left corner. The box spans 9000 to 12000, its mirror image spans 2000
        // to 5000, and so the corner is at 2000; mirroring the corner by itself would give 5000.
        QCOMPARE(help->point1, QPoint(2 * 7000 - 9000 - 3000, 4000));
        QCOMPARE(ident->layerfrom, quint8(silk_bottom));
        // The ident has to read correctly from the other side, so besides its layer its mirror
        // flag changes.
        QCOMPARE(ident->textmirror, quint8(1));
        QCOMPARE(c->anchorpoint, QPoint(7000, 3000));
        // The scene list stays sorted by layer.
        const QList<object_data*>& list = doc.scene->objects();
        // Compares neighbours, which is enough for the list to descend as a whole; equal layers
        // may stand side by side.
        for (int i = 1; i < list.size(); ++i)
            QVERIFY(list.at(i - 1)->layerfrom >= list.at(i)->layerfrom);
        // The component's own box has to be rebuilt from the moved members; the silk line now
        // reaches out to x = 22000.
        QVERIFY(c->bbox.contains(silk->bbox));
    }

    // A track kept on a pad's node (selected with the footprint, so not
    // taken away) stretches to where the pad went: its box and ends are
    // those of its nodes after the change and after the undo.
    void side_change_stretches_the_tracks_at_its_pads()
    {
        command_document doc(false);
        component_data* c = property_footprint(doc, 7000, 3000);
        object_data* smd = c->objects.at(0);
        // The track shares the pad's node itself, so moving the pad moves this end from x = -3000
        // to 17000 while the track's stored box goes stale until it is updated.
        object_data* track = doc.wire(smd->node1, doc.node(-30000, 3000), copper_top);
        // Computes the box from scratch on a throwaway wire with the same nodes, pen width and
        // layer. A box that the change forgot to update then differs from it.
        const auto fresh_box = [track] {
            object_data copy(object_type::wire);
            copy.node1 = track->node1;
            copy.node2 = track->node2;
            copy.penwidth = track->penwidth;
            copy.layerfrom = copy.layerto = track->layerfrom;
            update_object_geometry(&copy);
            return copy.bbox;
        };
        const QRect before = track->bbox;
        doc.view->undo_stack.push(new change_footprint_side(c));
        QVERIFY(track->bbox != before);
        QCOMPARE(track->bbox, fresh_box());
        doc.view->undo_stack.undo();
        QCOMPARE(track->bbox, before);
        QCOMPARE(track->bbox, fresh_box());
    }

    // The scene list stays sorted by layer, but objects of one layer may
    // change their order among themselves when they re-enter it.
    void side_change_twice_is_identity()
    {
        // Rewrites the one snapshot line that lists the scene's objects so that the names come
        // sorted. The other lines keep their order, so a change of order elsewhere still fails the
        // comparison.
        auto unordered_scene = [](QStringList lines) {
            for (QString& line : lines) {
                if (!line.startsWith("scene.objects = ["))
                    continue;
                // The prefix is 17 characters long; taking 18 fewer than the line holds also drops
                // the closing bracket, leaving the names and their separators.
                QStringList names = line.mid(17, line.size() - 18).split(", ");
                names.sort();
                line = "scene.objects = {" + names.join(", ") + "}";
            }
            return lines;
        };
        command_document doc(false);
        component_data* c = property_footprint(doc, 7000, 3000);
        // A copper track outside the footprint, so that the footprint's pad leaves and re-enters a
        // layer that holds something else.
        doc.wire(doc.node(0, -30000), doc.node(9000, -30000), copper_top);
        command_snapshot snap(doc.view.get());
        const QStringList start = snap.take();
        doc.view->undo_stack.push(new change_footprint_side(c));
        const QStringList flipped = snap.take();
        QVERIFY(flipped != start);
        // A second command and not an undo: the way back is computed anew by mirroring, while an
        // undo may restore saved values.
        doc.view->undo_stack.push(new change_footprint_side(c));
        QCOMPARE(unordered_scene(snap.take()), unordered_scene(start));
        doc.view->undo_stack.undo();
        QCOMPARE(unordered_scene(snap.take()), unordered_scene(flipped));
        // The comparisons above ignore the order of the scene list, so the order by layer is
        // checked separately here.
        const QList<object_data*>& list = doc.scene->objects();
        for (int i = 1; i < list.size(); ++i)
            QVERIFY(list.at(i - 1)->layerfrom >= list.at(i)->layerfrom);
    }

    // ---- add_footprint ------------------------------------------------------------------

    void footprint_taken_from_preview()
    {
        command_document sheet(true);
        // The symbol supplies name, value, footprint link and id stamp; the values are chosen to
        // differ from those of the preview's part, whose own name is replaced.
        object_data* sheet_ident = sheet.text(object_type::ident, 0, 0, normal);
        component_data* symbol = sheet.component({sheet_ident});
        symbol->name = "R5";
        symbol->value = "4k7";
        symbol->footprintlink = "r0805.fpt";
        symbol->idstamp = 42;

        command_document preview(false);
        component_data* part = property_footprint(preview, 0, 0);
        part->name = "R***";
        // Copies, taken before the preview gives its records up; afterwards its lists are empty
        // and the expected order could no longer be read from them.
        const QList<node_data*> part_nodes = preview.view->nodes();
        const QList<object_data*> part_objects = part->objects;

        command_document board(false);
        // Two nodes and one track of the board's own. They have to stay first in the node list and
        // be what is left after the undo.
        node_data* other = board.node(90000, 0);
        board.wire(other, board.node(95000, 0), copper_top);
        // The command's constructor receives the symbol and the preview but not the board, so the
        // board has to be the current document when the command is made.
        board.make_current();
        auto* command = new add_footprint(symbol, preview.view.get());
        preview.hand_over(board);
        // The part leaves the preview as a whole, as the same records and not as copies; the
        // pointers saved above are looked for on the board later.
        QVERIFY(preview.view->components.isEmpty());
        QVERIFY(preview.view->nodes().isEmpty());
        QVERIFY(preview.scene->objects().isEmpty());
        // Checked before the push: the part already carries the symbol's data and is linked with
        // it both ways before it has entered the board's lists.
        QCOMPARE(part->name, QString("R5"));
        QCOMPARE(part->value, QString("4k7"));
        QCOMPARE(part->footprintlink, QString("r0805.fpt"));
        QCOMPARE(part->idstamp, 42);
        QCOMPARE(part->counterpart, symbol);
        QCOMPARE(symbol->counterpart, part);

        // Flags raised by the set-up are cleared, so what is read after the push comes from the
        // push. The same is done before the undo.
        clear_view_flags(board.view.get());
        board.view->undo_stack.push(command);
        QCOMPARE(view_flags(board.view.get()), QString("SRM"));
        QCOMPARE(board.view->components, QList<component_data*>{part});
        // The first two nodes are the board's own; the part's follow at the end in the order they
        // had in the preview.
        QCOMPARE(board.view->nodes().mid(2), part_nodes);
        for (object_data* object : part_objects)
            QVERIFY(board.scene->objects().contains(object));
        // The part was renamed while its ident still held the preview's text; the redo has to
        // bring the text into line with the name.
        QCOMPARE(part->objects.at(5)->text, QString("R5"));

        clear_view_flags(board.view.get());
        board.view->undo_stack.undo();
        QCOMPARE(view_flags(board.view.get()), QString("SRM"));
        QVERIFY(board.view->components.isEmpty());
        QCOMPARE(board.view->nodes().size(), 2);
        QCOMPARE(board.scene->objects().size(), 1);
        board.view->undo_stack.redo();
        QCOMPARE(board.view->components, QList<component_data*>{part});
        QCOMPARE(board.view->nodes().mid(2), part_nodes);
    }

    // Footprints pushed one command each inside one macro, as Update
    // Netlist pushes them, then the macro undone and redone among other
    // edits (steps: u undo, r redo, i undo all, I redo all at once through
    // the stack's index, w a track pushed on the board, d the first
    // footprint and the board's first track deleted and the delete undone,
    // o a track pushed in a second document, p nodes and tracks pasted).  Whenever
    // the stack comes back to a step, every record and list is as it was
    // there; the board with the footprints lists its objects as one
    // insert_object_by_layer each would; and the look-ups that follow the
    // journal answer what the lists hold.
    void footprints_of_one_macro_come_and_go_as_one_at_a_time_data()
    {
        QTest::addColumn<int>("footprints");
        QTest::addColumn<bool>("track_in_macro");
        QTest::addColumn<QString>("steps");
        QTest::newRow("one footprint") << 1 << false << "urur";
        QTest::newRow("three, undo and redo") << 3 << false << "ururu";
        QTest::newRow("three, a track in the macro") << 3 << true << "urur";
        // Index by step, starting from 1 after the macro: w 2, u 1, u 0, u stays 0, r 1, r 2, r
        // stays 2, w 3, u 2, u 1. An undo at the bottom or a redo at the top changes nothing.
        QTest::newRow("three, tracks around") << 3 << false << "wuuurrrwuu";
        QTest::newRow("three, a footprint deleted") << 3 << false << "urdu";
        QTest::newRow("three, all at once through the index") << 3 << true << "wiIiI";
        QTest::newRow("three, a second document between") << 3 << false << "ouorourr";
        QTest::newRow("three, pastes undone and redone") << 3 << false << "pururpuuurrr";
        QTest::newRow("three, a paste after the undo") << 3 << true << "upuuiI";
        QTest::newRow("twelve (more than the readers follow)") << 12 << false << "uruwuurr";
        QTest::newRow("twelve, a new edit after the undo") << 12 << true << "uwuriI";
    }

    void footprints_of_one_macro_come_and_go_as_one_at_a_time()
    {
        QFETCH(int, footprints);
        QFETCH(bool, track_in_macro);
        QFETCH(QString, steps);

        command_document sheet(true);
        QList<component_data*> symbols;
        for (int i = 0; i < footprints; ++i) {
            component_data* symbol =
                sheet.component({sheet.text(object_type::ident, 0, 0, normal)});
            symbol->name = QString("R%1").arg(i + 1);
            symbol->idstamp = i + 1;
            symbols.append(symbol);
        }
        // The previews are held by pointer, so they keep their addresses while the vector grows,
        // and they stay alive until the test ends.
        std::vector<std::unique_ptr<command_document>> previews;
        for (int i = 0; i < footprints; ++i) {
            previews.push_back(std::make_unique<command_document>(false));
            // A grid of four columns: number 0 stands at (-30000, -20000) and number 5 at (-5000,
            // 0). The columns are 25000 apart and the outlines 40000 wide, so neighbours overlap
            // and the look-ups have to tell them apart.
            property_footprint(*previews.back(), (i % 4) * 25000 - 30000, (i / 4) * 20000 - 20000);
        }
        command_document other(false);
        node_data* other_a = other.node(0, 0);
        node_data* other_b = other.node(9000, 0);
        command_document board(false);
        node_data* a = board.node(-50000, 0);
        node_data* b = board.node(50000, 4000);
        object_data* board_track = board.wire(a, b, copper_top);
        board.text(object_type::text, 0, 30000, silk_top, "board");
        board.chain(object_type::polygon, {{-70000, -70000}, {70000, -70000}, {0, 70000}},
                    board_layer);
        board.make_current();
        QUndoStack& stack = board.view->undo_stack;
        command_snapshot snap(board.view.get());
        object_data* last_track = nullptr;
        // Builds a track outside the scene and returns the command that adds it, not yet pushed.
        // The track is also left in last_track, so the caller can enter it in the expected list.
        const auto track = [&last_track](command_document& doc, node_data* from, node_data* to,
                                         int y) {
            object_data* w = doc.loose_object(object_type::wire, copper_top);
            last_track = w;
            w->node1 = from;
            w->node2 = to;
            w->penwidth = 1000;
            w->point1 = QPoint(0, y);
            update_object_geometry(w);
            return new add_object(w);
        };
        // What the stack's index stood for when the stack first came there.
        std::map<int, QStringList> seen;
        // Called after the set-up, after the macro and after each step: it checks the lists, then
        // the look-ups, then compares with the state remembered for this index, or remembers it on
        // the first visit. An empty string means success.
        const auto arrive = [&](const char* where) {
            // Nothing may wait for a reader to settle it after a step.
            if (!board.scene->list_settled() || !board.view->nodes_settled())
                return QString("%1: the lists wait to be settled").arg(where);
            const QString failure = readers_failure(board);
            if (!failure.isEmpty())
                return QString("%1: %2").arg(where, failure);
            const QStringList now = snap.take(false);
            const auto known = seen.find(stack.index());
            if (known == seen.end())
                seen[stack.index()] = now;
            else if (known->second != now) {
                // Finds the first line that differs, for the message. If one snapshot is the start
                // of the other, the position lies past the end of the shorter one and its text is
                // reported as empty.
                qsizetype line = 0;
                while (line < now.size() && line < known->second.size()
                       && now.at(line) == known->second.at(line))
                    ++line;
                return QString("%1: the board differs from the last time at step %2: %3 / %4")
                    .arg(where)
                    .arg(stack.index())
                    .arg(known->second.value(line), now.value(line));
            }
            return QString();
        };
        // Remembers the board at index 0, the state to which an undo of the macro has to return.
        QString failure = arrive("before");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QList<object_data*> expected = board.scene->objects();
        QList<component_data*> added;
        // The records the macro brings: the footprints' (and its track's).
        QSet<const void*> brought;
        stack.beginMacro("Update Netlist");
        // Part and nodes are read from the preview before hand_over, which leaves the preview
        // empty. While the macro is open the stack's index does not move, so the footprints
        // together become the single step 1.
        for (int i = 0; i < footprints; ++i) {
            added.append(previews[std::size_t(i)]->view->components.first());
            brought.insert(added.last());
            for (const object_data* member : added.last()->objects)
                brought.insert(member);
            for (const node_data* node : previews[std::size_t(i)]->view->nodes())
                brought.insert(node);
            stack.push(new add_footprint(symbols.at(i), previews[std::size_t(i)]->view.get()));
            previews[std::size_t(i)]->hand_over(board);
            // Enters the members one by one in their order in the part, which settles where equal
            // layers end up: members of a later footprint stand behind those of an earlier one.
            for (object_data* member : added.last()->objects)
                reference_insert(expected, member);
        }
        if (track_in_macro) {
            // Its redo reads the list: the footprints are in by then.
            stack.push(track(board, a, b, 100));
            reference_insert(expected, last_track);
            brought.insert(last_track);
        }
        stack.endMacro();
        QCOMPARE(board.scene->objects(), expected);
        failure = arrive("after the macro");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // The undo of the macro alone takes the footprints' records out of
        // the lists, and the rest keep their order.
        const auto without_brought = [&brought](auto list) {
            list.removeIf([&brought](const void* record) { return brought.contains(record); });
            return list;
        };
        for (const QChar step : steps) {
            const QString where = QString("step %1 of %2").arg(step).arg(steps);
            // A push with the macro undone takes it off the stack.
            if ((step == 'w' || step == 'd') && stack.index() == 0)
                brought.clear();
            const int index_before = stack.index();
            // Saved before the step, since the check after the switch derives the expected lists
            // from these by filtering.
            const QList<object_data*> objects_before = board.scene->objects();
            const QList<node_data*> nodes_before = board.view->nodes();
            const QList<component_data*> components_before = board.view->components;
            switch (step.toLatin1()) {
            case 'u': stack.undo(); break;
            case 'r': stack.redo(); break;
            case 'i': stack.setIndex(0); break;
            case 'I': stack.setIndex(stack.count()); break;
            case 'w':
                // The push discards the steps above the current index, so their remembered states
                // go too while the current one stays. At index 1 with 0, 1 and 2 remembered, 2 is
                // dropped.
                seen.erase(seen.upper_bound(stack.index()), seen.end());
                stack.push(track(board, a, b, 2000 * stack.index()));
                break;
            case 'p': {
                // As a paste: new nodes, then tracks among them and to the
                // board, in one macro.
                seen.erase(seen.upper_bound(stack.index()), seen.end());
                if (stack.index() == 0)
                    brought.clear();
                stack.beginMacro("Paste");
                QList<node_data*> pasted;
                // Each new node gets its own command before the tracks that use it. An undo runs a
                // macro's commands backwards, so the tracks leave before their nodes do.
                for (int i = 0; i < 3; ++i) {
                    pasted.append(board.loose_node(-40000 + 20000 * i, 40000));
                    stack.push(new add_node(pasted.last()));
                }
                stack.push(track(board, pasted[0], pasted[1], 40000));
                stack.push(track(board, pasted[1], pasted[2], 40000));
                // Ties the paste to the board through an existing node, so undoing it has to
                // detach a track from a node that stays.
                stack.push(track(board, pasted[2], a, 20000));
                stack.endMacro();
                break;
            }
            case 'd':
                // Deleted and undone: the footprint comes back at the ends of
                // the lists, which is the board from then on (a redo of the
                // macro after its undo puts the footprints back in their
                // order again).
                seen.erase(seen.upper_bound(stack.index()), seen.end());
                // The delete command takes no arguments and works on the selection, so just the
                // first footprint and the board's track may be selected, and the moving nodes have
                // to be collected before it is made.
                board.view->clear_selection();
                set_component_selected(added.first(), true);
                set_object_selected(board_track, true);
                board.view->collect_moving_nodes();
                stack.push(new delete_selection);
                stack.undo();
                board.view->clear_selection();
                // The footprint's records now stand elsewhere in the lists, so states remembered
                // before the delete no longer match and are gathered afresh from here.
                seen.clear();
                break;
            case 'o':
                // The second document has an undo stack of its own. Its push must not disturb what
                // the board's commands saved, and the board has to be current again before its
                // next step.
                other.make_current();
                other.view->undo_stack.push(track(other, other_a, other_b, 0));
                board.make_current();
                break;
            default: QFAIL("unknown step");
            }
            // Restricted to the step from 1 to 0 with the macro still on the stack, for then the
            // macro is what was undone. A jump from 2 to 0 also removes other records and is left
            // to the snapshot comparison.
            if (!brought.isEmpty() && index_before == 1 && stack.index() == 0) {
                QCOMPARE(board.scene->objects(), without_brought(objects_before));
                QCOMPARE(board.view->nodes(), without_brought(nodes_before));
                QCOMPARE(board.view->components, without_brought(components_before));
            }
            failure = arrive(qPrintable(where));
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
    }

private:
    // Not a slot, so Qt Test does not run it by itself; round_trip calls it for its extra row.
    void round_trip_add_footprint()
    {
        command_document sheet(true);
        component_data* symbol = sheet.component({sheet.text(object_type::ident, 0, 0, normal)});
        symbol->name = "C3";
        command_document preview(false);
        property_footprint(preview, 0, 0);
        command_document board(false);
        board.wire(board.node(0, 0), board.node(5000, 0), copper_top);
        board.make_current();
        command_snapshot snap(board.view.get());
        auto* command = new add_footprint(symbol, preview.view.get());
        // Done before the round trip starts, so the first state recorded is the board without the
        // footprint and with the preview already emptied.
        preview.hand_over(board);
        const round_trip_result result = check_round_trip(snap, command);
        QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
        // Without this a command that did nothing would pass, since its states before and after
        // would agree.
        QVERIFY(result.after_redo != result.before);
        QCOMPARE(result.redo_flags, QString("SRM"));
        QCOMPARE(result.undo_flags, QString("SRM"));
    }
};

}  // namespace

// The class is in an unnamed namespace and can be named just in this source file. Its moc output
// is included below for the same reason: Q_OBJECT in a source file needs the generated code in the
// same translation unit.
TARNIX_TEST(tst_commands_property)
#include "tst_commands_property.moc"
