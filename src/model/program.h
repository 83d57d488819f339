// Program-wide values fixed at start-up, and the entry point.
#pragma once

#include <QString>

class QClipboard;
class QSettings;
class win_main;

extern QString program_version;   // "1.2.0"
extern int window_state_version;  // version of the saved toolbar state
extern QString ssf_directory;     // schematic symbol library
extern QString pff_directory;     // PCB footprint library
extern QString ivf_directory;     // glyph files of the stroke font
extern QString prj_directory;     // default folder of the project file dialogs
extern win_main* main_window;     // null during the splash
extern QClipboard* system_clipboard;
extern QSettings* settings_store;   // created by the main-window constructor
extern QString interface_language;  // stored only; no translation is installed
extern bool y_axis_up;              // coordinates shown and typed with y negated
extern QString recent_files[4];     // most recent first
extern bool drag_mode;              // select tool drags attached wires
extern bool edit_node_all_layers;   // node edit acts on both copper layers
// The highest "idstamp" handed out in the open project: a component placed
// by hand takes the next one, positive on a sheet and negated on the board.
// Set when a project is opened or created (canvas/view_tools.cpp defines it).
extern qint32 idstamp_counter;

// Sets the three library and font directories below the given working folder.
void set_program_directories(const QString& working_directory);

// The program's entry point (main() only forwards to it): fixes the version,
// creates the application object and runs the program.
int tarnix_main(int argc, char** argv);

// Start-up once the application object exists: fixes the directories below the
// working directory, refuses to run without the font directory (exit code 0),
// builds and shows the main window and runs the event loop.  Returns the exit
// code.
int run_program(const QString& working_directory);
