#include "model/geometry.h"

#include "model/change_journal.h"
#include "model/documents.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/tables.h"
#include "model/vector_font.h"

#include <QString>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

QPoint port_points[6];

namespace {

// The box between two corners given in any order.
QRect sorted_box(int x1, int y1, int x2, int y2)
{
    QRect box;
    box.setCoords(qMin(x1, x2), qMin(y1, y2), qMax(x1, x2), qMax(y1, y2));
    return box;
}

// The square every node-based object covers at least.
QRect node_square(int x, int y)
{
    QRect box;
    box.setCoords(x - 1000, y - 1000, x + 999, y + 999);
    return box;
}

// How far a text's box reaches beyond its strokes' centre lines: half the
// stroke pen of the font.
int text_growth(const object_data* object)
{
    return truncate_to_int(60.0 * object->text_height * (object->bold ? 1.3 : 0.9));
}

// A text's box from its extent (text_extent), grown by the text growth and
// placed at anchor.  A text that lays out nothing covers nothing.
QRect placed_extent_box(const object_data* object, const QRect& extent, const QPoint& anchor)
{
    if (box_is_null(extent))
        return null_box();
    const int k = text_growth(object);
    return extent.adjusted(-k, -k, k, k).translated(anchor);
}

// The laid-out text's box, placed at anchor.
QRect placed_text_box(const object_data* object, const QString& text, const QPoint& anchor)
{
    return placed_extent_box(object, text_extent(object, text), anchor);
}

// Half the pen of drawn outlines, as the painter strokes them.
int half_pen(const object_data* object)
{
    return truncate_to_int(0.5f * static_cast<float>(object->penwidth));
}

// The box of a pin figure given for orientation 'R' relative to the node
// (left, top, right, bottom), turned toward the pin's letter.  Null for an
// unknown letter.
QRect turned_pin_box(char letter, int x, int y, int l, int t, int r, int b)
{
    switch (letter) {
    case orientation::right: return sorted_box(x + l, y + t, x + r, y + b);
    case orientation::left: return sorted_box(x - r - 1, y + t, x - l - 1, y + b);
    case orientation::top: return sorted_box(x + t, y - r - 1, x + b, y - l - 1);
    case orientation::bottom: return sorted_box(x + t, y + l, x + b, y + r);
    default: return null_box();
    }
}

QRect pin_figure_box(const object_data* pin, int x, int y)
{
    const char letter = pin->textposition;
    switch (static_cast<pin_shape::code>(pin->shape)) {
    case pin_shape::none: return null_box();
    case pin_shape::line: return turned_pin_box(letter, x, y, 0, 0, 19999, -1);
    case pin_shape::clock:
    case pin_shape::dot_clock: return turned_pin_box(letter, x, y, 0, -4000, 23999, 3999);
    case pin_shape::dot: return turned_pin_box(letter, x, y, 0, -2500, 19999, 2499);
    }
    return null_box();  // a code the file reader refuses
}

void update_wire(object_data* wire)
{
    wire->point1 = wire->node1->point;
    wire->point2 = wire->node2->point;
    const double pw = wire->penwidth;
    const int minx = qMin(wire->point1.x(), wire->point2.x());
    const int maxx = qMax(wire->point1.x(), wire->point2.x());
    const int miny = qMin(wire->point1.y(), wire->point2.y());
    const int maxy = qMax(wire->point1.y(), wire->point2.y());
    const int left = truncate_to_int(minx - pw / 2);
    const int top = truncate_to_int(miny - pw / 2);
    const int right = left - 1 + truncate_to_int(pw + (double(maxx) - minx));
    const int bottom = top - 1 + truncate_to_int(pw + (double(maxy) - miny));
    wire->bbox.setCoords(left, top, right, bottom);
}

bool is_name_text(const object_data* object)
{
    return object->type == object_type::ident || object->type == object_type::value;
}

// The text an ident or value shows: its component's name or value; outside
// projects the texts of the part being edited belong to the edited
// component.  A project view has none, and then there is nothing to show.
QString shown_name_text(const object_data* object)
{
    const component_data* source = object->owner;
    if (!source)
        source = current_edited_component();
    if (!source)
        return QString();
    return object->type == object_type::ident ? source->name : source->value;
}

// Whether the letter is one of the four orientations.
bool known_letter(char letter)
{
    return letter == orientation::right || letter == orientation::left || letter == orientation::top
           || letter == orientation::bottom;
}

// The component whose flags rule the pin's texts: in a symbol file the
// edited part, else the pin's own.  None for a pin that shows its figure
// alone.
const component_data* ruling_component(const object_data* pin)
{
    if (file_type == file_types::symbol) {
        if (const component_data* edited = current_edited_component())
            return edited;
    }
    return pin->owner;
}

void update_text(object_data* object)
{
    if (is_name_text(object))
        object->text = shown_name_text(object);
    if (object->text.isEmpty()) {
        object->bbox = null_box();
        return;
    }
    const QRect extent = text_extent(object, object->text);
    QPoint anchor = object->point1;
    if (current_view_is_schematic()) {
        // Sheets lay 'L' and 'B' texts out like 'R' and 'T' ones; moving the
        // anchor makes them end at the reference point.
        if (object->textposition == orientation::bottom)
            anchor.ry() += extent.height();
        else if (object->textposition == orientation::left)
            anchor.rx() -= extent.width();
    }
    object->text.set_anchor(anchor);
    object->bbox = placed_extent_box(object, extent, anchor);
}

void update_pin(object_data* pin)
{
    const int x = pin->node1->point.x();
    const int y = pin->node1->point.y();
    pin->bbox = box_union(node_square(x, y), pin_figure_box(pin, x, y));

    const component_data* ruling = ruling_component(pin);
    if (!ruling)
        return;

    const char letter = pin->textposition;
    if (ruling->pinnumbervisible) {
        const QString number = QString::number(pin->number);
        const int tw = text_width(pin, number);
        bool known = true;
        switch (letter) {
        case orientation::right: pin->text.set_number_anchor(QPoint(x, y - 2000)); break;
        case orientation::left: pin->text.set_number_anchor(QPoint(x - tw, y - 2000)); break;
        case orientation::top: pin->text.set_number_anchor(QPoint(x - 2000, y)); break;
        case orientation::bottom: pin->text.set_number_anchor(QPoint(x - 2000, y + tw)); break;
        default: known = false; break;
        }
        if (known)
            pin->bbox =
                box_union(pin->bbox, placed_text_box(pin, number, pin->text.number_anchor()));
    }
    if (ruling->pinnamevisible && !pin->text.isEmpty()) {
        const int tw = text_width(pin, pin->text);
        bool known = true;
        switch (letter) {
        case orientation::right: pin->text.set_anchor(QPoint(x + 25000, y + 2500)); break;
        case orientation::left: pin->text.set_anchor(QPoint(x - 25000 - tw, y + 2500)); break;
        case orientation::top: pin->text.set_anchor(QPoint(x + 2500, y - 25000)); break;
        case orientation::bottom: pin->text.set_anchor(QPoint(x + 2500, y + 25000 + tw)); break;
        default: known = false; break;
        }
        if (known)
            pin->bbox = box_union(pin->bbox, placed_text_box(pin, pin->text, pin->text.anchor()));
    }
}

void update_pad_or_via(object_data* object)
{
    const int x = object->node1->point.x();
    const int y = object->node1->point.y();
    const int w = object->width;
    const int h = object->height;
    const int left = x - w / 2;
    const int top = y - h / 2;
    object->bbox.setCoords(left, top, left + w - 1, top + h - 1);
    if (object->layerfrom != object->layerto) {
        // The hole of a through pad or via may be larger than its copper.
        const int d = object->drill;
        const int dl = x - d / 2;
        const int dt = y - d / 2;
        QRect drill;
        drill.setCoords(dl, dt, dl + d - 1, dt + d - 1);
        object->bbox = box_union(object->bbox, drill);
    }
}

void update_port(object_data* port)
{
    const int x = port->node1->point.x();
    const int y = port->node1->point.y();
    port->bbox = node_square(x, y);
    // Only an outline written now counts: the points are shared by all
    // ports and would otherwise still hold the previous port's.
    if (port_outline(port, x, y)) {
        QVector<QPoint> outline;
        for (const QPoint& p : port_points)
            outline.append(p);
        port->bbox = box_union(port->bbox, points_box(outline));
    }
    const int tw = text_width(port, port->text);
    switch (port->textposition) {
    case orientation::right: port->text.set_anchor(QPoint(x + 7500, y + 2500)); break;
    case orientation::left: port->text.set_anchor(QPoint(x - 7500 - tw, y + 2500)); break;
    case orientation::top: port->text.set_anchor(QPoint(x + 2500, y - 7500)); break;
    case orientation::bottom: port->text.set_anchor(QPoint(x + 2500, y + 7500 + tw)); break;
    default: break;
    }
}

// Reach of a power symbol along u (away from the node) and across it along
// v; false for a code the file reader refuses.
bool power_reach(quint8 shape, int& u, int& v1, int& v2)
{
    switch (static_cast<power_shape::code>(shape)) {
    case power_shape::power_ground:
        u = 6500;
        v1 = -6000;
        v2 = 6000;
        return true;
    case power_shape::signal_ground:
        u = 7000;
        v1 = -4500;
        v2 = 4500;
        return true;
    case power_shape::earth_ground:
        u = 6500;
        v1 = -8000;
        v2 = 6000;
        return true;
    case power_shape::circle_power:
        u = 7000;
        v1 = -2000;
        v2 = 2000;
        return true;
    case power_shape::bar_power:
        u = 5000;
        v1 = -5000;
        v2 = 5000;
        return true;
    }
    return false;
}

void update_power(object_data* power)
{
    const int x = power->node1->point.x();
    const int y = power->node1->point.y();
    power->bbox = node_square(x, y);

    int u = 0, v1 = 0, v2 = 0;
    if (power_reach(power->shape, u, v1, v2)) {
        QRect symbol;
        switch (power->textposition) {
        case orientation::left: symbol = sorted_box(x + v1, y, x + v2, y + u); break;
        case orientation::right: symbol = sorted_box(x + v1, y, x + v2, y - u); break;
        case orientation::bottom: symbol = sorted_box(x, y + v1, x + u, y + v2); break;
        case orientation::top: symbol = sorted_box(x, y + v1, x - u, y + v2); break;
        default: break;
        }
        power->bbox = box_union(power->bbox, symbol);
    }

    if (!power->fill)
        return;
    const int tw = text_width(power, power->text);
    const int cells = 720 * power->text_height;  // twelve glyph cells
    QPoint anchor;
    switch (power->textposition) {
    case orientation::left: anchor = QPoint(x - tw / 2, y + 15000); break;
    case orientation::right: anchor = QPoint(x - tw / 2, y + cells - 15000); break;
    case orientation::bottom: anchor = QPoint(x + 15000, y + tw / 2); break;
    case orientation::top: anchor = QPoint(x + cells - 15000, y + tw / 2); break;
    default: return;
    }
    power->text.set_anchor(anchor);
    power->bbox = box_union(power->bbox, placed_text_box(power, power->text, anchor));
}

char turned_letter(char letter, bool clockwise)
{
    switch (letter) {
    case orientation::right: return clockwise ? orientation::bottom : orientation::top;
    case orientation::bottom: return clockwise ? orientation::left : orientation::right;
    case orientation::left: return clockwise ? orientation::top : orientation::bottom;
    case orientation::top: return clockwise ? orientation::right : orientation::left;
    default: return letter;
    }
}

char mirrored_letter(char letter, bool horizontal)
{
    if (horizontal) {
        if (letter == orientation::right)
            return orientation::left;
        if (letter == orientation::left)
            return orientation::right;
    } else {
        if (letter == orientation::top)
            return orientation::bottom;
        if (letter == orientation::bottom)
            return orientation::top;
    }
    return letter;
}

int uncounted_depth = 0;
// Above 0 while a translation follower works: what it updates only moved.
int translating_depth = 0;

// Journals the update of the object's geometry in the journal of its
// scene, unless counting is off.
void count_box_change(object_data* object, const QRect& before)
{
    if (uncounted_depth != 0)
        return;
    change_journal::add_to(object->journal, change_journal::entry::geometry_update(
                                                object, before, translating_depth > 0));
}

// The object's own box and anchors, uncounted.
void update_own_box(object_data* object)
{
    switch (object->type) {
    case object_type::wire: update_wire(object); break;
    case object_type::polyline: {
        const QRect box = points_box(object->points);
        const int h = half_pen(object);
        object->bbox = box_is_null(box) ? box : box.adjusted(-h, -h, h, h);
        break;
    }
    case object_type::ellipse:
    case object_type::rectangle: {
        const int h = half_pen(object);
        const QPoint& p = object->point1;
        object->bbox.setCoords(p.x() - h, p.y() - h, p.x() + object->width - 1 + h,
                               p.y() + object->height - 1 + h);
        break;
    }
    case object_type::polygon: {
        // A filled polygon is drawn without an outline pen.
        const QRect box = points_box(object->points);
        const int h = object->fill ? 0 : half_pen(object);
        object->bbox = box_is_null(box) ? box : box.adjusted(-h, -h, h, h);
        break;
    }
    case object_type::text:
    case object_type::ident:
    case object_type::value: update_text(object); break;
    case object_type::pin: update_pin(object); break;
    case object_type::pad:
    case object_type::via: update_pad_or_via(object); break;
    case object_type::port: update_port(object); break;
    case object_type::power: update_power(object); break;
    default: break;
    }
}

// A translation moves a laid-out text as a whole: the strokes lie at
// integer offsets from the anchor that depend on the text, its height,
// style and orientation only.  So do the figures and texts of pins and
// power symbols from their node.  Their boxes and anchors are therefore
// moved along instead of laying the texts out again; the anchors move only
// where the update would have written them.

// A null box stays the null box.
void translate_box(QRect& box, const QPoint& offset)
{
    if (!box_is_null(box))
        box.translate(offset);
}

// False, changing nothing, when the text an ident or value shows has
// changed since it was laid out: it must be laid out anew.
bool translate_text_geometry(object_data* object, const QPoint& offset)
{
    if (is_name_text(object) && object->text != shown_name_text(object))
        return false;
    if (object->text.isEmpty()) {
        object->bbox = null_box();
        return true;
    }
    object->text.set_anchor(object->text.anchor() + offset);
    translate_box(object->bbox, offset);
    return true;
}

void translate_pin_geometry(object_data* pin, const QPoint& offset)
{
    translate_box(pin->bbox, offset);
    const component_data* ruling = ruling_component(pin);
    if (!ruling || !known_letter(pin->textposition))
        return;
    if (ruling->pinnumbervisible)
        pin->text.set_number_anchor(pin->text.number_anchor() + offset);
    if (ruling->pinnamevisible && !pin->text.isEmpty())
        pin->text.set_anchor(pin->text.anchor() + offset);
}

void translate_power_geometry(object_data* power, const QPoint& offset)
{
    translate_box(power->bbox, offset);
    if (power->fill && known_letter(power->textposition))
        power->text.set_anchor(power->text.anchor() + offset);
}

// The object's own box and anchors (see update_object_geometry), its
// owner's box left as it is.
void update_own_geometry(object_data* object)
{
    const QRect old_box = object->bbox;
    update_own_box(object);
    count_box_change(object, old_box);
}

}  // namespace

void set_terminal(node_data* node, object_data* object)
{
    if (node->terminal == object)
        return;
    node->terminal = object;
    change_journal::add_to(node->journal, change_journal::entry::terminal_change(node));
}

void set_node_point(node_data* node, const QPoint& point)
{
    if (node->point == point)
        return;
    const QPoint before = node->point;
    node->point = point;
    if (node->journal != 0)
        change_journal::add_to(node->journal,
                               change_journal::entry::node_point_change(node, before));
}

void set_node_net(node_data* node, int net)
{
    if (node->net == net)
        return;
    node->net = net;
    if (node->terminal != nullptr && node->terminal->type == object_type::pad)
        change_journal::add_to(node->journal, change_journal::entry::pad_net_change(node));
}

object_data* attach_to_nodes(object_data* object)
{
    if (object->type == object_type::wire) {
        for (node_data* node : {object->node1, object->node2}) {
            if (node != nullptr && !node->wires.contains(object))
                node->wires.append(object);
        }
        return nullptr;
    }
    if (object->type < object_type::pin || object->type > object_type::power
        || object->node1 == nullptr)
        return nullptr;
    node_data* node = object->node1;
    if (node->terminal == object)
        return nullptr;
    object_data* displaced = node->terminal;
    set_terminal(node, object);
    return displaced;
}

void detach_from_nodes(object_data* object, object_data* displaced)
{
    if (object->type == object_type::wire) {
        for (node_data* node : {object->node1, object->node2}) {
            if (node != nullptr)
                node->wires.removeAll(object);
        }
        return;
    }
    if (object->type < object_type::pin || object->type > object_type::power
        || object->node1 == nullptr)
        return;
    if (object->node1->terminal == object)
        set_terminal(object->node1, displaced);
}

uncounted_box_changes::uncounted_box_changes() { ++uncounted_depth; }

uncounted_box_changes::~uncounted_box_changes() { --uncounted_depth; }

void update_object_geometry(object_data* object)
{
    update_own_geometry(object);
    if (object->owner)
        update_component_rect(object->owner);
}

void update_font_geometry(object_data* object)
{
    switch (object->type) {
    case object_type::text:
    case object_type::ident:
    case object_type::value: update_object_geometry(object); break;
    case object_type::pin:
    case object_type::port:
    case object_type::power:
        if (object->node1 != nullptr)
            update_object_geometry(object);
        break;
    default: break;
    }
}

void follow_object_translation(object_data* object, int dx, int dy)
{
    ++translating_depth;
    const QRect old_box = object->bbox;
    switch (object->type) {
    case object_type::text:
    case object_type::ident:
    case object_type::value:
        if (!translate_text_geometry(object, QPoint(dx, dy)))
            update_text(object);
        break;
    case object_type::pin:
    case object_type::pad:
    case object_type::via:
    case object_type::port:
    case object_type::power:
        // Measured from their nodes, which stay where they are.
        break;
    default:
        // A wire takes its ends from its nodes again.
        update_own_geometry(object);
        break;
    }
    count_box_change(object, old_box);
    --translating_depth;
}

void follow_node_translation(node_data* node, int dx, int dy)
{
    ++translating_depth;
    if (object_data* terminal = node->terminal) {
        const QRect old_box = terminal->bbox;
        if (terminal->type == object_type::pin)
            translate_pin_geometry(terminal, QPoint(dx, dy));
        else if (terminal->type == object_type::power)
            translate_power_geometry(terminal, QPoint(dx, dy));
        else
            update_own_geometry(terminal);
        count_box_change(terminal, old_box);
        if (terminal->owner)
            update_component_rect(terminal->owner);
    }
    for (object_data* wire : node->wires)
        update_object_geometry(wire);
    --translating_depth;
}

bool in_scene(const QRect& box)
{
    return box_is_null(box) || (in_scene(box.topLeft()) && in_scene(box.bottomRight()));
}

namespace {

// A wire's ends are its nodes' points (and a dragged wire is stretched
// between a moving and a fixed node), so only the nodes count for it.
QRect object_extent(const object_data* object)
{
    if (object->type == object_type::wire)
        return null_box();
    QRect box = box_union(object->bbox, QRect(object->point1, object->point1));
    for (const QPoint& point : object->points)
        box = box_union(box, QRect(point, point));
    return box;
}

// The range an offset may take along one axis for a box from lo to hi.
int held_axis(int lo, int hi, int offset)
{
    const qint64 least = qMin<qint64>(0, qint64(-scene_reach) - lo);
    const qint64 most = qMax<qint64>(0, qint64(scene_reach) - hi);
    return static_cast<int>(qBound<qint64>(least, offset, most));
}

}  // namespace

void stored_extent_sum::add(const node_data* node)
{
    box_ = box_union(box_, QRect(node->point, node->point));
}

void stored_extent_sum::add(const object_data* object)
{
    box_ = box_union(box_, object_extent(object));
}

void stored_extent_sum::add_anchor(const component_data* component)
{
    box_ = box_union(box_, QRect(component->anchorpoint, component->anchorpoint));
}

QRect points_box(const QPoint* first, const QPoint* last)
{
    if (first == last)
        return null_box();
    int left = first->x(), right = left;
    int top = first->y(), bottom = top;
    for (const QPoint* p = first; p != last; ++p) {
        left = qMin(left, p->x());
        right = qMax(right, p->x());
        top = qMin(top, p->y());
        bottom = qMax(bottom, p->y());
    }
    QRect box;
    box.setCoords(left, top, right, bottom);
    return box;
}

QRect stored_extent(const QList<node_data*>& nodes, const QList<object_data*>& objects,
                    const QList<component_data*>& components)
{
    stored_extent_sum sum;
    for (const node_data* node : nodes)
        sum.add(node);
    for (const object_data* object : objects)
        sum.add(object);
    for (const component_data* component : components) {
        sum.add_anchor(component);
        for (const object_data* member : component->objects)
            sum.add(member);
    }
    return sum.box();
}

QPoint offset_held_in_scene(const QRect& box, const QPoint& offset)
{
    if (box_is_null(box))
        return offset;
    return QPoint(held_axis(box.left(), box.right(), offset.x()),
                  held_axis(box.top(), box.bottom(), offset.y()));
}

bool box_leaves_scene(const QRect& before, const QRect& after)
{
    if (box_is_null(after) || in_scene(after))
        return false;
    if (box_is_null(before))
        return true;
    return (after.left() < -scene_reach && after.left() < before.left())
           || (after.top() < -scene_reach && after.top() < before.top())
           || (after.right() > scene_reach && after.right() > before.right())
           || (after.bottom() > scene_reach && after.bottom() > before.bottom());
}

bool object_on_layers(const object_data* object, int lo, int hi)
{
    if (object->type == object_type::pin)
        return true;
    // A span may be stored either way round (a pad from CopperBottom to
    // CopperTop lies on both).
    const int first = qMin(object->layerfrom, object->layerto);
    const int last = qMax(object->layerfrom, object->layerto);
    if (first > lo)
        return first <= hi;
    return lo <= last;
}

int node_first_layer(const node_data* node)
{
    if (const object_data* t = node->terminal) {
        if (t->type == object_type::pin || t->type == object_type::port
            || t->type == object_type::power)
            return layer_rows::wire;
        return qMin(t->layerfrom, t->layerto);
    }
    if (!node->wires.isEmpty())
        return node->wires.first()->layerfrom;
    return -1;
}

int node_last_layer(const node_data* node)
{
    if (const object_data* t = node->terminal) {
        if (t->type == object_type::pin || t->type == object_type::port
            || t->type == object_type::power)
            return layer_rows::wire;
        return qMax(t->layerfrom, t->layerto);
    }
    // A wire lies on one layer.
    if (!node->wires.isEmpty())
        return node->wires.first()->layerfrom;
    return -1;
}

bool node_on_layers(const node_data* node, int lo, int hi)
{
    const int first = node_first_layer(node);
    const int last = node_last_layer(node);
    if (lo < first)
        return hi >= first;
    return last >= lo;
}

void translate_object(object_data* object, int dx, int dy)
{
    const QPoint d(dx, dy);
    object->point1 += d;
    object->point2 += d;
    if (object->points.isEmpty())
        return;
    for (QPoint& p : object->points)
        p += d;
}

void translate_component(component_data* component, int dx, int dy)
{
    component->anchorpoint += QPoint(dx, dy);
    for (object_data* object : component->objects)
        translate_object(object, dx, dy);
}

QPoint rotate_point(const QPoint& point, int cx, int cy, bool clockwise)
{
    const int dx = point.x() - cx;
    const int dy = point.y() - cy;
    if (clockwise)
        return QPoint(cx - dy, cy + dx);
    return QPoint(cx + dy, cy - dx);
}

QPoint mirror_point(const QPoint& point, int cx, int cy, bool horizontal)
{
    if (horizontal)
        return QPoint(2 * cx - point.x(), point.y());
    return QPoint(point.x(), 2 * cy - point.y());
}

void rotate_object(object_data* object, int cx, int cy, bool clockwise)
{
    switch (object->type) {
    case object_type::polyline:
    case object_type::polygon:
        for (QPoint& p : object->points)
            p = rotate_point(p, cx, cy, clockwise);
        break;
    case object_type::ellipse:
    case object_type::rectangle:
        // The turned top-left corner becomes another corner of the box.
        object->point1 = rotate_point(object->point1, cx, cy, clockwise);
        if (clockwise)
            object->point1.rx() -= object->height;
        else
            object->point1.ry() -= object->width;
        std::swap(object->width, object->height);
        break;
    case object_type::text:
    case object_type::ident:
    case object_type::value: {
        const char old_letter = object->textposition;
        object->point1 = rotate_point(object->point1, cx, cy, clockwise);
        object->textposition = turned_letter(old_letter, clockwise);
        if (current_view_is_schematic()) {
            // Sheet texts are laid out reading rightward or upward only; one
            // text height keeps the turned text over the same place.
            const int height = 720 * object->text_height;
            const bool horizontal_before =
                old_letter == orientation::left || old_letter == orientation::right;
            const bool vertical_before =
                old_letter == orientation::top || old_letter == orientation::bottom;
            if (clockwise && horizontal_before)
                object->point1.rx() += height;
            else if (!clockwise && vertical_before)
                object->point1.ry() += height;
        }
        break;
    }
    case object_type::pin:
    case object_type::port:
    case object_type::power:
        object->textposition = turned_letter(object->textposition, clockwise);
        break;
    case object_type::pad: std::swap(object->width, object->height); break;
    default:
        // Wires and vias follow their nodes.
        break;
    }
}

void mirror_object(object_data* object, int cx, int cy, bool horizontal)
{
    switch (object->type) {
    case object_type::polyline:
    case object_type::polygon:
        for (QPoint& p : object->points)
            p = mirror_point(p, cx, cy, horizontal);
        break;
    case object_type::ellipse:
    case object_type::rectangle:
        object->point1 = mirror_point(object->point1, cx, cy, horizontal);
        if (horizontal)
            object->point1.rx() -= object->width;
        else
            object->point1.ry() -= object->height;
        break;
    case object_type::text:
    case object_type::ident:
    case object_type::value: {
        object->point1 = mirror_point(object->point1, cx, cy, horizontal);
        if (!current_view_is_schematic()) {
            object->textmirror = object->textmirror ? 0 : 1;
            break;
        }
        // Sheet texts stay readable: the letter changes instead.
        const char letter = object->textposition;
        const int height = 720 * object->text_height;
        if (horizontal && (letter == orientation::top || letter == orientation::bottom))
            object->point1.rx() += height;
        else if (!horizontal && (letter == orientation::right || letter == orientation::left))
            object->point1.ry() += height;
        object->textposition = mirrored_letter(letter, horizontal);
        break;
    }
    case object_type::pin:
    case object_type::port:
    case object_type::power:
        object->textposition = mirrored_letter(object->textposition, horizontal);
        break;
    default:
        // Wires, pads and vias: nothing (nodes are the caller's).
        break;
    }
}

QRect rect_from_points(int x1, int y1, int x2, int y2)
{
    const int left = qMin(x1, x2);
    const int top = qMin(y1, y2);
    QRect box;
    box.setCoords(left, top, left + std::abs(x2 - x1) - 1, top + std::abs(y2 - y1) - 1);
    return box;
}

void circle_polygon(const object_data* object, QVector<QPoint>& polygon)
{
    polygon.clear();
    const int w = object->width;
    const int h = object->height;
    QPoint centre;
    if (object->type == object_type::ellipse)
        centre = object->point1 + QPoint(w / 2, h / 2);
    else if (object->node1)
        centre = object->node1->point;
    else
        return;
    int n = 72;
    if (w <= 20000 && h <= 20000)
        n = 36;
    else if (w > 40000 || h > 40000)
        n = 144;
    const int rx = w / 2;
    const int ry = h / 2;
    polygon.reserve(n);
    for (int k = 0; k < n; ++k) {
        const double theta = qDegreesToRadians(k * 360.0 / n);
        polygon.append(QPoint(truncate_to_int(centre.x() + std::cos(theta) * rx),
                              truncate_to_int(centre.y() + std::sin(theta) * ry)));
    }
}

namespace {

// Where a port's near side (a) and far side (b) lie from its node, for the
// full length of its outline; false for a code the file reader refuses.
bool port_reach(quint8 shape, int length, int& a, int& b)
{
    switch (static_cast<port_shape::code>(shape)) {
    case port_shape::generic:
        a = 2500;
        b = length;
        return true;
    case port_shape::input:
        a = 7500;
        b = length;
        return true;
    case port_shape::output:
        a = 2500;
        b = length - 5000;
        return true;
    case port_shape::bidirectional:
        a = 7500;
        b = length - 5000;
        return true;
    }
    return false;
}

}  // namespace

bool port_outline(const object_data* object, int x, int y)
{
    const int length = text_width(object, object->text) + 12500;
    int a = 0, b = 0;
    if (!port_reach(object->shape, length, a, b))
        return false;
    const char letter = object->textposition;
    if (letter != orientation::right && letter != orientation::left && letter != orientation::top
        && letter != orientation::bottom)
        return false;
    // (u, v): u away from the node in the letter's direction, v across it.
    auto place = [&](int u, int v) {
        switch (letter) {
        case orientation::right: return QPoint(x + u, y + v);
        case orientation::left: return QPoint(x - u, y + v);
        case orientation::top: return QPoint(x + v, y - u);
        default: return QPoint(x + v, y + u);
        }
    };
    port_points[0] = place(2500, 0);
    port_points[1] = place(length, 0);
    port_points[2] = place(a, 5000);
    port_points[3] = place(b, 5000);
    port_points[4] = place(a, -5000);
    port_points[5] = place(b, -5000);
    return true;
}
