// One headless builder for the documents of the connectivity tests and
// benchmarks: a board (or sheet) on its own scene and view, never shown,
// with the records it is made of.
//
//   test_board::board b;                       // a project's board, current
//   component_data* r1 = b.footprint();
//   node_data* a = b.pad(r1, 0, 0, 1)->node1;  // pad 1 of R1 at 0, 0
//   node_data* n = b.node(20000, 0);
//   b.wire(a, n);                              // CopperTop, 1000 wide
//   b.via(n);
//
// While it lives the document is current_view / current_scene, file_type is
// the given type, and in a project the board is board_view (a sheet is
// appended to sheet_views).  Whatever was there before comes back when it
// goes.  It frees the nodes it made; the scene frees its objects and the
// view the components it lists.  Every object is measured
// (update_object_geometry) and inserted into the scene by its layer.
#pragma once

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/tables.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QVector>

class QUndoStack;
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace test_board {

// A wire (or track) from a to b on the layer, listed at both nodes, its end
// points on theirs; neither measured nor in a scene.
inline object_data* new_wire(node_data* a, node_data* b, int layer, double pen)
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
    return w;
}

// A Round via of the diameter on the node, from CopperTop to CopperBottom
// unless told otherwise; neither its node's terminal, nor measured, nor in a
// scene.
object_data* new_via(node_data* at, int diameter, int drill = 2000,
                     int from = layer_rows::copper_top, int to = layer_rows::copper_bottom);

// Measures the object and inserts it into the scene by layer (the scene
// owns it from then on).
inline object_data* place(myGraphicsScene& scene, object_data* object)
{
    update_object_geometry(object);
    scene.insert_object_by_layer(object);
    return object;
}

// The stroke font of the source tree (texts are laid out with it).
void load_source_font();

class board {
public:
    explicit board(bool schematic = false, int type = file_types::project);
    ~board();
    board(const board&) = delete;
    board& operator=(const board&) = delete;

    // Makes this document current_view / current_scene again.
    void make_current();

    // A free node in the view's node list.
    node_data* node(int x, int y);
    // Measures the object and inserts it into the scene.
    object_data* add(object_data* object);

    // A wire from a to b on the layer, listed at both nodes.
    object_data* wire(node_data* a, node_data* b, int layer = layer_rows::copper_top,
                      double pen = 1000);
    // A wire between two new nodes.
    object_data* track(int x1, int y1, int x2, int y2, int layer = layer_rows::copper_top,
                       double pen = 1000);
    // A Round via of the diameter on the node (or on a new node).
    object_data* via(node_data* at, int diameter = 5000, int drill = 2000,
                     int from = layer_rows::copper_top, int to = layer_rows::copper_bottom);
    object_data* via(int x, int y, int diameter = 5000);

    // A footprint listed by the view, without members yet.
    component_data* footprint(int idstamp = 0);
    // A pad of the footprint on the node (or on a new node); its node is the
    // pad's node1 and has it as terminal.
    object_data* pad(component_data* owner, node_data* at, int number, int shape = pad_shape::round,
                     int width = 6000, int height = 6000, int from = layer_rows::copper_top,
                     int to = layer_rows::copper_bottom, int drill = 3000);
    object_data* pad(component_data* owner, int x, int y, int number, int shape = pad_shape::round,
                     int width = 6000, int height = 6000);

    // A text with its reference point at (x, y) (text height 8..100).
    object_data* text(int x, int y, const QString& text, int layer = layer_rows::copper_top,
                      int height = 10, bool bold = false);
    // A polygon (closed) or polyline (open) through the points.
    object_data* polygon(const QVector<QPoint>& points, int layer = layer_rows::copper_top,
                         bool fill = true, double pen = 1000);
    object_data* polyline(const QVector<QPoint>& points, int layer = layer_rows::copper_top,
                          double pen = 1000);
    object_data* rect(int x, int y, int w, int h, int layer = layer_rows::copper_top,
                      bool fill = false, double pen = 1000);
    object_data* ellipse(int x, int y, int w, int h, int layer = layer_rows::copper_top);

    const QList<object_data*>& objects() const { return scene.objects(); }

    myGraphicsScene scene;
    std::unique_ptr<myGraphicsView> view;
    std::vector<node_data*> owned_nodes;

protected:
    // A document of that name; listed says whether a project's board becomes
    // board_view (a sheet joins sheet_views).
    board(bool schematic, int type, const QString& name, bool listed);

    myGraphicsView* saved_view;
    myGraphicsScene* saved_scene;
    myGraphicsView* saved_board;
    int saved_file_type;
};

// Fills the board with a random mix of about `count` copper objects inside
// a square of side `extent` centred on 0, 0: footprints of two to four pads
// (every shape, through pads stored either way round, or on one side) on
// nodes of nets 1 .. `nets` (the footprints linked, so that renumbering
// keeps their nets), tracks of a few segments on either copper layer
// starting at pads or free, vias, a few filled and unfilled polygons,
// polylines, ellipses, rectangles and copper texts (pens with fractions),
// and some silk.
// The same seed gives the same board.
void fill_random_board(board& b, quint32 seed, int count, int extent, int nets);

// Fills the board the way a routed board looks, at the same density
// whatever its size: footprints (two-pad parts, rows of SMD or through
// pads) on sites of 0.4 inch, a short fan-out track from most pads (parallel
// within a row, some changing layer through a via), a few filled copper
// pours with stitching vias, copper texts on some sites and silk idents.
// Nets are spread over the whole board, one of them (net 1) on about a
// tenth of the pads; the footprints are linked.  Stops at about `count`
// copper objects or `pads` pads, whichever comes first.  The same seed gives
// the same board.
void fill_layout_board(board& b, quint32 seed, int count, int pads = 1 << 30);

// A free track of `wires` segments zig-zagging to the right from (x, y) on
// the layer: steps of 2000 along and 1500 up or down, 1000 wide, so that
// each segment touches only the one before and the one after it.  Its
// first and last node.
std::pair<node_data*, node_data*> zigzag_track(board& b, int x, int y, int wires,
                                               int layer = layer_rows::copper_top);

// Fills the board with copper in two large islands, at the same density
// whatever its size: a grid of sites of 0.2 inch, each a footprint of two
// through pads, A above B.  The A pads form one island over the whole board
// (a ground): joined along each row by a bent track on the top copper, the
// rows joined on every fifth column on the bottom copper, so that the
// island is a mesh.  The B pads form another (a supply): joined along each
// row by tracks that change layer through a via, the rows joined on every
// fifth column too.  Seeded at random: dangling stubs from B pads (some
// with a via at the end), a second, straight track doubling a ground join,
// a straight top track doubling a supply join, floating vias, short free
// tracks touching nothing and tracks on the top silk.  Stops at about
// `count` objects.  The same seed gives the same board.
void fill_island_board(board& b, quint32 seed, int count);

// Pushes the move of a footprint as the select tool commits it: one macro
// of the component's move and the moves of its pads' nodes (which take the
// pads and the tracks there along).
void push_footprint_move(QUndoStack& stack, component_data* footprint, int dx, int dy);

// Pushes a segment as the routing tool commits it, in one macro: from the
// node `from` (or, when none, from a new node at from_point), to a new node
// at `to`; a new node that lies inside a straight wire of the layer splits
// it, and the end node takes the start's net.  With on_via the route ends
// as "Finish on via" ends it: a via on the end node (which splits nothing)
// before the segment.  The segment's wire.
object_data* push_routed_segment(board& b, node_data* from, const QPoint& from_point,
                                 const QPoint& to, int layer, double pen, bool on_via = false);
// A random one of those: from a random node, or from the middle of a
// straight wire, to the middle of a straight wire (which it splits), or
// straight on by up to `reach` to a free point, where it may end on a via.
// The segment's wire, or none when its ends would meet.
object_data* push_random_route(board& b, std::mt19937& random, int reach);

// Pushes the delete of the objects and components as Delete pushes it: they
// become the selection, whose nodes move with it, and the selection is
// deleted in one macro.
void push_delete(board& b, const QList<object_data*>& objects,
                 const QList<component_data*>& components);

// Deletes, as push_delete does, one random footprint of the board (once in
// `footprint_in` times, when there is one) or one to three random free
// objects of the list.
void push_random_delete(board& b, const QList<object_data*>& list, std::mt19937& random,
                        int footprint_in);

// The ratsnest over the islands as the objects hold them, net by net in
// increasing order, without writing any island.
QVector<ratsnest_line> ratsnest_over_held_islands(const QList<object_data*>& objects);

// The island of each object, in the order of the list.
inline QList<int> islands_of(const QList<object_data*>& objects)
{
    QList<int> r;
    for (const object_data* o : objects)
        r.append(o->island);
    return r;
}

// The same islands numbered 1, 2, 3 ... in the order of their first members,
// as the whole walk numbers them (an update keeps numbers of its own); what
// is not above 0 stays.
inline QList<int> islands_in_order(const QList<object_data*>& objects)
{
    QList<int> r = islands_of(objects);
    QHash<int, int> number;
    for (int& island : r) {
        if (island <= 0)
            continue;
        auto at = number.find(island);
        if (at == number.end())
            at = number.insert(island, int(number.size()) + 1);
        island = *at;
    }
    return r;
}

}  // namespace test_board
