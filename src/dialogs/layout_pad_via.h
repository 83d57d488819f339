// The entry of one pad's or via's geometry in a dialog: a grid layout that
// its owner installs.  For a pad: shape, width, height, copper side (type)
// and drill; for a via: diameter and drill.  Lengths go through three length
// entries of 1 to 100000 units.
//
// The public value members keep what the constructor got until the owner
// calls store_values(), which copies the widgets into them; the setters
// change only the widgets.
#pragma once

#include <QGridLayout>

class QComboBox;
class QLabel;
class layout_length;

class layout_pad_via : public QGridLayout {
    Q_OBJECT
public:
    layout_pad_via(bool is_pad, quint8 shape, int width, int height, quint8 layerfrom,
                   quint8 layerto, int drill);

    // Pad form only.
    void set_shape(quint8 shape);
    void set_width(int value);
    // Pad form only.
    void set_height(int value);
    void set_drill(int value);
    // "Through" for two different layers, else "Top Copper" on CopperTop and
    // "Bottom Copper" otherwise.
    void set_layer_pair(quint8 from, quint8 to);

    // Copies the widgets into the members.  A pad takes its layer pair from
    // the type and the drill only when it goes through (an SMD pad keeps its
    // drill); a via takes shape 0 and its diameter as width and height, and
    // keeps the layer pair it was built with.
    void store_values();

    bool is_pad;
    quint8 shape;
    qint32 width;
    qint32 height;
    quint8 layerfrom;
    quint8 layerto;
    qint32 drill;

    QLabel* shape_caption = nullptr;
    QComboBox* shape_box = nullptr;
    QLabel* width_caption = nullptr;
    layout_length* width_entry = nullptr;
    QLabel* height_caption = nullptr;
    layout_length* height_entry = nullptr;
    QLabel* type_caption = nullptr;
    QComboBox* type_box = nullptr;
    QLabel* drill_caption = nullptr;
    layout_length* drill_entry = nullptr;

public slots:
    // Only a through pad or via has a drill to enter.
    void change_type(int new_index);
};
