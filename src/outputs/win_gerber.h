// The Gerber writer of the board: one file per board layer marked for
// Gerber output, or in board-and-drills mode one combined file of the
// "Board" layer with the drill marks.  For now it only opens.
#pragma once

#include <QDialog>

class win_gerber : public QDialog {
    Q_OBJECT
public:
    // board_and_drills 0 for "Gerber", 1 for "Board and Drills".
    win_gerber(QWidget* parent, Qt::WindowFlags flags, quint8 board_and_drills);

    quint8 board_and_drills;
};
