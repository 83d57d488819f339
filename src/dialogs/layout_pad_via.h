// The entry of one pad's or via's geometry in a dialog: a grid layout that
// its owner installs.  For a pad: shape, width, height, copper side and
// drill; for a via: diameter and drill.
#pragma once

#include <QGridLayout>

class layout_pad_via : public QGridLayout {
    Q_OBJECT
public:
    layout_pad_via(bool is_pad, quint8 shape, int width, int height, quint8 layerfrom,
                   quint8 layerto, int drill);

    // Settles the members from the entry: a pad's layer pair becomes through
    // (7 to 8) when its layers differ, else top (7, 7) or bottom (8, 8); a
    // via takes shape 0 and its diameter as width and height, and keeps its
    // layer pair.
    void store_values();

    bool is_pad;
    quint8 shape;
    qint32 width;
    qint32 height;
    quint8 layerfrom;
    quint8 layerto;
    qint32 drill;
};
