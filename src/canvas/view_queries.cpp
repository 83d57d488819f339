/*
 * Answers geometry and visibility questions from the global drag_offset and current_view, so a
 * caller asking about another view must make that one current first.
 */
#include "canvas/view_queries.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/records.h"
#include "model/tables.h"

QRect object_rect(const object_data* object)
{
    if (object->moving)
        return object->bbox.translated(drag_offset);
    return object->bbox;
}

bool object_visible(const object_data* object)
{
    if (!current_view)
        return false;
    // Either way round the span covers every layer between its ends.
    const int first = qMin(object->layerfrom, object->layerto);
    const int last = qMax(object->layerfrom, object->layerto);
    // A span reaching layer_count or beyond is cut off there, so an object lying wholly past it is
    // not visible.
    for (int layer = first; layer <= last && layer < layer_count; ++layer) {
        if (current_view->layer_flags[layer].shown)
            return true;
    }
    return false;
}

bool component_visible(const component_data* component)
{
    for (const object_data* object : component->objects) {
        if (object_visible(object))
            return true;
    }
    // Also the answer for a component without members.
    return false;
}
