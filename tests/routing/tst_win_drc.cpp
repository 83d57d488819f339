// The design-rule dialog: which controls mode 0 enables, what each mode
// stores on accept (mode 1 keeps the active clearances and offers its own
// values next time), entries typed out of range, and Cancel.
#include "test_registry.h"

#include "routing_fixture.h"

#include "canvas/canvas_state.h"
#include "connectivity/connectivity.h"
#include "connectivity/win_drc.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/layout_length.h"
#include "mainwindow/win_main.h"
#include "model/records.h"
#include "model/tables.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace routing_test;

namespace {

struct six {
    qint32 active[3];
    qint32 check[3];
};

six clearances()
{
    return {
        {drc_settings.clearance_line_line, drc_settings.clearance_line_via,
         drc_settings.clearance_via_via},
        {drc_settings.check_line_line, drc_settings.check_line_via, drc_settings.check_via_via}};
}

void type_into(layout_length* entry, const QString& text) { entry->edit->setText(text); }

class tst_win_drc : public window_case {
    Q_OBJECT

private slots:
    // Mode 0: the low-insulation box follows the realtime box, the entries
    // follow both; accepting stores the switches and the three values as the
    // active and the check values, whatever is enabled.
    void realtime_mode_data()
    {
        QTest::addColumn<bool>("realtime");
        QTest::addColumn<bool>("low_insulation");
        QTest::addColumn<bool>("box_enabled");
        QTest::addColumn<bool>("entries_enabled");
        QTest::newRow("realtime unchecked") << false << true << false << false;
        QTest::newRow("low insulation unchecked") << true << false << true << false;
        QTest::newRow("both checked") << true << true << true << true;
        QTest::newRow("neither") << false << false << false << false;
    }
    void realtime_mode()
    {
        QFETCH(bool, realtime);
        QFETCH(bool, low_insulation);
        QFETCH(bool, box_enabled);
        QFETCH(bool, entries_enabled);
        board b;  // a new board view: both switches on, every value 5000
        win_drc dialog(window.get(), modal_dialog_flags, 0);
        QCOMPARE(dialog.windowTitle(), QString("Realtime DRC"));
        QVERIFY(dialog.realtime_box->isChecked());
        QCOMPARE(dialog.line_via->value, 5000);
        dialog.realtime_box->setChecked(realtime);
        dialog.low_insulation_box->setChecked(low_insulation);
        QCOMPARE(dialog.low_insulation_box->isEnabled(), box_enabled);
        for (layout_length* entry : {dialog.line_line, dialog.line_via, dialog.via_via})
            QCOMPARE(entry->edit->isEnabled(), entries_enabled);

        dialog.line_line->set_value(6000);
        dialog.line_via->set_value(7000);
        dialog.via_via->set_value(8000);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(drc_settings.drc_realtime != 0, realtime);
        QCOMPARE(drc_settings.drc_low_insulation != 0, low_insulation);
        const six stored = clearances();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(stored.active[i], 6000 + 1000 * i);
            QCOMPARE(stored.check[i], 6000 + 1000 * i);
        }
        // The next Insulation Check offers them.
        win_drc check(window.get(), modal_dialog_flags, 1);
        QCOMPARE(check.line_line->value, 6000);
        QCOMPARE(check.via_via->value, 8000);
    }

    // Mode 1: the values entered serve the check alone; the active
    // clearances stay and the entered ones are offered next time.
    void insulation_check_keeps_the_active_clearances()
    {
        board b;
        const int saved_unit = current_unit;
        current_unit = 2;  // thou: 90 is 9000 exactly
        win_drc dialog(window.get(), modal_dialog_flags, 1);
        current_unit = saved_unit;
        QCOMPARE(dialog.windowTitle(), QString("Insulation Check"));
        QVERIFY(dialog.realtime_box == nullptr);
        QVERIFY(dialog.low_insulation_box == nullptr);
        for (layout_length* entry : {dialog.line_line, dialog.line_via, dialog.via_via}) {
            QVERIFY(entry->edit->isEnabled());
            type_into(entry, "90");
        }
        QCOMPARE(dialog.line_line->value, 9000);
        dialog.accept();
        const six stored = clearances();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(stored.active[i], 5000);
            QCOMPARE(stored.check[i], 9000);
        }
        QCOMPARE(net_highlight, quint8(1));
    }

    // The check marks both objects of a pair of nets that comes closer than
    // the values entered, and only those; the marks show while
    // net_highlight is set.
    void insulation_check_marks_data()
    {
        QTest::addColumn<QString>("entered");  // thou, for all three
        QTest::addColumn<bool>("marked");
        QTest::newRow("90 thou: 70 between the tracks is too close") << "90" << true;
        QTest::newRow("50 thou: clear") << "50" << false;
    }
    void insulation_check_marks()
    {
        QFETCH(QString, entered);
        QFETCH(bool, marked);
        board b;
        // Net 1 along y 0, net 2 along y 8000: 7000 between the copper.
        object_data* pad1 = b.net_pad(-40000, 0, 1);
        object_data* pad2 = b.net_pad(-40000, 30000, 2);
        node_data* bend = b.node(-20000, 8000);
        object_data* a = b.wire(pad1->node1, b.node(40000, 0));
        object_data* up = b.wire(pad2->node1, bend);
        object_data* c = b.wire(bend, b.node(40000, 8000));
        for (object_data* w : {a, up, c}) {
            w->net = w == a ? 1 : 2;
            w->node1->net = w->node2->net = w->net;
        }
        const int saved_unit = current_unit;
        current_unit = 2;
        win_drc dialog(window.get(), modal_dialog_flags, 1);
        current_unit = saved_unit;
        for (layout_length* entry : {dialog.line_line, dialog.line_via, dialog.via_via})
            type_into(entry, entered);
        dialog.accept();

        QCOMPARE(net_highlight, quint8(1));
        QCOMPARE(a->highlighted != 0, marked);
        QCOMPARE(c->highlighted != 0, marked);
        QCOMPARE(pad1->highlighted, quint8(0));
        QCOMPARE(pad2->highlighted, quint8(0));
        QCOMPARE(drc_settings.clearance_line_line, 5000);
    }

    // Text out of range holds the nearest bound and is stored as it, without
    // a warning.
    void entry_out_of_range_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        QTest::newRow("0 in mode 0") << 0 << "0" << 1;
        QTest::newRow("0 in mode 1") << 1 << "0" << 1;
        QTest::newRow("above the maximum") << 0 << "99999" << 100000;
    }
    void entry_out_of_range()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(int, stored);
        board b;
        win_drc dialog(window.get(), modal_dialog_flags, quint8(mode));
        type_into(dialog.line_via, text);
        dialog.accept();
        QCOMPARE(mode == 0 ? drc_settings.clearance_line_via : drc_settings.check_line_via, stored);
        QVERIFY(asked.isEmpty());
    }

    // Cancel changes nothing: no check runs and earlier marks stay.
    void cancel_changes_nothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("realtime") << 0;
        QTest::newRow("insulation check") << 1;
    }
    void cancel_changes_nothing()
    {
        QFETCH(int, mode);
        board b;
        object_data* marked = b.track(0, 0, 10000, 0);
        marked->highlighted = 1;
        const six before = clearances();
        win_drc dialog(window.get(), modal_dialog_flags, quint8(mode));
        type_into(dialog.line_line, "1");
        if (dialog.realtime_box != nullptr)
            dialog.realtime_box->setChecked(false);
        dialog.reject();
        const six after = clearances();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(after.active[i], before.active[i]);
            QCOMPARE(after.check[i], before.check[i]);
        }
        QCOMPARE(drc_settings.drc_realtime, quint8(1));
        QCOMPARE(marked->highlighted, quint8(1));
    }
};

}  // namespace

TARNIX_TEST(tst_win_drc)
#include "tst_win_drc.moc"
