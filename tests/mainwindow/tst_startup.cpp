// Start-up and shutdown of the program: the font-folder check, the window
// geometry read at construction and written at destruction.
#include "test_registry.h"

#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_help_about.h"
#include "mainwindow/win_main.h"

#include <QDir>
#include <QSettings>
#include <QTest>
#include <QTimer>

namespace {

// These tests do without the window fixture, because the making and the end of the main window are
// what they examine. They either construct win_main themselves or let run_program() do it, and
// talk to it through the settings store, which must be filled before the window is constructed.
class tst_startup : public QObject {
    Q_OBJECT

    QList<prompt::message> asked;

    // The temporary QSettings object opens the very store the program uses. It is emptied before
    // and after each test, so values from one test cannot reach the next.
    static void clear_store() { QSettings("Helvo", "Tarnix").clear(); }

private slots:
    void init()
    {
        asked.clear();
        // The responder holds a pointer to this object, so cleanup() has to take it out again.
        prompt::set_responder([this](const prompt::message& m) {
            asked.append(m);
            return 0;
        });
        clear_store();
        window_state_version = 120;
    }

    void cleanup()
    {
        prompt::set_responder({});
        prompt::set_dialog_responder({});
        clear_store();
    }

    void refuses_to_start_without_font_folder()
    {
        // The directory is created empty, so there is no font folder beneath it and the start has
        // to stop before a window exists.
        const QString work = tarnix_test::scratch_dir() + "/no_font";
        QDir().mkpath(work);
        // A script or a desktop launcher can tell that the program failed.
        QCOMPARE(run_program(work), 1);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].icon, QMessageBox::Critical);
        QCOMPARE(asked[0].title, QString("Tarnix"));
        QCOMPARE(asked[0].text,
                 QString("Can't load internal vector font in:\n%1/Internal_Vector_Font").arg(work));
        QVERIFY(asked[0].buttons.isEmpty());
        QVERIFY(main_window == nullptr);
        // Nothing was written: the store is created by the main window only.
        QVERIFY(QSettings("Helvo", "Tarnix").allKeys().isEmpty());
    }

    void directories_follow_the_working_directory()
    {
        set_program_directories("/some/where");
        QCOMPARE(ssf_directory, QString("/some/where/Library/ZKL"));
        QCOMPARE(pff_directory, QString("/some/where/Library/PCB"));
        QCOMPARE(ivf_directory, QString("/some/where/Internal_Vector_Font"));
    }

    void geometry_from_store_data()
    {
        QTest::addColumn<QVariant>("stored_size");
        QTest::addColumn<bool>("maximized");
        // The window opens maximized when no size is stored or when both sides are 0. A size with
        // one side of 0 still counts as stored, as the last row shows.
        QTest::newRow("nothing stored") << QVariant() << true;
        QTest::newRow("0 x 0") << QVariant(QSize(0, 0)) << true;
        QTest::newRow("640 x 480") << QVariant(QSize(640, 480)) << false;
        QTest::newRow("0 x 480") << QVariant(QSize(0, 480)) << false;
    }

    void geometry_from_store()
    {
        QFETCH(QVariant, stored_size);
        QFETCH(bool, maximized);
        set_program_directories(TARNIX_SOURCE_DIR);
        {
            // The inner block ends the life of this QSettings object, so its values are written
            // out before the window reads them.
            QSettings store("Helvo", "Tarnix");
            if (stored_size.isValid())
                store.setValue("win_size", stored_size);
            store.setValue("win_pos", QPoint(30, 40));
        }
        win_main window;
        QCOMPARE(window.isMaximized(), maximized);
        if (!maximized) {
            // Height alone is compared, because the row "0 x 480" asks for a width of 0 and the
            // minimum size of 400 by 400 does not let the window keep it.
            QCOMPARE(window.size().height(), stored_size.toSize().height());
            QCOMPARE(window.pos(), QPoint(30, 40));
        }
        QCOMPARE(window.windowTitle(), QString("Tarnix"));
        QCOMPARE(window.minimumSize(), QSize(400, 400));
        QCOMPARE(file_type, 0);
        QVERIFY(current_view == nullptr);
        QVERIFY(drag_mode);
        QVERIFY(edit_node_all_layers);
    }

    void destructor_writes_window_keys()
    {
        set_program_directories(TARNIX_SOURCE_DIR);
        {
            // The window lives in a block of its own because its destructor writes the keys.
            // Reading the store inside the block would find nothing yet.
            win_main window;
            window.resize(700, 500);
            window.move(12, 34);
        }
        QSettings store("Helvo", "Tarnix");
        QCOMPARE(store.value("win_size").toSize(), QSize(700, 500));
        QCOMPARE(store.value("win_pos").toPoint(), QPoint(12, 34));
        QVERIFY(!store.value("win_state").toByteArray().isEmpty());
        QVERIFY(settings_store == nullptr);
    }

    void reads_the_stored_user_values()
    {
        set_program_directories(TARNIX_SOURCE_DIR);
        {
            QSettings store("Helvo", "Tarnix");
            store.setValue("directory_prj", "/tmp/projects");
            store.setValue("environment_language", "Deutsch");
            store.setValue("y_axis_is_up", false);
            // The stored keys count from 1 and the list from 0, so recent_file_2 arrives in
            // recent_files[1]. With no recent_file_1 in the store, entry 0 stays an empty string
            // and the others do not move up.
            store.setValue("recent_file_2", "/tmp/b.tnx");
        }
        win_main window;
        QCOMPARE(prj_directory, QDir::toNativeSeparators("/tmp/projects"));
        QCOMPARE(interface_language, QString("Deutsch"));
        QCOMPARE(y_axis_up, false);
        QCOMPARE(recent_files[0], QString());
        QCOMPARE(recent_files[1], QString("/tmp/b.tnx"));
        // The recent-file entries show the stored names from the start.
        QCOMPARE(window.recent_actions[1]->text(), QString("b.tnx"));
    }

    void runs_until_the_window_closes()
    {
        // The whole start-up road: the splash runs (stepped here until it
        // accepts itself), the window is shown, the loop runs, and closing
        // the last window quits and writes the window keys.
        int splashes = 0;
        prompt::set_dialog_responder([&splashes](QDialog* dialog) {
            // The dialog counts as the start-up splash if it is a top-level splash window shown
            // before the main window exists. The same class can also be opened as an about box;
            // that or a different dialog gets 0 and is not counted.
            auto* splash = qobject_cast<win_help_about*>(dialog);
            if (!splash || main_window != nullptr || dialog->parentWidget() != nullptr
                || dialog->windowType() != Qt::SplashScreen)
                return 0;
            ++splashes;
            // The limit of 100 ticks ends the loop if the splash does not accept itself. The
            // result is then not Accepted and the test fails instead of running for ever.
            while (splash->result() != QDialog::Accepted && splash->tick_count() < 100)
                splash->tick();
            return splash->result();
        });
        // The timer is set before run_program(), which does not return until its event loop ends.
        // It fires inside that loop and closes the window; if no window exists at that moment it
        // does nothing.
        QTimer::singleShot(100, [] {
            if (main_window)
                main_window->close();
        });
        QCOMPARE(run_program(TARNIX_SOURCE_DIR), 0);
        QCOMPARE(splashes, 1);
        QVERIFY(main_window == nullptr);
        QVERIFY(asked.isEmpty());
        QVERIFY(QSettings("Helvo", "Tarnix").contains("win_size"));
    }
};

}  // namespace

TARNIX_TEST(tst_startup)
#include "tst_startup.moc"
