// Move To on a board: the two forms of the dialog (labels, entries, the
// anchor in the display unit with the y axis either way), the offset and the
// absolute position reaching the model as one "Move" or "Drag" step, no step
// for a zero offset or an untouched anchor, a track at a moved pad staying
// attached, and a mouse move still running when Move To starts.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/layout_length.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "mainwindow/win_move_to.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/tables.h"
#include "model/units.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTransform>
#include <QUndoStack>
#include <functional>
#include <memory>

using namespace window_test;

namespace {

// The footprint's anchor: in mm neither coordinate survives the three
// decimals shown (3.136 mm reads back as 12346, 2.54 mm as 9999).
const QPoint anchor(12345, 10000);
// This is (62345, 10000), 50000 units to the right of the pad. No case moves this end, so a track
// that still ends here while its other end follows the pad has been stretched, not carried along.
const QPoint far_end = anchor + QPoint(50000, 0);

// What the dialog showed when it ran.
struct move_dialog_seen {
    // Stays false when no Move To dialog came up. The tests check it first, because the other
    // fields would then hold only their defaults and a comparison with them could pass or fail for
    // the wrong reason.
    bool ran = false;
    QString title;
    Qt::WindowFlags flags;
    bool parent_is_window = false;
    bool has_check_box = false;
    bool checked = false;
    QString x_label, y_label, x_text, y_text;
    // After clearing the check box.
    QString abs_x_label, abs_y_label, abs_x_text, abs_y_text;
    // What entered_x() and entered_y() return, in internal units but with the sign as displayed:
    // with the y axis up, the anchor's y of 10000 is expected here as -10000.
    qint32 abs_x = 0, abs_y = 0;
    // Canvas state while it ran.
    bool operation_active = false;
    bool macro_open = false;
};

// Every case starts from a new window and board made by init(), which also installs the responder
// for dialogs. A case sets the unit, axis and mode, selects, stores its own user and calls
// actions_move_to(). The responder fills seen, hands the dialog to user and returns the answer, so
// by the time the call comes back both the record and the changed board can be checked.
class tst_move_to : public QObject, protected window_fixture {
    Q_OBJECT

    move_dialog_seen seen;
    // Plays the user once the dialog's first form has been recorded.
    std::function<int(win_move_to*)> user;

    // A footprint with one pad at the anchor, a track from the pad to a free
    // end, and a free track elsewhere, on the board of a new project.
    node_data* pad_node = nullptr;
    node_data* far_node = nullptr;
    object_data* pad = nullptr;
    object_data* track = nullptr;
    object_data* free_track = nullptr;
    node_data* free_a = nullptr;
    node_data* free_b = nullptr;
    component_data* part = nullptr;

    void build_board()
    {
        open_project("SB", 1);
        QVERIFY(current_view == board_view);

        pad_node = add_node(anchor);
        pad = new object_data(object_type::pad);
        pad->layerfrom = 7;
        pad->layerto = 8;
        pad->node1 = pad_node;
        pad->number = 1;
        pad->text = "1";
        pad->textposition = 'R';
        pad->shape = pad_shape::round;
        // A round pad of 6000 has a radius of 3000 units, which is why while_mouse_moves() can
        // grab it 2500 below its centre and still hit it.
        pad->width = pad->height = 6000;
        pad_node->terminal = pad;
        insert_object(pad);
        part = new component_data;
        add_to_component(part, pad);
        update_component_rect(part);
        // The component's anchor lies exactly on the pad's node, so one expected value, anchor +
        // offset, serves for both after a move.
        part->anchorpoint = anchor;
        part->name = "U1";
        current_view->components.append(part);

        far_node = add_node(far_end);
        track = add_wire(pad_node, far_node, 7);
        free_a = add_node(QPoint(-100000, -100000));
        free_b = add_node(QPoint(-50000, -100000));
        free_track = add_wire(free_a, free_b, 7);

        // At this scale 100 units are one pixel: the pad is 60 pixels wide and the 30000 units of
        // the simulated mouse move are 300 pixels. Centring on the anchor brings the pad into the
        // middle of the view for the mouse.
        current_view->setTransform(QTransform::fromScale(0.01, 0.01));
        current_view->centerOn(double(anchor.x()), double(anchor.y()));
    }

    // The component alone gives the dialog with the check box. Adding the free track gives the one
    // without it, where only an offset can be entered.
    void select(bool with_track)
    {
        set_component_selected(part, true);
        if (with_track)
            set_object_selected(free_track, true);
    }

    // Everything as built.
    void verify_as_built()
    {
        QCOMPARE(part->anchorpoint, anchor);
        QCOMPARE(pad_node->point, anchor);
        // Nodes and track are compared as pointers, not only by position: an undo has to bring
        // back the same objects with the same connection, and a new track drawn at the old place
        // would not pass.
        QCOMPARE(track->node1, pad_node);
        QCOMPARE(track->point1, anchor);
        QCOMPARE(track->point2, far_end);
        QVERIFY(current_scene->objects().contains(track));
        QCOMPARE(free_a->point, QPoint(-100000, -100000));
        QCOMPARE(free_b->point, QPoint(-50000, -100000));
    }

    // Looks through the scene's objects and the view's nodes for a moving mark left behind. The
    // tests use it after the command, when no move may be in progress any more.
    bool any_moving_flag() const
    {
        for (const object_data* object : current_scene->objects())
            if (object->moving)
                return true;
        for (const node_data* n : current_view->nodes())
            if (n->moving)
                return true;
        return false;
    }

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }

    void init()
    {
        seen = move_dialog_seen();
        // Answers 0, a cancel, until a case stores its own user. Replacing it here also drops the
        // lambda of the case before, which may refer to local variables that no longer exist.
        user = [](win_move_to*) { return 0; };
        start_window();
        prompt::set_dialog_responder([this](QDialog* dialog) {
            auto* d = qobject_cast<win_move_to*>(dialog);
            if (d == nullptr)
                return 0;
            // Recording comes before user(d), since user may clear the check box or type and so
            // change the texts. Any other dialog is answered with 0 above and leaves no trace in
            // seen.
            seen.ran = true;
            seen.title = d->windowTitle();
            seen.flags = d->windowFlags();
            seen.parent_is_window = d->parentWidget() == window.get();
            seen.has_check_box = d->relative_box != nullptr;
            seen.checked = seen.has_check_box && d->relative_box->isChecked();
            seen.x_label = d->x_label->text();
            seen.y_label = d->y_label->text();
            seen.x_text = d->x_entry->edit->text();
            seen.y_text = d->y_entry->edit->text();
            // Taken while the dialog is up, because afterwards it could no longer be told whether
            // a running mouse move had ended before the dialog or only after it.
            // while_mouse_moves() depends on these two values.
            seen.operation_active = window->operation_active;
            seen.macro_open = macro_open(current_view->undo_stack);
            return user(d);
        });
        QVERIFY(show_window());
        build_board();
    }

    void cleanup()
    {
        stop_window();
        // The three settings go back to y down, move mode and mm, so that a case that leaves one
        // of them alone, as while_mouse_moves() does with the axis, doesn't inherit it from the
        // row before.
        y_axis_up = false;
        drag_mode = false;
        current_unit = 0;
    }

    // ---- the two forms of the dialog ------------------------------------------

    void dialog_forms_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("y_up");
        QTest::addColumn<bool>("with_track");
        QTest::newRow("mm, y down") << 0 << false << false;
        QTest::newRow("mm, y up") << 0 << true << false;
        QTest::newRow("thou, y up") << 2 << true << false;
        QTest::newRow("inch, y down") << 1 << false << false;
        QTest::newRow("component and track") << 0 << true << true;
    }
    void dialog_forms()
    {
        QFETCH(int, unit);
        QFETCH(bool, y_up);
        QFETCH(bool, with_track);
        current_unit = unit;
        y_axis_up = y_up;
        select(with_track);
        user = [this](win_move_to* d) {
            // The box is null in the row with the selected track, and the absolute fields of seen
            // then stay empty. Otherwise clearing it switches the dialog to its second form, whose
            // labels, texts and values are read without typing anything.
            if (d->relative_box != nullptr) {
                d->relative_box->setChecked(false);
                seen.abs_x_label = d->x_label->text();
                seen.abs_y_label = d->y_label->text();
                seen.abs_x_text = d->x_entry->edit->text();
                seen.abs_y_text = d->y_entry->edit->text();
                seen.abs_x = d->entered_x();
                seen.abs_y = d->entered_y();
            }
            return 0;
        };

        window->actions_move_to();

        QVERIFY(seen.ran);
        QCOMPARE(seen.title, QString("Move To"));
        QCOMPARE(seen.flags, modal_dialog_flags);
        QVERIFY(seen.parent_is_window);
        // 0x0394 is the Greek capital delta. The six leading spaces belong to the label and are
        // compared too.
        const QString delta_x = QString("      ") + QChar(0x0394) + "X";
        const QString delta_y = QString("      ") + QChar(0x0394) + "Y";
        QCOMPARE(seen.x_label, delta_x);
        QCOMPARE(seen.y_label, delta_y);
        QCOMPARE(seen.x_text, length_text(0, unit));
        QCOMPARE(seen.y_text, length_text(0, unit));
        QCOMPARE(seen.has_check_box, !with_track);
        if (!with_track) {
            QVERIFY(seen.checked);
            // Scene y grows downwards, so with the axis up the anchor's 10000 is shown as -10000.
            // x is the same either way.
            const int shown_y = y_up ? -anchor.y() : anchor.y();
            QCOMPARE(seen.abs_x_label, QString("      X"));
            QCOMPARE(seen.abs_y_label, QString("      Y"));
            QCOMPARE(seen.abs_x_text, length_text(anchor.x(), unit));
            QCOMPARE(seen.abs_y_text, length_text(shown_y, unit));
            // Untouched entries give the exact anchor, not its text read back.
            QCOMPARE(seen.abs_x, anchor.x());
            QCOMPARE(seen.abs_y, shown_y);
        }
        // Cancelled: nothing changed.
        QCOMPARE(current_view->undo_stack.count(), 0);
        verify_as_built();
    }

    // ---- what Ok does ---------------------------------------------------------

    void move_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("y_up");
        QTest::addColumn<bool>("drag");
        QTest::addColumn<bool>("with_track");
        QTest::addColumn<bool>("absolute");   // clear the check box (when there is one)
        QTest::addColumn<QString>("x_text");  // null: leave the entry as it is
        QTest::addColumn<QString>("y_text");
        QTest::addColumn<QPoint>("offset");  // scene offset expected
        QTest::addColumn<QString>("macro");  // empty: no undo step

        // A default QString is null, which move() tells apart from an empty one by isNull(): a
        // null text leaves the entry untouched, whereas "" would be typed into it and erase what
        // it shows.
        const QString keep;
        // thou: 100 thou are exactly 10000 units.
        QTest::newRow("offset, move mode") << 2 << false << false << false << false << "100"
                                           << "50" << QPoint(10000, 5000) << "Move";
        QTest::newRow("offset, drag mode") << 2 << false << true << false << false << "100"
                                           << "50" << QPoint(10000, 5000) << "Drag";
        QTest::newRow("offset, y up: +dY is up") << 2 << true << false << false << false << "0"
                                                 << "100" << QPoint(0, -10000) << "Move";
        QTest::newRow("offset, y down: +dY is down") << 2 << false << false << false << false << "0"
                                                     << "100" << QPoint(0, 10000) << "Move";
        QTest::newRow("zero offset")
            << 2 << false << false << false << false << keep << keep << QPoint(0, 0) << "";
        // 200 and -300 thou are the point (20000, -30000), so the expected offset from the anchor
        // is (7655, -40000). The next row types the same numbers with the y axis up: the point
        // becomes (20000, 30000) and the offset (7655, 20000).
        QTest::newRow("absolute, typed point")
            << 2 << false << false << false << true << "200"
            << "-300" << QPoint(20000, -30000) - anchor << "Move";
        QTest::newRow("absolute, typed point, y up")
            << 2 << true << true << false << true << "200"
            << "-300" << QPoint(20000, 30000) - anchor << "Drag";
        // Reading the shown 3.136 mm back would give 12346 and move the part by one unit. The row
        // expects no step at all, so the exact anchor has to be used for an untouched entry.
        QTest::newRow("absolute, untouched, mm")
            << 0 << false << false << false << true << keep << keep << QPoint(0, 0) << "";
        QTest::newRow("absolute, untouched, mm, y up")
            << 0 << true << true << false << true << keep << keep << QPoint(0, 0) << "";
        // Typing in one entry must not make the other count as typed. 10 mm are 39370 units, which
        // gives 27025 in x, while the untouched y has to stay at exactly 0 although its text would
        // read back one unit off.
        QTest::newRow("absolute, only x typed, mm")
            << 0 << true << false << false << true << "10" << keep
            << QPoint(text_to_length("10", 0) - anchor.x(), 0) << "Move";
        // Here the entries are typed, but 123.450 and 100.00 thou are exactly 12345 and 10000
        // units. The offset comes out as zero and must leave no undo step, just as with untouched
        // entries.
        QTest::newRow("absolute, anchor typed in thou")
            << 2 << false << false << false << true << "123.450"
            << "100.00" << QPoint(0, 0) << "";
        QTest::newRow("component and track: an offset")
            << 2 << true << false << true << false << "100"
            << "-100" << QPoint(10000, 10000) << "Move";
    }
    void move()
    {
        QFETCH(int, unit);
        QFETCH(bool, y_up);
        QFETCH(bool, drag);
        QFETCH(bool, with_track);
        QFETCH(bool, absolute);
        QFETCH(QString, x_text);
        QFETCH(QString, y_text);
        QFETCH(QPoint, offset);
        QFETCH(QString, macro);
        current_unit = unit;
        y_axis_up = y_up;
        drag_mode = drag;
        select(with_track);
        user = [&](win_move_to* d) {
            // The box is cleared before anything is typed because the switch changes the texts of
            // the entries, from the zero offset to the anchor, as dialog_forms() shows.
            if (absolute && d->relative_box != nullptr)
                d->relative_box->setChecked(false);
            if (!x_text.isNull())
                d->x_entry->edit->setText(x_text);
            if (!y_text.isNull())
                d->y_entry->edit->setText(y_text);
            d->accept();
            return d->result();
        };

        window->actions_move_to();

        QVERIFY(seen.ran);
        // These three hold whether or not anything moved, so they're checked before the branch for
        // rows without a step: no leftover offset, no moving mark and no open macro.
        QCOMPARE(drag_offset, QPoint(0, 0));
        QVERIFY(!any_moving_flag());
        QVERIFY(!macro_open(current_view->undo_stack));
        if (macro.isEmpty()) {
            QCOMPARE(current_view->undo_stack.count(), 0);
            verify_as_built();
            return;
        }
        QCOMPARE(current_view->undo_stack.count(), 1);
        QCOMPARE(current_view->undo_stack.undoText(), macro);
        QCOMPARE(part->anchorpoint, anchor + offset);
        QCOMPARE(pad_node->point, anchor + offset);
        // The track at the pad stays attached and is stretched, in both modes.
        QVERIFY(current_scene->objects().contains(track));
        QCOMPARE(track->node1, pad_node);
        // The track keeps its own end points beside its node pointers. Both are checked, since a
        // move that updated only the node would leave the track drawn at the old place.
        QCOMPARE(track->point1, anchor + offset);
        QCOMPARE(track->point2, far_end);
        // A selected track moves whole.
        const QPoint shift = with_track ? offset : QPoint(0, 0);
        QCOMPARE(free_a->point, QPoint(-100000, -100000) + shift);
        QCOMPARE(free_b->point, QPoint(-50000, -100000) + shift);
        QCOMPARE(free_track->point1, QPoint(-100000, -100000) + shift);

        // A single undo has to restore everything, the stretched track and the selected one
        // included, because the whole move was one step.
        current_view->undo_stack.undo();
        verify_as_built();
    }

    // ---- a mouse move still running -------------------------------------------

    void while_mouse_moves_data()
    {
        QTest::addColumn<bool>("drag");
        QTest::newRow("move mode") << false;
        QTest::newRow("drag mode") << true;
    }
    void while_mouse_moves()
    {
        QFETCH(bool, drag);
        drag_mode = drag;
        current_unit = 2;
        myGraphicsView* view = current_view;
        // The point (12345, 12500) lies inside the pad's radius of 3000 but below the horizontal
        // track, so the press picks up the component and not the track.
        const QPoint grab = anchor + QPoint(0, 2500);  // on the pad, off the track
        grab_at(grab);
        QVERIFY(window->operation_active);
        QCOMPARE(view->selected_components, QList<component_data*>{part});
        // The button is never released, so the move is still running when Move To starts. Its
        // 30000 units differ from the 10000 typed later: if the mouse's part were kept, the
        // component would end 40000 to the right.
        view->mouse_move(view->input_at(grab + QPoint(30000, 0), Qt::LeftButton));
        QVERIFY(drag_offset != QPoint(0, 0));
        // Move mode has its macro open by now, with the pad's track removed.
        QCOMPARE(macro_open(view->undo_stack), !drag);

        user = [](win_move_to* d) {
            d->x_entry->edit->setText("100");
            d->y_entry->edit->setText("0");
            d->accept();
            return d->result();
        };
        window->actions_move_to();

        QVERIFY(seen.ran);
        // operation_active was true just after the grab, so false here means the mouse move had
        // been ended before the dialog appeared. The same goes for the macro that move mode had
        // open.
        QVERIFY(!seen.operation_active);
        QVERIFY(!seen.macro_open);
        QVERIFY(!window->operation_active);
        QVERIFY(!any_moving_flag());
        QCOMPARE(drag_offset, QPoint(0, 0));
        QVERIFY(!macro_open(view->undo_stack));
        // One step, the typed offset alone, the track back and stretched.
        QCOMPARE(view->undo_stack.count(), 1);
        QCOMPARE(view->undo_stack.undoText(), QString(drag ? "Drag" : "Move"));
        QCOMPARE(part->anchorpoint, anchor + QPoint(10000, 0));
        QVERIFY(current_scene->objects().contains(track));
        QCOMPARE(track->node1, pad_node);
        QCOMPARE(track->point1, anchor + QPoint(10000, 0));

        view->undo_stack.undo();
        verify_as_built();
        // Nothing may lie below the one step: the abandoned mouse move has to vanish from the undo
        // stack and not remain as a step of its own.
        QVERIFY(!view->undo_stack.canUndo());
    }
};

}  // namespace

TARNIX_TEST(tst_move_to)
#include "tst_move_to.moc"
