/*
 * Wraps a My_Layers table in a dialog whose single button leads to accept, where the main window's
 * tools are updated just before the dialog closes.
 */
#include "dialogs/win_edit_layers.h"

#include "dialogs/dialog_buttons.h"
#include "dialogs/my_layers.h"
#include "model/program.h"
#include "mainwindow/win_main.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

win_edit_layers::win_edit_layers(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Layers"));
    setModal(true);

    table = new My_Layers();
    // The mode is set before the table is filled, and the height is fitted last, once the filling
    // is done.
    table->layer_table_mode = 'V';
    table->fill_layer_table();
    table->apply_height_rule();

    auto* grid = outer_layout(new QGridLayout(this));
    grid->addWidget(table, 0, 0);
    grid->addLayout(build_buttons(), 1, 0, 1, -1);
}

QHBoxLayout* win_edit_layers::build_buttons()
{
    QHBoxLayout* row = new_button_row();
    QPushButton* ok = add_row_button(row, tr("Ok"));
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &win_edit_layers::accept);
    return row;
}

void win_edit_layers::accept()
{
    // Without a main window the dialog still closes as accepted.
    if (main_window != nullptr)
        main_window->update_layer_tools();
    QDialog::accept();
}
