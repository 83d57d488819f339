// Strokes set from the kept pixels of their shapes come out as the raster
// engine draws them where they lie: texts of many strokes, each drawn on
// its own by the engine at another place than the one it is set at, at
// hairlines and widths from 2 pixels to many, at whole-pixel places over
// the picture and beyond its edges, with dots and strokes of no length;
// and so again while the kept shapes are evicted one after another, or are
// each larger than all that may be kept.  The shapes of wide strokes are
// computed without the engine, and are the engine's pixel for pixel.
#include "test_registry.h"

#include "canvas/stroke_raster.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <random>

namespace {

constexpr int shape_field_width = 640;
constexpr int shape_field_height = 480;
const QRgb shape_white = qRgb(255, 255, 255);

QPen shape_pen(int width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    return QPen(QBrush(QColor(shape_white)), width, Qt::SolidLine, cap, join);
}

void draw_shape_text(QPainter& painter, const std::vector<QPoint>& points, std::size_t dot_count,
                     const QPoint& at)
{
    for (std::size_t i = 0; i < dot_count; ++i)
        painter.drawPoint(points[i] + at);
    for (std::size_t i = dot_count; i + 1 < points.size(); i += 2)
        painter.drawLine(points[i] + at, points[i + 1] + at);
}

// Each shape is drawn this far from where the texts lie, so that a kept
// shape comes from another place than the ones it is set at.
int shape_shift = 0;

// The engine's pixels of the strokes, drawn into an image of their own at
// shape_shift more than their box needs, read back row by row.
bool engine_shape_runs(const QPen& pen, int width, const std::vector<QPoint>& points,
                       std::size_t dot_count, const QRect& box, std::vector<stroke_run>& runs)
{
    const int margin = width + 2 + shape_shift;
    const QPoint corner = box.topLeft() - QPoint(margin, margin);
    QImage image(box.size() + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen drawn(pen);
        drawn.setWidth(width);
        painter.setPen(drawn);
        draw_shape_text(painter, points, dot_count, -corner);
    }
    runs.clear();
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != shape_white)
                continue;
            const int start = x;
            while (x + 1 < image.width() && row[x + 1] == shape_white)
                ++x;
            runs.push_back(stroke_run{y + corner.y(), start + corner.x(), x + corner.x()});
        }
    }
    return true;
}

struct shape_text {
    std::vector<QPoint> points;
    std::size_t dot_count = 0;
    QPoint at;
};

// Texts of glyph-like strokes: a few dozen stroke vectors, each rounded a
// pixel one way or the other where it falls, up to reach pixels long, from
// points a few pixels apart, with a dot now and then and a stroke of no
// length; placed over the field and a little beyond its edges, or wholly
// inside it.
std::vector<shape_text> random_shape_texts(unsigned seed, int reach, int count, bool over_edges)
{
    std::mt19937 random(seed);
    const auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    std::vector<QPoint> vectors;
    for (int i = 0; i < 40; ++i)
        vectors.emplace_back(uniform(-reach, reach), uniform(-reach, reach));
    vectors.emplace_back(0, 0);
    std::vector<shape_text> texts(static_cast<std::size_t>(count));
    for (shape_text& text : texts) {
        text.dot_count = std::size_t(uniform(0, 4) == 0 ? uniform(1, 2) : 0);
        for (std::size_t d = 0; d < text.dot_count; ++d)
            text.points.emplace_back(uniform(0, 3 * reach), uniform(0, reach));
        const int strokes = uniform(1, 12);
        for (int s = 0; s < strokes; ++s) {
            const QPoint from(uniform(0, 3 * reach), uniform(0, reach));
            const QPoint rounding(uniform(-1, 1), uniform(-1, 1));
            text.points.push_back(from);
            text.points.push_back(from + vectors[std::size_t(uniform(0, 40))] + rounding);
        }
        const int beyond = over_edges ? 20 : -2 * reach - 2;
        text.at = QPoint(uniform(-3 * reach - beyond, shape_field_width - 4 * reach + beyond),
                         uniform(-reach - beyond, shape_field_height - 2 * reach + beyond));
    }
    return texts;
}

class tst_stroke_raster : public QObject {
    Q_OBJECT

private slots:

    void kept_shapes_set_the_engines_pixels_data()
    {
        QTest::addColumn<int>("low_width");
        QTest::addColumn<int>("high_width");
        QTest::addColumn<int>("width_step");
        QTest::addColumn<int>("reach");
        QTest::addColumn<int>("join");
        // The bound of the kept shapes in bytes (0: as the program keeps).
        QTest::addColumn<int>("limit");
        const int round_join = Qt::RoundJoin, miter = Qt::MiterJoin;
        // Text pens: 3 pixels and up, round.
        QTest::newRow("thin, short, round") << 2 << 5 << 1 << 6 << round_join << 0;
        QTest::newRow("medium, round") << 3 << 12 << 1 << 30 << round_join << 0;
        QTest::newRow("wide, long, round") << 12 << 40 << 4 << 120 << round_join << 0;
        QTest::newRow("odd and even widths, round") << 2 << 9 << 1 << 15 << round_join << 0;
        // Hairlines, lying wholly inside the picture (the engine clips a
        // hairline as a line where it crosses the edge).
        QTest::newRow("hairline") << 0 << 1 << 1 << 12 << round_join << 0;
        QTest::newRow("long hairline") << 0 << 1 << 1 << 90 << round_join << 0;
        QTest::newRow("round, miter join") << 3 << 10 << 1 << 20 << miter << 0;
        // Shapes evicted while a text is made of them.
        QTest::newRow("evicted") << 3 << 12 << 1 << 30 << round_join << 2000;
        // Every shape larger than all that may be kept: each used once.
        QTest::newRow("none kept") << 3 << 12 << 1 << 30 << round_join << 1;
    }
    void kept_shapes_set_the_engines_pixels()
    {
        QFETCH(int, low_width);
        QFETCH(int, high_width);
        QFETCH(int, width_step);
        QFETCH(int, reach);
        QFETCH(int, join);
        QFETCH(int, limit);
        stroke_shapes shapes;
        if (limit > 0)
            shapes.limit = std::size_t(limit);
        std::mt19937 random(unsigned(low_width * 1000 + reach));
        for (int width = low_width; width <= high_width; width += width_step) {
            const QPen pen = shape_pen(width, Qt::RoundCap, Qt::PenJoinStyle(join));
            const std::vector<shape_text> texts =
                random_shape_texts(unsigned(width), reach, 24, width > 1);
            QImage engine(shape_field_width, shape_field_height, QImage::Format_RGB32);
            engine.fill(Qt::black);
            {
                QPainter painter(&engine);
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.setPen(pen);
                for (const shape_text& text : texts)
                    draw_shape_text(painter, text.points, text.dot_count, text.at);
            }
            QImage kept(shape_field_width, shape_field_height, QImage::Format_RGB32);
            kept.fill(Qt::black);
            for (const shape_text& text : texts) {
                shape_shift = std::uniform_int_distribution<int>(0, 37)(random);
                std::vector<stroke_run> runs;
                QVERIFY(kept_stroke_runs(pen, width, text.points, text.dot_count, engine_shape_runs,
                                         shapes, runs));
                for (std::size_t i = 0; i < runs.size(); ++i) {
                    const stroke_run& run = runs[i];
                    QVERIFY(run.left <= run.right);
                    // Row by row, left to right, each as long as it goes.
                    if (i > 0) {
                        const stroke_run& before = runs[i - 1];
                        QVERIFY(before.y < run.y
                                || (before.y == run.y && before.right + 1 < run.left));
                    }
                    const int y = run.y + text.at.y();
                    if (y < 0 || y >= shape_field_height)
                        continue;
                    for (int x = qMax(0, run.left + text.at.x());
                         x <= qMin(shape_field_width - 1, run.right + text.at.x()); ++x)
                        kept.setPixel(x, y, shape_white);
                }
            }
            QVERIFY(engine != QImage(engine.size(), engine.format()));
            QVERIFY2(kept == engine, qPrintable(QString("width %1").arg(width)));
            QVERIFY(shapes.bytes() <= shapes.limit);
        }
        const stroke_shapes::counts counts = shapes.statistics();
        // Texts share their strokes' shapes, unless none may be kept.
        if (limit == 1)
            QCOMPARE(counts.kept, std::size_t(0));
        else if (limit == 0)
            QVERIFY(counts.found > counts.drawn / 4);
    }

    // The stroke shapes computed without the engine are the engine's, pixel
    // for pixel, at every width and every direction: across, down, at 45
    // degrees, near those and anywhere between, shorter than the pen is
    // wide and long, each drawn by the engine at another whole-pixel place.
    void own_strokes_are_the_engines_data()
    {
        QTest::addColumn<int>("low_width");
        QTest::addColumn<int>("high_width");
        QTest::addColumn<int>("width_step");
        QTest::addColumn<int>("reach");
        // 0: any direction; 1: across or down; 2: at 45 degrees; 3: a
        // pixel or two off those.
        QTest::addColumn<int>("directions");
        QTest::newRow("thin, short") << 2 << 6 << 1 << 4 << 0;
        QTest::newRow("thin, long") << 2 << 6 << 1 << 60 << 0;
        QTest::newRow("text widths") << 3 << 16 << 1 << 30 << 0;
        QTest::newRow("wide") << 17 << 64 << 3 << 80 << 0;
        QTest::newRow("very wide, short") << 80 << 300 << 55 << 20 << 0;
        QTest::newRow("across and down") << 2 << 33 << 1 << 50 << 1;
        QTest::newRow("45 degrees") << 2 << 33 << 1 << 50 << 2;
        QTest::newRow("near the axes and diagonals") << 2 << 33 << 1 << 50 << 3;
        QTest::newRow("long") << 2 << 40 << 7 << 700 << 0;
    }
    void own_strokes_are_the_engines()
    {
        QFETCH(int, low_width);
        QFETCH(int, high_width);
        QFETCH(int, width_step);
        QFETCH(int, reach);
        QFETCH(int, directions);
        std::mt19937 random(unsigned(low_width * 7919 + reach * 31 + directions));
        const auto uniform = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        const int cases = reach > 100 ? 4 : 24;
        for (int width = low_width; width <= high_width; width += width_step) {
            const QPen pen = shape_pen(width, Qt::RoundCap, Qt::RoundJoin);
            for (int c = 0; c < cases; ++c) {
                int dx = uniform(-reach, reach);
                int dy = uniform(-reach, reach);
                const int sign = uniform(0, 1) == 0 ? -1 : 1;
                if (directions == 1)
                    (uniform(0, 1) == 0 ? dx : dy) = 0;
                else if (directions == 2)
                    dy = sign * dx;
                else if (directions == 3)
                    dy = uniform(0, 1) == 0 ? uniform(-2, 2) : sign * dx + uniform(-2, 2);
                if (dx == 0 && dy == 0)
                    dx = 1;
                const QPoint vector(dx, dy);
                const std::vector<QPoint> points = {QPoint(0, 0), vector};
                const QRect box(QPoint(qMin(0, dx), qMin(0, dy)), QPoint(qMax(0, dx), qMax(0, dy)));
                shape_shift = uniform(0, 37);
                std::vector<stroke_run> engine;
                QVERIFY(engine_shape_runs(pen, width, points, 0, box, engine));
                std::vector<stroke_run> own;
                QVERIFY(own_round_stroke_runs(pen, width, vector, own));
                const QString where = QString("width %1, vector %2, %3").arg(width).arg(dx).arg(dy);
                QVERIFY2(own.size() == engine.size(), qPrintable(where));
                for (std::size_t i = 0; i < own.size(); ++i) {
                    QVERIFY2(own[i].y == engine[i].y && own[i].left == engine[i].left
                                 && own[i].right == engine[i].right,
                             qPrintable(where + QString(", row %1").arg(engine[i].y)));
                }
            }
        }
    }

    // Pens and strokes the engine is left to: hairlines, other caps and
    // styles, dots, strokes and pens reaching too far.
    void own_strokes_leave_others_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cap");
        QTest::addColumn<int>("style");
        QTest::addColumn<QPoint>("vector");
        const int round = Qt::RoundCap, solid = Qt::SolidLine;
        QTest::newRow("hairline") << 1 << round << solid << QPoint(5, 3);
        QTest::newRow("square cap") << 4 << int(Qt::SquareCap) << solid << QPoint(5, 3);
        QTest::newRow("flat cap") << 4 << int(Qt::FlatCap) << solid << QPoint(5, 3);
        QTest::newRow("dashed") << 4 << round << int(Qt::DashLine) << QPoint(5, 3);
        QTest::newRow("dot") << 4 << round << solid << QPoint(0, 0);
        QTest::newRow("too long") << 4 << round << solid << QPoint(own_stroke_reach + 1, 3);
        QTest::newRow("too wide") << own_stroke_reach + 1 << round << solid << QPoint(5, 3);
    }
    void own_strokes_leave_others()
    {
        QFETCH(int, width);
        QFETCH(int, cap);
        QFETCH(int, style);
        QFETCH(QPoint, vector);
        QPen pen = shape_pen(width, Qt::PenCapStyle(cap), Qt::RoundJoin);
        pen.setStyle(Qt::PenStyle(style));
        std::vector<stroke_run> runs = {stroke_run{1, 2, 3}};
        QVERIFY(!own_round_stroke_runs(pen, width, vector, runs));
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs[0].right, 3);
    }

    // Square and flat caps, and strokes too long or pens too wide to keep,
    // are left to the caller, the runs as they were.
    void other_strokes_are_left_to_the_caller_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cap");
        QTest::addColumn<QPoint>("vector");
        const int round = Qt::RoundCap;
        QTest::newRow("square cap") << 4 << int(Qt::SquareCap) << QPoint(5, 3);
        QTest::newRow("flat cap") << 4 << int(Qt::FlatCap) << QPoint(5, 3);
        QTest::newRow("too long") << 4 << round << QPoint(1 << 14, 3);
        QTest::newRow("too long up") << 4 << round << QPoint(2, -(1 << 14));
        QTest::newRow("too wide") << (1 << 14) << round << QPoint(5, 3);
    }
    void other_strokes_are_left_to_the_caller()
    {
        QFETCH(int, width);
        QFETCH(int, cap);
        QFETCH(QPoint, vector);
        const std::vector<QPoint> points = {QPoint(0, 0), vector};
        std::vector<stroke_run> runs = {stroke_run{1, 2, 3}};
        stroke_shapes shapes;
        QVERIFY(!kept_stroke_runs(shape_pen(width, Qt::PenCapStyle(cap), Qt::RoundJoin), width,
                                  points, 0, engine_shape_runs, shapes, runs));
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs[0].right, 3);
        QCOMPARE(shapes.statistics().drawn, std::size_t(0));
    }
};

}  // namespace

TARNIX_TEST(tst_stroke_raster)
#include "tst_stroke_raster.moc"
