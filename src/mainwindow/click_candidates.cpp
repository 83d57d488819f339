// The click candidates of the select tool: what lay under the last click
// (free objects in scene order, at most one wire per track, and the
// components hit), and the toggling of one of them, either the first or, with
// Alt, each in turn.  Toggling acts on current_view's selection.
#include "mainwindow/win_main.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "model/records.h"

#include <QRect>

namespace {

void toggle_object(object_data* object) { set_object_selected(object, !object->selected); }

void toggle_component(component_data* component)
{
    set_component_selected(component, !component->selected);
}

}  // namespace

void win_main::clear_click_candidates()
{
    click_objects.clear();
    click_components.clear();
    click_track_wires.clear();
}

void win_main::add_click_candidate(object_data* object)
{
    if (object->owner != nullptr) {
        if (!click_components.contains(object->owner))
            click_components.append(object->owner);
        return;
    }
    if (object->type == object_type::wire) {
        // One wire per track: the first one hit marks its whole track, so
        // the other wires of that track are passed over.
        if (click_track_wires.contains(object))
            return;
        QList<object_data*> track;
        if (current_view != nullptr)
            current_view->mark_track(object, &track);
        else
            ::walk_track(object, nullptr, &track);
        for (const object_data* wire : std::as_const(track))
            click_track_wires.insert(wire);
    }
    click_objects.append(object);
}

int win_main::click_candidate_count() { return click_objects.size() + click_components.size(); }

void win_main::toggle_first_candidate()
{
    if (!click_objects.isEmpty())
        toggle_object(click_objects.first());
    else if (!click_components.isEmpty())
        toggle_component(click_components.first());
}

void win_main::cycle_click_candidates()
{
    const int count = click_candidate_count();
    if (count == 0)
        return;
    if (count == 1) {
        toggle_first_candidate();
        return;
    }
    if (candidate_cycle >= count)
        candidate_cycle = 0;
    const int position = candidate_cycle;
    if (position < click_objects.size())
        toggle_object(click_objects.at(position));
    else
        toggle_component(click_components.at(position - click_objects.size()));
    ++candidate_cycle;
}
