#include "connectivity/win_drc.h"

win_drc::win_drc(QWidget* parent, Qt::WindowFlags flags, quint8 drc_mode)
    : QDialog(parent, flags), mode(drc_mode)
{
    setWindowTitle(mode == 1 ? tr("Insulation Check") : tr("Realtime DRC"));
    setModal(true);
}
