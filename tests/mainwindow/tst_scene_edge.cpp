// The edge of the scene rectangle, where the reader refuses every coordinate
// beyond: the save refuses a document holding a value the reader would
// refuse, and keeps the old file.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/layout_length.h"
#include "fileio/container.h"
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

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SceneEdgeTest : public QObject, protected window_fixture {
    Q_OBJECT

    QString dir;
    document_style_data saved_style;
    bool saved_drag_mode = false;

    // A footprint on the silk layer whose body covers the box, anchored at
    // its top left corner, with an ident text 5000 units above it.
    component_data* footprint(const QString& name, const QRect& box)
    {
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

    void select_only(component_data* part)
    {
        current_view->clear_selection();
        set_component_selected(part, true);
        current_view->selection_dirty = 1;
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
        static int run = 0;
        dir = tarnix_test::scratch_dir() + QString("/scene_edge_%1").arg(++run);
        QVERIFY(QDir().mkpath(dir));
        open_project("SB", 1);
        QVERIFY(current_view == board_view);
        document_style.PCB_grid_size = 50;
        document_style.PCB_grid_thou = 1;
        document_style.grid_snap_mode = grid_snap_mode::grid;
    }

    void cleanup()
    {
        stop_window();
        document_style = saved_style;
        drag_mode = saved_drag_mode;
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
        add_wire(add_node(30000, 0), end, 7);
        auto* outline = new object_data(object_type::polygon);
        outline->layerfrom = outline->layerto = 3;
        outline->points = {QPoint(-50000, -50000), QPoint(50000, -50000), QPoint(0, 50000)};
        insert_object(outline);
        const QString path = dir + "/refused.tnx";
        QVERIFY(window->save_file(path));
        const QByteArray before = file_bytes(path);
        QVERIFY(!before.isEmpty());

        // An edit to save, then the value.
        select_only(part);
        window->actions_rotate_r();
        QUndoStack& stack = current_view->undo_stack;
        QCOMPARE(stack.count(), 1);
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
        QVERIFY2(asked.first().text.contains("drawing area"), qPrintable(asked.first().text));
        QCOMPARE(file_bytes(path), before);
        QCOMPARE(stack.count(), 1);
        QVERIFY(window->isWindowModified());
    }
};

TARNIX_TEST(SceneEdgeTest)
#include "tst_scene_edge.moc"
