// The compiled-in image bundle: every image the program asks for by name is
// there and loads, toolbar icons at 16 x 16, the About box's images in the
// sizes its picture needs, and the application icon.
#include "test_registry.h"

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Icons of actions, tool buttons, tabs and list rows.
const char* const toolbar_icons[] = {
    "add.png",
    "arrow_down.png",
    "arrow_redo.png",
    "arrow_undo.png",
    "arrow_up.png",
    "board.png",
    "chart_line.png",
    "chart_line2.png",
    "chip.png",
    "cog.png",
    "color_swatch.png",
    "cursor_blue.png",
    "cursor_red.png",
    "cut.png",
    "delete.png",
    "disk.png",
    "draw_circle.png",
    "draw_polygon.png",
    "draw_polyline.png",
    "draw_rect.png",
    "drc.png",
    "email.png",
    "error.png",
    "eye.png",
    "find.png",
    "flag_blue.png",
    "folder.png",
    "folder_explore.png",
    "folder_page_white.png",
    "font.png",
    "grid.png",
    "hand.png",
    "house.png",
    "information.png",
    "keyboard.png",
    "lightning.png",
    "magnifier.png",
    "magnifier_all.png",
    "manual.png",
    "pad.png",
    "page_copy.png",
    "page_paste.png",
    "page_white.png",
    "pen.png",
    "power.png",
    "printer.png",
    "ruler.png",
    "schematic.png",
    "script.png",
    "set_origin.png",
    "shape_flip_horizontal.png",
    "shape_flip_vertical.png",
    "shape_rotate_anticlockwise.png",
    "shape_rotate_clockwise.png",
    "style.png",
    "style_edit.png",
    "tag_blue.png",
    "textbold.png",
    "textcenter.png",
    "textfield_rename.png",
    "textitalic.png",
    "textjustify.png",
    "textleft.png",
    "textright.png",
    "textunder.png",
    "wand.png",
    "warning.png",
    "wire.png",
    "wrench.png",
};

// Pictures shown in dialogs' labels.
const char* const dialog_pictures[] = {
    "landscape.png", "portrait.png", "pdf.png",    "mode_draw.png", "mode_erase.png",
    "pin_t.png",     "pin_b.png",    "pin_l.png",  "pin_r.png",     "port_t.png",
    "port_b.png",    "port_l.png",   "port_r.png",
};

// The About box's images.
const char* const about_images[] = {"tarnix.png", "tarnix_logo.png", "helvo.png"};

QImage resource_image(const QString& name) { return QImage(":/Resources/" + name); }

class tst_resources : public QObject {
    Q_OBJECT

private slots:
    void every_named_image_loads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");  // empty: any size
        for (const char* name : toolbar_icons)
            QTest::newRow(name) << QString(name) << QSize(16, 16);
        for (const char* name : dialog_pictures)
            QTest::newRow(name) << QString(name) << QSize();
        for (const char* name : about_images)
            QTest::newRow(name) << QString(name) << QSize();
    }

    void every_named_image_loads()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QVERIFY(QFile(":/Resources/" + name).exists());
        const QImage image = resource_image(name);
        QVERIFY(!image.isNull());
        if (size.isValid())
            QCOMPARE(image.size(), size);
        // Nothing is drawn or copied blank.
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(painted);
    }

    void every_image_the_code_names_is_in_the_bundle()
    {
        // Icons are named either by their full resource path or, for the
        // actions, by file name alone.
        const QRegularExpression named("\"(?::/Resources/)?([A-Za-z0-9_]+\\.png)\"");
        QStringList missing;
        int found = 0;
        QDirIterator files(QString(TARNIX_SOURCE_DIR) + "/src", {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& m : named.globalMatch(text)) {
                ++found;
                if (resource_image(m.captured(1)).isNull())
                    missing << m.captured(1) + " (" + files.fileName() + ")";
            }
        }
        QVERIFY(found > 0);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void about_images_fit_their_places()
    {
        // The logo: the splash scales its part (0, 0, 300 x 175).
        const QImage logo = resource_image("tarnix_logo.png");
        QVERIFY(logo.width() >= 300);
        QVERIFY(logo.height() >= 175);
        // The product image sits at (0, 5) on the upper band, above the
        // title line at y 100.
        const QImage product = resource_image("tarnix.png");
        QVERIFY(product.width() <= 400);
        QVERIFY(5 + product.height() <= 100);
        // The maker image sits at (181, 359) on the lower band, whose upper
        // edge runs from (0, 404) to (400, 304): it must stay on the band and
        // inside the 400 x 470 picture.
        const QImage maker = resource_image("helvo.png");
        QVERIFY(181 + maker.width() <= 400);
        QVERIFY(359 + maker.height() <= 470);
        // Its pixel (1, 1) gives the bands their colour: an opaque colour that
        // the white texts stand out on.
        const QColor band = maker.pixelColor(1, 1);
        QCOMPARE(band.alpha(), 255);
        QVERIFY(band.lightness() < 160);
    }

    void application_icon()
    {
        QVERIFY(QFile(":/Tarnix.ico").exists());
        QImageReader reader(":/Tarnix.ico");
        QVERIFY(reader.canRead());
        QSet<int> sizes;
        for (int i = 0; i < reader.imageCount(); ++i) {
            QVERIFY(reader.jumpToImage(i));
            const QImage image = reader.read();
            QVERIFY(!image.isNull());
            QCOMPARE(image.width(), image.height());
            sizes.insert(image.width());
        }
        QVERIFY(sizes.contains(16));
        QVERIFY(sizes.contains(32));
        QVERIFY(!QIcon(":/Tarnix.ico").isNull());
        // The transparent corners of the emblem stay transparent.
        QCOMPARE(qAlpha(QImage(":/Tarnix.ico").pixel(0, 0)), 0);
    }
};

}  // namespace

TARNIX_TEST(tst_resources)
#include "tst_resources.moc"
