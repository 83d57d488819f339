/*
 * Lays out the print dialog and its PDF page setup, and turns the choices made there into one
 * print_page call. The constructor splits on board(): a board gets scale buttons, offsets and a
 * layer table, another view gets a column of labels with a fitted scale. The toggle slots keep
 * print_scale and colour_mode current, so accept only has to read members. Paper settings live in
 * the QPrinter object: the setup dialogs write them, and destination_format_text and fit_scale
 * read them back, so on a sheet both must run again after an accepted setup.
 */
#include "outputs/win_print.h"

#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/layout_length.h"
#include "dialogs/layout_size.h"
#include "dialogs/my_layers.h"
#include "model/documents.h"
#include "mainwindow/file_dialogs.h"
#include "model/prompt.h"
#include "model/tables.h"
#include "outputs/print_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Offsets of up to ten inches either way.
constexpr int offset_limit = 1000000;

// The index of the checked button of three, -1 for none.
int checked_of(QRadioButton* const (&buttons)[3])
{
    // The null test is needed because scale_buttons is filled on boards only; on a sheet its three
    // entries stay null.
    for (int i = 0; i < 3; ++i) {
        if (buttons[i] != nullptr && buttons[i]->isChecked())
            return i;
    }
    return -1;
}

QLabel* picture_label(const QString& resource)
{
    auto* label = new QLabel;
    label->setPixmap(QPixmap(resource));
    return label;
}

}  // namespace

// ---- win_print ------------------------------------------------------------

win_print::win_print(QWidget* parent, Qt::WindowFlags flags, bool pdf)
    : QDialog(parent, flags), pdf_mode(pdf), printer(print_page::printer_for(pdf))
{
    setWindowTitle(pdf_mode ? tr("Print to PDF") : tr("Print"));
    setModal(true);

    auto* grid = outer_layout(new QGridLayout(this));
    grid->addLayout(build_layout(), 0, 0);
    if (board()) {
        // Which layers print: the view's flags, switched at once.
        layer_table = new My_Layers;
        // Set ahead of the fill, so the table is filled with mode 'P' already in place.
        layer_table->layer_table_mode = 'P';
        layer_table->fill_layer_table();
        layer_table->apply_height_rule();
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(layer_table);
        column->addStretch();
        grid->addLayout(column, 0, 1);
    }
    add_dialog_buttons(this, true);

    // Both calls write to labels that build_layout creates, so they have to come after it.
    if (!board()) {
        destination_format_text();
        fit_scale();
    }
}

// With no open view this is false, so the sheet branches of the dialog also have to cope with a
// null current_view.
bool win_print::board() const { return current_view != nullptr && !current_view->is_schematic; }

QLayout* win_print::build_layout()
{
    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);

    // Printer
    auto* printer_group = new QGroupBox(tr("Printer"));
    auto* printer_grid = new QGridLayout(printer_group);
    printer_label =
        pdf_mode ? picture_label(":/Resources/pdf.png") : new QLabel(printer->printerName());
    printer_grid->addWidget(printer_label, 0, 0);
    destination_label = new QLabel;
    // On a board the destination label takes row 1 and moves the setup button to row 2. On a sheet
    // that label goes into the scale group and the button takes row 1.
    int row = 1;
    if (board())
        printer_grid->addWidget(destination_label, row++, 0);
    QHBoxLayout* setup_row = new_button_row();
    setup_button = add_row_button(setup_row, tr("Print Setup"));
    // Buttons in a QDialog are auto-default, so without this Enter could open the setup instead of
    // confirming the dialog.
    setup_button->setAutoDefault(false);
    connect(setup_button, &QPushButton::clicked, this, &win_print::printer_dialog);
    printer_grid->addLayout(setup_row, row, 0);
    body->addWidget(printer_group);

    body->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Scale
    auto* scale_group = new QGroupBox(tr("Scale"));
    if (board()) {
        auto* scales = new QVBoxLayout(scale_group);
        const QString texts[3] = {tr("1:1 - Real size"), tr("2:1 - Double size"),
                                  tr("1:2 - Half size")};
        for (int i = 0; i < 3; ++i) {
            scale_buttons[i] = new QRadioButton(texts[i]);
            scales->addWidget(scale_buttons[i]);
        }
        // Checked before the signals are connected, so change_pcb_scale does not run here; the
        // initial print_scale of 1.0 already matches this button.
        scale_buttons[0]->setChecked(true);
        // A change of choice makes two buttons emit toggled, the one left and the one taken. The
        // slot therefore ignores its argument and looks up the checked button.
        for (QRadioButton* button : scale_buttons)
            connect(button, &QRadioButton::toggled, this, &win_print::change_pcb_scale);
        body->addWidget(scale_group);

        // Offset, in the unit of the page's row (a board keeps the A4 page).
        auto* offset_group = new QGroupBox(tr("Offset"));
        auto* offsets = new QVBoxLayout(offset_group);
        offset_x = new layout_length(tr("x:"), 0, -offset_limit, offset_limit, false);
        offset_y = new layout_length(tr("y:"), 0, -offset_limit, offset_limit, false);
        const int unit = page_size_unit(current_view->page_size_index());
        offset_x->set_unit(unit);
        offset_y->set_unit(unit);
        offsets->addLayout(offset_x);
        offsets->addLayout(offset_y);
        body->addWidget(offset_group);
        body->addStretch();
    } else {
        auto* scale_grid = new QGridLayout(scale_group);
        // Without a view, row_name is given -1 in place of a page row.
        const int page_row = current_view != nullptr ? current_view->page_size_index() : -1;
        page_format_label = new QLabel(tr("Original format: ") + print_page::row_name(page_row));
        percent_label = new QLabel;
        // Stacked from top to bottom as original format, arrow, percentage, arrow, destination
        // format; the third and fifth are still empty here and get their text at the end of the
        // constructor.
        QWidget* items[5] = {page_format_label, picture_label(":/Resources/arrow_down.png"),
                             percent_label, picture_label(":/Resources/arrow_down.png"),
                             destination_label};
        for (int i = 0; i < 5; ++i)
            scale_grid->addWidget(items[i], i, 0, Qt::AlignHCenter);
        body->addWidget(scale_group);
    }

    // Color Mode
    auto* colour_group = new QGroupBox(tr("Color Mode"));
    auto* colours = new QVBoxLayout(colour_group);
    const QString texts[3] = {tr("Color"), tr("Grayscale"), tr("All colors as black")};
    for (int i = 0; i < 3; ++i) {
        colour_buttons[i] = new QRadioButton(texts[i]);
        colours->addWidget(colour_buttons[i]);
    }
    // Has to agree with the initial colour_mode 'B': the signals are connected afterwards, so a
    // different button here would not change the member.
    colour_buttons[2]->setChecked(true);
    for (QRadioButton* button : colour_buttons)
        connect(button, &QRadioButton::toggled, this, &win_print::change_colormode);
    body->addWidget(colour_group);
    return body;
}

// Derives print_scale from the view's page size, the printer's resolution on each axis and the
// pixel size of the paper, then shows the same value as a percentage. Without a view the scale
// keeps its value. For sheets only, since percent_label is null on a board.
void win_print::fit_scale()
{
    if (current_view == nullptr)
        return;
    print_scale = print_page::fit_scale(current_view->page_width, current_view->page_height,
                                        printer->logicalDpiX(), printer->logicalDpiY(),
                                        print_page::paper_pixels(printer).size());
    percent_label->setText(print_page::percent_text(print_scale));
}

void win_print::destination_format_text()
{
    const QPageSize::PageSizeId paper = printer->pageLayout().pageSize().id();
    destination_label->setText(print_page::destination_format_text(paper));
    // A negative row leaves the offset units as they were. board() is tested first because the
    // offset entries are null on a sheet.
    const int row = print_page::paper_row(paper);
    if (board() && row >= 0) {
        offset_x->set_unit(page_size_unit(row));
        offset_y->set_unit(page_size_unit(row));
    }
}

// Either dialog changes the same printer object, which is read back once the dialog is accepted. A
// cancelled dialog returns before a label, unit or scale is touched.
void win_print::printer_dialog()
{
    int result;
    if (pdf_mode) {
        win_pdf_print_dialog setup(printer, this, modal_dialog_flags);
        result = prompt::exec_dialog(&setup);
    } else {
        QPrintDialog setup(printer, this);
        result = prompt::exec_dialog(&setup);
    }
    if (result != QDialog::Accepted)
        return;
    // In PDF mode the label holds a picture, which setText would replace.
    if (!pdf_mode)
        printer_label->setText(printer->printerName());
    destination_format_text();
    if (!board())
        fit_scale();
}

// The scales follow the order of the button texts in build_layout, so the two arrays must change
// together. Choosing "1:2 - Half size" makes checked 2 and print_scale 0.5.
void win_print::change_pcb_scale(bool)
{
    static const double scales[3] = {1.0, 2.0, 0.5};
    const int checked = checked_of(scale_buttons);
    if (checked >= 0)
        print_scale = scales[checked];
}

// The letters follow the order of the colour buttons: choosing "Grayscale" gives checked 1 and the
// mode 'G'.
void win_print::change_colormode(bool)
{
    static const char modes[3] = {'C', 'G', 'B'};
    const int checked = checked_of(colour_buttons);
    if (checked >= 0)
        colour_mode = modes[checked];
}

void win_print::accept()
{
    // check_valid returns true for an entry that has to be refused, and a refused X ends the test
    // before Y is looked at. board() comes first because the offset entries exist on boards only.
    if (board() && (offset_x->check_valid(tr("X")) || offset_y->check_valid(tr("Y"))))
        return;
    if (current_view == nullptr)
        return;
    print_page::prepare_page(printer, current_view, file_type);
    QString path;
    if (pdf_mode) {
        path = save_pdf_dialog(this, QString());
        if (path.isEmpty())
            return;
    }
    // A sheet has no offset entries and passes (0, 0).
    const QPoint offset = board() ? QPoint(offset_x->value, offset_y->value) : QPoint();
    if (!print_page::print_current_document(printer, pdf_mode, path, print_scale, colour_mode,
                                            offset)) {
        prompt::message_box(this, QMessageBox::Warning, tr("Error"), tr("Print error."));
        return;
    }
    // Reached only after a print that reported success, so an accepted result means the document
    // was handed over.
    QDialog::accept();
}

// ---- win_pdf_print_dialog ---------------------------------------------------

win_pdf_print_dialog::win_pdf_print_dialog(QPrinter* printer_, QWidget* parent,
                                           Qt::WindowFlags flags)
    : QDialog(parent, flags), printer(printer_)
{
    setWindowTitle(tr("PDF Page Setup"));
    setModal(true);
    // The size entry starts from the printer's present layout, not from a fixed default.
    const QPageLayout layout = printer->pageLayout();
    const int row = print_page::setup_row(layout);
    const QSize size = print_page::setup_size(layout, row);
    size_entry = new layout_size(row, size.width(), size.height(), true);

    auto* grid = outer_layout(new QGridLayout(this));
    grid->addLayout(size_entry, 0, 0);
    grid->addLayout(build_buttons(), 1, 0);
}

QHBoxLayout* win_pdf_print_dialog::build_buttons()
{
    QHBoxLayout* row = new_button_row();
    QPushButton* ok = add_row_button(row, tr("Ok"));
    ok->setDefault(true);
    // accept is virtual, so this connection through the base class still runs the override below,
    // which stores the paper.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    return row;
}

void win_pdf_print_dialog::accept()
{
    const int width = size_entry->width_entry->value;
    const int height = size_entry->height_entry->value;
    printer->setPageSize(print_page::setup_paper(size_entry->page_index, width, height));
    // The orientation follows from the two lengths alone: 300 by 200 is landscape, 200 by 300
    // portrait, and a square counts as landscape.
    printer->setPageOrientation(width >= height ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}
