// Painting of whole documents: layer order, pads and drill holes, draft-mode
// copper mixed by Exclusion, highlighting, the selection, printing, junction
// marks and the title block with its date and page texts.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "canvas/painter.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QDate>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTest>
#include <memory>

namespace {

using canvas_test::project_file;
using canvas_test::symbol_file;

const QColor red(255, 0, 0);
const QColor green(0, 255, 0);
const QColor blue(0, 0, 255);
const QColor yellow(255, 255, 0);
const QColor cyan(0, 255, 255);
const QColor magenta(255, 0, 255);
const QColor grey(128, 128, 128);
const QColor orange(255, 128, 0);
const QColor purple(128, 0, 128);
const QColor selection(200, 200, 200);

// A document made current, out of the list of sheets when it goes.
struct paint_document : canvas_test::document {
    using canvas_test::document::document;
    ~paint_document() { sheet_views.removeAll(view.get()); }

    object_data* pad(int type, int x, int y, int from, int to, int size, int drill)
    {
        node_data* n = node(x, y);
        auto* p = new object_data(static_cast<quint8>(type));
        p->layerfrom = static_cast<quint8>(from);
        p->layerto = static_cast<quint8>(to);
        p->node1 = n;
        p->width = p->height = size;
        p->drill = drill;
        n->terminal = p;
        return add(p);
    }
    object_data* terminal(int type, node_data* at, int shape, char letter, const QString& text)
    {
        auto* t = new object_data(static_cast<quint8>(type));
        t->layerfrom = t->layerto = 2;
        t->node1 = at;
        t->shape = static_cast<quint8>(shape);
        t->textposition = letter;
        t->text_height = 10;
        t->text = text;
        at->terminal = t;
        return t;
    }
    object_data* text(int layer, int x, int y, const QString& content, int height)
    {
        auto* t = new object_data(object_type::text);
        t->layerfrom = t->layerto = static_cast<quint8>(layer);
        t->point1 = QPoint(x, y);
        t->text = content;
        t->text_height = static_cast<qint8>(height);
        t->textposition = orientation::right;
        return add(t);
    }
};

// An image of the given logical size, cleared to the colour, painted through
// draw_document (or render_for_print) with the scene origin at the centre.
struct paint_canvas {
    paint_canvas(int w, int h, double scale, qreal ratio = 1.0)
        : image(QSize(w, h) * ratio, QImage::Format_RGB32), matrix(scale, 0, 0, scale, w / 2, h / 2)
    {
        image.setDevicePixelRatio(ratio);
        image.fill(canvas_test::black);
    }
    void draw(bool print = false)
    {
        QPainter painter(&image);
        if (print)
            current_scene->render_for_print(&painter, &matrix);
        else
            current_scene->draw_document(&painter, &matrix);
    }
    // Colour at the device pixel of a scene point.
    QColor at(int x, int y) const
    {
        const QPointF p = matrix.map(QPointF(x, y)) * image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
    }
    QImage image;
    QTransform matrix;
};

void set_layer_colours()
{
    const QColor colours[layer_count] = {
        red,    green, blue,   grey,   orange, purple,           magenta,
        yellow, cyan,  orange, purple, grey,   QColor(0, 128, 0)};
    for (int i = 0; i < layer_count; ++i)
        layer_table[i].colour = colours[i];
    workspace_colour_table[4].colour = QColor(10, 20, 30);   // board background
    workspace_colour_table[6].colour = QColor(0, 200, 0);    // pad through
    workspace_colour_table[7].colour = QColor(200, 200, 0);  // pad top
    workspace_colour_table[8].colour = QColor(0, 200, 200);  // pad bottom
    workspace_colour_table[9].colour = QColor(200, 0, 200);  // via
    selection_colour = selection;
}

class tst_document_paint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { canvas_test::load_factory_state(); }
    void init()
    {
        settings_to_style();
        set_layer_colours();
        canvas_state.reset();
    }
    void cleanupTestCase()
    {
        selection_colour = QColor();
        canvas_test::drop_factory_state();
    }

    // Sheets paint Wire, then Frame, then Normal; the junction dots take the
    // colour of the last layer painted.
    void sheet_layer_order_data()
    {
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QColor>("top");
        QTest::addColumn<QColor>("dot");
        QTest::newRow("all shown") << "" << red << red;
        QTest::newRow("Normal hidden") << "0" << green << green;
        QTest::newRow("Normal and Frame hidden") << "01" << blue << blue;
        QTest::newRow("Wire hidden") << "2" << red << red;
    }
    void sheet_layer_order()
    {
        QFETCH(QString, hidden);
        QFETCH(QColor, top);
        QFETCH(QColor, dot);
        paint_document doc(true, symbol_file);
        for (int layer = 0; layer < 3; ++layer)
            doc.block(layer, -20000, -20000, 40000, 40000);
        // A junction of three wires at (100000, 0).
        node_data* centre = doc.node(100000, 0);
        doc.wire(centre, doc.node(150000, 0), 2, 1000);
        doc.wire(centre, doc.node(100000, 50000), 2, 1000);
        doc.wire(centre, doc.node(100000, -50000), 2, 1000);
        for (const QChar c : hidden)
            doc.view->layer_flags[c.digitValue()].shown = 0;
        paint_canvas c(400, 300, 0.001);
        c.draw();
        QCOMPARE(c.at(0, 0), top);
        QCOMPARE(c.at(100000, 0), dot);
        if (!hidden.contains('2'))
            QCOMPARE(c.at(100000, 30000), blue);
    }

    // Boards paint from layer 12 down to 3, so the Board layer lies on top.
    void board_layer_order()
    {
        paint_document doc(false);
        document_style.PCB_pad_via_filled = 1;
        doc.block(12, -20000, -20000, 40000, 40000);
        doc.block(3, -20000, -20000, 40000, 40000);
        paint_canvas c(400, 300, 0.001);
        c.draw();
        QCOMPARE(c.at(-10000, -10000), layer_table[3].colour);
        doc.view->layer_flags[3].shown = 0;
        c.image.fill(canvas_test::black);
        c.draw();
        QCOMPARE(c.at(-10000, -10000), layer_table[12].colour);
    }

    // In draft mode the two copper layers mix by Exclusion where they cross;
    // two tracks of one layer merge without mixing.
    void draft_copper_exclusion_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("ratio 1") << qreal(1.0);
        QTest::newRow("ratio 2") << qreal(2.0);
    }
    void draft_copper_exclusion()
    {
        QFETCH(qreal, ratio);
        paint_document doc(false);
        document_style.PCB_pad_via_filled = 0;
        layer_table[7].colour = yellow;
        layer_table[8].colour = cyan;
        doc.wire(doc.node(-100000, 0), doc.node(100000, 0), 7, 10000);
        doc.wire(doc.node(50000, -50000), doc.node(50000, 50000), 7, 10000);
        doc.wire(doc.node(0, -100000), doc.node(0, 100000), 8, 10000);
        paint_canvas c(300, 300, 0.001, ratio);
        c.draw();
        QCOMPARE(copper_image.size(), c.image.size());
        QCOMPARE(copper_image.devicePixelRatio(), ratio);
        QCOMPARE(c.at(-50000, 0), yellow);
        QCOMPARE(c.at(0, 50000), cyan);
        // Yellow over cyan by Exclusion (the raster engine's integer
        // arithmetic may be off by a few steps).
        const QColor mixed = c.at(0, 0);
        QVERIFY2(qAbs(mixed.red() - 255) <= 3 && mixed.green() <= 3
                     && qAbs(mixed.blue() - 255) <= 3,
                 qPrintable(mixed.name()));
        QCOMPARE(c.at(50000, 0), yellow);  // top over top: one shape
    }

    // Pads: outlines in the pad colours and no holes in draft mode; filled
    // in the copper colours with holes otherwise; a hidden copper layer
    // leaves the through pads to the other layer's pass.
    void pads_and_holes_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("top_hidden");
        QTest::addColumn<QColor>("through_ring");
        QTest::addColumn<QColor>("through_centre");
        QTest::addColumn<QColor>("top_pad");
        QTest::addColumn<QColor>("bottom_pad");
        QTest::addColumn<QColor>("via_ring");
        QTest::addColumn<QColor>("top_track");
        const QColor background(10, 20, 30);
        QTest::newRow("draft") << false << false << QColor(0, 200, 0) << canvas_test::black
                               << QColor(200, 200, 0) << QColor(0, 200, 200) << QColor(200, 0, 200)
                               << yellow;
        QTest::newRow("filled") << true << false << yellow << background << yellow << cyan << yellow
                                << yellow;
        QTest::newRow("filled, CopperTop hidden")
            << true << true << cyan << background << canvas_test::black << cyan << cyan
            << canvas_test::black;
    }
    void pads_and_holes()
    {
        QFETCH(bool, filled);
        QFETCH(bool, top_hidden);
        QFETCH(QColor, through_ring);
        QFETCH(QColor, through_centre);
        QFETCH(QColor, top_pad);
        QFETCH(QColor, bottom_pad);
        QFETCH(QColor, via_ring);
        QFETCH(QColor, top_track);
        paint_document doc(false);
        document_style.PCB_pad_via_filled = filled ? 1 : 0;
        layer_table[7].colour = yellow;
        layer_table[8].colour = cyan;
        // Round, 6000 across at 0.01: radius 30 pixels; drill 2000: 10 pixels.
        doc.pad(object_type::pad, -10000, 0, 7, 8, 6000, 2000);
        doc.pad(object_type::pad, 0, 0, 7, 7, 6000, 0);
        doc.pad(object_type::pad, 10000, 0, 8, 8, 6000, 0);
        doc.pad(object_type::via, 0, 10000, 7, 8, 6000, 2000);
        doc.wire(doc.node(-20000, 10000), doc.node(-15000, 10000), 7, 1000);
        doc.view->layer_flags[7].shown = top_hidden ? 0 : 1;
        paint_canvas c(400, 300, 0.01);
        c.draw();
        // The ring: 30 pixels from the centre is on the outline, 28 inside.
        const int ring = filled ? 2800 : 3000;
        QCOMPARE(c.at(-10000 + ring, 0), through_ring);
        QCOMPARE(c.at(-10000, 0), through_centre);
        QCOMPARE(c.at(0 + ring, 0), top_pad);
        QCOMPARE(c.at(10000 + ring, 0), bottom_pad);
        QCOMPARE(c.at(ring, 10000), via_ring);
        QCOMPARE(c.at(-17500, 10000), top_track);
    }

    // A pad or via whose centre lies just outside the picture still shows
    // the part of it (and of its hole) that reaches in, at every edge.
    void pads_across_the_edge_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("type");
        QTest::addColumn<QPoint>("outward");
        const QPoint sides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        const char* names[] = {"right", "left", "bottom", "top"};
        for (int i = 0; i < 4; ++i) {
            QTest::addRow("filled pad, %s", names[i]) << true << int(object_type::pad) << sides[i];
            QTest::addRow("filled via, %s", names[i]) << true << int(object_type::via) << sides[i];
            QTest::addRow("draft pad, %s", names[i]) << false << int(object_type::pad) << sides[i];
        }
    }
    void pads_across_the_edge()
    {
        QFETCH(bool, filled);
        QFETCH(int, type);
        QFETCH(QPoint, outward);
        paint_document doc(false);
        document_style.PCB_pad_via_filled = filled ? 1 : 0;
        layer_table[7].colour = yellow;
        layer_table[8].colour = cyan;
        // 400 x 300 pixels at 0.01 show -20000..20000 across, -15000..15000
        // down.  The centre lies 500 units beyond the edge; the pad's radius
        // is 3000 (30 pixels), the hole's 1000 (10 pixels).
        const QPoint edge(outward.x() * 20000, outward.y() * 15000);
        const QPoint centre = edge + outward * 500;
        doc.pad(type, centre.x(), centre.y(), 7, 8, 6000, 2000);
        paint_canvas c(400, 300, 0.01);
        c.draw();
        const QPoint in_pad = centre - outward * 2800;
        const QPoint in_hole = centre - outward * 800;
        if (filled) {
            QCOMPARE(c.at(in_pad.x(), in_pad.y()), yellow);
            QCOMPARE(c.at(in_hole.x(), in_hole.y()), QColor(10, 20, 30));
        } else {
            const QPoint outline = centre - outward * 3000;
            QCOMPARE(c.at(outline.x(), outline.y()),
                     type == object_type::pad ? QColor(0, 200, 0) : QColor(200, 0, 200));
        }
    }

    // Highlighted objects are lightened on screen only; a selected object is
    // drawn in the selection colour on screen even on a hidden layer, and
    // in its layer colour on paper.
    void highlight_selection_and_print_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("highlight");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("expected");  // layer, lightened, selection, nothing
        QTest::newRow("plain") << false << false << false << false << "layer";
        QTest::newRow("highlighted") << false << true << false << false << "lightened";
        QTest::newRow("selected") << false << false << true << false << "selection";
        QTest::newRow("selected, layer hidden") << false << false << true << true << "selection";
        QTest::newRow("highlighted, selected") << false << true << true << false << "selection";
        QTest::newRow("hidden") << false << false << false << true << "nothing";
        QTest::newRow("print highlighted") << true << true << false << false << "layer";
        QTest::newRow("print selected") << true << false << true << false << "layer";
        QTest::newRow("print hidden layer") << true << false << false << true << "layer";
    }
    void highlight_selection_and_print()
    {
        QFETCH(bool, print);
        QFETCH(bool, highlight);
        QFETCH(bool, selected);
        QFETCH(bool, hidden);
        QFETCH(QString, expected);
        paint_document doc(false);
        document_style.PCB_pad_via_filled = 1;
        const QColor track(120, 100, 0);
        layer_table[7].colour = track;
        object_data* w = doc.wire(doc.node(-50000, 0), doc.node(50000, 0), 7, 10000);
        net_highlight = highlight ? 1 : 0;
        w->highlighted = 1;
        w->selected = selected ? 1 : 0;
        doc.view->layer_flags[7].shown = hidden ? 0 : 1;
        paint_canvas c(300, 300, 0.001);
        c.draw(print);
        const QColor want = expected == "layer"       ? track
                            : expected == "lightened" ? track.lighter(150)
                            : expected == "selection" ? selection
                                                      : canvas_test::black;
        QCOMPARE(c.at(0, 0), want);
    }

    // Floating items are drawn in the selection colour only while the place
    // tool runs an operation, members of floating components as well as free
    // objects; they never reach paper.
    void floating_items_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("operation");
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("placing") << int(tool_code::place_floating) << true << false << true;
        QTest::newRow("place tool, no operation")
            << int(tool_code::place_floating) << false << false << false;
        QTest::newRow("other tool") << int(tool_code::wire) << true << false << false;
        QTest::newRow("paper") << int(tool_code::place_floating) << true << true << false;
    }
    void floating_items()
    {
        QFETCH(int, tool);
        QFETCH(bool, operation);
        QFETCH(bool, print);
        QFETCH(bool, drawn);
        // The window loads its own copy of the font and drops it when it
        // closes; the later tests need the font back.
        auto window = std::make_unique<win_main>();
        main_window = window.get();
        paint_document doc(false);
        document_style.PCB_pad_via_filled = 1;
        // Neither record belongs to the scene: floating items are not in it.
        object_data free_block(object_type::rectangle);
        free_block.layerfrom = free_block.layerto = 7;
        free_block.point1 = QPoint(-60000, -10000);
        free_block.width = free_block.height = 20000;
        free_block.fill = 1;
        update_object_geometry(&free_block);
        object_data member(object_type::rectangle);
        member.layerfrom = member.layerto = 7;
        member.point1 = QPoint(40000, -10000);
        member.width = member.height = 20000;
        member.fill = 1;
        update_object_geometry(&member);
        component_data part;
        part.objects.append(&member);
        float_objects = {&free_block};
        float_components = {&part};
        doc.view->tool = static_cast<quint8>(tool);
        window->operation_active = operation;
        paint_canvas c(300, 300, 0.001);
        c.draw(print);
        float_objects.clear();
        float_components.clear();
        main_window = nullptr;
        window.reset();
        settings_to_style();
        canvas_test::load_source_font();
        const QColor want = drawn ? selection : canvas_test::black;
        QCOMPARE(c.at(-50000, 0), want);
        QCOMPARE(c.at(50000, 0), want);
    }

    // Paper shows pads filled with white holes; the screen's draft mode and
    // background colour are left as they were.
    void print_draft_board()
    {
        paint_document doc(false);
        document_style.PCB_pad_via_filled = 0;
        const QColor background = workspace_colour_table[4].colour;
        layer_table[7].colour = yellow;
        doc.pad(object_type::pad, 0, 0, 7, 8, 6000, 2000);
        paint_canvas c(300, 300, 0.01);
        c.draw(true);
        QCOMPARE(c.at(0, 0), QColor(255, 255, 255));
        QCOMPARE(c.at(2500, 0), yellow);
        QCOMPARE(document_style.PCB_pad_via_filled, quint8(0));
        QCOMPARE(workspace_colour_table[4].colour, background);
    }

    // A dangling wire end gets a cross, also when the wire is selected; a
    // moving node gets no mark.
    void dangling_end_cross_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("moving");
        QTest::addColumn<QColor>("corner");
        QTest::newRow("plain") << false << false << red;
        QTest::newRow("wire selected") << true << false << red;
        QTest::newRow("node moving") << false << true << canvas_test::black;
    }
    void dangling_end_cross()
    {
        QFETCH(bool, selected);
        QFETCH(bool, moving);
        QFETCH(QColor, corner);
        paint_document doc(true, symbol_file);
        node_data* end = doc.node(0, 0);
        object_data* w = doc.wire(end, doc.node(10000, 0), 2, 0);
        w->selected = selected ? 1 : 0;
        end->moving = moving ? 1 : 0;
        paint_canvas c(300, 300, 0.01);
        c.draw();
        // The cross reaches 5 pixels (500 units) from the end.
        QCOMPARE(c.at(-500, -500), corner);
        QCOMPARE(c.at(-500, 500), corner);
    }

    // The title block has a row for the date and page, one for document
    // number and revision when either is given, and one each for the title
    // and the organization when given.
    void title_block_rows_data()
    {
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("doc_number");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("title_row");  // rows above the bottom row, -1 none
        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << "" << 1 << -1;
        QTest::newRow("revision only") << ""
                                       << ""
                                       << ""
                                       << "B" << 2 << -1;
        QTest::newRow("document number only") << ""
                                              << ""
                                              << "D-17"
                                              << "" << 2 << -1;
        QTest::newRow("title only") << ""
                                    << "Power supply"
                                    << ""
                                    << "" << 2 << 1;
        QTest::newRow("title and revision") << ""
                                            << "Power supply"
                                            << ""
                                            << "A" << 3 << 2;
        QTest::newRow("everything") << "Works"
                                    << "Power supply"
                                    << "D-17"
                                    << "A" << 4 << 2;
        QTest::newRow("organization only") << "Works"
                                           << ""
                                           << ""
                                           << "" << 2 << -1;
    }
    void title_block_rows()
    {
        QFETCH(QString, organization);
        QFETCH(QString, title);
        QFETCH(QString, doc_number);
        QFETCH(QString, revision);
        QFETCH(int, rows);
        QFETCH(int, title_row);
        paint_document doc(true, project_file);
        myGraphicsView* v = doc.view.get();
        v->title_organization->text = organization;
        v->title_title->text = title;
        v->title_doc_number->text = doc_number;
        v->title_revision->text = revision;
        sheet_views = {v};
        layer_table[1].colour = green;
        paint_canvas c(640, 460, 0.0005);
        c.draw();

        const int xr = v->page_width / 2 - 39370;
        const int yb = v->page_height / 2 - 39370;
        const int u = 2400 * v->title_organization->text_height;
        const int column = truncate_to_int(c.matrix.map(QPointF(xr - 3000, 0)).x());
        const int top = truncate_to_int(c.matrix.map(QPointF(0, yb - 6 * u)).y());
        const int bottom = truncate_to_int(c.matrix.map(QPointF(0, yb - 2000)).y());
        // Rows of the frame colour down one column.
        QCOMPARE(canvas_test::runs_in_column(c.image, column, top, bottom, green), rows);
        if (title_row >= 0)
            QCOMPARE(v->title_title->point1.y(), yb - (title_row + 1) * u + 1500 * 10);
        QCOMPARE(v->title_page->text, QString("Page 1/1"));
        QCOMPARE(v->title_date->text, QLocale().toString(QDate::currentDate(), "d MMMM yyyy"));
        // The page text sits in the right cell of the bottom row.
        QCOMPARE(v->title_page->point1.y(), yb - u + 1500 * 10);
        QVERIFY(v->title_page->point1.x() > v->title_date->point1.x());
    }

    // The title block is drawn on project sheets only.
    void title_block_only_in_projects()
    {
        paint_document doc(true, symbol_file);
        layer_table[1].colour = green;
        paint_canvas c(640, 460, 0.0005);
        c.draw();
        QCOMPARE(doc.view->title_page->text, QString());
        const int yb = doc.view->page_height / 2 - 39370;
        QCOMPARE(c.at(0, yb), canvas_test::black);
    }

    // Page texts number the sheets in order; an empty date becomes today's,
    // a date the user typed is kept.
    void title_block_page_and_date()
    {
        paint_document one(true);
        paint_document two(true);
        paint_document three(true);
        one.view->title_date->text = "1 April 2001";
        sheet_views = {one.view.get(), two.view.get(), three.view.get()};
        current_view = two.view.get();
        current_scene = &two.scene;
        paint_canvas c(640, 460, 0.0005);
        c.draw();
        QCOMPARE(one.view->title_page->text, QString("Page 1/3"));
        QCOMPARE(two.view->title_page->text, QString("Page 2/3"));
        QCOMPARE(three.view->title_page->text, QString("Page 3/3"));
        QCOMPARE(one.view->title_date->text, QString("1 April 2001"));
        QCOMPARE(two.view->title_date->text,
                 QLocale().toString(QDate::currentDate(), "d MMMM yyyy"));
        QVERIFY(!box_is_null(two.view->title_page->bbox));
    }

    // Small documents drawn whole, saved for a look.
    void fixture_pictures()
    {
        settings_to_style();
        selection_colour = workspace_colour_table[3].colour;
        {
            // The symbol is no component of the view: the test frees it.
            component_data symbol;
            paint_document sheet(true, project_file);
            sheet.view->page_width = 582676;  // A5
            sheet.view->page_height = 413385;
            sheet.view->title_title->text = "Fixture";
            sheet.view->title_revision->text = "A";
            sheet_views = {sheet.view.get()};
            auto* body = new object_data(object_type::rectangle);
            body->layerfrom = body->layerto = 0;
            body->point1 = QPoint(-40000, -60000);
            body->width = 80000;
            body->height = 120000;
            body->penwidth = 1000;
            add_to_component(&symbol, body);
            sheet.add(body);
            const char letters[] = {'L', 'L', 'R', 'R'};
            const int shapes[] = {pin_shape::line, pin_shape::dot, pin_shape::clock,
                                  pin_shape::dot_clock};
            node_data* pin_nodes[4];
            for (int i = 0; i < 4; ++i) {
                const int x = letters[i] == 'L' ? -40000 : 40000;
                pin_nodes[i] = sheet.node(letters[i] == 'L' ? x - 20000 : x + 20000,
                                          (i % 2 == 0 ? -20000 : 20000));
                object_data* pin =
                    sheet.terminal(object_type::pin, pin_nodes[i], shapes[i],
                                   letters[i] == 'L' ? 'R' : 'L', QString("P%1").arg(i + 1));
                pin->layerfrom = pin->layerto = 0;
                pin->number = i + 1;
                add_to_component(&symbol, pin);
                sheet.add(pin);
            }
            // Wires: to a junction, a power symbol, a port and a dangling end.
            node_data* junction = sheet.node(-100000, -20000);
            sheet.wire(pin_nodes[0], junction, 2, 1600);
            node_data* gnd = sheet.node(-100000, 60000);
            sheet.wire(junction, gnd, 2, 1600);
            sheet.wire(junction, sheet.node(-140000, -20000), 2, 1600);
            sheet.add(
                sheet.terminal(object_type::power, gnd, power_shape::power_ground, 'L', "GND"));
            node_data* port_node = sheet.node(120000, -20000);
            sheet.wire(pin_nodes[2], port_node, 2, 1600);
            sheet.add(sheet.terminal(object_type::port, port_node, port_shape::output, 'R', "OUT"));
            node_data* vcc = sheet.node(100000, 20000);
            sheet.wire(pin_nodes[3], vcc, 2, 1600);
            object_data* power =
                sheet.terminal(object_type::power, vcc, power_shape::bar_power, 'R', "VCC");
            power->fill = 1;
            sheet.add(power);
            sheet.add(sheet.terminal(object_type::power, sheet.node(0, 120000),
                                     power_shape::earth_ground, 'L', "E"));
            sheet.wire(pin_nodes[1], sheet.node(-110000, 20000), 2, 1600);
            sheet.text(0, -40000, -70000, "U1 symbol", 10);
            object_data* selected = sheet.text(0, 20000, 90000, "selected", 10);
            selected->selected = 1;

            paint_canvas c(640, 460, 0.001);
            c.image.fill(workspace_colour_table[0].colour);
            {
                QPainter page(&c.image);
                page.fillRect(c.matrix.mapRect(QRectF(-291338, -206692, 582676, 413385)),
                              workspace_colour_table[1].colour);
            }
            c.draw();
            QVERIFY(c.image.save("/tmp/paint_sheet.png"));
            // The frame and a wire really are drawn in their colours.
            QCOMPARE(c.at(-100000, 0), layer_table[2].colour);
        }
        {
            paint_document board(false);
            document_style.PCB_pad_via_filled = 1;
            board.block(3, -150000, -100000, 300000, 200000)->fill = 0;
            for (int i = 0; i < 4; ++i) {
                object_data* pad =
                    board.pad(object_type::pad, -60000 + i * 10000, 0, 7, 8, 6000, 3000);
                pad->shape = static_cast<quint8>(i % 3);
                pad->height = 9000;
                update_object_geometry(pad);
            }
            object_data* top_pad = board.pad(object_type::pad, 40000, -40000, 7, 7, 8000, 0);
            top_pad->shape = pad_shape::rectangle;
            update_object_geometry(top_pad);
            object_data* via = board.pad(object_type::via, 40000, 40000, 7, 8, 5000, 2500);
            board.wire(board.view->nodes().at(0), top_pad->node1, 7, 2500);
            board.wire(board.view->nodes().at(2), via->node1, 8, 2500);
            object_data* lit_track =
                board.wire(board.view->nodes().at(3), board.node(-30000, 60000), 7, 2500);
            lit_track->highlighted = 1;
            // A bottom track crossing a top one mixes with it in draft mode.
            board.wire(board.node(0, -80000), board.node(0, 80000), 8, 4000);
            net_highlight = 1;
            board.text(5, -120000, -70000, "SILK", 20);
            paint_canvas c(640, 460, 0.002);
            c.image.fill(workspace_colour_table[4].colour);
            c.draw();
            QVERIFY(c.image.save("/tmp/paint_board.png"));
            document_style.PCB_pad_via_filled = 0;
            c.image.fill(workspace_colour_table[4].colour);
            c.draw();
            QVERIFY(c.image.save("/tmp/paint_board_draft.png"));
        }
    }
};

}  // namespace

TARNIX_TEST(tst_document_paint)
#include "tst_document_paint.moc"
