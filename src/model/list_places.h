// Where a few records stand in a long list, told without a pass over it.
//
// A list numbers its records now and then: each record keeps the position
// it had then (list_place), tagged with that numbering.  A look-up takes a
// record's position from there through the list's inserts and removals that
// the journal names since, and checks the answer against the list.  Whoever
// edits the list tells the journal, as the look-up grids need anyway; a
// change the journal cannot name makes the next look-up number afresh.
//
// The answer is exact or none: a record listed twice, a journal that does
// not add up, or a position that does not hold the record make find()
// decline, and the caller looks through the list itself.
#pragma once

#include "model/change_journal.h"
#include "model/records.h"
#include "model/tuning.h"

#include <QList>

#include <cstddef>
#include <vector>

template <typename Record>
class list_places {
public:
    // For each of the records its position in the list, or -1 when the list
    // does not hold it.  False (and `at` undefined) when that cannot be told
    // without a pass over the whole list, or (with most_steps) when taking
    // every record through the edits since the numbering would take more
    // than that many steps.
    bool find(const QList<Record*>& list, const change_journal& journal,
              const std::vector<const Record*>& records, std::vector<int>& at,
              std::size_t most_steps = std::size_t(-1))
    {
        at.clear();
        if (!numbered_ || !journal.names_all_since(numbered_at_))
            number(list, journal);
        edits_.clear();
        journal.each_since(numbered_at_, [this](const change_journal::entry& e) {
            if (e.kind == listed_kind())
                edits_.push_back({named(e), e.position, e.inserted});
        });
        if (edits_.size() > tuning::most_followed) {
            number(list, journal);
            edits_.clear();
        }
        if (twice_ || records.size() > most_steps / (edits_.size() + 1))
            return false;
        at.reserve(records.size());
        for (const Record* record : records) {
            const int p = place_now(record);
            if (p == unknown || (p >= 0 && (p >= list.size() || list.at(p) != record)))
                return false;
            at.push_back(p);
        }
        return true;
    }

private:
    static constexpr int unknown = -2;
    struct edit {
        const Record* record;
        int position;
        bool inserted;
    };

    static change_journal::entry::kind_code listed_kind();
    static const Record* named(const change_journal::entry& e);

    // Every record of the list takes its position under a new tag; a
    // record met twice means its places cannot be told apart.
    void number(const QList<Record*>& list, const change_journal& journal)
    {
        static quint32 numberings = 0;
        tag_ = ++numberings;
        twice_ = false;
        for (qsizetype i = 0; i < list.size(); ++i) {
            // Each record's place is written: those ahead are asked for
            // meanwhile.
            constexpr qsizetype ahead = 64;
            if (i + ahead < list.size() && list.at(i + ahead) != nullptr)
                __builtin_prefetch(&list.at(i + ahead)->place, 1);
            Record* record = list.at(i);
            if (record == nullptr)
                continue;
            twice_ = twice_ || record->place.numbering == tag_;
            record->place.set(qint32(i), tag_);
        }
        numbered_ = true;
        numbered_at_ = journal.end();
    }

    // The record's position after the edits since the numbering, -1 when
    // it is not listed, unknown when the edits do not add up for it.  An
    // insert at or below a position moves it up; a removal below moves it
    // down; a removal at it must be the record's own.
    int place_now(const Record* record) const
    {
        int p = record->place.numbering == tag_ ? record->place.at : -1;
        for (const edit& e : edits_) {
            if (e.inserted) {
                if (e.record == record) {
                    if (p >= 0)
                        return unknown;  // listed twice now
                    p = e.position;
                } else if (p >= e.position) {
                    ++p;
                }
            } else if (p == e.position) {
                if (e.record != record)
                    return unknown;
                p = -1;
            } else if (e.record == record) {
                return unknown;  // it left a place it was not known at
            } else if (p > e.position) {
                --p;
            }
        }
        return p;
    }

    quint32 tag_ = 0;
    bool numbered_ = false;
    bool twice_ = false;
    quint64 numbered_at_ = 0;
    std::vector<edit> edits_;
};

template <>
inline change_journal::entry::kind_code list_places<object_data>::listed_kind()
{
    return change_journal::entry::object_listed;
}
template <>
inline const object_data* list_places<object_data>::named(const change_journal::entry& e)
{
    return e.object;
}
template <>
inline change_journal::entry::kind_code list_places<node_data>::listed_kind()
{
    return change_journal::entry::node_listed;
}
template <>
inline const node_data* list_places<node_data>::named(const change_journal::entry& e)
{
    return e.node;
}
