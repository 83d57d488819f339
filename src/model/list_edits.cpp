/*
 * Edits are only appended by insert() and remove(); the work waits until a question is asked.
 * fold() then replays the new ones into runs_, which describes the whole current list, and
 * place_runs() derives placed_ from it: the surviving original runs with their present start.
 * now_searched() and moved_alike() answer from placed_, with hint_ remembering the last run used.
 * The const methods change these mutable caches, so concurrent questions on one object need
 * outside locking.
 */
#include "model/list_edits.h"

#include <algorithm>
#include <iterator>

void list_edits::clear()
{
    edits_.clear();
    runs_.clear();
    folded_ = 0;
    placed_valid_ = false;
}

void list_edits::insert(int position, int count)
{
    edits_.push_back({position, count, true});
    placed_valid_ = false;
}

void list_edits::remove(int position, int count)
{
    edits_.push_back({position, count, false});
    placed_valid_ = false;
}

void list_edits::fold() const
{
    // The original list length is unknown here, so one run of the largest int stands for it.
    if (runs_.empty())
        runs_.assign(1, {0, std::numeric_limits<int>::max()});
    // folded_ persists between calls, so edits added after a question are folded onto the existing
    // runs without replaying the earlier ones.
    for (; folded_ < edits_.size(); ++folded_) {
        const edit& e = edits_[folded_];
        // Inserted entries take successive positions, but a removal repeats the same position
        // because the next entry moves up into it.
        for (int k = 0; k < e.count; ++k) {
            if (e.inserted)
                fold_insert(e.position + k, int(folded_));
            else
                fold_remove(e.position);
        }
        placed_valid_ = false;
    }
}

std::size_t list_edits::run_at(qint64 p, qint64& start) const
{
    // 64 bits are needed: the first run alone can hold the largest int, and inserts add to that.
    start = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (p < start + runs_[i].count)
            return i;
        start += runs_[i].count;
    }
    return runs_.size();
}

void list_edits::fold_insert(int position, int edit) const
{
    qint64 start = 0;
    std::size_t i = run_at(position, start);
    if (i < runs_.size() && position > start) {
        // Inside a run of entries from ahead of the edits (one that went in
        // is a run of one): it splits around the new entry.
        const run whole = runs_[i];
        // Inserting at 4 into {0, 10} as edit 0 gives {0, 4}, {-1, 1}, {4, 6}.
        const int head = static_cast<int>(position - start);
        runs_[i].count = head;
        runs_.insert(runs_.begin() + std::ptrdiff_t(i) + 1,
                     {whole.from + head, whole.count - head});
        ++i;
    }
    runs_.insert(runs_.begin() + std::ptrdiff_t(i), {-1 - edit, 1});
}

void list_edits::fold_remove(int position) const
{
    qint64 start = 0;
    const std::size_t i = run_at(position, start);
    if (i == runs_.size())
        return;
    const run whole = runs_[i];
    if (whole.from < 0 || whole.count == 1) {
        runs_.erase(runs_.begin() + std::ptrdiff_t(i));
        return;
    }
    // Removing position 2 from {0, 4} gives head 2 and tail 1, so {0, 2} and {3, 1} remain.
    const int head = static_cast<int>(position - start);
    const int tail = whole.count - head - 1;
    if (head == 0) {
        runs_[i] = {whole.from + 1, tail};
    } else {
        runs_[i].count = head;
        if (tail > 0)
            runs_.insert(runs_.begin() + std::ptrdiff_t(i) + 1, {whole.from + head + 1, tail});
    }
}

void list_edits::place_runs() const
{
    fold();
    if (placed_valid_)
        return;
    placed_.clear();
    qint64 at = 0;
    for (const run& r : runs_) {
        if (r.from >= 0)
            placed_.push_back({r.from, r.count, static_cast<int>(at)});
        at += r.count;
    }
    placed_valid_ = true;
    hint_ = 0;
}

int list_edits::now_searched(int before) const
{
    place_runs();
    const auto holds = [before](const placed& r) {
        return r.from <= before && qint64(before) < qint64(r.from) + r.count;
    };
    const auto at = [before](const placed& r) { return r.at + (before - r.from); };
    // Asked in ascending order, the answer is in the run of the last one or
    // the next.
    for (std::size_t k = hint_; k < placed_.size() && k < hint_ + 2; ++k) {
        if (holds(placed_[k])) {
            hint_ = k;
            return at(placed_[k]);
        }
    }
    // Surviving entries never change their relative order, so placed_ is sorted by from and can be
    // searched by halves.
    const auto after = std::upper_bound(placed_.begin(), placed_.end(), before,
                                        [](int b, const placed& r) { return b < r.from; });
    if (after == placed_.begin() || !holds(*(after - 1)))
        return -1;
    hint_ = std::size_t(after - placed_.begin()) - 1;
    return at(placed_[hint_]);
}

bool list_edits::moved_alike(int first, int last, int& shift) const
{
    const int unmoved = unmoved_below();
    shift = 0;
    if (last < unmoved)
        return true;
    // The run from the start ends at unmoved: what comes after is in others.
    if (first < unmoved || now(first) < 0)
        return false;
    // now() leaves the hint on the run that holds `first`.
    const placed& r = placed_[hint_];
    // Crossing the end of a run means an entry was removed or inserted between first and last.
    if (qint64(last) >= qint64(r.from) + r.count)
        return false;
    shift = r.at - r.from;
    return true;
}
