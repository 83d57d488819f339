// The modeless "Style" window of the current text document's editor (font
// family, size, bold, italic, underline, alignment).  The main window keeps
// at most one instance in style_dialog and deletes it at every document
// switch.
#pragma once

#include <QDialog>

class win_style : public QDialog {
    Q_OBJECT
public:
    win_style(QWidget* parent, Qt::WindowFlags flags);
};
