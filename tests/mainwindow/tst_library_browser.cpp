// The library browser over a small library tree of its own: the tree it
// builds, the wildcard filter, the previews and "Add", the preselection of
// footprint mode, and Cancel.
#include "file_bytes.h"
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/win_add_component.h"
#include "model/documents.h"
#include "fileio/container.h"
#include "fileio/format.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/records.h"
#include "model/tables.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

QString browser_source(const QString& relative)
{
    return QString(TARNIX_SOURCE_DIR) + "/" + relative;
}

bool copy(const QString& from, const QString& to)
{
    // QFile::copy() neither creates folders nor replaces an existing file: the folder is made
    // first, and a second copy to the same name gives false.
    QDir().mkpath(QFileInfo(to).path());
    return QFile::copy(from, to);
}

// Every item of the tree, depth first.
QList<QTreeWidgetItem*> all_items(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> list;
    // A std::function, because the lambda calls itself and needs a name with a known type to do
    // so.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        list << item;
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return list;
}

// The first match depth first, or null. The parent is needed where a name occurs more than once:
// R_0805 is a device of both Resistor and rpack, which are copies of one file.
QTreeWidgetItem* find_item(QTreeWidget* tree, const QString& name, const QString& parent = {})
{
    for (QTreeWidgetItem* item : all_items(tree))
        if (item->text(0) == name
            && (parent.isEmpty()
                || (item->parent() != nullptr && item->parent()->text(0) == parent)))
            return item;
    return nullptr;
}

// Visible part and device names, "parent/name" for devices, sorted.
QStringList shown_parts(win_add_component& d)
{
    QStringList names;
    // part_items holds files and devices but no folders, so folders never appear in the result.
    for (QTreeWidgetItem* item : d.part_items) {
        if (item->isHidden())
            continue;
        // isHidden() tells only of the item's own flag. An item under a hidden branch is not
        // visible either, so the walk goes up to the root.
        bool under_hidden = false;
        for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent())
            under_hidden |= p->isHidden();
        if (under_hidden)
            continue;
        // Only devices have something in column 1, such as "0805" for R_0805. They get their
        // parent's name in front, as in "Resistor/R_0805", to tell equal devices of two symbols
        // apart.
        const bool device = !item->data(1, Qt::DisplayRole).isNull();
        names << (device ? item->parent()->text(0) + "/" + item->text(0) : item->text(0));
    }
    names.sort();
    return names;
}

bool picture_empty(const QLabel* label) { return label->pixmap().isNull(); }

// The library tree is built once and shared by all test functions, while the window is new for
// each. A test that adds files to the tree has to remove them again.
class tst_library_browser : public QObject, protected window_test::window_fixture {
    Q_OBJECT

    QTemporaryDir library;
    // The library folders are globals of the program, so what init() replaces is kept here for
    // cleanup() to put back.
    QString saved_ssf, saved_pff;

private slots:
    void initTestCase()
    {
        set_program_directories(TARNIX_SOURCE_DIR);
        const QString sym = library.path() + "/ZKL/";
        const QString pcb = library.path() + "/PCB/";
        QVERIFY(copy(browser_source("Library/ZKL/Resistor.ssf"), sym + "Passive/Resistor.ssf"));
        QVERIFY(copy(browser_source("Library/ZKL/Capacitor.ssf"), sym + "Passive/Capacitor.ssf"));
        // The same symbol under a second name and two folders deep: it tests the relative path of
        // a nested file and gives the filter equal device names under different parents.
        QVERIFY(copy(browser_source("Library/ZKL/Resistor.ssf"), sym + "Passive/Deep/rpack.ssf"));
        // "10" and "100" differ by one trailing character, so a filter that matched only the start
        // of a name would show both.
        QVERIFY(copy(browser_source("Library/ZKL/Capacitor.ssf"), sym + "10.ssf"));
        QVERIFY(copy(browser_source("Library/ZKL/Capacitor.ssf"), sym + "100.ssf"));
        QVERIFY(copy(browser_source("Library/ZKL/Timer_555.ssf"), sym + "Timer_555.ssf"));
        QVERIFY(QDir().mkpath(sym + "Empty"));
        // The tree lists this file like any other; that it cannot be read comes out only when its
        // item is selected.
        QVERIFY(test_files::write_bytes(sym + "notes.txt", "not a library file\n"));
        for (const QString& f : QDir(browser_source("Library/PCB")).entryList({"*.pff"}))
            QVERIFY(copy(browser_source("Library/PCB/" + f), pcb + f));
    }
    void init()
    {
        start_window();
        saved_ssf = ssf_directory;
        saved_pff = pff_directory;
        // Set before any dialog is made, since the dialog builds its tree from these folders when
        // it is constructed.
        ssf_directory = library.path() + "/ZKL";
        pff_directory = library.path() + "/PCB";
    }
    void cleanup()
    {
        ssf_directory = saved_ssf;
        pff_directory = saved_pff;
        stop_window();
    }

    // Folders become branches (an empty one too), every file a part, each
    // symbol's devices its children; the tree is sorted.
    void tree_of_the_symbol_library()
    {
        open_project("SB", 0);
        // With a sheet current and false as the last argument the dialog offers symbols. The same
        // call on a board offers footprints, and true asks for a footprint whatever the document.
        win_add_component d(window.get(), Qt::Dialog, false);
        QVERIFY(d.symbol_mode);
        QCOMPARE(d.windowTitle(), QString("Insert Component"));
        QCOMPARE(d.tree->columnCount(), 2);
        QCOMPARE(d.add_button->text(), QString("Add"));
        QVERIFY(!d.add_button->isEnabled());
        QTreeWidgetItem* empty = find_item(d.tree, "Empty");
        QVERIFY(empty != nullptr);
        QCOMPARE(empty->childCount(), 0);
        // Having no children does not make an item a part: both "Empty" and "notes" have none, and
        // only "notes" is in part_items.
        QVERIFY(!d.part_items.contains(empty));
        QTreeWidgetItem* notes = find_item(d.tree, "notes");
        QVERIFY(notes != nullptr && d.part_items.contains(notes));
        QCOMPARE(notes->childCount(), 0);
        QTreeWidgetItem* resistor = find_item(d.tree, "Resistor", "Passive");
        QVERIFY(resistor != nullptr);
        // Column 2 lies beyond the two columns of the tree, so it is kept with the item but not
        // displayed. For a file it holds the path relative to the library folder, for a device the
        // name of its footprint file.
        QCOMPARE(resistor->text(2), QString("Passive/Resistor.ssf"));
        QCOMPARE(resistor->childCount(), 4);
        QTreeWidgetItem* device = find_item(d.tree, "R_0805", "Resistor");
        QCOMPARE(device->text(1), QString("0805"));
        QCOMPARE(device->text(2), QString("0805.pff"));
        QCOMPARE(find_item(d.tree, "rpack")->text(2), QString("Passive/Deep/rpack.ssf"));
        QStringList top;
        for (int i = 0; i < d.tree->topLevelItemCount(); ++i)
            top << d.tree->topLevelItem(i)->text(0);
        // QString compares by character code, so capitals come before small letters: "Timer_555"
        // stands before "notes", and "10" before "100".
        QStringList sorted = top;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(top, sorted);
    }

    // The whole name matches the case-insensitive wildcard; matches bring
    // their ancestors and descendants.
    void filter_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("shown");
        const QStringList resistor_devices = {"Resistor/R_0603", "Resistor/R_0805",
                                              "Resistor/R_1206", "Resistor/R_Axial"};
        QStringList r;
        r << "Resistor"
          << "rpack" << resistor_devices;
        // mid(9) drops "Resistor/", eight letters and the slash: "Resistor/R_0603" becomes
        // "rpack/R_0603".
        for (const QString& dev : resistor_devices)
            r << "rpack/" + dev.mid(9);
        r.sort();
        QTest::newRow("R*") << "R*" << r;
        // "10" matches "10" only, not "100"; a matching symbol shows its devices.
        QTest::newRow("10 alone") << "10"
                                  << QStringList{"10", "10/C_0603", "10/C_0805", "10/C_1206",
                                                 "10/C_Disc"};
        // The '?' stands for one character and case does not matter, so only R_0805 matches. Its
        // symbols show as ancestors, but their other devices stay hidden: descendants come only
        // with an item that matches itself.
        QTest::newRow("device brings its symbol")
            << "r_08?5" << QStringList{"Resistor", "Resistor/R_0805", "rpack", "rpack/R_0805"};
        // A set in brackets matches one character. NE555D and NE555P would match by themselves as
        // well as through their symbol.
        QTest::newRow("set") << "[nT]*"
                             << QStringList{"Timer_555", "Timer_555/NE555D", "Timer_555/NE555P",
                                            "notes"};
        QTest::newRow("nothing") << "zz*" << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, shown);
        open_project("SB", 0);
        win_add_component d(window.get(), Qt::Dialog, false);
        // Counted before the filter is on, as the measure for both the initial pattern "*" and the
        // state after the box is unchecked.
        const int everything = shown_parts(d).size();
        d.filter_box->setChecked(true);
        QVERIFY(d.filter_edit->isEnabled());
        QCOMPARE(shown_parts(d).size(), everything);  // "*"
        d.filter_edit->setText(pattern);
        d.apply_filter();
        QStringList expected = shown;
        // shown_parts() returns its names sorted, so the lists in the data rows may be written in
        // any order.
        expected.sort();
        QCOMPARE(shown_parts(d), expected);
        // The filter leaves empty folders alone, even with "zz*", which matches no part.
        QVERIFY(!find_item(d.tree, "Empty")->isHidden());
        // Unchecking the box is enough to bring every part back, though the pattern is still in
        // the edit and apply_filter() is not called.
        d.filter_box->setChecked(false);
        QVERIFY(!d.filter_edit->isEnabled());
        QCOMPARE(shown_parts(d).size(), everything);
    }

    // A symbol clears the lower preview; a device shows its footprint below
    // and its symbol above; hiding the current item empties both.
    void previews_follow_the_current_item()
    {
        open_project("SB", 0);
        win_add_component d(window.get(), Qt::Dialog, false);
        // The device comes first so that both previews hold a picture; only then does the empty
        // lower preview after "Capacitor" show that it was cleared.
        d.tree->setCurrentItem(find_item(d.tree, "R_0805", "Resistor"));
        QVERIFY(d.add_button->isEnabled());
        QVERIFY(!picture_empty(d.part_preview));
        QVERIFY(!picture_empty(d.footprint_preview));
        d.tree->setCurrentItem(find_item(d.tree, "Capacitor"));
        QVERIFY(d.add_button->isEnabled());
        QVERIFY(!picture_empty(d.part_preview));
        QVERIFY(picture_empty(d.footprint_preview));
        d.filter_box->setChecked(true);
        d.filter_edit->setText("R*");
        // "Capacitor" is the current item and does not match "R*", so the filter hides the very
        // item the previews belong to.
        d.apply_filter();
        QVERIFY(!d.add_button->isEnabled());
        QVERIFY(picture_empty(d.part_preview));
        QVERIFY(picture_empty(d.footprint_preview));
        d.tree->setCurrentItem(find_item(d.tree, "Passive"));  // a folder
        QVERIFY(!d.add_button->isEnabled());
    }

    // A file that is no library file gives the reader's message and no "Add".
    void unreadable_file_refused()
    {
        open_project("SB", 0);
        win_add_component d(window.get(), Qt::Dialog, false);
        // Messages are collected in asked. Clearing it here makes the count below cover the
        // selection alone.
        asked.clear();
        d.tree->setCurrentItem(find_item(d.tree, "notes"));
        QVERIFY(!d.add_button->isEnabled());
        QVERIFY(picture_empty(d.part_preview));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].text.contains("is not an Tarnix file"), qPrintable(asked[0].text));
    }

    // "Add" on a device floats the symbol with the device as value and its
    // footprint as link, for the place tool.
    void add_a_device()
    {
        open_project("SB", 0);
        win_add_component d(window.get(), Qt::Dialog, false);
        d.tree->setCurrentItem(find_item(d.tree, "R_1206", "Resistor"));
        // accept() is called directly, with no modal loop. The part is handed over through the
        // float lists and placement_kind, which the place tool reads afterwards.
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(float_components.size(), 1);
        QCOMPARE(float_components[0]->value, QString("R_1206"));
        QCOMPARE(float_components[0]->footprintlink, QString("1206.pff"));
        QCOMPARE(placement_kind, 'A');
        QVERIFY(window->operation_active);
    }

    // A symbol file that no longer holds a part by the time its device is
    // added (rewritten on disk after the tree was built): the reader says
    // so, and "Add" pressed anyway floats nothing and a click places nothing.
    void symbol_file_emptied_before_add()
    {
        const QString late = library.path() + "/ZKL/Late";
        QVERIFY(copy(browser_source("Library/ZKL/Resistor.ssf"), late + "/Changing.ssf"));
        // Runs also when a QVERIFY leaves the function early. A "Late" folder left behind would
        // give the filter test a further set of R_ devices.
        const auto remove_late = qScopeGuard([&] { QDir(late).removeRecursively(); });
        open_project("SB", 0);
        // The place tool is active from the start, so the click at the end would place a part if
        // one were floating.
        current_view->set_tool(tool_code::place_floating);
        const int components = current_view->components.size();
        const int objects = current_scene->objects().size();
        win_add_component d(window.get(), Qt::Dialog, false);
        d.tree->setCurrentItem(find_item(d.tree, "R_0805", "Changing"));
        QVERIFY(d.add_button->isEnabled());

        // A readable file with an empty root element, unlike "notes", which is no library file at
        // all. The one arg() fills both places of %1, the opening and the closing tag.
        const QByteArray blank = QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1 "
                                         "version=\"1.2.0\">\n</%1>\n")
                                     .arg(file_format::root_element(2))
                                     .toUtf8();
        // Written over the same path, so the tree item made earlier still points to it.
        QVERIFY(test_files::write_bytes(
            late + "/Changing.ssf",
            container::stored_from_block(container::compress_block(blank))));
        asked.clear();
        // Called directly, because the item is already current and selecting it again would signal
        // no change.
        d.update_library_preview();
        QCOMPARE(asked.size(), 1);
        QVERIFY(!d.add_button->isEnabled());
        QVERIFY(picture_empty(d.part_preview));

        // This goes past the disabled button. The dialog still ends as Accepted, so that result
        // alone does not mean that something floats.
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(float_components.isEmpty());
        QVERIFY(float_objects.isEmpty());
        window_test::click_at(QPoint(10000, 10000));
        QCOMPARE(current_view->components.size(), components);
        QCOMPARE(current_scene->objects().size(), objects);
    }

    // On a board the tree is the footprint library, one column, one preview.
    void board_shows_footprints()
    {
        open_project("BS", 0);
        win_add_component d(window.get(), Qt::Dialog, false);
        QVERIFY(!d.symbol_mode);
        QCOMPARE(d.tree->columnCount(), 1);
        d.tree->setCurrentItem(find_item(d.tree, "SOIC-8"));
        QVERIFY(d.add_button->isEnabled());
        d.accept();
        QCOMPARE(float_components.size(), 1);
        QCOMPARE(float_components[0]->objects.size() > 8, true);
    }

    // Footprint mode preselects the link; a missing file is said, a link
    // that names no item selects nothing.
    void footprint_mode_preselects_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("warning");
        QTest::newRow("existing") << "SOT-23.pff"
                                  << "SOT-23.pff" << QString();
        QTest::newRow("empty link") << "" << QString() << QString();
        QTest::newRow("missing file")
            << "Gone.pff" << QString() << "Gone.pff\nnot found in PCB footprints directory.";
        // The path leads to a file that exists, so there is no warning, but the link is compared
        // as text with the items' paths, and "./SOT-23.pff" is not "SOT-23.pff".
        QTest::newRow("not an item's path") << "./SOT-23.pff" << QString() << QString();
    }
    void footprint_mode_preselects()
    {
        QFETCH(QString, link);
        QFETCH(QString, selected);
        QFETCH(QString, warning);
        open_project("SB", 0);
        // A sheet is current, yet true as the last argument makes the dialog show footprints, so
        // symbol_mode is false.
        win_add_component d(window.get(), Qt::Dialog, true);
        QCOMPARE(d.windowTitle(), QString("Choose a footprint"));
        QCOMPARE(d.add_button->text(), QString("Ok"));
        QVERIFY(!d.symbol_mode);
        asked.clear();
        d.select_footprint_item(link);
        QCOMPARE(d.chosen_link(), selected);
        QCOMPARE(asked.size(), warning.isEmpty() ? 0 : 1);
        // asked[0] exists only when a warning was expected and the count above was right.
        if (!warning.isEmpty()) {
            QCOMPARE(asked[0].title, QString("Warning"));
            QCOMPARE(asked[0].text, warning);
        }
        // "Ok" can be pressed only when the link has led to an item; otherwise the user has to
        // choose one first.
        QCOMPARE(d.add_button->isEnabled(), !selected.isEmpty());
    }

    // "Insert Component" then Cancel gives back the tool used before.
    void cancel_restores_the_tool()
    {
        open_project("SB", 0);
        window->actions_polyline();
        QCOMPARE(current_view->tool, quint8(tool_code::polyline));
        // Plays the user's Cancel. The 0 returned is the value of QDialog::Rejected, in line with
        // the reject() before it.
        prompt::set_dialog_responder([](QDialog* dialog) {
            dialog->reject();
            return 0;
        });
        window->actions_add();
        QCOMPARE(current_view->tool, quint8(tool_code::polyline));
    }
};

}  // namespace

TARNIX_TEST(tst_library_browser)
#include "tst_library_browser.moc"
