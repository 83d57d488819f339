// The settings dialog opened from the window: each command picks the mode
// of the current document, and an accepted workspace change reaches every
// wire of the project's sheets and the status bar's tool tips.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/layout_length.h"
#include "dialogs/win_settings.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/records.h"
#include "model/settings.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// A command runs its dialog before it returns, so each test installs a responder first and lets it
// play the user. The responder works on the real dialog object: it can read a field, fill in
// controls and accept, or return 0 to cancel.
class tst_settings_commands : public QObject, protected window_test::window_fixture {
    Q_OBJECT

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }
    void init() { start_window(); }
    void cleanup() { stop_window(); }

    void command_opens_its_mode_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<int>("mode");
        // The first letter of the layout decides the document, as tab 0 is opened: "SB" gives a
        // sheet and "BS" a board. The board modes are the sheet modes plus 4, style 1 and 5,
        // colours 3 and 7, workspace 4 and 8, with the artistic grid at 2 matching the grid at 6.
        QTest::newRow("style on a sheet") << "SB" << QByteArray("documents_style") << 1;
        QTest::newRow("style on the board") << "BS" << QByteArray("documents_style") << 5;
        QTest::newRow("artistic grid") << "SB" << QByteArray("documents_artistic_grid") << 2;
        QTest::newRow("colours on a sheet") << "SB" << QByteArray("documents_colours") << 3;
        QTest::newRow("colours on the board") << "BS" << QByteArray("documents_colours") << 7;
        QTest::newRow("workspace on a sheet") << "SB" << QByteArray("documents_workspace") << 4;
        QTest::newRow("workspace on the board") << "BS" << QByteArray("documents_workspace") << 8;
        QTest::newRow("grid") << "BS" << QByteArray("documents_grid") << 6;
        QTest::newRow("defaults") << "SB" << QByteArray("tools_general_default_settings") << 0;
    }
    void command_opens_its_mode()
    {
        QFETCH(QString, layout);
        QFETCH(QByteArray, slot);
        QFETCH(int, mode);
        open_project(layout, 0);
        // The start value is -1 because 0 is a real mode, that of the defaults. If no settings
        // dialog opens, seen stays -1 and the comparison fails.
        int seen = -1;
        prompt::set_dialog_responder([&](QDialog* d) {
            if (auto* s = qobject_cast<win_settings*>(d))
                seen = s->mode;
            return 0;
        });
        QVERIFY(invoke(slot));
        QCOMPARE(seen, mode);
    }

    // Mode 4 with "Bold" wires: every wire of every sheet takes 2200, the
    // frame keeps its pen, nothing is undoable and nothing is marked.
    void workspace_wire_width_reaches_every_sheet()
    {
        open_project("SSB", 0);
        node_data* a = window_test::add_node(0, 0);
        node_data* b = window_test::add_node(20000, 0);
        object_data* first = window_test::add_wire(a, b, 2, 1000);
        object_data* frame = window_test::add_rectangle(QRect(0, 0, 50000, 30000), 1);
        // The frame gets the same width of 1000 as the first wire. A change that picked its
        // objects by pen width instead of by kind would alter the frame too and fail here.
        frame->penwidth = 1000;
        // The helpers add to the current document, so the tab has to change before the second wire
        // is made. The new wire starts at 1600, which shows that the old width does not matter.
        tabs()->setCurrentIndex(1);
        object_data* second = window_test::add_wire(window_test::add_node(0, 0),
                                                    window_test::add_node(0, 9000), 2, 1600);
        // This counts the undo steps of the second sheet, the one in front when the command runs.
        const int undo_before = current_view->undo_stack.count();
        prompt::set_dialog_responder([](QDialog* d) {
            auto* s = qobject_cast<win_settings*>(d);
            // The third entry is the "Bold" weight, which stands for a pen of 2200. The choice
            // takes effect with accept(); returning d->result() then tells the command that the
            // dialog was accepted.
            s->sch_wire_pen->weight_box->setCurrentIndex(2);
            d->accept();
            return d->result();
        });
        QVERIFY(invoke("documents_workspace"));
        QCOMPARE(document_style.SCH_pen_width_wire, 2200);
        QCOMPARE(first->penwidth, 2200.0);
        QCOMPARE(second->penwidth, 2200.0);
        QCOMPARE(frame->penwidth, 1000.0);
        QCOMPARE(current_view->undo_stack.count(), undo_before);
        QVERIFY(!window->isWindowModified());
    }

    // The grid tool tip shows the accepted grid at once.
    void grid_change_reaches_the_tool_tip()
    {
        open_project("BS", 0);
        prompt::set_dialog_responder([](QDialog* d) {
            auto* s = qobject_cast<win_settings*>(d);
            // The unit is chosen before the size is typed, so that a box refilled for the new unit
            // cannot overwrite the 25. The text goes in through the edit field, as typing would,
            // and need not be one of the listed sizes.
            s->grid_unit_box->setCurrentIndex(0);
            s->grid_size_box->setEditText("25");
            d->accept();
            return d->result();
        });
        QVERIFY(invoke("documents_grid"));
        QCOMPARE(document_style.PCB_grid_size, 25.0);
        QVERIFY2(window->grid_button->toolTip().contains("25"),
                 qPrintable(window->grid_button->toolTip()));
    }
};

}  // namespace

TARNIX_TEST(tst_settings_commands)
#include "tst_settings_commands.moc"
