// The "Length Unit Converter".  For now it only opens.
#pragma once

#include <QDialog>

class win_converter : public QDialog {
    Q_OBJECT
public:
    win_converter(QWidget* parent, Qt::WindowFlags flags);
};
