// Printing and PDF export of the current drawing document, read back the way
// a user would look at the file: pdfinfo for the pages and their size,
// pdftoppm for what is on them.
#include "file_bytes.h"
#include "full_disk.h"
#include "test_registry.h"

#include "window_fixture.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/tables.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/layout_length.h"
#include "dialogs/layout_size.h"
#include "dialogs/my_layers.h"
#include "outputs/print_page.h"
#include "outputs/win_print.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QtMath>

using namespace window_test;

namespace {

constexpr int copper_top = layer_rows::copper_top;
constexpr int silk_top = layer_rows::silk_top;
constexpr double mm_in_pt = 72.0 / 25.4;
// A4 in whole points, as the PDF gives its media box.
constexpr double a4_short_pt = 595;
constexpr double a4_long_pt = 842;

bool pdf_tools_present()
{
    return !QStandardPaths::findExecutable("pdfinfo").isEmpty()
           && !QStandardPaths::findExecutable("pdftoppm").isEmpty();
}

#define REQUIRE_PDF_TOOLS()                                                                        \
    do {                                                                                           \
        if (!pdf_tools_present())                                                                  \
            QSKIP("pdfinfo and pdftoppm (poppler-utils) are needed to read the PDF back");         \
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
        arguments << "-aa"
                  << "no"
                  << "-aaVector"
                  << "no";
    if (!window_pt.isNull()) {
        const QRect px(
            QPoint(qRound(window_pt.left() * dpi / 72), qRound(window_pt.top() * dpi / 72)),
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

// The dark box within three inches around the centre of the page (A4
// portrait unless given).
QRectF dark_box_near_centre(const QString& path, QSizeF page_pt = QSizeF(a4_short_pt, a4_long_pt))
{
    const QSizeF size(qMin(216.0, page_pt.width()), qMin(216.0, page_pt.height()));
    const QRectF window(
        QPointF(page_pt.width() - size.width(), page_pt.height() - size.height()) / 2, size);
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

// How the user fills the print dialog before "Ok".
struct choices {
    int scale_button = 0;   // "1:1", "2:1", "1:2"
    int colour_button = 2;  // "Color", "Grayscale", "All colors as black"
    QPoint offset;          // internal units
};

class tst_print : public QObject, protected window_fixture {
    Q_OBJECT

    QTemporaryDir folder;
    // The paths the PDF file dialog was asked for, and what it answers.
    int file_requests = 0;
    QString chosen_path;

    QString pdf_path(const QString& name) const { return folder.filePath(name + ".pdf"); }

    // The print dialog filled in as the user would and accepted; true when
    // it closed accepted.
    bool print_with(win_print& dialog, const choices& c)
    {
        if (dialog.scale_buttons[c.scale_button] != nullptr)
            dialog.scale_buttons[c.scale_button]->click();
        dialog.colour_buttons[c.colour_button]->click();
        if (dialog.offset_x != nullptr) {
            dialog.offset_x->set_value(c.offset.x());
            dialog.offset_y->set_value(c.offset.y());
        }
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    }

    // The current document written to the path through "Print to PDF".
    bool write_pdf(const QString& path, const choices& c = choices())
    {
        chosen_path = path;
        win_print dialog(window.get(), modal_dialog_flags, true);
        return print_with(dialog, c);
    }

private slots:
    void init()
    {
        QVERIFY(folder.isValid());
        start_window();
        file_requests = 0;
        chosen_path.clear();
        prompt::set_file_responder([this](const prompt::file_request& r) {
            ++file_requests;
            return r.title == "Print to PDF" ? chosen_path : QString();
        });
        // The printers live for the whole run: each case starts on A4 portrait.
        for (bool pdf : {true, false}) {
            QPrinter* printer = print_page::printer_for(pdf);
            printer->setPageSize(QPageSize(QPageSize::A4));
            printer->setPageOrientation(QPageLayout::Portrait);
        }
    }
    void cleanup() { stop_window(); }

    // What the dialog shows for each kind of document.
    void dialog_shows_data()
    {
        QTest::addColumn<open_kind>("kind");
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("offset_unit");
        const QSize a4;
        // An A4 landscape page fits A4 portrait paper turned.
        QTest::newRow("sheet") << open_kind::sheet << true << a4 << "Print to PDF"
                               << "Original format: A4"
                               << "100%"
                               << "Destination format: A4" << -1;
        QTest::newRow("sheet to a printer") << open_kind::sheet << false << a4 << "Print"
                                            << "Original format: A4"
                                            << "100%"
                                            << "Destination format: A4" << -1;
        // A page of its own size is named by the custom row of its unit.
        QTest::newRow("custom mm page")
            << open_kind::sheet << true << QSize(100 * 3937, 150 * 3937) << "Print to PDF"
            << "Original format: Custom (mm)"
            << "198%"
            << "Destination format: A4" << -1;
        QTest::newRow("custom inch page")
            << open_kind::sheet << true << QSize(500000, 700000) << "Print to PDF"
            << "Original format: Custom (inch)"
            << "165%"
            << "Destination format: A4" << -1;
        QTest::newRow("symbol file") << open_kind::symbol_file << true << a4 << "Print to PDF"
                                     << "Original format: A4"
                                     << "100%"
                                     << "Destination format: A4" << -1;
        // Boards name the paper only after a page setup; their offsets are
        // in the unit of the page's row.
        QTest::newRow("board") << open_kind::board << true << a4 << "Print to PDF" << QString()
                               << QString() << QString() << 0;
        QTest::newRow("board on a Letter page")
            << open_kind::board << false << QSize(1100000, 850000) << "Print" << QString()
            << QString() << QString() << 1;
        QTest::newRow("footprint file") << open_kind::footprint_file << true << a4 << "Print to PDF"
                                        << QString() << QString() << QString() << 0;
    }
    void dialog_shows()
    {
        QFETCH(open_kind, kind);
        QFETCH(bool, pdf);
        QFETCH(QSize, page);
        QFETCH(QString, title);
        QFETCH(QString, original);
        QFETCH(QString, percent);
        QFETCH(QString, destination);
        QFETCH(int, offset_unit);
        open(kind);
        if (page.isValid()) {
            current_view->page_width = page.width();
            current_view->page_height = page.height();
        }
        win_print dialog(window.get(), modal_dialog_flags, pdf);
        QCOMPARE(dialog.windowTitle(), title);
        QStringList buttons;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            buttons << button->text();
        QCOMPARE(buttons, QStringList({"Print Setup", "Ok", "Cancel"}));
        QStringList groups;
        for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
            groups << group->title();
        const bool board = offset_unit >= 0;
        QCOMPARE(groups, board ? QStringList({"Printer", "Scale", "Offset", "Color Mode"})
                               : QStringList({"Printer", "Scale", "Color Mode"}));
        QCOMPARE(dialog.printer, pdf ? pdf_printer : print_printer);
        QCOMPARE(dialog.destination_label->text(), destination);
        QCOMPARE(dialog.colour_mode, 'B');
        QVERIFY(dialog.colour_buttons[2]->isChecked());
        QCOMPARE(dialog.layer_table != nullptr, board);
        if (board) {
            // Every layer of a new view prints.
            QCOMPARE(dialog.layer_table->layer_table_mode, 'P');
            QCOMPARE(dialog.layer_table->rowCount(), 10);
            for (int row = 0; row < 10; ++row)
                QVERIFY(!dialog.layer_table->item(row, 1)->icon().isNull());
            QCOMPARE(dialog.print_scale, 1.0);
            QVERIFY(dialog.scale_buttons[0]->isChecked());
            QCOMPARE(dialog.offset_x->unit, offset_unit);
            QCOMPARE(dialog.offset_y->unit, offset_unit);
            QCOMPARE(dialog.offset_x->value, 0);
        } else {
            QCOMPARE(dialog.page_format_label->text(), original);
            QCOMPARE(dialog.percent_label->text(), percent);
        }
    }

    // The radio buttons: each toggle reaches the slot twice (one button off,
    // one on); the checked button decides.
    void radio_buttons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<double>("scale");
        QTest::addColumn<char>("mode");
        QTest::newRow("first") << 0 << 1.0 << 'C';
        QTest::newRow("second") << 1 << 2.0 << 'G';
        QTest::newRow("third") << 2 << 0.5 << 'B';
    }
    void radio_buttons()
    {
        QFETCH(int, button);
        QFETCH(double, scale);
        QFETCH(char, mode);
        open(open_kind::board);
        win_print dialog(window.get(), modal_dialog_flags, true);
        // Away from the button first, so that every row changes something.
        dialog.scale_buttons[(button + 1) % 3]->click();
        dialog.colour_buttons[(button + 1) % 3]->click();
        dialog.scale_buttons[button]->click();
        dialog.colour_buttons[button]->click();
        QCOMPARE(dialog.print_scale, scale);
        QCOMPARE(dialog.colour_mode, mode);
    }

    // "Print Setup" in PDF mode: the paper chosen in the page setup is the
    // printer's; the destination names its row (a custom paper the last
    // custom row) and a board's offsets take that row's unit.
    void pdf_page_setup_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QSize>("typed");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("offset_unit");
        const int portrait = QPageLayout::Portrait;
        const int landscape = QPageLayout::Landscape;
        QTest::newRow("A4 as it opens")
            << -1 << QSize() << int(QPageSize::A4) << portrait << "Destination format: A4" << 0;
        QTest::newRow("Letter") << 20 << QSize() << int(QPageSize::Letter) << portrait
                                << "Destination format: Letter" << 1;
        QTest::newRow("A3 landscape") << 2 << QSize(1653540, 1169289) << int(QPageSize::A3)
                                      << landscape << "Destination format: A3" << 0;
        QTest::newRow("Custom (inch)") << 23 << QSize(500000, 700000) << int(QPageSize::Custom)
                                       << portrait << "Destination format: Custom (inch)" << 1;
        QTest::newRow("Custom (mm) landscape")
            << 22 << QSize(150 * 3937, 100 * 3937) << int(QPageSize::Custom) << landscape
            << "Destination format: Custom (inch)" << 1;
    }
    void pdf_page_setup()
    {
        QFETCH(int, row);
        QFETCH(QSize, typed);
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(QString, destination);
        QFETCH(int, offset_unit);
        open(open_kind::board);
        win_print dialog(window.get(), modal_dialog_flags, true);
        QString opened;
        prompt::set_dialog_responder([&](QDialog* d) {
            auto* setup = qobject_cast<win_pdf_print_dialog*>(d);
            if (setup == nullptr)
                return 0;
            opened = setup->windowTitle();
            if (row >= 0)
                setup->size_entry->change_page_size(row);
            if (typed.isValid()) {
                setup->size_entry->width_entry->set_value(typed.width());
                setup->size_entry->height_entry->set_value(typed.height());
            }
            setup->accept();
            return setup->result();
        });
        dialog.setup_button->click();
        QCOMPARE(opened, QString("PDF Page Setup"));
        QCOMPARE(int(pdf_printer->pageLayout().pageSize().id()), paper);
        QCOMPARE(int(pdf_printer->pageLayout().orientation()), orientation);
        QCOMPARE(dialog.destination_label->text(), destination);
        QCOMPARE(dialog.offset_x->unit, offset_unit);
        QCOMPARE(dialog.offset_y->unit, offset_unit);
    }

    // The page setup opens on the printer's paper.
    void pdf_page_setup_opens_on_the_paper()
    {
        pdf_printer->setPageSize(QPageSize(QPageSize::A4));
        pdf_printer->setPageOrientation(QPageLayout::Landscape);
        win_pdf_print_dialog setup(pdf_printer, nullptr, modal_dialog_flags);
        QCOMPARE(setup.size_entry->page_index, 3);
        QCOMPARE(setup.size_entry->width_entry->value, 1169289);
        QCOMPARE(setup.size_entry->height_entry->value, 826770);
        QVERIFY(setup.size_entry->landscape_button->isChecked());
        QStringList buttons;
        for (QPushButton* button : setup.findChildren<QPushButton*>())
            buttons << button->text();
        QCOMPARE(buttons, QStringList({"Ok"}));
    }

    // A cancelled set-up changes nothing; on sheets an accepted one fits the
    // page anew.
    void setup_cancelled_or_accepted()
    {
        open(open_kind::sheet);
        win_print dialog(window.get(), modal_dialog_flags, true);
        prompt::set_dialog_responder([](QDialog* d) {
            auto* setup = qobject_cast<win_pdf_print_dialog*>(d);
            setup->size_entry->change_page_size(2);  // A3
            return 0;
        });
        dialog.setup_button->click();
        QCOMPARE(int(pdf_printer->pageLayout().pageSize().id()), int(QPageSize::A4));
        QCOMPARE(dialog.percent_label->text(), QString("100%"));

        prompt::set_dialog_responder([](QDialog* d) {
            auto* setup = qobject_cast<win_pdf_print_dialog*>(d);
            setup->size_entry->change_page_size(2);
            setup->accept();
            return setup->result();
        });
        dialog.setup_button->click();
        QCOMPARE(dialog.destination_label->text(), QString("Destination format: A3"));
        QCOMPARE(dialog.percent_label->text(), QString("141%"));
    }

    // "Print Setup" on paper asks the system's printer dialog through the
    // question seam (a test never opens it).
    void printer_setup_goes_through_the_seam()
    {
        open(open_kind::board);
        win_print dialog(window.get(), modal_dialog_flags, false);
        QPrinter* asked_printer = nullptr;
        prompt::set_dialog_responder([&](QDialog* d) {
            if (auto* system = qobject_cast<QPrintDialog*>(d))
                asked_printer = system->printer();
            return 1;
        });
        dialog.setup_button->click();
        QCOMPARE(asked_printer, print_printer);
        QCOMPARE(dialog.printer_label->text(), print_printer->printerName());
        QCOMPARE(dialog.destination_label->text(), QString("Destination format: A4"));
    }

    // One page of the paper's size; a project sheet turns the paper to its
    // page, and the printer keeps that orientation for the next dialog.
    void one_page_of_the_paper_data()
    {
        QTest::addColumn<open_kind>("kind");
        QTest::addColumn<bool>("portrait_page");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("orientation");
        const int portrait = QPageLayout::Portrait;
        const int landscape = QPageLayout::Landscape;
        QTest::newRow("board keeps portrait paper")
            << open_kind::board << false << "595 x 842 pts (A4)" << portrait;
        QTest::newRow("landscape sheet turns the paper")
            << open_kind::sheet << false << "842 x 595 pts (A4)" << landscape;
        QTest::newRow("portrait sheet")
            << open_kind::sheet << true << "595 x 842 pts (A4)" << portrait;
        QTest::newRow("symbol file keeps portrait paper")
            << open_kind::symbol_file << false << "595 x 842 pts (A4)" << portrait;
    }
    void one_page_of_the_paper()
    {
        REQUIRE_PDF_TOOLS();
        QFETCH(open_kind, kind);
        QFETCH(bool, portrait_page);
        QFETCH(QString, size);
        QFETCH(int, orientation);
        open(kind);
        if (portrait_page)
            std::swap(current_view->page_width, current_view->page_height);
        add_rectangle(QRect(0, 0, 100000, 50000), kind == open_kind::board ? copper_top : 0);
        const QString path = pdf_path("page");
        QVERIFY(write_pdf(path));
        QCOMPARE(pdfinfo_field(path, "Pages"), QString("1"));
        QCOMPARE(pdfinfo_field(path, "Page size"), size);
        QCOMPARE(int(pdf_printer->pageLayout().orientation()), orientation);
        win_print next(window.get(), modal_dialog_flags, true);
        QCOMPARE(int(next.printer->pageLayout().orientation()), orientation);
    }

    // A board prints at real, double or half size: an object one inch wide
    // is 72, 144 or 36 points wide, centred on the paper.
    void board_at_its_scale_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<double>("width_pt");
        QTest::newRow("1:1 - Real size") << 0 << 72.0;
        QTest::newRow("2:1 - Double size") << 1 << 144.0;
        QTest::newRow("1:2 - Half size") << 2 << 36.0;
    }
    void board_at_its_scale()
    {
        REQUIRE_PDF_TOOLS();
        QFETCH(int, button);
        QFETCH(double, width_pt);
        open(open_kind::board);
        // Far from the origin: the drawing's own centre goes to the paper's.
        add_rectangle(QRect(300000, -200000, 100000, 40000), copper_top)->penwidth = 0;
        const QString path = pdf_path("scale");
        choices c;
        c.scale_button = button;
        QVERIFY(write_pdf(path, c));
        const QRectF box = dark_box_near_centre(path);
        QVERIFY2(near(box.width(), width_pt, 0.5).isEmpty(),
                 qPrintable(near(box.width(), width_pt, 0.5)));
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
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QPointF>("shift_mm");
        QTest::newRow("no offset") << 0 << QPoint() << QPointF(0, 0);
        QTest::newRow("x 10 mm at 2:1") << 1 << QPoint(39370, 0) << QPointF(20, 0);
        QTest::newRow("y 10 mm at 1:1") << 0 << QPoint(0, 39370) << QPointF(0, 10);
        QTest::newRow("x -20 mm at 1:2") << 2 << QPoint(-78740, 0) << QPointF(-10, 0);
    }
    void board_offset()
    {
        REQUIRE_PDF_TOOLS();
        QFETCH(int, button);
        QFETCH(QPoint, offset);
        QFETCH(QPointF, shift_mm);
        open(open_kind::board);
        // A square around the origin: its centre is the scene origin.
        add_rectangle(QRect(-10000, -10000, 20001, 20001), copper_top)->penwidth = 0;
        const QString path = pdf_path("offset");
        choices c;
        c.scale_button = button;
        c.offset = offset;
        QVERIFY(write_pdf(path, c));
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
        QTest::addColumn<int>("button");
        QTest::newRow("Color") << 0;
        QTest::newRow("Grayscale") << 1;
        QTest::newRow("All colors as black") << 2;
    }
    void colour_modes()
    {
        REQUIRE_PDF_TOOLS();
        QFETCH(int, button);
        open(open_kind::board);
        add_rectangle(QRect(0, 0, 200000, 100000), silk_top)->penwidth = 3000;
        add_rectangle(QRect(20000, 20000, 50000, 50000), copper_top)->penwidth = 5000;
        add_via(QPoint(150000, 50000), 40000, 20000);
        const QList<QColor> before = live_colours();
        const QString path = pdf_path(QString("colours-%1").arg(button));
        choices c;
        c.colour_button = button;
        QVERIFY(write_pdf(path, c));
        QCOMPARE(live_colours(), before);

        const QImage page = rasterise(path, 72, false);
        QVERIFY(!page.isNull());
        int coloured = 0;
        int grey = 0;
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
            }
        }
        switch (button) {
        case 0: QVERIFY2(coloured > 0, "a colour print shows the layer colours"); break;
        case 1:
            QCOMPARE(coloured, 0);
            QVERIFY2(grey + black > 0, "the drawing is on the page");
            break;
        default: {
            QCOMPARE(coloured + grey, 0);
            QVERIFY2(black > 0, "the drawing is on the page");
            // The drawing's centre is (100000, 50000), so the via lies half an
            // inch right of the paper centre: its drill hole white, its ring
            // (7.2 to 14.4 points from its centre) black.
            const QPoint via(qFloor(a4_short_pt / 2 + 36), qFloor(a4_long_pt / 2));
            QCOMPARE(page.pixel(via), qRgb(255, 255, 255));
            QCOMPARE(page.pixel(via + QPoint(11, 0)), qRgb(0, 0, 0));
        }
        }
    }

    // Only the layers marked in the layer table print; the marks stay with
    // the view.
    void unmarked_layers_do_not_print()
    {
        REQUIRE_PDF_TOOLS();
        open(open_kind::board);
        add_rectangle(QRect(0, 0, 100000, 40000), copper_top)->penwidth = 0;
        add_rectangle(QRect(0, 60000, 100000, 40000), silk_top)->penwidth = 0;
        const QString path = pdf_path("layers");
        chosen_path = path;
        {
            win_print dialog(window.get(), modal_dialog_flags, true);
            const int copper_row = copper_top - 3;
            QCOMPARE(dialog.layer_table->row_layer[copper_row], copper_top);
            dialog.layer_table->toggle_print_layer(copper_row);
            QVERIFY(dialog.layer_table->item(copper_row, 1)->icon().isNull());
            QVERIFY(print_with(dialog, choices()));
        }
        QCOMPARE(current_view->layer_flags[copper_top].printed, quint8(0));
        QCOMPARE(current_view->layer_flags[silk_top].printed, quint8(1));
        // Only the silk rectangle, the lower of the two, is on the page.
        const QRectF box = dark_box_near_centre(path);
        QVERIFY2(near(box.height(), 40000 * 72.0 / 100000, 0.5).isEmpty(),
                 qPrintable(near(box.height(), 28.8, 0.5)));
        QVERIFY2(near(box.top(), a4_long_pt / 2 + 10000 * 72.0 / 100000, 0.5).isEmpty(),
                 qPrintable(near(box.top(), a4_long_pt / 2 + 7.2, 0.5)));
    }

    // On paper the page goes to the printer as one image of its resolution.
    void printer_gets_the_page_as_an_image()
    {
        REQUIRE_PDF_TOOLS();
        open(open_kind::board);
        add_rectangle(QRect(300000, -200000, 100000, 40000), copper_top)->penwidth = 0;
        win_print dialog(window.get(), modal_dialog_flags, false);
        // The printer writes into a file instead of onto paper; small paper
        // keeps the image small.
        const QString path = pdf_path("printer");
        print_printer->setOutputFileName(path);
        print_printer->setPageSize(QPageSize(QPageSize::A7));
        QVERIFY(print_with(dialog, choices()));
        QCOMPARE(file_requests, 0);
        QCOMPARE(print_printer->resolution(), 300);
        QCOMPARE(pdfinfo_field(path, "Pages"), QString("1"));
        const QSizeF a7_pt = QPageSize(QPageSize::A7).size(QPageSize::Point);
        const QRectF box = dark_box_near_centre(path, a7_pt);
        QVERIFY2(near(box.width(), 72, 0.5).isEmpty(), qPrintable(near(box.width(), 72, 0.5)));
        QVERIFY2(near(box.center().x(), a7_pt.width() / 2, 0.5).isEmpty(),
                 qPrintable(near(box.center().x(), a7_pt.width() / 2, 0.5)));
    }

    // "Ok" that cannot print: an invalid offset warns, a cancelled file
    // dialog does nothing, a file that cannot be written is a print error.
    // The dialog stays open, nothing is written, and every colour, also
    // those that "All colors as black" swaps, is as before.
    void print_that_fails_data()
    {
        QTest::addColumn<QString>("x_text");
        QTest::addColumn<QString>("y_text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("file_dialogs");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("unwritable file") << "0"
                                         << "0"
                                         << "no such folder/board.pdf" << 1 << "Error"
                                         << "Print error.";
        QTest::newRow("file dialog cancelled") << "0"
                                               << "0" << QString() << 1 << QString() << QString();
        QTest::newRow("x out of range") << "300"
                                        << "0"
                                        << "board.pdf" << 0 << "Warning"
                                        << "X parameter is not valid.";
        QTest::newRow("y out of range") << "0"
                                        << "-300"
                                        << "board.pdf" << 0 << "Warning"
                                        << "Y parameter is not valid.";
    }
    void print_that_fails()
    {
        QFETCH(QString, x_text);
        QFETCH(QString, y_text);
        QFETCH(QString, path);
        QFETCH(int, file_dialogs);
        QFETCH(QString, title);
        QFETCH(QString, message);
        open(open_kind::board);
        add_rectangle(QRect(0, 0, 100000, 50000), copper_top);
        const QList<QColor> before = live_colours();
        const QTransform view_transform = current_view->transform();
        chosen_path = path.isEmpty() ? path : folder.filePath(path);

        win_print dialog(window.get(), modal_dialog_flags, true);
        dialog.offset_x->edit->setText(x_text);
        dialog.offset_y->edit->setText(y_text);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(file_requests, file_dialogs);
        QCOMPARE(asked.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(asked.first().title, title);
            QCOMPARE(asked.first().text, message);
        }
        if (!chosen_path.isEmpty())
            QVERIFY(!QFile::exists(chosen_path));
        QCOMPARE(live_colours(), before);
        QCOMPARE(current_view->transform(), view_transform);
    }

    // A PDF that does not fit on the disk leaves the old file as it was, no
    // scratch file behind, and says "Print error.": the drawing through the
    // print dialog, the text document through the command.
    void pdf_onto_a_full_disk_keeps_the_old_file_data()
    {
        QTest::addColumn<open_kind>("kind");
        QTest::newRow("board") << open_kind::board;
        QTest::newRow("text document") << open_kind::text;
    }
    void pdf_onto_a_full_disk_keeps_the_old_file()
    {
        QFETCH(open_kind, kind);
        full_disk disk;
        if (!disk.mount())
            QSKIP(qPrintable(disk.why_not()));
        open(kind);
        const auto print = [&] {
            if (kind == open_kind::text) {
                QVERIFY(invoke("file_print_to_pdf"));
            } else {
                win_print dialog(window.get(), modal_dialog_flags, true);
                print_with(dialog, choices());
            }
        };
        chosen_path = disk.folder() + "/out.pdf";
        if (kind == open_kind::text)
            current_text_edit->setPlainText("An older text.");
        else
            add_rectangle(QRect(0, 0, 100000, 50000), copper_top);
        print();
        QCOMPARE(asked.size(), 0);
        const QByteArray old_pdf = test_files::read_bytes(chosen_path);
        QVERIFY(old_pdf.startsWith("%PDF"));
        QVERIFY(print_page::pdf_complete(old_pdf));

        // A drawing, or a text, that takes more room than the old file frees.
        if (kind == open_kind::text) {
            QString text;
            for (int line = 0; line < 2000; ++line)
                text += QString("Line %1 of a text longer than the disk holds.\n").arg(line);
            current_text_edit->setPlainText(text);
        } else {
            for (int i = 0; i < 4400; ++i)
                add_rectangle(QRect((i % 80) * 20000, (i / 80) * 20000, 15000, 15000 + i),
                              copper_top);
        }
        QVERIFY(disk.fill());
        print();
        // The question whether to replace the file (answered "Yes"), then the error.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).title, QString("Print to PDF"));
        QCOMPARE(asked.at(1).title, QString("Error"));
        QCOMPARE(asked.at(1).text, QString("Print error."));
        QCOMPARE(test_files::read_bytes(chosen_path), old_pdf);
        QCOMPARE(disk.files(), QStringList({"out.pdf"}));
    }

    // The check of a written PDF finds every cut and every lost byte.
    void pdf_completeness_data()
    {
        QTest::addColumn<QByteArray>("cut_after");   // the file cut right after this text
        QTest::addColumn<QByteArray>("lose_after");  // one byte lost right after this text
        QTest::addColumn<bool>("complete");
        QTest::newRow("whole") << QByteArray() << QByteArray() << true;
        QTest::newRow("cut in a stream") << QByteArray("stream") << QByteArray() << false;
        QTest::newRow("cut in the table") << QByteArray("xref\n0 ") << QByteArray() << false;
        QTest::newRow("cut after the offset") << QByteArray("startxref\n") << QByteArray() << false;
        QTest::newRow("a byte lost in the first object")
            << QByteArray() << QByteArray("1 0 obj") << false;
        QTest::newRow("a byte lost in a stream") << QByteArray() << QByteArray("stream") << false;
        QTest::newRow("a byte lost in the table")
            << QByteArray() << QByteArray("xref\n0 ") << false;
        QTest::newRow("a byte lost in the trailer")
            << QByteArray() << QByteArray("trailer") << false;
    }
    void pdf_completeness()
    {
        QFETCH(QByteArray, cut_after);
        QFETCH(QByteArray, lose_after);
        QFETCH(bool, complete);
        open(open_kind::board);
        add_rectangle(QRect(0, 0, 100000, 50000), copper_top);
        chosen_path = pdf_path("complete");
        QVERIFY(write_pdf(chosen_path));
        QByteArray pdf = test_files::read_bytes(chosen_path);
        if (!cut_after.isEmpty()) {
            const qsizetype at = pdf.indexOf(cut_after);
            QVERIFY(at > 0);
            pdf.truncate(at + cut_after.size());
        }
        if (!lose_after.isEmpty()) {
            const qsizetype at = pdf.indexOf(lose_after);
            QVERIFY(at > 0);
            pdf.remove(at + lose_after.size() + 1, 1);
        }
        QCOMPARE(print_page::pdf_complete(pdf), complete);
    }

    // The main window's command opens the dialog on the current document.
    void print_to_pdf_command()
    {
        REQUIRE_PDF_TOOLS();
        open(open_kind::board);
        add_rectangle(QRect(0, 0, 100000, 50000), copper_top);
        chosen_path = pdf_path("command");
        QString title;
        prompt::set_dialog_responder([&](QDialog* d) {
            title = d->windowTitle();
            d->accept();
            return d->result();
        });
        QVERIFY(invoke("file_print_to_pdf"));
        QCOMPARE(title, QString("Print to PDF"));
        QCOMPARE(pdfinfo_field(chosen_path, "Pages"), QString("1"));
    }
};

}  // namespace

TARNIX_TEST(tst_print)
#include "tst_print.moc"
