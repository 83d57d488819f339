// The walks of the clearance engine on small boards: copper islands, object
// nets with their conflict marks, the realtime tests of a routed segment and
// the Insulation Check, in both the fast and the literal form.
#include "board_builder.h"
#include "test_registry.h"

#include "connectivity/clearance.h"
#include "connectivity/connectivity.h"
#include "connectivity/nets.h"
#include "model/documents.h"

#include <QTest>
#include <functional>

using namespace connectivity;

namespace {

// Builds a board and names the objects the expectations speak of, in the
// order of the expected values.
using board_builder = std::function<QList<object_data*>(test_board::board&)>;

// A footprint linked to a symbol (so that renumbering keeps its pad nets).
component_data* linked_footprint(test_board::board& b)
{
    // Static, so that the counterpart pointer stays valid after the return. All linked footprints
    // share this one symbol, which is enough where only the presence of a link matters.
    static component_data symbol;
    component_data* fp = b.footprint();
    fp->counterpart = &symbol;
    return fp;
}

// The net goes on the pad's node, not on the pad: renumber_nets() starts from the node nets of
// linked pads and derives the object nets from them.
object_data* netted_pad(test_board::board& b, int x, int y, int net)
{
    object_data* p = b.pad(linked_footprint(b), x, y, 1);
    p->node1->net = net;
    return p;
}

using test_board::islands_of;

QList<int> nets_of(const QList<object_data*>& objects)
{
    QList<int> r;
    for (const object_data* o : objects)
        r.append(o->net);
    return r;
}

}  // namespace

// The macro specialises a Qt template and has to stand at global scope, so the unnamed namespace
// is closed before it and opened again after it. Without it board_builder could not be a column of
// test data.
Q_DECLARE_METATYPE(board_builder)

namespace {

class tst_clearance : public QObject {
    Q_OBJECT
private slots:
    // The tables and the font are loaded once for all cases; insulation_marks() places a text.
    void initTestCase()
    {
        fill_table_names();
        test_board::load_source_font();
    }

    // A row stores only the function that builds its board. The function runs in islands(), so
    // every row starts on a fresh board, and the expected numbers follow the order of the returned
    // list, not the scene order.
    void islands_data()
    {
        QTest::addColumn<board_builder>("build");
        QTest::addColumn<QList<int>>("islands");
        QTest::newRow("empty board")
            << board_builder([](test_board::board&) { return QList<object_data*>(); })
            << QList<int>();
        QTest::newRow("crossing tracks on the two copper layers are two islands")
            << board_builder([](test_board::board& b) {
                   return QList<object_data*>{b.track(0, 0, 20000, 0, 7),
                                              b.track(10000, -10000, 10000, 10000, 8)};
               })
            // Scene order puts CopperBottom first.
            << QList<int>{2, 1};
        QTest::newRow("a via on both joins them") << board_builder([](test_board::board& b) {
            // The via sits at (10000, 0), exactly where the two tracks cross, and so connects the
            // layers there.
            return QList<object_data*>{b.track(0, 0, 20000, 0, 7),
                                       b.track(10000, -10000, 10000, 10000, 8), b.via(10000, 0)};
        }) << QList<int>{1, 1, 1};
        // The silk track comes first in the list but uses up no number: the copper track still
        // gets 1.
        QTest::newRow("silk off copper keeps -1") << board_builder([](test_board::board& b) {
            return QList<object_data*>{b.track(0, 0, 20000, 0, layer_rows::silk_top),
                                       b.track(0, 0, 20000, 0, 7)};
        }) << QList<int>{-1, 1};
        QTest::newRow("numbered by first member in scene order")
            << board_builder([](test_board::board& b) {
                   // On layer 8, far is made before near2, so they become 1 and 2, and near1 on
                   // layer 7 becomes 3. The list returns near1, far, near2, hence 3, 1, 2.
                   object_data* far = b.track(100000, 0, 120000, 0, 8);
                   object_data* near1 = b.track(0, 0, 20000, 0, 7);
                   object_data* near2 = b.track(20000, 0, 40000, 0, 8);
                   return QList<object_data*>{near1, far, near2};
               })
            // Scene order: CopperBottom (far, near2) before CopperTop (near1);
            // near2 and near1 meet at 20000 but on different layers.
            << QList<int>{3, 1, 2};
    }
    // Both forms number the same board one after the other and must agree with the same list. The
    // named pointers are good only while b lives.
    void islands()
    {
        QFETCH(board_builder, build);
        QFETCH(QList<int>, islands);
        test_board::board b;
        const QList<object_data*> named = build(b);
        number_copper_islands(b.objects());
        QCOMPARE(islands_of(named), islands);
        number_copper_islands_literal(b.objects());
        QCOMPARE(islands_of(named), islands);
    }

    // The leading :: picks the program-wide functions, which take no arguments, instead of those
    // from namespace connectivity. They must leave the global clearances at 5000.
    void islands_leave_the_clearances()
    {
        test_board::board b;
        b.track(0, 0, 20000, 0);
        ::number_copper_islands();
        ::check_net_conflicts();
        QCOMPARE(drc_settings.clearance_line_line, 5000);
        QCOMPARE(drc_settings.clearance_line_via, 5000);
        QCOMPARE(drc_settings.clearance_via_via, 5000);
    }

    // The three tracks form a chain, meeting at 10000 and 20000. Only a and c are in the list
    // passed in, so the 4 spreads from a to c and stops there, although d touches c.
    void island_fill_list_stays_in_the_list()
    {
        test_board::board b;
        object_data* a = b.track(0, 0, 10000, 0);
        object_data* c = b.track(10000, 0, 20000, 0);
        object_data* d = b.track(20000, 0, 30000, 0);
        // All start from 0, so a 4 on c can only come from the fill.
        for (object_data* o : b.objects())
            o->island = 0;
        a->island = 4;
        connectivity::island_fill_list(QList<object_data*>{a, c}, a);
        QCOMPARE(c->island, 4);
        QCOMPARE(d->island, 0);
    }

    // Object nets after renumbering (node nets from the pads, then the
    // conflict marks).
    void nets_data()
    {
        QTest::addColumn<board_builder>("build");
        QTest::addColumn<QList<int>>("nets");
        QTest::newRow("pad 3 - n1 - n2 - pad 5: the wire at the earlier pad is marked")
            << board_builder([](test_board::board& b) {
                   // The net of the later pad wins the free nodes: n1 and n2 both get 5. The first
                   // wire then runs from net 3 to net 5 and is marked -1, while the other two have
                   // 5 at both ends.
                   object_data* pa = netted_pad(b, 0, 0, 3);
                   object_data* pb = netted_pad(b, 60000, 0, 5);
                   node_data* n1 = b.node(20000, 0);
                   node_data* n2 = b.node(40000, 0);
                   return QList<object_data*>{b.wire(pa->node1, n1), b.wire(n1, n2),
                                              b.wire(n2, pb->node1), pa, pb};
               })
            << QList<int>{-1, 5, 5, 3, 5};
        QTest::newRow("a via passes the net on; a via reaching no netted pad ends with 0")
            << board_builder([](test_board::board& b) {
                   // w1 and w2 lie on different layers but share the via's node, so net 2 reaches
                   // both. The 7 preset on the lone via's node does not survive, because no linked
                   // pad reaches it.
                   object_data* pa = netted_pad(b, 0, 0, 2);
                   object_data* v = b.via(20000, 0);
                   object_data* w1 = b.wire(pa->node1, v->node1);
                   node_data* n = b.node(20000, 20000);
                   object_data* w2 = b.wire(v->node1, n, 8);
                   object_data* lone = b.via(100000, 0);
                   lone->node1->net = 7;
                   object_data* w3 = b.wire(lone->node1, b.node(120000, 0));
                   return QList<object_data*>{w1, v, w2, lone, w3};
               })
            << QList<int>{2, 2, 2, 0, 0};
        QTest::newRow("a free wire without net takes the net of the pad it touches")
            << board_builder([](test_board::board& b) {
                   // The tracks share no node with the pad or each other, so the net travels by
                   // touching copper alone. w begins at 2000, inside the pad, and w2 begins 500
                   // beside the end of w, so 4 passes from pad to w to w2.
                   object_data* p = netted_pad(b, 0, 0, 4);
                   object_data* w = b.track(2000, 0, 20000, 0);
                   object_data* w2 = b.track(20000, 500, 40000, 500);
                   return QList<object_data*>{p, w, w2};
               })
            << QList<int>{4, 4, 4};
        QTest::newRow("a wire of net 4 touching a pad of net 6 is marked, the pad keeps 6")
            << board_builder([](test_board::board& b) {
                   // The second pad is centred 2000 below the wire's end and reaches 3000 each
                   // way, so it covers that end without sharing its node.
                   object_data* p4 = netted_pad(b, 0, 0, 4);
                   object_data* w = b.wire(p4->node1, b.node(30000, 0));
                   object_data* p6 = netted_pad(b, 30000, 2000, 6);
                   return QList<object_data*>{w, p6};
               })
            << QList<int>{-1, 6};
        QTest::newRow("two touching pads of different nets are both marked")
            << board_builder([](test_board::board& b) {
                   // Pads 6000 wide centred 5000 apart overlap: the first ends at 2999 and the
                   // second begins at 2000.
                   object_data* p1 = netted_pad(b, 0, 0, 1);
                   object_data* p2 = netted_pad(b, 5000, 0, 2);
                   return QList<object_data*>{p1, p2};
               })
            << QList<int>{-1, -1};
        QTest::newRow("a footprint without counterpart spreads nothing")
            << board_builder([](test_board::board& b) {
                   // The footprint has no counterpart, so the 8 on its pad node is not taken as a
                   // source and both objects end with 0.
                   object_data* p = b.pad(b.footprint(), 0, 0, 1);
                   p->node1->net = 8;
                   object_data* w = b.wire(p->node1, b.node(20000, 0));
                   return QList<object_data*>{p, w};
               })
            << QList<int>{0, 0};
    }
    // renumber_nets() both spreads the nets and sets the conflict marks. The literal check then
    // runs on these finished nets and must leave them as they are.
    void nets()
    {
        QFETCH(board_builder, build);
        QFETCH(QList<int>, nets);
        test_board::board b;
        const QList<object_data*> named = build(b);
        renumber_nets(b.view->nodes(), b.objects());
        QCOMPARE(nets_of(named), nets);
        // The literal spreading gives the same.
        check_net_conflicts_literal(b.objects());
        QCOMPARE(nets_of(named), nets);
    }

    // The node nets are set by hand and only the conflict check is called; renumbering would
    // derive them afresh from pads, and there are none here.
    void wire_between_two_nets_is_marked_before_spreading()
    {
        test_board::board b;
        node_data* a = b.node(0, 0);
        node_data* c = b.node(10000, 0);
        a->net = 3;
        c->net = 5;
        object_data* w = b.wire(a, c);
        check_net_conflicts(b.objects());
        QCOMPARE(w->net, -1);
    }

    // The ends at (10000, 0) and (10000, 500) belong to separate nodes, so the wires meet only by
    // their copper. w1 was made first and keeps 3; w2 takes the mark.
    void two_free_wires_first_keeps_its_net()
    {
        test_board::board b;
        node_data* a = b.node(0, 0);
        node_data* c = b.node(10000, 0);
        node_data* d = b.node(10000, 500);
        node_data* e = b.node(20000, 500);
        a->net = c->net = 3;
        d->net = e->net = 5;
        object_data* w1 = b.wire(a, c);
        object_data* w2 = b.wire(d, e);
        check_net_conflicts(b.objects());
        QCOMPARE(w1->net, 3);
        QCOMPARE(w2->net, -1);
    }

    // Equal nets never count as a fault, not even 0 with 0 or -1 with -1, but 0 against a real net
    // does. The cast in the silk row matches the int column, since Qt Test wants the exact column
    // type.
    void insulation_marks_data()
    {
        QTest::addColumn<int>("net_a");
        QTest::addColumn<int>("net_b");
        QTest::addColumn<int>("layer_b");
        QTest::addColumn<bool>("marked");
        QTest::newRow("net 0 against net 0") << 0 << 0 << 7 << false;
        QTest::newRow("net -1 against net -1") << -1 << -1 << 7 << false;
        QTest::newRow("net 0 against net 5") << 0 << 5 << 7 << true;
        QTest::newRow("net 3 against net 5") << 3 << 5 << 7 << true;
        QTest::newRow("silk is never tested") << 3 << 5 << int(layer_rows::silk_top) << false;
    }
    void insulation_marks()
    {
        QFETCH(int, net_a);
        QFETCH(int, net_b);
        QFETCH(int, layer_b);
        QFETCH(bool, marked);
        test_board::board b;
        // The track's edge lies 500 from its centre line and the text is placed at 2000, well
        // within the clearance of 5000. So the nets and the layer alone decide whether the pair is
        // marked.
        object_data* a = b.track(0, 0, 20000, 0, 7, 1000);
        object_data* c = b.text(0, 2000, "X", layer_b, 10);
        a->net = net_a;
        c->net = net_b;
        clearances cl;
        cl.line_line = cl.line_via = cl.via_via = 5000;
        mark_insulation_faults(b.objects(), cl);
        QCOMPARE(bool(a->highlighted), marked);
        QCOMPARE(bool(c->highlighted), marked);
        // Without this reset the marks of the first run would still be there and hide a literal
        // form that marks nothing.
        a->highlighted = c->highlighted = 0;
        mark_insulation_faults_literal(b.objects(), cl);
        QCOMPARE(bool(a->highlighted), marked);
    }

    // The board has a node but no objects, so the check must clear node marks even when there is
    // nothing to compare.
    void insulation_check_clears_old_marks_on_an_empty_board()
    {
        test_board::board b;
        node_data* n = b.node(0, 0);
        n->highlighted = 1;
        ::drc_check_all();
        QCOMPARE(n->highlighted, quint8(0));
    }

    // The realtime tests of a segment being routed.
    void route_tests_data()
    {
        // A route of net -1 may pass a pad of net 0, as neither has a real net, but not a pad of
        // net 4.
        QTest::addColumn<int>("pad_net");
        QTest::addColumn<int>("route_net");
        QTest::addColumn<bool>("no_crossing");
        QTest::newRow("route of net -1 from a pad of net 0") << 0 << -1 << true;
        QTest::newRow("route of the pad's own net") << 4 << 4 << true;
        QTest::newRow("route of another net") << 4 << 6 << false;
        QTest::newRow("route of net -1 over a pad of net 4") << 4 << -1 << false;
    }
    void route_tests()
    {
        QFETCH(int, pad_net);
        QFETCH(int, route_net);
        QFETCH(bool, no_crossing);
        test_board::board b;
        object_data* p = b.pad(b.footprint(), 0, 0, 1);
        // Set on the pad itself rather than on its node, because no renumbering runs here to carry
        // it over.
        p->net = pad_net;
        // The segment lives on the stack and never enters the scene, so everything the tests read,
        // the box included, is filled in by hand.
        object_data wire(object_type::wire);
        wire.layerfrom = wire.layerto = 7;
        wire.point1 = QPoint(0, 0);
        wire.point2 = QPoint(20000, 0);
        wire.penwidth = 1000;
        wire.net = route_net;
        // Half the pen of 1000 is added on each side: from 0 - 500 = -500 to 20000 + 500 - 1 =
        // 20499 across, and -500 to 499 down.
        wire.bbox = QRect(QPoint(-500, -500), QPoint(20499, 499));
        QCOMPARE(::touches_no_other_net(&wire), no_crossing);
        QCOMPARE(::clear_of_other_nets(&wire), no_crossing);
        QCOMPARE(drc_settings.clearance_line_via, 5000);
    }

    // A track of 100,000 segments: no walk recurses along it.
    void long_track_is_walked_without_recursion()
    {
        // A walk that called itself for each segment would go 100,000 levels deep and could
        // exhaust the stack.
        test_board::board b;
        object_data* p = netted_pad(b, 0, 0, 9);
        node_data* at = p->node1;
        for (int i = 1; i <= 100000; ++i) {
            // The nodes zigzag between y 0 for even i and 100 for odd i. The last lies at x =
            // 100,000,000, which still fits an int.
            node_data* next = b.node(i * 1000, (i % 2) * 100);
            b.wire(at, next, 7, 200);
            at = next;
        }
        renumber_nets(b.view->nodes(), b.objects());
        // The net has to arrive at the far end of the chain, on the last node and on the last
        // object alike.
        QCOMPARE(at->net, 9);
        QCOMPARE(b.objects().last()->net, 9);
        number_copper_islands(b.objects());
        // Number 1 at the far end shows that the chain was not broken into several islands.
        QCOMPARE(b.objects().last()->island, 1);
    }
};

}  // namespace

TARNIX_TEST(tst_clearance)
#include "tst_clearance.moc"
