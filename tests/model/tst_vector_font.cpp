// The stroke font: glyph files, the font loader and the text layout, on
// small fixture fonts; and the shipped font itself.
#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "canvas/painter.h"
#include "model/documents.h"
#include "model/prompt.h"
#include "model/records.h"
#include "model/tables.h"
#include "fileio/glyph_file.h"
#include "model/vector_font.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTransform>
#include <memory>

#include <unistd.h>

using point_list = QVector<QPoint>;

namespace {

// A glyph in one line of text: "advance | dots | strokes", memory coordinates.
QString describe(const char_glyph& g)
{
    // Dots and strokes are listed in stored order, so comparing two descriptions compares the
    // order as well. The code of the glyph is not part of the text.
    QStringList dots, lines;
    for (const glyph_point& p : g.points)
        dots << QString("%1,%2").arg(p.x).arg(p.y);
    for (const glyph_line& l : g.lines)
        lines << QString("%1,%2>%3,%4").arg(l.x1).arg(l.y1).arg(l.x2).arg(l.y2);
    // The last two texts are put in by one call, which replaces both markers in a single pass. An
    // empty list leaves its field blank, so a bare advance reads "11 |  | ", and expected texts
    // have to carry the same spaces.
    return QString("%1 | %2 | %3").arg(g.advance).arg(dots.join(' '), lines.join(' '));
}

// The inverse of describe(), for building fixtures from the same notation.
char_glyph glyph_from(const QString& text)
{
    char_glyph g;
    // Parts are read with value(), which yields an empty text past the end of the list, so a
    // shortened notation reads as zeros instead of failing. The glyph's code is not in the
    // notation and stays for the caller to set.
    const QStringList parts = text.split('|');
    g.advance = static_cast<qint8>(parts.value(0).trimmed().toInt());
    // The blanks around each bar would otherwise produce empty pieces, and each of those would
    // become a dot at 0,0.
    for (const QString& dot : parts.value(1).split(' ', Qt::SkipEmptyParts)) {
        const QStringList v = dot.split(',');
        glyph_point p;
        p.x = static_cast<qint8>(v.value(0).toInt());
        p.y = static_cast<qint8>(v.value(1).toInt());
        g.points.append(p);
    }
    for (const QString& line : parts.value(2).split(' ', Qt::SkipEmptyParts)) {
        const QStringList ends = line.split('>');
        const QStringList a = ends.value(0).split(','), b = ends.value(1).split(',');
        glyph_line l;
        l.x1 = static_cast<qint8>(a.value(0).toInt());
        l.y1 = static_cast<qint8>(a.value(1).toInt());
        l.x2 = static_cast<qint8>(b.value(0).toInt());
        l.y2 = static_cast<qint8>(b.value(1).toInt());
        g.lines.append(l);
    }
    return g;
}

// Puts a glyph straight into the live font.
void set_glyph(int code, const QString& text)
{
    // The font map holds plain pointers that it owns: the glyph it had under this code is deleted
    // before the new pointer takes its place. Deleting the null pointer of an unused code does
    // nothing.
    char_glyph* g = new char_glyph(glyph_from(text));
    g->code = code;
    delete vector_font.value(code, nullptr);
    vector_font.insert(code, g);
    // The map was changed directly, so the change has to be announced; otherwise glyph placements
    // kept from earlier texts could outlive the glyph they were made from.
    vector_font_changed();
}

QString font_summary()
{
    QList<int> codes = vector_font.keys();
    // Sorted by code so that the summary does not depend on the order in which the map returns its
    // keys. Codes are written in lower-case hex without leading zeros: U+03A9 with advance 12 is
    // 3a9:12.
    std::sort(codes.begin(), codes.end());
    QStringList out;
    for (int code : codes)
        out << QString("%1:%2").arg(code, 0, 16).arg(vector_font.value(code)->advance);
    return out.join(' ');
}

QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    // An unreadable file becomes a text that no row expects, so the comparison fails and shows the
    // reason.
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll();
}

bool put_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Opening for writing empties an existing file, and a short write counts as failure, so a test
    // never goes on with half a fixture.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A text object as the layout sees it.
std::unique_ptr<object_data> text_object(int height, char letter = 'R', bool mirrored = false,
                                         bool italic = false, bool bold = false)
{
    // The height is stored in a signed byte, so fixtures have to stay at 127 or below; the largest
    // used here is 100.
    auto o = std::make_unique<object_data>(object_type::text);
    o->text_height = static_cast<qint8>(height);
    o->textposition = letter;
    o->textmirror = mirrored ? 1 : 0;
    o->italic = italic ? 1 : 0;
    o->bold = bold ? 1 : 0;
    return o;
}

QRect glyph_box(int left, int top, int right, int bottom)
{
    QRect r;
    // setCoords() takes all four edges as they are, right and bottom included. The box 600, 0,
    // 600, 3000 is thus one unit wide and not null, just as the extent of a single vertical stroke
    // should be.
    r.setCoords(left, top, right, bottom);
    return r;
}

// The functions under test work on program-wide state: the font, the shared pen, the drag offset,
// the current view and the message responder. init() and cleanup() run around every data row, so
// each row starts from an empty font and leaves nothing for the next. The data slots run outside
// that pair and must not touch this state.
class tst_vector_font : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void write_then_read_data();
    void write_then_read();
    void read_file_contents_data();
    void read_file_contents();
    void read_missing_file_data();
    void read_missing_file();
    void write_failure_data();
    void write_failure();
    void load_folder_data();
    void load_folder();
    void load_skips_unreadable_file();

    void width_of_text_data();
    void width_of_text();
    void orientation_of_strokes_data();
    void orientation_of_strokes();
    void orientations_of_texts_in_turn();
    void layout_of_characters_data();
    void layout_of_characters();
    void extent_of_text_data();
    void extent_of_text();
    void drawing_pen_data();
    void drawing_pen();

    void shipped_font_is_complete();
    void shipped_font_sample();

private:
    QString fresh_dir(const QString& name);
    void use_schematic_view(bool schematic);

    // Messages the code under test wanted to show, in order. Tests that expect silence check that
    // the list is empty.
    QList<prompt::message> boxes;
    prompt::responder previous_responder;
    QPen saved_pen;
    // Owns the view that current_view points to, so current_view has to be cleared before this is
    // reset.
    std::unique_ptr<myGraphicsView> view;
    // Not reset by init(): it keeps growing over all rows, so each fixture folder gets its own
    // name.
    int dir_count = 0;
};

void tst_vector_font::init()
{
    boxes.clear();
    // Records the message and answers 0 at once, so no box waits for a click. The lambda holds
    // this object's pointer, which is one more reason for cleanup() to put the old responder back.
    previous_responder = prompt::set_responder([this](const prompt::message& m) {
        boxes << m;
        return 0;
    });
    saved_pen = paint_pen;
    clear_vector_font();
}

void tst_vector_font::cleanup()
{
    // A failed check leaves the test function early, but Qt Test still calls this slot. That is
    // why the state is restored here and not at the end of the tests.
    prompt::set_responder(previous_responder);
    paint_pen = saved_pen;
    drag_offset = QPoint();
    // Cleared before the view is destroyed, so the global never points to a deleted object.
    current_view = nullptr;
    view.reset();
    clear_vector_font();
}

QString tst_vector_font::fresh_dir(const QString& name)
{
    const QString path =
        QString("%1/vector_font_%2_%3").arg(tarnix_test::scratch_dir(), name).arg(++dir_count);
    QDir().mkpath(path);
    return path;
}

void tst_vector_font::use_schematic_view(bool schematic)
{
    // Without a current view the layout takes the text as lying on a board, which is what the rows
    // with schematic false rely on. Only the sheet case needs a real view.
    current_view = nullptr;
    view.reset();
    if (schematic) {
        view = std::make_unique<myGraphicsView>("Sheet", true, nullptr);
        current_view = view.get();
    }
}

// ---------------------------------------------------------------------------
// Glyph files

void tst_vector_font::write_then_read_data()
{
    // A file has the advance on its first line and then one line of four numbers for each stroke.
    // A dot has no form of its own: it is written as a stroke whose ends are equal, 1;2;1;2, and
    // turned back into a dot when read.
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<QByteArray>("bytes");
    // Files hold y upward: every y is negated on the way out and back in.
    QTest::newRow("dot and stroke")
        << "5 | 1,-2 | 0,0>4,-10" << QByteArray("5\n1;2;1;2\n0;0;4;10\n");
    QTest::newRow("advance only") << "11 |  | " << QByteArray("11\n");
    QTest::newRow("dots first, list order kept")
        << "7 | 3,4 1,-2 | 2,-3>-4,5 0,0>1,1"
        << QByteArray("7\n3;-4;3;-4\n1;2;1;2\n2;3;-4;-5\n0;0;1;-1\n");
    QTest::newRow("descender") << "9 | 0,3 | 1,5>1,-8" << QByteArray("9\n0;-3;0;-3\n1;-5;1;8\n");
}

void tst_vector_font::write_then_read()
{
    QFETCH(QString, glyph);
    QFETCH(QByteArray, bytes);
    const QString path = fresh_dir("write") + "/0041.chr";
    // The older content is longer than any file written here, so a writer that did not replace the
    // whole file would leave a tail behind and fail the byte comparison.
    QVERIFY(put_file(path, "an older, longer glyph file that must go\n"));

    QVERIFY(write_char_file(nullptr, path, glyph_from(glyph)));
    QCOMPARE(file_bytes(path), bytes);
    QVERIFY(boxes.isEmpty());

    // Starts with a dot and a stroke that are in none of the rows. If the reader added to the
    // glyph instead of emptying it, they would show up in the description.
    char_glyph back = glyph_from("1 | 9,9 | 9,9>8,8");  // emptied by the reader
    QVERIFY(read_char_file(nullptr, path, back, true));
    QCOMPARE(describe(back), describe(glyph_from(glyph)));
}

void tst_vector_font::read_file_contents_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("glyph");
    // The advance is taken from the first two characters of the line, so 123 gives 12 and x5,
    // being no number, gives 0.
    QTest::newRow("advance from the first two characters") << QByteArray("123\n") << "12 |  | ";
    // The empty line has four missing fields that all read 0, so its ends coincide and make a dot.
    // The newline that merely closes the last line adds nothing, as the files in
    // write_then_read_data() show.
    QTest::newRow("trailing empty line gains a dot at 0,0")
        << QByteArray("5\n1;2;3;4\n\n") << "5 | 0,0 | 1,-2>3,-4";
    QTest::newRow("no final newline") << QByteArray("6\n1;2;1;2") << "6 | 1,-2 | ";
    QTest::newRow("advance not a number") << QByteArray("x5\n0;0;1;1\n") << "0 |  | 0,0>1,-1";
    QTest::newRow("missing fields read 0") << QByteArray("4\n3;2\n") << "4 |  | 3,-2>0,0";
    // The a reads as 0, which makes both ends 2;0. Whether a line is a dot is decided by the
    // numbers read, not by its text.
    QTest::newRow("text field reads 0, making a dot") << QByteArray("4\n2;a;2;0\n") << "4 | 2,0 | ";
    // Coordinates are signed bytes: 200 wraps to 200 - 256 = -56.
    QTest::newRow("values kept as signed bytes")
        << QByteArray("4\n200;0;1;0\n") << "4 |  | -56,0>1,0";
    // An empty file is still a successful read and leaves an empty glyph with advance 0, in
    // contrast to a file that cannot be opened.
    QTest::newRow("empty file") << QByteArray() << "0 |  | ";
}

void tst_vector_font::read_file_contents()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, glyph);
    const QString path = fresh_dir("read") + "/41.chr";
    QVERIFY(put_file(path, bytes));
    // Filled beforehand, so every row also shows that the old advance, dots and strokes are
    // replaced.
    char_glyph g = glyph_from("3 | 7,7 | 1,1>2,2");
    g.code = 0x41;
    QVERIFY(read_char_file(nullptr, path, g, true));
    QCOMPARE(describe(g), glyph);
    QCOMPARE(g.code, 0x41);  // the code is the caller's
}

void tst_vector_font::read_missing_file_data()
{
    QTest::addColumn<bool>("warn");
    QTest::newRow("quiet, as the loader reads") << false;
    QTest::newRow("warning, as the glyph editor reads") << true;
}

void tst_vector_font::read_missing_file()
{
    QFETCH(bool, warn);
    const QString path = fresh_dir("missing") + "/41.chr";
    char_glyph g = glyph_from("3 | 7,7 | 1,1>2,2");
    QVERIFY(!read_char_file(nullptr, path, g, warn));
    // A file that cannot be opened leaves the caller's glyph as it was; emptying it before the
    // file is open would break this.
    QCOMPARE(describe(g), QString("3 | 7,7 | 1,1>2,2"));
    QCOMPARE(boxes.size(), warn ? 1 : 0);
    if (warn) {
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes[0].title, QString("Tarnix"));
        // The text after the colon is the system's reason and differs between platforms, so only
        // the start of the message is compared.
        QVERIFY(
            boxes[0].text.startsWith("Cannot open file " + QDir::toNativeSeparators(path) + ":\n"));
        QVERIFY(boxes[0].buttons.isEmpty());
    }
}

void tst_vector_font::write_failure_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("folder does not exist") << "missing folder";
    QTest::newRow("path names a folder") << "folder";
    // The two read-only cases differ. With a read-only folder the glyph file itself may still be
    // written to, yet the write has to fail; with a read-only file the folder would allow a
    // replacement, and it has to fail as well.
    QTest::newRow("read-only folder") << "read-only folder";
    QTest::newRow("read-only file") << "read-only file";
}

void tst_vector_font::write_failure()
{
    QFETCH(QString, where);
    const QString dir = fresh_dir("fail");
    QString path = dir + "/0041.chr";
    if (where == "missing folder") {
        path = dir + "/no/such/folder/0041.chr";
    } else if (where == "folder") {
        // A folder is created under the glyph file's own name, so the path exists but cannot be
        // written as a file.
        QVERIFY(QDir().mkpath(path));
    } else {
        // The superuser may write in spite of the permission bits, so the write would succeed and
        // these two rows would prove nothing.
        if (geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        QVERIFY(put_file(path, "old\n"));
        if (where == "read-only file")
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        else
            QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
    }

    const bool written = write_char_file(nullptr, path, glyph_from("5 | 1,-2 | 0,0>4,-10"));
    // Restored before the first check, because a failing check returns at once and would leave a
    // folder in the scratch area that cannot be cleaned out. The result of the write is kept in a
    // variable for the same reason.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!written);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes[0].title, QString("Tarnix"));
    QVERIFY(boxes[0].buttons.isEmpty());
    QVERIFY2(
        boxes[0].text.startsWith("Cannot write file " + QDir::toNativeSeparators(path) + ":\n"),
        qPrintable(boxes[0].text));
    QVERIFY(boxes[0].text.endsWith('.'));
    if (where.startsWith("read-only"))
        QCOMPARE(file_bytes(path), QByteArray("old\n"));
}

// ---------------------------------------------------------------------------
// Loading the font folder

void tst_vector_font::load_folder_data()
{
    QTest::addColumn<QStringList>("files");  // name=advance; a trailing / makes a folder
    QTest::addColumn<QString>("font");       // hex code:advance
    QTest::newRow("lower-case hex name") << QStringList{"3f.chr=5"} << "3f:5";
    QTest::newRow("upper-case hex name") << QStringList{"3F.chr=5"} << "3f:5";
    QTest::newRow("four digits") << QStringList{"0041.chr=11", "03a9.chr=12"} << "41:11 3a9:12";
    // A name that is no hex number still loads, as code 0. The row after it gives the same result
    // because 41.chr is cut off nowhere: only .chr goes, and 41.old is no number.
    QTest::newRow("name that is no number reads as code 0") << QStringList{"space.chr=7"} << "0:7";
    QTest::newRow("only the last extension goes") << QStringList{"41.old.chr=7"} << "0:7";
    QTest::newRow("editor backup does not replace the glyph")
        << QStringList{"0041.chr=11", "0041.chr~=3", "0041.chr.bak=4"} << "41:11";
    QTest::newRow("other kinds of file are ignored")
        << QStringList{"41.txt=3", "42=4", "readme=5"} << "";
    QTest::newRow("hidden file and folder are ignored")
        << QStringList{".0041.chr=3", "0042.chr/"} << "";
    // Both names stand for code 3f. The files are taken in name order, 03F.chr before 3f.chr, so
    // the result does not depend on the order in which the folder lists them.
    QTest::newRow("the later of two names of a code wins")
        << QStringList{"03F.chr=1", "3f.chr=2"} << "3f:2";
}

void tst_vector_font::load_folder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, font);
    const QString dir = fresh_dir("load");
    for (const QString& file : files) {
        if (file.endsWith('/')) {
            QVERIFY(QDir(dir).mkpath(file));
            continue;
        }
        const QStringList parts = file.split('=');
        QVERIFY(put_file(dir + "/" + parts[0], parts[1].toLatin1() + "\n0;0;1;1\n"));
    }
    // Loading adds to the font and replaces glyphs of the same code; it does not empty the font
    // first. 0xffff is above every code in the rows, so it comes last in the sorted summary.
    set_glyph(0xffff, "4 |  | ");  // what the folder does not hold stays

    load_vector_font(dir);

    // When a row expects no glyph from the folder, the join leaves a leading blank, which
    // trimmed() takes off.
    QCOMPARE(font_summary(), (QStringList{font, "ffff:4"}.join(' ').trimmed()));
    // The code is held twice, as the map key and inside the glyph. The reader does not set it, so
    // the loader has to, and this checks that both agree.
    for (const char_glyph* g : std::as_const(vector_font))
        QCOMPARE(g->code, vector_font.key(const_cast<char_glyph*>(g)));
    QVERIFY(boxes.isEmpty());
}

void tst_vector_font::load_skips_unreadable_file()
{
    if (geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    const QString dir = fresh_dir("unreadable");
    QVERIFY(put_file(dir + "/41.chr", "5\n"));
    QVERIFY(put_file(dir + "/42.chr", "6\n"));
    QVERIFY(QFile::setPermissions(dir + "/41.chr", QFileDevice::Permissions()));
    load_vector_font(dir);
    // The unreadable file leaves no entry at all, not an empty glyph, and the files after it are
    // still loaded.
    QCOMPARE(font_summary(), QString("42:6"));
    QVERIFY(boxes.isEmpty());
}

// ---------------------------------------------------------------------------
// Layout

void tst_vector_font::width_of_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("with_question_mark");
    QTest::addColumn<int>("width");
    QTest::newRow("empty") << "" << 10 << true << 0;
    // A cell is 60 units for each step of height. At height 10 that is 600, and 6 + 7 cells make
    // 7800; at height 8 it is 480 and 13 cells make 6240.
    QTest::newRow("advances 6 and 7 at height 10") << "AB" << 10 << true << 7800;
    QTest::newRow("height 8") << "AB" << 8 << true << 6240;
    // Z has no glyph and takes the advance of the question mark: (6 + 4) x 600 = 6000. Without a
    // question mark it adds nothing, which leaves 7800 for A and B in the next row.
    QTest::newRow("missing glyph takes the question mark") << "AZ" << 10 << true << 6000;
    QTest::newRow("no glyph and no question mark") << "AZB" << 10 << false << 7800;
}

void tst_vector_font::width_of_text()
{
    QFETCH(QString, text);
    QFETCH(int, height);
    QFETCH(bool, with_question_mark);
    QFETCH(int, width);
    set_glyph('A', "6 |  | ");
    set_glyph('B', "7 |  | ");
    if (with_question_mark)
        set_glyph('?', "4 |  | ");
    QCOMPARE(text_width(text_object(height).get(), text), width);
}

namespace {

// The glyph's dot (1, -2) at height 10 (one cell is 600 units) lies at
// (a, b) = (600, -1200), or (900, -1200) in italics, turned and mirrored.
struct orientation_row {
    const char* name;
    char letter;
    bool mirrored, schematic, italic;
    QPoint dot;
};

const std::vector<orientation_row>& orientation_rows()
{
    // With (a, b) as the untilted dot, R gives (a, b), T gives (b, -a), and on a board L gives
    // (-a, -b) and B gives (-b, a). Mirroring flips the sign of a before the turn. A sheet has no
    // upside-down text, so L reads like R and B like T. Italics move a point sideways by a quarter
    // of its height: 600 + 1200 / 4 = 900. A letter outside these four puts every point on the
    // anchor.
    static const std::vector<orientation_row> rows = {
        {"R board", 'R', false, false, false, {600, -1200}},
        {"R board mirrored", 'R', true, false, false, {-600, -1200}},
        {"L board", 'L', false, false, false, {-600, 1200}},
        {"L board mirrored", 'L', true, false, false, {600, 1200}},
        {"T board", 'T', false, false, false, {-1200, -600}},
        {"T board mirrored", 'T', true, false, false, {-1200, 600}},
        {"B board", 'B', false, false, false, {1200, 600}},
        {"B board mirrored", 'B', true, false, false, {1200, -600}},
        {"other letter board", 'X', false, false, false, {0, 0}},
        {"R sheet", 'R', false, true, false, {600, -1200}},
        {"R sheet mirrored", 'R', true, true, false, {-600, -1200}},
        {"L sheet reads like R", 'L', false, true, false, {600, -1200}},
        {"L sheet mirrored", 'L', true, true, false, {-600, -1200}},
        {"T sheet", 'T', false, true, false, {-1200, -600}},
        {"T sheet mirrored", 'T', true, true, false, {-1200, 600}},
        {"B sheet reads like T", 'B', false, true, false, {-1200, -600}},
        {"B sheet mirrored", 'B', true, true, false, {-1200, 600}},
        {"other letter sheet", 0, false, true, false, {0, 0}},
        {"R italic", 'R', false, false, true, {900, -1200}},
        {"R italic mirrored", 'R', true, false, true, {-900, -1200}},
        {"L italic board", 'L', false, false, true, {-900, 1200}},
        {"T italic board", 'T', false, false, true, {-1200, -900}},
        {"B italic board", 'B', false, false, true, {1200, 900}},
        {"B italic sheet", 'B', false, true, true, {-1200, -900}},
    };
    return rows;
}

}  // namespace

void tst_vector_font::orientation_of_strokes_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<bool>("schematic");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QPoint>("dot");  // from the anchor
    for (const orientation_row& r : orientation_rows())
        QTest::newRow(r.name) << r.letter << r.mirrored << r.schematic << r.italic << r.dot;
}

void tst_vector_font::orientation_of_strokes()
{
    QFETCH(char, letter);
    QFETCH(bool, mirrored);
    QFETCH(bool, schematic);
    QFETCH(bool, italic);
    QFETCH(QPoint, dot);
    // Whether a text is on a sheet or a board is taken from the current view, not from the object,
    // so the view has to be in place before the strokes are made.
    use_schematic_view(schematic);
    set_glyph('A', "5 | 1,-2 | 1,-2>0,0");
    // The two coordinates differ and are large, so a swapped axis or a forgotten anchor cannot
    // pass by chance.
    const QPoint at(100000, 200000);
    // Both lists hold old points on purpose: text_strokes() has to replace their content, not add
    // to it.
    point_list dots{QPoint(1, 1), QPoint(2, 2)}, segments{QPoint(3, 3)};

    text_strokes(text_object(10, letter, mirrored, italic).get(), "A", at.x(), at.y(), dots,
                 segments);

    QCOMPARE(dots, point_list{at + dot});
    // The stroke down to the baseline ends at the anchor itself.
    QCOMPARE(segments, (point_list{at + dot, at}));
}

// Texts of many kinds laid out in turn with the font unchanged, and the same
// kinds again after all the others: each takes its own orientation, mirror,
// slant and height.
void tst_vector_font::orientations_of_texts_in_turn()
{
    // Set once and not again in the loops, as each call would announce a changed font and so end
    // the reuse this test is after.
    set_glyph('A', "5 | 1,-2 | 1,-2>0,0");
    const QPoint at(100000, 200000);
    // Every height of a board in every orientation: far more kinds of
    // text than glyph placements kept, met in turn and again.
    for (int round = 0; round < 2; ++round) {
        // 10 heights with 24 orientation rows make 240 kinds of text in a round. The second round
        // meets each kind again after all the others, when a placement kept under the wrong kind
        // would give wrong points.
        for (int height = 10; height <= 100; height += 10) {
            for (const orientation_row& r : orientation_rows()) {
                use_schematic_view(r.schematic);
                point_list dots, segments;
                text_strokes(text_object(height, r.letter, r.mirrored, r.italic).get(), "A", at.x(),
                             at.y(), dots, segments);
                // The expected offsets are those for height 10. All heights are multiples of 10,
                // so the division is exact: at height 30 the dot (600, -1200) becomes (1800,
                // -3600).
                const QPoint dot = r.dot * (height / 10);
                const QString name =
                    QString("%1, height %2, round %3").arg(r.name).arg(height).arg(round);
                QVERIFY2(dots == point_list{at + dot}, qPrintable(name));
                QVERIFY2(segments == (point_list{at + dot, at}), qPrintable(name));
            }
        }
    }
}

void tst_vector_font::layout_of_characters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<char>("letter");
    QTest::addColumn<bool>("with_question_mark");
    QTest::addColumn<point_list>("dots");
    // A flat list in which each two points are the ends of one stroke. Dots are returned apart
    // from it.
    QTest::addColumn<point_list>("segments");
    // Height 10 (600 units a cell) at (1000, 2000).  'A' has advance 5, a dot
    // at (1, -2) and a stroke (0, 0)-(2, -1); 'B' advance 3, dot (0, 0).
    QTest::newRow("pen moves by the advances")
        << "AB" << 'R' << true << point_list{{1600, 800}, {4000, 2000}}
        << point_list{{1000, 2000}, {2200, 1400}};
    // Text with the letter T runs upward. B moves the pen by 3 x 600 = 1800, so A is anchored at
    // (1000, 200), and its dot, turned to (-1200, -600), lands on (-200, -400).
    QTest::newRow("second character from the first's advance, T")
        << "BA" << 'T' << true << point_list{{1000, 2000}, {-200, 2000 - 1800 - 600}}
        << point_list{{1000, 200}, {400, 2000 - 1800 - 1200}};
    // Upside-down text runs to the left: the anchor of A is 1000 - 1800 = -800, and its dot lies
    // at (-600, 1200) from there.
    QTest::newRow("second character from the first's advance, L board")
        << "BA" << 'L' << true << point_list{{1000, 2000}, {1000 - 1800 - 600, 3200}}
        << point_list{{-800, 2000}, {1000 - 1800 - 1200, 2600}};
    QTest::newRow("missing glyph takes the question mark")
        << "ZB" << 'R' << true << point_list{{1000, 2000}, {2800, 2000}} << point_list{};
    // The pen does not move for Z, so the dot of B stays on the anchor at 1000. With the question
    // mark in the row above, B moves on by 1800.
    QTest::newRow("no glyph and no question mark: nothing, no advance")
        << "ZB" << 'R' << false << point_list{{1000, 2000}} << point_list{};
    QTest::newRow("empty text") << "" << 'R' << true << point_list{} << point_list{};
}

void tst_vector_font::layout_of_characters()
{
    QFETCH(QString, text);
    QFETCH(char, letter);
    QFETCH(bool, with_question_mark);
    QFETCH(point_list, dots);
    QFETCH(point_list, segments);
    set_glyph('A', "5 | 1,-2 | 0,0>2,-1");
    set_glyph('B', "3 | 0,0 | ");
    if (with_question_mark)
        set_glyph('?', "3 | 0,0 | ");
    point_list got_dots{QPoint(9, 9)}, got_segments{QPoint(9, 9), QPoint(8, 8)};
    text_strokes(text_object(10, letter).get(), text, 1000, 2000, got_dots, got_segments);
    QCOMPARE(got_dots, dots);
    QCOMPARE(got_segments, segments);
}

void tst_vector_font::extent_of_text_data()
{
    QTest::addColumn<QString>("glyph");  // of 'A'
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("extent");
    // Height 10: 600 units a cell.
    QTest::newRow("capital on the baseline") << "6 |  | 1,0>5,-12"
                                             << "A" << glyph_box(600, -7200, 3000, 0);
    // The left edge never lies beyond 10000: the strokes begin at 20 x 600 = 12000, yet the box
    // starts at 10000. Callers must not take the left edge as the true start of the ink in such a
    // text.
    QTest::newRow("strokes right of 10000 still start at 10000")
        << "6 |  | 20,-1>30,-1"
        << "A" << glyph_box(10000, -600, 18000, 0);
    // The box reaches down to the baseline even when the lowest ink is above it, here at -2 x 600
    // = -1200.
    QTest::newRow("above the baseline still ends at bottom 0")
        << "6 | 3,-4 | 1,-2>5,-12"
        << "A" << glyph_box(600, -7200, 3000, 0);
    QTest::newRow("descender below the baseline") << "6 |  | 1,0>1,5"
                                                  << "A" << glyph_box(600, 0, 600, 3000);
    QTest::newRow("dots count") << "6 | 2,-3 4,2 | "
                                << "A" << glyph_box(1200, -1800, 2400, 1200);
    // The second A starts at 6 x 600 = 3600 and reaches 5 cells further, to 6600.
    QTest::newRow("two characters") << "6 |  | 1,0>5,-12"
                                    << "AA" << glyph_box(600, -7200, 6600, 0);
    // A space moves the pen but has no dots or strokes, and without ink the box is null. Its
    // advance is therefore not part of the extent; text_width() counts it.
    QTest::newRow("single space: null box") << "6 |  | 1,0>5,-12"
                                            << " " << QRect();
    QTest::newRow("empty text: null box") << "6 |  | 1,0>5,-12"
                                          << "" << QRect();
    QTest::newRow("character without any glyph: null box") << "6 |  | 1,0>5,-12"
                                                           << "Z" << QRect();
}

void tst_vector_font::extent_of_text()
{
    QFETCH(QString, glyph);
    QFETCH(QString, text);
    QFETCH(QRect, extent);
    set_glyph('A', glyph);
    // The space gets a glyph of its own, so its row tests a glyph without ink and not a character
    // that has no glyph.
    set_glyph(' ', "7 |  | ");
    const QRect got = text_extent(text_object(10).get(), text);
    QCOMPARE(got, extent);
    QCOMPARE(got.isNull(), extent.isNull());
}

void tst_vector_font::drawing_pen_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("moving");
    QTest::addColumn<int>("pen");
    // 60 x 8 x scale x 1.8 (2.6 bold), truncated; 2 pixels or less draw with
    // the one-pixel pen (width 0).
    QTest::newRow("1.7 pixels: one-pixel pen") << 8 << 0.002 << false << false << 0;
    // 480 x 0.003 x 1.8 is 2.592. The fraction is cut off before the comparison with 2, so it
    // still counts as 2 pixels and gets width 0, which Qt draws one pixel wide at any scale.
    QTest::newRow("2.6 pixels: still one-pixel pen") << 8 << 0.003 << false << false << 0;
    QTest::newRow("3.5 pixels: 3") << 8 << 0.004 << false << false << 3;
    QTest::newRow("bold 3.7 pixels: 3") << 8 << 0.003 << true << false << 3;
    QTest::newRow("bold 2.5 pixels: one-pixel pen") << 8 << 0.002 << true << false << 0;
    QTest::newRow("height 100: 10.8 pixels") << 100 << 0.001 << false << false << 10;
    QTest::newRow("moving text is drawn at the drag offset") << 8 << 0.002 << false << true << 0;
}

void tst_vector_font::drawing_pen()
{
    QFETCH(int, height);
    QFETCH(double, scale);
    QFETCH(bool, bold);
    QFETCH(bool, moving);
    QFETCH(int, pen);
    set_glyph('A', "5 | 0,0 | ");
    auto object = text_object(height, 'R', false, false, bold);
    object->moving = moving ? 1 : 0;
    // Set in every row, not just for the moving text, so the other rows show that an object at
    // rest ignores the offset.
    drag_offset = QPoint(10000, -5000);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Qt applies the left factor first: scaling, then a shift in pixels. At scale 0.002 the anchor
    // (5000, 10000) falls on pixel (30, 50), and with the drag offset on (50, 40).
    const QTransform matrix =
        QTransform::fromScale(scale, scale) * QTransform::fromTranslate(20, 30);
    paint_pen.setColor(Qt::black);
    {
        // The block ends the painter before the image is read below.
        QPainter painter(&image);
        draw_object_text(object.get(), &painter, matrix, "A", 5000, 10000);
        QCOMPARE(painter.pen().width(), pen);
    }
    // The width is left in the shared pen, not just in the painter; shipped_font_sample() reads it
    // there.
    QCOMPARE(paint_pen.width(), pen);
    // The dot lands on the pixel of the anchor (plus the drag offset).
    const QPoint anchor = moving ? QPoint(15000, 5000) : QPoint(5000, 10000);
    const QPointF pixel = matrix.map(QPointF(anchor));
    QCOMPARE(image.pixelColor(qFloor(pixel.x() + 0.5), qFloor(pixel.y() + 0.5)), QColor(Qt::black));
    // The shared dot list keeps the last drawn text in internal units, before the matrix but with
    // the drag offset added.
    QCOMPARE(stroke_dots, point_list{anchor});
}

// ---------------------------------------------------------------------------
// The font the program ships

namespace {

// Built from the source folder given at compile time, so the test finds the font from any working
// folder.
QString shipped_font_dir() { return QString(TARNIX_SOURCE_DIR) + "/Internal_Vector_Font"; }

}  // namespace

void tst_vector_font::shipped_font_is_complete()
{
    load_vector_font(shipped_font_dir());
    // U+03BC and U+00B5 look alike but are different characters, Greek mu and the micro sign, and
    // text may contain either. The question mark is required as the replacement for characters
    // without a glyph.
    QList<int> required = {0x20,   0x3F,   0x03A9, 0x03BC, 0x00A9, 0x00AE,
                           0x00B2, 0x00B3, 0x00B5, 0x00B0, 0x00B1};
    for (int c = 0x21; c <= 0x7E; ++c)
        required << c;
    for (int code : std::as_const(required))
        QVERIFY2(vector_font.value(code, nullptr),
                 qPrintable(QString("no glyph U+%1").arg(code, 4, 16, QChar('0'))));

    for (const char_glyph* g : std::as_const(vector_font)) {
        const QString name = QString("U+%1").arg(g->code, 4, 16, QChar('0'));
        QVERIFY2(g->advance >= 1 && g->advance <= 20, qPrintable(name));
        // Starts beyond the last allowed column 19, so a glyph without ink keeps 99.
        int left = 99;
        // Does two things: it notes the leftmost column seen so far and tells whether the point
        // lies in the grid of columns 0 to 19 and rows -14 to 5.
        auto in_grid = [&](int x, int y) {
            left = qMin(left, x);
            return x >= 0 && x <= 19 && y >= -14 && y <= 5;
        };
        for (const glyph_point& p : g->points)
            QVERIFY2(in_grid(p.x, p.y), qPrintable(name));
        for (const glyph_line& l : g->lines)
            QVERIFY2(in_grid(l.x1, l.y1) && in_grid(l.x2, l.y2), qPrintable(name));
        // Any glyph but the space has to begin in column 0 or 1. An empty glyph fails as well,
        // because left is still 99.
        if (g->code != 0x20)
            QVERIFY2(left == 0 || left == 1, qPrintable(name));
    }
    QVERIFY(vector_font.value(0x20)->lines.isEmpty() && vector_font.value(0x20)->points.isEmpty());

    // Capitals stand on the baseline and reach row 12 from column 1;
    // descenders go below, at most to row 5.
    const auto object = text_object(10);
    const QRect capitals = text_extent(object.get(), "HEIT");
    QCOMPARE(capitals.left(), 600);
    QCOMPARE(capitals.top(), -12 * 600);
    // The extent includes the baseline at all times, so 0 shows that no capital goes below it,
    // while the 0 alone would not show that they reach it.
    QCOMPARE(capitals.bottom(), 0);
    const QRect descenders = text_extent(object.get(), "gjpqy");
    QVERIFY(descenders.bottom() > 0 && descenders.bottom() <= 5 * 600);
    QVERIFY(text_extent(object.get(), " ").isNull());
}

void tst_vector_font::shipped_font_sample()
{
    load_vector_font(shipped_font_dir());
    const QString sample = QString::fromUtf8("Tarnix 0123456789 ABC xyz Ω μ ± ©");
    // One line of the picture: text height, pixels per internal unit, and the pixel row of the
    // baseline.
    struct line {
        int height;
        double scale;  // device pixels per unit: capitals of 12 and 40 pixels
        int baseline;
    };
    // Capitals are 12 cells high: 12 x 600 = 7200 units at height 10 and 12 x 1800 = 21600 at
    // height 30. Dividing the wanted pixels by these gives the scales.
    const line lines[] = {{10, 12.0 / 7200, 30}, {30, 40.0 / 21600, 110}};
    int width = 0;
    // The image has to hold the wider of the two lines; the 20 pixels added below leave 10 on each
    // side, matching the shift in the matrix.
    for (const line& l : lines)
        width = qMax(width, int(text_width(text_object(l.height).get(), sample) * l.scale));
    QImage image(width + 20, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    paint_pen.setColor(Qt::black);
    QPainter painter(&image);
    for (const line& l : lines) {
        const auto object = text_object(l.height);
        const QTransform matrix =
            QTransform::fromScale(l.scale, l.scale) * QTransform::fromTranslate(10, l.baseline);
        draw_object_text(object.get(), &painter, matrix, sample, 0, 0);
        // Every character of the sample has its own glyph.
        for (const QChar c : sample)
            QVERIFY2(vector_font.contains(c.unicode()), qPrintable(QString(c)));
        // What is drawn stays in the text's extent grown by half the pen.
        const QRect extent = text_extent(object.get(), sample);
        // Read after drawing, when the pen holds the width used for this line. Width 0 stands for
        // one pixel, hence the lower limit.
        const int pen = qMax(1, paint_pen.width());
        const QRect allowed =
            matrix.mapRect(QRectF(extent)).toAlignedRect().adjusted(-pen, -pen, pen, pen);
        // The bands checked are rows 0 to 49 for the first line and 50 to 129 for the second. They
        // do not overlap, so the ink of the first line is not measured against the extent of the
        // second. A changed baseline has to keep them apart.
        const int top = l.baseline - 60, bottom = l.baseline + 20;
        int inked = 0;
        for (int y = qMax(0, top); y < qMin(image.height(), bottom); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    ++inked;
                    QVERIFY2(allowed.contains(x, y),
                             qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
                }
        // Without this an empty picture would pass, since there would be no pixel to check.
        QVERIFY(inked > 0);
    }
    // Ends painting before the image is saved.
    painter.end();
    const QString path = tarnix_test::scratch_dir() + "/font_sample.png";
    QVERIFY(image.save(path));
    // Set TARNIX_FONT_SAMPLE to a file name to keep a copy for a look.
    const QString copy = qEnvironmentVariable("TARNIX_FONT_SAMPLE");
    if (!copy.isEmpty())
        QVERIFY(image.save(copy));
}

}  // namespace

TARNIX_TEST(tst_vector_font)
#include "tst_vector_font.moc"
