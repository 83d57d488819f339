// The code follows its style file: clang-format, run over src/, tests/ and
// benchmarks/ with the repository's .clang-format, would change nothing.
// Formatting drifts one commit at a time; this catches the first.
#include "test_registry.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

class tst_code_format : public QObject {
    Q_OBJECT

    static QStringList sources()
    {
        QStringList files;
        for (const char* folder : {"src", "tests", "benchmarks"}) {
            QDirIterator it(QString(TARNIX_SOURCE_DIR) + '/' + folder, {"*.cpp", "*.h"},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        }
        files.sort();
        return files;
    }

private slots:
    void sources_follow_the_style_file()
    {
        const QString tool = QStandardPaths::findExecutable("clang-format");
        if (tool.isEmpty())
            QSKIP("clang-format is not installed (Debian's clang-format package): the format "
                  "check is skipped");
        const QStringList files = sources();
        QVERIFY(files.size() > 100);

        QProcess format;
        format.setWorkingDirectory(TARNIX_SOURCE_DIR);
        format.setProcessChannelMode(QProcess::MergedChannels);
        format.start(tool, QStringList{"--dry-run", "--Werror", "--style=file"} + files);
        QVERIFY2(format.waitForFinished(120000), "clang-format did not finish");
        const QString said = QString::fromUtf8(format.readAll());
        // The first complaints are enough to find the place; "clang-format -i
        // FILE" mends it.
        QVERIFY2(format.exitStatus() == QProcess::NormalExit && format.exitCode() == 0,
                 qPrintable(said.left(4000)));
    }
};

}  // namespace

TARNIX_TEST(tst_code_format)
#include "tst_code_format.moc"
