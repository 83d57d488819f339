// The arithmetic of printing: the fit of a sheet's page to the paper, the
// names of paper sizes, the transformation from scene units to printer
// pixels, and the paper rows of the PDF page setup.
#include "test_registry.h"

#include "model/tables.h"
#include "outputs/print_page.h"

#include <QPageLayout>
#include <QPageSize>
#include <QTest>

namespace {

constexpr int a4_long = 1169289;
constexpr int a4_short = 826770;

// The whole paper in pixels at the resolution, as the printer gives it.
QSize paper_at(QPageSize::PageSizeId id, QPageLayout::Orientation orientation, int dpi)
{
    return QPageLayout(QPageSize(id), orientation, QMarginsF()).fullRectPixels(dpi).size();
}

QPageLayout layout_of(const QPageSize& size, QPageLayout::Orientation orientation)
{
    return QPageLayout(size, orientation, QMarginsF());
}

class tst_print_page : public QObject {
    Q_OBJECT

private slots:
    void fit_scale_data()
    {
        QTest::addColumn<int>("page_width");
        QTest::addColumn<int>("page_height");
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("paper_landscape");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("percent");
        const int a4 = QPageSize::A4;
        // The paper is taken turned when its orientation differs.
        QTest::newRow("A4 landscape on A4 portrait")
            << a4_long << a4_short << a4 << false << 1200 << "100%";
        QTest::newRow("A4 landscape on A4 landscape")
            << a4_long << a4_short << a4 << true << 1200 << "100%";
        QTest::newRow("A4 portrait on A4 landscape")
            << a4_short << a4_long << a4 << true << 300 << "100%";
        QTest::newRow("A3 on A4") << 1653540 << a4_long << a4 << false << 1200 << "71%";
        QTest::newRow("A5 on A4") << 826770 << 582676 << a4 << false << 1200 << "141%";
        // The narrow side decides: Letter is wider and shorter than A4.
        QTest::newRow("A4 on Letter")
            << a4_long << a4_short << int(QPageSize::Letter) << false << 1200 << "94%";
        QTest::newRow("Letter on A4") << 1100000 << 850000 << a4 << true << 1200 << "97%";
    }
    void fit_scale()
    {
        QFETCH(int, page_width);
        QFETCH(int, page_height);
        QFETCH(int, paper);
        QFETCH(bool, paper_landscape);
        QFETCH(int, dpi);
        QFETCH(QString, percent);
        const QSize pixels =
            paper_at(static_cast<QPageSize::PageSizeId>(paper),
                     paper_landscape ? QPageLayout::Landscape : QPageLayout::Portrait, dpi);
        const double scale = print_page::fit_scale(page_width, page_height, dpi, dpi, pixels);
        QCOMPARE(print_page::percent_text(scale), percent);
    }

    void percent_rounds_half_away_from_zero_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.97") << 0.97 << "97%";
        QTest::newRow("0.995") << 0.995 << "100%";
        QTest::newRow("0.994") << 0.994 << "99%";
        QTest::newRow("2") << 2.0 << "200%";
    }
    void percent_rounds_half_away_from_zero()
    {
        QFETCH(double, scale);
        QFETCH(QString, text);
        QCOMPARE(print_page::percent_text(scale), text);
    }

    void destination_format_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unit");
        QTest::newRow("A4") << int(QPageSize::A4) << "Destination format: A4" << 0;
        QTest::newRow("Letter") << int(QPageSize::Letter) << "Destination format: Letter" << 1;
        QTest::newRow("JIS B5") << int(QPageSize::JisB5) << "Destination format: B5" << 0;
        // A custom paper matches both custom rows; the last one names it.
        QTest::newRow("custom") << int(QPageSize::Custom) << "Destination format: Custom (inch)"
                                << 1;
        // A paper no row knows reads nothing after the caption.
        QTest::newRow("A0") << int(QPageSize::A0) << "Destination format: " << 0;
    }
    void destination_format()
    {
        QFETCH(int, paper);
        QFETCH(QString, text);
        QFETCH(int, unit);
        const auto id = static_cast<QPageSize::PageSizeId>(paper);
        QCOMPARE(print_page::destination_format_text(id), text);
        QCOMPARE(page_size_unit(print_page::paper_row(id)), unit);
    }

    // Where scene points land on the paper, in printer pixels.
    void transform_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("fit_page");
        QTest::addColumn<QPoint>("centre");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QPoint>("scene");
        QTest::addColumn<QPointF>("paper");
        // Paper 10000 x 14000 pixels at 1200 dpi: its centre is (4999, 6999),
        // and one inch (100000 units) is 1200 pixels.
        const QPoint none;
        QTest::newRow("origin of an empty board")
            << 1.0 << false << none << none << QPoint(0, 0) << QPointF(4999, 6999);
        QTest::newRow("one inch at 1:1")
            << 1.0 << false << none << none << QPoint(100000, -50000) << QPointF(6199, 6399);
        QTest::newRow("one inch at 2:1")
            << 2.0 << false << none << none << QPoint(100000, 0) << QPointF(7399, 6999);
        QTest::newRow("one inch at 1:2")
            << 0.5 << false << none << none << QPoint(100000, 0) << QPointF(5599, 6999);
        // The drawing's centre lands on the paper's.
        QTest::newRow("centre of the drawing") << 1.0 << false << QPoint(300000, -200000) << none
                                               << QPoint(300000, -200000) << QPointF(4999, 6999);
        // x = 10 mm at 2:1 moves the drawing 20 mm right; y grows downward.
        QTest::newRow("offset at 2:1") << 2.0 << false << none << QPoint(39370, 39370)
                                       << QPoint(0, 0) << QPointF(4999 + 944.88, 6999 + 944.88);
        // k times the centre is rounded to whole units, halves upward.
        QTest::newRow("halves upward") << 0.5 << false << QPoint(3, -3) << none << QPoint(0, 0)
                                       << QPointF(4999 - 2 * 0.012, 6999 + 1 * 0.012);
        // A project sheet: its page is centred on the origin and scaled.
        QTest::newRow("sheet at its fit scale")
            << 0.5 << true << QPoint(300000, 0) << QPoint(39370, 0) << QPoint(100000, 0)
            << QPointF(5599, 6999);
    }
    void transform()
    {
        QFETCH(double, scale);
        QFETCH(bool, fit_page);
        QFETCH(QPoint, centre);
        QFETCH(QPoint, offset);
        QFETCH(QPoint, scene);
        QFETCH(QPointF, paper);
        print_page::placement p;
        p.paper = QRect(0, 0, 10000, 14000);
        p.x_dpi = p.y_dpi = 1200;
        p.scale = scale;
        p.fit_page = fit_page;
        p.centre = centre;
        p.offset = offset;
        const QPointF landed = print_page::print_transform(p).map(QPointF(scene));
        QVERIFY2(qAbs(landed.x() - paper.x()) < 0.01 && qAbs(landed.y() - paper.y()) < 0.01,
                 qPrintable(QString("landed at %1, %2").arg(landed.x()).arg(landed.y())));
    }

    // The row and size the PDF page setup opens with for the printer's paper.
    void setup_start_data()
    {
        QTest::addColumn<QPageSize>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QSize>("size");
        QTest::newRow("A4 portrait")
            << QPageSize(QPageSize::A4) << false << "A4" << QSize(a4_short, a4_long);
        QTest::newRow("A4 landscape")
            << QPageSize(QPageSize::A4) << true << "A4" << QSize(a4_long, a4_short);
        QTest::newRow("Letter") << QPageSize(QPageSize::Letter) << false << "Letter"
                                << QSize(850000, 1100000);
        QTest::newRow("A3") << QPageSize(QPageSize::A3) << true << "A3" << QSize(1653540, a4_long);
        // A custom paper matches both custom rows; the last is taken.
        QTest::newRow("custom") << QPageSize(QSizeF(5, 7), QPageSize::Inch) << false
                                << "Custom (inch)" << QSize(500000, 700000);
        // Papers that no row names start in the custom row of their unit.
        QTest::newRow("A0") << QPageSize(QPageSize::A0) << false << "Custom (mm)"
                            << QSize(841 * 3937, 1189 * 3937);
        QTest::newRow("Ansi C") << QPageSize(QPageSize::AnsiC) << true << "Custom (inch)"
                                << QSize(2200000, 1700000);
    }
    void setup_start()
    {
        QFETCH(QPageSize, paper);
        QFETCH(bool, landscape);
        QFETCH(QString, row);
        QFETCH(QSize, size);
        const QPageLayout layout =
            layout_of(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        const int found = print_page::setup_row(layout);
        QCOMPARE(print_page::row_name(found), row);
        QCOMPARE(print_page::setup_size(layout, found), size);
    }

    // The paper that the page setup gives the printer for a row.
    void setup_paper_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QSize>("typed");
        QTest::addColumn<int>("id");
        QTest::addColumn<QSizeF>("points");
        QTest::newRow("A4 ignores the sizes")
            << 3 << QSize(1, 2) << int(QPageSize::A4) << QSizeF(595, 842);
        QTest::newRow("Letter") << 20 << QSize() << int(QPageSize::Letter) << QSizeF(612, 792);
        // The custom rows take the typed size, portrait; a standard size
        // typed there is that paper.
        QTest::newRow("custom mm")
            << 22 << QSize(150 * 3937, 100 * 3937) << int(QPageSize::Custom) << QSizeF(283, 425);
        QTest::newRow("custom mm of A4 size")
            << 22 << QSize(a4_long, a4_short) << int(QPageSize::A4) << QSizeF(595, 842);
        QTest::newRow("custom inch")
            << 23 << QSize(500000, 700000) << int(QPageSize::Custom) << QSizeF(360, 504);
    }
    void setup_paper()
    {
        QFETCH(int, row);
        QFETCH(QSize, typed);
        QFETCH(int, id);
        QFETCH(QSizeF, points);
        const QPageSize paper = print_page::setup_paper(row, typed.width(), typed.height());
        QVERIFY(paper.isValid());
        QCOMPARE(int(paper.id()), id);
        QCOMPARE(QSizeF(paper.sizePoints()), points);
    }
};

}  // namespace

TARNIX_TEST(tst_print_page)
#include "tst_print_page.moc"
