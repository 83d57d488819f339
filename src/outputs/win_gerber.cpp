#include "outputs/win_gerber.h"

#include "dialogs/dialog_buttons.h"

win_gerber::win_gerber(QWidget* parent, Qt::WindowFlags flags, quint8 board_and_drills_mode)
    : QDialog(parent, flags), board_and_drills(board_and_drills_mode)
{
    setWindowTitle(board_and_drills ? tr("Board and Drills") : tr("Gerber"));
    setModal(true);
    add_dialog_buttons(this, false);
}
