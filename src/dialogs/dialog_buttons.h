// The button row at the foot of the program's dialogs, and the outer layout
// they are built in.
#pragma once

class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QString;

// Gives the outer layout of a dialog or window the program's spacing 6 and
// margin 8 (nested layouts keep margin 0).
void set_outer_spacing(QLayout* layout);
// The layout, given that spacing and margin:
//   auto* grid = outer_layout(new QGridLayout(this));
template <class Layout>
Layout* outer_layout(Layout* layout)
{
    set_outer_spacing(layout);
    return layout;
}

// A caption for the field to its right: right-aligned, vertically centred.
QLabel* right_caption(const QString& text);

// An empty row that holds its buttons to the right.
QHBoxLayout* new_button_row();
// Appends a push button with the text to the row.
QPushButton* add_row_button(QHBoxLayout* row, const QString& text);

// Appends "Ok" (the default button, accept) and "Cancel" (reject, never the
// default) to the row.
void add_ok_cancel(QHBoxLayout* row, QDialog* dialog);

// Adds "Ok" and "Cancel" (accept and reject) below what the dialog holds, or
// only "Close" (reject) for a dialog that has nothing to take yet.
void add_dialog_buttons(QDialog* dialog, bool with_ok);

// The small editors of one table row: the dialog made modal with an outer
// grid (spacing 6, margin 8) holding at (0,0) the returned field grid
// (margin 0); the caller fills it and then adds the buttons.
QGridLayout* new_editor_fields(QDialog* dialog);
