#include "dialogs/win_style.h"

win_style::win_style(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Style"));
}
