/*
 * Lists the parts of the open project's sheets in a table and exports that list to a file or the
 * clipboard. The table itself holds the data: load_bom fills it from bom::rows, and both exports
 * read it back through bom_text, so they carry the rows in the order the user has sorted them. The
 * constructor has to create the buttons before the first load_bom, which reads the check box to
 * choose between grouped and single rows. Toggling that box later runs load_bom again and replaces
 * the whole table.
 */
#include "outputs/win_bill_of_materials.h"

#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "outputs/bom.h"
#include "outputs/output_options.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

win_bill_of_materials::win_bill_of_materials(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowTitle(tr("Bill of Materials"));
    setModal(true);
    auto* grid = outer_layout(new QGridLayout(this));

    const QScreen* screen = QGuiApplication::primaryScreen();
    table.setFixedWidth(screen != nullptr ? screen->geometry().width() / 2 : 640);
    table.setFixedHeight(600);
    table.setSelectionMode(QAbstractItemView::NoSelection);
    table.setFocusPolicy(Qt::NoFocus);
    table.setIconSize(QSize(24, 22));
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorted by the first column until the user clicks another header.
    table.setColumnCount(3);
    table.horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    grid->addWidget(&table, 0, 0);
    grid->addLayout(build_buttons(), 1, 0);
    load_bom();
}

QHBoxLayout* win_bill_of_materials::build_buttons()
{
    QHBoxLayout* row = new_button_row();
    group_by_value = new QCheckBox(tr("Group by Value"));
    // Set before the signal is connected below, so it does not start a load; the constructor calls
    // load_bom itself once the buttons exist.
    group_by_value->setChecked(true);
    // The check box goes before the row's stretch.
    row->insertWidget(0, group_by_value);
    QPushButton* save = add_row_button(row, tr("Save"));
    save->setAutoDefault(true);
    QPushButton* copy = add_row_button(row, tr("Copy to Clipboard"));
    copy->setAutoDefault(false);
    QPushButton* cancel = add_row_button(row, tr("Cancel"));
    cancel->setAutoDefault(false);
    connect(group_by_value, &QCheckBox::stateChanged, this, &win_bill_of_materials::load_bom);
    connect(save, &QPushButton::clicked, this, &win_bill_of_materials::save_as_csv);
    connect(copy, &QPushButton::clicked, this, &win_bill_of_materials::copy_to_clipboard);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

QList<myGraphicsView*> win_bill_of_materials::sheets_in_tab_order()
{
    QList<myGraphicsView*> sheets;
    if (file_type != file_types::project || main_window == nullptr
        || main_window->document_tabs == nullptr)
        return sheets;
    QTabWidget* tabs = main_window->document_tabs;
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        // The static cast below depends on this test, which lets through the schematic tabs and
        // skips other kinds.
        if (main_window->document_kind(page) == doc_kinds::schematic)
            sheets.append(static_cast<myGraphicsView*>(page));
    }
    return sheets;
}

void win_bill_of_materials::load_bom()
{
    const bool grouped = group_by_value->isChecked();
    // With sorting on, setItem could move a row as soon as its sorted cell is filled, and the
    // remaining cells would land in a different row.
    table.setSortingEnabled(false);
    table.clear();
    table.setColumnCount(3);
    table.setRowCount(0);

    const int w = table.width();
    // With a table 960 pixels wide, the first two columns get 120 and 240 when grouped, 240 and
    // 420 otherwise; the last one stretches over what is left.
    table.setColumnWidth(0, grouped ? w / 8 : w / 4);
    table.setColumnWidth(1, grouped ? w / 4 : 7 * w / 16);
    table.horizontalHeader()->setStretchLastSection(true);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.setHorizontalHeaderLabels(grouped
                                        ? QStringList{tr("Quantity"), tr("Ident"), tr("Value")}
                                        : QStringList{tr("Ident"), tr("Value"), tr("Document")});

    const QList<QStringList> rows = bom::rows(sheets_in_tab_order(), grouped);
    table.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 3; ++c)
            table.setItem(r, c, new QTableWidgetItem(rows[r][c]));
    }
    // Turning sorting on also sorts at once, by the column and direction of the header's
    // indicator.
    table.setSortingEnabled(true);
}

void win_bill_of_materials::bom_text()
{
    QList<QStringList> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        // A cell without an item becomes empty text, so each row passed to bom::text has three
        // cells.
        for (int c = 0; c < 3; ++c)
            cells << (table.item(r, c) != nullptr ? table.item(r, c)->text() : QString());
        rows.append(cells);
    }
    text = bom::text(rows);
}

void win_bill_of_materials::copy_to_clipboard()
{
    bom_text();
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void win_bill_of_materials::save_as_csv()
{
    // A document that has no file yet starts the dialog in the project directory.
    const QString directory =
        current_file_path.isEmpty() ? prj_directory : QFileInfo(current_file_path).path();
    prompt::file_request request;
    request.kind = prompt::file_request::save_file;
    request.title = tr("Save As CSV file");
    request.start = directory + "/bom.txt";
    request.filter = tr("CSV file (*.txt)");
    QString path = prompt::file_dialog(this, request);
    if (path.isEmpty())
        return;
    // A typed "parts" becomes "parts.txt", while a name with a suffix, such as "parts.csv", is
    // kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += ".txt";
    bom_text();
    // Bytes as they are: every row keeps its CR LF on every platform.
    write_output_file(path, text.toUtf8());
}
