/*
 * Builds the shared parts of dialogs: captions, a button row wired to accept and reject, and
 * layouts with common spacing. Rows and widgets are created without a parent and get one when
 * their layout is installed in a dialog, so the caller must add a returned row to a layout.
 */
#include "dialogs/dialog_buttons.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QLabel* right_caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QHBoxLayout* new_button_row()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch comes before the buttons, so it takes the spare width on their left.
    row->addStretch();
    return row;
}

QPushButton* add_row_button(QHBoxLayout* row, const QString& text)
{
    auto* button = new QPushButton(text);
    row->addWidget(button);
    return button;
}

void add_ok_cancel(QHBoxLayout* row, QDialog* dialog)
{
    QPushButton* ok = add_row_button(row, QDialog::tr("Ok"));
    ok->setAutoDefault(true);
    ok->setDefault(true);
    QPushButton* cancel = add_row_button(row, QDialog::tr("Cancel"));
    // A focused auto-default button would take over the Enter key; with this off, Enter still
    // means Ok.
    cancel->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void add_dialog_buttons(QDialog* dialog, bool with_ok)
{
    QHBoxLayout* row = new_button_row();
    if (with_ok) {
        QPushButton* ok = add_row_button(row, QDialog::tr("Ok"));
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    }
    QPushButton* last = add_row_button(row, with_ok ? QDialog::tr("Cancel") : QDialog::tr("Close"));
    QObject::connect(last, &QPushButton::clicked, dialog, &QDialog::reject);

    // rowCount() is one past the last row: a grid with rows 0 to 2 gets the buttons in row 3,
    // across its columns. A dialog without a layout fails both casts and gets a vertical one.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addLayout(row, grid->rowCount(), 0, 1, -1);
    else if (auto* box = qobject_cast<QBoxLayout*>(dialog->layout()))
        box->addLayout(row);
    else
        (new QVBoxLayout(dialog))->addLayout(row);
}

void set_outer_spacing(QLayout* layout)
{
    layout->setSpacing(6);
    layout->setContentsMargins(8, 8, 8, 8);
}

QGridLayout* new_editor_fields(QDialog* dialog)
{
    dialog->setModal(true);
    auto* outer = outer_layout(new QGridLayout(dialog));
    auto* fields = new QGridLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(fields, 0, 0);
    return fields;
}
