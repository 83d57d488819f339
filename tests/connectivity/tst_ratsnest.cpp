// The ratsnest of a board and the targets of the dynamic ratsnest; and the
// ratsnest each scene keeps, brought up to date after edits from what its
// journal names, against the whole one over the same islands: after pads
// changed net, node or place, went or came, and after random edits of two
// documents in turn, closed and opened again between them.
#include "board_builder.h"
#include "test_registry.h"

#include "connectivity/clearance.h"
#include "connectivity/island_update.h"
#include "connectivity/nets.h"
#include "connectivity/ratsnest.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_property.h"
#include "model/commands/commands_structural.h"

#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

using namespace connectivity;

namespace {

using line_points = QList<QPair<QPoint, QPoint>>;

line_points points_of(const QVector<ratsnest_line>& lines)
{
    line_points r;
    for (const ratsnest_line& l : lines)
        r.append({l.node_to_join->point, l.node_connected->point});
    return r;
}

using node_pairs = QList<QPair<const node_data*, const node_data*>>;

node_pairs pairs_of(const QVector<ratsnest_line>& lines)
{
    node_pairs r;
    for (const ratsnest_line& l : lines)
        r.append(qMakePair(l.node_to_join, l.node_connected));
    return r;
}

// The lines the board's scene keeps, brought up to date from its journal
// as the window's paint does, with the board's own look-up grids.
QVector<ratsnest_line> lines_after_edits(test_board::board& b)
{
    myGraphicsScene& scene = b.scene;
    const nearby_objects near = [&scene](const QRect& area, std::vector<int>& out) {
        bool every_layer[layer_count + 1];
        std::fill(std::begin(every_layer), std::end(every_layer), true);
        scene.objects_meeting(area, every_layer, out);
    };
    QVector<ratsnest_line> lines;
    ratsnest_after_edits(scene.derived().islands, scene.derived().ratsnest, scene.journal(),
                         scene.objects(), near, lines);
    return lines;
}

// What the lines kept after edits must be: the whole ratsnest over the
// islands the update left.
node_pairs whole_lines(const test_board::board& b)
{
    return pairs_of(test_board::ratsnest_over_held_islands(b.objects()));
}

object_data* random_pad(test_board::board& b, std::mt19937& random)
{
    QList<object_data*> pads;
    for (object_data* o : b.objects()) {
        if (o->type == object_type::pad && o->node1 != nullptr)
            pads.append(o);
    }
    if (pads.isEmpty())
        return nullptr;
    return pads.at(std::uniform_int_distribution<int>(0, int(pads.size()) - 1)(random));
}

// One edit of the board as the commands make it, drawn at random: a
// footprint or a node moved, a few objects or a footprint deleted, a
// segment routed, a pad given another net or a node of its own, the nets
// renumbered, an undo or a redo.
void random_edit(test_board::board& b, std::mt19937& random)
{
    const auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    b.make_current();
    QUndoStack& stack = b.view->undo_stack;
    const QList<object_data*>& list = b.objects();
    const int dx = uniform(-8000, 8000);
    const int dy = uniform(-8000, 8000);
    switch (uniform(0, 8)) {
    case 0:
        if (!b.view->components.isEmpty())
            test_board::push_footprint_move(
                stack, b.view->components.at(uniform(0, int(b.view->components.size()) - 1)), dx,
                dy);
        break;
    case 1:
        stack.push(new connection_move_node(
            dx, dy, b.view->nodes().at(uniform(0, int(b.view->nodes().size()) - 1))));
        break;
    case 2: test_board::push_random_delete(b, list, random, 3); break;
    case 3: test_board::push_random_route(b, random, 20000); break;
    case 4:
        if (object_data* pad = random_pad(b, random)) {
            const object_data* other = random_pad(b, random);
            stack.push(
                new change_pad_net_id(uniform(0, 3) == 0 ? 0 : other->node1->net, pad->node1));
        }
        break;
    case 5:
        if (object_data* pad = random_pad(b, random))
            stack.push(new split_node(pad->node1));
        break;
    case 6: renumber_nets(b.view->nodes(), list); break;
    case 7:
        if (stack.canUndo())
            stack.undo();
        break;
    default:
        if (stack.canRedo())
            stack.redo();
        break;
    }
}

class tst_ratsnest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fill_table_names(); }

    // Pads of one net at the x positions (in scene order), each its own
    // island unless `joined` puts a track from the first to the second.
    void lines_of_a_net_data()
    {
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<line_points>("lines");
        QTest::newRow("one pad") << QList<int>{0} << false << line_points();
        QTest::newRow("three pads in a row")
            << QList<int>{0, 10000, 30000} << false
            << line_points{{QPoint(10000, 0), QPoint(0, 0)}, {QPoint(30000, 0), QPoint(10000, 0)}};
        QTest::newRow("equal distances: the earlier pad first")
            << QList<int>{0, -20000, 20000} << false
            << line_points{{QPoint(-20000, 0), QPoint(0, 0)}, {QPoint(20000, 0), QPoint(0, 0)}};
        QTest::newRow("pads joined by copper need no line")
            << QList<int>{0, 50000} << true << line_points();
        QTest::newRow("an island joins at once") << QList<int>{0, -50000, 20000} << true
                                                 << line_points{{QPoint(20000, 0), QPoint(0, 0)}};
    }
    void lines_of_a_net()
    {
        QFETCH(QList<int>, xs);
        QFETCH(bool, joined);
        QFETCH(line_points, lines);
        test_board::board b;
        QList<object_data*> pads;
        for (int x : xs) {
            object_data* p = b.pad(b.footprint(), x, 0, 1);
            p->node1->net = 3;
            pads.append(p);
        }
        if (joined)
            b.wire(pads[0]->node1, pads[1]->node1, 8, 1000);
        QVector<ratsnest_line> fast, literal;
        ratsnest_all(b.objects(), fast);
        QCOMPARE(points_of(fast), lines);
        ratsnest_all_literal(b.objects(), literal);
        QCOMPARE(points_of(literal), lines);
    }

    void nets_far_apart_cost_nothing()
    {
        test_board::board b;
        int x = 0;
        for (int net : {2000000000, 1, 2000000000, 1}) {
            x += 20000;
            object_data* p = b.pad(b.footprint(), x, 0, 1);
            p->node1->net = net;
        }
        QVector<ratsnest_line> lines;
        ratsnest_all(b.objects(), lines);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].net, 1);
        QCOMPARE(lines[1].net, 2000000000);
    }

    void dynamic_targets_data()
    {
        QTest::addColumn<bool>("start_on_pad");
        QTest::addColumn<bool>("other_pad_reached");
        QTest::addColumn<int>("targets");
        QTest::addColumn<bool>("on");
        QTest::newRow("a pad with an unreached pad of its net") << true << false << 1 << true;
        QTest::newRow("a pad whose net is all reached") << true << true << 0 << false;
        QTest::newRow("no pad: the old targets stay") << false << false << 5 << false;
    }
    void dynamic_targets()
    {
        QFETCH(bool, start_on_pad);
        QFETCH(bool, other_pad_reached);
        QFETCH(int, targets);
        QFETCH(bool, on);
        test_board::board b;
        object_data* start = b.pad(b.footprint(), 0, 0, 1);
        object_data* other = b.pad(b.footprint(), 50000, 0, 1);
        start->net = other->net = 6;
        if (other_pad_reached)
            b.wire(start->node1, other->node1);
        node_data* free_node = b.node(0, 30000);
        QList<node_data*> list(5, free_node);
        quint8 flag = 1;
        dynamic_ratsnest_targets(b.objects(), start_on_pad ? start->node1 : free_node, 6, list,
                                 flag);
        QCOMPARE(list.size(), targets);
        QCOMPARE(bool(flag), on);
        if (on)
            QCOMPARE(list.first(), other->node1);
    }

    // Five pads, each of a footprint of its own: three of net 3 in a row,
    // two of net 5 below them, the first two of net 3 joined by a track.
    // One edit after the kept lines were found; they follow it.
    void lines_follow_the_pads_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("a pad takes another net") << "net";
        QTest::newRow("a pad takes no net") << "no net";
        QTest::newRow("a net change undone") << "net undone";
        QTest::newRow("a pad's node split off") << "split";
        QTest::newRow("a pad moved") << "move";
        QTest::newRow("a footprint deleted") << "delete";
        QTest::newRow("the delete undone") << "delete undone";
        QTest::newRow("a track joins two islands") << "track";
        QTest::newRow("the joining track deleted") << "track deleted";
    }
    void lines_follow_the_pads()
    {
        QFETCH(QString, edit);
        test_board::board b;
        QList<object_data*> pads;
        for (const QPoint at : {QPoint(0, 0), QPoint(20000, 0), QPoint(50000, 0), QPoint(0, 30000),
                                QPoint(40000, 30000)}) {
            object_data* p = b.pad(b.footprint(), at.x(), at.y(), 1);
            p->node1->net = at.y() == 0 ? 3 : 5;
            pads.append(p);
        }
        object_data* joining = b.wire(pads[0]->node1, pads[1]->node1);
        QUndoStack& stack = b.view->undo_stack;
        const node_pairs before = pairs_of(lines_after_edits(b));
        QCOMPARE(before, whole_lines(b));
        if (edit.startsWith("net")) {
            stack.push(new change_pad_net_id(5, pads[2]->node1));
            if (edit == "net undone") {
                QCOMPARE(pairs_of(lines_after_edits(b)), whole_lines(b));
                stack.undo();
            }
        } else if (edit == "no net") {
            stack.push(new change_pad_net_id(0, pads[1]->node1));
        } else if (edit == "split") {
            stack.push(new split_node(pads[2]->node1));
        } else if (edit == "move") {
            stack.push(new connection_move_node(0, 40000, pads[2]->node1));
        } else if (edit.startsWith("delete")) {
            test_board::push_delete(b, {}, {pads[1]->owner});
            if (edit == "delete undone") {
                QCOMPARE(pairs_of(lines_after_edits(b)), whole_lines(b));
                stack.undo();
            }
        } else if (edit == "track") {
            object_data* track =
                test_board::new_wire(pads[1]->node1, pads[2]->node1, layer_rows::copper_top, 1000);
            update_object_geometry(track);
            stack.push(new add_object(track));
        } else {
            test_board::push_delete(b, {joining}, {});
        }
        const node_pairs after = pairs_of(lines_after_edits(b));
        QCOMPARE(after, whole_lines(b));
        // The edit changed the lines (the undone ones and the moved pad
        // changed them on the way, or their nodes).
        if (!edit.endsWith("undone") && edit != "move")
            QVERIFY(after != before);
        if (edit == "split")
            QCOMPARE(after.first().first, pads[2]->node1);
    }

    // Random edits of two boards in turn, each followed by the kept lines
    // of both; every so often both documents close and open again (their
    // journals' numbers and records' places may come back).
    void lines_after_edits_of_two_documents_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("laid_out");
        for (const quint32 seed : {1u, 2u, 3u, 4u}) {
            QTest::addRow("random boards, seed %u", seed) << seed << false;
            QTest::addRow("laid-out boards, seed %u", seed) << seed << true;
        }
    }
    void lines_after_edits_of_two_documents()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, laid_out);
        std::mt19937 random(seed);
        std::unique_ptr<test_board::board> documents[2];
        const auto open_both = [&] {
            for (int d = 0; d < 2; ++d) {
                documents[d] = std::make_unique<test_board::board>();
                test_board::board& b = *documents[d];
                if (laid_out)
                    test_board::fill_layout_board(b, seed + quint32(d), 300);
                else
                    test_board::fill_random_board(b, seed + quint32(d), 150, 120000, 4);
                renumber_nets(b.view->nodes(), b.objects());
            }
        };
        open_both();
        int lines_seen = 0;
        for (int edit = 0; edit < 120; ++edit) {
            if (edit % 40 == 39) {
                documents[1].reset();
                documents[0].reset();
                open_both();
            }
            random_edit(*documents[edit % 2], random);
            for (int d = 0; d < 2; ++d) {
                const node_pairs kept = pairs_of(lines_after_edits(*documents[d]));
                QVERIFY2(kept == whole_lines(*documents[d]),
                         qPrintable(QString("document %1 after edit %2").arg(d).arg(edit)));
                lines_seen += int(kept.size());
            }
        }
        QVERIFY(lines_seen > 0);
    }

    // The flat table the filing keeps its pads in, against a plain multimap
    // over a random session of adds and takes: entries moved up when one
    // goes must stay found, those of a key with several entries too, and
    // the table must grow and be cleared without losing any.
    void pointer_table_session_data()
    {
        QTest::addColumn<int>("keys");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("reserved");
        QTest::newRow("few keys, many entries each") << 3 << 600 << 0;
        QTest::newRow("many keys, growing") << 400 << 3000 << 0;
        QTest::newRow("reserved, then beyond") << 200 << 2000 << 50;
        QTest::newRow("reserved for all") << 100 << 1500 << 400;
    }
    void pointer_table_session()
    {
        QFETCH(int, keys);
        QFETCH(int, steps);
        QFETCH(int, reserved);
        std::vector<node_data> nodes(static_cast<std::size_t>(keys));
        pointer_table<node_data, int> table;
        table.reserve(std::size_t(reserved));
        std::multimap<const node_data*, int> expected;
        std::mt19937 random(std::uint32_t(keys * 7919 + steps));
        const auto values_of = [](const pointer_table<node_data, int>& t, const node_data* key) {
            std::vector<int> values;
            t.each_of(key, [&](int v) { values.push_back(v); });
            std::sort(values.begin(), values.end());
            return values;
        };
        for (int step = 0; step < steps; ++step) {
            const node_data* key = &nodes[random() % nodes.size()];
            const int value = int(random() % 4);
            if (step == steps / 2) {
                table.clear();
                expected.clear();
            } else if (random() % 3 != 0) {
                QCOMPARE(table.add(key, value), value);
                expected.insert({key, value});
            } else {
                const auto range = expected.equal_range(key);
                const auto at = std::find_if(range.first, range.second,
                                             [&](const auto& e) { return e.second == value; });
                QCOMPARE(table.take(key, [&](int v) { return v == value; }), at != range.second);
                if (at != range.second)
                    expected.erase(at);
            }
            QCOMPARE(table.size(), expected.size());
            for (const node_data& n : nodes) {
                std::vector<int> want;
                const auto range = expected.equal_range(&n);
                for (auto e = range.first; e != range.second; ++e)
                    want.push_back(e->second);
                std::sort(want.begin(), want.end());
                QCOMPARE(values_of(table, &n), want);
                QCOMPARE(table.contains(&n), !want.empty());
                if (!want.empty())
                    QVERIFY(std::find(want.begin(), want.end(), *table.find(&n)) != want.end());
            }
        }
    }

    void nearest_target_first_of_equals()
    {
        node_data a, b, c, from;
        a.point = QPoint(100, 0);
        b.point = QPoint(-100, 0);
        c.point = QPoint(0, 50);
        from.point = QPoint(0, 0);
        QPoint nearest(7, 7);
        nearest_ratsnest_target({}, &from, nearest);
        QCOMPARE(nearest, QPoint(7, 7));
        nearest_ratsnest_target({&a, &b}, &from, nearest);
        QCOMPARE(nearest, QPoint(100, 0));
        nearest_ratsnest_target({&a, &b, &c}, &from, nearest);
        QCOMPARE(nearest, QPoint(0, 50));
    }
};

}  // namespace

TARNIX_TEST(tst_ratsnest)
#include "tst_ratsnest.moc"
