// Undo commands that add records to a document, translate, rotate and mirror
// them, and select them again.
//
// Every command class of the program has the same form: a QUndoCommand built
// without a parent, overriding only undo() and redo(), never merging, and
// holding plain pointers to the records it changes.  A command never owns,
// copies or frees those records.  Its constructor only stores its arguments;
// the records are first read by redo() (move_records, which runs its steps
// as they are added, is the exception).  Redo and undo act on current_view
// and current_scene as they are when they run, so a command is pushed only
// while its document is current, and that document is current again for
// every later undo and redo of it (the main window steps only the current
// document's stack).
//
// The commands set no view flag: what the next paint catches up on (the
// selection rectangle, the moving nodes, the action states, the board
// ratsnest) follows from the scene's journal, which the model's operations
// tell, and from the selection's own operations (myGraphicsView.h).
//
// Callers create a command on the heap and push it on current_view's
// undo_stack, which owns it from then on; push() runs redo() at once, also
// inside an open macro.
//
// Directions: 1 turns a quarter turn clockwise as seen on screen, 0
// anticlockwise.  Axes: 1 mirrors across the vertical line through the
// centre (x changes), 0 across the horizontal line (y changes).
#pragma once

#include <QUndoCommand>
#include <QtGlobal>

#include <vector>

struct object_data;
struct node_data;
struct component_data;

// Puts an object into the document: a wire is listed at both its end nodes
// (once each), a pin, pad, via, port or power becomes the terminal of its
// node; the object is selected, measured and inserted by layer.  Undo takes
// all of it back (the terminal the node had before is restored) and leaves
// the selected flag alone.
//
// One of many (the objects of a paste): the object goes into the list
// through the scene's deferred edits (myGraphicsScene::insert_objects_later),
// so that the list takes all of them in one pass (when it is next read).
class add_object : public QUndoCommand {
public:
    explicit add_object(object_data* object, bool one_of_many = false);
    void undo() override;
    void redo() override;

private:
    object_data* object;
    bool one_of_many;
    // The terminal that redo found on the object's node (none normally).
    object_data* displaced_terminal = nullptr;
};

// Appends a node to the view's nodes and to its moving nodes, so that a
// placement that follows the mouse moves it at once.
class add_node : public QUndoCommand {
public:
    explicit add_node(node_data* node);
    void undo() override;
    void redo() override;

private:
    node_data* node;
};

// Appends a component to the view's components and inserts its members into
// the scene by layer.
class add_component : public QUndoCommand {
public:
    explicit add_component(component_data* component);
    void undo() override;
    void redo() override;

private:
    component_data* component;
};

// Moves an object's reference points and vertices and selects it; a member
// of an unselected component lists that component as selected (without
// touching its other members).
class move_obj : public QUndoCommand {
public:
    move_obj(int dx, int dy, object_data* object);
    void undo() override;
    void redo() override;

private:
    object_data* object;
    qint32 dx;
    qint32 dy;
};

// Moves a component's anchor and every member, and selects it.
class move_comp : public QUndoCommand {
public:
    move_comp(int dx, int dy, component_data* component);
    void undo() override;
    void redo() override;

private:
    component_data* component;
    qint32 dx;
    qint32 dy;
};

// Moves a node; its terminal and its wires follow.
class connection_move_node : public QUndoCommand {
public:
    connection_move_node(int dx, int dy, node_data* node);
    void undo() override;
    void redo() override;

private:
    node_data* node;
    qint32 dx;
    qint32 dy;
};

// A move of many records by one offset: the steps of select_obj, move_obj,
// move_comp and connection_move_node in one command, so that a move of a
// whole board does not make a command for each record.  Each step runs as
// it is added, as pushing its command would run that; the push of the whole
// (which must follow at once) then changes nothing, and every later undo and
// redo takes the steps back in reverse order or runs them again in order,
// as a macro of their commands would.  The flags set are those the steps'
// commands set.
class move_records : public QUndoCommand {
public:
    move_records(int dx, int dy);
    // As pushing select_obj(object).
    void add_selected(object_data* object);
    // As pushing move_obj(dx, dy, object).
    void add_moved(object_data* object);
    // As pushing move_comp(dx, dy, component).
    void add_moved(component_data* component);
    // As pushing connection_move_node(dx, dy, node).
    void add_moved(node_data* node);
    bool empty() const { return steps.empty(); }
    // Room for this many steps.
    void reserve(std::size_t count) { steps.reserve(count); }
    void undo() override;
    void redo() override;

private:
    enum step_kind : quintptr { select_object, move_object, move_component, move_node };
    // The record's address with the kind in its two lowest bits (records
    // lie at multiples of 8): a move of a whole board keeps a step for every
    // record, in a block it fills once.
    class step {
    public:
        step(step_kind kind, const void* record) : bits(quintptr(record) | kind)
        {
            Q_ASSERT((quintptr(record) & 3) == 0);
        }
        step_kind kind() const { return step_kind(bits & 3); }
        template <typename Record>
        Record* record() const
        {
            return reinterpret_cast<Record*>(bits & ~quintptr(3));
        }

    private:
        quintptr bits;
    };
    // Adds the step and runs it.
    void add(step s);
    // Runs the step moving by the offset, and marks the view as its
    // command would.
    static void run(step s, int by_x, int by_y);

    std::vector<step> steps;
    qint32 dx;
    qint32 dy;
    // The first redo is the push's: the steps have run already.
    bool pushed = false;
};

// Moves one vertex of a polyline or polygon.  The index must lie inside the
// point list.  Sets no view flag.
class pol_move_node : public QUndoCommand {
public:
    pol_move_node(int dx, int dy, object_data* object, int index);
    void undo() override;
    void redo() override;

private:
    object_data* object;
    qint32 index;
    qint32 dx;
    qint32 dy;
};

// Turns an object a quarter turn about the centre and selects it.
class rotate_obj : public QUndoCommand {
public:
    rotate_obj(int cx, int cy, object_data* object, quint8 direction);
    void undo() override;
    void redo() override;

private:
    object_data* object;
    qint32 cx;
    qint32 cy;
    quint8 direction;
};

// Turns a component's anchor and members a quarter turn and selects it.
class rotate_comp : public QUndoCommand {
public:
    rotate_comp(int cx, int cy, component_data* component, quint8 direction);
    void undo() override;
    void redo() override;

private:
    component_data* component;
    qint32 cx;
    qint32 cy;
    quint8 direction;
};

// Turns a node's position a quarter turn; its wires and terminal follow.
// Sets no view flag (the object commands of the same macro do).
class rotate_node : public QUndoCommand {
public:
    rotate_node(int cx, int cy, node_data* node, quint8 direction);
    void undo() override;
    void redo() override;

private:
    node_data* node;
    qint32 cx;
    qint32 cy;
    quint8 direction;
};

// Mirrors an object about the line through the centre and selects it.
class mirror_obj : public QUndoCommand {
public:
    mirror_obj(int cx, int cy, object_data* object, quint8 axis);
    void undo() override;
    void redo() override;

private:
    object_data* object;
    qint32 cx;
    qint32 cy;
    quint8 axis;
};

// Mirrors a component's anchor and members and selects it.
class mirror_comp : public QUndoCommand {
public:
    mirror_comp(int cx, int cy, component_data* component, quint8 axis);
    void undo() override;
    void redo() override;

private:
    component_data* component;
    qint32 cx;
    qint32 cy;
    quint8 axis;
};

// Mirrors a node's position; its wires and terminal follow.  Sets no view
// flag.
class mirror_node : public QUndoCommand {
public:
    mirror_node(int cx, int cy, node_data* node, quint8 axis);
    void undo() override;
    void redo() override;

private:
    node_data* node;
    qint32 cx;
    qint32 cy;
    quint8 axis;
};

// Selects an object that a move carries along without moving it itself (a
// wire, whose ends follow its nodes), and has the moving nodes rebuilt, on
// every undo and redo of the move.
class select_obj : public QUndoCommand {
public:
    explicit select_obj(object_data* object);
    void undo() override;
    void redo() override;

private:
    object_data* object;
};
