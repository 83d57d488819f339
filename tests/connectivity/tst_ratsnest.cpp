// The ratsnest of a board and the targets of the dynamic ratsnest.
#include "board_builder.h"
#include "test_registry.h"

#include "connectivity/clearance.h"
#include "connectivity/ratsnest.h"

#include <QTest>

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
