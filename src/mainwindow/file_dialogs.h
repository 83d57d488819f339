// The program's file and directory choosers: one open dialog per file kind,
// one save dialog per file kind that completes the extension, and one
// directory chooser.  Each is modal, takes the parent first and returns the
// chosen path in native separators ("" when cancelled).
#pragma once

#include <QString>

class QWidget;

QString open_project_dialog(QWidget* parent);
QString open_symbol_dialog(QWidget* parent);
QString open_footprint_dialog(QWidget* parent);
QString open_char_dialog(QWidget* parent);

// `proposed` is a full path, a directory or ""; when empty the dialog starts
// in the folder of its kind.
QString save_project_dialog(QWidget* parent, const QString& proposed);
QString save_symbol_dialog(QWidget* parent, const QString& proposed);
QString save_footprint_dialog(QWidget* parent, const QString& proposed);
QString save_char_dialog(QWidget* parent, const QString& proposed);
QString save_pdf_dialog(QWidget* parent, const QString& proposed);

QString choose_directory(QWidget* parent, const QString& title, const QString& start);

// `path` unchanged when empty or already ending in "." + extension (exact
// case); otherwise path + "." + extension.
QString with_extension(const QString& path, const QString& extension);
