// Questions about objects that read the view's state: the drag offset that
// displaces moving objects, and the layers current_view shows.
#pragma once

#include <QRect>

struct object_data;
struct component_data;

// The stored box, displaced by drag_offset while the object is moving.
QRect object_rect(const object_data* object);

// Whether a layer of the object's span is shown in current_view.
bool object_visible(const object_data* object);
// Whether at least one member of the component is visible.
bool component_visible(const component_data* component);
