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
#include "model/list_edits.h"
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
        forget_edits();
        journal.each_since(numbered_at_, [this](const change_journal::entry& e) {
            if (e.kind != listed_kind())
                return;
            if (e.inserted)
                edits_.insert(e.position);
            else
                edits_.remove(e.position);
            named_.push_back(named(e));
        });
        if (edits_.size() > tuning::most_followed) {
            number(list, journal);
            forget_edits();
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

    void forget_edits()
    {
        edits_.clear();
        named_.clear();
    }

    // The record's position after the edits since the numbering, -1 when
    // it is not listed, unknown when the edits do not add up for it.  Between
    // the edits that name the record its position goes through the others
    // (list_edits), none of which may take it out; an insert of the record
    // finds it out of the list, a removal finds it where it goes out.
    int place_now(const Record* record) const
    {
        int p = record->place.numbering == tag_ ? record->place.at : -1;
        std::size_t from = 0;
        const std::size_t count = named_.size();
        for (std::size_t k = 0; k < count; ++k) {
            if (named_[k] != record)
                continue;
            if (p >= 0 && (p = edits_.through(p, from, k)) < 0)
                return unknown;  // another record left from its place
            const list_edits::edit& e = edits_.edits()[k];
            if (e.inserted) {
                if (p >= 0)
                    return unknown;  // listed twice now
                p = e.position;
            } else {
                if (p != e.position)
                    return unknown;  // it left a place it was not known at
                p = -1;
            }
            from = k + 1;
        }
        if (p >= 0 && (p = edits_.through(p, from, count)) < 0)
            return unknown;
        return p;
    }

    quint32 tag_ = 0;
    bool numbered_ = false;
    bool twice_ = false;
    quint64 numbered_at_ = 0;
    // The list edits since the numbering, and the record each names.
    list_edits edits_;
    std::vector<const Record*> named_;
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
