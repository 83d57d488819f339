// Where objects lie: bounding boxes and text anchors derived from the stored
// reference points, sizes and orientation letters; the layer questions about
// objects and nodes; moving, turning and mirroring; and the point lists of
// round shapes and module ports.
//
// Boxes are QRects with both edges inclusive and the null box QRect()
// (see records.h).  Every floating-point value becomes an integer by
// truncation toward zero, and so do integer halves such as width / 2.
//
// Several operations depend on the current document: text layout and the
// text operations read whether current_view is a schematic view, and pins in
// a symbol file take their visibility flags from current_view's
// edited_component (both through the accessors of model/documents.h).  With
// no current view they behave as on a board.  The questions that read the
// view itself (drag offset, shown layers) are in canvas/view_queries.h.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QVector>

#include <vector>

struct object_data;
struct node_data;
struct component_data;

// The scene rectangle every document lies in: x and y from -scene_reach to
// +scene_reach.  The reader refuses coordinates outside it and sizes, pen
// widths and drills larger than scene_span, so a coordinate plus a size (or
// a difference of two such sums) stays far inside the range of int.  The
// writer refuses to write what the reader would refuse, and the edits keep
// what they move inside (held at the edge, or refused).
constexpr int scene_reach = 2000000;
constexpr int scene_span = 2 * scene_reach;

// Whether a coordinate, a point or a whole box lies in the scene rectangle
// (the null box counts as inside).
inline bool coordinate_in_scene(qint64 c) { return c >= -scene_reach && c <= scene_reach; }
inline bool in_scene(const QPoint& point)
{
    return coordinate_in_scene(point.x()) && coordinate_in_scene(point.y());
}
bool in_scene(const QRect& box);
// Whether a width, height, drill or pen width is one the reader takes.
inline bool size_in_scene(qint64 size) { return size >= 0 && size <= scene_span; }

// The plain box of the points from first to last (not included), of a
// QVector or a std::vector of them; the null box when there are none.
QRect points_box(const QPoint* first, const QPoint* last);
inline QRect points_box(const QVector<QPoint>& points)
{
    return points_box(points.constData(), points.constData() + points.size());
}
inline QRect points_box(const std::vector<QPoint>& points)
{
    return points_box(points.data(), points.data() + points.size());
}

// The box around everything of these records that an edit moves and the
// file stores: the node points, and the boxes, reference points, vertices
// and text anchors of the objects and of the components' members with the
// components' anchor points.  The null box when there is none.
QRect stored_extent(const QList<node_data*>& nodes, const QList<object_data*>& objects,
                    const QList<component_data*>& components);
// The same box taken record by record, in any order, for a walk that visits
// the records anyway.
class stored_extent_sum {
public:
    void add(const node_data* node);
    // A free object, or a member of a component.
    void add(const object_data* object);
    // The component's anchor point (its members are added one by one).
    void add_anchor(const component_data* component);
    QRect box() const { return box_; }

private:
    QRect box_;  // the null box until something is added
};

// The offset, changed on each axis no more than needed, that keeps the box
// (moved by it) inside the scene rectangle; an axis on which the box already
// reaches out of the scene may not move it further out.
QPoint offset_held_in_scene(const QRect& box, const QPoint& offset);
// Whether the box an edit makes of before reaches out of the scene on a
// side where before did not reach as far (a null box leaves nothing).
bool box_leaves_scene(const QRect& before, const QRect& after);

// The six outline points P0..P5 of the module port measured last by
// port_outline; overwritten by every call that writes them.
extern QPoint port_points[6];

// Recomputes the object's box and the anchors of its texts (and, for idents
// and values, takes the text from the owning component), then the owner's
// box.  Wires, pins, pads, vias, ports and powers must have their nodes.
void update_object_geometry(object_data* object);
// update_object_geometry for an object whose box the stroke font measures
// (texts, idents, values, and pins, ports and powers that have their node);
// every other object is left as it is.
void update_font_geometry(object_data* object);

// After translate_object(object, dx, dy): the object's box and text anchors
// as update_object_geometry would recompute them, its owner's box left to
// the caller.  Texts are moved along, laid out as they were (their layout
// does not depend on where it starts), unless an ident or value now shows
// another text; terminals are left as they are (their nodes have not
// moved); the others are recomputed (a wire's ends from its nodes).
void follow_object_translation(object_data* object, int dx, int dy);
// After the node's point moved by (dx, dy): its terminal's geometry and its
// owner's box, and the geometry of its wires, as update_object_geometry
// would recompute them.  The figures and texts of pins and power symbols
// are moved along.
void follow_node_translation(node_data* node, int dx, int dy);

// Every update of an object's geometry by update_object_geometry or the
// translation followers below (whether its box changed or not) is told to
// the change journal of the scene that lists the object
// (model/change_journal.h), with its box before the update.  Any other
// change of what an object's copper or box depends on (its points, sizes,
// shape, pen width, its nodes' positions) is followed by one of those.

// Attaches the object to its nodes: a wire joins the wire lists of its end
// nodes (each node lists it once; a missing node is passed over), a pin,
// pad, via, port or power becomes the terminal of its first node.  Returns
// the terminal the object took the place of (none when it was already that
// node's terminal, and for every other object).  The file reader and the
// undo command that adds an object both attach through here.
object_data* attach_to_nodes(object_data* object);
// Undoes attach_to_nodes: a wire leaves the wire lists of its end nodes, a
// terminal that is still its node's terminal gives the place back to
// displaced (what attach_to_nodes returned).
void detach_from_nodes(object_data* object, object_data* displaced);
// The node's terminal becomes object (or none), told to the node's journal.
// Every change of a node's terminal goes through here.
void set_terminal(node_data* node, object_data* object);
// The node's point becomes point, told to the node's journal (the view
// finds its nodes by their points).  Every change of a node's point goes
// through here, a fresh node's too.
void set_node_point(node_data* node, const QPoint& point);
// The node's net becomes net; a change of a pad's node is told to the
// node's journal (the ratsnest follows the nets of the pads).  Every change
// of the net of a node that may carry a pad goes through here.
void set_node_net(node_data* node, int net);

// While one lives, the boxes update_object_geometry changes are not counted:
// for objects that lie in no scene (the floating items of a placement,
// moved with every mouse move).
class uncounted_box_changes {
public:
    uncounted_box_changes();
    ~uncounted_box_changes();
    uncounted_box_changes(const uncounted_box_changes&) = delete;
    uncounted_box_changes& operator=(const uncounted_box_changes&) = delete;
};

// Whether the object's layer span meets lo..hi; always true for pins.
bool object_on_layers(const object_data* object, int lo, int hi);
// Layer span of a node: the Wire layer for pin, port and power nodes, the
// terminal's span for pads and vias, else the layer of its first wire.  An
// orphan node (no terminal, no wires) lies on no layer: both give -1.
int node_first_layer(const node_data* node);
int node_last_layer(const node_data* node);
// Whether the node's span meets lo..hi.
bool node_on_layers(const node_data* node, int lo, int hi);

// Moves the stored points (point1, point2, the vertices); nodes, box and
// anchors stay, the caller refreshes the geometry.
void translate_object(object_data* object, int dx, int dy);
// Moves the anchor point and every member.
void translate_component(component_data* component, int dx, int dy);

// A quarter turn about (cx, cy); clockwise as seen on screen (y down).
QPoint rotate_point(const QPoint& point, int cx, int cy, bool clockwise);
// Horizontal: across the vertical line x = cx; otherwise across y = cy.
QPoint mirror_point(const QPoint& point, int cx, int cy, bool horizontal);

// Turn or mirror the stored shape of an object about (cx, cy).  Nodes are
// the caller's (wires and vias follow their nodes alone); the caller
// recomputes the geometry afterwards.
void rotate_object(object_data* object, int cx, int cy, bool clockwise);
void mirror_object(object_data* object, int cx, int cy, bool horizontal);

// The box spanned by two corner points (a rubber band): right and bottom lie
// one unit inside the larger coordinate, so equal points give an empty box.
QRect rect_from_points(int x1, int y1, int x2, int y2);

// Replaces polygon with the outline of an ellipse, a round pad or a via:
// 36, 72 or 144 points by size, starting on the +x side and turning toward
// +y, the first point not repeated at the end.
void circle_polygon(const object_data* object, QVector<QPoint>& polygon);

// Writes port_points for a port placed at (x, y).  Returns false, writing
// nothing, for an orientation letter or shape the port outline does not know.
bool port_outline(const object_data* object, int x, int y);
