/*
 * Works through process-wide switches: an environment variable, the standard paths' test mode, the
 * QSettings paths and the prompt responder. They must be set before the code that depends on them
 * runs.
 */
#include "mainwindow/headless.h"

#include "model/prompt.h"

#include <QSettings>
#include <QStandardPaths>
#include <cstdio>

void keep_settings_in(const QString& folder)
{
    // Qt applies a new path only to QSettings objects created afterwards.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

void headless_run::prepare()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
}

headless_run::headless_run()
{
    keep_settings_in(scratch.path() + "/settings");
    prompt::set_responder([](const prompt::message& m) {
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
        return 0;
    });
}
