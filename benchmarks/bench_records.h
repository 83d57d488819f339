// Building blocks of the generated documents of the benchmarks: a node of
// the current view and an object on one layer, optionally a member of a
// component.  The caller puts the object into the scene.
#pragma once

#include "model/documents.h"
#include "canvas/myGraphicsView.h"
#include "model/records.h"

#include <QPoint>

namespace bench {

inline node_data* add_node(const QPoint& at)
{
    node_data* node = current_view->new_node();
    node->point = at;
    current_view->append_node(node);
    return node;
}

inline object_data* add_object(int type, int layer, component_data* owner = nullptr)
{
    auto* object = new object_data(static_cast<quint8>(type));
    object->layerfrom = static_cast<quint8>(layer);
    object->layerto = static_cast<quint8>(layer);
    if (owner)
        add_to_component(owner, object);
    return object;
}

}  // namespace bench
