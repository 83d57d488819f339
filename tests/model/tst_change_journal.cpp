// The change journal's promise to its readers: a reader that keeps up
// finds every entry after its cursor, in order, however many entries the
// journal has held before; one left too far behind is told it lost track.
#include "test_registry.h"

#include "model/change_journal.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <random>
#include <memory>
#include <utility>
#include <vector>

namespace {

class tst_change_journal : public QObject {
    Q_OBJECT
private slots:
    // A reader reads up to the end after `read` entries; `added` more
    // follow.  Whether the journal still names them all, and if so that it
    // hands exactly those, in order.
    void reader_behind_by_data()
    {
        constexpr int full = int(tuning::capacity);
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("named");
        // What the owner lets the ring widen to (hold_up_to); 0: nothing set.
        QTest::addColumn<int>("allowed");
        QTest::newRow("a few after") << 0 << 10 << true << 0;
        QTest::newRow("filled exactly") << 0 << full << true << 0;
        QTest::newRow("one past full, reader at the start") << 0 << full + 1 << false << 0;
        QTest::newRow("full passed, reader kept up") << full - 100 << 200 << true << 0;
        QTest::newRow("half behind after many") << 3 * full + 7 << full / 2 << true << 0;
        QTest::newRow("far behind after many") << 3 * full + 7 << 2 * full << false << 0;
        // The ring widens instead of dropping its older half, up to what is
        // allowed, and the entries keep their order across the widening.
        QTest::newRow("four times full, allowed") << 0 << 4 * full << true << 4 * full;
        QTest::newRow("past what is allowed") << 0 << 2 * full + 1 << false << 2 * full;
        QTest::newRow("widened after many, reader kept up")
            << 3 * full + 7 << 2 * full << true << 4 * full;
        QTest::newRow("allowing less than full changes nothing") << 0 << full << true << full / 4;
    }
    void reader_behind_by()
    {
        QFETCH(int, read);
        QFETCH(int, added);
        QFETCH(bool, named);
        QFETCH(int, allowed);
        change_journal journal;
        if (allowed > 0)
            journal.hold_up_to(std::size_t(allowed));
        object_data record(object_type::wire);
        int position = 0;
        for (; position < read; ++position)
            journal.add(change_journal::entry::object_list_edit(&record, position, true));
        const quint64 cursor = journal.end();
        for (; position < read + added; ++position)
            journal.add(change_journal::entry::object_list_edit(&record, position, true));
        QCOMPARE(journal.end(), cursor + quint64(added));
        QCOMPARE(journal.names_all_since(cursor), named);
        QList<int> handed;
        const bool told = journal.each_since(
            cursor, [&handed](const change_journal::entry& e) { handed.append(e.position); });
        QCOMPARE(told, named);
        if (!named) {
            QVERIFY(handed.isEmpty());
            return;
        }
        QCOMPARE(handed.size(), added);
        for (int k = 0; k < added; ++k)
            QCOMPARE(handed[k], read + k);
    }

    // A change the entries cannot name loses every reader, but not one that
    // reads from the end after it.
    void lost_track()
    {
        change_journal journal;
        object_data record(object_type::wire);
        journal.add(change_journal::entry::object_list_edit(&record, 0, true));
        const quint64 cursor = journal.end();
        journal.lose_track();
        QVERIFY(!journal.names_all_since(cursor));
        const quint64 after = journal.end();
        journal.add(change_journal::entry::object_list_edit(&record, 1, true));
        int handed = 0;
        QVERIFY(journal.each_since(after, [&handed](const change_journal::entry&) { ++handed; }));
        QCOMPARE(handed, 1);
    }

    // A pass's list edits handed over in any order: replayed one after the
    // other at the positions the entries name, they turn the list before the
    // pass into the list after it.
    void list_pass_replays_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("gone");
        QTest::addColumn<int>("added");
        QTest::newRow("removals only") << 1 << 30 << 9 << 0;
        QTest::newRow("inserts only") << 2 << 20 << 0 << 12;
        QTest::newRow("both") << 3 << 40 << 15 << 15;
        QTest::newRow("everything out, others in") << 4 << 10 << 10 << 7;
        QTest::newRow("into an empty list") << 5 << 0 << 0 << 6;
    }
    void list_pass_replays()
    {
        QFETCH(int, seed);
        QFETCH(int, length);
        QFETCH(int, gone);
        QFETCH(int, added);
        QRandomGenerator random{quint32(seed)};
        std::vector<std::unique_ptr<object_data>> pool;
        std::vector<object_data*> before;
        for (int i = 0; i < length + added; ++i)
            pool.push_back(std::make_unique<object_data>(object_type::wire));
        for (int i = 0; i < length; ++i)
            before.push_back(pool[std::size_t(i)].get());
        // Which go (by their positions before), where the others land.
        std::vector<int> order(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            order[std::size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(quint32(seed)));
        std::vector<std::pair<int, object_data*>> gone_at, added_at;
        for (int k = 0; k < gone; ++k)
            gone_at.emplace_back(order[std::size_t(k)], before[std::size_t(order[std::size_t(k)])]);
        std::vector<object_data*> after;
        for (int i = 0; i < length; ++i) {
            if (std::find(order.begin(), order.begin() + gone, i) == order.begin() + gone)
                after.push_back(before[std::size_t(i)]);
        }
        for (int k = 0; k < added; ++k) {
            const int at = int(random.bounded(quint32(after.size() + 1)));
            after.insert(after.begin() + at, pool[std::size_t(length + k)].get());
        }
        for (int p = 0; p < int(after.size()); ++p) {
            if (std::find(before.begin(), before.end(), after[std::size_t(p)]) == before.end())
                added_at.emplace_back(p, after[std::size_t(p)]);
        }
        std::shuffle(added_at.begin(), added_at.end(), std::mt19937(quint32(seed + 1)));

        change_journal journal;
        const quint64 cursor = journal.end();
        journal.add_list_pass(gone_at, added_at);
        std::vector<object_data*> replayed = before;
        QVERIFY(journal.each_since(cursor, [&](const change_journal::entry& e) {
            QCOMPARE(e.kind, change_journal::entry::object_listed);
            if (e.inserted) {
                QVERIFY(e.position >= 0 && e.position <= int(replayed.size()));
                replayed.insert(replayed.begin() + e.position, e.object);
            } else {
                QVERIFY(e.position >= 0 && e.position < int(replayed.size()));
                QCOMPARE(replayed[std::size_t(e.position)], e.object);
                replayed.erase(replayed.begin() + e.position);
            }
        }));
        QVERIFY(replayed == after);
    }
};

}  // namespace

TARNIX_TEST(tst_change_journal)
#include "tst_change_journal.moc"
