// Texts drawn onto pixels go out with all their hairline dots and strokes in
// one call each: the image is the same pixel for pixel as drawing them one
// by one, at every zoom (hairlines when small, wide pens when large), in
// every orientation, bold, italic and mirrored, on boards and sheets.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/myGraphicsView.h"
#include "canvas/painter.h"
#include "model/program.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/tables.h"
#include "model/vector_font.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

constexpr int width = 600;
constexpr int height = 400;

// The text stroke by stroke, each dot and line in a call of its own.
void draw_one_by_one(const object_data* text, QPainter* painter, const QTransform& matrix)
{
    text_strokes(text, text->text, text->text.anchor().x(), text->text.anchor().y(), stroke_dots,
                 stroke_segments);
    const int w = truncate_to_int(60.0 * text->text_height * matrix.m11() * (text->bold ? 2.6 : 1.8));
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
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

void prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setWorldMatrixEnabled(false);
}

} // namespace

class tst_text_batches : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test_board::load_source_font(); }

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
        const QTransform matrix(scale, 0, 0, scale, width / 2, height / 2);
        // One text per orientation, with dots (i j ! ? : ; .) and strokes
        // of every direction, a little off the grid of whole pixels.
        const char letters[] = {orientation::right, orientation::left, orientation::top,
                                orientation::bottom};
        QList<object_data*> texts;
        const int step = static_cast<int>(height / 5 / scale);
        for (int i = 0; i < 4; ++i) {
            object_data* text = doc.text(static_cast<int>(-width / 3 / scale) + 37 * i,
                                         (i - 2) * step + 13 * i, "Aij!?:;.Wx7%", layer_rows::silk_top,
                                         10 + 3 * i, bold);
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
            prepare(painter);
            for (object_data* text : texts)
                paint_object(text, &painter, &matrix);
        }
        {
            QPainter painter(&single);
            prepare(painter);
            for (object_data* text : texts)
                draw_one_by_one(text, &painter, matrix);
        }
        QCOMPARE(batched, single);
        QVERIFY(batched != blank());
    }
};

TARNIX_TEST(tst_text_batches)
#include "tst_text_batches.moc"
