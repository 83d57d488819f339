#include "dialogs/win_object_prop.h"

#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_pad_via.h"
#include "mainwindow/documents.h"
#include "model/records.h"

#include <QGridLayout>

win_object_prop::win_object_prop(QWidget* parent, Qt::WindowFlags flags, object_data* object_)
    : QDialog(parent, flags), object(object_), penwidth(object_->penwidth), fill(object_->fill),
      text(object_->text), textposition(object_->textposition), textmirror(object_->textmirror),
      text_height(object_->text_height), bold(object_->bold), italic(object_->italic),
      shape(object_->shape), width(object_->width), height(object_->height),
      layerfrom(object_->layerfrom), layerto(object_->layerto), drill(object_->drill),
      number(object_->number)
{
    setModal(true);
    QGridLayout* outer = new QGridLayout(this);
    if (object->type == object_type::pad || object->type == object_type::via) {
        layout_pad_via* entry =
            new layout_pad_via(object->type == object_type::pad, object->shape, object->width,
                               object->height, object->layerfrom, object->layerto, object->drill);
        outer->addLayout(entry, 0, 0);
        if (object->type == object_type::pad)
            pad_entry = entry;
        else
            via_entry = entry;
    }
    add_dialog_buttons(this, true);
}

void win_object_prop::accept()
{
    if (pad_entry != nullptr) {
        pad_entry->store_values();
        shape = pad_entry->shape;
        width = pad_entry->width;
        height = pad_entry->height;
        layerfrom = pad_entry->layerfrom;
        layerto = pad_entry->layerto;
        drill = pad_entry->drill;
    } else if (via_entry != nullptr) {
        via_entry->store_values();
        shape = 0;
        width = via_entry->width;
        height = via_entry->width;
        layerfrom = via_entry->layerfrom;
        layerto = via_entry->layerto;
        drill = via_entry->drill;
    }
    QDialog::accept();
}

bool win_object_prop::is_changed()
{
    const object_data* o = object;
    switch (o->type) {
    case object_type::wire:
    case object_type::polyline:
        return penwidth != o->penwidth;
    case object_type::ellipse:
    case object_type::rectangle:
    case object_type::polygon:
        return penwidth != o->penwidth || width != o->width || height != o->height
            || fill != o->fill;
    case object_type::text:
        return text_height != o->text_height || bold != o->bold || italic != o->italic
            || text != o->text || textposition != o->textposition
            || (!current_view_is_schematic() && textmirror != o->textmirror);
    case object_type::pin:
        return number != o->number || text != o->text || textposition != o->textposition
            || shape != o->shape;
    case object_type::pad:
        return number != o->number || shape != o->shape || width != o->width
            || height != o->height || layerfrom != o->layerfrom || layerto != o->layerto
            || drill != o->drill;
    case object_type::via:
        return width != o->width || layerfrom != o->layerfrom || layerto != o->layerto
            || drill != o->drill;
    case object_type::port:
        return text != o->text || textposition != o->textposition || shape != o->shape;
    case object_type::power:
        return text != o->text || textposition != o->textposition || shape != o->shape
            || fill != o->fill;
    default:
        return false;
    }
}
