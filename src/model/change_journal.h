// What changed in one document, in order, for whoever keeps something derived
// from its objects and nodes (the paint's look-up grids, the node grid of the
// pads, the places of the listed records, the table of node points, the
// copper islands and the ratsnest) up to date by what changed instead of by
// the whole document.
//
// Each scene owns one journal.  Its objects and nodes carry the journal's
// number (object_data::journal, node_data::journal), set when they join its
// lists, so that an update of an object's geometry, a terminal put on a
// node, a node moved, a pad's net changed or an island field written lands
// in the journal of the document that holds it, whichever document is
// current.  A reader keeps a cursor (the end() it read up to), walks the
// entries after it with each_since, and builds what it keeps afresh when the
// journal has lost track since (a change it cannot name, such as a layer
// changed in place, or more entries than it holds).
#pragma once

#include "model/records.h"
#include "model/tuning.h"

#include <QRect>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

class change_journal {
public:
    // One change.  Only the constructors below make entries; each kind
    // fills the fields it names.
    struct entry {
        enum kind_code : quint8 {
            geometry,       // object, box (before the update), moved, box_changed
            object_listed,  // object, position, inserted, box, layer, island_then
            node_listed,    // node, position, inserted, where (the node's point then)
            terminal,       // node, object: its terminal became the object (or none)
            island_write,   // island fields were written by someone else than the numbering
            pad_net,        // node, object: the net of a pad's node changed (object the pad)
            node_point,     // node, where, moved_to: the node moved
        };
        // An update of the object's geometry; box is its box before.  moved:
        // by a translation follower (its sizes, shape and pen width stay).
        static entry geometry_update(object_data* object, const QRect& before, bool moved);
        // The object went into the scene's list at position, or left it
        // from there; its box, layer and island are taken as they are now.
        static entry object_list_edit(object_data* object, int position, bool inserted);
        // The node went into the view's node list at position, or left it;
        // its point is taken as it is now.
        static entry node_list_edit(node_data* node, int position, bool inserted);
        // The node moved from before to where it is now.
        static entry node_point_change(node_data* node, const QPoint& before);
        // Taken after the change: object is the node's terminal now.
        static entry terminal_change(node_data* node);
        static entry pad_net_change(node_data* node);
        static entry island_fields_written();

        kind_code kind;
        bool moved = false;
        bool box_changed = false;  // a geometry update that changed the box
        bool inserted = false;
        quint8 layer = 0;
        int position = -1;
        int island_then = 0;
        object_data* object = nullptr;
        node_data* node = nullptr;
        QRect box;
        // A node's point: where it stood when it went into or out of the
        // list, or before it moved, and where it moved to.
        QPoint where;
        QPoint moved_to;

    private:
        explicit entry(kind_code k) : kind(k) {}
    };

    change_journal();
    ~change_journal();
    change_journal(const change_journal&) = delete;
    change_journal& operator=(const change_journal&) = delete;

    // The number objects and nodes of this journal's document carry.
    quint8 number() const { return number_; }
    // Marks the object or node as this document's.
    void adopt(object_data* object) const;
    void adopt(node_data* node) const;

    // Lets the ring grow to hold about this many entries (never fewer than
    // the capacity) before the older half goes: an edit of a block of a
    // large document (a turn of a thousand objects makes some four thousand
    // entries) stays cheaper to follow than a rebuild of what is derived
    // from the whole document.
    void hold_up_to(std::size_t entries) { most_held_ = entries; }

    void add(const entry& e);
    // The list edits of one pass over one list (the scene's objects or the
    // view's nodes), as its writer knows them, each in any order: the records
    // that left the list at their positions before the pass, and those that
    // went in at their positions after it.  The entries name each edit at a
    // position of the list as the edits before it left it (the removals from
    // the last down, then the inserts ascending), as every reader takes them.
    template <typename Record>
    void add_list_pass(std::vector<std::pair<int, Record*>> gone,
                       std::vector<std::pair<int, Record*>> added);
    // A change the entries cannot name: every reader builds afresh.
    void lose_track();

    // The cursor after the last entry.
    quint64 end() const { return seq_; }
    // Whether every change after the cursor is in the journal.
    bool names_all_since(quint64 cursor) const { return cursor >= floor_ && cursor <= seq_; }
    // Hands take(entry) every entry after the cursor, in order; false (and
    // nothing handed) when the journal has lost track since.
    template <typename Take>
    bool each_since(quint64 cursor, Take take) const
    {
        if (!names_all_since(cursor))
            return false;
        // The entry numbered n + 1 stands at n modulo the ring's size.
        const std::size_t size = entries_.size();
        for (quint64 n = cursor; n < seq_; ++n)
            take(entries_[std::size_t(n % size)]);
        return true;
    }

    // Adds the entry to the journal whose number the record carries;
    // nothing for 0 (the record belongs to no document).  The journals that
    // share the overflow number cannot tell which of them holds the record:
    // each of them loses track instead.
    static void add_to(quint8 number, const entry& e);

private:
    static entry list_edit(object_data* object, int position, bool inserted)
    {
        return entry::object_list_edit(object, position, inserted);
    }
    static entry list_edit(node_data* node, int position, bool inserted)
    {
        return entry::node_list_edit(node, position, inserted);
    }

    // A ring of tuning::capacity entries or a power of two times it (empty
    // until the first entry), holding the entries numbered floor_ + 1 to seq_.
    std::vector<entry> entries_;
    std::size_t most_held_ = tuning::capacity;
    quint64 seq_ = 0;
    // Every change up to this cursor has left the journal.
    quint64 floor_ = 0;
    quint8 number_ = 0;
};

template <typename Record>
void change_journal::add_list_pass(std::vector<std::pair<int, Record*>> gone,
                                   std::vector<std::pair<int, Record*>> added)
{
    const auto by_position = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(gone.begin(), gone.end(), by_position);
    for (auto g = gone.rbegin(); g != gone.rend(); ++g)
        add(list_edit(g->second, g->first, false));
    std::sort(added.begin(), added.end(), by_position);
    for (const auto& [position, record] : added)
        add(list_edit(record, position, true));
}

// An island write by anyone but the numbering that keeps the islands: told
// to the journals of the objects it wrote (one entry for each journal).
template <typename List>
void note_island_writes(const List& written)
{
    quint8 last = 0;
    for (const object_data* o : written) {
        if (o->journal != last) {
            last = o->journal;
            change_journal::add_to(last, change_journal::entry::island_fields_written());
        }
    }
}
