// The glyph editor window: its files, the background list, the live font
// and the save question, in a scratch font folder.
#include "test_registry.h"
#include "board_builder.h"
#include "file_bytes.h"

#include "glyph_fixture.h"
#include "seam_fixture.h"

#include "model/documents.h"
#include "dialogs/dialog_flags.h"
#include "model/program.h"
#include "model/vector_font.h"
#include "tools/char_editor.h"
#include "tools/win_char_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace glyph_test;
using test_files::read_bytes;
using test_files::write_bytes;
using tools_test::escape_key;

namespace {

QStringList entries(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// A dot by two presses on the cell.
void draw_dot(char_editor* canvas, int column, int row)
{
    const QPoint at = char_editor::cell_centre(column, row);
    press(canvas, at);
    press(canvas, at);
}

// The three ways in which the editor gives up the glyph it holds; save_question runs its cases
// through each of them.
enum class step { close, new_glyph, open };

}  // namespace

// Lets step travel through the test table as a QVariant. The macro specialises a Qt template and
// has to stand at global scope, which is why the unnamed namespace is closed before it and opened
// again after it.
Q_DECLARE_METATYPE(step)

namespace {

// QTest runs init and cleanup around each test and each data row, so every row gets an empty font
// folder and fresh responders. The folder and the live font are reached through globals, which
// cleanup has to put back for the tests that follow.
class tst_char_window : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    // The font folder that was set before the test.
    QString saved_ivf;
    // Lives as long as the test object. Answers and paths left in its queues would carry over into
    // the next row, since install clears just the records.
    tools_test::seam seam;

    QString path(const QString& name) const { return folder->filePath(name); }

private slots:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>(tarnix_test::scratch_dir() + "/font-XXXXXX");
        saved_ivf = ivf_directory;
        // Has to be set before an editor is built, because the constructor already lists this
        // folder.
        ivf_directory = folder->path();
        seam.install();
    }
    void cleanup()
    {
        seam.remove();
        // Glyphs saved by one test would otherwise stay in the global font and upset the size
        // check of another.
        clear_vector_font();
        ivf_directory = saved_ivf;
        // Deletes the folder with its files. By now ivf_directory points elsewhere again, so it
        // never names a deleted folder.
        folder.reset();
    }

    void starts_untitled()
    {
        win_char_editor editor(nullptr, modal_dialog_flags);
        // windowTitle returns the [*] placeholder as it was set, whether or not the window is
        // modified; the modified state is checked on its own.
        QCOMPARE(editor.windowTitle(), QString("New[*] - Char Editor"));
        QVERIFY(!editor.isWindowModified());
        // The canvas and the list must agree on the starting width of 11.
        QCOMPARE(int(editor.canvas->glyph.advance), 11);
        QCOMPARE(editor.width_list->currentText(), QString("11"));
        QVERIFY(!editor.save_action->isEnabled());
        QVERIFY(!editor.undo_action->isEnabled());
        QVERIFY(!editor.background_list->isEnabled());
    }

    // An entry is the character for the base name read as a hexadecimal code, two spaces and the
    // base name: 0041 is 65, giving "A  0041".
    void background_list_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("listed");
        // 041 and 00041 have three and five characters and are left out. 0042.txt is listed, so
        // the extension plays no part in the choice.
        QTest::newRow("four-character base names only")
            << QStringList{"0041.chr", "041.chr", "00041.chr", "0042.txt"}
            << QStringList{"A  0041", "B  0042"};
        // In a plain comparison "B" sorts before "a", and 004B would come ahead of 004a.
        QTest::newRow("sorted ignoring case") << QStringList{"004a.chr", "0041.chr", "004B.chr"}
                                              << QStringList{"A  0041", "J  004a", "K  004B"};
        // The base name runs up to the last dot, so this one is "0041.x" with six characters and
        // is left out.
        QTest::newRow("complete base name")
            << QStringList{"0041.x.chr", "0043.chr"} << QStringList{"C  0043"};
        // The label then begins with a real null character, which QString(QChar(0)) builds as a
        // string of length one.
        QTest::newRow("no number gives code 0")
            << QStringList{"zzzz.chr"} << QStringList{QString(QChar(0)) + "  zzzz"};
    }
    void background_list()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, listed);
        for (const QString& name : files)
            QVERIFY(write_bytes(path(name), "10\n"));
        QDir(folder->path()).mkdir("0044");  // a folder is no glyph file
        // Built after the files are written, since the list is filled at construction.
        win_char_editor editor(nullptr, modal_dialog_flags);
        QCOMPARE(entries(editor.background_list), listed);
        QVERIFY(seam.asked.isEmpty());  // nothing was read at start
    }

    // The base name is read as a hexadecimal code: 0041 gives 65 and 00e9 gives 233. A name that
    // is no number is stored under code 0. The title shows the base name without its extension.
    void save_as_into_live_font_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("0041") << "0041" << 65 << "0041[*] - Char Editor";
        QTest::newRow("extension given") << "00e9.chr" << 0xe9 << "00e9[*] - Char Editor";
        QTest::newRow("no number") << "glyph" << 0 << "glyph[*] - Char Editor";
    }
    void save_as_into_live_font()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(QString, title);
        win_char_editor editor(nullptr, modal_dialog_flags);
        char_editor* canvas = editor.canvas;
        draw_dot(canvas, 1, 0);
        // Two presses in different cells add the segment 0,-10>4,0 to the dot 1,0.
        press(canvas, char_editor::cell_centre(0, -10));
        press(canvas, char_editor::cell_centre(4, 0));
        // The list begins at width 1, so index 4 is width 5.
        editor.width_list->setCurrentIndex(4);
        QVERIFY(editor.isWindowModified());

        seam.paths = {path(name)};
        editor.file_save_as();
        QCOMPARE(seam.choosers.size(), 1);
        QCOMPARE(seam.choosers.first().title, QString("Save Char Symbol File"));
        // The extension is added just when the name lacks it.
        const QString file = path(name.endsWith(".chr") ? name : name + ".chr");
        // The first line is the width, then comes one line per element, with a dot written as a
        // segment whose ends are equal. Rows change sign on the way to the file: row -10 in memory
        // is 10 here.
        QCOMPARE(read_bytes(file), QByteArray("5\n1;0;1;0\n0;10;4;0\n"));
        QCOMPARE(editor.windowTitle(), title);
        QVERIFY(!editor.isWindowModified());
        // Saving empties the undo stack, so the steps made before it can no longer be taken back.
        QVERIFY(!editor.undo_action->isEnabled());
        QCOMPARE(editor.canvas->undo_stack.count(), 0);
        QVERIFY(!editor.untitled);

        // The save puts the glyph into the live font under its code, with rows as in memory and
        // not as in the file.
        const char_glyph* stored = vector_font.value(code, nullptr);
        QVERIFY(stored != nullptr);
        QCOMPARE(stored->code, code);
        QCOMPARE(int(stored->advance), 5);
        QCOMPARE(text_of(stored->points), QString("1,0"));
        QCOMPARE(text_of(stored->lines), QString("0,-10>4,0"));

        // Saving again replaces the glyph in the font.
        draw_dot(canvas, 2, 2);
        editor.menu_file_open();
        QVERIFY(editor.save_action->isEnabled());
        // The path queue is used up, so a chooser would be cancelled; this save has to go to the
        // path already known.
        editor.file_save();
        // Looked up again instead of going through stored, which points to the glyph of the first
        // save.
        QCOMPARE(text_of(vector_font.value(code)->points), QString("1,0;2,2"));
        QCOMPARE(vector_font.size(), 1);
    }

    // Saving a glyph measures the texts of every open document with it, each
    // as its own document: a sheet's texts as a sheet lays them out, also
    // while a board is the current document.
    void save_measures_each_document_as_its_own()
    {
        // Both documents get the same text at the same position and size, so a difference between
        // their boxes comes from the document and the layer.
        test_board::board sheet(true);
        object_data* sheet_text = sheet.text(-30001, 12345, "AA", layer_rows::normal, 20);
        sheet_text->textposition = orientation::left;
        test_board::board board(false);
        object_data* board_text = board.text(-30001, 12345, "AA", layer_rows::silk_top, 20);
        board_text->textposition = orientation::left;
        // Takes the views out of the global list when the test ends, also when a failed check
        // returns early. It is declared after both documents and therefore destroyed before them,
        // while the views still exist.
        struct listed_views {
            QList<myGraphicsView*> views;
            ~listed_views()
            {
                for (myGraphicsView* view : views)
                    graphic_views.removeAll(view);
            }
        } listed{{sheet.view.get(), board.view.get()}};
        // The save is to find both documents here as open ones.
        graphic_views += listed.views;

        win_char_editor editor(nullptr, modal_dialog_flags);
        press(editor.canvas, char_editor::cell_centre(0, -10));
        press(editor.canvas, char_editor::cell_centre(4, 0));
        // 0041 is the code of "A", the letter both texts are made of.
        seam.paths = {path("0041")};
        editor.file_save_as();
        // Measuring the sheet must not leave it as the current document: the board was current
        // before the save and has to be so afterwards.
        QCOMPARE(current_view, board.view.get());
        QCOMPARE(current_scene, &board.scene);

        for (test_board::board* doc : {&sheet, &board}) {
            object_data* text = doc->objects().first();
            // Copied first, because update_object_geometry below overwrites the box and the anchor
            // that the save left behind.
            const QRect saved_box = text->bbox;
            const QPoint saved_anchor = text->text.anchor();
            QVERIFY(!box_is_null(saved_box));
            // The reference is measured with the text's own document current, as the surroundings
            // decide the layout. If the save had measured the sheet's text as a board's, the
            // values would differ.
            doc->make_current();
            update_object_geometry(text);
            QCOMPARE(saved_box, text->bbox);
            QCOMPARE(saved_anchor, text->text.anchor());
        }
        // The two documents lay the same text out apart.
        QVERIFY(sheet_text->bbox != board_text->bbox);
    }

    // A save lists the new file at once and keeps the background shown,
    // without reading through the list while it is refilled.
    void save_keeps_background()
    {
        QVERIFY(write_bytes(path("0030.chr"), "3\n0;0;0;0\n"));
        // Equal ends make this a dot, and the row changes sign on reading: 2;3 in the file becomes
        // 2,-3 in memory.
        QVERIFY(write_bytes(path("0041.chr"), "9\n2;3;2;3\n"));
        win_char_editor editor(nullptr, modal_dialog_flags);
        // Index 1 is 0041, behind 0030. The background is loaded once the box is checked as well.
        editor.background_list->setCurrentIndex(1);
        editor.background_check->setChecked(true);
        QCOMPARE(text_of(editor.canvas->background.points), QString("2,-3"));
        QVERIFY(editor.background_list->isEnabled());

        // Created after the selection is made, so it counts just the changes caused by the save.
        QSignalSpy changes(editor.background_list, &QComboBox::currentIndexChanged);
        draw_dot(editor.canvas, 1, 1);
        seam.paths = {path("0020.chr")};
        editor.file_save_as();
        // The new file sorts first and moves the shown background from index 1 to index 2. Code
        // 0x20 is a space, hence the three spaces in front of 0020.
        QCOMPARE(entries(editor.background_list), (QStringList{"   0020", "0  0030", "A  0041"}));
        QCOMPARE(editor.background_list->currentText(), QString("A  0041"));
        // No signal although the index moved; a handler running during the refill could load
        // whichever glyph was current for a moment.
        QCOMPARE(changes.count(), 0);
        QCOMPARE(text_of(editor.canvas->background.points), QString("2,-3"));

        editor.background_check->setChecked(false);
        QVERIFY(editor.canvas->background.points.isEmpty());
        QVERIFY(!editor.background_list->isEnabled());
    }

    // A width from 1 to 20 is found at the index one below it. An empty first line reads as width
    // 0, which the list does not have either.
    void open_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("width_index");
        QTest::addColumn<int>("advance");
        QTest::newRow("width 5") << QByteArray("5\n1;2;1;2\n") << 4 << 5;
        QTest::newRow("width 20") << QByteArray("20\n") << 19 << 20;
        // A width the list does not offer: no entry, the glyph keeps it.
        QTest::newRow("width 25") << QByteArray("25\n") << -1 << 25;
        QTest::newRow("width 0") << QByteArray("\n") << -1 << 0;
    }
    void open()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, width_index);
        QFETCH(int, advance);
        QVERIFY(write_bytes(path("0061.chr"), bytes));
        win_char_editor editor(nullptr, modal_dialog_flags);
        seam.paths = {path("0061.chr")};
        editor.file_open();
        QCOMPARE(seam.choosers.size(), 1);
        QCOMPARE(seam.choosers.first().title, QString("Open Char Symbol File"));
        QCOMPARE(editor.windowTitle(), QString("0061[*] - Char Editor"));
        QCOMPARE(editor.width_list->currentIndex(), width_index);
        QCOMPARE(int(editor.canvas->glyph.advance), advance);
        // Setting the width list while loading must not count as a change by the user.
        QVERIFY(!editor.isWindowModified());
        QVERIFY(!editor.untitled);
        QVERIFY(seam.asked.isEmpty());
    }

    void open_refused_keeps_everything()
    {
        win_char_editor editor(nullptr, modal_dialog_flags);
        draw_dot(editor.canvas, 3, 3);
        // The queue holds one answer; the error message that follows gets the default answer 0.
        seam.answers = {1};  // "&No" to the save question
        seam.paths = {path("missing.chr")};
        editor.file_open();
        QCOMPARE(seam.asked.size(), 2);
        QVERIFY(seam.asked.at(1).text.startsWith("Cannot open file "));
        // The user agreed to lose the dot, yet it is still there: the old glyph is given up only
        // once the new file can be read.
        QCOMPARE(text_of(editor.canvas->glyph.points), QString("3,3"));
        QCOMPARE(editor.windowTitle(), QString("New[*] - Char Editor"));
        QVERIFY(editor.untitled);
    }

    // New, Open and undo change the lists behind the erase tool's back.
    void hover_forgotten_on_new_and_open()
    {
        QVERIFY(write_bytes(path("0062.chr"), "10\n"));
        win_char_editor editor(nullptr, modal_dialog_flags);
        char_editor* canvas = editor.canvas;
        // Filling the list directly leaves the undo stack empty, so an erase would show in the
        // count below.
        canvas->glyph.points = points("0,0;2,0");
        editor.erase_button->setChecked(true);
        QCOMPARE(canvas->tool, 'E');
        move(canvas, char_editor::cell_centre(2, 0));
        QCOMPARE(canvas->hover_point, 1);
        seam.paths = {path("0062.chr")};
        editor.file_open();
        QCOMPARE(canvas->hover_point, -1);
        // Pressed without a move in between. The opened glyph has no elements, so a remembered
        // index 1 would point past the end of its list.
        press(canvas, char_editor::cell_centre(2, 0));
        QCOMPARE(canvas->undo_stack.count(), 0);

        canvas->glyph.points = points("0,0;2,0");
        move(canvas, char_editor::cell_centre(2, 0));
        QCOMPARE(canvas->hover_point, 1);
        // New empties the lists too, and the hover found just before has to go with them.
        editor.file_new();
        QCOMPARE(canvas->hover_point, -1);
    }

    void modes()
    {
        win_char_editor editor(nullptr, modal_dialog_flags);
        char_editor* canvas = editor.canvas;
        // One press leaves a segment half drawn. Changing the tool drops it, and so does the
        // Escape action further down.
        press(canvas, {15, 15});
        QVERIFY(canvas->segment_started);
        editor.erase_button->setChecked(true);
        QCOMPARE(canvas->tool, 'E');
        QVERIFY(!canvas->segment_started);
        editor.draw_button->setChecked(true);
        QCOMPARE(canvas->tool, 'D');
        press(canvas, {15, 15});
        QVERIFY(canvas->segment_started);
        editor.escape_action->trigger();
        QVERIFY(!canvas->segment_started);
        // Neither of the two dropped segments has left an undo step.
        QCOMPARE(canvas->undo_stack.count(), 0);
        editor.reject();  // Escape does not close the window
        QCOMPARE(editor.result(), 0);
    }

    // The save question before the glyph is closed, replaced by New or by
    // another file.  Work is lost only when the user says "&No".
    void save_question_data()
    {
        // An answer is an index into the buttons: 0 Yes, 1 No, 2 Cancel. goes_on tells whether the
        // action is carried out and written whether 0050.chr exists afterwards.
        QTest::addColumn<step>("action");
        QTest::addColumn<bool>("titled");
        QTest::addColumn<QString>("change");  // "dot", "width" or ""
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("save_path");  // the save dialog's answer
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("goes_on");
        QTest::addColumn<bool>("written");
        // A null string queues no path, so a save chooser that opens is cancelled. Titled rows use
        // it too, because they save without a chooser.
        const QString cancel;
        const QString good = "0050.chr";
        // The folder does not exist, so the file cannot be created.
        const QString bad = "no-such-folder/0050.chr";
        QTest::newRow("close unmodified")
            << step::close << false << "" << 0 << cancel << false << true << false;
        QTest::newRow("close, No")
            << step::close << false << "dot" << 1 << cancel << true << true << false;
        // escape_key makes the seam answer with the box's own escape button, index 1, so the
        // window closes and nothing is written.
        QTest::newRow("close, Escape is No")
            << step::close << false << "dot" << escape_key << cancel << true << true << false;
        QTest::newRow("close, Cancel")
            << step::close << false << "dot" << 2 << cancel << true << false << false;
        // Yes without a finished save counts as a refusal: the window stays open, just as when the
        // write fails.
        QTest::newRow("close, Yes, dialog cancelled")
            << step::close << false << "dot" << 0 << cancel << true << false << false;
        QTest::newRow("close, Yes, saved")
            << step::close << false << "dot" << 0 << good << true << true << true;
        QTest::newRow("close, Yes, write fails")
            << step::close << false << "dot" << 0 << bad << true << false << false;
        QTest::newRow("close titled, Yes, saved")
            << step::close << true << "dot" << 0 << cancel << true << true << true;
        QTest::newRow("close, width changed")
            << step::close << false << "width" << 2 << cancel << true << false << false;
        QTest::newRow("titled, width changed, Yes")
            << step::close << true << "width" << 0 << cancel << true << true << true;
        QTest::newRow("new, No") << step::new_glyph << false << "dot" << 1 << cancel << true << true
                                 << false;
        QTest::newRow("new, Cancel")
            << step::new_glyph << false << "dot" << 2 << cancel << true << false << false;
        QTest::newRow("new, Yes, dialog cancelled")
            << step::new_glyph << false << "dot" << 0 << cancel << true << false << false;
        // Begins with a titled glyph, so that the untitled flag really has to change for New to
        // count as done.
        QTest::newRow("new unmodified")
            << step::new_glyph << true << "" << 0 << cancel << false << true << false;
        QTest::newRow("open, Cancel")
            << step::open << false << "dot" << 2 << cancel << true << false << false;
        QTest::newRow("open, Yes, write fails")
            << step::open << false << "dot" << 0 << bad << true << false << false;
        QTest::newRow("open, No") << step::open << false << "dot" << 1 << cancel << true << true
                                  << false;
    }
    void save_question()
    {
        QFETCH(step, action);
        QFETCH(bool, titled);
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(QString, save_path);
        QFETCH(bool, asked);
        QFETCH(bool, goes_on);
        QFETCH(bool, written);

        QVERIFY(write_bytes(path("0070.chr"), "7\n"));
        const QString titled_path = path("0050.chr");
        win_char_editor editor(nullptr, modal_dialog_flags);
        if (titled) {
            QVERIFY(write_bytes(titled_path, "11\n"));
            seam.paths = {titled_path};
            editor.file_open();
            // Removed after loading, so that its existence at the end can come only from a save
            // during the action.
            QFile::remove(titled_path);
        }
        if (change == "dot")
            draw_dot(editor.canvas, 6, 0);
        else if (change == "width")
            editor.width_list->setCurrentIndex(2);
        // Makes sure that the row begins in the intended state; without a change no question is
        // expected.
        QCOMPARE(editor.isWindowModified(), !change.isEmpty());
        const QString title = editor.windowTitle();

        seam.choosers.clear();
        // Set after the opening above, whose chooser and path must not mix with those of the
        // action.
        seam.answers = {answer};
        seam.paths.clear();
        if (!save_path.isNull())
            seam.paths << path(save_path);
        // Queued behind the save path because the save chooser comes first. When the action is
        // refused, this path stays unused.
        if (action == step::open)
            seam.paths << path("0070.chr");

        bool went_on = false;
        switch (action) {
        // close returns false when the window refuses to be closed.
        case step::close: went_on = editor.close(); break;
        case step::new_glyph:
            editor.file_new();
            // Both are needed: an empty glyph alone would not show that the old file name was
            // dropped.
            went_on = editor.canvas->glyph.points.isEmpty() && editor.untitled;
            break;
        case step::open:
            editor.file_open();
            went_on = editor.windowTitle() == "0070[*] - Char Editor";
            break;
        }

        QCOMPARE(!seam.asked.isEmpty(), asked);
        if (asked) {
            // Later messages are not compared, so a row may bring up more than this question.
            const prompt::message& m = seam.asked.first();
            QCOMPARE(m.title, QString("Tarnix"));
            QCOMPARE(m.text, QString("The char has been modified. Do you want to save it now?"));
            QCOMPARE(m.buttons, (QStringList{"&Yes", "&No", "&Cancel"}));
            QCOMPARE(m.default_button, 0);
            // Enter saves, while Escape means No and discards the changes.
            QCOMPARE(m.escape_button, 1);
        }
        QCOMPARE(went_on, goes_on);
        QCOMPARE(QFile::exists(titled_path), written);
        // Index 2 is width 3, and the glyph has no elements, so the width is the whole file.
        if (written && change == "width")
            QCOMPARE(read_bytes(titled_path), QByteArray("3\n"));
        if (!goes_on) {
            // Nothing was lost.
            QCOMPARE(editor.windowTitle(), title);
            QVERIFY(editor.isWindowModified());
            if (change == "dot")
                QCOMPARE(text_of(editor.canvas->glyph.points), QString("6,0"));
        }
    }

    void undo_follows_stack()
    {
        win_char_editor editor(nullptr, modal_dialog_flags);
        draw_dot(editor.canvas, 1, 1);
        QVERIFY(editor.undo_action->isEnabled());
        QVERIFY(editor.isWindowModified());
        editor.undo_action->trigger();
        QVERIFY(editor.canvas->glyph.points.isEmpty());
        // Undoing back to the starting point clears the modified mark, because the stack is at its
        // clean state again.
        QVERIFY(!editor.isWindowModified());
        QVERIFY(editor.redo_action->isEnabled());
        editor.redo_action->trigger();
        QCOMPARE(text_of(editor.canvas->glyph.points), QString("1,1"));
        // Width back to where it was: not modified by the width alone.
        editor.width_list->setCurrentIndex(3);
        // Index 10 is width 11, the one a new glyph starts with. After the undo neither the width
        // nor the stack differs from the start.
        editor.width_list->setCurrentIndex(10);
        editor.undo_action->trigger();
        QVERIFY(!editor.isWindowModified());
    }
};

}  // namespace

TARNIX_TEST(tst_char_window)
#include "tst_char_window.moc"
