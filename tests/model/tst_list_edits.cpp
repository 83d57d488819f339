// The translator of list positions through edits, against a plain replay of
// the same edits on a list of numbered entries: every way of asking
// (through a stretch of the edits, now() for every position ahead of them,
// the entries that went in, a stretch moved alike) must answer where the
// replay has the entry.
#include "test_registry.h"

#include "model/list_edits.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// An entry of the replayed list: the position it had ahead of all edits, or
// (went_in >= 0) the edit that put it in, with a number of its own.
struct entry {
    int before = -1;
    int went_in = -1;
    int serial = 0;
    bool operator==(const entry& o) const
    {
        return before == o.before && went_in == o.went_in && serial == o.serial;
    }
};

class tst_list_edits : public QObject {
    Q_OBJECT
private slots:
    void as_a_replay_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("length");  // entries ahead of the edits
        QTest::addColumn<int>("edits");
        QTest::addColumn<int>("most");     // entries one edit puts in or takes out
        QTest::addColumn<int>("inserts");  // percent of the edits that insert
        QTest::newRow("a few single edits") << 1 << 40 << 6 << 1 << 50;
        QTest::newRow("many single edits") << 2 << 300 << 400 << 1 << 50;
        QTest::newRow("runs in and out") << 3 << 200 << 60 << 12 << 50;
        QTest::newRow("mostly removals") << 4 << 500 << 120 << 5 << 15;
        QTest::newRow("mostly inserts") << 5 << 10 << 150 << 4 << 85;
        QTest::newRow("from an empty list") << 6 << 0 << 80 << 3 << 60;
        QTest::newRow("down to nothing") << 7 << 30 << 60 << 2 << 0;
    }
    void as_a_replay()
    {
        QFETCH(int, seed);
        QFETCH(int, length);
        QFETCH(int, edits);
        QFETCH(int, most);
        QFETCH(int, inserts);
        QRandomGenerator random{quint32(seed)};
        for (int round = 0; round < 20; ++round) {
            std::vector<entry> list(static_cast<std::size_t>(length));
            for (int i = 0; i < length; ++i)
                list[std::size_t(i)].before = i;
            // The replay after each edit, for the questions about stretches.
            std::vector<std::vector<entry>> after{list};
            list_edits map;
            int serial = 0;
            for (int k = 0; k < edits; ++k) {
                const bool in = list.empty() || int(random.bounded(100)) < inserts;
                if (in) {
                    const int p = int(random.bounded(quint32(list.size() + 1)));
                    const int count = 1 + int(random.bounded(quint32(most)));
                    std::vector<entry> run;
                    for (int i = 0; i < count; ++i)
                        run.push_back(entry{-1, k, ++serial});
                    list.insert(list.begin() + p, run.begin(), run.end());
                    map.insert(p, count);
                } else {
                    const int p = int(random.bounded(quint32(list.size())));
                    const int count =
                        1 + int(random.bounded(quint32(std::min<int>(most, int(list.size()) - p))));
                    list.erase(list.begin() + p, list.begin() + p + count);
                    map.remove(p, count);
                }
                after.push_back(list);
            }
            const auto at_end = [&](const entry& e) {
                const auto found = std::find(list.begin(), list.end(), e);
                return found == list.end() ? -1 : int(found - list.begin());
            };
            const QString when = QString("round %1").arg(round);
            // Every position ahead of the edits, both ways, asked in order.
            for (int b = 0; b < length; ++b) {
                const int expected = at_end(entry{b, -1});
                QCOMPARE(map.through(b), expected);
                QCOMPARE(map.now(b), expected);
                if (b < map.unmoved_below())
                    QVERIFY2(expected == b, qPrintable(when));
            }
            // Out of order too.
            for (int q = 0; q < 20 && length > 0; ++q) {
                const int b = int(random.bounded(quint32(length)));
                QCOMPARE(map.now(b), at_end(entry{b, -1}));
            }
            // Every position after a first stretch of the edits, through the
            // rest, and the edit that took out those that went.
            const std::size_t from = random.bounded(quint32(edits + 1));
            const std::vector<entry>& then = after[from];
            for (int p = 0; p < int(then.size()); ++p) {
                std::size_t taken = edits;
                const int now = map.through(p, from, map.size(), &taken);
                QCOMPARE(now, at_end(then[std::size_t(p)]));
                if (now < 0) {
                    // Still there before that edit, gone after it.
                    QVERIFY2(
                        std::count(after[taken].begin(), after[taken].end(), then[p]) == 1
                            && std::count(after[taken + 1].begin(), after[taken + 1].end(), then[p])
                                   == 0,
                        qPrintable(when));
                }
            }
            // The entries that went in, ascending, each where the replay has
            // one of its edit.
            std::vector<int> inserted_at;
            map.each_inserted([&](int k, int position) {
                QVERIFY(position >= 0 && position < int(list.size()));
                QCOMPARE(list[std::size_t(position)].went_in, k);
                inserted_at.push_back(position);
            });
            QVERIFY(std::is_sorted(inserted_at.begin(), inserted_at.end()));
            QCOMPARE(int(inserted_at.size()),
                     int(std::count_if(list.begin(), list.end(),
                                       [](const entry& e) { return e.went_in >= 0; })));
            // A stretch said to move alike moves alike.
            for (int q = 0; q < 20 && length > 0; ++q) {
                const int first = int(random.bounded(quint32(length)));
                const int last = first + int(random.bounded(quint32(length - first)));
                int shift = 0;
                if (!map.moved_alike(first, last, shift))
                    continue;
                for (int b = first; b <= last; ++b)
                    QCOMPARE(at_end(entry{b, -1}), b + shift);
            }
        }
    }

    // Forgetting the edits leaves every position where it is.
    void clear_forgets()
    {
        list_edits map;
        map.insert(0, 3);
        map.remove(5);
        QCOMPARE(map.now(0), 3);
        map.clear();
        QVERIFY(map.empty());
        for (int b = 0; b < 10; ++b) {
            QCOMPARE(map.now(b), b);
            QCOMPARE(map.through(b), b);
        }
        map.remove(2);
        QCOMPARE(map.now(2), -1);
        QCOMPARE(map.now(3), 2);
    }
};

}  // namespace

TARNIX_TEST(tst_list_edits)
#include "tst_list_edits.moc"
