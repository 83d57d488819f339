// A move carries the boxes and text anchors of what it moves along instead
// of laying the texts out again.  A text's strokes lie at offsets from its
// anchor that do not depend on where the anchor is; and after moving a
// random part of a random document (texts of every orientation, mirror and
// style, pins, ports, power symbols, pads, vias, tracks, shapes and
// components) by odd offsets, also across the axes, every object and
// component holds exactly what measuring the moved objects anew gives
// (and what measuring leaves alone stays as it was).
// Undo gives back the document of before, redo the moved one.
#include "board_builder.h"
#include "command_snapshot.h"
#include "test_registry.h"

#include "model/vector_font.h"

#include <QHash>
#include <QTest>
#include <random>

using namespace command_test;

namespace {

const char letters[] = {orientation::right, orientation::left, orientation::top,
                        orientation::bottom};

// Texts with and without glyphs ('~' and 'é' have none and take the '?'),
// blank and empty.
const QStringList contents = {"", " ", "A", "R12", "Hello world", "x~y", "\u00e9t\u00e9", "gj_|"};

// What an object or component holds that measuring it writes.
struct measured {
    QRect bbox;
    QPoint text_anchor;
    QPoint number_anchor;
    QString text;
};

// The measured fields of every object and component of the view, to put
// back what a step changed in them.
class measured_fields {
public:
    explicit measured_fields(const myGraphicsView* view)
    {
        for (const object_data* object : view->doc_scene->objects()) {
            objects.insert(object, {object->bbox, object->text.anchor(),
                                    object->text.number_anchor(), object->text});
        }
        for (const component_data* component : view->components)
            components.insert(component, component->bbox);
        for (const node_data* node : view->nodes())
            places.insert(node, node->point);
    }

    // What a step that moved objects would have left, had it measured each
    // moved object anew: the fields as they were before it, then each
    // object the step moved (a selected one, or one on a node that moved)
    // and every component measured.
    void measure_moved(myGraphicsView* view) const
    {
        auto moved = [&](const node_data* node) {
            return node != nullptr && places.value(node, node->point) != node->point;
        };
        for (object_data* object : view->doc_scene->objects()) {
            const measured m = objects.value(object);
            object->bbox = m.bbox;
            object->text.set_anchor(m.text_anchor);
            object->text.set_number_anchor(m.number_anchor);
            object->text = m.text;
        }
        for (object_data* object : view->doc_scene->objects()) {
            if (object->selected || moved(object->node1) || moved(object->node2))
                update_object_geometry(object);
        }
        for (component_data* component : view->components)
            update_component_rect(component);
    }

private:
    QHash<const object_data*, measured> objects;
    QHash<const component_data*, QRect> components;
    QHash<const node_data*, QPoint> places;
};

// A document of every kind of object at odd places on both sides of the
// axes; on a sheet pins, ports and power symbols, on a board pads and vias.
// In a symbol file the part being edited rules the pins' texts.
struct random_drawing {
    command_document doc;
    std::mt19937 random;
    bool schematic;

    random_drawing(bool schematic_, int type, unsigned seed)
        : doc(schematic_, type), random(seed), schematic(schematic_)
    {
        if (component_data* edited = doc.view->edited_component) {
            edited->pinnumbervisible = static_cast<quint8>(pick(2));
            edited->pinnamevisible = static_cast<quint8>(pick(2));
        }
        QList<node_data*> free_nodes;
        for (int i = 0; i < 30; ++i)
            free_nodes.append(doc.node(coordinate(), coordinate()));
        const int track_layers[] = {schematic ? layer_rows::wire : layer_rows::copper_top,
                                    schematic ? layer_rows::wire : layer_rows::copper_bottom};
        for (int i = 0; i < 20; ++i) {
            // Odd pens: a half pen truncates differently on either side of
            // an axis.
            doc.wire(free_nodes.at(pick(free_nodes.size())), free_nodes.at(pick(free_nodes.size())),
                     track_layers[pick(2)], 501 + pick(4) * 250);
        }
        for (node_data* node : free_nodes) {
            if (node->terminal != nullptr || pick(2) != 0)
                continue;
            if (!schematic) {
                doc.terminal(object_type::via, node, layer_rows::copper_top,
                             layer_rows::copper_bottom, 3001 + pick(3) * 500);
            } else {
                // A pin of no part (ruled by the edited part, else showing
                // its figure alone), a port or a power symbol.
                const int kind = pick(3);
                const int types[] = {object_type::pin, object_type::port, object_type::power};
                const int shapes[] = {pin_shape::count, port_shape::count, power_shape::count};
                object_data* terminal = doc.loose_object(types[kind], layer_rows::wire);
                terminal_on(terminal, node);
                terminal->shape = static_cast<quint8>(pick(shapes[kind]));
                terminal->fill = static_cast<quint8>(pick(2));
                terminal->number = 1 + pick(99);
                styled_text(terminal);
                doc.place(terminal);
            }
        }
        // Free texts; free idents and values show the edited part's name
        // and value, or nothing.
        const int text_types[] = {object_type::text, object_type::text, object_type::ident,
                                  object_type::value};
        for (int i = 0; i < 12; ++i) {
            const int layer = pick(2) ? layer_rows::normal : layer_rows::silk_top;
            object_data* text = doc.loose_object(text_types[pick(4)], layer);
            text->point1 = QPoint(coordinate(), coordinate());
            styled_text(text);
            doc.place(text);
        }
        shapes(8);
        for (int i = 0; i < 8; ++i)
            part(i, free_nodes);
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    int coordinate() { return pick(120001) - 60000; }

    void terminal_on(object_data* terminal, node_data* node)
    {
        terminal->node1 = node;
        node->terminal = terminal;
    }

    // Orientation (now and then none the layout knows), mirror, style,
    // height and content at random.
    void styled_text(object_data* object)
    {
        object->textposition = pick(6) == 0 ? 'X' : letters[pick(4)];
        object->textmirror = static_cast<quint8>(pick(2));
        object->italic = static_cast<quint8>(pick(2));
        object->bold = static_cast<quint8>(pick(2));
        object->text_height = static_cast<qint8>(8 + pick(40));
        object->text = contents.at(pick(contents.size()));
    }

    // Rectangles, ellipses, polylines and polygons with odd pens.
    QList<object_data*> shapes(int count)
    {
        QList<object_data*> made;
        for (int i = 0; i < count; ++i) {
            const int layer = schematic ? layer_rows::normal : layer_rows::silk_top;
            const int kind = pick(4);
            const double pen = 251 + pick(5) * 100;
            object_data* shape = nullptr;
            if (kind < 2) {
                shape = doc.loose_object(kind == 0 ? object_type::rectangle : object_type::ellipse,
                                         layer);
                shape->point1 = QPoint(coordinate(), coordinate());
                shape->width = 1 + pick(9001);
                shape->height = 1 + pick(9001);
            } else {
                shape = doc.loose_object(kind == 2 ? object_type::polyline : object_type::polygon,
                                         layer);
                for (int k = 0, n = 2 + pick(4); k < n; ++k)
                    shape->points.append(QPoint(coordinate(), coordinate()));
                shape->fill = static_cast<quint8>(pick(2));
            }
            shape->penwidth = pen;
            made.append(doc.place(shape));
        }
        return made;
    }

    // A symbol (pins, name and value, a body) or a footprint (pads, name and
    // value, a silk outline), its terminals wired to free nodes now and then.
    void part(int index, const QList<node_data*>& free_nodes)
    {
        const QPoint at(coordinate(), coordinate());
        QList<object_data*> members;
        for (int k = 0, n = 1 + pick(3); k < n; ++k) {
            node_data* node = doc.node(at.x() + pick(30001) - 15000, at.y() + pick(30001) - 15000);
            object_data* terminal = nullptr;
            if (schematic) {
                terminal = doc.loose_object(object_type::pin, layer_rows::wire);
                terminal->shape = static_cast<quint8>(pick(pin_shape::count));
                styled_text(terminal);
            } else {
                terminal = doc.loose_object(object_type::pad, layer_rows::copper_top);
                const int last = pick(2) ? layer_rows::copper_top : layer_rows::copper_bottom;
                terminal->layerto = static_cast<quint8>(last);
                terminal->shape = static_cast<quint8>(pick(pad_shape::count));
                terminal->width = 1001 + pick(5) * 1000;
                terminal->height = 1001 + pick(5) * 1000;
                terminal->drill = 501 + pick(3) * 200;
            }
            terminal->number = k + 1;
            terminal_on(terminal, node);
            members.append(doc.place(terminal));
            if (pick(2) == 0)
                doc.wire(node, free_nodes.at(pick(free_nodes.size())),
                         schematic ? layer_rows::wire : layer_rows::copper_top, 1001);
        }
        for (int type : {int(object_type::ident), int(object_type::value)}) {
            object_data* label =
                doc.loose_object(type, schematic ? layer_rows::normal : layer_rows::silk_top);
            label->point1 = at + QPoint(pick(20001) - 10000, pick(20001) - 10000);
            styled_text(label);
            members.append(doc.place(label));
        }
        // Now and then a wire of the part's own, from its first terminal to
        // a free node.
        if (pick(3) == 0) {
            members.append(doc.wire(members.first()->node1, free_nodes.at(pick(free_nodes.size())),
                                    schematic ? layer_rows::wire : layer_rows::copper_top, 751));
        }
        members += shapes(2);
        component_data* component = doc.component(members, at);
        component->name = index % 4 == 3 ? QString() : QString("U%1").arg(index + 1);
        component->value = contents.at(pick(contents.size()));
        component->pinnumbervisible = static_cast<quint8>(pick(2));
        component->pinnamevisible = static_cast<quint8>(pick(2));
        for (object_data* member : members)
            update_object_geometry(member);
    }

    void select_part(int one_in)
    {
        doc.make_current();
        for (object_data* object : doc.scene->objects()) {
            if (object->owner == nullptr && pick(one_in) == 0)
                set_object_selected(object, true);
        }
        for (component_data* component : doc.view->components) {
            if (pick(one_in) == 0)
                set_component_selected(component, true);
        }
    }

    // A selected component renamed without its texts laid out again (the
    // first one selected when none is).
    void rename_a_selected_part()
    {
        for (component_data* component : doc.view->components) {
            if (component->selected) {
                component->name += "X";
                return;
            }
        }
        component_data* first = doc.view->components.first();
        set_component_selected(first, true);
        first->name += "X";
    }
};

// Moves the selection by the offset as the end of a drag with the select
// tool does.
void move_selection(myGraphicsView* view, const QPoint& offset)
{
    view->collect_moving_nodes();
    view->set_moving_flags('M');
    drag_offset = offset;
    view->commit_drag_move('M');
    view->set_moving_flags('R');
}

class tst_move_geometry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test_board::load_source_font(); }
    void cleanupTestCase() { clear_vector_font(); }
    void cleanup() { forget_current_document(); }

    // The premise of carrying texts along: a text laid out at a moved
    // anchor has the strokes of the text laid out at the old one, moved.
    void strokes_follow_their_anchor_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<QPoint>("offset");
        const QPoint anchors[] = {{0, 0}, {-12345, 6789}, {-1, -1}, {999999, -1999999}};
        const QPoint offsets[] = {{1, -1}, {-25001, 12499}, {3, 0}, {-1999999, 1999999}};
        for (bool schematic : {false, true}) {
            for (int k = 0; k < 4; ++k) {
                QTest::addRow("%s %d", schematic ? "sheet" : "board", k)
                    << schematic << anchors[k] << offsets[k];
            }
        }
    }
    void strokes_follow_their_anchor()
    {
        QFETCH(bool, schematic);
        QFETCH(QPoint, anchor);
        QFETCH(QPoint, offset);
        command_document doc(schematic);
        object_data* text = doc.loose_object(object_type::text, layer_rows::normal);
        int styles = 0;
        for (char letter : letters) {
            for (int style = 0; style < 8; ++style) {
                text->textposition = letter;
                text->textmirror = static_cast<quint8>(style & 1);
                text->italic = static_cast<quint8>((style >> 1) & 1);
                text->bold = static_cast<quint8>((style >> 2) & 1);
                text->text_height = static_cast<qint8>(9 + 7 * style);
                for (const QString& content : contents) {
                    QVector<QPoint> dots, segments, moved_dots, moved_segments;
                    text_strokes(text, content, anchor.x(), anchor.y(), dots, segments);
                    const QPoint to = anchor + offset;
                    text_strokes(text, content, to.x(), to.y(), moved_dots, moved_segments);
                    for (QPoint& p : dots)
                        p += offset;
                    for (QPoint& p : segments)
                        p += offset;
                    QCOMPARE(moved_dots, dots);
                    QCOMPARE(moved_segments, segments);
                    styles += segments.isEmpty() ? 0 : 1;
                }
            }
        }
        // The font is loaded: most of the texts lay strokes out.
        QVERIFY(styles > 100);
    }

    void move_measures_as_anew_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<int>("file_kind");
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("one_in");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<bool>("renamed");
        struct kind {
            const char* name;
            bool schematic;
            int file_kind;
        };
        const kind kinds[] = {{"board", false, project_file},
                              {"sheet", true, project_file},
                              {"symbol file", true, symbol_file},
                              {"footprint file", false, footprint_file}};
        const QPoint offsets[] = {{25001, -12501}, {-1, 1}, {-70001, 3}, {0, -99999}};
        for (unsigned seed = 1; seed <= 3; ++seed) {
            for (const kind& k : kinds) {
                const QPoint offset = offsets[(seed + k.file_kind) % 4];
                QTest::addRow("everything, %s %u", k.name, seed)
                    << k.schematic << k.file_kind << seed << 1 << offset << false;
                QTest::addRow("a third, %s %u", k.name, seed)
                    << k.schematic << k.file_kind << seed << 3 << offset << false;
                QTest::addRow("a half with a renamed part, %s %u", k.name, seed)
                    << k.schematic << k.file_kind << seed << 2 << -offset << true;
            }
        }
    }
    void move_measures_as_anew()
    {
        QFETCH(bool, schematic);
        QFETCH(int, file_kind);
        QFETCH(unsigned, seed);
        QFETCH(int, one_in);
        QFETCH(QPoint, offset);
        QFETCH(bool, renamed);

        random_drawing drawing(schematic, file_kind, seed);
        myGraphicsView* view = drawing.doc.view.get();
        drawing.select_part(one_in);
        if (renamed)
            drawing.rename_a_selected_part();
        command_snapshot snapshot(view);
        const QStringList before = snapshot.take(false);

        const measured_fields unmoved(view);
        move_selection(view, offset);
        const QStringList moved = snapshot.take(false);
        QVERIFY(moved != before);
        unmoved.measure_moved(view);
        QCOMPARE(snapshot.take(false), moved);

        const measured_fields moved_fields(view);
        view->undo_stack.undo();
        const QStringList undone = snapshot.take(false);
        moved_fields.measure_moved(view);
        QCOMPARE(snapshot.take(false), undone);
        // A renamed part shows its new name from the move on.
        if (!renamed)
            QCOMPARE(undone, before);
        else
            QVERIFY(undone != before);

        view->undo_stack.redo();
        QCOMPARE(snapshot.take(false), moved);
    }
};

}  // namespace

TARNIX_TEST(tst_move_geometry)
#include "tst_move_geometry.moc"
