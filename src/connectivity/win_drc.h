// The design-rule dialog of the three copper clearances.  Mode 0 edits the
// realtime design-rule settings ("Realtime DRC"), mode 1 runs a one-time
// insulation check of the board ("Insulation Check").  For now it only
// opens.
#pragma once

#include <QDialog>

class win_drc : public QDialog {
    Q_OBJECT
public:
    win_drc(QWidget* parent, Qt::WindowFlags flags, quint8 drc_mode);

    quint8 mode;
};
