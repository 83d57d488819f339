// What the painter keeps between paints (paint_caches) changes no pixel:
// through a sequence of zooms in and out, twice, the kept paint is the
// plain full_scan paint at every step, with the bounds as they are and with
// bounds so small that masks, ellipse pixels and layouts go in the middle
// of a paint; reset() between paints and in the middle of one; and the
// full_scan paint lays its texts out anew, so that a stale kept layout
// shows against it.  The least-recently-used order of what is kept is held to a
// table of its own.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "canvas/painter.h"
#include "canvas/painter_caches.h"
#include "canvas/stroke_raster.h"
#include "canvas/view_queries.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <map>
#include <random>

namespace {

constexpr int view_width = 480;
constexpr int view_height = 320;

// A value of lru_keep that takes the bytes it is given.
struct sized {
    std::size_t size = 0;
    std::size_t bytes() const { return size; }
};

// Keeps, finds and trims of lru_keep, one a letter: "k<key><size>" keeps,
// "f<key>" finds, "t<bound>" trims (digits one each).
using lru_steps = QStringList;

// A board of texts of every orientation and size on the top silk, round and
// square pads (some plated through), vias and tracks, spread over the
// picture at a scale of 0.01.
void fill_board(canvas_test::document& doc, unsigned seed)
{
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    const int reach_x = view_width * 50;
    const int reach_y = view_height * 50;
    constexpr char letters[] = {orientation::right, orientation::left, orientation::top,
                                orientation::bottom};
    for (int i = 0; i < 48; ++i) {
        object_data* text = doc.text(uniform(-reach_x, reach_x), uniform(-reach_y, reach_y),
                                     i % 3 == 0 ? "Aij!W7" : QString("R%1").arg(i),
                                     layer_rows::silk_top, uniform(8, 30), i % 4 == 1);
        text->textposition = letters[i % 4];
        text->textmirror = (i / 4) % 2 == 1;
        update_object_geometry(text);
    }
    component_data* part = doc.footprint();
    for (int i = 0; i < 40; ++i) {
        const int size = uniform(3000, 9000);
        doc.pad(part, uniform(-reach_x, reach_x), uniform(-reach_y, reach_y), i + 1,
                i % 3 == 0 ? pad_shape::rectangle : pad_shape::round, size,
                i % 5 == 0 ? size * 2 : size);
    }
    for (int i = 0; i < 20; ++i)
        doc.via(uniform(-reach_x, reach_x), uniform(-reach_y, reach_y), uniform(3000, 8000));
    for (int i = 0; i < 30; ++i) {
        const int x = uniform(-reach_x, reach_x);
        const int y = uniform(-reach_y, reach_y);
        doc.track(x, y, x + uniform(-9000, 9000), y + uniform(-9000, 9000),
                  i % 2 == 0 ? layer_rows::copper_top : layer_rows::copper_bottom,
                  uniform(500, 3000));
    }
    doc.scene.rebuild_layer_index();
}

// The document painted as the view paints it: from what is kept, or by the
// plain walks of the full scan (texts stroked from layouts made anew).
QImage painted(canvas_test::document& doc, const QTransform& matrix, bool full_scan,
               const QSize& size = QSize(view_width, view_height))
{
    doc.make_current();
    doc.scene.full_scan = full_scan;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        doc.scene.draw_document(&painter, &matrix);
    }
    doc.scene.full_scan = false;
    return image;
}

QTransform at_scale(double scale)
{
    return QTransform(scale, 0, 0, scale, view_width / 2 + 0.3, view_height / 2 + 0.3);
}

// The texts of the silk drawn by a kept_text_writer (those it cannot take
// stroked by draw_object_text), the caches reset after half of them when
// reset_midway is set.
QImage texts_through_writer(canvas_test::document& doc, const QTransform& matrix, bool reset_midway)
{
    doc.make_current();
    QImage image(view_width, view_height, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        paint_pen.setColor(layer_table[layer_rows::silk_top].colour);
        kept_text_writer writer(&painter);
        int texts = 0;
        for (object_data* object : doc.scene.objects()) {
            if (object->type != object_type::text)
                continue;
            if (reset_midway && ++texts == 24)
                current_caches().reset();
            const QPoint at = object->text.anchor();
            if (!writer.put(object, matrix, object->text, at.x(), at.y()))
                draw_object_text(object, &painter, matrix, object->text, at.x(), at.y());
        }
    }
    return image;
}

class tst_paint_caches : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { canvas_test::load_factory_state(); }

    void init() { filled = document_style.PCB_pad_via_filled; }
    void cleanup() { document_style.PCB_pad_via_filled = filled; }

    void least_recently_used_go_first_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<lru_steps>("steps");
        QTest::addColumn<QString>("kept");
        QTest::newRow("the oldest goes") << 9 << lru_steps{"ka3", "kb3", "kc3", "kd3"} << "bcd";
        QTest::newRow("a find keeps it")
            << 9 << lru_steps{"ka3", "kb3", "kc3", "fa", "kd3"} << "acd";
        QTest::newRow("the newest found last goes last")
            << 9 << lru_steps{"ka3", "kb3", "kc3", "fc", "fb", "fa", "kd6"} << "ad";
        QTest::newRow("as many go as make room")
            << 9 << lru_steps{"ka3", "kb3", "kc3", "kd9"} << "d";
        QTest::newRow("a key kept again replaces its value")
            << 9 << lru_steps{"ka3", "kb3", "ka5"} << "ab";
        QTest::newRow("larger than the bound: not kept, nothing goes")
            << 9 << lru_steps{"ka3", "kb3", "kc10"} << "ab";
        QTest::newRow("a trim takes the oldest")
            << 9 << lru_steps{"ka3", "kb3", "kc3", "fa", "t4"} << "a";
        QTest::newRow("a trim to nothing") << 9 << lru_steps{"ka3", "kb3", "t0"} << "";
        QTest::newRow("slots taken over keep the order")
            << 6 << lru_steps{"ka3", "kb3", "kc3", "kd3", "fc", "ke3", "kf3"} << "ef";
    }
    void least_recently_used_go_first()
    {
        QFETCH(int, bound);
        QFETCH(lru_steps, steps);
        QFETCH(QString, kept);
        painter_parts::lru_keep<sized> store;
        std::map<quint64, quint64> serials;
        for (const QString& step : steps) {
            const quint64 key = step.size() > 1 ? quint64(step.at(1).unicode()) : 0;
            if (step.at(0) == 'k') {
                const std::size_t size = std::size_t(step.mid(2).toInt());
                const auto* slot = store.keep(key, sized{size}, std::size_t(bound));
                QCOMPARE(slot != nullptr, size <= std::size_t(bound));
                if (slot) {
                    QVERIFY(slot->serial != 0);
                    // Serials are never given twice.
                    for (const auto& [other, serial] : serials)
                        QVERIFY(serial != slot->serial);
                    serials[key] = slot->serial;
                }
            } else if (step.at(0) == 'f') {
                QVERIFY(store.find(key) != nullptr);
            } else {
                store.trim(std::size_t(step.mid(1).toInt()));
            }
            QVERIFY(store.bytes() <= std::size_t(bound));
        }
        QString left;
        std::size_t bytes = 0;
        for (const QChar letter : QString("abcdef")) {
            if (const auto* slot = store.find(letter.unicode())) {
                left += letter;
                bytes += slot->value.size;
                QCOMPARE(slot->serial, serials[letter.unicode()]);
            }
        }
        QCOMPARE(left, kept);
        QCOMPARE(store.bytes(), bytes);
        QCOMPARE(store.size(), std::size_t(kept.size()));
    }

    // Paints that look up the same texts again find every layout they made
    // the paint before, however many were laid out while the table grew; a
    // paint of other texts lets the layouts no longer painted go only once
    // the table is full.
    void layout_table_keeps_what_each_paint_looks_up_data()
    {
        QTest::addColumn<int>("texts");
        QTest::addColumn<int>("bound");
        QTest::newRow("fewer than the first table") << 1000 << (1 << 20);
        QTest::newRow("the table grows during the first paint") << 20000 << (1 << 20);
        QTest::newRow("a board's worth, just within the bound") << 30000 << 32768;
    }
    void layout_table_keeps_what_each_paint_looks_up()
    {
        QFETCH(int, texts);
        QFETCH(int, bound);
        painter_parts::layout_table table;
        table.set_bound(std::size_t(bound));
        // Where each layout was made: it stays there while the table grows.
        std::vector<const painter_parts::text_layout*> made_at(std::size_t(texts) + 1, nullptr);
        for (int paint = 0; paint < 3; ++paint) {
            int made = 0;
            int moved = 0;
            for (int text = 1; text <= texts; ++text) {
                bool added = false;
                painter_parts::text_layout& layout = table.find_or_add(quintptr(text) * 16, added);
                made += added ? 1 : 0;
                if (added) {
                    layout.text = QString::number(text);
                    made_at[std::size_t(text)] = &layout;
                }
            }
            for (int text = 1; text <= texts; ++text) {
                bool added = false;
                const painter_parts::text_layout& layout =
                    table.find_or_add(quintptr(text) * 16, added);
                moved +=
                    &layout != made_at[std::size_t(text)] || layout.text != QString::number(text)
                        ? 1
                        : 0;
            }
            QCOMPARE(made, paint == 0 ? texts : 0);
            QCOMPARE(moved, 0);
        }
        QCOMPARE(table.size(), std::size_t(texts));
        QCOMPARE(table.evictions(), quint64(0));
        // Paints of other texts let these go: the layouts made over to the
        // new texts come empty.
        int stale = 0;
        for (int paint = 0; paint < 3; ++paint) {
            for (int text = 1; text <= texts; ++text) {
                bool added = false;
                painter_parts::text_layout& layout =
                    table.find_or_add(quintptr(texts + text) * 16, added);
                if (added) {
                    stale +=
                        !layout.text.isNull() || !layout.points.isEmpty() || layout.mapping != 0
                            ? 1
                            : 0;
                    layout.text = QStringLiteral("new");
                    layout.mapping = 1;
                }
            }
        }
        QCOMPARE(stale, 0);
        QVERIFY(table.size() <= table.bound());
    }

    // Every kept layout holds the points text_strokes lays its text out to,
    // through layouts shared by text and kind, texts edited to strings laid
    // out before and after, and layouts going and coming back under a small
    // bound; shapes and glyphs no layout shows go.
    void shared_layouts_hold_each_texts_points_data()
    {
        QTest::addColumn<int>("layout_bound");
        QTest::newRow("all kept") << 0;
        QTest::newRow("layouts going and coming back") << 6;
    }
    void shared_layouts_hold_each_texts_points()
    {
        QFETCH(int, layout_bound);
        canvas_test::document doc(false);
        std::mt19937 random(17);
        auto uniform = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        const QStringList strings{"R1", "R12", "AWA", "Aij!W7", "10k", "", " ", "R1 R1", "C7"};
        constexpr char letters[] = {orientation::right, orientation::left, orientation::top,
                                    orientation::bottom};
        QList<object_data*> texts;
        for (int i = 0; i < 40; ++i) {
            object_data* text =
                doc.text(uniform(-9000, 9000), uniform(-6000, 6000), strings[i % strings.size()],
                         layer_rows::silk_top, 8 + 4 * (i % 3), i % 5 == 2);
            text->textposition = letters[i % 4];
            text->italic = i % 7 == 3 ? 1 : 0;
            update_object_geometry(text);
            texts.append(text);
        }
        doc.make_current();
        paint_caches& caches = doc.view->caches();
        if (layout_bound > 0)
            caches.set_layout_bound(std::size_t(layout_bound));
        for (int round = 0; round < 6; ++round) {
            for (object_data* text : texts) {
                if (uniform(0, 3) == 0)
                    text->text = strings[uniform(0, int(strings.size()) - 1)];
                const painter_parts::text_layout& layout =
                    painter_parts::laid_out(text, text->text);
                QVector<QPoint> dots, segments;
                text_strokes(text, text->text, 0, 0, dots, segments);
                std::vector<QPoint> points(std::size_t(layout.points.size()));
                layout.points.copy_to(points.data());
                QCOMPARE(layout.dot_count, int(dots.size()));
                QCOMPARE(QVector<QPoint>(points.cbegin(), points.cend()), dots + segments);
            }
            QVERIFY(caches.kept().shared_layouts.size() <= caches.layout_count());
        }
        caches.reset();
        QCOMPARE(caches.kept().shared_layouts.size(), std::size_t(0));
        QCOMPARE(caches.kept().shared_layouts.glyph_count(), std::size_t(0));
    }

    // Ten wheel steps in from a fit-like zoom (hairline texts, pads of a
    // few pixels) to wide pens and large pads, ten out, and all again: the
    // kept paint is the full scan at every step, within every bound.
    void zoom_sequence_paints_as_the_full_scan_data()
    {
        QTest::addColumn<bool>("pads_filled");
        QTest::addColumn<int>("mask_bound");
        QTest::addColumn<int>("layout_bound");
        // The bytes of the stroke shapes; 0 as the program keeps them.
        QTest::addColumn<int>("shape_limit");
        // The scale of the first step.
        QTest::addColumn<double>("first_scale");
        QTest::newRow("bounds of the window") << true << 0 << 0 << 0 << 0.004;
        QTest::newRow("bounds of the window, draft") << false << 0 << 0 << 0 << 0.004;
        QTest::newRow("masks and pads evicted mid-paint") << true << (24 << 10) << 0 << 0 << 0.004;
        QTest::newRow("layouts evicted mid-paint") << true << 0 << 8 << 0 << 0.004;
        QTest::newRow("stroke shapes evicted mid-paint") << true << 0 << 0 << 2048 << 0.004;
        QTest::newRow("everything evicted mid-paint") << true << (6 << 10) << 2 << 1024 << 0.004;
        // Strokes of a few hundred up to thousands of pixels, their shapes
        // drawn in many bands and cut by the window's sides.
        QTest::newRow("close up, strokes wider than the window") << true << 0 << 0 << 0 << 0.03;
    }
    void zoom_sequence_paints_as_the_full_scan()
    {
        QFETCH(bool, pads_filled);
        QFETCH(int, mask_bound);
        QFETCH(int, layout_bound);
        QFETCH(int, shape_limit);
        QFETCH(double, first_scale);
        document_style.PCB_pad_via_filled = pads_filled ? 1 : 0;
        canvas_test::document doc(false);
        fill_board(doc, 5);
        paint_caches& caches = doc.view->caches();
        caches.set_mask_bound(std::size_t(mask_bound));
        if (layout_bound > 0)
            caches.set_layout_bound(std::size_t(layout_bound));
        stroke_shapes& shapes = caches.kept().shapes;
        if (shape_limit > 0)
            shapes.limit = std::size_t(shape_limit);
        std::size_t shapes_drawn = 0;
        const bool evicting = mask_bound > 0 || layout_bound > 0;
        quint64 paints_evicting = 0;
        for (int round = 0; round < 2; ++round) {
            double scale = first_scale;
            for (int step = 0; step <= 20; ++step) {
                const QTransform matrix = at_scale(scale);
                const quint64 before = caches.evictions();
                const QImage kept = painted(doc, matrix, false);
                paints_evicting += caches.evictions() > before ? 1 : 0;
                QVERIFY2(kept == painted(doc, matrix, true),
                         qPrintable(QString("round %1, scale %2").arg(round).arg(scale)));
                QVERIFY(caches.mask_bytes() <= caches.mask_bound());
                QVERIFY(caches.ellipse_bytes() <= caches.mask_bound() / 16);
                QVERIFY(caches.layout_count() <= caches.layout_bound());
                QVERIFY(shapes.bytes() <= shapes.limit);
                scale = step < 10 ? scale * 1.25 : scale / 1.25;
            }
            if (round == 0)
                shapes_drawn = shapes.statistics().drawn;
        }
        if (evicting)
            QVERIFY(paints_evicting > 4);
        // The second round draws again the shapes evicted.
        if (shape_limit > 0)
            QVERIFY(shapes.statistics().drawn > shapes_drawn);
    }

    // A text close up, whole in a large picture: the shapes of its strokes
    // are too large for one image and are drawn in bands of rows, which
    // come out as the whole stroke would.
    void large_strokes_paint_as_the_full_scan_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("letter");
        QTest::addColumn<double>("scale");
        QTest::newRow("long diagonals") << "X" << 20 << false << 0 << 0.08;
        QTest::newRow("bold curves") << "8" << 16 << true << 0 << 0.09;
        QTest::newRow("dots and strokes, upright") << "i!" << 24 << false << 2 << 0.06;
        QTest::newRow("turned round") << "XK" << 12 << false << 1 << 0.08;
    }
    void large_strokes_paint_as_the_full_scan()
    {
        QFETCH(QString, text);
        QFETCH(int, height);
        QFETCH(bool, bold);
        QFETCH(int, letter);
        QFETCH(double, scale);
        canvas_test::document doc(false);
        object_data* object = doc.text(0, 0, text, layer_rows::silk_top, height, bold);
        constexpr char letters[] = {orientation::right, orientation::left, orientation::top};
        object->textposition = letters[letter];
        update_object_geometry(object);
        doc.scene.rebuild_layer_index();
        const QSize size(1600, 1400);
        // The text's box in the middle of the picture.
        const QRectF box = object_rect(object);
        const QTransform matrix(scale, 0, 0, scale, size.width() / 2 - box.center().x() * scale,
                                size.height() / 2 - box.center().y() * scale);
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(matrix.mapRect(box)));
        const QImage plain = painted(doc, matrix, true, size);
        for (int round = 0; round < 2; ++round)
            QCOMPARE(painted(doc, matrix, false, size), plain);
        QVERIFY(doc.view->caches().kept().shapes.statistics().drawn > 0);
    }

    // reset() frees what is kept and changes no pixel, between paints and in
    // the middle of one, where texts put before it wait for their union.
    void reset_changes_no_pixel_data()
    {
        QTest::addColumn<bool>("midway");
        QTest::newRow("between paints") << false;
        QTest::newRow("in the middle of a paint") << true;
    }
    void reset_changes_no_pixel()
    {
        QFETCH(bool, midway);
        document_style.PCB_pad_via_filled = 1;
        canvas_test::document doc(false);
        fill_board(doc, 9);
        paint_caches& caches = doc.view->caches();
        for (const double scale : {0.006, 0.03}) {
            const QTransform matrix = at_scale(scale);
            const QImage plain = painted(doc, matrix, true);
            QCOMPARE(painted(doc, matrix, false), plain);
            QVERIFY(caches.layout_count() > 0);
            if (!midway) {
                hit_object(doc.scene.objects().first(), 0, 0);
                QVERIFY(!caches.hit_image.isNull());
                caches.reset();
                QCOMPARE(caches.mask_bytes(), std::size_t(0));
                QCOMPARE(caches.ellipse_bytes(), std::size_t(0));
                QCOMPARE(caches.layout_count(), std::size_t(0));
                QVERIFY(caches.hit_image.isNull());
                QCOMPARE(painted(doc, matrix, false), plain);
                continue;
            }
            caches.reuse_pixels = false;
            const QImage stroked = texts_through_writer(doc, matrix, false);
            caches.reuse_pixels = true;
            QCOMPARE(texts_through_writer(doc, matrix, false), stroked);
            // The masks of the first half go while their texts wait.
            QCOMPARE(texts_through_writer(doc, matrix, true), stroked);
            QCOMPARE(texts_through_writer(doc, matrix, false), stroked);
            QCOMPARE(painted(doc, matrix, false), plain);
        }
    }

    // A kept layout gone stale (here moved by hand) shows against the full
    // scan, which lays its texts out anew, until the caches are reset.
    void full_scan_sees_a_stale_layout_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("hairlines") << 0.006;
        QTest::newRow("wide pens, from masks") << 0.03;
    }
    void full_scan_sees_a_stale_layout()
    {
        QFETCH(double, scale);
        canvas_test::document doc(false);
        QList<object_data*> texts;
        for (int i = 0; i < 6; ++i)
            texts.append(doc.text(-6000 + 2200 * i, 1500 * (i % 3), "AWA", layer_rows::silk_top,
                                  10 + 4 * i, i % 2 == 1));
        doc.scene.rebuild_layer_index();
        const QTransform matrix = at_scale(scale);
        const QImage fresh = painted(doc, matrix, true);
        QCOMPARE(painted(doc, matrix, false), fresh);
        paint_caches& caches = doc.view->caches();
        for (object_data* text : texts) {
            bool added = true;
            painter_parts::text_layout& layout =
                caches.kept().text_layouts.find_or_add(reinterpret_cast<quintptr>(text), added);
            QVERIFY(!added);
            for (painter_parts::layout_char& c : layout.points.chars())
                c.origin += QPoint(900, 0);
            layout.bounds.translate(900, 0);
            layout.mapping = 0;
        }
        QVERIFY(painted(doc, matrix, false) != fresh);
        QCOMPARE(painted(doc, matrix, true), fresh);
        caches.reset();
        QCOMPARE(painted(doc, matrix, false), fresh);
    }

private:
    quint8 filled = 0;
};

}  // namespace

TARNIX_TEST(tst_paint_caches)
#include "tst_paint_caches.moc"
