#include "dialogs/win_edit_layers.h"

#include "dialogs/dialog_buttons.h"

win_edit_layers::win_edit_layers(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Layers"));
    setModal(true);
    add_dialog_buttons(this, true);
}
