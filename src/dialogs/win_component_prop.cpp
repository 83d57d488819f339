#include "dialogs/win_component_prop.h"

#include "dialogs/dialog_buttons.h"
#include "model/records.h"

win_component_prop::win_component_prop(QWidget* parent, Qt::WindowFlags flags,
                                       component_data* component_, int alias_mode_)
    : QDialog(parent, flags), component(component_), alias_mode(alias_mode_ != 0),
      alias(component_->alias), name(component_->name), value(component_->value),
      pinnumbervisible(component_->pinnumbervisible),
      pinnamevisible(component_->pinnamevisible), ungatedpins(component_->ungatedpins),
      devices(component_->devices), footprintlink(component_->footprintlink)
{
    setModal(true);
    add_dialog_buttons(this, true);
}

bool win_component_prop::is_changed()
{
    const component_data* c = component;
    return alias != c->alias || name != c->name || value != c->value
        || pinnumbervisible != c->pinnumbervisible || pinnamevisible != c->pinnamevisible
        || ungatedpins != c->ungatedpins || devices != c->devices
        || footprintlink != c->footprintlink;
}
