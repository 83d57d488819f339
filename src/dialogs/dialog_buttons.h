// The button row at the foot of the program's dialogs.
#pragma once

class QDialog;

// Adds "OK" and "Cancel" (accept and reject) below what the dialog holds, or
// only "Close" (reject) for a dialog that has nothing to take yet.
void add_dialog_buttons(QDialog* dialog, bool with_ok);
