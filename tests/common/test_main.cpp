// Shared main of the test executables: isolates the settings store, then runs
// every registered test class.
#include "test_registry.h"

#include "mainwindow/headless.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace tarnix_test {

std::vector<registered_class>& registry()
{
    static std::vector<registered_class> classes;
    return classes;
}

static QTemporaryDir* scratch = nullptr;

QString scratch_dir() { return scratch->path(); }

}  // namespace tarnix_test

int main(int argc, char** argv)
{
    // Tests never see the user's settings: test mode moves the standard
    // locations, and the settings store is pointed into a scratch folder.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    tarnix_test::scratch = &scratch;
    keep_settings_in(scratch.path() + "/settings");

    const QByteArray only = qgetenv("TARNIX_TEST_CLASS");
    int failed = 0;
    int ran = 0;
    for (const auto& entry : tarnix_test::registry()) {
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
