#include "outputs/win_drill.h"

#include "dialogs/dialog_buttons.h"

win_drill::win_drill(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Drill"));
    setModal(true);
    add_dialog_buttons(this, false);
}
