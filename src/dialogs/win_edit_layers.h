// The modal "Layers" dialog: the current layer and the shown layers of the
// current view.
#pragma once

#include <QDialog>

class win_edit_layers : public QDialog {
    Q_OBJECT
public:
    win_edit_layers(QWidget* parent, Qt::WindowFlags flags);
};
