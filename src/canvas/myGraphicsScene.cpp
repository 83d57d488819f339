#include "canvas/myGraphicsScene.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <numeric>
#include <type_traits>

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "model/geometry.h"
#include "model/record_set.h"
#include "model/records.h"

myGraphicsScene::myGraphicsScene(QObject* parent) : QGraphicsScene(parent)
{
    // The scene holds no items, so the toolkit's item index would be dead weight.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    for (int l = 0; l < layer_count; ++l) {
        layer_first[l] = -1;
        layer_last[l] = -2;
    }
}

myGraphicsScene::~myGraphicsScene()
{
    delete_all_objects();
}

namespace {

// More list edits than this between two paints rebuild the index.
constexpr std::size_t most_list_edits = 64;
// Up to this many objects go into the list one by one (and are followed
// by the index) rather than in one merge over the whole list.
constexpr qsizetype few_inserts = 8;

// The entries that went into a list while its edits are followed, each with
// its position as the later edits leave it: an insert at p moves those from
// p on up, the removal at p takes the one there out and moves those after
// it down.
template <typename Entry>
void follow_insert(std::vector<Entry>& fresh, int p)
{
    for (Entry& f : fresh) {
        if (f.position >= p)
            ++f.position;
    }
}
template <typename Entry>
void follow_removal(std::vector<Entry>& fresh, int p)
{
    fresh.erase(std::remove_if(fresh.begin(), fresh.end(),
                               [p](const Entry& f) { return f.position == p; }),
                fresh.end());
    for (Entry& f : fresh) {
        if (f.position > p)
            --f.position;
    }
}

// Whether a record of a long list is one of those in `gone`: a few are
// told apart by a bit test first, more by the set alone.
template <typename Pointer>
class gone_test {
    using record = std::remove_const_t<std::remove_pointer_t<Pointer>>;

public:
    explicit gone_test(const QSet<Pointer>& gone) : gone_(gone)
    {
        if (gone.size() <= 16)
            few_ = record_set<record>(std::vector<const record*>(gone.cbegin(), gone.cend()));
    }
    bool operator()(Pointer p) const { return few_.empty() ? gone_.contains(p) : few_.contains(p); }

private:
    const QSet<Pointer>& gone_;
    record_set<record> few_;
};

} // namespace

void myGraphicsScene::note_insert(int position, object_data* object)
{
    if (list_edits_.size() >= most_list_edits || object == nullptr) {
        list_edits_lost_ = true;
        note_layout_change();
        return;
    }
    list_edits_.push_back({note_list_change(object, true), position, true, object->layerfrom, object->bbox});
}

void myGraphicsScene::note_removal(int position, object_data* object)
{
    if (list_edits_.size() >= most_list_edits || object == nullptr) {
        list_edits_lost_ = true;
        note_layout_change();
        return;
    }
    list_edits_.push_back({note_list_change(object, false), position, false, 0, QRect()});
}

void myGraphicsScene::insert_object_by_layer(object_data* object)
{
    const quint8 layer = object->layerfrom;
    qsizetype at = objects.size();
    if (layer_order_intact) {
        // In an ordered list the first object of a lower layer is found by
        // bisection; a file of many objects then opens in n log n.
        const auto place = std::partition_point(objects.begin(), objects.end(),
                                                [layer](const object_data* listed) {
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
    note_insert(int(at), object);
}

void myGraphicsScene::remove_object(object_data* object)
{
    for (qsizetype i = objects.size() - 1; i >= 0; --i) {
        if (objects.at(i) == object) {
            objects.removeAt(i);
            note_removal(int(i), object);
        }
    }
}

void myGraphicsScene::remove_objects(const QSet<object_data*>& gone)
{
    if (gone.isEmpty())
        return;
    // One pass; the positions that went are noted from the last down, so
    // that each is the position in the list as the earlier ones left it.
    std::vector<std::pair<qsizetype, object_data*>> went;
    const gone_test<object_data*> is_gone(gone);
    qsizetype kept = 0;
    object_data** listed = objects.data();
    for (qsizetype i = 0; i < objects.size(); ++i) {
        object_data* object = listed[i];
        if (is_gone(object))
            went.emplace_back(i, object);
        else
            listed[kept++] = object;
    }
    if (went.empty())
        return;
    objects.resize(kept);
    for (auto w = went.rbegin(); w != went.rend(); ++w)
        note_removal(int(w->first), w->second);
}

void myGraphicsScene::insert_objects_by_layer(const QList<object_data*>& added)
{
    // In a list of non-increasing layers without null entries each insert
    // lands at the end of the run of its layer: the result is the stable
    // merge of the list with the new objects sorted by layer, the listed
    // objects first where layers are equal.  Any other list, and a few
    // objects, take the inserts one by one.
    if (added.size() <= few_inserts) {
        for (object_data* object : added)
            insert_object_by_layer(object);
        return;
    }
    note_layout_change();
    bool ordered = true;
    for (qsizetype i = 0; ordered && i < objects.size(); ++i) {
        prefetch_ahead(objects, i);
        const object_data* listed = objects.at(i);
        if (listed == nullptr || (i > 0 && objects.at(i - 1)->layerfrom < listed->layerfrom))
            ordered = false;
    }
    if (!ordered) {
        for (object_data* object : added)
            insert_object_by_layer(object);
        return;
    }
    const auto higher_layer = [](const object_data* a, const object_data* b) {
        return a->layerfrom > b->layerfrom;
    };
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
    if (objects.isEmpty()) {
        objects.swap(incoming);
        return;
    }
    QList<object_data*> merged;
    merged.reserve(objects.size() + incoming.size());
    std::merge(objects.cbegin(), objects.cend(), incoming.cbegin(), incoming.cend(),
               std::back_inserter(merged), higher_layer);
    objects.swap(merged);
}

void myGraphicsScene::delete_all_objects()
{
    for (object_data* object : std::as_const(objects))
        delete object; // null entries are harmless here
    objects.clear();
    note_layout_change();
}

void myGraphicsScene::rebuild_layer_index()
{
    for (int l = 0; l < layer_count; ++l) {
        layer_first[l] = -1;
        layer_last[l] = -2;
    }
    for (list_index& boxes : layer_boxes)
        boxes.clear();
    layer_order_intact = true;
    for (int i = 0; i < objects.size(); ++i) {
        prefetch_ahead(objects, i);
        const object_data* object = objects.at(i);
        if (i > 0 && object != nullptr && objects.at(i - 1) != nullptr
            && objects.at(i - 1)->layerfrom < object->layerfrom)
            layer_order_intact = false;
        if (object == nullptr)
            continue;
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
    list_edits_.clear();
    list_edits_lost_ = false;
    indexed_generation_ = layout_generation();
    indexed_seq_ = geometry_journal_seq();
    indexed_size_ = objects.size();
    indexed_data_ = objects.constData();
    indexed_order_ = layer_order_intact;
}

namespace {

// The geometry updates of the journal after `since`, each object once with
// the box it had then (the box of its first update); false when the journal
// cannot name every change since.
bool objects_changed_since(quint64 since, std::vector<geometry_change>& out)
{
    if (!geometry_changes_since(since, out))
        return false;
    // Objects going into or out of a list: the scene follows its own list
    // edits, and an object's box then is no box an index holds.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const geometry_change& c) { return c.listed; }),
              out.end());
    const auto by_record = [](const geometry_change& a, const geometry_change& b) {
        return std::less<const object_data*>()(a.object, b.object);
    };
    std::stable_sort(out.begin(), out.end(), by_record);
    out.erase(std::unique(out.begin(), out.end(),
                          [](const geometry_change& a, const geometry_change& b) {
                              return a.object == b.object;
                          }),
              out.end());
    return true;
}

std::vector<geometry_change> journal_changes;

} // namespace

bool myGraphicsScene::follow_list_edits()
{
    if (list_edits_lost_ || indexed_order_ != layer_order_intact)
        return false;
    qsizetype size = indexed_size_;
    for (const list_edit& edit : list_edits_) {
        if (edit.seq <= indexed_seq_)
            continue;
        size += edit.inserted ? 1 : -1;
    }
    if (size != objects.size())
        return false;
    // The objects that went in, at their positions as the later edits
    // leave them; their boxes are read from the list at the end, when
    // these positions are the list's own.
    struct fresh_entry {
        int slot;
        int position;
        QRect box;
    };
    std::vector<fresh_entry> fresh;
    for (const list_edit& edit : list_edits_) {
        if (edit.seq <= indexed_seq_)
            continue;
        const int p = edit.position;
        if (edit.inserted) {
            for (list_index& boxes : layer_boxes)
                boxes.open_position(p);
            follow_insert(fresh, p);
            for (int l = 0; l < layer_count; ++l) {
                if (layer_first[l] >= p)
                    ++layer_first[l];
                if (layer_last[l] >= p)
                    ++layer_last[l];
            }
            const int slot = qMin(int(edit.layer), int(layer_count));
            layer_boxes[slot].add_entry(p, edit.box);
            fresh.push_back({slot, p, covering_box(edit.box)});
        } else {
            for (list_index& boxes : layer_boxes)
                boxes.close_position(p);
            follow_removal(fresh, p);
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
    for (const fresh_entry& f : fresh) {
        const object_data* object = objects.at(f.position);
        if (object->type != object_type::pad && object->type != object_type::via
            && f.slot < layer_count) {
            if (layer_first[f.slot] < 0 || layer_first[f.slot] > f.position)
                layer_first[f.slot] = f.position;
            layer_last[f.slot] = std::max(layer_last[f.slot], f.position);
        }
        const QRect now = covering_box(object->bbox);
        if (now == f.box)
            continue;
        list_index& boxes = layer_boxes[f.slot];
        const int e = boxes.entry_of(f.box, [&f](int position) { return position == f.position; });
        if (e >= 0)
            boxes.change_box(e, now);
    }
    list_edits_.clear();
    indexed_size_ = objects.size();
    indexed_data_ = objects.constData();
    return true;
}

void myGraphicsScene::update_layer_index()
{
    const bool same_list = indexed_size_ == objects.size() && indexed_data_ == objects.constData()
                           && indexed_order_ == layer_order_intact && list_edits_.empty()
                           && !list_edits_lost_;
    if (same_list && indexed_generation_ == layout_generation()) {
        // Whatever the journal holds since changed no box.
        indexed_seq_ = geometry_journal_seq();
        return;
    }
    if (!objects_changed_since(indexed_seq_, journal_changes)
        || (!same_list && !follow_list_edits())) {
        rebuild_layer_index();
        return;
    }
    // The list is the one indexed (or its inserts and removals have been
    // followed) and every other change since is a geometry update: each
    // object keeps its place and layer, only boxes move.  The journal's
    // records are only compared, never read: objects of other documents
    // (even freed ones) are found nowhere and change nothing.
    for (const geometry_change& change : journal_changes) {
        const object_data* object = change.object;
        const auto is_it = [this, object](int position) { return objects.at(position) == object; };
        // Every entry of it (a record listed twice has two).
        for (list_index& boxes : layer_boxes) {
            for (int e; (e = boxes.entry_of(change.before, is_it)) >= 0;) {
                const QRect& now = objects.at(boxes.position(e))->bbox;
                if (covering_box(now) == covering_box(change.before))
                    break;
                boxes.change_box(e, now);
            }
        }
    }
    indexed_generation_ = layout_generation();
    indexed_seq_ = geometry_journal_seq();
}

void myGraphicsScene::objects_meeting(const QRect& area, const bool* wanted,
                                      std::vector<int>& out)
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
    // The answers of the layers, merged in list order through one bit per
    // list position.
    marks_.assign((std::size_t(objects.size()) + 63) / 64, 0);
    for (int l = 0; l <= layer_count; ++l) {
        if (wanted[l])
            layer_boxes[l].mark(area, drag_offset, marks_);
    }
    for (std::size_t w = 0; w < marks_.size(); ++w) {
        for (std::uint64_t bits = marks_[w]; bits != 0; bits &= bits - 1)
            out.push_back(static_cast<int>(w * 64 + std::size_t(__builtin_ctzll(bits))));
    }
}

namespace {

// More node edits than this between two paints rebuild the node index.
constexpr std::size_t most_node_edits = 64;

std::vector<const node_data*> terminal_nodes;

} // namespace

void myGraphicsView::append_node(node_data* node)
{
    nodes.append(node);
    if (node_edits.size() >= most_node_edits)
        node_edits_lost = true;
    else
        node_edits.push_back({int(nodes.size()) - 1, true, node});
}

void myGraphicsView::remove_node(node_data* node)
{
    for (qsizetype i = nodes.size() - 1; i >= 0; --i) {
        if (nodes.at(i) != node)
            continue;
        nodes.removeAt(i);
        if (node_edits.size() >= most_node_edits)
            node_edits_lost = true;
        else
            node_edits.push_back({int(i), false, node});
    }
}

void myGraphicsView::remove_nodes(const QSet<const node_data*>& gone)
{
    if (gone.isEmpty())
        return;
    // One pass; the positions that went are noted from the last down, so
    // that each is the position in the list as the earlier ones left it.
    std::vector<std::pair<int, const node_data*>> went;
    const gone_test<const node_data*> is_gone(gone);
    qsizetype kept = 0;
    node_data** listed = nodes.data();
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        node_data* node = listed[i];
        if (is_gone(node))
            went.emplace_back(int(i), node);
        else
            listed[kept++] = node;
    }
    if (went.empty())
        return;
    nodes.resize(kept);
    for (auto w = went.rbegin(); w != went.rend(); ++w) {
        if (node_edits.size() >= most_node_edits)
            node_edits_lost = true;
        else
            node_edits.push_back({w->first, false, w->second});
    }
}

bool myGraphicsView::follow_node_edits()
{
    if (node_edits_lost || node_edits.empty())
        return false;
    qsizetype size = nodes_indexed_size;
    for (const node_edit& edit : node_edits)
        size += edit.inserted ? 1 : -1;
    if (size != nodes.size())
        return false;
    // The nodes that went in, at their positions as the later edits leave
    // them; their terminals' boxes are read at the end.
    struct fresh_node {
        int position;
        const node_data* node;
    };
    std::vector<fresh_node> fresh;
    for (const node_edit& edit : node_edits) {
        const int p = edit.position;
        if (edit.inserted) {
            terminal_boxes.open_position(p);
            follow_insert(fresh, p);
            fresh.push_back({p, edit.node});
        } else {
            terminal_boxes.close_position(p);
            follow_removal(fresh, p);
        }
    }
    for (const fresh_node& f : fresh) {
        // A change of the list the edits do not name: the index is built
        // again.
        if (f.position < 0 || f.position >= nodes.size() || nodes.at(f.position) != f.node)
            return false;
        if (const object_data* terminal = f.node->terminal)
            terminal_boxes.add_entry(f.position, terminal->bbox);
    }
    node_edits.clear();
    nodes_indexed_size = nodes.size();
    nodes_indexed_data = nodes.constData();
    return true;
}

void myGraphicsView::update_node_index()
{
    const bool same_list = nodes_indexed_size == nodes.size()
                           && nodes_indexed_data == nodes.constData() && node_edits.empty()
                           && !node_edits_lost;
    if (same_list && nodes_indexed_generation == layout_generation()) {
        nodes_indexed_seq = geometry_journal_seq();
        return;
    }
    if (objects_changed_since(nodes_indexed_seq, journal_changes)
        && terminal_changes_since(nodes_indexed_seq, terminal_nodes)
        && (same_list || follow_node_edits())) {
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
        for (const geometry_change& change : journal_changes) {
            const object_data* object = change.object;
            const auto is_it = [this, object](int position) {
                return nodes.at(position)->terminal == object;
            };
            for (int e; (e = terminal_boxes.entry_of(change.before, is_it)) >= 0;) {
                const QRect& now = nodes.at(terminal_boxes.position(e))->terminal->bbox;
                if (covering_box(now) == covering_box(change.before))
                    break;
                terminal_boxes.change_box(e, now);
            }
        }
        nodes_indexed_generation = layout_generation();
        nodes_indexed_seq = geometry_journal_seq();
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
    node_edits.clear();
    node_edits_lost = false;
    nodes_indexed_generation = layout_generation();
    nodes_indexed_seq = geometry_journal_seq();
    nodes_indexed_size = nodes.size();
    nodes_indexed_data = nodes.constData();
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
    for (node_data* node : std::as_const(view->nodes)) {
        if (orphan(node) && !seen.contains(node)) {
            seen.insert(node);
            dropped.append(node);
        }
    }
    if (!dropped.isEmpty()) {
        view->nodes.removeIf(orphan);
        note_layout_change();
    }
    return dropped;
}
