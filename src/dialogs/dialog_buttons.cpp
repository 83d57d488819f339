#include "dialogs/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QVBoxLayout>

void add_dialog_buttons(QDialog* dialog, bool with_ok)
{
    auto* buttons = new QDialogButtonBox(
        with_ok ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close,
        dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        grid->addWidget(buttons, grid->rowCount(), 0, 1, -1);
    } else if (auto* box = qobject_cast<QBoxLayout*>(dialog->layout())) {
        box->addWidget(buttons);
    } else {
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(buttons);
    }
}
