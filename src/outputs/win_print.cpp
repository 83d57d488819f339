#include "outputs/win_print.h"

#include "dialogs/dialog_buttons.h"

win_print::win_print(QWidget* parent, Qt::WindowFlags flags, bool pdf)
    : QDialog(parent, flags), pdf_mode(pdf)
{
    setWindowTitle(pdf_mode ? tr("Print to PDF") : tr("Print"));
    setModal(true);
    add_dialog_buttons(this, false);
}
