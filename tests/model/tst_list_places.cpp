// Places of records in a list: after any run of journaled inserts and
// removals, a look-up either answers exactly what a search of the list
// finds (the position of each record, -1 for one not listed) or declines.
// It must decline for a record listed twice, and must answer otherwise.
#include "test_registry.h"

#include "model/change_journal.h"
#include "model/list_places.h"
#include "model/records.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <memory>
#include <vector>

namespace {

struct places_fixture {
    places_fixture()
    {
        for (int r = 0; r < 8; ++r)
            pool.push_back(std::make_unique<object_data>(object_type::wire));
    }
    void insert(int record, int at)
    {
        list.insert(at, pool[std::size_t(record)].get());
        journal.add(change_journal::entry::object_list_edit(list.at(at), at, true));
    }
    void remove_at(int at)
    {
        object_data* gone = list.takeAt(at);
        journal.add(change_journal::entry::object_list_edit(gone, at, false));
    }
    // Every record of the pool looked up; false when a look-up answered
    // other than the search (with what differed in `why`).  `answered`
    // tells whether the look-up answered at all.
    bool look_up(bool& answered, QString& why)
    {
        std::vector<const object_data*> records;
        for (const auto& r : pool)
            records.push_back(r.get());
        std::vector<int> at;
        answered = places.find(list, journal, records, at);
        if (!answered)
            return true;
        for (std::size_t k = 0; k < records.size(); ++k) {
            const int searched = int(list.indexOf(const_cast<object_data*>(records[k])));
            if (at[k] != searched) {
                why = QStringLiteral("record %1 at %2, the list has it at %3")
                          .arg(k)
                          .arg(at[k])
                          .arg(searched);
                return false;
            }
        }
        return true;
    }

    std::vector<std::unique_ptr<object_data>> pool;
    QList<object_data*> list;
    change_journal journal;
    list_places<object_data> places;
};

class tst_list_places : public QObject {
    Q_OBJECT
private slots:
    // A script of steps: "+r@p" record r goes in at p; "-p" the record at p
    // goes out; "L" the journal loses track; "cr" a new record, a copy of
    // r (the next number of the pool); "=r>s" record s is assigned from r;
    // "?" every record is looked up.  The last look-up must answer or
    // decline as `answered` says; every answer must be the search's.
    void answers_as_a_search_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("answered");
        QTest::newRow("inserts at the front and the end") << "+0@0 +1@1 +2@0 ? +3@3 +4@0 ?" << true;
        QTest::newRow("removal at the very place")
            << "+0@0 +1@1 +2@2 +3@3 ? -1 ? -0 ? -1 ?" << true;
        QTest::newRow("removal below and above") << "+0@0 +1@1 +2@2 +3@3 ? -0 -2 ?" << true;
        QTest::newRow("out and back in elsewhere") << "+0@0 +1@1 +2@2 ? -0 +0@2 ?" << true;
        QTest::newRow("in and out again before a look-up") << "+0@0 ? +1@0 -0 +2@1 ?" << true;
        QTest::newRow("never listed") << "+0@0 ?" << true;
        QTest::newRow("listed twice since the numbering") << "+0@0 +1@1 ? +0@2 ?" << false;
        QTest::newRow("listed twice at the numbering") << "+0@0 +0@1 L ?" << false;
        QTest::newRow("twice, then once again and numbered") << "+0@0 +1@1 +0@2 ? -2 L ?" << true;
        QTest::newRow("lost track numbers afresh") << "+0@0 +1@1 ? L -0 +2@0 ?" << true;
        QTest::newRow("a copy starts unlisted") << "+0@0 +1@1 ? c0 ?" << true;
        QTest::newRow("a copy goes in before its original") << "+0@0 +1@1 ? c1 +8@0 ?" << true;
        QTest::newRow("assigning keeps the own place") << "+0@0 +1@1 ? =0>2 ? =2>1 ?" << true;
    }
    void answers_as_a_search()
    {
        QFETCH(QString, script);
        QFETCH(bool, answered);
        places_fixture f;
        bool last_answered = false;
        for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
            const QChar op = step.at(0);
            if (op == '+') {
                const QStringList parts = step.mid(1).split('@');
                f.insert(parts[0].toInt(), parts[1].toInt());
            } else if (op == '-') {
                f.remove_at(step.mid(1).toInt());
            } else if (op == 'L') {
                f.journal.lose_track();
            } else if (op == 'c') {
                f.pool.push_back(std::make_unique<object_data>(*f.pool[step.mid(1).toUInt()]));
            } else if (op == '=') {
                const QStringList parts = step.mid(1).split('>');
                *f.pool[parts[1].toUInt()] = *f.pool[parts[0].toUInt()];
            } else {
                QString why;
                QVERIFY2(f.look_up(last_answered, why), qPrintable(step + ": " + why));
            }
        }
        QCOMPARE(last_answered, answered);
    }

    // Long runs of random edits: past the edits one numbering follows, past
    // what the journal holds, with look-ups between.  A record is never
    // listed twice, so every look-up answers.
    void random_runs_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("edits");
        QTest::addColumn<int>("between");  // edits between look-ups
        QTest::addColumn<int>("filler");   // other journal entries per edit
        QTest::newRow("short runs") << 1 << 400 << 3 << 0;
        QTest::newRow("past the followed edits") << 2 << 2400 << 1100 << 0;
        QTest::newRow("past the journal") << 3 << 600 << 100 << 40;
        QTest::newRow("every edit") << 4 << 300 << 1 << 1;
    }
    void random_runs()
    {
        QFETCH(int, seed);
        QFETCH(int, edits);
        QFETCH(int, between);
        QFETCH(int, filler);
        places_fixture f;
        QRandomGenerator random{quint32(seed)};
        std::vector<int> out;  // pool records not listed
        for (int r = 0; r < 8; ++r)
            out.push_back(r);
        for (int r = 8; r < 40; ++r) {
            f.pool.push_back(std::make_unique<object_data>(object_type::wire));
            out.push_back(r);
        }
        object_data other(object_type::wire);
        for (int e = 1; e <= edits; ++e) {
            const bool insert = !out.empty() && (f.list.isEmpty() || random.bounded(5) < 3);
            if (insert) {
                const std::size_t k = random.bounded(quint32(out.size()));
                f.insert(out[k], int(random.bounded(quint32(f.list.size() + 1))));
                out.erase(out.begin() + std::ptrdiff_t(k));
            } else {
                const int at = int(random.bounded(quint32(f.list.size())));
                const object_data* gone = f.list.at(at);
                f.remove_at(at);
                for (std::size_t r = 0; r < f.pool.size(); ++r) {
                    if (f.pool[r].get() == gone)
                        out.push_back(int(r));
                }
            }
            for (int k = 0; k < filler; ++k)
                f.journal.add(change_journal::entry::geometry_update(&other, QRect(), true));
            if (e % between == 0) {
                bool answered = false;
                QString why;
                QVERIFY2(f.look_up(answered, why), qPrintable(QString::number(e) + ": " + why));
                QVERIFY2(answered, qPrintable(QString::number(e)));
            }
        }
    }
};

}  // namespace

TARNIX_TEST(tst_list_places)
#include "tst_list_places.moc"
