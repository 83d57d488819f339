// The glyph editor's canvas: cells under the mouse, drawing and erasing with
// undo, the hover of the erase tool and what the canvas paints.
#include "test_registry.h"

#include "glyph_fixture.h"
#include "tools/char_editor.h"

#include <QTest>

using namespace glyph_test;

namespace {

using press_list = QList<QPoint>;

const QColor white(255, 255, 255);
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);
// Light grey is expected for grid lines and the background glyph, the darker grey for the baseline
// and everything beyond the advance.
const QColor light_grey(200, 200, 200);
const QColor grey(140, 140, 140);

// The positions follow from cells of 30 by 30 pixels, with row 0 as the fifteenth row from the
// top. The centre of column c and row r is therefore at x = 30c + 15 and y = 30r + 435; column 2,
// row -4 is at (75, 315). The canvas is never shown: events are sent to it directly and its
// picture is grabbed.
class tst_char_canvas : public QObject {
    Q_OBJECT

private slots:
    void pixel_to_cell_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        // 435 / 30 is 14, and 14 less the 14 rows above row 0 gives row 0.
        QTest::newRow("centre of (0,0)") << QPoint(15, 435) << 0 << 0;
        QTest::newRow("last pixel of the grid") << QPoint(599, 599) << 19 << 5;
        QTest::newRow("first pixel") << QPoint(0, 0) << 0 << -14;
        // The baseline is at y = 450, between row 0 and row 1. Pixel 449 still belongs to row 0,
        // while (30, 450) is the first pixel of column 1 and row 1.
        QTest::newRow("just above the baseline") << QPoint(29, 449) << 0 << 0;
        QTest::newRow("just below the baseline") << QPoint(30, 450) << 1 << 1;
        // The closing grid lines belong to the last column and row.
        QTest::newRow("closing lines") << QPoint(600, 600) << 19 << 5;
        // Dragged outside the canvas: the nearest shown cell.
        QTest::newRow("left of and above") << QPoint(-40, -40) << 0 << -14;
        // By division alone this would be column 23 and row 16; both are limited to the last cell.
        QTest::newRow("right of and below") << QPoint(700, 900) << 19 << 5;
    }
    void pixel_to_cell()
    {
        QFETCH(QPoint, pixel);
        QFETCH(int, column);
        QFETCH(int, row);
        const glyph_cell cell = char_editor::pixel_to_cell(pixel.x(), pixel.y());
        QCOMPARE(int(cell.column), column);
        QCOMPARE(int(cell.row), row);
    }

    // Presses work in pairs. Two in the same cell give a point and two in different cells give a
    // segment, so an odd number of presses leaves a segment started.
    void drawing_data()
    {
        QTest::addColumn<press_list>("presses");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("started");
        QTest::newRow("second press in the start cell")
            << press_list{{45, 435}, {45, 435}} << int(Qt::LeftButton) << "1,0"
            << "" << false;
        // The two presses are at nearly opposite corners of column 1, row 0: cells are compared,
        // not pixels.
        QTest::newRow("same cell, other pixel")
            << press_list{{31, 421}, {59, 449}} << int(Qt::LeftButton) << "1,0"
            << "" << false;
        // The ends stay in the order of the presses, with no sorting by position. The next row
        // presses the same two cells the other way round and expects the ends swapped.
        QTest::newRow("segment keeps its direction")
            << press_list{{15, 15}, {75, 435}} << int(Qt::LeftButton) << ""
            << "0,-14>2,0" << false;
        QTest::newRow("right button as left")
            << press_list{{75, 435}, {15, 15}} << int(Qt::RightButton) << ""
            << "2,0>0,-14" << false;
        QTest::newRow("middle button as left")
            << press_list{{45, 435}, {45, 435}} << int(Qt::MiddleButton) << "1,0"
            << "" << false;
        QTest::newRow("one press starts only") << press_list{{15, 15}} << int(Qt::LeftButton) << ""
                                               << "" << true;
        // The second segment needs its own press on 2,0, since the end of the first does not serve
        // as a start. (75, 315) is row 315 / 30 - 14 = -4.
        QTest::newRow("segments do not chain")
            << press_list{{15, 435}, {75, 435}, {75, 435}, {75, 315}} << int(Qt::LeftButton) << ""
            << "0,0>2,0;2,0>2,-4" << false;
        // The third press lands in column 3, row -11, but adds nothing to the lists until a fourth
        // one follows.
        QTest::newRow("third press starts again")
            << press_list{{15, 435}, {75, 435}, {105, 105}} << int(Qt::LeftButton) << ""
            << "0,0>2,0" << true;
    }
    void drawing()
    {
        QFETCH(press_list, presses);
        QFETCH(int, button);
        QFETCH(QString, points);
        QFETCH(QString, lines);
        QFETCH(bool, started);
        char_editor canvas;
        for (const QPoint& at : presses)
            press(&canvas, at, Qt::MouseButton(button));
        QCOMPARE(text_of(canvas.glyph.points), points);
        QCOMPARE(text_of(canvas.glyph.lines), lines);
        QCOMPARE(canvas.segment_started, started);
        // One undo step per finished pair; the integer division drops a lone press, so three
        // presses give one step and a single press gives none.
        QCOMPARE(canvas.undo_stack.count(), presses.size() / 2);
    }

    void undo_and_redo_drawing()
    {
        // The six presses make the dot 0,0, then the segment 0,0>2,0, then the dot 3,0. A segment
        // between two dots shows that the steps run in the order of drawing across both lists.
        char_editor canvas;
        press(&canvas, {15, 435});
        press(&canvas, {15, 435});
        press(&canvas, {15, 435});
        press(&canvas, {75, 435});
        press(&canvas, {105, 435});
        press(&canvas, {105, 435});
        QCOMPARE(text_of(canvas.glyph.points), QString("0,0;3,0"));
        // Takes back the dot 3,0; the undo after it takes back the segment and leaves the first
        // dot.
        canvas.undo_stack.undo();
        QCOMPARE(text_of(canvas.glyph.points), QString("0,0"));
        canvas.undo_stack.undo();
        QCOMPARE(text_of(canvas.glyph.lines), QString(""));
        canvas.undo_stack.redo();
        QCOMPARE(text_of(canvas.glyph.lines), QString("0,0>2,0"));
        canvas.undo_stack.redo();
        QCOMPARE(text_of(canvas.glyph.points), QString("0,0;3,0"));
    }

    // Erasing what lies under the mouse, and undoing the erase.
    void erasing_data()
    {
        // The mouse is mostly at (75, 435), the centre of column 2, row 0, which also lies on the
        // segment 0,0>4,0. When a point and a segment are both within reach, the point is taken
        // and the segment stays.
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<QString>("points_after");
        QTest::addColumn<QString>("lines_after");
        QTest::newRow("point on a segment: the point goes") << "2,0"
                                                            << "0,0>4,0" << QPoint(75, 435) << ""
                                                            << "0,0>4,0";
        QTest::newRow("segment alone") << ""
                                       << "0,0>4,0" << QPoint(75, 435) << ""
                                       << "";
        // Two equal points lie under the mouse, and one erase takes just one of them.
        QTest::newRow("lowest index of two points") << "5,5;2,0;2,0"
                                                    << "" << QPoint(75, 435) << "5,5;2,0"
                                                    << "";
        // (100, 440) is 5 pixels below the axis of the two equal segments, which runs along y =
        // 435 from x = 15 to 135. The first segment is out of reach, at x = 15.
        QTest::newRow("middle of three segments")
            << ""
            << "0,-10>0,-5;0,0>4,0;0,0>4,0" << QPoint(100, 440) << ""
            << "0,-10>0,-5;0,0>4,0";
        // Reach is measured from the centre of the dot, so 20 pixels to the right still hits
        // although that is already in the next column. The row after this one misses at 22.
        QTest::newRow("within 21 pixels of a dot") << "2,0"
                                                   << "" << QPoint(75 + 20, 435) << ""
                                                   << "";
        QTest::newRow("22 pixels from a dot") << "2,0"
                                              << "" << QPoint(75 + 22, 435) << "2,0"
                                              << "";
        // 14 pixels left of and above the end at (15, 435) is a distance of about 19.8, still
        // inside the radius of 21. The reach goes beyond the end of the axis.
        QTest::newRow("round end of a segment") << ""
                                                << "0,0>4,0" << QPoint(15 - 14, 435 - 14) << ""
                                                << "";
        // Nothing is in reach, so no step is pushed. The undo in the test then finds an empty
        // stack and does nothing, and the lists still compare equal.
        QTest::newRow("empty canvas") << "2,0"
                                      << "0,0>4,0" << QPoint(500, 100) << "2,0"
                                      << "0,0>4,0";
    }
    void erasing()
    {
        QFETCH(QString, points);
        QFETCH(QString, lines);
        QFETCH(QPoint, mouse);
        QFETCH(QString, points_after);
        QFETCH(QString, lines_after);
        char_editor canvas;
        // The qualified names are needed because the fetched strings points and lines hide the
        // helpers. Filling the lists directly pushes no undo step, so the erase is the sole step
        // on the stack.
        canvas.glyph.points = glyph_test::points(points);
        canvas.glyph.lines = glyph_test::lines(lines);
        canvas.tool = 'E';
        // The move lets the erase tool find the element under the mouse before the button goes
        // down.
        move(&canvas, mouse);
        press(&canvas, mouse);
        QCOMPARE(text_of(canvas.glyph.points), points_after);
        QCOMPARE(text_of(canvas.glyph.lines), lines_after);
        // Holds even when something else is still under the mouse, such as the second of two equal
        // points or the segment below an erased point.
        QCOMPARE(canvas.hover_point, -1);
        QCOMPARE(canvas.hover_segment, -1);
        // Undo puts the element back at its old index.
        canvas.undo_stack.undo();
        // The text lists elements in index order, so a point or segment put back at another place
        // would show up here.
        QCOMPARE(text_of(canvas.glyph.points), points);
        QCOMPARE(text_of(canvas.glyph.lines), lines);
    }

    // Undo and redo change the lists without a mouse move: the hover of the
    // erase tool must not name an element that is gone.
    void hover_forgotten_when_lists_change()
    {
        char_editor canvas;
        // With 20 columns shown, the grey area begins right of column 2, so the white pixel
        // checked below really means that no dot is painted there.
        canvas.glyph.advance = 20;
        press(&canvas, {15, 435});
        press(&canvas, {15, 435});
        press(&canvas, {75, 435});
        press(&canvas, {75, 435});
        canvas.tool = 'E';
        move(&canvas, {75, 435});
        // The dots are 0,0 and 2,0 in the order drawn, so the one under the mouse has index 1.
        QCOMPARE(canvas.hover_point, 1);
        canvas.undo_stack.undo();
        QCOMPARE(canvas.hover_point, -1);
        QCOMPARE(pixel(&canvas, {75, 435}), white);  // painting reads no stale index
        press(&canvas, {75, 435});                   // and neither does erasing
        QCOMPARE(text_of(canvas.glyph.points), QString("0,0"));
        // QUndoStack counts undone steps too, as long as they can be redone.
        QCOMPARE(canvas.undo_stack.count(), 2);
    }

    // A redo of an erase whose element is gone removes nothing, and its undo
    // then puts nothing back.
    void erase_of_missing_index()
    {
        char_editor canvas;
        canvas.glyph.points = points("1,1");
        // push runs the step's redo at once, here with index 3 in a list of one point. The stack
        // owns the step from then on.
        canvas.undo_stack.push(new char_erase_point(3, &canvas));
        QCOMPARE(text_of(canvas.glyph.points), QString("1,1"));
        canvas.undo_stack.undo();
        QCOMPARE(text_of(canvas.glyph.points), QString("1,1"));
    }

    // Columns from the advance onward are painted grey, starting at x = 30 times the advance: at
    // 30 for advance 1 and at 600 for advance 20. Pixels meant to miss a grid line avoid multiples
    // of 30, hence coordinates such as 301.
    void painting_data()
    {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("background");
        QTest::addColumn<int>("advance");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("advance 1 greys the rest") << ""
                                                  << "" << 1 << QPoint(100, 100) << grey;
        // The grey area is painted over the strokes: the dot centred on (165, 435) is in column 5,
        // beyond an advance of 1.
        QTest::newRow("advance 1 hides a stroke") << "5,0"
                                                  << "" << 1 << QPoint(165, 435) << grey;
        QTest::newRow("advance 1 leaves the first column") << ""
                                                           << "" << 1 << QPoint(15, 15) << white;
        // (600, 300) is also where grid lines meet, yet grey wins. One pixel further left, column
        // 19 is still white.
        QTest::newRow("advance 20 covers the closing line") << ""
                                                            << "" << 20 << QPoint(600, 300) << grey;
        QTest::newRow("advance 20 leaves column 19") << ""
                                                     << "" << 20 << QPoint(599, 301) << white;
        QTest::newRow("a dot in black") << "5,0"
                                        << "" << 20 << QPoint(165 + 20, 435) << black;
        // 23 pixels from the centre is outside the dot, while 20 pixels in the row before is
        // inside.
        QTest::newRow("dot radius 21") << "5,0"
                                       << "" << 20 << QPoint(165 + 23, 435) << white;
        QTest::newRow("background in light grey") << ""
                                                  << "5,0" << 20 << QPoint(165, 435) << light_grey;
        // Both glyphs have a dot in the same cell; the edited one is painted on top of the
        // background.
        QTest::newRow("glyph over background") << "5,0"
                                               << "5,0" << 20 << QPoint(165, 435) << black;
        QTest::newRow("grid line") << ""
                                   << "" << 20 << QPoint(30, 301) << light_grey;
        // The baseline has its own, darker colour, although y = 450 is a grid line position as
        // well.
        QTest::newRow("baseline") << ""
                                  << "" << 20 << QPoint(301, 450) << grey;
    }
    void painting()
    {
        QFETCH(QString, points);
        QFETCH(QString, background);
        QFETCH(int, advance);
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        char_editor canvas;
        canvas.glyph.points = glyph_test::points(points);
        canvas.background.points = glyph_test::points(background);
        canvas.glyph.advance = static_cast<qint8>(advance);
        QCOMPARE(pixel(&canvas, at), colour);
    }

    // What the tools mark in red.
    void red_marks()
    {
        char_editor canvas;
        canvas.glyph.advance = 20;
        // Starts a segment in cell 0,0. The move to column 4 then stretches the preview along row
        // 0, so it passes through (75, 435) but not through (75, 315), four rows higher.
        press(&canvas, {15, 435});
        move(&canvas, {135, 435});
        QCOMPARE(pixel(&canvas, {75, 435}), red);  // the segment being drawn
        QCOMPARE(pixel(&canvas, {75, 315}), white);
        move(&canvas, {15, 435});
        QCOMPARE(pixel(&canvas, {15, 435}), red);  // a dot while in the start cell
        QCOMPARE(pixel(&canvas, {75, 435}), white);
        // The second press in the start cell turns the previewed dot into a real one, with index
        // 0.
        press(&canvas, {15, 435});

        canvas.tool = 'E';
        // About 7 pixels from the centre of the dot, well within reach, so the whole dot is marked
        // and not just the spot under the mouse.
        move(&canvas, {20, 440});
        QCOMPARE(canvas.hover_point, 0);
        QCOMPARE(pixel(&canvas, {15, 435}), red);
        // Leaving the dot for empty canvas takes the mark away at once.
        move(&canvas, {300, 100});
        QCOMPARE(canvas.hover_point, -1);
        QCOMPARE(pixel(&canvas, {15, 435}), black);
    }
};

}  // namespace

TARNIX_TEST(tst_char_canvas)
#include "tst_char_canvas.moc"
