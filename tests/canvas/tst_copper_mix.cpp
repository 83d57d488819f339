// Draft-mode copper is mixed onto the picture by our own Exclusion loop
// where the painter writes straight into a 32-bit image: every channel value
// comes out as the raster engine's CompositionMode_Exclusion gives it.  A
// whole board painted with that and with its thin tracks set straight into
// the image, in draft and filled mode, is the same pixel for pixel as
// painted all through the engine.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/copper_mix.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/program.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSet>
#include <QWidget>
#include <QTest>

#include <functional>

namespace {

using pixel_of = std::function<QRgb(int x, int y)>;

QImage image_of(QImage::Format format, const pixel_of& pixel)
{
    QImage image(256, 256, format);
    for (int y = 0; y < 256; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 256; ++x)
            line[x] = pixel(x, y);
    }
    return image;
}

// The raster engine's Exclusion of source over dest.
QImage engine_mix(const QImage& dest, const QImage& source)
{
    QImage mixed = dest.copy();
    QPainter painter(&mixed);
    painter.setCompositionMode(QPainter::CompositionMode_Exclusion);
    painter.drawImage(QPoint(0, 0), source);
    return mixed;
}

QRgb raw(const QImage& image, int x, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

// Where two images differ first, for the failure message.
QString first_pixel_difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (raw(a, x, y) != raw(b, x, y))
                return QString("at %1, %2: %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(raw(a, x, y), 8, 16, QChar('0'))
                    .arg(raw(b, x, y), 8, 16, QChar('0'));
        }
    }
    return QString();
}

// How mix_onto is reached in the rows of mix_onto_takes_plain_targets.
enum class mix_target {
    rgb32,
    premultiplied,
    argb32,
    clipped,
    translucent_painter,
    scaled,
    translated,
    widget,
    widget_region
};

}  // namespace

Q_DECLARE_METATYPE(pixel_of)
Q_DECLARE_METATYPE(mix_target)

namespace {

class tst_copper_mix : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test_board::load_source_font(); }
    void init()
    {
        saved_filled = document_style.PCB_pad_via_filled;
        saved_top = layer_table[layer_rows::copper_top].colour;
        saved_bottom = layer_table[layer_rows::copper_bottom].colour;
    }
    void cleanup()
    {
        document_style.PCB_pad_via_filled = saved_filled;
        layer_table[layer_rows::copper_top].colour = saved_top;
        layer_table[layer_rows::copper_bottom].colour = saved_bottom;
        net_highlight = 0;
    }

    // Destination and source pixel (x, y) are built so that every pair of
    // channel values meets on the red and green channels (and on blue, in
    // another order); the alpha rows meet every pair of alphas.
    void exclusion_is_the_engines_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<pixel_of>("dest");
        QTest::addColumn<pixel_of>("source");
        const int rgb32 = QImage::Format_RGB32;
        const int premultiplied = QImage::Format_ARGB32_Premultiplied;
        const pixel_of opaque_dest = [](int x, int y) { return qRgb(x, y, 255 - x); };
        QTest::newRow("opaque over RGB32")
            << rgb32 << opaque_dest << pixel_of([](int x, int y) { return qRgb(y, x, y); });
        QTest::newRow("translucent over RGB32")
            << rgb32 << opaque_dest
            << pixel_of([](int x, int y) { return qRgba(y / 2, x / 2, y / 3, 127 + (x + y) / 4); });
        QTest::newRow("transparent over RGB32")
            << rgb32 << opaque_dest << pixel_of([](int, int) { return 0u; });
        QTest::newRow("opaque over premultiplied")
            << premultiplied << opaque_dest << pixel_of([](int x, int y) { return qRgb(y, x, y); });
        QTest::newRow("every alpha pair, premultiplied")
            << premultiplied << pixel_of([](int x, int) { return qRgba(x, x / 2, x / 3, x); })
            << pixel_of([](int, int y) { return qRgba(y / 3, y, y / 2, y); });
        QTest::newRow("transparent over premultiplied")
            << premultiplied
            << pixel_of([](int x, int y) { return qRgba(x / 2, y / 2, 0, (x + y) / 2); })
            << pixel_of([](int, int) { return 0u; });
    }
    void exclusion_is_the_engines()
    {
        QFETCH(int, format);
        QFETCH(pixel_of, dest);
        QFETCH(pixel_of, source);
        const QImage d = image_of(static_cast<QImage::Format>(format), dest);
        const QImage s = image_of(QImage::Format_ARGB32_Premultiplied, source);
        const QImage expected = engine_mix(d, s);

        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const QRgb mixed = copper_mix::exclusion(raw(d, x, y), raw(s, x, y));
                if (mixed != raw(expected, x, y))
                    QFAIL(qPrintable(QString("%1 over %2 gives %3, the engine %4")
                                         .arg(raw(s, x, y), 8, 16, QChar('0'))
                                         .arg(raw(d, x, y), 8, 16, QChar('0'))
                                         .arg(mixed, 8, 16, QChar('0'))
                                         .arg(raw(expected, x, y), 8, 16, QChar('0'))));
            }
        }

        // The image loop, over the whole image and over an area whose rows
        // start and end off the vector blocks: inside it mixed and the
        // source cleared, outside both untouched.
        for (const QRect& area :
             {QRect(0, 0, 256, 256), QRect(3, 1, 253, 250), QRect(9, 7, 6, 3)}) {
            QImage target = d.copy();
            QImage layer = s.copy();
            copper_mix::exclude_and_clear(target, QPoint(0, 0), layer, area);
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) {
                    const bool inside = area.contains(x, y);
                    const QRgb want = inside ? raw(expected, x, y) : raw(d, x, y);
                    if (raw(target, x, y) != want
                        || raw(layer, x, y) != (inside ? 0u : raw(s, x, y)))
                        QFAIL(qPrintable(QString("pixel %1, %2 of area %3, %4 %5 x %6")
                                             .arg(x)
                                             .arg(y)
                                             .arg(area.x())
                                             .arg(area.y())
                                             .arg(area.width())
                                             .arg(area.height())));
                }
            }
        }
    }

    // The loop takes over where the painter writes straight into a 32-bit
    // image in whole pixels (widgets included), and leaves the rest to the
    // engine; where it takes over the result is the engine's and the layer
    // is left cleared.
    void mix_onto_takes_plain_targets_data()
    {
        QTest::addColumn<mix_target>("how");
        QTest::addColumn<bool>("taken");
        QTest::newRow("RGB32 image") << mix_target::rgb32 << true;
        QTest::newRow("premultiplied image") << mix_target::premultiplied << true;
        QTest::newRow("translated by whole pixels") << mix_target::translated << true;
        QTest::newRow("widget") << mix_target::widget << true;
        QTest::newRow("widget region at an offset") << mix_target::widget_region << true;
        QTest::newRow("ARGB32 image") << mix_target::argb32 << false;
        QTest::newRow("clipped painter") << mix_target::clipped << false;
        QTest::newRow("translucent painter") << mix_target::translucent_painter << false;
        QTest::newRow("scaled painter") << mix_target::scaled << false;
    }
    void mix_onto_takes_plain_targets()
    {
        QFETCH(mix_target, how);
        QFETCH(bool, taken);
        const QImage source = image_of(QImage::Format_ARGB32_Premultiplied, [](int x, int y) {
            return (x / 3 + y / 5) % 3 == 0 ? qRgb(200, 160, 0) : 0u;
        });
        const QImage::Format format = how == mix_target::premultiplied
                                          ? QImage::Format_ARGB32_Premultiplied
                                      : how == mix_target::argb32 ? QImage::Format_ARGB32
                                                                  : QImage::Format_RGB32;
        const pixel_of background = [](int x, int y) { return qRgb(x, y, 90); };
        auto blank = [&] {
            QImage image(300, 280, format);
            image.fill(QColor(5, 6, 7));
            return image;
        };
        // What the engine makes of the same, with the painter set up alike.
        auto through = [&](QImage& image, const std::function<void(QPainter*)>& mix) {
            const QRegion region = QRegion(10, 20, 100, 50) + QRegion(60, 60, 150, 150);
            if (how == mix_target::widget || how == mix_target::widget_region) {
                canvas_test::painted_widget widget;
                widget.resize(256, 256);
                widget.paint = [&](QPainter* painter) {
                    painter->drawImage(QPoint(0, 0), image_of(QImage::Format_RGB32, background));
                    mix(painter);
                };
                if (how == mix_target::widget)
                    widget.render(&image);
                else
                    widget.render(&image, QPoint(9, 4), region);
                return;
            }
            QPainter painter(&image);
            painter.drawImage(QPoint(0, 0), image_of(QImage::Format_RGB32, background));
            if (how == mix_target::clipped)
                painter.setClipRect(0, 0, 200, 100);
            if (how == mix_target::translucent_painter)
                painter.setOpacity(0.5);
            if (how == mix_target::scaled)
                painter.scale(2, 2);
            if (how == mix_target::translated)
                painter.translate(11, 3);
            mix(&painter);
        };

        QImage layer = source.copy();
        QImage ours = blank();
        bool took = false;
        through(ours, [&](QPainter* painter) { took = copper_mix::mix_onto(painter, layer); });
        QCOMPARE(took, taken);
        if (!took) {
            QCOMPARE(layer, source);
            return;
        }
        QImage engines = blank();
        through(engines, [&](QPainter* painter) {
            painter->setCompositionMode(QPainter::CompositionMode_Exclusion);
            painter->drawImage(QPoint(0, 0), source);
        });
        const QString difference = first_pixel_difference(ours, engines);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY(ours != blank());
        QImage cleared(layer.size(), layer.format());
        cleared.fill(0);
        QCOMPARE(layer, cleared);
    }

    // A random board (both copper layers crossing, highlighted nets, pads
    // and vias of every shape, texts, pours), painted on each kind of
    // target: the same as all through the engine, which a clip (on images)
    // or a non-premultiplied target (on widgets, whose other painting comes
    // out the same there) makes the painter use.
    void board_paints_as_through_the_engine_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<canvas_test::paint_target>("target");
        QTest::addColumn<bool>("filled");
        for (const bool filled : {false, true}) {
            for (const auto& zoom : canvas_test::paint_zooms) {
                for (const auto& target : canvas_test::paint_targets)
                    QTest::addRow("%s, %s, %s", filled ? "filled" : "draft", zoom.name, target.name)
                        << zoom.scale << target.kind << filled;
            }
        }
    }
    void board_paints_as_through_the_engine()
    {
        QFETCH(double, scale);
        QFETCH(canvas_test::paint_target, target);
        QFETCH(bool, filled);
        constexpr int width = 400;
        constexpr int height = 300;
        canvas_test::document doc(false);
        // A board a little larger than the view at every zoom.
        test_board::fill_random_board(doc, 7, 1500, static_cast<int>(1.2 * width / scale), 40);
        net_highlight = 1;
        int i = 0;
        for (object_data* object : doc.scene.objects())
            object->highlighted = ++i % 7 == 0;
        document_style.PCB_pad_via_filled = filled ? 1 : 0;
        layer_table[layer_rows::copper_top].colour = QColor(200, 160, 0);
        layer_table[layer_rows::copper_bottom].colour = QColor(40, 90, 230);
        doc.scene.rebuild_layer_index();

        canvas_test::hide_frame(doc.view.get());
        canvas_test::show_view(doc.view.get(), width, height);
        canvas_test::centre_at_scale(doc.view.get(), scale);
        const QTransform matrix(scale, 0, 0, scale, width / 2, height / 2);
        auto paint = [&](bool through_engine) {
            return canvas_test::paint_on(
                target, through_engine, QSize(width, height),
                [&](QPainter* painter) { doc.scene.draw_document(painter, &matrix); },
                doc.view->viewport());
        };
        const QImage fast = paint(false);
        const QImage reference = paint(true);
        const QString difference = first_pixel_difference(fast, reference);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Something besides the background was painted at all: in draft
        // mode both copper layers and their mix.
        QSet<QRgb> colours;
        for (int y = 0; y < fast.height(); ++y) {
            for (int x = 0; x < fast.width(); ++x)
                colours.insert(raw(fast, x, y));
        }
        QVERIFY2(colours.size() >= (filled ? 3 : 5), qPrintable(QString::number(colours.size())));
    }

    // One copper object far from anything else, with the other layer's
    // copper elsewhere: the mix reads only where objects were drawn, so each
    // kind of object must be found where it sets its pixels, its pen and
    // edges included, also while a move stretches a track.
    void lone_objects_mix_where_they_lie_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("filled");
        const char* const kinds[] = {"track",   "wide track",      "track stretched by a move",
                                     "pad",     "rectangular pad", "via",
                                     "text",    "bold text",       "filled polygon",
                                     "ellipse", "moving text"};
        for (const bool filled : {false, true}) {
            for (int kind = 0; kind < int(std::size(kinds)); ++kind)
                QTest::addRow("%s, %s", kinds[kind], filled ? "filled" : "draft") << kind << filled;
        }
    }
    void lone_objects_mix_where_they_lie()
    {
        QFETCH(int, kind);
        QFETCH(bool, filled);
        // The layer table as the program starts: copper layers mix.
        canvas_test::load_factory_state();
        constexpr int width = 400;
        constexpr int height = 300;
        constexpr double scale = 0.05;
        struct restore_drag {
            QPoint saved = drag_offset;
            ~restore_drag() { drag_offset = saved; }
        } restore;
        document_style.PCB_pad_via_filled = filled ? 1 : 0;
        layer_table[layer_rows::copper_top].colour = QColor(200, 160, 0);
        layer_table[layer_rows::copper_bottom].colour = QColor(40, 90, 230);
        const QTransform matrix(scale, 0, 0, scale, width / 2, height / 2);
        // The object at several places across one tile of the mix (64 x 16
        // pixels from device (256, 176)), so that its edges fall on either
        // side of the tiles' edges.
        for (const int across : {0, 9, 23, 41, 60}) {
            for (const int down : {0, 3, 8, 14}) {
                canvas_test::document doc(false);
                // The other layer's copper in a far corner of the view.
                doc.track(-3500, -2500, -3000, -2500, layer_rows::copper_bottom, 200);
                const int x = int((256 + across - width / 2) / scale);
                const int y = int((176 + down - height / 2) / scale);
                drag_offset = QPoint();
                switch (kind) {
                case 0: doc.track(x, y, x + 600, y + 300, layer_rows::copper_top, 100); break;
                case 1: doc.track(x, y, x + 600, y, layer_rows::copper_top, 700); break;
                case 2: {
                    object_data* track = doc.track(x, y, x + 600, y, layer_rows::copper_top, 100);
                    track->moving = true;
                    track->node2->moving = true;
                    drag_offset = QPoint(700, 1100);
                    break;
                }
                case 3: doc.pad(doc.footprint(), x, y, 1, pad_shape::round, 400, 400); break;
                case 4: doc.pad(doc.footprint(), x, y, 1, pad_shape::rectangle, 500, 300); break;
                case 5: doc.via(x, y, 400); break;
                case 6: doc.text(x, y, "Ag", layer_rows::copper_top, 8); break;
                case 7: doc.text(x, y, "Ag", layer_rows::copper_top, 8, true); break;
                case 8:
                    doc.polygon({QPoint(x, y), QPoint(x + 700, y + 100), QPoint(x + 300, y + 600)});
                    break;
                case 9: doc.ellipse(x, y, 500, 300); break;
                case 10: {
                    doc.text(x, y, "Ag", layer_rows::copper_top, 8)->moving = true;
                    drag_offset = QPoint(-4000, 2500);
                    break;
                }
                default: break;
                }
                doc.scene.rebuild_layer_index();
                canvas_test::hide_frame(doc.view.get());
                canvas_test::show_view(doc.view.get(), width, height);
                canvas_test::centre_at_scale(doc.view.get(), scale);
                auto paint = [&](bool through_engine) {
                    return canvas_test::paint_on(
                        canvas_test::paint_target::image, through_engine, QSize(width, height),
                        [&](QPainter* painter) { doc.scene.draw_document(painter, &matrix); },
                        doc.view->viewport());
                };
                // Twice: what the first paint left in the layer's image
                // would show in the second.
                const QImage reference = paint(true);
                QSet<QRgb> colours;
                for (int py = 0; py < reference.height(); ++py) {
                    for (int px = 0; px < reference.width(); ++px)
                        colours.insert(raw(reference, px, py));
                }
                QVERIFY2(colours.size() >= 3, qPrintable(QString::number(colours.size())));
                for (int round = 0; round < 2; ++round) {
                    const QString difference = first_pixel_difference(paint(false), reference);
                    QVERIFY2(difference.isEmpty(), qPrintable(QString("at +%1 +%2, round %3: %4")
                                                                  .arg(across)
                                                                  .arg(down)
                                                                  .arg(round)
                                                                  .arg(difference)));
                }
            }
        }
    }

private:
    quint8 saved_filled = 0;
    QColor saved_top;
    QColor saved_bottom;
};

}  // namespace

TARNIX_TEST(tst_copper_mix)
#include "tst_copper_mix.moc"
