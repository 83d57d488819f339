#include "outputs/win_drill.h"

win_drill::win_drill(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Drill"));
    setModal(true);
}
