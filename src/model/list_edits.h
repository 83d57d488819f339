// Where the entries of a list go through a run of inserts and removals, each
// at a position of the list as the edits before it left it: the one
// translator of list positions through edits.  The look-up grids follow the
// journal's list edits through it (a few noted, many in one pass), and the
// places of the records take a record's numbered position through it.
//
// Two ways to ask, with the same answers: through() takes one position
// through a stretch of the edits (a few edits, or the edits made after an
// entry came); now() answers for every position ahead of all the edits
// from the edits folded into runs of entries, once, for many questions.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <limits>
#include <vector>

class list_edits {
public:
    // `count` entries went in from `position` on, or went out from there.
    struct edit {
        int position;
        int count;
        bool inserted;
    };

    // Forgets every edit: every position stays where it is.
    void clear();
    void insert(int position, int count = 1);
    void remove(int position, int count = 1);
    bool empty() const { return edits_.empty(); }
    std::size_t size() const { return edits_.size(); }
    // The edits in the order they came.
    const std::vector<edit>& edits() const { return edits_; }

    // Position p of the list as edit `from` found it, after the edits from
    // `from` up to (not including) `to`; -1 when one of them took it out,
    // and then *taken_by, when given, is that edit.
    int through(int p, std::size_t from, std::size_t to, std::size_t* taken_by = nullptr) const;
    int through(int p, std::size_t from = 0) const { return through(p, from, edits_.size()); }

    // Every entry before this position ahead of the edits stays where it is.
    int unmoved_below() const;
    // The position now of the entry that stood at `before` ahead of the
    // edits; -1 when it went out.  Quickest asked in ascending order.
    int now(int before) const;
    // Whether every entry that stood from `first` to `last` ahead of the
    // edits is still there, each moved by the same `shift`.
    bool moved_alike(int first, int last, int& shift) const;
    // Calls f(edit, position) for every entry that went in and is still
    // there, in ascending position: the number of its insert among the
    // edits (from 0) and its position now.
    template <class F>
    void each_inserted(F f) const;

private:
    // The list as the edits leave it, in runs: `count` entries that stood
    // from `from` on ahead of the edits, or (from < 0) the one entry that
    // went in by edit -from - 1.  Folded from the edits on first use.
    struct run {
        int from;
        int count;
    };
    void fold() const;
    void fold_insert(int position, int edit) const;
    void fold_remove(int position) const;
    // The run holding position p now (runs_.size() when none does), and
    // where it starts.
    std::size_t run_at(qint64 p, qint64& start) const;
    // now() past the run of the last answer.
    int now_searched(int before) const;
    // The runs of entries from ahead of the edits, where each starts now.
    void place_runs() const;

    std::vector<edit> edits_;
    mutable std::vector<run> runs_;
    mutable std::size_t folded_ = 0;  // the edits folded into runs_
    struct placed {
        int from;
        int count;
        int at;
    };
    mutable std::vector<placed> placed_;
    mutable bool placed_valid_ = false;
    mutable std::size_t hint_ = 0;
};

inline int list_edits::through(int p, std::size_t from, std::size_t to, std::size_t* taken_by) const
{
    for (std::size_t k = from; k < to && p >= 0; ++k) {
        const edit& e = edits_[k];
        if (e.position > p)
            continue;
        if (e.inserted) {
            p += e.count;
        } else if (p - e.position < e.count) {
            if (taken_by != nullptr)
                *taken_by = k;
            return -1;
        } else {
            p -= e.count;
        }
    }
    return p;
}

inline int list_edits::unmoved_below() const
{
    fold();
    if (edits_.empty())
        return std::numeric_limits<int>::max();
    return runs_.front().from == 0 ? runs_.front().count : 0;
}

inline int list_edits::now(int before) const
{
    if (before < unmoved_below())
        return before;
    // Asked in ascending order, the answer is mostly in the run of the last.
    if (placed_valid_ && hint_ < placed_.size()) {
        const placed& r = placed_[hint_];
        if (r.from <= before && before - r.from < r.count)
            return r.at + (before - r.from);
    }
    return now_searched(before);
}

template <class F>
void list_edits::each_inserted(F f) const
{
    fold();
    qint64 at = 0;
    for (const run& r : runs_) {
        if (r.from < 0)
            f(-r.from - 1, static_cast<int>(at));
        at += r.count;
    }
}
