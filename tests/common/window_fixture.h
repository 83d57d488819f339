// Shared set-up of the main-window tests: a main window as the program's
// main_window with the question seam answered, the documents a test opens in
// it (the way the file commands leave them), the mouse on the current view,
// and builders for the records of the current drawing.
//
//   class SomeTest : public QObject, protected window_test::window_fixture {
//       Q_OBJECT
//   private slots:
//       void init() { start_window(); QVERIFY(show_window()); }
//       void cleanup() { stop_window(); }
//       void a_case()
//       {
//           open_project("SBT", 1);                 // the board current
//           add_wire(add_node(0, 0), add_node(50000, 0), 7);
//           QVERIFY(invoke("edit_select_all"));
//           QCOMPARE(asked.size(), 0);              // no message box came up
//       }
//   };
//
// The builders act on current_view and its scene; what they make belongs to
// that document from then on.
#pragma once

#include "model/documents.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

class QTabWidget;
class QUndoStack;
class myGraphicsScene;
struct component_data;
struct node_data;
struct object_data;

namespace window_test {

// The documents a test opens: a new project holding Schematic 1, Board 1 and
// Info 1 with the sheet, the board or the text document current, or a new
// symbol or footprint file with its one view.
enum class open_kind { no_file, sheet, board, text, symbol_file, footprint_file };

// A project layout is written one letter per tab: S sheet, B board, T text
// document.  The kind of a letter, and the name of its n-th document
// ("Schematic 2", "Board 1", "Info 1").
doc_kind kind_of(QChar letter);
QString document_name(QChar letter, int n);

// Whether a macro is being composed on the stack: it is listed, but neither
// undo nor redo is available while it is open.
bool macro_open(const QUndoStack& stack);

// The texts of the stack's commands, oldest first.
QStringList step_texts(const QUndoStack& stack);

// The wires among the scene's objects.
int wire_count(const myGraphicsScene* scene);

// The left mouse button on current_view at a scene point, the mouse moved
// there first with no button held: pressed and released, or pressed and
// held.
void click_at(const QPoint& p);
void grab_at(const QPoint& p);

// ---- records of current_view's document

// Measures the object and puts it into the scene by its layer.
object_data* insert_object(object_data* object);
// A free node at the point, in the view's node list.
node_data* add_node(const QPoint& p);
inline node_data* add_node(int x, int y) { return add_node(QPoint(x, y)); }
// A wire on the layer joining the two nodes.
object_data* add_wire(node_data* a, node_data* b, int layer, double pen = 1000);
// An unfilled rectangle covering the box (pen 500).
object_data* add_rectangle(const QRect& box, int layer = 0);
// A component named name whose one member is a rectangle covering the box,
// anchored at the box's top left corner.
component_data* add_part(const QString& name, const QRect& box, int layer = 0);

// The window under test and the question seam.  start_window() in init(),
// stop_window() in cleanup().
class window_fixture {
protected:
    std::unique_ptr<win_main> window;
    // Every message box the window showed, oldest first; each is answered
    // with the button index in answer (0, the first button, at the start).
    QList<prompt::message> asked;
    int answer = 0;

    // A new main window as main_window, not shown.  Message boxes go to
    // asked; modal dialogs and file choosers are cancelled until the test
    // installs responders of its own.
    void start_window();
    // Shows the window at 1000 x 800; true once it is exposed.
    bool show_window();
    // Ends what runs on the canvas, closes the file, destroys the window and
    // removes every responder; the canvas and connectivity state start
    // afresh.
    void stop_window();

    QTabWidget* tabs() const;
    // The tab texts (none while no project is open).
    QStringList tab_texts() const;
    QStringList menu_bar_titles() const;
    // Runs the window's slot of that name; false when there is none.
    bool invoke(const QByteArray& slot);

    // The documents of the kind, the named one current through
    // change_document (nothing for no_file).
    void open(open_kind kind);
    // A project with one document per letter of the layout, named by kind
    // and count, tab current made current.
    void open_project(const QString& layout, int current);
    // A symbol (type 2) or footprint (type 3) file whose one view has the name.
    void open_library_file(int type, const QString& name);
};

}  // namespace window_test

Q_DECLARE_METATYPE(window_test::open_kind)
