// The fast walks against the literal ones on a few hundred small random
// boards: the same islands, object nets, insulation marks and ratsnest
// lines, in the same order; and the box prefilter never clears a pair the
// shape test finds too close.
#include "board_builder.h"
#include "test_registry.h"

#include "connectivity/clearance.h"
#include "connectivity/nets.h"
#include "connectivity/ratsnest.h"

#include <QTest>

using namespace connectivity;

namespace {

struct snapshot {
    QList<int> islands, nets, marks;
    bool operator==(const snapshot& o) const
    {
        return islands == o.islands && nets == o.nets && marks == o.marks;
    }
};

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

} // namespace

class ConnectivityRandomTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        fill_table_names();
        test_board::load_source_font();
    }

    void fast_and_literal_forms_agree_data()
    {
        QTest::addColumn<int>("first_seed");
        QTest::addColumn<int>("boards");
        QTest::addColumn<int>("objects");
        QTest::addColumn<int>("extent");
        QTest::newRow("crowded") << 1 << 150 << 40 << 40000;
        QTest::newRow("sparse") << 1000 << 100 << 60 << 200000;
        QTest::newRow("larger") << 2000 << 20 << 250 << 300000;
    }
    void fast_and_literal_forms_agree()
    {
        QFETCH(int, first_seed);
        QFETCH(int, boards);
        QFETCH(int, objects);
        QFETCH(int, extent);
        clearances c;
        c.line_line = 1500;
        c.line_via = 2500;
        c.via_via = 3500;
        for (int seed = first_seed; seed < first_seed + boards; ++seed) {
            test_board::board b;
            test_board::fill_random_board(b, seed, objects, extent, 4);
            const QList<object_data*>& list = b.objects();
            renumber_nets(b.view->nodes, list);
            const QList<int> renumbered = take(list).nets;

            check_net_conflicts_literal(list);
            number_copper_islands_literal(list);
            mark_insulation_faults_literal(list, c);
            const snapshot literal = take(list);
            QVector<ratsnest_line> literal_lines;
            ratsnest_all_literal(list, literal_lines);

            for (object_data* o : list) {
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

            QVERIFY2(fast.nets == renumbered, qPrintable(QString("seed %1").arg(seed)));
            QVERIFY2(fast.islands == literal.islands, qPrintable(QString("seed %1").arg(seed)));
            QVERIFY2(fast.nets == literal.nets, qPrintable(QString("seed %1").arg(seed)));
            QVERIFY2(fast.marks == literal.marks, qPrintable(QString("seed %1").arg(seed)));
            QCOMPARE(fast_lines.size(), literal_lines.size());
            for (int i = 0; i < fast_lines.size(); ++i) {
                QCOMPARE(fast_lines[i].net, literal_lines[i].net);
                QCOMPARE(fast_lines[i].node_to_join, literal_lines[i].node_to_join);
                QCOMPARE(fast_lines[i].node_connected, literal_lines[i].node_connected);
            }
        }
    }

    void prefilter_is_sound()
    {
        clearances c;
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

TARNIX_TEST(ConnectivityRandomTest)
#include "tst_connectivity_random.moc"
