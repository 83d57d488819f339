// The transform, node and property commands of the main window: Rotate and
// Mirror (their centre, what they do to points, that four rotations and two
// mirrors give back the document, the parting of pins on sheets and of pad
// tracks on boards, the joining of nodes that meet), Change Footprint Side,
// Delete Node and Insert Node, the end of a polyline or polygon, Wire Width,
// the property commands and the component-edit entries.  Each command must
// be one undo step of the right name, also when it is given while a move of
// the selection is still in progress.
#include "test_registry.h"
#include "window_fixture.h"

#include "../model/command_snapshot.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "dialogs/layout_length.h"
#include "dialogs/layout_pad_via.h"
#include "dialogs/win_component_prop.h"
#include "dialogs/win_object_prop.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/settings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QDialog>
#include <QRegularExpression>
#include <QTest>
#include <QTransform>
#include <QUndoCommand>
#include <QUndoStack>
#include <functional>
#include <memory>

using command_test::command_snapshot;
using namespace window_test;

namespace {

QString top_text(const QUndoStack& stack)
{
    return stack.count() > 0 ? stack.command(stack.count() - 1)->text() : QString();
}

// The wire of the scene between the two points (either way), or none.
object_data* wire_between(const myGraphicsScene* scene, const QPoint& a, const QPoint& b)
{
    for (object_data* object : scene->objects()) {
        if (object->type != object_type::wire || !object->node1 || !object->node2)
            continue;
        const QPoint p = object->node1->point;
        const QPoint q = object->node2->point;
        if ((p == a && q == b) || (p == b && q == a))
            return object;
    }
    return nullptr;
}

using points = QVector<QPoint>;

// A snapshot in which the order of the lists does not count: the view's
// nodes, the scene's objects and each node's wires (undoing a deletion, a
// join or a change of side puts records back at the end of a list, or in
// layer order), nor the highlight marks.
QStringList unordered_transform(QStringList lines)
{
    static const QRegularExpression list(
        QStringLiteral("(view\\.nodes = |scene\\.objects = |wires=)\\[([^\\]]*)\\]"));
    static const QRegularExpression highlight(QStringLiteral(" highlighted=\\d+"));
    for (QString& line : lines) {
        QString result;
        int from = 0;
        QRegularExpressionMatchIterator it = list.globalMatch(line);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            QStringList names = m.captured(2).split(", ");
            names.sort();
            result += line.mid(from, m.capturedStart() - from) + m.captured(1) + "["
                      + names.join(", ") + "]";
            from = m.capturedEnd();
        }
        line = result + line.mid(from);
        // The highlight byte is a mark of the last track walk, not part of
        // the document.
        line.replace(highlight, QString());
    }
    return lines;
}

class tst_edit_transform : public QObject, protected window_fixture {
    Q_OBJECT

    // Classes of the dialogs the commands ran, and what the responder does
    // with the next one (none: cancel).
    QStringList dialogs_seen;
    std::function<int(QDialog*)> dialog_user;

    // ---- documents ---------------------------------------------------------

    // A project with a sheet and a board; the named one is made current, at
    // 100 scene units per pixel, centred on 0, 0.
    myGraphicsView* open_drawing(bool sheet)
    {
        open_project("SB", sheet ? 0 : 1);
        myGraphicsView* view = current_view;
        view->setTransform(QTransform::fromScale(0.01, 0.01));
        view->centerOn(0.0, 0.0);
        return view;
    }

    // ---- records of the current document -------------------------------

    // Wires on the sheet's wire layer or the board's top copper, shapes and
    // texts on Normal or the top silk.
    static int wire_layer() { return current_view->is_schematic ? 2 : 7; }
    static int drawing_layer() { return current_view->is_schematic ? 0 : 5; }

    object_data* wire(node_data* a, node_data* b, double pen = 1000)
    {
        return add_wire(a, b, wire_layer(), pen);
    }
    object_data* rect(int x, int y, int w, int h)
    {
        object_data* object = add_rectangle(QRect(x, y, w, h), drawing_layer());
        object->fill = 1;
        return object;
    }
    object_data* chain(int type, const points& vertices)
    {
        auto* object = new object_data(static_cast<quint8>(type));
        object->layerfrom = object->layerto = static_cast<quint8>(drawing_layer());
        object->points = vertices;
        object->penwidth = 500;
        return insert_object(object);
    }
    object_data* text(int type, int x, int y, const QString& content)
    {
        auto* object = new object_data(static_cast<quint8>(type));
        object->layerfrom = object->layerto = static_cast<quint8>(drawing_layer());
        object->point1 = QPoint(x, y);
        object->text = content;
        object->textposition = 'R';
        object->text_height = 20;
        object->penwidth = 500;
        return insert_object(object);
    }
    // A pin on a sheet, a pad spanning both copper layers on a board.
    object_data* terminal(node_data* n, int number = 1)
    {
        const bool pin = current_view->is_schematic;
        auto* t = new object_data(pin ? object_type::pin : object_type::pad);
        t->layerfrom = pin ? 0 : 7;
        t->layerto = pin ? 0 : 8;
        t->node1 = n;
        t->number = number;
        t->text = QString::number(number);
        t->textposition = 'R';
        t->shape = pin ? quint8(pin_shape::line) : quint8(pad_shape::round);
        t->width = t->height = 6000;
        t->drill = 3000;
        n->terminal = t;
        return insert_object(t);
    }
    component_data* component(const QList<object_data*>& members, const QPoint& anchor)
    {
        auto* c = new component_data;
        for (object_data* member : members)
            add_to_component(c, member);
        // A member is measured as a member (pin texts follow the owner).
        for (object_data* member : members)
            update_object_geometry(member);
        update_component_rect(c);
        c->anchorpoint = anchor;
        c->alias = "U";
        c->name = "U1";
        current_view->components.append(c);
        return c;
    }
    void select(const QList<object_data*>& objects, const QList<component_data*>& components = {})
    {
        for (object_data* object : objects)
            set_object_selected(object, true);
        for (component_data* c : components)
            set_component_selected(c, true);
        current_view->refresh_selection();
    }

    // A symbol of a body and two pins, anchored at the anchor: pins at
    // anchor + (-30000, 0) and anchor + (30000, 0).
    struct symbol {
        component_data* part;
        node_data* left;
        node_data* right;
        object_data* body;
    };
    symbol make_symbol(const QPoint& anchor)
    {
        symbol s;
        s.body = rect(anchor.x() - 20000, anchor.y() - 10000, 40001, 20001);
        s.left = window_test::add_node(anchor.x() - 30000, anchor.y());
        s.right = window_test::add_node(anchor.x() + 30000, anchor.y());
        object_data* p1 = terminal(s.left, 1);
        object_data* p2 = terminal(s.right, 2);
        s.part = component({s.body, p1, p2}, anchor);
        return s;
    }

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }

    void init()
    {
        dialogs_seen.clear();
        dialog_user = nullptr;
        drag_mode = false;
        start_window();
        prompt::set_dialog_responder([this](QDialog* dialog) {
            dialogs_seen << QString::fromLatin1(dialog->metaObject()->className());
            return dialog_user ? dialog_user(dialog) : 0;
        });
        QVERIFY(show_window());
    }

    void cleanup()
    {
        stop_window();
        drag_mode = false;
    }

    // ---- what rotating and mirroring do to a point -------------------------

    void transform_point_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("macro");
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<points>("before");
        QTest::addColumn<points>("after");

        // A single component turns about its own anchor, also off the grid.
        const QPoint c(12345, -6789);
        const points offsets = {{30000, 10000}, {-20000, 5000}, {0, -40000}, {7, 0}};
        auto around = [&](const points& relative) {
            points absolute;
            for (const QPoint& d : relative)
                absolute << c + d;
            return absolute;
        };
        const points right = {{-10000, 30000}, {-5000, -20000}, {40000, 0}, {0, 7}};
        const points left = {{10000, -30000}, {5000, 20000}, {-40000, 0}, {0, -7}};
        const points mirror_h = {{-30000, 10000}, {20000, 5000}, {0, -40000}, {-7, 0}};
        const points mirror_v = {{30000, -10000}, {-20000, -5000}, {0, 40000}, {7, 0}};
        QTest::newRow("rotate right, sheet") << QByteArray("actions_rotate_r") << "Rotate Right"
                                             << true << c << around(offsets) << around(right);
        QTest::newRow("rotate left, sheet") << QByteArray("actions_rotate_l") << "Rotate Left"
                                            << true << c << around(offsets) << around(left);
        QTest::newRow("mirror horizontal") << QByteArray("actions_mirror_h") << "Mirror Horizontal"
                                           << true << c << around(offsets) << around(mirror_h);
        QTest::newRow("mirror vertical") << QByteArray("actions_mirror_v") << "Mirror Vertical"
                                         << true << c << around(offsets) << around(mirror_v);
        QTest::newRow("rotate right, board") << QByteArray("actions_rotate_r") << "Rotate Right"
                                             << false << c << around(offsets) << around(right);
        QTest::newRow("rotate left, board") << QByteArray("actions_rotate_l") << "Rotate Left"
                                            << false << c << around(offsets) << around(left);
    }

    void transform_point()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QString, macro);
        QFETCH(bool, sheet);
        QFETCH(QPoint, anchor);
        QFETCH(points, before);
        QFETCH(points, after);

        myGraphicsView* view = open_drawing(sheet);
        object_data* outline = chain(object_type::polyline, before);
        component_data* part = component({outline}, anchor);
        select({}, {part});
        command_snapshot snap(view);
        const QStringList original = unordered_transform(snap.take(false));

        QVERIFY(invoke(slot));

        QCOMPARE(outline->points, after);
        QCOMPARE(part->anchorpoint, anchor);
        QCOMPARE(view->undo_stack.count(), 1);
        QCOMPARE(top_text(view->undo_stack), macro);
        QVERIFY(!macro_open(view->undo_stack));
        view->undo_stack.undo();
        QCOMPARE(unordered_transform(snap.take(false)), original);
    }

    // A component together with a wire turns about the middle of their
    // rectangle, put on the grid on a sheet and on a snapping board, exact
    // on a board that snaps to nothing.
    void transform_centre_of_several_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<char>("snap");
        QTest::addColumn<QPoint>("centre");

        // The middle is (17000, 0); both grids are 10000 units here.
        QTest::newRow("sheet") << true << 'N' << QPoint(20000, 0);
        QTest::newRow("board, grid snap") << false << 'G' << QPoint(20000, 0);
        QTest::newRow("board, object snap") << false << 'I' << QPoint(20000, 0);
        QTest::newRow("board, no snap") << false << 'N' << QPoint(17000, 0);
    }

    void transform_centre_of_several()
    {
        QFETCH(bool, sheet);
        QFETCH(char, snap);
        QFETCH(QPoint, centre);

        myGraphicsView* view = open_drawing(sheet);
        const document_style_data saved = document_style;
        document_style.grid_snap_mode = snap;
        document_style.PCB_grid_thou = 1;
        document_style.PCB_grid_size = 100;
        // A box from x = 0 to 34000 (its pen adds the same on both sides),
        // with the anchor elsewhere; a free wire inside it.
        object_data* body = chain(object_type::polyline, {{0, 0}, {34000, 0}});
        component_data* part = component({body}, QPoint(5000, 5000));
        node_data* a = window_test::add_node(10000, 0);
        node_data* b = window_test::add_node(20000, 0);
        object_data* w = wire(a, b);
        select({w}, {part});
        QCOMPARE(view->transform_centre(), centre);

        window->actions_rotate_r();
        document_style = saved;

        // (p - c) = (dx, dy) becomes (-dy, dx).
        auto turned = [&](const QPoint& p) {
            const QPoint d = p - centre;
            return centre + QPoint(-d.y(), d.x());
        };
        QCOMPARE(body->points, (points{turned({0, 0}), turned({34000, 0})}));
        QCOMPARE(part->anchorpoint, turned({5000, 5000}));
        QCOMPARE(a->point, turned({10000, 0}));
        QCOMPARE(b->point, turned({20000, 0}));
        QCOMPARE(w->point1, a->point);
        QCOMPARE(w->point2, b->point);
        QCOMPARE(view->undo_stack.count(), 1);
    }

    // ---- sequences that give the document back -------------------------

    void sequence_is_identity_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QList<QByteArray>>("commands");
        QTest::addColumn<QStringList>("steps");

        const QList<QByteArray> four_right(4, "actions_rotate_r");
        const QList<QByteArray> four_left(4, "actions_rotate_l");
        QTest::newRow("four right, sheet") << true << four_right << QStringList(4, "Rotate Right");
        QTest::newRow("four left, sheet") << true << four_left << QStringList(4, "Rotate Left");
        QTest::newRow("right then left, sheet")
            << true << QList<QByteArray>{"actions_rotate_r", "actions_rotate_l"}
            << QStringList{"Rotate Right", "Rotate Left"};
        QTest::newRow("mirror horizontal twice") << true << QList<QByteArray>(2, "actions_mirror_h")
                                                 << QStringList(2, "Mirror Horizontal");
        QTest::newRow("mirror vertical twice") << true << QList<QByteArray>(2, "actions_mirror_v")
                                               << QStringList(2, "Mirror Vertical");
        QTest::newRow("four right, board") << false << four_right << QStringList(4, "Rotate Right");
        QTest::newRow("left then right, board")
            << false << QList<QByteArray>{"actions_rotate_l", "actions_rotate_r"}
            << QStringList{"Rotate Left", "Rotate Right"};
        QTest::newRow("change side twice") << false << QList<QByteArray>(2, "edit_change_side")
                                           << QStringList(2, "Change Footprint Side");
    }

    void sequence_is_identity()
    {
        QFETCH(bool, sheet);
        QFETCH(QList<QByteArray>, commands);
        QFETCH(QStringList, steps);

        myGraphicsView* view = open_drawing(sheet);
        // A two-terminal part with a wire or track between its terminals
        // through a bend, a free text and a polygon, all selected; an
        // unselected wire elsewhere that nothing reaches.
        symbol s = make_symbol(QPoint(0, 0));
        node_data* bend = window_test::add_node(0, 30000);
        object_data* w1 = wire(s.left, bend);
        object_data* w2 = wire(bend, s.right);
        object_data* label = text(object_type::text, 10000, -30000, "label");
        object_data* shape =
            chain(object_type::polygon, {{-40000, 20000}, {-30000, 40000}, {-50000, 40000}});
        wire(window_test::add_node(200000, 200000), window_test::add_node(260000, 200000));
        select({w1, w2, label, shape}, {s.part});

        command_snapshot snap(view);
        const QStringList original = unordered_transform(snap.take(false));
        for (const QByteArray& slot : commands)
            QVERIFY(invoke(slot));

        QCOMPARE(unordered_transform(snap.take(false)), original);
        QCOMPARE(step_texts(view->undo_stack), steps);
        QVERIFY(!macro_open(view->undo_stack));
        // Every step undoes on its own, back to the start.
        for (int i = 0; i < commands.size(); ++i)
            view->undo_stack.undo();
        QCOMPARE(unordered_transform(snap.take(false)), original);
    }

    // ---- what the preparation parts and what the join joins -------------

    void rotate_on_sheet_data()
    {
        QTest::addColumn<bool>("wire_selected");
        QTest::addColumn<QPoint>("far_end");
        QTest::addColumn<bool>("pin_keeps_wire");

        // The part's left pin at (-30000, 0) goes to (0, -30000) under Rotate
        // Right about the anchor (0, 0).
        QTest::newRow("unselected wire stays behind") << false << QPoint(-60000, 0) << false;
        QTest::newRow("selected wire turns with the pin") << true << QPoint(-60000, 0) << true;
    }

    void rotate_on_sheet()
    {
        QFETCH(bool, wire_selected);
        QFETCH(QPoint, far_end);
        QFETCH(bool, pin_keeps_wire);

        myGraphicsView* view = open_drawing(true);
        symbol s = make_symbol(QPoint(0, 0));
        node_data* far = window_test::add_node(far_end.x(), far_end.y());
        object_data* w = wire(s.left, far);
        object_data* pin = s.left->terminal;
        select(wire_selected ? QList<object_data*>{w} : QList<object_data*>{}, {s.part});
        command_snapshot snap(view);
        snap.watch(w);
        const QStringList original = unordered_transform(snap.take(false));

        window->actions_rotate_r();

        if (pin_keeps_wire) {
            // Wire and pin turned together about the middle of the selection.
            QCOMPARE(pin->node1->wires, QList<object_data*>{w});
            QVERIFY(far->point != far_end);
            QCOMPARE(w->point1, w->node1->point);
            QCOMPARE(w->point2, w->node2->point);
        } else {
            // Alone, the part turns about its anchor.
            QCOMPARE(pin->node1->point, QPoint(0, -30000));
            // The wire keeps its end where it was, on a free node of its own.
            QVERIFY(pin->node1->wires.isEmpty());
            node_data* end = w->node1 == far ? w->node2 : w->node1;
            QVERIFY(end != pin->node1);
            QCOMPARE(end->point, QPoint(-30000, 0));
            QCOMPARE(end->terminal, static_cast<object_data*>(nullptr));
            QCOMPARE(far->point, far_end);
        }
        QCOMPARE(view->undo_stack.count(), 1);
        QCOMPARE(top_text(view->undo_stack), QString("Rotate Right"));
        view->undo_stack.undo();
        QCOMPARE(unordered_transform(snap.take(false)), original);
    }

    // A pin that lands exactly on the free end of a wire is joined to it in
    // the same step; undo parts them again.
    void rotate_joins_landing_node()
    {
        myGraphicsView* view = open_drawing(true);
        symbol s = make_symbol(QPoint(0, 0));
        object_data* pin = s.left->terminal;
        // Rotate Right takes the left pin (-30000, 0) to (0, -30000).
        node_data* waiting = window_test::add_node(0, -30000);
        object_data* w = wire(waiting, window_test::add_node(0, -60000));
        select({}, {s.part});
        command_snapshot snap(view);
        const QStringList original = unordered_transform(snap.take(false));

        window->actions_rotate_r();

        QCOMPARE(pin->node1->point, QPoint(0, -30000));
        QVERIFY(pin->node1->wires.contains(w));
        QVERIFY(w->node1 == pin->node1 || w->node2 == pin->node1);
        QVERIFY(!view->nodes().contains(waiting));
        QCOMPARE(view->undo_stack.count(), 1);
        view->undo_stack.undo();
        QCOMPARE(unordered_transform(snap.take(false)), original);
    }

    // On a board the tracks leading away from a turned or flipped footprint
    // go up to the next pad, via or junction, within the same step.
    void board_preparation_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("macro");
        QTest::newRow("rotate right") << QByteArray("actions_rotate_r") << "Rotate Right";
        QTest::newRow("rotate left") << QByteArray("actions_rotate_l") << "Rotate Left";
        QTest::newRow("change side") << QByteArray("edit_change_side") << "Change Footprint Side";
    }

    void board_preparation()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QString, macro);

        myGraphicsView* view = open_drawing(false);
        symbol s = make_symbol(QPoint(0, 0));
        // From the left pad through a bend to the pad of another footprint,
        // and on from that pad: only the first track goes.
        node_data* bend = window_test::add_node(-60000, 30000);
        node_data* other = window_test::add_node(-100000, 30000);
        object_data* other_pad = terminal(other, 1);
        component({other_pad}, QPoint(-100000, 30000));
        node_data* beyond = window_test::add_node(-100000, 80000);
        wire(s.left, bend);
        wire(bend, other);
        object_data* kept = wire(other, beyond);
        select({}, {s.part});
        command_snapshot snap(view);
        const QStringList original = unordered_transform(snap.take(false));

        QVERIFY(invoke(slot));

        QCOMPARE(wire_count(current_scene), 1);
        QVERIFY(current_scene->objects().contains(kept));
        QVERIFY(!view->nodes().contains(bend));
        QCOMPARE(view->undo_stack.count(), 1);
        QCOMPARE(top_text(view->undo_stack), macro);
        view->undo_stack.undo();
        QCOMPARE(unordered_transform(snap.take(false)), original);
    }

    // ---- the mended fault: a command given in the middle of a move -------

    void transform_during_move_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QString>("macro");
        QTest::newRow("rotate right") << QByteArray("actions_rotate_r") << true << "Rotate Right";
        QTest::newRow("rotate left") << QByteArray("actions_rotate_l") << true << "Rotate Left";
        QTest::newRow("mirror horizontal")
            << QByteArray("actions_mirror_h") << true << "Mirror Horizontal";
        QTest::newRow("mirror vertical")
            << QByteArray("actions_mirror_v") << true << "Mirror Vertical";
        QTest::newRow("rotate on a board")
            << QByteArray("actions_rotate_r") << false << "Rotate Right";
        QTest::newRow("change side")
            << QByteArray("edit_change_side") << false << "Change Footprint Side";
    }

    void transform_during_move()
    {
        QFETCH(QByteArray, slot);
        QFETCH(bool, sheet);
        QFETCH(QString, macro);

        myGraphicsView* view = open_drawing(sheet);
        symbol s = make_symbol(QPoint(0, 0));
        // The preparation of the move has something to part.
        wire(s.left, window_test::add_node(-60000, 0));
        command_snapshot snap(view);
        const QStringList original = unordered_transform(snap.take(false));

        // Select the part, grab it and drag it in Move mode: the move's
        // macro is open, with its preparation in it.
        window->actions_select();
        window->actions_mode_move();
        auto move = [&](const QPoint& p, Qt::MouseButton held) {
            view->mouse_move(view->input_at(p, held));
        };
        const QPoint grab = sheet ? QPoint(0, 5000) : QPoint(-30000, 2500);
        grab_at(grab);
        move(grab + QPoint(20000, 0), Qt::LeftButton);
        move(grab + QPoint(40000, 0), Qt::LeftButton);
        QVERIFY(window->operation_active);
        QVERIFY(macro_open(view->undo_stack));
        QVERIFY(s.part->selected);

        QVERIFY(invoke(slot));

        QVERIFY(!window->operation_active);
        QVERIFY(!macro_open(view->undo_stack));
        QCOMPARE(view->undo_stack.count(), 1);
        QCOMPARE(top_text(view->undo_stack), macro);
        QVERIFY(view->undo_stack.command(0)->childCount() > 0);
        // What the command acted on is what was selected when it came: the
        // part alone, turned about its anchor (a track the move had taken
        // away is back, but not selected).
        QCOMPARE(view->selected_components, QList<component_data*>{s.part});
        QVERIFY(view->selected_objects.isEmpty());
        QCOMPARE(s.part->anchorpoint, QPoint(0, 0));
        // The command's own step undoes to the start.
        view->undo_stack.undo();
        QCOMPARE(unordered_transform(snap.take(false)), original);
    }

    // The other commands that change the document end the move as well.
    void node_command_during_move()
    {
        myGraphicsView* view = open_drawing(true);
        node_data* a = window_test::add_node(0, 0);
        node_data* b = window_test::add_node(50000, 0);
        node_data* c = window_test::add_node(50000, 50000);
        object_data* w1 = wire(a, b);
        wire(b, c);
        object_data* box = rect(-100000, -100000, 20001, 20001);
        window->actions_select();
        window->actions_mode_move();
        grab_at(QPoint(-100000, -90000));
        view->mouse_move(view->input_at(QPoint(-60000, -90000), Qt::LeftButton));
        QVERIFY(box->selected);
        QVERIFY(window->operation_active);

        view->hover_wire = w1;
        view->hover_wire_end = b;
        window->edit_node_delete();

        QVERIFY(!window->operation_active);
        QVERIFY(!macro_open(view->undo_stack));
        QCOMPARE(step_texts(view->undo_stack), QStringList{"Delete Node"});
        QCOMPARE(box->point1, QPoint(-100000, -100000));
    }

    // ---- Delete Node -----------------------------------------------------

    void delete_node_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("wires_left");
        QTest::addColumn<bool>("joined");

        QTest::newRow("bend, sheet") << true << "bend" << 1 << true;
        QTest::newRow("bend, board") << false << "bend" << 1 << true;
        QTest::newRow("junction of three") << true << "junction" << 0 << false;
        QTest::newRow("free end") << true << "end" << 1 << false;
        QTest::newRow("pin") << true << "pin" << 0 << false;
    }

    void delete_node()
    {
        QFETCH(bool, sheet);
        QFETCH(QString, where);
        QFETCH(int, wires_left);
        QFETCH(bool, joined);

        myGraphicsView* view = open_drawing(sheet);
        // a - n - b, plus a third wire n - c at a junction; the first wire is
        // the hovered one.
        node_data* a = window_test::add_node(0, 0);
        node_data* n = window_test::add_node(50000, 0);
        node_data* b = window_test::add_node(50000, 40000);
        object_data* w1 = wire(a, n, 1500);
        object_data* w2 = wire(n, b, 800);
        object_data* pin = nullptr;
        node_data* hovered = n;
        if (where == "junction")
            wire(n, window_test::add_node(90000, 0));
        if (where == "end")
            hovered = a;
        if (where == "pin")
            pin = terminal(n);
        command_snapshot snap(view);
        const QStringList original = unordered_transform(snap.take(false));
        view->hover_wire = w1;
        view->hover_wire_end = hovered;

        window->edit_node_delete();

        QCOMPARE(wire_count(current_scene), wires_left);
        if (joined) {
            object_data* straight = wire_between(current_scene, a->point, b->point);
            QVERIFY(straight != nullptr);
            QCOMPARE(straight->node1, a);
            QCOMPARE(straight->node2, b);
            QCOMPARE(straight->penwidth, 1500.0);
            QCOMPARE(int(straight->layerfrom), int(w1->layerfrom));
            QVERIFY(!view->nodes().contains(n));
            QCOMPARE(a->wires, QList<object_data*>{straight});
            QCOMPARE(b->wires, QList<object_data*>{straight});
        }
        if (where == "end") {
            QVERIFY(!current_scene->objects().contains(w1));
            QVERIFY(current_scene->objects().contains(w2));
        }
        if (pin != nullptr) {
            // The pin stays on its node; only the wires there went.
            QVERIFY(current_scene->objects().contains(pin));
            QVERIFY(view->nodes().contains(n));
            QCOMPARE(n->terminal, pin);
        }
        QCOMPARE(view->hover_wire, static_cast<object_data*>(nullptr));
        QCOMPARE(view->hover_wire_end, static_cast<node_data*>(nullptr));
        QCOMPARE(step_texts(view->undo_stack), QStringList{"Delete Node"});
        view->undo_stack.undo();
        QCOMPARE(unordered_transform(snap.take(false)), original);
        view->undo_stack.redo();
        QCOMPARE(wire_count(current_scene), wires_left);
    }

    // Two wires between the same two nodes leave nothing to join: both go,
    // and no wire from a node to itself is made.
    void delete_node_of_a_loop()
    {
        myGraphicsView* view = open_drawing(true);
        node_data* a = window_test::add_node(0, 0);
        node_data* n = window_test::add_node(50000, 0);
        object_data* w1 = wire(a, n);
        wire(n, a);
        view->hover_wire = w1;
        view->hover_wire_end = n;
        window->edit_node_delete();
        QCOMPARE(wire_count(current_scene), 0);
        for (const object_data* object : current_scene->objects())
            QVERIFY(object->type != object_type::wire);
        QCOMPARE(view->undo_stack.count(), 1);
    }

    // With nothing hovered the node commands change nothing and leave no
    // step; neither do the text rotations, the pad properties, Wire Width
    // or a transform with nothing selected.
    void commands_with_nothing_to_act_on_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<bool>("sheet");
        const char* const commands[] = {
            "edit_node_delete",        "edit_node_insert",   "edit_component_rotate_r",
            "edit_component_rotate_l", "edit_component_pad", "actions_wire_width",
            "actions_rotate_r",        "actions_mirror_v",   "edit_change_side",
            "edit_properties",
        };
        for (const char* slot : commands) {
            QTest::newRow(qPrintable(QString("%1, sheet").arg(slot))) << QByteArray(slot) << true;
            QTest::newRow(qPrintable(QString("%1, board").arg(slot))) << QByteArray(slot) << false;
        }
    }

    void commands_with_nothing_to_act_on()
    {
        QFETCH(QByteArray, slot);
        QFETCH(bool, sheet);
        myGraphicsView* view = open_drawing(sheet);
        object_data* w = wire(window_test::add_node(0, 0), window_test::add_node(50000, 0));
        // A vertex of a shape along a segment is not a vertex to delete.
        object_data* shape = chain(object_type::polygon, {{0, 50000}, {40000, 50000}, {0, 90000}});
        if (slot == "edit_node_delete") {
            view->hover_shape = shape;
            view->hover_on_vertex = 0;
            view->hover_index = 1;
        }
        command_snapshot snap(view);
        snap.watch(w);
        const QStringList original = snap.take();
        QVERIFY(invoke(slot));
        QCOMPARE(view->undo_stack.count(), 0);
        QVERIFY(dialogs_seen.isEmpty());
        QCOMPARE(snap.take(), original);
    }

    void delete_shape_vertex_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("index");
        QTest::addColumn<points>("after");
        const points square = {{0, 0}, {40000, 0}, {40000, 40000}, {0, 40000}};
        QTest::newRow("polygon, first")
            << int(object_type::polygon) << 0 << points{{40000, 0}, {40000, 40000}, {0, 40000}};
        QTest::newRow("polyline, last")
            << int(object_type::polyline) << 3 << points{{0, 0}, {40000, 0}, {40000, 40000}};
    }

    void delete_shape_vertex()
    {
        QFETCH(int, type);
        QFETCH(int, index);
        QFETCH(points, after);
        myGraphicsView* view = open_drawing(true);
        object_data* shape = chain(type, {{0, 0}, {40000, 0}, {40000, 40000}, {0, 40000}});
        const points before = shape->points;
        view->hover_shape = shape;
        view->hover_on_vertex = 1;
        view->hover_index = index;
        window->edit_node_delete();
        QCOMPARE(shape->points, after);
        QCOMPARE(view->hover_shape, static_cast<object_data*>(nullptr));
        QCOMPARE(step_texts(view->undo_stack), QStringList{"Delete Node"});
        view->undo_stack.undo();
        QCOMPARE(shape->points, before);
    }

    // ---- Insert Node -----------------------------------------------------

    void insert_node_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QPoint>("menu_at");
        QTest::addColumn<bool>("occupied");

        QTest::newRow("sheet") << true << QPoint(41000, 300) << false;
        QTest::newRow("board") << false << QPoint(41000, 300) << false;
        QTest::newRow("sheet, node already there") << true << QPoint(40000, 0) << true;
    }

    void insert_node()
    {
        QFETCH(bool, sheet);
        QFETCH(QPoint, menu_at);
        QFETCH(bool, occupied);

        // The board snaps to nothing: Insert Node still takes a grid point.
        myGraphicsView* view = open_drawing(sheet);
        const document_style_data saved = document_style;
        document_style.grid_snap_mode = 'N';
        document_style.PCB_grid_thou = 1;
        document_style.PCB_grid_size = 100;
        node_data* a = window_test::add_node(0, 0);
        node_data* b = window_test::add_node(100000, 0);
        object_data* w = wire(a, b, 1200);
        node_data* blocker = nullptr;
        if (occupied) {
            blocker = window_test::add_node(40000, 0);
            wire(blocker, window_test::add_node(40000, -50000));
        }
        command_snapshot snap(view);
        const QStringList original = unordered_transform(snap.take(false));
        view->hover_wire = w;
        view->hover_wire_end = nullptr;
        view->popup_pos = view->input_at(menu_at).global_pos;

        window->edit_node_insert();
        const char mode_after = document_style.grid_snap_mode;
        document_style = saved;
        QCOMPARE(mode_after, 'N');

        QVERIFY(!current_scene->objects().contains(w));
        QCOMPARE(wire_count(current_scene), occupied ? 3 : 2);
        // The halves meet at the new node, which sits on a grid point free
        // of nodes.
        QCOMPARE(a->wires.size(), 1);
        QCOMPARE(b->wires.size(), 1);
        object_data* first = a->wires.first();
        node_data* inserted = first->node1 == a ? first->node2 : first->node1;
        QVERIFY(view->nodes().contains(inserted));
        QCOMPARE(inserted->wires.size(), 2);
        const double step = view->grid_step();
        QCOMPARE(inserted->point.x() % int(step), 0);
        QCOMPARE(inserted->point.y() % int(step), 0);
        if (occupied) {
            QVERIFY(inserted->point != blocker->point);
            QVERIFY(qAbs(inserted->point.x() - 40000) <= 2 * step);
            QVERIFY(qAbs(inserted->point.y()) <= 2 * step);
        } else {
            QCOMPARE(inserted->point, QPoint(40000, 0));
        }
        for (object_data* half : inserted->wires)
            QCOMPARE(half->penwidth, 1200.0);
        // The split wire is out of the document and no longer hovered.
        QVERIFY(view->hover_wire != w);
        QCOMPARE(step_texts(view->undo_stack), QStringList{"Insert Node"});
        view->undo_stack.undo();
        QCOMPARE(unordered_transform(snap.take(false)), original);
    }

    void insert_shape_vertex()
    {
        myGraphicsView* view = open_drawing(true);
        object_data* shape = chain(object_type::polyline, {{0, 0}, {100000, 0}, {100000, 50000}});
        view->hover_shape = shape;
        view->hover_on_vertex = 0;
        view->hover_index = 1;  // the segment from vertex 0 to vertex 1
        view->popup_pos = view->input_at(QPoint(39000, 2000)).global_pos;
        window->edit_node_insert();
        QCOMPARE(shape->points, (points{{0, 0}, {40000, 0}, {100000, 0}, {100000, 50000}}));
        QCOMPARE(step_texts(view->undo_stack), QStringList{"Insert Node"});
        view->undo_stack.undo();
        QCOMPARE(shape->points, (points{{0, 0}, {100000, 0}, {100000, 50000}}));
    }

    // ---- the end of a polyline or polygon ---------------------------------

    void line_exit_data()
    {
        QTest::addColumn<QByteArray>("tool_slot");
        QTest::addColumn<points>("presses");
        QTest::addColumn<points>("added");  // empty: nothing added
        QTest::addColumn<QString>("macro");

        QTest::newRow("polyline, one fixed point")
            << QByteArray("actions_polyline") << points{{0, 0}} << points{} << QString();
        QTest::newRow("polyline, two fixed points")
            << QByteArray("actions_polyline") << points{{0, 0}, {50000, 0}}
            << points{{0, 0}, {50000, 0}} << "Insert Polyline";
        QTest::newRow("polygon, two fixed points")
            << QByteArray("actions_polygon") << points{{0, 0}, {50000, 0}} << points{} << QString();
        QTest::newRow("polygon, three fixed points")
            << QByteArray("actions_polygon") << points{{0, 0}, {50000, 0}, {50000, 30000}}
            << points{{0, 0}, {50000, 0}, {50000, 30000}} << "Insert Polygon";
    }

    void line_exit()
    {
        QFETCH(QByteArray, tool_slot);
        QFETCH(points, presses);
        QFETCH(points, added);
        QFETCH(QString, macro);

        myGraphicsView* view = open_drawing(true);
        QVERIFY(invoke(tool_slot));
        for (const QPoint& p : presses)
            click_at(p);
        view->mouse_move(view->input_at(QPoint(-70000, 70000), Qt::NoButton));
        QVERIFY(window->operation_active);

        window->actions_escape();

        QVERIFY(!window->operation_active);
        QVERIFY(!macro_open(view->undo_stack));
        if (added.isEmpty()) {
            QCOMPARE(view->undo_stack.count(), 0);
            QVERIFY(current_scene->objects().isEmpty());
            return;
        }
        QCOMPARE(step_texts(view->undo_stack), QStringList{macro});
        QCOMPARE(current_scene->objects().size(), 1);
        QCOMPARE(current_scene->objects().first()->points, added);
        // A second end adds nothing more.
        window->line_exit();
        QCOMPARE(view->undo_stack.count(), 1);
        QCOMPARE(current_scene->objects().size(), 1);
    }

    // ---- Wire Width --------------------------------------------------------

    void wire_width_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<double>("entered");  // < 0: left as shown
        QTest::addColumn<double>("width");    // every selected wire's width after
        QTest::addColumn<int>("steps");

        QTest::newRow("three, unchanged") << 3 << true << -1.0 << 1000.0 << 1;
        QTest::newRow("three, changed") << 3 << true << 2500.0 << 2500.0 << 1;
        QTest::newRow("one, unchanged") << 1 << true << -1.0 << 1000.0 << 0;
        QTest::newRow("one, changed") << 1 << true << 2500.0 << 2500.0 << 1;
        QTest::newRow("three, cancelled") << 3 << false << 2500.0 << -1.0 << 0;
    }

    void wire_width()
    {
        QFETCH(int, selected);
        QFETCH(bool, accept);
        QFETCH(double, entered);
        QFETCH(double, width);
        QFETCH(int, steps);

        myGraphicsView* view = open_drawing(false);
        const QList<double> original = {1000, 1500, 2000};
        QList<object_data*> wires;
        for (int i = 0; i < 3; ++i)
            wires << wire(window_test::add_node(0, i * 20000),
                          window_test::add_node(50000, i * 20000), original.at(i));
        select(wires.mid(0, selected));
        dialog_user = [&](QDialog* dialog) {
            auto* d = qobject_cast<win_object_prop*>(dialog);
            if (d == nullptr || !accept)
                return 0;
            if (entered >= 0)
                d->pen_entry->set_value(static_cast<int>(entered));
            d->accept();
            return d->result();
        };

        window->actions_wire_width();

        QCOMPARE(dialogs_seen, QStringList{"win_object_prop"});
        for (int i = 0; i < 3; ++i) {
            const double expected = i < selected && width >= 0 ? width : original.at(i);
            QCOMPARE(wires.at(i)->penwidth, expected);
        }
        QCOMPARE(view->undo_stack.count(), steps);
        if (steps == 1) {
            QCOMPARE(top_text(view->undo_stack), QString("Wire Width"));
            view->undo_stack.undo();
            for (int i = 0; i < 3; ++i)
                QCOMPARE(wires.at(i)->penwidth, original.at(i));
        }
    }

    // ---- Properties --------------------------------------------------------

    void properties_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("dialog");  // empty: none opens
        QTest::addColumn<QString>("step");    // empty: no step

        QTest::newRow("one object, changed") << "object" << true << "win_object_prop"
                                             << "Change Object Properties";
        QTest::newRow("one object, unchanged") << "object" << false << "win_object_prop"
                                               << "";
        QTest::newRow("two objects") << "objects" << true << ""
                                     << "";
        QTest::newRow("one component, changed") << "component" << true << "win_component_prop"
                                                << "Change Component Properties";
        QTest::newRow("one component, unchanged") << "component" << false << "win_component_prop"
                                                  << "";
        QTest::newRow("component and wire") << "mixed" << true << ""
                                            << "";
    }

    void properties()
    {
        QFETCH(QString, selection);
        QFETCH(bool, change);
        QFETCH(QString, dialog);
        QFETCH(QString, step);

        myGraphicsView* view = open_drawing(true);
        object_data* w =
            wire(window_test::add_node(0, 50000), window_test::add_node(50000, 50000), 1000);
        object_data* w2 =
            wire(window_test::add_node(0, 80000), window_test::add_node(50000, 80000), 1000);
        symbol s = make_symbol(QPoint(0, 0));
        if (selection == "object")
            select({w});
        else if (selection == "objects")
            select({w, w2});
        else if (selection == "component")
            select({}, {s.part});
        else
            select({w}, {s.part});
        int alias_mode = -1;
        dialog_user = [&](QDialog* d) {
            if (auto* o = qobject_cast<win_object_prop*>(d)) {
                if (change)
                    o->pen_entry->set_value(3000);
            } else if (auto* c = qobject_cast<win_component_prop*>(d)) {
                alias_mode = c->alias_mode ? 1 : 0;
                if (change)
                    c->value_edit->setText("10k");
            }
            d->accept();
            return d->result();
        };

        window->edit_properties();

        QCOMPARE(dialogs_seen, dialog.isEmpty() ? QStringList() : QStringList{dialog});
        QCOMPARE(view->undo_stack.count(), step.isEmpty() ? 0 : 1);
        if (dialog == "win_component_prop")
            QCOMPARE(alias_mode, 0);
        if (step.isEmpty())
            return;
        QCOMPARE(top_text(view->undo_stack), step);
        if (selection == "object")
            QCOMPARE(w->penwidth, 3000.0);
        else
            QCOMPARE(s.part->value, QString("10k"));
    }

    // The symbol being edited in a symbol file: its dialog in library mode,
    // one step carrying the command's text.
    void library_component_properties()
    {
        window->file_new_ssf();
        myGraphicsView* view = current_view;
        QVERIFY(view != nullptr);
        QVERIFY(view->edited_component != nullptr);
        const int steps = view->undo_stack.count();
        int alias_mode = -1;
        dialog_user = [&](QDialog* d) {
            auto* c = qobject_cast<win_component_prop*>(d);
            if (c == nullptr)
                return 0;
            alias_mode = c->alias_mode ? 1 : 0;
            c->alias_box->setEditText("Q");
            d->accept();
            return d->result();
        };
        window->documents_component_properties();
        QCOMPARE(dialogs_seen, QStringList{"win_component_prop"});
        QCOMPARE(alias_mode, 1);
        QCOMPARE(view->undo_stack.count(), steps + 1);
        QCOMPARE(top_text(view->undo_stack), QString("Change Component Properties"));
        QCOMPARE(view->edited_component->alias, QString("Q"));

        // Cancelled: nothing.
        dialog_user = nullptr;
        window->documents_component_properties();
        QCOMPARE(view->undo_stack.count(), steps + 1);
    }

    // ---- component-edit menu ---------------------------------------------

    void component_text_rotation_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<bool>("ident_hovered");
        QTest::addColumn<bool>("value_hovered");
        QTest::addColumn<QString>("turned");  // "ident" or "value"
        QTest::addColumn<QString>("macro");
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QPoint>("anchor_after");

        // Turned about its own anchor; a sheet text turned right from
        // reading rightward is moved on by one text height (20 x 720).
        QTest::newRow("ident, right, board")
            << QByteArray("edit_component_rotate_r") << true << false << "ident"
            << "Rotate Right" << false << QPoint(20000, -20000);
        QTest::newRow("value, left, board")
            << QByteArray("edit_component_rotate_l") << false << true << "value"
            << "Rotate Left" << false << QPoint(20000, 20000);
        QTest::newRow("both hovered: the ident")
            << QByteArray("edit_component_rotate_l") << true << true << "ident"
            << "Rotate Left" << false << QPoint(20000, -20000);
        QTest::newRow("ident, right, sheet")
            << QByteArray("edit_component_rotate_r") << true << false << "ident"
            << "Rotate Right" << true << QPoint(34400, -20000);
        QTest::newRow("value, left, sheet")
            << QByteArray("edit_component_rotate_l") << false << true << "value"
            << "Rotate Left" << true << QPoint(20000, 20000);
    }

    void component_text_rotation()
    {
        QFETCH(QByteArray, slot);
        QFETCH(bool, ident_hovered);
        QFETCH(bool, value_hovered);
        QFETCH(QString, turned);
        QFETCH(QString, macro);
        QFETCH(bool, sheet);
        QFETCH(QPoint, anchor_after);

        myGraphicsView* view = open_drawing(sheet);
        object_data* ident = text(object_type::ident, 20000, -20000, "U1");
        object_data* value = text(object_type::value, 20000, 20000, "74HC00");
        symbol s = make_symbol(QPoint(0, 0));
        add_to_component(s.part, ident);
        add_to_component(s.part, value);
        update_object_geometry(ident);
        update_object_geometry(value);
        update_component_rect(s.part);
        view->hover_ident = ident_hovered ? ident : nullptr;
        view->hover_value = value_hovered ? value : nullptr;
        const char ident_position = ident->textposition;
        const char value_position = value->textposition;
        command_snapshot snap(view);
        const QStringList original = unordered_transform(snap.take(false));

        QVERIFY(invoke(slot));

        object_data* target = turned == "ident" ? ident : value;
        object_data* other = turned == "ident" ? value : ident;
        QVERIFY(target->textposition != (turned == "ident" ? ident_position : value_position));
        QCOMPARE(other->textposition, turned == "ident" ? value_position : ident_position);
        QCOMPARE(target->point1, anchor_after);
        QCOMPARE(step_texts(view->undo_stack), QStringList{macro});
        view->undo_stack.undo();
        QCOMPARE(unordered_transform(snap.take(false)), original);
    }

    void component_pad_properties_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("steps");
        QTest::newRow("changed") << true << true << 1;
        QTest::newRow("unchanged") << false << true << 0;
        QTest::newRow("cancelled") << true << false << 0;
    }

    void component_pad_properties()
    {
        QFETCH(bool, change);
        QFETCH(bool, accept);
        QFETCH(int, steps);

        myGraphicsView* view = open_drawing(false);
        symbol s = make_symbol(QPoint(0, 0));
        object_data* pad = s.left->terminal;
        view->hover_pad = pad;
        dialog_user = [&](QDialog* d) {
            auto* o = qobject_cast<win_object_prop*>(d);
            if (o == nullptr || !accept)
                return 0;
            // A component's pad in a project keeps its number; its shape
            // can change.
            if (change)
                o->pad_entry->shape_box->setCurrentIndex(pad_shape::rectangle);
            d->accept();
            return d->result();
        };
        window->edit_component_pad();
        QCOMPARE(dialogs_seen, QStringList{"win_object_prop"});
        QCOMPARE(view->undo_stack.count(), steps);
        QCOMPARE(pad->number, 1);
        QCOMPARE(pad->shape, steps == 1 ? quint8(pad_shape::rectangle) : quint8(pad_shape::round));
        if (steps == 1)
            QCOMPARE(top_text(view->undo_stack), QString("Change Pad Properties"));
    }
};

}  // namespace

TARNIX_TEST(tst_edit_transform)
#include "tst_edit_transform.moc"
