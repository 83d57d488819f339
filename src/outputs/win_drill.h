// The "Drill" dialog: the root name and the directory of the current
// board's drill files, one per layer pair of its multi-layer pads and vias,
// written by drill_writer.  The previous top-to-bottom file is deleted
// first, after asking.
#pragma once

#include "outputs/drill_writer.h"
#include "outputs/output_options.h"

#include <QDialog>

class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QTextStream;

class win_drill : public QDialog {
    Q_OBJECT
public:
    win_drill(QWidget* parent, Qt::WindowFlags flags);

    // The path of the pair's file from the two fields.
    QString drill_file_name(int first, int last) const;
    // Writes the whole file of one pair of the current document.
    void write_drill_file(QTextStream* stream, int first, int last);

    QLineEdit* name_edit = nullptr;
    QLineEdit* directory_edit = nullptr;

public slots:
    void accept() override;
    void change_directory();

private:
    QGroupBox* build_options();
    QHBoxLayout* build_buttons();

    drill_writer writer;
};
