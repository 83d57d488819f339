// The fast walks against the literal ones on a few hundred small random
// boards: the same islands, object nets (also from the walk that gives
// both), insulation marks and ratsnest lines, in the same order; and the box prefilter never clears
// a pair the shape test finds too close.
#include "board_builder.h"
#include "test_registry.h"

#include "connectivity/clearance.h"
#include "connectivity/nets.h"
#include "connectivity/ratsnest.h"

#include <QTest>

#include <random>

using namespace connectivity;

namespace {

// Holds copied values, not pointers, in list order, so a later walk that overwrites the same
// objects leaves an earlier snapshot as it was.
struct snapshot {
    QList<int> islands, nets, marks;
    bool operator==(const snapshot& o) const
    {
        return islands == o.islands && nets == o.nets && marks == o.marks;
    }
};

// Entry i of each list belongs to object i, so two snapshots compare object by object only while
// the list keeps its order between the two calls.
snapshot take(const QList<object_data*>& objects)
{
    snapshot s;
    for (const object_data* o : objects) {
        s.islands.append(o->island);
        s.nets.append(o->net);
        s.marks.append(o->highlighted);
    }
    return s;
}

// Each test runs a plain reference form and a fast form over the same objects and compares what
// they leave behind. The class is declared in a source file, so its moc output has to be included
// at the end.
class tst_connectivity_random : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once, before the first test function.
    void initTestCase()
    {
        fill_table_names();
        test_board::load_source_font();
    }

    // The seed ranges of the rows do not overlap: 1 to 150, 1000 to 1099, 2000 to 2019 and 3000 to
    // 3009. The extent is 0 in the last row because a laid out board is filled without it.
    void fast_and_literal_forms_agree_data()
    {
        QTest::addColumn<int>("first_seed");
        QTest::addColumn<int>("boards");
        QTest::addColumn<int>("objects");
        QTest::addColumn<int>("extent");
        QTest::addColumn<bool>("laid_out");
        QTest::newRow("crowded") << 1 << 150 << 40 << 40000 << false;
        QTest::newRow("sparse") << 1000 << 100 << 60 << 200000 << false;
        QTest::newRow("larger") << 2000 << 20 << 250 << 300000 << false;
        QTest::newRow("laid out like a routed board") << 3000 << 10 << 600 << 0 << true;
    }
    // The walks write their results into the objects themselves, so one board serves all of them
    // in turn: run, take a snapshot, clear the fields, run the next. A failed check leaves the
    // function at once, so the remaining seeds of that row are not tried.
    void fast_and_literal_forms_agree()
    {
        QFETCH(int, first_seed);
        QFETCH(int, boards);
        QFETCH(int, objects);
        QFETCH(int, extent);
        QFETCH(bool, laid_out);
        clearances c;
        // Three different values, so a fast form that picked the clearance of the wrong kind of
        // pair could mark other objects than the literal one.
        c.line_line = 1500;
        c.line_via = 2500;
        c.via_via = 3500;
        for (int seed = first_seed; seed < first_seed + boards; ++seed) {
            test_board::board b;
            if (laid_out)
                test_board::fill_layout_board(b, seed, objects);
            else
                test_board::fill_random_board(b, seed, objects, extent, 4);
            const QList<object_data*>& list = b.objects();
            renumber_nets(b.view->nodes(), list);
            // Kept from before any conflict check, to show further down that the fast check ends
            // with the same nets that the renumbering gave.
            const QList<int> renumbered = take(list).nets;

            check_net_conflicts_literal(list);
            number_copper_islands_literal(list);
            mark_insulation_faults_literal(list, c);
            // Taken before the ratsnest runs, as for the fast forms below, so both snapshots stand
            // at the same point of the sequence.
            const snapshot literal = take(list);
            QVector<ratsnest_line> literal_lines;
            ratsnest_all_literal(list, literal_lines);

            for (object_data* o : list) {
                // Without this clearing, a fast walk that wrote nothing would still pass, on the
                // values left by the literal one.
                o->island = 0;
                o->net = 0;
                o->highlighted = 0;
            }
            check_net_conflicts(list);
            number_copper_islands(list);
            mark_insulation_faults(list, c);
            const snapshot fast = take(list);
            QVector<ratsnest_line> fast_lines;
            ratsnest_all(list, fast_lines);

            // The nets and the islands from the one walk of a board just
            // read.
            for (object_data* o : list) {
                // The marks are left alone here: the combined walk is compared on islands and nets
                // only.
                o->island = 0;
                o->net = 0;
            }
            check_net_conflicts_and_number_islands(list);
            const snapshot combined = take(list);
            // One row covers many boards, so the message names the seed that rebuilds the failing
            // one.
            QVERIFY2(combined.islands == literal.islands, qPrintable(QString("seed %1").arg(seed)));
            QVERIFY2(combined.nets == literal.nets, qPrintable(QString("seed %1").arg(seed)));

            QVERIFY2(fast.nets == renumbered, qPrintable(QString("seed %1").arg(seed)));
            QVERIFY2(fast.islands == literal.islands, qPrintable(QString("seed %1").arg(seed)));
            QVERIFY2(fast.nets == literal.nets, qPrintable(QString("seed %1").arg(seed)));
            QVERIFY2(fast.marks == literal.marks, qPrintable(QString("seed %1").arg(seed)));
            // Comes before the loop because a failure returns here, which keeps the index within
            // both lists.
            QCOMPARE(fast_lines.size(), literal_lines.size());
            for (int i = 0; i < fast_lines.size(); ++i) {
                QCOMPARE(fast_lines[i].net, literal_lines[i].net);
                // Nodes are compared by address, which works because both forms ran on the same
                // board.
                QCOMPARE(fast_lines[i].node_to_join, literal_lines[i].node_to_join);
                QCOMPARE(fast_lines[i].node_connected, literal_lines[i].node_connected);
            }
        }
    }

    // Large nets take the tree-guided search; pads on a coarse grid give
    // many equal distances, clusters sharing an island many pads per line.
    void ratsnest_of_large_nets_agrees_data()
    {
        // Grid g gives g + 1 positions each way. With grid 4 there are 25 places for 40 pads, so
        // some pads must coincide; with grid 12 there are 169 places for 300.
        QTest::addColumn<int>("pads");
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("islands");
        QTest::newRow("small net, equal distances") << 40 << 4 << 30;
        QTest::newRow("equal distances") << 300 << 12 << 250;
        // An islands value of 0 is a switch, not a count: it gives each pad an island of its own.
        // The largest x is 100000 * 10000 - 500000 = 999500000, which still fits an int.
        QTest::newRow("every pad an island") << 400 << 100000 << 0;
        QTest::newRow("few large islands") << 500 << 40 << 20;
    }
    void ratsnest_of_large_nets_agrees()
    {
        QFETCH(int, pads);
        QFETCH(int, grid);
        QFETCH(int, islands);
        for (quint32 seed = 1; seed <= 4; ++seed) {
            std::mt19937 random(seed);
            auto uniform = [&](int lo, int hi) {
                return std::uniform_int_distribution<int>(lo, hi)(random);
            };
            test_board::board b;
            component_data* fp = b.footprint();
            for (int i = 0; i < pads; ++i) {
                // The pitch is 10000 across and 7000 down, so equal distances come mostly from
                // pads with the same offsets in the grid.
                object_data* p = b.pad(fp, uniform(0, grid) * 10000 - 500000,
                                       uniform(0, grid) * 7000 - 400000, i + 1);
                // One value in six picks net 2, so 300 pads split into about 50 on net 2 and 250
                // on net 7. One board thus tries a smaller and a larger net.
                p->node1->net = uniform(0, 5) == 0 ? 2 : 7;
            }
            int island = 0;
            // Islands are written directly, not found from touching copper, so pads far apart may
            // share one. The random form draws from 1 to the given count; the other counts up 1,
            // 2, 3 and so on.
            for (object_data* o : b.objects())
                o->island = islands > 0 ? uniform(1, islands) : ++island;
            for (int net : {2, 7}) {
                QVector<ratsnest_line> fast, literal;
                ratsnest_net(b.objects(), net, fast);
                ratsnest_net_literal(b.objects(), net, literal);
                QCOMPARE(fast.size(), literal.size());
                for (int i = 0; i < fast.size(); ++i) {
                    QVERIFY2(
                        fast[i].node_to_join == literal[i].node_to_join
                            && fast[i].node_connected == literal[i].node_connected,
                        qPrintable(QString("seed %1 net %2 line %3").arg(seed).arg(net).arg(i)));
                }
            }
        }
    }

    // Checks one direction only: where the unfiltered test finds a pair too close, the filtered
    // one must too. Both orders of a pair are tried, since the inner loop runs over the whole list
    // again.
    void prefilter_is_sound()
    {
        clearances c;
        // One value for the three kinds, so the outcome does not depend on how a pair is classed.
        c.line_line = c.line_via = c.via_via = 700;
        for (int seed = 5000; seed < 5040; ++seed) {
            test_board::board b;
            test_board::fill_random_board(b, seed, 40, 40000, 3);
            const QList<object_data*>& list = b.objects();
            for (const object_data* x : list)
                for (const object_data* y : list)
                    if (x != y && !clearance_check_unfiltered(x, y, c))
                        QVERIFY2(!clearance_check(x, y, c),
                                 qPrintable(QString("seed %1").arg(seed)));
        }
    }
};

}  // namespace

TARNIX_TEST(tst_connectivity_random)
#include "tst_connectivity_random.moc"
