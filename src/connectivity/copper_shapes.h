// Copper shapes and the pair test of the clearance engine.
//
// Every copper object is reduced to its centre geometry (a circle's centre,
// a segment, an outline, or the dots and stroke segments of a text) and a
// half width (half the pen, the pad radius, half the text stroke).  Two
// objects come too close when their centre geometries are at most the
// clearance plus both half widths apart.  Distances are compared as squares
// in 64 bits on integer scene coordinates.
//
// Plain functions over records; no window is needed.  The pair test works in
// one program-wide work area and is not reentrant (GUI thread only).
#pragma once

#include <QPoint>
#include <QRect>
#include <QVector>
#include <QtGlobal>

#include <vector>

struct object_data;

namespace connectivity {

// The three clearances a pair test applies, by kinds of object.
struct clearances {
    qint32 line_line = 0;  // neither object a pad or via
    qint32 line_via = 0;   // exactly one a pad or via
    qint32 via_via = 0;    // both pads or vias
    qint32 largest() const;
};

// A shape as the pair test reads it: the class, two points and the point
// lists it refers to (never owned; they must outlive the view).
struct shape_view {
    QPoint a;  // circle: the centre; segment: first end
    QPoint b;  // segment: second end
    // Polygon: the outline; text: the single dots.
    const QPoint* points = nullptr;
    // Text: stroke ends in pairs.
    const QPoint* strokes = nullptr;
    int point_count = 0;
    int stroke_count = 0;
    char shape_class = 0;  // as shape_operand::shape_class
    bool closed = false;   // polygon: the edge from the last point back to the first
    bool filled = false;   // polygon: its inside is copper (only when closed)
};

// One operand of the pair test.
struct shape_operand {
    // 'C' circle, 'L' segment, 'P' polygon, 'T' text; anything else: the
    // object has no copper shape.
    char shape_class = 0;
    QPoint a;  // circle: the centre; segment: first end
    QPoint b;  // segment: second end
    // Polygon: the outline (the object's own points or `scratch`), whether
    // the edge from the last point back to the first belongs to it, and
    // whether its inside is copper (only when closed).
    const QVector<QPoint>* outline = nullptr;
    bool closed = false;
    bool filled = false;
    QVector<QPoint> scratch;
    // Text: single dots, and stroke ends in pairs.
    QVector<QPoint> dots;
    QVector<QPoint> strokes;
    // The operand as the pair test reads it (valid while the operand and
    // its outline stay as they are).
    shape_view view() const;
};

// The work area of the pair test: both operands and the threshold, first
// the clearance, then widened by each operand's half width, then squared.
struct shape_work_area {
    shape_operand first;
    shape_operand second;
    qint64 clearance_threshold = 0;
};
shape_work_area& shape_work();

// What an operand adds to the threshold: a fraction (half a pen width),
// added in doubles and truncated toward zero, or whole units.
struct half_width {
    bool fractional = false;
    double fraction = 0.0;
    qint64 units = 0;
    void add_to(qint64& threshold) const;
};

// Fills the slot from the object and returns what it adds to the
// threshold.
half_width shape_of(const object_data* object, shape_operand& slot);
// Fills the slot from the object and adds its half width to the threshold;
// returns the shape class.
char object_shape(const object_data* object, shape_operand& slot, qint64& threshold);
char object_shape_first(const object_data* object);
char object_shape_second(const object_data* object);

// Whether two filled operands keep the squared distance (true: clear).
bool shapes_clear(const shape_operand& s1, const shape_operand& s2, qint64 squared_threshold);
bool shapes_clear(const shape_view& s1, const shape_view& s2, qint64 squared_threshold);

// Whether segment a-b and segment c-d cross or touch.  Parallel and
// collinear segments never cross (the end-point tests catch those).
bool segments_intersect(QPoint a, QPoint b, QPoint c, QPoint d);
// Whether point p keeps the squared distance to segment a-b.
bool point_segment_clear(QPoint p, QPoint a, QPoint b, qint64 squared_threshold);

// Whether the object lies on a copper layer (CopperTop to CopperBottom).
bool is_copper(const object_data* object);
// Pads and vias.
bool is_pad_or_via(const object_data* object);

// An upper bound of how far the object's copper reaches beyond its cached
// box: the box grown by this many units holds the whole outline.
int reach_margin(const object_data* object);
// The cached box grown by reach_margin: the box the prefilter and the
// spatial index look at.
QRect reach_box(const object_data* object);

// The pair test: true when the two objects keep the clearance that applies
// to their kinds (clear), false when they come too close.  Objects on no
// common layer and objects without a copper shape are clear.
bool clearance_check(const object_data* a, const object_data* b, const clearances& c);
// The same without the box prefilter (for the tests of the prefilter).
bool clearance_check_unfiltered(const object_data* a, const object_data* b, const clearances& c);

// What the pair test needs of one object, taken once for a whole-board
// walk in which nothing moves: its shape, what it adds to the threshold and
// its layer span (its reach box is kept beside it by the walk).  A
// polyline's or polygon's outline stays the object's own; the points the
// object does not hold (box and circle outlines, text dots and strokes) go
// to the cache's point store.  Small, so that a walk of a large board
// touches little memory.
struct cached_shape {
    struct ends {
        qint32 ax, ay, bx, by;
    };
    struct point_list {
        const QPoint* points;  // 'P' the outline; 'T' the dots, then the stroke ends
        qint32 point_count;
        qint32 stroke_count;
    };
    union {
        ends e;        // 'C' the centre (a); 'L' the two ends
        point_list l;  // 'P' and 'T'
    };
    // What the object adds to the threshold: half_width::fraction when
    // fractional, else half_width::units.
    union {
        double fraction;
        qint64 units;
    } half;
    quint8 first_layer;
    quint8 last_layer;
    char shape_class;
    bool every_layer : 1;  // pins lie on every layer
    bool pad_or_via : 1;
    bool fractional : 1;
    bool closed : 1;
    bool filled : 1;
    // The object's index in the list the walk takes its records from.
    qint32 list_index;
    // The record as the pair test reads it.
    shape_view view() const;
    void add_half_to(qint64& threshold) const;
};

// The records of a whole-board walk, in the order they were added, with
// the points they refer to.  clear() keeps the room of every list, so that
// a cache kept from one walk to the next allocates nothing again.
class shape_cache {
public:
    // Empties the cache (keeping its room) for about `count` records.
    void clear(int count);
    // Appends the record of the object (at that index of the walked list)
    // and returns its reach box.
    QRect add(const object_data* object, int list_index);
    // Points the records at their stored points: call once after the last
    // add, before the records are read.
    void finish();
    const cached_shape& operator[](int i) const { return records_[std::size_t(i)]; }
    int size() const { return static_cast<int>(records_.size()); }

private:
    // Where a record's points lie in points_ while the store still grows.
    struct stored {
        int record;
        int points;
    };

    std::vector<cached_shape> records_;
    std::vector<QPoint> points_;
    std::vector<stored> stored_;
    // The operand each object is read into first (its lists keep their
    // room between objects).
    shape_operand work_;
};
// The pair test on cached records and their reach boxes: the same answer
// as on the objects.
bool clearance_check(const cached_shape& a, const QRect& reach_a, const cached_shape& b,
                     const QRect& reach_b, const clearances& c);

}  // namespace connectivity
