// File commands and file dialogs: extension completion, the recent list,
// the save question and what happens after its answers.
#include "full_disk.h"
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/myGraphicsView.h"
#include "fileio/container.h"
#include "model/documents.h"
#include "mainwindow/file_dialogs.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QUndoCommand>
#include <QTest>
#include <memory>

namespace {

class tst_file_commands : public QObject, protected window_test::window_fixture {
    Q_OBJECT

private slots:
    void init() { start_window(); }

    void cleanup() { stop_window(); }

    void with_extension_table_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // An empty path stays empty instead of becoming ".pff", so it can still stand for a dialog
        // that was cancelled.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("bare") << "board"
                              << "board.pff";
        QTest::newRow("has it") << "board.pff"
                                << "board.pff";
        // The ending is compared with its case, so ".PFF" does not count as ".pff" and a second
        // ending is added.
        QTest::newRow("other case") << "BOARD.PFF"
                                    << "BOARD.PFF.pff";
        QTest::newRow("other extension") << "board.txt"
                                         << "board.txt.pff";
    }

    void with_extension_table()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(with_extension(path, "pff"), expected);
    }

    void recent_list_moves_opened_file_first()
    {
        const QString dir = tarnix_test::scratch_dir();
        QStringList paths;
        for (const char* name : {"a.tnx", "b.tnx", "c.tnx", "d.tnx"}) {
            paths << QDir::toNativeSeparators(dir + "/" + name);
            // c.tnx is listed but never created, which makes it the entry that the update has to
            // drop.
            if (QString(name) != "c.tnx") {
                QFile f(paths.last());
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        for (int i = 0; i < 4; ++i)
            recent_files[i] = paths[i];
        // The list a, b, c, d becomes b, a, d and an empty slot: b moves to the front, a slides
        // down, c goes because its file does not exist, and d closes the gap.
        window->update_recent_files(paths[1]);
        QCOMPARE(recent_files[0], paths[1]);
        QCOMPARE(recent_files[1], paths[0]);
        QCOMPARE(recent_files[2], paths[3]);
        QCOMPARE(recent_files[3], QString());
    }

    // Escape on the save question must cancel, never drop the changes.
    void save_question_texts_and_buttons()
    {
        window->file_new_prj();
        QVERIFY(!window->isWindowModified());
        // A new project starts unmodified, so the mark is set by hand to give maybe_save() a
        // reason to ask.
        window->setWindowModified(true);
        // Index 2 is "&Cancel". The false that maybe_save() returns tells its caller to stop.
        answer = 2;
        QVERIFY(!window->maybe_save());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].title, QString("Tarnix"));
        QCOMPARE(
            asked[0].text,
            QString("The project New Project.tnx has been modified. Do you want to save it now?"));
        QCOMPARE(asked[0].buttons, QStringList({"&Yes", "&No", "&Cancel"}));
        QCOMPARE(asked[0].default_button, 0);
        QCOMPARE(asked[0].escape_button, 2);
        // "&No" gives true: the caller may go on although the project is still marked as modified.
        answer = 1;
        QVERIFY(window->maybe_save());
    }

    void new_project_documents()
    {
        window->file_new_prj();
        QCOMPARE(sheet_views.size(), 1);
        QVERIFY(board_view != nullptr);
        QCOMPARE(text_documents.size(), 1);
        // "[*]" is Qt's placeholder for the modified mark, and windowTitle() returns it
        // unreplaced.
        QCOMPARE(window->windowTitle(), QString("New Project.tnx[*] - Tarnix"));
    }

    // "&Yes" whose save fails (or whose dialog is cancelled) keeps the work.
    void yes_goes_on_only_when_written()
    {
        window->file_new_prj();
        window->setWindowModified(true);
        answer = 0;
        // A new project has no file yet, so "&Yes" leads to the file dialog. The empty path plays
        // its cancellation.
        prompt::set_file_responder([](const prompt::file_request&) { return QString(); });
        QVERIFY(!window->maybe_save());
        // The folder does not exist, so this time a name is chosen but the file cannot be opened
        // for writing.
        const QString bad = tarnix_test::scratch_dir() + "/missing_dir/x.tnx";
        prompt::set_file_responder([bad](const prompt::file_request&) { return bad; });
        QVERIFY(!window->maybe_save());
        QVERIFY(window->isWindowModified());
    }

    // A save that fails, on a full disk or because the text could not be
    // compressed, keeps the file, the name, the mark and the undo history,
    // whichever command started it.
    void failed_save_keeps_file_and_work_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("full");  // else the compression fails
        // Two causes with three commands give six rows. The command is kept as a name because
        // invoke() starts it by name.
        for (const bool full : {true, false}) {
            const char* cause = full ? "full disk" : "no compression";
            QTest::addRow("save, %s", cause) << QByteArray("file_save") << full;
            QTest::addRow("save as, %s", cause) << QByteArray("file_save_as") << full;
            QTest::addRow("close with yes, %s", cause) << QByteArray("file_close") << full;
        }
    }

    void failed_save_keeps_file_and_work()
    {
        QFETCH(QByteArray, command);
        QFETCH(bool, full);
        full_disk disk;
        QString folder = tarnix_test::scratch_dir() + "/failed_save";
        if (full) {
            if (!disk.mount())
                QSKIP(qPrintable(disk.why_not()));
            folder = disk.folder();
        } else {
            // The rows without a full disk share this folder, and the listing at the end must show
            // design.tnx alone, so leftovers are removed first.
            QDir(folder).removeRecursively();
            QVERIFY(QDir().mkpath(folder));
        }
        open_project("SB", 0);
        const QString path = folder + "/design.tnx";
        // This save has to succeed before the failure is set up; its bytes are the reference for
        // the comparison after the command.
        QVERIFY(window->save_file(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray old_bytes = saved.readAll();
        // The same QFile is opened again after the command, which would fail if it were still
        // open.
        saved.close();
        QVERIFY(!old_bytes.isEmpty());
        // The push marks the project as modified and leaves one entry in the history, which must
        // still be there after the failed save.
        current_view->undo_stack.push(new QUndoCommand("Edit"));
        QVERIFY(window->isWindowModified());
        if (full)
            QVERIFY(disk.fill());
        else
            container::set_compression_fails(true);

        const QString other = folder + "/other.tnx";
        prompt::set_file_responder([other](const prompt::file_request&) { return other; });
        answer = 0;
        // Earlier questions are forgotten, so the last entry of asked can only come from the
        // command.
        asked.clear();
        // The result is checked only after the compression failure is switched off. A failing
        // QVERIFY returns at once and would leave the failure on for later tests.
        const bool invoked = invoke(command);
        container::set_compression_fails(false);
        QVERIFY(invoked);

        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), old_bytes);
        // Neither other.tnx nor a partly written temporary file may remain.
        if (full)
            QCOMPARE(disk.files(), QStringList({"design.tnx"}));
        else
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"design.tnx"}));
        QCOMPARE(current_file_path, path);
        QVERIFY(window->isWindowModified());
        // The sheet and the board are still open, so "close with yes" stopped at the failed save.
        QCOMPARE(tab_texts().size(), 2);
        QCOMPARE(current_view->undo_stack.count(), 1);
        QVERIFY(current_view->undo_stack.canUndo());
        QVERIFY(!asked.isEmpty());
        // The message names the file that was to be written: other.tnx for "save as", design.tnx
        // for the other two commands.
        const QString target = command == "file_save_as" ? other : path;
        const QString reason = full ? QString::fromLocal8Bit(std::strerror(ENOSPC))
                                    : QString("The text could not be compressed");
        QCOMPARE(asked.last().text, QString("Cannot write file %1:\n%2.").arg(target, reason));
    }

    // Typing "board" where board.pff exists asks about board.pff.
    void overwrite_asked_about_completed_path()
    {
        const QString dir = tarnix_test::scratch_dir();
        QFile f(dir + "/board.pff");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        prompt::set_file_responder([dir](const prompt::file_request&) { return dir + "/board"; });
        answer = 0;
        // The file "board" itself does not exist, so a question about the name as typed would
        // never come up. The ending must be added before the check for an existing file.
        QCOMPARE(save_footprint_dialog(nullptr, ""), QDir::toNativeSeparators(dir + "/board.pff"));
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].text.contains("board.pff"));
    }
};

}  // namespace

TARNIX_TEST(tst_file_commands)
#include "tst_file_commands.moc"
