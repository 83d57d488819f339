// The set-up script: "run" builds the program alone before starting it,
// "test" builds everything.  The script runs against stand-ins for cmake and
// the package query that record what they were asked.
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

class SetupScriptTest : public QObject {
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

private slots:
    void run_builds_only_the_program()
    {
        const QString root = tarnix_test::scratch_dir() + "/setup_run";
        QVERIFY(QDir().mkpath(root + "/scripts"));
        QVERIFY(QDir().mkpath(root + "/build"));
        QVERIFY(QDir().mkpath(root + "/bin"));
        QVERIFY(QFile::copy(QString(TARNIX_SOURCE_DIR) + "/scripts/setup.sh", root + "/scripts/setup.sh"));
        const QString log = root + "/cmake.log";
        QVERIFY(write_script(root + "/bin/cmake", "echo \"$*\" >> '" + log.toUtf8() + "'\n"));
        QVERIFY(write_script(root + "/bin/dpkg-query", "printf 'install ok installed'\n"));
        QVERIFY(write_script(root + "/bin/apt-get", "exit 1\n"));
        QVERIFY(write_script(root + "/build/tarnix", "echo started > started\n"));

        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", root + "/bin:" + env.value("PATH"));
        script.setProcessEnvironment(env);
        script.setWorkingDirectory(root);
        script.start("bash", {root + "/scripts/setup.sh", "run"});
        QVERIFY(script.waitForFinished(20000));
        QCOMPARE(script.exitCode(), 0);

        QVERIFY(QFile::exists(root + "/started"));
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList calls = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QStringList builds;
        for (const QString& call : calls) {
            if (call.startsWith("--build"))
                builds << call;
        }
        QCOMPARE(builds.size(), 1);
        QVERIFY2(builds[0].startsWith("--build build ") && builds[0].endsWith(" --target tarnix"),
                 qPrintable(builds[0]));
    }
};

TARNIX_TEST(SetupScriptTest)
#include "tst_setup_script.moc"
