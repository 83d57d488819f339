/*
 * Runs the real main window inside a test and fills its current drawing. start_window() installs
 * the answers to questions and then creates the window, open() or one of the two functions it uses
 * adds documents, and stop_window() takes everything down again. The free functions reach the
 * drawing through the globals current_view and current_scene, so a drawing must be current before
 * they are called.
 */
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "model/program.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QAction>
#include <QHash>
#include <QMenuBar>
#include <QMetaObject>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>

namespace window_test {

// Every letter but S and B counts as text, so a mistyped letter in a layout opens a text document
// without complaint.
doc_kind kind_of(QChar letter)
{
    return letter == 'S'   ? doc_kinds::schematic
           : letter == 'B' ? doc_kinds::board
                           : doc_kinds::text;
}

QString document_name(QChar letter, int n)
{
    const char* base = letter == 'S' ? "Schematic" : letter == 'B' ? "Board" : "Info";
    return QString("%1 %2").arg(base).arg(n);
}

// QUndoStack counts an open macro at once but moves its index only when the macro ends. With two
// finished steps and an open macro, count is 3, index 2 and redo is refused. After a plain undo
// the numbers are the same, but redo is possible, hence the second test.
bool macro_open(const QUndoStack& stack)
{
    return stack.count() > stack.index() && !stack.canRedo();
}

// Runs to count(), not index(), so undone steps are listed too.
QStringList step_texts(const QUndoStack& stack)
{
    QStringList texts;
    for (int i = 0; i < stack.count(); ++i)
        texts << stack.text(i);
    return texts;
}

int wire_count(const myGraphicsScene* scene)
{
    int count = 0;
    for (const object_data* object : scene->objects()) {
        if (object->type == object_type::wire)
            ++count;
    }
    return count;
}

void click_at(const QPoint& p)
{
    grab_at(p);
    current_view->mouse_release(current_view->input_at(p, Qt::LeftButton));
}

// Leaves the button down; the caller has to send the release, as click_at() does at the same
// point.
void grab_at(const QPoint& p)
{
    current_view->mouse_move(current_view->input_at(p, Qt::NoButton));
    current_view->mouse_press(current_view->input_at(p, Qt::LeftButton));
}

object_data* insert_object(object_data* object)
{
    update_object_geometry(object);
    current_scene->insert_object_by_layer(object);
    return object;
}

node_data* add_node(const QPoint& p)
{
    node_data* n = current_view->new_node();
    n->point = p;
    current_view->append_node(n);
    return n;
}

// The link is made in both directions, wire to nodes and nodes to wire. Measuring and insertion
// come last, when the nodes, layer and pen are set.
object_data* add_wire(node_data* a, node_data* b, int layer, double pen)
{
    auto* w = new object_data(object_type::wire);
    w->layerfrom = w->layerto = static_cast<quint8>(layer);
    w->node1 = a;
    w->node2 = b;
    w->penwidth = pen;
    a->wires.append(w);
    b->wires.append(w);
    return insert_object(w);
}

object_data* add_rectangle(const QRect& box, int layer)
{
    auto* r = new object_data(object_type::rectangle);
    r->layerfrom = r->layerto = static_cast<quint8>(layer);
    r->point1 = box.topLeft();
    r->width = box.width();
    r->height = box.height();
    r->penwidth = 500;
    return insert_object(r);
}

// The body has to be a member before the component's rectangle is updated.
component_data* add_part(const QString& name, const QRect& box, int layer)
{
    object_data* body = add_rectangle(box, layer);
    auto* c = new component_data;
    add_to_component(c, body);
    update_component_rect(c);
    c->anchorpoint = box.topLeft();
    c->name = name;
    current_view->components.append(c);
    return c;
}

// ---- window_fixture -------------------------------------------------------

void window_fixture::start_window()
{
    asked.clear();
    answer = 0;
    // answer is read when a box comes up, so a test can change it between two questions.
    prompt::set_responder([this](const prompt::message& m) {
        asked.append(m);
        return answer;
    });
    prompt::set_dialog_responder([](QDialog*) { return 0; });
    prompt::set_file_responder([](const prompt::file_request&) { return QString(); });
    // The responders are already in place, so a question asked while the window is being built
    // reaches them.
    window = std::make_unique<win_main>();
    main_window = window.get();
}

bool window_fixture::show_window()
{
    window->resize(1000, 800);
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

void window_fixture::stop_window()
{
    // The running operation ends before its document is closed. The responders go only after the
    // window is destroyed, so questions during closing are still answered.
    if (current_view != nullptr)
        current_view->abort_operation();
    if (window != nullptr)
        window->close_all_documents();
    main_window = nullptr;
    window.reset();
    prompt::set_responder({});
    prompt::set_dialog_responder({});
    prompt::set_file_responder({});
    prompt::set_url_responder({});
    canvas_state.reset();
    reset_connectivity_state();
}

QTabWidget* window_fixture::tabs() const { return window->document_tabs; }

QStringList window_fixture::tab_texts() const
{
    QStringList texts;
    if (tabs() != nullptr) {
        for (int i = 0; i < tabs()->count(); ++i)
            texts << tabs()->tabText(i);
    }
    return texts;
}

QStringList window_fixture::menu_bar_titles() const
{
    QStringList titles;
    for (QAction* action : window->menuBar()->actions())
        titles << action->text();
    return titles;
}

// The result tells whether a slot callable without arguments was found, not whether the slot
// succeeded.
bool window_fixture::invoke(const QByteArray& slot)
{
    return QMetaObject::invokeMethod(window.get(), slot.constData());
}

void window_fixture::open(open_kind kind)
{
    switch (kind) {
    case open_kind::no_file: return;
    case open_kind::sheet: open_project("SBT", 0); return;
    case open_kind::board: open_project("SBT", 1); return;
    case open_kind::text: open_project("SBT", 2); return;
    case open_kind::symbol_file: open_library_file(2, "Symbol"); return;
    case open_kind::footprint_file: open_library_file(3, "Footprint"); return;
    }
}

void window_fixture::open_project(const QString& layout, int current)
{
    window->change_file_type(1);
    QHash<QChar, int> count;
    // The count starts at 0 for each letter, so "SSB" gives Schematic 1, Schematic 2 and Board 1.
    for (QChar letter : layout)
        window->add_document(kind_of(letter), document_name(letter, ++count[letter]));
    window->change_document(current);
}

void window_fixture::open_library_file(int type, const QString& name)
{
    window->change_file_type(type);
    window->add_document(type == 2 ? doc_kinds::schematic : doc_kinds::board, name);
    window->change_document(0);
}

}  // namespace window_test
