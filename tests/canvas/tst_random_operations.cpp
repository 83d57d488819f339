// Random editing sessions on a small sheet and a small board of a project:
// a few hundred operations drawn from a seeded generator run through the
// mouse tools (select clicks and bands, moves and drags in both modes,
// wires and tracks, polylines, polygons, circles, rectangles, the objects
// placed through their dialog, node and component edit, the place tool) and
// the edit commands (Cut, Copy, Paste, Duplicate, Delete, Undo, Redo,
// Escape).  After every operation the document must hang together and no
// operation may be left running or leave an undo macro open.  Then undoing
// everything must give back the document as built, and redoing everything
// the document as the session left it.
//
// An operation is written as one line ("m 0 0 -20000,0 -17500,0 -20000,0":
// kind, code, variant, points), and a session as such lines joined by "; ".
// A failing session is printed with its seed, shrunk to the shortest
// sequence of its operations that still fails; that sequence can be added
// to replayed_sequences as a row of its own.  With TARNIX_TRACE_OPERATIONS
// set, every operation is printed before it runs (for a crash).
#include "test_registry.h"

#include "board_builder.h"
#include "canvas_fixture.h"

#include "../model/command_snapshot.h"

#include "canvas/canvas_state.h"
#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "canvas/painter.h"
#include "connectivity/connectivity.h"
#include "connectivity/ratsnest.h"
#include "dialogs/win_object_prop.h"
#include "fileio/codecs.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/settings.h"

#include <QLineEdit>
#include <QAction>
#include <QDialog>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

extern qint32 idstamp_counter;

using command_test::command_document;
using command_test::command_snapshot;

namespace {

// ---------------------------------------------------------------------------
// Operations

// One user operation.  Kinds, with what code and variant mean:
//   c  select click at p0; code 0 plain, 1 Shift, 2 Alt
//   b  rubber band from p0 to p1
//   m  press at p0, drag through the next points, release at the last;
//      code = drag_mode; variant 1: Escape before the release
//   w  wire or track: a click at every point; variant 0 Escape, 1 tool change
//   l  polyline (code 5) or polygon (6): a click at every point; variant 0
//      Escape, 1 right press, 2 tool change
//   r  circle (code 7) or rectangle (8) from p0 to p1; variant 1: Escape
//      before the release
//   d  dialog tool `code` clicked at p0; variant 0 Ok, 1 Cancel
//   n  node edit: grab at p0, drop at p1; variant 1: Escape before the release
//   e  component edit: grab at p0, drop at p1; variant 1: Escape first
//   x  Delete
//   u  Undo `code` times
//   y  Redo `code` times
//   p  code 0 Duplicate, 1 Copy and Paste, 2 Cut and Paste, started with
//      the mouse at p0 and placed at p1; variant 1: Escape instead of the
//      placing press
//   g  a paint of the view
// A variant with 4 added also updates the view's state after every mouse
// move as a paint does (the selection box, moving nodes, the preview); with
// 8 added the mouse sends real events to the viewport.
struct operation {
    char kind = 'g';
    int code = 0;
    int variant = 0;
    QVector<QPoint> points;

    QString text() const
    {
        QStringList parts{QString(QChar(kind)), QString::number(code), QString::number(variant)};
        for (const QPoint& p : points)
            parts << QString("%1,%2").arg(p.x()).arg(p.y());
        return parts.join(' ');
    }
    static operation parse(const QString& line)
    {
        operation op;
        const QStringList parts = line.simplified().split(' ', Qt::SkipEmptyParts);
        if (parts.size() < 3)
            return op;
        op.kind = parts[0].at(0).toLatin1();
        op.code = parts[1].toInt();
        op.variant = parts[2].toInt();
        for (int i = 3; i < parts.size(); ++i) {
            const QStringList xy = parts[i].split(',');
            if (xy.size() == 2)
                op.points << QPoint(xy[0].toInt(), xy[1].toInt());
        }
        return op;
    }
};

// What ends a run of operations.
operation no_operation()
{
    operation op;
    op.kind = '\0';
    return op;
}

QString session_text(const QList<operation>& ops)
{
    QStringList lines;
    for (const operation& op : ops)
        lines << op.text();
    return lines.join("; ");
}

QList<operation> parse_session(const QString& text)
{
    QList<operation> ops;
    for (const QString& line : text.split(';', Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            ops << operation::parse(line);
    return ops;
}

// ---------------------------------------------------------------------------
// The documents

// Where the documents are built and the view looks: the scene's origin, or
// a point near a corner of the scene, from where moves, drags and pastes
// run into its edge.  The points the operations are drawn from lie around it.
QPoint scene_base;

// Every record of the view moved by the offset.
void shift_document(myGraphicsView* view, const QPoint& offset)
{
    for (node_data* n : view->nodes())
        set_node_point(n, n->point + offset);
    for (object_data* o : view->doc_scene->objects())
        translate_object(o, offset.x(), offset.y());
    for (component_data* c : view->components)
        c->anchorpoint += offset;
    for (object_data* o : view->doc_scene->objects())
        update_object_geometry(o);
    for (component_data* c : view->components)
        update_component_rect(c);
}

// The first point of the document that the reader would refuse when the
// document were saved, decoded by the reader's own decoders; empty when
// there is none.
QString first_unreadable_point(const myGraphicsView* view)
{
    const auto refused = [](const QPoint& p) {
        attribute_error.clear();
        parse_point(point_text(p), "point");
        const bool bad = attribute_error.flag;
        attribute_error.clear();
        return bad;
    };
    const auto where = [](const QString& what, const QPoint& p) {
        return QString("%1 at (%2,%3) lies outside the scene").arg(what).arg(p.x()).arg(p.y());
    };
    for (const node_data* n : view->nodes())
        if (refused(n->point))
            return where("a node", n->point);
    for (const object_data* o : view->doc_scene->objects()) {
        const QString what = QString("an object of type %1").arg(o->type);
        if (refused(o->point1))
            return where(what, o->point1);
        for (const QPoint& p : o->points)
            if (refused(p))
                return where("a vertex of " + what, p);
    }
    for (const component_data* c : view->components)
        if (refused(c->anchorpoint))
            return where("the anchor of " + c->name, c->anchorpoint);
    return QString();
}

// A sheet or the board of a project in the shown view of the mouse tests
// (800 x 600 pixels at 100 scene units per pixel, centred on 0, 0: the
// visible scene runs from -40000 to 40000 across and -30000 to 30000 down),
// current while it lives.
struct fixture {
    explicit fixture(bool schematic) : doc(schematic)
    {
        view = doc.view.get();
        canvas_test::show_mouse_view(view);
        view->centerOn(QPointF(scene_base));
        doc.make_current();
        graphic_views.append(view);
        if (schematic) {
            sheet_views.append(view);
            build_sheet();
        } else {
            board_view = view;
            build_board();
        }
        if (scene_base != QPoint(0, 0))
            shift_document(view, scene_base);
    }
    ~fixture()
    {
        graphic_views.removeAll(view);
        sheet_views.removeAll(view);
        if (board_view == view)
            board_view = nullptr;
    }
    fixture(const fixture&) = delete;
    fixture& operator=(const fixture&) = delete;

    object_data* terminal(int type, node_data* n, int from, int to, int number,
                          const QString& text = QString())
    {
        object_data* t = doc.terminal(type, n, from, to);
        t->point1 = n->point;
        t->number = number;
        t->text = text.isNull() ? QString::number(number) : text;
        t->textposition = 'R';
        t->shape = type == object_type::pin ? quint8(pin_shape::line) : quint8(pad_shape::round);
        update_object_geometry(t);
        return t;
    }
    // A component of the given members with ident and value texts.
    component_data* part(QList<object_data*> members, const QPoint& anchor, int text_layer,
                         const QString& ident, qint32 idstamp)
    {
        members << doc.text(object_type::ident, anchor.x() - 5000, anchor.y() - 9000, text_layer,
                            ident)
                << doc.text(object_type::value, anchor.x() - 5000, anchor.y() + 9000, text_layer,
                            "74HC00");
        component_data* c = doc.component(members, anchor);
        c->alias = ident.left(1);
        c->name = ident;
        c->value = "74HC00";
        c->idstamp = idstamp;
        // The ident and value texts show the component's name and value.
        for (object_data* member : c->objects)
            update_object_geometry(member);
        update_component_rect(c);
        return c;
    }

    // Two symbols whose pins meet at a junction with a third wire, a
    // cornered wire with a port at one end, a power symbol on a wire, a
    // polyline, a polygon, an ellipse and a text.
    void build_sheet()
    {
        node_data* pin1 = doc.node(-20000, 0);
        node_data* pin2 = doc.node(10000, 0);
        node_data* junction = doc.node(-5000, 0);
        node_data* up = doc.node(-5000, -15000);
        part({doc.box(object_type::rectangle, -30000, -5000, 10000, 10000, 0),
              terminal(object_type::pin, pin1, 0, 0, 1)},
             QPoint(-25000, 0), 0, "U1", 1);
        part({doc.box(object_type::rectangle, 10000, -5000, 10000, 10000, 0),
              terminal(object_type::pin, pin2, 0, 0, 1)},
             QPoint(15000, 0), 0, "U2", 2);
        doc.wire(pin1, junction, 2);
        doc.wire(junction, pin2, 2);
        doc.wire(junction, up, 2);

        node_data* a = doc.node(-30000, 20000);
        node_data* corner = doc.node(-10000, 20000);
        node_data* b = doc.node(-10000, 25000);
        doc.wire(a, corner, 2);
        doc.wire(corner, b, 2);
        terminal(object_type::port, a, 0, 0, 0, "IN");

        node_data* supply = doc.node(25000, -20000);
        node_data* below = doc.node(25000, -10000);
        doc.wire(supply, below, 2);
        terminal(object_type::power, supply, 0, 0, 0, "VCC");

        doc.chain(object_type::polyline, {{0, 15000}, {10000, 20000}, {20000, 15000}}, 0);
        doc.chain(object_type::polygon, {{15000, 20000}, {30000, 20000}, {30000, 27000}}, 0);
        doc.box(object_type::ellipse, 0, -25000, 8000, 6000, 0);
        doc.text(object_type::text, -35000, -25000, 0, "note");
        idstamp_counter = 2;
    }

    // Two footprints whose pads are joined by a track with a bend, a via
    // with tracks on both copper layers, a board outline polygon, a copper
    // polygon, a silk text, and a footprint with a pad on the top copper
    // alone and a track from it (turned over, the pad changes side).
    void build_board()
    {
        node_data* pad1 = doc.node(-20000, 0);
        node_data* pad2 = doc.node(-20000, 10000);
        node_data* pad3 = doc.node(20000, 0);
        part({terminal(object_type::pad, pad1, 7, 8, 1), terminal(object_type::pad, pad2, 7, 8, 2)},
             QPoint(-20000, 5000), 5, "R1", -1);
        part({terminal(object_type::pad, pad3, 7, 8, 1)}, QPoint(20000, 0), 5, "R2", -2);
        node_data* bend = doc.node(0, -10000);
        doc.wire(pad1, bend, 7);
        doc.wire(bend, pad3, 7);

        node_data* via = doc.node(0, 15000);
        terminal(object_type::via, via, 7, 8, 0);
        node_data* left = doc.node(-10000, 15000);
        node_data* right = doc.node(10000, 20000);
        doc.wire(pad2, left, 8);
        doc.wire(left, via, 8);
        doc.wire(via, right, 7);

        doc.chain(object_type::polygon,
                  {{-38000, -28000}, {38000, -28000}, {38000, 28000}, {-38000, 28000}}, 3);
        doc.chain(object_type::polygon, {{25000, 15000}, {35000, 15000}, {35000, 25000}}, 7);
        doc.text(object_type::text, -30000, -22000, 5, "board");

        node_data* pad4 = doc.node(20000, -20000);
        part({terminal(object_type::pad, pad4, 7, 7, 1),
              doc.box(object_type::rectangle, 17500, -22500, 5000, 5000, 5)},
             QPoint(20000, -20000), 5, "R3", -3);
        doc.wire(pad4, doc.node(10000, -20000), 7);
        idstamp_counter = 2;
    }

    command_document doc;
    myGraphicsView* view = nullptr;
};

// The names of a snapshot list "[a, b, c]" in sorted order.
QString sorted_list(const QString& list)
{
    QStringList names = list.mid(1, list.size() - 2).split(", ", Qt::SkipEmptyParts);
    names.sort();
    return "[" + names.join(", ") + "]";
}

// The document as the snapshot sees it, without what is display state only
// and without the order of lists that undo refills by appending:
// - the selection, the hovered wire and the highlight marks (routing and
//   track removal set and clear these outside the undo history);
// - the nets and islands, derived data that renumbering at the start of a
//   route recomputes outside the undo history;
// - the copy links of the nodes, scratch of the last copy of the selection
//   (cleared first, or the snapshot would follow them to the copies);
// - the order of the view's nodes and components, of the scene's objects
//   and of each node's wires: an undo that puts a record back appends it.
QStringList document_state(command_snapshot& snap)
{
    static const QRegularExpression highlight(" highlighted=\\d+");
    static const QRegularExpression derived(" (net|island)=-?\\d+");
    static const QRegularExpression wires("wires=(\\[[^\\]]*\\])");
    for (node_data* n : snap.view->nodes())
        set_node_copy(n, nullptr);
    QStringList lines = snap.take(false);
    // The title block's texts are laid out by the paint.
    QStringList title_texts;
    for (const object_data* title : {snap.view->title_organization, snap.view->title_title,
                                     snap.view->title_doc_number, snap.view->title_revision})
        if (title != nullptr)
            title_texts << snap.name(title) + ": ";
    lines.removeIf([&title_texts](const QString& line) {
        if (line.startsWith("view.hover_wire"))
            return true;
        for (const QString& title : title_texts)
            if (line.startsWith(title))
                return true;
        return false;
    });
    for (QString& line : lines) {
        line.remove(highlight);
        line.remove(derived);
        for (const char* key : {"view.nodes = ", "view.components = ", "scene.objects = "}) {
            const QString prefix = QString::fromLatin1(key);
            if (line.startsWith(prefix))
                line = prefix + sorted_list(line.mid(prefix.size()));
        }
        const QRegularExpressionMatch m = wires.match(line);
        if (m.hasMatch())
            line.replace(m.capturedStart(1), m.capturedLength(1), sorted_list(m.captured(1)));
    }
    return lines;
}

QString first_line_difference(const QStringList& got, const QStringList& expected)
{
    for (int i = 0; i < qMax(got.size(), expected.size()); ++i) {
        const QString g = i < got.size() ? got.at(i) : QString("(none)");
        const QString e = i < expected.size() ? expected.at(i) : QString("(none)");
        if (g != e)
            return QString("\n   got:      %1\n   expected: %2").arg(g, e);
    }
    return QString();
}

// Whether a macro is being composed on the stack (then neither undo nor
// redo is available although the stack holds commands).
bool macro_open(const QUndoStack& stack)
{
    return stack.count() > 0 && !stack.canUndo() && !stack.canRedo();
}

bool is_terminal_type(int type)
{
    return type == object_type::pin || type == object_type::pad || type == object_type::via
           || type == object_type::port || type == object_type::power;
}

// What must hold between operations: every link between records points
// into the document and back, nothing is listed twice, nothing is left
// moving, no operation runs and no macro is open.  Empty when all holds.
// The first point, among every node's and one unit beside each, where the
// node the view finds by its table of node points differs from the first
// of the list at that point; empty when there is none.
QString first_misplaced_node(myGraphicsView* view)
{
    myGraphicsScene* scene = view->doc_scene;
    const bool was_full_scan = scene->full_scan;
    QList<QPoint> points;
    for (const node_data* n : std::as_const(view->nodes()))
        points << n->point << n->point + QPoint(1, 0);
    QString failure;
    for (const QPoint& p : std::as_const(points)) {
        scene->full_scan = false;
        const node_data* found = view->node_at_point(p);
        scene->full_scan = true;
        const node_data* walked = view->node_at_point(p);
        if (found != walked) {
            failure = QString("the node at (%1,%2) is found as %3, the list's first there is %4")
                          .arg(p.x())
                          .arg(p.y())
                          .arg(found != nullptr ? "another" : "none")
                          .arg(walked != nullptr ? "another" : "none");
            break;
        }
    }
    scene->full_scan = was_full_scan;
    return failure;
}

// Empty when the selection's box and moving nodes the view keeps without
// measuring (after a move that took everything selected along) are those a
// walk of the selection finds.
QString stale_selection_box(myGraphicsView* view)
{
    const QRect kept = view->refresh_selection();
    const QList<node_data*> kept_nodes = view->moving_nodes;
    const QRect measured = view->selection_rect(true);
    if (kept_nodes != view->moving_nodes)
        return QString("the view keeps %1 moving nodes, but the selection has %2 (or others)")
            .arg(kept_nodes.size())
            .arg(view->moving_nodes.size());
    if (kept == measured)
        return QString();
    return QString("the selection's box is kept as (%1,%2 %3x%4) but measures (%5,%6 %7x%8)")
        .arg(kept.x())
        .arg(kept.y())
        .arg(kept.width())
        .arg(kept.height())
        .arg(measured.x())
        .arg(measured.y())
        .arg(measured.width())
        .arg(measured.height());
}

QString broken_links(myGraphicsView* view)
{
    const myGraphicsScene* scene = view->doc_scene;
    const QSet<object_data*> objects(scene->objects().begin(), scene->objects().end());
    const QSet<node_data*> nodes(view->nodes().begin(), view->nodes().end());
    const QSet<component_data*> components(view->components.begin(), view->components.end());
    if (objects.size() != scene->objects().size())
        return "an object is listed twice in the scene";
    if (nodes.size() != view->nodes().size())
        return "a node is listed twice";
    if (components.size() != view->components.size())
        return "a component is listed twice";
    if (main_window->operation_active)
        return "an operation is still running";
    if (macro_open(view->undo_stack))
        return "an undo macro is still open";
    if (drag_offset != QPoint(0, 0))
        return "drag_offset is not zero";
    for (const object_data* o : scene->objects()) {
        const QString what = QString("object of type %1 at (%2,%3)")
                                 .arg(o->type)
                                 .arg(o->bbox.center().x())
                                 .arg(o->bbox.center().y());
        if (o->moving)
            return what + " is left moving";
        if (o->owner != nullptr
            && (!components.contains(o->owner) || !o->owner->objects.contains(o)))
            return what + " has an owner outside the document or not listing it";
        if (o->type == object_type::wire) {
            // A wire from a node to itself (see doubled_wire_join) is listed
            // there once or twice; any other wire once at each end.
            const bool loop = o->node1 == o->node2;
            for (node_data* end : {o->node1, o->node2}) {
                if (end == nullptr || !nodes.contains(end))
                    return what + " ends on a node outside the document";
                const int listed = int(end->wires.count(const_cast<object_data*>(o)));
                if (listed != 1 && !(loop && listed == 2))
                    return what + " is not listed once at its end node";
            }
            // (Terminals take their position from their node when measured;
            // a wire's end points are copied from its nodes.)
            if (o->point1 != o->node1->point || o->point2 != o->node2->point)
                return what + " does not end at its nodes";
        } else if (is_terminal_type(o->type)) {
            if (o->node1 == nullptr || !nodes.contains(o->node1))
                return what + " sits on a node outside the document";
            if (o->node1->terminal != o)
                return what + " is not the terminal of its node";
        }
    }
    for (const node_data* n : view->nodes()) {
        const QString what = QString("node at (%1,%2)").arg(n->point.x()).arg(n->point.y());
        if (n->moving)
            return what + " is left moving";
        if (n->terminal != nullptr && (!objects.contains(n->terminal) || n->terminal->node1 != n))
            return what + " names a terminal outside the document or not on it";
        for (const object_data* w : n->wires) {
            if (!objects.contains(const_cast<object_data*>(w)) || (w->node1 != n && w->node2 != n))
                return what + " lists a wire outside the document or not ending on it";
            if (w->node1 != w->node2 && n->wires.count(const_cast<object_data*>(w)) != 1)
                return what + " lists a wire twice";
        }
    }
    for (const component_data* c : view->components)
        for (const object_data* member : c->objects)
            if (!objects.contains(const_cast<object_data*>(member)) || member->owner != c)
                return "a component lists a member outside the document or owned by another";
    for (const object_data* o : view->selected_objects)
        if (!objects.contains(const_cast<object_data*>(o)))
            return "a selected object is not in the document";
    for (const component_data* c : view->selected_components)
        if (!components.contains(const_cast<component_data*>(c)))
            return "a selected component is not in the document";
    return QString();
}

// ---------------------------------------------------------------------------
// Running a session

// Operations on a fresh fixture through the mouse (the view's functions, or
// with real_events real events on the viewport), the keys and the edit
// commands.
class session : public canvas_test::mouse_driver {
public:
    session(bool schematic, win_main* window_) : doc(schematic), window(window_)
    {
        view = doc.view;
        trace = qEnvironmentVariableIsSet("TARNIX_TRACE_OPERATIONS");
        after_move = [this] {
            if (paint_moves) {
                // What a paint brings up to date in the view's state (a
                // whole paint after every move would make the session slow).
                view->refresh_selection();
                view->refresh_preview();
            }
        };
    }

    // Runs the operations only; the first failure, or empty.
    QString run_steps(const QList<operation>& ops)
    {
        for (int i = 0; i < ops.size(); ++i) {
            const QString failure = step(ops[i], i);
            if (!failure.isEmpty())
                return failure;
        }
        return QString();
    }

    // Runs the operations, then undoes and redoes everything; the first
    // failure, or empty.
    QString run(const QList<operation>& ops)
    {
        command_snapshot snap(view);
        const QStringList initial = document_state(snap);
        for (int i = 0; i < ops.size(); ++i) {
            const QString failure = step(ops[i], i);
            if (!failure.isEmpty())
                return failure;
        }
        return undo_and_redo_all(snap, initial);
    }

    // Draws `count` operations from the generator, running each at once so
    // that the next is drawn on the document as it is; the operations run
    // are appended to `ops`.
    QString run_random(QRandomGenerator& rng, int count, QList<operation>& ops)
    {
        command_snapshot snap(view);
        const QStringList initial = document_state(snap);
        for (int i = 0; i < count; ++i) {
            ops << draw(rng);
            const QString failure = step(ops.last(), i);
            if (!failure.isEmpty())
                return failure;
        }
        return undo_and_redo_all(snap, initial);
    }

    // Runs `count` operations drawn from the generator with the scene's
    // plain walks of the whole document on or off (full_scan), and appends
    // the document's whole state after each (the selection, the moving
    // flags and the highlight marks included; on a board its islands and
    // ratsnest too) to `states`, headed by the operation.
    void run_recording(QRandomGenerator& rng, int count, bool plain, QStringList& states)
    {
        run_recording([&](int i) { return i < count ? draw(rng) : no_operation(); }, plain, states);
    }
    // The same for the operations given.
    void run_recording(const QList<operation>& ops, bool plain, QStringList& states)
    {
        run_recording([&](int i) { return i < ops.size() ? ops.at(i) : no_operation(); }, plain,
                      states);
    }
    // The same for the operations next(0), next(1) ... up to the first of
    // kind 0.
    template <class Next>
    void run_recording(Next next, bool plain, QStringList& states)
    {
        view->doc_scene->full_scan = plain;
        command_snapshot snap(view);
        for (int i = 0;; ++i) {
            const operation op = next(i);
            if (op.kind == '\0')
                break;
            perform(op);
            for (node_data* n : view->nodes())
                set_node_copy(n, nullptr);
            QString state = snap.take().join("\n");
            if (!view->is_schematic) {
                // The update's island numbers are its own: the islands are
                // compared below, numbered in the whole walk's order.
                static const QRegularExpression island(" island=-?\\d+");
                state.replace(island, QString());
                state += "\n" + islands_and_ratsnest(snap, plain);
            }
            states << op.text() + "\n" + state;
        }
        escape();
        view->doc_scene->full_scan = false;
    }

    int undo_steps = 0;

    // The islands of the board's objects in list order and its ratsnest
    // lines: by the whole walks (plain), or brought up to date from what
    // the scene's journal names since the last time, as the paint does.
    QString islands_and_ratsnest(command_snapshot& snap, bool plain)
    {
        myGraphicsScene* scene = view->doc_scene;
        QVector<ratsnest_line> lines;
        if (plain) {
            connectivity::ratsnest_all(scene->objects(), lines);
        } else {
            const connectivity::nearby_objects near = [scene](const QRect& area,
                                                              std::vector<int>& out) {
                bool every_layer[layer_count + 1];
                std::fill(std::begin(every_layer), std::end(every_layer), true);
                scene->objects_meeting(area, every_layer, out);
            };
            connectivity::ratsnest_after_edits(scene->derived().islands, scene->derived().ratsnest,
                                               scene->journal(), scene->objects(), near, lines,
                                               &scene->derived().object_places);
        }
        // The update keeps numbers of its own: compared in the whole walk's order.
        QStringList islands;
        for (const int island : test_board::islands_in_order(scene->objects()))
            islands << QString::number(island);
        QStringList joins;
        for (const ratsnest_line& l : lines)
            joins << snap.name(l.node_to_join) + "-" + snap.name(l.node_connected);
        return "islands " + islands.join(' ') + "\nratsnest " + joins.join(' ');
    }

private:
    QString step(const operation& op, int index)
    {
        if (trace)
            qInfo("op %d: %s", index, qPrintable(op.text()));
        perform(op);
        QString broken = broken_links(view);
        if (broken.isEmpty())
            broken = first_unreadable_point(view);
        if (broken.isEmpty())
            broken = first_misplaced_node(view);
        if (broken.isEmpty())
            broken = stale_selection_box(view);
        if (!broken.isEmpty())
            return QString("after operation %1 (%2): %3").arg(index).arg(op.text(), broken);
        return QString();
    }

    QString undo_and_redo_all(command_snapshot& snap, const QStringList& initial)
    {
        escape();
        view->set_tool(tool_code::select);
        if (view->hover_wire != nullptr || view->hover_shape != nullptr
            || view->hover_ident != nullptr || view->hover_value != nullptr
            || view->hover_pad != nullptr || view->hover_wire_end != nullptr)
            return "the select tool keeps a hover state";
        const QString broken = broken_links(view);
        if (!broken.isEmpty())
            return "at the end: " + broken;
        view->clear_selection();
        const QStringList final_state = document_state(snap);

        // The steps undone during the session and not redone stay out of
        // the final document: redo goes back to where the session left the
        // stack.
        const int steps = view->undo_stack.index();
        undo_steps = steps;
        for (int i = 0; i < steps && view->undo_stack.canUndo(); ++i)
            window->edit_undo();
        if (view->undo_stack.canUndo())
            return "undo is still available after undoing every step";
        QString failure = broken_links(view);
        if (!failure.isEmpty())
            return "after undoing everything: " + failure;
        view->clear_selection();
        const QStringList undone = document_state(snap);
        if (undone != initial)
            return "undoing everything does not give the initial document"
                   + first_line_difference(undone, initial);

        for (int i = 0; i < steps && view->undo_stack.canRedo(); ++i)
            window->edit_redo();
        if (view->undo_stack.index() != steps)
            return QString("redo reaches step %1 of %2").arg(view->undo_stack.index()).arg(steps);
        failure = broken_links(view);
        if (!failure.isEmpty())
            return "after redoing everything: " + failure;
        view->clear_selection();
        const QStringList redone = document_state(snap);
        if (redone != final_state)
            return "redoing everything does not give the final document"
                   + first_line_difference(redone, final_state);
        return QString();
    }

    // ---- the keys

    void escape()
    {
        if (window->escape_action != nullptr)
            window->escape_action->trigger();
        else
            window->actions_escape();
    }
    void tool(int code) { view->set_tool(static_cast<quint8>(code)); }

    // ---- the edit commands

    // Duplicate (code 0), Copy and Paste (1) or Cut and Paste (2) with the
    // mouse at the point, leaving the place tool running with the floating
    // items there.  The edit commands are disabled without a selection.
    void start_placing(int code, const QPoint& at)
    {
        move(at);
        if (view->selected_objects.isEmpty() && view->selected_components.isEmpty())
            return;
        if (code == 0) {
            window->edit_duplicate();
            return;
        }
        if (code == 1)
            window->edit_copy();
        else
            window->edit_cut();
        window->edit_paste();
    }

    void perform(const operation& op)
    {
        const QVector<QPoint>& p = op.points;
        const int ending = op.variant & 3;
        paint_moves = (op.variant & 4) != 0;
        real_events = (op.variant & 8) != 0;
        auto at = [&p](int i) { return i < p.size() ? p[i] : QPoint(); };
        switch (op.kind) {
        case 'c': {
            tool(tool_code::select);
            const Qt::KeyboardModifiers modifiers = op.code == 1   ? Qt::ShiftModifier
                                                    : op.code == 2 ? Qt::AltModifier
                                                                   : Qt::NoModifier;
            press(at(0), modifiers);
            release(at(0));
            break;
        }
        case 'b':
            tool(tool_code::select);
            press(at(0));
            move((at(0) + at(1)) / 2, Qt::LeftButton);
            release(at(1));
            break;
        case 'm':
            drag_mode = op.code != 0;
            tool(tool_code::select);
            press(at(0));
            for (int i = 1; i < p.size(); ++i)
                move(p[i], Qt::LeftButton);
            if (ending == 1)
                escape();
            release(p.isEmpty() ? QPoint() : p.last());
            break;
        case 'w':
        case 'l':
            tool(op.kind == 'w' ? int(tool_code::wire) : op.code);
            for (const QPoint& point : p)
                click(point);
            if (ending == 1 && op.kind == 'l') {
                move(p.isEmpty() ? QPoint() : p.last());
                press_here(p.isEmpty() ? QPoint() : p.last(), Qt::NoModifier, Qt::RightButton);
                release_here(p.isEmpty() ? QPoint() : p.last(), Qt::RightButton);
            } else if (ending != 0) {
                tool(tool_code::select);
            } else {
                escape();
            }
            break;
        case 'r':
            tool(op.code);
            press(at(0));
            move((at(0) + at(1)) / 2, Qt::LeftButton);
            move(at(1), Qt::LeftButton);
            if (ending == 1)
                escape();
            release(at(1));
            break;
        case 'd':
            accept_dialog = ending == 0;
            tool(op.code);
            click(at(0));
            break;
        case 'n':
        case 'e':
            tool(op.kind == 'n' ? int(tool_code::node_edit) : int(tool_code::component_edit));
            move(scene_base + QPoint(-39000, -29000));
            move(at(0));
            press_here(at(0));
            move((at(0) + at(1)) / 2, Qt::LeftButton);
            if (ending == 1)
                escape();
            release(at(1));
            break;
        case 'x': window->edit_delete(); break;
        case 'u':
            for (int i = 0; i < op.code; ++i)
                window->edit_undo();
            break;
        case 'y':
            for (int i = 0; i < op.code; ++i)
                window->edit_redo();
            break;
        case 'p':
            start_placing(op.code, at(0));
            if (view->tool != tool_code::place_floating || !window->operation_active)
                break;
            move((at(0) + at(1)) / 2);
            if (ending == 1) {
                escape();
                break;
            }
            press(at(1));
            release(at(1));
            // Duplicate and Paste end with their one placing; anything
            // else goes on until it is ended.
            if (window->operation_active)
                escape();
            break;
        case 'g': view->viewport()->repaint(); break;
        case 't':
            // A block taken by a band first, or what is selected.
            if (p.size() == 2) {
                tool(tool_code::select);
                press(at(0));
                move((at(0) + at(1)) / 2, Qt::LeftButton);
                release(at(1));
            }
            switch (op.code) {
            case 0: window->actions_rotate_r(); break;
            case 1: window->actions_rotate_l(); break;
            case 2: window->actions_mirror_h(); break;
            case 3: window->actions_mirror_v(); break;
            default: window->edit_change_side(); break;
            }
            break;
        default: break;
        }
    }

    // ---- drawing operations

    static QPoint clamp(const QPoint& p)
    {
        const QPoint b = scene_base;
        return QPoint(qBound(b.x() - 39000, p.x(), b.x() + 39000),
                      qBound(b.y() - 29000, p.y(), b.y() + 29000));
    }
    QPoint grid_point(QRandomGenerator& rng)
    {
        return scene_base + QPoint(rng.bounded(-15, 16) * 2500, rng.bounded(-11, 12) * 2500);
    }
    QPoint any_point(QRandomGenerator& rng)
    {
        return scene_base + QPoint(rng.bounded(-39000, 39001), rng.bounded(-29000, 29001));
    }
    QPoint node_point(QRandomGenerator& rng)
    {
        if (view->nodes().isEmpty())
            return grid_point(rng);
        return view->nodes().at(rng.bounded(int(view->nodes().size())))->point;
    }
    // A point at which the object is hit, searched on a coarse raster of its
    // box; its centre when none is found.
    static QPoint hit_point(object_data* object)
    {
        const QRect box = object->bbox;
        const int step = qMax(100, qMax(box.width(), box.height()) / 16);
        for (int y = box.top() + step / 2; y <= box.bottom(); y += step)
            for (int x = box.left() + step / 2; x <= box.right(); x += step)
                if (hit_object(object, x, y))
                    return QPoint(x, y);
        return box.center();
    }
    QPoint object_point(QRandomGenerator& rng, int only_type = -1)
    {
        QList<object_data*> candidates;
        for (object_data* o : view->doc_scene->objects())
            if (only_type < 0 || o->type == only_type)
                candidates << o;
        if (candidates.isEmpty())
            return grid_point(rng);
        return clamp(hit_point(candidates.at(rng.bounded(int(candidates.size())))));
    }
    QPoint vertex_point(QRandomGenerator& rng)
    {
        QList<QPoint> vertices;
        for (object_data* o : view->doc_scene->objects())
            if (o->type == object_type::polyline || o->type == object_type::polygon)
                for (const QPoint& v : o->points)
                    vertices << v;
        if (vertices.isEmpty())
            return node_point(rng);
        return vertices.at(rng.bounded(int(vertices.size())));
    }
    // Mostly a few grid steps; sometimes nothing or less than half a step.
    QPoint offset(QRandomGenerator& rng)
    {
        const int r = rng.bounded(10);
        if (r == 0)
            return QPoint(0, 0);
        if (r == 1)
            return QPoint(rng.bounded(-900, 901), rng.bounded(-900, 901));
        return QPoint(rng.bounded(-4, 5) * 2500, rng.bounded(-4, 5) * 2500);
    }
    QPoint some_point(QRandomGenerator& rng)
    {
        const int r = rng.bounded(10);
        if (r < 3)
            return node_point(rng);
        if (r < 6)
            return object_point(rng);
        if (r < 9)
            return grid_point(rng);
        return any_point(rng);
    }

    operation draw(QRandomGenerator& rng)
    {
        operation op;
        const bool sheet = view->is_schematic;
        const int r = rng.bounded(104);
        if (r < 12) {
            op.kind = 'c';
            op.code = rng.bounded(10) < 7 ? 0 : 1 + rng.bounded(2);
            op.points << some_point(rng);
        } else if (r < 17) {
            op.kind = 'b';
            op.points << grid_point(rng) << any_point(rng);
        } else if (r < 33) {
            op.kind = 'm';
            op.code = rng.bounded(2);
            op.variant = rng.bounded(8) == 0 ? 1 : 0;
            QPoint from;
            // Drawn from the records alone: drawing must not touch the
            // view's caches, or a replay would run differently.
            QRect selection;
            for (const object_data* o : view->selected_objects)
                selection = box_union(selection, o->bbox);
            for (const component_data* c : view->selected_components)
                selection = box_union(selection, c->bbox);
            if (!selection.isNull() && rng.bounded(2) == 0)
                from = clamp(selection.center());
            else
                from = rng.bounded(4) == 0 ? node_point(rng) : object_point(rng);
            op.points << from;
            const int legs = 1 + rng.bounded(3);
            QPoint to = from;
            for (int i = 0; i < legs; ++i) {
                to = clamp(to + offset(rng));
                op.points << to;
            }
            // Now and then the drag comes back to where it started.
            if (rng.bounded(6) == 0)
                op.points << from;
        } else if (r < 43) {
            op.kind = 'w';
            op.variant = rng.bounded(4) == 0 ? 1 : 0;
            const int clicks = 2 + rng.bounded(3);
            QPoint at = rng.bounded(2) == 0 ? node_point(rng) : grid_point(rng);
            op.points << at;
            for (int i = 1; i < clicks; ++i) {
                if (rng.bounded(3) == 0)
                    at = node_point(rng);
                else
                    at = clamp(at
                               + (rng.bounded(2) == 0 ? QPoint(rng.bounded(-4, 5) * 2500, 0)
                                                      : QPoint(0, rng.bounded(-4, 5) * 2500)));
                op.points << at;
            }
        } else if (r < 49) {
            op.kind = 'l';
            op.code = rng.bounded(2) == 0 ? tool_code::polyline : tool_code::polygon;
            op.variant = rng.bounded(3);
            const int clicks = 1 + rng.bounded(5);
            QPoint at = grid_point(rng);
            for (int i = 0; i < clicks; ++i) {
                op.points << at;
                at = clamp(at + (rng.bounded(5) == 0 ? QPoint(0, 0) : offset(rng)));
            }
        } else if (r < 55) {
            op.kind = 'r';
            op.code = rng.bounded(2) == 0 ? tool_code::circle : tool_code::rectangle;
            op.variant = rng.bounded(8) == 0 ? 1 : 0;
            const QPoint from = grid_point(rng);
            QPoint to = clamp(from + offset(rng));
            if (rng.bounded(8) == 0)
                to.setY(from.y());
            op.points << from << to;
        } else if (r < 61) {
            op.kind = 'd';
            static const int sheet_tools[] = {tool_code::text, tool_code::port, tool_code::power};
            static const int board_tools[] = {tool_code::text, tool_code::pad_via};
            op.code = sheet ? sheet_tools[rng.bounded(3)] : board_tools[rng.bounded(2)];
            op.variant = rng.bounded(6) == 0 ? 1 : 0;
            op.points << (rng.bounded(2) == 0 ? node_point(rng) : grid_point(rng));
        } else if (r < 71) {
            op.kind = 'n';
            op.variant = rng.bounded(10) == 0 ? 1 : 0;
            const QPoint from = rng.bounded(3) == 0 ? vertex_point(rng) : node_point(rng);
            const QPoint to = rng.bounded(4) == 0 ? node_point(rng) : clamp(from + offset(rng));
            op.points << from << to;
        } else if (r < 76) {
            op.kind = 'e';
            op.variant = rng.bounded(10) == 0 ? 1 : 0;
            const QPoint from =
                object_point(rng, rng.bounded(2) == 0 ? object_type::ident : object_type::value);
            op.points << from << clamp(from + offset(rng));
        } else if (r < 82) {
            op.kind = 'x';
        } else if (r < 88) {
            op.kind = 'u';
            op.code = 1 + rng.bounded(3);
        } else if (r < 93) {
            op.kind = 'y';
            op.code = 1 + rng.bounded(3);
        } else if (r < 97) {
            op.kind = 'p';
            op.code = rng.bounded(3);
            op.variant = rng.bounded(6) == 0 ? 1 : 0;
            const QPoint from = grid_point(rng);
            op.points << from << clamp(from + offset(rng));
        } else if (r < 100) {
            op.kind = 'g';
        } else {
            // Rotate Right or Left, Mirror Horizontal or Vertical, or on a
            // board Change Footprint Side.
            op.kind = 't';
            op.code = rng.bounded(sheet ? 4 : 5);
            if (rng.bounded(2) == 0)
                op.points << grid_point(rng) << any_point(rng);
        }
        // A quarter of the operations are painted as the mouse moves.
        if (rng.bounded(4) == 0)
            op.variant |= 4;
        // And an eighth through real mouse events on the viewport.
        if (rng.bounded(8) == 0)
            op.variant |= 8;
        return op;
    }

public:
    fixture doc;
    win_main* window = nullptr;
    bool trace = false;
    // After every mouse move of the operation running, the view's state is
    // brought up to date as its paint does.
    bool paint_moves = false;

    // Whether the dialog tools' dialog is answered with Ok.
    static bool accept_dialog;
};

bool session::accept_dialog = true;

class tst_random_operations : public QObject {
    Q_OBJECT

    win_main* window = nullptr;
    canvas_test::source_directories directories;
    document_style_data saved_style;
    bool saved_drag_mode = true;
    bool saved_all_layers = false;
    int saved_file_type = 0;

    // Back to the program's state at start, apart from the window.
    void reset_globals()
    {
        canvas_test::reset_mouse_state(window);
        reset_connectivity_state();
        float_objects.clear();
        float_components.clear();
        float_nodes.clear();
        clipboard_empty();
        idstamp_counter = 0;
        session::accept_dialog = true;
    }

    // One session from a fresh document; the first failure or empty.
    QString replay(bool schematic, const QList<operation>& ops)
    {
        reset_globals();
        session s(schematic, window);
        const QString failure = s.run(ops);
        window->operation_active = false;
        return failure;
    }

    // What kind of failure a report names: its first line without the
    // operation and without numbers.
    static QString failure_kind(const QString& failure)
    {
        static const QRegularExpression operation_text("\\([^)]*\\)");
        static const QRegularExpression digits("[-0-9]+");
        QString kind = failure.section('\n', 0, 0);
        kind.remove(operation_text);
        kind.remove(digits);
        return kind;
    }

    // The shortest sequence of the operations that still fails the same
    // way, found by leaving out ever smaller runs of them (bounded, so that
    // a failure never takes long to report).
    QList<operation> shrink(bool schematic, QList<operation> ops, const QString& failure)
    {
        const QString kind = failure_kind(failure);
        int budget = 400;
        for (int chunk = int(ops.size()) / 2; chunk >= 1 && budget > 0; chunk /= 2) {
            bool removed = true;
            while (removed && budget > 0) {
                removed = false;
                for (int start = 0; start + chunk <= ops.size() && budget > 0;) {
                    QList<operation> shorter = ops;
                    shorter.remove(start, chunk);
                    --budget;
                    if (failure_kind(replay(schematic, shorter)) == kind) {
                        ops = shorter;
                        removed = true;
                    } else {
                        start += chunk;
                    }
                }
            }
        }
        return ops;
    }

    // A few hundred random operations from the seed on a fresh document;
    // a failure is reported with the shortest sequence that still fails.
    void run_seed(bool schematic, quint32 seed)
    {
        QRandomGenerator rng(seed);
        QList<operation> ops;
        QString failure;
        int undo_steps = 0;
        {
            session s(schematic, window);
            failure = s.run_random(rng, 300, ops);
            undo_steps = s.undo_steps;
        }
        if (failure.isEmpty()) {
            // The session did some editing worth undoing.
            QVERIFY2(undo_steps >= 20, qPrintable(QString("only %1 undo steps").arg(undo_steps)));
            return;
        }
        const QList<operation> shortest = shrink(schematic, ops, failure);
        const QString again = replay(schematic, shortest);
        QFAIL(qPrintable(QString("seed %1, %2: %3\n  operations (%4): %5\n  shortest failing "
                                 "(%6): %7\n  fails with: %8")
                             .arg(seed)
                             .arg(schematic ? "sheet" : "board", failure)
                             .arg(ops.size())
                             .arg(session_text(ops))
                             .arg(shortest.size())
                             .arg(session_text(shortest), again)));
    }

private slots:
    void initTestCase()
    {
        // The main window loads the stroke font the texts are drawn and hit with.
        directories.point_into_sources();
        window = canvas_test::open_main_window();
        prompt::set_responder([](const prompt::message&) { return 0; });
        prompt::set_dialog_responder([](QDialog* dialog) {
            if (!session::accept_dialog)
                return 0;
            if (auto* properties = qobject_cast<win_object_prop*>(dialog))
                if (properties->text_edit != nullptr && properties->text_edit->text().isEmpty())
                    properties->text_edit->setText("T");
            dialog->accept();
            return dialog->result();
        });
    }
    void cleanupTestCase()
    {
        prompt::set_responder({});
        prompt::set_dialog_responder({});
        reset_globals();
        canvas_test::close_main_window(window);
        directories.restore();
    }
    void init()
    {
        saved_style = document_style;
        saved_drag_mode = drag_mode;
        saved_all_layers = edit_node_all_layers;
        saved_file_type = file_type;
        document_style.SCH_artistic_grid = 2500;
        document_style.PCB_grid_size = 50;
        document_style.PCB_grid_thou = 1;
        document_style.grid_snap_mode = grid_snap_mode::grid;
        edit_node_all_layers = false;
        scene_base = QPoint(0, 0);
        reset_globals();
    }
    void cleanup()
    {
        scene_base = QPoint(0, 0);
        reset_globals();
        document_style = saved_style;
        drag_mode = saved_drag_mode;
        edit_node_all_layers = saved_all_layers;
        file_type = saved_file_type;
    }

    // The edits that visit only what they touch (the moving flags, the
    // click candidates' marks, the tracks taken off moved or deleted pads,
    // the nodes relinked after a delete) leave every record as the plain
    // walks of the whole document do, after every operation of a session.
    void incremental_edits_match_plain_walks_data() { random_session_data(); }
    void incremental_edits_match_plain_walks()
    {
        QFETCH(bool, schematic);
        QFETCH(quint32, seed);
        QStringList runs[2];
        for (int plain = 0; plain < 2; ++plain) {
            reset_globals();
            QRandomGenerator rng(seed);
            session s(schematic, window);
            s.run_recording(rng, 300, plain != 0, runs[plain]);
            window->operation_active = false;
        }
        compare_runs(runs);
    }

    // Sequences whose incremental state once differed from the plain walks'.
    void replayed_sequences_match_plain_walks_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<QString>("operations");
        // The route's marked node comes back with its redo after a click
        // that cleared the marks it knew of; a net highlight then clears
        // every mark.
        QTest::newRow("sheet, a route undone, a click, the route redone, a net highlighted")
            << true
            << "w 0 0 -5000,-15000 -5000,-5000 -5000,-15000; u 1 0; c 1 0 -12500,-27500; "
               "y 1 0; c 2 0 25000,-20000";
        QTest::newRow("board, a route undone, a click, the route redone, a net highlighted")
            << false
            << "w 0 0 0,-10000 0,-20000 5000,-20000; u 1 0; c 1 0 -30000,-22000; y 1 0; "
               "c 2 0 -20000,0";
    }
    void replayed_sequences_match_plain_walks()
    {
        QFETCH(bool, schematic);
        QFETCH(QString, operations);
        const QList<operation> ops = parse_session(operations);
        QStringList runs[2];
        for (int plain = 0; plain < 2; ++plain) {
            reset_globals();
            session s(schematic, window);
            s.run_recording(ops, plain != 0, runs[plain]);
            window->operation_active = false;
        }
        compare_runs(runs);
    }

private:
    static void compare_runs(const QStringList (&runs)[2])
    {
        QCOMPARE(runs[0].size(), runs[1].size());
        for (int i = 0; i < runs[0].size(); ++i) {
            if (runs[0].at(i) != runs[1].at(i))
                QFAIL(qPrintable(QString("after operation %1 (%2):%3")
                                     .arg(i)
                                     .arg(runs[1].at(i).section('\n', 0, 0))
                                     .arg(first_line_difference(runs[0].at(i).split('\n'),
                                                                runs[1].at(i).split('\n')))));
        }
    }

private slots:
    // A few hundred random operations per seed on each document.
    void random_session_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 20261215u, 777u, 4242u, 116u, 143u}) {
            QTest::addRow("sheet, seed %u", seed) << true << seed;
            QTest::addRow("board, seed %u", seed) << false << seed;
        }
    }
    void random_session()
    {
        QFETCH(bool, schematic);
        QFETCH(quint32, seed);
        run_seed(schematic, seed);
    }

    // The same near two corners of the scene, 10000 to 12000 units from its
    // edges: moves, drags, node drags and pastes run into the edge, and no
    // operation may leave a point that a saved file could not be opened
    // with.
    void random_session_at_the_edge_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QPoint>("base");
        const QPoint corner(scene_reach - 50000, scene_reach - 40000);
        for (quint32 seed : {1u, 20261215u, 777u, 4242u, 116u, 143u}) {
            QTest::addRow("sheet, bottom right, seed %u", seed) << true << seed << corner;
            QTest::addRow("board, bottom right, seed %u", seed) << false << seed << corner;
            QTest::addRow("sheet, top left, seed %u", seed) << true << seed << -corner;
            QTest::addRow("board, top left, seed %u", seed) << false << seed << -corner;
        }
    }
    void random_session_at_the_edge()
    {
        QFETCH(bool, schematic);
        QFETCH(quint32, seed);
        QFETCH(QPoint, base);
        scene_base = base;
        run_seed(schematic, seed);
    }

    // Sequences that once failed or that take the paths most easily got
    // wrong: a Move-mode drag that opens its macro and comes back to where
    // it started, Escape in the middle of a move and of a node drag, a
    // route ended on a wire's middle, a paste placed and undone.
    void replayed_sequences_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<QString>("operations");
        QTest::newRow("sheet, Escape during a text drag")
            << true << "e 0 1 -28688,12512 -18688,17512";
        QTest::newRow("sheet, end of a doubled wire dropped on its other end, then deleted")
            << true
            << "w 0 1 -15000,10000 -5000,10000 -5000,0; "
               "w 0 1 -20000,10000 -10000,0 -10000,-10000 -10000,-5000; "
               "m 0 0 -29644,-16444 -24644,-23944 -32144,-23944 -31462,-23821; "
               "n 0 0 -20000,10000 -12500,10000; n 0 0 -10000,10000 -20000,0; "
               "d 12 0 -17500,2500; x 0 0; u 2 0; y 1 0";
        QTest::newRow("board, undo in node edit lets go of the hovered wire")
            << false
            << "w 0 1 -2500,-27500 25000,5000 -20000,25000 -20000,27500; "
               "w 0 0 30000,-15000 40000,10000 39000,10000 15000,10000; "
               "w 0 5 5000,5000 5000,-2500 -5000,-2500; n 0 0 30000,10000 35000,5000; u 2 0";
        QTest::newRow("sheet, doubled wire joined, then the port at its node deleted")
            << true
            << "n 0 4 -10000,25000 -20000,-20000; m 0 0 -20000,-15000 -22500,-25000 -17500,-17500; "
               "x 0 4; w 0 4 25000,-20000 -5000,-5000 -7500,-5000; "
               "n 0 4 30000,-10000 -30000,20000; "
               "w 0 0 -27500,20000 -10000,20000 30000,-20000 35000,-10000; "
               "n 0 0 -10000,20000 -30000,20000; "
               "m 0 0 29843,-20157 19843,-10157 24843,-7657 29843,-20157; x 0 4";
        QTest::newRow("sheet, Move mode back to the start")
            << true << "m 0 0 -25000,-2500 -22500,-2500 -25000,-2500";
        QTest::newRow("sheet, Escape during a Move-mode move")
            << true << "m 0 1 -25000,-2500 -20000,-2500 -15000,5000";
        QTest::newRow("sheet, Drag mode then Move mode of the same symbol")
            << true << "m 1 0 -25000,-2500 -25000,-7500; m 0 0 -25000,-7500 -30000,-7500; u 1 0";
        QTest::newRow("sheet, Escape during a node drag")
            << true << "n 0 1 -10000,20000 -5000,25000";
        QTest::newRow("sheet, node dropped on another node")
            << true << "n 0 0 -5000,-15000 -10000,20000; u 1 0; y 1 0";
        QTest::newRow("sheet, route ends on a wire's middle")
            << true << "w 0 0 -25000,15000 -20000,15000 -20000,20000";
        QTest::newRow("sheet, delete a symbol with its wires left")
            << true << "c 0 0 -25000,-2500; x 0 0; u 1 0; y 1 0";
        QTest::newRow("board, leaving component edit with a pad hovered")
            << false << "e 0 0 -18688,7512 -18688,-2488";
        QTest::newRow("sheet, a drag joins a node; undone, nothing is left moving")
            << true
            << "d 12 0 -7500,-15000; w 0 0 -10000,-10000 -10000,-10000 -10000,-15000; "
               "m 1 0 390,15390 5390,17890 5390,17890; n 0 0 25000,-20000 -10000,10000; "
               "m 1 0 -8050,-24579 -18050,-19579 -13050,-12079 -10550,-14579; u 3 0";
        QTest::newRow("board, Move mode removes the pad tracks")
            << false << "m 0 0 -20000,0 -15000,0 -15000,5000";
        QTest::newRow("board, via on a track end, then deleted")
            << false << "d 11 0 10000,20000; c 0 0 10000,20000; x 0 0";
        QTest::newRow("board, copy and paste placed")
            << false << "c 0 0 20000,0; p 1 0 0,-20000 5000,-20000; u 1 0; y 1 0";
        QTest::newRow("board, the whole board turned, mirrored and turned over, undone, redone")
            << false
            << "b 0 0 -39000,-29000 39000,29000; t 0 0; t 3 0; t 4 0; g 0 0; u 2 0; y 1 0; "
               "t 1 0; u 4 0; y 4 0";
        QTest::newRow("board, the footprint with a top pad turned over and back")
            << false << "c 0 0 20000,-20000; t 4 0; g 0 0; t 4 0; u 1 0; g 0 0; y 1 0";
        QTest::newRow("board, one track turned and mirrored")
            << false << "c 0 0 10000,-5000; t 1 0; t 2 0; g 0 0; u 1 0; y 1 0";
        QTest::newRow("sheet, a block turned and mirrored, undone and redone")
            << true << "b 0 0 -35000,-10000 0,10000; t 0 0; t 2 0; u 2 0; y 2 0";
    }
    void replayed_sequences()
    {
        QFETCH(bool, schematic);
        QFETCH(QString, operations);
        const QString failure = replay(schematic, parse_session(operations));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A route drawn over a wire doubles it between the same two nodes;
    // dragging one of those nodes onto the other joins them.  Both wires
    // would then run from the kept node to itself, and neither may stay.
    void doubled_wire_join()
    {
        reset_globals();
        session s(true, window);
        const QString failure =
            s.run_steps(parse_session("w 0 1 -15000,10000 -5000,10000 -5000,0; "
                                      "w 0 1 -20000,10000 -10000,0 -10000,-10000 -10000,-5000"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The second route doubled the first one's wire from (-20000,10000)
        // to the corner at (-10000,10000).
        int doubled = 0;
        for (const object_data* o : s.view->doc_scene->objects())
            if (o->type == object_type::wire && o->point1 == QPoint(-20000, 10000)
                && o->point2 == QPoint(-10000, 10000))
                ++doubled;
        QCOMPARE(doubled, 2);
        const QString drag = s.run_steps(parse_session("n 0 0 -20000,10000 -12500,10000"));
        QVERIFY2(drag.isEmpty(), qPrintable(drag));
        int loops = 0;
        for (const object_data* o : s.view->doc_scene->objects())
            if (o->type == object_type::wire && o->node1 == o->node2)
                ++loops;
        QCOMPARE(loops, 0);
    }
};

}  // namespace

TARNIX_TEST(tst_random_operations)
#include "tst_random_operations.moc"
