/*
 * Lays out the geometry fields of a pad or a via and copies them into plain members on request.
 * The constructor creates the widgets for one of the two forms, and is_pad decides which pointers
 * stay null. The type box is the link between layers and drill: a layer pair selects its row, the
 * row enables or disables the drill entry, and storing a pad turns the row back into a layer pair.
 */
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_pad_via.h"

#include "dialogs/layout_length.h"
#include "model/records.h"
#include "model/tables.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

namespace {

// Rows of the type box.
constexpr int type_through = 0;
constexpr int type_top = 1;
constexpr int type_bottom = 2;
constexpr int minimum_length = 1;
constexpr int maximum_length = 100000;

// The entries get no caption of their own, since the captions sit in separate grid cells to line
// up in columns.
layout_length* length_entry(int value)
{
    return new layout_length(QString(), value, minimum_length, maximum_length, false);
}

}  // namespace

layout_pad_via::layout_pad_via(bool is_pad_, quint8 shape_, int width_, int height_,
                               quint8 layerfrom_, quint8 layerto_, int drill_)
    : is_pad(is_pad_), shape(shape_), width(width_), height(height_), layerfrom(layerfrom_),
      layerto(layerto_), drill(drill_)
{
    if (is_pad) {
        shape_caption = right_caption(tr("shape:"));
        shape_box = new QComboBox();
        for (const char* name : pad_shape_names)
            shape_box->addItem(QCoreApplication::translate(shape_names_context, name));
        shape_box->setCurrentIndex(shape);
    }
    width_caption = right_caption(is_pad ? tr("width:") : tr("diameter:"));
    width_entry = length_entry(width);
    if (is_pad) {
        height_caption = right_caption(tr("height:"));
        height_entry = length_entry(height);
    }
    type_caption = right_caption(tr("type:"));
    type_box = new QComboBox();
    type_box->addItem(tr("Through"));
    type_box->addItem(tr("Top Copper"));
    type_box->addItem(tr("Bottom Copper"));
    drill_caption = right_caption(tr("drill:"));
    drill_entry = length_entry(drill);
    // Connected before the selection, so that an SMD pad starts with its
    // drill entry disabled.
    connect(type_box, &QComboBox::currentIndexChanged, this, &layout_pad_via::change_type);
    // Row 0 has been current since the first item was added, so a through pair emits no signal and
    // the drill entry stays enabled as created. A single-layer pair changes the row and runs
    // change_type.
    set_layer_pair(layerfrom, layerto);

    if (is_pad) {
        addWidget(shape_caption, 0, 0);
        addWidget(shape_box, 0, 1);
        addWidget(width_caption, 0, 2);
        addLayout(width_entry, 0, 3);
        addWidget(height_caption, 1, 2);
        addLayout(height_entry, 1, 3);
        addWidget(type_caption, 2, 0);
        addWidget(type_box, 2, 1);
        addWidget(drill_caption, 2, 2);
        addLayout(drill_entry, 2, 3);
    } else {
        // A via's layer pair has no control: the type box only follows it.
        addWidget(width_caption, 0, 0);
        addLayout(width_entry, 0, 1);
        addWidget(drill_caption, 1, 0);
        addLayout(drill_entry, 1, 1);
        type_caption->hide();
        type_box->hide();
        // Widgets get their parent from the layout they are added to, and these two are in none.
        // The width caption becomes their owner, so they are deleted with it, while set_layer_pair
        // can still use the box.
        type_caption->setParent(width_caption);
        type_box->setParent(width_caption);
    }
}

void layout_pad_via::set_shape(quint8 shape_)
{
    // The box is null for a via, which makes this call do nothing.
    if (shape_box != nullptr)
        shape_box->setCurrentIndex(shape_);
}

void layout_pad_via::set_width(int value) { width_entry->set_value(value); }

void layout_pad_via::set_height(int value)
{
    if (height_entry != nullptr)
        height_entry->set_value(value);
}

void layout_pad_via::set_drill(int value) { drill_entry->set_value(value); }

void layout_pad_via::set_layer_pair(quint8 from, quint8 to)
{
    // Different layers count as through whichever they are; the layer numbers matter only when
    // both are the same.
    if (from != to)
        type_box->setCurrentIndex(type_through);
    else if (from == layer_rows::copper_top)
        type_box->setCurrentIndex(type_top);
    else
        type_box->setCurrentIndex(type_bottom);
}

void layout_pad_via::change_type(int new_index)
{
    drill_entry->set_enabled(new_index == type_through);
}

// Reads the entries' values without asking whether they are valid: a typed 150000 is stored as the
// bound 100000. An owner that wants to refuse such input must call check_valid on the entries
// first.
void layout_pad_via::store_values()
{
    if (!is_pad) {
        shape = 0;
        width = width_entry->value;
        // One entry serves both dimensions of a via.
        height = width;
        drill = drill_entry->value;
        return;
    }
    shape = static_cast<quint8>(shape_box->currentIndex());
    width = width_entry->value;
    height = height_entry->value;
    switch (type_box->currentIndex()) {
    case type_through:
        layerfrom = layer_rows::copper_top;
        layerto = layer_rows::copper_bottom;
        drill = drill_entry->value;
        drill_entry->set_enabled(true);
        break;
    case type_top:
        // drill is not assigned here: a pad built with drill 600 and switched to top copper still
        // has 600, even if the entry was edited before the switch.
        layerfrom = layerto = layer_rows::copper_top;
        drill_entry->set_enabled(false);
        break;
    default:
        layerfrom = layerto = layer_rows::copper_bottom;
        drill_entry->set_enabled(false);
        break;
    }
}
