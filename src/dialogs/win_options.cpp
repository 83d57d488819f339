#include "dialogs/win_options.h"

#include "dialogs/dialog_buttons.h"
#include "mainwindow/program.h"

#include <QDir>
#include <QSettings>

win_options::win_options(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), projects_directory(prj_directory), language(interface_language),
      y_axis_is_up(y_axis_up)
{
    setWindowTitle(tr("Options"));
    setModal(true);
    add_dialog_buttons(this, true);
}

void win_options::accept()
{
    prj_directory = QDir::toNativeSeparators(projects_directory);
    interface_language = language;
    y_axis_up = y_axis_is_up;
    if (settings_store != nullptr) {
        settings_store->setValue("directory_prj", prj_directory);
        settings_store->setValue("environment_language", interface_language);
        settings_store->setValue("y_axis_is_up", y_axis_up);
    }
    QDialog::accept();
}
