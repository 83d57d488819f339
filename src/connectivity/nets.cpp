/*
 * Spreads net numbers from node to node along wires, then has the clearance functions derive the
 * object nets. Renumbering clears nodes first, walks from the pads next and checks last; each step
 * reads the node nets the one before left.
 */
#include "connectivity/nets.h"

#include "connectivity/clearance.h"
#include "model/geometry.h"
#include "model/records.h"

#include <utility>
#include <vector>

namespace connectivity {

namespace {

// The work of propagate_net on a node that exists, in the caller's stack
// (kept from one call to the next by renumber_nets).
void spread_from(node_data* node, int net, std::vector<std::pair<node_data*, int>>& stack)
{
    set_node_net(node, net);
    stack.assign(1, {node, 0});
    while (!stack.empty()) {
        auto& [at, position] = stack.back();
        if (position >= at->wires.size()) {
            stack.pop_back();
            continue;
        }
        // Steps on before the push below, which may move the stack and leave `position` dangling.
        const object_data* wire = at->wires.at(position++);
        node_data* far = wire->node1 == at ? wire->node2 : wire->node1;
        // A node already bearing the net counts as visited, which ends loops of wires.
        if (!far || far->net == net)
            continue;
        if (far->terminal && far->terminal->type != object_type::via)
            continue;
        set_node_net(far, net);
        stack.push_back({far, 0});
    }
}

}  // namespace

void propagate_net(node_data* node, int net)
{
    if (!node)
        return;
    std::vector<std::pair<node_data*, int>> stack;
    spread_from(node, net, stack);
}

void renumber_nets(const QList<node_data*>& nodes, const QList<object_data*>& objects,
                   bool number_islands)
{
    for (node_data* n : nodes) {
        const object_data* t = n->terminal;
        if (!t || t->type == object_type::via
            || (t->type == object_type::pad && t->owner && !t->owner->counterpart))
            set_node_net(n, 0);
    }
    std::vector<std::pair<node_data*, int>> stack;
    // Later pads overwrite: a free node wired to pads of nets 3 and 5, in that order, ends with 5.
    for (object_data* o : objects)
        if (o->type == object_type::pad && o->node1 && o->node1->net != 0)
            spread_from(o->node1, o->node1->net, stack);
    if (number_islands)
        check_net_conflicts_and_number_islands(objects);
    else
        check_net_conflicts(objects);
}

}  // namespace connectivity
