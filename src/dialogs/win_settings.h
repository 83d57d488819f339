// The modal settings dialog.  Its mode picks what it edits: 0 the stored
// defaults for new documents (all pages), 1 schematic drawing style,
// 2 artistic grid, 3 schematic colours, 4 schematic workspace, 5 board
// drawing style, 6 board grid, 7 board colours, 8 board workspace.  The
// caller reads nothing back.
#pragma once

#include <QDialog>

class win_settings : public QDialog {
    Q_OBJECT
public:
    win_settings(QWidget* parent, Qt::WindowFlags flags, int settings_dialog_mode);

    int mode;
};
