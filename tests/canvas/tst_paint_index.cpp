// The look-up indexes of painting and of the click search change no pixel
// and no candidate: after every kind of edit, painted through the indexes
// (kept from before the edit and brought up to date on their own) the view
// is the same image, pixel for pixel, as painted by a plain pass over every
// object and node, and the click candidates are the same in the same order.
// The boards are random mixes of copper, pads, vias, texts and shapes,
// larger than the view.  Below, the index's own answer on random boxes: a
// superset of what meets the area, ascending, each position once.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/list_index.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "dialogs/win_object_prop.h"
#include "mainwindow/win_main.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_property.h"
#include "model/commands/commands_structural.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/program.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QDialog>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QUndoStack>
#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int copper_bottom = layer_rows::copper_bottom;

// A random board in the shown view of the mouse tests (800 x 600 pixels at
// 100 units per pixel, -40000..40000 across), four times as wide as the view.
struct indexed_board : canvas_test::document, canvas_test::mouse_driver {
    explicit indexed_board(quint32 seed) : document(false), mouse_driver(document::view.get())
    {
        test_board::fill_random_board(*this, seed, 700, 320000, 12);
        canvas_test::show_mouse_view(document::view.get());
        graphic_views.append(document::view.get());
    }
    ~indexed_board() { graphic_views.removeAll(document::view.get()); }
    using document::view;

    QImage paint() const
    {
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        view->viewport()->render(&image);
        return image;
    }

    // Whether the paint through the indexes is the paint of the plain walks
    // of the whole document.
    bool indexed_paint_is_plain()
    {
        scene.full_scan = false;
        const QImage indexed = paint();
        scene.full_scan = true;
        const QImage plain = paint();
        scene.full_scan = false;
        return indexed == plain;
    }

    // The click candidates at p: the free objects, then the components.  The
    // search is begun as the select tool begins it, with no candidates left
    // from the one before.
    QStringList candidates(const QPoint& p) const
    {
        main_window->clear_click_candidates();
        view->collect_click_candidates(p);
        QStringList found;
        for (const object_data* object : main_window->click_objects)
            found << QString("object %1").arg(scene.objects().indexOf(object));
        for (const component_data* component : main_window->click_components)
            found << QString("component %1").arg(view->components.indexOf(component));
        return found;
    }

    // The first object of the type whose box lies inside the visible part,
    // else the first whose box meets it.
    object_data* visible(quint8 type) const
    {
        const QRect window(-35000, -25000, 70000, 50000);
        object_data* meeting = nullptr;
        for (object_data* object : scene.objects()) {
            if (object->type != type || !window.intersects(object_rect(object)))
                continue;
            if (window.contains(object_rect(object)))
                return object;
            if (meeting == nullptr)
                meeting = object;
        }
        return meeting;
    }

    // An end without terminal of a track that lies inside the visible part.
    node_data* free_track_end() const
    {
        const QRect window(-35000, -25000, 70000, 50000);
        for (const object_data* object : scene.objects()) {
            if (object->type != object_type::wire || !window.contains(object_rect(object)))
                continue;
            for (node_data* end : {object->node1, object->node2}) {
                if (end->terminal == nullptr)
                    return end;
            }
        }
        return nullptr;
    }
};

using edit = std::function<void(indexed_board&, win_main*, const std::function<void()>& check)>;

}  // namespace

Q_DECLARE_METATYPE(edit)

namespace {

// A press on a visible object of the type, a drag of the selection by
// (15000, 5000) checked in flight (the moving objects drawn at drag_offset),
// the release and its undo.
edit drag_edit(quint8 type)
{
    return [type](indexed_board& b, win_main*, const std::function<void()>& check) {
        const object_data* object = b.visible(type);
        QVERIFY(object != nullptr);
        b.view->set_tool(tool_code::select);
        const QPoint at = type == object_type::wire ? (object->point1 + object->point2) / 2
                                                    : object_rect(object).center();
        b.press(at);
        b.drag_to(at + QPoint(7000, 2000));
        b.drag_to(at + QPoint(15000, 5000));
        QCOMPARE(drag_offset, QPoint(15000, 5000));
        QVERIFY(b.any_moving_flag());
        check();
        b.release(at + QPoint(15000, 5000));
        check();
        b.view->undo_stack.undo();
        check();
    };
}

// The view at the zooms of the whole board (hairlines), of the fixture's
// window and close up (wide pens and texts from their kept pixels), each
// checked.
void check_at_three_zooms(indexed_board& b, const std::function<void()>& check)
{
    for (const double scale : {0.001, 0.004, 0.05}) {
        b.view->setTransform(QTransform::fromScale(scale, scale));
        b.view->centerOn(0.0, 0.0);
        check();
    }
}

// The whole board selected, and then dragged by the selection (Select All,
// a press on a visible track, a drag checked in flight at three zooms),
// released and undone: the selection is drawn in the batches of the layers,
// in the selection colour and at the drag offset.
edit whole_board_edit(bool dragged)
{
    return [dragged](indexed_board& b, win_main*, const std::function<void()>& check) {
        b.view->select_all();
        if (!dragged) {
            check_at_three_zooms(b, check);
            return;
        }
        const object_data* track = b.visible(object_type::wire);
        QVERIFY(track != nullptr);
        b.view->set_tool(tool_code::select);
        const QPoint at = (track->point1 + track->point2) / 2;
        b.press(at);
        b.drag_to(at + QPoint(5000, 0));
        b.drag_to(at + QPoint(10000, -5000));
        QCOMPARE(drag_offset, QPoint(10000, -5000));
        QVERIFY(b.any_moving_flag());
        check_at_three_zooms(b, check);
        b.release(at + QPoint(10000, -5000));
        check();
        b.view->undo_stack.undo();
        check();
    };
}

class tst_paint_index : public QObject {
    Q_OBJECT

    win_main* window = nullptr;
    quint8 saved_filled = 1;

private slots:
    void initTestCase() { window = canvas_test::open_main_window(); }
    void cleanupTestCase() { canvas_test::close_main_window(window); }
    void init()
    {
        canvas_test::reset_mouse_state(window);
        saved_filled = document_style.PCB_pad_via_filled;
    }
    void cleanup()
    {
        canvas_test::reset_mouse_state(window);
        document_style.PCB_pad_via_filled = saved_filled;
        drag_mode = 0;
        net_highlight = 0;
    }

    void indexed_paint_is_the_plain_paint_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<edit>("change");

        const QList<QPair<const char*, edit>> edits = {
            {"as built", [](indexed_board&, win_main*, const std::function<void()>&) {}},
            {"track inserted",
             [](indexed_board& b, win_main*, const std::function<void()>& check) {
                 b.track(-30000, 1000, 30000, 9000, layer_rows::copper_top, 3000);
                 check();
                 b.via(b.node(12000, -4000), 9000);
                 check();
             }},
            {"selection deleted and undone",
             [](indexed_board& b, win_main* window, const std::function<void()>& check) {
                 set_object_selected(b.visible(object_type::wire), true);
                 set_object_selected(b.visible(object_type::via), true);
                 check();
                 window->edit_delete();
                 check();
                 b.view->undo_stack.undo();
                 check();
                 b.view->undo_stack.redo();
                 check();
             }},
            {"footprint deleted and undone",
             [](indexed_board& b, win_main* window, const std::function<void()>& check) {
                 set_component_selected(b.visible(object_type::pad)->owner, true);
                 window->edit_delete();
                 check();
                 b.view->undo_stack.undo();
                 check();
             }},
            {"track dragged, moved and undone", drag_edit(object_type::wire)},
            {"footprint dragged, moved and undone", drag_edit(object_type::pad)},
            {"whole board selected, at three zooms", whole_board_edit(false)},
            {"whole board dragged at three zooms, moved and undone", whole_board_edit(true)},
            {"layer changed in place and back",
             [](indexed_board& b, win_main*, const std::function<void()>& check) {
                 for (const quint8 type : {object_type::wire, object_type::polygon}) {
                     object_data* object = b.visible(type);
                     QVERIFY(object != nullptr);
                     win_object_prop dialog(nullptr, Qt::Dialog, object);
                     dialog.layerfrom = dialog.layerto = object->layerfrom == layer_rows::copper_top
                                                             ? copper_bottom
                                                             : layer_rows::copper_top;
                     b.view->undo_stack.push(new change_obj_prop(object, &dialog));
                     check();
                 }
                 b.view->undo_stack.undo();
                 check();
             }},
            {"track routed and undone",
             [](indexed_board& b, win_main*, const std::function<void()>& check) {
                 b.view->set_tool(tool_code::wire);
                 b.press(QPoint(-31000, -21000));
                 b.press(QPoint(-1000, -21000));
                 check();  // the route still open
                 b.press(QPoint(-1000, 19000));
                 b.view->abort_operation();
                 check();
                 b.view->undo_stack.undo();
                 check();
             }},
            {"via put on a track's end, undone and redone",
             [](indexed_board& b, win_main*, const std::function<void()>& check) {
                 node_data* end = b.free_track_end();
                 QVERIFY(end != nullptr);
                 b.view->undo_stack.push(new add_object(test_board::new_via(end, 9000)));
                 check();
                 b.view->undo_stack.undo();
                 check();
                 b.view->undo_stack.redo();
                 check();
             }},
            {"via deleted where its track stays, a larger one put there, both undone",
             [](indexed_board& b, win_main* window, const std::function<void()>& check) {
                 node_data* node = b.free_track_end();
                 QVERIFY(node != nullptr);
                 object_data* via = b.via(node, 6000);
                 check();
                 // The via alone: no selected pad takes its tracks along.
                 for (object_data* object : b.scene.objects())
                     set_object_selected(object, false);
                 set_object_selected(via, true);
                 window->edit_delete();
                 QVERIFY(node->terminal == nullptr);
                 QVERIFY(b.view->nodes().contains(node));
                 check();
                 b.view->undo_stack.push(new add_object(test_board::new_via(node, 15000)));
                 check();
                 b.view->undo_stack.undo();
                 check();
                 b.view->undo_stack.undo();
                 QCOMPARE(node->terminal, via);
                 // Unselected, the via is drawn among the pads.
                 b.view->clear_selection();
                 check();
             }},
            {"pad's node split and undone",
             [](indexed_board& b, win_main*, const std::function<void()>& check) {
                 node_data* node = b.visible(object_type::pad)->node1;
                 b.view->undo_stack.push(new split_node(node));
                 QVERIFY(node->terminal == nullptr);
                 check();
                 b.view->undo_stack.undo();
                 check();
             }},
            {"segments routed, one splitting a straight track, undone and redone",
             [](indexed_board& b, win_main*, const std::function<void()>& check) {
                 node_data* from = b.visible(object_type::wire)->node1;
                 const object_data* straight = test_board::push_routed_segment(
                     b, from, QPoint(), from->point + QPoint(16000, 0), copper_bottom, 2000);
                 check();
                 // From another track's end into the middle of that one, and
                 // on from there to a via.
                 node_data* start = b.visible(object_type::wire)->node2;
                 const QPoint middle = (straight->point1 + straight->point2) / 2;
                 const int before = b.scene.objects().size();
                 test_board::push_routed_segment(b, start, QPoint(), middle, copper_bottom, 1500);
                 QCOMPARE(b.scene.objects().size(), before + 2);
                 check();
                 test_board::push_routed_segment(b, nullptr, middle + QPoint(0, 3000),
                                                 middle + QPoint(9000, 3000),
                                                 layer_rows::copper_top, 1500, true);
                 check();
                 for (int k = 0; k < 3; ++k) {
                     b.view->undo_stack.undo();
                     check();
                 }
                 for (int k = 0; k < 3; ++k) {
                     b.view->undo_stack.redo();
                     check();
                 }
             }},
            {"zoomed and panned",
             [](indexed_board& b, win_main*, const std::function<void()>& check) {
                 b.view->setTransform(QTransform::fromScale(0.004, 0.004));
                 b.view->centerOn(60000.0, -30000.0);
                 check();
                 b.view->setTransform(QTransform::fromScale(0.05, 0.05));
                 b.view->centerOn(-70000.0, 50000.0);
                 check();
                 // Everything in view: the indexes answer every position.
                 b.view->setTransform(QTransform::fromScale(0.001, 0.001));
                 b.view->centerOn(0.0, 0.0);
                 check();
             }},
        };
        for (const quint32 seed : {3u, 17u}) {
            for (const bool filled : {true, false}) {
                for (const auto& [name, change] : edits) {
                    QTest::addRow("%s, seed %u, %s", name, seed, filled ? "filled" : "draft")
                        << seed << filled << change;
                }
            }
        }
    }
    void indexed_paint_is_the_plain_paint()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, filled);
        QFETCH(edit, change);
        document_style.PCB_pad_via_filled = filled ? 1 : 0;
        indexed_board b(seed);
        // Some of the board selected, so that the selection pass has work.
        for (int i = 0; i < b.scene.objects().size(); i += 9)
            set_object_selected(b.scene.objects().at(i), true);
        const QList<QPoint> clicks = {QPoint(0, 0), QPoint(-20000, 10000), QPoint(15000, -12000),
                                      QPoint(31000, 21000)};
        int checks = 0;
        const auto check = [&] {
            ++checks;
            // The paints first: a click search sets the highlight flags of
            // the tracks it finds, which net highlighting shows.
            const bool same_paint = b.indexed_paint_is_plain();
            QStringList indexed_candidates;
            for (const QPoint& p : clicks)
                indexed_candidates << b.candidates(p) << "|";
            b.scene.full_scan = true;
            QStringList plain_candidates;
            for (const QPoint& p : clicks)
                plain_candidates << b.candidates(p) << "|";
            b.scene.full_scan = false;
            QVERIFY2(same_paint, qPrintable(QString("check %1").arg(checks)));
            QCOMPARE(indexed_candidates, plain_candidates);
        };
        check();  // the indexes are built from here on
        change(b, window, check);
        if (QTest::currentTestFailed())
            return;
        // What the view showed came through the indexes, not around them.
        QVERIFY(b.scene.derived().layer_boxes[layer_rows::copper_top].size() > 0);
        QVERIFY(b.view->derived().terminal_boxes.size() > 0);
    }

    // The look-up grids kept up to date through many random moves (more
    // changed boxes than they answer beside the grid, so that they are built
    // again on the way) and undos answer what a plain pass over the boxes
    // finds, for objects and for terminals, and a paint shows the same.
    void grids_after_moves_answer_a_plain_pass_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("step");
        // With list edits: tracks added between nodes and taken out again
        // (add and its undo), objects taken out of the list and put back, a
        // few at a time, among the moves; compared after every edit.
        QTest::addColumn<bool>("list_edits");
        // With the list edits: random selections deleted as Delete does it,
        // segments routed as the routing tool commits them (some of them
        // splitting a straight track), and redos.
        QTest::addColumn<bool>("structural");
        // With the structural edits: random selections of many objects
        // copied and pasted as the user places them.
        QTest::addColumn<bool>("pastes");
        QTest::newRow("small moves") << 5u << 2000 << false << false << false;
        QTest::newRow("moves across the board") << 6u << 150000 << false << false << false;
        QTest::newRow("small moves, adds and removals") << 7u << 2000 << true << false << false;
        QTest::newRow("moves across the board, adds and removals")
            << 8u << 150000 << true << false << false;
        QTest::newRow("small moves, deletes and routes") << 9u << 2000 << true << true << false;
        QTest::newRow("moves across the board, deletes and routes")
            << 10u << 150000 << true << true << false;
        QTest::newRow("small moves, deletes, routes and pastes")
            << 11u << 2000 << true << true << true;
        QTest::newRow("moves across the board, deletes, routes and pastes")
            << 12u << 150000 << true << true << true;
    }
    void grids_after_moves_answer_a_plain_pass()
    {
        QFETCH(quint32, seed);
        QFETCH(int, step);
        QFETCH(bool, list_edits);
        QFETCH(bool, structural);
        QFETCH(bool, pastes);
        indexed_board b(seed);
        std::mt19937 random(seed);
        const auto uniform = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        bool every_layer[layer_count + 1];
        std::fill(std::begin(every_layer), std::end(every_layer), true);
        QList<object_data*> free_objects;
        for (object_data* object : b.scene.objects()) {
            if (!object->owner && object->type != object_type::wire
                && object->type != object_type::pad && object->type != object_type::via)
                free_objects.append(object);
        }
        QVERIFY(!free_objects.isEmpty());
        QList<object_data*> wires;
        for (object_data* object : b.scene.objects()) {
            if (object->type == object_type::wire)
                wires.append(object);
        }
        QVERIFY(!wires.isEmpty());
        // Objects of the board taken out of the list, put back later.
        QList<object_data*> held;
        QUndoStack& stack = b.view->undo_stack;
        std::vector<int> found;
        // Where the last delete or route changed the board: looked at first
        // after every edit (its undo and redo among them).
        QRect edited;
        for (int edit = 0; edit < 400; ++edit) {
            const int dx = uniform(-step, step);
            const int dy = uniform(-step, step);
            switch (uniform(0, pastes ? 13 : structural ? 12 : list_edits ? 9 : 4)) {
            case 0:
            case 1:
                stack.push(new connection_move_node(
                    dx, dy, b.view->nodes().at(uniform(0, int(b.view->nodes().size()) - 1))));
                break;
            case 2: {
                test_board::push_footprint_move(
                    stack, b.view->components.at(uniform(0, int(b.view->components.size()) - 1)),
                    dx, dy);
                break;
            }
            case 3:
                stack.push(new move_obj(dx, dy,
                                        free_objects.at(uniform(0, int(free_objects.size()) - 1))));
                break;
            case 5:
            case 6: {
                const QList<node_data*>& nodes = b.view->nodes();
                node_data* from = nodes.at(uniform(0, int(nodes.size()) - 1));
                node_data* to = nodes.at(uniform(0, int(nodes.size()) - 1));
                if (from == to)
                    break;
                const object_data* like = wires.at(uniform(0, int(wires.size()) - 1));
                stack.push(new add_object(
                    test_board::new_wire(from, to, like->layerfrom, like->penwidth)));
                // Sometimes its end moves before the index is looked at.
                if (uniform(0, 1) == 0)
                    stack.push(new connection_move_node(dx, dy, from));
                break;
            }
            case 7: {
                QSet<object_data*> gone;
                for (int k = uniform(1, 3); k > 0; --k) {
                    object_data* object = free_objects.at(uniform(0, int(free_objects.size()) - 1));
                    if (b.scene.objects().contains(object))
                        gone.insert(object);
                }
                b.scene.remove_objects(gone);
                held.append(QList<object_data*>(gone.cbegin(), gone.cend()));
                break;
            }
            case 9: {
                // A layer changed in place, as the properties dialog does:
                // the list leaves layer order, and later inserts land
                // before objects of their own layer.
                object_data* object = free_objects.at(uniform(0, int(free_objects.size()) - 1));
                object->layerfrom = object->layerto =
                    wires.at(uniform(0, int(wires.size()) - 1))->layerfrom;
                b.scene.derived().layer_order_intact = false;
                b.scene.lose_track();
                break;
            }
            case 8:
                if (!held.isEmpty()) {
                    const int k = uniform(1, int(held.size()));
                    b.scene.insert_objects_by_layer(held.mid(0, k));
                    held.remove(0, k);
                }
                break;
            case 10: {
                // A few objects or a footprint selected and deleted; the
                // tracks of deleted pads go with them.
                b.view->clear_selection();
                edited = QRect();
                const QList<object_data*>& objects = b.scene.objects();
                if (uniform(0, 3) == 0) {
                    component_data* footprint =
                        b.view->components.at(uniform(0, int(b.view->components.size()) - 1));
                    set_component_selected(footprint, true);
                    edited = component_rect(footprint);
                } else {
                    for (int k = uniform(1, 3); k > 0; --k) {
                        object_data* object = objects.at(uniform(0, int(objects.size()) - 1));
                        if (!object->owner) {
                            set_object_selected(object, true);
                            edited = edited.united(object_rect(object));
                        }
                    }
                }
                window->edit_delete();
                break;
            }
            case 11:
                // A segment routed as the routing tool commits it, some
                // splitting a straight track, some ending on a via.
                if (const object_data* segment = test_board::push_random_route(b, random, step))
                    edited = object_rect(segment);
                break;
            case 12:
                if (stack.canRedo())
                    stack.redo();
                break;
            case 13: {
                // Up to 120 free objects (more list edits than the index
                // answers beside its grid) copied and placed where the
                // mouse clicks.
                b.view->clear_selection();
                const QList<object_data*>& objects = b.scene.objects();
                for (int k = uniform(1, 120); k > 0; --k) {
                    object_data* object = objects.at(uniform(0, int(objects.size()) - 1));
                    if (!object->owner)
                        set_object_selected(object, true);
                }
                window->edit_copy();
                b.view->clear_selection();
                window->edit_paste();
                const QPoint at(uniform(-30000, 30000), uniform(-20000, 20000));
                b.move(at);
                b.press(at);
                b.release(at);
                edited = QRect(at - QPoint(step, step), at + QPoint(step, step));
                break;
            }
            default:
                if (stack.canUndo())
                    stack.undo();
                break;
            }
            if (!list_edits && edit % 7 != 0)
                continue;
            for (int q = 0; q < 8; ++q) {
                const QRect area = q == 0 && !edited.isNull()
                                       ? edited.adjusted(-5000, -5000, 5000, 5000)
                                       : QRect(uniform(-170000, 150000), uniform(-170000, 150000),
                                               uniform(1, 40000), uniform(1, 40000));
                b.scene.objects_meeting(area, every_layer, found);
                QList<int> indexed, plain;
                for (const int i : found) {
                    if (object_rect(b.scene.objects().at(i)).intersects(area))
                        indexed.append(i);
                }
                for (int i = 0; i < b.scene.objects().size(); ++i) {
                    if (object_rect(b.scene.objects().at(i)).intersects(area))
                        plain.append(i);
                }
                QVERIFY2(indexed == plain, qPrintable(QString("objects, edit %1").arg(edit)));
                if (list_edits) {
                    // Each layer's grid alone, as the layer painter asks it.
                    const int l = uniform(0, layer_count);
                    b.scene.derived().layer_boxes[l].find(area, QPoint(), found);
                    indexed.clear();
                    plain.clear();
                    for (const int i : found) {
                        if (object_rect(b.scene.objects().at(i)).intersects(area))
                            indexed.append(i);
                    }
                    for (int i = 0; i < b.scene.objects().size(); ++i) {
                        const object_data* object = b.scene.objects().at(i);
                        if (qMin(int(object->layerfrom), int(layer_count)) == l
                            && object_rect(object).intersects(area))
                            plain.append(i);
                    }
                    QVERIFY2(indexed == plain,
                             qPrintable(QString("layer %1, edit %2").arg(l).arg(edit)));
                    // The layer ranges still hold their layer's objects.
                    for (int i = 0; i < b.scene.objects().size(); ++i) {
                        const object_data* object = b.scene.objects().at(i);
                        const int ol = object->layerfrom;
                        if (object->type == object_type::pad || object->type == object_type::via
                            || ol >= layer_count)
                            continue;
                        QVERIFY2(
                            b.scene.derived().layer_first[ol] <= i
                                && i <= b.scene.derived().layer_last[ol],
                            qPrintable(QString("range of layer %1, edit %2").arg(ol).arg(edit)));
                    }
                }
                b.view->update_node_index();
                b.view->derived().terminal_boxes.find(area, QPoint(), found);
                indexed.clear();
                plain.clear();
                for (const int i : found) {
                    const object_data* terminal = b.view->nodes().at(i)->terminal;
                    if (terminal && object_rect(terminal).intersects(area))
                        indexed.append(i);
                }
                for (int i = 0; i < b.view->nodes().size(); ++i) {
                    const object_data* terminal = b.view->nodes().at(i)->terminal;
                    if (terminal && object_rect(terminal).intersects(area))
                        plain.append(i);
                }
                QVERIFY2(indexed == plain, qPrintable(QString("terminals, edit %1").arg(edit)));
            }
        }
        b.scene.insert_objects_by_layer(held);
        QVERIFY(b.indexed_paint_is_plain());
    }

    // The answer of the index on random boxes (null ones, ones stored with
    // their corners either way round, degenerate ones) for random areas and
    // offsets: every box that meets the area as it is or displaced, and
    // every box without extent, in ascending order, each once.
    void index_answers_a_superset_in_order_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("boxes");
        for (const quint32 seed : {1u, 2u, 3u, 4u})
            for (const int boxes : {0, 1, 40, 3000})
                QTest::addRow("seed %u, %d boxes", seed, boxes) << seed << boxes;
    }
    void index_answers_a_superset_in_order()
    {
        QFETCH(quint32, seed);
        QFETCH(int, boxes);
        std::mt19937 random(seed);
        const auto coordinate = [&](int reach) {
            return std::uniform_int_distribution<int>(-reach, reach)(random);
        };
        std::vector<QRect> stored;
        std::vector<int> positions;
        list_index index;
        int position = 0;
        for (int i = 0; i < boxes; ++i) {
            position += 1 + int(random() % 3);
            QRect box;
            switch (random() % 8) {
            case 0: break;  // null
            case 1:         // either way round
                box.setCoords(coordinate(50000), coordinate(50000), coordinate(50000),
                              coordinate(50000));
                break;
            case 2: {  // one unit narrower than a point
                const int x = coordinate(50000), y = coordinate(50000);
                box.setCoords(x, y, x - 1, y + int(random() % 500));
                break;
            }
            case 3:  // large
                box = QRect(coordinate(50000), coordinate(50000), int(random() % 60000),
                            int(random() % 60000));
                break;
            default:
                box = QRect(coordinate(50000), coordinate(50000), 1 + int(random() % 3000),
                            1 + int(random() % 3000));
            }
            stored.push_back(box);
            positions.push_back(position);
            index.add(position, box);
        }
        index.build();
        std::vector<int> found;
        for (int q = 0; q < 200; ++q) {
            const QRect area(coordinate(60000), coordinate(60000), 1 + int(random() % 20000),
                             1 + int(random() % 20000));
            const QPoint offset =
                q % 3 == 0 ? QPoint() : QPoint(coordinate(30000), coordinate(30000));
            index.find(area, offset, found);
            for (std::size_t k = 1; k < found.size(); ++k)
                QVERIFY2(found[k - 1] < found[k], "ascending, each once");
            for (std::size_t i = 0; i < stored.size(); ++i) {
                const QRect& box = stored[i];
                const bool wanted =
                    box.isNull() || box.intersects(area) || box.translated(offset).intersects(area);
                if (wanted && !std::binary_search(found.begin(), found.end(), positions[i]))
                    QFAIL(qPrintable(QString("box %1 of query %2 missing").arg(i).arg(q)));
            }
        }
    }

    // Runs of random inserts and removals (at positions of the list as the
    // edits before left it) followed in one pass each, the entries that went
    // in added where the run leaves them, round after round, so that the
    // index answers beside its grid, drops what went again and is built
    // again on the way: it answers the positions a plain pass over the list
    // finds, ascending, each once.
    void index_follows_runs_of_list_edits_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("others");    // listed before and after the indexed ones, each
        QTest::addColumn<bool>("outside");  // every edit before or after the indexed ones
        QTest::addColumn<int>("edits");     // per run
        QTest::addColumn<int>("inserts");   // in 100 edits
        QTest::newRow("one edit a run") << 1u << 300 << 0 << false << 1 << 50;
        QTest::newRow("a few edits, mostly inserts") << 2u << 300 << 0 << false << 12 << 80;
        QTest::newRow("a paste and its undo") << 3u << 2000 << 0 << false << 100 << 50;
        QTest::newRow("removals only") << 4u << 3000 << 0 << false << 150 << 0;
        QTest::newRow("more than answered beside the grid")
            << 5u << 2000 << 0 << false << 700 << 60;
        QTest::newRow("an empty list filled") << 6u << 0 << 0 << false << 90 << 100;
        // The index of one layer, the others listed around it.
        QTest::newRow("a layer, edits anywhere") << 7u << 500 << 500 << false << 3 << 50;
        QTest::newRow("a layer, edits around it") << 8u << 500 << 500 << true << 100 << 50;
        QTest::newRow("a layer, removals around it") << 9u << 500 << 700 << true << 60 << 0;
        QTest::newRow("a layer, inserts around it") << 10u << 500 << 300 << true << 40 << 100;
    }
    void index_follows_runs_of_list_edits()
    {
        QFETCH(quint32, seed);
        QFETCH(int, listed);
        QFETCH(int, others);
        QFETCH(bool, outside);
        QFETCH(int, edits);
        QFETCH(int, inserts);
        std::mt19937 random(seed);
        const auto uniform = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        const auto random_box = [&] {
            QRect box;
            if (uniform(0, 9) > 0)
                box = QRect(uniform(-50000, 50000), uniform(-50000, 50000), uniform(1, 4000),
                            uniform(1, 4000));
            return box;
        };
        struct entry {
            QRect box;
            bool indexed;
        };
        std::vector<entry> list;
        list_index index;
        for (int i = 0; i < listed + 2 * others; ++i) {
            const bool indexed = i >= others && i < others + listed;
            list.push_back({random_box(), indexed});
            if (indexed)
                index.add(i, list.back().box);
        }
        index.build();
        // Where the indexed entries lie: [first, last], or nowhere.
        const auto stretch = [&list](int& first, int& last) {
            first = -1;
            last = -2;
            for (int p = 0; p < int(list.size()); ++p) {
                if (list[std::size_t(p)].indexed) {
                    first = first < 0 ? p : first;
                    last = p;
                }
            }
        };
        // A position from lo to hi, or (outside) one before first or after
        // last; -1 when there is none.
        const auto position = [&](int lo, int hi, int first, int last) {
            if (!outside || first < 0)
                return hi < lo ? -1 : uniform(lo, hi);
            const int before = first - lo;  // lo .. first - 1
            const int after = hi - last;    // last + 1 .. hi
            if (before + after <= 0)
                return -1;
            const int k = uniform(0, before + after - 1);
            return k < before ? lo + k : last + 1 + (k - before);
        };
        list_edits map;
        std::vector<int> found;
        for (int round = 0; round < 8; ++round) {
            map.clear();
            for (int k = 0; k < edits; ++k) {
                int first = 0;
                int last = 0;
                stretch(first, last);
                if (list.empty() || uniform(0, 99) < inserts) {
                    // Inserted between indexed entries (or at the end of
                    // their stretch), an entry is of their layer.
                    const int p = position(0, int(list.size()), first, last);
                    if (p < 0)
                        continue;
                    const bool indexed = (first < 0 && others == 0) || (p > first && p <= last + 1);
                    list.insert(list.begin() + p, {random_box(), indexed});
                    map.insert(p);
                } else {
                    const int p = position(0, int(list.size()) - 1, first, last);
                    if (p < 0)
                        continue;
                    list.erase(list.begin() + p);
                    map.remove(p);
                }
            }
            index.follow(map);
            map.each_inserted([&](int, int at) {
                if (list[std::size_t(at)].indexed)
                    index.add_entry(at, list[std::size_t(at)].box);
            });
            for (int q = 0; q < 40; ++q) {
                const QRect area(uniform(-60000, 50000), uniform(-60000, 50000),
                                 uniform(1, q % 10 == 0 ? 120000 : 15000), uniform(1, 15000));
                index.find(area, QPoint(), found);
                for (std::size_t k = 1; k < found.size(); ++k)
                    QVERIFY2(found[k - 1] < found[k], "ascending, each once");
                QList<int> indexed, plain;
                for (const int p : found) {
                    QVERIFY(p >= 0 && p < int(list.size()));
                    QVERIFY2(list[std::size_t(p)].indexed, "only the indexed entries");
                    if (list[std::size_t(p)].box.intersects(area))
                        indexed.append(p);
                }
                for (int p = 0; p < int(list.size()); ++p) {
                    if (list[std::size_t(p)].indexed && list[std::size_t(p)].box.intersects(area))
                        plain.append(p);
                }
                QVERIFY2(indexed == plain,
                         qPrintable(QString("round %1, area %2").arg(round).arg(q)));
                // The boxless entries are always answered.
                for (int p = 0; p < int(list.size()); ++p) {
                    if (list[std::size_t(p)].indexed && list[std::size_t(p)].box.isNull())
                        QVERIFY(std::binary_search(found.begin(), found.end(), p));
                }
            }
        }
    }

    // Entries that left the list, then the index emptied and filled anew as
    // a rebuild does it: it answers each new entry where it lies, and
    // positions of the new entries only.
    void index_filled_anew_after_entries_left_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("gone");
        QTest::addColumn<int>("after");
        QTest::newRow("all gone, none after") << 3 << 3 << 0;
        QTest::newRow("all gone, fewer after") << 5 << 5 << 2;
        QTest::newRow("more gone than after") << 8 << 6 << 3;
        QTest::newRow("fewer gone than after") << 6 << 2 << 6;
    }
    void index_filled_anew_after_entries_left()
    {
        QFETCH(int, before);
        QFETCH(int, gone);
        QFETCH(int, after);
        list_index index;
        for (int i = 0; i < before; ++i)
            index.add(i, QRect(i * 1000, 0, 500, 500));
        index.build();
        for (int k = 0; k < gone; ++k)
            index.close_position(0);
        index.clear();
        for (int i = 0; i < after; ++i)
            index.add(i, QRect(i * 1000, 5000, 500, 500));
        index.build();
        QCOMPARE(index.size(), after);
        std::vector<int> found;
        QList<int> every;
        for (int i = 0; i < after; ++i)
            every.append(i);
        for (int i = 0; i < after; ++i) {
            index.find(QRect(i * 1000 + 100, 5100, 10, 10), QPoint(), found);
            QVERIFY(std::binary_search(found.begin(), found.end(), i));
            for (const int p : found)
                QVERIFY(p >= 0 && p < after);
        }
        index.find(QRect(-100000, -100000, 200000, 200000), QPoint(), found);
        QCOMPARE(QList<int>(found.begin(), found.end()), every);
    }

    // The index driven through runs of list edits, each followed in one go
    // or through open_position and close_position, entries added among them
    // and boxes changed, against a plain list of what each position holds:
    // every look-up on the way answers what the list tells, whether the
    // index has written its positions through the edits or not yet.
    //   where: "anywhere", "ends" (inserts at 0 and at the end, removals of
    //   the first and the last), "entries" (removals of indexed entries
    //   only), "last" (inserts just before the last indexed entry, so that
    //   entries added later lie below it).  wide: in 100 finds, how many
    //   take in everything.
    void index_answers_the_list_through_edits_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("listed");  // indexed at the start
        QTest::addColumn<int>("others");  // listed among them, not indexed
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("edits");    // per round, at most
        QTest::addColumn<int>("inserts");  // in 100 edits
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("opened");   // open_position or close_position per round, at most
        QTest::addColumn<int>("changed");  // change_box per round, at most
        QTest::addColumn<int>("wide");
        QTest::newRow("one edit a round, many rounds")
            << 1u << 200 << 200 << 300 << 1 << 50 << "anywhere" << 0 << 0 << 0;
        QTest::newRow("a few edits a round")
            << 2u << 300 << 100 << 120 << 5 << 50 << "anywhere" << 0 << 1 << 5;
        QTest::newRow("removals of the entries themselves")
            << 3u << 400 << 50 << 100 << 4 << 20 << "entries" << 0 << 0 << 5;
        QTest::newRow("inserts and removals at both ends")
            << 4u << 100 << 20 << 150 << 4 << 60 << "ends" << 0 << 0 << 5;
        QTest::newRow("entries added, then removed again")
            << 5u << 50 << 0 << 200 << 6 << 50 << "entries" << 0 << 0 << 10;
        QTest::newRow("long runs among short ones")
            << 6u << 500 << 300 << 40 << 80 << 50 << "anywhere" << 0 << 2 << 5;
        QTest::newRow("finds taking in everything")
            << 7u << 300 << 100 << 100 << 3 << 50 << "anywhere" << 0 << 0 << 60;
        // No find needs the grid: entry_of lays it out, over boxes changed
        // since the build.
        QTest::newRow("finds taking in everything, boxes changed")
            << 19u << 300 << 100 << 100 << 3 << 50 << "anywhere" << 0 << 4 << 100;
        QTest::newRow("positions opened and closed")
            << 8u << 300 << 100 << 120 << 0 << 0 << "anywhere" << 6 << 0 << 5;
        QTest::newRow("positions opened and closed between runs")
            << 9u << 300 << 100 << 120 << 3 << 50 << "anywhere" << 3 << 1 << 5;
        QTest::newRow("boxes changed until the grid is built again")
            << 10u << 400 << 0 << 60 << 2 << 50 << "anywhere" << 1 << 12 << 5;
        // A large index takes in more changed boxes beside its grid (a
        // sixteenth of its entries), looked up through a grid of their own.
        QTest::newRow("many boxes changed beside a large grid")
            << 18u << 6000 << 200 << 12 << 2 << 50 << "anywhere" << 1 << 120 << 5;
        // Fresh from the build, so that only these entries can leave the
        // index's answer out of order.
        for (const quint32 seed : {12u, 13u, 14u}) {
            QTest::addRow("inserts just below the last entry, seed %u", seed)
                << seed << 100 << 20 << 3 << 3 << 100 << "last" << 0 << 0 << 100;
        }
        QTest::newRow("an empty index filled")
            << 11u << 0 << 0 << 120 << 4 << 80 << "ends" << 2 << 1 << 5;
        // Edits that come in runs, as a paste or its undo makes them: inserts
        // one after the other or each at the same place, removals of the
        // entry at the same place or the one before, a new run now and then.
        QTest::newRow("runs of edits")
            << 15u << 300 << 100 << 150 << 40 << 50 << "runs" << 1 << 1 << 5;
        QTest::newRow("long runs of edits")
            << 16u << 300 << 100 << 60 << 200 << 50 << "runs" << 0 << 0 << 5;
        // A run put in and taken out again round after round, its entries
        // added each time: more entries come and go than the grid answers
        // beside it, with no write of the positions between.
        QTest::newRow("paste and undo, round after round")
            << 17u << 400 << 100 << 120 << 30 << 50 << "paste and undo" << 0 << 0 << 5;
    }
    void index_answers_the_list_through_edits()
    {
        QFETCH(quint32, seed);
        QFETCH(int, listed);
        QFETCH(int, others);
        QFETCH(int, rounds);
        QFETCH(int, edits);
        QFETCH(int, inserts);
        QFETCH(QString, where);
        QFETCH(int, opened);
        QFETCH(int, changed);
        QFETCH(int, wide);
        std::mt19937 random(seed);
        const auto uniform = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        // Every box with an extent is a different one, so that entry_of
        // tells the entries apart by their boxes.
        QSet<QString> boxes_made;
        const auto random_box = [&] {
            for (;;) {
                if (uniform(0, 9) == 0)
                    return QRect();
                const QRect box(uniform(-50000, 50000), uniform(-50000, 50000), uniform(1, 4000),
                                uniform(1, 4000));
                const QString key = QString("%1 %2 %3 %4")
                                        .arg(box.x())
                                        .arg(box.y())
                                        .arg(box.width())
                                        .arg(box.height());
                if (!boxes_made.contains(key)) {
                    boxes_made.insert(key);
                    return box;
                }
            }
        };
        // What each list position holds: whether the index has an entry for
        // it (added to it), and with which box.
        struct slot {
            int id;
            QRect box;
            bool indexed;
            bool wanted;  // to be indexed once it went in
        };
        std::vector<slot> list;
        std::vector<QRect> gone_boxes;  // of entries whose objects left
        int next_id = 0;
        list_index index;
        for (int i = 0; i < listed + others; ++i) {
            const bool indexed = uniform(0, listed + others - 1) < listed;
            list.push_back({next_id++, random_box(), indexed, indexed});
        }
        for (int p = 0; p < int(list.size()); ++p) {
            if (list[std::size_t(p)].indexed)
                index.add(p, list[std::size_t(p)].box);
        }
        index.build();

        const auto removed = [&](int p) {
            const slot& s = list[std::size_t(p)];
            if (s.indexed && !s.box.isNull())
                gone_boxes.push_back(s.box);
            list.erase(list.begin() + p);
        };
        // Where an edit goes: a position of the list (`end` allows the one
        // past the last); -1 when there is none.
        const auto place = [&](bool end) {
            const int size = int(list.size()) + (end ? 1 : 0);
            if (size == 0)
                return -1;
            if (where == "ends")
                return uniform(0, 1) == 0 ? 0 : size - 1;
            if (where == "last" && end) {
                for (int p = int(list.size()) - 1; p >= 0; --p) {
                    if (list[std::size_t(p)].indexed)
                        return p;
                }
            }
            if (where == "entries" && !end) {
                std::vector<int> indexed;
                for (int p = 0; p < int(list.size()); ++p) {
                    if (list[std::size_t(p)].indexed)
                        indexed.push_back(p);
                }
                if (!indexed.empty())
                    return indexed[std::size_t(uniform(0, int(indexed.size()) - 1))];
            }
            return uniform(0, size - 1);
        };
        const auto is_slot = [&](int id) {
            return [&list, id](int p) {
                return p >= 0 && p < int(list.size()) && list[std::size_t(p)].id == id;
            };
        };

        std::vector<int> found;
        const auto check = [&](const QString& when) {
            // Finds: a superset of what meets the area, only indexed
            // positions, ascending, each once; everything for a wide one.
            for (int q = 0; q < 6; ++q) {
                const bool everything = uniform(0, 99) < wide;
                const QRect area = everything
                                       ? QRect(-200000, -200000, 400000, 400000)
                                       : QRect(uniform(-60000, 50000), uniform(-60000, 50000),
                                               uniform(1, 20000), uniform(1, 20000));
                const QPoint offset = uniform(0, 2) == 0
                                          ? QPoint()
                                          : QPoint(uniform(-20000, 20000), uniform(-20000, 20000));
                index.find(area, offset, found);
                const QString at =
                    QString("%1, find %2 (%3 answers)").arg(when).arg(q).arg(found.size());
                for (std::size_t k = 1; k < found.size(); ++k)
                    QVERIFY2(found[k - 1] < found[k], qPrintable(at + ": ascending, each once"));
                for (const int p : found) {
                    QVERIFY2(p >= 0 && p < int(list.size()) && list[std::size_t(p)].indexed,
                             qPrintable(at + QString(": %1 is no entry's").arg(p)));
                }
                int answered = 0;
                for (int p = 0; p < int(list.size()); ++p) {
                    const slot& s = list[std::size_t(p)];
                    if (!s.indexed)
                        continue;
                    ++answered;
                    const bool meets = s.box.isNull() || s.box.intersects(area)
                                       || s.box.translated(offset).intersects(area);
                    if (meets && !std::binary_search(found.begin(), found.end(), p))
                        QFAIL(qPrintable(at + QString(": %1 missing").arg(p)));
                }
                if (everything)
                    QCOMPARE(int(found.size()), answered);
            }
            // Every indexed position is the position of the entry entry_of
            // finds for it; the entries whose objects left are found by
            // none of their boxes.
            const int step = std::max(1, int(list.size()) / 60);
            for (int p = uniform(0, step - 1); p < int(list.size()); p += step) {
                const slot& s = list[std::size_t(p)];
                const int e = index.entry_of(s.box, is_slot(s.id));
                if (!s.indexed) {
                    QVERIFY2(e < 0, qPrintable(when + QString(": %1 has an entry").arg(p)));
                    continue;
                }
                QVERIFY2(e >= 0, qPrintable(when + QString(": no entry for %1").arg(p)));
                QVERIFY(index.live(e));
                QCOMPARE(index.position(e), p);
            }
            for (const QRect& box : gone_boxes) {
                QVERIFY2(index.entry_of(box, [](int) { return true; }) < 0,
                         qPrintable(when + ": an entry gone is found"));
            }
        };

        list_edits map;
        int pasted_at = 0;  // where the last run went in, and its length
        int pasted = 0;
        for (int round = 0; round < rounds; ++round) {
            const QString when = QString("round %1").arg(round);
            // A run of edits, followed in one go; the entries that went in
            // are added where the run left them, a find between.
            map.clear();
            const int count = edits == 0 ? 0 : uniform(1, edits);
            if (where == "paste and undo") {
                // Even rounds put a run in at one place, odd ones take
                // the same run out again.
                if (round % 2 == 0) {
                    // At the end of the list now and then, past every entry.
                    pasted_at = uniform(0, 3) == 0 ? int(list.size()) : place(true);
                    pasted = count;
                    for (int k = 0; k < pasted; ++k) {
                        list.insert(list.begin() + pasted_at + k,
                                    {next_id++, random_box(), false, true});
                        map.insert(pasted_at + k);
                    }
                } else {
                    for (int k = pasted - 1; k >= 0; --k) {
                        removed(pasted_at + k);
                        map.remove(pasted_at + k);
                    }
                }
            }
            int run_at = -1;
            int run_kind = 0;
            for (int k = 0; where == "runs" && k < count; ++k) {
                if (run_at < 0 || uniform(0, 19) == 0) {
                    // The next run mostly starts right beside the last, where
                    // it must not be taken for more of it.
                    const int near = run_at + uniform(-2, 2);
                    run_kind = list.empty() ? 0 : uniform(0, 3);
                    run_at = run_at >= 0 && uniform(0, 1) == 0 ? near : place(run_kind < 2);
                    run_at = std::clamp(run_at, 0, int(list.size()) - (run_kind < 2 ? 0 : 1));
                }
                if (run_kind >= 2 && (list.empty() || run_at >= int(list.size()) || run_at < 0)) {
                    run_kind = 0;
                    run_at = place(true);
                }
                if (run_kind < 2) {
                    list.insert(list.begin() + run_at,
                                {next_id++, random_box(), false, uniform(0, 1) == 0});
                    map.insert(run_at);
                    run_at += run_kind == 0 ? 1 : 0;
                } else {
                    removed(run_at);
                    map.remove(run_at);
                    run_at -= run_kind == 3 ? 1 : 0;
                }
            }
            for (int k = 0; where != "runs" && where != "paste and undo" && k < count; ++k) {
                if (list.empty() || uniform(0, 99) < inserts) {
                    const int p = place(true);
                    list.insert(list.begin() + p,
                                {next_id++, random_box(), false, uniform(0, 1) == 0});
                    map.insert(p);
                } else {
                    const int p = place(false);
                    removed(p);
                    map.remove(p);
                }
            }
            index.follow(map);
            if (round % 5 == 4) {
                check(when + ", before the adds");
                if (QTest::currentTestFailed())
                    return;
            }
            map.each_inserted([&](int, int at) {
                slot& s = list[std::size_t(at)];
                if (s.wanted) {
                    index.add_entry(at, s.box);
                    s.indexed = true;
                }
            });
            // Positions opened and closed one at a time: a slot replaced
            // by a new entry, one that went in, one that went out.
            const int opens = opened == 0 ? 0 : uniform(0, opened);
            for (int k = 0; k < opens; ++k) {
                const int kind = uniform(0, 2);
                if (kind == 0 && !list.empty()) {
                    const int p = place(false);
                    removed(p);
                    index.close_position(p);
                    index.open_position(p);
                    list.insert(list.begin() + p, {next_id++, random_box(), true, true});
                    index.add_entry(p, list[std::size_t(p)].box);
                } else if (kind == 1 || list.empty()) {
                    const int p = place(true);
                    const bool indexed = uniform(0, 1) == 0;
                    list.insert(list.begin() + p, {next_id++, random_box(), indexed, indexed});
                    index.open_position(p);
                    if (indexed)
                        index.add_entry(p, list[std::size_t(p)].box);
                } else {
                    const int p = place(false);
                    removed(p);
                    index.close_position(p);
                }
            }
            // Boxes changed as the scene does: the entry found by its box
            // then, given the box now.
            const int changes = changed == 0 ? 0 : uniform(0, changed);
            for (int k = 0; k < changes && !list.empty(); ++k) {
                slot& s = list[std::size_t(uniform(0, int(list.size()) - 1))];
                if (!s.indexed)
                    continue;
                const int e = index.entry_of(s.box, is_slot(s.id));
                QVERIFY2(e >= 0, qPrintable(when + ": no entry to change"));
                if (!s.box.isNull())
                    gone_boxes.push_back(s.box);
                s.box = random_box();
                index.change_box(e, s.box);
            }
            check(when);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

}  // namespace

TARNIX_TEST(tst_paint_index)
#include "tst_paint_index.moc"
