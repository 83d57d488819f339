// The three plain records every drawing document is made of: drawing objects,
// connection nodes and components, with the codes stored in them and the few
// operations that work on a component as a whole.
//
// Lengths are qint32 in the internal unit (1/100000 inch); scene y grows
// downward.  A point is a QPoint.
//
// Boxes: every bounding box is a QRect with both edges inclusive
// (width = right - left + 1), which is exactly QRect's own convention.  The
// null box is QRect() = left 0, top 0, right -1, bottom -1.  Always combine
// boxes with box_union(), which ignores null boxes (and never normalises).
#pragma once

#include "model/held_value.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstddef>

#include <algorithm>
#include <initializer_list>
#include <vector>

struct node_data;
struct component_data;
class QDebug;

// ---------------------------------------------------------------------------
// Codes

// object_data::type.  The file element of each object bears the same name.
namespace object_type {
enum code : quint8 {
    wire = 0,      // schematic wire or board track between two nodes
    polyline = 1,  // open chain of segments
    ellipse = 2,   // inside an axis-parallel box (circle when square)
    rectangle = 3,
    polygon = 4,  // closed chain
    text = 5,     // free text
    ident = 6,    // reference designator text of a component
    value = 7,    // value text of a component
    pin = 8,      // pin of a schematic symbol
    pad = 9,      // pad of a footprint
    via = 10,
    port = 11,   // module port (hierarchical connector)
    power = 12,  // power symbol
    // Never stored: the painter puts it into a polyline or polygon while it
    // draws or hit-tests one segment of it, and restores the real code.
    segment = 13,
};
constexpr int count = 13;
}  // namespace object_type

// object_data::shape of pads.
namespace pad_shape {
enum code : quint8 { round = 0, rectangle = 1, rounded_rectangle = 2 };
constexpr int count = 3;
}  // namespace pad_shape

// object_data::shape of pins.
namespace pin_shape {
enum code : quint8 { none = 0, line = 1, clock = 2, dot = 3, dot_clock = 4 };
constexpr int count = 5;
}  // namespace pin_shape

// object_data::shape of ports.
namespace port_shape {
enum code : quint8 { generic = 0, input = 1, output = 2, bidirectional = 3 };
constexpr int count = 4;
}  // namespace port_shape

// object_data::shape of power symbols.
namespace power_shape {
enum code : quint8 {
    power_ground = 0,
    signal_ground = 1,
    earth_ground = 2,
    circle_power = 3,
    bar_power = 4,
};
constexpr int count = 5;
}  // namespace power_shape

// File codes of the shapes, indexed by shape code.
extern const char* const pad_shape_file_codes[pad_shape::count];      // "E" "R" "RR"
extern const char* const pin_shape_file_codes[pin_shape::count];      // "N" "L" "C" "D" "DC"
extern const char* const port_shape_file_codes[port_shape::count];    // "G" "I" "O" "B"
extern const char* const power_shape_file_codes[power_shape::count];  // "P" "S" "E" "C" "B"

// Names of the shapes as the property dialogs offer them, in code order.
// Untranslated source texts (marked for translation in the context
// "shape_names"); show them through QCoreApplication::translate.
extern const char* const pad_shape_names[pad_shape::count];
extern const char* const pin_shape_names[pin_shape::count];
extern const char* const port_shape_names[port_shape::count];
extern const char* const power_shape_names[power_shape::count];
constexpr const char* shape_names_context = "shape_names";

// object_data::textposition.  Texts: reading direction ('R' left to right,
// 'L' turned half a turn, 'T' bottom to top, 'B' top to bottom).  Pins and
// ports: direction from the node in which the pin line or outline extends
// ('R' +x, 'L' -x, 'T' -y, 'B' +y).  Power symbols: one of four placements.
namespace orientation {
constexpr char right = 'R';
constexpr char left = 'L';
constexpr char top = 'T';
constexpr char bottom = 'B';
}  // namespace orientation

// Snapping of the tracked point: to the grid, to objects or else the grid,
// or not at all.
namespace grid_snap_mode {
constexpr char grid = 'G';
constexpr char objects_or_grid = 'I';
constexpr char none = 'N';
}  // namespace grid_snap_mode

// ---------------------------------------------------------------------------
// Boxes

// The null box: left 0, top 0, right -1, bottom -1.
inline QRect null_box() { return QRect(); }
// True for the null box (width and height 0).
inline bool box_is_null(const QRect& b) { return b.isNull(); }
// Smallest box holding both; a null box contributes nothing.
inline QRect box_union(const QRect& a, const QRect& b)
{
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    QRect r;
    r.setLeft(qMin(a.left(), b.left()));
    r.setTop(qMin(a.top(), b.top()));
    r.setRight(qMax(a.right(), b.right()));
    r.setBottom(qMax(a.bottom(), b.bottom()));
    return r;
}

// ---------------------------------------------------------------------------
// Records

// Fixed-size blocks for the records a large document holds by the hundred
// thousand (objects and nodes): carved out of large chunks and handed back
// to a free list, so that a record costs its own size and no allocator
// header.  The chunks are never released; a later document reuses the
// slots of the one closed before.  The program allocates records on the GUI
// thread only.  An address-sanitised build allocates every record on its
// own instead, so that a use after delete is still caught.
class record_slots {
public:
    explicit record_slots(std::size_t record_size);
    // A block of `size` bytes: a slot when it is the record size, else
    // (a record type derived from it) one of its own.
    void* take(std::size_t size);
    // Gives back a block of take(size).
    void give(void* record, std::size_t size) noexcept;

private:
    struct free_slot {
        free_slot* next;
    };
    const std::size_t record_size_;
    const std::size_t slot_size_;
    free_slot* free_ = nullptr;
    char* next_ = nullptr;  // the first slot of the current chunk not yet handed out
    std::size_t left_ = 0;  // slots left in the current chunk after next_
};

// Where a record stood in its list when the list last numbered its records
// (list_places), under that numbering's tag (0: never numbered).  A copy of
// a record is a record of its own: it starts unnumbered, and assigning one
// record to another keeps the place of the one assigned to.
struct list_place {
    list_place() = default;
    list_place(const list_place&) {}
    list_place& operator=(const list_place&) { return *this; }
    void set(qint32 position, quint32 tag)
    {
        at = position;
        numbering = tag;
    }

    qint32 at = -1;
    quint32 numbering = 0;
};

// One drawing object.  Fields documented "set by the creator" are left to
// whoever builds the object (drawing tools, undo commands, the file reader,
// the clipboard copy); they hold zero until then.
//
// The fields lie by size, the largest first, so that the record holds no
// padding: a large board has hundreds of thousands of them.
//
// The text (text; pin/port/power name; ident/value copy; with where it is
// drawn, text.anchor(), and a pin's number, text.number_anchor()) and the
// points (polyline and polygon vertices) lie in one word (held_parts).
struct object_data : held_parts {
    explicit object_data(quint8 object_type_code)
        : type(object_type_code), selected(false), moving(false), bold(false), italic(false),
          fill(false), highlighted(false), textmirror(false)
    {
    }
    static void* operator new(std::size_t size);
    static void operator delete(void* record, std::size_t size) noexcept;

    component_data* owner = nullptr;  // none for a free object
    node_data* node1 = nullptr;       // wire start; node of pins, pads, vias, ports, powers
    node_data* node2 = nullptr;       // wire end
    double penwidth = 0.0;
    QRect bbox;         // null box until update_object_geometry
    QPoint point1;      // box corner / text anchor / wire start
    QPoint point2;      // wire end
    qint32 number = 0;  // pin or pad number
    qint32 net = 0;     // net of copper objects (not stored)
    qint32 island = 0;  // copper island, -1 when not assigned (not stored)
    qint32 width = 0;   // box width, pad width, via diameter
    qint32 height = 0;  // box height, pad height; via: = width
    qint32 drill = 0;
    list_place place;       // where the scene's list last numbered it
    quint8 type;            // object_type code
    quint8 layerfrom = 0;   // layer, or first layer of a pad/via span
    quint8 layerto = 0;     // last layer of the span; = layerfrom otherwise
    qint8 text_height = 0;  // 8..100
    quint8 shape = 0;       // pad_shape, pin_shape, port_shape or power_shape
    char textposition = 0;  // orientation letter
    quint8 journal = 0;     // the change journal of the scene listing it (0 none)
    // The flags share one byte.  selected changes only through
    // set_object_selected; moving: drawn displaced by drag_offset; fill:
    // filled, for a power symbol its name shown.
    bool selected : 1;
    bool moving : 1;
    bool bold : 1;
    bool italic : 1;
    bool fill : 1;
    bool highlighted : 1;
    bool textmirror : 1;
};

// The wires that end at a node, in attach order.  Most nodes of a board end
// one or two tracks: those stay in the list itself, and only a node of three
// or more wires (or one that lists a null wire) keeps them on the heap, so
// that a large board does not allocate a block for every node.  The list
// takes two pointers: inline, the wires, null after the last; on the heap,
// the block's address marked in its lowest bit, then the size and room.
// Offers what the program asks of a QList of the same wires, with the same
// results, and turns into one on demand.
class wire_list {
public:
    using value_type = object_data*;
    using iterator = object_data**;
    using const_iterator = object_data* const*;

    wire_list() = default;
    wire_list(std::initializer_list<object_data*> wires)
    {
        append_all(wires.begin(), wires.size());
    }
    wire_list(const QList<object_data*>& wires) { append_all(wires.constData(), wires.size()); }
    wire_list(const wire_list& other) { append_all(other.begin(), other.size()); }
    wire_list(wire_list&& other) noexcept { take(other); }
    ~wire_list() { release(); }
    wire_list& operator=(const wire_list& other)
    {
        if (this != &other) {
            clear();
            append_all(other.begin(), other.size());
        }
        return *this;
    }
    wire_list& operator=(wire_list&& other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    wire_list& operator=(std::initializer_list<object_data*> wires)
    {
        clear();
        append_all(wires.begin(), wires.size());
        return *this;
    }
    wire_list& operator=(const QList<object_data*>& wires)
    {
        clear();
        append_all(wires.constData(), wires.size());
        return *this;
    }
    operator QList<object_data*>() const { return QList<object_data*>(begin(), end()); }

    qsizetype size() const { return used(); }
    qsizetype count() const { return used(); }
    qsizetype count(const object_data* wire) const { return std::count(begin(), end(), wire); }
    bool isEmpty() const { return used() == 0; }
    object_data* at(qsizetype i) const { return data()[i]; }
    object_data* operator[](qsizetype i) const { return data()[i]; }
    object_data*& operator[](qsizetype i) { return data()[i]; }
    object_data* first() const { return data()[0]; }
    object_data* last() const { return data()[used() - 1]; }
    qsizetype indexOf(const object_data* wire) const;
    qsizetype lastIndexOf(const object_data* wire) const;
    bool contains(const object_data* wire) const { return indexOf(wire) >= 0; }

    void append(object_data* wire);
    wire_list& operator<<(object_data* wire)
    {
        append(wire);
        return *this;
    }
    // Every occurrence; how many there were.
    qsizetype removeAll(const object_data* wire);
    void removeAt(qsizetype i);
    // Empties the list (a list on the heap keeps its room).
    void clear();

    iterator begin() { return data(); }
    iterator end() { return data() + used(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + used(); }
    const_iterator cbegin() const { return data(); }
    const_iterator cend() const { return data() + used(); }

    friend bool operator==(const wire_list& a, const wire_list& b)
    {
        return a.equals(b.begin(), b.size());
    }
    friend bool operator!=(const wire_list& a, const wire_list& b) { return !(a == b); }
    friend bool operator==(const wire_list& a, const QList<object_data*>& b)
    {
        return a.equals(b.constData(), b.size());
    }
    friend bool operator==(const QList<object_data*>& a, const wire_list& b) { return b == a; }
    friend bool operator!=(const wire_list& a, const QList<object_data*>& b) { return !(a == b); }
    friend bool operator!=(const QList<object_data*>& a, const wire_list& b) { return !(b == a); }

private:
    static constexpr qint32 inline_capacity = 2;
    bool on_heap() const { return (heap_.block & 1) != 0; }
    object_data** heap_data() const { return reinterpret_cast<object_data**>(heap_.block - 1); }
    object_data** data() { return on_heap() ? heap_data() : inline_; }
    object_data* const* data() const { return on_heap() ? heap_data() : inline_; }
    qint32 used() const
    {
        if (on_heap())
            return heap_.size;
        return inline_[0] == nullptr ? 0 : inline_[1] == nullptr ? 1 : 2;
    }
    void set_used(qint32 size);
    void append_all(object_data* const* wires, qsizetype count);
    bool equals(object_data* const* wires, qsizetype count) const;
    void take(wire_list& other);
    void release();

    union {
        object_data* inline_[inline_capacity] = {nullptr, nullptr};
        struct {
            quintptr block;  // the wires' address + 1
            qint32 size;
            qint32 capacity;
        } heap_;
    };
};
static_assert(sizeof(wire_list) == 2 * sizeof(void*), "a wire list takes two pointers");
// Written as the QList of the same wires.
QDebug operator<<(QDebug debug, const wire_list& wires);

// A connection point where wires end and terminals sit.
struct node_data {
    node_data() = default;
    node_data(const node_data&) = default;
    node_data(node_data&&) = default;
    node_data& operator=(const node_data&) = default;
    node_data& operator=(node_data&&) = default;
    // Forgets the node's copy (node_copy).
    ~node_data();
    static void* operator new(std::size_t size);
    static void operator delete(void* record, std::size_t size) noexcept;

    // Laid out by size, as object_data is.
    QPoint point;
    object_data* terminal = nullptr;  // pin, pad, via, port or power on the node
    wire_list wires;                  // wires ending here, in attach order
    qint32 net = 0;                   // 0 none
    list_place place;                 // where the view's list last numbered it
    quint8 highlighted = 0;
    quint8 moving = 0;
    quint8 listed = 0;   // scratch mark of one walk over nodes, 0 outside it
    quint8 journal = 0;  // the change journal of the view's scene (0 none)
};

// The copy made of the node while a selection is cloned
// (myGraphicsView::copy_node), null while none has been made.  Only a clone
// asks for it: it is kept beside the nodes rather than in every node, and
// forgotten when the node ends.  A copy of a node's record starts without.
node_data* node_copy(const node_data* node);
void set_node_copy(const node_data* node, node_data* copy);

// A placed symbol or footprint.  It lists its member objects; the scene owns
// them.
struct component_data {
    QList<object_data*> objects;
    QString ungatedpins;  // "number;net;number;net..."
    QString devices;
    quint8 selected = 0;  // change only through set_component_selected
    QRect bbox;           // union of the members' boxes
    QString alias;        // designator prefix, e.g. "U"
    QString name;         // reference designator
    QString value;
    QString footprintlink;
    quint8 pinnumbervisible = 1;
    quint8 pinnamevisible = 1;
    qint32 idstamp = 0;
    component_data* counterpart = nullptr;
    QPoint anchorpoint;
};

// A walk over a large list of records waits on memory for nearly every
// record: the records of a scene lie wherever they were allocated, not in
// list order.  Asking for the record a few places ahead while working on
// this one keeps several loads in flight; it changes nothing but speed.
template <typename List>
inline void prefetch_ahead(const List& list, qsizetype i)
{
    constexpr qsizetype distance = 16;
    if (i + distance < qsizetype(list.size()))
        __builtin_prefetch(list[std::size_t(i + distance)]);
}

// Hands visit each record of the list in turn, asking for those ahead
// (prefetch_ahead) meanwhile.
template <typename List, typename Visit>
inline void for_each_ahead(const List& list, Visit visit)
{
    for (qsizetype i = 0; i < qsizetype(list.size()); ++i) {
        prefetch_ahead(list, i);
        visit(list[std::size_t(i)]);
    }
}

// The same for a walk over the records at the positions listed, in turn.
template <typename List>
inline void prefetch_listed(const List& list, const std::vector<int>& positions, std::size_t k)
{
    constexpr std::size_t distance = 16;
    if (k + distance < positions.size())
        __builtin_prefetch(list[positions[k + distance]]);
}

// ---------------------------------------------------------------------------
// Component operations

// The component's stored box.
QRect component_rect(const component_data* component);
// Appends the object to the component's members and makes it the owner.
void add_to_component(component_data* component, object_data* object);
// Recomputes the component's box from its members' stored boxes (the
// drag offset plays no part).
void update_component_rect(component_data* component);
// First member pin / pad with that number, or none.
object_data* find_component_pin(const component_data* component, int number);
object_data* find_component_pad(const component_data* component, int number);
// Number of member pads; highest pad number, at least 0.
int count_pads(const component_data* component);
int max_pad_number(const component_data* component);
// The non-empty parts of the component's "ungatedpins" text: pin number,
// net name, pin number, net name ... (a trailing lone part included).
QStringList ungated_parts(const component_data* component);
// Member pins plus the ungated pins (half the non-empty parts of
// ungatedpins, rounded down); highest pin or ungated pin number, at least 0.
int count_pins(const component_data* component);
int max_pin_number(const component_data* component);
// Whether the footprint can carry the symbol: equal pin and pad counts and
// maxima, a pad for every numbered pin and for every ungated pin.
bool footprint_fits_symbol(const component_data* symbol, const component_data* footprint);

// A large board holds hundreds of thousands of these records.
static_assert(sizeof(void*) != 8 || sizeof(object_data) == 112, "an object takes 112 bytes");
static_assert(sizeof(void*) != 8 || sizeof(node_data) == 48, "a node takes 48 bytes");
