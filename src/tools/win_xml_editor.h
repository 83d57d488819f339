// The raw XML editor of project, symbol and footprint files.  For now it
// only opens.
#pragma once

#include <QDialog>

class win_xml_editor : public QDialog {
    Q_OBJECT
public:
    win_xml_editor(QWidget* parent, Qt::WindowFlags flags);
};
