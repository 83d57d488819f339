// Islands brought up to date after edits against islands found afresh: on
// random boards, after every random move of nodes, footprints and free
// copper through the undo commands (and their undo), the islands are those
// of a walk over the whole board's touching pairs, numbered by first
// member; and the ratsnest after the edits is the whole one.  Some edits are
// of other kinds: a pen width, tracks added and, by undo, taken out again,
// copper taken out of the list and put back, islands written by a fill
// (after which the shortcut must not be trusted), random selections deleted
// as Delete does it and segments routed as the routing tool commits them
// (some splitting a straight track), each undone and redone.
#include "board_builder.h"
#include "test_registry.h"

#include "connectivity/clearance.h"
#include "connectivity/island_update.h"
#include "connectivity/nets.h"
#include "connectivity/ratsnest.h"
#include "model/commands/commands_basic.h"

#include <QSet>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <cstdint>
#include <random>

using namespace connectivity;

namespace {

// The islands of the list found from its touching pairs alone, without
// writing any object: components numbered in the order of their first
// members, -1 off copper.
QList<int> fresh_islands(const QList<object_data*>& objects)
{
    const touch_table touching = touch_table_of(objects);
    const int n = objects.size();
    QList<int> island(n, -1);
    int next = 1;
    std::vector<int> stack;
    for (int i = 0; i < n; ++i) {
        if (island[i] > 0 || !is_copper(objects[i]))
            continue;
        island[i] = next;
        stack.assign(1, i);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            for (int k = 0; k < touching.size(at); ++k) {
                const int j = touching.begin(at)[k];
                if (island[j] < 0) {
                    island[j] = next;
                    stack.push_back(j);
                }
            }
        }
        ++next;
    }
    return island;
}

using test_board::islands_of;

QList<QPair<node_data*, node_data*>> pairs_of(const QVector<ratsnest_line>& lines)
{
    QList<QPair<node_data*, node_data*>> r;
    for (const ratsnest_line& l : lines)
        r.append(qMakePair(l.node_to_join, l.node_connected));
    return r;
}

enum class finder { grid, padded };

// The islands of the board's list from what its journal names since the
// last numbering, as the window's ratsnest brings them up to date.
void update_islands(test_board::board& b, const nearby_objects& near)
{
    update_copper_islands(b.scene.islands, b.scene.objects, b.scene.journal, near);
}

// The board's own look-up grids, as the window's ratsnest asks them.
nearby_objects grid_of(test_board::board& b)
{
    return [&b](const QRect& area, std::vector<int>& out) {
        bool every_layer[layer_count + 1];
        std::fill(std::begin(every_layer), std::end(every_layer), true);
        b.scene.objects_meeting(area, every_layer, out);
    };
}

}  // namespace

Q_DECLARE_METATYPE(finder)

namespace {

class tst_island_update : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        fill_table_names();
        test_board::load_source_font();
    }

    void islands_after_edits_are_fresh_islands_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("laid_out");
        QTest::addColumn<int>("objects");
        QTest::addColumn<int>("step");
        QTest::addColumn<finder>("near");
        QTest::addColumn<bool>("adds");
        // Deletes of random selections and routed segments, undone and
        // redone, among the adds and moves.
        QTest::addColumn<bool>("structural");
        for (const quint32 seed : {1u, 2u, 3u}) {
            QTest::addRow("crowded, small moves, seed %u", seed)
                << seed << false << 150 << 3000 << finder::grid << false << false;
            QTest::addRow("sparse, large moves, seed %u", seed)
                << seed << false << 120 << 40000 << finder::grid << false << false;
            QTest::addRow("laid out, small moves, seed %u", seed)
                << seed << true << 500 << 5000 << finder::grid << false << false;
            QTest::addRow("crowded, more than near and out of order, seed %u", seed)
                << seed << false << 150 << 3000 << finder::padded << false << false;
            QTest::addRow("crowded, small moves, copper added and taken out, seed %u", seed)
                << seed << false << 150 << 3000 << finder::grid << true << false;
            QTest::addRow("laid out, small moves, copper added and taken out, seed %u", seed)
                << seed << true << 500 << 5000 << finder::grid << true << false;
            QTest::addRow("crowded, small moves, deletes and routes, seed %u", seed)
                << seed << false << 150 << 3000 << finder::grid << true << true;
            QTest::addRow("laid out, small moves, deletes and routes, seed %u", seed)
                << seed << true << 500 << 5000 << finder::grid << true << true;
        }
    }
    void islands_after_edits_are_fresh_islands()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, laid_out);
        QFETCH(int, objects);
        QFETCH(int, step);
        QFETCH(finder, near);
        QFETCH(bool, adds);
        QFETCH(bool, structural);
        test_board::board b;
        if (laid_out)
            test_board::fill_layout_board(b, seed, objects);
        else
            test_board::fill_random_board(b, seed, objects, 120000, 4);
        const QList<object_data*>& list = b.objects();
        renumber_nets(b.view->nodes, list);
        const nearby_objects grid = grid_of(b);
        std::mt19937 random(seed);
        // What the grid answers, a few positions more, in no order.
        const nearby_objects padded = [&](const QRect& area, std::vector<int>& out) {
            grid(area, out);
            for (int k = 0; k < 3; ++k)
                out.push_back(int(random() % std::uint32_t(list.size())));
            std::shuffle(out.begin(), out.end(), random);
        };
        const nearby_objects& nearby = near == finder::grid ? grid : padded;

        const auto uniform = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        QList<object_data*> copper;
        for (object_data* o : list) {
            if (is_copper(o) && o->type != object_type::pad && o->type != object_type::via
                && o->type != object_type::wire && !o->owner)
                copper.append(o);
        }
        QUndoStack& stack = b.view->undo_stack;
        int kept = 0;
        // Copper taken out of the list, put back later.
        QList<object_data*> held;
        // The last edit pushed a track that is still in the list.
        bool add_on_top = false;
        update_islands(b, nearby);
        for (int edit = 0; edit < 60; ++edit) {
            const int dx = uniform(-step, step);
            const int dy = uniform(-step, step);
            const int kind = uniform(0, structural ? 16 : adds ? 13 : 9);
            const bool add_was_on_top = add_on_top;
            add_on_top = false;
            if (kind == 14) {
                // A few objects or a footprint of the board deleted.
                QList<object_data*> doomed;
                QList<component_data*> footprints;
                if (uniform(0, 3) == 0 && !b.view->components.isEmpty()) {
                    footprints.append(
                        b.view->components.at(uniform(0, int(b.view->components.size()) - 1)));
                } else {
                    for (int k = uniform(1, 3); k > 0; --k) {
                        object_data* o = list.at(uniform(0, int(list.size()) - 1));
                        if (!o->owner && !doomed.contains(o))
                            doomed.append(o);
                    }
                }
                test_board::push_delete(b, doomed, footprints);
            } else if (kind == 15) {
                // A segment routed as the routing tool commits it, some
                // splitting a straight track, some ending on a via.
                test_board::push_random_route(b, random, step);
            } else if (kind == 16) {
                if (stack.canRedo())
                    stack.redo();
            } else if (kind == 12 && !copper.isEmpty()) {
                // Free copper taken out of the list, a few at a time.
                QSet<object_data*> out;
                for (int k = uniform(1, 2); k > 0; --k) {
                    object_data* o = copper.at(uniform(0, int(copper.size()) - 1));
                    if (list.contains(o))
                        out.insert(o);
                }
                b.scene.remove_objects(out);
                held.append(QList<object_data*>(out.cbegin(), out.cend()));
            } else if (kind == 13) {
                // And put back.
                const int k = held.isEmpty() ? 0 : uniform(1, int(held.size()));
                b.scene.insert_objects_by_layer(held.mid(0, k));
                held.remove(0, k);
            } else if (kind >= 10) {
                // A track between two nodes, on the layer of another track;
                // undone by the undo edits (the track leaves the list).  Or
                // the track added last leaves and a line off the copper
                // comes in: the list keeps its size.
                const bool swap = kind == 11 && add_was_on_top;
                if (swap)
                    stack.undo();
                const QList<node_data*>& nodes = b.view->nodes;
                node_data* from = nodes.at(uniform(0, int(nodes.size()) - 1));
                node_data* to = nodes.at(uniform(0, int(nodes.size()) - 1));
                const object_data* like = nullptr;
                for (const object_data* o : list) {
                    if (o->type == object_type::wire && (like == nullptr || uniform(0, 3) == 0))
                        like = o;
                }
                if (from != to && like != nullptr) {
                    const int layer = swap ? layer_rows::copper_bottom + 1 : like->layerfrom;
                    stack.push(
                        new add_object(test_board::new_wire(from, to, layer, like->penwidth)));
                    add_on_top = !swap;
                }
            } else if (kind <= 3) {
                // A node with its terminal and wires.
                node_data* node = b.view->nodes.at(uniform(0, int(b.view->nodes.size()) - 1));
                stack.push(new connection_move_node(dx, dy, node));
            } else if (kind == 4 && !b.view->components.isEmpty()) {
                // A footprint as the select tool moves it: the component and
                // the nodes of its pads.
                test_board::push_footprint_move(
                    stack, b.view->components.at(uniform(0, int(b.view->components.size()) - 1)),
                    dx, dy);
            } else if (kind == 5 && !copper.isEmpty()) {
                stack.push(new move_obj(dx, dy, copper.at(uniform(0, int(copper.size()) - 1))));
            } else if (kind <= 7 && stack.canUndo()) {
                stack.undo();
            } else if (kind == 8) {
                // Not a move: a track's pen width.
                for (object_data* o : list) {
                    if (o->type == object_type::wire && uniform(0, 3) == 0) {
                        o->penwidth = uniform(500, 6000);
                        update_object_geometry(o);
                        break;
                    }
                }
            } else {
                // Islands written by a fill from one track, as Clean Up does.
                for (object_data* o : list) {
                    if (o->type == object_type::wire && uniform(0, 3) == 0) {
                        o->island = 1000;
                        connectivity::island_fill_list(list, o);
                        break;
                    }
                }
            }
            // Kept: no whole walk (its write is journaled) and no island
            // changed.
            const quint64 journaled = b.scene.journal.end();
            const QList<int> islands_before = islands_of(list);
            update_islands(b, nearby);
            kept +=
                b.scene.journal.end() == journaled && islands_of(list) == islands_before ? 1 : 0;
            const QList<int> expected = fresh_islands(list);
            QVERIFY2(islands_of(list) == expected,
                     qPrintable(QString("edit %1 (kind %2)").arg(edit).arg(kind)));
        }
        // The shortcut ran: after some edits no island had to change.
        QVERIFY(kept > 0);

        b.scene.insert_objects_by_layer(held);
        QVector<ratsnest_line> after_edits, whole;
        stack.undo();
        ratsnest_after_edits(b.scene.islands, b.scene.journal, list, nearby, after_edits);
        QCOMPARE(islands_of(list), fresh_islands(list));
        ratsnest_all(list, whole);
        QCOMPARE(pairs_of(after_edits), pairs_of(whole));
        stack.clear();
    }

    // A track's pen width changed: it leaves the island where its old
    // outline reached (which may fall apart) and joins what its new one
    // touches.
    void islands_after_a_pen_width_change_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("after");
        QTest::newRow("narrowed apart") << 6000.0 << 1000.0;
        QTest::newRow("widened together") << 1000.0 << 6000.0;
        QTest::newRow("narrowed, still touching") << 8000.0 << 6000.0;
    }
    void islands_after_a_pen_width_change()
    {
        QFETCH(double, before);
        QFETCH(double, after);
        test_board::board b;
        object_data* changed = b.track(0, 0, 20000, 0, layer_rows::copper_top, before);
        // Beside it on either side: it holds them together while wide.
        b.track(0, 3400, 20000, 3400);
        b.track(0, -3400, 20000, -3400);
        b.track(40000, 0, 60000, 0);
        const QList<object_data*>& list = b.objects();
        const nearby_objects grid = grid_of(b);
        update_islands(b, grid);
        QCOMPARE(islands_of(list), fresh_islands(list));
        changed->penwidth = after;
        update_object_geometry(changed);
        update_islands(b, grid);
        QCOMPARE(islands_of(list), fresh_islands(list));
    }

    // Copper added to one board, then the islands of another: the other
    // board's list is not the one numbered last.
    void another_board_after_copper_added()
    {
        test_board::board first;
        first.track(0, 0, 10000, 0);
        first.track(20000, 0, 30000, 0);
        test_board::board second;
        second.track(0, 0, 10000, 0);
        second.track(5000, 0, 15000, 0);
        second.track(50000, 0, 60000, 0);
        update_islands(first, grid_of(first));
        first.track(40000, 0, 45000, 0);
        update_islands(second, grid_of(second));
        QCOMPARE(islands_of(second.objects()), fresh_islands(second.objects()));
    }

    // Two boards open side by side, edited in turn through the undo
    // commands: each keeps its own journal (an edit of one journals nothing
    // into the other), and the islands of both, brought up to date after
    // every edit of either, are those of a fresh walk.
    void two_boards_edited_in_turn()
    {
        test_board::board first;
        test_board::fill_random_board(first, 11, 150, 120000, 4);
        test_board::board second;
        test_board::fill_random_board(second, 12, 150, 120000, 4);
        test_board::board* boards[] = {&first, &second};
        QVERIFY(first.scene.journal.number() != second.scene.journal.number());
        std::mt19937 random(13);
        const auto uniform = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        for (test_board::board* b : boards)
            update_islands(*b, grid_of(*b));
        for (int edit = 0; edit < 40; ++edit) {
            test_board::board& edited = *boards[edit % 2];
            test_board::board& other = *boards[1 - edit % 2];
            edited.make_current();
            const quint64 other_journal = other.scene.journal.end();
            QUndoStack& stack = edited.view->undo_stack;
            const int dx = uniform(-3000, 3000);
            const int dy = uniform(-3000, 3000);
            switch (uniform(0, 3)) {
            case 0:
                stack.push(new connection_move_node(
                    dx, dy, edited.view->nodes.at(uniform(0, int(edited.view->nodes.size()) - 1))));
                break;
            case 1:
                if (!edited.view->components.isEmpty())
                    test_board::push_footprint_move(
                        stack,
                        edited.view->components.at(
                            uniform(0, int(edited.view->components.size()) - 1)),
                        dx, dy);
                break;
            case 2: {
                const QList<node_data*>& nodes = edited.view->nodes;
                node_data* from = nodes.at(uniform(0, int(nodes.size()) - 1));
                node_data* to = nodes.at(uniform(0, int(nodes.size()) - 1));
                if (from != to)
                    stack.push(new add_object(
                        test_board::new_wire(from, to, layer_rows::copper_top, 1000)));
                break;
            }
            default:
                if (stack.canUndo())
                    stack.undo();
                break;
            }
            QCOMPARE(other.scene.journal.end(), other_journal);
            for (test_board::board* b : boards) {
                update_islands(*b, grid_of(*b));
                QVERIFY2(
                    islands_of(b->objects()) == fresh_islands(b->objects()),
                    qPrintable(QString("edit %1, board %2").arg(edit).arg(b == &first ? 1 : 2)));
            }
        }
        for (test_board::board* b : boards)
            b->view->undo_stack.clear();
    }

    // A bridge between two tracks listed a second time and then moved away:
    // the islands split as a fresh walk finds.
    void bridge_listed_twice_and_moved_away()
    {
        test_board::board b;
        b.track(0, 0, 10000, 0);
        b.track(20000, 0, 30000, 0);
        object_data* bridge = b.rect(9000, -1000, 12000, 2000, layer_rows::copper_top, true);
        const QList<object_data*>& list = b.objects();
        const nearby_objects grid = grid_of(b);
        update_islands(b, grid);
        QCOMPARE(islands_of(list), fresh_islands(list));
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.front()->island, list.back()->island);
        b.scene.insert_object_by_layer(bridge);
        b.view->undo_stack.push(new move_obj(0, 50000, bridge));
        update_islands(b, grid);
        const QList<int> kept = islands_of(list);
        const QList<int> expected = fresh_islands(list);
        // The second listing goes before the board frees its records.
        b.scene.objects.removeAt(list.indexOf(bridge));
        b.scene.objects_replaced();
        b.view->undo_stack.clear();
        QCOMPARE(kept, expected);
    }
};

}  // namespace

TARNIX_TEST(tst_island_update)
#include "tst_island_update.moc"
