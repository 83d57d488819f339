// Thin wires (zero to two pixels wide) whose pixels are set straight into
// the painter's image come out as the raster engine strokes them: the same
// pixels for lines across, down and at 45 degrees, lines of other slopes
// left to the engine, lines reaching far off the image, on images and
// widgets, in opaque colours of full and of 16-bit precision; a translucent
// pen, and lines three pixels wide, are left to the engine altogether.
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
            auto draw = [&](bool ours) {
                auto lines_on = [&](QPainter* painter) {
                    painter->setRenderHint(QPainter::Antialiasing, false);
                    paint_pen.setColor(colour);
                    if (ours) {
                        paint_wire_lines(painter, lines, pen, true);
                    } else {
                        // As the wire batches draw them: square caps from
                        // two pixels on.
                        QPen engine_pen = paint_pen;
                        engine_pen.setWidth(pen);
                        if (pen >= 2)
                            engine_pen.setCapStyle(Qt::SquareCap);
                        painter->setPen(engine_pen);
                        painter->drawLines(lines);
                    }
                };
                canvas_test::painted_widget widget;
                widget.resize(field_width, field_height);
                widget.paint = lines_on;
                return canvas_test::paint_on(target, !ours, QSize(field_width, field_height),
                                             lines_on, &widget);
            };
            const QImage ours = draw(true);
            const QImage engines = draw(false);
            QCOMPARE(ours, engines);
        }
    }
};

}  // namespace

TARNIX_TEST(tst_thin_lines)
#include "tst_thin_lines.moc"
