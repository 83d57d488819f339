// Undo commands that change how records hang together rather than where
// they are: deleting the selection, removing marked tracks, splitting and
// joining nodes, splitting a wire at a node, freeing a pin of its wires,
// inserting and deleting polyline or polygon vertices, and the marker that
// ends a cut.
//
// They share the form of the commands in commands_basic.h (no parent, no
// text, no merging, undo and redo acting on current_view and current_scene,
// plain pointers to records they never free), with one difference: these
// constructors read the document.  push() runs redo right after the
// constructor, so what they capture is the state just before the change.
//
// Records these commands take out of a document, and the records they make
// (the halves of a split wire, the new node of a split or of a freed pin),
// are held only by the command while they are out of the document.
//
// The two node operations at the end rebuild a node's links from the scene
// and join a node with a coincident one.
#pragma once

#include <QList>
#include <QPoint>
#include <QUndoCommand>
#include <QtGlobal>

struct object_data;
struct node_data;
struct component_data;
class myGraphicsView;

// Takes the current view's selection out of the document: the selected free
// objects and components leave the scene (and the component list), and each
// node that moved with the selection is rebuilt from the scene and dropped
// when nothing is left on it.  Undo puts everything back and selects it.
// The view's moving nodes must be current when the command is made.
class delete_selection : public QUndoCommand {
public:
    delete_selection();
    void undo() override;
    void redo() override;

private:
    QList<object_data*> objects;
    QList<component_data*> components;
    QList<node_data*> nodes;
};

// Removes the wires of the current scene whose highlight byte is set when
// the command is made (the tracks marked for removal), and the end nodes
// that are left with nothing on them.
class delete_clean_up : public QUndoCommand {
public:
    delete_clean_up();
    // Of the given wires, in the order of the scene's list.
    explicit delete_clean_up(QList<object_data*> marked);
    void undo() override;
    void redo() override;

private:
    QList<object_data*> wires;
};

// Hands the wires and the terminal of a node that do not move (moving flag
// clear when the command is made) to a new node at the same place, so that
// a dragged wire end takes the old node with it alone.  The new node takes
// the old node's net, so a pad left behind keeps its net.
class split_node : public QUndoCommand {
public:
    explicit split_node(node_data* node);
    void undo() override;
    void redo() override;

private:
    node_data* new_node;
    node_data* old_node;
    QList<object_data*> static_wires;
    quint8 move_terminal;
};

// Merges two nodes.  The first is kept when it has a terminal, otherwise the
// second; the wires of the other (absorbed) node move to the kept one, and a
// wire running between the two is removed.  The absorbed node leaves the
// view's nodes and keeps its own wire list for undo.
class join_node : public QUndoCommand {
public:
    join_node(node_data* a, node_data* b);
    void undo() override;
    void redo() override;

private:
    node_data* kept;
    node_data* absorbed;
    // Every wire between the two nodes: joined, each would run from the
    // kept node to itself.
    QList<object_data*> joining_wires;
    // Which end of each wire of the absorbed node redo turned to the kept
    // node (1 first, 2 second, 0 none), in the absorbed node's list order,
    // so that undo turns back exactly those ends.
    QList<quint8> turned_ends;
};

// Splits a wire in two at a node that lies on it: two new wires from the
// old wire's first end to the node and from the node to its second end,
// with the old wire's layer and pen width, replace it.  The node joins the
// view's nodes unless it is listed already.
class connection_insert_node : public QUndoCommand {
public:
    connection_insert_node(object_data* wire, node_data* node);
    void undo() override;
    void redo() override;

private:
    object_data* old_wire;
    object_data* first_half;
    object_data* second_half;
    node_data* node;
    // What the last redo added (and undo takes back): the node to the view's
    // nodes, the halves to the node's wires.
    bool node_added = false;
    bool first_half_added = false;
    bool second_half_added = false;
};

// Frees a pin of its wires: every wire of the pin's node moves to a new
// free node at the same place; the pin keeps its node.
class disconnect_pin : public QUndoCommand {
public:
    explicit disconnect_pin(object_data* pin);
    void undo() override;
    void redo() override;

private:
    object_data* pin;
    node_data* free_node;
};

// Inserts the vertex (x, y) into a polyline or polygon before the index
// (0 <= index <= vertex count; the count appends).
class pol_insert_node : public QUndoCommand {
public:
    pol_insert_node(object_data* object, int index, int x, int y);
    void undo() override;
    void redo() override;

private:
    object_data* object;
    qint32 index;
    qint32 x;
    qint32 y;
};

// Deletes the vertex at the index (0 <= index < vertex count) of a polyline
// or polygon.
class pol_del_node : public QUndoCommand {
public:
    pol_del_node(object_data* object, int index);
    void undo() override;
    void redo() override;

private:
    object_data* object;
    qint32 index;
    qint32 saved_x;
    qint32 saved_y;
};

// The last command of a cut: undoing the cut empties the clipboard that the
// cut filled.  Redo does nothing.
class clipboard_clear : public QUndoCommand {
public:
    clipboard_clear();
    void undo() override;
    void redo() override;
};

// Recomputes the node's terminal and wires from the view's scene: the last
// pin, pad, via, port or power on the node becomes its terminal (none when
// there is none), and every wire with an end on it is listed once, in scene
// order.
void rebuild_node_links(myGraphicsView* view, node_data* node);
// The same for every listed node, in one pass over the scene.
void rebuild_node_links(myGraphicsView* view, const QList<node_data*>& nodes);

// Pushes on the view's undo stack one join_node of the node with the first
// other node of the view at the same position on an overlapping layer span;
// two nodes with terminals are never joined, and a node with neither
// terminal nor wire joins nothing.
void join_coincident_node(myGraphicsView* view, node_data* node);
// join_coincident_node for each listed node in turn that is still in the
// view's node list when its turn comes (an earlier join may have absorbed
// it), finding the coincident nodes by position.
void join_coincident_nodes(myGraphicsView* view, const QList<node_data*>& nodes);
