// Running the program with nobody at the screen: the benchmarks and the
// library generator build the main window offscreen, keep away from the
// user's settings and print every message instead of showing a box.
#pragma once

#include <QString>
#include <QTemporaryDir>

// Points the settings store (native and INI formats) into the folder.
void keep_settings_in(const QString& folder);

class headless_run {
public:
    // Before the application object exists: the offscreen platform unless
    // QT_QPA_PLATFORM chooses one, and the standard locations' test mode.
    static void prepare();
    // Once it exists: settings in a scratch folder for the run, and every
    // message box printed to standard error and answered with its first
    // button.
    headless_run();

private:
    QTemporaryDir scratch;
};
