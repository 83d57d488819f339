#include "canvas/myGraphicsView.h"

#include "canvas/myGraphicsScene.h"
#include "model/records.h"

myGraphicsView::myGraphicsView(const QString& name_, bool is_schematic_, myGraphicsScene* scene,
                               QWidget* parent)
    : QGraphicsView(scene, parent), name(name_), is_schematic(is_schematic_ ? 1 : 0),
      doc_scene(scene)
{
}

myGraphicsView::~myGraphicsView()
{
    // The view owns its components; the scene owns the objects.
    qDeleteAll(components);
    components.clear();
    delete edited_component;
    edited_component = nullptr;
}
