// The "Gerber" and "Board and Drills" dialogs: the file names and the
// directory of the current board's photo-plot files, written by
// gerber_writer.  Gerber mode writes one file per layer flagged for Gerber
// output in the current view (root + "_" + layer key + ".gbr"), the other
// mode one file of the "Board" layer with the drill marks.
#pragma once

#include "outputs/gerber_writer.h"
#include "outputs/output_options.h"

#include <QDialog>

class My_Layers;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QTextStream;

class win_gerber : public QDialog {
    Q_OBJECT
public:
    // board_and_drills 0 for "Gerber", 1 for "Board and Drills".
    win_gerber(QWidget* parent, Qt::WindowFlags flags, quint8 board_and_drills);

    // The target files with their layers, in writing order.
    QList<QPair<QString, int>> targets() const;
    // Writes the whole file of one layer of the current document.
    void write_layer(QTextStream* stream, int layer);

    quint8 board_and_drills;
    // Gerber mode only.
    My_Layers* layer_list = nullptr;
    QLineEdit* name_edit = nullptr;
    QLineEdit* directory_edit = nullptr;

public slots:
    void accept() override;
    void change_directory();

private:
    QGroupBox* build_options();
    QHBoxLayout* build_buttons();

    gerber_writer writer;
};
