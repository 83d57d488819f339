// Putting the current drawing document on one sheet of paper: the program's
// two printers, the fit of a sheet's page to the paper, the names of paper
// sizes, the transformation from scene units to printer pixels and the
// rendering itself.  The print dialog (win_print) and the PDF page setup
// (win_pdf_print_dialog) only gather the choices and call these.
#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>

#include <functional>

class QPrinter;
class myGraphicsScene;
class myGraphicsView;

// The printer of "Print..." and the one of "Print to PDF": made on first use
// in high-resolution mode and kept for the rest of the run, so that the
// printer, paper and orientation chosen in one dialog are still set in the
// next.  Null until first used.
extern QPrinter* print_printer;
extern QPrinter* pdf_printer;

namespace print_page {

// The printer of the destination, made if need be and set up as a dialog
// finds it: the platform's native output, and for PDF full page and PDF
// output.
QPrinter* printer_for(bool pdf_mode);

// The whole paper in printer pixels at the printer's current resolution
// (the orientation applied).
QRect paper_pixels(const QPrinter* printer);

// The scale that fits a page of page_width x page_height internal units to
// the paper (printer pixels at the given resolution), the paper taken turned
// a quarter when its orientation differs from the page's.
double fit_scale(int page_width, int page_height, int x_dpi, int y_dpi, QSize paper);
// "97%" for 0.97.
QString percent_text(double scale);

// The last page_size_table row whose printer code is the paper's (a custom
// paper reads "Custom (inch)"), -1 when none is.
int paper_row(QPageSize::PageSizeId paper);
// "Destination format: " and the name of that row (nothing after it for none).
QString destination_format_text(QPageSize::PageSizeId paper);

// The name of a page_size_table row, empty for a number outside the table.
QString row_name(int row);

// Centre of all objects of the scene: the midpoint of the union of their
// rectangles, halved toward zero; (0, 0) for a scene without objects.
QPoint drawing_centre(const myGraphicsScene* scene);

// What the transformation of a print depends on.
struct placement {
    QRect paper;  // printer pixels
    int x_dpi = 0;
    int y_dpi = 0;
    double scale = 1.0;     // fit scale of a sheet; 1, 2 or 0.5 on a board
    bool fit_page = false;  // a sheet of a project: its page, centred on the origin
    QPoint centre;          // drawing_centre of the other documents
    QPoint offset;          // board offset in internal units
};

// Scene units to printer pixels: the paper centre plus (fx, fy) times the
// scaled point, where a drawing that is not a project sheet is moved so that
// its centre lies offset (scaled) away from the paper centre.
QTransform print_transform(const placement& p);

// Full page, and for a project sheet the orientation of its page (landscape
// when the page is at least as wide as high); other documents keep the
// printer's orientation.
void prepare_page(QPrinter* printer, const myGraphicsView* view, int file_type);

// Sets the output file of a PDF (1200 dpi), or 300 dpi for a printer.
void set_destination(QPrinter* printer, bool pdf_mode, const QString& pdf_path);

// The placement of the current document on the printer's paper as it is
// now set: a project sheet's page at its fit scale, any other drawing
// centred, a board's moved by the offset.
placement current_placement(const QPrinter* printer, double scale, QPoint offset);

// Draws the current document on the printer through the transformation:
// as vector graphics on a PDF, through a 300-dpi image on a printer.  Colour
// mode 'C' colour, 'G' grayscale, 'B' every colour black on white paper; the
// live colours and the view's transformation are the same afterwards,
// whatever the outcome.  False when the printer could not be opened or
// reports an error at the end (nothing has then been printed or written).
bool render(QPrinter* printer, bool pdf_mode, char colour_mode, const QTransform& matrix);

// Whether the bytes hold a whole PDF as the toolkit's PDF engine writes it:
// the cross-reference table stands at the offset the last "startxref" gives,
// holds the entries its header announces, every object it lists starts where
// it says, and the trailer and "%%EOF" follow it.
bool pdf_complete(const QByteArray& pdf);

// A PDF printed at path without ever leaving a half-written file there.  The
// PDF engine does not learn of a failed write (a full disk gives a cut file
// and no error), so paint prints onto the printer with a scratch file of the
// system's temporary folder as its output; the scratch file is read back,
// must be a complete PDF, and only then replaces the file at path through the
// checked save.  The printer's output file is path again afterwards.  False,
// with any old file at path untouched, when paint returned false or any step
// failed.
bool write_pdf(QPrinter* printer, const QString& path, const std::function<bool(QPrinter*)>& paint);

// The whole print once the printer is turned and the destination chosen:
// the destination set, the document placed and rendered (a PDF through
// write_pdf).  False when it could not be printed or written.
bool print_current_document(QPrinter* printer, bool pdf_mode, const QString& pdf_path, double scale,
                            char colour_mode, QPoint offset);

// The PDF page setup: the row its size entry starts with for the printer's
// paper (the last matching row; without one the custom row of the paper's
// unit) and the paper's width and height in internal units as the row's unit
// gives them (whole millimetres times 3937, or inches times 100000).
int setup_row(const QPageLayout& layout);
QSize setup_size(const QPageLayout& layout, int row);
// The paper of a row of the page setup: the row's own paper, or for the two
// custom rows the typed width and height in the row's unit.
QPageSize setup_paper(int row, int width, int height);

}  // namespace print_page
