// Synthetic mouse events and small glyph builders for the glyph editor tests.
#pragma once

#include "model/vector_font.h"

#include <QColor>
#include <QPoint>
#include <QString>

class QWidget;
class char_editor;

namespace glyph_test {

void press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void move(QWidget* widget, QPoint at);
// The colour of one pixel of the widget as it paints itself.
QColor pixel(QWidget* widget, QPoint at);

// "x1,y1>x2,y2;..." and "x,y;..." in memory rows (y down).
QList<glyph_line> lines(const QString& text);
QList<glyph_point> points(const QString& text);
QString text_of(const QList<glyph_line>& lines);
QString text_of(const QList<glyph_point>& points);

}  // namespace glyph_test
