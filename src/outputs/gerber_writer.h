// The text of the board's RS-274X photo-plot files, without any window.
//
// A file covers one board layer: a header (comment, format 2.4 in inch with
// leading zeros omitted, absolute coordinates), the aperture definitions
// (D10 upward, rebuilt for every file, equal definitions sharing one code),
// the objects of the layer in scene order and "M02*".  Lengths are written
// in 1/10000 inch (the model value divided by 10, truncated toward zero);
// every Y is the negated scene y; the user origin does not shift anything.
//
// Which objects a layer file holds:
//   - drawings and texts whose layer is the layer (values never);
//   - pads and vias whose span meets the layer; the solder-mask files also
//     take every pad and via of their copper side, and the paste files the
//     pads that sit on their copper side alone (surface-mount pads), all at
//     copper size;
//   - in board-and-drills mode every pad and via spanning more than one
//     layer, drawn with its drill circle.
// Filled ellipses, rectangles and polygons become regions (G36/G37) with
// their outline stroked by the pen where the pen is wider than zero.
#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QTextStream;
struct object_data;

class gerber_writer {
public:
    explicit gerber_writer(bool board_and_drills_mode = false)
        : board_and_drills(board_and_drills_mode)
    {
    }

    // The whole file of one layer, written from the objects in their scene
    // order.
    void write_layer(QTextStream* stream, const QList<object_data*>& objects, int layer);
    QString layer_text(const QList<object_data*>& objects, int layer);

    // Whether the layer's file holds the object.
    bool selected(const object_data* object, int layer) const;
    // Aperture selection and blocks of one object ("G01*" ahead of the first
    // object of the file that draws a line).
    void plot_object(QTextStream* stream, const object_data* object);
    // The aperture definition, e.g. "C,0.0100"; empty for objects without one.
    QString aperture_of(const object_data* object) const;
    // Registers the definition under the next D-code unless it is empty or
    // already known.
    void add_aperture(const QString& definition);
    // The D-code of a definition ("D10"), empty when it is not registered.
    QString find_aperture(const QString& definition) const;
    // Gerber digits of a length: integer form "00550" or decimal form
    // "0.0550" for 5500 units; 0 and anything below one digit is written as
    // one unit with the value's sign.  Magnitudes beyond 99.9999 inch are
    // limited to it.
    static QString format_number(int value, bool decimal);

    bool board_and_drills;
    // Parallel lists: entry i of aperture_definitions is the definition of
    // the D-code aperture_codes[i].
    QStringList aperture_codes;
    QStringList aperture_definitions;

private:
    // A coordinate block "X..Y..Dnn*" at a scene point.
    void block(QTextStream* stream, int x, int y, const char* operation);
    void outline(QTextStream* stream, const QList<QPoint>& points);
    // The closed outline of a filled or unfilled ellipse, rectangle or
    // polygon (the first point not repeated).
    static QList<QPoint> shape_outline(const object_data* object);

    // A pad or via drawn by its drill in board-and-drills mode.
    bool board_and_drills_pad(const object_data* object) const;

    // D-code by definition, beside the two lists.
    QHash<QString, QString> code_of_definition;
    // Set once "G01*" is written in the current file.
    bool interpolation_set = false;
};
