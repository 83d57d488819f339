/*
 * Starts and stops a main window with a scratch folder for output tests, and builds board records
 * directly in the current document. A test calls start, then opens a project, and only then uses
 * the builders, since they work on whatever view is current. Each builder fills in a record's
 * fields first and hands it to place last, because placing measures the object.
 */
#include "outputs_fixture.h"

#include "board_builder.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QDir>
#include <QFile>

namespace outputs_test {

// The program directories are set before the window is created, so it starts with the source
// tree's files.
void window_fixture::start()
{
    set_program_directories(TARNIX_SOURCE_DIR);
    program_version = QStringLiteral("1.2.0");
    folder = std::make_unique<QTemporaryDir>();
    start_window();
}

// Takes things down in reverse: the window goes first, and the folder last, since resetting it
// deletes the directory and its files.
void window_fixture::stop()
{
    stop_window();
    current_file_path.clear();
    folder.reset();
}

// The index picks the current page of the "SB" project: 0 is the sheet, 1 the board.
void window_fixture::new_project(bool board_current) { open_project("SB", board_current ? 1 : 0); }

bool window_fixture::open_source_project(const QString& relative_path)
{
    return window->open_file(QString(TARNIX_SOURCE_DIR) + "/" + relative_path);
}

void window_fixture::run_command(const char* slot, const std::function<int(QDialog*)>& play)
{
    prompt::set_dialog_responder(play);
    // On the window's own thread this is a direct call, so the slot has finished before the
    // responder is replaced.
    QMetaObject::invokeMethod(window.get(), slot);
    // Later dialogs get result 0, and play, which may capture a test's locals, is no longer
    // called.
    prompt::set_dialog_responder([](QDialog*) { return 0; });
}

QString window_fixture::path(const QString& name) const { return folder->filePath(name); }

QStringList window_fixture::files() const
{
    return QDir(folder->path()).entryList(QDir::Files, QDir::Name);
}

// ---- records

object_data* add_track(const QPoint& a, const QPoint& b, int layer, double pen)
{
    return place(test_board::new_wire(add_node(a), add_node(b), layer, pen));
}

object_data* add_terminal(int type, const QPoint& at, int from, int to, int shape, int width,
                          int height, int drill)
{
    auto* t = new object_data(quint8(type));
    t->layerfrom = quint8(from);
    t->layerto = quint8(to);
    t->node1 = add_node(at);
    // Node and terminal point at each other, so the link must be set from both sides.
    t->node1->terminal = t;
    t->point1 = at;
    t->shape = quint8(shape);
    t->width = width;
    t->height = height;
    t->drill = drill;
    t->number = 1;
    return place(t);
}

object_data* add_box(int type, int layer, const QPoint& corner, int width, int height, bool fill,
                     double pen)
{
    auto* o = new object_data(quint8(type));
    o->layerfrom = o->layerto = quint8(layer);
    o->point1 = corner;
    o->width = width;
    o->height = height;
    o->fill = fill ? 1 : 0;
    o->penwidth = pen;
    return place(o);
}

object_data* add_chain(int type, int layer, const QList<QPoint>& points, bool fill, double pen)
{
    auto* o = new object_data(quint8(type));
    o->layerfrom = o->layerto = quint8(layer);
    o->points = points;
    // The list must not be empty, as its first point becomes the anchor.
    o->point1 = points.first();
    o->fill = fill ? 1 : 0;
    o->penwidth = pen;
    return place(o);
}

object_data* add_text(int layer, const QString& text, const QPoint& at, char orientation,
                      int height)
{
    auto* o = new object_data(object_type::text);
    o->layerfrom = o->layerto = quint8(layer);
    o->text = text;
    o->point1 = at;
    o->textposition = orientation;
    o->text_height = qint8(height);
    return place(o);
}

component_data* add_component(const QString& name, const QString& value, int layer,
                              const QPoint& at)
{
    auto* c = new component_data;
    c->name = name;
    c->value = value;
    c->anchorpoint = at;
    for (quint8 type : {quint8(object_type::ident), quint8(object_type::value)}) {
        auto* o = new object_data(type);
        o->layerfrom = o->layerto = quint8(layer);
        // With at = (1000, 5000), the ident sits there and the value at (1000, 25000).
        o->point1 = type == object_type::ident ? at : at + QPoint(0, 20000);
        o->textposition = 'R';
        o->text_height = 20;
        add_to_component(c, o);
        place(o);
    }
    // Runs after the loop so that the rectangle is computed with both texts attached and measured.
    update_component_rect(c);
    current_view->components.append(c);
    return c;
}

}  // namespace outputs_test
