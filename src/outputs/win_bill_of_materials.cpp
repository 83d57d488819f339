#include "outputs/win_bill_of_materials.h"

#include "dialogs/dialog_buttons.h"

win_bill_of_materials::win_bill_of_materials(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowTitle(tr("Bill of Materials"));
    setModal(true);
    add_dialog_buttons(this, false);
}
