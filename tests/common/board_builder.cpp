/*
 * Builds boards and sheets in memory for tests and pushes edits on their undo stacks. A board
 * object puts its own view and scene into the program's globals and puts the old ones back when it
 * ends, so boards should be destroyed in the reverse order of their creation. Objects are
 * connected by sharing a node, not by lying at the same point, and the board keeps the nodes alive
 * until its view is gone. The fill functions draw from a seeded generator, so the order of the
 * draws is part of the result. The push functions change a finished board through undo commands,
 * grouped so that one undo takes back one edit.
 */
#include "board_builder.h"

#include "connectivity/connectivity.h"
#include "connectivity/ratsnest.h"
#include "model/documents.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_structural.h"
#include "model/geometry.h"
#include "fileio/glyph_file.h"
#include "model/vector_font.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <QUndoStack>

namespace test_board {

void load_source_font()
{
#ifdef TARNIX_SOURCE_DIR
    // The path is fixed at compile time. Without TARNIX_SOURCE_DIR the function does nothing, and
    // no font is loaded here.
    load_vector_font(QString(TARNIX_SOURCE_DIR) + "/Internal_Vector_Font");
#endif
}

board::board(bool schematic, int type)
    : board(schematic, type, schematic ? "Schematic 1" : "Board 1", true)
{
}

// The file type is set before the view is constructed, and the globals are saved before either
// changes. A board that is not listed, or whose type is not a project, still becomes current but
// is not entered in sheet_views or board_view.
board::board(bool schematic, int type, const QString& name, bool listed)
    : saved_view(current_view), saved_scene(current_scene), saved_board(board_view),
      saved_file_type(file_type)
{
    file_type = type;
    view = std::make_unique<myGraphicsView>(name, schematic, &scene);
    if (listed && type == file_types::project) {
        if (schematic)
            sheet_views.append(view.get());
        else
            board_view = view.get();
    }
    make_current();
}

// board_view and the current view go back only if they still point at this board, so another board
// made current in the meantime stays current. The file type is restored in any case.
board::~board()
{
    sheet_views.removeAll(view.get());
    if (board_view == view.get())
        board_view = saved_board;
    if (current_view == view.get()) {
        current_view = saved_view;
        current_scene = saved_scene;
    }
    // The view goes before the nodes, because its objects and the commands on its undo stack still
    // point at them.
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

// Makes a new node on each call, even at a point that already has one. To connect two objects,
// pass the same node to both. The board owns the node and deletes it in its destructor.
node_data* board::node(int x, int y)
{
    auto* n = new node_data;
    n->point = QPoint(x, y);
    owned_nodes.push_back(n);
    view->append_node(n);
    return n;
}

object_data* board::add(object_data* object) { return place(scene, object); }

object_data* board::wire(node_data* a, node_data* b, int layer, double pen)
{
    return add(new_wire(a, b, layer, pen));
}

// Both ends are new nodes, so the track is joined to nothing, even if it starts on a pad.
object_data* board::track(int x1, int y1, int x2, int y2, int layer, double pen)
{
    return wire(node(x1, y1), node(x2, y2), layer, pen);
}

// Fills in a via without attaching it to its node or placing it in a scene. board::via does both
// at once, while push_routed_segment leaves the placing to an undo command. The layers are stored
// in 8 bits, so they have to lie within 0 to 255.
object_data* new_via(node_data* at, int diameter, int drill, int from, int to)
{
    auto* v = new object_data(object_type::via);
    v->layerfrom = static_cast<quint8>(from);
    v->layerto = static_cast<quint8>(to);
    v->width = v->height = diameter;
    v->drill = drill;
    v->shape = pad_shape::round;
    v->node1 = at;
    v->point1 = at->point;
    return v;
}

object_data* board::via(node_data* at, int diameter, int drill, int from, int to)
{
    object_data* v = new_via(at, diameter, drill, from, to);
    attach_to_nodes(v);
    return add(v);
}

object_data* board::via(int x, int y, int diameter) { return via(node(x, y), diameter); }

component_data* board::footprint(int idstamp)
{
    auto* c = new component_data;
    c->alias = "U";
    // Names count up from the current number of components: U1, U2 and so on. They are distinct as
    // long as no component is taken off the board in between.
    c->name = QString("U%1").arg(view->components.size() + 1);
    c->idstamp = idstamp;
    view->components.append(c);
    return c;
}

// The owner may be null, which gives a pad that belongs to no footprint. The layers are stored as
// given, so from may be greater than to. The owner's rectangle is updated last, when the pad is
// both a member and placed.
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
    attach_to_nodes(p);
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
    // The height is stored in a signed byte, so it must not exceed 127.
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

// Adds random objects until at least count of them lie on copper. A round can add four wires and a
// via at once, so the total may pass count by up to 4. Positions are drawn within half of extent
// to each side of the origin, but shapes and tracks starting there can reach beyond. nets has to
// be at least 1, or the range for a pad's net would be empty.
void fill_random_board(board& b, quint32 seed, int count, int extent, int nets)
{
    // One symbol serves as the counterpart of all footprints made here. It is static because the
    // footprints keep its address after the function returns.
    static component_data symbol;
    // The same seed repeats a board within one build. Another compiler or library may give a
    // different one, as neither the order in which arguments are evaluated nor the method of
    // uniform_int_distribution is fixed by the standard.
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    const int half = extent / 2;
    auto coordinate = [&] { return uniform(-half, half); };
    // The unit for pad spacing and shape sizes: an extent of 400000 gives 10000, and below 80000
    // the minimum of 2000 applies.
    const int step = std::max(2000, extent / 40);
    QList<node_data*> pad_nodes;
    int made = 0;
    while (made < count) {
        // The shares are 30 % footprints, 45 % tracks, 10 % single vias, 4 % polylines, ellipses
        // and polygons, 3 % rectangles, 3 % texts and 5 % silk lines.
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
                // One pad in four is made square on purpose of the draw; the others get a height
                // of their own, which may still equal the width.
                const int h = uniform(0, 3) == 0 ? w : uniform(2, 8) * 1000;
                const bool through = uniform(0, 1) == 0;
                // Through pads stored either way round.
                const bool upward = through && uniform(0, 1) == 0;
                const int from = through
                                     ? (upward ? layer_rows::copper_bottom : layer_rows::copper_top)
                                     : uniform(7, 8);
                const int to =
                    through ? (upward ? layer_rows::copper_top : layer_rows::copper_bottom) : from;
                object_data* p =
                    b.pad(fp, b.node(x + i * step / 2, y), i + 1, shape, w, h, from, to, 1500);
                // About one pad in five has net 0, the others a net from 1 to nets. The pads of
                // one footprint draw their nets independently.
                p->node1->net = uniform(0, 4) == 0 ? 0 : uniform(1, nets);
                pad_nodes.append(p->node1);
                ++made;
            }
        } else if (kind < 75) {
            // Half of the tracks start at the node of an existing pad and are thereby connected to
            // it. The test for an empty list has to come first: without pads the index range would
            // run from 0 to -1, which the distribution does not allow.
            node_data* at = !pad_nodes.isEmpty() && uniform(0, 1) == 0
                                ? pad_nodes[uniform(0, pad_nodes.size() - 1)]
                                : b.node(coordinate(), coordinate());
            const int layer = uniform(7, 8);
            const int segments = uniform(1, 4);
            for (int i = 0; i < segments; ++i) {
                const QPoint p = at->point + QPoint(uniform(-step, step), uniform(-step, step));
                node_data* next = b.node(p.x(), p.y());
                // The pen lies between 200 and 1700.5; half of the wires have a fractional width.
                b.wire(at, next, layer, uniform(0, 3) * 500 + 200 + uniform(0, 1) * 0.5);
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
            // With s = 6000 the corners lie at (0, 0), (6000, 2000), (3000, 6000) and (-1500,
            // 3000) from the start point, a convex shape with no side along an axis.
            const int s = uniform(1, 3) * step;
            const QVector<QPoint> points{QPoint(x, y), QPoint(x + s, y + s / 3),
                                         QPoint(x + s / 2, y + s), QPoint(x - s / 4, y + s / 2)};
            // Pens with fractions, so that both forms add half widths alike.
            const double pen = uniform(0, 2) * 500 + uniform(0, 2) / 3.0;
            switch (uniform(0, 3)) {
            case 0: b.polyline(points, uniform(7, 8), pen); break;
            case 1: b.ellipse(x, y, s, uniform(1, 3) * step / 2, uniform(7, 8)); break;
            default: b.polygon(points, uniform(7, 8), uniform(0, 1) == 1, pen); break;
            }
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
            // Silk lines are not copper, so made is not raised and the loop adds them on top of
            // count.
            b.track(coordinate(), coordinate(), coordinate(), coordinate(), layer_rows::silk_top,
                    1000);
        }
    }
}

}  // namespace test_board

namespace test_board {

namespace {

// Fills sites of a board one by one; see fill_layout_board.
struct layout_filler {
    // The distance between the centres of neighbouring sites, across and down.
    static constexpr int site = 40000;

    // For count = 10000 and pads = 1500 the estimate is min(400, 300) + 1 = 301 sites, so 18
    // columns, and min(1000, 500) = 500 nets. The estimate sets the width of the grid only; fill()
    // goes on downwards until the board is full. nets is at least 2, as next_net() draws from 2
    // upwards.
    layout_filler(board& b, quint32 seed, int count, int pads)
        : b(b), random(seed), count(count), pad_limit(pads)
    {
        // About 25 copper objects per site, 5 of them pads.
        const int sites = std::max(1, std::min(count / 25, pads / 5)) + 1;
        columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(double(sites)))));
        nets = std::max(2, std::min(count / 10, pads / 3));
    }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    // Either limit ends the filling, so a board that runs out of pads first has fewer than count
    // copper objects. The check comes before each pad, which keeps the pads within their limit;
    // the tracks of the last pad can still take copper a little past count.
    bool full() const { return copper >= count || pad_total >= pad_limit; }

    void fill()
    {
        // Sites are taken row by row around the origin. With 18 columns, site 20 is in column 2 of
        // row 1 and lies at ((2 - 9) * 40000, (1 - 9) * 40000) = (-280000, -320000).
        for (int s = 0; !full(); ++s) {
            const int cx = (s % columns - columns / 2) * site;
            const int cy = (s / columns - columns / 2) * site;
            // Of the sites 55 % get a part with two pads, 30 % a chip, 10 % a connector and 5 % a
            // pour.
            const int kind = uniform(0, 99);
            if (kind < 55)
                two_pad_part(cx, cy);
            else if (kind < 85)
                pad_rows(cx, cy, false);
            else if (kind < 95)
                pad_rows(cx, cy, true);
            else
                pour(cx, cy);
            // One site in eight also gets a text on the top copper, which counts as copper, unlike
            // the names on silk.
            if (uniform(0, 7) == 0 && !full()) {
                b.text(cx - 15000, cy - 17000, QStringLiteral("U%1").arg(s), layer_rows::copper_top,
                       10, false);
                ++copper;
            }
        }
    }

    // Five pads in a hundred have no net and ten share net 1, which makes it far larger than the
    // rest; the others spread evenly over 2 to nets.
    int next_net()
    {
        const int r = uniform(0, 99);
        if (r < 5)
            return 0;
        if (r < 15)
            return 1;
        return uniform(2, nets);
    }

    component_data* part(int cx, int cy)
    {
        static component_data symbol;
        component_data* fp = b.footprint();
        fp->counterpart = &symbol;
        b.text(cx - 5000, cy - 12000, fp->name, layer_rows::silk_top, 8);
        return fp;
    }

    object_data* add_pad(component_data* fp, int x, int y, int number, int shape, int w, int h,
                         bool through)
    {
        const int to = through ? layer_rows::copper_bottom : layer_rows::copper_top;
        object_data* p = b.pad(fp, b.node(x, y), number, shape, w, h, layer_rows::copper_top, to,
                               through ? 3200 : 0);
        p->node1->net = next_net();
        ++copper;
        ++pad_total;
        return p;
    }

    // A fan-out track from the node in direction (dx, dy) (unit steps),
    // jogging by 45 degrees towards (jx, jy); the lengths are the row's,
    // so that the tracks of one row run parallel.
    void fan_out(node_data* from, int dx, int dy, int jx, int jy, int first, int jog, int last,
                 bool via, int layer)
    {
        // About 15 % of the pads stay without a track.
        if (uniform(0, 99) < 15)
            return;
        const double pen = uniform(0, 2) == 0 ? 1200 : 1000;
        // From (0, 0) in direction (1, 0) with a jog towards (0, 1) and the lengths 3000, 2000 and
        // 4000, the track runs through (3000, 0) and (5000, 2000) to (9000, 2000). The jog moves
        // equally along both axes, hence the 45 degrees.
        node_data* a = b.node(from->point.x() + dx * first, from->point.y() + dy * first);
        b.wire(from, a, layer, pen);
        node_data* c = b.node(a->point.x() + (dx + jx) * jog, a->point.y() + (dy + jy) * jog);
        b.wire(a, c, layer, pen);
        node_data* e = b.node(c->point.x() + dx * last, c->point.y() + dy * last);
        b.wire(c, e, layer, pen);
        copper += 3;
        // A third of the tracks that may have a via end in one, with a stub of 3000 on the other
        // copper side. The via and the stub share node e, which is what connects the two layers.
        if (via && uniform(0, 2) == 0) {
            b.via(e, 2400, 1200);
            const int other = layer == layer_rows::copper_top ? layer_rows::copper_bottom
                                                              : layer_rows::copper_top;
            node_data* f = b.node(e->point.x() + dx * 3000, e->point.y() + dy * 3000);
            b.wire(e, f, other, pen);
            copper += 2;
        }
    }

    void two_pad_part(int cx, int cy)
    {
        component_data* fp = part(cx, cy);
        const bool across = uniform(0, 1) == 0;
        const int half = uniform(3, 5) * 1000;
        const int shape = uniform(0, 1) == 0 ? pad_shape::rectangle : pad_shape::rounded_rectangle;
        // If the board fills up after the first pad, the part is left with a single pad.
        for (int i = 0; i < 2 && !full(); ++i) {
            const int side = i == 0 ? -1 : 1;
            const int x = across ? cx + side * half : cx;
            const int y = across ? cy : cy + side * half;
            object_data* p =
                add_pad(fp, x, y, i + 1, shape, across ? 3000 : 4000, across ? 4000 : 3000, false);
            // The first two arguments point away from the middle of the part, so the tracks of the
            // two pads run apart. The jog goes at right angles to that, towards larger
            // coordinates.
            fan_out(p->node1, across ? side : 0, across ? 0 : side, across ? 0 : 1, across ? 1 : 0,
                    uniform(3, 5) * 1000, uniform(2, 4) * 1000, uniform(2, 6) * 1000, true,
                    layer_rows::copper_top);
        }
    }

    // Two rows of pads (an SMD chip) or one row of through pads (a
    // connector), each pad with its fan-out away from the body.
    void pad_rows(int cx, int cy, bool through)
    {
        component_data* fp = part(cx, cy);
        const int per_row = through ? uniform(3, 4) : uniform(3, 6);
        const int pitch = through ? 10000 : 5000;
        const int rows = through ? 1 : 2;
        const int row_gap = 16000;
        int number = 1;
        for (int r = 0; r < rows && !full(); ++r) {
            const int side = rows == 1 ? (uniform(0, 1) ? 1 : -1) : (r == 0 ? -1 : 1);
            const int x = rows == 1 ? cx : cx + side * row_gap / 2;
            const int jog_side = uniform(0, 1) ? 1 : -1;
            // These lengths are drawn once for the row and shared by its tracks. Drawing them anew
            // for each pad would let neighbouring tracks cross.
            const int first = uniform(2, 3) * 1000;
            const int jog = uniform(1, 2) * 1000;
            const int last = uniform(2, 5) * 1000;
            const int layer =
                through && uniform(0, 1) ? layer_rows::copper_bottom : layer_rows::copper_top;
            for (int i = 0; i < per_row && !full(); ++i) {
                // With four pads at a pitch of 5000 the offsets are -10000, -5000, 0 and 5000, so
                // an even row sits half a pitch above the centre.
                const int y = cy + (i - per_row / 2) * pitch;
                object_data* p =
                    through ? add_pad(fp, x, y, number++, pad_shape::round, 6000, 6000, true)
                            : add_pad(fp, x, y, number++, pad_shape::rectangle, 6000, 2400, false);
                // Through pads get no via at the end of their track, as the pad itself already
                // reaches both copper sides.
                fan_out(p->node1, side, 0, 0, jog_side, first, jog, last + uniform(0, 1) * 500,
                        !through, layer);
            }
        }
    }

    // A filled octagon on the bottom copper with four stitching vias.
    void pour(int cx, int cy)
    {
        const int r = 15000;
        const int q = 6000;
        // The corners are cut by 15000 - 6000 = 9000 along both axes, so the slanted sides run at
        // 45 degrees. The vias at 8000 each way lie inside: 8000 + 8000 = 16000 is less than the
        // 15000 + 6000 = 21000 of the slanted side.
        b.polygon({QPoint(cx - q, cy - r), QPoint(cx + q, cy - r), QPoint(cx + r, cy - q),
                   QPoint(cx + r, cy + q), QPoint(cx + q, cy + r), QPoint(cx - q, cy + r),
                   QPoint(cx - r, cy + q), QPoint(cx - r, cy - q)},
                  layer_rows::copper_bottom, true, 1000);
        ++copper;
        for (int i = 0; i < 4 && !full(); ++i) {
            b.via(cx + (i % 2 ? 8000 : -8000), cy + (i / 2 ? 8000 : -8000), 2400);
            ++copper;
        }
    }

    board& b;
    std::mt19937 random;
    int count;
    int pad_limit;
    int columns = 1;
    int nets = 2;
    // Counts pads, wires, vias, pours and copper texts. Each place that adds copper has to raise
    // it, or fill() runs past its limit.
    int copper = 0;
    int pad_total = 0;
};

}  // namespace

void fill_layout_board(board& b, quint32 seed, int count, int pads)
{
    layout_filler(b, seed, count, pads).fill();
}

void push_footprint_move(QUndoStack& stack, component_data* footprint, int dx, int dy)
{
    // The macro joins the move of the footprint and those of its pad nodes into one undo step.
    // Without the node moves, wires that end on the pads would stay behind.
    stack.beginMacro("Move");
    stack.push(new move_comp(dx, dy, footprint));
    for (object_data* member : footprint->objects) {
        if (member->type == object_type::pad && member->node1)
            stack.push(new connection_move_node(dx, dy, member->node1));
    }
    stack.endMacro();
}

// Pushes one wire as a single undo step. With from given the wire starts at that node and
// from_point is ignored; otherwise a new node is made there. With on_via set the wire ends on a
// new via, and no wire under the end is split.
object_data* push_routed_segment(board& b, node_data* from, const QPoint& from_point,
                                 const QPoint& to, int layer, double pen, bool on_via)
{
    QUndoStack& stack = b.view->undo_stack;
    b.view->current_layer = static_cast<quint8>(layer);
    // A new node, and the split of the wire it lies inside.
    const auto new_end = [&](const QPoint& at, bool splits) {
        auto* node = new node_data;
        node->point = at;
        node->highlighted = 1;
        b.owned_nodes.push_back(node);
        // QUndoStack::push carries out the command at once, so the node is already on the board
        // when the wire to split is looked for.
        stack.push(new add_node(node));
        object_data* split = splits ? wire_through_node(b.view.get(), node) : nullptr;
        if (split != nullptr)
            stack.push(new connection_insert_node(split, node));
        return node;
    };
    stack.beginMacro("Insert Wire");
    node_data* start = from != nullptr ? from : new_end(from_point, true);
    node_data* end = new_end(to, !on_via);
    // Copied after both ends exist and before the wire is made, so the new end carries the net of
    // the start.
    end->net = start->net;
    if (on_via)
        stack.push(new add_object(new_via(end, 4000)));
    object_data* wire = new_wire(start, end, layer, pen);
    wire->highlighted = 1;
    update_object_geometry(wire);
    stack.push(new add_object(wire));
    stack.endMacro();
    return wire;
}

// Routes one random wire, which may start or end in the middle of an existing one. The board has
// to have at least one node. Returns null, with nothing pushed, if start and end coincide, for
// instance when the random step is 0.
object_data* push_random_route(board& b, std::mt19937& random, int reach)
{
    const auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    QList<const object_data*> straight;
    for (const object_data* o : b.objects()) {
        // The middle of a level or upright wire lies exactly on it, while that of a slanted one
        // could be rounded off the line. A length of at least 4 keeps the middle 2 units or more
        // from both ends, so a split leaves two real pieces.
        if (o->type == object_type::wire
            && (o->point1.x() == o->point2.x() || o->point1.y() == o->point2.y())
            && (o->point1 - o->point2).manhattanLength() >= 4)
            straight.append(o);
    }
    const auto any_straight = [&]() -> const object_data* {
        return straight.isEmpty() ? nullptr : straight.at(uniform(0, int(straight.size()) - 1));
    };
    const auto middle = [](const object_data* w) { return (w->point1 + w->point2) / 2; };
    // Two routes in three aim at an existing wire and one in four starts from one. Without a
    // straight wire both are null, and the route goes from a node along one axis.
    const object_data* into = uniform(0, 2) > 0 ? any_straight() : nullptr;
    const object_data* out_of = uniform(0, 3) == 0 ? any_straight() : nullptr;
    const QList<node_data*>& nodes = b.view->nodes();
    node_data* from = out_of != nullptr ? nullptr : nodes.at(uniform(0, int(nodes.size()) - 1));
    const QPoint start = out_of != nullptr ? middle(out_of) : from->point;
    const int step = uniform(-reach, reach);
    const QPoint end = into != nullptr      ? middle(into)
                       : uniform(0, 1) == 0 ? start + QPoint(step, 0)
                                            : start + QPoint(0, step);
    // The wire that is hit decides the layer, then the one started from, since a split makes sense
    // only on the same layer.
    const int layer = into != nullptr      ? into->layerfrom
                      : out_of != nullptr  ? out_of->layerfrom
                      : uniform(0, 1) == 0 ? layer_rows::copper_top
                                           : layer_rows::copper_bottom;
    if (end == start)
        return nullptr;
    return push_routed_segment(b, from, start, end, layer, uniform(800, 3000),
                               into == nullptr && uniform(0, 1) == 0);
}

void push_delete(board& b, const QList<object_data*>& objects,
                 const QList<component_data*>& components)
{
    b.make_current();
    // delete_selection is given no objects: the selection made here decides what goes. Anything
    // selected earlier would be deleted too, so it is cleared first.
    b.view->clear_selection();
    for (object_data* object : objects)
        set_object_selected(object, true);
    for (component_data* component : components)
        set_component_selected(component, true);
    b.view->collect_moving_nodes();
    b.view->undo_stack.beginMacro("Delete");
    b.view->undo_stack.push(new delete_selection);
    b.view->undo_stack.endMacro();
}

void push_random_delete(board& b, const QList<object_data*>& list, std::mt19937& random,
                        int footprint_in)
{
    const auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    QList<object_data*> doomed;
    QList<component_data*> footprints;
    // A footprint is deleted in one case out of footprint_in, which has to be at least 1.
    // Otherwise up to three objects from list go, so list must not be empty then.
    if (uniform(0, footprint_in - 1) == 0 && !b.view->components.isEmpty()) {
        footprints.append(b.view->components.at(uniform(0, int(b.view->components.size()) - 1)));
    } else {
        for (int k = uniform(1, 3); k > 0; --k) {
            object_data* o = list.at(uniform(0, int(list.size()) - 1));
            // Members of a footprint and repeated draws are passed over without a new draw, so
            // fewer objects than drawn may go, or none at all.
            if (!o->owner && !doomed.contains(o))
                doomed.append(o);
        }
    }
    push_delete(b, doomed, footprints);
}

QVector<ratsnest_line> ratsnest_over_held_islands(const QList<object_data*>& objects)
{
    QList<int> nets;
    for (const object_data* o : objects) {
        if (o->type == object_type::pad && o->node1 != nullptr && o->node1->net > 0)
            nets.append(o->node1->net);
    }
    // std::unique drops only neighbouring duplicates, so the nets are sorted first: 3, 1, 3
    // becomes 1, 3. Each net is then worked out once, and the lines come in rising order of net.
    std::sort(nets.begin(), nets.end());
    nets.erase(std::unique(nets.begin(), nets.end()), nets.end());
    QVector<ratsnest_line> lines;
    for (const int net : nets)
        connectivity::ratsnest_net(objects, net, lines);
    return lines;
}

}  // namespace test_board

namespace test_board {

// Three wires from (0, 0) run through (2000, 1500) and (4000, 0) to (6000, 1500). Returns the
// first and last node, which are the same one if wires is 0.
std::pair<node_data*, node_data*> zigzag_track(board& b, int x, int y, int wires, int layer)
{
    node_data* first = b.node(x, y);
    node_data* at = first;
    for (int i = 1; i <= wires; ++i) {
        node_data* next = b.node(x + i * 2000, y + (i % 2) * 1500);
        b.wire(at, next, layer, 1000);
        at = next;
    }
    return {first, at};
}

// Lays out a full grid with two pads per site and links them into two networks, plus random loops,
// stubs and loose pieces. count is a rough aim, not a limit. No net is set here.
void fill_island_board(board& b, quint32 seed, int count)
{
    using layer_rows::copper_bottom;
    using layer_rows::copper_top;
    std::mt19937 random(seed);
    auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    constexpr int pitch = 20000;
    // About eight objects a site.
    const int sites = std::max(4, count / 8);
    // A count of 80 gives 10 sites, so 4 columns and (10 + 3) / 4 = 3 rows; the grid is filled to
    // all 12 sites.
    const int columns = std::max(2, static_cast<int>(std::ceil(std::sqrt(double(sites)))));
    const int rows = std::max(2, (sites + columns - 1) / columns);
    std::vector<node_data*> a(std::size_t(rows) * columns);
    std::vector<node_data*> supply(a.size());
    auto x_of = [&](int c) { return (c - columns / 2) * pitch; };
    auto y_of = [&](int r) { return (r - rows / 2) * pitch; };
    // All pads are made in a first pass, because the second one wires a site to its right and
    // lower neighbours, whose nodes have to exist by then.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            component_data* fp = b.footprint();
            const std::size_t s = std::size_t(r) * columns + c;
            a[s] = b.pad(fp, b.node(x_of(c), y_of(r)), 1, pad_shape::round, 4000, 4000, copper_top,
                         copper_bottom, 1500)
                       ->node1;
            supply[s] = b.pad(fp, b.node(x_of(c), y_of(r) + 8000), 2, pad_shape::round, 4000, 4000,
                              copper_top, copper_bottom, 1500)
                            ->node1;
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::size_t s = std::size_t(r) * columns + c;
            const int x = x_of(c);
            const int y = y_of(r);
            if (c + 1 < columns) {
                node_data* bend = b.node(x + 10000, y - 4000);
                b.wire(a[s], bend, copper_top);
                b.wire(bend, a[s + 1], copper_top);
                // A second way between the same two pads closes a loop, so removing one of the
                // wires does not part them.
                if (chance(7))
                    b.wire(a[s], a[s + 1], copper_bottom);
                // The link changes from the bottom to the top copper halfway, so it holds only
                // through the via at that node.
                node_data* change = b.node(x + 10000, y + 12000);
                b.wire(supply[s], change, copper_bottom);
                b.via(change, 2400, 1200);
                b.wire(change, supply[s + 1], copper_top);
                if (chance(5))
                    b.wire(supply[s], supply[s + 1], copper_top);
            }
            // Column 0 meets this condition on any board, so the rows of the first network are
            // linked at least once. s + columns is the site one row below.
            if (c % 5 == 0 && r + 1 < rows) {
                node_data* side = b.node(x - 5000, y + 10000);
                b.wire(a[s], side, copper_bottom);
                b.wire(side, a[s + columns], copper_bottom);
            }
            // The second network is linked downwards in other columns, starting at column 2. With
            // only two columns there is none, and its rows get no link between them.
            if (c % 5 == 2 && r + 1 < rows) {
                node_data* side = b.node(x + 5000, y + 18000);
                b.wire(supply[s], side, copper_bottom);
                b.wire(side, supply[s + columns], copper_bottom);
            }
            if (chance(10)) {
                node_data* end = b.node(x + 2000, y + 15000);
                b.wire(supply[s], end, copper_top);
                if (chance(40))
                    b.via(end, 2400, 1200);
            }
            if (chance(3))
                b.via(b.node(x + 10000, y + 4000), 2400, 1200);
            // Two wires that share node q but touch no pad node, which makes a piece of copper
            // without any pad.
            if (chance(2)) {
                node_data* p = b.node(x + 4000, y + 4000);
                node_data* q = b.node(x + 7000, y + 4000);
                b.wire(p, q, copper_top);
                b.wire(q, b.node(x + 7000, y + 6000), copper_top);
            }
            if (chance(3))
                b.track(x + 4000, y + 2000, x + 9000, y + 2000, layer_rows::silk_top);
        }
    }
}

}  // namespace test_board
