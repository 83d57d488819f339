// Islands brought up to date after edits against islands found afresh: on
// random boards, after every random move of nodes, footprints and free
// copper through the undo commands (and their undo), the islands are those
// of a walk over the whole board's touching pairs (the update's numbers
// compared in the order of the first members); and the ratsnest after the
// edits is the whole one.  Some edits are
// of other kinds: a pen width, tracks added and, by undo, taken out again,
// copper taken out of the list and put back, islands written by a fill
// (after which the shortcut must not be trusted), random selections deleted
// as Delete does it and segments routed as the routing tool commits them
// (some splitting a straight track), and random selections of free tracks
// and vias pasted as Paste places them, each undone and redone.
#include "board_builder.h"
#include "test_registry.h"

#include "connectivity/clearance.h"
#include "connectivity/island_update.h"
#include "connectivity/nets.h"
#include "connectivity/ratsnest.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_property.h"

#include <QHash>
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

using test_board::islands_in_order;
using test_board::islands_of;

QList<QPair<node_data*, node_data*>> pairs_of(const QVector<ratsnest_line>& lines)
{
    QList<QPair<node_data*, node_data*>> r;
    for (const ratsnest_line& l : lines)
        r.append(qMakePair(l.node_to_join, l.node_connected));
    return r;
}

enum class finder { grid, padded };

// Copper going into or out of the list around two islands.
enum class list_edit {
    track_after_first,  // a track joins an island after its first member
    via_before_first,   // a via listed before every track joins the later island
    via_after_first,    // the same via listed after them
    first_deleted,      // the earlier island's first member deleted
    later_one_deleted,  // a member after the first deleted
    island_deleted,     // the only member of an island deleted
    new_island,         // a track that touches nothing
};

// The islands of the board's list from what its journal names since the
// last numbering, as the window's ratsnest brings them up to date (the
// objects it names found by their places; the ratsnest calls below find
// them by a pass over the list).
void update_islands(test_board::board& b, const nearby_objects& near)
{
    update_copper_islands(b.scene.derived().islands, b.scene.objects(), b.scene.journal(), near,
                          nullptr, &b.scene.derived().object_places);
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

// Copies of up to `most` free tracks and vias of the board placed as Paste
// places them, in one step: the copies of their nodes, shifted by the offset, go
// in first, then the copies themselves, which carry the island fields of
// what they copy (numbers the islands may no longer hold).  False when
// nothing was pasted.
bool push_paste(test_board::board& b, std::mt19937& random, const QPoint& offset, int most = 12)
{
    const auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    QList<const object_data*> free;
    for (const object_data* o : b.objects()) {
        if (o->owner == nullptr && o->node1 != nullptr
            && (o->type == object_type::via || (o->type == object_type::wire && o->node2)))
            free.append(o);
    }
    if (free.isEmpty())
        return false;
    QList<const object_data*> picked;
    for (int k = uniform(1, most); k > 0; --k) {
        const object_data* o = free.at(uniform(0, int(free.size()) - 1));
        if (!picked.contains(o))
            picked.append(o);
    }
    b.make_current();
    QUndoStack& stack = b.view->undo_stack;
    stack.beginMacro("Paste");
    QHash<const node_data*, node_data*> copied;
    const auto copy_of = [&](const node_data* n) {
        node_data*& copy = copied[n];
        if (copy == nullptr) {
            copy = new node_data;
            copy->point = n->point + offset;
            copy->net = n->net;
            b.owned_nodes.push_back(copy);
            stack.push(new add_node(copy));
        }
        return copy;
    };
    QList<object_data*> copies;
    for (const object_data* o : picked) {
        node_data* from = copy_of(o->node1);
        object_data* copy =
            o->type == object_type::via
                ? test_board::new_via(from, o->width, o->drill, o->layerfrom, o->layerto)
                : test_board::new_wire(from, copy_of(o->node2), o->layerfrom, o->penwidth);
        copy->island = o->island;
        copies.append(copy);
    }
    for (object_data* copy : copies) {
        update_object_geometry(copy);
        stack.push(new add_object(copy));
    }
    stack.endMacro();
    return true;
}

}  // namespace

Q_DECLARE_METATYPE(finder)
Q_DECLARE_METATYPE(list_edit)

namespace {

// A block of the board (the footprints and the free copper but tracks in a
// random square, the nodes of their pads) turned a quarter (0), mirrored
// (1) about the square's centre, or its footprints turned over to the
// other side (2), in one macro, as the Transform commands push them.  The
// tracks at the pads stay on their nodes and stretch.
void push_block_edit(test_board::board& b, std::mt19937& random, int edit, int reach)
{
    const auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    const QList<object_data*>& list = b.objects();
    const object_data* seed = list.at(uniform(0, int(list.size()) - 1));
    const QPoint centre = seed->bbox.center();
    const int half = uniform(reach / 4, 2 * reach);
    const QRect square(centre - QPoint(half, half), centre + QPoint(half, half));
    QList<component_data*> footprints;
    for (component_data* c : b.view->components) {
        if (square.contains(c->anchorpoint))
            footprints.append(c);
    }
    QList<object_data*> free;
    if (edit != 2) {
        for (object_data* o : list) {
            if (o->owner == nullptr && is_copper(o) && o->type != object_type::wire
                && o->type != object_type::pad && o->type != object_type::via
                && square.contains(o->bbox.center()))
                free.append(o);
        }
    }
    QUndoStack& stack = b.view->undo_stack;
    stack.beginMacro("Block");
    const int cx = centre.x();
    const int cy = centre.y();
    for (component_data* c : footprints) {
        if (edit == 2) {
            stack.push(new change_footprint_side(c));
            continue;
        }
        for (object_data* member : c->objects) {
            if (member->type == object_type::pad && member->node1 != nullptr) {
                if (edit == 0)
                    stack.push(new rotate_node(cx, cy, member->node1, 1));
                else
                    stack.push(new mirror_node(cx, cy, member->node1, 1));
            }
        }
        if (edit == 0)
            stack.push(new rotate_comp(cx, cy, c, 1));
        else
            stack.push(new mirror_comp(cx, cy, c, 1));
    }
    for (object_data* o : free) {
        if (edit == 0)
            stack.push(new rotate_obj(cx, cy, o, 1));
        else
            stack.push(new mirror_obj(cx, cy, o, 1));
    }
    stack.endMacro();
}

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
        // And pastes of random selections of up to this many objects (none
        // when 0).
        QTest::addColumn<int>("most_pasted");
        // And Rotate, Mirror and Change Footprint Side of blocks of
        // footprints and free copper, as the Transform commands push them.
        QTest::addColumn<bool>("blocks");
        for (const quint32 seed : {1u, 2u, 3u}) {
            QTest::addRow("crowded, small moves, seed %u", seed)
                << seed << false << 150 << 3000 << finder::grid << false << false << 0 << false;
            QTest::addRow("sparse, large moves, seed %u", seed)
                << seed << false << 120 << 40000 << finder::grid << false << false << 0 << false;
            QTest::addRow("laid out, small moves, seed %u", seed)
                << seed << true << 500 << 5000 << finder::grid << false << false << 0 << false;
            QTest::addRow("crowded, more than near and out of order, seed %u", seed)
                << seed << false << 150 << 3000 << finder::padded << false << false << 0 << false;
            QTest::addRow("crowded, small moves, copper added and taken out, seed %u", seed)
                << seed << false << 150 << 3000 << finder::grid << true << false << 0 << false;
            QTest::addRow("laid out, small moves, copper added and taken out, seed %u", seed)
                << seed << true << 500 << 5000 << finder::grid << true << false << 0 << false;
            QTest::addRow("crowded, small moves, deletes and routes, seed %u", seed)
                << seed << false << 150 << 3000 << finder::grid << true << true << 0 << false;
            QTest::addRow("laid out, small moves, deletes and routes, seed %u", seed)
                << seed << true << 500 << 5000 << finder::grid << true << true << 0 << false;
            QTest::addRow("crowded, pastes among deletes and routes, seed %u", seed)
                << seed << false << 150 << 3000 << finder::grid << true << true << 12 << false;
            QTest::addRow("laid out, pastes among deletes and routes, seed %u", seed)
                << seed << true << 500 << 5000 << finder::grid << true << true << 12 << false;
            QTest::addRow("sparse, pastes far and near, out of order, seed %u", seed)
                << seed << false << 120 << 40000 << finder::padded << true << true << 12 << false;
            // Pastes of many objects: more list edits than a look-up grid
            // answers beside itself.
            QTest::addRow("laid out, pastes of many among deletes and routes, seed %u", seed)
                << seed << true << 900 << 5000 << finder::grid << true << true << 300 << false;
            QTest::addRow("laid out, blocks turned, mirrored and turned over, seed %u", seed)
                << seed << true << 500 << 5000 << finder::grid << true << true << 12 << true;
            QTest::addRow("crowded, blocks turned, mirrored and turned over, seed %u", seed)
                << seed << false << 150 << 3000 << finder::grid << false << false << 0 << true;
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
        QFETCH(int, most_pasted);
        QFETCH(bool, blocks);
        test_board::board b;
        if (laid_out)
            test_board::fill_layout_board(b, seed, objects);
        else
            test_board::fill_random_board(b, seed, objects, 120000, 4);
        const QList<object_data*>& list = b.objects();
        renumber_nets(b.view->nodes(), list);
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
            const int kinds = most_pasted > 0 ? 18 : structural ? 16 : adds ? 13 : 9;
            const int kind = blocks && uniform(0, 3) == 0 ? uniform(19, 21) : uniform(0, kinds);
            const bool add_was_on_top = add_on_top;
            add_on_top = false;
            if (kind >= 19) {
                push_block_edit(b, random, kind - 19, step);
            } else if (kind >= 17) {
                // A paste near what it copies (it may join it) or, the
                // second kind, on top of it.
                push_paste(b, random, kind == 17 ? QPoint(dx, dy) : QPoint(), most_pasted);
            } else if (kind == 14) {
                // A few objects or a footprint of the board deleted.
                test_board::push_random_delete(b, list, random, 4);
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
                const QList<node_data*>& nodes = b.view->nodes();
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
                node_data* node = b.view->nodes().at(uniform(0, int(b.view->nodes().size()) - 1));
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
            // changed.  The islands are brought up to date by the ratsnest
            // after the edit, which follows the journal as the paint does.
            const quint64 journaled = b.scene.journal().end();
            const QList<int> islands_before = islands_of(list);
            QVector<ratsnest_line> after_edit;
            ratsnest_after_edits(b.scene.derived().islands, b.scene.derived().ratsnest,
                                 b.scene.journal(), list, nearby, after_edit);
            kept +=
                b.scene.journal().end() == journaled && islands_of(list) == islands_before ? 1 : 0;
            const QList<int> expected = fresh_islands(list);
            QVERIFY2(islands_in_order(list) == expected,
                     qPrintable(QString("edit %1 (kind %2)").arg(edit).arg(kind)));
            // The ratsnest after the edit (only the nets of the pads and
            // islands the edit changed get lines anew) is the whole one over
            // these islands.
            QVERIFY2(pairs_of(after_edit) == pairs_of(test_board::ratsnest_over_held_islands(list)),
                     qPrintable(QString("ratsnest after edit %1 (kind %2)").arg(edit).arg(kind)));
        }
        // The shortcut ran: after some edits no island had to change.
        QVERIFY(kept > 0);

        b.scene.insert_objects_by_layer(held);
        QVector<ratsnest_line> after_edits, whole;
        stack.undo();
        ratsnest_after_edits(b.scene.derived().islands, b.scene.derived().ratsnest,
                             b.scene.journal(), list, nearby, after_edits);
        QCOMPARE(islands_in_order(list), fresh_islands(list));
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
        QCOMPARE(islands_in_order(list), fresh_islands(list));
        changed->penwidth = after;
        update_object_geometry(changed);
        update_islands(b, grid);
        QCOMPARE(islands_in_order(list), fresh_islands(list));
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
        QCOMPARE(islands_in_order(second.objects()), fresh_islands(second.objects()));
    }

    // Two boards open side by side, edited in turn through the undo
    // commands (pastes among them): each keeps its own journal (an edit of one journals nothing
    // into the other), and the islands of both, brought up to date after
    // every edit of either, are those of a fresh walk.
    void two_boards_edited_in_turn()
    {
        test_board::board first;
        test_board::fill_random_board(first, 11, 150, 120000, 4);
        test_board::board second;
        test_board::fill_random_board(second, 12, 150, 120000, 4);
        test_board::board* boards[] = {&first, &second};
        QVERIFY(first.scene.journal().number() != second.scene.journal().number());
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
            const quint64 other_journal = other.scene.journal().end();
            QUndoStack& stack = edited.view->undo_stack;
            const int dx = uniform(-3000, 3000);
            const int dy = uniform(-3000, 3000);
            switch (uniform(0, 4)) {
            case 0:
                stack.push(new connection_move_node(
                    dx, dy,
                    edited.view->nodes().at(uniform(0, int(edited.view->nodes().size()) - 1))));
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
                const QList<node_data*>& nodes = edited.view->nodes();
                node_data* from = nodes.at(uniform(0, int(nodes.size()) - 1));
                node_data* to = nodes.at(uniform(0, int(nodes.size()) - 1));
                if (from != to)
                    stack.push(new add_object(
                        test_board::new_wire(from, to, layer_rows::copper_top, 1000)));
                break;
            }
            case 3: push_paste(edited, random, QPoint(dx, dy)); break;
            default:
                if (stack.canUndo())
                    stack.undo();
                break;
            }
            QCOMPARE(other.scene.journal().end(), other_journal);
            for (test_board::board* b : boards) {
                update_islands(*b, grid_of(*b));
                QVERIFY2(
                    islands_in_order(b->objects()) == fresh_islands(b->objects()),
                    qPrintable(QString("edit %1, board %2").arg(edit).arg(b == &first ? 1 : 2)));
            }
        }
        for (test_board::board* b : boards)
            b->view->undo_stack.clear();
    }

    // Island A (its first member listed first, its second after island E)
    // and island E: after copper goes in or out, its undo and its redo, the
    // islands are a fresh walk's, and the update keeps each island's number
    // whatever its place in the list (the whole walk would number them in
    // the order of their first members); a new island takes a new number.
    void numbers_after_copper_goes_in_or_out_data()
    {
        QTest::addColumn<list_edit>("edit");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("track after the first member")
            << list_edit::track_after_first << QList<int>{1, 2, 1, 1};
        QTest::newRow("via listed first joins the later island")
            << list_edit::via_before_first << QList<int>{2, 1, 2, 1};  // via, A, E, A
        QTest::newRow("via listed last joins the later island")
            << list_edit::via_after_first << QList<int>{1, 2, 1, 2};  // A, E, A, via
        QTest::newRow("first member deleted") << list_edit::first_deleted << QList<int>{2, 1};
        QTest::newRow("later member deleted") << list_edit::later_one_deleted << QList<int>{1, 2};
        QTest::newRow("island deleted") << list_edit::island_deleted << QList<int>{1, 1};
        QTest::newRow("new island") << list_edit::new_island << QList<int>{1, 2, 1, 3};
    }
    void numbers_after_copper_goes_in_or_out()
    {
        QFETCH(list_edit, edit);
        QFETCH(QList<int>, after);
        test_board::board b;
        object_data* a1 = b.track(0, 0, 10000, 0);
        object_data* e = b.track(0, 50000, 10000, 50000);
        object_data* a2 = b.track(10000, 0, 20000, 0);
        const QList<object_data*>& list = b.objects();
        const nearby_objects grid = grid_of(b);
        update_islands(b, grid);
        QCOMPARE(islands_of(list), (QList<int>{1, 2, 1}));
        QUndoStack& stack = b.view->undo_stack;
        b.make_current();
        switch (edit) {
        case list_edit::track_after_first:
            stack.push(new add_object(test_board::new_wire(b.node(20000, 0), b.node(30000, 0),
                                                           layer_rows::copper_top, 1000)));
            break;
        case list_edit::via_before_first:
        case list_edit::via_after_first: {
            const bool first = edit == list_edit::via_before_first;
            stack.push(new add_object(
                test_board::new_via(b.node(10000, 50000), 5000, 2000,
                                    first ? layer_rows::copper_bottom : layer_rows::copper_top,
                                    first ? layer_rows::copper_top : layer_rows::copper_bottom)));
            break;
        }
        case list_edit::first_deleted: test_board::push_delete(b, {a1}, {}); break;
        case list_edit::later_one_deleted: test_board::push_delete(b, {a2}, {}); break;
        case list_edit::island_deleted: test_board::push_delete(b, {e}, {}); break;
        case list_edit::new_island:
            stack.push(new add_object(test_board::new_wire(b.node(0, 90000), b.node(9000, 90000),
                                                           layer_rows::copper_top, 1000)));
            break;
        }
        update_islands(b, grid);
        QCOMPARE(islands_in_order(list), fresh_islands(list));
        // In list order (the via listed first goes before the tracks).
        QCOMPARE(islands_of(list), after);
        stack.undo();
        update_islands(b, grid);
        QCOMPARE(islands_in_order(list), fresh_islands(list));
        stack.redo();
        update_islands(b, grid);
        QCOMPARE(islands_in_order(list), fresh_islands(list));
        stack.clear();
    }

    // Boards closed and opened again between edits: a new board may take
    // the journal number of one closed before it, and its islands, brought
    // up to date after each paste, its undo and its redo, are those of a
    // fresh walk.
    void boards_closed_and_opened_between_pastes()
    {
        std::mt19937 random(21);
        for (int round = 0; round < 4; ++round) {
            test_board::board b;
            test_board::fill_random_board(b, quint32(30 + round), 150, 120000, 4);
            const nearby_objects grid = grid_of(b);
            update_islands(b, grid);
            for (int edit = 0; edit < 12; ++edit) {
                QUndoStack& stack = b.view->undo_stack;
                switch (edit % 4) {
                case 0:
                case 1: push_paste(b, random, QPoint(2000 * edit, -1000 * edit)); break;
                case 2: stack.undo(); break;
                default: stack.redo(); break;
                }
                update_islands(b, grid);
                QVERIFY2(islands_in_order(b.objects()) == fresh_islands(b.objects()),
                         qPrintable(QString("round %1, edit %2").arg(round).arg(edit)));
            }
            b.view->undo_stack.clear();
        }
    }

    // A track on its own added and taken out again, thousands of times:
    // each time it takes a new number, until the numbers run far past the
    // islands and are given again from 1 in the order of the first members.
    // The islands, and the ratsnest kept from edit to edit, stay right
    // throughout.
    void numbers_given_again_when_they_run_far()
    {
        test_board::board b;
        b.make_current();
        component_data* footprint = b.footprint();
        for (int k = 0; k < 3; ++k)
            b.pad(footprint, 30000 * k, 0, k + 1)->node1->net = 3;
        b.track(0, 0, 10000, 0);
        node_data* from = b.node(0, 90000);
        node_data* to = b.node(9000, 90000);
        const QList<object_data*>& list = b.objects();
        const nearby_objects grid = grid_of(b);
        QVector<ratsnest_line> lines;
        ratsnest_after_edits(b.scene.derived().islands, b.scene.derived().ratsnest,
                             b.scene.journal(), list, grid, lines);
        QCOMPARE(islands_of(list), fresh_islands(list));
        const auto whole_pairs = [&list] {
            QVector<ratsnest_line> whole;
            ratsnest_all(list, whole);
            return pairs_of(whole);
        };
        QUndoStack& stack = b.view->undo_stack;
        int highest = 0;
        bool given_again = false;
        for (int round = 0; round < 5000 && !given_again; ++round) {
            stack.push(
                new add_object(test_board::new_wire(from, to, layer_rows::copper_top, 1000)));
            ratsnest_after_edits(b.scene.derived().islands, b.scene.derived().ratsnest,
                                 b.scene.journal(), list, grid, lines);
            const int now = b.scene.derived().islands.highest;
            given_again = now < highest;
            highest = now;
            if (round % 500 == 0 || given_again) {
                QCOMPARE(islands_in_order(list), fresh_islands(list));
                QCOMPARE(pairs_of(lines), whole_pairs());
            }
            stack.undo();
            ratsnest_after_edits(b.scene.derived().islands, b.scene.derived().ratsnest,
                                 b.scene.journal(), list, grid, lines);
        }
        QVERIFY(given_again);
        QCOMPARE(islands_of(list), fresh_islands(list));
        QCOMPARE(pairs_of(lines), whole_pairs());
        QCOMPARE(lines.size(), 2);
        stack.clear();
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
        QCOMPARE(islands_in_order(list), fresh_islands(list));
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.front()->island, list.back()->island);
        b.scene.insert_object_by_layer(bridge);
        b.view->undo_stack.push(new move_obj(0, 50000, bridge));
        update_islands(b, grid);
        const QList<int> kept = islands_in_order(list);
        const QList<int> expected = fresh_islands(list);
        // The second listing goes before the board frees its records.
        QList<object_data*> once = b.scene.objects();
        once.removeAt(once.indexOf(bridge));
        b.scene.replace_objects(once);
        b.view->undo_stack.clear();
        QCOMPARE(kept, expected);
    }

    // Copper moved onto two islands joins them under the lower number:
    // the rest of the later island, a chain of tracks running away from
    // where the track touches it, takes that number (walked along the
    // chain when it is short, by a pass over the list when it is long);
    // undone, one side breaks off with a number of its own; redone, they
    // join under the lower number again.
    void chain_takes_the_lower_number_data()
    {
        QTest::addColumn<int>("links");
        QTest::newRow("short chain") << 20;
        QTest::newRow("chain longer than a walk") << 3000;
    }
    void chain_takes_the_lower_number()
    {
        QFETCH(int, links);
        test_board::board b;
        object_data* first = b.track(0, 0, 10000, 0);
        for (int i = 0; i < links; ++i)
            b.track(4000 * i, 50000, 4000 * (i + 1), 50000);
        object_data* bridge = b.rect(4000, 100000, 2000, 52000, layer_rows::copper_top, true);
        const QList<object_data*>& list = b.objects();
        const nearby_objects grid = grid_of(b);
        update_islands(b, grid);
        QCOMPARE(islands_in_order(list), fresh_islands(list));
        const int lower = first->island;
        QVERIFY(list.at(1)->island > lower);

        QUndoStack& stack = b.view->undo_stack;
        stack.push(new move_obj(0, -101000, bridge));
        update_islands(b, grid);
        QCOMPARE(islands_in_order(list), fresh_islands(list));
        for (const object_data* o : list)
            QCOMPARE(o->island, lower);

        stack.undo();
        update_islands(b, grid);
        QCOMPARE(islands_in_order(list), fresh_islands(list));
        const int low = std::min(first->island, list.at(1)->island);
        QVERIFY(first->island != list.at(1)->island);
        stack.redo();
        update_islands(b, grid);
        QCOMPARE(islands_in_order(list), fresh_islands(list));
        for (const object_data* o : list)
            QCOMPARE(o->island, low);
        stack.clear();
    }

    // A block of copper bridges the two ends of a long loop; turned, it
    // lets go of both.  The loop stays one island, found only by a walk
    // that runs far past the copper about the block (on a board large
    // enough that the walk costs less than numbering it afresh), and the
    // block becomes one island of its own; undone, all of it is one again.
    void block_turned_out_of_a_long_loop()
    {
        test_board::board b;
        const int arm = 240000;
        for (int y = 0; y > -arm; y -= 4000) {
            b.track(0, y, 0, y - 4000);
            b.track(10000, y, 10000, y - 4000);
        }
        b.track(0, -arm, 10000, -arm);
        for (int i = 0; i < 4000; ++i)
            b.track(100000 + 3000 * (i % 100), 3000 * (i / 100), 101000 + 3000 * (i % 100),
                    3000 * (i / 100));
        QList<object_data*> block;
        for (int x = 0; x < 10000; x += 100)
            block.append(b.rect(x, -200, 200, 400, layer_rows::copper_top, true));
        const QList<object_data*>& list = b.objects();
        const nearby_objects grid = grid_of(b);
        update_islands(b, grid);
        QCOMPARE(islands_in_order(list), fresh_islands(list));
        QCOMPARE(block.front()->island, list.front()->island);

        QUndoStack& stack = b.view->undo_stack;
        stack.beginMacro("Rotate Right");
        for (object_data* o : block)
            stack.push(new rotate_obj(5000, 0, o, 1));
        stack.endMacro();
        update_islands(b, grid);
        QCOMPARE(islands_in_order(list), fresh_islands(list));
        QVERIFY(block.front()->island != list.front()->island);

        stack.undo();
        update_islands(b, grid);
        QCOMPARE(islands_in_order(list), fresh_islands(list));
        QCOMPARE(block.front()->island, list.front()->island);
    }
};

}  // namespace

TARNIX_TEST(tst_island_update)
#include "tst_island_update.moc"
