// The view's own painting, rendered from a shown view of fixed size and
// scale: workspace and page colours, the origin cross-hair, the grid dots,
// the selection colours, the board ratsnest (kept until the board changes), the
// node-edit hover marks, the previews of the object being drawn, the ruler
// and the eight grab handles around the selection.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "connectivity/ratsnest.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_property.h"
#include "model/commands/commands_structural.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QImage>
#include <QLabel>
#include <QTest>

namespace {

using canvas_test::footprint_file;
using canvas_test::project_file;
using canvas_test::symbol_file;

const QColor sheet_background(10, 10, 60);
const QColor page_colour(250, 250, 230);
const QColor sheet_grid(0, 0, 255);
const QColor sheet_selection(0, 200, 0);
const QColor board_background(20, 20, 20);
const QColor board_grid(200, 200, 0);
const QColor ratsnest_colour(255, 0, 255);
const QColor dynamic_colour(0, 255, 255);
const QColor board_selection(255, 128, 0);
const QColor copper(90, 160, 220);
const QColor white(255, 255, 255);

void set_workspace_colours()
{
    workspace_colour_table[0].colour = sheet_background;
    workspace_colour_table[1].colour = page_colour;
    workspace_colour_table[2].colour = sheet_grid;
    workspace_colour_table[3].colour = sheet_selection;
    workspace_colour_table[4].colour = board_background;
    workspace_colour_table[5].colour = board_grid;
    workspace_colour_table[11].colour = ratsnest_colour;
    workspace_colour_table[12].colour = dynamic_colour;
    workspace_colour_table[13].colour = board_selection;
    for (int layer = 0; layer < layer_count; ++layer)
        layer_table[layer].colour = copper;
}

// One document on a shown view of 400 x 300 pixels (no frame, no scroll
// bars) at a fixed scale centred on the scene origin, made current.  As a
// project board it is also the open project's board.
struct view_document : canvas_test::document {
    view_document(bool schematic, int type, double scale = 0.01)
        : canvas_test::document(schematic, type)
    {
        canvas_test::hide_frame(view.get());
        view->resize(400, 300);
        view->show();
        set_scale(scale);
        if (!schematic && type == project_file)
            board_view = view.get();
    }
    ~view_document()
    {
        if (board_view == view.get())
            board_view = nullptr;
    }

    void set_scale(double scale) { canvas_test::centre_at_scale(view.get(), scale); }
    QImage paint()
    {
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        image.fill(QColor(1, 2, 3));
        view->viewport()->render(&image);
        return image;
    }
    QPoint device(int x, int y) const { return view->mapFromScene(QPointF(x, y)); }
    // The ratsnest brought up to date as a paint of a project board does
    // (for any kind of document), so that lines set afterwards are drawn.
    void read_ratsnest()
    {
        QVector<ratsnest_line> lines;
        scene_ratsnest(&scene, lines);
    }
};

using canvas_test::count_all;
using canvas_test::count_in_column;
using canvas_test::count_in_row;
using canvas_test::count_near;

// Where a document kind is named in the tables.
struct kind {
    bool schematic;
    int type;
};
kind kind_of(const QString& name)
{
    if (name == "symbol sheet")
        return {true, symbol_file};
    if (name == "project sheet")
        return {true, project_file};
    if (name == "footprint board")
        return {false, footprint_file};
    return {false, project_file};
}

class tst_view_paint : public QObject {
    Q_OBJECT

    win_main* window = nullptr;
    document_style_data saved_style;
    colour_entry saved_workspace[workspace_colour_count];
    QColor saved_layers[layer_count];

private slots:
    void initTestCase() { window = canvas_test::open_main_window(); }
    void cleanupTestCase()
    {
        reset_connectivity_state();
        canvas_test::close_main_window(window);
    }
    void init()
    {
        canvas_state.reset();
        reset_connectivity_state();
        window->operation_active = false;
        saved_style = document_style;
        for (int i = 0; i < workspace_colour_count; ++i)
            saved_workspace[i] = workspace_colour_table[i];
        for (int i = 0; i < layer_count; ++i)
            saved_layers[i] = layer_table[i].colour;
        set_workspace_colours();
        document_style.PCB_grid_visible = 0;
        document_style.PCB_pad_via_filled = 1;
    }
    void cleanup()
    {
        window->operation_active = false;
        document_style = saved_style;
        for (int i = 0; i < workspace_colour_count; ++i)
            workspace_colour_table[i] = saved_workspace[i];
        for (int i = 0; i < layer_count; ++i)
            layer_table[i].colour = saved_layers[i];
        reset_connectivity_state();
        canvas_state.reset();
    }

    // ---- background --------------------------------------------------------

    // A symbol sheet is page colour everywhere; a project sheet shows the
    // page of W x H centred on the origin on the workspace background; the
    // library preview and boards fill everything with one colour.  Neither
    // project sheets nor previews show cross-hair or grid.
    void background_fill_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QColor>("inside");   // at (-150000, -50000)
        QTest::addColumn<QColor>("outside");  // at (-190000, -130000)
        QTest::addColumn<bool>("grid_pen");   // any grid-coloured pixel

        QTest::newRow("symbol sheet")
            << "symbol sheet" << false << page_colour << page_colour << true;
        QTest::newRow("project sheet")
            << "project sheet" << false << page_colour << sheet_background << false;
        QTest::newRow("preview sheet in a project")
            << "project sheet" << true << page_colour << page_colour << false;
        QTest::newRow("preview symbol")
            << "symbol sheet" << true << page_colour << page_colour << false;
        QTest::newRow("project board")
            << "project board" << false << board_background << board_background << false;
        QTest::newRow("footprint board")
            << "footprint board" << false << board_background << board_background << true;
        QTest::newRow("preview footprint")
            << "footprint board" << true << board_background << board_background << false;
    }
    void background_fill()
    {
        QFETCH(QString, kind);
        QFETCH(bool, preview);
        QFETCH(QColor, inside);
        QFETCH(QColor, outside);
        QFETCH(bool, grid_pen);
        const auto k = kind_of(kind);
        // 400 x 300 pixels show 800000 x 600000 units.
        view_document doc(k.schematic, k.type, 0.0005);
        doc.view->preview_only = preview ? 1 : 0;
        doc.view->page_width = 400001;  // the odd unit makes the halves truncate
        doc.view->page_height = 200000;
        const QImage image = doc.paint();
        QCOMPARE(image.pixelColor(doc.device(-150000, -50000)), inside);
        QCOMPARE(image.pixelColor(doc.device(-190000, -130000)), outside);
        QCOMPARE(image.pixelColor(doc.device(150000, 130000)), outside);
        if (k.schematic && k.type == project_file && !preview) {
            // Page from (-200000, -100000), W x H units.
            QCOMPARE(image.pixelColor(doc.device(-198000, -98000)), page_colour);
            QCOMPARE(image.pixelColor(doc.device(-204000, -104000)), sheet_background);
            QCOMPARE(image.pixelColor(doc.device(198000, 98000)), page_colour);
            QCOMPARE(image.pixelColor(doc.device(202000, 102000)), sheet_background);
        }
        const QColor grid = k.schematic ? sheet_grid : board_grid;
        QCOMPARE(count_all(image, grid) > 0, grid_pen);
    }

    // The three selection colours are renewed by every background paint,
    // from the sheet or the board Selection row.
    void selection_colours_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("sheet") << true << false << sheet_selection;
        QTest::newRow("board") << false << false << board_selection;
        QTest::newRow("board preview") << false << true << board_selection;
    }
    void selection_colours()
    {
        QFETCH(bool, schematic);
        QFETCH(bool, preview);
        QFETCH(QColor, colour);
        view_document doc(schematic, project_file);
        doc.view->preview_only = preview ? 1 : 0;
        selection_colour = QColor();
        doc.paint();
        QCOMPARE(selection_colour, colour);
        QCOMPARE(selection_colour_inverse,
                 QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue(), 255));
        QCOMPARE(selection_colour_translucent,
                 QColor(colour.red(), colour.green(), colour.blue(), 128));
        // A changed setting shows at the next paint.
        workspace_colour_table[schematic ? 3 : 13].colour = QColor(1, 2, 250);
        doc.paint();
        QCOMPARE(selection_colour, QColor(1, 2, 250));
        QCOMPARE(selection_colour_inverse, QColor(254, 253, 5));
    }

    // The cross-hair through the user origin: always outside projects, on a
    // project board only with the Set Origin tool, never on a project sheet.
    void origin_cross_hair_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("symbol sheet") << "symbol sheet" << 0 << true;
        QTest::newRow("footprint board") << "footprint board" << 0 << true;
        QTest::newRow("project board, select") << "project board" << 0 << false;
        QTest::newRow("project board, set origin") << "project board" << 14 << true;
        QTest::newRow("project sheet, set origin") << "project sheet" << 14 << false;
    }
    void origin_cross_hair()
    {
        QFETCH(QString, kind);
        QFETCH(int, tool);
        QFETCH(bool, drawn);
        const auto k = kind_of(kind);
        // Too far out for grid dots on a symbol sheet; the board grid is hidden.
        view_document doc(k.schematic, k.type, 0.0005);
        doc.view->tool = static_cast<quint8>(tool);
        doc.view->origin = QPoint(20000, -30000);
        const QImage image = doc.paint();
        const QColor grid = k.schematic ? sheet_grid : board_grid;
        const QPoint o = doc.device(20000, -30000);
        // Dashed: most, not all, pixels of the line.
        const int column = count_in_column(image, o.x(), grid);
        const int row = count_in_row(image, o.y(), grid);
        if (drawn) {
            QVERIFY2(column > image.height() / 3 && column < image.height(),
                     qPrintable(QString::number(column)));
            QVERIFY2(row > image.width() / 3 && row < image.width(),
                     qPrintable(QString::number(row)));
            // Only through the origin: beside it the other line crosses once.
            QVERIFY(count_in_column(image, o.x() - 3, grid) <= 1);
            QVERIFY(count_in_column(image, o.x() + 3, grid) <= 1);
            QVERIFY(count_in_row(image, o.y() - 3, grid) <= 1);
            QVERIFY(count_in_row(image, o.y() + 3, grid) <= 1);
        } else {
            QCOMPARE(count_all(image, grid), 0);
        }
    }

    // Grid dots: one pixel at every multiple of the step on the view while
    // neighbouring dots lie more than about 10 pixels apart, and none
    // between.
    void grid_dots_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("grid_visible");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("step");  // 0: no dots

        QTest::newRow("symbol sheet, 100 px") << "symbol sheet" << false << 0.01 << 10000;
        QTest::newRow("symbol sheet, 11 px") << "symbol sheet" << false << 0.0011 << 10000;
        QTest::newRow("symbol sheet, 9 px: none") << "symbol sheet" << false << 0.0009 << 0;
        QTest::newRow("symbol sheet, 1 px per 1000: none")
            << "symbol sheet" << false << 0.00099 << 0;
        QTest::newRow("project sheet: none") << "project sheet" << false << 0.01 << 0;
        QTest::newRow("footprint board, 50 thou") << "footprint board" << true << 0.01 << 5000;
        QTest::newRow("project board, 50 thou") << "project board" << true << 0.01 << 5000;
        QTest::newRow("board, 10.5 px") << "project board" << true << 0.0021 << 5000;
        QTest::newRow("board, 10 px: none") << "project board" << true << 0.002 << 0;
        QTest::newRow("board grid hidden: none") << "project board" << false << 0.01 << 0;
        QTest::newRow("footprint grid hidden: none") << "footprint board" << false << 0.01 << 0;
    }
    void grid_dots()
    {
        QFETCH(QString, kind);
        QFETCH(bool, grid_visible);
        QFETCH(double, scale);
        QFETCH(int, step);
        const auto k = kind_of(kind);
        document_style.PCB_grid_visible = grid_visible ? 1 : 0;
        document_style.PCB_grid_thou = 1;
        document_style.PCB_grid_size = 50.0;
        view_document doc(k.schematic, k.type, scale);
        doc.view->origin = QPoint(3000000, 3000000);  // cross-hair off the scene
        const QImage image = doc.paint();
        const QColor grid = k.schematic ? sheet_grid : board_grid;
        if (step == 0) {
            QCOMPARE(count_all(image, grid), 0);
            return;
        }
        // One dot per lattice point on the view, the last row and column too.
        const QPointF tl = doc.view->mapToScene(QPoint(0, 0));
        const QPointF br = doc.view->mapToScene(QPoint(image.width(), image.height()));
        int expected = 0;
        for (int i = int(tl.x() / step) - 1; i * step <= br.x() + step; ++i) {
            for (int j = int(tl.y() / step) - 1; j * step <= br.y() + step; ++j) {
                if (image.rect().contains(doc.device(i * step, j * step)))
                    ++expected;
            }
        }
        QCOMPARE(count_all(image, grid), expected);
        for (const QPoint& lattice : {QPoint(1, 1), QPoint(-1, 1), QPoint(1, -1)}) {
            const int x = lattice.x() * step;
            const int y = lattice.y() * step;
            QCOMPARE(count_near(image, doc.device(x, y), 1, grid), 1);
            QCOMPARE(count_near(image, doc.device(x + step / 2, y), 1, grid), 0);
            QCOMPARE(count_near(image, doc.device(x, y + step / 2), 1, grid), 0);
        }
    }

    // Moving nodes left stale by a selection change are rebuilt by a paint.
    void stale_moving_nodes_rebuilt()
    {
        view_document doc(false, footprint_file);
        node_data* a = doc.node(-10000, 0);
        node_data* b = doc.node(10000, 0);
        object_data* w = doc.wire(a, b, 7, 500);
        doc.view->selection_rect(true);
        QVERIFY(doc.view->moving_nodes.isEmpty());
        set_object_selected(w, true);
        QVERIFY(doc.view->moving_nodes_dirty());
        doc.paint();
        QVERIFY(!doc.view->moving_nodes_dirty());
        QCOMPARE(doc.view->moving_nodes, (QList<node_data*>{a, b}));
    }

    // ---- selection handles -------------------------------------------------

    // Eight 5 x 5 squares, black outline and white inside, just outside the
    // grab frame; none with nothing selected and none while the select or
    // placing tool runs an operation.
    void selection_handles_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("operation");
        QTest::addColumn<QRect>("object");  // x, y, width, height; null: nothing selected
        QTest::addColumn<bool>("drawn");

        const QRect small(10000, 5000, 1, 1);
        const QRect large(-8000, -6000, 12001, 9000);
        QTest::newRow("single small object") << 0 << false << small << true;
        QTest::newRow("large object") << 0 << false << large << true;
        QTest::newRow("nothing selected") << 0 << false << QRect() << false;
        QTest::newRow("during a move") << 0 << true << large << false;
        QTest::newRow("during a placement") << 13 << true << large << false;
        QTest::newRow("node edit operation") << 1 << true << large << true;
        QTest::newRow("zoom tool") << 2 << false << large << true;
    }
    void selection_handles()
    {
        QFETCH(int, tool);
        QFETCH(bool, operation);
        QFETCH(QRect, object);
        QFETCH(bool, drawn);
        view_document doc(false, footprint_file);
        doc.view->tool = static_cast<quint8>(tool);
        if (!object.isNull()) {
            object_data* r = doc.block(3, object.x(), object.y(), object.width(), object.height());
            set_object_selected(r, true);
        }
        window->operation_active = operation;
        const QImage image = doc.paint();
        if (!drawn) {
            QCOMPARE(count_all(image, canvas_test::black), 0);
            QCOMPARE(count_all(image, white), 0);
            return;
        }
        const QRect frame = doc.view->pick_rect(doc.view->selection_rect(false));
        QVERIFY(!frame.isNull());
        QVERIFY(frame.width() >= 15 && frame.height() >= 15);
        const int xl = frame.left(), xr = frame.right(), yt = frame.top(), yb = frame.bottom();
        const int cx = (xl + xr) / 2, cy = (yt + yb) / 2;
        const QPoint corners[] = {{xr, yb},         {xr, yt - 5}, {xl - 5, yb}, {xl - 5, yt - 5},
                                  {cx - 3, yt - 5}, {cx - 3, yb}, {xr, cy - 3}, {xl - 5, cy - 3}};
        for (const QPoint& c : corners) {
            const QString where = QString("handle at %1, %2").arg(c.x()).arg(c.y());
            for (int dy = -1; dy <= 5; ++dy) {
                for (int dx = -1; dx <= 5; ++dx) {
                    const QColor pixel = image.pixelColor(c.x() + dx, c.y() + dy);
                    const bool outside = dx < 0 || dx > 4 || dy < 0 || dy > 4;
                    const bool edge = dx == 0 || dx == 4 || dy == 0 || dy == 4;
                    if (outside)
                        QVERIFY2(pixel != canvas_test::black && pixel != white, qPrintable(where));
                    else if (edge)
                        QVERIFY2(pixel == canvas_test::black, qPrintable(where));
                    else
                        QVERIFY2(pixel == white, qPrintable(where));
                }
            }
        }
        // Eight squares and no frame line between them.
        QCOMPARE(count_all(image, canvas_test::black), 8 * 16);
        QCOMPARE(count_all(image, white), 8 * 9);
    }

    // ---- ratsnest ----------------------------------------------------------

    // A project board draws ratsnest_lines as they are unless the document
    // changed since they were built; then one paint rebuilds them (a board
    // without pads has none).  Other documents have no ratsnest.
    void ratsnest_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<bool>("stale_after");
        QTest::newRow("project board, current")
            << "project board" << false << false << true << false;
        QTest::newRow("project board, stale") << "project board" << true << false << false << false;
        QTest::newRow("preview board") << "project board" << true << true << false << true;
        QTest::newRow("footprint board") << "footprint board" << false << false << false << false;
        QTest::newRow("footprint board, stale")
            << "footprint board" << true << false << false << true;
    }
    void ratsnest()
    {
        QFETCH(QString, kind);
        QFETCH(bool, stale);
        QFETCH(bool, preview);
        QFETCH(bool, drawn);
        QFETCH(bool, stale_after);
        const auto k = kind_of(kind);
        view_document doc(k.schematic, k.type);
        doc.view->preview_only = preview ? 1 : 0;
        node_data* a = doc.node(-10000, -5000);
        node_data* b = doc.node(10000, -5000);
        // Stale: the nodes went in after the ratsnest was last built.
        if (!stale)
            doc.read_ratsnest();
        ratsnest_lines = {ratsnest_line{1, a, b}};
        QCOMPARE(doc.view->ratsnest_dirty(), stale);
        QImage image = doc.paint();
        QCOMPARE(doc.view->ratsnest_dirty(), stale_after);
        QCOMPARE(image.pixelColor(doc.device(0, -5000)) == ratsnest_colour, drawn);
        if (stale && !stale_after)
            QVERIFY(ratsnest_lines.isEmpty());
        else
            QCOMPARE(ratsnest_lines.size(), 1);

        if (stale && !stale_after) {
            // Rebuilt once: the next paint draws what the list holds.
            ratsnest_lines = {ratsnest_line{1, a, b}};
            image = doc.paint();
            QCOMPARE(ratsnest_lines.size(), 1);
            QCOMPARE(image.pixelColor(doc.device(0, -5000)), ratsnest_colour);
        }
    }

    // The board's ratsnest is built again after each kind of edit and its
    // undo, told by the journal alone (no flag set by hand), and then holds
    // what the whole walk finds.
    void ratsnest_fresh_after_each_edit_data()
    {
        QTest::addColumn<QString>("edit");
        for (const char* edit : {"add a track", "delete a track", "move a pad", "rotate a pad",
                                 "net of a pad", "flip the footprint", "vertex of a polygon"})
            QTest::newRow(edit) << edit;
    }
    void ratsnest_fresh_after_each_edit()
    {
        QFETCH(QString, edit);
        view_document doc(false, project_file);
        doc.make_current();
        component_data* part = doc.footprint();
        part->anchorpoint = QPoint(0, 0);
        object_data* p1 = doc.pad(part, -20000, 0, 1);
        object_data* p2 = doc.pad(part, 20000, 0, 2);
        object_data* p3 = doc.pad(part, 0, 20000, 3);
        object_data* p4 = doc.pad(part, 0, -20000, 4);
        for (object_data* pad : {p1, p2, p3, p4})
            set_node_net(pad->node1, 1);
        object_data* track = doc.wire(p1->node1, p4->node1, layer_rows::copper_top, 1000);
        object_data* pour = doc.polygon({{15000, -5000}, {25000, -5000}, {25000, 5000}});
        const auto text_of = [&](const QVector<ratsnest_line>& lines) {
            QStringList joins;
            for (const ratsnest_line& l : lines) {
                joins << QString("%1:%2,%3-%4,%5")
                             .arg(l.net)
                             .arg(l.node_to_join->point.x())
                             .arg(l.node_to_join->point.y())
                             .arg(l.node_connected->point.x())
                             .arg(l.node_connected->point.y());
            }
            return joins.join(' ');
        };
        const auto check = [&](const char* when) {
            QVERIFY2(doc.view->ratsnest_dirty(), when);
            doc.view->refresh_ratsnest();
            QVERIFY2(!doc.view->ratsnest_dirty(), when);
            const QString kept = text_of(ratsnest_lines);
            QVector<ratsnest_line> whole;
            connectivity::ratsnest_all(doc.scene.objects(), whole);
            QCOMPARE(kept, text_of(whole));
        };
        doc.view->refresh_ratsnest();
        QVERIFY(!doc.view->ratsnest_dirty());

        QUndoStack& stack = doc.view->undo_stack;
        if (edit == "add a track") {
            stack.push(new add_object(
                test_board::new_wire(p2->node1, p3->node1, layer_rows::copper_top, 1000)));
        } else if (edit == "delete a track") {
            doc.view->clear_selection();
            set_object_selected(track, true);
            doc.view->collect_moving_nodes();
            stack.push(new delete_selection);
        } else if (edit == "move a pad") {
            stack.push(new move_obj(3000, 1000, p2));
        } else if (edit == "rotate a pad") {
            stack.push(new rotate_obj(0, 0, p3, 1));
        } else if (edit == "net of a pad") {
            stack.push(new change_pad_net_id(2, p3->node1));
        } else if (edit == "flip the footprint") {
            stack.push(new change_footprint_side(part));
        } else {
            stack.push(new pol_move_node(-10000, 0, pour, 0));
        }
        check("after the edit");
        if (QTest::currentTestFailed())
            return;
        stack.undo();
        check("after its undo");
        if (QTest::currentTestFailed())
            return;
        stack.redo();
        check("after its redo");
    }

    // Readers of the ratsnest bring it up to date without a paint.
    void ratsnest_refreshed_without_paint()
    {
        view_document doc(false, project_file);
        node_data* a = doc.node(-10000, 0);
        node_data* b = doc.node(10000, 0);
        ratsnest_lines = {ratsnest_line{1, a, b}};
        QVERIFY(doc.view->ratsnest_dirty());
        doc.view->refresh_ratsnest();
        QVERIFY(!doc.view->ratsnest_dirty());
        QVERIFY(ratsnest_lines.isEmpty());
        ratsnest_lines = {ratsnest_line{1, a, b}};
        doc.view->refresh_ratsnest();
        QCOMPARE(ratsnest_lines.size(), 1);
    }

    // An end whose node moves is drawn displaced by the drag offset.
    void ratsnest_follows_moving_nodes()
    {
        view_document doc(false, project_file);
        node_data* a = doc.node(0, -10000);
        node_data* b = doc.node(0, 10000);
        doc.read_ratsnest();
        ratsnest_lines = {ratsnest_line{1, a, b}};
        b->moving = 1;
        drag_offset = QPoint(8000, 0);
        const QImage image = doc.paint();
        QVERIFY(count_near(image, doc.device(4000, 0), 1, ratsnest_colour) > 0);
        QCOMPARE(count_near(image, doc.device(0, 5000), 1, ratsnest_colour), 0);
        QVERIFY(count_near(image, doc.device(8000, 9900), 1, ratsnest_colour) > 0);
        QVERIFY(count_near(image, doc.device(0, -9900), 1, ratsnest_colour) > 0);
    }

    // While routing from a pad: one line from the tracked point to the
    // nearest target.
    void dynamic_ratsnest_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void dynamic_ratsnest()
    {
        QFETCH(bool, on);
        view_document doc(false, project_file);
        doc.read_ratsnest();
        dynamic_ratsnest_on = on ? 1 : 0;
        tracked_point = QPoint(-10000, 4000);
        nearest_target = QPoint(10000, 4000);
        const QImage image = doc.paint();
        QCOMPARE(image.pixelColor(doc.device(0, 4000)) == dynamic_colour, on);
        QCOMPARE(count_all(image, dynamic_colour) > 0, on);
    }

    // ---- tools -------------------------------------------------------------

    // Node edit: a hovered thin wire shows in the selection colour without
    // handles, a wire wider than 20 pixels with a handle in the inverse
    // colour at each end; a hovered end shows one handle in the selection
    // colour.  Shapes likewise at the vertex or at both ends of the hovered
    // segment (the closing one for index 0).
    void node_edit_hover_data()
    {
        QTest::addColumn<QString>("hover");
        QTest::addColumn<double>("pen");
        QTest::addColumn<bool>("middle_selected");
        QTest::addColumn<int>(
            "inverse_handles");  // bit 0 first end/vertex, bit 1 second, bit 2 third
        QTest::addColumn<int>("selection_handles");

        QTest::newRow("thin wire") << "wire" << 500.0 << true << 0 << 0;
        QTest::newRow("20 px wire") << "wire" << 2000.0 << true << 0 << 0;
        QTest::newRow("wide wire") << "wire" << 2100.0 << true << 3 << 0;
        QTest::newRow("wire end") << "wire end" << 500.0 << false << 0 << 2;
        QTest::newRow("vertex") << "vertex" << 500.0 << false << 0 << 2;
        QTest::newRow("thin segment 0") << "segment" << 500.0 << false << 0 << 0;
        QTest::newRow("wide segment 0") << "segment" << 2500.0 << false << 5 << 0;
    }
    void node_edit_hover()
    {
        QFETCH(QString, hover);
        QFETCH(double, pen);
        QFETCH(bool, middle_selected);
        QFETCH(int, inverse_handles);
        QFETCH(int, selection_handles);
        view_document doc(false, footprint_file);
        doc.view->tool = tool_code::node_edit;
        doc.paint();  // sets the selection colours
        const QColor inverse = selection_colour_inverse;
        // Ends far apart so that each handle is looked for on its own.
        const QPoint ends[] = {QPoint(-12000, -9000), QPoint(12000, -9000), QPoint(12000, 9000)};
        if (hover.startsWith("wire")) {
            node_data* a = doc.node(ends[0].x(), ends[0].y());
            node_data* b = doc.node(ends[1].x(), ends[1].y());
            doc.view->hover_wire = doc.wire(a, b, 7, pen);
            if (hover == "wire end")
                doc.view->hover_wire_end = b;
        } else {
            auto* shape = new object_data(object_type::polyline);
            shape->layerfrom = shape->layerto = 7;
            shape->points = {ends[0], ends[1], ends[2]};
            shape->penwidth = pen;
            doc.add(shape);
            doc.view->hover_shape = shape;
            doc.view->hover_index = hover == "vertex" ? 1 : 0;
            doc.view->hover_on_vertex = hover == "vertex" ? 1 : 0;
        }
        const QImage image = doc.paint();
        QCOMPARE(image.pixelColor(doc.device(0, -9000)) == board_selection, middle_selected);
        for (int i = 0; i < 3; ++i) {
            const QPoint at = doc.device(ends[i].x(), ends[i].y());
            const QString where = QString("end %1").arg(i);
            QVERIFY2((count_near(image, at, 6, inverse) > 0) == bool(inverse_handles & (1 << i)),
                     qPrintable(where));
            if (selection_handles & (1 << i)) {
                // A ring around the point, not the point itself.
                QVERIFY2(count_near(image, at, 6, board_selection) > 0, qPrintable(where));
                QVERIFY2(image.pixelColor(at + QPoint(-1, -1)) != board_selection,
                         qPrintable(where));
            }
        }
    }

    // The previews write the tracked point into the object being drawn, on
    // a paint or when asked; without an operation showing its preview
    // nothing changes.
    void previews_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("paint");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("tracked");
        QTest::addColumn<bool>("tracked_on_node");
        QTest::addColumn<QPoint>("point");  // wire end, last vertex or box corner
        QTest::addColumn<QSize>("size");    // box of circle and rectangle

        const QPoint p0(10000, 10000);
        const QPoint t0(0, 5000);
        QTest::newRow("rectangle dragged up left")
            << 8 << true << true << p0 << t0 << false << QPoint(0, 5000) << QSize(10001, 5001);
        QTest::newRow("rectangle without paint")
            << 8 << true << false << p0 << t0 << false << QPoint(0, 5000) << QSize(10001, 5001);
        QTest::newRow("rectangle of one point")
            << 8 << true << true << t0 << t0 << false << QPoint(0, 5000) << QSize(1, 1);
        QTest::newRow("circle") << 7 << true << true << QPoint(0, 0) << QPoint(-3000, 4000) << false
                                << QPoint(-3000, 0) << QSize(3001, 4001);
        QTest::newRow("no preview shown")
            << 8 << false << true << p0 << t0 << false << QPoint(1, 1) << QSize(2, 2);
        QTest::newRow("wire to the tracked point")
            << 4 << true << true << p0 << t0 << false << t0 << QSize();
        QTest::newRow("wire to the tracked node")
            << 4 << true << true << p0 << t0 << true << QPoint(7000, -8000) << QSize();
        QTest::newRow("polyline") << 5 << true << true << p0 << t0 << false << t0 << QSize();
        QTest::newRow("polygon") << 6 << true << true << p0 << t0 << false << t0 << QSize();
    }
    void previews()
    {
        QFETCH(int, tool);
        QFETCH(bool, show);
        QFETCH(bool, paint);
        QFETCH(QPoint, press);
        QFETCH(QPoint, tracked);
        QFETCH(bool, tracked_on_node);
        QFETCH(QPoint, point);
        QFETCH(QSize, size);
        view_document doc(false, footprint_file, 0.02);
        doc.view->origin = QPoint(3000000, 3000000);  // cross-hair off the scene
        doc.view->tool = static_cast<quint8>(tool);
        doc.view->show_preview = show ? 1 : 0;
        window->operation_active = true;
        press_point = press;
        tracked_point = tracked;
        if (tracked_on_node)
            tracked_node = doc.node(7000, -8000);

        object_data wire(object_type::wire);
        wire.layerfrom = wire.layerto = 7;
        wire.point1 = press;
        wire.point2 = QPoint(1, 1);
        wire.penwidth = 500;
        object_data chain(
            static_cast<quint8>(tool == 6 ? object_type::polygon : object_type::polyline));
        chain.layerfrom = chain.layerto = 3;
        chain.points = {press, QPoint(1, 1)};
        chain.penwidth = 500;
        object_data shape(
            static_cast<quint8>(tool == 7 ? object_type::ellipse : object_type::rectangle));
        shape.layerfrom = shape.layerto = 3;
        shape.point1 = QPoint(1, 1);
        shape.width = shape.height = 2;
        shape.penwidth = 500;
        doc.view->new_wire = &wire;
        doc.view->new_polyline = &chain;
        doc.view->new_polygon = &chain;
        doc.view->new_shape = &shape;

        QImage image;
        if (paint)
            image = doc.paint();
        else
            doc.view->refresh_preview();

        if (tool == 4) {
            QCOMPARE(wire.point2, point);
        } else if (tool == 5 || tool == 6) {
            QCOMPARE(chain.points.last(), point);
            QCOMPARE(chain.points.first(), press);
        } else {
            QCOMPARE(shape.point1, point);
            QCOMPARE(QSize(shape.width, shape.height), size);
            if (paint && size.width() > 1) {
                // The outline in the translucent selection colour.
                const QPoint left_edge = doc.device(point.x(), point.y() + size.height() / 2);
                QCOMPARE(count_near(image, left_edge, 2, board_background) < 25, show);
            }
        }
        doc.view->new_wire = nullptr;
        doc.view->new_polyline = nullptr;
        doc.view->new_polygon = nullptr;
        doc.view->new_shape = nullptr;
    }

    // On sheets the wire being drawn shows its second leg as a dotted line
    // to the grid point under the mouse.
    void sheet_wire_second_leg()
    {
        view_document doc(true, symbol_file, 0.005);
        doc.view->origin = QPoint(3000000, 3000000);
        doc.view->tool = tool_code::wire;
        doc.view->show_preview = 1;
        window->operation_active = true;
        tracked_point = QPoint(0, 0);
        wire_leg_end = QPoint(0, 20000);
        object_data wire(object_type::wire);
        wire.point1 = QPoint(-20000, 0);
        wire.penwidth = 1000;
        doc.view->new_wire = &wire;
        const QImage image = doc.paint();
        doc.view->new_wire = nullptr;
        QCOMPARE(wire.point2, QPoint(0, 0));
        // Along the leg, away from the wire's own pen: some pixels drawn,
        // some left as page (dotted).
        const int x = doc.device(0, 0).x();
        int drawn = 0, clear = 0;
        for (int y = doc.device(0, 4000).y(); y < doc.device(0, 19000).y(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == page_colour)
                ++clear;
            else if (pixel != sheet_grid)
                ++drawn;
        }
        QVERIFY2(drawn > 10 && clear > 10, qPrintable(QString("%1 %2").arg(drawn).arg(clear)));
        QCOMPARE(image.pixelColor(doc.device(0, 21000)), page_colour);
    }

    // The ruler line and its label show while the measurement runs.
    void ruler_data()
    {
        QTest::addColumn<bool>("operation");
        QTest::newRow("measuring") << true;
        QTest::newRow("idle") << false;
    }
    void ruler()
    {
        QFETCH(bool, operation);
        view_document doc(false, footprint_file);
        doc.view->tool = tool_code::ruler;
        window->operation_active = operation;
        ruler_start = QPoint(-10000, 3000);
        tracked_point = QPoint(10000, 3000);
        doc.view->measure_label->setVisible(!operation);
        const QImage image = doc.paint();
        QCOMPARE(image.pixelColor(doc.device(0, 3000)) == board_selection, operation);
        QCOMPARE(doc.view->measure_label->isHidden(), !operation);
    }

    // Component edit paints the hovered ident, value or pad in the
    // selection colour.
    void component_edit_hover()
    {
        view_document doc(false, footprint_file);
        doc.view->tool = tool_code::component_edit;
        object_data* pad = doc.block(3, -5000, -5000, 10000, 10000);
        QImage image = doc.paint();
        QCOMPARE(image.pixelColor(doc.device(0, 0)), copper);
        doc.view->hover_pad = pad;
        image = doc.paint();
        QCOMPARE(image.pixelColor(doc.device(0, 0)), board_selection);
        doc.view->hover_pad = nullptr;
    }
};

}  // namespace

TARNIX_TEST(tst_view_paint)
#include "tst_view_paint.moc"
