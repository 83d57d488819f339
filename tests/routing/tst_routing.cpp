// Interactive routing on the board: refused presses (a zero-length segment)
// leave the document and the press state as before them, the realtime
// switches decide which questions are asked, a new end inside a straight
// track splits it, a route onto a pad leaves the pad's net alone, "Finish on
// via" is part of the route's one undo step, and the dynamic ratsnest line
// follows the route's end.
#include "test_registry.h"

#include "routing_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "connectivity/routing.h"
#include "mainwindow/win_main.h"
#include "model/records.h"

#include <QMessageBox>
#include <QTest>
#include <QUndoStack>

using namespace routing_test;

namespace {

const QString crossing_text =
    QStringLiteral("DRC error: net crossing\nAccept (Enter) or Step Backward (Esc)");
const QString insulation_text =
    QStringLiteral("DRC error: low insulation\nAccept (Enter) or Step Backward (Esc)");

// Copper of net 3 near the route from (0, 0) to (40000, 0): a track from
// a pad far off crossing it at x 20000, or running 4000 beside it (3000
// between the copper of two 1000 tracks, under the 5000 clearance).
enum class obstacle { none, crossing, too_close };

int objects_of_obstacle(obstacle kind)
{
    return kind == obstacle::crossing ? 2 : kind == obstacle::too_close ? 1 : 0;
}

// The nets are given as renumbering derives them from the pad's.
void build_obstacle(board& b, obstacle kind)
{
    QList<object_data*> tracks;
    if (kind == obstacle::crossing) {
        object_data* pad = b.net_pad(-40000, -20000, 3);
        node_data* corner = b.node(20000, -20000);
        tracks << b.wire(pad->node1, corner) << b.wire(corner, b.node(20000, 20000));
    } else if (kind == obstacle::too_close) {
        tracks << b.wire(b.net_pad(-40000, 4000, 3)->node1, b.node(40000, 4000));
    }
    for (object_data* track : tracks) {
        track->net = 3;
        track->node1->net = 3;
        track->node2->net = 3;
    }
}

}  // namespace

Q_DECLARE_METATYPE(obstacle)

namespace {

class tst_routing : public window_case {
    Q_OBJECT

private slots:
    // A press that commits nothing: the stack, the nodes and the scene stay
    // as they were, the click count drops back and the press point returns
    // to the last committed end; the next press commits from there.
    void refused_press_data()
    {
        QTest::addColumn<QList<QPoint>>("before");  // presses of the route before
        QTest::addColumn<QPoint>("refused");
        QTest::addColumn<obstacle>("near");
        QTest::addColumn<QString>("question");  // answered "&Step Backward."
        QTest::newRow("same point as the start")
            << QList<QPoint>{{0, 0}} << QPoint(0, 0) << obstacle::none << QString();
        QTest::newRow("same point as the last end")
            << QList<QPoint>{{0, 0}, {10000, 0}} << QPoint(10000, 0) << obstacle::none << QString();
        QTest::newRow("net crossing, first segment")
            << QList<QPoint>{{0, 0}} << QPoint(40000, 0) << obstacle::crossing << crossing_text;
        QTest::newRow("net crossing, later segment")
            << QList<QPoint>{{0, 0}, {10000, 0}} << QPoint(40000, 0) << obstacle::crossing
            << crossing_text;
        QTest::newRow("low insulation")
            << QList<QPoint>{{0, 0}} << QPoint(40000, 0) << obstacle::too_close << insulation_text;
    }
    void refused_press()
    {
        QFETCH(QList<QPoint>, before);
        QFETCH(QPoint, refused);
        QFETCH(obstacle, near);
        QFETCH(QString, question);
        board b;
        build_obstacle(b, near);
        b.view->set_tool(tool_code::wire);
        for (const QPoint& p : before)
            b.press(p);
        const int steps = b.view->undo_stack.count();
        const int nodes = b.view->nodes().size();
        const int objects = b.scene.objects().size();
        const int clicks = click_count;

        answers = {1};
        b.press(refused);
        QCOMPARE(asked_texts(), question.isEmpty() ? QStringList{} : QStringList{question});
        if (!asked.isEmpty()) {
            QCOMPARE(asked.first().buttons, (QStringList{"&Accept", "&Step Backward."}));
            QCOMPARE(asked.first().default_button, 0);
            QCOMPARE(asked.first().escape_button, 1);
            QCOMPARE(asked.first().title, QString("Tarnix"));
        }
        QCOMPARE(b.view->undo_stack.count(), steps);
        QCOMPARE(b.view->nodes().size(), nodes);
        QCOMPARE(b.scene.objects().size(), objects);
        QCOMPARE(click_count, clicks);
        QCOMPARE(press_point, prev_press_point);
        QCOMPARE(press_point, before.last());
        QVERIFY(window->operation_active);

        const QPoint next(before.last().x(), -30000);
        b.press(next);
        QCOMPARE(step_texts(b.view->undo_stack), QStringList{"Insert Wire"});
        QVERIFY(routing::macro_open(b.view->undo_stack));
        const QList<object_data*> tracks = b.of_type(object_type::wire);
        QCOMPARE(tracks.size(), objects_of_obstacle(near) + before.size());
        QCOMPARE(b.view->new_wire->point1, next);
        b.view->abort_operation();
        QVERIFY(!routing::macro_open(b.view->undo_stack));
        QCOMPARE(b.view->undo_stack.count(), 1);
    }

    // The realtime switches decide which questions a segment near copper
    // of another net asks: none with the realtime checks off, whatever the
    // low-insulation switch says; a crossing first, and an accepted crossing
    // asks nothing more.
    void realtime_switches_data()
    {
        QTest::addColumn<int>("realtime");
        QTest::addColumn<int>("low_insulation");
        QTest::addColumn<obstacle>("near");
        QTest::addColumn<int>("reply");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("committed");
        const int critical = QMessageBox::Critical;
        const int warning = QMessageBox::Warning;
        QTest::newRow("off, low insulation on, too close")
            << 0 << 1 << obstacle::too_close << 1 << QStringList{} << 0 << true;
        QTest::newRow("off, low insulation on, crossing")
            << 0 << 1 << obstacle::crossing << 1 << QStringList{} << 0 << true;
        QTest::newRow("on, low insulation off, too close")
            << 1 << 0 << obstacle::too_close << 1 << QStringList{} << 0 << true;
        QTest::newRow("on, too close, accepted") << 1 << 1 << obstacle::too_close << 0
                                                 << QStringList{insulation_text} << warning << true;
        QTest::newRow("on, crossing, accepted: no insulation question")
            << 1 << 1 << obstacle::crossing << 0 << QStringList{crossing_text} << critical << true;
        QTest::newRow("on, crossing, stepped back")
            << 1 << 1 << obstacle::crossing << 1 << QStringList{crossing_text} << critical << false;
        QTest::newRow("on, clear") << 1 << 1 << obstacle::none << 1 << QStringList{} << 0 << true;
    }
    void realtime_switches()
    {
        QFETCH(int, realtime);
        QFETCH(int, low_insulation);
        QFETCH(obstacle, near);
        QFETCH(int, reply);
        QFETCH(QStringList, questions);
        QFETCH(int, icon);
        QFETCH(bool, committed);
        board b;
        build_obstacle(b, near);
        drc_settings.drc_realtime = quint8(realtime);
        drc_settings.drc_low_insulation = quint8(low_insulation);
        b.view->set_tool(tool_code::wire);
        b.press(QPoint(0, 0));
        answers = {reply};
        b.press(QPoint(40000, 0));

        QCOMPARE(asked_texts(), questions);
        if (!asked.isEmpty())
            QCOMPARE(int(asked.first().icon), icon);
        QCOMPARE(b.of_type(object_type::wire).size(),
                 objects_of_obstacle(near) + (committed ? 1 : 0));
        QCOMPARE(click_count, committed ? 2 : 1);
    }

    // A new end node strictly inside a straight track of the current layer
    // splits it and ends the route; the node is listed once.  A slanted
    // track, another layer and an end on a track's end split nothing.
    void end_inside_a_track_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("layer");
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("route_ends");
        QTest::newRow("horizontal")
            << QPoint(0, 0) << QPoint(40000, 0) << copper_top << QPoint(20000, 0) << true << true;
        QTest::newRow("vertical") << QPoint(0, -20000) << QPoint(0, 20000) << copper_top
                                  << QPoint(0, 10000) << true << true;
        QTest::newRow("slanted") << QPoint(0, 0) << QPoint(40000, 40000) << copper_top
                                 << QPoint(20000, 20000) << false << false;
        QTest::newRow("other layer") << QPoint(0, 0) << QPoint(40000, 0) << copper_bottom
                                     << QPoint(20000, 0) << false << false;
        QTest::newRow("on the track's end")
            << QPoint(0, 0) << QPoint(40000, 0) << copper_top << QPoint(40000, 0) << false << true;
    }
    void end_inside_a_track()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, layer);
        QFETCH(QPoint, end);
        QFETCH(bool, split);
        QFETCH(bool, route_ends);
        board b;
        drc_settings.drc_realtime = 0;
        object_data* existing = b.track(from.x(), from.y(), to.x(), to.y(), layer);
        const int nodes_before = b.view->nodes().size();
        b.view->set_tool(tool_code::wire);
        b.press(end + QPoint(-25000, -25000));
        b.press(end);

        QCOMPARE(window->operation_active, !route_ends);
        QCOMPARE(b.scene.objects().contains(existing), !split);
        QCOMPARE(b.nodes_at(end), 1);
        QCOMPARE(b.of_type(object_type::wire).size(), split ? 3 : 2);
        b.view->abort_operation();
        QCOMPARE(step_texts(b.view->undo_stack), QStringList{"Insert Wire"});
        b.view->undo_stack.undo();
        QCOMPARE(b.of_type(object_type::wire), QList<object_data*>{existing});
        QCOMPARE(b.view->nodes().size(), nodes_before);
    }

    // A route that ends on a pad of another net leaves the pad's net as it
    // was (it is the netlist's), and one undo takes the whole route back.
    void route_onto_a_pad_keeps_its_net_data()
    {
        QTest::addColumn<bool>("from_pad");
        QTest::newRow("from a pad of net 5") << true;
        QTest::newRow("from free space") << false;
    }
    void route_onto_a_pad_keeps_its_net()
    {
        QFETCH(bool, from_pad);
        board b;
        if (from_pad)
            b.net_pad(0, 0, 5);
        object_data* target = b.net_pad(40000, 20000, 7);
        const int nodes_before = b.view->nodes().size();
        b.view->set_tool(tool_code::wire);
        b.press(QPoint(0, 0));
        b.press(QPoint(20000, 0));
        b.press(QPoint(40000, 20000));

        // Reaching the pad of net 7 crosses into its net; accepted.
        QCOMPARE(asked_texts(), QStringList{crossing_text});
        QVERIFY(!window->operation_active);
        QCOMPARE(target->node1->net, 7);
        const QList<object_data*> tracks = b.of_type(object_type::wire);
        QCOMPARE(tracks.size(), 2);
        QCOMPARE(tracks.last()->node2, target->node1);
        QCOMPARE(step_texts(b.view->undo_stack), QStringList{"Insert Wire"});
        b.view->undo_stack.undo();
        QVERIFY(b.of_type(object_type::wire).isEmpty());
        QCOMPARE(b.view->nodes().size(), nodes_before);
        QCOMPARE(target->node1->net, 7);
        QVERIFY(target->node1->wires.isEmpty());
    }

    // "Finish on via" ends the route on a new via inside the route's macro,
    // whether or not a segment was committed before; undo takes the via,
    // its node and every segment back in one step.  Where a pad sits the
    // command is refused and the route goes on.
    void finish_on_via_data()
    {
        QTest::addColumn<QList<QPoint>>("presses");
        QTest::addColumn<QPoint>("popup");
        QTest::addColumn<int>("tracks");  // -1: refused
        QTest::newRow("first action of the route")
            << QList<QPoint>{{0, 0}} << QPoint(20000, 0) << 1;
        QTest::newRow("after a segment")
            << QList<QPoint>{{0, 0}, {20000, 0}} << QPoint(20000, 20000) << 2;
        QTest::newRow("on the last committed end")
            << QList<QPoint>{{0, 0}, {20000, 0}} << QPoint(20000, 0) << 1;
        QTest::newRow("on a pad") << QList<QPoint>{{0, 0}} << QPoint(-30000, -30000) << -1;
        QTest::newRow("last segment stepped back")
            << QList<QPoint>{{0, 0}} << QPoint(40000, 0) << -1;
    }
    void finish_on_via()
    {
        QFETCH(QList<QPoint>, presses);
        QFETCH(QPoint, popup);
        QFETCH(int, tracks);
        board b;
        // The crossing row steps back from the question.
        const bool crossing = popup == QPoint(40000, 0);
        build_obstacle(b, crossing ? obstacle::crossing : obstacle::none);
        answers = {1};
        drc_settings.drc_realtime = crossing ? 1 : 0;
        b.net_pad(-30000, -30000, 4);
        const int nodes_before = b.view->nodes().size();
        b.view->set_tool(tool_code::wire);
        for (const QPoint& p : presses)
            b.press(p);
        b.move(popup);
        popup_point = popup;  // where the right press opened the menu
        const int steps_before = b.view->undo_stack.count();
        window->connection_finish_on_via();

        if (tracks < 0) {
            QCOMPARE(asked_texts(), crossing ? QStringList{crossing_text} : QStringList{});
            QVERIFY(window->operation_active);
            QCOMPARE(press_point, presses.last());
            QVERIFY(b.of_type(object_type::via).isEmpty());
            QCOMPARE(b.view->undo_stack.count(), steps_before);
            return;
        }
        QVERIFY(!window->operation_active);
        QCOMPARE(b.of_type(object_type::wire).size(), tracks);
        const QList<object_data*> vias = b.of_type(object_type::via);
        QCOMPARE(vias.size(), 1);
        object_data* via = vias.first();
        QCOMPARE(via->node1->point, popup);
        QCOMPARE(via->node1->terminal, via);
        QCOMPARE(b.nodes_at(popup), 1);
        QCOMPARE(b.of_type(object_type::wire).last()->node2, via->node1);
        QCOMPARE(via->width, 5000);
        QCOMPARE(via->drill, 2000);
        QCOMPARE(int(via->layerfrom), copper_top);
        QCOMPARE(int(via->layerto), copper_bottom);
        QCOMPARE(via->text, QString("0"));
        QCOMPARE(step_texts(b.view->undo_stack), QStringList{"Insert Wire"});
        QVERIFY(!routing::macro_open(b.view->undo_stack));

        b.view->undo_stack.undo();
        QVERIFY(b.of_type(object_type::wire).isEmpty());
        QVERIFY(b.of_type(object_type::via).isEmpty());
        QCOMPARE(b.view->nodes().size(), nodes_before);
    }

    // "Finish here": on the last committed point the route ends as it is;
    // elsewhere the point is the route's last segment; a last segment
    // stepped back from leaves the route going on.  After an end the next
    // press starts a new route.
    void finish_here_data()
    {
        QTest::addColumn<QPoint>("popup");
        QTest::addColumn<obstacle>("near");
        QTest::addColumn<int>("tracks");  // after the command
        QTest::addColumn<bool>("ended");
        QTest::newRow("on the last committed point")
            << QPoint(10000, 0) << obstacle::none << 1 << true;
        QTest::newRow("at a new point") << QPoint(10000, -20000) << obstacle::none << 2 << true;
        QTest::newRow("last segment stepped back")
            << QPoint(40000, 0) << obstacle::crossing << 1 << false;
    }
    void finish_here()
    {
        QFETCH(QPoint, popup);
        QFETCH(obstacle, near);
        QFETCH(int, tracks);
        QFETCH(bool, ended);
        board b;
        build_obstacle(b, near);
        const int obstacles = b.of_type(object_type::wire).size();
        b.view->set_tool(tool_code::wire);
        b.press(QPoint(0, 0));
        b.press(QPoint(10000, 0));
        b.move(popup);
        popup_point = popup;  // where the right press opened the menu
        answers = {1};
        window->connection_finish_here();

        QCOMPARE(b.of_type(object_type::wire).size(), obstacles + tracks);
        QCOMPARE(window->operation_active, !ended);
        QCOMPARE(routing::macro_open(b.view->undo_stack), !ended);
        if (!ended) {
            QCOMPARE(press_point, QPoint(10000, 0));
            b.view->abort_operation();
        }
        QCOMPARE(step_texts(b.view->undo_stack), QStringList{"Insert Wire"});
        QCOMPARE(dynamic_ratsnest_on, quint8(0));

        b.press(QPoint(0, 20000));
        QVERIFY(window->operation_active);
        QCOMPARE(b.view->undo_stack.count(), 1);
        b.press(QPoint(20000, 20000));
        QCOMPARE(step_texts(b.view->undo_stack), (QStringList{"Insert Wire", "Insert Wire"}));
    }

    // While a route goes on, the dynamic ratsnest line points from the mouse
    // to the target nearest to the route's last end; the end of the route
    // takes the line away.
    void dynamic_ratsnest_follows_the_end()
    {
        board b;
        drc_settings.drc_realtime = 0;
        b.net_pad(0, 0, 5);
        object_data* near_start = b.net_pad(-20000, 0, 5);
        object_data* far_off = b.net_pad(60000, 40000, 5);
        b.view->set_tool(tool_code::wire);
        b.press(QPoint(0, 0));
        // The targets the route may still head for.
        ratsnest_targets = {near_start->node1, far_off->node1};
        dynamic_ratsnest_on = 1;
        window->nearest_ratsnest_target(b.view->nodes().first());
        QCOMPARE(nearest_target, QPoint(-20000, 0));

        b.press(QPoint(40000, 0));
        QCOMPARE(nearest_target, QPoint(60000, 40000));
        QCOMPARE(dynamic_ratsnest_on, quint8(1));
        b.press(QPoint(40000, 30000));
        QCOMPARE(nearest_target, QPoint(60000, 40000));
        popup_point = QPoint(40000, 30000);
        window->connection_finish_here();
        QVERIFY(!window->operation_active);
        QCOMPARE(dynamic_ratsnest_on, quint8(0));
    }

    // The box the realtime tests see: half the pen around the extent, edges
    // truncated, corners inclusive.
    void segment_test_box_data()
    {
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QPoint>("b");
        QTest::addColumn<double>("pen");
        QTest::addColumn<QRect>("box");
        QTest::newRow("horizontal") << QPoint(0, 0) << QPoint(10000, 0) << 1000.0
                                    << QRect(QPoint(-500, -500), QPoint(10499, 499));
        QTest::newRow("reversed slant") << QPoint(10000, 4000) << QPoint(0, 0) << 1000.0
                                        << QRect(QPoint(-500, -500), QPoint(10499, 4499));
        QTest::newRow("odd pen") << QPoint(0, 0) << QPoint(0, 3000) << 1001.0
                                 << QRect(QPoint(0, 0), QPoint(1000, 4000)).translated(-500, -500);
    }
    void segment_test_box()
    {
        QFETCH(QPoint, a);
        QFETCH(QPoint, b);
        QFETCH(double, pen);
        QFETCH(QRect, box);
        QCOMPARE(routing::segment_test_box(a, b, pen), box);
    }
};

}  // namespace

TARNIX_TEST(tst_routing)
#include "tst_routing.moc"
