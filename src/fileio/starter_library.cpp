/*
 * Builds library symbols, footprints and an example project in the main window and saves them to
 * disk. symbols(), footprints() and example_parts() are the tables that say what exists; the first
 * two carry functions that issue calls on a drawing object, which fills the document behind
 * current_view and current_scene. write_all() walks the list from files(), has build() turn a path
 * back into a table entry and create the document, then lets an xml_writer save it. The work goes
 * through shared globals, so start_file() must run first and add_document() must come before
 * anything is drawn. A full run closes whatever documents were open and leaves none behind.
 */
#include "fileio/starter_library.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/format.h"
#include "fileio/writer.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <functional>

namespace starter_library {

namespace {

// Schematic pen widths ("Normal", "SemiBold", "Bold").
constexpr int thin = 1000;
constexpr int medium = 1600;
constexpr int bold = 2200;
// Footprint silk line and the board's tracks.
constexpr int silk_pen = 600;
constexpr int signal_track = 1500;
constexpr int supply_track = 2500;

// files() puts its paths together from these folders and build() recognises a path by them, so a
// change here reaches both sides.
const QString symbol_folder = QStringLiteral("Library/ZKL/");
const QString footprint_folder = QStringLiteral("Library/PCB/");
const QString example_path = QStringLiteral("examples/blinker.tnx");

// Millimetres in the internal unit (1/100000 inch).
int mm(double millimetres) { return round_half_up(millimetres * 100000.0 / 25.4); }

// Angle 0 points right and, with y growing downward, 90 degrees lies below the centre: polar(0, 0,
// 2500, 90) gives (0, 2500).
QPoint polar(double cx, double cy, double r, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return QPoint(round_half_up(cx + r * std::cos(a)), round_half_up(cy + r * std::sin(a)));
}

// Points of an arc (scene y down: angles grow clockwise on screen).
QVector<QPoint> arc(double cx, double cy, double r, double from, double to, int steps)
{
    QVector<QPoint> points;
    // Both ends are included, so `steps` intervals give steps + 1 points; steps must not be zero.
    // A `from` larger than `to` walks the arc the other way, which dip() uses to go from 180
    // through 90 down to 0.
    for (int i = 0; i <= steps; ++i)
        points.append(polar(cx, cy, r, from + (to - from) * i / steps));
    return points;
}

// The filled head of an arrow whose tip is at `tip`, pointing away from `from`.
QVector<QPoint> arrow_head(QPoint tip, QPoint from, double length, double half_width)
{
    // (ux, uy) is the unit vector toward the tip and (bx, by) the middle of the base. The tip and
    // `from` must differ, since their distance is a divisor. Tip (1000, 0) with from (7000, 0),
    // length 3500 and half width 1500 gives ux = -1, a base at x = 4500 and corners at y = -1500
    // and 1500.
    const double dx = tip.x() - from.x();
    const double dy = tip.y() - from.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / d, uy = dy / d;
    const double bx = tip.x() - ux * length, by = tip.y() - uy * length;
    return {tip, QPoint(round_half_up(bx - uy * half_width), round_half_up(by + ux * half_width)),
            QPoint(round_half_up(bx + uy * half_width), round_half_up(by - ux * half_width))};
}

// A new object on the layer (first and last), not yet in the document.
object_data* new_object(int type, int layer)
{
    // pad() and fill_board() set layerto again afterwards where a drilled pad or a via has to
    // reach the bottom copper.
    auto* o = new object_data(static_cast<quint8>(type));
    o->layerfrom = static_cast<quint8>(layer);
    o->layerto = static_cast<quint8>(layer);
    return o;
}

// Puts new records into current_view and current_scene.  Coordinates are
// given in the part's own frame; the drawing turns them by quarter turns
// (clockwise on screen) about the part's origin and moves the origin to
// `at`.  With an owner (a part placed in a project) every object joins it.
class drawing {
public:
    // Masking with 3 folds any number of quarter turns into 0 to 3, negative ones included: 5
    // becomes 1 and -1 becomes 3.
    drawing(component_data* owner_ = nullptr, QPoint at_ = QPoint(), int turns_ = 0)
        : owner(owner_), at(at_), turns(turns_ & 3)
    {
    }

    // Nodes get their final position here, turned first and then moved; the other order would
    // swing them around the document's origin. One turn takes (-30000, 0) to (0, -30000), so the
    // left pin of a resistor ends up on top.
    node_data* node(int x, int y)
    {
        node_data* n = current_view->new_node();
        QPoint p(x, y);
        for (int i = 0; i < turns; ++i)
            p = rotate_point(p, 0, 0, true);
        set_node_point(n, p + at);
        current_view->append_node(n);
        return n;
    }

    // The node sits at x, y, the outer end where wires attach, and `direction` says which way the
    // pin runs from there to the body. With a length of 20000, a pin at x = -30000 pointing right
    // ends at -10000, exactly on the edge of the box in draw_resistor(). Symbols depend on this
    // length to leave no gap.
    object_data* pin(int number, const QString& name, int x, int y, char direction,
                     int shape = pin_shape::line)
    {
        object_data* p = new_object(object_type::pin, layer_rows::wire);
        p->node1 = node(x, y);
        p->number = number;
        p->text = name;
        p->textposition = direction;
        p->shape = static_cast<quint8>(shape);
        p->text_height = 8;
        terminals.insert(number, p->node1);
        return finish(p);
    }

    // A surface pad on the top copper, or a drilled pad through both sides.
    object_data* pad(int number, int x, int y, int shape, int w, int h, int drill = 0)
    {
        object_data* p = new_object(object_type::pad, layer_rows::copper_top);
        p->layerto =
            static_cast<quint8>(drill > 0 ? layer_rows::copper_bottom : layer_rows::copper_top);
        p->node1 = node(x, y);
        p->number = number;
        p->shape = static_cast<quint8>(shape);
        p->width = w;
        p->height = h;
        p->drill = drill;
        terminals.insert(number, p->node1);
        // The extent stays in the part's own frame, before any turn or move, because
        // labels_around() hands coordinates taken from it back through finish(), which applies
        // both.
        widen(QRect(x - w / 2, y - h / 2, w, h));
        return finish(p);
    }

    object_data* line(int layer, int pen, const QVector<QPoint>& points)
    {
        object_data* l = new_object(object_type::polyline, layer);
        l->points = points;
        l->penwidth = pen;
        // A point is entered as a 1 by 1 rectangle because a QRect of size 0 by 0 counts as null
        // and united() would ignore it.
        for (const QPoint& p : points)
            widen(QRect(p, QSize(1, 1)));
        return finish(l);
    }

    object_data* polygon(int layer, int pen, const QVector<QPoint>& points, bool fill)
    {
        object_data* l = new_object(object_type::polygon, layer);
        l->points = points;
        l->penwidth = pen;
        l->fill = fill ? 1 : 0;
        for (const QPoint& p : points)
            widen(QRect(p, QSize(1, 1)));
        return finish(l);
    }

    // x, y is the top-left corner of the unturned shape. circle() converts to this form: centre
    // (4000, 0) with radius 12000 becomes corner (-8000, -12000) and a size of 24000 each way.
    object_data* box(int type, int layer, int pen, int x, int y, int w, int h, bool fill = false)
    {
        object_data* b = new_object(type, layer);
        b->point1 = QPoint(x, y);
        b->width = w;
        b->height = h;
        b->penwidth = pen;
        b->fill = fill ? 1 : 0;
        widen(QRect(x, y, w, h));
        return finish(b);
    }
    object_data* rectangle(int layer, int pen, int x, int y, int w, int h, bool fill = false)
    {
        return box(object_type::rectangle, layer, pen, x, y, w, h, fill);
    }
    object_data* circle(int layer, int pen, int cx, int cy, int r, bool fill = false)
    {
        return box(object_type::ellipse, layer, pen, cx - r, cy - r, 2 * r, 2 * r, fill);
    }

    // The height is stored in a qint8, so it must not exceed 127. Text does not widen the extent.
    object_data* text(int layer, int x, int y, const QString& content, int height = 8)
    {
        object_data* t = new_object(object_type::text, layer);
        t->point1 = QPoint(x, y);
        t->text = content;
        t->text_height = static_cast<qint8>(height);
        t->textposition = orientation::right;
        return finish(t);
    }

    // Ident and value texts.  On a turned part in a sheet they stay upright
    // beside the part's origin.
    object_data* ident(int layer, int x, int y) { return label(object_type::ident, layer, x, y); }
    object_data* value(int layer, int x, int y) { return label(object_type::value, layer, x, y); }

    // Ident above and value below everything drawn so far (footprints).
    void labels_around(int layer)
    {
        // Call this after the pads and silk lines, since the extent knows only what has been drawn
        // by then. With y growing downward, the ident goes above extent.top(); the value goes
        // below extent.bottom() by the same 0.5 mm plus 5760 for text of height 8, the height
        // label() sets.
        const int cap = 720 * 8;
        ident(layer, extent.left(), extent.top() - mm(0.5));
        value(layer, extent.left(), extent.bottom() + mm(0.5) + cap);
    }

    node_data* terminal(int number) const { return terminals.value(number); }

private:
    object_data* label(int type, int layer, int x, int y)
    {
        object_data* t = new_object(type, layer);
        t->textposition = orientation::right;
        t->text_height = 8;
        // This branch ignores x and y and works in sheet coordinates: the ident goes 15000 right
        // of the origin and 1000 above it, the value 9000 below it. It calls place() directly,
        // because finish() would turn the text and add `at` a second time.
        if (turns != 0 && current_view_is_schematic()) {
            t->point1 =
                at + (type == object_type::ident ? QPoint(15000, -1000) : QPoint(15000, 9000));
            return place(t);
        }
        t->point1 = QPoint(x, y);
        return finish(t);
    }

    // Turns and moves the object's own points, links it to its nodes and
    // puts it in the scene.
    object_data* finish(object_data* o)
    {
        // The same turns and shift that node() gave the nodes, in the same order, so that outlines
        // and pins stay together. Nothing may call this twice for one object, or its points would
        // move twice.
        for (int i = 0; i < turns; ++i)
            rotate_object(o, 0, 0, true);
        translate_object(o, at.x(), at.y());
        return place(o);
    }

    // The last step for every object drawn here. With a null owner, as in a symbol or footprint
    // file, the object is placed without a component being named.
    object_data* place(object_data* o)
    {
        return file_format::place_object(current_scene, o, owner);
    }

    void widen(const QRect& r) { extent = extent.isNull() ? r : extent.united(r); }

    component_data* owner;
    QPoint at;
    int turns;
    // Covers the pads, lines, polygons and boxes drawn so far; null until the first of them. Pins
    // and texts are left out.
    QRect extent;
    // Nodes by pin or pad number; a repeated number would replace the earlier node.
    QHash<int, node_data*> terminals;
};

// ---------------------------------------------------------------------------
// Symbols (0.1 inch grid, pins 0.2 inch long, pointing at the body)

struct symbol_look {
    // build_symbol_file() and place_symbol() both copy these flags into the component as 0 or 1,
    // so a part shows its pins the same way in the library and in the example.
    bool numbers_visible = false;
    bool names_visible = false;
};

// The pins end at x = -10000 and 10000, and thin lines carry on from there to `gap` on either side
// of the centre. With a gap of 2000 each line is 8000 long and stops where the capacitor plates
// stand.
void two_pin_leads(drawing& d, int gap)
{
    d.pin(1, "1", -30000, 0, orientation::right);
    d.pin(2, "2", 30000, 0, orientation::left);
    d.line(layer_rows::normal, thin, {{-10000, 0}, {-gap, 0}});
    d.line(layer_rows::normal, thin, {{gap, 0}, {10000, 0}});
}

void draw_resistor(drawing& d)
{
    d.pin(1, "1", -30000, 0, orientation::right);
    d.pin(2, "2", 30000, 0, orientation::left);
    d.rectangle(layer_rows::normal, medium, -10000, -4000, 20000, 8000);
    d.ident(layer_rows::normal, -10000, -7000);
    d.value(layer_rows::normal, -10000, 14000);
}

void draw_capacitor(drawing& d)
{
    two_pin_leads(d, 2000);
    d.line(layer_rows::normal, bold, {{-2000, -8000}, {-2000, 8000}});
    d.line(layer_rows::normal, bold, {{2000, -8000}, {2000, 8000}});
    d.ident(layer_rows::normal, -10000, -11000);
    d.value(layer_rows::normal, -10000, 18000);
}

void draw_polarised_capacitor(drawing& d)
{
    two_pin_leads(d, 2000);
    d.line(layer_rows::normal, bold, {{-2000, -8000}, {-2000, 8000}});
    // The curved plate bulges toward pin 1. Its centre is 14000 to the right with radius 12000, so
    // at 180 degrees it touches x = 2000, where the lead ends, and at 138 and 222 degrees it
    // reaches about (5082, 8030) and (5082, -8030), roughly as tall as the straight plate.
    d.line(layer_rows::normal, bold, arc(14000, 0, 12000, 138, 222, 12));
    // "+" beside the positive plate (pin 1).
    d.line(layer_rows::normal, thin, {{-8000, -7000}, {-4000, -7000}});
    d.line(layer_rows::normal, thin, {{-6000, -9000}, {-6000, -5000}});
    d.ident(layer_rows::normal, -10000, -11000);
    d.value(layer_rows::normal, -10000, 18000);
}

void draw_inductor(drawing& d)
{
    d.pin(1, "1", -30000, 0, orientation::right);
    d.pin(2, "2", 30000, 0, orientation::left);
    QVector<QPoint> coil;
    for (int hump = 0; hump < 4; ++hump) {
        // Going from 180 to 360 degrees passes through 270, which is upward on screen, so the
        // humps stand above the axis. Four of them, 5000 wide and centred at -7500, -2500, 2500
        // and 7500, span exactly from one pin end to the other.
        QVector<QPoint> half = arc(-7500 + 5000 * hump, 0, 2500, 180, 360, 8);
        // A later hump starts at the point where the previous one ended; dropping it keeps the
        // line free of doubled points, leaving 9 + 3 * 8 = 33.
        if (hump > 0)
            half.removeFirst();
        coil += half;
    }
    d.line(layer_rows::normal, medium, coil);
    d.ident(layer_rows::normal, -10000, -6000);
    d.value(layer_rows::normal, -10000, 9000);
}

// Anode (pin 2) on the left, cathode (pin 1) on the right.
void diode_body(drawing& d)
{
    // The cathode must stay number 1: sod123(), axial() with `cathode` set and led() mark pad 1 as
    // the cathode. The callers add the bar at x = 5000, where the triangle has its tip.
    d.pin(2, "A", -30000, 0, orientation::right);
    d.pin(1, "K", 30000, 0, orientation::left);
    d.line(layer_rows::normal, thin, {{-10000, 0}, {-5000, 0}});
    d.line(layer_rows::normal, thin, {{5000, 0}, {10000, 0}});
    d.polygon(layer_rows::normal, thin, {{-5000, -5000}, {-5000, 5000}, {5000, 0}}, true);
}

void draw_diode(drawing& d)
{
    diode_body(d);
    d.line(layer_rows::normal, medium, {{5000, -5000}, {5000, 5000}});
    d.ident(layer_rows::normal, -10000, -8000);
    d.value(layer_rows::normal, -10000, 15000);
}

void draw_zener(drawing& d)
{
    diode_body(d);
    d.line(layer_rows::normal, medium, {{3000, -6500}, {5000, -5000}, {5000, 5000}, {7000, 6500}});
    d.ident(layer_rows::normal, -10000, -9000);
    d.value(layer_rows::normal, -10000, 16000);
}

void draw_led(drawing& d)
{
    diode_body(d);
    d.line(layer_rows::normal, medium, {{5000, -5000}, {5000, 5000}});
    for (int x : {-1000, 3000}) {
        // Two parallel arrows leave the body up and to the right: the first runs from (-1000,
        // -7000) to (3000, -11000), the second starts 4000 further right.
        const QPoint tail(x, -7000), tip(x + 4000, -11000);
        d.line(layer_rows::normal, thin, {tail, tip});
        d.polygon(layer_rows::normal, thin, arrow_head(tip, tail, 2500, 1200), true);
    }
    // Higher and further left than on the plain diode, because the arrows reach up to y = -11000.
    d.ident(layer_rows::normal, -14000, -14000);
    d.value(layer_rows::normal, -10000, 15000);
}

// A bipolar transistor: base on the left, collector and emitter on the right.
// `pnp` puts the emitter on top with its arrow pointing in.
void bipolar(drawing& d, bool pnp, int base, int emitter, int collector)
{
    d.circle(layer_rows::normal, thin, 4000, 0, 12000);
    // The three numbers come from the caller, so one drawing serves several pinouts: base,
    // emitter, collector are 1, 2, 3 for the SOT-23 entries and 2, 1, 3 for the TO-92 ones.
    d.pin(base, "B", -30000, 0, orientation::right);
    d.line(layer_rows::normal, thin, {{-10000, 0}, {-2000, 0}});
    d.line(layer_rows::normal, bold, {{-2000, -6000}, {-2000, 6000}});
    const QPoint upper(10000, -10000), lower(10000, 10000);
    d.line(layer_rows::normal, thin, {{-2000, -3000}, upper});
    d.line(layer_rows::normal, thin, {{-2000, 3000}, lower});
    if (pnp) {
        d.pin(emitter, "E", 10000, -30000, orientation::bottom);
        d.pin(collector, "C", 10000, 30000, orientation::top);
        // The tip must lie on the emitter line, which rises 7 for every 12 across. From (-2000,
        // -3000), going 3600 right means 2100 up, which gives (1600, -5100), close to the base
        // bar.
        const QPoint tip(1600, -5100);
        d.polygon(layer_rows::normal, thin, arrow_head(tip, upper, 3500, 1500), true);
    } else {
        d.pin(collector, "C", 10000, -30000, orientation::bottom);
        d.pin(emitter, "E", 10000, 30000, orientation::top);
        // The mirror case, with the arrow near the outer end: 10500 right of (-2000, 3000) means
        // 6125 down, which gives (8500, 9125). Moving either end of the emitter line means working
        // out this point again.
        const QPoint tip(8500, 9125);
        d.polygon(layer_rows::normal, thin, arrow_head(tip, QPoint(-2000, 3000), 3500, 1500), true);
    }
    d.ident(layer_rows::normal, 18000, -2000);
    d.value(layer_rows::normal, 18000, 8000);
}

// An enhancement MOSFET: gate on the left, drain on top, source below.
void mosfet(drawing& d, bool p_channel, int gate, int drain, int source)
{
    d.circle(layer_rows::normal, thin, 3000, 0, 12000);
    d.pin(gate, "G", -30000, 0, orientation::right);
    d.pin(drain, "D", 10000, -30000, orientation::bottom);
    d.pin(source, "S", 10000, 30000, orientation::top);
    d.line(layer_rows::normal, thin, {{-10000, 0}, {-4000, 0}});
    d.line(layer_rows::normal, medium, {{-4000, -7000}, {-4000, 7000}});
    // The broken channel: three bars 4000 long with gaps of 2000, from -8000 to 8000. Their
    // middles at -6000, 0 and 6000 are where the drain, body and source lines below start.
    for (int y : {-8000, -2000, 4000})
        d.line(layer_rows::normal, bold, {{0, y}, {0, y + 4000}});
    d.line(layer_rows::normal, thin, {{0, -6000}, {10000, -6000}, {10000, -10000}});
    d.line(layer_rows::normal, thin, {{0, 6000}, {10000, 6000}, {10000, 10000}});
    // Ties the body to the source by joining the source line at (10000, 6000).
    d.line(layer_rows::normal, thin, {{0, 0}, {10000, 0}, {10000, 6000}});
    // The arrow lies on the body line. It points away from the channel for a P type, with its tip
    // at x = 7000, and toward it for an N type, with its tip at x = 1000.
    if (p_channel)
        d.polygon(layer_rows::normal, thin, arrow_head(QPoint(7000, 0), QPoint(0, 0), 3500, 1500),
                  true);
    else
        d.polygon(layer_rows::normal, thin,
                  arrow_head(QPoint(1000, 0), QPoint(7000, 0), 3500, 1500), true);
    d.ident(layer_rows::normal, 18000, -2000);
    d.value(layer_rows::normal, 18000, 8000);
}

// A single operational amplifier in the usual eight-pin arrangement.
void draw_opamp(drawing& d)
{
    // The slanted sides halve the distance: at a given x they lie (20000 - x) / 2 above and below
    // the axis. That puts the inner lead ends at 10000 for x = 0, 5000 for x = 10000 and 15000 for
    // x = -10000. The supply and offset pins stop at 20000, so those leads are needed to reach the
    // triangle.
    d.polygon(layer_rows::normal, medium, {{-20000, -20000}, {-20000, 20000}, {20000, 0}}, false);
    d.pin(2, "-IN", -40000, -10000, orientation::right);
    d.pin(3, "+IN", -40000, 10000, orientation::right);
    d.pin(6, "OUT", 40000, 0, orientation::left);
    d.pin(7, "V+", 0, -40000, orientation::bottom);
    d.pin(8, "NC", 10000, -40000, orientation::bottom);
    d.pin(4, "V-", 0, 40000, orientation::top);
    d.pin(1, "NULL", -10000, 40000, orientation::top);
    d.pin(5, "NULL", 10000, 40000, orientation::top);
    // Leads from the pin ends to the slanted sides.
    d.line(layer_rows::normal, thin, {{0, -20000}, {0, -10000}});
    d.line(layer_rows::normal, thin, {{10000, -20000}, {10000, -5000}});
    d.line(layer_rows::normal, thin, {{0, 20000}, {0, 10000}});
    d.line(layer_rows::normal, thin, {{-10000, 20000}, {-10000, 15000}});
    d.line(layer_rows::normal, thin, {{10000, 20000}, {10000, 5000}});
    d.text(layer_rows::normal, -17000, -7000, "-");
    d.text(layer_rows::normal, -17000, 13000, "+");
    d.ident(layer_rows::normal, 22000, -8000);
    d.value(layer_rows::normal, 22000, 14000);
}

void draw_timer(drawing& d)
{
    d.rectangle(layer_rows::normal, medium, -30000, -40000, 60000, 80000);
    d.pin(7, "DIS", -50000, -20000, orientation::right);
    d.pin(6, "THR", -50000, 0, orientation::right);
    d.pin(2, "TRIG", -50000, 20000, orientation::right);
    d.pin(3, "OUT", 50000, -10000, orientation::left);
    d.pin(5, "CV", 50000, 20000, orientation::left);
    // The supply pins sit right of centre: at the left their names would
    // run into the name of the discharge pin.
    d.pin(8, "VCC", 0, -60000, orientation::bottom);
    d.pin(4, "RST", 20000, -60000, orientation::bottom);
    d.pin(1, "GND", 0, 60000, orientation::top);
    d.ident(layer_rows::normal, -30000, -43000);
    d.value(layer_rows::normal, -30000, 48000);
}

void draw_connector(drawing& d, int pins)
{
    // The origin is on the left edge of the body at pin 1, with further pins 10000 apart below it.
    // The box extends 5000 past the first and last pin: for two pins it runs from y = -5000 to
    // 15000.
    d.rectangle(layer_rows::normal, medium, 0, -5000, 10000, pins * 10000);
    for (int i = 1; i <= pins; ++i)
        d.pin(i, QString(), -20000, (i - 1) * 10000, orientation::right);
    d.ident(layer_rows::normal, 0, -8000);
    // Stays 8000 below the bottom of the box whatever the pin count: with two pins the box ends at
    // 15000 and this is 23000.
    d.value(layer_rows::normal, 0, (pins - 1) * 10000 + 13000);
}

struct symbol_def {
    // The name without folder or suffix. files() adds both, and build() strips them to look the
    // entry up again.
    QString file;
    QString alias;
    // Pairs of device name and footprint file, all separated by semicolons. The footprint names
    // have to match entries of footprints(), including the ".pff" suffix.
    QString devices;
    symbol_look look;
    std::function<void(drawing&)> draw;
};

// Pads the count to two digits, so 2 gives PinHeader_1x02. The connector symbols, the footprints
// and the example all take the name from here and so cannot drift apart.
QString header_name(int pins)
{
    return QStringLiteral("PinHeader_1x%1").arg(pins, 2, 10, QLatin1Char('0'));
}

const QList<symbol_def>& symbols()
{
    // Built once, on the first call, and constant afterwards. That is why find_symbol() can return
    // pointers into the list; footprints() works the same way.
    static const QList<symbol_def> list = [] {
        const symbol_look plain;
        const symbol_look numbered{true, false};
        const symbol_look ic{true, true};
        QList<symbol_def> s = {
            {"Resistor", "R",
             "R_0603;0603.pff;R_0805;0805.pff;R_1206;1206.pff;R_Axial;Axial_10mm.pff", plain,
             draw_resistor},
            {"Capacitor", "C",
             "C_0603;0603.pff;C_0805;0805.pff;C_1206;1206.pff;C_Disc;CAP_Disc_5mm.pff", plain,
             draw_capacitor},
            {"Capacitor_Polarised", "C",
             "CP_Radial_5mm;CAP_Radial_5mm.pff;CP_Radial_6mm;CAP_Radial_6mm.pff;CP_1206;1206.pff",
             plain, draw_polarised_capacitor},
            {"Inductor", "L", "L_0805;0805.pff;L_1206;1206.pff;L_Axial;Axial_10mm.pff", plain,
             draw_inductor},
            {"Diode", "D", "1N4148W;SOD-123.pff;1N4007;DO-41.pff", plain, draw_diode},
            {"Diode_Zener", "D", "BZT52;SOD-123.pff;BZX85;DO-41.pff", plain, draw_zener},
            {"LED", "D", "LED_3mm;LED_3mm.pff;LED_5mm;LED_5mm.pff;LED_0805;0805.pff", plain,
             draw_led},
            {"NPN", "Q", "BC847;SOT-23.pff;MMBT3904;SOT-23.pff", plain,
             [](drawing& d) { bipolar(d, false, 1, 2, 3); }},
            {"NPN_EBC", "Q", "2N3904;TO-92.pff", plain,
             [](drawing& d) { bipolar(d, false, 2, 1, 3); }},
            {"PNP", "Q", "BC857;SOT-23.pff;MMBT3906;SOT-23.pff", plain,
             [](drawing& d) { bipolar(d, true, 1, 2, 3); }},
            {"PNP_EBC", "Q", "2N3906;TO-92.pff", plain,
             [](drawing& d) { bipolar(d, true, 2, 1, 3); }},
            {"NMOS", "Q", "2N7002;SOT-23.pff;BSS138;SOT-23.pff", plain,
             [](drawing& d) { mosfet(d, false, 1, 3, 2); }},
            {"NMOS_GDS", "Q", "IRLZ44N;TO-220.pff", plain,
             [](drawing& d) { mosfet(d, false, 1, 2, 3); }},
            {"PMOS", "Q", "BSS84;SOT-23.pff", plain, [](drawing& d) { mosfet(d, true, 1, 3, 2); }},
            {"PMOS_GDS", "Q", "IRF9540N;TO-220.pff", plain,
             [](drawing& d) { mosfet(d, true, 1, 2, 3); }},
            {"OpAmp", "U", "OPAMP_DIP8;DIP-8.pff;OPAMP_SOIC8;SOIC-8.pff", numbered, draw_opamp},
            {"Timer_555", "U", "NE555P;DIP-8.pff;NE555D;SOIC-8.pff", ic, draw_timer},
        };
        // `pins` is captured by value, since the stored function runs long after the loop variable
        // is gone. The range 2 to 10 must match the loop in footprints(), or a connector would
        // name a footprint that does not exist.
        for (int pins = 2; pins <= 10; ++pins) {
            const QString header = header_name(pins);
            s.append({QStringLiteral("Conn_1x%1").arg(pins, 2, 10, QLatin1Char('0')), "J",
                      header + ";" + header + ".pff", numbered,
                      [pins](drawing& d) { draw_connector(d, pins); }});
        }
        return s;
    }();
    return list;
}

// ---------------------------------------------------------------------------
// Footprints (anchor at the centre; pin headers at pad 1)

// Two pads of a chip part, pad 1 on the left, with silk lines along the long
// sides.
void chip(drawing& d, double centre, double pad_w, double pad_h)
{
    const int c = mm(centre), w = mm(pad_w), h = mm(pad_h);
    d.pad(1, -c, 0, pad_shape::rectangle, w, h);
    d.pad(2, c, 0, pad_shape::rectangle, w, h);
    // The lines run to the outer edges of the pads and 0.3 mm clear of their long sides. For 0805
    // the centre is 3740, the pad 4724 by 5512, so x = 3740 + 2362 = 6102 and y = 2756 + 1181 =
    // 3937.
    const int x = c + w / 2, y = h / 2 + mm(0.3);
    d.line(layer_rows::silk_top, silk_pen, {{-x, -y}, {x, -y}});
    d.line(layer_rows::silk_top, silk_pen, {{-x, y}, {x, y}});
    d.labels_around(layer_rows::silk_top);
}

void sot23(drawing& d)
{
    // Pads 1 and 2 lie below the centre and pad 3 above it. Their inner edges are at 1.1 - 0.5 =
    // 0.6 mm, so the body outline at 0.45 mm stays between the rows.
    const int w = mm(0.8), h = mm(1.0), y = mm(1.1);
    d.pad(1, -mm(0.95), y, pad_shape::rectangle, w, h);
    d.pad(2, mm(0.95), y, pad_shape::rectangle, w, h);
    d.pad(3, 0, -y, pad_shape::rectangle, w, h);
    d.rectangle(layer_rows::silk_top, silk_pen, -mm(1.5), -mm(0.45), mm(3.0), mm(0.9));
    d.labels_around(layer_rows::silk_top);
}

void sod123(drawing& d)
{
    const int c = mm(1.65), w = mm(0.9), h = mm(1.2);
    d.pad(1, -c, 0, pad_shape::rectangle, w, h);
    d.pad(2, c, 0, pad_shape::rectangle, w, h);
    // The pads begin 1.65 - 0.45 = 1.2 mm from the centre, so an outline of 1.0 mm half width fits
    // between them.
    const int x = mm(1.0), y = mm(0.9);
    d.rectangle(layer_rows::silk_top, silk_pen, -x, -y, 2 * x, 2 * y);
    // Cathode bar on the side of pad 1.
    d.line(layer_rows::silk_top, 2 * silk_pen, {{-x + mm(0.4), -y}, {-x + mm(0.4), y}});
    d.labels_around(layer_rows::silk_top);
}

// Small outline with `pins` pads, 1.27 mm pitch, pad 1 top left.
void soic(drawing& d, int pins)
{
    const int per_side = pins / 2;
    const int pitch = mm(1.27), x = mm(2.7), w = mm(1.55), h = mm(0.6);
    // Centres the column on the origin. For 8 pins the pitch of 5000 gives -7500, so the rows are
    // at -7500, -2500, 2500 and 7500. `pins` must be even.
    const int top = -pitch * (per_side - 1) / 2;
    for (int i = 0; i < per_side; ++i) {
        d.pad(i + 1, -x, top + i * pitch, pad_shape::rectangle, w, h);
        // Numbering runs down the left side and back up the right: with 8 pins the top row is 1
        // and 8, the bottom row 4 and 5.
        d.pad(pins - i, x, top + i * pitch, pad_shape::rectangle, w, h);
    }
    // The body is fixed at 3 by 5 mm and does not follow `pins`; only the pad columns do.
    const int bx = mm(1.5), by = mm(2.5);
    d.rectangle(layer_rows::silk_top, silk_pen, -bx, -by, 2 * bx, 2 * by);
    d.circle(layer_rows::silk_top, silk_pen, -bx + mm(0.6), -by + mm(0.6), mm(0.25), true);
    d.labels_around(layer_rows::silk_top);
}

// Dual in-line, 0.1 inch pitch, rows 0.3 inch apart, pad 1 top left and
// square.
void dip(drawing& d, int pins)
{
    const int per_side = pins / 2;
    const int pitch = 10000, x = 15000, pad = mm(1.6), drill = mm(0.8);
    const int top = -pitch * (per_side - 1) / 2;
    for (int i = 0; i < per_side; ++i) {
        d.pad(i + 1, -x, top + i * pitch, i == 0 ? pad_shape::rectangle : pad_shape::round, pad,
              pad, drill);
        d.pad(pins - i, x, top + i * pitch, pad_shape::round, pad, pad, drill);
    }
    // The body reaches half a pitch past the outermost pads: 20000 for 8 pins, where top is
    // -15000, and 35000 for 14, where it is -30000.
    const int bx = 10000, by = -top + 5000;
    d.line(layer_rows::silk_top, silk_pen,
           {{-2500, -by}, {-bx, -by}, {-bx, by}, {bx, by}, {bx, -by}, {2500, -by}});
    // Closes the 5000 wide opening left at the top of the outline. Running from 180 down to 0
    // passes through 90, which is downward here, so the notch curves into the body; 180 to 360
    // would make it stick out.
    d.line(layer_rows::silk_top, silk_pen, arc(0, -by, 2500, 180, 0, 8));
    d.labels_around(layer_rows::silk_top);
}

// Three leads in a row, 0.1 inch apart, pad 1 on the left and square.
void three_in_line(drawing& d, int pad, int drill)
{
    d.pad(1, -10000, 0, pad_shape::rectangle, pad, pad, drill);
    d.pad(2, 0, 0, pad_shape::round, pad, pad, drill);
    d.pad(3, 10000, 0, pad_shape::round, pad, pad, drill);
}

void to92(drawing& d)
{
    three_in_line(d, mm(1.4), mm(0.75));
    // Flat face toward +y, the rounded back around the top.
    const double r = 14000, flat = 7000;
    // The angle below the horizontal at which the circle meets the flat face: asin(7000 / 14000)
    // is 30 degrees. The arc therefore runs from 150 to 390 degrees over the top, in 24 steps of
    // 10 degrees.
    const double half_angle = std::asin(flat / r) * 180.0 / M_PI;
    QVector<QPoint> outline = arc(0, 0, r, 180 - half_angle, 360 + half_angle, 24);
    // Going back to the first point draws the flat face, from (12124, 7000) to (-12124, 7000).
    outline.append(outline.first());
    d.line(layer_rows::silk_top, silk_pen, outline);
    d.labels_around(layer_rows::silk_top);
}

void to220(drawing& d)
{
    three_in_line(d, mm(1.9), mm(1.1));
    // The pads are not centred in the body: it reaches 3.4 mm toward the tab and 1.3 mm the other
    // way.
    const int bx = mm(5.2), top = -mm(3.4), bottom = mm(1.3);
    d.rectangle(layer_rows::silk_top, silk_pen, -bx, top, 2 * bx, bottom - top);
    // The metal tab at the back.
    d.line(layer_rows::silk_top, silk_pen, {{-bx, top + mm(1.3)}, {bx, top + mm(1.3)}});
    d.labels_around(layer_rows::silk_top);
}

// Radial electrolytic: round body, pad 1 (+) on the left and square.
void radial(drawing& d, double diameter, double pitch)
{
    const int c = mm(pitch / 2), pad = mm(1.5), drill = mm(0.8);
    d.pad(1, -c, 0, pad_shape::rectangle, pad, pad, drill);
    d.pad(2, c, 0, pad_shape::round, pad, pad, drill);
    const int r = mm(diameter / 2 + 0.15);
    d.circle(layer_rows::silk_top, silk_pen, 0, 0, r);
    // Centres the plus sign above pad 1 at a height that grows with the can. For the 5 mm part it
    // is 1.95 mm up, so its lower arm ends at 1.45 mm, clear of the pad edge at 0.75 mm.
    const int px = -c, py = -mm(diameter / 4 + 0.7), arm = mm(0.5);
    d.line(layer_rows::silk_top, silk_pen, {{px - arm, py}, {px + arm, py}});
    d.line(layer_rows::silk_top, silk_pen, {{px, py - arm}, {px, py + arm}});
    d.labels_around(layer_rows::silk_top);
}

void ceramic_disc(drawing& d)
{
    const int pad = mm(1.5), drill = mm(0.8);
    d.pad(1, -10000, 0, pad_shape::round, pad, pad, drill);
    d.pad(2, 10000, 0, pad_shape::round, pad, pad, drill);
    // Kept between the pads, whose inner edges are about 7047 from the centre, so the line at 6000
    // does not cross them.
    d.rectangle(layer_rows::silk_top, silk_pen, -6000, -mm(1.3), 12000, mm(2.6));
    d.labels_around(layer_rows::silk_top);
}

// Axial part lying flat, leads 0.4 inch apart.  `cathode` marks pad 1 with
// a square pad and a band.
void axial(drawing& d, double body_l, double body_d, double drill_mm, bool cathode)
{
    const int c = 20000, pad = mm(drill_mm + 0.9), drill = mm(drill_mm);
    d.pad(1, -c, 0, cathode ? pad_shape::rectangle : pad_shape::round, pad, pad, drill);
    d.pad(2, c, 0, pad_shape::round, pad, pad, drill);
    const int bx = mm(body_l / 2), by = mm(body_d / 2);
    d.rectangle(layer_rows::silk_top, silk_pen, -bx, -by, 2 * bx, 2 * by);
    // The drawn lead stops 0.3 mm short of the pad's edge. With a 0.8 mm drill the pad is 6693
    // wide, so this is 20000 - 3346 - 1181 = 15473. It must stay larger than bx, here 12402, or
    // the line would turn back into the body.
    const int lead = c - pad / 2 - mm(0.3);
    d.line(layer_rows::silk_top, silk_pen, {{-lead, 0}, {-bx, 0}});
    d.line(layer_rows::silk_top, silk_pen, {{bx, 0}, {lead, 0}});
    if (cathode)
        d.rectangle(layer_rows::silk_top, silk_pen, -bx + mm(0.5), -by, mm(0.6), 2 * by, true);
    d.labels_around(layer_rows::silk_top);
}

// Round LED, leads 0.1 inch apart, cathode (pad 1) on the left and square;
// the ring clears the pads.
void led(drawing& d, double ring_radius, double pad_mm)
{
    const int pad = mm(pad_mm), drill = mm(0.9);
    d.pad(1, -5000, 0, pad_shape::rectangle, pad, pad, drill);
    d.pad(2, 5000, 0, pad_shape::round, pad, pad, drill);
    // The radius has to clear the corner of the square pad, not just its edge. For the 3 mm part
    // that corner is 2.02 mm across and 0.75 mm up, about 2.15 mm from the centre, against a ring
    // of 2.4 mm.
    d.circle(layer_rows::silk_top, silk_pen, 0, 0, mm(ring_radius));
    d.labels_around(layer_rows::silk_top);
}

// Single row header, 0.1 inch pitch, anchored at pad 1 (square).
void pin_header(drawing& d, int pins)
{
    const int pad = mm(1.7), drill = mm(1.0);
    for (int i = 0; i < pins; ++i)
        d.pad(i + 1, 0, i * 10000, i == 0 ? pad_shape::rectangle : pad_shape::round, pad, pad,
              drill);
    d.rectangle(layer_rows::silk_top, silk_pen, -5000, -5000, 10000, pins * 10000);
    // Sets pad 1 apart from the rest, halfway to pad 2.
    d.line(layer_rows::silk_top, silk_pen, {{-5000, 5000}, {5000, 5000}});
    d.labels_around(layer_rows::silk_top);
}

struct footprint_def {
    QString file;
    QString alias;
    std::function<void(drawing&)> draw;
};

const QList<footprint_def>& footprints()
{
    static const QList<footprint_def> list = [] {
        QList<footprint_def> f = {
            {"0603", "R", [](drawing& d) { chip(d, 0.8, 0.95, 1.0); }},
            {"0805", "R", [](drawing& d) { chip(d, 0.95, 1.2, 1.4); }},
            {"1206", "R", [](drawing& d) { chip(d, 1.5, 1.6, 1.8); }},
            {"SOT-23", "Q", sot23},
            {"SOD-123", "D", sod123},
            {"SOIC-8", "U", [](drawing& d) { soic(d, 8); }},
            {"DIP-8", "U", [](drawing& d) { dip(d, 8); }},
            {"DIP-14", "U", [](drawing& d) { dip(d, 14); }},
            {"TO-92", "Q", to92},
            {"TO-220", "Q", to220},
            {"CAP_Radial_5mm", "C", [](drawing& d) { radial(d, 5.0, 2.0); }},
            {"CAP_Radial_6mm", "C", [](drawing& d) { radial(d, 6.3, 2.5); }},
            {"CAP_Disc_5mm", "C", ceramic_disc},
            {"Axial_10mm", "R", [](drawing& d) { axial(d, 6.3, 2.5, 0.8, false); }},
            {"DO-41", "D", [](drawing& d) { axial(d, 5.2, 2.7, 1.0, true); }},
            {"LED_3mm", "D", [](drawing& d) { led(d, 2.4, 1.5); }},
            {"LED_5mm", "D", [](drawing& d) { led(d, 2.9, 1.8); }},
        };
        for (int pins = 2; pins <= 10; ++pins)
            f.append({header_name(pins), "J", [pins](drawing& d) { pin_header(d, pins); }});
        return f;
    }();
    return list;
}

// Looks for an exact, case-sensitive match on the name without suffix and returns null when there
// is none. The result points into the static list and must not be deleted.
const footprint_def* find_footprint(const QString& file)
{
    for (const footprint_def& f : footprints()) {
        if (f.file == file)
            return &f;
    }
    return nullptr;
}

const symbol_def* find_symbol(const QString& file)
{
    for (const symbol_def& s : symbols()) {
        if (s.file == file)
            return &s;
    }
    return nullptr;
}

// Gives each file the same starting point: no documents, default settings and the style derived
// from them. What was open or set before cannot affect the result, but it is gone afterwards, so
// callers must not count on open documents surviving.
void start_file(int type)
{
    main_window->close_all_documents();
    settings_restore_defaults();
    settings_to_style();
    // Goes through none first, so change_file_type() begins from the same value whichever file was
    // built before.
    file_type = file_types::none;
    main_window->change_file_type(type);
}

void build_symbol_file(const symbol_def& s)
{
    start_file(file_types::symbol);
    main_window->add_document(doc_kinds::schematic, s.file);
    // Read only after add_document(), because the component being edited belongs to the new view.
    // The drawing below gets no owner: the symbol is drawn into the document itself, around its
    // origin and unturned.
    component_data* part = current_view->edited_component;
    part->alias = s.alias;
    part->name = s.alias + "***";
    part->value = "Value";
    part->pinnumbervisible = s.look.numbers_visible ? 1 : 0;
    part->pinnamevisible = s.look.names_visible ? 1 : 0;
    part->devices = s.devices;
    drawing d;
    s.draw(d);
    main_window->change_document(0);
}

void build_footprint_file(const footprint_def& f)
{
    start_file(file_types::footprint);
    main_window->add_document(doc_kinds::board, f.file);
    component_data* part = current_view->edited_component;
    part->alias = f.alias;
    part->name = f.alias + "***";
    part->value = "Value";
    // A footprint links to its own file, by the same name that the device lists in symbols() use.
    part->footprintlink = f.file + ".pff";
    drawing d;
    f.draw(d);
    main_window->change_document(0);
}

// ---------------------------------------------------------------------------
// The example: a 555 astable blinking an LED

struct example_part {
    // One entry serves both the sheet and the board, so the two components of a part get the same
    // idstamp, name and value. The numbers must stay different from one another.
    int idstamp;
    QString name;
    QString value;
    QString symbol;
    QString footprint;
    // In page coordinates before sheet_shift is added; board_at, in contrast, is used as it
    // stands.
    QPoint sheet_at;
    int sheet_turns;
    QPoint board_at;
};

component_data* new_component(const QString& alias, const example_part& p, QPoint at)
{
    auto* c = new component_data;
    c->alias = alias;
    c->name = p.name;
    c->value = p.value;
    c->idstamp = p.idstamp;
    c->footprintlink = p.footprint + ".pff";
    c->anchorpoint = at;
    // Adds the component to the current view, so the target document must be current already. The
    // drawing that fills it is made afterwards with this component as owner.
    current_view->components.append(c);
    return c;
}

// The sheets below are laid out from the page's top-left quarter (the page
// is centred on the origin); this moves them there, clear of the title block.
const QPoint sheet_shift(-600000, -420000);

// Places the part's symbol on the current sheet; its pin nodes by number.
QHash<int, node_data*> place_symbol(const example_part& p)
{
    // p.symbol must be the name of an entry in symbols(), as the result is used straight away.
    const symbol_def* s = find_symbol(p.symbol);
    const QPoint at = p.sheet_at + sheet_shift;
    component_data* c = new_component(s->alias, p, at);
    c->pinnumbervisible = s->look.numbers_visible ? 1 : 0;
    c->pinnamevisible = s->look.names_visible ? 1 : 0;
    drawing d(c, at, p.sheet_turns);
    s->draw(d);
    QHash<int, node_data*> pins;
    // Collects the nodes from the component's own objects, which the drawing has put there through
    // its owner. The caller can then wire by pin number without knowing where a turned pin ended
    // up.
    for (object_data* o : c->objects) {
        if (o->type == object_type::pin)
            pins.insert(o->number, o->node1);
    }
    return pins;
}

// Places the part's footprint on the board with the nets of its pads
// (pad number -> net).
QHash<int, node_data*> place_footprint(const example_part& p, const QHash<int, int>& nets)
{
    const footprint_def* f = find_footprint(p.footprint);
    component_data* c = new_component(f->alias, p, p.board_at);
    drawing d(c, p.board_at, 0);
    f->draw(d);
    QHash<int, node_data*> pads;
    for (object_data* o : c->objects) {
        if (o->type == object_type::pad) {
            // A pad missing from `nets` gets 0, the value QHash returns for an unknown key; the
            // nets in fill_board() therefore start at 1.
            o->node1->net = nets.value(o->number);
            pads.insert(o->number, o->node1);
        }
    }
    return pads;
}

node_data* plain_node(int x, int y, int net = 0)
{
    node_data* n = current_view->new_node();
    // Only sheets are shifted, so the same helper takes page coordinates on a sheet and true
    // positions on the board. On a sheet (380000, 200000) becomes (-220000, -220000).
    set_node_point(n, QPoint(x, y) + (current_view_is_schematic() ? sheet_shift : QPoint()));
    n->net = net;
    current_view->append_node(n);
    return n;
}

// A free object of the document, linked to its nodes.
object_data* insert(object_data* o) { return file_format::place_object(current_scene, o); }

// A chain of wires (sheet) or tracks (board) through the given nodes.
void connect(const QList<node_data*>& chain, int layer = layer_rows::wire, int pen = thin)
{
    // A chain of n nodes gives n - 1 pieces; fewer than two nodes give none. Neighbouring pieces
    // share a node object, and naming one node in two calls is how a branch is made. The nodes
    // must not be null, so pin numbers looked up by the callers have to exist.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        object_data* w = new_object(object_type::wire, layer);
        w->node1 = chain.at(i - 1);
        w->node2 = chain.at(i);
        w->penwidth = pen;
        insert(w);
    }
}

// Returns the node, so a call can stand directly inside a chain given to connect(); port() does
// the same.
node_data* power(int x, int y, const QString& name, bool ground)
{
    node_data* n = plain_node(x, y);
    object_data* p = new_object(object_type::power, layer_rows::wire);
    p->node1 = n;
    p->text = name;
    p->text_height = 8;
    // The ground symbol hangs below its node, the supply bar stands above.
    p->textposition = ground ? orientation::left : orientation::right;
    p->shape = ground ? power_shape::power_ground : power_shape::bar_power;
    p->fill = ground ? 0 : 1;
    insert(p);
    return n;
}

node_data* port(int x, int y, const QString& name, bool output)
{
    node_data* n = plain_node(x, y);
    object_data* p = new_object(object_type::port, layer_rows::wire);
    p->node1 = n;
    p->text = name;
    p->text_height = 8;
    // An output port extends to the right of its node and an input port to the left, away from the
    // wire in both cases here.
    p->textposition = output ? orientation::right : orientation::left;
    p->shape = output ? port_shape::output : port_shape::input;
    insert(p);
    return n;
}

void title(const QString& sheet_title, const QString& number)
{
    myGraphicsView* v = current_view;
    const QList<std::pair<object_data*, QString>> texts = {
        {v->title_organization, QStringLiteral("Tarnix examples")},
        {v->title_title, sheet_title},
        {v->title_doc_number, number},
        {v->title_revision, QStringLiteral("A")},
        {v->title_date, QStringLiteral("15 December 2026")},
    };
    for (const auto& [object, text] : texts) {
        // Fills in text objects the view already has and skips those that are null. The geometry
        // is updated after the text, since it depends on it.
        if (object) {
            object->text = text;
            update_object_geometry(object);
        }
    }
}

const QList<example_part>& example_parts()
{
    static const QList<example_part> parts = {
        {1, "J1", "POWER", "Conn_1x02", header_name(2), {200000, 500000}, 0, {20000, 60000}},
        {2, "U1", "NE555", "Timer_555", "DIP-8", {500000, 350000}, 0, {100000, 60000}},
        {3, "R1", "1k", "Resistor", "0805", {380000, 270000}, 1, {60000, 30000}},
        {4, "R2", "47k", "Resistor", "0805", {380000, 390000}, 1, {60000, 65000}},
        {5, "R3", "470", "Resistor", "0805", {260000, 300000}, 0, {150000, 45000}},
        {6,
         "C1",
         "10u",
         "Capacitor_Polarised",
         "CAP_Radial_5mm",
         {420000, 490000},
         1,
         {60000, 100000}},
        {7, "C2", "10n", "Capacitor", "0805", {580000, 400000}, 1, {140000, 90000}},
        {8, "D1", "red", "LED", "LED_5mm", {340000, 360000}, 1, {175000, 60000}},
    };
    return parts;
}

const example_part& part(const QString& name)
{
    for (const example_part& p : example_parts()) {
        if (p.name == name)
            return p;
    }
    // An unknown name yields the first entry, J1, so a misspelt name shows up as a second J1
    // rather than as a failure.
    return example_parts().first();
}

void fill_timer_sheet()
{
    title("LED blinker: timer", "EX-1");
    // Symbols come first, since the wires below attach to their pin nodes. The coordinates are
    // chosen to keep wires straight: R1 at (380000, 270000), turned once, has pin 1 at y = 240000,
    // right below the supply node at 200000, and pin 2 at 300000.
    auto u1 = place_symbol(part("U1"));
    auto r1 = place_symbol(part("R1"));
    auto r2 = place_symbol(part("R2"));
    auto c1 = place_symbol(part("C1"));
    auto c2 = place_symbol(part("C2"));

    // Supply rail to R1, VCC and RESET.
    node_data* vcc = power(380000, 200000, "VCC", false);
    node_data* rail_vcc = plain_node(500000, 200000);
    node_data* rail_rst = plain_node(520000, 200000);
    connect({vcc, r1.value(1)});
    // The rail has nodes above pins 8 and 4 of U1, at x = 500000 and 520000, so both drops are
    // vertical.
    connect({vcc, rail_vcc, rail_rst});
    connect({rail_vcc, u1.value(8)});
    connect({rail_rst, u1.value(4)});
    // Discharge between R1 and R2.
    node_data* dis = plain_node(380000, 330000);
    connect({r1.value(2), dis, r2.value(1)});
    connect({dis, u1.value(7)});
    // Threshold and trigger tied together, to R2 and C1.
    node_data* thr = plain_node(420000, 350000);
    node_data* trig = plain_node(420000, 370000);
    node_data* below_r2 = plain_node(380000, 440000);
    node_data* above_c1 = plain_node(420000, 440000);
    // One vertical line through trig and above_c1 carries the whole net; the next two calls branch
    // off at those nodes.
    connect({u1.value(6), thr, trig, above_c1, c1.value(1)});
    connect({u1.value(2), trig});
    connect({r2.value(2), below_r2, above_c1});
    connect({c1.value(2), power(420000, 540000, "GND", true)});
    connect({u1.value(1), power(500000, 440000, "GND", true)});
    // Control voltage decoupling.
    connect({u1.value(5), c2.value(1)});
    connect({c2.value(2), power(580000, 460000, "GND", true)});
    // The output goes to the second sheet.
    connect({u1.value(3), port(620000, 340000, "OUT", true)});
}

void fill_output_sheet()
{
    title("LED blinker: output and supply", "EX-2");
    auto r3 = place_symbol(part("R3"));
    auto d1 = place_symbol(part("D1"));
    auto j1 = place_symbol(part("J1"));
    connect({port(200000, 300000, "OUT", false), r3.value(1)});
    node_data* corner = plain_node(340000, 300000);
    // The resistor leads to pin 2, the anode. One clockwise turn puts it on top at y = 330000 and
    // the cathode below at 390000, next to the ground symbol.
    connect({r3.value(2), corner, d1.value(2)});
    connect({d1.value(1), power(340000, 420000, "GND", true)});
    connect({j1.value(1), power(140000, 500000, "VCC", false)});
    node_data* bend = plain_node(160000, 510000);
    connect({j1.value(2), bend, power(160000, 540000, "GND", true)});
}

void fill_board()
{
    current_view->origin = QPoint(0, 0);
    // Starts at 1 because 0 is what a pad or node without a net carries. The names are local to
    // this function and convert to int for the maps below.
    enum net : int { vcc = 1, gnd, dis, thr, cv, out, led_anode };
    // The board outline, 2 x 1.5 inch.
    object_data* outline = new_object(object_type::rectangle, layer_rows::board);
    outline->point1 = QPoint(0, 0);
    outline->width = 200000;
    outline->height = 150000;
    outline->penwidth = 1000;
    insert(outline);

    auto j1 = place_footprint(part("J1"), {{1, vcc}, {2, gnd}});
    auto u1 = place_footprint(
        part("U1"),
        {{1, gnd}, {2, thr}, {3, out}, {4, vcc}, {5, cv}, {6, thr}, {7, dis}, {8, vcc}});
    // The result is not kept for R1 and R2, as no track below starts or ends at their pads.
    place_footprint(part("R1"), {{1, vcc}, {2, dis}});
    place_footprint(part("R2"), {{1, dis}, {2, thr}});
    auto r3 = place_footprint(part("R3"), {{1, out}, {2, led_anode}});
    auto c1 = place_footprint(part("C1"), {{1, thr}, {2, gnd}});
    auto c2 = place_footprint(part("C2"), {{1, cv}, {2, gnd}});
    auto d1 = place_footprint(part("D1"), {{1, gnd}, {2, led_anode}});

    // Supply from the header to the timer.
    connect({j1.value(1), plain_node(20000, 12000), plain_node(115000, 12000), u1.value(8)},
            layer_rows::copper_top, supply_track);
    // Ground from the header through a via to C1 on the bottom side.
    node_data* via_node = plain_node(40000, 130000, gnd);
    object_data* via = new_object(object_type::via, layer_rows::copper_top);
    // new_object() has set both ends of the range to the top copper; without this the via would
    // not reach the bottom tracks.
    via->layerto = layer_rows::copper_bottom;
    via->node1 = via_node;
    via->width = 5511;
    via->height = 5511;
    via->drill = 3149;
    insert(via);
    connect({j1.value(2), plain_node(20000, 130000), via_node}, layer_rows::copper_top,
            supply_track);
    // Taken from the placed pad rather than written as a number, so the last stretch stays
    // vertical if the pitch changes: 60000 + 3937 = 63937 now. C1 can be reached from below
    // because its pads are drilled.
    const int c1_minus = c1.value(2)->point.x();
    connect({via_node, plain_node(c1_minus, 130000), c1.value(2)}, layer_rows::copper_bottom,
            supply_track);
    // Control voltage to C2, and the LED stage.
    connect({u1.value(5), plain_node(c2.value(1)->point.x(), 75000), c2.value(1)},
            layer_rows::copper_top, signal_track);
    // The bend takes its x from pad 2 of D1, 175000 + 5000 = 180000, and its y from R3, which
    // makes both stretches square.
    connect({r3.value(2), plain_node(d1.value(2)->point.x(), 45000), d1.value(2)},
            layer_rows::copper_top, signal_track);
}

// Each fill function draws into the current view, so it has to follow its own add_document()
// directly. The OUT port and the supply names are spelled alike on both sheets.
void build_example()
{
    start_file(file_types::project);
    main_window->add_document(doc_kinds::schematic, "Timer");
    fill_timer_sheet();
    main_window->add_document(doc_kinds::schematic, "Output");
    fill_output_sheet();
    main_window->add_document(doc_kinds::board, "Board");
    fill_board();
    main_window->change_document(0);
}

}  // namespace

// Paths are relative and use the form build() accepts; symbols come first, then footprints, then
// the example.
QList<file_entry> files()
{
    QList<file_entry> list;
    for (const symbol_def& s : symbols())
        list.append({symbol_folder + s.file + ".ssf", file_types::symbol});
    for (const footprint_def& f : footprints())
        list.append({footprint_folder + f.file + ".pff", file_types::footprint});
    list.append({example_path, file_types::project});
    return list;
}

// Returns the type of the file built, or 0 when the path matches nothing. In that case the open
// documents are left alone, because start_file() runs only after an entry has been found.
int build(const QString& path)
{
    if (path == example_path) {
        build_example();
        return file_types::project;
    }
    // Removes the folder and the last suffix only: Library/PCB/SOT-23.pff gives SOT-23.
    const QString base = QFileInfo(path).completeBaseName();
    if (path.startsWith(symbol_folder) && path.endsWith(".ssf")) {
        if (const symbol_def* s = find_symbol(base)) {
            build_symbol_file(*s);
            return file_types::symbol;
        }
    }
    if (path.startsWith(footprint_folder) && path.endsWith(".pff")) {
        if (const footprint_def* f = find_footprint(base)) {
            build_footprint_file(*f);
            return file_types::footprint;
        }
    }
    return 0;
}

// Writes the files below `folder` and stops at the first failure; files written before it remain.
// failed_path may be null, receives the relative path and is left untouched on success.
bool write_all(const QString& folder, QString* failed_path)
{
    bool ok = true;
    for (const file_entry& entry : files()) {
        const QString target = QDir(folder).filePath(entry.path);
        const int type = build(entry.path);
        xml_writer writer;
        // The order matters: nothing is written unless the build succeeded, and the target's
        // folder has to exist before the writer opens the file. mkpath() also succeeds when the
        // folder is already there.
        if (type == 0 || !QDir().mkpath(QFileInfo(target).absolutePath())
            || !writer.write_file(target, type, program_version)) {
            if (failed_path)
                *failed_path = entry.path;
            ok = false;
            break;
        }
    }
    // Runs after a failure too, so the window does not keep the last generated document.
    main_window->close_all_documents();
    file_type = file_types::none;
    return ok;
}

}  // namespace starter_library
