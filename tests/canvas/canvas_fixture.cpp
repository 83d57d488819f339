/*
 * Gives canvas tests their surroundings: documents built in memory, views painted into images, a
 * scripted mouse, and setup and teardown of the program's global state. A mouse script runs either
 * through real Qt events or through direct calls of the view's handlers, chosen by real_events.
 * The current view, scene, main window, directories and settings are globals, so what one test
 * changes must be put back before the next. Painted results are judged by counting pixels of an
 * exact colour.
 */
#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/settings.h"
#include "model/tables.h"
#include "fileio/glyph_file.h"
#include "model/vector_font.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTest>

namespace canvas_test {

// Objects are looked up in the scene and nodes in the view, so a flag left on either kind is
// found.
bool any_moving_flag(const myGraphicsView* view)
{
    for (const object_data* object : view->doc_scene->objects())
        if (object->moving)
            return true;
    for (const node_data* n : view->nodes())
        if (n->moving)
            return true;
    return false;
}

// ---- views

void show_view(myGraphicsView* view, int width, int height)
{
    view->resize(width, height);
    view->show();
    // A view that is not exposed in time only gives a warning; the test goes on.
    if (!QTest::qWaitForWindowExposed(view))
        qWarning("view not exposed");
}

// The image is 20 pixels wider and 10 higher than the drawing, which leaves room for the shifted
// viewport and shows anything painted outside. The widget targets render the widget and ignore
// draw.
QImage paint_on(paint_target target, bool through_engine, const QSize& size,
                const std::function<void(QPainter*)>& draw, QWidget* widget)
{
    const bool on_widget = target == paint_target::widget || target == paint_target::widget_region;
    const bool premultiplied = target == paint_target::premultiplied_image;
    const QImage::Format format = premultiplied ? QImage::Format_ARGB32_Premultiplied
                                  : on_widget && through_engine ? QImage::Format_ARGB32
                                                                : QImage::Format_RGB32;
    QImage image(size + QSize(20, 10), format);
    image.fill(premultiplied ? QColor(30, 60, 90, 128) : QColor(10, 20, 30));
    if (on_widget) {
        // The two rectangles form a region that is not a rectangle. For 80 by 60 they are 30 by 20
        // at (10, 20) and 50 by 40 at (20, 20).
        const int w = size.width();
        const int h = size.height();
        if (target == paint_target::widget)
            widget->render(&image);
        else
            widget->render(&image, QPoint(9, 4),
                           QRegion(10, 20, w * 3 / 8, h / 3)
                               + QRegion(w / 4, h / 3, w * 5 / 8, h * 2 / 3));
        // Brings both widget formats to one, so their pixels can be compared directly.
        return image.convertToFormat(QImage::Format_RGB32);
    }
    QPainter painter(&image);
    const QPoint corner = target == paint_target::offset_viewport ? QPoint(7, 5) : QPoint(0, 0);
    // Viewport and window have the same size, so drawing is at most shifted by (7, 5), never
    // scaled.
    painter.setViewport(QRect(corner, size));
    painter.setWindow(QRect(QPoint(0, 0), size));
    // The rectangle reaches 100 units past each side and covers the whole image: clipping is
    // switched on but cuts nothing off.
    if (through_engine)
        painter.setClipRect(QRect(QPoint(-100, -100), size + QSize(200, 200)));
    draw(&painter);
    painter.end();
    return image;
}

void show_mouse_view(myGraphicsView* view)
{
    show_view(view, 800, 600);
    centre_at_scale(view, 0.01);
}

// ---- document

void document::leave_current()
{
    // Puts back the globals saved earlier instead of clearing them, so a document can be used
    // while another is current.
    current_view = saved_view;
    current_scene = saved_scene;
}

object_data* document::block(int layer, int x, int y, int w, int h)
{
    return rect(x, y, w, h, layer, true);
}

// The rectangle is updated once all members are in, since it depends on them. The view's list
// keeps the same pointer that is returned.
component_data* document::component(const QList<object_data*>& members, const QPoint& anchor)
{
    auto* c = new component_data;
    for (object_data* member : members)
        add_to_component(c, member);
    update_component_rect(c);
    c->anchorpoint = anchor;
    view->components.append(c);
    return c;
}

// ---- the mouse

namespace {

// A real mouse event on the view's viewport at a scene point.
void send_mouse_event(myGraphicsView* view, QEvent::Type type, const QPoint& scene_point,
                      Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers modifiers)
{
    // The scene point is rounded to a whole pixel, so the view may see a slightly different point
    // than with direct calls.
    const QPoint at = view->mapFromScene(QPointF(scene_point));
    QMouseEvent event(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), button, held,
                      modifiers);
    // Mouse input of a scroll area arrives at its viewport, not at the view itself. sendEvent()
    // returns after handling, so an event on the stack is enough.
    QApplication::sendEvent(view->viewport(), &event);
}

}  // namespace

void mouse_driver::move(const QPoint& p, Qt::MouseButton held, Qt::KeyboardModifiers modifiers)
{
    if (real_events) {
        send_mouse_event(view, QEvent::MouseMove, p, Qt::NoButton, held, modifiers);
    } else {
        mouse_input input = view->input_at(p, held, modifiers);
        // A move with nothing held must reach the handler as plain hovering.
        if (held == Qt::NoButton)
            input.buttons = Qt::NoButton;
        view->mouse_move(input);
    }
    // Runs after every move in both modes, including those that press() and release() make.
    if (after_move)
        after_move();
}

// Hovers to the point first, as a real mouse would; press_here() leaves that move out.
void mouse_driver::press(const QPoint& p, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    move(p, Qt::NoButton, modifiers);
    press_here(p, modifiers, button);
}

// Drags to the point with the left button held. For another button, release_here() is the one to
// use.
void mouse_driver::release(const QPoint& p, Qt::KeyboardModifiers modifiers)
{
    move(p, Qt::LeftButton, modifiers);
    release_here(p, Qt::LeftButton, modifiers);
}

// Gives four steps: hover, press, a move on the spot with the left button held, release. The
// after_move hook therefore runs twice.
void mouse_driver::click(const QPoint& p, Qt::KeyboardModifiers modifiers)
{
    press(p, modifiers);
    release(p);
}

void mouse_driver::press_here(const QPoint& p, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button)
{
    // Qt counts the button in the held set during its press but no longer during its release,
    // hence NoButton in release_here().
    if (real_events)
        send_mouse_event(view, QEvent::MouseButtonPress, p, button, button, modifiers);
    else
        view->mouse_press(view->input_at(p, button, modifiers));
}

void mouse_driver::release_here(const QPoint& p, Qt::MouseButton button,
                                Qt::KeyboardModifiers modifiers)
{
    if (real_events)
        send_mouse_event(view, QEvent::MouseButtonRelease, p, button, Qt::NoButton, modifiers);
    else
        view->mouse_release(view->input_at(p, button, modifiers));
}

// ---- the main window

win_main* open_main_window()
{
    auto* window = new win_main;
    main_window = window;
    return window;
}

// The globals are cleared before the window is deleted, so code run by its destructor finds no
// half-destroyed main window there. The caller's pointer becomes null too.
void close_main_window(win_main*& window)
{
    canvas_state.reset();
    main_window = nullptr;
    delete window;
    window = nullptr;
}

// Keeps the window for the next test and clears only what a mouse operation may leave behind.
void reset_mouse_state(win_main* window)
{
    canvas_state.reset();
    current_view = nullptr;
    current_scene = nullptr;
    window->clear_click_candidates();
    window->operation_active = false;
    window->move_macro_open = false;
    window->last_tool[0] = window->last_tool[1] = 0;
}

void source_directories::point_into_sources()
{
    // Saved before the directories are redirected. restore() reads the slots in the same order.
    saved[0] = ssf_directory;
    saved[1] = pff_directory;
    saved[2] = ivf_directory;
    set_program_directories(TARNIX_SOURCE_DIR);
}

void source_directories::restore() const
{
    ssf_directory = saved[0];
    pff_directory = saved[1];
    ivf_directory = saved[2];
}

// ---- settings and the font

void load_source_font() { load_vector_font(QString(TARNIX_SOURCE_DIR) + "/Internal_Vector_Font"); }

void load_factory_state()
{
    fill_table_names();
    // Defaults come before settings_to_style(), which would otherwise pass on the settings of an
    // earlier test.
    settings_restore_defaults();
    settings_to_style();
    load_source_font();
}

void drop_factory_state()
{
    settings_restore_defaults();
    settings_to_style();
    file_type = 0;
    canvas_state.reset();
    clear_vector_font();
}

// ---- pixels

int count_in(const QImage& image, const QRect& rect, const QColor& colour)
{
    // Clipping to the image makes an area wholly outside count as 0. Only exact matches count, so
    // blended edge pixels do not.
    const QRect inside = rect & image.rect();
    int n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++n;
    return n;
}

int count_all(const QImage& image, const QColor& colour)
{
    return count_in(image, image.rect(), colour);
}

int count_in_column(const QImage& image, int x, const QColor& colour)
{
    return count_in(image, QRect(x, 0, 1, image.height()), colour);
}

int count_in_row(const QImage& image, int y, const QColor& colour)
{
    return count_in(image, QRect(0, y, image.width(), 1), colour);
}

int count_near(const QImage& image, const QPoint& p, int half, const QColor& colour)
{
    // The square is centred on p: half = 2 gives 5 by 5 pixels, half = 0 the single pixel.
    return count_in(image, QRect(p.x() - half, p.y() - half, 2 * half + 1, 2 * half + 1), colour);
}

// Counts separate stretches: on, on, off, on gives 2. The end y_to is excluded, and the range is
// not clipped, so it must lie inside the image.
int runs_in_column(const QImage& image, int x, int y_from, int y_to, const QColor& colour)
{
    int runs = 0;
    bool inside = false;
    for (int y = y_from; y < y_to; ++y) {
        const bool on = image.pixelColor(x, y) == colour;
        if (on && !inside)
            ++runs;
        inside = on;
    }
    return runs;
}

}  // namespace canvas_test
