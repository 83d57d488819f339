// Small ellipses set straight into the painter's image (the pads and drill
// holes of a board) come out as the raster engine draws them: filled
// without a pen and outlined by a hairline, of every size up to the kept
// limit and beyond it, lying inside the picture, across its edges and far
// off it, on images and widgets, in opaque colours of full and of 16-bit
// precision.  Translucent colours, wider pens, a pen and a brush together,
// and a clip the painter sets after the writer was made are left to the
// engine.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/painter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <random>

namespace {

constexpr int ellipse_field_width = 240;
constexpr int ellipse_field_height = 180;

QVector<QRect> random_ellipses(unsigned seed)
{
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    QVector<QRect> rects;
    for (int i = 0; i < 500; ++i) {
        // Mostly the few pixels of a pad at fit zoom, some past the sizes
        // kept, a few empty one way.
        int w = i % 7 == 0 ? uniform(1, 90) : uniform(1, 12);
        int h = i % 5 == 0 ? w : i % 7 == 0 ? uniform(1, 90) : uniform(1, 12);
        if (i % 61 == 0)
            w = 0;
        if (i % 67 == 0)
            h = 0;
        QPoint at(uniform(-60, ellipse_field_width + 20), uniform(-60, ellipse_field_height + 20));
        if (i % 97 == 0)
            at = QPoint(uniform(-1, 1) * 3000000, 40);  // far off the picture
        rects.append(QRect(at, QSize(w, h)));
    }
    return rects;
}

enum class ellipse_style { filled, hairline, pen_one, pen_and_brush };

}  // namespace

Q_DECLARE_METATYPE(ellipse_style)

namespace {

class tst_ellipse_pixels : public QObject {
    Q_OBJECT

private slots:
    void ellipses_set_the_engines_pixels_data()
    {
        QTest::addColumn<canvas_test::paint_target>("target");
        QTest::addColumn<ellipse_style>("style");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("clipped");
        const QColor plain(200, 160, 0);
        const QColor lightened = plain.lighter(150);
        const QColor deep = QColor::fromRgba64(51400, 12336, 65535);
        for (const auto& target : canvas_test::paint_targets) {
            for (const auto& [style, name] : {std::pair{ellipse_style::filled, "filled"},
                                              std::pair{ellipse_style::hairline, "hairline"}}) {
                QTest::addRow("%s, %s", target.name, name)
                    << target.kind << style << plain << false;
                QTest::addRow("%s, %s, lightened", target.name, name)
                    << target.kind << style << lightened << false;
            }
        }
        const auto image = canvas_test::paint_target::image;
        const auto widget = canvas_test::paint_target::widget_region;
        QTest::addRow("image, filled, 16-bit colour")
            << image << ellipse_style::filled << deep << false;
        QTest::addRow("image, filled, translucent")
            << image << ellipse_style::filled << QColor(200, 160, 0, 100) << false;
        QTest::addRow("widget, hairline, translucent")
            << widget << ellipse_style::hairline << QColor(200, 160, 0, 100) << false;
        QTest::addRow("image, pen of one pixel")
            << image << ellipse_style::pen_one << plain << false;
        QTest::addRow("image, pen and brush")
            << image << ellipse_style::pen_and_brush << plain << false;
        QTest::addRow("image, filled, clipped after")
            << image << ellipse_style::filled << plain << true;
        QTest::addRow("widget, hairline, clipped after")
            << widget << ellipse_style::hairline << plain << true;
    }
    void ellipses_set_the_engines_pixels()
    {
        QFETCH(canvas_test::paint_target, target);
        QFETCH(ellipse_style, style);
        QFETCH(QColor, colour);
        QFETCH(bool, clipped);
        // Opaque ellipses without a clip go through the writer, the rest to
        // the engine.
        const bool kept = (style == ellipse_style::filled || style == ellipse_style::hairline)
                          && colour.alpha() == 255 && !clipped;
        for (unsigned seed = 1; seed <= 3; ++seed) {
            const QVector<QRect> rects = random_ellipses(seed);
            int set = 0;
            auto draw = [&](bool ours) {
                auto ellipses_on = [&](QPainter* painter) {
                    painter->setRenderHint(QPainter::Antialiasing, false);
                    std::optional<kept_ellipse_writer> writer;
                    if (ours)
                        writer.emplace(painter);
                    if (clipped)
                        painter->setClipRect(QRect(30, 20, 120, 90), Qt::IntersectClip);
                    QPen pen(colour);
                    pen.setWidth(style == ellipse_style::pen_one ? 1 : 0);
                    painter->setPen(style == ellipse_style::filled ? QPen(Qt::NoPen) : pen);
                    painter->setBrush(style == ellipse_style::filled
                                              || style == ellipse_style::pen_and_brush
                                          ? QBrush(colour)
                                          : QBrush(Qt::NoBrush));
                    for (const QRect& rect : rects) {
                        if (ours && writer->put(painter, rect))
                            ++set;
                        else
                            painter->drawEllipse(rect);
                    }
                };
                canvas_test::painted_widget widget;
                widget.resize(ellipse_field_width, ellipse_field_height);
                widget.paint = ellipses_on;
                return canvas_test::paint_on(target, !ours,
                                             QSize(ellipse_field_width, ellipse_field_height),
                                             ellipses_on, &widget);
            };
            const QImage ours = draw(true);
            const QImage engines = draw(false);
            QCOMPARE(ours, engines);
            QCOMPARE(set > 0, kept);
        }
    }
};

}  // namespace

TARNIX_TEST(tst_ellipse_pixels)
#include "tst_ellipse_pixels.moc"
