#include "canvas/myGraphicsScene.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <numeric>

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "model/geometry.h"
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

void myGraphicsScene::insert_object_by_layer(object_data* object)
{
    note_layout_change();
    const quint8 layer = object->layerfrom;
    if (layer_order_intact) {
        // In an ordered list the first object of a lower layer is found by
        // bisection; a file of many objects then opens in n log n.
        const auto place = std::partition_point(objects.begin(), objects.end(),
                                                [layer](const object_data* listed) {
                                                    return listed == nullptr || listed->layerfrom >= layer;
                                                });
        objects.insert(place, object);
        return;
    }
    for (int i = 0; i < objects.size(); ++i) {
        object_data* listed = objects.at(i);
        if (listed != nullptr && listed->layerfrom < layer) {
            objects.insert(i, object);
            return;
        }
    }
    objects.append(object);
}

void myGraphicsScene::remove_object(object_data* object)
{
    note_layout_change();
    objects.removeAll(object);
}

void myGraphicsScene::remove_objects(const QSet<object_data*>& gone)
{
    if (gone.isEmpty())
        return;
    note_layout_change();
    objects.removeIf([&gone](object_data* listed) { return gone.contains(listed); });
}

void myGraphicsScene::insert_objects_by_layer(const QList<object_data*>& added)
{
    // In a list of non-increasing layers without null entries each insert
    // lands at the end of the run of its layer: the result is the stable
    // merge of the list with the new objects sorted by layer, the listed
    // objects first where layers are equal.  Any other list takes the
    // inserts one by one.
    note_layout_change();
    bool ordered = added.size() > 1;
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
    indexed_generation_ = layout_generation();
    indexed_seq_ = geometry_journal_seq();
    indexed_size_ = objects.size();
    indexed_data_ = objects.constData();
    indexed_order_ = layer_order_intact;
}

namespace {

// The entries of the geometry journal after `since`, each object once with
// the box it had then (the box of its first entry); false when the journal
// cannot name every change since.
bool objects_changed_since(quint64 since, std::vector<geometry_change>& out)
{
    if (!geometry_changes_since(since, out))
        return false;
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

void myGraphicsScene::update_layer_index()
{
    const bool same_list = indexed_size_ == objects.size() && indexed_data_ == objects.constData()
                           && indexed_order_ == layer_order_intact;
    if (same_list && indexed_generation_ == layout_generation()) {
        // Whatever the journal holds since changed no box.
        indexed_seq_ = geometry_journal_seq();
        return;
    }
    if (!same_list || !objects_changed_since(indexed_seq_, journal_changes)) {
        rebuild_layer_index();
        return;
    }
    // The list is the one indexed and every change since is a geometry
    // update: each object keeps its place and layer, only boxes move.  The
    // journal's records are only compared, never read: objects of other
    // documents (even freed ones) are found nowhere and change nothing.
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

void myGraphicsView::update_node_index()
{
    const bool same_list = nodes_indexed_size == nodes.size()
                           && nodes_indexed_data == nodes.constData();
    if (same_list && nodes_indexed_generation == layout_generation()) {
        nodes_indexed_seq = geometry_journal_seq();
        return;
    }
    if (same_list && objects_changed_since(nodes_indexed_seq, journal_changes)) {
        // Nodes keep their places and terminals; only terminal boxes move.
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
