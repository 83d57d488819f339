// Floating items and the internal clipboard: copying a selection into the
// floating lists with its nodes remapped, handing the copies to and from the
// clipboard, moving them with the mouse, and the lookups by pin or pad
// number and by ident that the placing code uses to renumber them.
//
// Copies are records of their own: nothing of a copy points into the
// document it was taken from, so moving or changing floating items never
// touches the source.  The floating and clipboard lists own nothing; a copy
// becomes a document record when the place tool pushes it.
#include "canvas/myGraphicsView.h"

#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsScene.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"

void myGraphicsView::float_selection()
{
    float_objects.clear();
    float_components.clear();
    float_nodes.clear();

    // The copies reach their nodes through the copy links set here, so the
    // moving nodes must hold every node of the selection right now, whether
    // or not a paint has caught up with the last selection change.
    collect_moving_nodes();

    for (node_data* node : moving_nodes)
        float_nodes.append(copy_node(node));
    for (object_data* object : selected_objects)
        float_objects.append(clone_object(object, nullptr));
    for (component_data* component : selected_components)
        float_components.append(clone_component(component));
}

object_data* myGraphicsView::clone_object(object_data* source, component_data* owner)
{
    auto* copy = new object_data(source->type);
    copy->layerfrom = source->layerfrom;
    copy->layerto = source->layerto;
    copy->point1 = source->point1;
    copy->point2 = source->point2;
    copy->penwidth = source->penwidth;
    copy->number = source->number;
    copy->points = source->points;
    copy->fill = source->fill;
    copy->textposition = source->textposition;
    copy->text = source->text.get();  // the anchors come with the geometry
    copy->text_height = source->text_height;
    copy->bold = source->bold;
    copy->italic = source->italic;
    copy->textmirror = source->textmirror;
    copy->shape = source->shape;
    copy->width = source->width;
    copy->height = source->height;
    copy->drill = source->drill;
    copy->owner = owner;
    // Left at their fresh values: selected, moving, net 0, highlight clear;
    // the copy belongs to no copper island yet.
    copy->island = -1;

    const bool is_wire = copy->type == object_type::wire;
    const bool is_terminal = copy->type >= object_type::pin && copy->type <= object_type::power;
    if (source->node1 != nullptr) {
        node_data* node = node_copy(source->node1);
        copy->node1 = node;
        if (is_wire)
            node->wires.append(copy);
        else if (is_terminal)
            set_terminal(node, copy);
    }
    if (source->node2 != nullptr) {
        node_data* node = node_copy(source->node2);
        copy->node2 = node;
        if (is_wire)
            node->wires.append(copy);
    }
    update_object_geometry(copy);
    return copy;
}

component_data* myGraphicsView::clone_component(component_data* source)
{
    auto* copy = new component_data;
    copy->alias = source->alias;
    copy->name = source->name;
    copy->value = source->value;
    copy->pinnumbervisible = source->pinnumbervisible;
    copy->pinnamevisible = source->pinnamevisible;
    copy->ungatedpins = source->ungatedpins;
    copy->footprintlink = source->footprintlink;
    copy->bbox = source->bbox;
    copy->anchorpoint = source->anchorpoint;
    // No device list, no stamp and no counterpart until it is placed.
    for (object_data* object : source->objects)
        add_to_component(copy, clone_object(object, copy));
    update_component_rect(copy);
    return copy;
}

void myGraphicsView::store_clipboard()
{
    clipboard_objects = float_objects;
    clipboard_components = float_components;
    clipboard_nodes = float_nodes;
}

void myGraphicsView::load_clipboard()
{
    float_objects = clipboard_objects;
    float_components = clipboard_components;
    float_nodes = clipboard_nodes;
    // The floating items are now the clipboard's own records, whatever was
    // placed since the cut or copy: their placement is a paste and must
    // empty the clipboard when it lands.
    placement_kind = 'P';
}

void myGraphicsView::move_floating(int x, int y, bool restart)
{
    if (restart)
        float_last_position = QPoint(0, 0);
    // The items stop at the edge of the scene; the next move starts from
    // where they stopped.
    const QPoint step = held_offset(QPoint(x, y) - float_last_position,
                                    stored_extent(float_nodes, float_objects, float_components));
    const int dx = step.x();
    const int dy = step.y();
    // The floating items lie in no scene: their boxes move no index.
    const uncounted_box_changes floating;
    for (node_data* node : float_nodes)
        set_node_point(node, node->point + QPoint(dx, dy));
    for (object_data* object : float_objects) {
        translate_object(object, dx, dy);
        update_object_geometry(object);
    }
    for (component_data* component : float_components) {
        translate_component(component, dx, dy);
        for (object_data* object : component->objects)
            update_object_geometry(object);
        update_component_rect(component);
    }
    float_last_position += step;
}

QPoint myGraphicsView::floating_centre()
{
    QRect box = null_box();
    for (const object_data* object : float_objects)
        box = box_union(box, object_rect(object));
    for (const component_data* component : float_components)
        box = box_union(box, component_rect(component));
    if (box_is_null(box))
        return QPoint(0, 0);
    return QPoint((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
}

namespace {

object_data* first_with_number(const QList<object_data*>& objects, quint8 type, int number)
{
    for (object_data* object : objects) {
        if (object->type == type && object->number == number)
            return object;
    }
    return nullptr;
}

}  // namespace

object_data* myGraphicsView::float_find_pad(int number)
{
    return first_with_number(float_objects, object_type::pad, number);
}

object_data* myGraphicsView::float_find_pin(int number)
{
    return first_with_number(float_objects, object_type::pin, number);
}

component_data* myGraphicsView::float_find_component(const QString& ident)
{
    for (component_data* component : float_components) {
        if (component->name == ident)
            return component;
    }
    return nullptr;
}

component_data* myGraphicsView::find_component(const QString& ident)
{
    for (component_data* component : components) {
        if (component->name == ident)
            return component;
    }
    return nullptr;
}

object_data* myGraphicsView::find_pad_by_number(int number)
{
    return first_with_number(doc_scene->objects(), object_type::pad, number);
}

object_data* myGraphicsView::find_pin_by_number(int number)
{
    return first_with_number(doc_scene->objects(), object_type::pin, number);
}

int myGraphicsView::first_free_pad_number(bool also_floating)
{
    for (int n = 1;; ++n) {
        if (current_view != nullptr && current_view->find_pad_by_number(n) != nullptr)
            continue;
        if (also_floating && float_find_pad(n) != nullptr)
            continue;
        return n;
    }
}

int myGraphicsView::first_free_pin_number(bool also_floating)
{
    for (int n = 1;; ++n) {
        if (current_view != nullptr && current_view->find_pin_by_number(n) != nullptr)
            continue;
        if (also_floating && float_find_pin(n) != nullptr)
            continue;
        return n;
    }
}
