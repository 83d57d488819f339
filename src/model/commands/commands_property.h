// Undo commands that change the properties of records rather than their
// place or links, and the one that brings a footprint loaded off-screen onto
// the board.  They have the common form described in commands_basic.h.
//
// Most are exchanges: the constructor stores the new values, and redo swaps
// the stored values with the record's, so the command holds the old values
// after redo and the new ones again after undo; undo simply runs redo.
#pragma once

#include <QList>
#include <QString>
#include <QUndoCommand>
#include <QtGlobal>

struct object_data;
struct node_data;
struct component_data;
class myGraphicsView;
class win_object_prop;
class win_component_prop;
class win_page;

// The fifteen properties of an object as its accepted property dialog left
// them (every value the dialog's form does not edit is the object's own).
class change_obj_prop : public QUndoCommand {
public:
    change_obj_prop(object_data* object, const win_object_prop* dialog);
    void undo() override;
    void redo() override;

private:
    object_data* object;
    double penwidth;
    quint8 fill;
    QString text;
    qint8 text_height;
    quint8 bold;
    quint8 italic;
    char textposition;
    quint8 shape;
    qint32 width;
    qint32 height;
    qint32 drill;
    quint8 layerfrom;
    quint8 layerto;
    qint32 number;
    quint8 textmirror;
};

// The properties of a component from its accepted property dialog.  In a
// symbol or footprint file the typed ident is not used: the part's name is
// its alias followed by "***".
class change_component_prop : public QUndoCommand {
public:
    explicit change_component_prop(const win_component_prop* dialog);
    void undo() override;
    void redo() override;

private:
    component_data* component;
    QString alias;
    QString name;
    QString value;
    quint8 pinnumbervisible;
    quint8 pinnamevisible;
    QString ungatedpins;
    QString devices;
    QString footprintlink;
};

// A sheet's page size and the four texts of its title block.
struct page_labelling {
    qint32 page_width = 0;
    qint32 page_height = 0;
    QString organization;
    QString title;
    QString document_number;
    QString revision;
};

// The page size and the four title-block texts of the sheet that was
// current when the command was built (by the accepted page dialog).  Unlike
// every other command it keeps acting on that sheet.
class change_page_and_labelling : public QUndoCommand {
public:
    explicit change_page_and_labelling(const page_labelling& values);
    // The values the dialog's fields hold.  Defined beside the dialog
    // (dialogs/win_page.cpp), so that the commands need not include it.
    explicit change_page_and_labelling(const win_page* dialog);
    void undo() override;
    void redo() override;

private:
    myGraphicsView* view;
    qint32 page_width;
    qint32 page_height;
    QString organization;
    QString title;
    QString document_number;
    QString revision;
};

// The pen width of one object.
class change_wire_width : public QUndoCommand {
public:
    change_wire_width(object_data* object, double width);
    void undo() override;
    void redo() override;

private:
    object_data* object;
    double width;
};

// The net of a pad's node.
class change_pad_net_id : public QUndoCommand {
public:
    change_pad_net_id(int net, node_data* node);
    void undo() override;
    void redo() override;

private:
    node_data* node;
    qint32 net;
};

// The ident and value of a footprint; its ident and value texts follow.
class change_component_ident_and_value : public QUndoCommand {
public:
    change_component_ident_and_value(component_data* component, const QString& ident,
                                     const QString& value);
    void undo() override;
    void redo() override;

private:
    component_data* component;
    QString ident;
    QString value;
};

// Moves a footprint to the other side of the board: its objects are
// mirrored across the vertical line through its anchor, with their nodes,
// and change to the layers of the other side.
class change_footprint_side : public QUndoCommand {
public:
    explicit change_footprint_side(component_data* footprint);
    void undo() override;
    void redo() override;

    // The layer on the other side of the board: PasteTop..PasteBottom
    // (4..11) become 15 - n, every other layer stays.  Its own inverse.
    static quint8 opposite_layer(quint8 layer);

private:
    component_data* footprint;
};

// Puts a footprint read into a preview document onto the board as the
// footprint of a schematic component.  The footprint is the first component
// of the preview view; it takes the schematic component's ident, value,
// footprint link and stamp, and the two become counterparts.  The command
// takes over the footprint, its objects and the preview's nodes: it empties
// the preview's lists without freeing anything, and redo and undo put them
// on and take them off current_view.  The preview must hold a component.
//
// Update Netlist pushes one for each footprint it adds, thousands in one
// macro: so that neither the pushes nor the macro's undo and redo cost a
// pass over the board each, the objects go into the scene's list and leave
// it through the scene's deferred edits (see insert_objects_later), and the
// footprint and its nodes, found at the ends of their lists when the
// commands are undone in turn, are taken from there.
class add_footprint : public QUndoCommand {
public:
    add_footprint(component_data* schematic_component, myGraphicsView* preview);
    void undo() override;
    void redo() override;

private:
    component_data* footprint;
    component_data* schematic_component;
    QList<node_data*> nodes;
};
