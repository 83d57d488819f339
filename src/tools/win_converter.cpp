#include "tools/win_converter.h"

#include "dialogs/dialog_buttons.h"

win_converter::win_converter(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Length Unit Converter"));
    setModal(true);
    add_dialog_buttons(this, false);
}
