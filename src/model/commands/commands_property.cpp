#include "model/commands/commands_property.h"
#include "model/commands/command_helpers.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/win_component_prop.h"
#include "dialogs/win_object_prop.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QObject>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// Idents and values take their text from their component.
void update_ident_and_value(component_data* component)
{
    for (object_data* member : component->objects) {
        if (member->type == object_type::ident || member->type == object_type::value)
            update_object_geometry(member);
    }
}

// Trades a kept flag for the object's, which std::swap cannot take (the
// object's flags are bits): keeps the object's and returns what it is to hold.
bool trade_flag(quint8& kept, bool current)
{
    const bool given = kept != 0;
    kept = current ? 1 : 0;
    return given;
}

}  // namespace

// ---- change_obj_prop ---------------------------------------------------------------

change_obj_prop::change_obj_prop(object_data* object_, const win_object_prop* dialog)
    : object(object_), penwidth(dialog->penwidth), fill(dialog->fill), text(dialog->text),
      text_height(dialog->text_height), bold(dialog->bold), italic(dialog->italic),
      textposition(dialog->textposition), shape(dialog->shape), width(dialog->width),
      height(dialog->height), drill(dialog->drill), layerfrom(dialog->layerfrom),
      layerto(dialog->layerto), number(dialog->number), textmirror(dialog->textmirror)
{
}

void change_obj_prop::redo()
{
    std::swap(penwidth, object->penwidth);
    object->fill = trade_flag(fill, object->fill);
    object->text.swap(text);
    std::swap(text_height, object->text_height);
    object->bold = trade_flag(bold, object->bold);
    object->italic = trade_flag(italic, object->italic);
    std::swap(textposition, object->textposition);
    std::swap(shape, object->shape);
    std::swap(width, object->width);
    std::swap(height, object->height);
    std::swap(drill, object->drill);
    // A layer change leaves the object where it stands in the scene list;
    // the painters check each object's own layer.
    const quint8 from = std::exchange(layerfrom, object->layerfrom);
    const quint8 to = std::exchange(layerto, object->layerto);
    current_scene->change_object_layers(object, from, to, myGraphicsScene::layer_place::kept);
    std::swap(number, object->number);
    object->textmirror = trade_flag(textmirror, object->textmirror);
    set_object_selected(object, true);
    update_object_geometry(object);
}

void change_obj_prop::undo() { redo(); }

// ---- change_component_prop -----------------------------------------------------------

change_component_prop::change_component_prop(const win_component_prop* dialog)
    : component(dialog->component), alias(dialog->alias), name(dialog->name), value(dialog->value),
      pinnumbervisible(dialog->pinnumbervisible), pinnamevisible(dialog->pinnamevisible),
      ungatedpins(dialog->ungatedpins), devices(dialog->devices),
      footprintlink(dialog->footprintlink)
{
    setText(QObject::tr("Change Component Properties"));
}

void change_component_prop::redo()
{
    const bool in_project = file_type == file_types::project;
    std::swap(alias, component->alias);
    std::swap(value, component->value);
    if (in_project) {
        std::swap(name, component->name);
    } else {
        // The part being edited in a library file is named after its prefix,
        // so that placed copies are numbered from it.
        component->name = component->alias + "***";
    }
    std::swap(pinnumbervisible, component->pinnumbervisible);
    std::swap(pinnamevisible, component->pinnamevisible);
    if (in_project) {
        for (object_data* member : component->objects)
            update_object_geometry(member);
    } else {
        // Every text of a library file may show the part's name or value.
        for (object_data* object : current_scene->objects())
            update_object_geometry(object);
    }
    std::swap(ungatedpins, component->ungatedpins);
    std::swap(devices, component->devices);
    std::swap(footprintlink, component->footprintlink);
    // The part of a library file is a template outside the document's
    // components: selecting it would put it into the selection, from which a
    // delete and its undo would add it to the components.
    if (current_view->components.contains(component))
        set_component_selected(component, true);
    update_component_rect(component);
}

void change_component_prop::undo() { redo(); }

// ---- change_page_and_labelling ---------------------------------------------------------

change_page_and_labelling::change_page_and_labelling(const page_labelling& values)
    : view(current_view), page_width(values.page_width), page_height(values.page_height),
      organization(values.organization), title(values.title),
      document_number(values.document_number), revision(values.revision)
{
    setText(QObject::tr("Change Page and Labelling Properties"));
}

void change_page_and_labelling::redo()
{
    std::swap(page_width, view->page_width);
    std::swap(page_height, view->page_height);
    const std::pair<object_data*, QString*> texts[] = {
        {view->title_organization, &organization},
        {view->title_title, &title},
        {view->title_doc_number, &document_number},
        {view->title_revision, &revision},
    };
    for (const auto& [object, stored] : texts) {
        if (object == nullptr)
            continue;
        object->text.swap(*stored);
        update_object_geometry(object);
    }
}

void change_page_and_labelling::undo() { redo(); }

// ---- change_wire_width ------------------------------------------------------------------

change_wire_width::change_wire_width(object_data* object_, double width_)
    : object(object_), width(width_)
{
}

void change_wire_width::redo()
{
    std::swap(width, object->penwidth);
    set_object_selected(object, true);
    update_object_geometry(object);
}

void change_wire_width::undo() { redo(); }

// ---- change_pad_net_id --------------------------------------------------------------------

change_pad_net_id::change_pad_net_id(int net_, node_data* node_) : node(node_), net(net_) {}

void change_pad_net_id::redo()
{
    const int was = node->net;
    set_node_net(node, net);
    net = was;
}

void change_pad_net_id::undo() { redo(); }

// ---- change_component_ident_and_value -------------------------------------------------------

change_component_ident_and_value::change_component_ident_and_value(component_data* component_,
                                                                   const QString& ident_,
                                                                   const QString& value_)
    : component(component_), ident(ident_), value(value_)
{
}

void change_component_ident_and_value::redo()
{
    std::swap(ident, component->name);
    std::swap(value, component->value);
    update_ident_and_value(component);
}

void change_component_ident_and_value::undo() { redo(); }

// ---- change_footprint_side ------------------------------------------------------------------

change_footprint_side::change_footprint_side(component_data* footprint_) : footprint(footprint_) {}

quint8 change_footprint_side::opposite_layer(quint8 layer)
{
    // PasteTop 4 / PasteBottom 11, SilkTop 5 / SilkBottom 10, MaskTop 6 /
    // MaskBottom 9, CopperTop 7 / CopperBottom 8.
    if (layer >= layer_rows::paste_top && layer <= layer_rows::paste_bottom)
        return static_cast<quint8>(layer_rows::paste_top + layer_rows::paste_bottom - layer);
    return layer;
}

void change_footprint_side::redo()
{
    const int cx = footprint->anchorpoint.x();
    const int cy = footprint->anchorpoint.y();
    for (object_data* member : footprint->objects) {
        const bool span = member->type == object_type::pad || member->type == object_type::via;
        // A through-hole pad keeps its span; a single-sided one changes side.
        const bool turned = !span || member->layerfrom == member->layerto;
        // Out of the list and in again, so that it stays sorted by layer:
        // for all the footprints of the macro in one pass, when the list is
        // next read.
        current_scene->change_object_layers_later(
            member, turned ? opposite_layer(member->layerfrom) : member->layerfrom,
            turned ? opposite_layer(member->layerto) : member->layerto);
        mirror_object(member, cx, cy, true);
        for (node_data* node : {member->node1, member->node2}) {
            if (node == nullptr)
                continue;
            set_node_point(node, mirror_point(node->point, cx, cy, true));
            // The tracks kept at a pad stretch to where it went.
            for (object_data* wire : node->wires)
                update_object_geometry(wire);
        }
        update_object_geometry(member);
    }
    update_component_rect(footprint);
}

void change_footprint_side::undo() { redo(); }

// ---- add_footprint ---------------------------------------------------------------------

add_footprint::add_footprint(component_data* schematic_component_, myGraphicsView* preview)
    : footprint(preview->components.first()), schematic_component(schematic_component_),
      nodes(preview->nodes())
{
    footprint->name = schematic_component->name;
    footprint->value = schematic_component->value;
    footprint->footprintlink = schematic_component->footprintlink;
    footprint->idstamp = schematic_component->idstamp;
    footprint->counterpart = schematic_component;
    schematic_component->counterpart = footprint;
    // The footprint, its objects and the nodes are the command's now: the
    // preview forgets them without freeing anything.
    preview->components.clear();
    preview->replace_nodes({});
    preview->selected_objects.clear();
    preview->selected_components.clear();
    preview->moving_nodes.clear();
    preview->doc_scene->replace_objects({});
}

void add_footprint::redo()
{
    current_view->components.append(footprint);
    current_scene->insert_objects_later(footprint->objects);
    for (node_data* node : std::as_const(nodes))
        current_view->append_node(node);
    // The ident and value texts were laid out with the name and value the
    // footprint had in its file.
    update_ident_and_value(footprint);
}

void add_footprint::undo()
{
    // A record is listed once.  Undone after the commands pushed after it,
    // the footprint and its nodes are the last of their lists.
    QList<component_data*>& components = current_view->components;
    if (!components.isEmpty() && components.constLast() == footprint)
        components.removeLast();
    else
        components.removeAll(footprint);
    current_scene->remove_objects_later(footprint->objects);
    if (!current_view->take_last_nodes(nodes))
        current_view->remove_nodes(QSet<const node_data*>(nodes.cbegin(), nodes.cend()));
}
