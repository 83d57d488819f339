// The connectivity services the canvas and the commands call.
//
// link_components, walk_track and nearest_ratsnest_target are complete; the
// clearance tests of a routed track find nothing yet.  The net numbering,
// the ratsnest and the netlist commands come with the rest of the
// connectivity code; until then they do the least their callers rely on:
// the ratsnest is empty, no route target is offered and the board commands
// change nothing.
#include "connectivity/connectivity.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "mainwindow/documents.h"
#include "mainwindow/program.h"
#include "mainwindow/prompt.h"
#include "mainwindow/win_main.h"
#include "model/commands_basic.h"
#include "model/commands_structural.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"

#include <QAction>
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

void win_main::link_components()
{
    ::link_components();
}

void link_components()
{
    for (myGraphicsView* sheet : sheet_views)
        for (component_data* component : sheet->components)
            component->counterpart = nullptr;
    if (!board_view)
        return;
    for (component_data* footprint : board_view->components)
        footprint->counterpart = nullptr;
    // When several symbols bear the footprint's idstamp, the last one in
    // sheet order is the footprint's counterpart.
    for (component_data* footprint : board_view->components) {
        for (myGraphicsView* sheet : sheet_views) {
            for (component_data* symbol : sheet->components) {
                if (symbol->idstamp == footprint->idstamp) {
                    footprint->counterpart = symbol;
                    symbol->counterpart = footprint;
                }
            }
        }
    }
}

void win_main::renumber_board_nets()
{
    // Comes with the net numbering.
}

void win_main::ratsnest_all()
{
    // Until the island numbering exists every connection counts as routed.
    ratsnest_lines.clear();
}

void win_main::dynamic_ratsnest_targets(node_data* start)
{
    // Without island numbering no pad is offered as a target.
    Q_UNUSED(start);
    ratsnest_targets.clear();
    dynamic_ratsnest_on = 0;
}

void win_main::nearest_ratsnest_target(node_data* node)
{
    ::nearest_ratsnest_target(node);
}

void nearest_ratsnest_target(node_data* node)
{
    if (!node || ratsnest_targets.isEmpty())
        return;
    bool found = false;
    qint64 best = 0;
    QPoint best_point;
    for (const node_data* target : ratsnest_targets) {
        if (!target)
            continue;
        const qint64 dx = qint64(target->point.x()) - node->point.x();
        const qint64 dy = qint64(target->point.y()) - node->point.y();
        const qint64 d = dx * dx + dy * dy;
        if (!found || d < best) {
            found = true;
            best = d;
            best_point = target->point;
        }
    }
    if (found)
        nearest_target = best_point;
}

void win_main::walk_track(object_data* wire, QRect* box)
{
    ::walk_track(wire, box);
}

void walk_track(object_data* wire, QRect* box)
{
    if (!wire)
        return;
    QSet<object_data*> marked;
    int left = 0, top = 0, right = 0, bottom = 0;
    auto mark = [&](object_data* w) {
        marked.insert(w);
        w->highlighted = 1;
        const int x1 = std::min(w->point1.x(), w->point2.x());
        const int x2 = std::max(w->point1.x(), w->point2.x());
        const int y1 = std::min(w->point1.y(), w->point2.y());
        const int y2 = std::max(w->point1.y(), w->point2.y());
        if (marked.size() == 1) {
            left = x1; right = x2; top = y1; bottom = y2;
        } else {
            left = std::min(left, x1); right = std::max(right, x2);
            top = std::min(top, y1); bottom = std::max(bottom, y2);
        }
    };
    mark(wire);
    // Walk away from the first wire through each of its two ends.
    for (node_data* start : {wire->node1, wire->node2}) {
        object_data* current = wire;
        node_data* node = start;
        while (node && !node->terminal && node->wires.size() == 2) {
            object_data* next = node->wires.at(0) == current ? node->wires.at(1)
                                                             : node->wires.at(0);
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

// Until the clearance engine exists no copper of another net is found, so
// every routed segment passes.
bool touches_no_other_net(const object_data*)
{
    return true;
}
bool clear_of_other_nets(const object_data*)
{
    return true;
}

// Until the clearance engine exists no pair is too close: the check only
// clears the selection and the marks of an earlier one.
void drc_check_all()
{
    if (current_view != nullptr)
        current_view->clear_selection();
    net_highlight = 1;
    clear_marks();
}

void win_main::update_netlist_pads()
{
    // Comes with the netlist update.
}

void win_main::documents_update_netlist()
{
    // Comes with the netlist update.
}

