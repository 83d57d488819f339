// "Clean Up": which free copper is offered (a stub on one pad, a wire off
// the copper layers, the earlier of two doubled tracks; never a single
// track between two pads), how candidates are grouped, what each answer
// does to the board and the undo stack, and where the next box opens; the
// search and the grouping held against their plain forms
// (clean_up_literal.h) on shapes where the order of the walk decides.
#include "test_registry.h"

#include "clean_up_literal.h"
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

#include <algorithm>
#include <random>
#include <vector>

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

QList<int> islands_of(const QList<object_data*>& objects)
{
    QList<int> islands;
    for (const object_data* o : objects)
        islands.append(o->island);
    return islands;
}

// A mesh of rows x columns nodes 6000 apart, each joined to its right and
// lower neighbour by a track on a random copper layer, in a random order;
// a via on every node but two opposite corners, which hold pads.  Which
// tracks are offered depends on the order of the scene.
void mesh(board& b, quint32 seed, int rows, int columns)
{
    std::mt19937 random(seed);
    std::vector<node_data*> nodes;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const bool corner = (r == 0 && c == 0) || (r == rows - 1 && c == columns - 1);
            if (corner) {
                nodes.push_back(b.net_pad(c * 6000, r * 6000, 1)->node1);
            } else {
                nodes.push_back(b.node(c * 6000, r * 6000));
                b.via(nodes.back(), 2400, 1200);
            }
        }
    }
    std::vector<std::pair<int, int>> joins;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c + 1 < columns)
                joins.push_back({r * columns + c, r * columns + c + 1});
            if (r + 1 < rows)
                joins.push_back({r * columns + c, (r + 1) * columns + c});
        }
    }
    std::shuffle(joins.begin(), joins.end(), random);
    for (const auto& [from, to] : joins)
        b.wire(nodes[from], nodes[to], random() % 2 ? copper_top : copper_bottom);
}

// The shapes the fast search and grouping are held against the plain ones
// on, by name; the number is a seed or a size.
void build_shape(board& b, const QString& kind, int number)
{
    if (kind == "long free track") {
        test_board::zigzag_track(b, 0, 0, number);
    } else if (kind == "long track between two pads, stubs and a detour") {
        // Pads at both ends; stubs of one and of two segments hang from
        // some nodes; a detour on the top copper, made after the track,
        // joins its nodes 30 and 40: the track's segments between them come
        // first in the scene and are offered, the detour stays.
        const int x = 0;
        std::vector<node_data*> nodes{b.net_pad(x - 6000, 0, 1)->node1};
        for (int i = 0; i <= number; ++i)
            nodes.push_back(b.node(x + i * 2000, (i % 2) * 1500));
        nodes.push_back(b.net_pad(x + number * 2000 + 6000, 0, 1)->node1);
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
            b.wire(nodes[i], nodes[i + 1]);
        for (int i = 5; i < number; i += 17) {
            node_data* end = b.node(nodes[i]->point.x(), -6000);
            b.wire(nodes[i], end);
            if (i % 2)
                b.wire(end, b.node(end->point.x() + 1500, -9000));
        }
        node_data* up = b.node(nodes[31]->point.x(), 12000);
        node_data* over = b.node(nodes[41]->point.x(), 12000);
        b.wire(nodes[31], up);
        b.wire(up, over);
        b.wire(over, nodes[41]);
    } else if (kind == "track between two pads, its middle drawn last") {
        // Three segments between two pads and a stub: the middle segment is
        // the last free copper of the scene, the stub comes just before it.
        // Both its neighbours are kept before it and touch it up to, not
        // including, its own test.
        node_data* a = b.net_pad(0, 0, 1)->node1;
        node_data* z = b.net_pad(60000, 0, 1)->node1;
        node_data* left = b.node(20000, 0);
        node_data* right = b.node(40000, 0);
        b.wire(a, left);
        b.wire(right, z);
        b.wire(a, b.node(0, 20000));
        b.wire(left, right);
    } else if (kind == "track on no copper layer") {
        // Silk segments touch each other, yet only copper groups: each is
        // a group of its own.  One lies on a copper stub.
        test_board::zigzag_track(b, 0, 0, number, silk_top);
        node_data* pad = b.net_pad(0, 20000, 1)->node1;
        b.wire(pad, b.node(0, 0));
    } else if (kind == "vias") {
        // Two pads joined through vias on both layers; two vias on one node
        // (the earlier goes); a stack of vias on a stub; a floating via.
        node_data* a = b.net_pad(0, 0, 1)->node1;
        node_data* z = b.net_pad(60000, 0, 1)->node1;
        node_data* m1 = b.node(20000, 0);
        node_data* m2 = b.node(40000, 0);
        b.via(m1, 3000, 1200);
        b.via(m1, 2400, 1200);
        b.via(m2, 3000, 1200);
        b.wire(a, m1, copper_top);
        b.wire(m1, m2, copper_bottom);
        b.wire(m2, z, copper_top);
        node_data* stub = b.node(0, 15000);
        b.wire(a, stub, copper_bottom);
        b.via(stub, 3000, 1200);
        b.via(b.node(1000, 15000), 3000, 1200);
        b.via(30000, 30000, 3000);
    } else if (kind == "doubled connections") {
        // Three tracks between the same two pads, one a track of three
        // segments, on both layers; and a bypass of the middle segment.
        node_data* a = b.net_pad(0, 0, 1)->node1;
        node_data* z = b.net_pad(40000, 0, 1)->node1;
        b.wire(a, z, copper_bottom);
        node_data* p = b.node(10000, 15000);
        node_data* q = b.node(30000, 15000);
        b.wire(a, p, copper_top);
        b.wire(p, q, copper_top);
        b.wire(q, z, copper_top);
        b.wire(p, q, copper_top);
        b.wire(a, b.node(20000, -15000), copper_top);
        b.wire(b.node(20000, -15000), z, copper_top);
    } else if (kind == "mesh") {
        mesh(b, quint32(number), 6, 8);
    } else if (kind == "groups reaching fewer than two pads") {
        // A branching tree of stubs on one pad, reaching a via; copper
        // touching no pad at all; a second pad's stub crossing the first
        // tree on the other layer (apart, then).
        node_data* root = b.net_pad(0, 0, 1)->node1;
        node_data* fork = b.node(10000, 0);
        b.wire(root, fork);
        b.wire(fork, b.node(20000, 5000));
        node_data* end = b.node(20000, -5000);
        b.wire(fork, end);
        b.via(end, 3000, 1200);
        b.wire(end, b.node(26000, -5000), copper_bottom);
        test_board::zigzag_track(b, 0, 30000, 12, copper_bottom);
        node_data* other = b.net_pad(15000, 20000, 2)->node1;
        b.wire(other, b.node(15000, -20000), copper_bottom);
    } else if (kind == "large islands") {
        test_board::fill_island_board(b, quint32(number), 500);
    } else if (kind == "random board") {
        test_board::fill_random_board(b, quint32(number), 500, 60000, 6);
    }
}

class tst_clean_up : public window_case {
    Q_OBJECT

private slots:
    void offered_groups_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("replies");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("steps");        // "Clean Up" commands
        QTest::addColumn<int>("copper_left");  // wires and vias

        QTest::newRow("stub on a pad") << "stub on a pad" << QList<int>{delete_it} << 1 << 1 << 0;
        QTest::newRow("wire on SilkTop")
            << "wire on SilkTop" << QList<int>{delete_it} << 1 << 1 << 0;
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
        QCOMPARE(b.view->selected_objects.isEmpty(),
                 replies.isEmpty() || replies.last() != exit_run);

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
        QCOMPARE(clean_up_literal::candidates(b.objects()), first_wire);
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
        const QList<int> islands = islands_of(b.objects());
        const QList<object_data*> fast = connectivity::clean_up_candidates_of(b.objects());
        QCOMPARE(islands_of(b.objects()), islands);
        QVERIFY(!fast.isEmpty());
        QCOMPARE(clean_up_literal::candidates(b.objects()), fast);
    }

    // Candidates and groups of the fast forms are those of the plain ones,
    // in the same order and with the same members, and the islands are as
    // numbered after the search.
    void search_and_groups_match_the_literal_ones_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::newRow("long free track") << "long free track" << 600;
        QTest::newRow("long track between two pads, stubs and a detour")
            << "long track between two pads, stubs and a detour" << 200;
        QTest::newRow("track between two pads, its middle drawn last")
            << "track between two pads, its middle drawn last" << 0;
        QTest::newRow("track on no copper layer") << "track on no copper layer" << 30;
        QTest::newRow("vias") << "vias" << 0;
        QTest::newRow("doubled connections") << "doubled connections" << 0;
        for (int seed : {1, 2, 3, 4})
            QTest::newRow(qPrintable(QString("mesh %1").arg(seed))) << "mesh" << seed;
        QTest::newRow("groups reaching fewer than two pads")
            << "groups reaching fewer than two pads" << 0;
        for (int seed : {1, 2, 3})
            QTest::newRow(qPrintable(QString("large islands %1").arg(seed)))
                << "large islands" << seed;
        for (int seed : {5, 6, 7, 8})
            QTest::newRow(qPrintable(QString("random board %1").arg(seed)))
                << "random board" << seed;
    }
    void search_and_groups_match_the_literal_ones()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        board b;
        build_shape(b, kind, number);
        // A run's search numbers the islands itself, from the walk that
        // also gives the candidates and the groups.
        const connectivity::clean_up_search run = connectivity::clean_up_search_of(b.objects());
        const QList<int> run_islands = islands_of(b.objects());
        number_copper_islands();
        const QList<int> islands = islands_of(b.objects());
        QCOMPARE(run_islands, islands);
        const QList<object_data*> fast = connectivity::clean_up_candidates_of(b.objects());
        QCOMPARE(islands_of(b.objects()), islands);
        const QList<object_data*> literal = clean_up_literal::candidates(b.objects());
        QVERIFY(!literal.isEmpty());
        QCOMPARE(fast, literal);
        QCOMPARE(run.candidates, literal);

        const QList<QList<object_data*>> groups = connectivity::clean_up_groups(fast);
        QCOMPARE(groups, clean_up_literal::groups(literal));
        QCOMPARE(run.groups, groups);
    }

    // Through the window, each box shows the next group of the plain
    // grouping, whatever was answered before; deleting a group takes
    // nothing else.
    void boxes_show_the_literal_groups_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::newRow("track between pads with stubs and a detour")
            << "long track between two pads, stubs and a detour" << 120;
        QTest::newRow("large islands") << "large islands" << 4;
        QTest::newRow("track on no copper layer") << "track on no copper layer" << 6;
    }
    void boxes_show_the_literal_groups()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        board b;
        build_shape(b, kind, number);
        number_copper_islands();
        const QList<QList<object_data*>> expected =
            clean_up_literal::groups(clean_up_literal::candidates(b.objects()));
        QVERIFY(expected.size() > 2);

        QList<QList<object_data*>> shown;
        int deleted = 0;
        prompt::set_responder([&](const prompt::message&) {
            shown.append(b.view->selected_objects);
            const bool remove = shown.size() % 2 == 0;
            deleted += remove ? int(shown.last().size()) : 0;
            return int(remove ? delete_it : skip_it);
        });
        const int before = b.objects().size();
        window->documents_clean_up();
        QCOMPARE(shown, expected);
        QCOMPARE(b.objects().size(), before - deleted);
        QCOMPARE(step_texts(b.view->undo_stack), QStringList(int(expected.size()) / 2, "Clean Up"));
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

}  // namespace

TARNIX_TEST(tst_clean_up)
#include "tst_clean_up.moc"
