// The settings dialog: what each mode shows of the working values, the grid
// presets, the factory reset, the colour choice and hover highlight, and
// what "Ok" checks, stores and applies.
#include "test_registry.h"

#include "dialogs/dialog_flags.h"
#include "dialogs/layout_font.h"
#include "dialogs/layout_length.h"
#include "dialogs/layout_pad_via.h"
#include "dialogs/win_settings.h"
#include "model/program.h"
#include "model/prompt.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QCheckBox>
#include <QCursor>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The live style and colours, to compare before and after a dialog.
struct live_snapshot {
    // Holds one value for each row of settings_table, in table order, so an index into it is also
    // a settings row number. The tests use that to name the key that differs.
    QList<QVariant> values;
    static live_snapshot take()
    {
        live_snapshot s;
        // Copies the live style into the working values first, so the snapshot shows the style and
        // not what a dialog left in the table. As a side effect, working values set by hand are
        // lost unless they were saved or applied before.
        settings_from_style();
        for (const settings_entry& e : settings_table)
            s.values << e.working_value;
        return s;
    }
};

// Returns the captions in the order findChildren() meets the buttons, so the expected lists depend
// on the order in which the dialog creates them. Radio buttons and check boxes are not
// QPushButtons and stay out.
QStringList push_button_texts(QDialog* d)
{
    QStringList texts;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        texts << b->text();
    return texts;
}

// The tests work on global state: the live document_style, the working values in settings_table,
// the store and the current unit. init() brings these to factory values and cleanup() does so
// again, which lets each data row start from the same point. Dialogs are mostly driven without
// being shown, by setting widgets and calling accept() directly.
class tst_settings : public QObject {
    Q_OBJECT

    QSettings* saved_store = nullptr;
    // Code that goes through settings_store reaches this object during a test, since init() points
    // it here and cleanup() puts the former pointer back.
    QSettings store{"Helvo", "Tarnix"};
    QList<prompt::message> asked;
    int answer = 0;

    std::unique_ptr<win_settings> open(int mode)
    {
        return std::make_unique<win_settings>(nullptr, modal_dialog_flags, mode);
    }

private slots:
    void initTestCase() { fill_table_names(); }
    void init()
    {
        saved_store = settings_store;
        store.clear();
        settings_store = &store;
        // Numbers typed in the tests are therefore thou, and one thou is 100 units of the stored
        // widths: "12" becomes 1200.
        current_unit = 2;  // thou
        // The order matters: the factory values go into the table first and from there into the
        // live style. The other way round, the style would receive what the previous test left in
        // the table.
        settings_restore_defaults();
        settings_to_style();
        asked.clear();
        answer = 0;
        // Stands in for the message box. It records each message and returns the index of the
        // button to press, which a test chooses through answer.
        prompt::set_responder([this](const prompt::message& m) {
            asked << m;
            return answer;
        });
    }
    void cleanup()
    {
        // The responder captures this, and the colour responder and hover hooks capture locals of
        // their tests by reference. They are replaced here and not in the tests, because cleanup()
        // also runs after a failed check has left a test early.
        prompt::set_responder({});
        prompt::set_colour_responder({});
        win_settings::under_mouse = [](QWidget* w) { return w->underMouse(); };
        win_settings::pointer_position = [] { return QCursor::pos(); };
        store.clear();
        settings_store = saved_store;
        current_unit = 0;
        settings_restore_defaults();
        settings_to_style();
    }

    // The pages, titles and buttons of each mode.
    void pages_and_buttons_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("timer");
        // Modes 1 to 8 each show one page of mode 0, in tab order: mode 6 is the sixth tab, "PCB
        // Grid", under the title "Grid". The hover timer exists only where there are colour
        // tables, in modes 0, 3 and 7.
        QTest::newRow("0") << 0 << "New Document Default Settings" << true;
        QTest::newRow("1") << 1 << "Drawing Style" << false;
        QTest::newRow("2") << 2 << "Artistic Grid" << false;
        QTest::newRow("3") << 3 << "Colours" << true;
        QTest::newRow("4") << 4 << "Workspace" << false;
        QTest::newRow("5") << 5 << "Drawing Style" << false;
        QTest::newRow("6") << 6 << "Grid" << false;
        QTest::newRow("7") << 7 << "Colours" << true;
        QTest::newRow("8") << 8 << "Workspace" << false;
    }
    void pages_and_buttons()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(bool, timer);
        auto d = open(mode);
        QCOMPARE(d->windowTitle(), title);
        QCOMPARE(d->hover_timer != nullptr, timer);
        // In milliseconds, so the highlight follows the pointer five times a second.
        if (timer)
            QCOMPARE(d->hover_timer->interval(), 200);
        if (mode == 0) {
            QStringList tab_titles;
            for (int i = 0; i < d->tabs->count(); ++i)
                tab_titles << d->tabs->tabText(i);
            QCOMPARE(tab_titles, (QStringList{"SCH Drawing Style", "SCH Artistic Grid",
                                              "SCH Colours", "SCH Workspace", "PCB Drawing Style",
                                              "PCB Grid", "PCB Colours", "PCB Workspace"}));
            QCOMPARE(push_button_texts(d.get()),
                     (QStringList{"Load Factory Settings", "Ok", "Cancel"}));
        } else {
            // A single page needs no tab widget, so code that uses tabs has to allow for null in
            // these modes.
            QVERIFY(d->tabs == nullptr);
            QCOMPARE(push_button_texts(d.get()), (QStringList{"Ok", "Cancel"}));
        }
    }

    // Opening any mode and pressing Ok without an edit leaves every live
    // value as it was (mode 0: the stored values equal the loaded ones).
    void ok_without_edit_changes_nothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("unit");
        // Nine modes in three units give 27 rows. The unit matters because it decides how a width
        // is turned into text, and so what could be lost on the way back.
        for (int mode = 0; mode <= 8; ++mode)
            for (int unit : {0, 1, 2})
                QTest::addRow("mode %d, %s", mode, qPrintable(unit_table[unit].name))
                    << mode << unit;
    }
    void ok_without_edit_changes_nothing()
    {
        QFETCH(int, mode);
        QFETCH(int, unit);
        // At 100 units to the thou, 1501 is 15.01 thou and 499 is 4.99 thou. A dialog that wrote
        // back its rounded text without an edit would change such values.
        current_unit = unit;
        // Values that a shown number rounds.
        document_style.PCB_pen_width_copper = 1501;
        document_style.PCB_pen_width_silk = 499;
        document_style.PCB_pad_width = 5513;
        document_style.PCB_via_drill = 3141;
        document_style.PCB_grid_size = 12.5;
        document_style.grid_snap_mode = 'G';
        // The single-page modes show the live style and mode 0 shows the store. Copying the style
        // to the table and saving it gives both the same values, so one test serves all modes.
        settings_from_style();
        settings_save();
        const live_snapshot before = live_snapshot::take();
        auto d = open(mode);
        d->accept();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(asked.isEmpty());
        const live_snapshot after = live_snapshot::take();
        // Compared row by row and not as whole lists, so that a failure names the key.
        for (int row = 0; row < settings_count; ++row)
            QVERIFY2(before.values[row] == after.values[row], qPrintable(settings_table[row].key));
        if (mode == 0) {
            // For mode 0 the live comparison above says nothing about what was written, so the
            // store is read back into the working values and checked against the same snapshot.
            settings_load();
            for (int row = 0; row < settings_count; ++row)
                QVERIFY2(settings_table[row].working_value == before.values[row],
                         qPrintable(settings_table[row].key));
        }
    }

    // Presets follow the unit by position; a typed value gives way to the
    // preset at the last selected position.
    void grid_unit_switch_data()
    {
        QTest::addColumn<double>("live_size");
        QTest::addColumn<bool>("live_thou");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown_after");
        // The presets of the two units are paired by position and not converted: 12.5 thou would
        // be 0.3175 mm, yet the entry at the same place is 1.
        QTest::newRow("12.5 thou to mm") << 12.5 << true << QString() << "1";
        QTest::newRow("100 thou to mm") << 100.0 << true << QString() << "5";
        // The typed 7 is no selection, so the position of 50 thou still counts, and the mm entry
        // there is 2.5.
        QTest::newRow("typed 7 after 50 thou") << 50.0 << true << "7"
                                               << "2.5";
        QTest::newRow("0.05 mm to thou") << 0.05 << false << QString() << "1.25";
        // 33 has no preset, so the position stays at the first one. Its mm entry is 5, the same as
        // in the row for 100 thou.
        QTest::newRow("no preset: first") << 33.0 << true << QString() << "5";
    }
    void grid_unit_switch()
    {
        QFETCH(double, live_size);
        QFETCH(bool, live_thou);
        QFETCH(QString, typed);
        QFETCH(QString, shown_after);
        document_style.PCB_grid_size = live_size;
        document_style.PCB_grid_thou = live_thou;
        auto d = open(6);
        // The live size is shown even when it is no preset, as with 33. The count of eight on the
        // next line shows that such a value is not added to the list.
        QCOMPARE(d->grid_size_box->currentText(), grid_size_text(live_size));
        QCOMPARE(d->grid_size_box->count(), 8);
        // A null string means that nothing is typed, which isNull() tells apart from an empty
        // text.
        if (!typed.isNull())
            d->grid_size_box->setEditText(typed);
        // Index 0 is thou and index 1 is mm, so this picks the unit that is not live.
        d->grid_unit_box->setCurrentIndex(live_thou ? 1 : 0);
        QCOMPARE(d->grid_size_box->currentText(), shown_after);
    }

    // A stored value that matches no choice leaves its widget as built.
    void unmatched_values_leave_widgets()
    {
        // Written to the store before the dialog opens, because mode 0 loads its values from
        // there. Neither 3000 nor 'X' belongs to a choice the widgets offer.
        store.setValue("SCH_artistic_grid", 3000.0);
        store.setValue("PCB_grid_snap", int('X'));
        auto d = open(0);
        QCOMPARE(d->artistic_grid_box->currentIndex(), 0);
        QCOMPARE(d->artistic_grid_box->currentText(), QString("1/1   pin grid (100 thou)"));
        QVERIFY(!d->snap_none_button->isChecked());
        QVERIFY(!d->snap_grid_button->isChecked());
        QVERIFY(!d->snap_objects_button->isChecked());
        // Accepting keeps the row's value while no button is checked, and
        // stores what the artistic box shows.
        d->accept();
        QCOMPARE(store.value("PCB_grid_snap").toInt(), int('X'));
        // A combo box has a current entry in any case, so accepting replaces the unmatched 3000
        // with the first entry, 100 thou or 10000 units. A group of radio buttons can have none
        // checked, which is how 'X' survives.
        QCOMPARE(store.value("SCH_artistic_grid").toDouble(), 10000.0);
    }

    // Mode 0 shows what the store holds, not the live grid.
    void mode_0_shows_stored_grid()
    {
        // The live grid is set to 50 thou and the stored one to 0.5 mm, so both the number and the
        // unit tell which source the dialog used.
        document_style.PCB_grid_thou = 1;
        document_style.PCB_grid_size = 50;
        settings_restore_defaults();
        // Rows 56 and 57 hold the grid size and its thou flag, and false means mm. They are
        // changed after the defaults are restored, which would overwrite them, and before the save
        // that puts them in the store.
        settings_table[56].working_value = 0.5;
        settings_table[57].working_value = false;
        settings_save();
        auto d = open(0);
        QCOMPARE(d->grid_unit_box->currentText(), QString("mm"));
        QCOMPARE(d->grid_size_box->currentText(), QString("0.5"));
    }

    // The factory reset asks first; "&Ok" shows the factory values on
    // every page, "&Cancel." changes nothing.
    void factory_reset_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("Ok") << 0;
        QTest::newRow("Cancel") << 1;
    }
    void factory_reset()
    {
        QFETCH(int, button);
        settings_restore_defaults();
        // Each of the four values differs from its factory value (2 against 50, mm against thou,
        // no snap against objects, gerber against draft), so every check below can tell a reset
        // from a cancelled one.
        settings_table[56].working_value = 2.0;
        settings_table[57].working_value = false;
        settings_table[58].working_value = int('N');
        settings_table[59].working_value = true;
        settings_save();
        auto d = open(0);
        // Has to be set before load_factory_settings(), which asks its question during the call
        // and gets this button index as the reply.
        answer = button;
        d->load_factory_settings();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].title, QString("Tarnix"));
        QCOMPARE(asked[0].text,
                 QString("Attention: this operation will affect all tabs. Proceed?"));
        QCOMPARE(asked[0].buttons, (QStringList{"&Ok", "&Cancel."}));
        // Index 1 is "&Cancel.", so leaving the question with Escape counts as a refusal.
        QCOMPARE(asked[0].escape_button, 1);
        if (button == 0) {
            QCOMPARE(d->grid_size_box->currentText(), QString("50"));
            QCOMPARE(d->grid_unit_box->currentText(), QString("thou"));
            QVERIFY(d->snap_objects_button->isChecked());
            QVERIFY(d->draft_mode_button->isChecked());
        } else {
            QCOMPARE(d->grid_size_box->currentText(), QString("2"));
            QCOMPARE(d->grid_unit_box->currentText(), QString("mm"));
            QVERIFY(d->snap_none_button->isChecked());
            QVERIFY(d->gerber_mode_button->isChecked());
        }
    }

    // The first invalid entry in the fixed order is reported, and nothing
    // is written while any is invalid.
    void invalid_entries_refused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("invalid");  // entries given a bad text
        QTest::addColumn<QString>("reported");
        // The entry gets 1001 thou, just over the 1000 that make an inch.
        QTest::newRow("silk above an inch") << 5 << QStringList{"silk"} << "Silk Pen width";
        // Help is made invalid first and copper second, yet copper is reported. The order of the
        // dialog's own checks decides, not the order of the edits.
        QTest::newRow("copper before help")
            << 0 << QStringList{"help", "copper"} << "Copper Pen width";
        QTest::newRow("pad of two inches") << 5 << QStringList{"pad"} << "Pad width";
        QTest::newRow("grid size zero") << 6 << QStringList{"grid0"} << "Grid size";
        QTest::newRow("grid size negative") << 6 << QStringList{"grid-"} << "Grid size";
        QTest::newRow("grid size no number") << 0 << QStringList{"grid."} << "Grid size";
    }
    void invalid_entries_refused()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, invalid);
        QFETCH(QString, reported);
        const live_snapshot before = live_snapshot::take();
        auto d = open(mode);
        // Turns each short name of the data table into one bad text in one widget. A new name in
        // the table needs a branch here, otherwise nothing is made invalid.
        for (const QString& which : invalid) {
            if (which == "silk")
                d->pcb_silk_pen->edit->setText("1001");  // thou
            else if (which == "help")
                d->pcb_help_pen->edit->setText("2000");
            else if (which == "copper")
                d->pcb_copper_pen->edit->setText("1500");
            else if (which == "pad")
                d->pad_entry->width_entry->edit->setText("2000");
            else if (which == "grid0")
                d->grid_size_box->setEditText("0");
            else if (which == "grid-")
                d->grid_size_box->setEditText("-5");
            else if (which == "grid.")
                d->grid_size_box->setEditText(".");
        }
        d->accept();
        // QDialog starts with this result, so it shows that accept() returned without finishing
        // the dialog.
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].title, QString("Warning"));
        QCOMPARE(asked[0].text, reported + " parameter is not valid.");
        // init() emptied the store, so a single key here would mean that something was saved
        // before all entries had been checked.
        QVERIFY(store.allKeys().isEmpty());
        const live_snapshot after = live_snapshot::take();
        QVERIFY(before.values == after.values);
    }

    // What "Ok" writes for the choices of each page.
    void accepted_values()
    {
        // Mode 2: the fourth entry.
        {
            // Each block closes its dialog before the next one opens, but the live style carries
            // over from block to block.
            auto d = open(2);
            d->artistic_grid_box->setCurrentIndex(3);
            d->accept();
            // 12.5 thou at 100 units each, an eighth of the 100 thou of the first entry.
            QCOMPARE(document_style.SCH_artistic_grid, 1250.0);
        }
        // Mode 6: 0.1 mm, held in single precision.
        {
            auto d = open(6);
            // The unit goes first, because switching it replaces the size text with a preset. A
            // size typed earlier would be lost.
            d->grid_unit_box->setCurrentIndex(1);
            d->grid_size_box->setEditText("0.1");
            d->snap_grid_button->setChecked(true);
            d->accept();
            // 0.1f is about 0.1000000015, which QCOMPARE tells apart from the double 0.1. The
            // dialog opened again below must still show "0.1" and not the digits of the single
            // precision value.
            QCOMPARE(document_style.PCB_grid_size, double(0.1f));
            QCOMPARE(document_style.PCB_grid_thou, quint8(0));
            QCOMPARE(document_style.grid_snap_mode, 'G');
            auto again = open(6);
            QCOMPARE(again->grid_size_box->currentText(), QString("0.1"));
            QCOMPARE(again->grid_unit_box->currentText(), QString("mm"));
        }
        // Mode 8: draft mode.
        {
            // Set before the dialog opens, since mode 8 takes its buttons from the live style.
            // Starting from gerber mode makes the change to draft visible.
            document_style.PCB_pad_via_filled = 1;
            auto d = open(8);
            QVERIFY(d->gerber_mode_button->isChecked());
            d->draft_mode_button->setChecked(true);
            d->accept();
            QCOMPARE(document_style.PCB_pad_via_filled, quint8(0));
        }
        // Mode 5: typed pens in thou, the font and the pad.
        {
            auto d = open(5);
            d->pcb_copper_pen->edit->setText("12");
            d->pcb_font->set_height(14);
            d->pcb_font->set_bold(true);
            d->pcb_fill_box->setChecked(true);
            d->accept();
            QCOMPARE(document_style.PCB_pen_width_copper, 1200);
            // The silk pen was not edited and keeps its factory width of 5 thou, so accepting one
            // pen does not disturb the other.
            QCOMPARE(document_style.PCB_pen_width_silk, 500);
            QCOMPARE(int(document_style.PCB_font_height), 14);
            QCOMPARE(document_style.PCB_font_bold, quint8(1));
            QCOMPARE(document_style.PCB_fill_polygon, quint8(1));
        }
    }

    // Mode 0 stores all sixty keys and leaves the live style.
    void mode_0_stores_defaults_only()
    {
        const live_snapshot before = live_snapshot::take();
        auto d = open(0);
        d->pcb_copper_pen->edit->setText("20");
        d->grid_size_box->setEditText("25");
        d->accept();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // The store was empty and only two entries were edited, so a full count means that
        // unchanged values are written too.
        QCOMPARE(store.allKeys().size(), settings_count);
        QCOMPARE(store.value("PCB_pen_width_copper").toInt(), 2000);
        QCOMPARE(store.value("PCB_grid_size").toDouble(), 25.0);
        const live_snapshot after = live_snapshot::take();
        QVERIFY(before.values == after.values);
    }

    // A colour chosen for one row reaches that row alone; a cancelled
    // chooser keeps the swatch.
    void colour_choice_data()
    {
        QTest::addColumn<int>("mode");
        // In both kinds of table, column 0 is the swatch and column 1 the name, and a click on
        // either chooses the colour.
        QTest::addColumn<int>("table");  // 0 workspace, 1 layers
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("settings_row");
        // The settings rows follow the tables in turn: 4 for the SCH workspace from row 0, 10 for
        // the PCB workspace from 4, 3 SCH layers from 14, and the PCB layers from 17. SCH wire is
        // thus 14 + 2 = 16 and PCB CopperTop 17 + 4 = 21.
        QTest::newRow("SCH grid by its name") << 3 << 0 << 2 << 1 << false << 2;
        QTest::newRow("SCH wire by its swatch") << 3 << 1 << 2 << 0 << false << 16;
        QTest::newRow("PCB ratsnest") << 7 << 0 << 7 << 1 << false << 11;
        QTest::newRow("PCB CopperTop cancelled") << 7 << 1 << 4 << 1 << true << 21;
    }
    void colour_choice()
    {
        QFETCH(int, mode);
        QFETCH(int, table);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, cancel);
        QFETCH(int, settings_row);
        const live_snapshot before = live_snapshot::take();
        auto d = open(mode);
        QTableWidget* t = mode == 3 ? (table == 0 ? d->sch_workspace_table : d->sch_layer_table)
                                    : (table == 0 ? d->pcb_workspace_table : d->pcb_layer_table);
        QCOMPARE(t->rowCount(), mode == 3 ? (table == 0 ? 4 : 3) : 10);
        QColor offered;
        // Stands in for the colour chooser. It notes the colour the chooser would open with, and
        // an invalid QColor means that the user cancelled.
        prompt::set_colour_responder([&](const QColor& c) {
            offered = c;
            return cancel ? QColor() : QColor(1, 2, 3);
        });
        d->change_color(t->item(row, column));
        QCOMPARE(offered, before.values[settings_row].value<QColor>());
        // The hover timer must be running once the choice is over, or the highlight would stop
        // following the pointer.
        QVERIFY(d->hover_timer->isActive());
        d->accept();
        const live_snapshot after = live_snapshot::take();
        // After a cancelled choice the first branch is never taken, so the chosen row too must be
        // unchanged.
        for (int r = 0; r < settings_count; ++r) {
            if (r == settings_row && !cancel)
                QCOMPARE(after.values[r].value<QColor>(), QColor(1, 2, 3));
            else
                QVERIFY2(after.values[r] == before.values[r], qPrintable(settings_table[r].key));
        }
    }

    // The name cell under the pointer is highlighted; off the tables the
    // highlight goes.
    void hover_highlight()
    {
        auto d = open(3);
        QWidget* hovered = nullptr;
        QPoint where;
        // The hooks replace the real pointer, so the result does not depend on where the mouse is.
        // They read the two locals at each call, and changing those moves the pointer.
        win_settings::under_mouse = [&](QWidget* w) { return w == hovered; };
        win_settings::pointer_position = [&] { return where; };
        // The table needs its real geometry on screen, because the position of the cell is
        // computed from it below.
        d->show();
        QTableWidget* t = d->sch_layer_table;
        QVERIFY(d->hover_table == nullptr);
        hovered = t;
        where = t->viewport()->mapToGlobal(t->visualItemRect(t->item(1, 1)).center());
        // Called directly in place of waiting for the timer. The position was mapped to global
        // coordinates because the hook stands for QCursor::pos().
        d->timeout();
        QCOMPARE(d->hover_table, t);
        QCOMPARE(d->hover_row, 1);
        QVERIFY(t->item(1, 1)->isSelected());
        // Only the widget under the pointer changes while the position still lies on the cell, so
        // leaving the table is enough to clear the highlight.
        hovered = nullptr;
        d->timeout();
        QVERIFY(d->hover_table == nullptr);
        QVERIFY(!t->item(1, 1)->isSelected());
    }
};

}  // namespace

TARNIX_TEST(tst_settings)
#include "tst_settings.moc"
