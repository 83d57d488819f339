// The button row at the foot of the program's dialogs.
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;
class QString;

// An empty row that holds its buttons to the right.
QHBoxLayout* new_button_row();
// Appends a push button with the text to the row.
QPushButton* add_row_button(QHBoxLayout* row, const QString& text);

// Adds "Ok" and "Cancel" (accept and reject) below what the dialog holds, or
// only "Close" (reject) for a dialog that has nothing to take yet.
void add_dialog_buttons(QDialog* dialog, bool with_ok);
