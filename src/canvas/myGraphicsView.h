// The canvas of one drawing document and the container of its state apart
// from its drawing objects (which live in the document's myGraphicsScene).
//
// This is the document-holding core of the view; the tools, painting, zoom
// and selection live in the other canvas files.
#pragma once

#include <QGraphicsView>
#include <QList>
#include <QString>

#include "model/tables.h"

class myGraphicsScene;
struct object_data;
struct node_data;
struct component_data;

class myGraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    myGraphicsView(const QString& name, bool is_schematic, myGraphicsScene* scene,
                   QWidget* parent = nullptr);
    ~myGraphicsView() override;

    // A new node with the default field values, in no list.
    node_data* new_node();
    // A new node at the source's point; source->copy is set to it.
    node_data* copy_node(node_data* source);

    QString name;
    quint8 is_schematic = 0;
    // One row per layer of layer_table: shown (drawn and hit-tested), printed
    // (printing and PDF), gerber (written by the Gerber output, set by the
    // Gerber dialog's layer table).
    struct layer_flag_row {
        quint8 shown = 1;
        quint8 printed = 1;
        quint8 gerber = 0;
    };
    layer_flag_row layer_flags[layer_count];
    // Outside projects: the template component of the symbol or footprint
    // being edited.  None in a project.
    component_data* edited_component = nullptr;
    QList<component_data*> components;
    QList<node_data*> nodes;
    QList<object_data*> selected_objects;
    QList<component_data*> selected_components;
    QList<node_data*> moving_nodes;
    myGraphicsScene* doc_scene = nullptr;
    quint8 selection_dirty = 0;
};
