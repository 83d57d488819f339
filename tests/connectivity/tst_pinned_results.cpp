// What the clearance engine computes on generated boards, pinned as one
// checksum per board: the touch table, the object nets after renumbering,
// the copper islands, the insulation marks and both realtime route tests of
// every object.  Any change to a result, its order or a tie-break changes
// the checksum; the random tests beside it only compare the fast walks
// with the literal ones, which share the pair test.
#include "board_builder.h"
#include "test_registry.h"

#include "connectivity/clearance.h"
#include "connectivity/nets.h"

#include <QTest>

#include <algorithm>

using namespace connectivity;

namespace {

// FNV-1a over the bytes of 64-bit values.
struct checksum {
    quint64 value = 14695981039346656037ull;
    void add(qint64 x)
    {
        for (int i = 0; i < 8; ++i) {
            value ^= quint64(x >> (8 * i)) & 0xff;
            value *= 1099511628211ull;
        }
    }
};

quint64 results_of(test_board::board& b)
{
    const QList<object_data*>& list = b.objects();
    checksum sum;
    const touch_table t = touch_table_of(list);
    for (int v : t.start)
        sum.add(v);
    for (int v : t.neighbours)
        sum.add(v);
    renumber_nets(b.view->nodes(), list);
    for (const object_data* o : list)
        sum.add(o->net);
    for (const node_data* n : b.view->nodes())
        sum.add(n->net);
    number_copper_islands(list);
    for (const object_data* o : list)
        sum.add(o->island);
    clearances c;
    c.line_line = 1500;
    c.line_via = 2500;
    c.via_via = 3500;
    for (object_data* o : list)
        o->highlighted = 0;
    mark_insulation_faults(list, c);
    for (const object_data* o : list)
        sum.add(o->highlighted);
    // Each route test reads the whole list: about 300 objects are enough.
    const int stride = std::max(1, int(list.size()) / 300);
    for (int i = 0; i < list.size(); i += stride) {
        sum.add(touches_no_other_net(list, list[i]));
        sum.add(clear_of_other_nets(list, list[i], c));
    }
    return sum.value;
}

class tst_pinned_results : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        fill_table_names();
        test_board::load_source_font();
    }

    void generated_boards_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("objects");
        QTest::addColumn<int>("extent");
        QTest::addColumn<QString>("expected");
        // extent 0: laid out like a routed board.
        QTest::newRow("crowded mix") << 11 << 120 << 40000 << QString("e23a6e6eef3882f1");
        QTest::newRow("sparse mix") << 12 << 200 << 300000 << QString("b65573ae1b30ae9f");
        QTest::newRow("dense mix of every shape")
            << 13 << 400 << 120000 << QString("c61db5d8a81cbd3f");
        QTest::newRow("routed board") << 14 << 1500 << 0 << QString("80db4b3382daa1bb");
        QTest::newRow("larger routed board") << 15 << 4000 << 0 << QString("e10c0f4c16b178f6");
    }
    void generated_boards()
    {
        QFETCH(int, seed);
        QFETCH(int, objects);
        QFETCH(int, extent);
        QFETCH(QString, expected);
        test_board::board b;
        if (extent == 0)
            test_board::fill_layout_board(b, seed, objects);
        else
            test_board::fill_random_board(b, seed, objects, extent, 5);
        QCOMPARE(QString::number(results_of(b), 16), expected);
    }

    // Every pair test of a board (without the box prefilter, so that the
    // shape tests themselves run), at several clearances.
    void pair_tests_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("extent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("crowded") << 21 << 30000 << QString("8764f59d2dea0e85");
        QTest::newRow("spread") << 22 << 80000 << QString("c66b79b10cb58745");
    }
    void pair_tests()
    {
        QFETCH(int, seed);
        QFETCH(int, extent);
        QFETCH(QString, expected);
        test_board::board b;
        test_board::fill_random_board(b, seed, 120, extent, 5);
        const QList<object_data*>& list = b.objects();
        checksum sum;
        for (int clearance : {0, 300, 700, 3000}) {
            clearances c;
            c.line_line = clearance;
            c.line_via = clearance + 100;
            c.via_via = clearance + 200;
            for (const object_data* x : list)
                for (const object_data* y : list)
                    sum.add(clearance_check_unfiltered(x, y, c));
        }
        QCOMPARE(QString::number(sum.value, 16), expected);
    }
};

}  // namespace

TARNIX_TEST(tst_pinned_results)
#include "tst_pinned_results.moc"
