// Printing and PDF export of the current drawing document, read back the way
// a user would look at the file: pdfinfo for the pages and their size,
// pdftoppm for what is on them.
#include "test_registry.h"

#include "window_fixture.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "mainwindow/documents.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/tables.h"
#include "outputs/print_page.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

using namespace window_test;

namespace {

constexpr int copper_top = 7;
constexpr int silk_top = 5;
constexpr double mm_in_pt = 72.0 / 25.4;
// A4 in whole points, as the PDF gives its media box.
constexpr double a4_short_pt = 595;
constexpr double a4_long_pt = 842;

bool pdf_tools_present()
{
    return !QStandardPaths::findExecutable("pdfinfo").isEmpty()
           && !QStandardPaths::findExecutable("pdftoppm").isEmpty();
}

#define REQUIRE_PDF_TOOLS()                                                                  \
    do {                                                                                     \
        if (!pdf_tools_present())                                                            \
            QSKIP("pdfinfo and pdftoppm (poppler-utils) are needed to read the PDF back");  \
    } while (false)

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The value of one "Key: value" line of pdfinfo.
QString pdfinfo_field(const QString& path, const QString& key)
{
    const QStringList lines = run("pdfinfo", {path}).split('\n');
    for (const QString& line : lines) {
        if (line.startsWith(key + ":"))
            return line.mid(key.size() + 1).trimmed();
    }
    return QString();
}

// The page rendered by pdftoppm at the resolution, or only the part of it
// within the window (in points from the top left corner); without
// antialiasing every pixel has a colour of the drawing or of the paper.
QImage rasterise(const QString& path, int dpi, bool antialias = true,
                 const QRectF& window_pt = QRectF())
{
    const QString prefix = path + "-page";
    // Plain pixmaps: quicker to write and read than PNG.
    QStringList arguments{"-r", QString::number(dpi), "-singlefile"};
    if (!antialias)
        arguments << "-aa" << "no" << "-aaVector" << "no";
    if (!window_pt.isNull()) {
        const QRect px(QPoint(qRound(window_pt.left() * dpi / 72), qRound(window_pt.top() * dpi / 72)),
                       QSize(qRound(window_pt.width() * dpi / 72), qRound(window_pt.height() * dpi / 72)));
        arguments << "-x" << QString::number(px.x()) << "-y" << QString::number(px.y()) << "-W"
                  << QString::number(px.width()) << "-H" << QString::number(px.height());
    }
    arguments << path << prefix;
    run("pdftoppm", arguments);
    return QImage(prefix + ".ppm");
}

// The box of the dark pixels, in points from the top left corner of the image
// placed at origin_pt on the page.
QRectF dark_box_pt(const QImage& image, int dpi, QPointF origin_pt = QPointF())
{
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (line[x] < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    if (right < 0)
        return QRectF();
    const double pt = 72.0 / dpi;
    return QRectF(origin_pt.x() + left * pt, origin_pt.y() + top * pt, (right - left + 1) * pt,
                  (bottom - top + 1) * pt);
}

// The dark box within three inches around the centre of an A4 portrait page.
QRectF dark_box_near_centre(const QString& path)
{
    const QRectF window(a4_short_pt / 2 - 108, a4_long_pt / 2 - 108, 216, 216);
    return dark_box_pt(rasterise(path, 288, true, window), 288, window.topLeft());
}

QString near(double value, double expected, double tolerance)
{
    return qAbs(value - expected) <= tolerance
               ? QString()
               : QString("%1 where %2 was expected").arg(value).arg(expected);
}

// A via with its drill hole at the point.
object_data* add_via(const QPoint& at, int diameter, int drill)
{
    node_data* n = add_node(at);
    auto* via = new object_data(object_type::via);
    via->layerfrom = copper_top;
    via->layerto = copper_top + 1;
    via->node1 = n;
    via->width = via->height = diameter;
    via->drill = drill;
    n->terminal = via;
    return insert_object(via);
}

// Every colour of the two tables that colour mode 'B' swaps for the print.
QList<QColor> live_colours()
{
    QList<QColor> colours;
    for (const layer_entry& row : layer_table)
        colours << row.colour;
    for (const colour_entry& row : workspace_colour_table)
        colours << row.colour;
    return colours;
}

} // namespace

class PrintTest : public QObject, protected window_fixture {
    Q_OBJECT

    QTemporaryDir folder;

    QString pdf_path(const QString& name) const { return folder.filePath(name + ".pdf"); }

    // The current document written as a PDF the way the print dialog does it.
    bool write_pdf(const QString& path, double scale = 1.0, char colour_mode = 'B',
                   QPoint offset = QPoint())
    {
        QPrinter* printer = print_page::printer_for(true);
        print_page::prepare_page(printer, current_view, file_type);
        return print_page::print_current_document(printer, true, path, scale, colour_mode,
                                                  offset);
    }

private slots:
    void init()
    {
        QVERIFY(folder.isValid());
        start_window();
        // The printers live for the whole run: each case starts on A4 portrait.
        QPrinter* printer = print_page::printer_for(true);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Portrait);
    }
    void cleanup() { stop_window(); }

    // One page of the paper's size; a project sheet turns the paper to its
    // page, and the printer keeps that orientation.
    void one_page_of_the_paper_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("portrait_page");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("orientation");
        const int portrait = QPageLayout::Portrait;
        const int landscape = QPageLayout::Landscape;
        QTest::newRow("board keeps portrait paper")
            << "B" << false << "595 x 842 pts (A4)" << portrait;
        QTest::newRow("landscape sheet turns the paper")
            << "S" << false << "842 x 595 pts (A4)" << landscape;
        QTest::newRow("portrait sheet")
            << "S" << true << "595 x 842 pts (A4)" << portrait;
    }
    void one_page_of_the_paper()
    {
        REQUIRE_PDF_TOOLS();
        QFETCH(QString, layout);
        QFETCH(bool, portrait_page);
        QFETCH(QString, size);
        QFETCH(int, orientation);
        open_project(layout, 0);
        if (portrait_page)
            std::swap(current_view->page_width, current_view->page_height);
        add_rectangle(QRect(0, 0, 100000, 50000), layout == "B" ? copper_top : 0);
        const QString path = pdf_path("page");
        QVERIFY(write_pdf(path));
        QCOMPARE(pdfinfo_field(path, "Pages"), QString("1"));
        QCOMPARE(pdfinfo_field(path, "Page size"), size);
        QCOMPARE(int(pdf_printer->pageLayout().orientation()), orientation);
    }

    // A board prints at real, double or half size: an object one inch wide
    // is 72, 144 or 36 points wide, centred on the paper.
    void board_at_its_scale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("width_pt");
        QTest::newRow("1:1 - Real size") << 1.0 << 72.0;
        QTest::newRow("2:1 - Double size") << 2.0 << 144.0;
        QTest::newRow("1:2 - Half size") << 0.5 << 36.0;
    }
    void board_at_its_scale()
    {
        REQUIRE_PDF_TOOLS();
        QFETCH(double, scale);
        QFETCH(double, width_pt);
        open_project("B", 0);
        // Far from the origin: the drawing's own centre goes to the paper's.
        add_rectangle(QRect(300000, -200000, 100000, 40000), copper_top)->penwidth = 0;
        const QString path = pdf_path("scale");
        QVERIFY(write_pdf(path, scale));
        const QRectF box = dark_box_near_centre(path);
        QVERIFY2(near(box.width(), width_pt, 0.5).isEmpty(), qPrintable(near(box.width(), width_pt, 0.5)));
        QVERIFY2(near(box.height(), width_pt * 0.4, 0.5).isEmpty(),
                 qPrintable(near(box.height(), width_pt * 0.4, 0.5)));
        const QPointF centre = box.center();
        QVERIFY2(near(centre.x(), a4_short_pt / 2, 0.5).isEmpty(),
                 qPrintable(near(centre.x(), a4_short_pt / 2, 0.5)));
        QVERIFY2(near(centre.y(), a4_long_pt / 2, 0.5).isEmpty(),
                 qPrintable(near(centre.y(), a4_long_pt / 2, 0.5)));
    }

    // The drawing's centre lands the offset (scaled) away from the paper's
    // centre: right and down for positive values.
    void board_offset_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QPointF>("shift_mm");
        QTest::newRow("no offset") << 1.0 << QPoint() << QPointF(0, 0);
        QTest::newRow("x 10 mm at 2:1") << 2.0 << QPoint(39370, 0) << QPointF(20, 0);
        QTest::newRow("y 10 mm at 1:1") << 1.0 << QPoint(0, 39370) << QPointF(0, 10);
        QTest::newRow("x -20 mm at 1:2") << 0.5 << QPoint(-78740, 0) << QPointF(-10, 0);
    }
    void board_offset()
    {
        REQUIRE_PDF_TOOLS();
        QFETCH(double, scale);
        QFETCH(QPoint, offset);
        QFETCH(QPointF, shift_mm);
        open_project("B", 0);
        // A square around the origin: its centre is the scene origin.
        add_rectangle(QRect(-10000, -10000, 20001, 20001), copper_top)->penwidth = 0;
        const QString path = pdf_path("offset");
        QVERIFY(write_pdf(path, scale, 'B', offset));
        const QPointF centre = dark_box_near_centre(path).center();
        const double x = a4_short_pt / 2 + shift_mm.x() * mm_in_pt;
        const double y = a4_long_pt / 2 + shift_mm.y() * mm_in_pt;
        QVERIFY2(near(centre.x(), x, 0.5).isEmpty(), qPrintable(near(centre.x(), x, 0.5)));
        QVERIFY2(near(centre.y(), y, 0.5).isEmpty(), qPrintable(near(centre.y(), y, 0.5)));
    }

    // 'C' keeps the layer colours, 'G' prints grey only, 'B' only black on
    // white; the live colours are the same afterwards.
    void colour_modes_data()
    {
        QTest::addColumn<char>("mode");
        QTest::newRow("Color") << 'C';
        QTest::newRow("Grayscale") << 'G';
        QTest::newRow("All colors as black") << 'B';
    }
    void colour_modes()
    {
        REQUIRE_PDF_TOOLS();
        QFETCH(char, mode);
        open_project("B", 0);
        add_rectangle(QRect(0, 0, 200000, 100000), silk_top)->penwidth = 3000;
        add_rectangle(QRect(20000, 20000, 50000, 50000), copper_top)->penwidth = 5000;
        add_via(QPoint(150000, 50000), 40000, 20000);
        const QList<QColor> before = live_colours();
        const QString path = pdf_path(QString("colours-%1").arg(mode));
        QVERIFY(write_pdf(path, 1.0, mode));
        QCOMPARE(live_colours(), before);

        const QImage page = rasterise(path, 72, false);
        QVERIFY(!page.isNull());
        int coloured = 0;
        int grey = 0;
        int other = 0;
        int black = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                if (p == qRgb(0, 0, 0))
                    ++black;
                else if (p == qRgb(255, 255, 255))
                    continue;
                else if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p))
                    ++grey;
                else
                    ++coloured;
                if (p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255))
                    ++other;
            }
        }
        switch (mode) {
        case 'C':
            QVERIFY2(coloured > 0, "a colour print shows the layer colours");
            break;
        case 'G':
            QCOMPARE(coloured, 0);
            QVERIFY2(grey + black > 0, "the drawing is on the page");
            break;
        default:
            QCOMPARE(other, 0);
            QVERIFY2(black > 0, "the drawing is on the page");
            // The drawing's centre is (100000, 50000), so the via lies half an
            // inch right of the paper centre: its drill hole white, its ring
            // (7.2 to 14.4 points from its centre) black.
            const QPoint via(qFloor(a4_short_pt / 2 + 36), qFloor(a4_long_pt / 2));
            QCOMPARE(page.pixel(via), qRgb(255, 255, 255));
            QCOMPARE(page.pixel(via + QPoint(11, 0)), qRgb(0, 0, 0));
        }
    }

    // A file that cannot be written is no success, and leaves every colour
    // and the view as they were.
    void unwritable_pdf_fails()
    {
        open_project("B", 0);
        add_rectangle(QRect(0, 0, 100000, 50000), copper_top);
        const QList<QColor> before = live_colours();
        const QTransform view_transform = current_view->transform();
        const QString path = folder.filePath("no such folder/board.pdf");
        QVERIFY(!write_pdf(path));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(live_colours(), before);
        QCOMPARE(current_view->transform(), view_transform);
    }
};

TARNIX_TEST(PrintTest)
#include "tst_print.moc"
