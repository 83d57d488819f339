// The print dialog of the current drawing document: printing on paper, or
// export to a PDF file.  For now it only opens; printing comes later.
#pragma once

#include <QDialog>

class win_print : public QDialog {
    Q_OBJECT
public:
    // pdf_mode false for "&Print...", true for "Print to PDF".
    win_print(QWidget* parent, Qt::WindowFlags flags, bool pdf_mode);

    bool pdf_mode;
};
