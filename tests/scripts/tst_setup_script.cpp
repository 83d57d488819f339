// The set-up script: "run" builds the program alone before starting it,
// "test" builds everything and runs the suite in the plain and the sanitizer
// build.  The script runs against stand-ins for cmake and
// the package query that record what they were asked.
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Each test works in its own folder below the scratch folder, so the logs and marker files of one
// run never mix with those of another. The tests read these files afterwards; nothing is parsed
// from the script's output.
class tst_setup_script : public QObject {
    Q_OBJECT

    static bool write_script(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("#!/bin/sh\n" + text);
        f.close();
        return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Copies the set-up script below the scratch folder with stand-ins for
    // cmake and ctest (which log their arguments into cmake.log and
    // ctest.log) and the package tools, and runs it in the mode.
    static QString run_script(const QString& name, const QString& mode, int& exit_code)
    {
        // Set before anything can fail, so an early return leaves -1, which no test expects. An
        // empty return value is the sign that the run did not finish.
        exit_code = -1;
        const QString root = tarnix_test::scratch_dir() + "/" + name;
        if (!QDir().mkpath(root + "/scripts") || !QDir().mkpath(root + "/build")
            || !QDir().mkpath(root + "/bin"))
            return QString();
        // QFile::copy refuses to overwrite, so a name must be used once per scratch folder; a
        // second run with the same name returns an empty string here.
        if (!QFile::copy(QString(TARNIX_SOURCE_DIR) + "/scripts/setup.sh",
                         root + "/scripts/setup.sh"))
            return QString();
        const QByteArray cmake_log = (root + "/cmake.log").toUtf8();
        const QByteArray ctest_log = (root + "/ctest.log").toUtf8();
        if (!write_script(root + "/bin/cmake", "echo \"$*\" >> '" + cmake_log + "'\n")
            || !write_script(root + "/bin/ctest",
                             "echo \"ASAN_OPTIONS=$ASAN_OPTIONS $*\" >> '" + ctest_log + "'\n")
            || !write_script(root + "/bin/dpkg-query", "printf 'install ok installed'\n")
            || !write_script(root + "/bin/apt-get", "exit 1\n")
            || !write_script(root + "/build/tarnix", "echo started > started\n"))
            return QString();

        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", root + "/bin:" + env.value("PATH"));
        // A value inherited from the test run would end up in ctest.log and look as if the script
        // had set it.
        env.remove("ASAN_OPTIONS");
        script.setProcessEnvironment(env);
        // build/tarnix writes "started" relative to its working directory, and the tests look for
        // that file directly below root.
        script.setWorkingDirectory(root);
        script.start("bash", {root + "/scripts/setup.sh", mode});
        // False on a timeout after 20 seconds and also when bash cannot be started; exit_code is
        // still -1 then.
        if (!script.waitForFinished(20000))
            return QString();
        exit_code = script.exitCode();
        return root;
    }

    // A log that was never written gives an empty list, so the caller's size check fails. Skipping
    // empty parts drops the piece after the last newline: "a\nb\n" gives two lines.
    static QStringList log_lines(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void run_builds_only_the_program()
    {
        int exit_code = 0;
        const QString root = run_script("setup_run", "run", exit_code);
        QVERIFY(!root.isEmpty());
        QCOMPARE(exit_code, 0);

        QVERIFY(QFile::exists(root + "/started"));
        QFile f(root + "/cmake.log");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList calls = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QStringList builds;
        // Other cmake calls, such as configuring, do not begin with --build and are left out of
        // the count.
        for (const QString& call : calls) {
            if (call.startsWith("--build"))
                builds << call;
        }
        // QCOMPARE leaves the test on failure, which keeps builds[0] below from reading an empty
        // list.
        QCOMPARE(builds.size(), 1);
        // The space after "build" matters: without it "--build build-asan" would match too. Ending
        // in the target name rules out further targets behind it.
        QVERIFY2(builds[0].startsWith("--build build ") && builds[0].endsWith(" --target tarnix"),
                 qPrintable(builds[0]));
    }

    // Both trees are built whole and both run every test: the sanitizer
    // tree is no subset.
    void test_runs_the_whole_suite_in_both_builds()
    {
        int exit_code = 0;
        const QString root = run_script("setup_test", "test", exit_code);
        QVERIFY(!root.isEmpty());
        QCOMPARE(exit_code, 0);
        // In this mode the program must not be started, although build/tarnix is there to be run.
        QVERIFY(!QFile::exists(root + "/started"));

        QStringList builds;
        for (const QString& call : log_lines(root + "/cmake.log")) {
            if (call.startsWith("--build"))
                builds << call;
        }
        // The order counts as well: the plain tree is expected first and the sanitizer tree
        // second.
        QCOMPARE(builds.size(), 2);
        QVERIFY2(builds[0].startsWith("--build build "), qPrintable(builds[0]));
        QVERIFY2(builds[1].startsWith("--build build-asan "), qPrintable(builds[1]));
        // Without --target cmake builds the default target, not just the program.
        for (const QString& build : builds)
            QVERIFY2(!build.contains("--target"), qPrintable(build));

        const QStringList runs = log_lines(root + "/ctest.log");
        QCOMPARE(runs.size(), 2);
        QVERIFY2(runs[0].contains("--test-dir build ") && !runs[0].contains("build-asan"),
                 qPrintable(runs[0]));
        QVERIFY2(runs[1].contains("--test-dir build-asan ")
                     && runs[1].startsWith("ASAN_OPTIONS=detect_leaks=0 "),
                 qPrintable(runs[1]));
        // ctest narrows a run by test name with -R and -E and by label with -L.
        for (const QString& run : runs) {
            QVERIFY2(!run.contains(" -R ") && !run.contains(" -E ") && !run.contains("-L "),
                     qPrintable(run));
        }
    }
};

}  // namespace

TARNIX_TEST(tst_setup_script)
#include "tst_setup_script.moc"
