// "Clean Up": which free copper is offered (a stub on one pad, a wire off
// the copper layers, the earlier of two doubled tracks; never a single
// track between two pads), how candidates are grouped, what each answer
// does to the board and the undo stack, and where the next box opens.
#include "test_registry.h"

#include "routing_fixture.h"

#include "canvas/Zoom.h"
#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/clean_up.h"
#include "connectivity/connectivity.h"
#include "mainwindow/win_main.h"
#include "model/records.h"

#include <QTest>
#include <QUndoStack>

using namespace routing_test;

namespace {

enum reply { delete_it = 0, skip_it = 1, exit_run = 2 };

// The boards of the table, by name.
void build(board& b, const QString& kind)
{
    if (kind == "stub on a pad") {
        b.wire(b.net_pad(0, 0, 1)->node1, b.node(20000, 0));
    } else if (kind == "wire on SilkTop") {
        b.track(0, 0, 20000, 0, silk_top);
    } else if (kind == "single track between two pads") {
        b.wire(b.net_pad(0, 0, 1)->node1, b.net_pad(40000, 0, 1)->node1);
    } else if (kind == "doubled tracks") {
        node_data* a = b.net_pad(0, 0, 1)->node1;
        node_data* c = b.net_pad(40000, 0, 1)->node1;
        b.wire(a, c);
        node_data* bend = b.node(20000, 20000);
        b.wire(a, bend);
        b.wire(bend, c);
    } else if (kind == "two separate stubs") {
        b.wire(b.net_pad(0, 0, 1)->node1, b.node(20000, 0));
        b.wire(b.net_pad(0, 40000, 2)->node1, b.node(20000, 40000));
    } else if (kind == "footprint's own stub") {
        object_data* pad = b.net_pad(0, 0, 1);
        object_data* stub = b.wire(pad->node1, b.node(20000, 0));
        add_to_component(pad->owner, stub);
    } else if (kind == "stub of two tracks and a via") {
        node_data* bend = b.node(20000, 0);
        node_data* end = b.node(20000, 20000);
        b.wire(b.net_pad(0, 0, 1)->node1, bend);
        b.wire(bend, end);
        b.via(end);
    }
}

} // namespace

class CleanUpTest : public window_case {
    Q_OBJECT

private slots:
    void offered_groups_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("replies");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("steps");  // "Clean Up" commands
        QTest::addColumn<int>("copper_left");  // wires and vias

        QTest::newRow("stub on a pad") << "stub on a pad" << QList<int>{delete_it} << 1 << 1 << 0;
        QTest::newRow("wire on SilkTop") << "wire on SilkTop" << QList<int>{delete_it} << 1 << 1 << 0;
        QTest::newRow("single track between two pads")
            << "single track between two pads" << QList<int>{} << 0 << 0 << 1;
        QTest::newRow("footprint's own stub")
            << "footprint's own stub" << QList<int>{} << 0 << 0 << 1;
        QTest::newRow("doubled tracks: one offered")
            << "doubled tracks" << QList<int>{delete_it} << 1 << 1 << 2;
        QTest::newRow("touching candidates are one group")
            << "stub of two tracks and a via" << QList<int>{delete_it} << 1 << 1 << 0;
        QTest::newRow("separate stubs, one box each")
            << "two separate stubs" << QList<int>{delete_it, delete_it} << 2 << 2 << 0;
        QTest::newRow("skip, then delete")
            << "two separate stubs" << QList<int>{skip_it, delete_it} << 2 << 1 << 1;
        QTest::newRow("exit first") << "two separate stubs" << QList<int>{exit_run} << 1 << 0 << 2;
    }
    void offered_groups()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, replies);
        QFETCH(int, boxes);
        QFETCH(int, steps);
        QFETCH(int, copper_left);
        board b;
        build(b, kind);
        const int copper_before =
            b.of_type(object_type::wire).size() + b.of_type(object_type::via).size();
        answers = replies;
        window->documents_clean_up();

        QCOMPARE(asked.size(), boxes);
        for (const prompt::message& m : asked) {
            QCOMPARE(m.text, QString("Clean Up?"));
            QCOMPARE(m.icon, QMessageBox::Warning);
            QCOMPARE(m.buttons, (QStringList{"&Delete", "&Skip", "&Exit"}));
            QCOMPARE(m.escape_button, 2);
        }
        QCOMPARE(step_texts(b.view->undo_stack), QStringList(steps, "Clean Up"));
        QCOMPARE(b.of_type(object_type::wire).size() + b.of_type(object_type::via).size(),
                 copper_left);
        // The zoom box shows the scale the last group was shown at.
        if (boxes > 0) {
            const QString shown = window->zoom_box->currentText();
            window->zoom_box->show_zoom_factor();
            QCOMPARE(window->zoom_box->currentText(), shown);
        }
        // "&Exit" leaves the group it was asked about as it was, selected.
        QCOMPARE(b.view->selected_objects.isEmpty(), replies.isEmpty() || replies.last() != exit_run);

        // Every deleted group comes back with one undo.
        while (b.view->undo_stack.canUndo())
            b.view->undo_stack.undo();
        QCOMPARE(b.of_type(object_type::wire).size() + b.of_type(object_type::via).size(),
                 copper_before);
    }

    // Of two tracks that join the same two pads, the one earlier in scene
    // order is the one offered, by both forms of the search.
    void doubled_track_offered_is_the_earlier()
    {
        board b;
        build(b, "doubled tracks");
        number_copper_islands();
        const QList<object_data*> first_wire{b.of_type(object_type::wire).first()};
        QCOMPARE(connectivity::clean_up_candidates_of(b.objects()), first_wire);
        QCOMPARE(connectivity::clean_up_candidates_literal(b.objects()), first_wire);
    }

    // The fast search finds what the literal one finds, in the same order,
    // and leaves the islands as numbered, on random boards with every kind
    // of copper.
    void fast_search_is_the_literal_one_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 4u})
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
    }
    void fast_search_is_the_literal_one()
    {
        QFETCH(quint32, seed);
        board b;
        test_board::fill_random_board(b, seed, 400, 60000, 12);
        number_copper_islands();
        QList<int> islands;
        for (const object_data* o : b.objects())
            islands.append(o->island);
        const QList<object_data*> fast = connectivity::clean_up_candidates_of(b.objects());
        QList<int> after;
        for (const object_data* o : b.objects())
            after.append(o->island);
        QCOMPARE(after, islands);
        QVERIFY(!fast.isEmpty());
        QCOMPARE(connectivity::clean_up_candidates_literal(b.objects()), fast);
    }

    // Clean Up while a track is routed ends the route first: its dangling
    // segment is offered and deleted in a step of its own, and no route
    // goes on from the deleted node.
    void during_a_route()
    {
        board b;
        drc_settings.drc_realtime = 0;
        b.net_pad(0, 0, 1);
        b.net_pad(40000, 0, 1);
        b.view->set_tool(tool_code::wire);
        b.press(QPoint(0, 0));
        b.press(QPoint(0, 20000));
        QVERIFY(window->operation_active);
        answers = {delete_it};
        window->documents_clean_up();

        QVERIFY(!window->operation_active);
        QCOMPARE(step_texts(b.view->undo_stack), (QStringList{"Insert Wire", "Clean Up"}));
        QVERIFY(b.of_type(object_type::wire).isEmpty());
        b.view->undo_stack.undo();
        QCOMPARE(b.of_type(object_type::wire).size(), 1);
        b.view->undo_stack.undo();
        QVERIFY(b.of_type(object_type::wire).isEmpty());
    }

    // The second box opens where, and as large as, the user left the first.
    void next_box_takes_the_last_geometry()
    {
        board b;
        build(b, "two separate stubs");
        const QRect moved(120, 80, 320, 140);
        QList<QRect> opened_with;
        prompt::set_responder([&](const prompt::message& m) {
            opened_with.append(m.geometry != nullptr ? *m.geometry : QRect(-1, -1, 0, 0));
            if (m.geometry != nullptr)
                *m.geometry = moved;
            return int(skip_it);
        });
        window->documents_clean_up();
        QCOMPARE(opened_with.size(), 2);
        QVERIFY(opened_with.first().isNull());
        QCOMPARE(opened_with.last(), moved);
    }
};

TARNIX_TEST(CleanUpTest)
#include "tst_clean_up.moc"
