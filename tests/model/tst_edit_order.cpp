// Deleting, cleaning up and joining many records at once leave every list
// exactly as taking them one at a time does: the scene's objects, the node
// and component lists, the selection lists and each node's wires, all in
// order.  Each row builds the same random document twice, runs the command
// in one and the one-at-a-time steps in the other, and compares the two
// documents after the redo, the undo and the redo again.
#include "command_snapshot.h"
#include "test_registry.h"

#include "model/commands/commands_structural.h"

#include <QTest>
#include <random>

using namespace command_test;

namespace {

// ---- the one-at-a-time steps ------------------------------------------------

// The node's terminal and wires from a scan of the whole scene.
void rebuild_by_scan(node_data* node)
{
    node->terminal = nullptr;
    node->wires.clear();
    for (object_data* object : current_scene->objects()) {
        if (object->type >= object_type::pin && object->type <= object_type::power) {
            if (object->node1 == node)
                node->terminal = object;
        } else if (object->type == object_type::wire) {
            if (object->node1 == node || object->node2 == node)
                node->wires.append(object);
        }
    }
    // Terminals set here by hand: no journal entry names them.
    current_scene->lose_track();
}

void rebuild_or_drop(node_data* node)
{
    if (node == nullptr)
        return;
    rebuild_by_scan(node);
    if (node->terminal == nullptr && node->wires.isEmpty())
        current_view->remove_node(node);
}

void restore(node_data* node)
{
    if (node == nullptr)
        return;
    if (!current_view->nodes().contains(node))
        current_view->append_node(node);
    rebuild_by_scan(node);
}

// What delete_selection does, one record at a time.
struct delete_one_by_one {
    QList<object_data*> objects = current_view->selected_objects;
    QList<component_data*> components = current_view->selected_components;
    QList<node_data*> nodes = current_view->moving_nodes;

    void redo()
    {
        for (object_data* object : objects) {
            current_scene->remove_object(object);
            set_object_selected(object, false);
        }
        for (component_data* component : components) {
            current_view->components.removeAll(component);
            for (object_data* member : component->objects)
                current_scene->remove_object(member);
            set_component_selected(component, false);
        }
        for (node_data* node : nodes)
            rebuild_or_drop(node);
    }
    void undo()
    {
        for (object_data* object : objects) {
            current_scene->insert_object_by_layer(object);
            set_object_selected(object, true);
        }
        for (component_data* component : components) {
            current_view->components.append(component);
            for (object_data* member : component->objects)
                current_scene->insert_object_by_layer(member);
            set_component_selected(component, true);
        }
        for (node_data* node : nodes)
            restore(node);
    }
};

// What delete_clean_up does, one wire at a time.
struct clean_up_one_by_one {
    QList<object_data*> wires;
    clean_up_one_by_one()
    {
        for (object_data* object : current_scene->objects()) {
            if (object->type == object_type::wire && object->highlighted)
                wires.append(object);
        }
    }
    void redo()
    {
        for (object_data* wire : wires) {
            current_scene->remove_object(wire);
            set_object_selected(wire, false);
            rebuild_or_drop(wire->node1);
            rebuild_or_drop(wire->node2);
        }
    }
    void undo()
    {
        for (object_data* wire : wires) {
            current_scene->insert_object_by_layer(wire);
            set_object_selected(wire, true);
            restore(wire->node1);
            restore(wire->node2);
        }
    }
};

// ---- the random document ----------------------------------------------------

// Nodes on a small grid (so that wire ends meet and coincide), wires between
// them, terminals on some nodes, loose drawing objects on several layers and
// components of a terminal and a drawing; on a board the wires lie on both
// copper layers.  Then a random part of it is selected (or marked, for the
// clean-up), with the moving nodes collected.
struct random_document {
    command_document doc;
    std::mt19937 random;

    random_document(bool schematic, unsigned seed) : doc(schematic), random(seed)
    {
        auto pick = [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        QList<node_data*> grid;
        for (int i = 0; i < 30; ++i)
            grid.append(doc.node(pick(6) * 10000, pick(6) * 10000));
        const int wire_layers[] = {schematic ? wire_layer : copper_top,
                                   schematic ? wire_layer : copper_bottom};
        for (int i = 0; i < 45; ++i) {
            node_data* a = grid.at(pick(grid.size()));
            node_data* b = grid.at(pick(grid.size()));
            doc.wire(a, b, wire_layers[pick(2)], 1000 + pick(3) * 500);
        }
        for (int i = 0; i < 6; ++i) {
            node_data* n = grid.at(pick(grid.size()));
            if (n->terminal != nullptr)
                continue;
            if (schematic)
                doc.terminal(object_type::port, n, wire_layer, wire_layer);
            else
                doc.terminal(object_type::via, n, copper_top, copper_bottom);
        }
        const int loose_layers[] = {normal, silk_top, schematic ? 1 : 3};
        for (int i = 0; i < 15; ++i) {
            const int layer = loose_layers[pick(3)];
            if (pick(2) == 0)
                doc.box(object_type::rectangle, pick(6) * 10000, pick(6) * 10000, 3000, 2000,
                        layer);
            else
                doc.text(object_type::text, pick(6) * 10000, pick(6) * 10000, layer, "T");
        }
        for (int i = 0; i < 5; ++i) {
            node_data* n = doc.node(100000 + i * 20000, pick(6) * 10000);
            object_data* terminal = schematic
                                        ? doc.terminal(object_type::pin, n, wire_layer, wire_layer)
                                        : doc.terminal(object_type::pad, n, copper_top, copper_top);
            doc.wire(n, grid.at(pick(grid.size())), wire_layers[pick(2)]);
            object_data* body = doc.box(object_type::rectangle, n->point.x(), n->point.y(), 4000,
                                        4000, schematic ? normal : silk_top);
            doc.component({terminal, body}, n->point);
        }
    }

    void select_part(int one_in)
    {
        auto pick = [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        for (object_data* object : doc.scene->objects()) {
            if (object->owner == nullptr && pick(one_in) == 0)
                set_object_selected(object, true);
        }
        for (component_data* component : doc.view->components) {
            if (pick(one_in) == 0)
                set_component_selected(component, true);
        }
        doc.view->collect_moving_nodes();
    }

    void mark_wires(int one_in)
    {
        auto pick = [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        for (object_data* object : doc.scene->objects()) {
            if (object->type == object_type::wire && pick(one_in) == 0)
                object->highlighted = 1;
        }
    }

    // An object changed layer in place: the list is out of layer order.
    void break_layer_order()
    {
        for (object_data* object : doc.scene->objects()) {
            if (object->type == object_type::text) {
                object->layerfrom = object->layerto = 9;
                doc.scene->derived().layer_order_intact = false;
                return;
            }
        }
    }
};

// The two documents side by side: a step runs in each (with its document
// current) and leaves both states to compare.
struct paired_steps {
    paired_steps(random_document& batch_, random_document& single_)
        : batch(batch_), single(single_), batch_snap(batch.doc.view.get()),
          single_snap(single.doc.view.get())
    {
        run([] {}, [] {});
    }
    template <typename B, typename S>
    void run(B&& in_batch, S&& in_single)
    {
        previous = batch_state;
        batch.doc.make_current();
        in_batch();
        batch_state = batch_snap.take();
        single.doc.make_current();
        in_single();
        single_state = single_snap.take();
    }
    bool same() const { return batch_state == single_state; }
    bool changed() const { return batch_state != previous; }

    random_document& batch;
    random_document& single;
    command_snapshot batch_snap;
    command_snapshot single_snap;
    QStringList batch_state;
    QStringList single_state;
    QStringList previous;
};

class tst_edit_order : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        current_view = nullptr;
        current_scene = nullptr;
    }

    void many_at_once_as_one_by_one_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("one_in");
        QTest::addColumn<bool>("out_of_order");
        for (unsigned seed = 1; seed <= 4; ++seed) {
            for (bool schematic : {false, true}) {
                const char* kind = schematic ? "sheet" : "board";
                QTest::addRow("delete a third, %s %u", kind, seed)
                    << "delete" << schematic << seed << 3 << false;
                QTest::addRow("delete everything, %s %u", kind, seed)
                    << "delete" << schematic << seed << 1 << false;
                QTest::addRow("delete out of layer order, %s %u", kind, seed)
                    << "delete" << schematic << seed << 2 << true;
            }
            QTest::addRow("clean up a third, board %u", seed)
                << "clean up" << false << seed << 3 << false;
            QTest::addRow("clean up out of layer order, board %u", seed)
                << "clean up" << false << seed << 2 << true;
        }
    }
    void many_at_once_as_one_by_one()
    {
        QFETCH(QString, command);
        QFETCH(bool, schematic);
        QFETCH(unsigned, seed);
        QFETCH(int, one_in);
        QFETCH(bool, out_of_order);

        random_document batch(schematic, seed);
        random_document single(schematic, seed);
        for (random_document* d : {&batch, &single}) {
            d->doc.make_current();
            if (out_of_order)
                d->break_layer_order();
            if (command == "delete")
                d->select_part(one_in);
            else
                d->mark_wires(one_in);
        }
        delete_one_by_one deleting;
        clean_up_one_by_one cleaning;
        const bool deletes = command == "delete";
        paired_steps steps(batch, single);
        QVERIFY(steps.same());

        // Taking the part out, putting it back, and out again from the
        // restored order.
        steps.run(
            [&] {
                if (deletes)
                    batch.doc.view->undo_stack.push(new delete_selection);
                else
                    batch.doc.view->undo_stack.push(new delete_clean_up);
            },
            [&] {
                deleting = delete_one_by_one();
                cleaning = clean_up_one_by_one();
                deletes ? deleting.redo() : cleaning.redo();
            });
        QVERIFY(steps.changed());
        QCOMPARE(steps.single_state, steps.batch_state);
        steps.run([&] { batch.doc.view->undo_stack.undo(); },
                  [&] { deletes ? deleting.undo() : cleaning.undo(); });
        QCOMPARE(steps.single_state, steps.batch_state);
        steps.run([&] { batch.doc.view->undo_stack.redo(); },
                  [&] { deletes ? deleting.redo() : cleaning.redo(); });
        QCOMPARE(steps.single_state, steps.batch_state);
    }

    // Joining the nodes of a moved part one after the other finds each
    // node's partner by position in node-list order, skips the nodes an
    // earlier join absorbed, and pushes the same joins as one call per node.
    void join_many_as_one_by_one_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 1; seed <= 4; ++seed) {
            QTest::addRow("board %u", seed) << false << seed;
            QTest::addRow("sheet %u", seed) << true << seed;
        }
    }
    void join_many_as_one_by_one()
    {
        QFETCH(bool, schematic);
        QFETCH(unsigned, seed);
        random_document batch(schematic, seed);
        random_document single(schematic, seed);
        // Every node asks, twice for some and in a shuffled order, so that
        // many ask after their partner absorbed them.
        auto asking = [seed](random_document& d) {
            QList<node_data*> nodes = d.doc.view->nodes();
            nodes += nodes.mid(0, nodes.size() / 3);
            std::shuffle(nodes.begin(), nodes.end(), std::mt19937(seed));
            return nodes;
        };
        const QList<node_data*> batch_nodes = asking(batch);
        const QList<node_data*> single_nodes = asking(single);
        paired_steps steps(batch, single);
        QVERIFY(steps.same());
        steps.run([&] { join_coincident_nodes(batch.doc.view.get(), batch_nodes); },
                  [&] {
                      for (node_data* node : single_nodes) {
                          if (single.doc.view->nodes().contains(node))
                              join_coincident_node(single.doc.view.get(), node);
                      }
                  });
        QVERIFY(steps.changed());
        QCOMPARE(steps.single_state, steps.batch_state);
        QCOMPARE(single.doc.view->undo_stack.count(), batch.doc.view->undo_stack.count());
    }
};

}  // namespace

TARNIX_TEST(tst_edit_order)
#include "tst_edit_order.moc"
