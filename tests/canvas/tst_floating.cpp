// Floating items and the internal clipboard: copies of a selection keep its
// structure (wires on copied nodes, terminals, component members and owners)
// and share nothing with the source; the clipboard hands its records to the
// floating lists and back; the floating items follow the mouse; the centre
// of the floating items; the first free pad and pin numbers; and the
// clipboard surviving a duplicate that is placed between a copy and its
// paste.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/vector_font.h"

#include <QHash>
#include <QSet>
#include <QTest>
#include <memory>

namespace {

// One drawing document of a project, current while it lives, with helpers
// that build its objects, nodes and components.  It frees the nodes of the
// items placed into it by a test as well.
struct floating_document : canvas_test::document {
    explicit floating_document(bool schematic) : canvas_test::document(schematic) {}

    object_data* wire(node_data* a, node_data* b, int layer = 0)
    {
        object_data* w = canvas_test::document::wire(a, b, layer, 1000);
        w->net = 4;
        return w;
    }
    object_data* polyline(const QVector<QPoint>& points)
    {
        auto* p = new object_data(object_type::polyline);
        p->points = points;
        p->penwidth = 500;
        return add(p);
    }
    object_data* text(int type, int x, int y, const QString& content, component_data* owner)
    {
        auto* t = new object_data(static_cast<quint8>(type));
        t->point1 = QPoint(x, y);
        t->text = content;
        t->text_height = 20;
        t->textposition = orientation::right;
        if (owner)
            add_to_component(owner, t);
        return add(t);
    }
    // A pin, pad, via, port or power symbol with the number on the node.
    object_data* terminal(int type, node_data* n, int number, component_data* owner = nullptr)
    {
        auto* t = new object_data(static_cast<quint8>(type));
        t->node1 = n;
        t->number = number;
        t->text = QString::number(number);
        t->text_height = 20;
        t->textposition = orientation::right;
        if (type == object_type::pad || type == object_type::via) {
            t->layerfrom = 7;
            t->layerto = 8;
            t->width = t->height = 4000;
            t->drill = 1000;
        } else {
            t->shape = 1;
        }
        n->terminal = t;
        if (owner)
            add_to_component(owner, t);
        return add(t);
    }
    component_data* component(const QString& alias, const QString& name, const QString& value)
    {
        auto* c = new component_data;
        c->alias = alias;
        c->name = name;
        c->value = value;
        c->devices = "SMD;THT";
        c->footprintlink = "res/0805.fpt";
        c->ungatedpins = "5;GND";
        c->idstamp = 12;
        c->counterpart = c;  // any component: a copy must not keep it
        c->anchorpoint = QPoint(-5000, 0);
        view->components.append(c);
        return c;
    }

    // Places the floating items into this document the way the place tool
    // does (its node, object and component commands), selects what was
    // placed and copies that into the floating lists again.  Fails the test
    // when a floating record already belongs to the document: a record
    // placed twice would be deleted twice.
    bool land_floating()
    {
        for (node_data* n : float_nodes) {
            if (view->nodes().contains(n))
                return false;
            view->append_node(n);
            owned_nodes.push_back(n);
        }
        for (object_data* object : float_objects) {
            if (scene.objects().contains(object))
                return false;
            scene.insert_object_by_layer(object);
        }
        for (component_data* c : float_components) {
            if (view->components.contains(c))
                return false;
            view->components.append(c);
            for (object_data* member : c->objects)
                scene.insert_object_by_layer(member);
        }
        view->clear_selection();
        for (object_data* object : float_objects)
            set_object_selected(object, true);
        for (component_data* c : float_components)
            set_component_selected(c, true);
        view->float_selection();
        view->clear_selection();
        clipboard_placement_landed();
        return true;
    }
};

// The records of the list added to the set, or when kept taken out of it.
template <class T>
void add_or_keep(QSet<T*>& records, const QList<T*>& list, bool keep)
{
    for (T* record : list) {
        if (keep)
            records.remove(record);
        else
            records.insert(record);
    }
}

// Frees what the floating lists (and, unless kept, the clipboard lists) name
// and no document holds, and empties those lists.  The program drops such
// unplaced copies when it refills the lists; the tests free them.
void free_floating(const QList<floating_document*>& documents, bool keep_clipboard = false)
{
    QSet<object_data*> objects(float_objects.begin(), float_objects.end());
    QSet<component_data*> components(float_components.begin(), float_components.end());
    QSet<node_data*> nodes(float_nodes.begin(), float_nodes.end());
    add_or_keep(objects, clipboard_objects, keep_clipboard);
    add_or_keep(components, clipboard_components, keep_clipboard);
    add_or_keep(nodes, clipboard_nodes, keep_clipboard);
    for (floating_document* doc : documents) {
        for (object_data* o : doc->scene.objects())
            objects.remove(o);
        for (component_data* c : doc->view->components)
            components.remove(c);
        for (node_data* n : doc->view->nodes())
            nodes.remove(n);
    }
    for (component_data* c : components) {
        for (object_data* member : c->objects)
            delete member;
        delete c;
    }
    qDeleteAll(objects);
    qDeleteAll(nodes);
    float_objects.clear();
    float_components.clear();
    float_nodes.clear();
    if (!keep_clipboard)
        clipboard_empty();
}

// Every object of the floating lists, free ones first, then the members of
// each component in order.
QList<object_data*> all_floating_objects()
{
    QList<object_data*> all = float_objects;
    for (component_data* c : float_components)
        all += c->objects;
    return all;
}

// Everything that can move, as plain values, to see whether it moved.
struct placement {
    QList<QPoint> nodes;
    QList<QPoint> points;
    QList<QRect> boxes;
    QList<QPoint> anchors;
};

placement snapshot(const QList<node_data*>& nodes, const QList<object_data*>& objects,
                   const QList<component_data*>& components)
{
    placement p;
    for (const node_data* n : nodes)
        p.nodes << n->point;
    QList<object_data*> all = objects;
    for (const component_data* c : components) {
        all += c->objects;
        p.boxes << c->bbox;
        p.anchors << c->anchorpoint;
    }
    for (const object_data* o : all) {
        p.points << o->point1 << o->point2;
        for (const QPoint& v : o->points)
            p.points << v;
        p.boxes << o->bbox;
    }
    return p;
}

placement shifted(placement p, const QPoint& d)
{
    for (QPoint& v : p.nodes)
        v += d;
    for (QPoint& v : p.points)
        v += d;
    for (QRect& b : p.boxes) {
        if (!box_is_null(b))
            b.translate(d);
    }
    for (QPoint& v : p.anchors)
        v += d;
    return p;
}

bool operator==(const placement& a, const placement& b)
{
    return a.nodes == b.nodes && a.points == b.points && a.boxes == b.boxes
           && a.anchors == b.anchors;
}

// A sheet with a selection that exercises every link a copy must remap:
//   n1 -w1- n2 -w2- n3 -w3- n4      w1, w2 selected, w3 not
//   U1 (ident, value, body, pins 1 and 2 on p1, p2), selected, with the
//   selected wire w4 from p1 to n1 and the unselected wire w5 from p2;
//   a selected free text and polyline, an unselected port on n4 and an
//   unselected resistor R1.
// The selection is made through the records only, so the moving nodes are
// stale (empty) when the copy is taken.
struct sheet_fixture {
    explicit sheet_fixture(floating_document& d) : doc(d)
    {
        n1 = doc.node(0, 0);
        n2 = doc.node(10000, 0);
        n3 = doc.node(10000, 10000);
        n4 = doc.node(20000, 10000);
        w1 = doc.wire(n1, n2);
        w2 = doc.wire(n2, n3);
        w3 = doc.wire(n3, n4);
        doc.terminal(object_type::port, n4, 0);
        u1 = doc.component("U", "U1", "74HC00");
        doc.text(object_type::ident, -9000, -3000, QString(), u1);
        doc.text(object_type::value, -9000, 3000, QString(), u1);
        body = doc.rect(-9000, -2000, 4000, 4000, 0, false, 500);
        add_to_component(u1, body);
        update_object_geometry(body);
        p1 = doc.node(-5000, 0);
        p2 = doc.node(-5000, 1000);
        pin1 = doc.terminal(object_type::pin, p1, 1, u1);
        doc.terminal(object_type::pin, p2, 2, u1);
        w4 = doc.wire(p1, n1);
        w5 = doc.wire(p2, doc.node(-5000, 20000));
        r1 = doc.component("R", "R1", "10k");
        doc.text(object_type::ident, 30000, 0, QString(), r1);
        text = doc.text(object_type::text, 0, -5000, "note", nullptr);
        line = doc.polyline({QPoint(0, 20000), QPoint(5000, 25000), QPoint(9000, 20000)});

        doc.view->clear_selection();
        for (object_data* o : {w1, w2, w4, text, line})
            set_object_selected(o, true);
        set_component_selected(u1, true);
    }

    floating_document& doc;
    node_data *n1, *n2, *n3, *n4, *p1, *p2;
    object_data *w1, *w2, *w3, *w4, *w5, *body, *pin1, *text, *line;
    component_data *u1, *r1;
};

// A board: a footprint with two pads, a selected track from pad 1 to a
// selected via, and an unselected track from pad 2 to a free node.
struct board_fixture {
    explicit board_fixture(floating_document& d) : doc(d)
    {
        fp = doc.component("R", "R7", "1k");
        doc.text(object_type::ident, 0, -8000, QString(), fp);
        node_data* a = doc.node(0, 0);
        node_data* b = doc.node(10000, 0);
        doc.terminal(object_type::pad, a, 1, fp);
        doc.terminal(object_type::pad, b, 2, fp);
        node_data* v = doc.node(0, 20000);
        via = doc.terminal(object_type::via, v, 0);
        track = doc.wire(a, v, 7);
        doc.wire(b, doc.node(10000, 30000), 7);
        doc.view->clear_selection();
        set_object_selected(track, true);
        set_object_selected(via, true);
        set_component_selected(fp, true);
    }
    floating_document& doc;
    component_data* fp;
    object_data *via, *track;
};

class tst_floating : public QObject {
    Q_OBJECT

    // Checks that the floating lists are a faithful, separate copy of the
    // view's selection; the moving nodes must be those the copy was made of.
    static void verify_copy(myGraphicsView* view)
    {
        QCOMPARE(float_nodes.size(), view->moving_nodes.size());
        QCOMPARE(float_objects.size(), view->selected_objects.size());
        QCOMPARE(float_components.size(), view->selected_components.size());
        const QSet<node_data*> doc_nodes(view->nodes().begin(), view->nodes().end());
        const QSet<object_data*> doc_objects(view->doc_scene->objects().begin(),
                                             view->doc_scene->objects().end());

        QHash<node_data*, node_data*> node_copy;
        for (int i = 0; i < float_nodes.size(); ++i) {
            node_data* source = view->moving_nodes.at(i);
            node_data* copy = float_nodes.at(i);
            QVERIFY(!doc_nodes.contains(copy));
            QCOMPARE(::node_copy(source), copy);
            QCOMPARE(copy->point, source->point);
            QCOMPARE(copy->net, 0);
            node_copy.insert(source, copy);
        }

        // Pairs of source and copy, free objects first, then the members.
        QList<QPair<object_data*, object_data*>> pairs;
        for (int i = 0; i < float_objects.size(); ++i) {
            pairs.append(qMakePair(view->selected_objects.at(i), float_objects.at(i)));
            QCOMPARE(float_objects.at(i)->owner, nullptr);
        }
        for (int i = 0; i < float_components.size(); ++i) {
            const component_data* source = view->selected_components.at(i);
            component_data* copy = float_components.at(i);
            QVERIFY(!view->components.contains(copy));
            QCOMPARE(copy->alias, source->alias);
            QCOMPARE(copy->name, source->name);
            QCOMPARE(copy->value, source->value);
            QCOMPARE(copy->footprintlink, source->footprintlink);
            QCOMPARE(copy->ungatedpins, source->ungatedpins);
            QCOMPARE(copy->anchorpoint, source->anchorpoint);
            QCOMPARE(copy->bbox, source->bbox);
            QVERIFY(copy->devices.isEmpty());
            QCOMPARE(copy->idstamp, 0);
            QCOMPARE(copy->counterpart, nullptr);
            QCOMPARE(copy->selected, quint8(0));
            QCOMPARE(copy->objects.size(), source->objects.size());
            for (int j = 0; j < copy->objects.size(); ++j) {
                QCOMPARE(copy->objects.at(j)->owner, copy);
                QCOMPARE(copy->objects.at(j)->type, source->objects.at(j)->type);
                pairs.append(qMakePair(source->objects.at(j), copy->objects.at(j)));
            }
        }

        const QList<object_data*> copies = all_floating_objects();
        const QSet<object_data*> copy_set(copies.begin(), copies.end());
        for (const auto& [source, copy] : pairs) {
            QVERIFY(copy != source);
            QVERIFY(!doc_objects.contains(copy));
            QCOMPARE(copy->type, source->type);
            QCOMPARE(copy->bbox, source->bbox);
            QCOMPARE(copy->selected, quint8(0));
            QCOMPARE(copy->net, 0);
            QCOMPARE(copy->node1, source->node1 ? node_copy.value(source->node1) : nullptr);
            QCOMPARE(copy->node2, source->node2 ? node_copy.value(source->node2) : nullptr);
            if (copy->type == object_type::wire) {
                QVERIFY(copy->node1 && copy->node2);
                QCOMPARE(copy->node1->wires.count(copy), 1);
                QCOMPARE(copy->node2->wires.count(copy), 1);
            } else if (copy->node1) {
                QCOMPARE(copy->node1->terminal, copy);
            }
        }
        // A node copy names copies only, and only those that end on it.
        for (node_data* n : float_nodes) {
            for (object_data* w : n->wires) {
                QVERIFY(copy_set.contains(w));
                QVERIFY(w->node1 == n || w->node2 == n);
            }
            if (n->terminal) {
                QVERIFY(copy_set.contains(n->terminal));
                QCOMPARE(n->terminal->node1, n);
            }
        }
    }

private slots:
    void initTestCase()
    {
        // Texts, idents and pin names get real boxes.
        canvas_test::load_source_font();
    }
    void cleanupTestCase() { clear_vector_font(); }
    void init()
    {
        canvas_state.reset();
        float_last_position = QPoint();
        placement_kind = 0;
    }
    void cleanup()
    {
        free_floating({});
        float_last_position = QPoint();
        placement_kind = 0;
    }

    // ---- one object --------------------------------------------------------

    void clone_object_fields_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("wire") << int(object_type::wire);
        QTest::newRow("polyline") << int(object_type::polyline);
        QTest::newRow("ellipse") << int(object_type::ellipse);
        QTest::newRow("rectangle") << int(object_type::rectangle);
        QTest::newRow("polygon") << int(object_type::polygon);
        QTest::newRow("text") << int(object_type::text);
        QTest::newRow("pin") << int(object_type::pin);
        QTest::newRow("pad") << int(object_type::pad);
        QTest::newRow("via") << int(object_type::via);
        QTest::newRow("port") << int(object_type::port);
        QTest::newRow("power") << int(object_type::power);
    }
    void clone_object_fields()
    {
        QFETCH(int, type);
        floating_document doc(type != object_type::pad && type != object_type::via);
        node_data* a = doc.node(1000, 2000);
        node_data* b = doc.node(9000, 2000);
        auto* s = new object_data(static_cast<quint8>(type));
        s->layerfrom = 7;
        s->layerto = type == object_type::pad || type == object_type::via ? 8 : 7;
        s->point1 = QPoint(1000, 2000);
        s->point2 = QPoint(9000, 2000);
        s->penwidth = 750.5;
        s->number = 17;
        s->points = {QPoint(0, 0), QPoint(3000, 4000), QPoint(6000, 0)};
        s->fill = 1;
        s->textposition = orientation::top;
        s->text = "VCC";
        s->text_height = 33;
        s->bold = 1;
        s->italic = 1;
        s->textmirror = 1;
        s->shape = 2;
        s->width = 5000;
        s->height = 3000;
        s->drill = 800;
        // Document state a copy must not take over.
        s->net = 9;
        s->island = 4;
        s->highlighted = 1;
        s->moving = 1;
        if (type == object_type::wire) {
            s->node1 = a;
            s->node2 = b;
            a->wires.append(s);
            b->wires.append(s);
        } else if (type >= object_type::pin) {
            s->node1 = a;
            a->terminal = s;
        }
        doc.add(s);
        set_object_selected(s, true);

        node_data* ca = doc.view->copy_node(a);
        node_data* cb = doc.view->copy_node(b);
        object_data* c = doc.view->clone_object(s, nullptr);
        std::unique_ptr<object_data> c_owner(c);
        std::unique_ptr<node_data> ca_owner(ca), cb_owner(cb);

        QCOMPARE(c->type, s->type);
        QCOMPARE(c->layerfrom, s->layerfrom);
        QCOMPARE(c->layerto, s->layerto);
        QCOMPARE(c->point1, s->point1);
        QCOMPARE(c->point2, s->point2);
        QCOMPARE(c->penwidth, s->penwidth);
        QCOMPARE(c->number, s->number);
        QCOMPARE(c->points, s->points);
        QCOMPARE(c->fill, s->fill);
        QCOMPARE(c->textposition, s->textposition);
        QCOMPARE(c->text, s->text);
        QCOMPARE(c->text_height, s->text_height);
        QCOMPARE(c->bold, s->bold);
        QCOMPARE(c->italic, s->italic);
        QCOMPARE(c->textmirror, s->textmirror);
        QCOMPARE(c->shape, s->shape);
        QCOMPARE(c->width, s->width);
        QCOMPARE(c->height, s->height);
        QCOMPARE(c->drill, s->drill);
        QCOMPARE(c->owner, nullptr);
        QCOMPARE(c->selected, quint8(0));
        QCOMPARE(c->net, 0);
        QCOMPARE(c->island, -1);
        QCOMPARE(c->highlighted, quint8(0));
        QCOMPARE(c->moving, quint8(0));
        QCOMPARE(c->bbox, s->bbox);  // recomputed, at the same place
        QCOMPARE(c->text.anchor(), s->text.anchor());

        if (type == object_type::wire) {
            QCOMPARE(c->node1, ca);
            QCOMPARE(c->node2, cb);
            QCOMPARE(ca->wires, QList<object_data*>{c});
            QCOMPARE(cb->wires, QList<object_data*>{c});
            QCOMPARE(a->wires, QList<object_data*>{s});
        } else if (type >= object_type::pin) {
            QCOMPARE(c->node1, ca);
            QCOMPARE(ca->terminal, c);
            QCOMPARE(a->terminal, s);
            QCOMPARE(c->node2, nullptr);
        } else {
            QCOMPARE(c->node1, nullptr);
            QVERIFY(ca->wires.isEmpty() && ca->terminal == nullptr);
        }

        // The vertex list is the copy's own.
        c->points[1] = QPoint(-1, -1);
        QCOMPARE(s->points.at(1), QPoint(3000, 4000));
    }

    // ---- a whole selection -------------------------------------------------

    void float_selection_keeps_structure_data()
    {
        QTest::addColumn<bool>("board");
        QTest::addColumn<bool>("other_view_current");
        QTest::newRow("sheet") << false << false;
        QTest::newRow("sheet, copied from a view that is not current") << false << true;
        QTest::newRow("board") << true << false;
    }
    void float_selection_keeps_structure()
    {
        QFETCH(bool, board);
        QFETCH(bool, other_view_current);
        floating_document doc(!board);
        std::unique_ptr<sheet_fixture> sheet;
        std::unique_ptr<board_fixture> pcb;
        if (board)
            pcb = std::make_unique<board_fixture>(doc);
        else
            sheet = std::make_unique<sheet_fixture>(doc);
        floating_document other(!board);
        if (!other_view_current)
            doc.make_current();

        const placement before =
            snapshot(doc.view->nodes(), doc.scene.objects(), doc.view->components);
        QHash<node_data*, QList<object_data*>> wires_before;
        for (node_data* n : doc.view->nodes())
            wires_before.insert(n, n->wires);

        // Earlier floating items are dropped from the lists.
        const std::unique_ptr<object_data> earlier(new object_data(object_type::text));
        float_objects.append(earlier.get());
        doc.view->float_selection();
        QVERIFY(!float_objects.contains(earlier.get()));
        QCOMPARE(current_view, other_view_current ? other.view.get() : doc.view.get());
        verify_copy(doc.view.get());
        if (QTest::currentTestFailed())
            return;

        if (sheet) {
            QCOMPARE(float_nodes.size(), 5);  // n1, n2, n3, p1, p2
            // n3's copy holds only w2's copy: w3 stays behind.
            node_data* n3_copy = node_copy(sheet->n3);
            QCOMPARE(n3_copy->wires.size(), 1);
            QCOMPARE(n3_copy->wires.first(), float_objects.at(1));
            // n2's copy holds both copied wires, in copy order.
            QCOMPARE(node_copy(sheet->n2)->wires,
                     (QList<object_data*>{float_objects.at(0), float_objects.at(1)}));
            // p1's copy: the pin copy as terminal and the copy of w4.
            object_data* pin_copy = float_components.first()->objects.at(3);
            QCOMPARE(pin_copy->type, quint8(object_type::pin));
            QCOMPARE(node_copy(sheet->p1)->terminal, pin_copy);
            QCOMPARE(node_copy(sheet->p1)->wires, QList<object_data*>{float_objects.at(2)});
            // p2's copy has the pin copy but not the unselected wire w5.
            QVERIFY(node_copy(sheet->p2)->wires.isEmpty());
            // The ident copy shows the kept ident.
            object_data* ident_copy = float_components.first()->objects.at(0);
            QCOMPARE(ident_copy->text, QString("U1"));
            QVERIFY(!box_is_null(ident_copy->bbox));
        } else {
            QCOMPARE(float_nodes.size(), 3);  // pad 1, pad 2, via
            QCOMPARE(float_components.first()->objects.size(), 3);
        }

        // Moving the copies never moves anything of the source document.
        const placement copies_before = snapshot(float_nodes, float_objects, float_components);
        doc.view->move_floating(12300, -4500, true);
        QCOMPARE(snapshot(float_nodes, float_objects, float_components),
                 shifted(copies_before, QPoint(12300, -4500)));
        QVERIFY(snapshot(doc.view->nodes(), doc.scene.objects(), doc.view->components) == before);
        for (node_data* n : doc.view->nodes())
            QCOMPARE(n->wires, wires_before.value(n));
    }

    void float_selection_of_nothing()
    {
        floating_document doc(true);
        sheet_fixture sheet(doc);
        doc.view->clear_selection();
        doc.view->float_selection();
        QVERIFY(float_objects.isEmpty() && float_components.isEmpty() && float_nodes.isEmpty());
    }

    // ---- clipboard -----------------------------------------------------------

    void clipboard_transfer()
    {
        floating_document doc(true);
        sheet_fixture sheet(doc);
        doc.view->float_selection();
        myGraphicsView::store_clipboard();
        const QList<object_data*> objects = float_objects;
        const QList<component_data*> components = float_components;
        const QList<node_data*> nodes = float_nodes;
        QCOMPARE(clipboard_objects, objects);
        QCOMPARE(clipboard_components, components);
        QCOMPARE(clipboard_nodes, nodes);

        // Refilling the floating lists leaves the clipboard as it was.
        doc.view->float_selection();
        QCOMPARE(clipboard_objects, objects);
        QCOMPARE(clipboard_components, components);
        QCOMPARE(clipboard_nodes, nodes);
        QVERIFY(!float_objects.contains(objects.first()));

        // A paste takes the clipboard's very records.
        free_floating({&doc}, true);
        placement_kind = 'D';
        myGraphicsView::load_clipboard();
        QCOMPARE(float_objects, objects);
        QCOMPARE(float_components, components);
        QCOMPARE(float_nodes, nodes);
        QCOMPARE(placement_kind, 'P');
        // Emptying the floating lists leaves the clipboard filled.
        float_objects.clear();
        float_components.clear();
        float_nodes.clear();
        QCOMPARE(clipboard_objects, objects);
        QCOMPARE(clipboard_nodes, nodes);
    }

    // A copy, then a placed duplicate (or a placement from the library),
    // then a paste: the duplicate refills only the floating lists, so the
    // copied records survive for the paste, and each record is placed once.
    void placements_keep_or_empty_the_clipboard_data()
    {
        QTest::addColumn<QString>("steps");  // C copy, D duplicate, A library, P paste, L land
        QTest::addColumn<bool>("clipboard_filled");
        QTest::newRow("copy, paste, place") << "CPL" << false;
        QTest::newRow("copy, duplicate, place") << "CDL" << true;
        QTest::newRow("copy, duplicate, place, paste, place") << "CDLPL" << false;
        QTest::newRow("copy, library placement, paste, place") << "CALPL" << false;
        QTest::newRow("copy, paste abandoned, duplicate, place, paste, place") << "CPDLPL" << false;
        QTest::newRow("copy, paste, place, duplicate, place") << "CPLDL" << false;
    }
    void placements_keep_or_empty_the_clipboard()
    {
        QFETCH(QString, steps);
        QFETCH(bool, clipboard_filled);
        floating_document doc(true);
        sheet_fixture sheet(doc);
        // Some records end up in the document: free the rest before it goes.
        struct release {
            floating_document& doc;
            ~release() { free_floating({&doc}); }
        } release_floating{doc};
        QList<object_data*> copied;
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 'C':
                doc.view->float_selection();
                myGraphicsView::store_clipboard();
                placement_kind = 'P';
                copied = clipboard_objects;
                break;
            case 'D':
            case 'A':
                doc.view->clear_selection();
                set_component_selected(sheet.u1, true);
                set_object_selected(sheet.text, true);
                free_floating({&doc}, true);
                doc.view->float_selection();
                placement_kind = step.toLatin1();
                break;
            case 'P':
                free_floating({&doc}, true);
                myGraphicsView::load_clipboard();
                doc.view->move_floating(50000, 0, true);
                break;
            case 'L': QVERIFY2(doc.land_floating(), "a record was placed twice"); break;
            }
        }
        QCOMPARE(!clipboard_objects.isEmpty(), clipboard_filled);
        if (clipboard_filled) {
            // Still the copy taken by the copy, whole and in no document.
            QCOMPARE(clipboard_objects, copied);
            QCOMPARE(clipboard_components.size(), 1);
            QCOMPARE(clipboard_nodes.size(), 5);
            for (object_data* o : clipboard_objects)
                QVERIFY(!doc.scene.objects().contains(o));
            QVERIFY(!doc.view->components.contains(clipboard_components.first()));
            QCOMPARE(clipboard_components.first()->name, QString("U1"));
            // And the paste places them.
            free_floating({&doc}, true);
            myGraphicsView::load_clipboard();
            QVERIFY(doc.land_floating());
            QVERIFY(clipboard_objects.isEmpty() && clipboard_components.isEmpty()
                    && clipboard_nodes.isEmpty());
            for (object_data* o : copied)
                QVERIFY(doc.scene.objects().contains(o));
        }
    }

    // ---- moving --------------------------------------------------------------

    void move_floating_data()
    {
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QString>("restarts");  // R restart, - follow
        QTest::addColumn<QPoint>("total");
        QTest::newRow("restart: an absolute offset")
            << QList<QPoint>{{100, 200}} << "R" << QPoint(100, 200);
        QTest::newRow("restart twice: the sum of both")
            << QList<QPoint>{{100, 200}, {30, -40}} << "RR" << QPoint(130, 160);
        QTest::newRow("the same point again moves nothing")
            << QList<QPoint>{{100, 200}, {100, 200}} << "R-" << QPoint(100, 200);
        QTest::newRow("following the mouse")
            << QList<QPoint>{{100, 200}, {150, 180}, {-50, 0}} << "R--" << QPoint(-50, 0);
        QTest::newRow("following from the start position")
            << QList<QPoint>{{500, -500}} << "-" << QPoint(500, -500);
        QTest::newRow("restart after following")
            << QList<QPoint>{{100, 100}, {200, 200}, {5, 5}} << "R-R" << QPoint(205, 205);
    }
    void move_floating()
    {
        QFETCH(QList<QPoint>, points);
        QFETCH(QString, restarts);
        QFETCH(QPoint, total);
        floating_document doc(true);
        sheet_fixture sheet(doc);
        doc.view->float_selection();
        const placement start = snapshot(float_nodes, float_objects, float_components);
        for (int i = 0; i < points.size(); ++i)
            doc.view->move_floating(points[i].x(), points[i].y(), restarts[i] == 'R');
        QCOMPARE(float_last_position, points.last());
        QVERIFY(snapshot(float_nodes, float_objects, float_components) == shifted(start, total));
        // Wire ends follow their nodes.
        for (object_data* o : float_objects) {
            if (o->type == object_type::wire) {
                QCOMPARE(o->point1, o->node1->point);
                QCOMPARE(o->point2, o->node2->point);
            }
        }
    }

    // ---- centre --------------------------------------------------------------

    void floating_centre_data()
    {
        QTest::addColumn<QList<QRect>>("free_boxes");       // rectangles, pen 0
        QTest::addColumn<QList<QRect>>("component_boxes");  // one rectangle member each
        QTest::addColumn<QPoint>("centre");
        QTest::newRow("nothing floats") << QList<QRect>{} << QList<QRect>{} << QPoint(0, 0);
        QTest::newRow("one rectangle")
            << QList<QRect>{QRect(0, 0, 10001, 5001)} << QList<QRect>{} << QPoint(5000, 2500);
        QTest::newRow("odd sums truncate toward zero")
            << QList<QRect>{QRect(-3, -3, 4, 4)} << QList<QRect>{} << QPoint(-1, -1);
        QTest::newRow("objects and components together")
            << QList<QRect>{QRect(-10000, 0, 1001, 1001)} << QList<QRect>{QRect(20000, -6000, 1, 1)}
            << QPoint(5000, -2500);
        QTest::newRow("a component alone")
            << QList<QRect>{} << QList<QRect>{QRect(100, 100, 101, 301)} << QPoint(150, 250);
    }
    void floating_centre()
    {
        QFETCH(QList<QRect>, free_boxes);
        QFETCH(QList<QRect>, component_boxes);
        QFETCH(QPoint, centre);
        floating_document doc(true);
        for (const QRect& r : free_boxes) {
            auto* o = new object_data(object_type::rectangle);
            o->point1 = r.topLeft();
            o->width = r.width();
            o->height = r.height();
            update_object_geometry(o);
            float_objects.append(o);
        }
        for (const QRect& r : component_boxes) {
            auto* c = new component_data;
            auto* o = new object_data(object_type::rectangle);
            o->point1 = r.topLeft();
            o->width = r.width();
            o->height = r.height();
            add_to_component(c, o);
            update_object_geometry(o);
            float_components.append(c);
        }
        // Floating nodes play no part.
        auto* far_node = new node_data;
        far_node->point = QPoint(900000, 900000);
        float_nodes.append(far_node);
        QCOMPARE(myGraphicsView::floating_centre(), centre);
    }

    // ---- lookups -------------------------------------------------------------

    void first_free_number_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("in_document");  // free ones
        QTest::addColumn<QList<int>>("in_document_component");
        QTest::addColumn<QList<int>>("floating");  // free floating ones
        QTest::addColumn<QList<int>>("floating_component");
        QTest::addColumn<bool>("also_floating");
        QTest::addColumn<int>("expected");
        const int pad = object_type::pad;
        const int pin = object_type::pin;
        using L = QList<int>;
        QTest::newRow("pads 1, 2, 4") << pad << L{1, 2, 4} << L{} << L{} << L{} << false << 3;
        QTest::newRow("pads 1, 2, 4 and floating pad 3")
            << pad << L{1, 2, 4} << L{} << L{3} << L{} << true << 5;
        QTest::newRow("floating pads not asked for")
            << pad << L{1, 2, 4} << L{} << L{3} << L{} << false << 3;
        QTest::newRow("no pads") << pad << L{} << L{} << L{} << L{} << true << 1;
        QTest::newRow("component pads count") << pad << L{2} << L{1, 3} << L{} << L{} << false << 4;
        QTest::newRow("floating component pads do not")
            << pad << L{} << L{} << L{} << L{1} << true << 1;
        QTest::newRow("pins 1, 2, 3") << pin << L{1, 2, 3} << L{} << L{} << L{} << false << 4;
        QTest::newRow("floating pins 1 and 2") << pin << L{} << L{} << L{1, 2} << L{} << true << 3;
        QTest::newRow("pin 0 is never a free number")
            << pin << L{0, 2} << L{} << L{} << L{} << false << 1;
    }
    void first_free_number()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, in_document);
        QFETCH(QList<int>, in_document_component);
        QFETCH(QList<int>, floating);
        QFETCH(QList<int>, floating_component);
        QFETCH(bool, also_floating);
        QFETCH(int, expected);
        const bool pad = type == object_type::pad;
        floating_document doc(!pad);
        int x = 0;
        for (int n : in_document)
            doc.terminal(type, doc.node(x += 10000, 0), n);
        component_data* c = doc.component("X", "X1", "");
        for (int n : in_document_component)
            doc.terminal(type, doc.node(x += 10000, 0), n, c);
        // The other kind never counts.
        doc.terminal(pad ? object_type::pin : object_type::pad, doc.node(x += 10000, 0), expected);
        for (int n : floating) {
            auto* o = new object_data(static_cast<quint8>(type));
            o->number = n;
            float_objects.append(o);
        }
        auto* fc = new component_data;
        for (int n : floating_component) {
            auto* o = new object_data(static_cast<quint8>(type));
            o->number = n;
            add_to_component(fc, o);
        }
        float_components.append(fc);

        QCOMPARE(pad ? myGraphicsView::first_free_pad_number(also_floating)
                     : myGraphicsView::first_free_pin_number(also_floating),
                 expected);
    }

    void find_by_ident_and_number()
    {
        floating_document doc(true);
        sheet_fixture sheet(doc);
        QCOMPARE(doc.view->find_component("R1"), sheet.r1);
        QCOMPARE(doc.view->find_component("r1"), nullptr);
        QCOMPARE(doc.view->find_component("R"), nullptr);
        // Member pins are found too, the first in the scene list.
        QCOMPARE(doc.view->find_pin_by_number(1), sheet.pin1);
        QCOMPARE(doc.view->find_pin_by_number(3), nullptr);
        QCOMPARE(doc.view->find_pad_by_number(1), nullptr);

        doc.view->float_selection();
        QCOMPARE(myGraphicsView::float_find_component("U1"), float_components.first());
        QCOMPARE(myGraphicsView::float_find_component("u1"), nullptr);
        QCOMPARE(myGraphicsView::float_find_component("R1"), nullptr);
        // Floating member pins are not floating free pins.
        QCOMPARE(myGraphicsView::float_find_pin(1), nullptr);
    }
};

}  // namespace

TARNIX_TEST(tst_floating)
#include "tst_floating.moc"
