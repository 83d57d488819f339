#include "tools/win_xml_editor.h"

win_xml_editor::win_xml_editor(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // Until a file is loaded.
    setWindowTitle(tr("XML Editor"));
    setModal(true);
}
