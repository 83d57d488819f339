// The copper shapes and the pair test: what each object becomes, the
// distances at which two shapes stop touching, and the box prefilter.
#include "board_builder.h"
#include "test_registry.h"

#include "connectivity/copper_shapes.h"
#include "model/geometry.h"

#include <QTest>
#include <functional>

using namespace connectivity;

namespace {

// Builds the two objects of a pair test on the board.
using pair_builder = std::function<QPair<object_data*, object_data*>(test_board::board&)>;

// The corners run round the square and the first is not repeated at the end. Drawn as an open
// polyline it therefore lacks the side from (x + side, y) back to (x, y), which the gap row of the
// pair test relies on.
QVector<QPoint> square(int x, int y, int side)
{
    return {QPoint(x, y), QPoint(x, y + side), QPoint(x + side, y + side), QPoint(x + side, y)};
}

}  // namespace

// The macro specialises a Qt template and has to stand at global scope, so the unnamed namespace
// is closed before it and opened again after. Without it a builder could not be a test data
// column.
Q_DECLARE_METATYPE(pair_builder)

namespace {

// Rows carry builders and not objects, because the data functions run before there is a board.
// Each test function makes its own board, calls the builder on it, and checks the result while the
// board is alive.
class tst_copper_shapes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        fill_table_names();
        test_board::load_source_font();
    }

    // What each object becomes: its class, the end points of a segment or
    // the centre of a circle, and the half width added to the clearance.
    void shapes_of_objects_data()
    {
        // The builder returns a pair because it shares its type with the pair tests; only the
        // first object is used here and the second is null.
        QTest::addColumn<pair_builder>("build");
        QTest::addColumn<int>("shape_class");
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QPoint>("b");
        QTest::addColumn<qint64>("added");
        QTest::addColumn<int>("outline_points");

        // The sizes are captured by value, since the builder is called after this function has
        // returned.
        auto pad = [](int shape, int w, int h) {
            return pair_builder([=](test_board::board& b) {
                return qMakePair(b.pad(b.footprint(), 10000, 20000, 1, shape, w, h),
                                 (object_data*)nullptr);
            });
        };
        // Width and height are equal, so the centre alone describes the pad and the radius, 6000 /
        // 2 = 3000, goes into the threshold.
        QTest::newRow("round pad 6000 x 6000: circle of radius 3000")
            << pad(pad_shape::round, 6000, 6000) << int('C') << QPoint(10000, 20000) << QPoint()
            << qint64(3000) << 0;
        // Unequal sides have no single radius, so the outline itself carries the whole size and
        // the threshold stays as it was.
        QTest::newRow("round pad 6000 x 4000: filled outline, nothing added")
            << pad(pad_shape::round, 6000, 4000) << int('P') << QPoint() << QPoint() << qint64(0)
            << 36;
        // The half width is half the shorter side, 4000 / 2 = 2000. The core reaches (8000 - 4000)
        // / 2 = 2000 either side of the centre at x 10000, so it runs from 12000 to 8000. The end
        // with the larger coordinate comes first.
        QTest::newRow("rounded rectangle 8000 x 4000: horizontal core")
            << pad(pad_shape::rounded_rectangle, 8000, 4000) << int('L') << QPoint(12000, 20000)
            << QPoint(8000, 20000) << qint64(2000) << 0;
        // The same sum turned upright: y 20000 plus and minus 2000 gives 22000 and 18000, again
        // the larger first.
        QTest::newRow("rounded rectangle 4000 x 8000: vertical core")
            << pad(pad_shape::rounded_rectangle, 4000, 8000) << int('L') << QPoint(10000, 22000)
            << QPoint(10000, 18000) << qint64(2000) << 0;
        // The sides differ by 1, which halves to 0 in whole units, so both ends fall on the
        // centre. The class stays a segment, of no length, and does not become a circle.
        QTest::newRow("rounded rectangle 4001 x 4000: centre point")
            << pad(pad_shape::rounded_rectangle, 4001, 4000) << int('L') << QPoint(10000, 20000)
            << QPoint(10000, 20000) << qint64(2000) << 0;
        QTest::newRow("rectangle pad: four corners")
            << pad(pad_shape::rectangle, 4000, 2000) << int('P') << QPoint() << QPoint()
            << qint64(0) << 4;
        // Half of 1001 is 500.5, and the fraction is dropped.
        QTest::newRow("wire: half the pen, truncated") << pair_builder([](test_board::board& b) {
            return qMakePair(b.track(0, 0, 5000, 0, 7, 1001), (object_data*)nullptr);
        }) << int('L') << QPoint(0, 0) << QPoint(5000, 0)
                                                       << qint64(500) << 0;
        // 462 is exactly 11 * 42, so a result one lower has lost a unit to rounding.
        QTest::newRow("text of height 11: 462, not 461") << pair_builder([](test_board::board& b) {
            return qMakePair(b.text(0, 0, "A", 7, 11), (object_data*)nullptr);
        }) << int('T') << QPoint() << QPoint() << qint64(462)
                                                         << 0;
        // Bold text adds more for its height: 540 / 10 is 54 per unit, against 42 in the row
        // above.
        QTest::newRow("bold text of height 10: 540") << pair_builder([](test_board::board& b) {
            return qMakePair(b.text(0, 0, "A", 7, 10, true), (object_data*)nullptr);
        }) << int('T') << QPoint() << QPoint() << qint64(540)
                                                     << 0;
    }
    void shapes_of_objects()
    {
        QFETCH(pair_builder, build);
        QFETCH(int, shape_class);
        QFETCH(QPoint, a);
        QFETCH(QPoint, b);
        QFETCH(qint64, added);
        QFETCH(int, outline_points);
        test_board::board board;
        object_data* object = build(board).first;
        shape_operand slot;
        // Starts at a value other than 0 to show that the call adds to the threshold and does not
        // overwrite it. The 6000 round pad takes it from 100 to 3100.
        qint64 threshold = 100;
        // This call also fills the slot and raises the threshold, so it has to come before the
        // checks that read them.
        QCOMPARE(int(object_shape(object, slot, threshold)), shape_class);
        QCOMPARE(threshold, 100 + added);
        if (shape_class == 'C')
            QCOMPARE(slot.a, a);
        // Which fields are checked depends on the class. A circle is checked by its centre alone,
        // and text by nothing beyond its class and threshold.
        if (shape_class == 'L') {
            QCOMPARE(slot.a, a);
            QCOMPARE(slot.b, b);
        }
        if (shape_class == 'P') {
            QCOMPARE(slot.outline->size(), outline_points);
            QVERIFY(slot.closed);
            QVERIFY(slot.filled);
        }
    }

    // Pairs at and around the distance where they stop touching, and the
    // cases the shapes single out.  Each pair is tested both ways round and
    // without the box prefilter, with the same answer.
    void pair_test_data()
    {
        QTest::addColumn<pair_builder>("build");
        QTest::addColumn<int>("clearance");
        QTest::addColumn<bool>("clear");

        // Two equal round pads on the x axis, the first at the origin, so x2 is the distance
        // between centres and w the diameter of both.
        auto pads = [](int x2, int w) {
            return pair_builder([=](test_board::board& b) {
                return qMakePair(b.pad(b.footprint(), 0, 0, 1, pad_shape::round, w, w),
                                 b.pad(b.footprint(), x2, 0, 1, pad_shape::round, w, w));
            });
        };
        // The radii add up to 3000 + 3000 = 6000, equal to the distance. Equal counts as too
        // close, so the first clear distance is 6001.
        QTest::newRow("round pads 6000 apart by centres touch (box prefilter)")
            << pads(6000, 6000) << 0 << false;
        QTest::newRow("round pads one unit further are clear") << pads(6001, 6000) << 0 << true;
        // The reach is 5000 + 3000 + 3000 = 11000. As with no clearance, the limit itself is still
        // too close.
        QTest::newRow("pads at clearance plus radii are too close")
            << pads(11000, 6000) << 5000 << false;
        QTest::newRow("pads one unit beyond are clear") << pads(11001, 6000) << 5000 << true;

        // The wires run side by side over their full length, so y2 is the distance between centre
        // lines. With pens of 1000 the half widths add up to 500 + 500 = 1000, and 1001 is clear.
        auto wires = [](int y2, double pen) {
            return pair_builder([=](test_board::board& b) {
                return qMakePair(b.track(0, 0, 10000, 0, 7, pen),
                                 b.track(0, y2, 10000, y2, 7, pen));
            });
        };
        QTest::newRow("parallel wires touching with their widths")
            << wires(1000, 1000) << 0 << false;
        QTest::newRow("parallel wires one unit apart") << wires(1001, 1000) << 0 << true;
        // They share the stretch from x 5000 to 10000. segments_intersect reports no crossing for
        // such a pair, as a later row checks, yet the pair must count as touching.
        QTest::newRow("collinear overlapping wires") << pair_builder([](test_board::board& b) {
            return qMakePair(b.track(0, 0, 10000, 0, 7, 0), b.track(5000, 0, 15000, 0, 7, 0));
        }) << 0 << false;
        QTest::newRow("wire ending on another's centre line") << pair_builder(
            [](test_board::board& b) {
                return qMakePair(b.track(0, 0, 10000, 0, 7, 0), b.track(5000, 0, 5000, 8000, 7, 0));
            }) << 0 << false;
        // The point lies 3000 above the other wire, and the half pens give 1000 + 2000 = 3000.
        // Dropping the half pen of the zero-length wire would make the pair clear.
        QTest::newRow("zero-length wire is a point with its half pen")
            << pair_builder([](test_board::board& b) {
                   return qMakePair(b.track(0, 3000, 0, 3000, 7, 2000),
                                    b.track(-5000, 0, 5000, 0, 7, 4000));
               })
            << 0 << false;
        // They cross at (5000, 0) in plan but share no layer, so the result must not come from the
        // geometry alone.
        QTest::newRow("crossing wires on CopperTop and CopperBottom")
            << pair_builder([](test_board::board& b) {
                   return qMakePair(b.track(0, 0, 10000, 0, 7, 1000),
                                    b.track(5000, -5000, 5000, 5000, 8, 1000));
               })
            << 0 << true;
        // The nearest edge is 50000 away and the via's radius is 1000, so only a test for lying
        // inside can find this pair. The next row has the same geometry without the fill, and is
        // clear.
        QTest::newRow("via inside a filled polygon, far from its edges")
            << pair_builder([](test_board::board& b) {
                   return qMakePair(b.via(50000, 50000, 2000),
                                    b.polygon(square(0, 0, 100000), 7, true, 0));
               })
            << 0 << false;
        QTest::newRow("via inside an unfilled polygon") << pair_builder([](test_board::board& b) {
            return qMakePair(b.via(50000, 50000, 2000),
                             b.polygon(square(0, 0, 100000), 7, false, 0));
        }) << 0 << true;
        QTest::newRow("via inside an unfilled rectangle") << pair_builder([](test_board::board& b) {
            return qMakePair(b.via(50000, 50000, 2000),
                             b.rect(0, 0, 100000, 100000, 7, false, 1000));
        }) << 0 << true;
        // The via is centred on the side at x 100000, the one opposite the rectangle's origin, so
        // each side has to count and not just those at the starting corner.
        QTest::newRow("via on an unfilled rectangle's far edge")
            << pair_builder([](test_board::board& b) {
                   return qMakePair(b.via(100000, 50000, 2000),
                                    b.rect(0, 0, 100000, 100000, 7, false, 0));
               })
            << 0 << false;
        // The nearest copper is at the corners (0, 0) and (100000, 0), both 50000 from the via.
        // Treating the outline as closed would put a side straight through it.
        QTest::newRow("via beside an open polyline's gap")
            << pair_builder([](test_board::board& b) {
                   // On the line from the last point back to the first.
                   return qMakePair(b.via(50000, 0, 2000), b.polyline(square(0, 0, 100000), 7, 0));
               })
            << 0 << true;
        // The track stays 40000 or more from each side and crosses none of them, so again only the
        // fill makes the pair touch.
        QTest::newRow("track inside a filled polygon") << pair_builder([](test_board::board& b) {
            return qMakePair(b.track(40000, 50000, 60000, 50000, 7, 100),
                             b.polygon(square(0, 0, 100000), 7, true, 0));
        }) << 0 << false;
        // The small square covers 40000 to 41000 each way. As pairs are tried both ways round, the
        // containing polygon comes second once and first once.
        QTest::newRow("filled polygon inside another") << pair_builder([](test_board::board& b) {
            return qMakePair(b.polygon(square(40000, 40000, 1000), 7, true, 0),
                             b.polygon(square(0, 0, 100000), 7, true, 0));
        }) << 0 << false;
        // The via sits at the centre, 50000 from the curve, so a result based on the outline alone
        // would be clear.
        QTest::newRow("ellipse is filled whatever its flag")
            << pair_builder([](test_board::board& b) {
                   return qMakePair(b.via(50000, 50000, 2000), b.ellipse(0, 0, 100000, 100000, 7));
               })
            << 0 << false;
        // The pad is placed from the text's own box, so the row does not depend on coordinates
        // worked out by hand for one font.
        QTest::newRow("copper text over a pad") << pair_builder([](test_board::board& b) {
            object_data* t = b.text(0, 0, "H", 7, 20);
            const QPoint c = t->bbox.center();
            return qMakePair(t, b.pad(b.footprint(), c.x(), c.y(), 1));
        }) << 0 << false;
        QTest::newRow("copper text far from a pad") << pair_builder([](test_board::board& b) {
            object_data* t = b.text(0, 0, "H", 7, 20);
            return qMakePair(t, b.pad(b.footprint(), t->bbox.right() + 10000, 0, 1));
        }) << 0 << true;
        // The ident is on layer 7 like the tracks in the other rows, so its kind and not its layer
        // makes the pair clear.
        QTest::newRow("ident on copper has no shape") << pair_builder([](test_board::board& b) {
            auto* ident = new object_data(object_type::ident);
            ident->layerfrom = ident->layerto = 7;
            ident->text = "U1";
            ident->text_height = 20;
            b.add(ident);
            return qMakePair(ident, b.pad(b.footprint(), 0, 0, 1));
        }) << 0 << true;
        // The layer range is given with CopperBottom first and must still be found to include
        // layer 7 of the track, which starts at the pad's centre.
        QTest::newRow("pad stored from CopperBottom to CopperTop")
            << pair_builder([](test_board::board& b) {
                   object_data* p = b.pad(b.footprint(), b.node(0, 0), 1, pad_shape::round, 6000,
                                          6000, layer_rows::copper_bottom, layer_rows::copper_top);
                   return qMakePair(p, b.track(0, 0, 10000, 0, 7, 1000));
               })
            << 0 << false;
    }
    // The board is declared before the pair is built because both pointers refer to objects in it.
    void pair_test()
    {
        QFETCH(pair_builder, build);
        QFETCH(int, clearance);
        QFETCH(bool, clear);
        test_board::board board;
        const auto [a, b] = build(board);
        clearances c;
        // One value for all kinds of pair, so these rows test distance and shape only; the choice
        // between the three is left to clearance_by_kinds.
        c.line_line = c.line_via = c.via_via = clearance;
        QCOMPARE(clearance_check(a, b, c), clear);
        QCOMPARE(clearance_check(b, a, c), clear);
        // The unfiltered form has to agree, which shows that a clear answer does not depend on the
        // prefilter having sorted the pair out early.
        QCOMPARE(clearance_check_unfiltered(a, b, c), clear);
    }

    void clearance_by_kinds_data()
    {
        QTest::addColumn<pair_builder>("build");
        QTest::addColumn<bool>("clear");
        // Line-line 1000, line-via 3000, via-via 5000; every pair is 4000
        // apart between its outlines.
        QTest::newRow("two tracks: line to line") << pair_builder([](test_board::board& b) {
            return qMakePair(b.track(0, 0, 10000, 0, 7, 0), b.track(0, 4000, 10000, 4000, 7, 0));
        }) << true;
        QTest::newRow("track and via: line to via") << pair_builder([](test_board::board& b) {
            return qMakePair(b.track(0, 0, 10000, 0, 7, 0), b.via(5000, 5000, 2000));
        }) << false;
        // The centres are 6000 apart and both radii are 1000, which leaves 4000, less than the
        // 5000 for two vias. The pad is measured against the via value, so it counts as a via here
        // and not as a line.
        QTest::newRow("via and pad: via to via") << pair_builder([](test_board::board& b) {
            return qMakePair(b.via(0, 0, 2000),
                             b.pad(b.footprint(), 6000, 0, 1, pad_shape::round, 2000, 2000));
        }) << false;
    }
    void clearance_by_kinds()
    {
        QFETCH(pair_builder, build);
        QFETCH(bool, clear);
        test_board::board board;
        const auto [a, b] = build(board);
        clearances c;
        c.line_line = 1000;
        c.line_via = 5000;
        c.via_via = 5000;
        QCOMPARE(clearance_check(a, b, c), clear);
    }

    // Plain segments without width or layer, in small coordinates that can be followed by hand.
    void segments_crossing_data()
    {
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QPoint>("b");
        QTest::addColumn<QPoint>("c");
        QTest::addColumn<QPoint>("d");
        QTest::addColumn<bool>("cross");
        QTest::newRow("cross") << QPoint(0, 0) << QPoint(10, 0) << QPoint(5, -5) << QPoint(5, 5)
                               << true;
        // Sharing the single point (10, 0) counts as a crossing.
        QTest::newRow("touch at an end")
            << QPoint(0, 0) << QPoint(10, 0) << QPoint(10, 0) << QPoint(10, 5) << true;
        // The upright segment stands at x 11, one unit past the end of the first. The lines
        // through them would meet, but the segments do not.
        QTest::newRow("miss") << QPoint(0, 0) << QPoint(10, 0) << QPoint(11, -5) << QPoint(11, 5)
                              << false;
        // The two share x 5 to 10 but have no single crossing point. A caller that needs to know
        // about overlap has to find it another way.
        QTest::newRow("collinear overlap is no crossing")
            << QPoint(0, 0) << QPoint(10, 0) << QPoint(5, 0) << QPoint(15, 0) << false;
        // The first segment is the point (0, 0), which is also an end of the second. A segment of
        // no length still gives false, unlike two real segments that touch at an end.
        QTest::newRow("degenerate")
            << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0) << QPoint(5, 5) << false;
    }
    void segments_crossing()
    {
        QFETCH(QPoint, a);
        QFETCH(QPoint, b);
        QFETCH(QPoint, c);
        QFETCH(QPoint, d);
        QFETCH(bool, cross);
        QCOMPARE(segments_intersect(a, b, c, d), cross);
        // Exchanging the two segments must not change the answer.
        QCOMPARE(segments_intersect(c, d, a, b), cross);
    }
};

}  // namespace

TARNIX_TEST(tst_copper_shapes)
#include "tst_copper_shapes.moc"
