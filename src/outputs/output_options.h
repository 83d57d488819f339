// What the Gerber and drill dialogs share: the "Options" group with the
// file or root name and the output directory, the "Ok" / "Cancel" row, the
// check of the two fields, and the writing of one output file.
#pragma once

#include <QString>

class QByteArray;
class QGroupBox;
class QHBoxLayout;
class QDialog;
class QLineEdit;
class QWidget;

// The two fields of an "Options" group.
struct output_fields {
    QLineEdit* name_edit = nullptr;
    QLineEdit* directory_edit = nullptr;
};

// The group box "Options": the label, the name field with the name, the
// label "Enter Directory Path:", the directory field with the open file's
// directory (the projects directory while the file is untitled) and the
// folder button that picks another one.
QGroupBox* build_output_options(QDialog* owner, const QString& name_label, const QString& name,
                                output_fields& fields);
// The file name of the open file without its last suffix ("" untitled).
QString open_file_root_name();
// The open file's directory, or the projects directory while untitled.
QString output_start_directory();
// The directory chooser "Choose Directory Path" from the field's text; a
// chosen directory replaces it.
void choose_output_directory(QWidget* parent, QLineEdit* directory_edit);

// A stretch, "Ok" (auto-default, accept) and "Cancel" (reject).
QHBoxLayout* build_ok_cancel_row(QDialog* owner);

// False after a warning when the name or the directory field is empty: the
// file would land in the wrong place.
bool output_fields_filled(QWidget* parent, const output_fields& fields);

// Asks "File already exists. Overwrite?" (or the text given) with "&Yes"
// and "&No"; false for "&No".
bool confirm_output(QWidget* parent, const QString& text);

// Writes the bytes as the file at path, replacing it only once every byte
// is on the disk.  On failure shows "Cannot write file %1:\n%2" over the
// main window, leaves an existing file as it was and returns false.
bool write_output_file(const QString& path, const QByteArray& bytes);
