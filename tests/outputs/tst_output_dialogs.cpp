// The Gerber, drill and bill-of-materials dialogs as the user drives them
// from the output menu: targets and names, the questions before writing,
// refusals, failures, and what lands on the disk.
#include "outputs_fixture.h"
#include "test_registry.h"

#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/records.h"
#include "dialogs/my_layers.h"
#include "outputs/win_bill_of_materials.h"
#include "outputs/win_drill.h"
#include "outputs/win_gerber.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

using namespace outputs_test;

namespace {

// Shared by the tests that find a Gerber target already on the disk.
const QString overwrite_question = "File already exists. Overwrite?";

class tst_output_dialogs : public QObject, protected window_fixture {
    Q_OBJECT

    // The result of the last dialog played, and its fields as it opened.
    int result = -1;
    // Both fields are noted before anything is typed, so a test can check what the dialog offered.
    QString opened_name;
    QString opened_directory;

    // Plays a Gerber or drill dialog: notes its fields, types the root name
    // and the scratch folder (unless told to keep them) and presses "Ok".
    template <class Dialog>
    std::function<int(QDialog*)> press_ok(const QString& name, bool keep_fields = false)
    {
        // The function runs after press_ok has returned, so it captures its arguments by value.
        return [this, name, keep_fields](QDialog* d) {
            auto* dialog = qobject_cast<Dialog*>(d);
            // If another dialog opens, nothing is pressed and result stays -1, which no test
            // accepts as an outcome.
            if (dialog == nullptr)
                return 0;
            opened_name = dialog->name_edit->text();
            opened_directory = dialog->directory_edit->text();
            if (!keep_fields) {
                dialog->name_edit->setText(name);
                dialog->directory_edit->setText(folder->path());
            }
            dialog->accept();
            // accept() may refuse and leave the dialog open. Its result is then still 0, so
            // reading it back tells a refusal (0) from a finished dialog (1).
            result = dialog->result();
            return result;
        };
    }

    // Exactly these layers for Gerber (a new view starts with the usual set).
    void flag_layers(const QList<int>& layers)
    {
        // The flags are cleared first because a new view already has some set; otherwise extra
        // files would be written.
        for (auto& row : current_view->layer_flags)
            row.gerber = 0;
        for (int layer : layers)
            current_view->layer_flags[layer].gerber = 1;
    }

    // The sizes are chosen to tell the outputs apart: the via is 2400 wide with a drill of 1200,
    // and the track is 1000 wide. A copper file therefore has 0.0240, and a drill file 0.0120.
    void board_with_holes()
    {
        add_terminal(object_type::via, QPoint(0, 0), copper_top, copper_bottom, 0, 2400, 2400,
                     1200);
        add_track(QPoint(0, 0), QPoint(20000, 0), copper_top, 1000);
    }

private slots:
    void init()
    {
        start();
        // One object serves all the tests, so a result left by the previous row would otherwise
        // still be here.
        result = -1;
    }
    void cleanup() { stop(); }

    // ---- Gerber

    void gerber_names_after_the_open_file_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        // Mode 0 opens the plain Gerber dialog and mode 1 the board-and-drills one, which adds its
        // own ending to the root name.
        QTest::newRow("Gerber") << 0 << "blinker";
        QTest::newRow("Board and Drills") << 1 << "blinker_board_and_drills";
    }
    void gerber_names_after_the_open_file()
    {
        QFETCH(int, mode);
        QFETCH(QString, name);
        QVERIFY(open_source_project("examples/blinker.tnx"));
        QString title;
        run_command(mode == 0 ? "output_gerber" : "output_board_and_drills", [&](QDialog* d) {
            auto* dialog = qobject_cast<win_gerber*>(d);
            title = dialog->windowTitle();
            opened_name = dialog->name_edit->text();
            opened_directory = dialog->directory_edit->text();
            // The handler returns without accepting. The directory field points into the source
            // tree here, so pressing Ok would write files there.
            return 0;
        });
        QCOMPARE(title, mode == 0 ? QString("Gerber") : QString("Board and Drills"));
        QCOMPARE(opened_name, name);
        QCOMPARE(opened_directory, QString(TARNIX_SOURCE_DIR) + "/examples");
    }

    // One file per flagged layer, in layer order, named after the key; with
    // no layer flagged, Ok closes the dialog and writes nothing.
    void gerber_writes_flagged_layers_data()
    {
        QTest::addColumn<QList<int>>("flags");
        QTest::addColumn<QStringList>("written");
        // The flags are given out of order on purpose. The expected files are listed by name,
        // which puts CopperBottom before CopperTop.
        QTest::newRow("three layers")
            << QList<int>{copper_bottom, board, copper_top}
            << QStringList{"demo_Board.gbr", "demo_CopperBottom.gbr", "demo_CopperTop.gbr"};
        QTest::newRow("no layer") << QList<int>{} << QStringList{};
    }
    void gerber_writes_flagged_layers()
    {
        QFETCH(QList<int>, flags);
        QFETCH(QStringList, written);
        new_project();
        board_with_holes();
        flag_layers(flags);
        run_command("output_gerber", press_ok<win_gerber>("demo"));
        // The dialog counts as accepted even when no layer was flagged and nothing was written.
        QCOMPARE(result, 1);
        QCOMPARE(files(), written);
        // The via of 2400 is the first aperture of the top copper file, before the track of 1000.
        if (written.contains("demo_CopperTop.gbr"))
            QVERIFY(read_bytes(path("demo_CopperTop.gbr")).contains("%ADD10C,0.0240*%\n"));
        QVERIFY(asked.isEmpty());
    }

    // The layer table of the Gerber dialog: a left click on a row's cog
    // column switches that layer's flag at once; other clicks do nothing.
    void gerber_layer_table_clicks_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("written");
        // Column 0 holds the layer name and column 1 the cog, so the three rows vary the button
        // and the column one at a time.
        QTest::newRow("left on the cog")
            << int(Qt::LeftButton) << 1 << QStringList{"demo_CopperTop.gbr"};
        QTest::newRow("left on the name") << int(Qt::LeftButton) << 0 << QStringList{};
        QTest::newRow("right on the cog") << int(Qt::RightButton) << 1 << QStringList{};
    }
    void gerber_layer_table_clicks()
    {
        QFETCH(int, button);
        QFETCH(int, column);
        QFETCH(QStringList, written);
        new_project();
        board_with_holes();
        // With all the flags off, a file can appear only if the click switched its layer on.
        flag_layers({});
        QStringList keys;
        bool flagged = false;
        bool cog = false;
        int height = 0;
        int all_rows = -1;
        run_command("output_gerber", [&](QDialog* d) {
            auto* dialog = qobject_cast<win_gerber*>(d);
            My_Layers* table = dialog->layer_list;
            // The dialog is shown first so that the table is laid out and its cells have real
            // positions for the click.
            dialog->show();
            for (int r = 0; r < table->rowCount(); ++r)
                keys << table->item(r, 0)->text();
            height = table->height();
            all_rows = table->layer_table_height();
            // Row 4 is CopperTop, as the list of keys below confirms. The rectangle is in viewport
            // coordinates, so the click has to go to the viewport and not to the table.
            const QRect cell = table->visualItemRect(table->item(4, column));
            QTest::mouseClick(table->viewport(), Qt::MouseButton(button), {}, cell.center());
            // The flag is read before Ok is pressed, which proves that the click itself changes
            // the view.
            flagged = current_view->layer_flags[copper_top].gerber;
            cog = !table->item(4, 1)->icon().isNull();
            // press_ok only builds the function; it is called here at once on the dialog that is
            // already open.
            return press_ok<win_gerber>("demo")(d);
        });
        QCOMPARE(keys,
                 QStringList({"Board", "PasteTop", "SilkTop", "MaskTop", "CopperTop",
                              "CopperBottom", "MaskBottom", "SilkBottom", "PasteBottom", "Help"}));
        // The table is exactly as tall as all its rows together.
        QCOMPARE(height, all_rows);
        QCOMPARE(flagged, !written.isEmpty());
        QCOMPARE(cog, !written.isEmpty());
        QCOMPARE(files(), written);
        // The flag keeps its new value after the dialog has closed.
        QCOMPARE(bool(current_view->layer_flags[copper_top].gerber), !written.isEmpty());
    }

    void board_and_drills_writes_one_file()
    {
        new_project();
        board_with_holes();
        run_command("output_board_and_drills", press_ok<win_gerber>("plate"));
        QCOMPARE(files(), QStringList{"plate.gbr"});
        // The hole is flashed with its drill of 1200 and not with the via's width of 2400. The
        // origin is written as one unit, X00001Y00001.
        QVERIFY(
            read_bytes(path("plate.gbr")).contains("%ADD10C,0.0120*%\nD10*\nX00001Y00001D03*\n"));
    }

    // Three of the targets on disk: one question; "&No" keeps them and the
    // dialog, "&Yes" overwrites them all.
    void gerber_overwrite_question_data()
    {
        // The answer is the index of the button: 0 is "&Yes" and 1 is "&No".
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("No") << 1 << false;
        QTest::newRow("Yes") << 0 << true;
    }
    void gerber_overwrite_question()
    {
        QFETCH(int, answer);
        QFETCH(bool, written);
        new_project();
        board_with_holes();
        // Four layers are flagged but only three files are put on the disk. The fourth,
        // CopperBottom, appears only if writing really went ahead.
        flag_layers({board, silk_top, copper_top, copper_bottom});
        for (const QString key : {"Board", "SilkTop", "CopperTop"})
            QVERIFY(write_bytes(path("demo_" + key + ".gbr"), "old"));
        // The fetched variable hides the fixture's member of the same name, so the member has to
        // be reached through this.
        this->answer = answer;
        run_command("output_gerber", press_ok<win_gerber>("demo"));
        // Three existing files lead to one question, not three.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, overwrite_question);
        QCOMPARE(asked[0].title, QString("Tarnix"));
        QCOMPARE(asked[0].buttons, QStringList({"&Yes", "&No"}));
        QCOMPARE(asked[0].default_button, 0);
        QCOMPARE(result, written ? 1 : 0);
        // The old content must survive a "No" and be gone after a "Yes"; comparing the two truth
        // values covers both rows.
        QCOMPARE(read_bytes(path("demo_CopperTop.gbr")) == "old", !written);
        QCOMPARE(QFile::exists(path("demo_CopperBottom.gbr")), written);
    }

    // An untitled board starts in the projects directory; an empty name or
    // directory is refused and nothing is written.
    void untitled_board_starts_in_projects_directory()
    {
        new_project();
        board_with_holes();
        flag_layers({copper_top});
        // The projects directory is pointed at the scratch folder, so the default that the dialog
        // takes from it can be recognised.
        prj_directory = folder->path();
        // The fields are kept as they opened, so Ok meets the empty name of an untitled board.
        run_command("output_gerber", press_ok<win_gerber>("", true));
        QCOMPARE(opened_directory, folder->path());
        QCOMPARE(opened_name, QString());
        QCOMPARE(result, 0);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, QString("Enter a file name."));
        QVERIFY(files().isEmpty());
    }

    void empty_fields_are_refused_data()
    {
        // Each row empties one field and fills the other, so the warning shows which check refused
        // the input.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("empty_name");
        QTest::addColumn<QString>("warning");
        QTest::newRow("Gerber name") << "output_board_and_drills" << true << "Enter a file name.";
        QTest::newRow("Gerber directory")
            << "output_board_and_drills" << false << "Enter a directory path.";
        QTest::newRow("drill name") << "output_drill" << true << "Enter a file name.";
        QTest::newRow("drill directory") << "output_drill" << false << "Enter a directory path.";
    }
    void empty_fields_are_refused()
    {
        QFETCH(QString, command);
        QFETCH(bool, empty_name);
        QFETCH(QString, warning);
        new_project();
        board_with_holes();
        // The temporary byte array lives until the whole call has ended, so the pointer stays
        // valid while the dialog is open.
        run_command(command.toLatin1().constData(), [&](QDialog* d) {
            // The fields are taken by their order, which makes the handler fit the Gerber and the
            // drill dialog alike.
            auto* name = d->findChildren<QLineEdit*>().value(0);
            auto* directory = d->findChildren<QLineEdit*>().value(1);
            name->setText(empty_name ? "" : "x");
            directory->setText(empty_name ? folder->path() : "");
            d->accept();
            result = d->result();
            return result;
        });
        // A refusal leaves the dialog's result at 0, as an unanswered dialog has it.
        QCOMPARE(result, 0);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, warning);
        QVERIFY(files().isEmpty());
    }

    // A file that cannot be written is reported with the system's reason;
    // the others are written and the dialog closes.
    void write_failure_is_reported()
    {
        new_project();
        board_with_holes();
        flag_layers({copper_top, copper_bottom});
        // A directory with the name of the target does two things: the target counts as existing,
        // which brings up the question, and it cannot be opened for writing, which brings up the
        // failure.
        QVERIFY(QDir(folder->path()).mkdir("demo_CopperTop.gbr"));
        run_command("output_gerber", press_ok<win_gerber>("demo"));
        QCOMPARE(result, 1);
        // The question comes first and the failure second.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].text, overwrite_question);
        const QString failure = "Cannot write file " + path("demo_CopperTop.gbr") + ":\n";
        QCOMPARE(asked[1].title, QString("Tarnix"));
        QVERIFY2(asked[1].text.startsWith(failure), qPrintable(asked[1].text));
        // The system's reason differs between platforms, so the test only asks that some text
        // follows the fixed part.
        QVERIFY(asked[1].text.size() > failure.size());
        QVERIFY(QFileInfo(path("demo_CopperTop.gbr")).isDir());
        // The bottom copper file is complete down to its last line, so the failure at the top one
        // did not stop the rest.
        QVERIFY(read_bytes(path("demo_CopperBottom.gbr")).endsWith("M02*\n"));
    }

    // ---- Drill

    void drill_writes_each_pair()
    {
        new_project();
        // This pad runs from bottom to top with a drill of 3000, and the via runs the other way
        // with 1200. Each file must hold only its own tool: 0.0300 in one and 0.0120 in the other.
        add_terminal(object_type::pad, QPoint(0, 0), copper_bottom, copper_top, 0, 6000, 6000,
                     3000);
        board_with_holes();
        run_command("output_drill", press_ok<win_drill>("demo"));
        QCOMPARE(result, 1);
        QVERIFY(asked.isEmpty());
        QCOMPARE(files(),
                 QStringList({"demo_from_Bottom_to_Top.drl", "demo_from_Top_to_Bottom.drl"}));
        QVERIFY(read_bytes(path("demo_from_Top_to_Bottom.drl")).contains("\nT1C0.0120\n"));
        QVERIFY(read_bytes(path("demo_from_Bottom_to_Top.drl")).contains("\nT1C0.0300\n"));
    }

    // The previous top-to-bottom file: asked about, "&No" keeps it and
    // writes nothing, "&Yes" deletes it even when no new file follows.
    void drill_previous_file_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("holes");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("No") << 1 << true
                            << QStringList(
                                   {"demo_from_Bottom_to_Top.drl", "demo_from_Top_to_Bottom.drl"});
        // Without holes there is no layer pair to write, so the old file goes and nothing takes
        // its place.
        QTest::newRow("Yes without holes")
            << 0 << false << QStringList({"demo_from_Bottom_to_Top.drl"});
        QTest::newRow("Yes with holes")
            << 0 << true
            << QStringList({"demo_from_Bottom_to_Top.drl", "demo_from_Top_to_Bottom.drl"});
    }
    void drill_previous_file()
    {
        QFETCH(int, answer);
        QFETCH(bool, holes);
        QFETCH(QStringList, left);
        new_project();
        if (holes)
            board_with_holes();
        QVERIFY(write_bytes(path("demo_from_Top_to_Bottom.drl"), "old"));
        // The opposite direction is no target of this board. The question counts only one file,
        // and this one must keep its content whatever the answer is.
        QVERIFY(write_bytes(path("demo_from_Bottom_to_Top.drl"), "other"));
        this->answer = answer;
        run_command("output_drill", press_ok<win_drill>("demo"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, QString("All 1 previous drill file(s) will be deleted. Proceed?"));
        QCOMPARE(asked[0].buttons, QStringList({"&Yes", "&No"}));
        QCOMPARE(result, answer == 1 ? 0 : 1);
        QCOMPARE(files(), left);
        QCOMPARE(read_bytes(path("demo_from_Bottom_to_Top.drl")), QByteArray("other"));
        const QByteArray top = read_bytes(path("demo_from_Top_to_Bottom.drl"));
        // In the row without holes there is no file left to look into; its absence is already
        // checked by the file list.
        if (answer == 1)
            QCOMPARE(top, QByteArray("old"));
        else if (holes)
            QVERIFY(top.startsWith("M48\nINCH,TZ\n"));
    }

    // ---- Bill of materials

    // Components over two sheets in tab order; the board adds nothing.
    void bom_rows_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("text");
        // A grouped row has the count, the names and the value. R1 and R2 come from the first
        // sheet and R3 from the second, and they still form one row of three.
        QTest::newRow("grouped") << true << "1\tC1\t100n\r\n3\tR1, R2, R3\t10k\r\n";
        QTest::newRow("ungrouped")
            << false
            << "C1\t100n\tSchematic 1\r\nR1\t10k\tSchematic 1\r\nR2\t10k\tSchematic 1\r\n"
               "R3\t10k\tSchematic 2\r\n";
    }
    void bom_rows()
    {
        QFETCH(bool, grouped);
        QFETCH(QString, text);
        new_project(false);
        add_component("R1", "10k", 0, QPoint(0, 0));
        add_component("C1", "100n", 0, QPoint(0, 50000));
        add_component("R2", "10k", 0, QPoint(0, 100000));
        // The new sheet becomes the current document, so R3 lands on it and not on the first one.
        window->add_document(doc_kinds::schematic, "Schematic 2");
        add_component("R3", "10k", 0, QPoint(0, 0));
        // Tab 1 is the board, which lies between the two sheets. U9 is placed there and must
        // appear in neither text.
        window->change_document(1);
        add_component("U9", "555", copper_top, QPoint(0, 0));
        window->change_document(0);
        QString built;
        run_command("output_bom", [&](QDialog* d) {
            auto* dialog = qobject_cast<win_bill_of_materials*>(d);
            // The box starts out checked, so only the ungrouped row has to change it.
            if (!grouped)
                dialog->group_by_value->setChecked(false);
            // Copying also builds the text, so it can be read from the dialog straight afterwards
            // and compared with the clipboard.
            dialog->copy_to_clipboard();
            built = dialog->text;
            return 0;
        });
        QCOMPARE(built, text);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }

    // Values differing in letter case are two groups; an empty value is a
    // group of its own.
    void bom_groups_by_exact_value()
    {
        new_project(false);
        add_component("R1", "10K", 0, QPoint(0, 0));
        add_component("R2", "10k", 0, QPoint(0, 50000));
        add_component("X1", "", 0, QPoint(0, 100000));
        add_component("X2", "", 0, QPoint(0, 150000));
        // The dialog is built directly, without the menu command, so that the test can sort and
        // refill it several times.
        win_bill_of_materials dialog(window.get(), Qt::Dialog);
        dialog.bom_text();
        // An empty value still has its column, so the last row ends with a tab before the line
        // end.
        QCOMPARE(dialog.text, QString("1\tR2\t10k\r\n1\tR1\t10K\r\n2\tX1, X2\t\r\n"));
        // A header's sort stays over refills.
        dialog.table.sortByColumn(2, Qt::AscendingOrder);
        dialog.group_by_value->setChecked(false);
        // Switching the grouping off and on fills the table twice, once in each layout, and the
        // sort on column 2 has to outlast both.
        dialog.group_by_value->setChecked(true);
        dialog.bom_text();
        QCOMPARE(dialog.text, QString("2\tX1, X2\t\r\n1\tR1\t10K\r\n1\tR2\t10k\r\n"));
        dialog.table.sortByColumn(2, Qt::DescendingOrder);
        dialog.group_by_value->setChecked(false);
        dialog.group_by_value->setChecked(true);
        dialog.bom_text();
        // Descending order is the exact reverse of the rows above.
        QCOMPARE(dialog.text, QString("1\tR2\t10k\r\n1\tR1\t10K\r\n2\tX1, X2\t\r\n"));
    }

    // The saved file holds the text exactly: CR LF line ends, no header,
    // an empty project an empty file; the chooser starts beside the project.
    void bom_save_data()
    {
        QTest::addColumn<bool>("components");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QByteArray>("bytes");
        // A name typed without a suffix gets ".txt"; the next row shows that one already given is
        // left alone.
        QTest::newRow("two rows") << true << "list"
                                  << "list.txt" << QByteArray("1\tC1\t100n\r\n1\tR1\t10k\r\n");
        QTest::newRow("suffix kept") << true << "list.csv"
                                     << "list.csv" << QByteArray("1\tC1\t100n\r\n1\tR1\t10k\r\n");
        // A project without components must still leave a file, one of zero bytes.
        QTest::newRow("no components") << false << "empty.txt"
                                       << "empty.txt" << QByteArray();
    }
    void bom_save()
    {
        QFETCH(bool, components);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QByteArray, bytes);
        new_project(false);
        if (components) {
            add_component("R1", "10k", 0, QPoint(0, 0));
            add_component("C1", "100n", 0, QPoint(0, 50000));
        }
        // The chooser takes its starting folder from the path of the open project, so the project
        // is given one in the scratch folder.
        current_file_path = path("project.tnx");
        prompt::file_request asked_for;
        // The responder stands in for the file chooser: it notes the request and answers with the
        // typed name. It refers to local variables, so it must not be called after this function
        // has returned.
        prompt::set_file_responder([&](const prompt::file_request& r) {
            asked_for = r;
            return path(typed);
        });
        run_command("output_bom", [&](QDialog* d) {
            qobject_cast<win_bill_of_materials*>(d)->save_as_csv();
            return 0;
        });
        QCOMPARE(asked_for.title, QString("Save As CSV file"));
        QCOMPARE(asked_for.filter, QString("CSV file (*.txt)"));
        QCOMPARE(asked_for.start, folder->path() + "/bom.txt");
        // This check tells an empty file from a missing one, which the comparison of the bytes
        // alone might not do.
        QVERIFY(QFile::exists(path(saved)));
        QCOMPARE(read_bytes(path(saved)), bytes);
        QVERIFY(asked.isEmpty());
    }
};

}  // namespace

TARNIX_TEST(tst_output_dialogs)
#include "tst_output_dialogs.moc"
