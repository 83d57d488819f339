/*
 * Puts a chosen or typed footprint path through its checks before it can become a device's link.
 * The folder button goes through change_footprint to choose_footprint, which reads the file with
 * the shared preview loader and compares its pads with the symbol. A path typed by hand meets
 * clean_footprint_path only when accept runs, and that tests where the path leads, not the pads.
 * Both routes ask file_format::library_file_path about the same pff_directory.
 */
#include "dialogs/win_devices_edit.h"

#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/win_add_component.h"
#include "fileio/format.h"
#include "fileio/library_preview.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "model/records.h"
#include "model/tables.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

// Each failing step returns early and link is written only at the very end, so after a false
// result the caller's text is as it was.
bool choose_footprint(QWidget* parent, const QString& current, int load_type,
                      const component_data* symbol, QString& link)
{
    win_add_component browser(parent, modal_dialog_flags, true);
    browser.select_footprint_item(current);
    if (prompt::exec_dialog(&browser) != QDialog::Accepted)
        return false;
    const QString chosen = browser.chosen_link();
    QString path;
    if (!file_format::library_file_path(pff_directory, chosen, path)) {
        prompt::message_box(
            nullptr, QMessageBox::Warning, QObject::tr("Warning"),
            QObject::tr("The footprint %1 is not in the footprint library.").arg(chosen));
        return false;
    }
    // A file that cannot be read keeps the old link; the reader has said why.
    if (preview_loader == nullptr || !preview_loader->load(path, load_type, false))
        return false;
    // This is a reference into the loader's own view, not a copy, so it has to be used before
    // another file is loaded there.
    const QList<component_data*>& read = preview_loader->library_preview_view->components;
    // Only the first component of the file is tested. The order of the conditions matters: first()
    // must not run on an empty list, nor the fit test on a null symbol, which is refused like a
    // misfit.
    if (read.isEmpty() || symbol == nullptr || !footprint_fits_symbol(symbol, read.first())) {
        prompt::message_box(nullptr, QMessageBox::Warning, QObject::tr("Warning"),
                            QObject::tr("Wrong footprint: pad numbers incompatible."));
        return false;
    }
    link = chosen;
    return true;
}

bool clean_footprint_path(const QString& typed, QString& cleaned)
{
    // Emptied first, so a false result never leaves an older text in cleaned.
    cleaned.clear();
    if (typed.isEmpty())
        return true;
    QString joined;
    // The joined path serves the test alone; the result stays relative to the library.
    if (!file_format::library_file_path(pff_directory, typed, joined)) {
        prompt::message_box(
            nullptr, QMessageBox::Warning, QObject::tr("Warning"),
            QObject::tr("The footprint %1 is not in the footprint library.").arg(typed));
        return false;
    }
    cleaned = QDir::cleanPath(typed);
    return true;
}

win_devices_edit::win_devices_edit(QWidget* parent, Qt::WindowFlags flags, int row,
                                   const QString& device, const QString& footprint)
    : QDialog(parent, flags)
{
    QGridLayout* fields = new_editor_fields(this);
    device_edit = new QLineEdit;
    device_edit->setValidator(new QRegularExpressionValidator(pattern_net_name, device_edit));
    footprint_edit = new QLineEdit;
    footprint_edit->setValidator(new QRegularExpressionValidator(pattern_net_name, footprint_edit));
    // For a new entry the passed texts are ignored, whatever they hold.
    if (row >= 0) {
        device_edit->setText(device);
        footprint_edit->setText(footprint);
    }
    auto* folder = new QToolButton;
    folder->setIcon(QIcon(":/Resources/folder.png"));
    folder->setAutoRaise(true);
    folder->setCheckable(false);
    connect(folder, &QToolButton::clicked, this, &win_devices_edit::change_footprint);
    fields->addWidget(new QLabel(tr("Device")), 0, 0);
    fields->addWidget(device_edit, 1, 0);
    fields->addWidget(new QLabel(tr("Footprint")), 0, 1);
    fields->addWidget(footprint_edit, 1, 1);
    fields->addWidget(folder, 1, 2);
    fields->setRowStretch(2, 1);
    add_dialog_buttons(this, true);
}

void win_devices_edit::change_footprint()
{
    // A symbol set by the caller wins over the view's component. With neither, tested stays null
    // and choose_footprint refuses the file.
    const component_data* tested = symbol;
    if (tested == nullptr && current_view != nullptr)
        tested = current_view->edited_component;
    QString link;
    // The footprint's pads are read as members of its component.
    if (choose_footprint(this, footprint_edit->text(), file_format::project_file, tested, link))
        footprint_edit->setText(link);
}

void win_devices_edit::accept()
{
    // A path typed by hand is judged as the footprint library would be
    // joined to it.
    QString cleaned;
    // On a refusal the dialog stays open with the typed text untouched. Otherwise the cleaned text
    // goes back into the field, because the field itself is what the caller reads.
    if (!clean_footprint_path(footprint_edit->text(), cleaned))
        return;
    footprint_edit->setText(cleaned);
    QDialog::accept();
}
