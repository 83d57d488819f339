#include "connectivity/netlist.h"

#include "canvas/myGraphicsView.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QCoreApplication>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

QVector<netlist_entry> netlist;

namespace connectivity {

void collect_net_nodes(QList<node_data*>& found, node_data* node)
{
    if (node == nullptr)
        return;
    QSet<node_data*> listed(found.cbegin(), found.cend());
    // One frame per node being walked: the wire to look at next and which of
    // its two ends (node1 first, then node2).  Popping a frame is returning
    // from the depth-first call of that node.
    struct frame {
        node_data* node;
        int wire;
        bool second_end;
    };
    std::vector<frame> stack;
    const auto enter = [&](node_data* n) {
        found.append(n);
        listed.insert(n);
        stack.push_back({n, 0, false});
    };
    enter(node);
    while (!stack.empty()) {
        frame& top = stack.back();
        if (top.wire >= top.node->wires.size()) {
            stack.pop_back();
            continue;
        }
        const object_data* wire = top.node->wires.at(top.wire);
        node_data* next = top.second_end ? wire->node2 : wire->node1;
        if (top.second_end) {
            top.second_end = false;
            ++top.wire;
        } else {
            top.second_end = true;
        }
        if (next != nullptr && next != top.node && !listed.contains(next))
            enter(next);  // top is not used after this: the push may move it
    }
}

namespace {

// The last pad, in member order, of the footprint that bears the number.
object_data* last_pad_numbered(const component_data* footprint, int number)
{
    object_data* pad = nullptr;
    if (footprint == nullptr)
        return pad;
    for (object_data* object : footprint->objects) {
        if (object->type == object_type::pad && object->number == number)
            pad = object;
    }
    return pad;
}

// As above, for an ungated pin: the pad whose number written in decimal is
// the pin field exactly ("01" matches no pad).
object_data* last_pad_named(const component_data* footprint, const QString& field)
{
    object_data* pad = nullptr;
    if (footprint == nullptr)
        return pad;
    for (object_data* object : footprint->objects) {
        if (object->type == object_type::pad && QString::number(object->number) == field)
            pad = object;
    }
    return pad;
}

}  // namespace

QVector<netlist_entry> build_netlist(const QList<myGraphicsView*>& sheets)
{
    QVector<netlist_entry> entries;
    for (myGraphicsView* sheet : sheets)
        for (node_data* node : sheet->nodes())
            set_node_net(node, 0);

    qint32 counter = 1;
    QList<node_data*> group;
    for (myGraphicsView* sheet : sheets) {
        for (node_data* start : sheet->nodes()) {
            if (start->net != 0)
                continue;
            group.clear();
            collect_net_nodes(group, start);
            for (node_data* node : std::as_const(group)) {
                set_node_net(node, counter);
                const object_data* terminal = node->terminal;
                if (terminal == nullptr)
                    continue;
                if (terminal->type == object_type::port || terminal->type == object_type::power) {
                    entries.append({terminal->text, nullptr, 0, counter, nullptr});
                } else if (terminal->type == object_type::pin) {
                    component_data* owner = terminal->owner;
                    object_data* pad = owner != nullptr
                                           ? last_pad_numbered(owner->counterpart, terminal->number)
                                           : nullptr;
                    entries.append({QString(), owner, terminal->number, counter, pad});
                }
            }
            ++counter;
        }
    }

    for (myGraphicsView* sheet : sheets) {
        for (component_data* component : sheet->components) {
            if (component->ungatedpins.isEmpty())
                continue;
            const QStringList parts = ungated_parts(component);
            for (int i = 0; i + 1 < parts.size(); i += 2) {
                const QString& pin = parts.at(i);
                entries.append({parts.at(i + 1), component, pin.toInt(), counter,
                                last_pad_named(component->counterpart, pin)});
                ++counter;
            }
        }
    }

    merge_nets_by_name(entries);
    return entries;
}

// The merge touches only named entries when it looks for work: an entry
// without a name matches neither rule as the k of a comparison and is
// passed over as the j, and names never become empty.  The unnamed entries
// (pins) only follow the nets they are in.  So the loops below run over the
// named entries in index order, which does what the full double loop does,
// and the indexes by net and by name make every rewrite cost the entries it
// changes.  A j whose name and net leave nothing to do (every entry of its
// name is in its net and every named entry of its net bears its name) is
// recognised from three counts and passed over at once.
void merge_nets_by_name(QVector<netlist_entry>& entries)
{
    const int count = entries.size();
    std::vector<int> named;
    QHash<qint32, std::vector<int>> by_net;          // every entry, by net
    QHash<QString, std::vector<int>> by_name;        // named entries, by name
    QHash<QString, int> name_count;                  // named entries per name
    QHash<qint32, int> named_in_net;                 // named entries per net
    QHash<QPair<QString, qint32>, int> name_in_net;  // named entries per name and net
    for (int i = 0; i < count; ++i) {
        const netlist_entry& e = entries.at(i);
        by_net[e.net].push_back(i);
        if (e.name.isEmpty())
            continue;
        named.push_back(i);
        by_name[e.name].push_back(i);
        ++name_count[e.name];
        ++named_in_net[e.net];
        ++name_in_net[qMakePair(e.name, e.net)];
    }

    // Every entry of net from takes net to.
    const auto move_net = [&](qint32 from, qint32 to) {
        std::vector<int> members = by_net.take(from);
        std::vector<int>& target = by_net[to];
        for (int i : members) {
            netlist_entry& e = entries[i];
            e.net = to;
            target.push_back(i);
            if (e.name.isEmpty())
                continue;
            --named_in_net[from];
            ++named_in_net[to];
            --name_in_net[qMakePair(e.name, from)];
            ++name_in_net[qMakePair(e.name, to)];
        }
    };
    // Every entry named from takes the name to.
    const auto rename = [&](const QString& from, const QString& to) {
        std::vector<int> members = by_name.take(from);
        std::vector<int>& target = by_name[to];
        for (int i : members) {
            netlist_entry& e = entries[i];
            --name_in_net[qMakePair(from, e.net)];
            ++name_in_net[qMakePair(to, e.net)];
            e.name = to;
            target.push_back(i);
        }
        name_count[to] += name_count.take(from);
    };
    const auto work_left = [&](const QString& n, qint32 m) {
        const int settled = name_in_net.value(qMakePair(n, m));
        return name_count.value(n) > settled || named_in_net.value(m) > settled;
    };

    for (int j : named) {
        const QString n = entries.at(j).name;
        const qint32 m = entries.at(j).net;
        if (!work_left(n, m))
            continue;
        for (int k : named) {
            const netlist_entry& e = entries.at(k);
            if (e.name == n) {
                if (e.net != m)
                    move_net(e.net, m);
            } else if (e.net == m) {
                const QString k_name = e.name;
                rename(k_name, n);
            }
        }
    }
}

QString unconnected_pins_text(const QList<component_data*>& components,
                              const QVector<netlist_entry>& entries)
{
    // The net of each (component, pin): the last entry's.  And per net the
    // first pin entry seen and whether another pin shares the net.
    using pin_key = QPair<const component_data*, qint32>;
    QHash<pin_key, qint32> pin_net;
    struct net_pins {
        pin_key first;
        bool several = false;
    };
    QHash<qint32, net_pins> pins_of_net;
    for (const netlist_entry& e : entries) {
        if (e.component == nullptr)
            continue;
        const pin_key key(e.component, e.pin);
        pin_net.insert(key, e.net);
        auto it = pins_of_net.find(e.net);
        if (it == pins_of_net.end())
            pins_of_net.insert(e.net, {key, false});
        else if (it->first != key)
            it->several = true;
    }

    QStringList lines;
    for (const component_data* component : components) {
        // Every pin number the component has, member pins and ungated pins.
        std::vector<int> numbers;
        for (const object_data* object : component->objects) {
            if (object->type == object_type::pin)
                numbers.push_back(object->number);
        }
        const QStringList parts = ungated_parts(component);
        for (int i = 0; i < parts.size(); i += 2)
            numbers.push_back(parts.at(i).toInt());
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

        QStringList open;
        for (int number : numbers) {
            if (number < 0)
                continue;
            const pin_key key(component, number);
            const auto net = pin_net.constFind(key);
            bool connected = false;
            if (net != pin_net.cend()) {
                const net_pins& pins = pins_of_net[*net];
                connected = pins.several || pins.first != key;
            }
            if (!connected)
                open.append(QString::number(number));
        }
        if (!open.isEmpty())
            lines.append(component->name + QStringLiteral(" (") + open.join(QLatin1Char(','))
                         + QStringLiteral(")\n"));
    }
    if (lines.isEmpty())
        return QCoreApplication::translate("win_main", "All pins connected.");
    std::sort(lines.begin(), lines.end());
    return QCoreApplication::translate("win_main", "Not connected pins:") + QLatin1Char('\n')
           + lines.join(QString());
}

}  // namespace connectivity
