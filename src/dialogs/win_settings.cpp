#include "dialogs/win_settings.h"

#include "dialogs/dialog_buttons.h"

win_settings::win_settings(QWidget* parent, Qt::WindowFlags flags, int settings_dialog_mode)
    : QDialog(parent, flags), mode(settings_dialog_mode)
{
    setModal(true);
    add_dialog_buttons(this, true);
}
