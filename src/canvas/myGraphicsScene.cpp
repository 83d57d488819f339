#include "canvas/myGraphicsScene.h"

#include <algorithm>

#include "canvas/myGraphicsView.h"
#include "model/records.h"

myGraphicsScene::myGraphicsScene(QObject* parent) : QGraphicsScene(parent)
{
    // The scene holds no items, so the toolkit's item index would be dead weight.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    for (int l = 0; l < layer_count; ++l) {
        layer_first[l] = -1;
        layer_last[l] = -2;
    }
}

myGraphicsScene::~myGraphicsScene()
{
    delete_all_objects();
}

void myGraphicsScene::insert_object_by_layer(object_data* object)
{
    const quint8 layer = object->layerfrom;
    if (layer_order_intact) {
        // In an ordered list the first object of a lower layer is found by
        // bisection; a file of many objects then opens in n log n.
        const auto place = std::partition_point(objects.begin(), objects.end(),
                                                [layer](const object_data* listed) {
                                                    return listed == nullptr || listed->layerfrom >= layer;
                                                });
        objects.insert(place, object);
        return;
    }
    for (int i = 0; i < objects.size(); ++i) {
        object_data* listed = objects.at(i);
        if (listed != nullptr && listed->layerfrom < layer) {
            objects.insert(i, object);
            return;
        }
    }
    objects.append(object);
}

void myGraphicsScene::remove_object(object_data* object)
{
    objects.removeAll(object);
}

void myGraphicsScene::delete_all_objects()
{
    for (object_data* object : std::as_const(objects))
        delete object; // null entries are harmless here
    objects.clear();
}

void myGraphicsScene::rebuild_layer_index()
{
    for (int l = 0; l < layer_count; ++l) {
        layer_first[l] = -1;
        layer_last[l] = -2;
    }
    layer_order_intact = true;
    for (int i = 0; i < objects.size(); ++i) {
        const object_data* object = objects.at(i);
        if (i > 0 && object != nullptr && objects.at(i - 1) != nullptr
            && objects.at(i - 1)->layerfrom < object->layerfrom)
            layer_order_intact = false;
        if (object == nullptr || object->type == object_type::pad || object->type == object_type::via)
            continue;
        const int l = object->layerfrom;
        // A layer number outside the table (only from a damaged record) has
        // no index entry; the painters never visit it.
        if (l >= layer_count)
            continue;
        if (layer_first[l] < 0)
            layer_first[l] = i;
        layer_last[l] = i;
    }
}

QList<node_data*> remove_orphan_nodes(myGraphicsView* view)
{
    view->moving_nodes.clear();
    for (node_data* node : std::as_const(view->nodes)) {
        if (node->terminal == nullptr && node->wires.isEmpty()
            && !view->moving_nodes.contains(node))
            view->moving_nodes.append(node);
    }
    for (node_data* node : std::as_const(view->moving_nodes))
        view->nodes.removeAll(node);
    QList<node_data*> dropped;
    dropped.swap(view->moving_nodes);
    return dropped;
}
