#include "tools/win_xml_editor.h"

#include "dialogs/dialog_buttons.h"

win_xml_editor::win_xml_editor(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // Until a file is loaded.
    setWindowTitle(tr("XML Editor"));
    setModal(true);
    add_dialog_buttons(this, false);
}
