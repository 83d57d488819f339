// Where a few objects stand in a scene's list, found through the scene's
// look-up grids instead of a walk of the list: for the edits that touch a
// few objects of a large board and must keep the list's order.
#pragma once

#include <QList>
#include <QPoint>

#include <vector>

class myGraphicsScene;
struct object_data;

// The objects each once, in the order of the scene's list; objects not in
// the list are left out.  A few objects are looked up by their boxes; many,
// or a scene with full_scan set, take one walk of the list.
QList<object_data*> in_scene_order(myGraphicsScene* scene, const QList<object_data*>& objects);

// The list position of every object whose box may hold the point, on any
// layer: ascending, each once, a superset (the caller tests each object).
void positions_near(myGraphicsScene* scene, const QPoint& point, std::vector<int>& out);
