#include "canvas/myGraphicsScene.h"

#include <algorithm>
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
#include "model/vector_font.h"

myGraphicsScene::myGraphicsScene(QObject* parent) : QGraphicsScene(parent)
{
    // The scene holds no items, so the toolkit's item index would be dead weight.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    for (int l = 0; l < layer_count; ++l) {
        layer_first[l] = -1;
        layer_last[l] = -2;
    }
    // The first look-up builds the index.
    journal.lose_track();
}

myGraphicsScene::~myGraphicsScene() { delete_all_objects(); }

namespace {

// Up to this many objects go into the list one by one (and are followed
// by the index) rather than in one merge over the whole list.
constexpr qsizetype few_inserts = 8;
// Up to this many objects that went into the list or left it in one pass
// are told to the journal one by one; more make its readers build afresh
// (which they would do anyway, past a few dozen edits).
constexpr std::size_t most_named_edits = 1024;

// Whether a record of a long list is one of those given: a few are told
// apart by a bit test first, more by one probe of an open-addressed table
// of at least twice their number of slots (a pass over a long list makes
// one look-up per listed record, and the table stays small and flat).
template <typename Pointer>
class gone_test {
    using record = std::remove_const_t<std::remove_pointer_t<Pointer>>;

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
    std::vector<const record*> slots_;
    int shift_ = 64;
    bool null_gone_ = false;
    std::uintptr_t lowest_ = std::numeric_limits<std::uintptr_t>::max();
    std::uintptr_t highest_ = 0;
};

}  // namespace

namespace {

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
    const quint8 layer = object->layerfrom;
    qsizetype at = objects.size();
    if (layer_order_intact) {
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
    journal.adopt(object);
    journal.add(change_journal::entry::object_list_edit(object, int(at), true));
    measure_with_edited_font(this, &object, &object + 1);
}

namespace {

// Takes every occurrence of the records of `gone` out of the list, the rest
// keeping their order, and tells the journal each removal through edit
// (record, position).
template <typename Record, typename Edit>
void take_gone(QList<Record*>& list, change_journal& journal, list_places<Record>& places,
               const std::vector<const Record*>& gone, Edit edit)
{
    if (gone.empty())
        return;
    // The positions that go, ascending: from the records' places, else by
    // a test of every listed record.
    std::vector<int> at;
    const bool placed = gone.size() <= list_places<Record>::most_asked
                        && std::find(gone.cbegin(), gone.cend(), nullptr) == gone.cend()
                        && places.find(list, journal, gone, at);
    if (placed) {
        at.erase(std::remove(at.begin(), at.end(), -1), at.end());
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
        if (at.empty())
            return;
    }
    // The positions that went are noted from the last down, so that each is
    // the position in the list as the earlier ones left it.
    std::vector<std::pair<int, Record*>> went;
    Record** listed = list.data();
    qsizetype kept = 0;
    if (placed) {
        // What lies between two that go moves down as a block.
        went.reserve(at.size());
        kept = at.front();
        for (std::size_t k = 0; k < at.size(); ++k) {
            went.emplace_back(at[k], listed[at[k]]);
            const qsizetype end = k + 1 < at.size() ? at[k + 1] : list.size();
            std::move(listed + at[k] + 1, listed + end, listed + kept);
            kept += end - at[k] - 1;
        }
    } else {
        const gone_test<const Record*> is_gone(gone.cbegin(), gone.cend());
        for (qsizetype i = 0; i < list.size(); ++i) {
            Record* record = listed[i];
            if (is_gone(record))
                went.emplace_back(int(i), record);
            else
                listed[kept++] = record;
        }
    }
    if (went.empty())
        return;
    list.resize(kept);
    if (went.size() > most_named_edits) {
        journal.lose_track();
        return;
    }
    for (auto w = went.rbegin(); w != went.rend(); ++w)
        journal.add(edit(w->second, w->first));
}

// Takes every listed object of `gone` out of the scene's list.
void take_gone_objects(myGraphicsScene& scene, const std::vector<const object_data*>& gone)
{
    take_gone(scene.objects, scene.journal, scene.object_places, gone,
              [](object_data* object, int at) {
                  return change_journal::entry::object_list_edit(object, at, false);
              });
}

}  // namespace

void myGraphicsScene::remove_object(object_data* object)
{
    settle_list();
    take_gone_objects(*this, {object});
}

void myGraphicsScene::remove_objects(const QSet<object_data*>& gone)
{
    settle_list();
    take_gone_objects(*this, std::vector<const object_data*>(gone.cbegin(), gone.cend()));
}

void myGraphicsScene::insert_objects_by_layer(const QList<object_data*>& added)
{
    // In a list of non-increasing layers without null entries each insert
    // lands at the end of the run of its layer: the result is the stable
    // merge of the list with the new objects sorted by layer, the listed
    // objects first where layers are equal.  Any other list, and a few
    // objects, take the inserts one by one.
    settle_list();
    if (added.size() <= few_inserts) {
        for (object_data* object : added)
            insert_object_by_layer(object);
        return;
    }
    // Known to be ordered and to hold no null entry, the list is taken as
    // it is; otherwise its order is checked.
    bool ordered = layer_order_intact && !may_hold_null_;
    for (qsizetype i = 0; !layer_order_intact && i < objects.size(); ++i) {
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
        journal.adopt(object);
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
    std::vector<int> landed;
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
            landed.push_back(int(into));
    }
    measure_with_edited_font(this, added.constData(), added.constData() + added.size());
    if (!named) {
        journal.lose_track();
        return;
    }
    // In ascending order each insert lands where the list ends up holding
    // it: whatever comes before it is in by then.
    std::reverse(landed.begin(), landed.end());
    for (const int p : landed)
        journal.add(change_journal::entry::object_list_edit(objects.at(p), p, true));
}

void myGraphicsScene::insert_objects_later(const QList<object_data*>& added)
{
    if (!later_out_.empty())
        settle_list();
    for (object_data* object : added)
        journal.adopt(object);
    later_in_.append(added);
}

void myGraphicsScene::remove_objects_later(const QList<object_data*>& gone)
{
    if (!later_in_.isEmpty())
        settle_list();
    later_out_.insert(later_out_.end(), gone.cbegin(), gone.cend());
}

void myGraphicsScene::settle_list()
{
    if (list_settled())
        return;
    // Taken off first, so that the edits below find nothing left to settle.
    const std::vector<object_data*> out = std::exchange(later_out_, {});
    const QList<object_data*> in = std::exchange(later_in_, {});
    take_gone_objects(*this, std::vector<const object_data*>(out.cbegin(), out.cend()));
    if (!in.isEmpty())
        insert_objects_by_layer(in);
}

void myGraphicsScene::delete_all_objects()
{
    // What is on its way out belongs to the commands that took it.
    settle_list();
    for (object_data* object : std::as_const(objects))
        delete object;  // null entries are harmless here
    objects.clear();
    may_hold_null_ = false;
    journal.lose_track();
}

void myGraphicsScene::objects_replaced()
{
    may_hold_null_ = false;
    for (object_data* object : std::as_const(objects)) {
        if (object != nullptr)
            journal.adopt(object);
        else
            may_hold_null_ = true;
    }
    journal.lose_track();
}

void myGraphicsScene::rebuild_layer_index()
{
    settle_list();
    for (int l = 0; l < layer_count; ++l) {
        layer_first[l] = -1;
        layer_last[l] = -2;
    }
    for (list_index& boxes : layer_boxes)
        boxes.clear();
    layer_order_intact = true;
    may_hold_null_ = false;
    for (int i = 0; i < objects.size(); ++i) {
        prefetch_ahead(objects, i);
        const object_data* object = objects.at(i);
        if (i > 0 && object != nullptr && objects.at(i - 1) != nullptr
            && objects.at(i - 1)->layerfrom < object->layerfrom)
            layer_order_intact = false;
        if (object == nullptr) {
            may_hold_null_ = true;
            continue;
        }
        const int l = object->layerfrom;
        // A layer number outside the table (only from a damaged record) has
        // no range; the painters never visit it.
        layer_boxes[qMin(l, int(layer_count))].add(i, object->bbox);
        if (object->type == object_type::pad || object->type == object_type::via)
            continue;
        if (l >= layer_count)
            continue;
        if (layer_first[l] < 0)
            layer_first[l] = i;
        layer_last[l] = i;
    }
    for (list_index& boxes : layer_boxes)
        boxes.build();
    indexed_ = journal.end();
    indexed_order_ = layer_order_intact;
}

namespace {

// More list edits than this between two paints rebuild the index.
constexpr std::size_t most_list_edits = 1024;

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
    list_edit_map map;
    map.clear();
    for (const change_journal::entry* edit : edits) {
        const int p = edit->position;
        if (edit->inserted) {
            map.insert(p);
            for (int l = 0; l < layer_count; ++l) {
                if (layer_first[l] >= p)
                    ++layer_first[l];
                if (layer_last[l] >= p)
                    ++layer_last[l];
            }
        } else {
            map.remove(p);
            // The ranges stay ranges that hold every object of their layer
            // (readers check each object's layer).
            for (int l = 0; l < layer_count; ++l) {
                if (layer_first[l] > p)
                    --layer_first[l];
                if (layer_last[l] >= p)
                    --layer_last[l];
                if (layer_last[l] < layer_first[l]) {
                    layer_first[l] = -1;
                    layer_last[l] = -2;
                }
            }
        }
    }
    for (list_index& boxes : layer_boxes)
        boxes.follow(map);
    // The objects that went in, at their positions now (the list's own), with
    // the boxes they have now.
    map.each_inserted([&](int k, int position) {
        const int slot = qMin(int(edits[std::size_t(k)]->layer), int(layer_count));
        const object_data* object = objects.at(position);
        if (object->type != object_type::pad && object->type != object_type::via
            && slot < layer_count) {
            if (layer_first[slot] < 0 || layer_first[slot] > position)
                layer_first[slot] = position;
            layer_last[slot] = std::max(layer_last[slot], position);
        }
        layer_boxes[slot].add_entry(position, object->bbox);
    });
}

void myGraphicsScene::update_layer_index()
{
    settle_list();
    // An edit of a block is followed by the entries it made while they are
    // fewer than a fraction of the list (about four for each object).
    journal.hold_up_to(std::size_t(objects.size()) / 4);
    if (indexed_ == journal.end() && indexed_order_ == layer_order_intact)
        return;
    std::vector<const change_journal::entry*> journal_edits, journal_boxes;
    if (indexed_order_ != layer_order_intact
        || !changes_since(journal, indexed_, change_journal::entry::object_listed, journal_edits,
                          journal_boxes)) {
        rebuild_layer_index();
        return;
    }
    // The inserts and removals of the list are followed first; every other
    // change since is a geometry update: each object keeps its place and
    // layer, only boxes move.
    follow_list_edits(journal_edits);
    for (list_index& boxes : layer_boxes) {
        follow_boxes(
            boxes, journal_boxes,
            [this](int position, const object_data* object) {
                return objects.at(position) == object;
            },
            [this](int position) -> const QRect& { return objects.at(position)->bbox; });
    }
    indexed_ = journal.end();
}

void myGraphicsScene::objects_meeting(const QRect& area, const bool* wanted, std::vector<int>& out)
{
    update_layer_index();
    out.clear();
    bool covered = true;
    for (int l = 0; covered && !full_scan && l <= layer_count; ++l)
        covered = !wanted[l] || layer_boxes[l].covers(area);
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
        layer_boxes[l].find(area, drag_offset, found_);
        out.insert(out.end(), found_.cbegin(), found_.cend());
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
    nodes.append(node);
    doc_scene->journal.adopt(node);
    doc_scene->journal.add(
        change_journal::entry::node_list_edit(node, int(nodes.size()) - 1, true));
}

bool myGraphicsView::take_last_nodes(const QList<node_data*>& last)
{
    settle_nodes();
    const qsizetype count = last.size();
    if (nodes.size() < count || !std::equal(nodes.cend() - count, nodes.cend(), last.cbegin()))
        return false;
    for (qsizetype i = count - 1; i >= 0; --i) {
        nodes.removeLast();
        doc_scene->journal.add(
            change_journal::entry::node_list_edit(last.at(i), int(nodes.size()), false));
    }
    return true;
}

namespace {

// Takes every listed node that is_gone names out of the view's list.
void take_gone_nodes(myGraphicsView& view, const std::vector<const node_data*>& gone)
{
    take_gone(view.nodes, view.doc_scene->journal, view.node_places, gone,
              [](node_data* node, int at) {
                  return change_journal::entry::node_list_edit(node, at, false);
              });
}

}  // namespace

void myGraphicsView::remove_node(node_data* node)
{
    settle_nodes();
    take_gone_nodes(*this, {node});
}

void myGraphicsView::remove_nodes(const QSet<const node_data*>& gone)
{
    settle_nodes();
    take_gone_nodes(*this, std::vector<const node_data*>(gone.cbegin(), gone.cend()));
}

void myGraphicsView::remove_node_later(node_data* node) { nodes_later_out.push_back(node); }

void myGraphicsView::settle_nodes()
{
    if (nodes_later_out.empty())
        return;
    const std::vector<node_data*> out = std::exchange(nodes_later_out, {});
    take_gone_nodes(*this, std::vector<const node_data*>(out.cbegin(), out.cend()));
}

bool myGraphicsView::lists_node(const node_data* node)
{
    std::vector<int> at;
    if (node != nullptr && node_places.find(nodes, doc_scene->journal, {node}, at))
        return at.front() >= 0;
    return nodes.contains(node);
}

void myGraphicsView::nodes_replaced()
{
    for (node_data* node : std::as_const(nodes))
        doc_scene->journal.adopt(node);
    doc_scene->journal.lose_track();
}

void myGraphicsView::follow_node_edits(const std::vector<const change_journal::entry*>& edits)
{
    list_edit_map map;
    map.clear();
    for (const change_journal::entry* edit : edits) {
        if (edit->inserted)
            map.insert(edit->position);
        else
            map.remove(edit->position);
    }
    terminal_boxes.follow(map);
    // The nodes that went in, with the boxes their terminals have now.
    map.each_inserted([this](int, int position) {
        if (const object_data* terminal = nodes.at(position)->terminal)
            terminal_boxes.add_entry(position, terminal->bbox);
    });
}

void myGraphicsView::update_node_index()
{
    settle_nodes();
    const change_journal& journal = doc_scene->journal;
    if (nodes_indexed == journal.end())
        return;
    std::vector<const change_journal::entry*> edits, boxes;
    std::vector<const node_data*> terminal_nodes;
    if (changes_since(journal, nodes_indexed, change_journal::entry::node_listed, edits, boxes,
                      &terminal_nodes)) {
        follow_node_edits(edits);
        // The entries of nodes whose terminal changed are made anew, from
        // the terminal they have now.
        if (!terminal_nodes.empty()) {
            const record_set<node_data> changed(std::move(terminal_nodes));
            for (int i = 0; i < nodes.size(); ++i) {
                const node_data* node = nodes.at(i);
                if (!changed.contains(node))
                    continue;
                terminal_boxes.close_position(i);
                terminal_boxes.open_position(i);
                if (node->terminal != nullptr)
                    terminal_boxes.add_entry(i, node->terminal->bbox);
            }
        }
        // Terminal boxes that moved.
        follow_boxes(
            terminal_boxes, boxes,
            [this](int position, const object_data* object) {
                return nodes.at(position)->terminal == object;
            },
            [this](int position) -> const QRect& { return nodes.at(position)->terminal->bbox; });
        nodes_indexed = journal.end();
        return;
    }
    terminal_boxes.clear();
    for (int i = 0; i < nodes.size(); ++i) {
        prefetch_ahead(nodes, i);
        const object_data* terminal = nodes.at(i)->terminal;
        if (terminal != nullptr)
            terminal_boxes.add(i, terminal->bbox);
    }
    terminal_boxes.build();
    nodes_indexed = journal.end();
}

QList<node_data*> remove_orphan_nodes(myGraphicsView* view)
{
    view->settle_nodes();
    view->moving_nodes.clear();
    // Each dropped record once, in list order; the list loses them in one
    // pass.
    QList<node_data*> dropped;
    QSet<const node_data*> seen;
    const auto orphan = [](const node_data* node) {
        return node->terminal == nullptr && node->wires.isEmpty();
    };
    for (node_data* node : std::as_const(view->nodes)) {
        if (orphan(node) && !seen.contains(node)) {
            seen.insert(node);
            dropped.append(node);
        }
    }
    if (!dropped.isEmpty()) {
        view->nodes.removeIf(orphan);
        view->nodes_replaced();
    }
    return dropped;
}
