// The "Drill" writer of the board: one drill file per copper layer pair.
// For now it only opens.
#pragma once

#include <QDialog>

class win_drill : public QDialog {
    Q_OBJECT
public:
    win_drill(QWidget* parent, Qt::WindowFlags flags);
};
