// Cut, Copy, Paste, Delete and Duplicate: a library file refusing to let its
// ident or value text go; which selections count as editable; the lowest
// free ident for pasted and duplicated components; Cut and Delete with their
// single undo steps, the clipboard after undoing and redoing a cut, and the
// net highlight; a deleted footprint taking its tracks up to the next pad,
// via or junction with it while a deleted symbol leaves its wires; the
// tracked point of a paste and the floating items' centre brought to it;
// the clipboard surviving a duplicate placed or a paste abandoned between a
// copy and its paste; and the text-document branches.
#include "test_registry.h"
#include "window_fixture.h"

#include "../model/command_snapshot.h"
#include "canvas/canvas_state.h"
#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <cstdlib>
#include <memory>

using namespace window_test;

namespace {

// What lies between a copy and its paste in the clipboard tests.
enum class between { nothing, duplicate_placed, paste_abandoned };

// A snapshot with the order of every listed set dropped: undo puts records
// back by layer and at the ends of the lists, not where they were.  The
// highlight marks are dropped too: they are the walk's scratch marks, which
// the removal of a pad's tracks leaves on the tracks it took (and undo
// brings back), and no document state.
QStringList unordered_clipboard(const QStringList& lines)
{
    static const QRegularExpression list(QStringLiteral("\\[([^\\]]*)\\]"));
    static const QRegularExpression mark(QStringLiteral(" highlighted=\\d+"));
    QStringList out;
    for (QString line : lines) {
        line.remove(mark);
        QString result;
        qsizetype from = 0;
        QRegularExpressionMatchIterator it = list.globalMatch(line);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            QStringList items = m.captured(1).split(", ", Qt::SkipEmptyParts);
            items.sort();
            result += line.mid(from, m.capturedStart() - from) + "[" + items.join(", ") + "]";
            from = m.capturedEnd();
        }
        out << result + line.mid(from);
    }
    return out;
}

bool clipboard_is_empty()
{
    return clipboard_objects.isEmpty() && clipboard_components.isEmpty()
           && clipboard_nodes.isEmpty();
}

}  // namespace

Q_DECLARE_METATYPE(between)

namespace {

class tst_edit_clipboard : public QObject, protected window_fixture {
    Q_OBJECT

    // A record the clipboard names before the command under test, standing
    // for an earlier cut or copy; never placed, freed at cleanup.
    object_data* earlier_copy = nullptr;

    // Pretends an earlier cut or copy filled the clipboard.
    void fill_clipboard_earlier()
    {
        earlier_copy = new object_data(object_type::text);
        clipboard_objects = {earlier_copy};
        clipboard_components.clear();
        clipboard_nodes.clear();
    }

    // ---- records of current_view's document

    object_data* rect(int x, int y, int layer = 0)
    {
        return add_rectangle(QRect(x, y, 20000, 10000), layer);
    }
    object_data* text(int type, int x, int y, int layer = 0)
    {
        auto* t = new object_data(static_cast<quint8>(type));
        t->layerfrom = t->layerto = static_cast<quint8>(layer);
        t->point1 = QPoint(x, y);
        t->text = "T";
        t->text_height = 20;
        t->textposition = orientation::right;
        return insert_object(t);
    }
    // A pin (sheets) or a pad or via (layers 7 to 8) on the node.
    object_data* terminal(int type, node_data* n, int number, component_data* owner = nullptr)
    {
        auto* t = new object_data(static_cast<quint8>(type));
        t->node1 = n;
        t->point1 = n->point;
        t->number = number;
        t->text = QString::number(number);
        t->text_height = 20;
        t->textposition = orientation::right;
        if (type == object_type::pad || type == object_type::via) {
            t->layerfrom = 7;
            t->layerto = 8;
            t->width = t->height = 6000;
            t->drill = 3000;
        } else {
            t->shape = 1;
        }
        n->terminal = t;
        if (owner != nullptr)
            add_to_component(owner, t);
        return insert_object(t);
    }
    component_data* part(const QString& name, const QList<object_data*>& members = {})
    {
        auto* c = new component_data;
        c->alias = "R";
        c->name = name;
        c->value = "10k";
        for (object_data* member : members) {
            if (member->owner == nullptr)
                add_to_component(c, member);
        }
        update_component_rect(c);
        current_view->components.append(c);
        return c;
    }
    // A resistor named name on the current sheet: one rectangle at x.
    component_data* resistor(const QString& name, int x)
    {
        component_data* c = add_part(name, QRect(x, 0, 20000, 10000));
        c->alias = "R";
        c->value = "10k";
        return c;
    }

    void run(const QByteArray& slot) { QVERIFY2(invoke(slot), slot.constData()); }

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }

    void init()
    {
        start_window();
        QVERIFY(show_window());
    }

    void cleanup()
    {
        stop_window();
        // The lists may still name records of the documents just closed.
        clipboard_empty();
        float_objects.clear();
        float_components.clear();
        float_nodes.clear();
        placement_kind = 0;
        delete earlier_copy;
        earlier_copy = nullptr;
        idstamp_counter = 0;
    }

    // ---- the ident and value texts of a library file --------------------------

    // A symbol or footprint file keeps its ident and value texts: the command
    // shows its "Error" box and changes nothing, neither the document, nor
    // the clipboard, nor the tool.
    void refused_in_library_file_data()
    {
        QTest::addColumn<open_kind>("kind");
        QTest::addColumn<int>("text_type");
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("message");
        QTest::newRow("symbol, cut ident") << open_kind::symbol_file << int(object_type::ident)
                                           << QByteArray("edit_cut") << "Can't cut Ident or Value";
        QTest::newRow("symbol, copy value")
            << open_kind::symbol_file << int(object_type::value) << QByteArray("edit_copy")
            << "Can't copy Ident or Value";
        QTest::newRow("symbol, delete ident")
            << open_kind::symbol_file << int(object_type::ident) << QByteArray("edit_delete")
            << "Can't delete Ident or Value";
        QTest::newRow("footprint, duplicate ident")
            << open_kind::footprint_file << int(object_type::ident) << QByteArray("edit_duplicate")
            << "Can't duplicate Ident or Value";
        QTest::newRow("footprint, cut value")
            << open_kind::footprint_file << int(object_type::value) << QByteArray("edit_cut")
            << "Can't cut Ident or Value";
    }
    void refused_in_library_file()
    {
        QFETCH(open_kind, kind);
        QFETCH(int, text_type);
        QFETCH(QByteArray, slot);
        QFETCH(QString, message);
        open(kind);
        object_data* shape = rect(50000, 0);
        object_data* label = text(text_type, 0, 0);
        set_object_selected(shape, true);
        set_object_selected(label, true);
        fill_clipboard_earlier();
        window->actions_rectangle();
        const QList<object_data*> objects = current_scene->objects();

        run(slot);

        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].icon, QMessageBox::Warning);
        QCOMPARE(asked[0].title, QString("Error"));
        QCOMPARE(asked[0].text, message);
        QVERIFY(asked[0].buttons.isEmpty());
        QCOMPARE(clipboard_objects, QList<object_data*>{earlier_copy});
        QVERIFY(clipboard_components.isEmpty() && clipboard_nodes.isEmpty());
        QCOMPARE(current_scene->objects(), objects);
        QCOMPARE(current_view->undo_stack.count(), 0);
        QCOMPARE(int(current_view->tool), int(tool_code::rectangle));
        QVERIFY(!window->operation_active);
        QVERIFY(label->selected && shape->selected);
    }

    void selection_editable_data()
    {
        QTest::addColumn<open_kind>("kind");
        QTest::addColumn<QList<int>>("selected_types");
        QTest::addColumn<bool>("editable");
        const int ident = object_type::ident, value = object_type::value;
        const int text = object_type::text, rectangle = object_type::rectangle;
        QTest::newRow("symbol, free text") << open_kind::symbol_file << QList<int>{text} << true;
        QTest::newRow("symbol, rectangle and value")
            << open_kind::symbol_file << QList<int>{rectangle, value} << false;
        QTest::newRow("symbol, nothing") << open_kind::symbol_file << QList<int>{} << true;
        QTest::newRow("footprint, ident")
            << open_kind::footprint_file << QList<int>{ident} << false;
        QTest::newRow("footprint, text") << open_kind::footprint_file << QList<int>{text} << true;
        // A project never refuses, whatever text types are selected.
        QTest::newRow("project sheet, ident and value")
            << open_kind::sheet << QList<int>{ident, value} << true;
        QTest::newRow("project board, ident") << open_kind::board << QList<int>{ident} << true;
    }
    void selection_editable()
    {
        QFETCH(open_kind, kind);
        QFETCH(QList<int>, selected_types);
        QFETCH(bool, editable);
        open(kind);
        int x = 0;
        for (int type : selected_types) {
            object_data* object = type == object_type::rectangle ? rect(x, 0) : text(type, x, 0);
            set_object_selected(object, true);
            x += 30000;
        }
        // An unselected value text never counts.
        text(object_type::value, 0, 50000);
        QCOMPARE(window->selection_editable(), editable);
    }

    // ---- idents -------------------------------------------------------------

    // The lowest number no component of the file has (every sheet and the
    // board count) and, when asked, no floating component either.
    void make_unique_ident_data()
    {
        QTest::addColumn<QStringList>("sheet_idents");
        QTest::addColumn<QStringList>("board_idents");
        QTest::addColumn<QStringList>("floating_idents");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("include_floating");
        QTest::addColumn<QString>("ident");
        const QStringList r1_r5{"R1", "R2", "R3", "R4", "R5"};
        QTest::newRow("R1 to R5") << r1_r5 << QStringList{} << QStringList{} << "R" << false
                                  << "R6";
        QTest::newRow("R1 to R5, floating R6")
            << r1_r5 << QStringList{} << QStringList{"R6"} << "R" << true << "R7";
        QTest::newRow("floating R6 not asked for")
            << r1_r5 << QStringList{} << QStringList{"R6"} << "R" << false << "R6";
        QTest::newRow("gap: R1 and R3")
            << QStringList{"R3", "R1"} << QStringList{} << QStringList{} << "R" << false << "R2";
        QTest::newRow("board counts too")
            << QStringList{"R1"} << QStringList{"R2"} << QStringList{} << "R" << false << "R3";
        QTest::newRow("R10 does not take R1")
            << QStringList{"R10"} << QStringList{} << QStringList{} << "R" << false << "R1";
        QTest::newRow("case matters")
            << QStringList{"r1"} << QStringList{} << QStringList{} << "R" << false << "R1";
        QTest::newRow("other prefix")
            << r1_r5 << QStringList{} << QStringList{"U1"} << "U" << true << "U2";
    }
    void make_unique_ident()
    {
        QFETCH(QStringList, sheet_idents);
        QFETCH(QStringList, board_idents);
        QFETCH(QStringList, floating_idents);
        QFETCH(QString, prefix);
        QFETCH(bool, include_floating);
        QFETCH(QString, ident);
        open(open_kind::board);
        for (const QString& name : board_idents)
            part(name);
        window->change_document(0);
        for (const QString& name : sheet_idents)
            part(name);
        QList<component_data*> floating;
        for (const QString& name : floating_idents) {
            auto* c = new component_data;
            c->name = name;
            floating << c;
        }
        float_components = floating;

        QCOMPARE(win_main::make_unique_ident(prefix, include_floating), ident);
        QVERIFY(win_main::ident_is_free(ident, include_floating));
        float_components.clear();
        qDeleteAll(floating);
    }

    // Duplicating on a sheet of a project whose components are R1 to R5 names
    // the copies from R6 on, in selection order, and places them so named.
    void duplicate_names_copies_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("copies");
        QTest::newRow("R3") << QStringList{"R3"} << QStringList{"R6"};
        QTest::newRow("R3 and R4") << QStringList{"R3", "R4"} << QStringList{"R6", "R7"};
    }
    void duplicate_names_copies()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, copies);
        open(open_kind::sheet);
        QHash<QString, component_data*> parts;
        for (int n = 1; n <= 5; ++n)
            parts.insert("R" + QString::number(n), resistor("R" + QString::number(n), n * 50000));
        for (const QString& name : selected)
            set_component_selected(parts.value(name), true);
        fill_clipboard_earlier();

        window->edit_duplicate();
        QVERIFY(window->operation_active);
        QCOMPARE(int(current_view->tool), int(tool_code::place_floating));
        QCOMPARE(placement_kind, 'D');
        QVERIFY(current_view->selected_components.isEmpty());
        QStringList names;
        for (component_data* c : float_components) {
            QVERIFY(!current_view->components.contains(c));
            names << c->name;
        }
        QCOMPARE(names, copies);

        const QList<component_data*> floating = float_components;
        click_at(QPoint(0, 200000));
        QCOMPARE(step_texts(current_view->undo_stack), QStringList{"Duplicate"});
        for (int i = 0; i < floating.size(); ++i) {
            QVERIFY(current_view->components.contains(floating[i]));
            QCOMPARE(floating[i]->name, copies[i]);
        }
        QCOMPARE(clipboard_objects, QList<object_data*>{earlier_copy});
    }

    // ---- Cut and Delete -------------------------------------------------------

    // Cut and Delete take the selection out in one undo step named after the
    // command.  Cut fills the clipboard with copies and switches to the select
    // tool; undoing it brings the items back and empties the clipboard, and
    // redoing it leaves the clipboard empty.  Delete leaves the clipboard and
    // the tool alone and clears the net highlight, which Cut keeps.
    void cut_and_delete_data()
    {
        QTest::addColumn<open_kind>("kind");
        QTest::addColumn<QByteArray>("slot");
        QTest::newRow("sheet, cut") << open_kind::sheet << QByteArray("edit_cut");
        QTest::newRow("board, cut") << open_kind::board << QByteArray("edit_cut");
        QTest::newRow("symbol file, cut") << open_kind::symbol_file << QByteArray("edit_cut");
        QTest::newRow("sheet, delete") << open_kind::sheet << QByteArray("edit_delete");
        QTest::newRow("board, delete") << open_kind::board << QByteArray("edit_delete");
    }
    void cut_and_delete()
    {
        QFETCH(open_kind, kind);
        QFETCH(QByteArray, slot);
        const bool cut = slot == "edit_cut";
        open(kind);
        const int layer = kind == open_kind::board ? 7 : 0;
        object_data* gone = rect(0, 0, layer);
        object_data* kept = rect(100000, 0, layer);
        set_object_selected(gone, true);
        fill_clipboard_earlier();
        window->actions_rectangle();
        net_highlight = 1;
        command_test::command_snapshot snap(current_view);
        const QStringList before = unordered_clipboard(snap.take(false));

        run(slot);

        QVERIFY(asked.isEmpty());
        QCOMPARE(step_texts(current_view->undo_stack), QStringList{cut ? "Cut" : "Delete"});
        QVERIFY(!current_scene->objects().contains(gone));
        QVERIFY(current_scene->objects().contains(kept));
        QVERIFY(current_view->selected_objects.isEmpty());
        QCOMPARE(int(net_highlight), cut ? 1 : 0);
        if (cut) {
            QCOMPARE(int(current_view->tool), int(tool_code::select));
            QVERIFY(window->tool_action[tool_code::select]->isChecked());
            QCOMPARE(placement_kind, 'P');
            QCOMPARE(clipboard_document_kind, window->current_document_kind());
            QCOMPARE(int(clipboard_file_type), file_type);
            // A copy of its own, at the cut item's place.
            QCOMPARE(clipboard_objects.size(), 1);
            QVERIFY(clipboard_objects[0] != gone);
            QCOMPARE(int(clipboard_objects[0]->type), int(object_type::rectangle));
            QCOMPARE(clipboard_objects[0]->point1, gone->point1);
        } else {
            QCOMPARE(int(current_view->tool), int(tool_code::rectangle));
            QCOMPARE(clipboard_objects, QList<object_data*>{earlier_copy});
        }
        const QList<object_data*> clipboard_after = clipboard_objects;

        current_view->undo_stack.undo();
        QCOMPARE(unordered_clipboard(snap.take(false)), before);
        if (cut)
            QVERIFY(clipboard_is_empty());
        else
            QCOMPARE(clipboard_objects, QList<object_data*>{earlier_copy});

        current_view->undo_stack.redo();
        QVERIFY(!current_scene->objects().contains(gone));
        if (cut)
            QVERIFY(clipboard_is_empty());
        else
            QCOMPARE(clipboard_objects, clipboard_after);
    }

    // Deleting a footprint takes with it every unselected track leading from
    // its pads, each up to the first pad, via or junction, in the one
    // "Delete" step; deleting a symbol leaves the wires at its pins in place,
    // on free nodes of their own.  Undo brings everything back as it was.
    void delete_component_data()
    {
        QTest::addColumn<open_kind>("kind");
        QTest::addColumn<QStringList>("left");
        // Board: footprint U1 with pads a and b.  From a, the track a-n1-n2-v
        // ends at via v, which carries the track on to n3; the track a-p ends
        // at pad p of footprint U2.  From b, the track b-j ends at junction j
        // with its two further wires.  A free rectangle stays.
        QTest::newRow("board footprint")
            << open_kind::board
            << QStringList{"via v", "wire v-n3", "pad p", "wire j-n5", "wire j-n6", "shape"};
        // Sheet: symbol U1 with pins a and b, wire a-n1 on to a-n2 and wire
        // b-j on to j's two further wires.
        QTest::newRow("sheet symbol")
            << open_kind::sheet << QStringList{"wire a-n1", "wire n1-n2", "wire b-j",
                                               "wire j-n5", "wire j-n6",  "shape"};
    }
    void delete_component()
    {
        QFETCH(open_kind, kind);
        QFETCH(QStringList, left);
        open(kind);
        const bool board = kind == open_kind::board;
        const int layer = board ? 7 : 2;
        const int pin_type = board ? object_type::pad : object_type::pin;
        QHash<QString, object_data*> named;
        auto* u1 = new component_data;
        u1->alias = "U";
        u1->name = "U1";
        node_data* a = window_test::add_node(0, 0);
        node_data* b = window_test::add_node(0, 50000);
        terminal(pin_type, a, 1, u1);
        terminal(pin_type, b, 2, u1);
        update_component_rect(u1);
        current_view->components.append(u1);
        node_data* j = window_test::add_node(30000, 50000);
        node_data* n5 = window_test::add_node(30000, 80000);
        node_data* n6 = window_test::add_node(60000, 50000);
        if (board) {
            node_data* n1 = window_test::add_node(20000, 0);
            node_data* n2 = window_test::add_node(40000, 0);
            node_data* v = window_test::add_node(60000, 0);
            node_data* n3 = window_test::add_node(80000, 0);
            node_data* p = window_test::add_node(0, -40000);
            named["wire a-n1"] = add_wire(a, n1, layer);
            named["wire n1-n2"] = add_wire(n1, n2, layer);
            named["wire n2-v"] = add_wire(n2, v, layer);
            named["via v"] = terminal(object_type::via, v, 0);
            named["wire v-n3"] = add_wire(v, n3, layer);
            named["wire a-p"] = add_wire(a, p, layer);
            auto* u2 = new component_data;
            u2->alias = "U";
            u2->name = "U2";
            named["pad p"] = terminal(object_type::pad, p, 1, u2);
            update_component_rect(u2);
            current_view->components.append(u2);
        } else {
            node_data* n1 = window_test::add_node(20000, 0);
            node_data* n2 = window_test::add_node(40000, 0);
            named["wire a-n1"] = add_wire(a, n1, layer);
            named["wire n1-n2"] = add_wire(n1, n2, layer);
        }
        named["wire b-j"] = add_wire(b, j, layer);
        named["wire j-n5"] = add_wire(j, n5, layer);
        named["wire j-n6"] = add_wire(j, n6, layer);
        named["shape"] = rect(200000, 200000, board ? 7 : 0);
        set_component_selected(u1, true);
        command_test::command_snapshot snap(current_view);
        const QStringList before = unordered_clipboard(snap.take(false));

        window->edit_delete();

        QCOMPARE(step_texts(current_view->undo_stack), QStringList{"Delete"});
        QVERIFY(!current_view->components.contains(u1));
        for (object_data* member : u1->objects)
            QVERIFY(!current_scene->objects().contains(member));
        QStringList found;
        for (auto it = named.cbegin(); it != named.cend(); ++it) {
            if (current_scene->objects().contains(it.value()))
                found << it.key();
        }
        found.sort();
        QStringList expected = left;
        expected.sort();
        QCOMPARE(found, expected);
        // What stays hangs on nothing of the deleted part.
        for (object_data* object : current_scene->objects()) {
            for (node_data* end : {object->node1, object->node2}) {
                if (end == nullptr)
                    continue;
                QVERIFY(current_view->nodes().contains(end));
                QVERIFY(end->terminal == nullptr || end->terminal->owner != u1);
            }
        }
        if (!board) {
            // The wires that ended on the pins end on free nodes at the pins'
            // places.
            node_data* end_a = named["wire a-n1"]->node1;
            QVERIFY(end_a != a && end_a->terminal == nullptr);
            QCOMPARE(end_a->point, QPoint(0, 0));
            QVERIFY(named["wire b-j"]->node1->terminal == nullptr);
        }

        current_view->undo_stack.undo();
        QCOMPARE(unordered_clipboard(snap.take(false)), before);
    }

    // ---- Paste ----------------------------------------------------------------

    void rounded_scene_point_data()
    {
        QTest::addColumn<QPointF>("scene");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("halves of both signs go up")
            << QPointF(-12340.5, 5999.5) << QPoint(-12340, 6000);
        QTest::newRow("mirrored") << QPointF(12340.5, -5999.5) << QPoint(12341, -5999);
        QTest::newRow("below and above a half") << QPointF(-0.51, 0.49) << QPoint(-1, 0);
        QTest::newRow("whole") << QPointF(-7, 8) << QPoint(-7, 8);
    }
    void rounded_scene_point()
    {
        QFETCH(QPointF, scene);
        QFETCH(QPoint, point);
        QCOMPARE(win_main::rounded_scene_point(scene), point);
    }

    // Paste brings the copied items' centre to the grid point nearest the
    // cursor (each item keeping its place relative to the grid), starts the
    // place tool, and the press places the clipboard's very records in one
    // "Paste" step, after which the clipboard is empty.
    void paste_centres_on_cursor()
    {
        open(open_kind::sheet);
        object_data* source = rect(123450, 67890);
        set_object_selected(source, true);
        window->edit_copy();
        QCOMPARE(clipboard_objects.size(), 1);
        object_data* copy = clipboard_objects[0];
        const QPoint centre = myGraphicsView::floating_centre();
        QCOMPARE(centre, QPoint((object_rect(source).left() + object_rect(source).right()) / 2,
                                (object_rect(source).top() + object_rect(source).bottom()) / 2));

        const QPoint pixel(300, 200);
        QCursor::setPos(current_view->viewport()->mapToGlobal(pixel));
        if (current_view->viewport()->mapFromGlobal(QCursor::pos()) != pixel)
            QSKIP("the platform does not move the cursor");
        const QPoint cursor = win_main::rounded_scene_point(current_view->mapToScene(pixel));

        window->edit_paste();
        QVERIFY(window->operation_active);
        QCOMPARE(int(current_view->tool), int(tool_code::place_floating));
        QCOMPARE(tracked_point, cursor);
        QCOMPARE(float_objects, QList<object_data*>{copy});
        // Moved back by the grid-snapped centre, then on by the grid-snapped
        // cursor: whole grid steps, so the copy keeps its place relative to
        // the grid, and its centre ends within half a step of the grid point
        // nearest the cursor (one more unit for the halving of the box).
        const QPoint back = current_view->snap_to_grid(-centre.x(), -centre.y());
        const QPoint to = current_view->snap_to_grid(cursor.x(), cursor.y());
        QCOMPARE(copy->point1, source->point1 + back + to);
        const QPoint off = myGraphicsView::floating_centre() - to;
        const double reach = current_view->grid_step() / 2 + 1;
        QVERIFY2(std::abs(off.x()) <= reach && std::abs(off.y()) <= reach,
                 qPrintable(QString("centre %1 units off").arg(off.manhattanLength())));
        QVERIFY((to - cursor).manhattanLength() <= current_view->grid_step());
        QVERIFY(copy->point1 != source->point1);

        click_at(to);
        QCOMPARE(step_texts(current_view->undo_stack), QStringList{"Paste"});
        QVERIFY(current_scene->objects().contains(copy));
        QVERIFY(current_scene->objects().contains(source));
        QVERIFY(clipboard_is_empty());
        QVERIFY(!window->operation_active);
        QCOMPARE(int(current_view->tool), int(tool_code::select));
    }

    // A copy stays on the clipboard until its paste lands: neither a
    // duplicate placed in between nor a paste abandoned with Escape uses it
    // up.  The paste then places the clipboard's records, named afresh.
    void clipboard_kept_until_pasted_data()
    {
        QTest::addColumn<between>("meanwhile");
        QTest::addColumn<QStringList>("macros");
        QTest::addColumn<QString>("pasted_name");
        QTest::newRow("copy, paste") << between::nothing << QStringList{"Paste"} << "R3";
        QTest::newRow("copy, duplicate, place, paste")
            << between::duplicate_placed << QStringList{"Duplicate", "Paste"} << "R4";
        QTest::newRow("copy, paste, Escape, paste")
            << between::paste_abandoned << QStringList{"Paste"} << "R3";
    }
    void clipboard_kept_until_pasted()
    {
        QFETCH(between, meanwhile);
        QFETCH(QStringList, macros);
        QFETCH(QString, pasted_name);
        open(open_kind::sheet);
        component_data* r1 = resistor("R1", 0);
        component_data* r2 = resistor("R2", 100000);
        set_component_selected(r1, true);
        window->edit_copy();
        QCOMPARE(clipboard_components.size(), 1);
        const QList<component_data*> copied = clipboard_components;
        QVERIFY(copied[0] != r1);
        QCOMPARE(copied[0]->name, QString("R1"));
        current_view->clear_selection();

        if (meanwhile == between::duplicate_placed) {
            set_component_selected(r2, true);
            window->edit_duplicate();
            QVERIFY(!float_components.contains(copied[0]));
            click_at(QPoint(0, 100000));
            QCOMPARE(current_view->components.size(), 3);
        } else if (meanwhile == between::paste_abandoned) {
            window->edit_paste();
            QVERIFY(window->operation_active);
            window->actions_escape();
            QVERIFY(!window->operation_active);
            QCOMPARE(int(current_view->tool), int(tool_code::select));
            QCOMPARE(current_view->components.size(), 2);
        }
        QCOMPARE(clipboard_components, copied);

        window->edit_paste();
        QCOMPARE(placement_kind, 'P');
        QCOMPARE(float_components, copied);
        QCOMPARE(copied[0]->name, pasted_name);
        click_at(QPoint(0, -100000));
        QCOMPARE(step_texts(current_view->undo_stack), macros);
        QVERIFY(current_view->components.contains(copied[0]));
        QCOMPARE(copied[0]->name, pasted_name);
        QVERIFY(clipboard_is_empty());
    }

    // ---- text documents ---------------------------------------------------------

    // In a text document Cut, Copy and Paste are the editor's, whatever the
    // internal clipboard holds; the drawings are not touched.
    void text_document_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("system_clipboard");
        QTest::newRow("cut") << QByteArray("edit_cut") << "abc "
                             << "def";
        QTest::newRow("copy") << QByteArray("edit_copy") << "abc def"
                              << "def";
        QTest::newRow("paste") << QByteArray("edit_paste") << "abc XY"
                               << "XY";
    }
    void text_document()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QString, text);
        QFETCH(QString, system_clipboard);
        open(open_kind::sheet);
        myGraphicsView* sheet = current_view;
        set_object_selected(rect(0, 0), true);
        window->change_document(2);
        QVERIFY(current_text_edit != nullptr);
        QCOMPARE(window->current_document_kind(), doc_kinds::text);
        current_text_edit->setPlainText("abc def");
        QTextCursor cursor = current_text_edit->textCursor();
        cursor.setPosition(4);
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        current_text_edit->setTextCursor(cursor);
        QGuiApplication::clipboard()->setText("XY");
        fill_clipboard_earlier();
        placement_kind = 'D';

        run(slot);

        QCOMPARE(current_text_edit->toPlainText(), text);
        QCOMPARE(QGuiApplication::clipboard()->text(), system_clipboard);
        QCOMPARE(clipboard_objects, QList<object_data*>{earlier_copy});
        QCOMPARE(placement_kind, 'D');
        QCOMPARE(sheet->undo_stack.count(), 0);
        QCOMPARE(sheet->selected_objects.size(), 1);
        QVERIFY(!window->operation_active);
        QCOMPARE(int(sheet->tool), int(tool_code::select));
    }
};

}  // namespace

TARNIX_TEST(tst_edit_clipboard)
#include "tst_edit_clipboard.moc"
