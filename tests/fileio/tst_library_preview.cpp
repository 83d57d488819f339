// The hidden library preview: what a load leaves in it, and that the main
// window's documents, current pointers and file type come out of every load
// as they went in.
#include "test_registry.h"

#include "fixtures.h"
#include "record_dump.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/library_preview.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/records.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

QString preview_scratch(const QString& name) { return tarnix_test::scratch_dir() + "/" + name; }

QStringList tab_names()
{
    QStringList names;
    QTabWidget* tabs = main_window->document_tabs;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        names << tabs->tabText(i);
    return names;
}

// The main window's state that no library load may change.
struct window_state {
    myGraphicsView* view = current_view;
    myGraphicsScene* scene = current_scene;
    int type = file_type;
    QStringList tabs = tab_names();
    qsizetype graphic = graphic_views.size();
    qsizetype sheets = sheet_views.size();
    myGraphicsView* board = board_view;
    qsizetype objects = current_scene ? current_scene->objects().size() : -1;
};

class tst_library_preview : public QObject {
    Q_OBJECT

    QList<prompt::message> shown;
    QString symbol_path;
    QString footprint_path;

    static library_preview* preview() { return preview_loader; }

    // Everything the preview document holds, and its kind.
    static QString preview_records()
    {
        const myGraphicsView* view = preview()->library_preview_view;
        return test_records::record_dump(preview()->library_preview_scene->objects(), view->nodes(),
                                         view->components)
                   .lines.join('\n')
               + QStringLiteral("\nschematic %1").arg(view->is_schematic);
    }

    static void verify_unchanged(const window_state& before)
    {
        QCOMPARE(current_view, before.view);
        QCOMPARE(current_scene, before.scene);
        QCOMPARE(file_type, before.type);
        QCOMPARE(tab_names(), before.tabs);
        QCOMPARE(graphic_views.size(), before.graphic);
        QCOMPARE(sheet_views.size(), before.sheets);
        QCOMPARE(board_view, before.board);
        QCOMPARE(current_scene ? current_scene->objects().size() : -1, before.objects);
    }

private slots:
    void initTestCase()
    {
        fixtures::window();
        QVERIFY(preview() != nullptr);
        symbol_path = preview_scratch("Preview.Part.ssf");
        footprint_path = preview_scratch("Preview.Part.pff");
        fixtures::build_symbol_file();
        QVERIFY(fixtures::write_open_file(symbol_path, 2));
        fixtures::build_footprint_file();
        QVERIFY(fixtures::write_open_file(footprint_path, 3));
        fixtures::reset();
    }

    void cleanupTestCase()
    {
        fixtures::reset();
        // Leave the preview empty for whoever comes next.
        preview()->load(QString(), 0, true);
        fixtures::drop_window();
    }

    void init()
    {
        shown.clear();
        prompt::set_responder([this](const prompt::message& m) {
            shown.append(m);
            return 0;
        });
        fixtures::reset();
    }

    void cleanup()
    {
        prompt::set_responder({});
        fixtures::reset();
    }

    void view_is_hidden_fixed_and_disabled()
    {
        myGraphicsView* view = preview()->library_preview_view;
        QCOMPARE(library_preview::preview_size(), QSize(300, 300));
        QCOMPARE(view->size(), QSize(300, 300));
        QCOMPARE(view->minimumSize(), QSize(300, 300));
        QCOMPARE(view->maximumSize(), QSize(300, 300));
        QVERIFY(!view->isEnabled());
        QVERIFY(!view->isVisible());
        QCOMPARE(view->preview_only, quint8(1));
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view->doc_scene, preview()->library_preview_scene);
    }

    void load_fills_the_preview_data()
    {
        QTest::addColumn<bool>("symbol");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("members");
        QTest::newRow("symbol, project open") << true << 1 << true;
        QTest::newRow("symbol, symbol file") << true << 2 << false;
        QTest::newRow("footprint, project open") << false << 1 << true;
        QTest::newRow("footprint, footprint file") << false << 3 << false;
    }

    void load_fills_the_preview()
    {
        QFETCH(bool, symbol);
        QFETCH(int, type);
        QFETCH(bool, members);
        fixtures::build_project();
        const window_state before;

        // Twice: the second load replaces the first.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(preview()->load(symbol ? symbol_path : footprint_path, type, symbol));
            verify_unchanged(before);
        }
        QVERIFY(shown.isEmpty());
        myGraphicsView* view = preview()->library_preview_view;
        QCOMPARE(view->is_schematic, quint8(symbol ? 1 : 0));
        QCOMPARE(view->components.size(), 1);
        component_data* part = view->components.at(0);
        QCOMPARE(part->name, symbol ? QString("Q***") : QString("U***"));
        QCOMPARE(part->value, QString("Preview.Part"));
        QVERIFY(!preview()->library_preview_scene->objects().isEmpty());
        for (object_data* object : preview()->library_preview_scene->objects())
            QCOMPARE(object->owner == part, members);
    }

    void failed_load_restores_everything_data()
    {
        QTest::addColumn<QString>("content");  // "" for no file at all
        QTest::addColumn<bool>("message");
        QTest::newRow("empty name") << QString("<none>") << false;
        QTest::newRow("missing file") << QString() << true;
        QTest::newRow("no container")
            << QString("<?xml version=\"1.0\"?><tarnixschsymbol/>") << true;
        QTest::newRow("bad attribute") << QString("bad attribute") << true;
        QTest::newRow("document inside library file") << QString("document") << true;
    }

    void failed_load_restores_everything()
    {
        QFETCH(QString, content);
        QFETCH(bool, message);
        QString file;
        if (content == "<none>") {
            file.clear();
        } else if (content.isEmpty()) {
            file = preview_scratch("does_not_exist.ssf");
        } else if (content == "bad attribute" || content == "document") {
            file = preview_scratch("damaged.ssf");
            QByteArray xml = fixtures::xml_of(symbol_path);
            QVERIFY(!xml.isEmpty());
            if (content == "bad attribute") {
                QVERIFY(xml.contains("pinnumbervisible=\"N\""));
                xml.replace("pinnumbervisible=\"N\"", "pinnumbervisible=\"maybe\"");
            } else {
                const int at = xml.indexOf("  <symbol");
                QVERIFY(at > 0);
                xml.insert(at, "  <document name=\"X\" type=\"sch\" pagewidth=\"1000\" "
                               "pageheight=\"1000\" organization=\"\" title=\"\" docnum=\"\" "
                               "rev=\"\" date=\"\">\n  </document>\n");
            }
            fixtures::store_xml(file, xml);
        } else {
            file = preview_scratch("plain.ssf");
            QFile plain(file);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write(content.toUtf8());
        }

        // A good load first, so that the preview holds something.
        fixtures::build_project();
        QVERIFY(preview()->load(symbol_path, 1, true));
        const window_state before;

        QVERIFY(!preview()->load(file, 1, true));
        verify_unchanged(before);
        QCOMPARE(shown.isEmpty(), !message);
        if (file.isEmpty()) {
            QVERIFY(preview()->library_preview_view->components.isEmpty());
            QVERIFY(preview()->library_preview_scene->objects().isEmpty());
        }
        // The preview holds at most the one part of the file.
        QVERIFY(preview()->library_preview_view->components.size() <= 1);

        // Also without any document open.
        fixtures::reset();
        const window_state empty;
        QVERIFY(!preview()->load(file, 2, true));
        verify_unchanged(empty);
    }

    void render_gives_a_picture_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("result");
        QTest::newRow("symbol") << "symbol" << true;
        QTest::newRow("footprint") << "footprint" << true;
        QTest::newRow("empty name") << "" << false;
    }

    void render_gives_a_picture()
    {
        QFETCH(QString, which);
        QFETCH(bool, result);
        const QString file = which == "symbol"      ? symbol_path
                             : which == "footprint" ? footprint_path
                                                    : QString();
        fixtures::build_project();
        const window_state before;
        QLabel label;
        label.setPixmap(QPixmap(10, 10));
        QCOMPARE(preview()->render(file, &label, 1, which == "symbol"), result);
        verify_unchanged(before);
        QVERIFY(shown.isEmpty());
        const QPixmap picture = label.pixmap();
        if (!result) {
            QVERIFY(picture.isNull());
            return;
        }
        QVERIFY(!picture.isNull());
        // The whole viewport: the view less its frame.
        QCOMPARE(picture.size(), preview()->library_preview_view->viewport()->size());
        QVERIFY(picture.width() > 280 && picture.width() <= 300);
        // Something is drawn: the picture is not one colour.
        const QImage image = picture.toImage();
        const QRgb first = image.pixel(0, 0);
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; ++y) {
            for (int x = 0; x < image.width() && !varied; ++x)
                varied = image.pixel(x, y) != first;
        }
        QVERIFY(varied);
    }

    // Loads through a cache leave in the preview what a read leaves, field
    // for field; the first reads the file, every later one of the same file
    // (by its cleaned path) is a copy of what that read left, with records of
    // its own, even once the file is gone.  A new cache reads afresh.
    void cached_loads_leave_what_a_read_leaves_data()
    {
        QTest::addColumn<bool>("symbol");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("spelling");  // the later loads' way to the file
        QTest::newRow("footprint, project open") << false << 1 << "";
        QTest::newRow("footprint, footprint file, through ./") << false << 3 << "./";
        QTest::newRow("symbol, project open, through a folder and ..") << true << 1 << "sub/../";
        QTest::newRow("symbol, symbol file") << true << 2 << "";
    }
    void cached_loads_leave_what_a_read_leaves()
    {
        QFETCH(bool, symbol);
        QFETCH(int, type);
        QFETCH(QString, spelling);
        const QString name = symbol ? "Cached.Part.ssf" : "Cached.Part.pff";
        const QString file = preview_scratch(name);
        QFile::remove(file);
        QVERIFY(QFile::copy(symbol ? symbol_path : footprint_path, file));
        QVERIFY(QDir().mkpath(preview_scratch("sub")));
        fixtures::build_project();
        QVERIFY(preview()->load(file, type, symbol));
        const QString read = preview_records();

        {
            library_load_cache cache(preview());
            for (int round = 0; round < 3; ++round) {
                if (round == 1)
                    QVERIFY(QFile::remove(file));
                const window_state before;
                QVERIFY(
                    cache.load(preview_scratch(round == 0 ? name : spelling + name), type, symbol));
                verify_unchanged(before);
                QCOMPARE(preview_records(), read);
                // What the preview holds is the caller's: changing it changes
                // no later copy.
                for (object_data* o : preview()->library_preview_scene->objects())
                    o->point1 += QPoint(100, 100);
                for (node_data* n : preview()->library_preview_view->nodes())
                    n->point += QPoint(100, 100);
                for (component_data* c : preview()->library_preview_view->components)
                    c->name = "changed";
            }
        }
        QVERIFY(shown.isEmpty());
        library_load_cache later(preview());
        QVERIFY(!later.load(file, type, symbol));
        QCOMPARE(shown.size(), 1);
    }

    // A read that fails is not kept: the next load of the file reads it.
    void a_failed_read_is_not_kept()
    {
        const QString file = preview_scratch("Arriving.Part.pff");
        QFile::remove(file);
        fixtures::build_project();
        library_load_cache cache(preview());
        QVERIFY(!cache.load(file, 1, false));
        QCOMPARE(shown.size(), 1);
        QVERIFY(QFile::copy(footprint_path, file));
        QVERIFY(cache.load(file, 1, false));
        QCOMPARE(preview()->library_preview_view->components.size(), 1);
        QCOMPARE(shown.size(), 1);
    }

    // A preview built a moment ago has never been shown: its first picture
    // must be framed like every later one.
    void first_render_of_a_new_preview_is_framed_like_the_next()
    {
        fixtures::build_project();
        library_preview fresh;
        QLabel first;
        QLabel second;
        QVERIFY(fresh.render(symbol_path, &first, 1, true));
        const QTransform first_zoom = fresh.library_preview_view->transform();
        QVERIFY(fresh.render(symbol_path, &second, 1, true));
        QCOMPARE(fresh.library_preview_view->transform(), first_zoom);
        QCOMPARE(first.pixmap().toImage(), second.pixmap().toImage());
    }
};

}  // namespace

TARNIX_TEST(tst_library_preview)
#include "tst_library_preview.moc"
