#include "dialogs/win_add_component.h"

#include "dialogs/dialog_buttons.h"

win_add_component::win_add_component(QWidget* parent, Qt::WindowFlags flags, int footprint_mode_)
    : QDialog(parent, flags), footprint_mode(footprint_mode_)
{
    setModal(true);
    if (footprint_mode == 0)
        setWindowTitle(tr("Insert Component"));
    add_dialog_buttons(this, false);
}
