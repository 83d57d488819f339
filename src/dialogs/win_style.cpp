#include "dialogs/win_style.h"

#include "dialogs/dialog_buttons.h"

win_style::win_style(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Style"));
    add_dialog_buttons(this, false);
}
