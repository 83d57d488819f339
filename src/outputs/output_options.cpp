/*
 * Supplies the parts an output dialog is put together from and the steps around writing its file.
 * The builder hands the two line edits back through the fields struct, and the check for empty
 * entries reads them there, so building has to come first. The suggested directory and root name
 * derive from the path of the open file, which is shared state held elsewhere. Questions and
 * warnings go through one message box function, and the bool results tell the caller whether to go
 * on.
 */
#include "outputs/output_options.h"

#include "dialogs/dialog_buttons.h"
#include "fileio/checked_save.h"
#include "mainwindow/file_dialogs.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// A row indented by 30 pixels.
QHBoxLayout* indented_row()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(30);
    return row;
}

}  // namespace

// Only the part after the last dot goes: board.v2.pcb gives board.v2.
QString open_file_root_name() { return QFileInfo(current_file_path).completeBaseName(); }

QString output_start_directory()
{
    if (current_file_path.isEmpty())
        return prj_directory;
    return QDir::toNativeSeparators(QFileInfo(current_file_path).path());
}

QGroupBox* build_output_options(QDialog* owner, const QString& name_label, const QString& name,
                                output_fields& fields)
{
    // The group is made without a parent, so the caller must place it in a layout or own it. The
    // widgets added below become its children through grid.
    auto* group = new QGroupBox(QDialog::tr("Options"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(name_label), 0, 0);

    QHBoxLayout* name_row = indented_row();
    fields.name_edit = new QLineEdit(name);
    name_row->addWidget(fields.name_edit);
    grid->addLayout(name_row, 1, 0);

    grid->addItem(new QSpacerItem(20, 20), 2, 0);
    grid->addWidget(new QLabel(QDialog::tr("Enter Directory Path:")), 3, 0);

    QHBoxLayout* directory_row = indented_row();
    fields.directory_edit = new QLineEdit(output_start_directory());
    directory_row->addWidget(fields.directory_edit);
    auto* folder = new QToolButton;
    folder->setIcon(QIcon(":/Resources/folder.png"));
    folder->setAutoRaise(true);
    folder->setCheckable(false);
    directory_row->addWidget(folder);
    grid->addLayout(directory_row, 4, 0);
    grid->setRowStretch(4, 1);

    // The lambda runs long after this call, so it copies the pointer; a captured reference to
    // fields could outlive the caller's struct.
    QLineEdit* directory_edit = fields.directory_edit;
    // With owner as the context object, the connection ends when the dialog is destroyed.
    QObject::connect(folder, &QToolButton::clicked, owner,
                     [owner, directory_edit] { choose_output_directory(owner, directory_edit); });
    return group;
}

void choose_output_directory(QWidget* parent, QLineEdit* directory_edit)
{
    const QString chosen =
        choose_directory(parent, QDialog::tr("Choose Directory Path"), directory_edit->text());
    // An empty result leaves the typed directory as it was.
    if (!chosen.isEmpty())
        directory_edit->setText(chosen);
}

QHBoxLayout* build_ok_cancel_row(QDialog* owner)
{
    QHBoxLayout* row = new_button_row();
    QPushButton* ok = add_row_button(row, QDialog::tr("Ok"));
    ok->setAutoDefault(true);
    QPushButton* cancel = add_row_button(row, QDialog::tr("Cancel"));
    cancel->setAutoDefault(false);
    // Both slots are virtual, so a dialog that overrides accept has its own version run by this
    // button.
    QObject::connect(ok, &QPushButton::clicked, owner, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, owner, &QDialog::reject);
    return row;
}

bool output_fields_filled(QWidget* parent, const output_fields& fields)
{
    QString missing;
    // One message at a time, the name first. Both pointers must already be set, as they are read
    // without a test.
    if (fields.name_edit->text().isEmpty())
        missing = QDialog::tr("Enter a file name.");
    else if (fields.directory_edit->text().isEmpty())
        missing = QDialog::tr("Enter a directory path.");
    if (missing.isEmpty())
        return true;
    prompt::message_box(parent, QMessageBox::Warning, "Tarnix", missing);
    return false;
}

bool confirm_output(QWidget* parent, const QString& text)
{
    const int answer = prompt::message_box(parent, QMessageBox::Warning, "Tarnix", text,
                                           {QDialog::tr("&Yes"), QDialog::tr("&No")}, 0);
    // 1 is the place of "&No" in the list, counted from 0; every other answer returns true.
    return answer != 1;
}

bool write_output_file(const QString& path, const QByteArray& bytes)
{
    // The result is the reason for a failure, so an empty string means the bytes were written.
    const QString reason = checked_save::write_bytes(path, bytes);
    if (reason.isEmpty())
        return true;
    // Path and reason go into a single arg call, so a "%2" within the path is not taken for a
    // placeholder.
    prompt::message_box(main_window, QMessageBox::Warning, "Tarnix",
                        QDialog::tr("Cannot write file %1:\n%2").arg(path, reason));
    return false;
}
