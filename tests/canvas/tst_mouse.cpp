// The mouse frame and the select, zoom and hand tools: click candidates and
// Alt cycling, the grab frame, moving and dragging a symbol or footprint
// with the wires at its pins, the "Move" macro on every way a move can end,
// the rubber band, the zoom box, panning, the press point of the tracking
// tools, tool switching, aborting, the status-bar coordinates and the
// right-press menus.  Most cases drive the view's press, move and release
// functions with scene points; a few send real events to the viewport.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/units.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTransform>
#include <QUndoCommand>

namespace {

// One document of a project in the shown view of the mouse tests (800 x 600
// pixels at 100 scene units per pixel, centred on 0, 0), current while it
// lives, with the mouse on it.
struct mouse_canvas : canvas_test::document, canvas_test::mouse_driver {
    explicit mouse_canvas(bool schematic) : document(schematic), mouse_driver(document::view.get())
    {
        canvas_test::show_mouse_view(document::view.get());
    }
    using document::view;

    // ---- records

    // A rectangle on layer 0 with a pen of 500.
    object_data* rect(int x, int y, int w, int h, bool fill = true)
    {
        return document::rect(x, y, w, h, 0, fill, 500);
    }
    object_data* wire(node_data* a, node_data* b, int layer)
    {
        return document::wire(a, b, layer, 1000);
    }
    object_data* terminal(int type, node_data* n, int from, int to)
    {
        auto* t = new object_data(static_cast<quint8>(type));
        t->layerfrom = static_cast<quint8>(from);
        t->layerto = static_cast<quint8>(to);
        t->node1 = n;
        t->number = 1;
        t->text = "1";
        t->textposition = 'R';
        t->shape = type == object_type::pin ? quint8(pin_shape::line) : quint8(pad_shape::round);
        t->width = t->height = 6000;
        n->terminal = t;
        return add(t);
    }
};

// A symbol (body box and one pin) or a footprint (one pad) at the origin,
// with a wire or track from its pin or pad to a free end at (50000, 0).
struct connected_part {
    explicit connected_part(mouse_canvas& c) : doc(c)
    {
        pin_node = c.node(0, 0);
        if (c.view->is_schematic) {
            body = c.rect(-30000, -10000, 30000, 20000);
            terminal = c.terminal(object_type::pin, pin_node, 0, 0);
            part = c.component({body, terminal}, QPoint(-15000, 0));
            grab = QPoint(-15000, 0);
        } else {
            terminal = c.terminal(object_type::pad, pin_node, 7, 8);
            part = c.component({terminal}, QPoint(0, 0));
            grab = QPoint(0, 2500);  // on the pad, off the track
        }
        far_node = c.node(50000, 0);
        wire = c.wire(pin_node, far_node, c.view->is_schematic ? 2 : 7);
    }

    // Everything as built.
    bool as_built() const
    {
        return pin_node->point == QPoint(0, 0) && terminal->node1 == pin_node
               && pin_node->wires == QList<object_data*>{wire} && wire->node1 == pin_node
               && wire->point1 == QPoint(0, 0) && wire->point2 == QPoint(50000, 0)
               && doc.scene.objects().contains(wire) && part->anchorpoint == grab_anchor();
    }
    QPoint grab_anchor() const { return doc.view->is_schematic ? QPoint(-15000, 0) : QPoint(0, 0); }

    mouse_canvas& doc;
    node_data* pin_node = nullptr;
    node_data* far_node = nullptr;
    object_data* body = nullptr;
    object_data* terminal = nullptr;
    object_data* wire = nullptr;
    component_data* part = nullptr;
    QPoint grab;
};

QString names_of(const QList<object_data*>& objects, const QHash<object_data*, QString>& names)
{
    QStringList list;
    for (object_data* object : objects)
        list << names.value(object, "?");
    return list.join(' ');
}

// A command that changes nothing, to see where the next push lands.
class probe_command : public QUndoCommand {
public:
    probe_command() { setText("probe"); }
    void undo() override {}
    void redo() override {}
};

class tst_mouse : public QObject {
    Q_OBJECT

    win_main* window = nullptr;
    document_style_data saved_style;
    bool saved_drag_mode = true;
    bool saved_y_axis_up = true;

private slots:
    void initTestCase() { window = canvas_test::open_main_window(); }
    void cleanupTestCase() { canvas_test::close_main_window(window); }
    void init()
    {
        canvas_test::reset_mouse_state(window);
        saved_style = document_style;
        saved_drag_mode = drag_mode;
        saved_y_axis_up = y_axis_up;
    }
    void cleanup()
    {
        document_style = saved_style;
        drag_mode = saved_drag_mode;
        y_axis_up = saved_y_axis_up;
        window->operation_active = false;
        for (QLabel*& label : window->coordinate_labels) {
            delete label;
            label = nullptr;
        }
        for (QAction*& action : window->tool_action) {
            delete action;
            action = nullptr;
        }
        for (QMenu** menu : {&window->schematic_edit_menu, &window->board_edit_menu,
                             &window->wire_menu, &window->track_menu}) {
            delete *menu;
            *menu = nullptr;
        }
        current_view = nullptr;
        current_scene = nullptr;
    }

    // ---- the selection's box -------------------------------------------------

    // After each way of changing the selection or what is selected, the box
    // the view keeps (the frame, the centre of a rotation) is the one a walk
    // of the selection finds, with no flag set by hand.  A is a box
    // overlapping B; C lies apart.
    void selection_box_after_each_operation_data()
    {
        QTest::addColumn<QString>("selected");  // before, measured
        QTest::addColumn<QString>("operation");
        QTest::newRow("click") << ""
                               << "click A";
        QTest::newRow("click elsewhere") << "A"
                                         << "click C";
        QTest::newRow("Shift-click adds") << "A"
                                          << "Shift-click C";
        QTest::newRow("Shift-click takes out") << "AC"
                                               << "Shift-click C";
        QTest::newRow("Alt-click cycles") << ""
                                          << "Alt-click A and B twice";
        QTest::newRow("band") << ""
                              << "band around all";
        QTest::newRow("Shift-band toggles") << "A"
                                            << "Shift-band around all";
        QTest::newRow("select all") << ""
                                    << "select all";
        QTest::newRow("clear") << "AC"
                               << "clear";
        QTest::newRow("move") << "A"
                              << "move A";
        QTest::newRow("undo of a move") << "A"
                                        << "move A and undo";
        QTest::newRow("redo of a move") << "A"
                                        << "move A, undo and redo";
    }
    void selection_box_after_each_operation()
    {
        QFETCH(QString, selected);
        QFETCH(QString, operation);
        mouse_canvas c(true);
        object_data* a = c.rect(0, 0, 20000, 20000);
        object_data* b = c.rect(10000, 10000, 20000, 20000);
        object_data* far = c.rect(-30000, -25000, 5000, 5000);
        const QHash<QChar, object_data*> by_name{{'A', a}, {'B', b}, {'C', far}};
        for (const QChar name : selected)
            set_object_selected(by_name.value(name), true);
        c.view->refresh_selection();
        QVERIFY(!c.view->selection_dirty());
        const QPoint on_a(5000, 5000);
        const QPoint on_far(-27500, -22500);
        const QPoint overlap(15000, 15000);

        if (operation == "click A") {
            c.click(on_a);
        } else if (operation == "click C") {
            c.click(on_far);
        } else if (operation == "Shift-click C") {
            c.click(on_far, Qt::ShiftModifier);
        } else if (operation == "Alt-click A and B twice") {
            for (int i = 0; i < 3; ++i)
                c.click(overlap, Qt::AltModifier);
        } else if (operation.endsWith("band around all")) {
            const Qt::KeyboardModifiers modifiers =
                operation.startsWith("Shift") ? Qt::ShiftModifier : Qt::NoModifier;
            c.press(QPoint(-35000, -28000), modifiers);
            c.drag_to(QPoint(35000, 28000));
            c.release(QPoint(35000, 28000), modifiers);
        } else if (operation == "select all") {
            c.view->select_all();
        } else if (operation == "clear") {
            c.view->clear_selection();
        } else {
            c.press(on_a);
            c.drag_to(on_a + QPoint(10000, 5000));
            c.release(on_a + QPoint(10000, 5000));
            QCOMPARE(c.view->undo_stack.count(), 1);
            if (operation.contains("undo"))
                c.view->undo_stack.undo();
            if (operation.contains("redo"))
                c.view->undo_stack.redo();
        }

        const QRect kept = c.view->refresh_selection();
        QCOMPARE(kept, c.view->selection_rect(true));
        QVERIFY(!c.view->selection_dirty());
        QVERIFY(!c.view->moving_nodes_dirty());
    }

    // ---- click candidates ----------------------------------------------------

    // A click on two overlapping boxes selects the first candidate and starts
    // no move; Alt clicks at the same place select each in turn.
    void overlapping_candidates_and_alt_cycling()
    {
        mouse_canvas c(true);
        object_data* a = c.rect(0, 0, 20000, 20000);
        object_data* b = c.rect(10000, 10000, 20000, 20000);
        const QHash<object_data*, QString> names{{a, "a"}, {b, "b"}};
        const QPoint overlap(15000, 15000);

        c.press(overlap);
        QCOMPARE(window->click_candidate_count(), 2);
        QCOMPARE(c.view->selected_objects, QList<object_data*>{window->click_objects.first()});
        QVERIFY(!window->operation_active);
        c.release(overlap);
        QCOMPARE(c.view->undo_stack.count(), 0);

        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            c.press(overlap, Qt::AltModifier);
            QVERIFY(!window->operation_active);
            QCOMPARE(c.view->selected_objects.size(), 1);
            seen << names_of(c.view->selected_objects, names);
            c.release(overlap);
        }
        QCOMPARE(seen.join(' '), QString("a b a b"));
        QCOMPARE(c.view->undo_stack.count(), 0);
    }

    // A click on component P, then a click elsewhere: the second click acts
    // on what lies under it alone, never on P as a candidate left over from
    // the first.
    void click_elsewhere_forgets_the_component_data()
    {
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("selected");
        QTest::newRow("click on nothing") << QPoint(-100000, -100000) << int(Qt::NoModifier) << "";
        QTest::newRow("Shift-click on nothing")
            << QPoint(-100000, -100000) << int(Qt::ShiftModifier) << "P";
        QTest::newRow("click on Q") << QPoint(25000, 5000) << int(Qt::NoModifier) << "Q";
        QTest::newRow("Alt-click on Q") << QPoint(25000, 5000) << int(Qt::AltModifier) << "Q";
    }

    void click_elsewhere_forgets_the_component()
    {
        QFETCH(QPoint, second);
        QFETCH(int, modifiers);
        QFETCH(QString, selected);
        mouse_canvas c(true);
        component_data* p = c.component({c.rect(0, 0, 10000, 10000)});
        component_data* q = c.component({c.rect(20000, 0, 10000, 10000)});

        c.click(QPoint(5000, 5000));
        QCOMPARE(c.view->selected_components, QList<component_data*>{p});
        c.click(second, Qt::KeyboardModifiers(modifiers));

        QStringList got;
        for (const component_data* component : c.view->selected_components)
            got << (component == p ? "P" : component == q ? "Q" : "?");
        QCOMPARE(got.join(' '), selected);
        QVERIFY(!window->click_components.contains(p));
    }

    // Inside the grab frame of the selection: Shift toggles the first
    // candidate, otherwise the whole selection moves, even with nothing under
    // the mouse.  Shift with Control is no Shift.
    void press_in_grab_frame_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<QString>("selected");
        // The selection is the hollow frame F around (0,0)-(39999,39999);
        // the small box S lies inside it.
        QTest::newRow("plain, on S") << int(Qt::NoModifier) << QPoint(15000, 15000) << true << "F";
        QTest::newRow("plain, on nothing")
            << int(Qt::NoModifier) << QPoint(30000, 30000) << true << "F";
        QTest::newRow("Shift, on S")
            << int(Qt::ShiftModifier) << QPoint(15000, 15000) << false << "F S";
        QTest::newRow("Shift, on nothing")
            << int(Qt::ShiftModifier) << QPoint(30000, 30000) << false << "F";
        QTest::newRow("Shift+Control is not Shift")
            << int(Qt::ShiftModifier | Qt::ControlModifier) << QPoint(15000, 15000) << true << "F";
        QTest::newRow("Alt cycles instead")
            << int(Qt::AltModifier) << QPoint(15000, 15000) << false << "S";
    }
    void press_in_grab_frame()
    {
        QFETCH(int, modifiers);
        QFETCH(QPoint, at);
        QFETCH(bool, moves);
        QFETCH(QString, selected);
        mouse_canvas c(true);
        object_data* frame = c.rect(0, 0, 40000, 40000, false);
        object_data* small = c.rect(10000, 10000, 10000, 10000);
        const QHash<object_data*, QString> names{{frame, "F"}, {small, "S"}};
        set_object_selected(frame, true);

        c.press(at, Qt::KeyboardModifiers(modifiers));

        QCOMPARE(window->operation_active, moves);
        QCOMPARE(names_of(c.view->selected_objects, names), selected);
        if (moves) {
            QCOMPARE(int(frame->moving), 1);
            QCOMPARE(int(small->moving), 0);
        }
        c.release(at);
        QVERIFY(!window->operation_active);
        QCOMPARE(c.view->undo_stack.count(), 0);
    }

    // ---- moving and dragging -------------------------------------------------

    // Drag mode stretches the wire at the pin; Move mode parts the pin from
    // it on a sheet and removes the track at the pad on a board, inside the
    // one "Move" step.  Undo restores all of it.
    void move_and_drag_with_attached_wire_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<bool>("drag");
        QTest::newRow("sheet, drag") << true << true;
        QTest::newRow("sheet, move") << true << false;
        QTest::newRow("board, drag") << false << true;
        QTest::newRow("board, move") << false << false;
    }
    void move_and_drag_with_attached_wire()
    {
        QFETCH(bool, schematic);
        QFETCH(bool, drag);
        drag_mode = drag;
        mouse_canvas c(schematic);
        connected_part p(c);
        const QPoint shift(20000, 0);

        c.press(p.grab);
        QVERIFY(window->operation_active);
        QCOMPARE(c.view->selected_components, QList<component_data*>{p.part});
        c.drag_to(p.grab + shift);
        QCOMPARE(drag_offset, shift);
        if (drag) {
            // The preview stretches the wire; nothing has changed yet.
            QCOMPARE(int(p.wire->moving), 1);
            QCOMPARE(c.view->undo_stack.count(), 0);
        }
        QVERIFY(drag || window->move_macro_open);
        QVector<ratsnest_line> lines;
        scene_ratsnest(c.view->doc_scene, lines);
        QVERIFY(!c.view->ratsnest_dirty());
        c.release(p.grab + shift);

        QVERIFY(!window->operation_active);
        QVERIFY(!c.any_moving_flag());
        QCOMPARE(drag_offset, QPoint(0, 0));
        QCOMPARE(c.view->undo_stack.count(), 1);
        QCOMPARE(c.view->undo_stack.undoText(), QString(drag ? "Drag" : "Move"));
        QVERIFY(c.view->ratsnest_dirty());
        QCOMPARE(p.pin_node->point, shift);
        QCOMPARE(p.part->anchorpoint, p.grab_anchor() + shift);
        if (drag) {
            QCOMPARE(p.wire->node1, p.pin_node);
            QCOMPARE(p.wire->point1, shift);
            QCOMPARE(p.wire->point2, QPoint(50000, 0));
        } else if (schematic) {
            QVERIFY(p.pin_node->wires.isEmpty());
            QVERIFY(p.wire->node1 != p.pin_node);
            QCOMPARE(p.wire->node1->point, QPoint(0, 0));
            QCOMPARE(p.wire->point1, QPoint(0, 0));
            QVERIFY(c.scene.objects().contains(p.wire));
        } else {
            QVERIFY(!c.scene.objects().contains(p.wire));
            QVERIFY(p.pin_node->wires.isEmpty());
        }

        c.view->undo_stack.undo();
        QVERIFY(p.as_built());
        c.view->undo_stack.redo();
        QCOMPARE(p.pin_node->point, shift);
    }

    // What a press on the selection measures for the move to keep inside
    // the scene: the boxes and reference points of the selected objects and
    // the points of the nodes that follow them, not those of track ends that
    // stay (nor the tracks themselves, which follow their ends).
    void moving_extent_of_selection_data()
    {
        QTest::addColumn<bool>("drag");
        QTest::addColumn<QString>("selection");
        for (const bool drag : {false, true}) {
            const char* mode = drag ? "drag" : "move";
            QTest::addRow("%s, a track", mode) << drag << "track";
            QTest::addRow("%s, a track ending on another", mode) << drag << "track on another";
            QTest::addRow("%s, a rectangle and a track", mode) << drag << "rectangle and track";
        }
    }
    void moving_extent_of_selection()
    {
        QFETCH(bool, drag);
        QFETCH(QString, selection);
        drag_mode = drag;
        mouse_canvas c(false);
        node_data* start = c.node(0, 0);
        node_data* end = c.node(30000, 0);
        object_data* track = c.wire(start, end, 7);
        set_object_selected(track, true);
        QRect expected(QPoint(0, 0), QPoint(30000, 0));
        if (selection == "track on another") {
            c.wire(end, c.node(30000, 20000), 7);
            expected = QRect(QPoint(0, 0), QPoint(0, 0));
        } else if (selection == "rectangle and track") {
            object_data* rect = c.rect(-20000, -25000, 10000, 5000);
            set_object_selected(rect, true);
            expected = box_union(expected, rect->bbox);
        }

        c.press(QPoint(15000, 0));
        QVERIFY(window->operation_active);
        QCOMPARE(moving_extent, expected);
        c.release(QPoint(15000, 0));
        QCOMPARE(moving_extent, QRect());
    }

    // A move takes along the tracks at a selected via; a track end whose
    // last unselected track is one of those follows the move too, though
    // it stayed in place while the selection was dragged.  The via's tracks
    // end up selected; undo and redo take the step back and again.
    void track_end_follows_via_tracks_data()
    {
        QTest::addColumn<bool>("drag");
        QTest::addColumn<bool>("via_first");
        QTest::newRow("move, via listed first") << false << true;
        QTest::newRow("move, track listed first") << false << false;
        QTest::newRow("drag, via listed first") << true << true;
        QTest::newRow("drag, track listed first") << true << false;
    }
    void track_end_follows_via_tracks()
    {
        QFETCH(bool, drag);
        QFETCH(bool, via_first);
        drag_mode = drag;
        mouse_canvas c(false);
        node_data* at_via = c.node(0, 0);
        object_data* via = c.terminal(object_type::via, at_via, 7, 8);
        node_data* end = c.node(20000, 0);
        node_data* far_end = c.node(20000, 20000);
        object_data* selected_track = c.wire(far_end, end, 7);
        object_data* via_track = c.wire(at_via, end, 7);
        node_data* fixed = c.node(-20000, 0);
        object_data* other_track = c.wire(fixed, c.node(-20000, -20000), 7);
        const QHash<object_data*, QString> names{
            {via, "V"}, {selected_track, "S"}, {via_track, "T"}, {other_track, "O"}};
        for (object_data* object : via_first ? QList<object_data*>{via, selected_track}
                                             : QList<object_data*>{selected_track, via})
            set_object_selected(object, true);
        const QPoint shift(0, 10000);
        const QRect via_box = via->bbox;

        c.press(QPoint(0, 0));
        QVERIFY(window->operation_active);
        c.drag_to(shift);
        c.release(shift);

        QCOMPARE(c.view->undo_stack.count(), 1);
        QCOMPARE(at_via->point, shift);
        QCOMPARE(end->point, QPoint(20000, 0) + shift);
        QCOMPARE(far_end->point, QPoint(20000, 20000) + shift);
        QCOMPARE(fixed->point, QPoint(-20000, 0));
        QCOMPARE(via_track->point1, shift);
        QCOMPARE(via_track->point2, QPoint(20000, 0) + shift);
        QCOMPARE(selected_track->point2, QPoint(20000, 0) + shift);
        QCOMPARE(names_of(c.view->selected_objects, names), QString(via_first ? "V S T" : "S V T"));

        c.view->undo_stack.undo();
        QCOMPARE(at_via->point, QPoint(0, 0));
        QCOMPARE(end->point, QPoint(20000, 0));
        QCOMPARE(far_end->point, QPoint(20000, 20000));
        QCOMPARE(via_track->point2, QPoint(20000, 0));
        QCOMPARE(via->bbox, via_box);
        c.view->undo_stack.redo();
        QCOMPARE(end->point, QPoint(20000, 0) + shift);
        QCOMPARE(via_track->point1, shift);
        QCOMPARE(via->bbox, via_box.translated(shift));
    }

    // A release where the move started pushes nothing and leaves no moving
    // flag, also when the selection was away in between and the Move macro
    // had parted the pin already.
    void release_at_start_pushes_nothing_data()
    {
        QTest::addColumn<bool>("drag");
        QTest::addColumn<QPoint>("detour");  // offset visited before coming back
        QTest::newRow("drag, never away") << true << QPoint(3000, -4000);
        QTest::newRow("move, never away") << false << QPoint(4999, 0);
        QTest::newRow("drag, away and back") << true << QPoint(20000, 10000);
        QTest::newRow("move, away and back") << false << QPoint(20000, 10000);
    }
    void release_at_start_pushes_nothing()
    {
        QFETCH(bool, drag);
        QFETCH(QPoint, detour);
        drag_mode = drag;
        mouse_canvas c(true);
        connected_part p(c);
        c.view->undo_stack.setClean();

        c.press(p.grab);
        c.drag_to(p.grab + detour);
        c.drag_to(p.grab + QPoint(1000, 1000));  // rounds back to no offset
        c.release(p.grab + QPoint(1000, 1000));

        QCOMPARE(c.view->undo_stack.count(), 0);
        QVERIFY(c.view->undo_stack.isClean());
        QVERIFY(!window->move_macro_open);
        QVERIFY(!c.any_moving_flag());
        QVERIFY(p.as_built());
        c.view->undo_stack.push(new probe_command);
        QVERIFY(c.view->undo_stack.canUndo());  // no macro left open
        QCOMPARE(c.view->undo_stack.count(), 1);
    }

    // Every way of ending a Move whose macro is open closes the macro and
    // takes back what it held.
    void abort_closes_and_takes_back_move_macro_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "abort";
        QTest::newRow("tool change") << "tool";
        QTest::newRow("press without release") << "press";
    }
    void abort_closes_and_takes_back_move_macro()
    {
        QFETCH(QString, how);
        drag_mode = false;
        mouse_canvas c(true);
        connected_part p(c);
        c.view->undo_stack.push(new probe_command);
        c.view->undo_stack.setClean();

        c.press(p.grab);
        c.drag_to(p.grab + QPoint(20000, 0));
        QVERIFY(window->move_macro_open);
        QVERIFY(p.pin_node->wires.isEmpty());  // parted inside the macro
        QVERIFY(!c.view->undo_stack.canUndo());

        if (how == "abort")
            c.view->abort_operation();
        else if (how == "tool")
            c.view->set_tool(tool_code::zoom);
        else
            c.press(QPoint(-200000, -200000));

        QVERIFY(!window->operation_active);
        QVERIFY(!window->move_macro_open);
        QVERIFY(!c.any_moving_flag());
        QCOMPARE(drag_offset, QPoint(0, 0));
        QVERIFY(p.as_built());
        QCOMPARE(c.view->undo_stack.count(), 1);
        QVERIFY(c.view->undo_stack.isClean());
        QVERIFY(!c.view->undo_stack.canRedo());
        QCOMPARE(c.view->undo_stack.undoText(), QString("probe"));
        c.view->undo_stack.push(new probe_command);
        QCOMPARE(c.view->undo_stack.count(), 2);
        QVERIFY(c.view->undo_stack.canUndo());
    }

    // A move that runs to its commit after the macro opened keeps the
    // parting and the move in one step; its undo and redo are whole.
    void move_macro_is_one_step()
    {
        drag_mode = false;
        mouse_canvas c(true);
        connected_part p(c);
        c.press(p.grab);
        c.drag_to(p.grab + QPoint(20000, 0));
        c.drag_to(p.grab + QPoint(40000, 0));
        c.release(p.grab + QPoint(40000, 0));
        QCOMPARE(c.view->undo_stack.count(), 1);
        QCOMPARE(p.pin_node->point, QPoint(40000, 0));
        c.view->undo_stack.undo();
        QVERIFY(p.as_built());
        QVERIFY(!c.view->undo_stack.canUndo());
    }

    // ---- rubber band ---------------------------------------------------------

    void rubber_band_data()
    {
        QTest::addColumn<bool>("real_events");
        QTest::newRow("press, move and release functions") << false;
        QTest::newRow("events on the viewport") << true;
    }
    void rubber_band()
    {
        QFETCH(bool, real_events);
        mouse_canvas c(true);
        object_data* a = c.rect(10000, 10000, 5000, 5000);
        object_data* b = c.rect(30000, 10000, 5000, 5000);
        object_data* across = c.rect(45000, 10000, 20000, 5000);
        object_data* kept = c.rect(-40000, -40000, 5000, 5000);
        const QHash<object_data*, QString> names{
            {a, "a"}, {b, "b"}, {across, "across"}, {kept, "kept"}};
        set_object_selected(kept, true);
        const QPoint from(0, 0);
        const QPoint to(50000, 20000);

        if (real_events) {
            QWidget* port = c.view->viewport();
            const QPoint p0 = c.view->mapFromScene(QPointF(from));
            const QPoint p1 = c.view->mapFromScene(QPointF(to));
            QTest::mouseMove(port, p0);
            QTest::mousePress(port, Qt::LeftButton, Qt::ShiftModifier, p0);
            QTest::mouseMove(port, (p0 + p1) / 2);
            QTest::mouseMove(port, p1);
            QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, p1);
        } else {
            c.press(from, Qt::ShiftModifier);
            QCOMPARE(c.view->dragMode(), QGraphicsView::RubberBandDrag);
            c.drag_to(QPoint(25000, 10000));
            c.release(to);
        }

        QVERIFY(!window->operation_active);
        QCOMPARE(c.view->dragMode(), QGraphicsView::NoDrag);
        // Shift keeps what was selected; the band adds what lies wholly in it.
        QCOMPARE(names_of(c.view->selected_objects, names), QString("kept a b"));
        QCOMPARE(c.view->undo_stack.count(), 0);
    }

    // Without Shift a press on nothing clears the selection first.
    void press_on_nothing_clears()
    {
        mouse_canvas c(true);
        object_data* a = c.rect(10000, 10000, 5000, 5000);
        set_object_selected(a, true);
        c.click(QPoint(-100000, -100000));
        QVERIFY(c.view->selected_objects.isEmpty());
        QCOMPARE(int(a->selected), 0);
    }

    // ---- the tracking tools press where the mouse is --------------------------

    void first_press_point_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("select") << int(tool_code::select) << QPoint(12345, 6789);
        QTest::newRow("node edit") << int(tool_code::node_edit) << QPoint(12345, 6789);
        QTest::newRow("zoom") << int(tool_code::zoom) << QPoint(12345, 6789);
        QTest::newRow("hand") << int(tool_code::hand) << QPoint(12345, 6789);
        QTest::newRow("set origin snaps") << int(tool_code::set_origin) << QPoint(10000, 10000);
    }
    void first_press_point()
    {
        QFETCH(int, tool);
        QFETCH(QPoint, expected);
        mouse_canvas c(true);
        node_data* on_grid = c.node(10000, 10000);
        c.view->set_tool(static_cast<quint8>(tool));

        c.press(QPoint(12345, 6789));

        QCOMPARE(press_point, expected);
        QCOMPARE(press_node, expected == on_grid->point ? on_grid : nullptr);
        QCOMPARE(click_count, 1);
        c.release(QPoint(12345, 6789));
        c.view->set_tool(tool_code::select);
    }

    // The scene point of a real event is rounded, exact halves upward.
    void real_event_scene_point()
    {
        mouse_canvas c(true);
        c.view->setTransform(QTransform::fromScale(2.0, 2.0));
        c.view->centerOn(0.0, 0.0);
        const QPoint pixel = c.view->mapFromScene(QPointF(10.0, -10.0)) + QPoint(1, 1);
        const QPointF scene = c.view->mapToScene(pixel);  // x.5 on both axes
        QCOMPARE(scene - QPointF(10.0, -10.0), QPointF(0.5, 0.5));
        QTest::mouseMove(c.view->viewport(), pixel);
        QCOMPARE(tracked_point, QPoint(11, -9));
        QTest::mouseClick(c.view->viewport(), Qt::LeftButton, Qt::NoModifier, pixel);
        QCOMPARE(press_point, QPoint(11, -9));
    }

    // ---- zoom and hand -------------------------------------------------------

    void zoom_tool()
    {
        mouse_canvas c(true);
        c.view->set_tool(tool_code::zoom);
        QCOMPARE(c.view->viewport()->cursor().shape(), Qt::BitmapCursor);

        const double start = c.view->transform().m11();
        c.click(QPoint(3000, 3000));
        QVERIFY(qFuzzyCompare(c.view->transform().m11(), start * 1.25));

        c.press(QPoint(0, 0), Qt::NoModifier, Qt::RightButton);
        QVERIFY(qFuzzyCompare(c.view->transform().m11(), start));

        // A box from right to left: the view fits it.
        const QRect box(QPoint(-30000, -20000), QPoint(30000, 25000));
        c.press(QPoint(box.right(), box.bottom()));
        QCOMPARE(c.view->dragMode(), QGraphicsView::RubberBandDrag);
        c.drag_to(QPoint(0, 10000));
        c.release(QPoint(box.left(), box.top()));
        QCOMPARE(c.view->dragMode(), QGraphicsView::NoDrag);
        const QWidget* port = c.view->viewport();
        const QRectF visible(c.view->mapToScene(QPoint(0, 0)),
                             c.view->mapToScene(QPoint(port->width() - 1, port->height() - 1)));
        QVERIFY(visible.contains(QRectF(box)));
        QVERIFY(visible.width() < box.width() * 1.05 || visible.height() < box.height() * 1.05);
        QCOMPARE(c.view->undo_stack.count(), 0);
    }

    void hand_tool_pans()
    {
        mouse_canvas c(true);
        c.view->set_tool(tool_code::hand);
        QCOMPARE(c.view->dragMode(), QGraphicsView::ScrollHandDrag);
        QWidget* port = c.view->viewport();
        const int h0 = c.view->horizontalScrollBar()->value();
        const int v0 = c.view->verticalScrollBar()->value();
        const QPoint p0(400, 300);

        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, p0);
        QTest::mouseMove(port, p0 + QPoint(-20, -10));
        QTest::mouseMove(port, p0 + QPoint(-40, -30));
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, p0 + QPoint(-40, -30));

        QCOMPARE(c.view->horizontalScrollBar()->value(), h0 + 40);
        QCOMPARE(c.view->verticalScrollBar()->value(), v0 + 30);
    }

    // The middle button pans in any tool and leaves a running move alone.
    void middle_button_pans_during_a_move()
    {
        mouse_canvas c(true);
        object_data* a = c.rect(0, 0, 20000, 20000);
        c.press(QPoint(10000, 10000));
        c.drag_to(QPoint(30000, 10000));
        QVERIFY(window->operation_active);
        QCOMPARE(drag_offset, QPoint(20000, 0));
        const QPoint tracked = tracked_point;
        const int h0 = c.view->horizontalScrollBar()->value();
        const int v0 = c.view->verticalScrollBar()->value();

        mouse_input middle = c.view->input_at(QPoint(0, 0), Qt::MiddleButton);
        middle.viewport_pos = QPoint(400, 300);
        c.view->mouse_press(middle);
        QCOMPARE(int(c.view->panning), 1);
        middle.viewport_pos = QPoint(350, 320);
        c.view->mouse_move(middle);
        QCOMPARE(c.view->horizontalScrollBar()->value(), h0 + 50);
        QCOMPARE(c.view->verticalScrollBar()->value(), v0 - 20);
        QCOMPARE(tracked_point, tracked);  // nothing else happens while panning
        c.view->mouse_release(middle);
        QCOMPARE(int(c.view->panning), 0);

        QVERIFY(window->operation_active);
        QCOMPARE(drag_offset, QPoint(20000, 0));
        QCOMPARE(int(a->moving), 1);
        c.view->abort_operation();
        QCOMPARE(a->point1, QPoint(0, 0));
    }

    // ---- switching tools and ending operations -------------------------------

    void set_tool_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("drag");
        QTest::newRow("node edit")
            << int(tool_code::node_edit) << int(Qt::CrossCursor) << int(QGraphicsView::NoDrag);
        QTest::newRow("zoom") << int(tool_code::zoom) << int(Qt::BitmapCursor)
                              << int(QGraphicsView::NoDrag);
        QTest::newRow("hand") << int(tool_code::hand) << int(Qt::OpenHandCursor)
                              << int(QGraphicsView::ScrollHandDrag);
        QTest::newRow("wire") << int(tool_code::wire) << int(Qt::CrossCursor)
                              << int(QGraphicsView::NoDrag);
        QTest::newRow("ruler") << int(tool_code::ruler) << int(Qt::CrossCursor)
                               << int(QGraphicsView::NoDrag);
    }
    void set_tool()
    {
        QFETCH(int, tool);
        QFETCH(int, cursor);
        QFETCH(int, drag);
        for (bool schematic : {true, false}) {
            mouse_canvas c(schematic);
            const int kind = schematic ? 0 : 1;
            click_count = 3;
            c.view->set_tool(tool_code::select);  // the tool already: nothing
            QCOMPARE(click_count, 3);

            c.view->set_tool(static_cast<quint8>(tool));
            QCOMPARE(int(c.view->tool), tool);
            QCOMPARE(click_count, 0);
            QCOMPARE(int(window->last_tool[kind]), tool);
            QCOMPARE(int(window->last_tool[1 - kind]), 0);
            QCOMPARE(int(c.view->viewport()->cursor().shape()), cursor);
            QCOMPARE(int(c.view->dragMode()), drag);

            c.view->set_tool(tool_code::select);
            QCOMPARE(c.view->viewport()->cursor().shape(), Qt::ArrowCursor);
            QCOMPARE(c.view->dragMode(), QGraphicsView::NoDrag);
            window->last_tool[kind] = 0;
        }
    }

    // Entering or leaving node edit or component edit with something hovered
    // clears the hover state and the selection.
    void set_tool_clears_hover()
    {
        mouse_canvas c(true);
        object_data* a = c.rect(0, 0, 1000, 1000);
        c.view->set_tool(tool_code::node_edit);
        set_object_selected(a, true);
        c.view->hover_wire = a;
        c.view->hover_wire_end = c.node(0, 0);
        c.view->hover_pad = a;
        c.view->set_tool(tool_code::select);
        QVERIFY(!c.view->hover_wire && !c.view->hover_wire_end && !c.view->hover_pad);
        QVERIFY(c.view->selected_objects.isEmpty());

        // Between other tools the hover fields are left alone.
        set_object_selected(a, true);
        c.view->hover_wire = a;
        c.view->set_tool(tool_code::zoom);
        QCOMPARE(c.view->hover_wire, a);
        QCOMPARE(c.view->selected_objects, QList<object_data*>{a});
    }

    void restore_tool_checks_action()
    {
        mouse_canvas c(false);
        for (int i = 0; i < tool_code::count; ++i) {
            window->tool_action[i] = new QAction;
            window->tool_action[i]->setCheckable(true);
        }
        window->last_tool[1] = tool_code::ruler;
        c.view->restore_tool();
        QCOMPARE(int(c.view->tool), int(tool_code::ruler));
        QVERIFY(window->tool_action[tool_code::ruler]->isChecked());

        // Ending a placement returns to the select tool.
        c.view->tool = tool_code::place_floating;
        window->operation_active = true;
        drag_offset = QPoint(5000, 5000);
        c.view->abort_operation();
        QVERIFY(!window->operation_active);
        QCOMPARE(int(c.view->tool), int(tool_code::select));
        QCOMPARE(int(window->last_tool[1]), 0);
        QCOMPARE(drag_offset, QPoint(0, 0));
        QVERIFY(window->tool_action[tool_code::select]->isChecked());
    }

    // Ending a route closes the routing macro; the ratsnest needs building
    // again only for what the route changed (nothing here).
    void abort_route()
    {
        mouse_canvas c(false);
        c.view->set_tool(tool_code::wire);
        window->operation_active = true;
        click_count = 2;
        net_highlight = 1;
        dynamic_ratsnest_on = 1;
        QVector<ratsnest_line> lines;
        scene_ratsnest(c.view->doc_scene, lines);
        c.view->undo_stack.beginMacro("Insert Wire");
        c.view->undo_stack.push(new probe_command);

        c.view->abort_operation();

        QVERIFY(!window->operation_active);
        QCOMPARE(click_count, 0);
        QCOMPARE(int(net_highlight), 0);
        QCOMPARE(int(dynamic_ratsnest_on), 0);
        QVERIFY(!c.view->ratsnest_dirty());
        QVERIFY(c.view->undo_stack.canUndo());
        QCOMPARE(c.view->undo_stack.undoText(), QString("Insert Wire"));

        // Without an operation nothing but the status message changes.
        net_highlight = 1;
        c.view->abort_operation();
        QCOMPARE(int(net_highlight), 1);
        QCOMPARE(c.view->undo_stack.count(), 1);
    }

    // ---- status bar ----------------------------------------------------------

    void coordinates_data()
    {
        QTest::addColumn<bool>("up");
        QTest::newRow("y axis up") << true;
        QTest::newRow("y axis down") << false;
    }
    void coordinates()
    {
        QFETCH(bool, up);
        y_axis_up = up;
        mouse_canvas c(true);
        for (QLabel*& label : window->coordinate_labels)
            label = new QLabel;
        QLabel** labels = window->coordinate_labels;
        c.view->origin = QPoint(1000, 2000);
        auto text = [](int v) { return length_text(v, current_unit); };

        c.move(QPoint(31000, 12000));
        QCOMPARE(labels[0]->text(), "X = " + text(30000));
        QCOMPARE(labels[1]->text(), "Y = " + text(up ? -10000 : 10000));
        QVERIFY(labels[2]->text().isEmpty() && labels[3]->text().isEmpty());

        // A drawing operation shows the distance from the last press.
        c.view->tool = tool_code::rectangle;
        window->operation_active = true;
        press_point = QPoint(0, 0);
        c.move(QPoint(20000, 10000), Qt::NoButton, Qt::ControlModifier);
        QCOMPARE(labels[2]->text(), "DX = " + text(20000));
        QCOMPARE(labels[3]->text(), "DY = " + text(up ? -10000 : 10000));

        // Other operations leave the labels as they are.
        c.view->tool = tool_code::ruler;
        c.move(QPoint(50000, 50000));
        QCOMPARE(labels[2]->text(), "DX = " + text(20000));

        window->operation_active = false;
        c.move(QPoint(50000, 50000));
        QVERIFY(labels[2]->text().isEmpty() && labels[3]->text().isEmpty());
        c.view->tool = tool_code::select;
    }

    // ---- right press ---------------------------------------------------------

    void right_press_menus()
    {
        mouse_canvas c(true);
        object_data* a = c.rect(0, 0, 20000, 20000);

        // No menus yet: nothing to show, nothing breaks.
        c.press(QPoint(10000, 10000), Qt::NoModifier, Qt::RightButton);
        QCOMPARE(popup_point, QPoint(10000, 10000));

        window->schematic_edit_menu = new QMenu;
        window->board_edit_menu = new QMenu;
        window->schematic_edit_menu->addAction("entry");
        c.press(QPoint(-100000, -100000), Qt::NoModifier, Qt::RightButton);
        QVERIFY(!window->schematic_edit_menu->isVisible());

        c.press(QPoint(10000, 10000), Qt::NoModifier, Qt::RightButton);
        QVERIFY(window->schematic_edit_menu->isVisible());
        QVERIFY(!window->board_edit_menu->isVisible());
        window->schematic_edit_menu->hide();
        // A right press selects nothing.
        QCOMPARE(int(a->selected), 0);

        // The polyline tool finishes its shape; the ruler ends its measurement.
        for (quint8 tool : {quint8(tool_code::polyline), quint8(tool_code::ruler)}) {
            c.view->set_tool(tool);
            window->operation_active = true;
            c.press(QPoint(0, 0), Qt::NoModifier, Qt::RightButton);
            QVERIFY(!window->operation_active);
        }
        c.view->set_tool(tool_code::select);
    }
};

}  // namespace

TARNIX_TEST(tst_mouse)
#include "tst_mouse.moc"
