// The glyph editor of the stroke font.  For now it only opens, on an
// untitled glyph.
#pragma once

#include <QDialog>

class win_char_editor : public QDialog {
    Q_OBJECT
public:
    win_char_editor(QWidget* parent, Qt::WindowFlags flags);
};
