// The object painter and the pixel hit test: what each object type looks like
// in device pixels, the near-diagonal snap, displacement while moving, the
// segment painter and the 7 x 7 hit window.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "canvas/painter.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <random>
#include <vector>

namespace {

constexpr int image_size = 520;
// Scene origin on the image; at scale 0.01 one pixel is 100 units.
constexpr int origin_px = 260;

// A document of one kind made current, with the objects the test paints or
// hits directly (in no scene: the document frees them, and the components
// it made).
struct painter_document : canvas_test::document {
    explicit painter_document(bool schematic, int type = canvas_test::project_file)
        : canvas_test::document(schematic, type)
    {
        view->resize(image_size, image_size);
        view->setTransform(QTransform::fromScale(0.01, 0.01));
    }
    ~painter_document()
    {
        qDeleteAll(loose);
        qDeleteAll(components);
    }

    object_data* object(int type, int layer)
    {
        auto* o = new object_data(static_cast<quint8>(type));
        o->layerfrom = o->layerto = static_cast<quint8>(layer);
        loose.push_back(o);
        return o;
    }
    // A measured wire in no scene.
    object_data* wire(node_data* a, node_data* b, int layer, double pen)
    {
        object_data* w = canvas_test::new_wire(a, b, layer, pen);
        loose.push_back(w);
        update_object_geometry(w);
        return w;
    }
    object_data* terminal(int type, node_data* at, int layer, int shape, char letter)
    {
        object_data* t = object(type, layer);
        t->node1 = at;
        t->shape = static_cast<quint8>(shape);
        t->textposition = letter;
        t->text_height = 10;
        at->terminal = t;
        return t;
    }
    // A component in no view.
    component_data* component()
    {
        auto* c = new component_data;
        components.push_back(c);
        return c;
    }

    std::vector<object_data*> loose;
    std::vector<component_data*> components;
};

QTransform test_matrix(double scale = 0.01)
{
    return QTransform(scale, 0, 0, scale, origin_px, origin_px);
}

// The object painted white on black.
QImage paint_alone(object_data* object, const QTransform& matrix = test_matrix())
{
    QImage image(image_size, image_size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setWorldMatrixEnabled(false);
    paint_pen.setColor(Qt::white);
    paint_brush.setColor(Qt::white);
    paint_object(object, &painter, &matrix);
    return image;
}

bool lit(const QImage& image, int x, int y)
{
    return image.valid(x, y) && qRed(image.pixel(x, y)) != 0;
}

// Bounding box of the lit pixels (null when none).
QRect lit_box(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (lit(image, x, y))
                box = box_union(box, QRect(x, y, 1, 1));
        }
    }
    return box;
}

int lit_count(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += lit(image, x, y) ? 1 : 0;
    }
    return n;
}

// "x,y x,y" relative to the scene origin's pixel.
QList<QPoint> pixels(const QString& text)
{
    QList<QPoint> list;
    for (const QString& pair : text.split(' ', Qt::SkipEmptyParts)) {
        const QStringList xy = pair.split(',');
        list.append(QPoint(xy.at(0).toInt() + origin_px, xy.at(1).toInt() + origin_px));
    }
    return list;
}

// The pixels of `on` are lit, those of `off` dark.
void expect_lit(const QImage& image, const QString& on, const QString& off)
{
    for (const QPoint& p : pixels(on))
        QVERIFY2(
            lit(image, p.x(), p.y()),
            qPrintable(QString("dark at %1,%2").arg(p.x() - origin_px).arg(p.y() - origin_px)));
    for (const QPoint& p : pixels(off))
        QVERIFY2(!lit(image, p.x(), p.y()),
                 qPrintable(QString("lit at %1,%2").arg(p.x() - origin_px).arg(p.y() - origin_px)));
}

class tst_painter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { canvas_test::load_factory_state(); }
    void init()
    {
        canvas_state.reset();
        document_style.PCB_pad_via_filled = 0;
    }
    void cleanupTestCase() { canvas_test::drop_factory_state(); }

    // A scene point lands on the nearest pixel of the matrix's mapping,
    // halves upward, whatever the matrix: plain scales and moves (mapped
    // inline), mirrored, rotated and sheared ones.
    void device_point_is_the_mapping_rounded_data()
    {
        QTest::addColumn<QTransform>("matrix");
        QTest::newRow("identity") << QTransform();
        QTest::newRow("moved") << QTransform::fromTranslate(960.5, -3.25);
        QTest::newRow("fit scale") << QTransform(0.00122328, 0, 0, 0.00122328, 960, 540);
        QTest::newRow("close scale") << QTransform(0.02, 0, 0, 0.02, 961.5, 539.5);
        QTest::newRow("odd scale") << QTransform(1.0 / 3.0, 0, 0, 0.1, 0.1, 0.7);
        QTest::newRow("mirrored") << QTransform(-0.01, 0, 0, 0.01, 400, 300);
        QTest::newRow("rotated") << QTransform().rotate(30).scale(0.01, 0.01);
        QTest::newRow("sheared") << QTransform(0.01, 0.002, 0.001, 0.01, 5, 6);
    }
    void device_point_is_the_mapping_rounded()
    {
        QFETCH(QTransform, matrix);
        std::mt19937 random(3);
        std::uniform_int_distribution<int> coordinate(-2000000, 2000000);
        for (int i = 0; i < 20000; ++i) {
            // Points on the half-pixel ties of the fit scale too.
            const QPoint p = i % 4 == 0 ? QPoint(i * 409, -i * 817)
                                        : QPoint(coordinate(random), coordinate(random));
            const QPointF mapped = matrix.map(QPointF(p));
            const QPoint expected(round_half_up(mapped.x()), round_half_up(mapped.y()));
            if (device_point(matrix, p) != expected)
                QFAIL(qPrintable(QString("%1, %2").arg(p.x()).arg(p.y())));
        }
    }

    // Lines one pixel short of 45 degrees are drawn exactly diagonal, by
    // moving the end one pixel toward the start.
    void diagonal_snap_data()
    {
        QTest::addColumn<QPoint>("end");      // pixels from the start
        QTest::addColumn<QRect>("expected");  // lit box, relative to the start
        QTest::newRow("10 by 9: x shortened") << QPoint(10, 9) << QRect(0, 0, 10, 10);
        QTest::newRow("9 by 10: y shortened") << QPoint(9, 10) << QRect(0, 0, 10, 10);
        QTest::newRow("-10 by -9: toward the start") << QPoint(-10, -9) << QRect(-9, -9, 10, 10);
        QTest::newRow("10 by 8 unchanged") << QPoint(10, 8) << QRect(0, 0, 11, 9);
        QTest::newRow("10 by 10 unchanged") << QPoint(10, 10) << QRect(0, 0, 11, 11);
        QTest::newRow("one row unchanged") << QPoint(10, 0) << QRect(0, 0, 11, 1);
        QTest::newRow("1 by 0 unchanged") << QPoint(1, 0) << QRect(0, 0, 2, 1);
    }
    void diagonal_snap()
    {
        QFETCH(QPoint, end);
        QFETCH(QRect, expected);
        painter_document doc(true);
        object_data* w = doc.wire(doc.node(0, 0), doc.node(end.x() * 100, end.y() * 100), 2, 0);
        QCOMPARE(lit_box(paint_alone(w)), expected.translated(origin_px, origin_px));
        // The wire's own points are left alone.
        QCOMPARE(w->point2, end * 100);
    }

    // The figures of each type, checked at pixels relative to the node at
    // the scene origin (scale 0.01: 100 units a pixel).
    void figures_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("fill");     // fill flag, or pads filled for pads
        QTest::addColumn<QString>("on");   // lit pixels
        QTest::addColumn<QString>("off");  // dark pixels

        // Pins: a 200 pixel line 10 pixels wide (the 10 thou terminal pen).
        QTest::newRow("pin line R") << 8 << 1 << "R" << 0 << "100,0 100,3 100,-3 199,0"
                                    << "100,8 100,-8 -100,0 210,0";
        QTest::newRow("pin line L") << 8 << 1 << "L" << 0 << "-100,0 -199,0"
                                    << "100,0 -210,0";
        QTest::newRow("pin line T") << 8 << 1 << "T" << 0 << "0,-100 0,-199"
                                    << "0,100 0,-210";
        QTest::newRow("pin line B") << 8 << 1 << "B" << 0 << "0,100 0,199"
                                    << "0,-100 0,210";
        // Dot: a 150 pixel line and a ring of radius 25 around 175.
        QTest::newRow("pin dot") << 8 << 3 << "R" << 0 << "100,0 200,0 175,25 175,-25"
                                 << "175,0 175,10 165,0 210,0";
        // Clock: the line and the two strokes to 240.
        QTest::newRow("pin clock") << 8 << 2 << "R" << 0 << "239,0 220,20 220,-20"
                                   << "230,-30 250,0";
        QTest::newRow("pin none") << 8 << 0 << "R" << 0 << ""
                                  << "100,0 0,0";

        // Power ground stands above its node for 'R', below for 'L'.
        QTest::newRow("power ground R") << 12 << 0 << "R" << 0 << "0,-10 50,-25 30,-45 10,-65"
                                        << "50,25 0,10 30,-65";
        QTest::newRow("power ground L") << 12 << 0 << "L" << 0 << "0,10 50,25 -50,25"
                                        << "50,-25 0,-10";
        QTest::newRow("power ground T") << 12 << 0 << "T" << 0 << "-10,0 -25,50"
                                        << "25,50";
        QTest::newRow("power ground B") << 12 << 0 << "B" << 0 << "10,0 25,50"
                                        << "-25,50";
        QTest::newRow("bar power") << 12 << 4 << "R" << 0 << "0,-30 45,-50 -45,-50"
                                   << "0,-60 60,-50";
        QTest::newRow("circle power") << 12 << 3 << "R" << 0 << "0,-30 0,-70 20,-50"
                                      << "0,-50 0,-80";

        // Round pad 5000 x 3000: an ellipse of radii 25 and 15.
        QTest::newRow("round pad outline") << 9 << 0 << "R" << 0 << "25,0 -25,0 0,15 0,-15"
                                           << "0,0 10,0 28,0 0,18";
        QTest::newRow("round pad filled") << 9 << 0 << "R" << 1 << "0,0 10,0 24,0 0,14"
                                          << "27,0 0,17";
        // Rectangle pad 5000 x 3000 from the corner (-2500, -1500).
        QTest::newRow("rectangle pad filled") << 9 << 1 << "R" << 1 << "-25,-15 24,14 0,0"
                                              << "-26,0 25,0 0,15 0,-16";
        QTest::newRow("rectangle pad outline") << 9 << 1 << "R" << 0 << "-25,-15 -25,0 25,15"
                                               << "0,0 -26,0";

        // A generic port without name: rectangle from 25 to 125 pixels, 50
        // above and below, and the stem to 25.
        QTest::newRow("port generic") << 11 << 0 << "R" << 0 << "10,0 75,50 75,-50 125,0"
                                      << "75,0 -10,0";
        QTest::newRow("port generic filled") << 11 << 0 << "R" << 1 << "75,0 75,50"
                                             << "135,0";
        QTest::newRow("port input L") << 11 << 1 << "L" << 0 << "-10,0 -25,0 -75,50 -125,0"
                                      << "10,0 -75,0";
    }
    void figures()
    {
        QFETCH(int, type);
        QFETCH(int, shape);
        QFETCH(QString, letter);
        QFETCH(int, fill);
        QFETCH(QString, on);
        QFETCH(QString, off);
        painter_document doc(true);
        node_data* n = doc.node(0, 0);
        // A wire keeps the unconnected cross out of the picture.
        doc.wire(n, doc.node(0, 100000), 2, 0);
        object_data* t = doc.terminal(type, n, type == 9 ? 7 : 2, shape, letter.at(0).toLatin1());
        t->width = 5000;
        t->height = 3000;
        if (type == 9)
            document_style.PCB_pad_via_filled = static_cast<quint8>(fill);
        else
            t->fill = static_cast<quint8>(fill);
        update_object_geometry(t);
        const QImage image = paint_alone(t);
        expect_lit(image, on, off);
    }

    // A terminal whose node has no wires shows a one-pixel cross of 20 by 20
    // pixels; the terminal pen falls to one pixel when 1000 units are less
    // than a pixel.
    void unconnected_cross_and_thin_pen()
    {
        painter_document doc(true);
        node_data* n = doc.node(0, 0);
        object_data* pin = doc.terminal(object_type::pin, n, 2, pin_shape::none, 'R');
        update_object_geometry(pin);
        QImage image = paint_alone(pin);
        QCOMPARE(lit_box(image), QRect(origin_px - 10, origin_px - 10, 21, 21));
        QCOMPARE(lit_count(image), 41);

        doc.wire(n, doc.node(0, 100000), 2, 0);
        pin->shape = pin_shape::line;
        image = paint_alone(pin, test_matrix(0.0009));
        // 20000 units at 0.0009: an 18 pixel line, one pixel thick.
        QCOMPARE(lit_box(image), QRect(origin_px, origin_px, 19, 1));
    }

    void boxes_and_polygons_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("fill");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("off");
        // 10000 x 5000 from (0, 0): 100 x 50 pixels.
        QTest::newRow("rectangle") << 3 << 0 << "0,0 50,0 0,25 100,50"
                                   << "50,25 101,25 50,51";
        QTest::newRow("rectangle filled") << 3 << 1 << "50,25 99,49"
                                          << "101,25";
        QTest::newRow("ellipse") << 2 << 0 << "0,25 50,0 100,25 50,50"
                                 << "50,25 2,2";
        QTest::newRow("ellipse filled") << 2 << 1 << "50,25"
                                        << "2,2";
        // Triangle (0,0) (100,0) (0,50).
        QTest::newRow("polygon") << 4 << 0 << "50,0 0,25 50,25"
                                 << "20,10";
        QTest::newRow("polygon filled") << 4 << 1 << "20,10 50,0"
                                        << "70,30";
    }
    void boxes_and_polygons()
    {
        QFETCH(int, type);
        QFETCH(int, fill);
        QFETCH(QString, on);
        QFETCH(QString, off);
        painter_document doc(true);
        object_data* o = doc.object(type, 0);
        o->point1 = QPoint(0, 0);
        o->width = 10000;
        o->height = 5000;
        o->points = {QPoint(0, 0), QPoint(10000, 0), QPoint(0, 5000)};
        o->fill = static_cast<quint8>(fill);
        const QImage image = paint_alone(o);
        expect_lit(image, on, off);
    }

    // The name of a power symbol shows only with its showname flag.
    void power_name_only_when_shown()
    {
        painter_document doc(true);
        node_data* n = doc.node(0, 0);
        doc.wire(n, doc.node(0, 100000), 2, 0);
        object_data* power = doc.terminal(object_type::power, n, 2, power_shape::bar_power, 'R');
        power->text = "VCC";
        update_object_geometry(power);
        const int bare = lit_count(paint_alone(power));
        power->fill = 1;
        const int named = lit_count(paint_alone(power));
        QVERIFY(bare > 0);
        QVERIFY(named > bare + 20);
    }

    // While moving, positions follow drag_offset; a wire stretches between a
    // moving and a fixed node; in node editing only the dragged vertex moves.
    void moving_displacement_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("tool");
        QTest::addColumn<QRect>("expected");  // lit box relative to the origin pixel
        // drag_offset is 3000, 2000: 30, 20 pixels.
        QTest::newRow("wire, start node moving") << "wire" << 0 << QRect(30, 20, 71, 1);
        QTest::newRow("rectangle") << "rectangle" << 0 << QRect(30, 20, 101, 51);
        QTest::newRow("polyline, select tool") << "polyline" << 0 << QRect(30, 20, 101, 51);
        QTest::newRow("polyline, node edit vertex 1") << "polyline" << 1 << QRect(0, 0, 131, 51);
        QTest::newRow("polygon, node edit vertex 1") << "polygon" << 1 << QRect(0, 0, 131, 51);
    }
    void moving_displacement()
    {
        QFETCH(QString, kind);
        QFETCH(int, tool);
        QFETCH(QRect, expected);
        painter_document doc(true);
        doc.view->tool = static_cast<quint8>(tool);
        doc.view->hover_index = 1;
        drag_offset = QPoint(3000, 2000);
        object_data* o = nullptr;
        if (kind == "wire") {
            node_data* a = doc.node(0, 0);
            node_data* b = doc.node(10000, 2000);
            o = doc.wire(a, b, 2, 0);
            a->moving = 1;
        } else if (kind == "rectangle") {
            o = doc.object(object_type::rectangle, 0);
            o->width = 10000;
            o->height = 5000;
        } else {
            o = doc.object(kind == "polyline" ? object_type::polyline : object_type::polygon, 0);
            o->points = {QPoint(0, 0), QPoint(10000, 0), QPoint(10000, 5000)};
        }
        o->moving = 1;
        const QImage image = paint_alone(o);
        QCOMPARE(lit_box(image), expected.translated(origin_px, origin_px));
        // Nothing of the object changes.
        QCOMPARE(o->moving, quint8(1));
        if (kind != "wire" && kind != "rectangle")
            QCOMPARE(o->points.at(1), QPoint(10000, 0));
    }

    // The segment code draws the segment ending at the hover index, the
    // closing one for index 0, and leaves the type as it was.
    void paint_segment_draws_one_segment()
    {
        painter_document doc(true);
        object_data* polygon = doc.object(object_type::polygon, 0);
        polygon->points = {QPoint(0, 0), QPoint(10000, 0), QPoint(10000, 10000), QPoint(0, 10000)};
        doc.view->hover_index = 0;
        QImage image(image_size, image_size, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            painter.setWorldMatrixEnabled(false);
            paint_pen.setColor(Qt::white);
            const QTransform matrix = test_matrix();
            paint_segment(polygon, &painter, &matrix);
        }
        QCOMPARE(polygon->type, quint8(object_type::polygon));
        // From vertex 0 to vertex 3: the left edge.
        QCOMPARE(lit_box(image), QRect(origin_px, origin_px, 1, 101));

        doc.view->hover_index = 2;
        QVERIFY(hit_segment(polygon, 10000, 5000));
        QVERIFY(!hit_segment(polygon, 0, 5000));
        QCOMPARE(polygon->type, quint8(object_type::polygon));
    }

    // The probe sits on pixel (4, 4) of the 7 x 7 window: a line is hit up
    // to 4 pixels left or above, and up to 2 pixels right or below.
    void hit_window_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("distance");  // pixels from the probe to the line
        QTest::addColumn<bool>("hit");
        QTest::newRow("4 left") << true << -4 << true;
        QTest::newRow("5 left") << true << -5 << false;
        QTest::newRow("2 right") << true << 2 << true;
        QTest::newRow("3 right") << true << 3 << false;
        QTest::newRow("on it") << true << 0 << true;
        QTest::newRow("4 above") << false << -4 << true;
        QTest::newRow("5 above") << false << -5 << false;
        QTest::newRow("2 below") << false << 2 << true;
        QTest::newRow("3 below") << false << 3 << false;
    }
    void hit_window()
    {
        QFETCH(bool, vertical);
        QFETCH(int, distance);
        QFETCH(bool, hit);
        painter_document doc(true);
        const int probe_x = 123400, probe_y = -56700;
        const int d = distance * 100;  // 0.01: one pixel is 100 units
        object_data* line = vertical ? doc.wire(doc.node(probe_x + d, probe_y - 5000),
                                                doc.node(probe_x + d, probe_y + 5000), 2, 0)
                                     : doc.wire(doc.node(probe_x - 5000, probe_y + d),
                                                doc.node(probe_x + 5000, probe_y + d), 2, 0);
        QCOMPARE(hit_object(line, probe_x, probe_y), hit);
        QCOMPARE(current_caches().hit_image.size(), QSize(7, 7));
    }

    void hit_ignores_hidden_and_bad_layers()
    {
        painter_document doc(true);
        object_data* line = doc.wire(doc.node(0, -5000), doc.node(0, 5000), 2, 0);
        QVERIFY(hit_object(line, 0, 0));
        doc.view->layer_flags[2].shown = 0;
        QVERIFY(!hit_object(line, 0, 0));
        doc.view->layer_flags[2].shown = 1;
        // A span stored the other way round covers the same layers.
        line->layerfrom = 3;
        line->layerto = 2;
        QVERIFY(hit_object(line, 0, 0));
        doc.view->layer_flags[2].shown = 0;
        doc.view->layer_flags[3].shown = 0;
        QVERIFY(!hit_object(line, 0, 0));
        doc.view->layer_flags[2].shown = 1;
        line->layerfrom = line->layerto = 200;  // no such layer
        QVERIFY(!hit_object(line, 0, 0));
    }

    // In a project a symbol's unfilled body is hit inside; a free rectangle
    // of a sheet or the body in a symbol file only on its outline.
    void hit_unfilled_bodies_data()
    {
        QTest::addColumn<int>("file");
        QTest::addColumn<bool>("owned");
        QTest::addColumn<bool>("hit");
        QTest::newRow("symbol body in a project") << 1 << true << true;
        QTest::newRow("free rectangle on a sheet") << 1 << false << false;
        QTest::newRow("body in a symbol file") << 2 << true << false;
    }
    void hit_unfilled_bodies()
    {
        QFETCH(int, file);
        QFETCH(bool, owned);
        QFETCH(bool, hit);
        painter_document doc(true, file);
        object_data* body = doc.object(object_type::rectangle, 0);
        body->point1 = QPoint(-20000, -20000);
        body->width = 40000;
        body->height = 40000;
        body->penwidth = 1000;
        if (owned)
            add_to_component(doc.component(), body);
        QCOMPARE(hit_object(body, 0, 0), hit);
        QCOMPARE(body->fill, quint8(0));
        QVERIFY(hit_object(body, -20000, 0));
    }

    // Ports, pads and vias count as filled in a project; the forced values
    // are put back.
    void hit_forces_fill_and_restores()
    {
        painter_document doc(false);
        node_data* n = doc.node(0, 0);
        object_data* pad = doc.terminal(object_type::pad, n, 7, pad_shape::round, 'R');
        pad->width = pad->height = 5000;
        update_object_geometry(pad);
        document_style.PCB_pad_via_filled = 0;
        QVERIFY(hit_object(pad, 0, 0));
        QCOMPARE(document_style.PCB_pad_via_filled, quint8(0));

        painter_document sheet(true);
        node_data* m = sheet.node(0, 0);
        sheet.wire(m, sheet.node(0, 50000), 2, 0);
        object_data* port = sheet.terminal(object_type::port, m, 2, port_shape::generic, 'R');
        update_object_geometry(port);
        QVERIFY(hit_object(port, 7500, 0));
        QCOMPARE(port->fill, quint8(0));
        QCOMPARE(paint_pen.color(), QColor(255, 255, 255));
    }
};

}  // namespace

TARNIX_TEST(tst_painter)
#include "tst_painter.moc"
