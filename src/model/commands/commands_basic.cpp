/*
 * Carries out the undo commands that add, translate, turn, mirror and select records in the
 * current view and scene. A redo changes the record first, then brings the geometry that depends
 * on it up to date; objects and components are also selected. Most undos are built from redo:
 * translations and rotations flip their own parameters, call redo and flip them back, while
 * mirrors and select_obj call it unchanged. Only the add commands and move_records have undo steps
 * of their own. The three move helpers serve both the single move commands and move_records, so
 * changing one changes both.
 */
#include "model/commands/commands_basic.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/commands/command_helpers.h"
#include "model/geometry.h"
#include "model/records.h"

#include <utility>

using namespace command_helpers;

namespace {

// The objects whose geometry depends on the node: its wires and terminal.
void update_wires(node_data* node)
{
    for (object_data* wire : node->wires)
        update_object_geometry(wire);
}
void update_terminal(node_data* node)
{
    if (node->terminal != nullptr)
        update_object_geometry(node->terminal);
}

// What move_obj, move_comp and connection_move_node do (and move_records
// step by step), the view flags left to the commands.

void move_object_by(object_data* object, int dx, int dy)
{
    translate_object(object, dx, dy);
    set_object_selected(object, true);
    follow_object_translation(object, dx, dy);
    // Moving a member alone (an ident or value text) selects its component
    // without selecting the component's other members.
    component_data* owner = object->owner;
    if (owner != nullptr)
        update_component_rect(owner);
    // The contains test keeps the component listed once when several of its members are moved one
    // after another.
    if (owner != nullptr && !current_view->selected_components.contains(owner)) {
        owner->selected = 1;
        current_view->selected_components.append(owner);
    }
}

// Moves the members itself instead of calling move_object_by for each, so the component's
// rectangle is updated once, after the last member has moved, and not once per member.
void move_component_by(component_data* component, int dx, int dy)
{
    component->anchorpoint += QPoint(dx, dy);
    for (object_data* member : component->objects) {
        translate_object(member, dx, dy);
        set_object_selected(member, true);
        follow_object_translation(member, dx, dy);
    }
    update_component_rect(component);
    set_component_selected(component, true);
}

void move_node_by(node_data* node, int dx, int dy)
{
    set_node_point(node, node->point + QPoint(dx, dy));
    follow_node_translation(node, dx, dy);
}

}  // namespace

// ---- add_object --------------------------------------------------------------

add_object::add_object(object_data* object_, bool one_of_many_)
    : object(object_), one_of_many(one_of_many_)
{
}

// Each redo records the displaced terminal afresh, because the undo before it has handed that
// terminal back and cleared the pointer.
void add_object::redo()
{
    // A terminal placed on an existing node is attached here, so that undo
    // can detach it again.
    displaced_terminal = attach_to_nodes(object);
    set_object_selected(object, true);
    update_object_geometry(object);
    // The flag chooses only how the object enters the list; undo takes the deferred removal in
    // both cases.
    if (one_of_many)
        current_scene->insert_objects_later({object});
    else
        current_scene->insert_object_by_layer(object);
}

void add_object::undo()
{
    // The undo of a paste takes out one object after another: the list
    // loses them in one pass when it settles.
    detach_from_nodes(object, displaced_terminal);
    // The pointer means something only between a redo and its undo.
    displaced_terminal = nullptr;
    current_scene->remove_objects_later({object});
}

// ---- add_node ------------------------------------------------------------------

add_node::add_node(node_data* node_) : node(node_) {}

void add_node::redo()
{
    current_view->append_node(node);
    current_view->moving_nodes.append(node);
}

// The removal from the end is tried only while the node list is settled. If it is not, or if the
// node is not the last one, the removal is deferred instead, so exactly one of the two ways takes
// the node out.
void add_node::undo()
{
    // Undone after the commands pushed after it, the new node is normally
    // the last of the list and leaves it from there; else with the others
    // of a run of undos, in one pass.
    if (!current_view->nodes_settled() || !current_view->take_last_nodes({node}))
        current_view->remove_node_later(node);
    // Does nothing if the node has left the moving nodes in the meantime.
    current_view->moving_nodes.removeAll(node);
}

// ---- add_component -------------------------------------------------------------

add_component::add_component(component_data* component_) : component(component_) {}

void add_component::redo()
{
    current_view->components.append(component);
    for (object_data* member : component->objects)
        current_scene->insert_object_by_layer(member);
}

// The members stay listed in the component, so a later redo can insert the same objects again.
void add_component::undo()
{
    current_view->components.removeAll(component);
    current_scene->remove_objects_later(component->objects);
}

// ---- translations: undo is redo with the offsets negated ------------------------

move_obj::move_obj(int dx_, int dy_, object_data* object_) : object(object_), dx(dx_), dy(dy_) {}

void move_obj::redo() { move_object_by(object, dx, dy); }

// The offsets are negated only while redo runs. With dx 5 and dy -3 the object moves by -5 and 3,
// then the fields hold 5 and -3 again, ready for the next redo. The object ends up selected after
// an undo as well.
void move_obj::undo()
{
    dx = -dx;
    dy = -dy;
    redo();
    dx = -dx;
    dy = -dy;
}

move_comp::move_comp(int dx_, int dy_, component_data* component_)
    : component(component_), dx(dx_), dy(dy_)
{
}

void move_comp::redo() { move_component_by(component, dx, dy); }

void move_comp::undo()
{
    dx = -dx;
    dy = -dy;
    redo();
    dx = -dx;
    dy = -dy;
}

connection_move_node::connection_move_node(int dx_, int dy_, node_data* node_)
    : node(node_), dx(dx_), dy(dy_)
{
}

void connection_move_node::redo() { move_node_by(node, dx, dy); }

void connection_move_node::undo()
{
    dx = -dx;
    dy = -dy;
    redo();
    dx = -dx;
    dy = -dy;
}

pol_move_node::pol_move_node(int dx_, int dy_, object_data* object_, int index_)
    : object(object_), index(index_), dx(dx_), dy(dy_)
{
}

void pol_move_node::redo()
{
    object->points[index] += QPoint(dx, dy);
    // One vertex moving can change the object's extent, so its geometry is worked out anew rather
    // than shifted as in a translation.
    update_object_geometry(object);
}

void pol_move_node::undo()
{
    dx = -dx;
    dy = -dy;
    redo();
    dx = -dx;
    dy = -dy;
}

// ---- rotations: undo is redo turning the other way -------------------------------

rotate_obj::rotate_obj(int cx_, int cy_, object_data* object_, quint8 direction_)
    : object(object_), cx(cx_), cy(cy_), direction(direction_)
{
}

void rotate_obj::redo()
{
    rotate_object(object, cx, cy, direction == 1);
    set_object_selected(object, true);
    update_object_geometry(object);
}

void rotate_obj::undo()
{
    // Turns 1 into 0 and 0 into 1, so redo makes the opposite quarter turn; the second flip
    // restores the stored direction. This relies on the direction being 0 or 1, as redo only tests
    // for 1.
    direction ^= 1;
    redo();
    direction ^= 1;
}

rotate_comp::rotate_comp(int cx_, int cy_, component_data* component_, quint8 direction_)
    : component(component_), cx(cx_), cy(cy_), direction(direction_)
{
}

// The anchor and all members turn about the same given centre, not about the anchor, so the
// component keeps its shape while its position may change.
void rotate_comp::redo()
{
    component->anchorpoint = rotate_point(component->anchorpoint, cx, cy, direction == 1);
    for (object_data* member : component->objects) {
        rotate_object(member, cx, cy, direction == 1);
        set_object_selected(member, true);
        update_object_geometry(member);
    }
    set_component_selected(component, true);
}

void rotate_comp::undo()
{
    direction ^= 1;
    redo();
    direction ^= 1;
}

rotate_node::rotate_node(int cx_, int cy_, node_data* node_, quint8 direction_)
    : node(node_), cx(cx_), cy(cy_), direction(direction_)
{
}

// The point must be set first, since the wires and the terminal take their geometry from the node.
void rotate_node::redo()
{
    set_node_point(node, rotate_point(node->point, cx, cy, direction == 1));
    update_wires(node);
    update_terminal(node);
}

void rotate_node::undo()
{
    direction ^= 1;
    redo();
    direction ^= 1;
}

// ---- mirrors: their own inverse ----------------------------------------------------

mirror_obj::mirror_obj(int cx_, int cy_, object_data* object_, quint8 axis_)
    : object(object_), cx(cx_), cy(cy_), axis(axis_)
{
}

void mirror_obj::redo()
{
    mirror_object(object, cx, cy, axis == 1);
    set_object_selected(object, true);
    update_object_geometry(object);
}

// Mirroring twice about the same line restores the position: with cx 100 and axis 1, an x of 30
// goes to 170 and back to 30.
void mirror_obj::undo() { redo(); }

mirror_comp::mirror_comp(int cx_, int cy_, component_data* component_, quint8 axis_)
    : component(component_), cx(cx_), cy(cy_), axis(axis_)
{
}

void mirror_comp::redo()
{
    component->anchorpoint = mirror_point(component->anchorpoint, cx, cy, axis == 1);
    for (object_data* member : component->objects) {
        mirror_object(member, cx, cy, axis == 1);
        set_object_selected(member, true);
        update_object_geometry(member);
    }
    set_component_selected(component, true);
}

void mirror_comp::undo() { redo(); }

mirror_node::mirror_node(int cx_, int cy_, node_data* node_, quint8 axis_)
    : node(node_), cx(cx_), cy(cy_), axis(axis_)
{
}

void mirror_node::redo()
{
    set_node_point(node, mirror_point(node->point, cx, cy, axis == 1));
    update_wires(node);
    update_terminal(node);
}

void mirror_node::undo() { redo(); }

// ---- select_obj ------------------------------------------------------------------

select_obj::select_obj(object_data* object_) : object(object_) {}

void select_obj::redo() { set_object_selected(object, true); }

// Undo does not deselect: the object is to be selected after the move is taken back too.
void select_obj::undo() { redo(); }

// ---- move_records ----------------------------------------------------------------

move_records::move_records(int dx_, int dy_) : dx(dx_), dy(dy_) {}

// The order of the calls is kept, as undo walks the steps backwards.
void move_records::add(step s)
{
    steps.push_back(s);
    run(s, dx, dy);
}

// The kind given here must match the record's type, because run casts the address by the kind
// alone.
void move_records::add_selected(object_data* object) { add(step(select_object, object)); }

void move_records::add_moved(object_data* object) { add(step(move_object, object)); }

void move_records::add_moved(component_data* component) { add(step(move_component, component)); }

void move_records::add_moved(node_data* node) { add(step(move_node, node)); }

// Takes the offset as arguments so that undo can pass it negated without touching the fields; a
// select step ignores it.
void move_records::run(step s, int by_x, int by_y)
{
    // Such alignment leaves the two lowest address bits zero, room for exactly the four kinds 0 to
    // 3. A record at 0x1008 with move_node (3) is kept as 0x100B; masking gives back 3 and 0x1008.
    // A fifth kind would not fit.
    static_assert(alignof(object_data) >= 4 && alignof(component_data) >= 4
                      && alignof(node_data) >= 4,
                  "a step keeps its kind in the two lowest bits of a record's address");
    switch (s.kind()) {
    case select_object: set_object_selected(s.record<object_data>(), true); return;
    case move_object: move_object_by(s.record<object_data>(), by_x, by_y); break;
    case move_component: move_component_by(s.record<component_data>(), by_x, by_y); break;
    case move_node: move_node_by(s.record<node_data>(), by_x, by_y); break;
    }
}

void move_records::redo()
{
    // Exchange returns the old value: false on the first call, which only sets the flag and
    // leaves, and true on every later one. Without this the push would move every record a second
    // time.
    if (!std::exchange(pushed, true))
        return;
    for (const step s : steps)
        run(s, dx, dy);
}

void move_records::undo()
{
    for (auto s = steps.crbegin(); s != steps.crend(); ++s)
        run(*s, -dx, -dy);
}
