/*
 * Builds the photo-plot text of one board layer in two passes over the same objects. The first
 * registers the apertures of the selected objects, because definitions must stand ahead of their
 * use; the second finds each aperture again by its definition text and writes the coordinate
 * blocks. Both derive that text through the same function, so an object must not change between
 * the passes. The aperture tables and the interpolation flag belong to one file and are reset when
 * the next one starts.
 */
#include "outputs/gerber_writer.h"

#include "model/program.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/tables.h"
#include "model/vector_font.h"

#include <QTextStream>

#include <cstdlib>

namespace {

// The largest magnitude the 2.4 format holds, in 1/10000 inch.
constexpr int largest_digits = 999999;

int low_layer(const object_data* object) { return qMin(object->layerfrom, object->layerto); }
int high_layer(const object_data* object) { return qMax(object->layerfrom, object->layerto); }

// Whether the pad's or via's span reaches the layer, the span taken either
// way round (a pad stored from 8 to 7 is on both copper layers).
bool spans(const object_data* object, int layer)
{
    return low_layer(object) <= layer && layer <= high_layer(object);
}

// A pad that lies on the one copper layer alone: a surface-mount pad of
// that side.
bool surface_pad_on(const object_data* object, int copper)
{
    return object->type == object_type::pad && low_layer(object) == copper
           && high_layer(object) == copper;
}

}  // namespace

QString gerber_writer::format_number(int value, bool decimal)
{
    // Widened to 64 bits first, so the magnitude of the smallest int fits as well.
    qint64 q = std::llabs(qint64(value) / 10);
    if (q > largest_digits)
        q = largest_digits;
    // A pen of width 0 thereby still gets an aperture, C,0.0001, and a coordinate of 0 is written
    // as 00001.
    QString digits = q == 0 ? QStringLiteral("1") : QString::number(q);
    QString text;
    // The decimal form has four places: 550 gives 0.0550, 12345 gives 1.2345 and the limit 999999
    // gives 99.9999. In the integer form leading zeros carry no value, so five and six digits read
    // alike.
    switch (digits.size()) {
    case 1: text = decimal ? "0.000" + digits : "0000" + digits; break;
    case 2: text = decimal ? "0.00" + digits : "000" + digits; break;
    case 3: text = decimal ? "0.0" + digits : "00" + digits; break;
    case 4: text = decimal ? "0." + digits : "00" + digits; break;
    case 5: text = decimal ? digits.left(1) + "." + digits.mid(1) : "0" + digits; break;
    default: text = decimal ? digits.left(2) + "." + digits.mid(2) : digits; break;
    }
    return value < 0 ? "-" + text : text;
}

bool gerber_writer::board_and_drills_pad(const object_data* object) const
{
    return board_and_drills && object->layerfrom != object->layerto;
}

bool gerber_writer::selected(const object_data* object, int layer) const
{
    switch (object->type) {
    case object_type::wire:
    case object_type::polyline:
    case object_type::ellipse:
    case object_type::rectangle:
    case object_type::polygon:
    case object_type::text:
    case object_type::ident: return object->layerfrom == layer;
    case object_type::pad:
    case object_type::via:
        // In board-and-drills mode a pad between two different layers goes into the file of every
        // layer; one on a single layer still has to pass the span test.
        if (board_and_drills_pad(object) || spans(object, layer))
            return true;
        // The mask rows lie outside a span from copper to copper, so the copper layer of that side
        // is tested in their place: a via from 7 to 8 gets into both mask files.
        if (layer == layer_rows::mask_top)
            return spans(object, layer_rows::copper_top);
        if (layer == layer_rows::mask_bottom)
            return spans(object, layer_rows::copper_bottom);
        // Stricter than the mask test: a pad from 7 to 8 fails here, while one with both ends on 7
        // passes.
        if (layer == layer_rows::paste_top)
            return surface_pad_on(object, layer_rows::copper_top);
        if (layer == layer_rows::paste_bottom)
            return surface_pad_on(object, layer_rows::copper_bottom);
        return false;
    default: return false;
    }
}

QString gerber_writer::aperture_of(const object_data* object) const
{
    switch (object->type) {
    case object_type::wire:
    case object_type::polyline:
    case object_type::ellipse:
    case object_type::rectangle:
    case object_type::polygon: return "C," + format_number(int(object->penwidth), true);
    case object_type::text:
    // The stroke grows with the letters by 50 units per step of height: a text_height of 20 gives
    // 1000 and thus C,0.0100.
    case object_type::ident: return "C," + format_number(50 * object->text_height, true);
    case object_type::pad:
    case object_type::via:
        // Tested ahead of the shape, so in this mode pads and vias of every shape get a circle of
        // the drill's size, those on a single layer included.
        if (board_and_drills)
            return "C," + format_number(object->drill, true);
        switch (static_cast<pad_shape::code>(object->shape)) {
        case pad_shape::round:
            if (object->width == object->height)
                return "C," + format_number(object->width, true);
            return "O," + format_number(object->width, true) + "X"
                   + format_number(object->height, true);
        case pad_shape::rectangle:
            // A via of this shape has no aperture: add_aperture passes over the empty definition
            // and plot_object writes nothing for the via.
            if (object->type != object_type::pad)
                return QString();
            return "R," + format_number(object->width, true) + "X"
                   + format_number(object->height, true);
        case pad_shape::rounded_rectangle:
            if (object->type != object_type::pad)
                return QString();
            // The smaller side is the diameter of the stroke that plot_object draws; the length of
            // that stroke supplies the longer side.
            return "C," + format_number(qMin(object->width, object->height), true);
        }
        return QString();  // a code the file reader refuses: no aperture
    default: return QString();
    }
}

void gerber_writer::add_aperture(const QString& definition)
{
    // Definitions are compared as text, so widths that format alike share a code: 100 and 109 both
    // give C,0.0010.
    if (definition.isEmpty() || code_of_definition.contains(definition))
        return;
    // D01 to D03 are operations, and the format numbers apertures from D10.
    const QString code = "D" + QString::number(10 + aperture_codes.size());
    aperture_codes.append(code);
    aperture_definitions.append(definition);
    code_of_definition.insert(definition, code);
}

QString gerber_writer::find_aperture(const QString& definition) const
{
    return code_of_definition.value(definition);
}

void gerber_writer::block(QTextStream* stream, int x, int y, const char* operation)
{
    // The third character tells the draw D01 from the move D02 and the flash D03, so an operation
    // needs at least three characters.
    if (!interpolation_set && operation[2] == '1') {
        // Older readers assumed linear interpolation; the current format
        // wants it stated before the first draw.
        *stream << "G01*\n";
        interpolation_set = true;
    }
    *stream << 'X' << format_number(x, false) << 'Y' << format_number(-y, false) << operation
            << "*\n";
}

void gerber_writer::outline(QTextStream* stream, const QList<QPoint>& points)
{
    // The list must not be empty. Four corners give one move and four draws, the last one back to
    // the start.
    block(stream, points.first().x(), points.first().y(), "D02");
    for (int i = 1; i < points.size(); ++i)
        block(stream, points[i].x(), points[i].y(), "D01");
    block(stream, points.first().x(), points.first().y(), "D01");
}

QList<QPoint> gerber_writer::shape_outline(const object_data* object)
{
    QVector<QPoint> points;
    if (object->type == object_type::ellipse) {
        circle_polygon(object, points);
    } else if (object->type == object_type::rectangle) {
        const int x = object->point1.x();
        const int y = object->point1.y();
        const int w = object->width;
        const int h = object->height;
        // The corners follow the edge round from point1; swapping two neighbours would make the
        // outline cross itself.
        points = {QPoint(x, y), QPoint(x + w, y), QPoint(x + w, y + h), QPoint(x, y + h)};
    } else {
        points = object->points;
    }
    return points;
}

void gerber_writer::plot_object(QTextStream* stream, const object_data* object)
{
    // This has to yield the definition that was registered for the object. With an empty code no
    // selection is written, and strokes would use whichever aperture was chosen before.
    const QString code = find_aperture(aperture_of(object));
    // No record is kept of the aperture in force, so the code is written anew for each object.
    auto select = [&] {
        if (!code.isEmpty())
            *stream << code << "*\n";
    };
    switch (object->type) {
    case object_type::wire:
        select();
        block(stream, object->node1->point.x(), object->node1->point.y(), "D02");
        block(stream, object->node2->point.x(), object->node2->point.y(), "D01");
        return;
    case object_type::polyline: {
        select();
        const QVector<QPoint>& points = object->points;
        if (points.isEmpty())
            return;
        block(stream, points.first().x(), points.first().y(), "D02");
        for (int i = 1; i < points.size(); ++i)
            block(stream, points[i].x(), points[i].y(), "D01");
        return;
    }
    case object_type::ellipse:
    case object_type::rectangle:
    case object_type::polygon: {
        const QList<QPoint> points = shape_outline(object);
        if (points.isEmpty())
            return;
        if (object->fill) {
            // The filled area itself; a region has no aperture.  Fewer than
            // three corners enclose nothing.
            if (points.size() >= 3) {
                // Written ahead of G36 so that block does not put G01 between the move and the
                // first draw of the region.
                if (!interpolation_set) {
                    *stream << "G01*\n";
                    interpolation_set = true;
                }
                *stream << "G36*\n";
                outline(stream, points);
                *stream << "G37*\n";
            }
            // A pen narrower than 1 counts as zero and leaves the bare region. An unfilled shape
            // does not reach this test and is stroked even with a zero pen.
            if (int(object->penwidth) == 0)
                return;
        }
        select();
        outline(stream, points);
        return;
    }
    case object_type::text:
    case object_type::ident: {
        // An ident with an owner shows the owner's name, so its own text serves only as a
        // fallback; the position comes from its own anchor either way.
        const QString& text = object->type == object_type::ident && object->owner != nullptr
                                  ? object->owner->name
                                  : object->text;
        select();
        text_strokes(object, text, object->text.anchor().x(), object->text.anchor().y(),
                     stroke_dots, stroke_segments);
        for (const QPoint& dot : std::as_const(stroke_dots))
            block(stream, dot.x(), dot.y(), "D03");
        // Segments lie flat in the list, start and end in turn, hence the step of two. Testing i +
        // 1 keeps an unpaired last point from being read past the end.
        for (int i = 0; i + 1 < stroke_segments.size(); i += 2) {
            block(stream, stroke_segments[i].x(), stroke_segments[i].y(), "D02");
            block(stream, stroke_segments[i + 1].x(), stroke_segments[i + 1].y(), "D01");
        }
        return;
    }
    case object_type::pad:
    case object_type::via: {
        // A flash without a selection would repeat the aperture of an earlier object, so nothing
        // is written.
        if (code.isEmpty())
            return;
        const QPoint c = object->node1->point;
        switch (static_cast<pad_shape::code>(object->shape)) {
        case pad_shape::round:
        case pad_shape::rectangle:
            select();
            block(stream, c.x(), c.y(), "D03");
            return;
        case pad_shape::rounded_rectangle: {
            // One stroke of the smaller side's circle between the centres of
            // the two rounded ends.
            select();
            const int w = object->width;
            const int h = object->height;
            if (w > h) {
                // With the copper aperture, a pad of 3000 by 1000 is a 1000 circle drawn from 1000
                // left of the centre to 1000 right of it; the round ends bring the length to 3000.
                // The end is counted from the start, so an odd difference loses no length to the
                // division.
                const int x = c.x() - (w - h) / 2;
                block(stream, x, c.y(), "D02");
                block(stream, x + (w - h), c.y(), "D01");
            } else {
                // The same stroke along y. Equal sides also come here: the difference is 0, so
                // both ends fall on the centre.
                const int y = c.y() + (h - w) / 2;
                block(stream, c.x(), y, "D02");
                block(stream, c.x(), y - (h - w), "D01");
            }
            return;
        }
        }
        return;  // a code the file reader refuses: no flash
    }
    default: return;
    }
}

void gerber_writer::write_layer(QTextStream* stream, const QList<object_data*>& objects, int layer)
{
    *stream << "*G04 Gerber R-274X file produced by Tarnix " << program_version << "*\n";
    *stream << "%FSLAX24Y24*%\n";
    *stream << "%MOIN*%\n";

    // Entries left from an earlier file would be defined again here and push the new codes up from
    // D10.
    aperture_codes.clear();
    aperture_definitions.clear();
    code_of_definition.clear();
    interpolation_set = false;
    for (const object_data* object : objects) {
        if (selected(object, layer))
            add_aperture(aperture_of(object));
    }
    // None of the selected objects has an aperture, yet the file still gets one definition. It is
    // not entered in the lists, so find_aperture does not know it.
    if (aperture_codes.isEmpty()) {
        *stream << "%ADD10C,0.0550*%\n";
    } else {
        for (int i = 0; i < aperture_codes.size(); ++i)
            *stream << "%AD" << aperture_codes[i] << aperture_definitions[i] << "*%\n";
    }
    for (const object_data* object : objects) {
        if (selected(object, layer))
            plot_object(stream, object);
    }
    *stream << "M02*\n";
}

QString gerber_writer::layer_text(const QList<object_data*>& objects, int layer)
{
    QString text;
    QTextStream stream(&text);
    write_layer(&stream, objects, layer);
    stream.flush();
    return text;
}
