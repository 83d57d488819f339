// Texts drawn onto pixels go out with all their hairline dots and strokes in
// one call each, a layer's texts gathered by pen width, from layouts kept
// between paints: the image is the same pixel for pixel as drawing them one
// by one, at every zoom (hairlines when small, wide pens when large), in
// every orientation, bold, italic and mirrored, on boards and sheets, on
// every kind of target, and after each change of what a layout is made from.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "canvas/painter.h"
#include "canvas/painter_caches.h"
#include "canvas/stroke_raster.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vector_font.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>
#include <iterator>
#include <random>

namespace {

constexpr int view_width = 600;
constexpr int view_height = 400;

// The text stroke by stroke, each dot and line in a call of its own.
void draw_one_by_one(const object_data* text, QPainter* painter, const QTransform& matrix)
{
    text_strokes(text, text->text, text->text.anchor().x(), text->text.anchor().y(), stroke_dots,
                 stroke_segments);
    const int w =
        truncate_to_int(60.0 * text->text_height * matrix.m11() * (text->bold ? 2.6 : 1.8));
    paint_pen.setWidth(w > 2 ? w : 0);
    painter->setPen(paint_pen);
    for (const QPoint& p : stroke_dots)
        painter->drawPoint(device_point(matrix, p));
    for (int i = 0; i + 1 < stroke_segments.size(); i += 2)
        painter->drawLine(device_point(matrix, stroke_segments.at(i)),
                          device_point(matrix, stroke_segments.at(i + 1)));
}

QImage blank()
{
    QImage image(view_width, view_height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

void prepare_text_painter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setWorldMatrixEnabled(false);
}

constexpr char letters[] = {orientation::right, orientation::left, orientation::top,
                            orientation::bottom};

// Whether the text, stroked whole one stroke at a time into the 7 x 7
// window of a hit test around (x, y) at current_view's zoom, sets a pixel.
bool stroked_into_hit_window(const object_data* text, int x, int y)
{
    const QTransform view = current_view->transform();
    QTransform matrix = view;
    matrix.translate(-x, -y);
    matrix.translate(4.0 / view.m11(), 4.0 / view.m11());
    QImage window(7, 7, QImage::Format_RGB32);
    window.fill(Qt::black);
    {
        QPainter painter(&window);
        prepare_text_painter(painter);
        paint_pen.setColor(Qt::white);
        draw_one_by_one(text, &painter, matrix);
    }
    QImage none(7, 7, QImage::Format_RGB32);
    none.fill(Qt::black);
    return window != none;
}

// The texts of text_field: a few with dots (i j ! ? : ; .), the rest without.
QString mixed_name(int i) { return i % 3 == 0 ? "Aij!?:;.Wx7%" : "R12 10k"; }

// Count texts named by name(i), of every orientation, mirrored or not, bold
// or not, italic or not, of heights 8 to 30, on the top silk of the
// document, scattered over the picture at the scale (some reaching over its
// edge).
QList<object_data*> text_field(canvas_test::document& doc, double scale, unsigned seed,
                               int count = 64, QString (*name)(int) = mixed_name)
{
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    const int reach_x = static_cast<int>(view_width / 2 / scale);
    const int reach_y = static_cast<int>(view_height / 2 / scale);
    QList<object_data*> texts;
    for (int i = 0; i < count; ++i) {
        object_data* text =
            doc.text(uniform(-reach_x, reach_x), uniform(-reach_y, reach_y), name(i),
                     layer_rows::silk_top, uniform(8, 30), (i / 2) % 2 == 1);
        text->textposition = letters[i % 4];
        text->textmirror = (i / 4) % 2 == 1;
        text->italic = (i / 8) % 2 == 1;
        update_object_geometry(text);
        texts.append(text);
    }
    return texts;
}

// Idents and values, without dots: at a board's fit zoom most are a few
// pixels and their strokes a pixel or two long.
QString part_name(int i)
{
    static const QStringList values = {"10k", "4k7", "100n", "BC847", "1M"};
    return i % 2 == 0 ? QString("R%1").arg(i) : values.at(i % values.size());
}

// The scene area of the view through the matrix, the layer's clip.
QRect view_clip(const QTransform& matrix)
{
    return matrix.inverted().mapRect(QRect(0, 0, view_width, view_height)).adjusted(-1, -1, 1, 1);
}

// The layer painted through the document painter, on the target.
QImage layer_on(canvas_test::paint_target target, canvas_test::document& doc,
                const QTransform& matrix)
{
    canvas_test::painted_widget widget;
    widget.resize(view_width, view_height);
    const QRect clip = view_clip(matrix);
    const std::function<void(QPainter*)> draw = [&](QPainter* painter) {
        prepare_text_painter(*painter);
        doc.scene.draw_layer(painter, &matrix, clip, true, layer_rows::silk_top);
    };
    widget.paint = draw;
    return canvas_test::paint_on(target, false, QSize(view_width, view_height), draw, &widget);
}

// The texts one by one, stroke by stroke, on the target: those the layer
// draws, whose boxes meet the view (the image kinds reach a little beyond
// it, where a text the layer leaves out may set pixels).
QImage one_by_one_on(canvas_test::paint_target target, const QList<object_data*>& texts,
                     const QTransform& matrix)
{
    canvas_test::painted_widget widget;
    widget.resize(view_width, view_height);
    const QRect clip = view_clip(matrix);
    const std::function<void(QPainter*)> draw = [&](QPainter* painter) {
        prepare_text_painter(*painter);
        paint_pen.setColor(layer_table[layer_rows::silk_top].colour);
        for (const object_data* text : texts) {
            if (text->bbox.intersects(clip))
                draw_one_by_one(text, painter, matrix);
        }
    };
    widget.paint = draw;
    return canvas_test::paint_on(target, false, QSize(view_width, view_height), draw, &widget);
}

// The whole document painted onto an image, its texts of wide pens from
// the masks kept (kept) or stroked anew by the plain walks of the whole
// document (full_scan).
QImage document_on(canvas_test::document& doc, const QTransform& matrix, bool kept)
{
    doc.make_current();
    current_caches().reuse_pixels = kept;
    doc.scene.full_scan = !kept;
    QImage image = blank();
    {
        QPainter painter(&image);
        prepare_text_painter(painter);
        doc.scene.draw_document(&painter, &matrix);
    }
    doc.scene.full_scan = false;
    current_caches().reuse_pixels = true;
    return image;
}

// Puts back what a test changed of the program's own state.
struct restore_state {
    const char_glyph* own = vector_font.value('A', nullptr);
    char_glyph original = own ? *own : char_glyph();
    QColor silk = layer_table[layer_rows::silk_top].colour;
    quint8 filled = document_style.PCB_pad_via_filled;
    quint8 highlight = net_highlight;
    std::size_t shapes = current_caches().kept().shapes.limit;
    ~restore_state()
    {
        if (own != nullptr)
            *vector_font.value('A') = original;
        vector_font_changed();
        layer_table[layer_rows::silk_top].colour = silk;
        document_style.PCB_pad_via_filled = filled;
        net_highlight = highlight;
        current_caches().reuse_pixels = true;
        current_caches().kept().shapes.limit = shapes;
        current_caches().set_mask_bound(0);
        drag_offset = QPoint(0, 0);
    }
};

class tst_text_batches : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { canvas_test::load_factory_state(); }

    void texts_paint_as_stroke_by_stroke_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("mirrored");
        // Texts of height 10 have hairline strokes below a scale of about
        // 0.0028 (0.0019 bold), wide pens above; the texts here are 10 to
        // 19 high, so at the medium zoom they have both.
        for (const bool schematic : {false, true}) {
            for (const auto& zoom : canvas_test::paint_zooms) {
                const char* kind = schematic ? "sheet" : "board";
                QTest::addRow("%s, %s", kind, zoom.name)
                    << schematic << zoom.scale << false << false << false;
                QTest::addRow("%s, %s, bold italic", kind, zoom.name)
                    << schematic << zoom.scale << true << true << false;
                QTest::addRow("%s, %s, mirrored", kind, zoom.name)
                    << schematic << zoom.scale << false << false << true;
                QTest::addRow("%s, %s, bold italic mirrored", kind, zoom.name)
                    << schematic << zoom.scale << true << true << true;
            }
        }
    }
    void texts_paint_as_stroke_by_stroke()
    {
        QFETCH(bool, schematic);
        QFETCH(double, scale);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, mirrored);
        canvas_test::document doc(schematic);
        const QTransform matrix(scale, 0, 0, scale, view_width / 2, view_height / 2);
        // One text per orientation, with dots (i j ! ? : ; .) and strokes
        // of every direction, a little off the grid of whole pixels.
        const char letters[] = {orientation::right, orientation::left, orientation::top,
                                orientation::bottom};
        QList<object_data*> texts;
        const int step = static_cast<int>(view_height / 5 / scale);
        for (int i = 0; i < 4; ++i) {
            object_data* text = doc.text(static_cast<int>(-view_width / 3 / scale) + 37 * i,
                                         (i - 2) * step + 13 * i, "Aij!?:;.Wx7%",
                                         layer_rows::silk_top, 10 + 3 * i, bold);
            text->textposition = letters[i];
            text->italic = italic ? 1 : 0;
            text->textmirror = mirrored ? 1 : 0;
            update_object_geometry(text);
            texts.append(text);
        }

        paint_pen.setColor(Qt::white);
        QImage batched = blank();
        QImage single = blank();
        {
            QPainter painter(&batched);
            prepare_text_painter(painter);
            for (object_data* text : texts)
                paint_object(text, &painter, &matrix);
        }
        {
            QPainter painter(&single);
            prepare_text_painter(painter);
            for (object_data* text : texts)
                draw_one_by_one(text, &painter, matrix);
        }
        QCOMPARE(batched, single);
        QVERIFY(batched != blank());
    }

    // A layer of texts of every orientation, mirror, weight, slant and
    // height, gathered by pen width, on every kind of target.
    void layer_of_texts_paints_as_one_by_one_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("target");
        // Farther out than fit, most texts are a few pixels, their strokes
        // no longer than a pixel or two and so across, down or at 45
        // degrees.
        QList<canvas_test::named_zoom> zooms(std::begin(canvas_test::paint_zooms),
                                             std::end(canvas_test::paint_zooms));
        zooms.append({"far", 0.0004});
        for (const bool schematic : {false, true}) {
            for (const auto& zoom : zooms) {
                for (const auto& target : canvas_test::paint_targets)
                    QTest::addRow("%s, %s, %s", schematic ? "sheet" : "board", zoom.name,
                                  target.name)
                        << schematic << zoom.scale << int(target.kind);
            }
        }
    }
    void layer_of_texts_paints_as_one_by_one()
    {
        QFETCH(bool, schematic);
        QFETCH(double, scale);
        QFETCH(int, target);
        canvas_test::document doc(schematic);
        const QList<object_data*> texts = text_field(doc, scale, 7);
        doc.scene.rebuild_layer_index();
        const QTransform matrix(scale, 0, 0, scale, view_width / 2, view_height / 2);
        const auto kind = canvas_test::paint_target(target);
        const QImage batched = layer_on(kind, doc, matrix);
        const QImage single = one_by_one_on(kind, texts, matrix);
        QCOMPARE(batched, single);
        QVERIFY(single != one_by_one_on(kind, {}, matrix));
        // Painted again from the layouts kept.
        QCOMPARE(layer_on(kind, doc, matrix), single);
    }

    // Hundreds of texts a few pixels high, as a large board shows them at
    // fit zoom, most of them set from masks made straight from their pixels.
    void tiny_texts_paint_as_one_by_one_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("target");
        for (const bool schematic : {false, true}) {
            for (const double scale : {0.00015, 0.0004}) {
                for (const auto& target : canvas_test::paint_targets)
                    QTest::addRow("%s, %g, %s", schematic ? "sheet" : "board", scale, target.name)
                        << schematic << scale << int(target.kind);
            }
        }
    }
    void tiny_texts_paint_as_one_by_one()
    {
        QFETCH(bool, schematic);
        QFETCH(double, scale);
        QFETCH(int, target);
        canvas_test::document doc(schematic);
        const QList<object_data*> texts = text_field(doc, scale, 11, 400, part_name);
        doc.scene.rebuild_layer_index();
        const QTransform matrix(scale, 0, 0, scale, view_width / 2 + 0.3, view_height / 2 - 0.4);
        const auto kind = canvas_test::paint_target(target);
        const QImage single = one_by_one_on(kind, texts, matrix);
        QCOMPARE(layer_on(kind, doc, matrix), single);
        // Painted again from the masks kept.
        QCOMPARE(layer_on(kind, doc, matrix), single);
    }

    // Each change of what a text is laid out from shows at the next paint.
    void changed_texts_paint_anew_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("text") << 0;
        QTest::newRow("text edited in place") << 1;
        QTest::newRow("height") << 2;
        QTest::newRow("orientation") << 3;
        QTest::newRow("mirror") << 4;
        QTest::newRow("italic") << 5;
        QTest::newRow("bold") << 6;
        QTest::newRow("anchor") << 7;
        QTest::newRow("glyph of the font") << 8;
        QTest::newRow("another object at the address") << 9;
    }
    void changed_texts_paint_anew()
    {
        QFETCH(int, change);
        canvas_test::document doc(false);
        const double scale = 0.02;
        const QTransform matrix(scale, 0, 0, scale, view_width / 2, view_height / 2);
        object_data* text = doc.text(-12000, 3000, "AB", layer_rows::silk_top, 10, false);
        doc.scene.rebuild_layer_index();
        layer_on(canvas_test::paint_target::image, doc, matrix);

        struct restore_glyph {
            const char_glyph* own = vector_font.value('A', nullptr);
            char_glyph original = own ? *own : char_glyph();
            ~restore_glyph()
            {
                if (own != nullptr)
                    *vector_font.value('A') = original;
                vector_font_changed();
            }
        } restore;
        switch (change) {
        case 0: text->text = "BA"; break;
        case 1: text->text.edit()[0] = QChar('W'); break;
        case 2: text->text_height = 14; break;
        case 3: text->textposition = orientation::top; break;
        case 4: text->textmirror = true; break;
        case 5: text->italic = true; break;
        case 6: text->bold = true; break;
        case 7: text->point1 += QPoint(7000, -3000); break;
        case 8: {
            QVERIFY(vector_font.value('A', nullptr) != nullptr);
            char_glyph* glyph = vector_font.value('A');
            glyph->lines.append(glyph_line{0, 0, 4, -10});
            glyph->points.append(glyph_point{2, -14});
            vector_font_changed();
            break;
        }
        case 9: {
            // The text goes, and a text of another height and orientation
            // but the same content may take its place in memory.
            doc.scene.remove_object(text);
            delete text;
            text = doc.text(-12000, 3000, "AB", layer_rows::silk_top, 20, false);
            text->textposition = orientation::bottom;
            break;
        }
        }
        update_object_geometry(text);
        doc.scene.rebuild_layer_index();
        QCOMPARE(layer_on(canvas_test::paint_target::image, doc, matrix),
                 one_by_one_on(canvas_test::paint_target::image, {text}, matrix));
    }

    // Texts of wide pens come from the pixels kept of the last paint of the
    // same strokes: every change of what a text, its pen or the view look
    // like shows at the next paint as stroking anew draws it, on silk and
    // on copper (filled, and in draft mixed through the copper image), with
    // a second text of the same content sharing what is kept.
    void kept_texts_follow_every_change_data()
    {
        QTest::addColumn<bool>("draft");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("change");
        const char* const changes[] = {"text edited",
                                       "moved a fraction of a pixel",
                                       "moved by whole pixels",
                                       "rotated",
                                       "mirrored",
                                       "bold (only the pen changes)",
                                       "italic",
                                       "height",
                                       "layer changed",
                                       "selected",
                                       "unselected",
                                       "highlighted",
                                       "layer colour changed",
                                       "zoom",
                                       "pan across by a fraction of a pixel",
                                       "pan across by whole pixels",
                                       "glyph of the font edited",
                                       "edited and edited back",
                                       "pan down by a fraction of a pixel",
                                       "pan down by whole pixels",
                                       "dragged by a fraction of a pixel",
                                       "dragged by whole pixels"};
        // At 0.02 the texts have wide pens, at 0.002 hairlines.
        for (const double scale : {0.02, 0.002}) {
            for (const bool draft : {false, true}) {
                for (int change = 0; change < int(std::size(changes)); ++change)
                    QTest::addRow("%s, %s, %s", scale < 0.01 ? "hairline" : "wide",
                                  draft ? "draft" : "filled", changes[change])
                        << draft << scale << change;
            }
        }
    }
    void kept_texts_follow_every_change()
    {
        QFETCH(bool, draft);
        QFETCH(double, scale);
        QFETCH(int, change);
        restore_state restore;
        document_style.PCB_pad_via_filled = draft ? 0 : 1;
        canvas_test::document doc(false);
        QTransform matrix(scale, 0, 0, scale, view_width / 2 + 0.3, view_height / 2 + 0.3);
        object_data* text = doc.text(-12000, 3000, "Aij!", layer_rows::silk_top, 10, false);
        doc.text(-12000, -6000, "Aij!", layer_rows::silk_top, 10, false);
        object_data* copper = doc.text(2000, 3000, "Aij!", layer_rows::copper_top, 10, false);
        doc.wire(doc.node(0, 5000), doc.node(9000, -3000), layer_rows::copper_bottom, 2000);
        if (change == 10)
            text->selected = copper->selected = 1;
        doc.scene.rebuild_layer_index();
        const QImage before = document_on(doc, matrix, true);
        QCOMPARE(before, document_on(doc, matrix, false));

        for (object_data* t : {text, copper}) {
            switch (change) {
            case 0: t->text = "Aij?"; break;
            case 1: t->point1 += QPoint(13, 0); break;
            case 2: t->point1 += QPoint(250, -100); break;
            case 3: t->textposition = orientation::top; break;
            case 4: t->textmirror = true; break;
            case 5: t->bold = true; break;
            case 6: t->italic = true; break;
            case 7: t->text_height = 12; break;
            case 8:
                t->layerfrom = t->layerto =
                    t == text ? layer_rows::silk_bottom : layer_rows::copper_bottom;
                break;
            case 9: t->selected = 1; break;
            case 10: t->selected = 0; break;
            case 11:
                net_highlight = 1;
                t->highlighted = 1;
                break;
            case 17:
                t->text = "Wij!";
                update_object_geometry(t);
                doc.scene.rebuild_layer_index();
                QCOMPARE(document_on(doc, matrix, true), document_on(doc, matrix, false));
                t->text = "Aij!";
                break;
            default: break;
            }
            update_object_geometry(t);
        }
        switch (change) {
        case 12: layer_table[layer_rows::silk_top].colour = QColor(40, 200, 90); break;
        case 13:
            matrix = QTransform(scale * 1.05, 0, 0, scale * 1.05, view_width / 2 + 0.3,
                                view_height / 2 + 0.3);
            break;
        case 14: matrix.translate(0.5 / scale, 0); break;
        case 15: matrix.translate(7 / scale, 0); break;
        case 18: matrix.translate(0, 0.25 / scale); break;
        case 19: matrix.translate(0, -3 / scale); break;
        case 20:
        case 21:
            // Dragged with the selection: drawn in the selection colour at
            // the drag offset.
            for (object_data* t : {text, copper})
                t->selected = t->moving = 1;
            drag_offset = change == 20 ? QPoint(13, -7) : QPoint(250, -100);
            break;
        case 16: {
            QVERIFY(vector_font.value('A', nullptr) != nullptr);
            char_glyph* glyph = vector_font.value('A');
            glyph->lines.append(glyph_line{0, 0, 4, -10});
            vector_font_changed();
            for (object_data* t : {text, copper})
                update_object_geometry(t);
            break;
        }
        default: break;
        }
        doc.scene.rebuild_layer_index();
        const QImage after = document_on(doc, matrix, true);
        QCOMPARE(after, document_on(doc, matrix, false));
        // A hairline may look the same after a small change.
        if (scale > 0.01)
            QCOMPARE(after == before, change == 17);
    }

    // A highlighted text between two plain ones that overlap it: each lies
    // over the ones before it in the list, as drawn one by one.
    void kept_texts_keep_their_order_around_highlighted_ones()
    {
        restore_state restore;
        net_highlight = 1;
        canvas_test::document doc(false);
        const QTransform matrix(0.02, 0, 0, 0.02, view_width / 2 + 0.3, view_height / 2 + 0.3);
        doc.text(-12000, 3000, "WWW", layer_rows::silk_top, 10, true);
        doc.text(-11000, 3500, "WWW", layer_rows::silk_top, 10, true)->highlighted = 1;
        doc.text(-10000, 4000, "WWW", layer_rows::silk_top, 10, true);
        doc.scene.rebuild_layer_index();
        for (int round = 0; round < 2; ++round)
            QCOMPARE(document_on(doc, matrix, true), document_on(doc, matrix, false));
    }

    // Two documents with texts of the same content, painted in turn: each
    // shows its own texts.
    void kept_texts_of_two_documents()
    {
        restore_state restore;
        const QTransform matrix(0.02, 0, 0, 0.02, view_width / 2 + 0.3, view_height / 2 + 0.3);
        canvas_test::document first(false);
        first.text(-12000, 3000, "Aij!", layer_rows::silk_top, 10, false);
        first.scene.rebuild_layer_index();
        canvas_test::document second(false);
        object_data* text = second.text(-12000, 3000, "Aij!", layer_rows::silk_top, 10, true);
        text->textposition = orientation::bottom;
        update_object_geometry(text);
        second.scene.rebuild_layer_index();
        for (int round = 0; round < 2; ++round) {
            const QImage one = document_on(first, matrix, true);
            QCOMPARE(one, document_on(first, matrix, false));
            const QImage two = document_on(second, matrix, true);
            QCOMPARE(two, document_on(second, matrix, false));
            QVERIFY(one != two);
        }
    }

    // A click hits a text where stroking the whole text into the hit
    // window sets a pixel: over a grid of points across texts of every
    // orientation, mirrored or not, italic or not, with hairlines and with
    // wide pens, the masks kept or not.
    void texts_hit_where_their_strokes_lie_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("kept");
        for (const double scale : {0.0012, 0.008, 0.02}) {
            for (const bool kept : {true, false})
                QTest::addRow("scale %g, %s", scale, kept ? "masks kept" : "stroked")
                    << scale << kept;
        }
    }
    void texts_hit_where_their_strokes_lie()
    {
        QFETCH(double, scale);
        QFETCH(bool, kept);
        restore_state restore;
        canvas_test::document doc(false);
        const QList<object_data*> texts = text_field(doc, scale, 3).mid(0, 16);
        doc.scene.rebuild_layer_index();
        doc.make_current();
        canvas_test::centre_at_scale(doc.view.get(), scale);
        current_caches().reuse_pixels = kept;
        int hits = 0;
        int probes = 0;
        for (const object_data* text : texts) {
            const QRect box = text->bbox.adjusted(-1000, -1000, 1000, 1000);
            for (int i = 0; i <= 8; ++i) {
                for (int j = 0; j <= 4; ++j) {
                    const int x = box.left() + int(qint64(box.width()) * i / 8) + 7 * j;
                    const int y = box.top() + int(qint64(box.height()) * j / 4) + 3 * i;
                    const bool hit = stroked_into_hit_window(text, x, y);
                    QVERIFY2(hit_object(const_cast<object_data*>(text), x, y) == hit,
                             qPrintable(QString("%1 at %2, %3").arg(text->text).arg(x).arg(y)));
                    hits += hit ? 1 : 0;
                    ++probes;
                }
            }
        }
        QVERIFY(hits > probes / 10);
        QVERIFY(hits < probes);
    }

    // The same texts, some reaching over the edges, painted into a picture
    // of one size and then of another at the same zoom: each shows what
    // stroking anew draws in it.
    void kept_texts_in_pictures_of_other_sizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wider") << QSize(view_width + 130, view_height);
        QTest::newRow("narrower") << QSize(view_width - 70, view_height);
        QTest::newRow("taller") << QSize(view_width, view_height + 90);
        QTest::newRow("shorter") << QSize(view_width, view_height - 50);
    }
    void kept_texts_in_pictures_of_other_sizes()
    {
        QFETCH(QSize, size);
        restore_state restore;
        canvas_test::document doc(false);
        const QList<object_data*> texts = text_field(doc, 0.008, 5);
        doc.scene.rebuild_layer_index();
        const QSize first(view_width, view_height);
        const QTransform matrix(0.008, 0, 0, 0.008, view_width / 2, view_height / 2);
        // Every text of both pictures is drawn in each.
        const QRect clip = matrix.inverted()
                               .mapRect(QRect(QPoint(0, 0), first.expandedTo(size)))
                               .adjusted(-1, -1, 1, 1);
        const auto paint = [&](const QSize& picture, bool kept) {
            doc.make_current();
            current_caches().reuse_pixels = kept;
            QImage image(picture, QImage::Format_RGB32);
            image.fill(Qt::black);
            {
                QPainter painter(&image);
                prepare_text_painter(painter);
                doc.scene.draw_layer(&painter, &matrix, clip, true, layer_rows::silk_top);
            }
            current_caches().reuse_pixels = true;
            return image;
        };
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(paint(first, true), paint(first, false));
            QCOMPARE(paint(size, true), paint(size, false));
        }
    }

    // Wheel steps in and out about the centre, twice, each zoom painted
    // from the masks and shapes kept as stroking anew paints it, while what
    // is kept stays as the program keeps it, its shapes are evicted one
    // after another, or its masks are.
    void kept_texts_through_a_wheel_zoom_data()
    {
        // The bounds in bytes; 0 as the program keeps them.
        QTest::addColumn<std::size_t>("shape_limit");
        QTest::addColumn<std::size_t>("mask_limit");
        QTest::newRow("as kept") << std::size_t(0) << std::size_t(0);
        QTest::newRow("shapes evicted") << std::size_t(4096) << std::size_t(0);
        QTest::newRow("masks evicted") << std::size_t(0) << std::size_t(64 << 10);
    }
    void kept_texts_through_a_wheel_zoom()
    {
        QFETCH(std::size_t, shape_limit);
        QFETCH(std::size_t, mask_limit);
        restore_state restore;
        canvas_test::document doc(false);
        doc.make_current();
        stroke_shapes& shapes = current_caches().kept().shapes;
        shapes.clear();
        if (shape_limit != 0)
            shapes.limit = shape_limit;
        current_caches().set_mask_bound(mask_limit);
        const QList<object_data*> texts = text_field(doc, 0.004, 13, 96);
        doc.scene.rebuild_layer_index();
        double scale = 0.002;
        for (int step = 0; step < 40; ++step) {
            scale *= (step / 10) % 2 == 0 ? 1.25 : 0.8;
            const QTransform matrix(scale, 0, 0, scale, view_width / 2 + 0.37,
                                    view_height / 2 - 0.21);
            QVERIFY2(layer_on(canvas_test::paint_target::image, doc, matrix)
                         == one_by_one_on(canvas_test::paint_target::image, texts, matrix),
                     qPrintable(QString("step %1, scale %2").arg(step).arg(scale)));
            doc.make_current();
            QVERIFY(current_caches().kept().shapes.bytes() <= current_caches().kept().shapes.limit);
        }
    }

    // What is kept stays within its bound, the least recently used shapes
    // and masks going when a new one would pass it, and the picture stays
    // the same: a layer's texts are stroked from their kept shapes, the
    // texts drawn one by one from theirs or from masks.
    void kept_texts_stay_within_their_limit()
    {
        restore_state restore;
        canvas_test::document doc(false);
        const QList<object_data*> texts = text_field(doc, 0.05, 11);
        doc.scene.rebuild_layer_index();
        const QTransform matrix(0.05, 0, 0, 0.05, view_width / 2, view_height / 2);
        current_caches().set_mask_bound(512 << 10);
        stroke_shapes& shapes = current_caches().kept().shapes;
        shapes.limit = 16 << 10;
        const QImage single = one_by_one_on(canvas_test::paint_target::image, texts, matrix);
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(layer_on(canvas_test::paint_target::image, doc, matrix), single);
            doc.make_current();
            QVERIFY(shapes.bytes() > 0);
            QVERIFY2(shapes.bytes() <= shapes.limit, qPrintable(QString::number(shapes.bytes())));
            // Each text through draw_object_text, from its mask.
            const std::function<void(QPainter*)> each_text = [&](QPainter* painter) {
                prepare_text_painter(*painter);
                paint_pen.setColor(layer_table[layer_rows::silk_top].colour);
                for (const object_data* text : texts)
                    draw_object_text(text, painter, matrix, text->text, text->text.anchor().x(),
                                     text->text.anchor().y());
            };
            doc.make_current();
            const QImage each =
                canvas_test::paint_on(canvas_test::paint_target::image, false,
                                      QSize(view_width, view_height), each_text, nullptr);
            QCOMPARE(each, single);
            QVERIFY2(current_caches().mask_bytes() <= current_caches().mask_bound(),
                     qPrintable(QString::number(current_caches().mask_bytes())));
        }
    }
};

}  // namespace

TARNIX_TEST(tst_text_batches)
#include "tst_text_batches.moc"
