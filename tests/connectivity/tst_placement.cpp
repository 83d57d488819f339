// Where "Update Netlist" puts the footprints it adds: the snapped and
// re-rounded offset, the order by height, the row breaks, and a node shared
// by two members moved once.
#include "test_registry.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/placement.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/settings.h"

#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Footprints made of one rectangle each, on a board view whose grid the
// test sets; the records are freed with the fixture.
struct board_fixture {
    document_style_data saved_style = document_style;
    myGraphicsScene scene;
    std::unique_ptr<myGraphicsView> view =
        std::make_unique<myGraphicsView>(QStringLiteral("Board"), false, &scene);
    std::vector<std::unique_ptr<component_data>> footprints;
    std::vector<std::unique_ptr<object_data>> objects;
    std::vector<std::unique_ptr<node_data>> nodes;

    board_fixture(double grid, bool thou)
    {
        document_style.PCB_grid_size = grid;
        document_style.PCB_grid_thou = thou;
    }
    ~board_fixture() { document_style = saved_style; }

    object_data* member(component_data* c, quint8 type)
    {
        objects.push_back(std::make_unique<object_data>(type));
        object_data* o = objects.back().get();
        o->layerfrom = o->layerto = 7;
        add_to_component(c, o);
        return o;
    }
    // A footprint whose box is the rectangle of the corner and size.
    component_data* footprint(const QString& name, int x, int y, int w, int h)
    {
        footprints.push_back(std::make_unique<component_data>());
        component_data* c = footprints.back().get();
        c->name = name;
        object_data* r = member(c, object_type::rectangle);
        r->point1 = QPoint(x, y);
        r->width = w;
        r->height = h;
        update_object_geometry(r);
        update_component_rect(c);
        return c;
    }
    node_data* node(int x, int y)
    {
        nodes.push_back(std::make_unique<node_data>());
        nodes.back()->point = QPoint(x, y);
        return nodes.back().get();
    }
    void place(const QList<component_data*>& list, const QPoint& origin,
               const QRect& board_extent = null_box())
    {
        myGraphicsView* v = view.get();
        connectivity::place_added_footprints(
            list, origin, board_extent, [v](int x, int y) { return v->nearest_grid_point(x, y); },
            document_style.PCB_grid_size);
    }
};

class tst_placement : public QObject {
    Q_OBJECT
private slots:
    void offset_data()
    {
        QTest::addColumn<double>("grid");
        QTest::addColumn<bool>("thou");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("10 thou: left edge to the origin's x, bottom to its y")
            << 10.0 << true << QPoint(100000, 50000)
            << QRect(QPoint(-3000, -2000), QPoint(2999, 1999)) << QPoint(103000, 48000);
        QTest::newRow("empty board origin, 25 thou")
            << 25.0 << true << QPoint(0, 0) << QRect(QPoint(1200, 800), QPoint(1999, 1799))
            << QPoint(0, -2500);
        QTest::newRow("2.5 mm: the second rounding moves one unit")
            << 2.5 << false << QPoint(0, 0) << QRect(QPoint(-9842, 0), QPoint(0, 0))
            << QPoint(9843, 0);
        // The view then snaps to its factory step of 50 thou.
        QTest::newRow("grid value 0: the snapped shift as it is")
            << 0.0 << true << QPoint(100000, 50000)
            << QRect(QPoint(-3000, -2000), QPoint(2999, 1999)) << QPoint(105000, 50000);
    }
    void offset()
    {
        QFETCH(double, grid);
        QFETCH(bool, thou);
        QFETCH(QPoint, origin);
        QFETCH(QRect, box);
        QFETCH(QPoint, offset);
        board_fixture b(grid, thou);
        component_data* f = b.footprint("A", box.left(), box.top(), box.width(), box.height());
        f->anchorpoint = QPoint(5, 7);
        b.place({f}, origin);
        QCOMPARE(f->anchorpoint, QPoint(5, 7) + offset);
        QCOMPARE(component_rect(f), box.translated(offset));
    }

    void tallest_first_keeps_equal_heights_in_order()
    {
        board_fixture b(10, true);
        component_data* a = b.footprint("A", 0, 0, 2000, 1000);
        component_data* bb = b.footprint("B", 0, 0, 2000, 3000);
        component_data* c = b.footprint("C", 0, 0, 2000, 3000);
        QCOMPARE(connectivity::tallest_first({a, bb, c}), (QList<component_data*>{bb, c, a}));
        b.place({a, bb, c}, QPoint(0, 0));
        // Side by side, 5000 apart, bottoms on the origin's y.
        QCOMPARE(component_rect(bb).left(), 0);
        QCOMPARE(component_rect(c).left(), 7000);
        QCOMPARE(component_rect(a).left(), 14000);
        QCOMPARE(component_rect(a).bottom(), component_rect(bb).bottom());
    }

    void rows_data()
    {
        QTest::addColumn<int>("first_width");
        QTest::addColumn<QPoint>("second_corner");  // left, bottom of the second footprint
        // The first footprint's width plus the 5001 gap puts the running x
        // at 400000 or one beyond.
        QTest::newRow("running x exactly 400000 stays in the row") << 395000 << QPoint(400000, 0);
        QTest::newRow("400001 starts a row 5000 beyond the tallest") << 395001 << QPoint(0, -6000);
    }
    void rows()
    {
        QFETCH(int, first_width);
        QFETCH(QPoint, second_corner);
        board_fixture b(1, true);
        component_data* first = b.footprint("A", 0, -1000, first_width, 1001);
        component_data* second = b.footprint("B", 0, -1000, 1000, 1001);
        b.place({first, second}, QPoint(0, 0));
        QCOMPARE(component_rect(first).bottomLeft(), QPoint(0, 0));
        QCOMPARE(component_rect(second).bottomLeft(), second_corner);
    }

    // A large netlist lines up more rows than fit between the origin and
    // the top of the scene: the rows go on in a new column, then left of the
    // origin, then below the board; what finds no room at all still lies in
    // the scene.
    void rows_stay_in_the_scene_data()
    {
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QRect>("board");
        QTest::addColumn<int>("count");
        // How many others one footprint may overlap (none the board); -1
        // when the scene has no room at all.
        QTest::addColumn<int>("overlaps");
        const int r = scene_reach;
        QTest::newRow("rows above a board near the top start a new column")
            << QPoint(0, -r + 300000) << QRect() << 200 << 0;
        QTest::newRow("rows from the scene's bottom fill more than one column")
            << QPoint(-r + 100000, r - 100000) << QRect() << 900 << 0;
        QTest::newRow("a board at the right edge: the columns go on left of it")
            << QPoint(r - 100000, 0) << QRect(QPoint(r - 100000, 0), QPoint(r, 90000)) << 60 << 0;
        QTest::newRow("more than the scene above an empty board holds: left, then below")
            << QPoint(0, 0) << QRect() << 4000 << 0;
        QTest::newRow("more than the whole scene holds: the rest one over another each")
            << QPoint(0, 0) << QRect() << 8000 << 1;
        QTest::newRow("a board as wide as the scene at its top: below it")
            << QPoint(-r, -r + 1000) << QRect(QPoint(-r, -r + 1000), QPoint(r, -r + 90000)) << 300
            << 0;
        QTest::newRow("a board that fills the scene: no room, held inside")
            << QPoint(-r, -r) << QRect(QPoint(-r, -r), QPoint(r, r)) << 60 << -1;
    }
    void rows_stay_in_the_scene()
    {
        QFETCH(QPoint, origin);
        QFETCH(QRect, board);
        QFETCH(int, count);
        QFETCH(int, overlaps);
        board_fixture b(10, true);
        QList<component_data*> list;
        for (int i = 0; i < count; ++i)
            list << b.footprint(QString::number(i), 0, 0, 40000, 45000);
        const QSize size = component_rect(list.first()).size();
        b.place(list, origin, board.isNull() ? null_box() : board);
        for (const component_data* f : list) {
            const QRect box = component_rect(f);
            QVERIFY2(in_scene(box) && in_scene(f->anchorpoint), qPrintable(f->name));
        }
        if (overlaps < 0)
            return;
        // The first stands at the origin wherever it fits there (its bottom
        // on the 10 thou grid).
        if (in_scene(QRect(origin - QPoint(0, size.height() - 1), size))) {
            const QRect first = component_rect(list.first());
            QCOMPARE(first.left(), origin.x());
            QVERIFY2(std::abs(first.bottom() - origin.y()) < 1000,
                     qPrintable(QString::number(first.bottom())));
        }
        QList<QRect> boxes;
        for (const component_data* f : list)
            boxes << component_rect(f);
        std::sort(boxes.begin(), boxes.end(),
                  [](const QRect& a, const QRect& c) { return a.left() < c.left(); });
        std::vector<int> overlapping(count, 0);
        for (int i = 0; i < count; ++i) {
            QVERIFY2(board.isNull() || !boxes[i].intersects(board),
                     qPrintable(QString("%1 on the board").arg(i)));
            // Sorted by left edge: only the boxes that start before this one
            // ends can overlap it.
            for (int j = i + 1; j < count && boxes[j].left() <= boxes[i].right(); ++j) {
                if (boxes[i].intersects(boxes[j])) {
                    ++overlapping[i];
                    ++overlapping[j];
                }
            }
        }
        QCOMPARE(*std::max_element(overlapping.begin(), overlapping.end()), overlaps);
    }

    void a_shared_node_moves_once()
    {
        board_fixture b(10, true);
        component_data* f = b.footprint("A", 0, 0, 1000, 1000);
        node_data* pad_node = b.node(500, 500);
        node_data* far_node = b.node(3000, 500);
        object_data* pad = b.member(f, object_type::pad);
        pad->node1 = pad_node;
        pad_node->terminal = pad;
        pad->width = pad->height = 1000;
        object_data* wire = b.member(f, object_type::wire);
        wire->node1 = pad_node;
        wire->node2 = far_node;
        wire->point1 = pad_node->point;
        wire->point2 = far_node->point;
        pad_node->wires.append(wire);
        far_node->wires.append(wire);
        for (object_data* o : f->objects)
            update_object_geometry(o);
        const QRect before = component_rect(f);
        connectivity::move_footprint(f, QPoint(10000, -20000));
        QCOMPARE(pad_node->point, QPoint(10500, -19500));
        QCOMPARE(far_node->point, QPoint(13000, -19500));
        QCOMPARE(wire->point1, pad_node->point);
        QCOMPARE(wire->point2, far_node->point);
        QCOMPARE(component_rect(f), before.translated(10000, -20000));
    }
};

}  // namespace

TARNIX_TEST(tst_placement)
#include "tst_placement.moc"
