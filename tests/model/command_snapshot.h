// Shared helpers of the undo-command tests: a small drawing document to run
// commands in, a snapshot of everything a command may touch, and the round
// trip the main window's Undo and Redo take through one command.
//
//   command_document doc(false);            // a board of a project, current
//   node_data* a = doc.node(0, 0);
//   ...
//   command_snapshot snap(doc.view.get());
//   snap.watch(loose_object);               // records outside the document
//   round_trip_result r = check_round_trip(snap, new add_object(loose_object));
//   QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
//   QCOMPARE(view_flags(doc.view.get()), QString("SR"));
//
// A snapshot is a list of text lines: the view's lists (components, nodes,
// selected objects and components, moving nodes), its page size and hovered
// wire, the scene's object list, and then every field of every record that
// can be reached from those (and from the watched records) through owners,
// nodes, terminals, wires, members, counterparts and node copies.  Records
// are named o1, n1, c1 ... in the order the snapshotter first met them, and
// keep their names across snapshots, so two snapshots compare line by line
// and QCOMPARE shows the first line that differs.
#pragma once

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>
#include <memory>
#include <utility>

namespace command_test {

constexpr int project_file = file_types::project;
constexpr int symbol_file = file_types::symbol;
constexpr int footprint_file = file_types::footprint;

// The layers the command tests build on.
constexpr int normal = layer_rows::normal;
constexpr int wire_layer = layer_rows::wire;
constexpr int silk_top = layer_rows::silk_top;
constexpr int copper_top = layer_rows::copper_top;
constexpr int copper_bottom = layer_rows::copper_bottom;

// ---------------------------------------------------------------------------
// A drawing document for command tests: a view on its own scene, made
// current on construction, with builders for its records.  file_type is set
// to the given kind while the document lives.  Every record a builder makes
// is freed by the document at the end, wherever the commands left it.

class command_document {
public:
    explicit command_document(bool schematic, int type = project_file) : saved_file_type(file_type)
    {
        file_type = type;
        scene = std::make_unique<myGraphicsScene>();
        view = std::make_unique<myGraphicsView>("doc", schematic, scene.get());
        make_current();
    }
    ~command_document()
    {
        if (current_view == view.get()) {
            current_view = nullptr;
            current_scene = nullptr;
        }
        // The commands free nothing; then every record of this document that
        // neither the view nor the scene frees is freed here.
        view->undo_stack.clear();
        const QSet<object_data*> in_scene(scene->objects().begin(), scene->objects().end());
        const QSet<component_data*> listed(view->components.begin(), view->components.end());
        for (object_data* object : std::as_const(made_objects)) {
            if (!in_scene.contains(object))
                delete object;
        }
        for (component_data* component : std::as_const(made_components)) {
            if (!listed.contains(component))
                delete component;
        }
        for (node_data* node : std::as_const(made_nodes))
            delete node;
        view.reset();
        scene.reset();
        file_type = saved_file_type;
    }
    command_document(const command_document&) = delete;
    command_document& operator=(const command_document&) = delete;

    void make_current()
    {
        current_view = view.get();
        current_scene = scene.get();
    }

    // Records that left this document for another (add_footprint takes a
    // preview's records): the other document frees them.
    void hand_over(command_document& other)
    {
        other.made_objects.unite(made_objects);
        other.made_nodes.unite(made_nodes);
        other.made_components.unite(made_components);
        made_objects.clear();
        made_nodes.clear();
        made_components.clear();
    }

    // ---- records outside the document (for the commands that add them) ----

    object_data* loose_object(int type, int layer)
    {
        auto* object = new object_data(static_cast<quint8>(type));
        object->layerfrom = object->layerto = static_cast<quint8>(layer);
        object->textposition = 'R';
        object->text_height = 10;
        made_objects.insert(object);
        return object;
    }
    node_data* loose_node(int x, int y)
    {
        auto* node = new node_data;
        node->point = QPoint(x, y);
        made_nodes.insert(node);
        return node;
    }
    component_data* loose_component(const QList<object_data*>& members, QPoint anchor = {})
    {
        auto* component = new component_data;
        for (object_data* member : members)
            add_to_component(component, member);
        component->anchorpoint = anchor;
        update_component_rect(component);
        made_components.insert(component);
        return component;
    }

    // ---- records of the document ----------------------------------------

    // Measures the object and inserts it into the scene by layer.
    object_data* place(object_data* object)
    {
        update_object_geometry(object);
        scene->insert_object_by_layer(object);
        return object;
    }
    node_data* node(int x, int y)
    {
        node_data* n = loose_node(x, y);
        view->append_node(n);
        return n;
    }
    object_data* wire(node_data* a, node_data* b, int layer, double pen = 1000)
    {
        object_data* w = loose_object(object_type::wire, layer);
        w->node1 = a;
        w->node2 = b;
        w->penwidth = pen;
        a->wires.append(w);
        b->wires.append(w);
        return place(w);
    }
    // Ellipse or rectangle.
    object_data* box(int type, int x, int y, int w, int h, int layer, double pen = 500)
    {
        object_data* object = loose_object(type, layer);
        object->point1 = QPoint(x, y);
        object->width = w;
        object->height = h;
        object->penwidth = pen;
        return place(object);
    }
    // Polyline or polygon.
    object_data* chain(int type, const QVector<QPoint>& points, int layer, double pen = 500)
    {
        object_data* object = loose_object(type, layer);
        object->points = points;
        object->penwidth = pen;
        return place(object);
    }
    // Text, ident or value.
    object_data* text(int type, int x, int y, int layer, const QString& content = QString())
    {
        object_data* object = loose_object(type, layer);
        object->point1 = QPoint(x, y);
        object->text = content;
        return place(object);
    }
    // A pin, pad, via, port or power symbol on the node (made the node's
    // terminal).  Pads and vias span from..to and are size x size.
    object_data* terminal(int type, node_data* n, int from, int to, int size = 6000)
    {
        object_data* t = loose_object(type, from);
        t->layerto = static_cast<quint8>(to);
        t->node1 = n;
        t->width = t->height = size;
        t->drill = size / 2;
        n->terminal = t;
        return place(t);
    }
    // A component of the document with these members (already in the scene).
    component_data* component(const QList<object_data*>& members, QPoint anchor = {})
    {
        component_data* c = loose_component(members, anchor);
        for (object_data* member : members)
            update_object_geometry(member);
        view->components.append(c);
        return c;
    }

    int saved_file_type;
    std::unique_ptr<myGraphicsScene> scene;
    std::unique_ptr<myGraphicsView> view;

private:
    QSet<object_data*> made_objects;
    QSet<node_data*> made_nodes;
    QSet<component_data*> made_components;
};

// ---------------------------------------------------------------------------
// Snapshots

class command_snapshot {
public:
    explicit command_snapshot(myGraphicsView* view_) : view(view_) {}

    // Includes a record in every later snapshot, also while it is in no list
    // of the document (an object an undone command took out).
    void watch(const object_data* object) { watched.append(object_name(object)); }
    void watch(const node_data* node) { watched.append(node_name(node)); }
    void watch(const component_data* component) { watched.append(component_name(component)); }

    // The name a record has in the snapshot lines ("-" for none).
    QString name(const object_data* object) { return object_name(object); }
    QString name(const node_data* node) { return node_name(node); }
    QString name(const component_data* component) { return component_name(component); }

    // The state of the document.  Without the selection, the selected
    // flags and the three selection lists (selected objects, selected
    // components, moving nodes) are left out.
    QStringList take(bool with_selection = true)
    {
        QStringList lines;
        reached.clear();
        pending.clear();
        const myGraphicsScene* scene = view->doc_scene;

        lines << "view.components = " + list_of(view->components);
        lines << "view.nodes = " + list_of(view->nodes());
        if (with_selection) {
            lines << "view.selected_objects = " + list_of(view->selected_objects);
            lines << "view.selected_components = " + list_of(view->selected_components);
            lines << "view.moving_nodes = " + list_of(view->moving_nodes);
        }
        lines << "view.page = " + num(view->page_width) + " x " + num(view->page_height);
        lines << "view.hover_wire = " + object_name(view->hover_wire);
        lines << "scene.objects = " + list_of(scene->objects());
        lines << "view.edited_component = " + component_name(view->edited_component);
        lines << "view.title_texts = "
                     + list_of(QList<object_data*>{view->title_organization, view->title_title,
                                                   view->title_doc_number, view->title_revision});
        for (const QString& record : std::as_const(watched))
            reach(record);

        // Follow every reference, then describe the records in name order.
        while (!pending.isEmpty()) {
            const QString record = pending.takeFirst();
            if (objects.contains(record))
                follow(objects.value(record));
            else if (nodes.contains(record))
                follow(nodes.value(record));
            else if (components.contains(record))
                follow(components.value(record));
        }
        QList<QString> names(reached.begin(), reached.end());
        std::sort(names.begin(), names.end(), [this](const QString& a, const QString& b) {
            return order.value(a) < order.value(b);
        });
        for (const QString& record : std::as_const(names)) {
            if (objects.contains(record))
                lines << record + ": " + describe(objects.value(record), with_selection);
            else if (nodes.contains(record))
                lines << record + ": " + describe(nodes.value(record));
            else
                lines << record + ": " + describe(components.value(record), with_selection);
        }
        return lines;
    }

    myGraphicsView* view;

private:
    static QString point_text(const QPoint& p) { return QString("(%1,%2)").arg(p.x()).arg(p.y()); }
    static QString box_text(const QRect& b)
    {
        return QString("(%1,%2,%3,%4)").arg(b.left()).arg(b.top()).arg(b.right()).arg(b.bottom());
    }

    QString named(const void* record, QHash<QString, const void*>& table,
                  QHash<const void*, QString>& names, const char* prefix)
    {
        if (record == nullptr)
            return "-";
        auto it = names.constFind(record);
        if (it != names.constEnd())
            return *it;
        const QString name = prefix + QString::number(names.size() + 1);
        names.insert(record, name);
        table.insert(name, record);
        order.insert(name, order.size());
        return name;
    }
    QString object_name(const object_data* object)
    {
        const QString n = named(object, object_table, object_names, "o");
        reach(n);
        return n;
    }
    QString node_name(const node_data* node)
    {
        const QString n = named(node, node_table, node_names, "n");
        reach(n);
        return n;
    }
    QString component_name(const component_data* component)
    {
        const QString n = named(component, component_table, component_names, "c");
        reach(n);
        return n;
    }
    void reach(const QString& record)
    {
        if (record == "-" || reached.contains(record))
            return;
        reached.insert(record);
        pending.append(record);
        if (object_table.contains(record))
            objects.insert(record, static_cast<const object_data*>(object_table.value(record)));
        else if (node_table.contains(record))
            nodes.insert(record, static_cast<const node_data*>(node_table.value(record)));
        else
            components.insert(record,
                              static_cast<const component_data*>(component_table.value(record)));
    }

    QString list_of(const QList<object_data*>& list)
    {
        QStringList parts;
        for (const object_data* o : list)
            parts << object_name(o);
        return "[" + parts.join(", ") + "]";
    }
    QString list_of(const QList<node_data*>& list)
    {
        QStringList parts;
        for (const node_data* n : list)
            parts << node_name(n);
        return "[" + parts.join(", ") + "]";
    }
    QString list_of(const QList<component_data*>& list)
    {
        QStringList parts;
        for (const component_data* c : list)
            parts << component_name(c);
        return "[" + parts.join(", ") + "]";
    }

    void follow(const object_data* o)
    {
        component_name(o->owner);
        node_name(o->node1);
        node_name(o->node2);
    }
    void follow(const node_data* n)
    {
        object_name(n->terminal);
        list_of(n->wires);
        node_name(node_copy(n));
    }
    void follow(const component_data* c)
    {
        list_of(c->objects);
        component_name(c->counterpart);
    }

    static QString num(qint64 v) { return QString::number(v); }
    static QString quoted(const QString& text) { return "\"" + text + "\""; }

    QString describe(const object_data* o, bool with_selection)
    {
        QStringList points;
        for (const QPoint& p : o->points)
            points << point_text(p);
        QStringList f;
        f << "type=" + num(o->type);
        if (with_selection)
            f << "selected=" + num(o->selected);
        f << "owner=" + component_name(o->owner) << "number=" + num(o->number)
          << "net=" + num(o->net) << "island=" + num(o->island)
          << "layers=" + num(o->layerfrom) + ".." + num(o->layerto)
          << "node1=" + node_name(o->node1) << "node2=" + node_name(o->node2)
          << "point1=" + point_text(o->point1) << "point2=" + point_text(o->point2)
          << "points=[" + points.join(" ") + "]"
          << "moving=" + num(o->moving) << "text_height=" + num(o->text_height)
          << "bold=" + num(o->bold) << "italic=" + num(o->italic)
          << "penwidth=" + QString::number(o->penwidth, 'g', 17) << "shape=" + num(o->shape)
          << "width=" + num(o->width) << "height=" + num(o->height) << "drill=" + num(o->drill)
          << "fill=" + num(o->fill) << "bbox=" + box_text(o->bbox)
          << "text_anchor=" + point_text(o->text.anchor())
          << "number_anchor=" + point_text(o->text.number_anchor()) << "text=" + quoted(o->text)
          << "textposition="
                 + (o->textposition != 0 ? QString(QChar(o->textposition)) : QString("0"))
          << "highlighted=" + num(o->highlighted) << "textmirror=" + num(o->textmirror);
        return f.join(' ');
    }
    QString describe(const node_data* n)
    {
        QStringList f;
        f << "net=" + num(n->net) << "point=" + point_text(n->point)
          << "terminal=" + object_name(n->terminal) << "wires=" + list_of(n->wires)
          << "highlighted=" + num(n->highlighted) << "moving=" + num(n->moving)
          << "copy=" + node_name(node_copy(n));
        return f.join(' ');
    }
    QString describe(const component_data* c, bool with_selection)
    {
        QStringList f;
        f << "objects=" + list_of(c->objects);
        if (with_selection)
            f << "selected=" + num(c->selected);
        f << "ungatedpins=" + quoted(c->ungatedpins) << "devices=" + quoted(c->devices)
          << "bbox=" + box_text(c->bbox) << "alias=" + quoted(c->alias) << "name=" + quoted(c->name)
          << "value=" + quoted(c->value) << "footprintlink=" + quoted(c->footprintlink)
          << "pinnumbervisible=" + num(c->pinnumbervisible)
          << "pinnamevisible=" + num(c->pinnamevisible) << "idstamp=" + num(c->idstamp)
          << "counterpart=" + component_name(c->counterpart)
          << "anchorpoint=" + point_text(c->anchorpoint);
        return f.join(' ');
    }

    QHash<const void*, QString> object_names, node_names, component_names;
    QHash<QString, const void*> object_table, node_table, component_table;
    QHash<QString, int> order;
    QStringList watched;
    // Per take: the records met so far and those whose references are still
    // to be followed.
    QSet<QString> reached;
    QStringList pending;
    QHash<QString, const object_data*> objects;
    QHash<QString, const node_data*> nodes;
    QHash<QString, const component_data*> components;
};

// ---------------------------------------------------------------------------
// View flags

// What the view's next paint would recompute: "S" selection, "R" ratsnest,
// "M" moving nodes, in that order ("" for none).
inline QString view_flags(const myGraphicsView* view)
{
    QString flags;
    if (view->selection_dirty())
        flags += 'S';
    if (view->ratsnest_dirty())
        flags += 'R';
    if (view->moving_nodes_dirty())
        flags += 'M';
    return flags;
}
// Brings the view up to date as a paint would, without numbering the
// islands (which the snapshots compare): the selection is measured, and
// the ratsnest takes the journal as read, to file every pad again when it
// is next built.
inline void clear_view_flags(myGraphicsView* view)
{
    // Reading the lists settles what the commands deferred.
    static_cast<void>(view->doc_scene->objects());
    static_cast<void>(view->nodes());
    view->refresh_selection();
    view->doc_scene->derived().ratsnest.valid = false;
    view->doc_scene->derived().ratsnest.cursor = view->doc_scene->journal().end();
}

// ---------------------------------------------------------------------------
// The round trip

struct round_trip_result {
    QStringList before;      // before the push, selection cleared
    QStringList after_redo;  // after the push (redo from a cleared selection)
    QStringList after_undo;  // after the first undo (from a cleared selection)
    QString redo_flags;      // the view flags the push set
    QString undo_flags;      // the view flags the first undo set
    QString failure;         // empty when every step gave what it should
};

// Runs one command on the snapshot's view (which must be current) the way
// the main window's Undo and Redo do, clearing the selection before every
// step: push (redo), undo, redo, undo, redo.  Checks that
// - each undo gives the document of before the push, apart from the
//   selection (an undo selects what it touches);
// - the second undo gives exactly what the first gave, selection included;
// - the second redo gives exactly what the push gave, selection included.
// The stack is left after the last redo.  failure names the first step
// that differs and its first differing line.
inline round_trip_result check_round_trip(command_snapshot& snapshot, QUndoCommand* command)
{
    myGraphicsView* view = snapshot.view;
    round_trip_result result;
    auto first_difference = [](const QStringList& got, const QStringList& expected) {
        for (int i = 0; i < qMax(got.size(), expected.size()); ++i) {
            const QString g = i < got.size() ? got.at(i) : QString("(none)");
            const QString e = i < expected.size() ? expected.at(i) : QString("(none)");
            if (g != e)
                return QString("\n   got:      %1\n   expected: %2").arg(g, e);
        }
        return QString();
    };
    auto check = [&](const char* step, const QStringList& got, const QStringList& expected) {
        if (result.failure.isEmpty() && got != expected)
            result.failure = QString(step) + first_difference(got, expected);
    };
    if (current_view != view) {
        result.failure = "the snapshot's view is not current";
        delete command;
        return result;
    }

    view->clear_selection();
    clear_view_flags(view);
    result.before = snapshot.take();
    const QStringList before_plain = snapshot.take(false);

    view->undo_stack.push(command);
    result.redo_flags = view_flags(view);
    result.after_redo = snapshot.take();

    view->clear_selection();
    clear_view_flags(view);
    view->undo_stack.undo();
    result.undo_flags = view_flags(view);
    result.after_undo = snapshot.take();
    check("first undo", snapshot.take(false), before_plain);

    view->clear_selection();
    view->undo_stack.redo();
    check("second redo", snapshot.take(), result.after_redo);

    view->clear_selection();
    view->undo_stack.undo();
    check("second undo", snapshot.take(), result.after_undo);

    view->clear_selection();
    view->undo_stack.redo();
    check("third redo", snapshot.take(), result.after_redo);
    return result;
}

// The checks every command's round trip must pass: each step gave the
// document it should, the push changed it, and the push and the first undo
// set the expected flags.  A failure returns from here only: the caller
// checks QTest::currentTestFailed() afterwards.
inline void verify_round_trip(const round_trip_result& result, const char* redo_flags,
                              const char* undo_flags)
{
    QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
    QVERIFY(result.after_redo != result.before);
    QCOMPARE(result.redo_flags, QString(redo_flags));
    QCOMPARE(result.undo_flags, QString(undo_flags));
}

// ---------------------------------------------------------------------------
// Scenario tables: rows with a name each, listed by a round_trip_data and
// found again by its round_trip.

// Adds the "name" column and one data row per scenario.
template <typename Row>
void add_scenario_names(const QList<Row>& rows)
{
    QTest::addColumn<QString>("name");
    for (const Row& row : rows)
        QTest::newRow(row.name) << QString(row.name);
}

// The scenario of that name, none when there is none.
template <typename Row>
const Row* find_scenario(const QList<Row>& rows, const QString& name)
{
    for (const Row& row : rows) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

// Neither a view nor a scene current: where every command test starts and
// ends.
inline void forget_current_document()
{
    current_view = nullptr;
    current_scene = nullptr;
}

}  // namespace command_test
