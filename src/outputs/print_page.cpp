/*
 * Prints the current document on one sheet, drawing straight into a PDF or handing a printer one
 * finished image. print_current_document leads through it: set_destination fixes the resolution,
 * current_placement reads paper size and dpi from the printer, print_transform turns them into a
 * matrix and render draws through it, for a PDF inside write_pdf. The order matters, since both
 * resolution and orientation decide how many pixels the paper has. Printers, colour tables, view
 * and scene are globals, so render restores the colours and the view's transformation after
 * drawing. The setup functions convert between table rows, paper sizes and internal units.
 */
#include "outputs/print_page.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "fileio/checked_save.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/tables.h"
#include "model/units.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>

QPrinter* print_printer = nullptr;
QPrinter* pdf_printer = nullptr;

namespace print_page {

namespace {

constexpr int mm_unit = 0;
constexpr int inch_unit = 1;
constexpr int custom_mm_row = 22;
constexpr int custom_inch_row = 23;
constexpr int printed_background_row = 4;
// Internal units per inch: one unit is 0.254 micrometres, and at 300 dpi a printer pixel covers
// about 333 units.
constexpr double units_per_inch = 100000.0;
constexpr int pdf_resolution = 1200;
constexpr int printer_resolution = 300;

bool valid_row(int row) { return row >= 0 && row < page_size_count; }

// Every layer colour black and the paper white, for as long as it lives.
class black_on_white {
public:
    black_on_white()
    {
        for (int i = 0; i < layer_count; ++i) {
            layers[i] = layer_table[i].colour;
            layer_table[i].colour = QColor(0, 0, 0);
        }
        for (int i = 0; i < workspace_colour_count; ++i) {
            workspace[i] = workspace_colour_table[i].colour;
            workspace_colour_table[i].colour = QColor(0, 0, 0);
        }
        // Comes after the loop, which has by then stored this row's real colour; set earlier, the
        // white would be saved in its place and then turned black.
        workspace_colour_table[printed_background_row].colour = QColor(255, 255, 255);
    }
    ~black_on_white()
    {
        for (int i = 0; i < layer_count; ++i)
            layer_table[i].colour = layers[i];
        for (int i = 0; i < workspace_colour_count; ++i)
            workspace_colour_table[i].colour = workspace[i];
    }
    black_on_white(const black_on_white&) = delete;
    black_on_white& operator=(const black_on_white&) = delete;

private:
    QColor layers[layer_count];
    QColor workspace[workspace_colour_count];
};

// The view's transformation, given back when it goes.
class kept_view_transform {
public:
    explicit kept_view_transform(myGraphicsView* view_) : view(view_)
    {
        if (view)
            saved = view->transform();
    }
    ~kept_view_transform()
    {
        if (view)
            view->setTransform(saved);
    }
    kept_view_transform(const kept_view_transform&) = delete;
    kept_view_transform& operator=(const kept_view_transform&) = delete;

private:
    myGraphicsView* view;
    QTransform saved;
};

bool printer_failed(const QPrinter* printer)
{
    return printer->printerState() == QPrinter::Error
           || printer->printerState() == QPrinter::Aborted;
}

bool render_vector(QPrinter* printer, const QTransform& matrix)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    current_scene->render_for_print(&painter, &matrix);
    painter.end();
    return !printer_failed(printer);
}

// A printer driver may rasterise a vector page poorly: the page goes to it
// as one image of its own resolution.
bool render_image(QPrinter* printer, const QTransform& matrix)
{
    // The image is finished before the printer is opened, so a failed allocation starts no print
    // job. Letter paper at 300 dpi takes 2550 x 3300 pixels of four bytes, about 34 MB.
    const QRect paper = paper_pixels(printer);
    QImage image(paper.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    image.fill(Qt::transparent);
    QPainter image_painter(&image);
    current_scene->render_for_print(&image_painter, &matrix);
    image_painter.end();

    QPainter painter;
    if (!painter.begin(printer))
        return false;
    // Image and page share one pixel grid, so nothing is scaled here. The point (0, 0) is the
    // corner of the paper in full page mode, which prepare_page turns on; without it, it would be
    // the corner of the printable area.
    painter.drawImage(QPoint(0, 0), image);
    painter.end();
    return !printer_failed(printer);
}

}  // namespace

QPrinter* printer_for(bool pdf_mode)
{
    QPrinter*& printer = pdf_mode ? pdf_printer : print_printer;
    if (printer == nullptr)
        printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::NativeFormat);
    if (pdf_mode) {
        printer->setFullPage(true);
        printer->setOutputFormat(QPrinter::PdfFormat);
    }
    return printer;
}

QRect paper_pixels(const QPrinter* printer)
{
    return printer->pageLayout().fullRectPixels(printer->resolution());
}

// Measures the page in printer pixels and takes the smaller of the two ratios to the paper, so
// that both sides fit. A page of 1000000 x 500000 units at 300 dpi is 3000 x 1500 pixels. On
// upright paper of 2400 x 3300 the sides are compared crosswise, 3300 / 3000 = 1.1 and 2400 / 1500
// = 1.6, and the result is 1.1.
double fit_scale(int page_width, int page_height, int x_dpi, int y_dpi, QSize paper)
{
    const double a = x_dpi * static_cast<double>(page_width) / units_per_inch;
    const double b = y_dpi * static_cast<double>(page_height) / units_per_inch;
    const double pw = paper.width();
    const double ph = paper.height();
    if (a <= 0.0 || b <= 0.0)
        return 1.0;
    double sx;
    double sy;
    if ((b >= a) == (ph >= pw)) {
        sx = pw / a;
        sy = ph / b;
    } else {
        sx = ph / a;
        sy = pw / b;
    }
    return sx < sy ? sx : sy;
}

QString percent_text(double scale) { return QString::number(round_to_int(scale * 100.0)) + "%"; }

int paper_row(QPageSize::PageSizeId paper)
{
    int found = -1;
    for (int row = 0; row < page_size_count; ++row) {
        if (page_size_table[row].printer_code == paper)
            found = row;
    }
    return found;
}

QString destination_format_text(QPageSize::PageSizeId paper)
{
    return QCoreApplication::translate("win_print", "Destination format: ")
           + row_name(paper_row(paper));
}

QString row_name(int row) { return valid_row(row) ? page_size_table[row].name : QString(); }

QPoint drawing_centre(const myGraphicsScene* scene)
{
    // united ignores a null rectangle, so starting with one does not pull the origin into the
    // result. With no objects right() and bottom() are -1, and integer division makes the centre
    // (0, 0).
    QRect all;
    for (const object_data* object : scene->objects())
        all = all.united(object_rect(object));
    return QPoint((all.left() + all.right()) / 2, (all.top() + all.bottom()) / 2);
}

QTransform print_transform(const placement& p)
{
    const double fx = p.x_dpi / units_per_inch;
    const double fy = p.y_dpi / units_per_inch;
    QTransform m;
    // The operation listed last applies first to a scene point.
    m.translate((p.paper.left() + p.paper.right()) / 2, (p.paper.top() + p.paper.bottom()) / 2);
    m.scale(fx, fy);
    const double k = p.scale;
    if (p.fit_page) {
        m.scale(k, k);
    } else {
        // Both moves are in scaled units, because scale(k, k) below is applied to the point before
        // them. With scale 2, centre (1000, 500) and offset (100, 0), the point (1000, 500)
        // becomes (2000, 1000), then (200, 0), and at 1200 dpi lands 2.4 pixels right of the paper
        // centre.
        m.translate(-round_half_up(k * p.centre.x()), -round_half_up(k * p.centre.y()));
        m.translate(round_half_up(k * p.offset.x()), round_half_up(k * p.offset.y()));
        m.scale(k, k);
    }
    return m;
}

void prepare_page(QPrinter* printer, const myGraphicsView* view, int type)
{
    printer->setFullPage(true);
    if (!view->is_schematic || type != file_types::project)
        return;
    // Turning the paper swaps the width and height that paper_pixels reports, so this has to
    // happen before the placement is worked out.
    printer->setPageOrientation(view->page_width >= view->page_height ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
}

void set_destination(QPrinter* printer, bool pdf_mode, const QString& pdf_path)
{
    if (pdf_mode) {
        printer->setOutputFileName(pdf_path);
        printer->setResolution(pdf_resolution);
    } else {
        printer->setResolution(printer_resolution);
    }
}

placement current_placement(const QPrinter* printer, double scale, QPoint offset)
{
    placement p;
    p.paper = paper_pixels(printer);
    p.x_dpi = printer->logicalDpiX();
    p.y_dpi = printer->logicalDpiY();
    p.scale = scale;
    p.fit_page = current_view->is_schematic && file_type == file_types::project;
    // A project sheet keeps the centre (0, 0), which print_transform does not read in that case,
    // and is spared the walk over all objects.
    if (!p.fit_page)
        p.centre = drawing_centre(current_scene);
    if (!current_view->is_schematic)
        p.offset = offset;
    return p;
}

namespace {

bool is_pdf_space(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Moves at past white space; then the decimal number there, -1 when none.
qint64 read_number(const QByteArray& pdf, qsizetype& at)
{
    while (at < pdf.size() && is_pdf_space(pdf.at(at)))
        ++at;
    const qsizetype start = at;
    qint64 value = 0;
    // Stops after 18 digits: the largest such number, 10^18 - 1, still fits a qint64, so damaged
    // input cannot overflow the value.
    while (at < pdf.size() && at - start < 18 && pdf.at(at) >= '0' && pdf.at(at) <= '9')
        value = value * 10 + (pdf.at(at++) - '0');
    return at > start ? value : -1;
}

}  // namespace

bool pdf_complete(const QByteArray& pdf)
{
    QByteArray end = pdf.right(64);
    while (!end.isEmpty() && is_pdf_space(end.back()))
        end.chop(1);
    if (!end.endsWith("%%EOF"))
        return false;
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return false;
    qsizetype at = startxref + 9;
    const qint64 table = read_number(pdf, at);
    if (table < 0 || table >= startxref || pdf.mid(table, 4) != "xref")
        return false;
    // Subsections of entries "oooooooooo ggggg n" + two end characters, 20
    // bytes each, until the trailer.
    at = table + 4;
    qint64 entries = 0;
    for (;;) {
        while (at < startxref && is_pdf_space(pdf.at(at)))
            ++at;
        if (pdf.mid(at, 7) == "trailer")
            break;
        // A header such as "0 12" announces twelve entries starting with object 0. Where no digits
        // stand, read_number gives -1, which also ends the loop on broken input.
        const qint64 first = read_number(pdf, at);
        const qint64 count = read_number(pdf, at);
        if (first < 0 || count < 0)
            return false;
        while (at < startxref && is_pdf_space(pdf.at(at)) && pdf.at(at) != '\n')
            ++at;
        if (at >= startxref || pdf.at(at) != '\n')
            return false;
        ++at;
        // Makes sure that all announced entries lie before startxref, so each has its full 20
        // bytes and at(17) below is in range. Dividing avoids the overflow that count * 20 could
        // cause with an 18-digit count.
        if (count > (startxref - at) / 20)
            return false;
        for (qint64 i = 0; i < count; ++i, at += 20) {
            const QByteArray entry = pdf.mid(at, 20);
            if (entry.at(17) != 'n')
                continue;  // a free entry
            // If the second entry of a subsection starting at 0 reads 0000000123, the bytes at
            // offset 123 must begin with "1 0 obj". An object of another generation than 0 does
            // not pass.
            const qint64 offset = entry.left(10).toLongLong();
            const QByteArray object = QByteArray::number(first + i) + " 0 obj";
            if (offset <= 0 || offset >= table || pdf.mid(offset, object.size()) != object)
                return false;
        }
        // One more than the highest object number listed so far, which is the value /Size has to
        // state at the end.
        entries = std::max(entries, first + count);
    }
    // The trailer: one dictionary naming the catalog and the table's size,
    // and nothing but white space up to "startxref".
    at += 7;
    while (at < startxref && is_pdf_space(pdf.at(at)))
        ++at;
    // When the trailer's dictionary is cut short, the last ">>" may belong to an object further
    // up; the comparison with at + 2 turns that down.
    const qsizetype close = pdf.lastIndexOf(">>", startxref);
    if (pdf.mid(at, 2) != "<<" || close < at + 2)
        return false;
    for (qsizetype i = close + 2; i < startxref; ++i)
        if (!is_pdf_space(pdf.at(i)))
            return false;
    const QByteArray trailer = pdf.mid(at, close + 2 - at);
    const qsizetype size_at = trailer.indexOf("/Size");
    if (size_at < 0 || !trailer.contains("/Root"))
        return false;
    qsizetype size_end = size_at + 5;
    return read_number(trailer, size_end) == entries;
}

bool write_pdf(QPrinter* printer, const QString& path, const std::function<bool(QPrinter*)>& paint)
{
    // Its destructor deletes the folder with the scratch file in it, whichever return is taken.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString scratch_path = scratch.filePath(QStringLiteral("print.pdf"));
    printer->setOutputFileName(scratch_path);
    const bool painted = paint(printer);
    // Done before the result is looked at, so that the printer has its path back after a failure
    // too.
    printer->setOutputFileName(path);
    if (!painted)
        return false;
    QFile file(scratch_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pdf = file.readAll();
    if (file.error() != QFileDevice::NoError || !pdf_complete(pdf))
        return false;
    return checked_save::write_bytes(path, pdf).isEmpty();
}

bool print_current_document(QPrinter* printer, bool pdf_mode, const QString& pdf_path, double scale,
                            char colour_mode, QPoint offset)
{
    if (current_view == nullptr || current_scene == nullptr)
        return false;
    set_destination(printer, pdf_mode, pdf_path);
    const QTransform matrix = print_transform(current_placement(printer, scale, offset));
    if (!pdf_mode)
        return render(printer, pdf_mode, colour_mode, matrix);
    return write_pdf(printer, pdf_path, [&](QPrinter* target) {
        return render(target, pdf_mode, colour_mode, matrix);
    });
}

bool render(QPrinter* printer, bool pdf_mode, char colour_mode, const QTransform& matrix)
{
    if (current_scene == nullptr)
        return false;
    printer->setColorMode(colour_mode == 'C' ? QPrinter::Color : QPrinter::GrayScale);
    // Declared outside the if so that the black colours last until the drawing is over.
    std::unique_ptr<black_on_white> black;
    if (colour_mode == 'B')
        black = std::make_unique<black_on_white>();
    const kept_view_transform kept(current_view);
    return pdf_mode ? render_vector(printer, matrix) : render_image(printer, matrix);
}

int setup_row(const QPageLayout& layout)
{
    const int row = paper_row(layout.pageSize().id());
    if (row >= 0)
        return row;
    return layout.pageSize().definitionUnits() == QPageSize::Inch ? custom_inch_row : custom_mm_row;
}

QSize setup_size(const QPageLayout& layout, int row)
{
    if (page_size_unit(row) == inch_unit) {
        const QRectF inches = layout.fullRect(QPageLayout::Inch);
        return QSize(round_half_up(inches.width() * units_per_inch),
                     round_half_up(inches.height() * units_per_inch));
    }
    const QRectF mm = layout.fullRect(QPageLayout::Millimeter);
    const int per_mm = static_cast<int>(unit_table[mm_unit].factor);
    // Rounds to whole millimetres first and multiplies afterwards: A4 with 210 x 297 mm at 3937
    // units each gives 826770 x 1169289.
    return QSize(round_half_up(mm.width()) * per_mm, round_half_up(mm.height()) * per_mm);
}

QPageSize setup_paper(int row, int width, int height)
{
    if (!valid_row(row))
        row = custom_mm_row;
    const page_size_entry& entry = page_size_table[row];
    if (entry.printer_code != QPageSize::Custom)
        return QPageSize(entry.printer_code);
    // QPageSize describes the paper upright and leaves turning it to the page layout, so a typed
    // 1100000 x 850000 in the inch row becomes 8.5 x 11 inches.
    const int shorter = std::min(width, height);
    const int longer = std::max(width, height);
    if (entry.inch != 0)
        return QPageSize(QSizeF(shorter / units_per_inch, longer / units_per_inch),
                         QPageSize::Inch);
    const double per_mm = unit_table[mm_unit].factor;
    return QPageSize(QSizeF(shorter / per_mm, longer / per_mm), QPageSize::Millimeter);
}

}  // namespace print_page
