#include "tools/win_char_editor.h"

#include "dialogs/dialog_buttons.h"

win_char_editor::win_char_editor(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setModal(true);
    // The title names the glyph file; an untitled glyph is "New".
    setWindowTitle(QStringLiteral("New") + tr("[*] - Char Editor"));
    setWindowModified(false);
    add_dialog_buttons(this, false);
}
