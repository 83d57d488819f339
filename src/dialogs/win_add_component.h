// The modal library browser.  In add mode (footprint_mode 0) its title is the
// text of the "Insert Component" action.
#pragma once

#include <QDialog>

class win_add_component : public QDialog {
    Q_OBJECT
public:
    win_add_component(QWidget* parent, Qt::WindowFlags flags, int footprint_mode);

    int footprint_mode;
};
