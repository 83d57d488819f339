#include "canvas/scene_order.h"

#include "canvas/myGraphicsScene.h"
#include "model/records.h"
#include "model/tables.h"

#include <QRect>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// More objects than this are put in order by one walk of the list.
constexpr qsizetype most_looked_up = 32;

// The list position of the object, looked up by its box; -1 when the
// grids do not answer it there.
int position_of(myGraphicsScene* scene, const object_data* object, std::vector<int>& near)
{
    bool wanted[layer_count + 1] = {};
    wanted[qMin(int(object->layerfrom), int(layer_count))] = true;
    QRect area = object->bbox;
    if (area.isNull())
        area = QRect(object->point1, object->point1);
    scene->objects_meeting(area.normalized(), wanted, near);
    for (const int p : near) {
        if (scene->objects().at(p) == object)
            return p;
    }
    return -1;
}

}  // namespace

QList<object_data*> in_scene_order(myGraphicsScene* scene, const QList<object_data*>& objects)
{
    QList<object_data*> ordered;
    if (objects.isEmpty())
        return ordered;
    if (!scene->full_scan && objects.size() <= most_looked_up) {
        std::vector<std::pair<int, object_data*>> found;
        std::vector<int> near;
        bool all_found = true;
        for (object_data* object : objects) {
            const int p = position_of(scene, object, near);
            if (p < 0) {
                all_found = false;
                break;
            }
            found.emplace_back(p, object);
        }
        // Every object the grids answer is listed there; one they do not
        // answer may still be listed elsewhere: then the walk decides.
        if (all_found) {
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            for (const auto& [p, object] : found)
                ordered.append(object);
            return ordered;
        }
    }
    QSet<const object_data*> wanted;
    wanted.reserve(objects.size());
    for (const object_data* object : objects)
        wanted.insert(object);
    for (qsizetype i = 0; i < scene->objects().size(); ++i) {
        prefetch_ahead(scene->objects(), i);
        object_data* object = scene->objects().at(i);
        if (wanted.remove(object))
            ordered.append(object);
    }
    return ordered;
}

void positions_near(myGraphicsScene* scene, const QPoint& point, std::vector<int>& out)
{
    bool wanted[layer_count + 1];
    std::fill(std::begin(wanted), std::end(wanted), true);
    scene->objects_meeting(QRect(point, point), wanted, out);
}
