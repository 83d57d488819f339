// Selection of a document as a whole: clearing, selecting all, the rubber
// band, the selection rectangle with its grab frame, the nodes that move
// with the selection, the rotation centre, the fits to all objects or to the
// selection, the net under a point and the view's side of the click
// candidates.
//
// What is selected is held twice, as the records' selected flags and as the
// view's lists.  The per-record operations (set_object_selected,
// set_component_selected) act on current_view's lists, so every function
// here that selects or unselects makes its own view current for the time of
// the call and restores the previous pair afterwards.  For the view that is
// already current this changes nothing.
#include "canvas/myGraphicsView.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/painter.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "connectivity/connectivity.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"

#include <QPointer>
#include <QSet>
#include <QTransform>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Makes a view and its scene current until the end of the scope.
class current_pair_scope {
public:
    explicit current_pair_scope(myGraphicsView* view)
        : saved_view(current_view), saved_scene(current_scene)
    {
        current_view = view;
        current_scene = view->doc_scene;
    }
    ~current_pair_scope()
    {
        current_view = saved_view;
        current_scene = saved_scene;
    }
    current_pair_scope(const current_pair_scope&) = delete;
    current_pair_scope& operator=(const current_pair_scope&) = delete;

private:
    myGraphicsView* saved_view;
    myGraphicsScene* saved_scene;
};

// The view whose selection the shared rectangle (selection_box) was last
// computed for.  Cleared by itself when that view is destroyed.
QPointer<myGraphicsView> selection_box_view;

// Whether the band holds the whole box; edges may touch.  No band holds a
// box that covers nothing, so a band of no size toggles nothing.
bool band_holds(const QRect& band, const QRect& box)
{
    if (box_is_null(box))
        return false;
    return band.left() <= box.left() && box.right() <= band.right() && band.top() <= box.top()
           && box.bottom() <= band.bottom();
}

}  // namespace

void myGraphicsView::clear_selection()
{
    current_pair_scope scope(this);
    // The lists are emptied before the flags are cleared, so that unselecting
    // a record finds nothing left to take out of them: searching the full
    // list for each record would make clearing a large selection take n * n
    // steps.
    const QList<object_data*> objects = std::exchange(selected_objects, {});
    for (object_data* object : objects)
        set_object_selected(object, false);
    const QList<component_data*> selected = std::exchange(selected_components, {});
    for (component_data* component : selected)
        set_component_selected(component, false);
    selected_objects.clear();
    selected_components.clear();
    moving_nodes.clear();
    selection_changed();
}

void myGraphicsView::select_all()
{
    current_pair_scope scope(this);
    for (object_data* object : doc_scene->objects()) {
        if (object->owner == nullptr)
            set_object_selected(object, true);
    }
    for (component_data* component : components)
        set_component_selected(component, true);
    moving_nodes = nodes();
    selection_changed();
}

void myGraphicsView::toggle_in_band()
{
    current_pair_scope scope(this);
    selection_changed();
    const QRect band =
        rect_from_points(press_point.x(), press_point.y(), release_point.x(), release_point.y());
    for (object_data* object : doc_scene->objects()) {
        if (object->owner != nullptr || !object_visible(object))
            continue;
        if (band_holds(band, object_rect(object)))
            set_object_selected(object, !object->selected);
    }
    for (component_data* component : components) {
        if (component_visible(component) && band_holds(band, component_rect(component)))
            set_component_selected(component, !component->selected);
    }
}

QRect myGraphicsView::selection_rect(bool recompute)
{
    if (!recompute)
        return selection_box;
    QRect box = null_box();
    walk_selection(&box);
    selection_box = box;
    selection_box_view = this;
    box_measured_ = measured_now();
    if (main_window)
        main_window->change_selection();
    return selection_box;
}

QRect myGraphicsView::refresh_selection()
{
    // Measuring the selection collects its moving nodes as well.
    if (selection_dirty() || selection_box_view != this)
        selection_rect(true);
    if (moving_nodes_dirty())
        collect_moving_nodes();
    return selection_box;
}

void myGraphicsView::take_selection_box(const QRect& box)
{
    selection_box = box;
    selection_box_view = this;
    box_measured_ = nodes_measured_ = measured_now();
}

myGraphicsView::selection_measure myGraphicsView::measured_now() const
{
    return {selection_changes_, doc_scene != nullptr ? doc_scene->journal().end() : 0};
}

bool myGraphicsView::is_now(const selection_measure& measure) const
{
    // Edits still deferred in the lists are changes the journal is yet to
    // name.
    const selection_measure now = measured_now();
    return measure.changes == now.changes && measure.journal_end == now.journal_end
           && (doc_scene == nullptr || doc_scene->list_settled()) && nodes_settled();
}

bool myGraphicsView::selection_dirty() const { return !is_now(box_measured_); }

bool myGraphicsView::moving_nodes_dirty() const { return !is_now(nodes_measured_); }

QRect myGraphicsView::pick_rect(const QRect& scene_rect)
{
    if (box_is_null(scene_rect))
        return QRect();
    const int left = scene_rect.left();
    const int top = scene_rect.top();
    const int right = scene_rect.right();
    const int bottom = scene_rect.bottom();
    const QPoint centre = mapFromScene(QPointF((left + right) / 2, (top + bottom) / 2));
    const double scale = transform().m11();
    // Never less than 7 pixels from the centre, so that a single small or
    // zero-size object still has a frame to grab.
    int w = truncate_to_int((right - left + 1) / 2 * scale);
    if (w <= 6)
        w = 7;
    int h = truncate_to_int((bottom - top + 1) / 2 * scale);
    if (h < 7)
        h = 7;
    QRect frame;
    frame.setCoords(centre.x() - w, centre.y() - h, centre.x() + w, centre.y() + h);
    return frame;
}

void myGraphicsView::collect_moving_nodes() { walk_selection(nullptr); }

void myGraphicsView::walk_selection(QRect* box)
{
    moving_nodes.clear();
    // Each node is listed once, where it is first met; the marks are
    // cleared again at the end.
    auto add = [&](node_data* node) {
        if (node == nullptr || node->listed)
            return;
        node->listed = 1;
        moving_nodes.append(node);
    };
    auto add_nodes_of = [&](const object_data* object) {
        switch (object->type) {
        case object_type::wire:
            add(object->node1);
            add(object->node2);
            break;
        case object_type::pin:
        case object_type::pad:
        case object_type::via:
        case object_type::port:
        case object_type::power: add(object->node1); break;
        default: break;
        }
    };
    // One walk of a large selection instead of one for the rectangle and
    // one for the nodes: the rectangle takes the objects and then the
    // components, as the nodes do.
    for_each_ahead(selected_objects, [&](const object_data* object) {
        if (box != nullptr)
            *box = box_union(*box, object_rect(object));
        add_nodes_of(object);
    });
    for (const component_data* component : std::as_const(selected_components)) {
        if (box != nullptr)
            *box = box_union(*box, component_rect(component));
        for (const object_data* object : component->objects)
            add_nodes_of(object);
    }
    for_each_ahead(moving_nodes, [](node_data* node) { node->listed = 0; });
    nodes_measured_ = measured_now();
}

QPoint myGraphicsView::transform_centre()
{
    if (selected_objects.isEmpty() && selected_components.size() == 1)
        return selected_components.first()->anchorpoint;
    const QRect box = refresh_selection();
    const QPoint centre((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
    // A rotated or mirrored selection stays on the grid, except on a board
    // that snaps to nothing.
    if (!is_schematic && document_style.grid_snap_mode == grid_snap_mode::none)
        return centre;
    return nearest_grid_point(centre.x(), centre.y());
}

void myGraphicsView::zoom_to_all()
{
    QRect box = null_box();
    for (const object_data* object : doc_scene->objects())
        box = box_union(box, object_rect(object));
    if (box_is_null(box))
        initial_zoom();
    else
        fit_rect(box.left(), box.top(), box.right(), box.bottom());
}

void myGraphicsView::zoom_to_selection()
{
    const QRect box = refresh_selection();
    if (box_is_null(box))
        zoom_to_all();
    else
        fit_rect(box.left(), box.top(), box.right(), box.bottom());
}

int myGraphicsView::net_at_point(const QPoint& point)
{
    // The pixel hit test draws at the current view's zoom and layers.
    current_pair_scope scope(this);
    for (object_data* object : doc_scene->objects()) {
        if (!object_on_layers(object, current_layer, current_layer))
            continue;
        if (object_rect(object).contains(point) && hit_object(object, point.x(), point.y()))
            return object->net;
    }
    return 0;
}

void myGraphicsView::collect_click_candidates(const QPoint& point)
{
    if (main_window == nullptr)
        return;
    current_pair_scope scope(this);
    // Pads and vias are hit anywhere inside their outline, even where the
    // document sketches them.
    const quint8 saved_fill = document_style.PCB_pad_via_filled;
    document_style.PCB_pad_via_filled = 1;
    selection_changed();

    // Four viewport pixels in scene units.
    const double tolerance = 4.0 / transform().m11();
    // A search starts from nothing: no candidate of the one before stays.
    main_window->clear_click_candidates();

    clear_view_marks();

    const int x = point.x();
    const int y = point.y();
    // Only the objects of shown layers whose boxes come within the tolerance
    // of the point, in list order.
    bool shown[layer_count + 1];
    for (int l = 0; l < layer_count; ++l)
        shown[l] = layer_flags[l].shown;
    shown[layer_count] = false;
    const int reach = static_cast<int>(tolerance < 1e9 ? std::ceil(tolerance) : 1e9) + 1;
    std::vector<int> near;
    doc_scene->objects_meeting(QRect(QPoint(x - reach, y - reach), QPoint(x + reach, y + reach)),
                               shown, near);
    for (const int i : near) {
        object_data* object = doc_scene->objects().at(i);
        if (object->layerfrom >= layer_count || !layer_flags[object->layerfrom].shown)
            continue;
        const QRect box = object_rect(object);
        if (x < box.left() - tolerance || x > box.right() + tolerance)
            continue;
        if (y < box.top() - tolerance || y > box.bottom() + tolerance)
            continue;
        if (hit_object(object, x, y))
            main_window->add_click_candidate(object);
    }

    document_style.PCB_pad_via_filled = saved_fill;
}

void myGraphicsView::clear_view_marks()
{
    if (marks_unknown || doc_scene->full_scan) {
        for (object_data* object : doc_scene->objects())
            object->highlighted = 0;
        for (node_data* node : nodes())
            node->highlighted = 0;
    }
    // Only the view's own track walks marked anything since.
    for (object_data* wire : marked_wires)
        wire->highlighted = 0;
    marked_wires.clear();
    marks_unknown = false;
}

void myGraphicsView::mark_track(object_data* wire, QList<object_data*>* track)
{
    const qsizetype from = track->size();
    walk_track(wire, nullptr, track);
    marked_wires.insert(marked_wires.end(), track->cbegin() + from, track->cend());
}

void myGraphicsView::toggle_candidates()
{
    if (main_window != nullptr) {
        current_pair_scope scope(this);
        const QList<object_data*> objects = main_window->click_objects;
        for (object_data* object : objects)
            set_object_selected(object, !object->selected);
        const QList<component_data*> candidates = main_window->click_components;
        for (component_data* component : candidates)
            set_component_selected(component, !component->selected);
    }
    selection_rect(true);
}

void set_object_selected(object_data* object, bool on)
{
    const quint8 flag = on ? 1 : 0;
    if (object->selected == flag)
        return;
    object->selected = flag;
    if (object->owner != nullptr || current_view == nullptr)
        return;
    // The flag has just changed, and a free object is listed exactly while
    // its flag is set, so there is no need to search the list before
    // appending (which would make selecting n objects take n * n steps).
    QList<object_data*>& list = current_view->selected_objects;
    if (on)
        list.append(object);
    else
        list.removeAll(object);
    // The box of the selection is measured again at its next use.
    current_view->selection_changed();
}

void set_component_selected(component_data* component, bool on)
{
    const quint8 flag = on ? 1 : 0;
    if (component->selected == flag)
        return;
    component->selected = flag;
    if (current_view != nullptr) {
        // Listed exactly while the flag is set, as for objects.
        QList<component_data*>& list = current_view->selected_components;
        if (on)
            list.append(component);
        else
            list.removeAll(component);
        current_view->selection_changed();
    }
    for (object_data* object : component->objects)
        set_object_selected(object, on);
}

void unselect_all_of(const QList<object_data*>& objects, const QList<component_data*>& components)
{
    // The flags change here; the lists lose what was unflagged, in one pass
    // each.
    QSet<const object_data*> unlisted_objects;
    const auto unselect = [&unlisted_objects](object_data* object) {
        if (!object->selected)
            return;
        object->selected = 0;
        if (object->owner == nullptr)
            unlisted_objects.insert(object);
    };
    for (object_data* object : objects)
        unselect(object);
    QSet<const component_data*> unlisted_components;
    for (component_data* component : components) {
        if (!component->selected)
            continue;
        component->selected = 0;
        unlisted_components.insert(component);
        for (object_data* member : component->objects)
            unselect(member);
    }
    if (current_view == nullptr)
        return;
    if (!unlisted_objects.isEmpty()) {
        current_view->selected_objects.removeIf(
            [&](const object_data* listed) { return unlisted_objects.contains(listed); });
    }
    if (!unlisted_components.isEmpty()) {
        current_view->selected_components.removeIf(
            [&](const component_data* listed) { return unlisted_components.contains(listed); });
    }
    if (!unlisted_objects.isEmpty() || !unlisted_components.isEmpty())
        current_view->selection_changed();
}
