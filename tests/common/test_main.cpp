// Shared main of the test executables: isolates the settings store, then runs
// every registered test class.
#include "test_registry.h"

#include "mainwindow/headless.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tarnix_test {

std::vector<registered_class>& registry()
{
    static std::vector<registered_class> classes;
    return classes;
}

static QTemporaryDir* scratch_folder = nullptr;

QString scratch_dir() { return scratch_folder->path(); }

}  // namespace tarnix_test

int main(int argc, char** argv)
{
    // Tests never see the user's settings: test mode moves the standard
    // locations, and the settings store is pointed into a scratch folder.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    tarnix_test::scratch_folder = &scratch;
    keep_settings_in(scratch.path() + "/settings");

    const QByteArray only = qgetenv("TARNIX_TEST_CLASS");
    int failed = 0;
    int ran = 0;
    // The classes run in the order of their names, which is the order of
    // their files, whatever order the registrations ran in: a unity build
    // links its batches last first.  Some classes leave program state behind
    // (settings, tables) that a later class sees, so the order is kept.
    auto& classes = tarnix_test::registry();
    std::stable_sort(
        classes.begin(), classes.end(),
        [](const tarnix_test::registered_class& a, const tarnix_test::registered_class& b) {
            return std::strcmp(a.name, b.name) < 0;
        });
    for (const auto& entry : classes) {
        if (!only.isEmpty() && only != entry.name)
            continue;
        auto object = entry.make();
        if (QTest::qExec(object.get(), argc, argv) != 0)
            ++failed;
        ++ran;
    }
    std::printf("%d test classes run, %d failed\n", ran, failed);
    return failed == 0 && ran > 0 ? 0 : 1;
}
