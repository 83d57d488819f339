#include "model/commands/commands_structural.h"

#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "canvas/scene_order.h"
#include "model/documents.h"
#include "model/commands/command_helpers.h"
#include "model/geometry.h"
#include "model/record_set.h"
#include "model/records.h"
#include "model/tuning.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

using namespace command_helpers;

namespace {

// Rebuilds the nodes from current_scene and drops from current_view's nodes
// those with nothing left on them.
void rebuild_or_drop(const QList<node_data*>& nodes)
{
    rebuild_node_links(current_view, nodes);
    QSet<const node_data*> dropped;
    dropped.reserve(nodes.size());
    for (node_data* node : nodes) {
        if (node != nullptr && current_view->node_is_free(node))
            dropped.insert(node);
    }
    current_view->remove_nodes(dropped);
}

// Lists each node in current_view's nodes (once, in the order given) and
// rebuilds them.
void restore_nodes(const QList<node_data*>& nodes)
{
    // Which of them are listed: by their places in the view's nodes, else
    // by one pass over the list.
    std::vector<const node_data*> asked;
    for (const node_data* node : nodes) {
        if (node != nullptr)
            asked.push_back(node);
    }
    QSet<const node_data*> listed;
    std::vector<int> at;
    if (asked.size() <= tuning::most_asked
        && current_view->derived().node_places.find(
            current_view->nodes(), current_view->doc_scene->journal(), asked, at)) {
        for (std::size_t i = 0; i < asked.size(); ++i) {
            if (at[i] >= 0)
                listed.insert(asked[i]);
        }
    } else if (!asked.empty()) {
        const record_set<node_data> given(std::move(asked));
        for (const node_data* node : std::as_const(current_view->nodes())) {
            if (given.contains(node))
                listed.insert(node);
        }
    }
    for (node_data* node : nodes) {
        if (node != nullptr && !listed.contains(node)) {
            current_view->append_node(node);
            listed.insert(node);
        }
    }
    rebuild_node_links(current_view, nodes);
}

// Every member of the components, component by component.
QList<object_data*> members_of(const QList<component_data*>& components)
{
    QList<object_data*> members;
    for (const component_data* component : components)
        members += component->objects;
    return members;
}

// The end nodes of the wires, wire by wire.
QList<node_data*> ends_of(const QList<object_data*>& wires)
{
    QList<node_data*> ends;
    ends.reserve(2 * wires.size());
    for (const object_data* wire : wires) {
        ends.append(wire->node1);
        ends.append(wire->node2);
    }
    return ends;
}

// Takes out the last occurrence of the wire (the one a redo appended).
void remove_last(wire_list& list, object_data* wire)
{
    const int at = list.lastIndexOf(wire);
    if (at >= 0)
        list.removeAt(at);
}

// A new straight wire from a to b with the layer and pen of the model.
object_data* make_half(const object_data* model, node_data* a, node_data* b)
{
    auto* half = new object_data(object_type::wire);
    half->layerfrom = model->layerfrom;
    half->layerto = model->layerto;
    half->penwidth = model->penwidth;
    half->net = 0;
    half->island = -1;
    half->highlighted = 0;
    half->node1 = a;
    half->node2 = b;
    return half;
}

// More nodes than this are rebuilt by one pass over the scene.
constexpr std::size_t nodes_looked_up = 64;

}  // namespace

// ---- node operations -------------------------------------------------------------

void rebuild_node_links(myGraphicsView* view, node_data* node)
{
    rebuild_node_links(view, QList<node_data*>{node});
}

void rebuild_node_links(myGraphicsView* view, const QList<node_data*>& nodes)
{
    // The nodes' terminals are set anew.
    std::vector<std::pair<node_data*, object_data*>> was;
    was.reserve(std::size_t(nodes.size()));
    for (node_data* node : nodes) {
        if (node == nullptr)
            continue;
        was.emplace_back(node, node->terminal);
        node->wires.clear();
    }
    if (was.empty())
        return;
    std::vector<const node_data*> records;
    for (const auto& [node, terminal] : was)
        records.push_back(node);
    const record_set<node_data> rebuilt(std::move(records));
    // The objects on the nodes in scene order: the last terminal found on a
    // node is its terminal, its wires come in scene order.
    std::vector<std::pair<node_data*, object_data*>> found;
    const QList<object_data*>& objects = view->doc_scene->objects();
    const auto link = [&rebuilt, &found](object_data* object) {
        if (is_terminal_type(object->type)) {
            if (rebuilt.contains(object->node1))
                found.emplace_back(object->node1, object);
        } else if (object->type == object_type::wire) {
            if (rebuilt.contains(object->node1))
                object->node1->wires.append(object);
            if (object->node2 != object->node1 && rebuilt.contains(object->node2))
                object->node2->wires.append(object);
        }
    };
    if (was.size() <= nodes_looked_up && !view->doc_scene->full_scan) {
        // Whatever sits on a node or ends there covers the node's point:
        // the objects over the points, each once, in list order.
        std::vector<int> positions;
        std::vector<int> near;
        for (const auto& [node, terminal] : was) {
            positions_near(view->doc_scene, node->point, near);
            positions.insert(positions.end(), near.cbegin(), near.cend());
        }
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        for (const int p : positions)
            link(objects.at(p));
    } else {
        // One pass over the scene for all of them.
        const qsizetype count = objects.size();
        for (qsizetype i = 0; i < count; ++i) {
            prefetch_ahead(objects, i);
            link(objects.at(i));
        }
    }
    // The last terminal found on a node is its terminal; a node found
    // with none has none (set_terminal journals only what changes).
    QHash<const node_data*, object_data*> last;
    for (const auto& [node, terminal] : found)
        last.insert(node, terminal);
    for (const auto& [node, terminal] : was)
        set_terminal(node, last.value(node, nullptr));
}

namespace {

// The first of the candidates that join_coincident_node joins the node
// with, or none.
node_data* join_partner(node_data* node, const QList<node_data*>& candidates)
{
    // A node with neither terminal nor wire lies on no layer (and such a
    // candidate lies on none of this node's layers).
    if (node->terminal == nullptr && node->wires.isEmpty())
        return nullptr;
    const int first_layer = node_first_layer(node);
    const int last_layer = node_last_layer(node);
    for (node_data* other : candidates) {
        if (other == node || other->point != node->point)
            continue;
        // Two terminals are never merged.
        if (node->terminal != nullptr && other->terminal != nullptr)
            continue;
        if (!node_on_layers(other, first_layer, last_layer))
            continue;
        return other;
    }
    return nullptr;
}

}  // namespace

void join_coincident_node(myGraphicsView* view, node_data* node)
{
    if (node_data* other = join_partner(node, view->nodes()))
        view->undo_stack.push(new join_node(node, other));
}

void join_coincident_nodes(myGraphicsView* view, const QList<node_data*>& nodes)
{
    // The view's nodes by position, each bucket in node-list order; a join
    // moves no node, it only takes the absorbed one out of the list.  Only
    // points shared by several nodes get a bucket: a node alone at its point
    // has no partner.
    QHash<QPoint, node_data*> first_at;
    first_at.reserve(view->nodes().size());
    QHash<QPoint, QList<node_data*>> at;
    for (node_data* listed : std::as_const(view->nodes())) {
        const auto first = first_at.constFind(listed->point);
        if (first == first_at.constEnd()) {
            first_at.insert(listed->point, listed);
            continue;
        }
        QList<node_data*>& bucket = at[listed->point];
        if (bucket.isEmpty())
            bucket.append(first.value());
        bucket.append(listed);
    }
    for (node_data* node : nodes) {
        const auto bucket = at.find(node->point);
        // A node absorbed by an earlier join of this loop is no longer part
        // of the document and must not be joined again.
        if (bucket == at.end() || !bucket->contains(node))
            continue;
        node_data* other = join_partner(node, *bucket);
        if (other == nullptr)
            continue;
        node_data* absorbed = node->terminal != nullptr ? other : node;
        view->undo_stack.push(new join_node(node, other));
        at[absorbed->point].removeAll(absorbed);
    }
}

// ---- delete_selection --------------------------------------------------------------

delete_selection::delete_selection()
    : objects(current_view->selected_objects), components(current_view->selected_components),
      nodes(current_view->moving_nodes)
{
}

void delete_selection::redo()
{
    QSet<object_data*> gone(objects.cbegin(), objects.cend());
    QSet<const component_data*> components_gone;
    for (component_data* component : std::as_const(components)) {
        components_gone.insert(component);
        for (object_data* member : std::as_const(component->objects))
            gone.insert(member);
    }
    current_scene->remove_objects(gone);
    if (!components_gone.isEmpty()) {
        current_view->components.removeIf(
            [&](const component_data* c) { return components_gone.contains(c); });
    }
    unselect_all_of(objects, components);
    rebuild_or_drop(nodes);
}

void delete_selection::undo()
{
    current_scene->insert_objects_by_layer(objects + members_of(components));
    for (object_data* object : std::as_const(objects))
        set_object_selected(object, true);
    for (component_data* component : std::as_const(components)) {
        current_view->components.append(component);
        set_component_selected(component, true);
    }
    restore_nodes(nodes);
}

// ---- delete_clean_up ---------------------------------------------------------------

delete_clean_up::delete_clean_up()
{
    const QList<object_data*>& objects = current_scene->objects();
    for (qsizetype i = 0; i < objects.size(); ++i) {
        prefetch_ahead(objects, i);
        object_data* object = objects.at(i);
        if (object->type == object_type::wire && object->highlighted)
            wires.append(object);
    }
}

delete_clean_up::delete_clean_up(QList<object_data*> marked) : wires(std::move(marked)) {}

void delete_clean_up::redo()
{
    current_scene->remove_objects(QSet<object_data*>(wires.cbegin(), wires.cend()));
    unselect_all_of(wires, {});
    rebuild_or_drop(ends_of(wires));
}

void delete_clean_up::undo()
{
    current_scene->insert_objects_by_layer(wires);
    for (object_data* wire : std::as_const(wires))
        set_object_selected(wire, true);
    restore_nodes(ends_of(wires));
}

// ---- split_node --------------------------------------------------------------------

split_node::split_node(node_data* node)
    : new_node(current_view->new_node()), old_node(node), move_terminal(0)
{
    set_node_point(new_node, old_node->point);
    new_node->net = old_node->net;
    for (object_data* wire : std::as_const(old_node->wires)) {
        if (!wire->moving)
            static_wires.append(wire);
    }
    if (old_node->terminal != nullptr && !old_node->terminal->moving)
        move_terminal = 1;
}

void split_node::redo()
{
    for (object_data* wire : std::as_const(static_wires)) {
        old_node->wires.removeAll(wire);
        new_node->wires.append(wire);
        if (wire->node1 == old_node)
            wire->node1 = new_node;
        if (wire->node2 == old_node)
            wire->node2 = new_node;
    }
    if (move_terminal) {
        object_data* terminal = old_node->terminal;
        set_terminal(new_node, terminal);
        set_terminal(old_node, nullptr);
        // The terminal's geometry stays: the new node lies where the old one
        // does.
        if (terminal != nullptr)
            terminal->node1 = new_node;
    }
    current_view->append_node(new_node);
}

void split_node::undo()
{
    for (object_data* wire : std::as_const(static_wires)) {
        new_node->wires.removeAll(wire);
        old_node->wires.append(wire);
        if (wire->node1 == new_node)
            wire->node1 = old_node;
        if (wire->node2 == new_node)
            wire->node2 = old_node;
    }
    if (move_terminal) {
        object_data* terminal = new_node->terminal;
        set_terminal(old_node, terminal);
        set_terminal(new_node, nullptr);
        if (terminal != nullptr)
            terminal->node1 = old_node;
    }
    current_view->remove_node(new_node);
}

// ---- join_node ---------------------------------------------------------------------

join_node::join_node(node_data* a, node_data* b)
    : kept(a->terminal != nullptr ? a : b), absorbed(a->terminal != nullptr ? b : a)
{
    for (object_data* wire : std::as_const(absorbed->wires)) {
        if ((wire->node1 == kept && wire->node2 == absorbed)
            || (wire->node1 == absorbed && wire->node2 == kept))
            joining_wires.append(wire);
    }
}

void join_node::redo()
{
    for (object_data* joining_wire : std::as_const(joining_wires)) {
        current_scene->remove_object(joining_wire);
        // A wire out of the document must not stay in the selection lists.
        set_object_selected(joining_wire, false);
        absorbed->wires.removeAll(joining_wire);
        kept->wires.removeAll(joining_wire);
        // The joins of a drag run while the drag's moving flags are set;
        // clearing them at the end of the drag cannot reach what left the
        // document, and undo must not bring it back still moving.
        joining_wire->moving = 0;
    }
    absorbed->moving = 0;
    turned_ends.clear();
    for (object_data* wire : std::as_const(absorbed->wires)) {
        kept->wires.append(wire);
        quint8 end = 0;
        if (wire->node1 == absorbed) {
            wire->node1 = kept;
            end = 1;
        } else if (wire->node2 == absorbed) {
            wire->node2 = kept;
            end = 2;
        }
        turned_ends.append(end);
        update_object_geometry(wire);
    }
    current_view->remove_node(absorbed);
}

void join_node::undo()
{
    current_view->append_node(absorbed);
    for (int i = 0; i < absorbed->wires.size(); ++i) {
        object_data* wire = absorbed->wires.at(i);
        // Only the entry redo appended: a wire listed twice at a node (one
        // from the node to itself) keeps its earlier entry at the kept node.
        remove_last(kept->wires, wire);
        const quint8 end = i < turned_ends.size() ? turned_ends.at(i) : 0;
        if (end == 1)
            wire->node1 = absorbed;
        else if (end == 2)
            wire->node2 = absorbed;
        update_object_geometry(wire);
    }
    for (object_data* joining_wire : std::as_const(joining_wires)) {
        current_scene->insert_object_by_layer(joining_wire);
        absorbed->wires.append(joining_wire);
        kept->wires.append(joining_wire);
        update_object_geometry(joining_wire);
    }
}

// ---- connection_insert_node ----------------------------------------------------------

connection_insert_node::connection_insert_node(object_data* wire, node_data* node_)
    : old_wire(wire), first_half(make_half(wire, wire->node1, node_)),
      second_half(make_half(wire, node_, wire->node2)), node(node_)
{
    update_object_geometry(first_half);
    update_object_geometry(second_half);
}

void connection_insert_node::redo()
{
    current_scene->insert_object_by_layer(first_half);
    set_object_selected(first_half, false);
    current_scene->insert_object_by_layer(second_half);
    set_object_selected(second_half, false);
    // The caller may have listed the node already (a route's new end node,
    // a node inserted with add_node): it is listed once, and undo leaves it
    // where the caller put it.
    node_added = !current_view->lists_node(node);
    if (node_added)
        current_view->append_node(node);
    // The halves are attached to the node here rather than when the command
    // is made, so that a node that stays in the document after an undo
    // lists no wire that has left it.
    first_half_added = !node->wires.contains(first_half);
    if (first_half_added)
        node->wires.append(first_half);
    second_half_added = !node->wires.contains(second_half);
    if (second_half_added)
        node->wires.append(second_half);
    current_scene->remove_object(old_wire);
    // A wire out of the document must not stay in the selection lists.
    set_object_selected(old_wire, false);
    old_wire->node1->wires.removeAll(old_wire);
    old_wire->node1->wires.append(first_half);
    old_wire->node2->wires.removeAll(old_wire);
    old_wire->node2->wires.append(second_half);
    current_view->hover_wire = nullptr;
}

void connection_insert_node::undo()
{
    current_scene->insert_object_by_layer(old_wire);
    set_object_selected(old_wire, false);
    current_scene->remove_object(first_half);
    current_scene->remove_object(second_half);
    if (node_added)
        current_view->remove_node(node);
    if (first_half_added)
        remove_last(node->wires, first_half);
    if (second_half_added)
        remove_last(node->wires, second_half);
    node_added = first_half_added = second_half_added = false;
    old_wire->node1->wires.append(old_wire);
    old_wire->node1->wires.removeAll(first_half);
    old_wire->node2->wires.append(old_wire);
    old_wire->node2->wires.removeAll(second_half);
    current_view->hover_wire = nullptr;
}

// ---- disconnect_pin ------------------------------------------------------------------

disconnect_pin::disconnect_pin(object_data* pin_) : pin(pin_), free_node(current_view->new_node())
{
    set_node_point(free_node, pin->node1->point);
    for (object_data* wire : std::as_const(pin->node1->wires))
        free_node->wires.append(wire);
}

void disconnect_pin::redo()
{
    node_data* pin_node = pin->node1;
    current_view->append_node(free_node);
    for (object_data* wire : std::as_const(free_node->wires)) {
        if (wire->node1 == pin_node)
            wire->node1 = free_node;
        if (wire->node2 == pin_node)
            wire->node2 = free_node;
        pin_node->wires.removeAll(wire);
    }
}

void disconnect_pin::undo()
{
    node_data* pin_node = pin->node1;
    current_view->remove_node(free_node);
    for (object_data* wire : std::as_const(free_node->wires)) {
        if (wire->node1 == free_node)
            wire->node1 = pin_node;
        if (wire->node2 == free_node)
            wire->node2 = pin_node;
        pin_node->wires.append(wire);
    }
}

// ---- vertex commands -----------------------------------------------------------------

pol_insert_node::pol_insert_node(object_data* object_, int index_, int x_, int y_)
    : object(object_), index(index_), x(x_), y(y_)
{
}

void pol_insert_node::redo()
{
    object->points.insert(index, QPoint(x, y));
    update_object_geometry(object);
}

void pol_insert_node::undo()
{
    object->points.remove(index);
    update_object_geometry(object);
}

pol_del_node::pol_del_node(object_data* object_, int index_)
    : object(object_), index(index_), saved_x(object_->points.at(index_).x()),
      saved_y(object_->points.at(index_).y())
{
}

void pol_del_node::redo()
{
    object->points.remove(index);
    update_object_geometry(object);
}

void pol_del_node::undo()
{
    object->points.insert(index, QPoint(saved_x, saved_y));
    update_object_geometry(object);
}

// ---- clipboard_clear -----------------------------------------------------------------

clipboard_clear::clipboard_clear() = default;

void clipboard_clear::redo() {}

void clipboard_clear::undo()
{
    clipboard_objects.clear();
    clipboard_components.clear();
    clipboard_nodes.clear();
}
