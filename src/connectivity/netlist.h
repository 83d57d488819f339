// The schematic netlist: what the sheets of a project connect, as one entry
// per pin, port, power symbol and ungated pin, each with its net number and
// the matching pad of the linked footprint.  "Update Netlist" gives the
// board's pads their nets from it, and "Report NC" lists the pins that
// connect to no other pin.
//
// Everything here works on the records of the views it is given; nothing
// needs the main window.
#pragma once

#include <QList>
#include <QString>
#include <QVector>

struct component_data;
struct node_data;
struct object_data;
class myGraphicsView;

// One connection point of the schematic.
struct netlist_entry {
    // Net name carried by the point: the text of a port or power symbol, the
    // net name of an ungated pin; empty for a pin.
    QString name;
    // The schematic component of a pin or ungated pin; none for a port or
    // power symbol.
    component_data* component = nullptr;
    // Pin number (an ungated pin's number field read as a decimal integer,
    // 0 when it is no number); 0 for a port or power symbol.
    qint32 pin = 0;
    // Net number, 1 or above.
    qint32 net = 0;
    // The pad of the same number on the component's linked footprint; none
    // without a linked footprint or such a pad.
    object_data* pad = nullptr;
};

// The project's netlist as last built (rebuilt before every use).
extern QVector<netlist_entry> netlist;

namespace connectivity {

// Appends to found every node reachable from node over wires, terminals
// included: the start first, then depth first, for each wire of a node in
// list order its node1 before its node2.  Nodes already in found are not
// entered again.  The walk keeps its own stack, so long chains of wires
// cannot exhaust the call stack.
void collect_net_nodes(QList<node_data*>& found, node_data* node);

// Builds the netlist of the sheets (in the order given).  Every node of the
// sheets gets the number of its group of wire-connected nodes; the entries
// are made group by group, then one per ungated-pin pair, and finally the
// nets that share a name are merged and the names of a net unified.  The
// pad fields follow the components' current counterpart links.
QVector<netlist_entry> build_netlist(const QList<myGraphicsView*>& sheets);

// The name merge on its own: for each named entry j in index order and each
// entry k in index order, an entry of j's name in another net brings its
// whole net into j's net, and a differently named entry of j's net has its
// name replaced everywhere by j's.  Entries keep their order.
void merge_nets_by_name(QVector<netlist_entry>& entries);

// The text of "Report NC" for the components of a document: "All pins
// connected." or "Not connected pins:\n" followed by one line per component
// with an unconnected pin ("R1 (1,2)\n"), the lines sorted by character code.
// A pin is connected when its net holds an entry of another component or of
// another pin of the same component; a pin without an entry is unconnected.
QString unconnected_pins_text(const QList<component_data*>& components,
                              const QVector<netlist_entry>& entries);

}  // namespace connectivity
