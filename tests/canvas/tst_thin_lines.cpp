// Thin wires (zero to two pixels wide) whose pixels are set straight into
// the painter's image come out as the raster engine strokes them: the same
// pixels for lines across, down and at 45 degrees, lines of other slopes
// left to the engine, lines reaching far off the image, on images and
// widgets, in opaque colours of full and of 16-bit precision; a translucent
// pen, and lines three pixels wide, are left to the engine altogether.
// Wires of round-capped pens two pixels wide and more, whose pixels are
// set as the engine's stroke sets them, come out as the engine strokes
// them at any slope.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/painter.h"
#include "model/tables.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTest>

#include <random>

namespace {

constexpr int field_width = 240;
constexpr int field_height = 180;

QVector<QLine> random_lines(unsigned seed)
{
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    static const int directions[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                         {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    QVector<QLine> lines;
    for (int i = 0; i < 600; ++i) {
        const QPoint a(uniform(-40, field_width + 40), uniform(-40, field_height + 40));
        const int* d = directions[uniform(0, 7)];
        const int length = i % 50 == 0 ? 0 : uniform(1, 80);
        QPoint b = a + QPoint(d[0] * length, d[1] * length);
        if (i % 9 == 0)
            b += QPoint(uniform(-3, 3), uniform(-3, 3));  // other slopes
        if (i % 97 == 0)
            b = a + QPoint(d[0], d[1]) * 3000000;  // far off the image
        lines.append(QLine(a, b));
    }
    return lines;
}

// The count lines of any slope and length (a few of none), many crossing
// the image's edge, a few reaching far off it; few enough that the caps
// and sides of one are not hidden under others.
QVector<QLine> random_slanted_lines(unsigned seed, int reach, int count)
{
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    QVector<QLine> lines;
    for (int i = 0; i < count; ++i) {
        const QPoint a(uniform(-40, field_width + 40), uniform(-40, field_height + 40));
        QPoint b = a + QPoint(uniform(-reach, reach), uniform(-reach, reach));
        const int special = uniform(0, 99);
        if (special < 3)
            b = a;
        else if (special == 3)
            b = a + QPoint(uniform(-3, 3), uniform(-3, 3)) * 1000000;
        lines.append(QLine(a, b));
    }
    return lines;
}

// Paints the lines with paint_wire_lines (ours) or as the engine strokes
// them, one by one or all at once, with the pen of the width, on the
// target.
QImage painted_lines(canvas_test::paint_target target, const QVector<QLine>& lines, int pen,
                     bool square_caps, const QColor& colour, bool ours, bool one_by_one)
{
    auto lines_on = [&](QPainter* painter) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        paint_pen.setColor(colour);
        if (ours) {
            paint_wire_lines(painter, lines, pen, square_caps);
            return;
        }
        // As the wire batches draw them: square caps from two pixels on,
        // where they are asked for.
        QPen engine_pen = paint_pen;
        engine_pen.setWidth(pen);
        if (square_caps && pen >= 2)
            engine_pen.setCapStyle(Qt::SquareCap);
        painter->setPen(engine_pen);
        if (!one_by_one) {
            painter->drawLines(lines);
            return;
        }
        for (const QLine& line : lines)
            painter->drawLine(line);
    };
    canvas_test::painted_widget widget;
    widget.resize(field_width, field_height);
    widget.paint = lines_on;
    return canvas_test::paint_on(target, !ours, QSize(field_width, field_height), lines_on,
                                 &widget);
}

}  // namespace

namespace {

class tst_thin_lines : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { paint_pen.setColor(Qt::black); }

    void thin_lines_set_the_engines_pixels_data()
    {
        QTest::addColumn<canvas_test::paint_target>("target");
        QTest::addColumn<int>("pen");
        QTest::addColumn<QColor>("colour");
        const QColor plain(200, 160, 0);
        const QColor lightened = plain.lighter(150);
        for (const auto& target : canvas_test::paint_targets) {
            for (const int pen : {0, 1, 2, 3}) {
                QTest::addRow("%s, pen %d", target.name, pen) << target.kind << pen << plain;
                QTest::addRow("%s, pen %d, lightened", target.name, pen)
                    << target.kind << pen << lightened;
            }
        }
        const QColor translucent(200, 160, 0, 100);
        QTest::addRow("image, translucent") << canvas_test::paint_target::image << 1 << translucent;
        QTest::addRow("widget, translucent")
            << canvas_test::paint_target::widget << 0 << translucent;
        QTest::addRow("widget, translucent, pen 2")
            << canvas_test::paint_target::widget << 2 << translucent;
    }
    void thin_lines_set_the_engines_pixels()
    {
        QFETCH(canvas_test::paint_target, target);
        QFETCH(int, pen);
        QFETCH(QColor, colour);
        for (unsigned seed = 1; seed <= 3; ++seed) {
            const QVector<QLine> lines = random_lines(seed);
            const QImage ours = painted_lines(target, lines, pen, true, colour, true, false);
            const QImage engines = painted_lines(target, lines, pen, true, colour, false, false);
            QCOMPARE(ours, engines);
        }
    }

    // Wires of round-capped pens, from two pixels wide to many, at any
    // slope, are the engine's strokes pixel for pixel wherever they lie:
    // inside the image, across its edge, far off it.
    void round_lines_set_the_engines_pixels_data()
    {
        QTest::addColumn<canvas_test::paint_target>("target");
        QTest::addColumn<int>("pen");
        QTest::addColumn<int>("reach");
        QTest::addColumn<QColor>("colour");
        const QColor plain(200, 160, 0);
        for (const auto& target : canvas_test::paint_targets) {
            for (const int pen : {2, 3, 4, 7, 14, 20})
                QTest::addRow("%s, pen %d", target.name, pen) << target.kind << pen << 60 << plain;
        }
        QTest::addRow("image, pen 5, short") << canvas_test::paint_target::image << 5 << 4 << plain;
        QTest::addRow("image, pen 41, long")
            << canvas_test::paint_target::image << 41 << 300 << plain;
        QTest::addRow("image, pen 9, lightened")
            << canvas_test::paint_target::image << 9 << 60 << plain.lighter(150);
        QTest::addRow("widget, pen 9, translucent")
            << canvas_test::paint_target::widget << 9 << 60 << QColor(200, 160, 0, 100);
    }
    void round_lines_set_the_engines_pixels()
    {
        QFETCH(canvas_test::paint_target, target);
        QFETCH(int, pen);
        QFETCH(int, reach);
        QFETCH(QColor, colour);
        // The batches draw lines up to thin_wire_pixels wide all at once,
        // wider ones one by one.
        const bool one_by_one = pen > thin_wire_pixels;
        for (unsigned seed = 1; seed <= 25; ++seed) {
            const QVector<QLine> lines = random_slanted_lines(seed * 31 + unsigned(pen), reach, 12);
            const QImage ours = painted_lines(target, lines, pen, false, colour, true, one_by_one);
            const QImage engines =
                painted_lines(target, lines, pen, false, colour, false, one_by_one);
            QVERIFY(engines != QImage(engines.size(), engines.format()));
            QCOMPARE(ours, engines);
        }
    }
};

}  // namespace

TARNIX_TEST(tst_thin_lines)
#include "tst_thin_lines.moc"
