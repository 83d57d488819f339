// Fixtures shared by the canvas tests: a document on its own scene and view
// with builders for its records, views of fixed size and scale, the mouse
// driven through the view's press, move and release functions (or through
// real events on the viewport), the main window the tools report to, and
// pixel counts of painted images.
//
//   canvas_test::document doc(false);     // a board of a project, current
//   node_data* a = doc.node(0, 0);
//   doc.wire(a, doc.node(50000, 0), 7, 1000);
//   canvas_test::show_mouse_view(doc.view.get());
//   canvas_test::mouse_driver mouse(doc.view.get());
//   mouse.click(QPoint(25000, 0));
//
// The record builders, the scale and the frame of a view are inline: the
// canvas benchmark builds its board with them without linking the tests.
#pragma once

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "../common/board_builder.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class win_main;

namespace canvas_test {

constexpr int project_file = file_types::project;
constexpr int symbol_file = file_types::symbol;
constexpr int footprint_file = file_types::footprint;

// The background of the painted pictures.
inline const QColor black(0, 0, 0);

// ---------------------------------------------------------------------------
// Records

using test_board::new_wire;
using test_board::place;

// Whether any object of the view's scene or any of its nodes is left moving.
bool any_moving_flag(const myGraphicsView* view);

// ---------------------------------------------------------------------------
// Views

// The transform of the scale, with the scene origin in the middle of the
// viewport.
inline void centre_at_scale(myGraphicsView* view, double scale)
{
    view->setTransform(QTransform::fromScale(scale, scale));
    view->centerOn(0.0, 0.0);
}

// The zooms the paint comparisons run at: a large board at fit (strokes of
// zero to three pixels), medium (up to about six) and close (wide pens).
struct named_zoom {
    const char* name;
    double scale;
};
inline constexpr named_zoom paint_zooms[] = {{"fit", 0.0012}, {"medium", 0.002}, {"close", 0.02}};

// A widget whose paint event hands its painter to a function, for checks of
// what is drawn through a widget's painter (system clip, offset).
class painted_widget : public QWidget {
public:
    std::function<void(QPainter*)> paint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (paint)
            paint(&painter);
    }
};

// The kinds of target the paint comparisons draw on: RGB32 and
// premultiplied images, an image painted through a viewport moved by whole
// pixels, a widget rendered whole and a widget rendered in two exposed
// rectangles at an offset.
enum class paint_target { image, premultiplied_image, offset_viewport, widget, widget_region };
struct named_target {
    const char* name;
    paint_target kind;
};
inline constexpr named_target paint_targets[] = {
    {"image", paint_target::image},
    {"premultiplied image", paint_target::premultiplied_image},
    {"offset viewport", paint_target::offset_viewport},
    {"widget", paint_target::widget},
    {"widget, two exposed rectangles at an offset", paint_target::widget_region}};

// A picture of size (plus a margin) on the target: on the image kinds draw
// is called with a painter on the image (its viewport and window the size,
// the viewport moved for offset_viewport), on the widget kinds the widget
// (of that size, drawing in its paint event) is rendered.  through_engine
// sets up what keeps the raster engine's own paths from being bypassed
// without changing a pixel: a clip that cuts nothing on images, an ARGB32
// (not premultiplied) image for widgets.  The premultiplied image starts
// translucent, the others opaque; the result is RGB32 except on the
// premultiplied image.
QImage paint_on(paint_target target, bool through_engine, const QSize& size,
                const std::function<void(QPainter*)>& draw, QWidget* widget);

// No frame and no scroll bars: the viewport is the whole view.
inline void hide_frame(myGraphicsView* view)
{
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Resizes the view and shows it on the offscreen screen, waiting until it
// is exposed.
void show_view(myGraphicsView* view, int width, int height);

// The view of the mouse tests: shown at 800 x 600 pixels at 100 scene units
// per pixel (five pixels are 500 units), centred on 0, 0, so that the
// visible scene runs from -40000 to 40000 across and -30000 to 30000 down.
void show_mouse_view(myGraphicsView* view);

// ---------------------------------------------------------------------------
// A document

// A sheet or a board named "doc" on its own scene and view, current from
// the start, outside the project's document lists (neither board_view nor
// one of sheet_views); file_type is set to the kind while it lives.  It frees
// the nodes it made (the view does not); the scene frees its objects and the
// view the components it lists.  Whatever was current before comes back when
// the document goes while current.
class document : public test_board::board {
public:
    explicit document(bool schematic, int type = project_file)
        : board(schematic, type, "doc", false)
    {
    }

    // Gives the current view and scene back to what was current before.
    void leave_current();

    object_data* wire(node_data* a, node_data* b, int layer, double pen)
    {
        return board::wire(a, b, layer, pen);
    }
    object_data* rect(int x, int y, int w, int h, int layer = 0, bool fill = false, double pen = 0)
    {
        return board::rect(x, y, w, h, layer, fill, pen);
    }
    // A filled rectangle on the layer with its top left corner at (x, y).
    object_data* block(int layer, int x, int y, int w, int h);
    // A component of these members (already in the scene), listed by the view.
    component_data* component(const QList<object_data*>& members, const QPoint& anchor = QPoint());
    bool any_moving_flag() const { return canvas_test::any_moving_flag(view.get()); }
};

// ---------------------------------------------------------------------------
// The mouse

// The mouse on a view at scene points: through the view's press, move and
// release functions, or with real_events as toolkit events on the viewport.
// A press and a release move there first, so that the tracked point is
// there (only the first press of an operation is snapped).
struct mouse_driver {
    explicit mouse_driver(myGraphicsView* view_ = nullptr) : view(view_) {}

    void move(const QPoint& p, Qt::MouseButton held = Qt::NoButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void press(const QPoint& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton);
    void drag_to(const QPoint& p) { move(p, Qt::LeftButton); }
    void release(const QPoint& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void click(const QPoint& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The press or the release alone: the caller moved there first.
    void press_here(const QPoint& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    Qt::MouseButton button = Qt::LeftButton);
    void release_here(const QPoint& p, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    myGraphicsView* view;
    bool real_events = false;
    // Called after every move.
    std::function<void()> after_move;
};

// ---------------------------------------------------------------------------
// The main window

// A main window made the program's main window.
win_main* open_main_window();
// Resets the canvas state and deletes the window.
void close_main_window(win_main*& window);
// What the mouse left behind: the canvas state, the current view, the click
// candidates, a running operation or open Move macro, the last tools.
void reset_mouse_state(win_main* window);

// The program's directories pointed into the source tree, where the main
// window finds the stroke font the texts are drawn and hit with; restore()
// puts back what they were.
struct source_directories {
    void point_into_sources();
    void restore() const;
    QString saved[3];
};

// ---------------------------------------------------------------------------
// Settings and the font

// The stroke font of the source tree, which texts are measured and drawn with.
void load_source_font();
// The table names, the factory settings in the document style, and the font:
// what painting and hitting objects needs without a main window.
void load_factory_state();
// Back to the factory settings, no file open, a fresh canvas state, no font.
void drop_factory_state();

// ---------------------------------------------------------------------------
// Pixels

// Pixels of the colour inside the rectangle (clipped to the image): in the
// whole image, one column, one row, or the square of the half size around p.
int count_in(const QImage& image, const QRect& rect, const QColor& colour);
int count_all(const QImage& image, const QColor& colour);
int count_in_column(const QImage& image, int x, const QColor& colour);
int count_in_row(const QImage& image, int y, const QColor& colour);
int count_near(const QImage& image, const QPoint& p, int half, const QColor& colour);
// Runs of pixels of the colour down one column, from row y_from up to but
// not including y_to.
int runs_in_column(const QImage& image, int x, int y_from, int y_to, const QColor& colour);

}  // namespace canvas_test

// The targets are the rows of data-driven tests.
Q_DECLARE_METATYPE(canvas_test::paint_target)
