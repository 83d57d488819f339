#include "canvas/myGraphicsScene.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <type_traits>
#include <utility>

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "model/geometry.h"
#include "model/record_set.h"
#include "model/records.h"
#include "model/tuning.h"
#include "model/vector_font.h"

myGraphicsScene::myGraphicsScene(QObject* parent) : QGraphicsScene(parent)
{
    // The scene holds no items, so the toolkit's item index would be dead weight.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    // The first look-up builds the index.
    derived_.journal.lose_track();
}

myGraphicsScene::~myGraphicsScene() { delete_all_objects(); }

namespace {

using tuning::few_inserts;
using tuning::most_named_edits;

// Whether a record of a long list is one of those given: a few are told
// apart by a bit test first, more by one bit per 16 bytes of the addresses
// they span when that takes less room than a table, else by one probe of an
// open-addressed table of at least twice their number of slots (a pass over
// a long list makes one look-up per listed record, and the bits or the
// table stay small and flat).
template <typename Pointer>
class gone_test {
    using record = std::remove_const_t<std::remove_pointer_t<Pointer>>;
    // No two records share 16 bytes of addresses.
    static_assert(sizeof(record) >= 16);

public:
    template <typename Iterator>
    gone_test(Iterator first, Iterator last)
    {
        // Records made together lie together in memory: most of a long list
        // falls outside the addresses of those given.
        for (Iterator it = first; it != last; ++it) {
            const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(*it);
            lowest_ = std::min(lowest_, at);
            highest_ = std::max(highest_, at);
        }
        const std::size_t count = std::size_t(std::distance(first, last));
        if (count <= 16) {
            few_ = record_set<record>(std::vector<const record*>(first, last));
            return;
        }
        int bits = 5;
        while ((std::size_t(1) << bits) < 2 * count)
            ++bits;
        // Records made one after another (the parts of footprints, a
        // paste) lie at most a few hundred bytes apart, and a list that
        // keeps the order they were made in reads the bits in order.
        const std::uintptr_t span_words = ((highest_ - lowest_) >> 4) / 64 + 1;
        if (span_words < (std::uintptr_t(1) << bits)) {
            marks_.assign(std::size_t(span_words), 0);
            for (; first != last; ++first) {
                const std::uintptr_t offset =
                    (reinterpret_cast<std::uintptr_t>(*first) - lowest_) >> 4;
                marks_[offset >> 6] |= std::uint64_t(1) << (offset & 63);
            }
            return;
        }
        shift_ = 64 - bits;
        slots_.assign(std::size_t(1) << bits, nullptr);
        for (; first != last; ++first) {
            const record* p = *first;
            if (p == nullptr) {
                null_gone_ = true;
                continue;
            }
            std::size_t at = slot_of(p);
            while (slots_[at] != nullptr && slots_[at] != p)
                at = (at + 1) & (slots_.size() - 1);
            slots_[at] = p;
        }
    }
    bool operator()(Pointer p) const
    {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        if (address < lowest_ || address > highest_)
            return false;
        if (!marks_.empty()) {
            const std::uintptr_t offset = (address - lowest_) >> 4;
            return (marks_[offset >> 6] >> (offset & 63) & 1) != 0;
        }
        if (slots_.empty())
            return few_.contains(p);
        if (p == nullptr)
            return null_gone_;
        for (std::size_t at = slot_of(p);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == p)
                return true;
            if (slots_[at] == nullptr)
                return false;
        }
    }

private:
    std::size_t slot_of(const record* p) const
    {
        return std::size_t(
            (std::uint64_t(reinterpret_cast<std::uintptr_t>(p)) * 0x9e3779b97f4a7c15ull) >> shift_);
    }

    record_set<record> few_;
    std::vector<std::uint64_t> marks_;
    std::vector<const record*> slots_;
    int shift_ = 64;
    bool null_gone_ = false;
    std::uintptr_t lowest_ = std::numeric_limits<std::uintptr_t>::max();
    std::uintptr_t highest_ = 0;
};

}  // namespace

namespace {

// A record back from an undo command may carry a mark set before it left
// (a route's wire): only a pass over the lists clears it.
void note_marks_brought_in(const myGraphicsScene* scene, object_data* const* begin,
                           object_data* const* end)
{
    if (std::none_of(begin, end, [](const object_data* o) { return o->highlighted; }))
        return;
    if (myGraphicsView* const view = view_of(scene))
        view->marks_unknown = true;
}

// Once a glyph was saved, the records that come into the list (back from
// an undo command, or copies of the clipboard's) are measured again with the
// font as it is: whoever held them kept the boxes of the glyph before.
void measure_with_edited_font(const myGraphicsScene* scene, object_data* const* begin,
                              object_data* const* end)
{
    if (!vector_font_edited || begin == end)
        return;
    myGraphicsView* const view = view_of(scene);
    if (view == nullptr)
        return;
    const as_current_view measured_as(view);
    for (auto object = begin; object != end; ++object)
        update_font_geometry(*object);
}

}  // namespace

void myGraphicsScene::insert_object_by_layer(object_data* object)
{
    settle_list();
    QList<object_data*>& objects = listed();
    const quint8 layer = object->layerfrom;
    qsizetype at = objects.size();
    if (derived_.layer_order_intact) {
        // In an ordered list the first object of a lower layer is found by
        // bisection; a file of many objects then opens in n log n.
        const auto place = std::partition_point(
            objects.begin(), objects.end(), [layer](const object_data* listed) {
                return listed == nullptr || listed->layerfrom >= layer;
            });
        at = place - objects.begin();
    } else {
        for (qsizetype i = 0; i < objects.size(); ++i) {
            const object_data* listed = objects.at(i);
            if (listed != nullptr && listed->layerfrom < layer) {
                at = i;
                break;
            }
        }
    }
    objects.insert(at, object);
    derived_.journal.adopt(object);
    derived_.journal.add(change_journal::entry::object_list_edit(object, int(at), true));
    measure_with_edited_font(this, &object, &object + 1);
    note_marks_brought_in(this, &object, &object + 1);
}

void myGraphicsScene::change_object_layers(object_data* object, quint8 from, quint8 to,
                                           layer_place place)
{
    if (place == layer_place::by_layer) {
        remove_object(object);
        object->layerfrom = from;
        object->layerto = to;
        insert_object_by_layer(object);
        return;
    }
    if (object->layerfrom != from) {
        // What is deferred goes in first: where it lands depends on the
        // layers as they were.
        settle_list();
        derived_.layer_order_intact = false;
        derived_.journal.lose_track();
    }
    object->layerfrom = from;
    object->layerto = to;
}

namespace {

// Takes every occurrence of the `count` records from `gone` on out of the
// list, the rest keeping their order, and tells the journal the removals.
template <typename Record>
void take_gone(QList<Record*>& list, change_journal& journal, list_places<Record>& places,
               const Record* const* gone, std::size_t count)
{
    if (count == 0)
        return;
    const Record* const* const gone_end = gone + count;
    // The positions that go, ascending: from the records' places, else by
    // a test of every listed record.
    std::vector<int> at;
    const bool placed =
        count <= tuning::most_asked && std::find(gone, gone_end, nullptr) == gone_end
        && places.find(list, journal, std::vector<const Record*>(gone, gone_end), at);
    if (placed) {
        at.erase(std::remove(at.begin(), at.end(), -1), at.end());
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
        if (at.empty())
            return;
    }
    // The positions that went, up to as many as the journal is told one by
    // one; past that they are only counted.
    std::vector<std::pair<int, Record*>> went;
    std::size_t taken = 0;
    Record** listed = list.data();
    qsizetype kept = 0;
    if (placed) {
        // What lies between two that go moves down as a block.
        went.reserve(at.size());
        taken = at.size();
        kept = at.front();
        for (std::size_t k = 0; k < at.size(); ++k) {
            went.emplace_back(at[k], listed[at[k]]);
            const qsizetype end = k + 1 < at.size() ? at[k + 1] : list.size();
            std::move(listed + at[k] + 1, listed + end, listed + kept);
            kept += end - at[k] - 1;
        }
    } else {
        const gone_test<const Record*> is_gone(gone, gone_end);
        for (qsizetype i = 0; i < list.size(); ++i) {
            Record* record = listed[i];
            if (!is_gone(record))
                listed[kept++] = record;
            else if (++taken <= most_named_edits)
                went.emplace_back(int(i), record);
        }
    }
    if (taken == 0)
        return;
    list.resize(kept);
    if (taken > most_named_edits) {
        journal.lose_track();
        return;
    }
    journal.add_list_pass(std::move(went), {});
}

}  // namespace

void myGraphicsScene::take_gone_objects(const object_data* const* gone, std::size_t count)
{
    take_gone(listed(), derived_.journal, derived_.object_places, gone, count);
}

void myGraphicsScene::remove_object(object_data* object)
{
    settle_list();
    const object_data* const gone[] = {object};
    take_gone_objects(gone, 1);
}

void myGraphicsScene::remove_objects(const QSet<object_data*>& gone)
{
    settle_list();
    const std::vector<const object_data*> listed(gone.cbegin(), gone.cend());
    take_gone_objects(listed.data(), listed.size());
}

void myGraphicsScene::insert_objects_by_layer(const QList<object_data*>& added)
{
    // In a list of non-increasing layers without null entries each insert
    // lands at the end of the run of its layer: the result is the stable
    // merge of the list with the new objects sorted by layer, the listed
    // objects first where layers are equal.  Any other list, and a few
    // objects, take the inserts one by one.
    settle_list();
    QList<object_data*>& objects = listed();
    if (std::size_t(added.size()) <= few_inserts) {
        for (object_data* object : added)
            insert_object_by_layer(object);
        return;
    }
    // Known to be ordered and to hold no null entry, the list is taken as
    // it is; otherwise its order is checked.
    bool ordered = derived_.layer_order_intact && !may_hold_null_;
    for (qsizetype i = 0; !derived_.layer_order_intact && i < objects.size(); ++i) {
        prefetch_ahead(objects, i);
        const object_data* listed = objects.at(i);
        ordered =
            listed != nullptr && (i == 0 || objects.at(i - 1)->layerfrom >= listed->layerfrom);
        if (!ordered)
            break;
    }
    if (!ordered) {
        for (object_data* object : added)
            insert_object_by_layer(object);
        return;
    }
    for (object_data* object : added)
        derived_.journal.adopt(object);
    // Sorted by counting: one bucket per layer value, highest first, each in
    // the order given.
    qsizetype next[256] = {};
    for (const object_data* object : added)
        ++next[object->layerfrom];
    qsizetype at = 0;
    for (int layer = 255; layer >= 0; --layer) {
        const qsizetype count = next[layer];
        next[layer] = at;
        at += count;
    }
    QList<object_data*> incoming(added.size());
    for (object_data* object : added)
        incoming[next[object->layerfrom]++] = object;
    // The stable merge, the listed objects first where layers are equal, in
    // place from the back: the end of each layer's run found by bisection,
    // only what lies after the first new object moved.  Where the new ones
    // land is noted for the journal.
    const bool named = std::size_t(added.size()) <= most_named_edits;
    std::vector<std::pair<int, object_data*>> landed;
    const qsizetype listed_count = objects.size();
    objects.resize(listed_count + incoming.size());
    object_data** list = objects.data();
    qsizetype listed_end = listed_count;  // the listed objects not moved yet
    qsizetype into = objects.size();      // where the moved ones begin
    for (qsizetype k = incoming.size() - 1; k >= 0; --k) {
        object_data* object = incoming[k];
        const quint8 layer = object->layerfrom;
        const qsizetype end =
            std::partition_point(list, list + listed_end,
                                 [layer](const object_data* o) { return o->layerfrom >= layer; })
            - list;
        std::move_backward(list + end, list + listed_end, list + into);
        into -= listed_end - end;
        listed_end = end;
        list[--into] = object;
        if (named)
            landed.emplace_back(int(into), object);
    }
    measure_with_edited_font(this, added.constData(), added.constData() + added.size());
    note_marks_brought_in(this, added.constData(), added.constData() + added.size());
    if (!named) {
        derived_.journal.lose_track();
        return;
    }
    derived_.journal.add_list_pass<object_data>({}, std::move(landed));
}

void myGraphicsScene::insert_objects_later(const QList<object_data*>& added)
{
    if (!later_out_.empty() || !later_relayered_.empty())
        settle_list();
    for (object_data* object : added)
        derived_.journal.adopt(object);
    later_in_.append(added);
    settled_ = later_in_.isEmpty();
}

void myGraphicsScene::remove_objects_later(const QList<object_data*>& gone)
{
    if (!later_in_.isEmpty() || !later_relayered_.empty())
        settle_list();
    later_out_.insert(later_out_.end(), gone.cbegin(), gone.cend());
    settled_ = later_out_.empty();
}

void myGraphicsScene::change_object_layers_later(object_data* object, quint8 from, quint8 to)
{
    if (!later_in_.isEmpty() || !later_out_.empty())
        settle_list();
    // Each insert by layer lands at the end of its layer's run only while
    // the list is in layer order: then the objects still to be moved make
    // no difference to where the others land.
    if (!derived_.layer_order_intact || may_hold_null_) {
        change_object_layers(object, from, to, layer_place::by_layer);
        return;
    }
    object->layerfrom = from;
    object->layerto = to;
    later_relayered_.push_back(object);
    settled_ = false;
}

void myGraphicsScene::apply_later_edits()
{
    // Taken off first, so that the edits below find nothing left to settle.
    const std::vector<object_data*> out = std::exchange(later_out_, {});
    const QList<object_data*> in = std::exchange(later_in_, {});
    std::vector<object_data*> relayered = std::exchange(later_relayered_, {});
    settled_ = true;
    take_gone_objects(out.data(), out.size());
    if (!in.isEmpty())
        insert_objects_by_layer(in);
    if (relayered.empty())
        return;
    // An object handed over twice lands where its last turn put it.
    take_gone_objects(relayered.data(), relayered.size());
    QSet<const object_data*> seen;
    QList<object_data*> again;
    for (auto it = relayered.crbegin(); it != relayered.crend(); ++it) {
        if (!seen.contains(*it)) {
            seen.insert(*it);
            again.append(*it);
        }
    }
    std::reverse(again.begin(), again.end());
    insert_objects_by_layer(again);
}

void myGraphicsScene::delete_all_objects()
{
    // What is on its way out belongs to the commands that took it.
    settle_list();
    for (object_data* object : std::as_const(listed()))
        delete object;  // null entries are harmless here
    listed().clear();
    may_hold_null_ = false;
    derived_.journal.lose_track();
}

QList<object_data*> myGraphicsScene::replace_objects(QList<object_data*> list)
{
    settle_list();
    std::swap(list, listed());
    objects_replaced();
    return list;
}

void myGraphicsScene::objects_replaced()
{
    settle_list();
    may_hold_null_ = false;
    for (object_data* object : std::as_const(listed())) {
        if (object != nullptr)
            derived_.journal.adopt(object);
        else
            may_hold_null_ = true;
    }
    derived_.journal.lose_track();
}

void myGraphicsScene::rebuild_layer_index()
{
    settle_list();
    for (int l = 0; l < layer_count; ++l) {
        derived_.layer_first[l] = -1;
        derived_.layer_last[l] = -2;
    }
    for (list_index& boxes : derived_.layer_boxes)
        boxes.clear();
    derived_.layer_order_intact = true;
    may_hold_null_ = false;
    const QList<object_data*>& objects = listed();
    // Each layer's grid takes its room once.
    std::array<std::size_t, layer_count + 1> on_layer{};
    for (int i = 0; i < objects.size(); ++i) {
        prefetch_ahead(objects, i);
        if (const object_data* object = objects.at(i))
            ++on_layer[std::size_t(qMin(int(object->layerfrom), int(layer_count)))];
    }
    for (std::size_t l = 0; l < on_layer.size(); ++l)
        derived_.layer_boxes[l].reserve(on_layer[l]);
    for (int i = 0; i < objects.size(); ++i) {
        prefetch_ahead(objects, i);
        const object_data* object = objects.at(i);
        if (i > 0 && object != nullptr && objects.at(i - 1) != nullptr
            && objects.at(i - 1)->layerfrom < object->layerfrom)
            derived_.layer_order_intact = false;
        if (object == nullptr) {
            may_hold_null_ = true;
            continue;
        }
        const int l = object->layerfrom;
        // A layer number outside the table (only from a damaged record) has
        // no range; the painters never visit it.
        derived_.layer_boxes[qMin(l, int(layer_count))].add(i, object->bbox);
        if (object->type == object_type::pad || object->type == object_type::via)
            continue;
        if (l >= layer_count)
            continue;
        if (derived_.layer_first[l] < 0)
            derived_.layer_first[l] = i;
        derived_.layer_last[l] = i;
    }
    for (list_index& boxes : derived_.layer_boxes)
        boxes.build();
    derived_.objects_indexed = derived_.journal.end();
    derived_.indexed_order = derived_.layer_order_intact;
}

namespace {

using tuning::most_list_edits;

// What a journal names after a cursor, for an index over a list: the list
// edits in order, and the geometry updates that changed a box, each object
// once with the box it had then (the box of its first such update).  False
// when the journal has lost track since, or names more list edits than
// following them is worth.
bool changes_since(const change_journal& journal, quint64 cursor,
                   change_journal::entry::kind_code listed,
                   std::vector<const change_journal::entry*>& edits,
                   std::vector<const change_journal::entry*>& boxes,
                   std::vector<const node_data*>* terminals = nullptr)
{
    edits.clear();
    boxes.clear();
    if (terminals != nullptr)
        terminals->clear();
    const bool named = journal.each_since(cursor, [&](const change_journal::entry& e) {
        if (e.kind == listed)
            edits.push_back(&e);
        else if (e.kind == change_journal::entry::geometry && e.box_changed)
            boxes.push_back(&e);
        else if (terminals != nullptr && e.kind == change_journal::entry::terminal)
            terminals->push_back(e.node);
    });
    if (!named || edits.size() > most_list_edits)
        return false;
    const auto by_record = [](const change_journal::entry* a, const change_journal::entry* b) {
        return std::less<const object_data*>()(a->object, b->object);
    };
    std::stable_sort(boxes.begin(), boxes.end(), by_record);
    boxes.erase(std::unique(boxes.begin(), boxes.end(),
                            [](const change_journal::entry* a, const change_journal::entry* b) {
                                return a->object == b->object;
                            }),
                boxes.end());
    return true;
}

// Moves the entries of the index whose boxes the journal names: each
// entry of the object (found by its box then and by is_it at its position)
// takes the box `now` gives for its position.  The journal's records are
// only compared, never read: objects that left the list (even freed ones)
// are found nowhere and change nothing.
template <typename IsIt, typename Now>
void follow_boxes(list_index& index, const std::vector<const change_journal::entry*>& boxes,
                  IsIt is_it, Now now)
{
    for (const change_journal::entry* change : boxes) {
        const object_data* object = change->object;
        const auto is_object = [&](int position) { return is_it(position, object); };
        // Every entry of it (a record listed twice has two).
        for (int e; (e = index.entry_of(change->box, is_object)) >= 0;) {
            const QRect& box = now(index.position(e));
            if (covering_box(box) == covering_box(change->box))
                break;
            index.change_box(e, box);
        }
    }
}

}  // namespace

void myGraphicsScene::follow_list_edits(const std::vector<const change_journal::entry*>& edits)
{
    list_edits map;
    map.clear();
    for (const change_journal::entry* edit : edits) {
        const int p = edit->position;
        if (edit->inserted) {
            map.insert(p);
            for (int l = 0; l < layer_count; ++l) {
                if (derived_.layer_first[l] >= p)
                    ++derived_.layer_first[l];
                if (derived_.layer_last[l] >= p)
                    ++derived_.layer_last[l];
            }
        } else {
            map.remove(p);
            // The ranges stay ranges that hold every object of their layer
            // (readers check each object's layer).
            for (int l = 0; l < layer_count; ++l) {
                if (derived_.layer_first[l] > p)
                    --derived_.layer_first[l];
                if (derived_.layer_last[l] >= p)
                    --derived_.layer_last[l];
                if (derived_.layer_last[l] < derived_.layer_first[l]) {
                    derived_.layer_first[l] = -1;
                    derived_.layer_last[l] = -2;
                }
            }
        }
    }
    for (list_index& boxes : derived_.layer_boxes)
        boxes.follow(map);
    // The objects that went in, at their positions now (the list's own), with
    // the boxes they have now.
    const QList<object_data*>& objects = listed();
    map.each_inserted([&](int k, int position) {
        const int slot = qMin(int(edits[std::size_t(k)]->layer), int(layer_count));
        const object_data* object = objects.at(position);
        if (object->type != object_type::pad && object->type != object_type::via
            && slot < layer_count) {
            if (derived_.layer_first[slot] < 0 || derived_.layer_first[slot] > position)
                derived_.layer_first[slot] = position;
            derived_.layer_last[slot] = std::max(derived_.layer_last[slot], position);
        }
        derived_.layer_boxes[slot].add_entry(position, object->bbox);
    });
}

void myGraphicsScene::update_layer_index()
{
    settle_list();
    // An edit of a block is followed by the entries it made while they are
    // fewer than a fraction of the list (about four for each object).
    derived_.journal.hold_up_to(std::size_t(listed().size()) / 4);
    if (derived_.objects_indexed == derived_.journal.end()
        && derived_.indexed_order == derived_.layer_order_intact)
        return;
    std::vector<const change_journal::entry*> journal_edits, journal_boxes;
    if (derived_.indexed_order != derived_.layer_order_intact
        || !changes_since(derived_.journal, derived_.objects_indexed,
                          change_journal::entry::object_listed, journal_edits, journal_boxes)) {
        rebuild_layer_index();
        return;
    }
    // The inserts and removals of the list are followed first; every other
    // change since is a geometry update: each object keeps its place and
    // layer, only boxes move.
    follow_list_edits(journal_edits);
    const QList<object_data*>& objects = listed();
    for (list_index& boxes : derived_.layer_boxes) {
        follow_boxes(
            boxes, journal_boxes,
            [&objects](int position, const object_data* object) {
                return objects.at(position) == object;
            },
            [&objects](int position) -> const QRect& { return objects.at(position)->bbox; });
    }
    derived_.objects_indexed = derived_.journal.end();
}

void myGraphicsScene::objects_meeting(const QRect& area, const bool* wanted, std::vector<int>& out,
                                      bool selected_only)
{
    update_layer_index();
    const QList<object_data*>& objects = listed();
    out.clear();
    bool covered = true;
    for (int l = 0; covered && !full_scan && l <= layer_count; ++l)
        covered = !wanted[l] || derived_.layer_boxes[l].covers(area);
    if (covered && selected_only) {
        for (qsizetype p = 0; p < objects.size(); ++p) {
            if (objects.at(p)->selected)
                out.push_back(int(p));
        }
        return;
    }
    if (covered) {
        out.resize(std::size_t(objects.size()));
        std::iota(out.begin(), out.end(), 0);
        return;
    }
    // The answers of the layers (each object is in one), merged in list
    // order: a few sorted, many through one bit per list position.
    for (int l = 0; l <= layer_count; ++l) {
        if (!wanted[l])
            continue;
        derived_.layer_boxes[l].find(area, drag_offset, found_);
        if (!selected_only) {
            out.insert(out.end(), found_.cbegin(), found_.cend());
            continue;
        }
        for (const int p : found_) {
            if (objects.at(p)->selected)
                out.push_back(p);
        }
    }
    if (out.size() * 16 < std::size_t(objects.size())) {
        std::sort(out.begin(), out.end());
        return;
    }
    marks_.assign((std::size_t(objects.size()) + 63) / 64, 0);
    for (const int p : out)
        marks_[std::size_t(p) >> 6] |= std::uint64_t(1) << (p & 63);
    out.clear();
    for (std::size_t w = 0; w < marks_.size(); ++w) {
        for (std::uint64_t bits = marks_[w]; bits != 0; bits &= bits - 1)
            out.push_back(static_cast<int>(w * 64 + std::size_t(__builtin_ctzll(bits))));
    }
}

void myGraphicsView::append_node(node_data* node)
{
    settle_nodes();
    QList<node_data*>& nodes = listed_nodes();
    nodes.append(node);
    // A node back from an undo command may carry a mark set before it
    // left: only a pass over the lists clears it.
    if (node->highlighted)
        marks_unknown = true;
    derived().journal.adopt(node);
    derived().journal.add(change_journal::entry::node_list_edit(node, int(nodes.size()) - 1, true));
}

bool myGraphicsView::take_last_nodes(const QList<node_data*>& last)
{
    settle_nodes();
    QList<node_data*>& nodes = listed_nodes();
    const qsizetype count = last.size();
    if (nodes.size() < count || !std::equal(nodes.cend() - count, nodes.cend(), last.cbegin()))
        return false;
    std::vector<std::pair<int, node_data*>> gone;
    for (qsizetype i = 0; i < count; ++i)
        gone.emplace_back(int(nodes.size() - count + i), last.at(i));
    nodes.resize(nodes.size() - count);
    derived().journal.add_list_pass(std::move(gone), {});
    return true;
}

void myGraphicsView::take_gone_nodes(const node_data* const* gone, std::size_t count)
{
    take_gone(listed_nodes(), derived().journal, derived().node_places, gone, count);
}

void myGraphicsView::remove_node(node_data* node)
{
    settle_nodes();
    const node_data* const gone[] = {node};
    take_gone_nodes(gone, 1);
}

void myGraphicsView::remove_nodes(const QSet<const node_data*>& gone)
{
    settle_nodes();
    const std::vector<const node_data*> listed(gone.cbegin(), gone.cend());
    take_gone_nodes(listed.data(), listed.size());
}

void myGraphicsView::remove_node_later(node_data* node) { nodes_later_out_.push_back(node); }

void myGraphicsView::apply_later_removals()
{
    if (nodes_later_out_.empty())
        return;
    const std::vector<node_data*> out = std::exchange(nodes_later_out_, {});
    take_gone_nodes(out.data(), out.size());
}

bool myGraphicsView::lists_node(const node_data* node)
{
    settle_nodes();
    const QList<node_data*>& nodes = listed_nodes();
    std::vector<int> at;
    if (node != nullptr && derived().node_places.find(nodes, derived().journal, {node}, at))
        return at.front() >= 0;
    return nodes.contains(node);
}

QList<node_data*> myGraphicsView::replace_nodes(QList<node_data*> list)
{
    settle_nodes();
    std::swap(list, listed_nodes());
    nodes_replaced();
    return list;
}

void myGraphicsView::nodes_replaced()
{
    settle_nodes();
    for (node_data* node : std::as_const(listed_nodes()))
        derived().journal.adopt(node);
    derived().journal.lose_track();
}

void myGraphicsView::follow_node_edits(const std::vector<const change_journal::entry*>& edits)
{
    list_edits map;
    map.clear();
    for (const change_journal::entry* edit : edits) {
        if (edit->inserted)
            map.insert(edit->position);
        else
            map.remove(edit->position);
    }
    derived().terminal_boxes.follow(map);
    // The nodes that went in, with the boxes their terminals have now.
    const QList<node_data*>& nodes = listed_nodes();
    map.each_inserted([this, &nodes](int, int position) {
        if (const object_data* terminal = nodes.at(position)->terminal)
            derived().terminal_boxes.add_entry(position, terminal->bbox);
    });
}

void myGraphicsView::update_node_index()
{
    settle_nodes();
    const QList<node_data*>& nodes = listed_nodes();
    const change_journal& journal = derived().journal;
    if (derived().nodes_indexed == journal.end())
        return;
    std::vector<const change_journal::entry*> edits, boxes;
    std::vector<const node_data*> terminal_nodes;
    if (changes_since(journal, derived().nodes_indexed, change_journal::entry::node_listed, edits,
                      boxes, &terminal_nodes)) {
        follow_node_edits(edits);
        // The entries of nodes whose terminal changed are made anew, from
        // the terminal they have now.
        if (!terminal_nodes.empty()) {
            const record_set<node_data> changed(std::move(terminal_nodes));
            for (int i = 0; i < nodes.size(); ++i) {
                const node_data* node = nodes.at(i);
                if (!changed.contains(node))
                    continue;
                derived().terminal_boxes.close_position(i);
                derived().terminal_boxes.open_position(i);
                if (node->terminal != nullptr)
                    derived().terminal_boxes.add_entry(i, node->terminal->bbox);
            }
        }
        // Terminal boxes that moved.
        follow_boxes(
            derived().terminal_boxes, boxes,
            [&nodes](int position, const object_data* object) {
                return nodes.at(position)->terminal == object;
            },
            [&nodes](int position) -> const QRect& { return nodes.at(position)->terminal->bbox; });
        derived().nodes_indexed = journal.end();
        return;
    }
    derived().terminal_boxes.clear();
    derived().terminal_boxes.reserve(std::size_t(nodes.size()));
    for (int i = 0; i < nodes.size(); ++i) {
        prefetch_ahead(nodes, i);
        const object_data* terminal = nodes.at(i)->terminal;
        if (terminal != nullptr)
            derived().terminal_boxes.add(i, terminal->bbox);
    }
    derived().terminal_boxes.build();
    derived().nodes_indexed = journal.end();
}

QList<node_data*> remove_orphan_nodes(myGraphicsView* view)
{
    view->moving_nodes.clear();
    // Each dropped record once, in list order; the list loses them in one
    // pass.
    QList<node_data*> dropped;
    QSet<const node_data*> seen;
    const auto orphan = [](const node_data* node) {
        return node->terminal == nullptr && node->wires.isEmpty();
    };
    for (node_data* node : view->nodes()) {
        if (orphan(node) && !seen.contains(node)) {
            seen.insert(node);
            dropped.append(node);
        }
    }
    if (!dropped.isEmpty()) {
        QList<node_data*> kept = view->nodes();
        kept.removeIf(orphan);
        view->replace_nodes(std::move(kept));
    }
    return dropped;
}
