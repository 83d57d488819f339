#include "dialogs/layout_pad_via.h"

layout_pad_via::layout_pad_via(bool is_pad_, quint8 shape_, int width_, int height_,
                               quint8 layerfrom_, quint8 layerto_, int drill_)
    : is_pad(is_pad_), shape(shape_), width(width_), height(height_), layerfrom(layerfrom_),
      layerto(layerto_), drill(drill_)
{
}

void layout_pad_via::store_values()
{
    if (is_pad) {
        if (layerfrom != layerto) {
            layerfrom = 7;
            layerto = 8;
        } else if (layerfrom == 7) {
            layerto = 7;
        } else {
            layerfrom = 8;
            layerto = 8;
        }
    } else {
        shape = 0;
        height = width;
    }
}
