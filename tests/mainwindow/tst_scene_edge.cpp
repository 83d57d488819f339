// Edits at the edge of the scene rectangle, where the reader refuses every
// coordinate beyond: the gestures of the mouse stop the selection at the
// edge, the commands whose result cannot be held refuse with a warning and
// change nothing, and whatever the edit left is saved and opens again to the
// same file.  Last, the save itself refuses a document holding a value the
// reader would refuse, and keeps the old file.
#include "file_bytes.h"
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/layout_length.h"
#include "mainwindow/win_main.h"
#include "mainwindow/win_move_to.h"
#include "model/geometry.h"
#include "model/program.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTransform>
#include <QUndoStack>

using namespace window_test;

namespace {

// Every point the board stores lies in the scene.
QString first_point_outside(const myGraphicsView* view)
{
    // An empty string means that no stored point lies outside. Otherwise the text names the first
    // one met, nodes before objects before component anchors, so a failing row shows the kind of
    // item and its place. The tests look at boxes separately, since a point can lie inside while
    // the pen or the text around it does not.
    for (const node_data* node : view->nodes())
        if (!in_scene(node->point))
            return QString("node at %1,%2").arg(node->point.x()).arg(node->point.y());
    for (const object_data* object : view->doc_scene->objects()) {
        if (!in_scene(object->point1))
            return QString("object of type %1 at %2,%3")
                .arg(object->type)
                .arg(object->point1.x())
                .arg(object->point1.y());
        // Polygons keep their corners in this list rather than in point1, so checking point1 alone
        // would let a vertex past the edge go unnoticed.
        for (const QPoint& p : object->points)
            if (!in_scene(p))
                return QString("vertex at %1,%2").arg(p.x()).arg(p.y());
    }
    for (const component_data* c : view->components)
        if (!in_scene(c->anchorpoint))
            return QString("anchor of %1").arg(c->name);
    return QString();
}

// The tests work through current_view, which init() makes sure is the board. Test data is put in
// with the fixture helpers, which leave the undo stack empty, so stack.count() tells what the edit
// under test pushed. The style and the drag mode are globals that outlive the window; a test that
// changes further globals has to save and restore them the same way.
class tst_scene_edge : public QObject, protected window_fixture {
    Q_OBJECT

    QString dir;
    document_style_data saved_style;
    bool saved_drag_mode = false;

    // A footprint on the silk layer whose body covers the box, anchored at
    // its top left corner, with an ident text 5000 units above it.
    component_data* footprint(const QString& name, const QRect& box)
    {
        // The body goes in first and the ident after it. The tests rely on this order: they take
        // objects.first() as the body and objects.last() as the ident, so an object added in
        // between is harmless but one added at either end is not.
        component_data* part = add_part(name, box, 5);
        auto* ident = new object_data(object_type::ident);
        ident->layerfrom = ident->layerto = 5;
        ident->point1 = box.topLeft() - QPoint(0, 5000);
        ident->text_height = 20;
        ident->textposition = 'R';
        add_to_component(part, ident);
        insert_object(ident);
        update_component_rect(part);
        return part;
    }

    void look_at(const QPoint& centre)
    {
        // At a scale of 0.01 one pixel covers 100 scene units, so a mouse step of 1000 units is 10
        // pixels. With the view centred 45000 units short of the edge, the edge lies 450 pixels
        // from the centre. The scale is set before centring because the scroll position depends on
        // it.
        current_view->setTransform(QTransform::fromScale(0.01, 0.01));
        current_view->centerOn(double(centre.x()), double(centre.y()));
    }

    void move_to(const QPoint& p, Qt::MouseButton button = Qt::LeftButton)
    {
        // The default left button makes this a drag. Pass Qt::NoButton for a hover, which is what
        // the wire tool between two clicks, a floating paste and the search for a node or ident
        // under the pointer need.
        current_view->mouse_move(current_view->input_at(p, button));
    }
    void release_at(const QPoint& p)
    {
        current_view->mouse_release(current_view->input_at(p, Qt::LeftButton));
    }

    // A track of one segment with the wire tool, then Escape.
    void draw_track(const QPoint& from, const QPoint& to)
    {
        look_at(QPoint(scene_reach - 45000, 0));
        // The wire tool works by separate clicks, hence the move without a button between them.
        // Escape comes last because the second click may leave the tool ready for a further
        // segment, and the test checks that no operation is still active.
        current_view->set_tool(tool_code::wire);
        click_at(from);
        move_to(to, Qt::NoButton);
        click_at(to);
        window->actions_escape();
    }

    void select_only(component_data* part)
    {
        // Copy, rotate, mirror and change side act on the selection, so whatever was selected
        // before is dropped first and the command gets this one part.
        current_view->clear_selection();
        set_component_selected(part, true);
    }

    // Saves the open project, opens it again and saves it once more: the
    // first save and the reopened one must agree.  Empty when all holds.
    QString save_and_reopen(const QString& name)
    {
        const QString path = dir + "/" + name + ".tnx";
        const QString again = dir + "/" + name + "_again.tnx";
        // Clearing the messages makes asked.last() belong to this call. It also throws away the
        // warnings of the edit, so a test has to count those before it calls this function.
        asked.clear();
        if (!window->save_file(path))
            return "the save failed: "
                   + (asked.isEmpty() ? QString("no message") : asked.last().text);
        // The content is read into memory before the project is opened again and saved under a
        // second name. Comparing the two texts finds a value that opens without complaint but
        // comes back changed, for instance one clipped on reading.
        const QByteArray written = test_files::read_xml(path);
        if (!window->open_file(path))
            return "the saved file does not open: "
                   + (asked.isEmpty() ? QString("no message") : asked.last().text);
        if (!window->save_file(again))
            return "the reopened file does not save";
        if (test_files::read_xml(again) != written)
            return "the reopened file is not what was saved";
        return QString();
    }

private slots:
    void initTestCase()
    {
        set_program_directories(TARNIX_SOURCE_DIR);
        if (program_version.isEmpty())
            program_version = "1.2.0";
    }

    void init()
    {
        saved_style = document_style;
        saved_drag_mode = drag_mode;
        start_window();
        QVERIFY(show_window());
        // init() runs once for each data row, so the counter gives every row a directory of its
        // own and no row can find a file left by another.
        static int run = 0;
        dir = tarnix_test::scratch_dir() + QString("/scene_edge_%1").arg(++run);
        QVERIFY(QDir().mkpath(dir));
        open_project("SB", 1);
        QVERIFY(current_view == board_view);
        // The grid is 50 thou, and with 100 scene units to the thou its step is 5000 units. The
        // node and track rows replace it with 30 thou, a step of 3000.
        document_style.PCB_grid_size = 50;
        document_style.PCB_grid_thou = 1;
        document_style.grid_snap_mode = grid_snap_mode::grid;
    }

    void cleanup()
    {
        stop_window();
        // The globals are put back after the window has gone, so whatever its closing leaves in
        // them is overwritten too.
        document_style = saved_style;
        drag_mode = saved_drag_mode;
    }

    // Every way an edit reaches the edge.  held: the edit is done, the
    // selection stopped at the edge; otherwise it is refused with a warning
    // and the board keeps its undo history as it was.
    void edits_at_the_edge_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("held");
        QTest::newRow("Move To past the right edge") << "move to" << false;
        QTest::newRow("Move mode: selection dragged past the right edge") << "move" << true;
        QTest::newRow("Drag mode: selection dragged past the right edge") << "drag" << true;
        QTest::newRow("text moved past the right edge") << "text" << true;
        QTest::newRow("Paste at the cursor beside the right edge") << "paste" << true;
        QTest::newRow("Rotate Left beside the right edge") << "rotate" << false;
        QTest::newRow("Mirror Horizontal beside the left edge") << "mirror" << false;
        QTest::newRow("Change Footprint Side beside the left edge") << "side" << false;
        QTest::newRow("node dragged past the right edge") << "node" << true;
        QTest::newRow("ident dragged past the top edge") << "ident" << true;
        QTest::newRow("track clicked at the edge, grid not dividing the scene") << "track" << true;
        // The pointer goes 39000 units along x and 49000 along y, a distance of about 62626. Laid
        // along 45 degrees, that length gives a little over 44283 units on each axis, while the
        // edge is 40000 away from the start. So the pointer itself stays inside and the computed
        // end does not.
        QTest::newRow("track at 45 degrees into the edge") << "diagonal" << true;
        QTest::newRow("rectangle drawn as a square into the edge") << "square" << true;
    }

    void edits_at_the_edge()
    {
        QFETCH(QString, edit);
        QFETCH(bool, held);
        // This reference belongs to the view of the project as it is now. It is read before
        // save_and_reopen(), which opens the file anew and may replace the view; do not use it
        // after that call.
        QUndoStack& stack = current_view->undo_stack;
        const int edge = scene_reach;

        if (edit == "move to") {
            footprint("U1", QRect(0, 40000, 20000, 10000));
            footprint("U2", QRect(100000, 40000, 20000, 10000));
            QVERIFY(invoke("edit_select_all"));
            // The responder has to be in place before the command, since the dialog runs inside
            // actions_move_to(). A dialog of another class gets 0, which is QDialog::Rejected, so
            // it is cancelled and the later checks fail instead of the test hanging.
            prompt::set_dialog_responder([](QDialog* dialog) {
                auto* d = qobject_cast<win_move_to*>(dialog);
                if (d == nullptr)
                    return 0;
                d->x_entry->set_value(1900000);
                d->accept();
                return d->result();
            });
            window->actions_move_to();
        } else if (edit == "move" || edit == "drag") {
            drag_mode = edit == "drag";
            // The body ends 10000 units short of the edge. The first move asks for a shift of
            // 15000 and the second for 34000, both more than there is room for, so the second also
            // shows that a selection already stopped does not creep on. Move and drag mode share
            // this gesture and differ in the global alone.
            footprint("U1", QRect(edge - 40000, 0, 30000, 10000));
            look_at(QPoint(edge - 45000, 0));
            grab_at(QPoint(edge - 35000, 5000));
            move_to(QPoint(edge - 20000, 5000));
            move_to(QPoint(edge - 1000, 5000));
            release_at(QPoint(edge - 1000, 5000));
        } else if (edit == "text") {
            auto* text = new object_data(object_type::text);
            text->layerfrom = text->layerto = 5;
            text->point1 = QPoint(edge - 40000, 0);
            text->text = "edge";
            text->text_height = 10;
            text->textposition = 'R';
            insert_object(text);
            look_at(QPoint(edge - 45000, 0));
            set_object_selected(text, true);
            // The extent of a text depends on its font, so the grab point is read from the box
            // after the object is inserted. The y of the grab is kept through the move, which
            // leaves x as the one direction tested.
            const QPoint grab = text->bbox.center();
            grab_at(grab);
            move_to(QPoint(edge - 1000, grab.y()));
            release_at(QPoint(edge - 1000, grab.y()));
        } else if (edit == "paste") {
            component_data* part = footprint("U1", QRect(edge - 80000, 0, 30000, 10000));
            look_at(QPoint(edge - 45000, 0));
            select_only(part);
            window->edit_copy();
            window->edit_paste();
            // Paste does not place the part yet: it hangs on the pointer under the place_floating
            // tool. The moves that follow are therefore hovers, and the press sets it down.
            QCOMPARE(current_view->tool, quint8(tool_code::place_floating));
            move_to(QPoint(edge - 20000, 5000), Qt::NoButton);
            move_to(QPoint(edge - 1000, 5000), Qt::NoButton);
            current_view->mouse_press(current_view->input_at(QPoint(edge - 1000, 5000)));
            release_at(QPoint(edge - 1000, 5000));
        } else if (edit == "rotate") {
            // The body is 5000 wide and 30000 tall. Turned left about its anchor at edge - 25000,
            // the long side lies along x and would end at edge + 5000. A turn has no shorter
            // version to stop at, so the command refuses.
            select_only(footprint("U1", QRect(edge - 25000, 0, 5000, 30000)));
            window->actions_rotate_l();
        } else if (edit == "mirror" || edit == "side") {
            // The body starts 5000 units from the left edge and is 20000 wide. Flipped about the
            // anchor at its left side it would reach -edge - 15000. Changing the side mirrors the
            // footprint as well, so both commands meet the same limit.
            select_only(footprint("U1", QRect(-edge + 5000, 0, 20000, 5000)));
            if (edit == "mirror")
                window->actions_mirror_h();
            else
                window->edit_change_side();
        } else if (edit == "node") {
            // 30 thou: the grid point nearest the edge lies beyond it.
            document_style.PCB_grid_size = 30;
            node_data* end = add_node(edge - 2000, 0);
            add_wire(add_node(edge - 50000, 0), end, 7);
            look_at(QPoint(edge - 45000, 0));
            current_view->set_tool(tool_code::node_edit);
            // The node has to be found by hovering before it can be pressed. The pointer therefore
            // comes from elsewhere on the wire, and the check on hover_wire_end proves that the
            // press falls on the node and not on empty board.
            move_to(QPoint(edge - 10000, 0), Qt::NoButton);
            move_to(end->point, Qt::NoButton);
            QCOMPARE(current_view->hover_wire_end, end);
            current_view->mouse_press(current_view->input_at(end->point));
            move_to(QPoint(edge - 1000, 3000));
            move_to(QPoint(edge, 6000));
            release_at(QPoint(edge, 6000));
        } else if (edit == "ident") {
            component_data* part = footprint("U1", QRect(0, -edge + 40000, 30000, 10000));
            object_data* ident = part->objects.last();
            // The ident has to start inside, or the box check at the end would blame the drag for
            // a fault in the set-up. Its point is 35000 units below the top edge.
            QVERIFY(in_scene(ident->bbox));
            look_at(QPoint(0, -edge + 35000));
            current_view->set_tool(tool_code::component_edit);
            const QPoint grab = ident->bbox.center();
            move_to(grab, Qt::NoButton);
            QCOMPARE(current_view->hover_ident, ident);
            current_view->mouse_press(current_view->input_at(grab));
            const QPoint to(grab.x(), -edge + 100);
            move_to(to);
            release_at(to);
        } else if (edit == "diagonal") {
            // The diagonal the mouse asks for runs 4284 units past the edge.
            draw_track(QPoint(edge - 40000, 0), QPoint(edge - 1000, 49000));
        } else if (edit == "square") {
            look_at(QPoint(edge - 45000, 0));
            current_view->set_tool(tool_code::rectangle);
            grab_at(QPoint(edge - 20000, 0));
            // The pointer has gone 19000 units along x and 30000 along y. A square built on the
            // longer side would end at edge + 10000, although the pointer is still 1000 units
            // inside.
            move_to(QPoint(edge - 1000, 30000));
            release_at(QPoint(edge - 1000, 30000));
        } else if (edit == "track") {
            // 30 thou: the grid point nearest the edge lies beyond it.
            document_style.PCB_grid_size = 30;
            draw_track(QPoint(edge - 20000, 0), QPoint(edge - 200, 0));
        }
        current_view->set_tool(tool_code::select);

        QVERIFY(!window->operation_active);
        const QString outside = first_point_outside(current_view);
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
        // Every box started inside, and so it stays, but for the half pen of
        // a line drawn along the edge.
        for (const object_data* object : current_scene->objects()) {
            // Half the pen lies outside the line it draws. The division drops the fraction and the
            // extra unit makes up for it: a pen of 1001 gives 501, enough for its real half of
            // 500.5.
            const int pen = int(object->penwidth) / 2 + 1;
            QVERIFY2(in_scene(object->bbox.adjusted(pen, pen, -pen, -pen)),
                     qPrintable(QString("object of type %1").arg(object->type)));
        }
        int warnings = 0;
        for (const prompt::message& m : asked)
            if (m.title == "Warning" && m.text.contains("drawing area"))
                ++warnings;
        if (held) {
            QCOMPARE(warnings, 0);
            QVERIFY(stack.count() > 0);
        } else {
            // One warning and not several, even when more than one object would leave the scene.
            // The empty undo stack shows that the refusal came before anything was recorded.
            QCOMPARE(warnings, 1);
            QCOMPARE(stack.count(), 0);
        }
        const QString failure = save_and_reopen(QString("edge_%1")
                                                    .arg(QTest::currentDataTag())
                                                    .replace(QRegularExpression("[^A-Za-z]"), "_"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A value the reader would refuse, however it got into the document,
    // is not written: the save fails with the reason, the old file stays as
    // it was and the work stays unsaved.
    void save_refuses_what_cannot_be_read_back_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("node point") << "node";
        QTest::newRow("rectangle corner") << "corner";
        QTest::newRow("polygon vertex") << "vertex";
        QTest::newRow("component anchor") << "anchor";
        QTest::newRow("board origin") << "origin";
        QTest::newRow("rectangle wider than the scene") << "width";
        QTest::newRow("text height") << "height";
    }

    void save_refuses_what_cannot_be_read_back()
    {
        QFETCH(QString, value);
        component_data* part = footprint("U1", QRect(0, 0, 20000, 10000));
        object_data* body = part->objects.first();
        node_data* end = add_node(50000, 0);
        // Together with the footprint, the wire and its two nodes and the polygon give every data
        // row an item to spoil. The first save has to succeed with all of them in place, so that
        // the later refusal can be laid to the one changed value.
        add_wire(add_node(30000, 0), end, 7);
        auto* outline = new object_data(object_type::polygon);
        outline->layerfrom = outline->layerto = 3;
        outline->points = {QPoint(-50000, -50000), QPoint(50000, -50000), QPoint(0, 50000)};
        insert_object(outline);
        const QString path = dir + "/refused.tnx";
        QVERIFY(window->save_file(path));
        const QByteArray before = test_files::read_bytes(path);
        QVERIFY(!before.isEmpty());

        // An edit to save, then the value.
        select_only(part);
        // The rotation leaves one undo step and a modified window. Both must still be there after
        // the refused save; without this edit the checks at the end would have nothing to lose.
        window->actions_rotate_r();
        QUndoStack& stack = current_view->undo_stack;
        QCOMPARE(stack.count(), 1);
        // One unit beyond the limit is the smallest error there is, so an off-by-one in the check
        // shows. The rows use different sides: the node goes right, the rectangle corner up, the
        // vertex left and the anchor down. The values are written straight into the records, past
        // the commands and the undo stack, which is why its count stays at 1.
        const int beyond = scene_reach + 1;
        if (value == "node")
            end->point = QPoint(beyond, 0);
        else if (value == "corner")
            body->point1 = QPoint(0, -beyond);
        else if (value == "vertex")
            outline->points[1] = QPoint(-beyond, 0);
        else if (value == "anchor")
            part->anchorpoint = QPoint(0, beyond);
        else if (value == "origin")
            current_view->origin = QPoint(beyond, beyond);
        else if (value == "width")
            body->width = scene_span + 1;
        else if (value == "height")
            part->objects.last()->text_height = 120;

        asked.clear();
        QVERIFY(!window->save_file(path));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().text.startsWith("Cannot write file"),
                 qPrintable(asked.first().text));
        // The same wording is expected for every row, also for the width and the text height,
        // which are sizes and not positions.
        QVERIFY2(asked.first().text.contains("drawing area"), qPrintable(asked.first().text));
        QCOMPARE(test_files::read_bytes(path), before);
        QCOMPARE(stack.count(), 1);
        QVERIFY(window->isWindowModified());
    }
};

}  // namespace

// The class uses Q_OBJECT inside a source file, so the output of moc is included below, after the
// class is complete; without that include its slots and meta-object would not link.
TARNIX_TEST(tst_scene_edge)
#include "tst_scene_edge.moc"
