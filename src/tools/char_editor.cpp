/*
 * Paints the glyph grid, turns mouse presses into undo commands and finds the element under the
 * mouse. Presses do not touch the glyph directly: they push a command, QUndoStack runs its redo at
 * once, and redo edits the lists, clears the hover and asks for a repaint. Erasing depends on an
 * earlier mouse move, which sets hover_point or hover_segment. The commands refer to elements by
 * position, so code that replaces the glyph's lists from outside has to clear the undo stack as
 * well.
 */
#include "tools/char_editor.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The constants depend on each other: 20 columns or rows of 30 pixels make the extent of 600, and
// the baseline is the lower edge of row 0, 30 * (0 + 14 + 1) = 450.
constexpr int cell_size = 30;
constexpr int first_row = -14;
constexpr int last_row = 5;
constexpr int last_column = 19;
constexpr int grid_extent = 600;
constexpr int baseline_y = 450;

const QColor grid_colour(200, 200, 200);
const QColor width_colour(140, 140, 140);

// The one pixel the hit test paints into, made on first use and kept for
// the whole run.
QImage* hit_test_image = nullptr;

}  // namespace

char_editor::char_editor(QWidget* parent) : QLabel(parent)
{
    setFixedSize(601, 601);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, moves would arrive only while a button is held, and neither the red
    // preview nor the erase highlight would follow the mouse.
    setMouseTracking(true);
}

char_editor::~char_editor() { undo_stack.blockSignals(true); }

// The pixel (95, 440) gives column 3 and row 14 - 14 = 0; x = 600 gives 20 and is held to 19. The
// clamping also keeps both values within qint8.
glyph_cell char_editor::pixel_to_cell(int x, int y)
{
    const int column = std::clamp(x / cell_size, 0, last_column);
    const int row = std::clamp(y / cell_size + first_row, first_row, last_row);
    return {static_cast<qint8>(column), static_cast<qint8>(row)};
}

// The 435 is the baseline less half a cell, so row 0 centres on y = 435 and row -14 on y = 15.
QPoint char_editor::cell_centre(int column, int row)
{
    return QPoint(cell_size * column + cell_size / 2, cell_size * row + 435);
}

void char_editor::request_repaint() { update(); }

void char_editor::clear_hover()
{
    hover_point = -1;
    hover_segment = -1;
}

QPen char_editor::glyph_pen(const QColor& colour) const
{
    return QPen(colour, pen_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Paints from back to front: white ground, grid, baseline, background glyph, edited glyph, red
// preview or highlight, and last the grey area beyond the glyph's width.
void char_editor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, 640, 640);

    painter.setPen(QPen(grid_colour, 1));
    // The end is included, so a closing line is drawn at 600; this is why the widget measures 601
    // pixels.
    for (int x = 0; x <= grid_extent; x += cell_size)
        painter.drawLine(x, 0, x, grid_extent);
    for (int y = 0; y <= grid_extent; y += cell_size)
        painter.drawLine(0, y, grid_extent, y);
    painter.setPen(QPen(width_colour, 1));
    painter.drawLine(0, baseline_y, grid_extent, baseline_y);

    auto draw_glyph = [&](const char_glyph& g) {
        for (const glyph_line& l : g.lines)
            painter.drawLine(cell_centre(l.x1, l.y1), cell_centre(l.x2, l.y2));
        for (const glyph_point& p : g.points)
            painter.drawPoint(cell_centre(p.x, p.y));
    };
    painter.setPen(glyph_pen(grid_colour));
    draw_glyph(background);
    painter.setPen(glyph_pen(Qt::black));
    draw_glyph(glyph);

    painter.setPen(glyph_pen(Qt::red));
    if (tool == 'D' && segment_started) {
        const QPoint start = cell_centre(start_cell.column, start_cell.row);
        if (cursor_cell == start_cell)
            painter.drawPoint(start);
        else
            painter.drawLine(start, cell_centre(cursor_cell.column, cursor_cell.row));
    } else if (tool == 'E') {
        // The index is checked against the list before use, so one that lies past the end draws
        // nothing.
        if (hover_point >= 0 && hover_point < glyph.points.size()) {
            const glyph_point& p = glyph.points.at(hover_point);
            painter.drawPoint(cell_centre(p.x, p.y));
        }
        if (hover_segment >= 0 && hover_segment < glyph.lines.size()) {
            const glyph_line& l = glyph.lines.at(hover_segment);
            painter.drawLine(cell_centre(l.x1, l.y1), cell_centre(l.x2, l.y2));
        }
    }

    painter.setBrush(width_colour);
    painter.setPen(QPen(width_colour, 1));
    // An advance of 11 starts the grey at x = 330, and the widget's edge cuts off the rest. Being
    // painted last, it covers strokes that reach past the width: a dot in column 10 is centred on
    // 315 with a radius of 21, so its last pixels up to 336 are hidden.
    painter.drawRect(cell_size * glyph.advance, 0, grid_extent, grid_extent);
}

void char_editor::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (tool == 'D') {
        const glyph_cell cell = pixel_to_cell(at.x(), at.y());
        // The first press only remembers a cell, and nothing reaches the undo stack until the
        // second. Two presses in the same cell make a dot, two different cells a segment.
        if (!segment_started) {
            start_cell = cell;
            segment_started = true;
        } else {
            if (cell == start_cell)
                undo_stack.push(new char_draw_point(start_cell, this));
            else
                undo_stack.push(new char_draw_line(start_cell, cell, this));
            segment_started = false;
        }
    } else if (tool == 'E') {
        if (hover_segment >= 0) {
            // The index is copied because the push runs redo, which clears both hover indexes. The
            // point branch below therefore finds nothing after a segment was erased, and a further
            // press erases nothing until the mouse has moved.
            const int index = hover_segment;
            hover_segment = -1;
            undo_stack.push(new char_erase_line(index, this));
        }
        if (hover_point >= 0) {
            const int index = hover_point;
            hover_point = -1;
            undo_stack.push(new char_erase_point(index, this));
        }
    }
    request_repaint();
}

// Shifts the drawing so that the mouse lies on the image's only pixel, then looks whether it
// turned red. For a dot in cell (0, 0), centred on (15, 435), the mouse at (30, 440) is about 16
// pixels away and hits, being within the radius of 21. The painter does not antialias, so the
// comparison can be exact.
bool char_editor::dot_hit(const glyph_point& p, const QPoint& mouse) const
{
    QPainter painter(hit_test_image);
    painter.setPen(glyph_pen(Qt::red));
    painter.drawPoint(cell_centre(p.x, p.y) - mouse);
    painter.end();
    return hit_test_image->pixel(0, 0) == qRgb(255, 0, 0);
}

// Same test as dot_hit, with both ends shifted by the mouse position. Both need hit_test_image to
// exist and its pixel to be white beforehand.
bool char_editor::line_hit(const glyph_line& l, const QPoint& mouse) const
{
    QPainter painter(hit_test_image);
    painter.setPen(glyph_pen(Qt::red));
    painter.drawLine(cell_centre(l.x1, l.y1) - mouse, cell_centre(l.x2, l.y2) - mouse);
    painter.end();
    return hit_test_image->pixel(0, 0) == qRgb(255, 0, 0);
}

void char_editor::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint mouse = event->position().toPoint();
    if (tool == 'D') {
        cursor_cell = pixel_to_cell(mouse.x(), mouse.y());
        request_repaint();
        return;
    }
    if (tool != 'E')
        return;

    const int old_point = hover_point;
    const int old_segment = hover_segment;
    if (hit_test_image == nullptr)
        hit_test_image = new QImage(1, 1, QImage::Format_RGB32);
    // One fill serves the whole search: a miss leaves the pixel white, and the first hit ends it.
    // The pen is wider than a cell, so neighbours overlap and the order of the search decides
    // which one is taken.
    hit_test_image->fill(Qt::white);

    // The pixel stays white until an element covers it: points first, then
    // segments, the lowest index of each list first.
    hover_point = -1;
    hover_segment = -1;
    for (qsizetype i = 0; i < glyph.points.size(); ++i) {
        if (dot_hit(glyph.points.at(i), mouse)) {
            hover_point = static_cast<qint32>(i);
            break;
        }
    }
    if (hover_point < 0) {
        for (qsizetype i = 0; i < glyph.lines.size(); ++i) {
            if (line_hit(glyph.lines.at(i), mouse)) {
                hover_segment = static_cast<qint32>(i);
                break;
            }
        }
    }
    // Repaints only when the highlighted element changes, not on every move.
    if (hover_point != old_point || hover_segment != old_segment)
        request_repaint();
}

// ---- undo commands ------------------------------------------------------------

char_draw_point::char_draw_point(glyph_cell cell, char_editor* canvas)
    : canvas(canvas), point{cell.column, cell.row}
{
}

void char_draw_point::redo()
{
    canvas->glyph.points.append(point);
    canvas->clear_hover();
    canvas->request_repaint();
}

void char_draw_point::undo()
{
    // The stack undoes in reverse order, so the last dot is the one this command appended.
    if (!canvas->glyph.points.isEmpty())
        canvas->glyph.points.removeLast();
    canvas->clear_hover();
    canvas->request_repaint();
}

char_draw_line::char_draw_line(glyph_cell first, glyph_cell second, char_editor* canvas)
    : canvas(canvas), line{first.column, first.row, second.column, second.row}
{
}

void char_draw_line::redo()
{
    canvas->glyph.lines.append(line);
    canvas->clear_hover();
    canvas->request_repaint();
}

void char_draw_line::undo()
{
    if (!canvas->glyph.lines.isEmpty())
        canvas->glyph.lines.removeLast();
    canvas->clear_hover();
    canvas->request_repaint();
}

// Copies the dot before redo removes it, so undo can restore it; value() yields a default dot for
// an index outside the list.
char_erase_point::char_erase_point(int index, char_editor* canvas)
    : canvas(canvas), index(index), point(canvas->glyph.points.value(index))
{
}

void char_erase_point::redo()
{
    // Worked out anew on each redo, since undo relies on it to know whether a dot was taken out.
    removed = index >= 0 && index < canvas->glyph.points.size();
    if (removed)
        canvas->glyph.points.removeAt(index);
    canvas->clear_hover();
    canvas->request_repaint();
}

void char_erase_point::undo()
{
    // A redo that found no element at the index has nothing to put back.
    if (removed)
        canvas->glyph.points.insert(index, point);
    canvas->clear_hover();
    canvas->request_repaint();
}

char_erase_line::char_erase_line(int index, char_editor* canvas)
    : canvas(canvas), index(index), line(canvas->glyph.lines.value(index))
{
}

void char_erase_line::redo()
{
    removed = index >= 0 && index < canvas->glyph.lines.size();
    // Later segments move down by one place. Undo inserts at the same index, which restores the
    // positions that older commands on the stack rely on.
    if (removed)
        canvas->glyph.lines.removeAt(index);
    canvas->clear_hover();
    canvas->request_repaint();
}

void char_erase_line::undo()
{
    // A redo that found no element at the index has nothing to put back.
    if (removed)
        canvas->glyph.lines.insert(index, line);
    canvas->clear_hover();
    canvas->request_repaint();
}
