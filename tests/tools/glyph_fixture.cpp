/*
 * Drives a widget with mouse events made by hand, reads back what it paints, and turns glyph
 * elements into text and back. The events are delivered synchronously, so their effect can be
 * checked as soon as a helper returns. The text forms keep list order and direction, which lets a
 * test compare whole lists as one string.
 */
#include "glyph_fixture.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

namespace glyph_test {

void press(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    // The press names its button as held and the release names none, as in real events, where the
    // state is the one after the event.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), QPointF(widget->mapToGlobal(at)),
                     button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), QPointF(widget->mapToGlobal(at)),
                   button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

void move(QWidget* widget, QPoint at)
{
    // No button is held, so this is a hover and not a drag.
    QMouseEvent moved(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &moved);
}

// grab renders the widget even while it is hidden.
QColor pixel(QWidget* widget, QPoint at) { return QColor(widget->grab().toImage().pixel(at)); }

QList<glyph_line> lines(const QString& text)
{
    QList<glyph_line> result;
    for (const QString& item : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList ends = item.split('>');
        const QStringList a = ends.value(0).split(',');
        const QStringList b = ends.value(1).split(',');
        // Missing parts read as 0, so "3,4" alone gives a line from 3,4 to 0,0.
        result.append(
            {static_cast<qint8>(a.value(0).toInt()), static_cast<qint8>(a.value(1).toInt()),
             static_cast<qint8>(b.value(0).toInt()), static_cast<qint8>(b.value(1).toInt())});
    }
    return result;
}

QList<glyph_point> points(const QString& text)
{
    QList<glyph_point> result;
    for (const QString& item : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList n = item.split(',');
        // Unlike in lines, both numbers have to be present.
        result.append({static_cast<qint8>(n[0].toInt()), static_cast<qint8>(n[1].toInt())});
    }
    return result;
}

QString text_of(const QList<glyph_line>& lines)
{
    QStringList items;
    for (const glyph_line& l : lines)
        items << QString("%1,%2>%3,%4").arg(l.x1).arg(l.y1).arg(l.x2).arg(l.y2);
    return items.join(';');
}

QString text_of(const QList<glyph_point>& points)
{
    QStringList items;
    for (const glyph_point& p : points)
        items << QString("%1,%2").arg(p.x).arg(p.y);
    return items.join(';');
}

}  // namespace glyph_test
