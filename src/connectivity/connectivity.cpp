// The connectivity services the canvas and the commands call.
//
// The main-window members and the functions declared in connectivity.h
// forward to the engine (clearance.h, nets.h, ratsnest.h) on the open
// project's documents.  The netlist commands come with the rest of the
// connectivity code; until then they change nothing.
#include "connectivity/connectivity.h"

#include "connectivity/clearance.h"
#include "connectivity/island_update.h"
#include "connectivity/nets.h"
#include "connectivity/ratsnest.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_structural.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"

#include <QAction>
#include <QHash>
#include <QMessageBox>
#include <QRect>
#include <QSet>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

QVector<ratsnest_line> ratsnest_lines;
QList<node_data*> ratsnest_targets;
quint8 dynamic_ratsnest_on = 0;
QPoint nearest_target;
drc_settings_data drc_settings;

void reset_connectivity_state()
{
    ratsnest_lines.clear();
    ratsnest_targets.clear();
    dynamic_ratsnest_on = 0;
    nearest_target = QPoint();
    drc_settings = drc_settings_data();
}

void win_main::link_components() { ::link_components(); }

void link_components()
{
    for (myGraphicsView* sheet : sheet_views)
        for (component_data* component : sheet->components)
            component->counterpart = nullptr;
    if (!board_view)
        return;
    // When several symbols bear a footprint's idstamp, the last one in sheet
    // order is the footprint's counterpart; when several footprints bear a
    // symbol's, the last one in board order is the symbol's.
    QHash<qint32, component_data*> last_footprint;
    last_footprint.reserve(board_view->components.size());
    for (component_data* footprint : board_view->components)
        last_footprint.insert(footprint->idstamp, footprint);
    QHash<qint32, component_data*> last_symbol;
    for (myGraphicsView* sheet : sheet_views) {
        for (component_data* symbol : sheet->components) {
            const auto footprint = last_footprint.constFind(symbol->idstamp);
            if (footprint == last_footprint.constEnd())
                continue;
            symbol->counterpart = footprint.value();
            last_symbol.insert(symbol->idstamp, symbol);
        }
    }
    for (component_data* footprint : board_view->components)
        footprint->counterpart = last_symbol.value(footprint->idstamp, nullptr);
}

void win_main::renumber_board_nets()
{
    if (board_view && board_view->doc_scene)
        connectivity::renumber_nets(board_view->nodes(), board_view->doc_scene->objects());
}

void renumber_read_board_nets()
{
    if (!board_view || !board_view->doc_scene)
        return;
    myGraphicsScene* scene = board_view->doc_scene;
    connectivity::renumber_nets(board_view->nodes(), scene->objects(), true);
    // The first paint's ratsnest starts from these islands instead of
    // walking the board's copper once more.
    derived_state& derived = scene->derived();
    connectivity::islands_numbered(derived.islands, scene->objects(), derived.journal);
}

void win_main::propagate_net(node_data* node, int net) { connectivity::propagate_net(node, net); }

void win_main::ratsnest_all()
{
    if (!board_view || !board_view->doc_scene) {
        ratsnest_lines.clear();
        return;
    }
    // The lines are the board's as it stands, the journal read to its end:
    // the next paint draws them without walking the board again (Update
    // Netlist rebuilds them at its end, and every later change is journaled).
    scene_ratsnest(board_view->doc_scene, ratsnest_lines);
}

void scene_ratsnest(myGraphicsScene* scene, QVector<ratsnest_line>& lines)
{
    const auto near = [scene](const QRect& area, std::vector<int>& out) {
        bool every_layer[layer_count + 1];
        std::fill(std::begin(every_layer), std::end(every_layer), true);
        scene->objects_meeting(area, every_layer, out);
    };
    derived_state& derived = scene->derived();
    connectivity::ratsnest_after_edits(derived.islands, derived.ratsnest, derived.journal,
                                       scene->objects(), near, lines, &derived.object_places);
}

void win_main::dynamic_ratsnest_targets(node_data* start)
{
    if (!current_view || !current_scene) {
        dynamic_ratsnest_on = 0;
        return;
    }
    connectivity::dynamic_ratsnest_targets(current_scene->objects(), start, current_view->route_net,
                                           ratsnest_targets, dynamic_ratsnest_on);
}

void win_main::nearest_ratsnest_target(node_data* node) { ::nearest_ratsnest_target(node); }

void nearest_ratsnest_target(node_data* node)
{
    connectivity::nearest_ratsnest_target(ratsnest_targets, node, nearest_target);
}

void win_main::walk_track(object_data* wire, QRect* box) { ::walk_track(wire, box); }

void walk_track(object_data* wire, QRect* box, QList<object_data*>* marked_out)
{
    if (!wire)
        return;
    QSet<object_data*> marked;
    int left = 0, top = 0, right = 0, bottom = 0;
    auto mark = [&](object_data* w) {
        marked.insert(w);
        if (marked_out != nullptr)
            marked_out->append(w);
        w->highlighted = 1;
        const int x1 = std::min(w->point1.x(), w->point2.x());
        const int x2 = std::max(w->point1.x(), w->point2.x());
        const int y1 = std::min(w->point1.y(), w->point2.y());
        const int y2 = std::max(w->point1.y(), w->point2.y());
        if (marked.size() == 1) {
            left = x1;
            right = x2;
            top = y1;
            bottom = y2;
        } else {
            left = std::min(left, x1);
            right = std::max(right, x2);
            top = std::min(top, y1);
            bottom = std::max(bottom, y2);
        }
    };
    mark(wire);
    // Walk away from the first wire through each of its two ends.
    for (node_data* start : {wire->node1, wire->node2}) {
        object_data* current = wire;
        node_data* node = start;
        while (node && !node->terminal && node->wires.size() == 2) {
            object_data* next =
                node->wires.at(0) == current ? node->wires.at(1) : node->wires.at(0);
            if (next == current || marked.contains(next))
                break;
            mark(next);
            node = next->node1 == node ? next->node2 : next->node1;
            current = next;
        }
    }
    if (box)
        *box = QRect(QPoint(left, top), QPoint(right, bottom));
}

connectivity::clearances active_clearances()
{
    connectivity::clearances c;
    c.line_line = drc_settings.clearance_line_line;
    c.line_via = drc_settings.clearance_line_via;
    c.via_via = drc_settings.clearance_via_via;
    return c;
}

void number_copper_islands()
{
    if (current_scene)
        connectivity::number_copper_islands(current_scene->objects());
}

void check_net_conflicts()
{
    myGraphicsView* board = board_view ? board_view : current_view;
    if (board && board->doc_scene)
        connectivity::check_net_conflicts(board->doc_scene->objects());
}

bool touches_no_other_net(const object_data* object)
{
    if (!current_scene || !object)
        return true;
    return connectivity::touches_no_other_net(current_scene->objects(), object);
}

bool clear_of_other_nets(const object_data* object)
{
    if (!current_scene || !object)
        return true;
    return connectivity::clear_of_other_nets(current_scene->objects(), object, active_clearances());
}

void drc_check_all()
{
    if (current_view != nullptr)
        current_view->clear_selection();
    net_highlight = 1;
    clear_marks();
    if (current_scene)
        connectivity::mark_insulation_faults(current_scene->objects(), active_clearances());
    if (current_view != nullptr)
        current_view->marks_unknown = true;
}
