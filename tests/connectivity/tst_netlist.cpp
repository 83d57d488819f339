// The schematic netlist: the node walk, the groups and entries of the
// sheets, the merge by name (checked against the plain double loop on random
// entry lists) and the text of "Report NC".
#include "test_registry.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/netlist.h"
#include "model/records.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// A sheet of a project on its own scene and view, with builders for the
// records the netlist reads: nodes, wires, symbols with pins, ports and power
// symbols.  It owns every record it makes.
struct sheet {
    myGraphicsScene scene;
    std::unique_ptr<myGraphicsView> view =
        std::make_unique<myGraphicsView>(QStringLiteral("Schematic"), true, &scene);
    std::vector<std::unique_ptr<node_data>> nodes;

    ~sheet() { view.reset(); }

    node_data* node()
    {
        nodes.push_back(std::make_unique<node_data>());
        view->append_node(nodes.back().get());
        return nodes.back().get();
    }
    object_data* wire(node_data* a, node_data* b)
    {
        auto* w = new object_data(object_type::wire);
        w->layerfrom = w->layerto = 2;
        w->node1 = a;
        w->node2 = b;
        a->wires.append(w);
        b->wires.append(w);
        list_last(w);
        return w;
    }
    // A terminal of the type on a new node.
    object_data* terminal(quint8 type, const QString& text)
    {
        auto* t = new object_data(type);
        t->text = text;
        t->node1 = node();
        t->node1->terminal = t;
        list_last(t);
        return t;
    }
    // Puts the object at the end of the list, whatever its layer: by the
    // scene's insert while that lands it there (the list in layer order and
    // the object's layer no higher than the last one's), so that a long chain
    // is built in one pass rather than a copy of the list per object.
    void list_last(object_data* object)
    {
        const QList<object_data*>& listed = scene.objects();
        if (in_layer_order && (listed.isEmpty() || listed.last()->layerfrom >= object->layerfrom)) {
            scene.insert_object_by_layer(object);
            return;
        }
        in_layer_order = false;
        scene.replace_objects(listed + QList<object_data*>{object});
    }
    bool in_layer_order = true;
    node_data* port(const QString& text) { return terminal(object_type::port, text)->node1; }
    node_data* power(const QString& text) { return terminal(object_type::power, text)->node1; }
    // A symbol named name with pins 1..pins, each on a node of its own.
    component_data* symbol(const QString& name, int pins, const QString& ungated = QString())
    {
        auto* c = new component_data;
        c->name = name;
        c->ungatedpins = ungated;
        for (int i = 1; i <= pins; ++i) {
            object_data* p = terminal(object_type::pin, QString());
            p->number = i;
            add_to_component(c, p);
        }
        view->components.append(c);
        return c;
    }
    static node_data* pin(const component_data* c, int number)
    {
        return find_component_pin(c, number)->node1;
    }
};

// A footprint (in no document) with pads of the numbers, in that order.
struct footprint {
    component_data record;
    std::vector<std::unique_ptr<object_data>> pads;
    explicit footprint(const QList<int>& numbers)
    {
        for (int n : numbers) {
            pads.push_back(std::make_unique<object_data>(object_type::pad));
            pads.back()->number = n;
            add_to_component(&record, pads.back().get());
        }
    }
};

// The merge by name as its steps read, one comparison of every entry with
// every entry: the reference for the indexed merge.
void merge_by_double_loop(QVector<netlist_entry>& e)
{
    const int count = e.size();
    for (int j = 0; j < count; ++j) {
        const QString n = e[j].name;
        const qint32 m = e[j].net;
        if (n.isEmpty())
            continue;
        for (int k = 0; k < count; ++k) {
            const QString name_k = e[k].name;
            const qint32 net_k = e[k].net;
            if (name_k == n && net_k != m) {
                for (netlist_entry& x : e)
                    if (x.net == net_k)
                        x.net = m;
            } else if (name_k != n && net_k == m && !name_k.isEmpty()) {
                for (netlist_entry& x : e)
                    if (x.name == name_k)
                        x.name = n;
            }
        }
    }
}

QString entries_text(const QVector<netlist_entry>& entries)
{
    QStringList parts;
    for (const netlist_entry& e : entries)
        parts << QStringLiteral("%1:%2")
                     .arg(e.name.isEmpty() ? QStringLiteral("-") : e.name)
                     .arg(e.net);
    return parts.join(QLatin1Char(' '));
}

class tst_netlist : public QObject {
    Q_OBJECT
private slots:
    void collect_walks_depth_first_node1_before_node2()
    {
        sheet s;
        node_data* a = s.node();
        node_data* b = s.node();
        node_data* c = s.node();
        node_data* d = s.node();
        node_data* e = s.node();
        s.wire(a, b);
        s.wire(c, a);  // entered through its node1
        s.wire(b, d);
        s.wire(d, a);  // closes a loop back to the start
        s.node();      // not connected
        s.wire(e, c);
        QList<node_data*> found;
        connectivity::collect_net_nodes(found, a);
        QCOMPARE(found, (QList<node_data*>{a, b, d, c, e}));
    }

    void collect_follows_a_long_chain_without_recursion()
    {
        sheet s;
        node_data* first = s.node();
        node_data* last = first;
        for (int i = 0; i < 100000; ++i) {
            node_data* next = s.node();
            s.wire(last, next);
            last = next;
        }
        QList<node_data*> found;
        connectivity::collect_net_nodes(found, first);
        QCOMPARE(found.size(), 100001);
        QCOMPARE(found.last(), last);
    }

    void ports_of_one_name_on_two_sheets_are_one_net()
    {
        sheet one, two;
        component_data* u1 = one.symbol("U1", 1);
        one.wire(sheet::pin(u1, 1), one.port("CLK"));
        component_data* u2 = two.symbol("U2", 2);
        two.wire(sheet::pin(u2, 2), two.port("CLK"));
        const QVector<netlist_entry> list =
            connectivity::build_netlist({one.view.get(), two.view.get()});
        // Groups: U1.1 with the port (1), then U2.1 (2) alone, U2.2 with the port (3).
        QCOMPARE(entries_text(list), QStringLiteral("-:1 CLK:1 -:2 -:1 CLK:1"));
        // Sheet nodes keep the numbers of their groups.
        QCOMPARE(sheet::pin(u2, 2)->net, 3);
    }

    void a_net_takes_the_name_of_its_first_named_entry_everywhere()
    {
        sheet s;
        node_data* port = s.port("VDD");
        s.wire(port, s.power("VCC"));
        node_data* other = s.power("VCC");  // another group bearing the renamed text
        component_data* r1 = s.symbol("R1", 1);
        s.wire(other, sheet::pin(r1, 1));
        const QVector<netlist_entry> list = connectivity::build_netlist({s.view.get()});
        QCOMPARE(entries_text(list), QStringLiteral("VDD:1 VDD:1 VDD:1 -:1"));
    }

    void ungated_pins_data()
    {
        QTest::addColumn<QString>("ungated");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a lone field makes no entry") << "1;VCC;2"
                                                     << "VCC:2";
        QTest::newRow("each pair a net of its own") << "1;A;2;B"
                                                    << "A:2 B:3";
        QTest::newRow("empty fields dropped") << ";1;;VCC;"
                                              << "VCC:2";
        QTest::newRow("a pair joins the power symbol of its name") << "3;GND"
                                                                   << "GND:1";
    }
    void ungated_pins()
    {
        QFETCH(QString, ungated);
        QFETCH(QString, expected);
        sheet s;
        s.power("GND");
        s.symbol("U1", 0, ungated);
        QVector<netlist_entry> list = connectivity::build_netlist({s.view.get()});
        list.removeFirst();  // the power symbol's entry
        QCOMPARE(entries_text(list), expected);
    }

    void pads_come_from_the_linked_footprint()
    {
        sheet s;
        component_data* u1 = s.symbol("U1", 2, QStringLiteral("3;GND;04;VCC"));
        component_data* r1 = s.symbol("R1", 1);
        footprint f({1, 3, 1, 4});  // two pads numbered 1: the later one counts
        u1->counterpart = &f.record;
        const QVector<netlist_entry> list = connectivity::build_netlist({s.view.get()});
        QCOMPARE(list.size(), 5);
        QCOMPARE(list[0].pad, f.pads[2].get());
        QCOMPARE(list[1].pad, nullptr);  // no pad 2
        QCOMPARE(list[2].component, r1);
        QCOMPARE(list[2].pad, nullptr);  // no footprint
        QCOMPARE(list[3].pin, 3);
        QCOMPARE(list[3].pad, f.pads[1].get());
        QCOMPARE(list[4].pin, 4);
        QCOMPARE(list[4].pad, nullptr);  // "04" is not how pad 4 is written
    }

    void indexed_merge_matches_the_double_loop()
    {
        QRandomGenerator random(15);
        const QStringList names = {QString(), QString(), "A", "B", "C", "D"};
        for (int round = 0; round < 400; ++round) {
            QVector<netlist_entry> entries;
            const int count = 1 + random.bounded(30);
            const int nets = 1 + random.bounded(12);
            for (int i = 0; i < count; ++i)
                entries.append({names.at(random.bounded(names.size())), nullptr, i,
                                1 + random.bounded(nets), nullptr});
            QVector<netlist_entry> expected = entries;
            merge_by_double_loop(expected);
            connectivity::merge_nets_by_name(entries);
            QCOMPARE(entries_text(entries), entries_text(expected));
        }
    }

    void report_text_data()
    {
        // Entries as "component.pin:net" or "NAME:net"; components R1, R2,
        // R10 with two pins each.
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all connected") << "R1.1:1 R2.1:1 R1.2:2 R2.2:2 R10.1:3 R10.2:3"
                                       << "All pins connected.";
        QTest::newRow("ports and power symbols connect nothing")
            << "R1.1:1 R2.1:1 R1.2:2 GND:2 R2.2:3 R10.1:4 R10.2:4"
            << "Not connected pins:\nR1 (2)\nR2 (2)\n";
        QTest::newRow("sorted by character code") << "R1.1:1 R1.2:1 R2.1:2 R2.2:3 R10.1:4 R10.2:5"
                                                  << "Not connected pins:\nR10 (1,2)\nR2 (1,2)\n";
        QTest::newRow("the last entry of a pin gives its net")
            << "R1.1:1 R2.1:1 R1.1:2 R1.2:3 R2.2:3 R10.1:4 R10.2:4"
            << "Not connected pins:\nR1 (1)\n";
        QTest::newRow("a pin without entry is not connected")
            << "R1.1:1 R2.1:1 R2.2:2 R10.1:2 R1.2:1"
            << "Not connected pins:\nR10 (2)\n";
    }
    void report_text()
    {
        QFETCH(QString, entries);
        QFETCH(QString, expected);
        component_data r1, r2, r10;
        r1.name = "R1";
        r2.name = "R2";
        r10.name = "R10";
        std::vector<std::unique_ptr<object_data>> pins;
        for (component_data* c : {&r1, &r2, &r10}) {
            for (int n = 1; n <= 2; ++n) {
                pins.push_back(std::make_unique<object_data>(object_type::pin));
                pins.back()->number = n;
                add_to_component(c, pins.back().get());
            }
        }
        QVector<netlist_entry> list;
        for (const QString& item : entries.split(' ')) {
            const QStringList parts = item.split(':');
            netlist_entry e;
            e.net = parts[1].toInt();
            const QStringList pin = parts[0].split('.');
            if (pin.size() == 2) {
                e.component = pin[0] == "R1" ? &r1 : pin[0] == "R2" ? &r2 : &r10;
                e.pin = pin[1].toInt();
            } else {
                e.name = parts[0];
            }
            list.append(e);
        }
        QCOMPARE(connectivity::unconnected_pins_text({&r1, &r2, &r10}, list), expected);
    }

    void report_of_a_sheet()
    {
        sheet s;
        component_data* r1 = s.symbol("R1", 2);
        component_data* r2 = s.symbol("R2", 2, QStringLiteral("3;GND;4"));
        component_data* u1 = s.symbol("U1", 2);
        s.wire(sheet::pin(r1, 1), sheet::pin(r2, 1));
        s.wire(sheet::pin(r1, 2), s.power("GND"));  // only to the power symbol
        s.wire(sheet::pin(r2, 2), s.power("VCC"));
        s.wire(sheet::pin(u1, 1), sheet::pin(u1, 2));  // one component's pins together
        const QVector<netlist_entry> list = connectivity::build_netlist({s.view.get()});
        // R2's ungated pin 3 joins GND and connects R1.2; its lone field 4 has
        // no entry.
        QCOMPARE(connectivity::unconnected_pins_text(s.view->components, list),
                 QStringLiteral("Not connected pins:\nR2 (2,4)\n"));
        sheet board;
        QCOMPARE(connectivity::unconnected_pins_text(board.view->components, list),
                 QStringLiteral("All pins connected."));
    }

    void report_of_a_pin_wired_only_to_a_power_symbol()
    {
        sheet s;
        component_data* r1 = s.symbol("R1", 2);
        component_data* r2 = s.symbol("R2", 1);
        s.wire(sheet::pin(r1, 1), sheet::pin(r2, 1));
        s.wire(sheet::pin(r1, 2), s.power("GND"));
        const QVector<netlist_entry> list = connectivity::build_netlist({s.view.get()});
        QCOMPARE(connectivity::unconnected_pins_text(s.view->components, list),
                 QStringLiteral("Not connected pins:\nR1 (2)\n"));
    }
};

}  // namespace

TARNIX_TEST(tst_netlist)
#include "tst_netlist.moc"
