// The XML editor: opening the three file kinds through the container,
// saving, the validity and save questions, the status bar and the colours.
#include "test_registry.h"
#include "file_bytes.h"

#include "seam_fixture.h"

#include "dialogs/dialog_flags.h"
#include "fileio/container.h"
#include "mainwindow/win_find.h"
#include "tools/win_xml_editor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

using tools_test::escape_key;

namespace {

using test_files::read_bytes;
using test_files::write_bytes;

const QString project_text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<!DOCTYPE tarnixproject>\n"
                                            "<tarnixproject version=\"1.2.0\">\n"
                                            "  <document type=\"txt\" text=\"\u03a9 ohm\"/>\n"
                                            "</tarnixproject>\n");

const QString symbol_text = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tarnixschsymbol version=\"1.2.0\">\n"
    "</tarnixschsymbol>\n");

// Builds test files in two steps, text to compressed block and block to stored bytes. text_inside
// undoes them in reverse order, so the two together check what the editor wrote.
QByteArray stored_form(const QString& text)
{
    return container::stored_from_block(container::compress_block(text.toUtf8()));
}

// The XML text inside a stored file, or a null string when it holds none.
QString text_inside(const QString& path)
{
    QByteArray xml;
    if (!container::uncompress_block(container::block_from_stored(read_bytes(path)), xml))
        return QString();
    return QString::fromUtf8(xml);
}

// Types at the editor's current cursor position, which is the start of the text after a load. Line
// breaks are sent as the Return key, as a user would enter them.
void type_into(QTextEdit* editor, const QString& text)
{
    for (const QChar c : text) {
        if (c == '\n')
            QTest::keyClick(editor, Qt::Key_Return);
        else
            QTest::keyClicks(editor, QString(c));
    }
}

// Foreground colour and weight the highlighter gave the character.
struct char_format {
    // Stays an invalid QColor when no colour was set, which is what highlighting compares with for
    // uncoloured text.
    QColor colour;
    bool bold = false;
};

// A syntax highlighter keeps its formats in the block's layout, not in the document's own
// character formats, so they are looked up there. A range covers start up to but not including
// start + length: one with start 1 and length 4 covers positions 1 to 4. Where ranges overlap, the
// later one decides.
char_format format_at(const QTextBlock& block, int position)
{
    char_format result;
    const QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
    for (const QTextLayout::FormatRange& range : ranges) {
        if (position >= range.start && position < range.start + range.length) {
            // An unset foreground would still return a brush whose colour is a valid black, so the
            // property is checked first to keep "no colour" apart from black.
            if (range.format.hasProperty(QTextFormat::ForegroundBrush))
                result.colour = range.format.foreground().color();
            result.bold = range.format.fontWeight() >= QFont::Bold;
        }
    }
    return result;
}

// Each test starts with its own folder holding x.tnx and with the seam installed. A test puts the
// replies in the seam first, then drives the editor, and afterwards reads which choosers and
// questions came up.
class tst_xml_editor : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    // Stands in for the user: paths holds the replies to file choosers and answers the replies to
    // questions. What was shown is recorded in choosers and asked.
    tools_test::seam seam;

    QString path(const QString& name) const { return folder->filePath(name); }

    // A fresh editor with the file opened through "Open Project" (or the
    // slot of the kind).
    void open_in(win_xml_editor& editor, const QString& file, int kind = 1)
    {
        // Has to be set before the slot runs, because the slot asks for its file during the call.
        seam.paths = {file};
        // The kinds are 1 for a project, 2 for a schematic symbol and 3 for a footprint, the same
        // numbers as in file_kind and xml_text_problem.
        if (kind == 1)
            editor.file_open_prj();
        else if (kind == 2)
            editor.file_open_ssf();
        else
            editor.file_open_pff();
    }

private slots:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>(tarnix_test::scratch_dir() + "/xml-XXXXXX");
        seam.install();
        QVERIFY(write_bytes(path("x.tnx"), stored_form(project_text)));
    }
    void cleanup()
    {
        seam.remove();
        // Destroying the QTemporaryDir deletes the folder with all files the test wrote.
        folder.reset();
    }

    void before_a_load()
    {
        win_xml_editor editor(nullptr, modal_dialog_flags);
        QCOMPARE(editor.windowTitle(), QString("XML Editor"));
        QVERIFY(!editor.editor.isEnabled());
        QVERIFY(!editor.save_action->isEnabled());
        QVERIFY(!editor.save_as_action->isEnabled());
        QVERIFY(editor.row_label->text().isEmpty());
        // The menu is never really opened here, so its slot is called directly before the states
        // of the edit actions are read.
        editor.menu_edit_open();
        QVERIFY(!editor.paste_action->isEnabled());
        QVERIFY(!editor.find_action->isEnabled());
    }

    void opens_decoded()
    {
        win_xml_editor editor(nullptr, modal_dialog_flags);
        open_in(editor, path("x.tnx"));
        QCOMPARE(seam.choosers.size(), 1);
        QCOMPARE(seam.choosers.first().title, QString("Open Project"));
        QCOMPARE(editor.editor.toPlainText(), project_text);
        // The "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it
        // unreplaced, so the title reads the same for a changed and an unchanged text, and
        // isWindowModified() is checked separately.
        QCOMPARE(editor.windowTitle(), QString("x.tnx[*] - XML Editor"));
        QVERIFY(!editor.isWindowModified());
        // Save needs a change to write, while Save As is available as soon as a file is loaded.
        QVERIFY(!editor.save_action->isEnabled());
        QVERIFY(editor.save_as_action->isEnabled());
        QVERIFY(editor.editor.isEnabled());
        QCOMPARE(editor.row_label->text(), QString("Row 1"));
        QCOMPARE(editor.column_label->text(), QString("Column 1"));
        QCOMPARE(int(editor.file_kind), 1);
        editor.menu_edit_open();
        QVERIFY(editor.find_action->isEnabled());
    }

    void edit_and_save()
    {
        win_xml_editor editor(nullptr, modal_dialog_flags);
        open_in(editor, path("x.tnx"));
        QTextCursor cursor = editor.editor.textCursor();
        cursor.movePosition(QTextCursor::End);
        editor.editor.setTextCursor(cursor);
        type_into(&editor.editor, "\n");
        // The text has five lines and a final line break, so its end is on row 6 and Return leads
        // to row 7.
        QCOMPARE(editor.row_label->text(), QString("Row 7"));
        QCOMPARE(editor.column_label->text(), QString("Column 1"));
        type_into(&editor.editor, "  ");
        // Columns count from 1, so two spaces move the cursor from column 1 to column 3.
        QCOMPARE(editor.column_label->text(), QString("Column 3"));
        QVERIFY(editor.isWindowModified());
        QVERIFY(editor.save_action->isEnabled());
        QVERIFY(editor.undo_action->isEnabled());

        editor.save_action->trigger();
        // The first four bytes of a block hold the count of the uncompressed data. The zlib stream
        // follows, so its header 78 9C is at bytes 4 and 5.
        const QByteArray block = container::block_from_stored(read_bytes(path("x.tnx")));
        QCOMPARE(quint8(block.at(4)), quint8(0x78));
        QCOMPARE(quint8(block.at(5)), quint8(0x9C));
        QCOMPARE(text_inside(path("x.tnx")), project_text + "\n  ");
        // White space after the root element is still valid XML, so this save raises no question.
        QVERIFY(seam.asked.isEmpty());
        QVERIFY(!editor.isWindowModified());
        QVERIFY(!editor.save_action->isEnabled());
        // A save also clears the undo history and takes the cursor back to row 1. The "x" typed
        // next is therefore the only step to undo, and one undo returns to the saved state.
        QVERIFY(!editor.undo_action->isEnabled());
        QCOMPARE(editor.row_label->text(), QString("Row 1"));

        // Undoing every change is no change.
        type_into(&editor.editor, "x");
        QVERIFY(editor.isWindowModified());
        editor.undo_action->trigger();
        QVERIFY(!editor.isWindowModified());
        QVERIFY(!editor.save_action->isEnabled());
    }

    void save_as_of_its_kind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("open_title");
        QTest::addColumn<QString>("save_title");
        QTest::addColumn<QString>("target");
        QTest::newRow("project") << 1 << "x.tnx" << project_text << "Open Project"
                                 << "Save Project"
                                 << "y.tnx";
        QTest::newRow("symbol") << 2 << "s.ssf" << symbol_text << "Open Schematic Symbol File"
                                << "Save Schematic Symbol File"
                                << "t.ssf";
        // The replacement turns tarnixschsymbol into tarnixpcbsymbol in both the opening and the
        // closing tag, so the text stays well formed.
        QTest::newRow("footprint")
            << 3 << "f.pff" << QString(symbol_text).replace("schsymbol", "pcbsymbol")
            << "Open PCB footprint File"
            << "Save PCB Footprint File"
            << "g.pff";
    }
    void save_as_of_its_kind()
    {
        QFETCH(int, kind);
        QFETCH(QString, source);
        QFETCH(QString, text);
        QFETCH(QString, open_title);
        QFETCH(QString, save_title);
        QFETCH(QString, target);
        QVERIFY(write_bytes(path(source), stored_form(text)));
        win_xml_editor editor(nullptr, modal_dialog_flags);
        open_in(editor, path(source), kind);
        QCOMPARE(seam.choosers.last().title, open_title);
        QCOMPARE(editor.editor.toPlainText(), text);

        // Cancelling the next open keeps the file; Save As still asks in its kind.
        seam.paths = {QString()};
        editor.file_open_prj();
        // For the symbol and the footprint this fails if the project slot sets the kind before a
        // file has been chosen and read.
        QCOMPARE(int(editor.file_kind), kind);

        seam.paths = {path(target)};
        editor.save_as_action->trigger();  // unmodified: Save As still writes
        QCOMPARE(seam.choosers.last().title, save_title);
        // Save As starts at the file now open. Separators are normalised on the editor's side
        // because it may hold the path in the platform's form, while path() uses forward slashes.
        QCOMPARE(QDir::fromNativeSeparators(seam.choosers.last().start), path(source));
        QCOMPARE(text_inside(path(target)), text);
        // After Save As the editor belongs to the new file, so both the title and file_name move
        // to the target.
        QCOMPARE(editor.windowTitle(), target + "[*] - XML Editor");
        QCOMPARE(QDir::fromNativeSeparators(editor.file_name), path(target));
    }

    // Files the editor refuses leave its text, name and kind as they were.
    void refused_files_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QByteArray not_zlib = stored_form(project_text);
        not_zlib[5] = char(0x01);
        QByteArray broken_stream = container::compress_block(project_text.toUtf8());
        // Starting at byte 8 leaves the count and the 78 9C header intact, so the file passes
        // those checks and fails only when the stream is uncompressed.
        for (int i = 8; i < broken_stream.size(); ++i)
            broken_stream[i] = char(0x55);
        QByteArray wrong_count = container::compress_block(project_text.toUtf8());
        // Byte 3 is part of the count before the stream. Changing it alone leaves a stream that
        // uncompresses but no longer has the stated length.
        wrong_count[3] = char(wrong_count[3] + 1);
        QTest::newRow("bytes 4-5 not 78 9C") << not_zlib << "The file %1 is not an Tarnix file.";
        QTest::newRow("stream does not uncompress")
            << container::stored_from_block(broken_stream) << "The file %1 is not an Tarnix file.";
        QTest::newRow("count differs from the stream")
            << container::stored_from_block(wrong_count) << "The file %1 is not an Tarnix file.";
        // Four bytes of count and a single byte after them, too short for the two header bytes.
        // The length is passed explicitly because the literal begins with zero bytes, where a
        // plain conversion would stop.
        QTest::newRow("five bytes")
            << QByteArray("\0\0\0\1x", 5) << "The file %1 is not an Tarnix file.";
        QTest::newRow("plain XML") << project_text.toUtf8() << "The file %1 is not an Tarnix file.";
        // The null array tells the test to create no file at all, which is why refused_files
        // checks isNull() and not isEmpty().
        QTest::newRow("missing") << QByteArray() << "Cannot read file %1:";
    }
    void refused_files()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString bad = path("bad.tnx");
        if (!bytes.isNull())
            QVERIFY(write_bytes(bad, bytes));
        win_xml_editor editor(nullptr, modal_dialog_flags);
        open_in(editor, path("x.tnx"));
        // The edit makes the text modified, so opening the next file first raises the save
        // question. That is message 0, and the error about the bad file is message 1.
        type_into(&editor.editor, "edited ");
        seam.answers = {1};  // "&No" to the save question
        open_in(editor, bad);
        QCOMPARE(seam.asked.size(), 2);
        QCOMPARE(seam.asked.at(1).title, QString("Error"));
        // Only the start is compared, since the message for a missing file goes on after the colon
        // with a reason.
        QVERIFY2(seam.asked.at(1).text.startsWith(message.arg(bad)),
                 qPrintable(seam.asked.at(1).text));
        // Answering "&No" gives up the edit only if the new file loads. As it does not, the typed
        // "edited " has to be still there.
        QCOMPARE(editor.editor.toPlainText(), "edited " + project_text);
        QCOMPARE(editor.windowTitle(), QString("x.tnx[*] - XML Editor"));
        QCOMPARE(QDir::fromNativeSeparators(editor.file_name), path("x.tnx"));
        // A refused file must not be written to. For the missing one both sides are empty.
        QCOMPARE(read_bytes(bad), bytes);
    }

    void text_problems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("problem");  // start of it, "" for none
        QTest::newRow("project") << project_text << 1 << "";
        QTest::newRow("symbol") << symbol_text << 2 << "";
        // The text is well formed, so only the check of the root element against the kind can
        // object, and it names the line of that element.
        QTest::newRow("project as symbol")
            << project_text << 2
            << "line 3: the root element is tarnixproject, not tarnixschsymbol";
        QTest::newRow("unclosed") << QString(project_text).remove("</tarnixproject>\n") << 1
                                  << "line 5:";
        QTest::newRow("broken tag")
            << QString(project_text).replace("<document", "<doc ument=") << 1 << "line 4:";
        QTest::newRow("second root") << project_text + "<tarnixproject/>\n" << 1 << "line 6:";
        QTest::newRow("empty") << QString() << 1 << "line 1:";
        QTest::newRow("declaration only") << "<?xml version=\"1.0\"?>\n" << 1 << "line 2:";
    }
    void text_problems()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, problem);
        const QString found = xml_text_problem(text, kind);
        if (problem.isEmpty())
            QCOMPARE(found, QString());
        else
            QVERIFY2(found.startsWith(problem), qPrintable(found));
    }

    // A text that no longer reads is written only when the user says so.
    void broken_text_asks_before_saving_data()
    {
        // An answer is the index of a button: 0 is "&Yes" and 1 is "&No". Escape has to count as a
        // refusal.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("Yes") << 0 << true;
        QTest::newRow("No") << 1 << false;
        QTest::newRow("Escape") << escape_key << false;
    }
    void broken_text_asks_before_saving()
    {
        QFETCH(int, answer);
        QFETCH(bool, written);
        win_xml_editor editor(nullptr, modal_dialog_flags);
        open_in(editor, path("x.tnx"));
        // The cursor is at the start after a load, so the text becomes "<<?xml ..." and can no
        // longer be parsed.
        type_into(&editor.editor, "<");
        seam.answers = {answer};
        editor.file_save();
        QCOMPARE(seam.asked.size(), 1);
        const prompt::message& m = seam.asked.first();
        QCOMPARE(m.title, QString("Tarnix"));
        QCOMPARE(m.buttons, (QStringList{"&Yes", "&No"}));
        // "&No" is the default, so pressing Return without reading does not write a broken text.
        QCOMPARE(m.default_button, 1);
        QCOMPARE(text_inside(path("x.tnx")), written ? "<" + project_text : project_text);
        // A refused save leaves the text marked as modified, so the user can still correct and
        // save it.
        QCOMPARE(editor.isWindowModified(), !written);
    }

    // The save question before another file or closing.  Only "&No" lets
    // the text go unsaved.
    void save_question_data()
    {
        QTest::addColumn<bool>("close");  // else open the symbol file
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("write_fails");
        // goes_on tells whether the editor closed or loaded the other file, and written whether
        // the edit reached the disk. A failed write after "&Yes" must stop the action, or the text
        // would be lost.
        QTest::addColumn<bool>("goes_on");
        QTest::addColumn<bool>("written");
        QTest::newRow("close, Yes") << true << 0 << false << true << true;
        QTest::newRow("close, No") << true << 1 << false << true << false;
        QTest::newRow("close, Escape is No") << true << escape_key << false << true << false;
        QTest::newRow("close, Cancel") << true << 2 << false << false << false;
        QTest::newRow("close, Yes, write fails") << true << 0 << true << false << false;
        QTest::newRow("open, Yes") << false << 0 << false << true << true;
        QTest::newRow("open, Cancel") << false << 2 << false << false << false;
        QTest::newRow("open, Yes, write fails") << false << 0 << true << false << false;
    }
    void save_question()
    {
        QFETCH(bool, close);
        QFETCH(int, answer);
        QFETCH(bool, write_fails);
        QFETCH(bool, goes_on);
        QFETCH(bool, written);
        // The edited file gets a folder of its own, which can be removed without taking s.ssf
        // away. It also shows that the question names only p.tnx and not its path.
        QDir(folder->path()).mkdir("sub");
        const QString file = path("sub/p.tnx");
        QVERIFY(write_bytes(file, stored_form(project_text)));
        QVERIFY(write_bytes(path("s.ssf"), stored_form(symbol_text)));
        win_xml_editor editor(nullptr, modal_dialog_flags);
        open_in(editor, file);
        type_into(&editor.editor, " ");
        if (write_fails)
            QVERIFY(QDir(path("sub")).removeRecursively());

        seam.answers = {answer};
        bool went_on;
        if (close) {
            // QWidget::close() returns false when the dialog refuses to close. Opening a file
            // returns nothing, so the other branch judges by whether the symbol text has replaced
            // the project.
            went_on = editor.close();
        } else {
            open_in(editor, path("s.ssf"), 2);
            went_on = editor.editor.toPlainText() == symbol_text;
        }
        const prompt::message& m = seam.asked.first();
        QCOMPARE(m.title, QString("Tarnix"));
        QCOMPARE(m.text, QString("The file p.tnx has been modified. Do you want to save it now?"));
        QCOMPARE(m.buttons, (QStringList{"&Yes", "&No", "&Cancel"}));
        QCOMPARE(m.default_button, 0);
        // Escape maps to "&No" and not to "&Cancel", so it goes on and drops the edit.
        QCOMPARE(m.escape_button, 1);
        QCOMPARE(went_on, goes_on);
        // If the folder was removed there is nothing to read, so the comparison is false, as the
        // rows with a failed write expect.
        QCOMPARE(text_inside(file) == " " + project_text, written);
        if (!goes_on) {
            QCOMPARE(editor.editor.toPlainText(), " " + project_text);
            QVERIFY(editor.isWindowModified());
        }
    }

    void unmodified_closes_unasked()
    {
        win_xml_editor editor(nullptr, modal_dialog_flags);
        QVERIFY(editor.close());
        win_xml_editor loaded(nullptr, modal_dialog_flags);
        open_in(loaded, path("x.tnx"));
        loaded.reject();  // Escape
        QVERIFY(loaded.close());
        // Checked once at the end, so it covers the empty editor as well as the loaded one, closed
        // by Escape and by close().
        QVERIFY(seam.asked.isEmpty());
    }

    void find_dialog_of_its_own()
    {
        // A QPointer turns null when its object is destroyed, so it can show after the inner block
        // that the find dialog went away with its editor.
        QPointer<win_find_text> find;
        {
            win_xml_editor editor(nullptr, modal_dialog_flags);
            open_in(editor, path("x.tnx"));
            editor.edit_find();
            find = editor.find_dialog;
            QVERIFY(find);
            QCOMPARE(find->editor, &editor.editor);
            QVERIFY(find->isVisible());
            // A second call has to bring back the same dialog and not create another.
            editor.edit_find();
            QCOMPARE(editor.find_dialog, find.data());
        }
        QVERIFY(find.isNull());
    }

    void highlighting_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("colour");  // "blue", "green" or ""
        const QString sample = "<wire value=\"text\"/>";
        QTest::newRow("element name") << sample << "wire"
                                      << "blue";
        QTest::newRow("attribute name") << sample << "value"
                                        << "blue";
        // The part includes the quotation marks, so these must be green too.
        QTest::newRow("quoted keyword") << sample << "\"text\""
                                        << "green";
        // Keywords match as whole words only: "wires" begins with "wire", yet none of its letters
        // may be coloured.
        QTest::newRow("plural") << "<wires/>"
                                << "wires"
                                << "";
        QTest::newRow("capital") << "<Wire/>"
                                 << "Wire"
                                 << "";
        // A value turns green only if all its characters belong to an accepted set. A slash or an
        // asterisk leaves the whole value plain, while the letters, digits, space, point, comma
        // and minus of "Ab 1.5,-2" are accepted.
        QTest::newRow("slash in quotes") << "<pad name=\"a/b\"/>"
                                         << "\"a/b\""
                                         << "";
        QTest::newRow("asterisk in quotes") << "<pad name=\"a*\"/>"
                                            << "\"a*\""
                                            << "";
        QTest::newRow("class of quoted values") << "<pad x=\"Ab 1.5,-2\"/>"
                                                << "\"Ab 1.5,-2\""
                                                << "green";
        QTest::newRow("root") << "<tarnixpcbsymbol version=\"1.2.0\">"
                              << "tarnixpcbsymbol"
                              << "blue";
        QTest::newRow("unknown word") << "<zone/>"
                                      << "zone"
                                      << "";
    }
    void highlighting()
    {
        QFETCH(QString, line);
        QFETCH(QString, part);
        QFETCH(QString, colour);
        QTextDocument document;
        Highlighter highlighter(&document);
        document.setPlainText(line);
        // QSyntaxHighlighter may put off its first pass until the event loop runs, which does not
        // happen here. This call does the work at once, so the formats exist when they are read.
        highlighter.rehighlight();
        const QTextBlock block = document.firstBlock();
        // Takes the first occurrence in the line, so a row's part must not appear earlier in it.
        // In the sample, "value" is found at position 6.
        const int start = int(line.indexOf(part));
        QVERIFY(start >= 0);
        const QColor expected = colour == "blue"    ? QColor(0, 0, 128)
                                : colour == "green" ? QColor(0, 128, 0)
                                                    : QColor();
        // Every character is checked, so a colour that covers only part of a word fails. Blue text
        // must also be bold, and green or plain text must not be.
        for (int i = start; i < start + part.size(); ++i) {
            const char_format f = format_at(block, i);
            QCOMPARE(f.colour, expected);
            QCOMPARE(f.bold, colour == "blue");
        }
    }
};

}  // namespace

TARNIX_TEST(tst_xml_editor)
#include "tst_xml_editor.moc"
