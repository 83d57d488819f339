#include "outputs/win_print.h"

win_print::win_print(QWidget* parent, Qt::WindowFlags flags, bool pdf)
    : QDialog(parent, flags), pdf_mode(pdf)
{
    setWindowTitle(pdf_mode ? tr("Print to PDF") : tr("Print"));
    setModal(true);
}
