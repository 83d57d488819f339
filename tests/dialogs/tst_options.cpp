// The options dialog: what "Ok" stores, what Cancel keeps, and the folders
// it hands to the desktop's file browser.
#include "test_registry.h"

#include "dialogs/dialog_flags.h"
#include "dialogs/win_options.h"
#include "model/program.h"
#include "model/prompt.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

// Runs win_options against global settings that each test sets up for itself. init keeps the
// program's globals and points settings_store at a store of the class, cleanup puts them back, and
// both run around every data row. The dialog reads the globals when it is built and writes them,
// together with the store, in accept. File and address prompts are answered by responders, so no
// window of the desktop opens.
class tst_options : public QObject {
    Q_OBJECT

    QSettings* saved_store = nullptr;
    // These hold the values from before a test, so that other test classes in the same program
    // find their globals unchanged.
    QString saved_prj, saved_language, saved_ssf;
    bool saved_y = true;
    QSettings store{"Helvo", "Tarnix"};

private slots:
    void init()
    {
        // The old pointer has to be kept before settings_store is redirected below, or cleanup
        // would have nothing to return to.
        saved_store = settings_store;
        saved_prj = prj_directory;
        saved_language = interface_language;
        saved_ssf = ssf_directory;
        saved_y = y_axis_up;
        // An empty store at the start means that a key found after a test was written by that
        // test's own dialog.
        store.clear();
        settings_store = &store;
    }
    void cleanup()
    {
        // The responders hold references to local variables of a test function that has returned
        // by now, so they must be dropped before another prompt can call them.
        prompt::set_file_responder({});
        prompt::set_url_responder({});
        store.clear();
        settings_store = saved_store;
        prj_directory = saved_prj;
        interface_language = saved_language;
        ssf_directory = saved_ssf;
        y_axis_up = saved_y;
    }

    // What the dialog starts with and what "Ok" then stores and holds.
    void ok_stores_the_options_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("y_up");
        QTest::addColumn<QString>("typed_path");
        QTest::addColumn<int>("shown_language");
        QTest::addColumn<QString>("stored_language");
        QTest::addColumn<QString>("stored_path");
        QTest::newRow("unchanged")
            << "English" << true << QString() << 0 << "English" << QDir::toNativeSeparators("/old");
        // The expected path goes through toNativeSeparators as well: on Windows it becomes
        // "\new\projects", elsewhere it stays as typed.
        QTest::newRow("forward slashes become native")
            << "English" << false << "/new/projects" << 0 << "English"
            << QDir::toNativeSeparators("/new/projects");
        QTest::newRow("unknown language selects nothing")
            << "" << true << QString() << -1 << "" << QDir::toNativeSeparators("/old");
        // "english" does not match the one item "English", so the box opens with no selection
        // (-1), and Ok replaces the old value with an empty string.
        QTest::newRow("language matched case-sensitively")
            << "english" << true << QString() << -1 << "" << QDir::toNativeSeparators("/old");
        // "" is empty but not null, so the field really is cleared and the empty path stored.
        // QString() in the other rows is null and leaves the field as it opened.
        QTest::newRow("empty projects folder is kept") << "English" << true << "" << 0 << "English"
                                                       << "";
    }
    void ok_stores_the_options()
    {
        QFETCH(QString, language);
        QFETCH(bool, y_up);
        QFETCH(QString, typed_path);
        QFETCH(int, shown_language);
        QFETCH(QString, stored_language);
        QFETCH(QString, stored_path);
        // The three globals have to be set before the dialog is built, since its fields are filled
        // from them then.
        prj_directory = QDir::toNativeSeparators("/old");
        interface_language = language;
        y_axis_up = y_up;

        win_options dialog(nullptr, modal_dialog_flags);
        QCOMPARE(dialog.windowTitle(), QString("Options"));
        QCOMPARE(dialog.tabs->count(), 2);
        QCOMPARE(dialog.tabs->tabText(0), QString("General"));
        QCOMPARE(dialog.tabs->tabText(1), QString("Directories"));
        QCOMPARE(dialog.language_combo->count(), 1);
        QCOMPARE(dialog.language_combo->currentIndex(), shown_language);
        QCOMPARE(dialog.up_radio->isChecked(), y_up);
        QCOMPARE(dialog.down_radio->isChecked(), !y_up);
        QCOMPARE(dialog.prj_directory_edit->text(), prj_directory);
        if (!typed_path.isNull())  // null: the field is left as it opened
            dialog.prj_directory_edit->setText(typed_path);
        dialog.accept();

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(prj_directory, stored_path);
        QCOMPARE(interface_language, stored_language);
        QCOMPARE(y_axis_up, y_up);
        QCOMPARE(store.value("directory_prj").toString(), stored_path);
        QCOMPARE(store.value("environment_language").toString(), stored_language);
        QCOMPARE(store.value("y_axis_is_up").toBool(), y_up);
    }

    // The folder button replaces the field only when a folder was chosen; a
    // chosen folder is forgotten when the dialog is cancelled.
    void folder_choice_and_cancel()
    {
        prj_directory = "/old";
        y_axis_up = true;
        QString answer = "/chosen";
        prompt::file_request seen;
        // The lambda captures by reference: seen gives the test the request, and a later change to
        // answer alters what the next call returns.
        prompt::set_file_responder([&](const prompt::file_request& r) {
            seen = r;
            return answer;
        });
        win_options dialog(nullptr, modal_dialog_flags);
        dialog.change_prj_directory();
        QCOMPARE(seen.kind, prompt::file_request::directory);
        QCOMPARE(seen.title, QString("Choose Project Directory"));
        QCOMPARE(seen.start, QString("/old"));
        QCOMPARE(dialog.prj_directory_edit->text(), QDir::toNativeSeparators("/chosen"));
        // An empty answer stands for a chooser closed without a choice. The field has to keep
        // "/chosen" and not go blank.
        answer.clear();
        dialog.change_prj_directory();
        QCOMPARE(dialog.prj_directory_edit->text(), QDir::toNativeSeparators("/chosen"));

        dialog.down_radio->setChecked(true);
        dialog.reject();
        QCOMPARE(prj_directory, QString("/old"));
        QVERIFY(y_axis_up);
        // The globals alone would not show a write to the settings. The store began empty, so a
        // missing key proves that cancelling wrote nothing there.
        QVERIFY(!store.contains("directory_prj"));
        QVERIFY(!store.contains("y_axis_is_up"));
    }

    // The explore buttons show the folder itself, also when its name holds
    // characters that mean something in an address.
    void explore_opens_the_folder_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::newRow("plain") << "/home/user/Tarnix/Library/ZKL";
        // Read as address text, "#" would start a fragment, "?" a query and "%" an escape. The
        // path has to be turned into an address as a local file for toLocalFile to give it back
        // whole.
        QTest::newRow("hash, query and percent") << "/tmp/a#b/c?d/50%";
        QTest::newRow("blank") << "/tmp/my library";
    }
    void explore_opens_the_folder()
    {
        QFETCH(QString, directory);
        ssf_directory = directory;
        QList<QUrl> opened;
        prompt::set_url_responder([&](const QUrl& url) {
            opened << url;
            return true;
        });
        win_options dialog(nullptr, modal_dialog_flags);
        // Page 1 is the one titled "Directories"; searching from it leaves out tool buttons that
        // belong to other parts of the dialog.
        QList<QToolButton*> buttons = dialog.tabs->widget(1)->findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 4);
        dialog.change_ssf_directory();
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened[0].isLocalFile());
        QCOMPARE(opened[0].toLocalFile(), directory);
        QVERIFY(!opened[0].hasQuery());
        QVERIFY(!opened[0].hasFragment());
    }
};

}  // namespace

TARNIX_TEST(tst_options)
#include "tst_options.moc"
