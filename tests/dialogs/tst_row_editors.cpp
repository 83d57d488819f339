// The editors of one ungated pin and of one device: what can be typed, the
// refusals of the pin editor (the symbol's pins and the table's other rows),
// and the footprint chosen for a device (a typed one: tst_component_prop).
#include "board_builder.h"
#include "dialog_fixture.h"
#include "test_registry.h"

#include "dialogs/win_add_component.h"
#include "dialogs/win_component_prop.h"
#include "dialogs/win_devices_edit.h"
#include "dialogs/win_ungated_pins_edit.h"
#include "fileio/library_preview.h"
#include "model/program.h"
#include "model/records.h"
#include "model/tables.h"

#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Each test builds its own board and dialog, then drives the dialog through its fields and slots.
// Where the code under test opens a second dialog, the question_recorder's on_dialog handler fills
// it in and answers it, and the recorder's texts() gives the messages to compare. The footprint
// library comes from the fixture.
class tst_row_editors : public QObject, protected footprint_library_fixture {
    Q_OBJECT

private slots:
    // The two footprints are the ones device_footprint() picks from. They are made once, while
    // init() and cleanup() switch the library in and out around each data row.
    void initTestCase() { QVERIFY(make_library({"0805.pff", "SOT-23.pff"})); }
    void init() { use_library(); }
    void cleanup() { restore_library(); }

    // What the keyboard can put into the fields: pin numbers 1 to 9999
    // without a leading zero, and no ";" in a net, device or footprint.
    void typing_data()
    {
        // The number is an index into the edits array of typing(), so the two have to keep the
        // same order.
        QTest::addColumn<int>("field");  // 0 pin, 1 net, 2 device, 3 footprint
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("pin 0") << 0 << "0"
                               << "";
        // Refused keys are dropped one by one and the rest still count: the leading 0 goes, then 1
        // and 2 are taken.
        QTest::newRow("pin 012") << 0 << "012"
                                 << "12";
        // The first four keys give 1000, and the fifth would pass 9999, so it has no effect.
        QTest::newRow("pin 10000") << 0 << "10000"
                                   << "1000";
        QTest::newRow("pin 9999") << 0 << "9999"
                                  << "9999";
        QTest::newRow("pin letters") << 0 << "x1"
                                     << "1";
        QTest::newRow("net blanks kept") << 1 << " VCC "
                                         << " VCC ";
        // A semicolon separates the fields of a stored pin list such as "3;GND;4;AGND", so one
        // inside a net would shift the pairs after it.
        QTest::newRow("net semicolon") << 1 << "V;CC"
                                       << "VCC";
        QTest::newRow("device semicolon") << 2 << ";R;0805"
                                          << "R0805";
        QTest::newRow("footprint semicolon") << 3 << "a;b.pff"
                                             << "ab.pff";
    }
    void typing()
    {
        QFETCH(int, field);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        test_board::board b(true, file_types::symbol);
        win_ungated_pins_edit pins(nullptr, Qt::Dialog, -1, QString(), QString());
        win_devices_edit devices(nullptr, Qt::Dialog, -1, QString(), QString());
        QLineEdit* edits[] = {pins.pin_edit, pins.net_edit, devices.device_edit,
                              devices.footprint_edit};
        // The keys go in one at a time, as from the keyboard. QLineEdit::setText() would not do
        // here, because it bypasses a validator.
        QTest::keyClicks(edits[field], keys);
        QCOMPARE(edits[field]->text(), shown);
    }

    // An ungated pin needs a number, a net that is not blank, and a number
    // that neither a pin of the symbol nor another ungated row has.
    void ungated_pin_accept_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("warning");
        QTest::newRow("new pin") << "5"
                                 << " VCC "
                                 << "";
        // The row being edited already holds pin 3. It has to be left out of the duplicate check,
        // or an unchanged row could not be confirmed.
        QTest::newRow("own row kept") << "3"
                                      << "GND"
                                      << "";
        QTest::newRow("empty pin") << ""
                                   << "VCC"
                                   << "Invalid Pin. Change it.";
        QTest::newRow("net of blanks") << "5"
                                       << "   "
                                       << "Invalid Net. Change it.";
        QTest::newRow("empty net") << "5"
                                   << ""
                                   << "Invalid Net. Change it.";
        // Pin 2 is drawn on the symbol, while the 4 of the next row stands only in the ungated
        // list. Both sources lead to the same message.
        QTest::newRow("symbol's pin") << "2"
                                      << "VCC"
                                      << "Duplicated Pin. Change it.";
        QTest::newRow("other ungated row") << "4"
                                           << "VCC"
                                           << "Duplicated Pin. Change it.";
    }
    void ungated_pin_accept()
    {
        QFETCH(QString, pin);
        QFETCH(QString, net);
        QFETCH(QString, warning);
        test_board::board b(true, file_types::symbol);
        add_pin(b, 0, 1);
        add_pin(b, 20000, 2);
        component_data* part = b.view->edited_component;
        // Pairs of number and net. They must be in place before the dialog is built, as its table
        // is expected to start with the rows 3=GND and 4=AGND.
        part->ungatedpins = "3;GND;4;AGND";
        question_recorder q;
        win_component_prop d(nullptr, Qt::Dialog, part, 1);
        // The handler has to be set before ungated_pins_edit(), which opens the editor and runs
        // it. It uses setText(), so texts such as an empty pin reach the checks behind "Ok"
        // without passing the typing rules first.
        q.on_dialog = [&](QDialog* dialog) {
            auto* editor = qobject_cast<win_ungated_pins_edit*>(dialog);
            editor->pin_edit->setText(pin);
            editor->net_edit->setText(net);
            return press_ok(editor);
        };
        // The current row decides which entry is edited, and its own number is then the one that
        // may stay.
        d.ungated_table->setCurrentCell(0, 0);  // pin 3
        d.ungated_pins_edit();
        // An accepted entry must raise no message at all, hence the empty list.
        QCOMPARE(q.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
        if (!warning.isEmpty()) {
            QCOMPARE(q.asked[0].title, QString("Tarnix"));
            QCOMPARE(rows(d.ungated_table), (QStringList{"3=GND", "4=AGND"}));
            return;
        }
        // The net reaches the table as typed, blanks and all.
        QStringList expected{pin + "=" + net, "4=AGND"};
        // The rows are compared in text order, so an edited row can change place: pin 5 in place
        // of 3 is expected after "4=AGND".
        expected.sort();
        QCOMPARE(rows(d.ungated_table), expected);
    }

    // In a project the pins looked at are the members of the component
    // whose dialog is open, not every pin of the sheet.
    void pin_is_free_in_a_project()
    {
        test_board::board sheet(true);
        component_data* c = sheet.footprint(1);
        add_pin(sheet, 0, 1, c);
        add_pin(sheet, 20000, 7);  // a pin of another symbol
        // The selection names the component whose members count. Pin 1 was added to c and is
        // taken, while pin 7 was added without a component and stays free.
        sheet.view->selected_components = {c};
        win_ungated_pins_edit editor(nullptr, Qt::Dialog, -1, QString(), QString());
        // Holds the numbers of the other table rows as text. 5 is refused through this list alone,
        // since no pin on the sheet has that number, and 6 is free because it is in neither place.
        editor.other_rows = QStringList{"5"};
        QVERIFY(!editor.pin_is_free(1));
        QVERIFY(editor.pin_is_free(7));
        QVERIFY(!editor.pin_is_free(5));
        QVERIFY(editor.pin_is_free(6));
    }

    // The device's footprint must fit the symbol as the dialog shows it,
    // ungated pins added in the same dialog included.
    void device_footprint_data()
    {
        // The columns are the ungated pin added first (empty for none), the file picked in the
        // browser, the text the footprint field then shows, and the expected message.
        QTest::addColumn<QString>("ungated");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("warning");
        QTest::newRow("fits") << ""
                              << "0805.pff"
                              << "0805.pff"
                              << "";
        // The symbol has pins 1 and 2, which suits 0805 but not SOT-23. A refused choice leaves
        // the field empty.
        QTest::newRow("one pad too many") << ""
                                          << "SOT-23.pff"
                                          << ""
                                          << "Wrong footprint: pad numbers incompatible.";
        QTest::newRow("new ungated pin counts") << "3"
                                                << "SOT-23.pff"
                                                << "SOT-23.pff"
                                                << "";
        // With pin 3 added the verdicts swap: three numbers fit SOT-23, and 0805 is now refused
        // for having too few pads. The check therefore works in both directions.
        QTest::newRow("new ungated pin too many") << "3"
                                                  << "0805.pff"
                                                  << ""
                                                  << "Wrong footprint: pad numbers incompatible.";
    }
    void device_footprint()
    {
        QFETCH(QString, ungated);
        QFETCH(QString, chosen);
        QFETCH(QString, field);
        QFETCH(QString, warning);
        test_board::board b(true, file_types::symbol);
        add_pin(b, 0, 1);
        add_pin(b, 20000, 2);
        component_data* part = b.view->edited_component;
        question_recorder q;
        win_component_prop d(nullptr, Qt::Dialog, part, 1);
        if (!ungated.isEmpty()) {
            // This handler serves the pin editor only and is replaced below, before the device
            // editor opens.
            q.on_dialog = [&](QDialog* dialog) {
                auto* editor = qobject_cast<win_ungated_pins_edit*>(dialog);
                editor->pin_edit->setText(ungated);
                editor->net_edit->setText("GND");
                return press_ok(editor);
            };
            // The dialog d is not accepted in this test, so the new pin has to be counted from
            // what the dialog holds at that moment.
            d.ungated_pins_add();
        }
        QString shown;
        // The handler is entered twice, one call inside the other. The first call gets the device
        // editor and calls change_footprint(), which opens the browser. That dialog fails the cast
        // and is answered by choose_in_browser().
        q.on_dialog = [&](QDialog* dialog) {
            auto* editor = qobject_cast<win_devices_edit*>(dialog);
            if (editor == nullptr)
                return choose_in_browser(dialog, chosen);
            editor->change_footprint();
            // Read here, while the editor is sure to exist. The 0 returned afterwards is
            // QDialog::Rejected, so no device needs to be added for the check.
            shown = editor->footprint_edit->text();
            return 0;
        };
        d.devices_add();
        QCOMPARE(shown, field);
        QCOMPARE(q.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    }
};

}  // namespace

// The .moc file is included after this line because a class with Q_OBJECT that is defined in a
// .cpp file needs its generated code in the same file.
TARNIX_TEST(tst_row_editors)
#include "tst_row_editors.moc"
