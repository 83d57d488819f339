/*
 * Edits one pin and net pair and accepts it only when the pin number is at least 1, the net is not
 * blank and the number is not taken. The constructor fills the fields from an existing row, or
 * leaves them empty when row is negative. On accept, the first failed check shows a warning and
 * keeps the dialog open with the text as typed. The file type decides whether the pin can be
 * edited and where pin_is_free looks for drawn pins.
 */
#include "dialogs/win_ungated_pins_edit.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "fileio/format.h"
#include "model/records.h"
#include "model/tables.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

bool has_pin(const QList<object_data*>& objects, int pin)
{
    for (const object_data* object : objects) {
        if (object->type == object_type::pin && object->number == pin)
            return true;
    }
    return false;
}

}  // namespace

win_ungated_pins_edit::win_ungated_pins_edit(QWidget* parent, Qt::WindowFlags flags, int row,
                                             const QString& pin, const QString& net)
    : QDialog(parent, flags)
{
    QGridLayout* fields = new_editor_fields(this);
    pin_edit = new QLineEdit;
    pin_edit->setValidator(new QRegularExpressionValidator(pattern_number, pin_edit));
    net_edit = new QLineEdit;
    net_edit->setValidator(new QRegularExpressionValidator(pattern_net_name, net_edit));
    if (row >= 0) {
        pin_edit->setText(pin);
        net_edit->setText(net);
    }
    fields->addWidget(new QLabel(tr("Pin")), 0, 0);
    fields->addWidget(pin_edit, 1, 0);
    fields->addWidget(new QLabel(tr("Net")), 0, 1);
    fields->addWidget(net_edit, 1, 1);
    fields->setRowStretch(2, 1);
    if (file_type == file_format::project_file)
        pin_edit->setEnabled(false);
    add_dialog_buttons(this, true);
}

// Rows are compared as numbers, so "07" clashes with 7. In a project file only the first selected
// component is searched, otherwise the whole scene; without a component or scene, the other rows
// alone decide.
bool win_ungated_pins_edit::pin_is_free(int pin) const
{
    for (const QString& other : other_rows) {
        if (other.toInt() == pin)
            return false;
    }
    if (file_type == file_format::project_file) {
        if (current_view == nullptr || current_view->selected_components.isEmpty())
            return true;
        return !has_pin(current_view->selected_components.first()->objects, pin);
    }
    return current_scene == nullptr || !has_pin(current_scene->objects(), pin);
}

void win_ungated_pins_edit::accept()
{
    // toInt gives 0 for empty or overflowing text, so the test against 1 rejects both.
    const int pin = pin_edit->text().toInt();
    const QString net = net_edit->text().trimmed();
    QWidget* parent = main_window != nullptr ? static_cast<QWidget*>(main_window) : this;
    if (pin < 1) {
        prompt::message_box(parent, QMessageBox::Warning, "Tarnix", tr("Invalid Pin. Change it."));
        return;
    }
    if (net.isEmpty()) {
        prompt::message_box(parent, QMessageBox::Warning, "Tarnix", tr("Invalid Net. Change it."));
        return;
    }
    if (!pin_is_free(pin)) {
        prompt::message_box(parent, QMessageBox::Warning, "Tarnix",
                            tr("Duplicated Pin. Change it."));
        return;
    }
    QDialog::accept();
}
