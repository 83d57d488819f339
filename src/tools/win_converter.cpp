#include "tools/win_converter.h"

win_converter::win_converter(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Length Unit Converter"));
    setModal(true);
}
