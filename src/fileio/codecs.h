// The texts of the file format's attribute values: for every kind of value
// the encoder the writer uses and the decoder the reader uses.
//
// Decoders take the text as a view (the reader hands them the parser's own
// attribute value, without a copy) and never stop a read.  A decoder that meets a text it does not
// accept records the problem in attribute_error and returns a fallback value so that the element
// can still be built; the reader tests the flag after each element.  Codes and words are compared
// exactly and case-sensitively.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringView>
#include <QVector>

// Set by a decoder that rejected a text; cleared by the reader at the start
// of every read.  A later rejection replaces the text of an earlier one.
struct attribute_error_state {
    bool flag = false;
    QString text;  // e.g. "layer=coppertop"; shown as "Wrong attribute value (%1)."

    void clear()
    {
        flag = false;
        text.clear();
    }
    void record(const QString& error_text)
    {
        flag = true;
        text = error_text;
    }
};

extern attribute_error_state attribute_error;

// Layers: the keys of layer_table ("Normal" .. "Help"); the encoder is
// layer_key (model/tables.h).  A bad text records "layer=" and the text and
// gives 0.
int parse_layer(QStringView text);

// Booleans: "Y" and "N".  Any other text (the empty text of a missing
// attribute included) records the text itself and gives true.
QString yes_no_text(bool value);
bool parse_yes_no(QStringView text);

// Shapes by their file codes.  A bad text records "shape=" and the text and
// gives 0.
QString pad_shape_text(int shape);    // "E" "R" "RR"
QString pin_shape_text(int shape);    // "N" "L" "C" "D" "DC"
QString port_shape_text(int shape);   // "G" "I" "O" "B"
QString power_shape_text(int shape);  // "P" "S" "E" "C" "B"
int parse_pad_shape(QStringView text);
int parse_pin_shape(QStringView text);
int parse_port_shape(QStringView text);
int parse_power_shape(QStringView text);

// Orientation letters 'T', 'L', 'R', 'B' as one-letter texts.  A bad text
// records "position=" and the text and gives 0 (no letter).
QString position_text(char letter);
char parse_position(QStringView text);

// object_type codes by element name ("wire" .. "power").  A bad text records
// "type=" and the text and gives 0.
QString object_element_name(int type);
int parse_object_type(QStringView text);

// Pen widths.  Schematic documents use the weight words: 1000 "Normal",
// 1600 "SemiBold", any other width "Bold"; reading gives 1000, 1600 and 2200
// for every other text.  Board documents use the decimal width (0 for a text
// that is no integer).  The words in files never depend on the interface
// language; pen_weight_display_text gives the translated word for the user.
QString pen_weight_text(int width, bool schematic);
int parse_pen_weight(QStringView text, bool schematic);
QString pen_weight_display_text(int width, bool schematic);

// Reals: fixed notation with six decimals, "." as separator, trailing zeros
// and a trailing "." removed (2500.0 -> "2500", 0.5 -> "0.5").  Reading
// accepts "," for "." in any locale; a text that is no number gives 0.0.
QString real_text(double value);
double parse_real(QStringView text);

// Points: "x,y", as xml_form::append_points (fileio/container.h) writes
// them.  Reading takes the first two parts (0 for a part that is no
// number); fewer than two parts, or a part that is a number outside the
// scene rectangle (-scene_reach..scene_reach, model/geometry.h; NaN and
// infinities included), record attribute_name, "=" and the text and give
// 0, 0.
QString point_text(const QPoint& point);
QPoint parse_point(QStringView text, const QString& attribute_name);

// Point lists: "x0,y0,x1,y1,...".  Reading appends each complete pair to the
// list; a last part without partner is ignored.  A coordinate outside the
// scene rectangle records attribute_name, "=" and the text and appends
// nothing.
QString polygon_text(const QVector<QPoint>& points);
void parse_polygon(QStringView text, QVector<QPoint>& list, const QString& attribute_name);

// Plain integers: the decimal text, 0 when it is none.
int parse_int(QStringView text);

// Checking decoders for values whose range the model relies on.  Each takes
// the attribute (or settings key) name; a text that is no decimal number,
// the empty text included, or a value out of range records the name, "="
// and the text, and gives the fallback.
int parse_int_in_range(QStringView text, const QString& name, int minimum, int maximum,
                       int fallback);
// Widths, heights, drills and board pen widths: 0 up to scene_span (what
// fits in the scene rectangle); fallback 0.
int parse_size(QStringView text, const QString& name);
// Text heights, held in a signed byte: 8..100; fallback 8.
constexpr int least_text_height = 8;
constexpr int greatest_text_height = 100;
int parse_text_height(QStringView text, const QString& name);
// Grid steps (reals, "," accepted for "."): finite and above 0.
double parse_grid_size(QStringView text, const QString& name, double fallback);
// A layer key of a layer that belongs to the document's kind (layer_table's
// schematic flag).  A text that is no key, or the key of a layer of the other
// kind, records "layer=" and the text, as parse_layer does, whichever
// attribute or setting held it, and gives the kind's first layer (Normal on
// schematics, Board on boards).
int parse_layer_of_kind(QStringView text, bool schematic);
