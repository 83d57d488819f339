// The print dialog of the current drawing document, for paper or for a PDF
// file, and the small page setup that stands in for the printer dialog when
// the destination is a PDF file.
//
// A project sheet prints its page scaled to fit the paper; a board, a
// footprint file or a symbol file prints its objects centred on the paper,
// a board at 1:1, 2:1 or 1:2 and shifted by the offset.  The work itself is
// in print_page; the dialog gathers the choices.
#pragma once

#include <QDialog>

class My_Layers;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPrinter;
class QPushButton;
class QRadioButton;
class layout_length;
class layout_size;

class win_print : public QDialog {
    Q_OBJECT
public:
    // pdf_mode false for "&Print...", true for "Print to PDF".
    win_print(QWidget* parent, Qt::WindowFlags flags, bool pdf_mode);

    bool pdf_mode;
    // print_printer or pdf_printer.
    QPrinter* printer;
    // Which board layers print (board views only).
    My_Layers* layer_table = nullptr;
    // The printer's name, or the PDF picture.
    QLabel* printer_label = nullptr;
    // Sheets only: the page's format and the scale that fits it.
    QLabel* page_format_label = nullptr;
    QLabel* percent_label = nullptr;
    QLabel* destination_label = nullptr;
    QPushButton* setup_button = nullptr;
    // The fit scale on sheets; 1, 2 or 0.5 on boards.
    double print_scale = 1.0;
    // Boards only: 1:1, 2:1, 1:2, and the offset of the drawing.
    QRadioButton* scale_buttons[3] = {};
    layout_length* offset_x = nullptr;
    layout_length* offset_y = nullptr;
    // 'C' colour, 'G' grayscale, 'B' every colour black.
    char colour_mode = 'B';
    QRadioButton* colour_buttons[3] = {};

public slots:
    // "Print Setup": the printer dialog, or the PDF page setup.
    void printer_dialog();
    void change_pcb_scale(bool);
    void change_colormode(bool);

public:
    // Prints; stays open when an offset is invalid, the PDF file dialog is
    // cancelled or the print fails.
    void accept() override;

private:
    bool board() const;
    QLayout* build_layout();
    void fit_scale();
    void destination_format_text();
};

class win_pdf_print_dialog : public QDialog {
    Q_OBJECT
public:
    win_pdf_print_dialog(QPrinter* printer, QWidget* parent, Qt::WindowFlags flags);

    // Gives the printer the chosen paper and orientation.
    void accept() override;

    QPrinter* printer;
    layout_size* size_entry = nullptr;

private:
    QHBoxLayout* build_buttons();
};
