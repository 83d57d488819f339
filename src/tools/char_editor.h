// The drawing surface of the glyph editor and its undo commands.
//
// A fixed 601 x 601 canvas shows a 20 x 20 grid of 30-pixel cells, columns 0
// to 19 and rows -14 to 5 (row 0 stands on the baseline at y = 450).  Dots
// and segments lie on cell centres and are drawn with a round 42-pixel pen;
// the draw tool commits a dot or a segment per pair of presses, the erase
// tool removes the element under the mouse.  Every change of the glyph's two
// lists passes through the canvas' own undo stack.
#pragma once

#include "model/vector_font.h"

#include <QLabel>
#include <QUndoCommand>
#include <QUndoStack>

struct glyph_cell {
    qint8 column = 0;
    qint8 row = 0;
    friend bool operator==(const glyph_cell& a, const glyph_cell& b)
    {
        return a.column == b.column && a.row == b.row;
    }
};

class char_editor : public QLabel {
public:
    explicit char_editor(QWidget* parent = nullptr);
    // Silences the history on the way out: its last signals would reach a
    // window that is being destroyed.
    ~char_editor() override;

    // The cell under the pixel: column x / 30, row y / 30 - 14, each quotient
    // truncated toward zero, then held to the shown grid (the closing grid
    // lines x = 600 and y = 600, and positions outside the canvas while a
    // button is held, belong to the nearest shown cell).
    static glyph_cell pixel_to_cell(int x, int y);

    // Pixel of the centre of a cell.
    static QPoint cell_centre(int column, int row);

    // Schedules a repaint.
    void request_repaint();

    // Forgets the hovered element.  Whatever changes the glyph's lists calls
    // it, since the hover indexes name positions in those lists and are only
    // recomputed when the mouse moves.
    void clear_hover();

    QUndoStack undo_stack;
    bool segment_started = false;
    glyph_cell start_cell;
    glyph_cell cursor_cell;
    char_glyph glyph;
    char_glyph background;
    char tool = 'D';
    qint8 pen_width = 42;
    qint32 hover_segment = -1;
    qint32 hover_point = -1;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPen glyph_pen(const QColor& colour) const;
    // True when painting the dot or segment with the glyph pen would cover
    // the mouse pixel.
    bool dot_hit(const glyph_point& p, const QPoint& mouse) const;
    bool line_hit(const glyph_line& l, const QPoint& mouse) const;
};

class char_draw_point : public QUndoCommand {
public:
    char_draw_point(glyph_cell cell, char_editor* canvas);
    void undo() override;
    void redo() override;

private:
    char_editor* canvas;
    glyph_point point;
};

class char_draw_line : public QUndoCommand {
public:
    char_draw_line(glyph_cell first, glyph_cell second, char_editor* canvas);
    void undo() override;
    void redo() override;

private:
    char_editor* canvas;
    glyph_line line;
};

class char_erase_point : public QUndoCommand {
public:
    char_erase_point(int index, char_editor* canvas);
    void undo() override;
    void redo() override;

private:
    char_editor* canvas;
    int index;
    glyph_point point;
    bool removed = false;
};

class char_erase_line : public QUndoCommand {
public:
    char_erase_line(int index, char_editor* canvas);
    void undo() override;
    void redo() override;

private:
    char_editor* canvas;
    int index;
    glyph_line line;
    bool removed = false;
};
