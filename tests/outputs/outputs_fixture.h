// Shared set-up of the output tests: a main window as the program's
// main_window (stroke font and library of the source tree) with the
// question seam answered, a new project whose board or first sheet is
// current, builders for the board's records, and helpers around the files
// the writers leave in a scratch folder.
#pragma once

#include "file_bytes.h"
#include "window_fixture.h"
#include "model/tables.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

struct component_data;
struct node_data;
struct object_data;

namespace outputs_test {

// The layers the output tests draw on.
constexpr int board = layer_rows::board;
constexpr int silk_top = layer_rows::silk_top;
constexpr int copper_top = layer_rows::copper_top;
constexpr int copper_bottom = layer_rows::copper_bottom;

using test_files::read_bytes;
using test_files::write_bytes;
using window_test::add_node;

// The main-window fixture with the program directories of the source tree
// and a scratch folder for the files the writers leave.
class window_fixture : protected window_test::window_fixture {
protected:
    std::unique_ptr<QTemporaryDir> folder;

    // A fresh window and scratch folder; stop() in cleanup().
    void start();
    void stop();

    // A project of a sheet and a board, the board current (or the sheet).
    void new_project(bool board_current = true);
    // Opens a project file of the source tree ("examples/blinker.tnx").
    bool open_source_project(const QString& relative_path);

    // Runs the command slot; while it runs, every dialog it opens goes to
    // play (which returns the dialog's result).
    void run_command(const char* slot, const std::function<int(QDialog*)>& play);

    // Path in the scratch folder.
    QString path(const QString& name) const;
    // Names of the files in the scratch folder, sorted.
    QStringList files() const;
};

// ---- records of the current view's document

// Measures the object and puts it into the current scene.
inline object_data* place(object_data* object) { return window_test::insert_object(object); }
object_data* add_track(const QPoint& a, const QPoint& b, int layer, double pen);
// A pad or via on its own node.
object_data* add_terminal(int type, const QPoint& at, int from, int to, int shape, int width,
                          int height, int drill);
// An ellipse or rectangle of the box, or a polygon or polyline of the points.
object_data* add_box(int type, int layer, const QPoint& corner, int width, int height, bool fill,
                     double pen);
object_data* add_chain(int type, int layer, const QList<QPoint>& points, bool fill, double pen);
object_data* add_text(int layer, const QString& text, const QPoint& at, char orientation,
                      int height);
// A component of the current view with an ident and a value on the layer.
component_data* add_component(const QString& name, const QString& value, int layer,
                              const QPoint& at);

}  // namespace outputs_test
