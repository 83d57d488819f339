// The "Bill of Materials" of all sheets of the project.  For now it only
// opens.
#pragma once

#include <QDialog>

class win_bill_of_materials : public QDialog {
    Q_OBJECT
public:
    win_bill_of_materials(QWidget* parent, Qt::WindowFlags flags);
};
