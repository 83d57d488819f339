// A layer's wires painted in batches by pen width come out as painting them
// one by one with their round caps did: the images are the same pixel for
// pixel, except on the outlines of lines two or three pixels wide (drawn with
// square caps): there a pixel may differ within one pixel of the outline,
// at the ends and where a stroke's edge runs through pixel centres, and at
// most 2 percent of the painted pixels do.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/painter.h"
#include "model/program.h"
#include "model/records.h"
#include "model/tables.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <functional>
#include <random>

namespace {

constexpr int picture_width = 800;
constexpr int picture_height = 600;
// How far outside or inside a thin line's outline a pixel may differ, and
// how many of the painted pixels may.
constexpr double edge_tolerance = 1.0;
constexpr int max_differing_percent = 2;

struct thin_line {
    QLine line;
    int width;
};

// Distance from the point to the segment.
double distance_to(const QPointF& p, const QLine& segment)
{
    const QPointF a = segment.p1();
    const QPointF d = QPointF(segment.p2()) - a;
    const double length2 = d.x() * d.x() + d.y() * d.y();
    double t = length2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / length2 : 0.0;
    t = qBound(0.0, t, 1.0);
    const QPointF nearest = a + t * d;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

void prepare_wire_painter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setWorldMatrixEnabled(false);
}

// The top copper of the document through the document painter.
QImage layer_picture(canvas_test::document& doc, const QTransform& matrix, const QRect& clip)
{
    QImage batched(picture_width, picture_height, QImage::Format_RGB32);
    batched.fill(Qt::black);
    QPainter painter(&batched);
    prepare_wire_painter(painter);
    doc.scene.draw_layer(&painter, &matrix, clip, true, layer_rows::copper_top);
    return batched;
}

// The document's objects each drawn on its own in the top copper's colour
// as the layer shows them: the selected ones left out, the lightened ones
// lighter.  seen is handed each object drawn.
QImage one_by_one_picture(canvas_test::document& doc, const QTransform& matrix,
                          const std::function<void(const object_data*)>& seen = {})
{
    const QColor colour = layer_table[layer_rows::copper_top].colour;
    QImage single(picture_width, picture_height, QImage::Format_RGB32);
    single.fill(Qt::black);
    QPainter painter(&single);
    prepare_wire_painter(painter);
    for (object_data* object : doc.scene.objects()) {
        if (object->selected)
            continue;
        const QColor c = object->highlighted ? colour.lighter(150) : colour;
        paint_pen.setColor(c);
        paint_brush.setColor(c);
        paint_object(object, &painter, &matrix);
        if (seen)
            seen(object);
    }
    painter.end();
    return single;
}

class tst_wire_batches : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        saved_colour = layer_table[layer_rows::copper_top].colour;
        layer_table[layer_rows::copper_top].colour = QColor(200, 160, 0);
    }
    void cleanup()
    {
        net_highlight = 0;
        layer_table[layer_rows::copper_top].colour = saved_colour;
    }

    void batches_paint_as_one_by_one_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<unsigned>("seed");
        // At 0.001 pens of 500 to 5000 units are 0 to 5 pixels wide; at 0.02
        // 10 to 100.
        for (unsigned seed = 1; seed <= 3; ++seed) {
            QTest::addRow("fit zoom %u", seed) << 0.001 << seed;
            QTest::addRow("medium zoom %u", seed) << 0.003 << seed;
            QTest::addRow("close zoom %u", seed) << 0.02 << seed;
        }
    }
    void batches_paint_as_one_by_one()
    {
        QFETCH(double, scale);
        QFETCH(unsigned, seed);
        canvas_test::document doc(false);
        std::mt19937 random(seed);
        auto uniform = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        const int reach_x = static_cast<int>(picture_width / 2 / scale);
        const int reach_y = static_cast<int>(picture_height / 2 / scale);
        auto somewhere = [&] {
            return QPoint(uniform(-reach_x, reach_x), uniform(-reach_y, reach_y));
        };
        // Tracks of many widths, some nearly diagonal, some lightened by net
        // highlighting, some selected (left out), between texts and boxes
        // of the same layer.
        net_highlight = 1;
        for (int i = 0; i < 400; ++i) {
            const QPoint a = somewhere();
            QPoint b = somewhere();
            if (i % 5 == 0) {
                const int d = b.x() - a.x();
                b.setY(a.y() + d + static_cast<int>(1 / scale));
            }
            object_data* wire = doc.wire(doc.node(a.x(), a.y()), doc.node(b.x(), b.y()),
                                         layer_rows::copper_top, uniform(500, 5000));
            wire->highlighted = i % 17 == 0;
            if (i % 23 == 0)
                set_object_selected(wire, true);
            if (i % 40 == 0)
                doc.rect(a.x(), a.y(), 20000, 10000, layer_rows::copper_top, i % 80 == 0, 800);
        }
        doc.scene.rebuild_layer_index();
        const QTransform matrix(scale, 0, 0, scale, picture_width / 2, picture_height / 2);
        const QRect clip(-2 * reach_x, -2 * reach_y, 4 * reach_x, 4 * reach_y);

        const QImage batched = layer_picture(doc, matrix, clip);
        // Today's paint of each object on its own.
        QList<thin_line> thin_lines;
        const QImage single = one_by_one_picture(doc, matrix, [&](const object_data* object) {
            const int pixels = device_length(matrix, object->penwidth);
            if (object->type == object_type::wire && pixels >= 2 && pixels <= thin_wire_pixels)
                thin_lines.append({wire_device_line(object, matrix), pixels});
        });

        int differing = 0;
        int away = 0;
        int lit = 0;
        for (int y = 0; y < picture_height; ++y) {
            for (int x = 0; x < picture_width; ++x) {
                if (single.pixel(x, y) != qRgb(0, 0, 0))
                    ++lit;
                if (batched.pixel(x, y) == single.pixel(x, y))
                    continue;
                ++differing;
                const QPointF centre(x + 0.5, y + 0.5);
                bool on_outline = false;
                for (const thin_line& line : thin_lines) {
                    if (distance_to(centre, line.line) <= line.width / 2.0 + edge_tolerance) {
                        on_outline = true;
                        break;
                    }
                }
                if (!on_outline)
                    ++away;
            }
        }
        QVERIFY2(away == 0,
                 qPrintable(QString("%1 of %2 differing pixels lie away from the outlines "
                                    "of thin lines")
                                .arg(away)
                                .arg(differing)));
        QVERIFY2(differing * 100 <= lit * max_differing_percent,
                 qPrintable(QString("%1 of %2 pixels differ").arg(differing).arg(lit)));
        if (scale > 0.01)
            QCOMPARE(differing, 0);
        // Something was drawn at all.
        QImage blank(picture_width, picture_height, QImage::Format_RGB32);
        blank.fill(Qt::black);
        QVERIFY(batched != blank);
    }

    // Outlines among the layer's tracks, hairlines going out with the
    // tracks and wider ones on their own, some lightened, some selected:
    // the picture is the one of each object drawn on its own.
    void outlines_paint_as_one_by_one_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 1; seed <= 4; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void outlines_paint_as_one_by_one()
    {
        QFETCH(unsigned, seed);
        canvas_test::document doc(false);
        std::mt19937 random(seed);
        auto uniform = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        // At 0.001 pens of 500 to 2999 units are 0 to 2 pixels wide.
        const double scale = 0.001;
        const int reach_x = static_cast<int>(picture_width / 2 / scale);
        const int reach_y = static_cast<int>(picture_height / 2 / scale);
        net_highlight = 1;
        for (int i = 0; i < 300; ++i) {
            QVector<QPoint> points{QPoint(uniform(-reach_x, reach_x), uniform(-reach_y, reach_y))};
            for (int k = uniform(1, 5); k > 0; --k) {
                const int d = uniform(-80000, 80000);
                // Across, down, at 45 degrees, a pixel off it, or anyhow.
                const QPoint step = i % 4 == 0   ? QPoint(d, 0)
                                    : i % 4 == 1 ? QPoint(0, d)
                                    : i % 4 == 2 ? QPoint(d, d + (k % 2) * 1000)
                                                 : QPoint(d, uniform(-80000, 80000));
                points.append(points.last() + step);
            }
            object_data* outline = doc.polyline(points, layer_rows::copper_top, uniform(500, 2999));
            outline->highlighted = i % 13 == 0;
            if (i % 19 == 0)
                set_object_selected(outline, true);
            if (i % 3 == 0) {
                const QPoint a = points.first();
                object_data* wire =
                    doc.wire(doc.node(a.x(), a.y()), doc.node(a.x() + 60000, a.y() + 60000),
                             layer_rows::copper_top, uniform(500, 1999));
                wire->highlighted = i % 7 == 0;
            }
        }
        doc.scene.rebuild_layer_index();
        const QTransform matrix(scale, 0, 0, scale, picture_width / 2, picture_height / 2);
        const QRect clip(-2 * reach_x, -2 * reach_y, 4 * reach_x, 4 * reach_y);
        QCOMPARE(layer_picture(doc, matrix, clip), one_by_one_picture(doc, matrix));
    }

    // Wide tracks, at every pen width from 4 to 40 pixels and every angle
    // in steps of 7.5 degrees (and one pixel off 45 degrees), some of them
    // crossing or sharing an end, some reaching over the picture's edge:
    // their round ends and crossings come out exactly as one by one.
    void wide_tracks_paint_as_one_by_one_data()
    {
        QTest::addColumn<int>("pixels");
        for (const int pixels : {4, 5, 6, 7, 8, 11, 16, 17, 23, 40})
            QTest::addRow("%d pixels", pixels) << pixels;
    }
    void wide_tracks_paint_as_one_by_one()
    {
        QFETCH(int, pixels);
        canvas_test::document doc(false);
        const double scale = 0.02;
        const int pen = static_cast<int>(pixels / scale) + 10;
        QCOMPARE(device_length(QTransform::fromScale(scale, scale), pen), pixels);
        for (int step = 0; step < 48; ++step) {
            const double angle = step * 7.5 * M_PI / 180.0;
            const int length = 3000 + 700 * step;
            const QPoint centre((step % 8 - 4) * 9000 + 37, (step / 8 - 3) * 9000 - 11);
            const QPoint end =
                centre + QPoint(int(length * std::cos(angle)), int(length * std::sin(angle)));
            doc.wire(doc.node(centre.x(), centre.y()), doc.node(end.x(), end.y()),
                     layer_rows::copper_top, pen);
        }
        // A pixel off 45 degrees, a fan from one point, one over the edge.
        doc.wire(doc.node(1000, 1000), doc.node(11000, 11000 + static_cast<int>(1 / scale)),
                 layer_rows::copper_top, pen);
        for (int k = 0; k < 6; ++k)
            doc.wire(doc.node(0, 0), doc.node(20000 - 8000 * k, 15000), layer_rows::copper_top,
                     pen);
        doc.wire(doc.node(-30000, -20000), doc.node(-60000, -14000), layer_rows::copper_top, pen);
        doc.scene.rebuild_layer_index();
        const QTransform matrix(scale, 0, 0, scale, picture_width / 2 + 0.3,
                                picture_height / 2 - 0.2);
        const QRect clip(-100000, -100000, 200000, 200000);

        const QImage batched = layer_picture(doc, matrix, clip);
        QImage single(picture_width, picture_height, QImage::Format_RGB32);
        single.fill(Qt::black);
        {
            QPainter painter(&single);
            prepare_wire_painter(painter);
            paint_pen.setColor(layer_table[layer_rows::copper_top].colour);
            for (object_data* object : doc.scene.objects())
                paint_object(object, &painter, &matrix);
        }
        QCOMPARE(batched, single);
    }

private:
    QColor saved_colour;
};

}  // namespace

TARNIX_TEST(tst_wire_batches)
#include "tst_wire_batches.moc"
