/*
 * Shows a handful of global options for editing, next to library folders that can only be looked
 * at. The constructor fills the widgets from the globals, and choosing a projects folder changes
 * just the text of its field. accept() is the place where the widgets are read back, first into
 * the globals and then into the settings store, so leaving the dialog another way drops the edits.
 * The buttons of the fixed folders turn the global path into a file URL with folder_url() and hand
 * it to prompt::open_url().
 */
#include "dialogs/win_options.h"

#include "dialogs/dialog_buttons.h"
#include "mainwindow/file_dialogs.h"
#include "model/program.h"
#include "model/prompt.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

QUrl folder_url(const QString& directory) { return QUrl::fromLocalFile(directory); }

namespace {

// The icon name is appended to the ":/Resources/" prefix, so callers pass a bare file name:
// "folder.png" becomes ":/Resources/folder.png". The button has no parent until directory_row()
// puts it in a layout that ends up on a widget.
QToolButton* folder_button(const char* icon)
{
    auto* button = new QToolButton;
    button->setIcon(QIcon(QString(":/Resources/") + icon));
    button->setAutoRaise(true);
    button->setCheckable(false);
    return button;
}

// One directory row: a 30-pixel indent, the field and its button.
QHBoxLayout* directory_row(QLineEdit* field, QToolButton* button)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(30);
    row->addWidget(field);
    row->addWidget(button);
    return row;
}

// Disabled because these folders cannot be changed here. No member keeps the field, since accept()
// has nothing to read from it.
QLineEdit* fixed_directory_field(const QString& directory)
{
    auto* field = new QLineEdit(QDir::toNativeSeparators(directory));
    field->setEnabled(false);
    return field;
}

}  // namespace

win_options::win_options(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Options"));
    setModal(true);
    // primaryScreen() can be null, in which case the minimum width stays as it was. A screen 1920
    // pixels wide gives a dialog of at least 960.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setMinimumWidth(screen->geometry().width() / 2);

    prj_directory_edit = new QLineEdit(prj_directory);
    language_combo = new QComboBox;
    language_combo->addItem(tr("English"));
    // The match is exact and case-sensitive, so "english" would not select "English".
    language_combo->setCurrentIndex(
        language_combo->findText(interface_language, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // The global decides which button starts checked. Once both sit in axis_group they share a
    // parent, and Qt's auto-exclusivity then lets the user switch but not clear them, which is why
    // accept() needs to read up_radio alone.
    up_radio = new QRadioButton(tr("Up"));
    down_radio = new QRadioButton(tr("Down"));
    (y_axis_up ? up_radio : down_radio)->setChecked(true);
    tabs = new QTabWidget;
    tabs->setUsesScrollButtons(false);

    auto* grid = outer_layout(new QGridLayout(this));
    grid->addWidget(tabs, 1, 0);

    // "General": language and y direction.
    auto* general = new QWidget;
    auto* general_grid = new QGridLayout(general);
    auto* language_group = new QGroupBox(tr("Language"));
    auto* language_grid = new QGridLayout(language_group);
    language_grid->addWidget(new QLabel(tr("Change language:")), 0, 0);
    language_grid->addWidget(language_combo, 0, 1);
    language_grid->setColumnStretch(2, 1);
    auto* axis_group = new QGroupBox(tr("Y axis direction"));
    auto* axis_grid = new QGridLayout(axis_group);
    axis_grid->addWidget(up_radio, 0, 0);
    axis_grid->addWidget(down_radio, 1, 0);
    general_grid->addWidget(language_group, 0, 0);
    general_grid->addWidget(axis_group, 1, 0);
    // The empty row below the groups takes the spare height, so both groups stay at the top of the
    // page.
    general_grid->setRowStretch(2, 1);
    tabs->addTab(general, tr("General"));

    // "Directories": the projects folder (editable) and the three fixed ones.
    auto* directories = new QWidget;
    auto* dir_grid = new QGridLayout(directories);
    QToolButton* prj_button = folder_button("folder.png");
    QToolButton* ssf_button = folder_button("folder_explore.png");
    QToolButton* pff_button = folder_button("folder_explore.png");
    QToolButton* ivf_button = folder_button("folder_explore.png");
    dir_grid->addWidget(new QLabel(tr("Projects directory:")), 0, 0);
    dir_grid->addLayout(directory_row(prj_directory_edit, prj_button), 1, 0);
    dir_grid->addItem(new QSpacerItem(20, 20), 2, 0);
    dir_grid->addWidget(new QLabel(tr("Schematic symbols directory:")), 3, 0);
    dir_grid->addLayout(directory_row(fixed_directory_field(ssf_directory), ssf_button), 4, 0);
    dir_grid->addItem(new QSpacerItem(20, 20), 5, 0);
    dir_grid->addWidget(new QLabel(tr("PCB footprints directory:")), 6, 0);
    dir_grid->addLayout(directory_row(fixed_directory_field(pff_directory), pff_button), 7, 0);
    // Unlike the two fixed gaps above, this one expands. It absorbs the spare height and so keeps
    // the rows packed above it, with the font folder at the bottom.
    dir_grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 0);
    dir_grid->addWidget(new QLabel(tr("Internal Vector Font directory:")), 9, 0);
    dir_grid->addLayout(directory_row(fixed_directory_field(ivf_directory), ivf_button), 10, 0);
    tabs->addTab(directories, tr("Directories"));

    QHBoxLayout* row = new_button_row();
    add_ok_cancel(row, this);
    grid->addLayout(row, 2, 0);

    connect(prj_button, &QToolButton::clicked, this, &win_options::change_prj_directory);
    connect(ssf_button, &QToolButton::clicked, this, &win_options::change_ssf_directory);
    connect(pff_button, &QToolButton::clicked, this, &win_options::change_pff_directory);
    connect(ivf_button, &QToolButton::clicked, this, &win_options::change_ivf_directory);
}

// The search starts from what the field holds now, which may be an unsaved edit rather than
// prj_directory. An empty answer keeps the field's text.
void win_options::change_prj_directory()
{
    const QString chosen =
        choose_directory(this, tr("Choose Project Directory"), prj_directory_edit->text());
    if (!chosen.isEmpty())
        prj_directory_edit->setText(chosen);
}

// The path comes from the global, not from the disabled field, whose text has native separators.
void win_options::change_ssf_directory() { prompt::open_url(folder_url(ssf_directory)); }
void win_options::change_pff_directory() { prompt::open_url(folder_url(pff_directory)); }
void win_options::change_ivf_directory() { prompt::open_url(folder_url(ivf_directory)); }

// Stores the options and closes the dialog. The globals are set whether or not there is a settings
// store; without one, nothing is written to it. QDialog::accept() comes last, so a caller that
// sees the accepted result finds the new values in place. On Windows a typed "C:/work" is stored
// as "C:\work".
void win_options::accept()
{
    prj_directory = QDir::toNativeSeparators(prj_directory_edit->text());
    interface_language = language_combo->currentText();
    y_axis_up = up_radio->isChecked();
    if (settings_store != nullptr) {
        settings_store->setValue("directory_prj", prj_directory);
        settings_store->setValue("environment_language", interface_language);
        settings_store->setValue("y_axis_is_up", y_axis_up);
    }
    QDialog::accept();
}
