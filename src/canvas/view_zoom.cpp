// Zoom, fits, pan steps and the zoom tool's cursor of a graphic view.
//
// The view's transformation is always a uniform scale (m11 = m22, device
// pixels per scene unit).  Every change of it passes through scale_view,
// which enforces the zoom limit and never lets the visible area leave the
// scene rectangle.
#include "canvas/myGraphicsView.h"

#include "canvas/Zoom.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/rounding.h"

#include <QBitmap>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <cstring>

namespace {

// Highest scales: 2000 device pixels per inch on sheets, 100000 on boards.
constexpr double schematic_zoom_limit = 0.02;
constexpr double board_zoom_limit = 1.0;

// The zoom box follows every change of scale, except on the hidden view of
// the library loader.  The box does not exist before the status bar does.
void refresh_zoom_box(const myGraphicsView* view)
{
    if (view->preview_only || main_window == nullptr || main_window->zoom_box == nullptr)
        return;
    main_window->zoom_box->show_zoom_factor();
}

// The magnifier: 'x' black, ' ' white, '-' transparent; hot spot at the
// centre of the lens.
const char* const zoom_cursor_rows[16] = {
    "-----xxxx-------", "---xx    xx-----", "--x  xxxx  x----", "-x xx----xx x---",
    "-x x------x x---", "x x--------x x--", "x x--------x x--", "x x--------x x--",
    "x x--------x x--", "-x x------x x---", "-x xx----xx x---", "--x  xxxx   x---",
    "---xx    xxx x--", "-----xxxx---x x-", "-------------x x", "--------------x-",
};

// A 16 x 16 one-bit image of the magnifier with the bits set where the
// pattern holds one of the given characters.  Colour 1 is black, the colour
// table QBitmap::fromImage keeps as it is.
QImage cursor_image(const char* set_characters)
{
    QImage image(16, 16, QImage::Format_MonoLSB);
    image.setColorCount(2);
    image.setColor(0, QColor(Qt::white).rgb());
    image.setColor(1, QColor(Qt::black).rgb());
    image.fill(0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (std::strchr(set_characters, zoom_cursor_rows[y][x]) != nullptr)
                image.setPixel(x, y, 1);
    return image;
}

}  // namespace

bool myGraphicsView::scale_view(double factor)
{
    // A zero, negative or undefined factor would make the transformation
    // singular or mirrored.
    if (!std::isfinite(factor) || factor <= 0.0)
        return false;
    const double m = transform().m11();
    const double limit = is_schematic ? schematic_zoom_limit : board_zoom_limit;
    if (factor * m > limit)
        factor = limit / m;

    const QTransform saved = transform();
    scale(factor, factor);

    const QPointF first = mapToScene(QPoint(0, 0));
    const QPointF last = mapToScene(QPoint(viewport()->width() - 1, viewport()->height() - 1));
    if (sceneRect().contains(QRectF(first, last).normalized()))
        return true;
    setTransform(saved);
    return false;
}

void myGraphicsView::fit_rect(int x1, int y1, int x2, int y2)
{
    const int mx = truncate_to_int(0.05 * (x2 - x1 + 1));
    const int my = truncate_to_int(0.05 * (y2 - y1 + 1));
    fit_scene_rect(QRectF(x1 - mx, y1 - my, x2 - x1 + 1 + 2 * mx, y2 - y1 + 1 + 2 * my));
}

void myGraphicsView::zoom_to_rect(int x1, int y1, int x2, int y2)
{
    fit_scene_rect(QRectF(x1, y1, x2 - x1 + 1, y2 - y1 + 1));
}

void myGraphicsView::fit_scene_rect(const QRectF& rect)
{
    setUpdatesEnabled(false);
    fitInView(rect, Qt::KeepAspectRatio);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    scale_view(1.0);
    setUpdatesEnabled(true);
    refresh_zoom_box(this);
}

// The page is centred on the scene origin; the halves truncate toward zero,
// so an odd size leaves its extra unit on the right or bottom.
void myGraphicsView::fit_page()
{
    const int w = page_width;
    const int h = page_height;
    fit_rect(w / -2, h / -2, w + w / -2 - 1, h + h / -2 - 1);
}

void myGraphicsView::fit_page_width()
{
    const int w = page_width;
    fit_rect(w / -2, -10, w + w / -2 - 1, 9);
}

void myGraphicsView::fit_page_height()
{
    const int h = page_height;
    fit_rect(-10, h / -2, 9, h + h / -2 - 1);
}

void myGraphicsView::initial_zoom()
{
    if (is_schematic && file_type == file_types::project) {
        fit_page();
    } else {
        centerOn(0.0, 0.0);
        scale_view(static_cast<float>(0.05 / transform().m11()));
    }
    refresh_zoom_box(this);
}

void myGraphicsView::zoom_in(QGraphicsView::ViewportAnchor anchor)
{
    setTransformationAnchor(anchor);
    if (!scale_view(1.25))
        return;
    refresh_zoom_box(this);
    follow_cursor();
}

void myGraphicsView::zoom_out(QGraphicsView::ViewportAnchor anchor)
{
    setTransformationAnchor(anchor);
    if (!scale_view(0.8))
        return;
    refresh_zoom_box(this);
    follow_cursor();
}

void myGraphicsView::wheelEvent(QWheelEvent* event)
{
    // The wheel only zooms; it never scrolls.  A zero vertical delta (a
    // sideways wheel or the end of a touchpad gesture) does nothing.
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta > 0)
        zoom_in(QGraphicsView::AnchorUnderMouse);
    else if (delta < 0)
        zoom_out(QGraphicsView::AnchorUnderMouse);
}

void myGraphicsView::pan_right()
{
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + bar->pageStep() / 10);
    follow_cursor();
}

void myGraphicsView::pan_left()
{
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + bar->pageStep() / -10);
    follow_cursor();
}

void myGraphicsView::pan_down()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + bar->pageStep() / 10);
    follow_cursor();
}

void myGraphicsView::pan_up()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + bar->pageStep() / -10);
    follow_cursor();
}

// After the scale or the scroll position changed under a resting mouse, the
// tracked point, the hover state and the status-bar coordinates are brought
// up to date by a move event at the cursor's position.  Like every mouse event
// of the view it is in viewport coordinates.
void myGraphicsView::follow_cursor()
{
    const QPoint global = QCursor::pos();
    const QPointF local = viewport()->mapFromGlobal(QPointF(global));
    QMouseEvent move(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    mouseMoveEvent(&move);
}

void myGraphicsView::make_zoom_cursor()
{
    // One pair of images serves every view.
    static const QImage image_bits = cursor_image("x");
    static const QImage mask_bits = cursor_image("x ");
    zoom_cursor = QCursor(QBitmap::fromImage(image_bits), QBitmap::fromImage(mask_bits), 8, 8);
}
