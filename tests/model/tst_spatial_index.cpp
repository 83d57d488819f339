// The box grid against a plain scan: every query finds exactly the boxes
// that meet the area (edges inclusive), ascending and each once, and the
// pair walk every pair of meeting boxes once, whatever the mix of box
// sizes, null boxes and areas beyond the boxes.
#include "test_registry.h"

#include "model/spatial_index.h"

#include <QTest>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

class tst_spatial_index : public QObject {
    Q_OBJECT
private slots:
    void queries_match_a_scan_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("extent");
        QTest::addColumn<int>("largest");  // largest box side
        QTest::addColumn<int>("nulls");    // one box in `nulls` is null (0: none)
        QTest::addColumn<int>("per_cell");
        QTest::newRow("small boxes") << 1 << 3000 << 1000000 << 5000 << 0 << 1;
        QTest::newRow("mixed sizes, some null") << 2 << 2000 << 400000 << 200000 << 7 << 1;
        QTest::newRow("fuller cells") << 3 << 2000 << 400000 << 20000 << 0 << 4;
        QTest::newRow("points and lines") << 4 << 1500 << 100000 << 1 << 0 << 1;
        QTest::newRow("one box") << 5 << 1 << 1000 << 100 << 0 << 1;
        QTest::newRow("only null boxes") << 6 << 20 << 1000 << 100 << 1 << 1;
        QTest::newRow("coordinates far out") << 7 << 500 << 2000000000 << 3000000 << 5 << 1;
        QTest::newRow("crowded") << 8 << 800 << 20000 << 4000 << 0 << 1;
    }
    void queries_match_a_scan()
    {
        QFETCH(int, seed);
        QFETCH(int, boxes);
        QFETCH(int, extent);
        QFETCH(int, largest);
        QFETCH(int, nulls);
        QFETCH(int, per_cell);
        std::mt19937 random(seed);
        auto uniform = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        auto random_box = [&](int side) {
            const int x = uniform(-extent / 2, extent / 2);
            const int y = uniform(-extent / 2, extent / 2);
            return QRect(QPoint(x, y), QPoint(x + uniform(0, side), y + uniform(0, side)));
        };
        std::vector<QRect> list;
        for (int i = 0; i < boxes; ++i)
            list.push_back(nulls > 0 && uniform(1, nulls) == 1 ? QRect() : random_box(largest));
        spatial_index index;
        index.build(list, per_cell);
        QCOMPARE(index.size(), boxes);
        std::vector<int> found;
        for (int q = 0; q < 300; ++q) {
            // Areas of every size, some the boxes themselves (as the walks ask).
            const QRect area = q % 3 == 0 && !list.empty() ? list[uniform(0, boxes - 1)]
                                                           : random_box(uniform(0, 2) * largest);
            const int after = q % 2 == 0 ? -1 : uniform(-1, boxes);
            std::vector<int> expected;
            if (!area.isNull()) {
                for (int i = after + 1; i < boxes; ++i) {
                    const QRect& b = list[i];
                    if (!b.isNull() && b.left() <= area.right() && area.left() <= b.right()
                        && b.top() <= area.bottom() && area.top() <= b.bottom())
                        expected.push_back(i);
                }
            }
            index.query_after(area, after, found);
            QCOMPARE(found, expected);
        }
        // Every meeting pair once.
        std::vector<std::pair<int, int>> pairs, expected_pairs;
        index.each_meeting_pair([&](int i, int j) { pairs.push_back({i, j}); });
        std::sort(pairs.begin(), pairs.end());
        for (int i = 0; i < boxes; ++i) {
            for (int j = i + 1; j < boxes; ++j) {
                const QRect& a = list[i];
                const QRect& b = list[j];
                if (!a.isNull() && !b.isNull() && b.left() <= a.right() && a.left() <= b.right()
                    && b.top() <= a.bottom() && a.top() <= b.bottom())
                    expected_pairs.push_back({i, j});
            }
        }
        QCOMPARE(pairs, expected_pairs);
        // The same boxes handed over give the same index.
        std::vector<QRect> moved = list;
        spatial_index taken;
        taken.build(std::move(moved), per_cell);
        for (int i = 0; i < boxes; i += std::max(1, boxes / 50)) {
            std::vector<int> a, b;
            index.query(list[i], a);
            taken.query(list[i], b);
            QCOMPARE(b, a);
        }
        // Handed over, the grid meets nothing and keeps its boxes; built
        // again in the room it got back (whatever that held), it is the
        // same index.
        std::vector<int> entries(7, 12345), cell_start(3, -9);
        taken.hand_over_grid(entries, cell_start);
        QVERIFY(taken.bounds().isNull());
        QCOMPARE(taken.size(), boxes);
        for (int i = 0; i < boxes; i += std::max(1, boxes / 50)) {
            QCOMPARE(taken.box(i), list[i]);
            std::vector<int> none{1, 2};
            taken.query(list[i], none);
            QVERIFY(none.empty());
        }
        int pairs_after = 0;
        taken.each_meeting_pair([&](int, int) { ++pairs_after; });
        QCOMPARE(pairs_after, 0);
        taken.build(list, per_cell);
        QCOMPARE(taken.bounds(), index.bounds());
        for (int q = 0; q < boxes; q += std::max(1, boxes / 50)) {
            std::vector<int> a, b;
            index.query(list[q], a);
            taken.query(list[q], b);
            QCOMPARE(b, a);
        }
        std::vector<std::pair<int, int>> pairs_again;
        taken.each_meeting_pair([&](int i, int j) { pairs_again.push_back({i, j}); });
        std::sort(pairs_again.begin(), pairs_again.end());
        QCOMPARE(pairs_again, expected_pairs);

        // The pairs a keeper keeps, each once, in the grid's room and beside
        // it, each part in the order of the walk; the grid is used up then,
        // its boxes stay, and it builds again in whatever room it got.
        std::vector<std::pair<int, int>> met;
        taken.each_meeting_pair([&](int i, int j) {
            if ((i + j) % 3 != 0)
                met.push_back({i, j});
        });
        std::vector<int> room(5, -7);
        std::vector<std::pair<int, int>> spill;
        const std::size_t stored =
            taken.keep_meeting_pairs([](int i, int j) { return (i + j) % 3 != 0; }, room, spill);
        QVERIFY(room.size() >= 2 * stored);
        QCOMPARE(stored + spill.size(), met.size());
        std::vector<std::pair<int, int>> in_room;
        for (std::size_t e = 0; e < 2 * stored; e += 2)
            in_room.push_back({room[e], room[e + 1]});
        const auto in_walk_order = [&met](const std::vector<std::pair<int, int>>& part) {
            auto at = met.begin();
            for (const auto& pair : part) {
                at = std::find(at, met.end(), pair);
                if (at == met.end())
                    return false;
            }
            return true;
        };
        QVERIFY(in_walk_order(in_room));
        QVERIFY(in_walk_order(spill));
        std::vector<std::pair<int, int>> kept = in_room;
        kept.insert(kept.end(), spill.begin(), spill.end());
        std::sort(kept.begin(), kept.end());
        std::sort(met.begin(), met.end());
        QCOMPARE(kept, met);
        QVERIFY(taken.bounds().isNull());
        QCOMPARE(taken.size(), boxes);
        pairs_after = 0;
        taken.each_meeting_pair([&](int, int) { ++pairs_after; });
        QCOMPARE(pairs_after, 0);
        taken.build(list, per_cell);
        pairs_again.clear();
        taken.each_meeting_pair([&](int i, int j) { pairs_again.push_back({i, j}); });
        std::sort(pairs_again.begin(), pairs_again.end());
        QCOMPARE(pairs_again, expected_pairs);
    }
};

}  // namespace

TARNIX_TEST(tst_spatial_index)
#include "tst_spatial_index.moc"
