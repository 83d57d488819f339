#include "board_builder.h"

#include "canvas/documents.h"
#include "model/geometry.h"
#include "model/vector_font.h"

#include <algorithm>
#include <random>

namespace test_board {

void load_source_font()
{
#ifdef TARNIX_SOURCE_DIR
    load_vector_font(QString(TARNIX_SOURCE_DIR) + "/Internal_Vector_Font");
#endif
}

board::board(bool schematic, int type)
    : saved_view(current_view), saved_scene(current_scene), saved_board(board_view),
      saved_file_type(file_type)
{
    file_type = type;
    view = std::make_unique<myGraphicsView>(schematic ? "Schematic 1" : "Board 1", schematic,
                                            &scene);
    if (type == file_types::project) {
        if (schematic)
            sheet_views.append(view.get());
        else
            board_view = view.get();
    }
    make_current();
}

board::~board()
{
    sheet_views.removeAll(view.get());
    if (board_view == view.get())
        board_view = saved_board;
    if (current_view == view.get()) {
        current_view = saved_view;
        current_scene = saved_scene;
    }
    view.reset();
    for (node_data* n : owned_nodes)
        delete n;
    file_type = saved_file_type;
}

void board::make_current()
{
    current_view = view.get();
    current_scene = &scene;
}

node_data* board::node(int x, int y)
{
    auto* n = new node_data;
    n->point = QPoint(x, y);
    owned_nodes.push_back(n);
    view->nodes.append(n);
    return n;
}

object_data* board::add(object_data* object)
{
    update_object_geometry(object);
    scene.insert_object_by_layer(object);
    return object;
}

object_data* board::wire(node_data* a, node_data* b, int layer, double pen)
{
    auto* w = new object_data(object_type::wire);
    w->layerfrom = w->layerto = static_cast<quint8>(layer);
    w->node1 = a;
    w->node2 = b;
    w->point1 = a->point;
    w->point2 = b->point;
    w->penwidth = pen;
    a->wires.append(w);
    b->wires.append(w);
    return add(w);
}

object_data* board::track(int x1, int y1, int x2, int y2, int layer, double pen)
{
    return wire(node(x1, y1), node(x2, y2), layer, pen);
}

object_data* board::via(node_data* at, int diameter, int drill, int from, int to)
{
    auto* v = new object_data(object_type::via);
    v->layerfrom = static_cast<quint8>(from);
    v->layerto = static_cast<quint8>(to);
    v->width = v->height = diameter;
    v->drill = drill;
    v->shape = pad_shape::round;
    v->node1 = at;
    v->point1 = at->point;
    at->terminal = v;
    return add(v);
}

object_data* board::via(int x, int y, int diameter)
{
    return via(node(x, y), diameter);
}

component_data* board::footprint(int idstamp)
{
    auto* c = new component_data;
    c->alias = "U";
    c->name = QString("U%1").arg(view->components.size() + 1);
    c->idstamp = idstamp;
    view->components.append(c);
    return c;
}

object_data* board::pad(component_data* owner, node_data* at, int number, int shape, int width,
                        int height, int from, int to, int drill)
{
    auto* p = new object_data(object_type::pad);
    p->layerfrom = static_cast<quint8>(from);
    p->layerto = static_cast<quint8>(to);
    p->number = number;
    p->shape = static_cast<quint8>(shape);
    p->width = width;
    p->height = height;
    p->drill = drill;
    p->node1 = at;
    p->point1 = at->point;
    at->terminal = p;
    if (owner)
        add_to_component(owner, p);
    add(p);
    if (owner)
        update_component_rect(owner);
    return p;
}

object_data* board::pad(component_data* owner, int x, int y, int number, int shape, int width,
                        int height)
{
    return pad(owner, node(x, y), number, shape, width, height);
}

object_data* board::text(int x, int y, const QString& text, int layer, int height, bool bold)
{
    auto* t = new object_data(object_type::text);
    t->layerfrom = t->layerto = static_cast<quint8>(layer);
    t->point1 = QPoint(x, y);
    t->text = text;
    t->text_height = static_cast<qint8>(height);
    t->bold = bold ? 1 : 0;
    t->textposition = orientation::right;
    return add(t);
}

object_data* board::polygon(const QVector<QPoint>& points, int layer, bool fill, double pen)
{
    auto* p = new object_data(object_type::polygon);
    p->layerfrom = p->layerto = static_cast<quint8>(layer);
    p->points = points;
    p->fill = fill ? 1 : 0;
    p->penwidth = pen;
    return add(p);
}

object_data* board::polyline(const QVector<QPoint>& points, int layer, double pen)
{
    auto* p = new object_data(object_type::polyline);
    p->layerfrom = p->layerto = static_cast<quint8>(layer);
    p->points = points;
    p->penwidth = pen;
    return add(p);
}

object_data* board::rect(int x, int y, int w, int h, int layer, bool fill, double pen)
{
    auto* r = new object_data(object_type::rectangle);
    r->layerfrom = r->layerto = static_cast<quint8>(layer);
    r->point1 = QPoint(x, y);
    r->width = w;
    r->height = h;
    r->fill = fill ? 1 : 0;
    r->penwidth = pen;
    return add(r);
}

object_data* board::ellipse(int x, int y, int w, int h, int layer)
{
    auto* e = new object_data(object_type::ellipse);
    e->layerfrom = e->layerto = static_cast<quint8>(layer);
    e->point1 = QPoint(x, y);
    e->width = w;
    e->height = h;
    return add(e);
}

void fill_random_board(board& b, quint32 seed, int count, int extent, int nets)
{
    static component_data symbol;
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const int half = extent / 2;
    auto coordinate = [&] { return uniform(-half, half); };
    const int step = std::max(2000, extent / 40);
    QList<node_data*> pad_nodes;
    int made = 0;
    while (made < count) {
        const int kind = uniform(0, 99);
        if (kind < 30) {
            component_data* fp = b.footprint();
            fp->counterpart = &symbol;
            const int x = coordinate();
            const int y = coordinate();
            const int pads = uniform(2, 4);
            for (int i = 0; i < pads; ++i) {
                const int shape = uniform(0, 2);
                const int w = uniform(2, 8) * 1000;
                const int h = uniform(0, 3) == 0 ? w : uniform(2, 8) * 1000;
                const bool through = uniform(0, 1) == 0;
                const int from = through ? layer_rows::copper_top : uniform(7, 8);
                const int to = through ? layer_rows::copper_bottom : from;
                object_data* p = b.pad(fp, b.node(x + i * step / 2, y), i + 1, shape, w, h,
                                       from, to, 1500);
                p->node1->net = uniform(0, 4) == 0 ? 0 : uniform(1, nets);
                pad_nodes.append(p->node1);
                ++made;
            }
        } else if (kind < 75) {
            node_data* at = !pad_nodes.isEmpty() && uniform(0, 1) == 0
                                ? pad_nodes[uniform(0, pad_nodes.size() - 1)]
                                : b.node(coordinate(), coordinate());
            const int layer = uniform(7, 8);
            const int segments = uniform(1, 4);
            for (int i = 0; i < segments; ++i) {
                const QPoint p = at->point + QPoint(uniform(-step, step), uniform(-step, step));
                node_data* next = b.node(p.x(), p.y());
                b.wire(at, next, layer, uniform(0, 3) * 500 + 200);
                at = next;
                ++made;
            }
            if (uniform(0, 3) == 0) {
                b.via(at, uniform(3, 6) * 1000);
                ++made;
            }
        } else if (kind < 85) {
            b.via(coordinate(), coordinate(), uniform(3, 6) * 1000);
            ++made;
        } else if (kind < 89) {
            const int x = coordinate();
            const int y = coordinate();
            const int s = uniform(1, 3) * step;
            b.polygon({QPoint(x, y), QPoint(x + s, y + s / 3), QPoint(x + s / 2, y + s),
                       QPoint(x - s / 4, y + s / 2)},
                      uniform(7, 8), uniform(0, 1) == 1, uniform(0, 2) * 500);
            ++made;
        } else if (kind < 92) {
            b.rect(coordinate(), coordinate(), uniform(1, 3) * step, uniform(1, 3) * step,
                   uniform(7, 8), uniform(0, 1) == 1, uniform(0, 2) * 500);
            ++made;
        } else if (kind < 95) {
            b.text(coordinate(), coordinate(), QStringLiteral("R%1").arg(uniform(1, 99)),
                   uniform(7, 8), uniform(8, 20), uniform(0, 1) == 1);
            ++made;
        } else {
            b.track(coordinate(), coordinate(), coordinate(), coordinate(),
                    layer_rows::silk_top, 1000);
        }
    }
}

} // namespace test_board
