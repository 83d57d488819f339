// The modal "Layers" dialog: the current layer and the shown layers of the
// current view, switched at once in its layer table.  "Ok" alone, since
// every change is already made; "Ok" also refreshes the main window's
// layer-dependent tools.
#pragma once

#include <QDialog>

class My_Layers;
class QHBoxLayout;

class win_edit_layers : public QDialog {
    Q_OBJECT
public:
    win_edit_layers(QWidget* parent, Qt::WindowFlags flags);

    My_Layers* table = nullptr;

public slots:
    void accept() override;

private:
    QHBoxLayout* build_buttons();
};
