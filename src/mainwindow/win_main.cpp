/*
 * Sets up the main window from the stored settings and writes its position, size and toolbar
 * layout back when it is destroyed. The constructor opens the settings store first, since nearly
 * every later step reads it, then builds the actions, menus and bars, restores their layout and
 * enters the no-file state. The destructor uses the same store a last time.
 */
#include "mainwindow/win_main.h"

#include "fileio/library_preview.h"

#include "model/documents.h"
#include "model/program.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/units.h"
#include "fileio/glyph_file.h"
#include "model/vector_font.h"

#include <QCoreApplication>
#include <QDir>
#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QTabWidget>

win_main::win_main()
{
    settings_store = new QSettings("Helvo", "Tarnix", this);

    const QSize stored_size = settings_store->value("win_size", QSize(0, 0)).toSize();
    // A stored size of 0 x 0 means that none was saved yet; the window then starts maximized.
    if (stored_size.width() != 0 || stored_size.height() != 0) {
        resize(stored_size);
        move(settings_store->value("win_pos", QPoint(0, 0)).toPoint());
    } else {
        setWindowState(windowState() | Qt::WindowMaximized);
    }

    setWindowTitle(tr("Tarnix"));
    setMinimumSize(400, 400);
    operation_active = false;

    current_unit = unit_index(settings_store->value("measure_unit", "mm").toString());

    build_actions();
    build_menus();
    build_toolbars();
    build_status_bar();

    // restoreState finds toolbars by object name, so they must exist by now. It changes nothing
    // when the version differs from the one given to saveState.
    restoreState(settings_store->value("win_state", QByteArray()).toByteArray(),
                 window_state_version);

    prj_directory = QDir::toNativeSeparators(
        settings_store->value("directory_prj", QCoreApplication::applicationDirPath() + "/Projects")
            .toString());
    interface_language = settings_store->value("environment_language", "English").toString();
    y_axis_up = settings_store->value("y_axis_is_up", true).toBool();
    for (int i = 0; i < 4; ++i)
        recent_files[i] =
            settings_store->value(QString("recent_file_%1").arg(i + 1), "").toString();
    // Needs the four paths just read, stored under recent_file_1 to recent_file_4.
    update_recent_actions();

    fill_table_names();
    settings_restore_defaults();
    settings_to_style();

    change_file_type(0);

    load_vector_font(ivf_directory);

    drag_mode = true;
    edit_node_all_layers = true;

    // The hidden document into which library files are read.
    create_library_preview();

    assistant_process = nullptr;
}

win_main::~win_main()
{
    settings_store->setValue("win_pos", pos());
    settings_store->setValue("win_size", size());
    settings_store->setValue("win_state", saveState(window_state_version));
    settings_store->sync();
    // The store is a child of the window; nothing may reach it afterwards.
    settings_store = nullptr;
    // The window loaded the font; it goes with it.
    clear_vector_font();
}
