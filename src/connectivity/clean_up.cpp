// "Clean Up": dangling and doubled copper of the board, offered group by
// group for deletion, each deleted group one "Clean Up" undo step.
#include "connectivity/clean_up.h"

#include "canvas/Zoom.h"
#include "canvas/documents.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/clearance.h"
#include "connectivity/connectivity.h"
#include "mainwindow/win_main.h"
#include "model/commands_structural.h"
#include "model/prompt.h"
#include "model/records.h"

#include <QHash>
#include <QMessageBox>
#include <QRect>
#include <QSet>
#include <QUndoStack>

#include <vector>

QList<object_data*> clean_up_candidates;
QList<object_data*> clean_up_island;

namespace connectivity {

namespace {

bool free_wire_or_via(const object_data* object)
{
    return object->owner == nullptr
           && (object->type == object_type::wire || object->type == object_type::via);
}

} // namespace

QList<object_data*> clean_up_candidates_literal(const QList<object_data*>& objects)
{
    QList<object_data*> candidates;
    QSet<const object_data*> found;
    for (object_data* d : objects) {
        if (!free_wire_or_via(d))
            continue;
        bool candidate = d->island < 0;
        if (!candidate) {
            // The island's members that are no candidate yet, with its pads.
            clean_up_island.clear();
            int pads = 0;
            object_data* last_pad = nullptr;
            for (object_data* member : objects) {
                if (member->island != d->island || found.contains(member))
                    continue;
                clean_up_island.append(member);
                if (member->type == object_type::pad) {
                    ++pads;
                    last_pad = member;
                }
            }
            candidate = pads < 2;
            if (!candidate) {
                // Refilled from the last pad without d: every pad reached
                // means d joins nothing the rest does not.
                const int island = d->island;
                clean_up_island.removeOne(d);
                for (object_data* member : std::as_const(clean_up_island))
                    member->island = -1;
                last_pad->island = island;
                connectivity::island_fill_list(clean_up_island, last_pad);
                candidate = true;
                for (object_data* member : std::as_const(clean_up_island)) {
                    if (member->type == object_type::pad && member->island != island)
                        candidate = false;
                    member->island = island;
                }
            }
        }
        if (candidate) {
            candidates.append(d);
            found.insert(d);
        }
    }
    clean_up_island.clear();
    return candidates;
}

QList<object_data*> clean_up_candidates_of(const QList<object_data*>& objects)
{
    // Islands do not change while the candidates are sought, so each one's
    // members (list indices, scene order) are gathered once, and the refill
    // from the last pad is a walk over the touch lists limited to them.
    const int n = objects.size();
    const touch_table touching = touch_table_of(objects);
    QHash<int, std::vector<int>> members_of;
    for (int i = 0; i < n; ++i) {
        if (objects[i]->island > 0)
            members_of[objects[i]->island].push_back(i);
    }
    std::vector<char> found(n, 0);
    // Per walk: 1 for a member of the island under test, 2 once reached.
    std::vector<char> state(n, 0);
    std::vector<int> stack;

    QList<object_data*> candidates;
    for (int d = 0; d < n; ++d) {
        object_data* object = objects[d];
        if (!free_wire_or_via(object))
            continue;
        bool candidate = object->island < 0;
        if (!candidate) {
            const std::vector<int>& members = members_of[object->island];
            int pads = 0;
            int last_pad = -1;
            for (int m : members) {
                if (found[m] || m == d)
                    continue;
                state[m] = 1;
                if (objects[m]->type == object_type::pad) {
                    ++pads;
                    last_pad = m;
                }
            }
            // d itself is never a pad.
            candidate = pads < 2;
            if (!candidate) {
                stack.assign(1, last_pad);
                state[last_pad] = 2;
                int reached_pads = 1;
                while (!stack.empty()) {
                    const int at = stack.back();
                    stack.pop_back();
                    const int* next_of = touching.begin(at);
                    for (int k = 0; k < touching.size(at); ++k) {
                        const int next = next_of[k];
                        if (state[next] != 1)
                            continue;
                        state[next] = 2;
                        if (objects[next]->type == object_type::pad)
                            ++reached_pads;
                        stack.push_back(next);
                    }
                }
                candidate = reached_pads == pads;
            }
            for (int m : members)
                state[m] = 0;
        }
        if (candidate) {
            candidates.append(object);
            found[d] = 1;
        }
    }
    return candidates;
}

QList<object_data*> clean_up_first_group(const QList<object_data*>& candidates)
{
    QList<object_data*> group;
    if (candidates.isEmpty())
        return group;
    for (object_data* candidate : candidates)
        candidate->island = -1;
    object_data* first = candidates.first();
    first->island = clean_up_group_mark;
    connectivity::island_fill_list(candidates, first);
    for (object_data* candidate : candidates) {
        if (candidate->island == clean_up_group_mark)
            group.append(candidate);
    }
    return group;
}

} // namespace connectivity

void win_main::clean_up_copper()
{
    myGraphicsView* view = current_view;
    if (view == nullptr || current_scene == nullptr)
        return;
    number_copper_islands();
    view->clear_selection();
    clean_up_candidates = connectivity::clean_up_candidates_of(current_scene->objects);
    view->clear_selection();

    // Every box opens where, and with the size, the user left the one before.
    QRect geometry;
    enum { delete_group, skip_group, exit_run };
    while (!clean_up_candidates.isEmpty()) {
        const QList<object_data*> group = connectivity::clean_up_first_group(clean_up_candidates);
        for (object_data* object : group)
            set_object_selected(object, true);
        view->collect_moving_nodes();

        view->setUpdatesEnabled(false);
        view->zoom_to_selection();
        view->scale_view(0.1);
        if (zoom_box != nullptr)
            zoom_box->show_zoom_factor();
        view->setUpdatesEnabled(true);

        prompt::message question;
        question.icon = QMessageBox::Warning;
        question.title = QStringLiteral("Tarnix");
        question.text = tr("Clean Up?");
        question.buttons = QStringList{tr("&Delete"), tr("&Skip"), tr("&Exit")};
        question.default_button = delete_group;
        question.escape_button = exit_run;
        question.geometry = &geometry;
        const int answer = prompt::message_box(nullptr, question);
        if (answer != delete_group && answer != skip_group)
            break;
        const QSet<object_data*> asked(view->selected_objects.begin(),
                                       view->selected_objects.end());
        clean_up_candidates.removeIf([&](object_data* o) { return asked.contains(o); });
        if (answer == delete_group) {
            view->undo_stack.beginMacro(tr("Clean Up"));
            view->undo_stack.push(new delete_selection());
            view->undo_stack.endMacro();
        } else {
            view->clear_selection();
        }
    }
    clean_up_candidates.clear();
    view->setUpdatesEnabled(false);
    view->setUpdatesEnabled(true);
}

void win_main::documents_clean_up()
{
    if (current_view == nullptr)
        return;
    // A route being drawn ends first, its macro closed: the copper it left
    // may be offered, and nothing may go on from a node Clean Up deleted.
    current_view->abort_operation();
    current_view->setUpdatesEnabled(false);
    clean_up_copper();
    current_view->setUpdatesEnabled(true);
}
