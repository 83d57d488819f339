/*
 * Starts the application and keeps its global state: directories, version data, and the window,
 * clipboard and settings pointers. Control runs from tarnix_main, which creates the QApplication,
 * to run_program, which sets the directories, checks for the font, shows the splash and then runs
 * the main window until its event loop ends. The order matters: the font check reads a directory
 * set just before it, and its message box already needs the QApplication.
 */
#include "model/program.h"

#include "model/prompt.h"
#include "mainwindow/win_help_about.h"
#include "mainwindow/win_main.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QIcon>
#include <memory>

QString program_version;
int window_state_version = 0;
QString ssf_directory;
QString pff_directory;
QString ivf_directory;
QString prj_directory;
win_main* main_window = nullptr;
QClipboard* system_clipboard = nullptr;
QSettings* settings_store = nullptr;
QString interface_language;
bool y_axis_up = false;
QString recent_files[4];
bool drag_mode = false;
bool edit_node_all_layers = false;

// Joins the paths as plain text: "/opt/app" gives "/opt/app/Library/ZKL". Nothing here checks that
// the directories exist.
void set_program_directories(const QString& working_directory)
{
    ssf_directory = working_directory + "/Library/ZKL";
    pff_directory = working_directory + "/Library/PCB";
    ivf_directory = working_directory + "/Internal_Vector_Font";
}

// Refuses to run without the stroke font: every text on screen, on paper and
// in the manufacturing files is drawn with it.
static bool font_directory_present()
{
    if (QDir(ivf_directory).exists())
        return true;
    prompt::message_box(
        nullptr, QMessageBox::Critical, "Tarnix",
        QCoreApplication::translate("main", "Can't load internal vector font in:\n%1")
            .arg(ivf_directory));
    return false;
}

int tarnix_main(int argc, char** argv)
{
    program_version = "1.2.0";
    window_state_version = 120;
    QApplication app(argc, argv);
    return run_program(QDir::currentPath());
}

int run_program(const QString& working_directory)
{
    set_program_directories(working_directory);
    // A missing font ends the program with exit code 1 before the splash or the main window is
    // built.
    if (!font_directory_present())
        return 1;

    // The splash runs its own modal loop before the main window exists.
    main_window = nullptr;
    {
        win_help_about splash(nullptr, Qt::SplashScreen);
        prompt::exec_dialog(&splash);
    }

    auto window = std::make_unique<win_main>();
    main_window = window.get();
    window->show();
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, &QCoreApplication::quit);
    system_clipboard = QApplication::clipboard();
    QApplication::setWindowIcon(QIcon(":/Tarnix.ico"));
    const int result = QApplication::exec();
    // The window is destroyed while main_window still points to it, so code run by its destructor
    // can use the global; only then is the pointer cleared.
    window.reset();
    main_window = nullptr;
    return result;
}
