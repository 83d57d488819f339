// The component properties dialog over headless documents: the alias and the
// ident with their refusals, the pair tables, the page of a board footprint,
// the table slots with their questions, the footprint chosen with the folder
// button or typed by hand, and Cancel leaving the open symbol as it was.
#include "board_builder.h"
#include "dialog_fixture.h"
#include "file_bytes.h"
#include "test_registry.h"

#include "dialogs/win_add_component.h"
#include "dialogs/win_component_prop.h"
#include "dialogs/win_devices_edit.h"
#include "dialogs/win_ungated_pins_edit.h"
#include "model/documents.h"
#include "fileio/container.h"
#include "fileio/library_preview.h"
#include "fileio/writer.h"
#include "model/program.h"
#include "model/records.h"
#include "model/tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// A placed symbol of the sheet with the ident and pins 1 and 2.
component_data* two_pin_symbol(test_board::board& sheet, const QString& ident)
{
    component_data* c = sheet.footprint(1);
    c->alias = "R";
    c->name = ident;
    c->value = "10k";
    c->pinnumbervisible = 1;
    add_pin(sheet, 0, 1, c);
    add_pin(sheet, 20000, 2, c);
    return c;
}

int row_of(const QTableWidget* table, const QString& first)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0)->text() == first)
            return r;
    }
    return -1;
}

// The file as the writer would save the open symbol now.
QByteArray saved_symbol(const QString& path)
{
    xml_writer writer;
    return writer.write_file(path, file_types::symbol, "1") ? test_files::read_bytes(path)
                                                            : QByteArray();
}

class tst_component_prop : public QObject, protected footprint_library_fixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(make_library({"0805.pff", "SOT-23.pff"}));
        QVERIFY(test_files::write_bytes(library.path() + "/Broken.pff", "no footprint\n"));
    }
    void init() { use_library(); }
    void cleanup()
    {
        restore_library();
        graphic_views.clear();
    }

    // The alias is cut before its first blank, when chosen and on "Ok".
    void alias_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("changed");
        QTest::newRow("chosen entry") << 9 << ""
                                      << "U"
                                      << "" << true;
        QTest::newRow("typed with blanks") << -1 << "  R12 x"
                                           << "R12"
                                           << "" << true;
        QTest::newRow("unchanged") << -1 << "J"
                                   << "J"
                                   << "" << false;
        QTest::newRow("emptied") << -1 << ""
                                 << ""
                                 << "Alias can't be empty" << false;
        QTest::newRow("blanks only") << -1 << "   "
                                     << ""
                                     << "Alias can't be empty" << false;
    }
    void alias()
    {
        QFETCH(int, chosen);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, warning);
        QFETCH(bool, changed);
        test_board::board b(true, file_types::symbol);
        question_recorder q;
        component_data* part = b.view->edited_component;
        part->alias = "J";
        win_component_prop d(nullptr, Qt::Dialog, part, 1);
        QCOMPARE(d.alias_box->count(), 13);
        QCOMPARE(d.alias_box->currentText(), QString("J"));
        if (chosen >= 0) {
            d.alias_box->setCurrentIndex(chosen);
            QCOMPARE(d.alias_box->currentText(), shown);
        } else {
            d.alias_box->setEditText(typed);
        }
        QCOMPARE(press_ok(&d), int(warning.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(q.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
        if (warning.isEmpty()) {
            QCOMPARE(d.alias, shown);
            QCOMPARE(d.is_changed(), changed);
        }
    }

    // The part of a footprint file offers its alias alone; that of a symbol
    // file also the pin display, its devices and its ungated pins.
    void library_part_forms_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("tabs");
        QTest::newRow("footprint file") << int(file_types::footprint) << 1;
        QTest::newRow("symbol file") << int(file_types::symbol) << 2;
    }
    void library_part_forms()
    {
        QFETCH(int, type);
        QFETCH(int, tabs);
        const bool symbol = type == file_types::symbol;
        test_board::board b(symbol, type);
        win_component_prop d(nullptr, Qt::Dialog, b.view->edited_component, 1);
        QCOMPARE(d.tabs->count(), tabs);
        QVERIFY(d.alias_box != nullptr && d.ident_edit == nullptr && d.value_edit == nullptr);
        QCOMPARE(d.pin_numbers_box != nullptr, symbol);
        QCOMPARE(d.devices_table != nullptr, symbol);
        QCOMPARE(d.ungated_table != nullptr, symbol);
        QVERIFY(d.footprint_edit == nullptr);
    }

    // An ident no component of any view has, the component's own or its
    // counterpart's; any other is refused.
    void ident_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("warning");
        QTest::newRow("own") << "R1"
                             << "";
        QTest::newRow("counterpart's") << "R9"
                                       << "";
        QTest::newRow("free") << "R2"
                              << "";
        QTest::newRow("one blank") << " "
                                   << "";
        QTest::newRow("empty") << ""
                               << "Name can't be empty";
        QTest::newRow("other symbol's") << "C1"
                                        << "Duplicated Ident. Change it.";
        QTest::newRow("other footprint's") << "Q1"
                                           << "Duplicated Ident. Change it.";
        QTest::newRow("case differs") << "c1"
                                      << "";
    }
    void ident()
    {
        QFETCH(QString, typed);
        QFETCH(QString, warning);
        test_board::board pcb(false);
        component_data* counterpart = pcb.footprint(1);
        counterpart->name = "R9";
        pcb.footprint(2)->name = "Q1";
        test_board::board sheet(true);
        component_data* edited = two_pin_symbol(sheet, "R1");
        counterpart->counterpart = edited;
        sheet.footprint(3)->name = "C1";
        graphic_views = {sheet.view.get(), pcb.view.get()};
        question_recorder q;
        win_component_prop d(nullptr, Qt::Dialog, edited, 0);
        d.ident_edit->setText(typed);
        d.value_edit->setText("4k7");
        QCOMPARE(press_ok(&d), int(warning.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(q.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
        if (!warning.isEmpty())
            return;
        QCOMPARE(d.name, typed);
        QCOMPARE(d.value, QString("4k7"));
        QCOMPARE(d.alias, QString("R"));
        QVERIFY(d.is_changed());
    }

    // The tables are sorted by their first column as text; the pair text
    // drops empty parts and a part without partner, and "Ok" writes back
    // exactly the rows.
    void pair_tables_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("sorted as text")
            << "9;A;10;B;2;C" << QStringList{"10=B", "2=C", "9=A"} << "10=B;2=C;9=A";
        QTest::newRow("empty parts")
            << "1;VCC;;2;GND;" << QStringList{"1=VCC", "2=GND"} << "1;VCC;2;GND";
        QTest::newRow("part without partner") << "1;VCC;2" << QStringList{"1=VCC"} << "1;VCC";
        QTest::newRow("nothing") << "" << QStringList{} << "";
    }
    void pair_tables()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, shown);
        QFETCH(QString, written);
        written.replace('=', ';');
        test_board::board b(true, file_types::symbol);
        question_recorder q;
        component_data* part = b.view->edited_component;
        part->alias = "U";
        part->ungatedpins = stored;
        part->devices = stored;
        win_component_prop d(nullptr, Qt::Dialog, part, 1);
        QCOMPARE(rows(d.ungated_table), shown);
        QCOMPARE(rows(d.devices_table), shown);
        QCOMPARE(press_ok(&d), int(QDialog::Accepted));
        QCOMPARE(d.ungatedpins, written);
        QCOMPARE(d.devices, written);
        QCOMPARE(d.is_changed(), written != stored);
    }

    // A footprint carried over from a sheet has its whole page disabled; one
    // without a stamp can be renamed, and the fields a board does not show
    // stay the footprint's own.
    void board_footprint_data()
    {
        QTest::addColumn<int>("idstamp");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("from a sheet") << 5 << false;
        QTest::newRow("drawn on the board") << -1 << true;
        QTest::newRow("no stamp") << 0 << true;
    }
    void board_footprint()
    {
        QFETCH(int, idstamp);
        QFETCH(bool, enabled);
        test_board::board pcb(false);
        component_data* f = pcb.footprint(idstamp);
        f->footprintlink = "0805.pff";
        f->ungatedpins = "3;GND";
        graphic_views = {pcb.view.get()};
        question_recorder q;
        win_component_prop d(nullptr, Qt::Dialog, f, 0);
        QCOMPARE(d.general_page->isEnabled(), enabled);
        QCOMPARE(d.tabs->count(), 1);
        QVERIFY(d.footprint_edit == nullptr && d.ungated_table == nullptr);
        if (enabled)
            d.ident_edit->setText("U77");
        QCOMPARE(press_ok(&d), int(QDialog::Accepted));
        QCOMPARE(d.is_changed(), enabled);
        QCOMPARE(d.footprintlink, QString("0805.pff"));
        QCOMPARE(d.ungatedpins, QString("3;GND"));
    }

    // A sheet's component without a stamp cannot be changed: "Ok" cancels.
    void unstamped_symbol_cancels()
    {
        test_board::board sheet(true);
        component_data* c = two_pin_symbol(sheet, "R1");
        c->idstamp = -1;
        question_recorder q;
        win_component_prop d(nullptr, Qt::Dialog, c, 0);
        d.ident_edit->setText("");
        QCOMPARE(press_ok(&d), int(QDialog::Rejected));
        QCOMPARE(q.texts(), QStringList());
        QCOMPARE(d.name, QString("R1"));
    }

    // Ungated pins stay while a device names a footprint; removals are
    // asked, and "&No" keeps the row.
    void ungated_rows_data()
    {
        QTest::addColumn<QString>("devices");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("left");
        const QString keep = "Please remove footprint devices.\nIf you add new ungated pins then "
                             "the pad numbers will be incompatible.";
        const QString ask = "Do you want to remove pin=3 net=GND ?";
        QTest::newRow("device with footprint")
            << "R_0805;0805.pff" << 0 << QStringList{keep, keep} << QStringList{"3=GND"};
        QTest::newRow("yes") << "" << 0 << QStringList{ask} << QStringList{"4=VCC"};
        QTest::newRow("no") << "" << 1 << QStringList{ask} << QStringList{"3=GND", "4=VCC"};
    }
    void ungated_rows()
    {
        QFETCH(QString, devices);
        QFETCH(int, answer);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, left);
        test_board::board b(true, file_types::symbol);
        question_recorder q;
        q.answer = answer;
        component_data* part = b.view->edited_component;
        part->ungatedpins = "3;GND";
        part->devices = devices;
        win_component_prop d(nullptr, Qt::Dialog, part, 1);
        q.on_dialog = [](QDialog* dialog) {
            auto* editor = qobject_cast<win_ungated_pins_edit*>(dialog);
            editor->pin_edit->setText("4");
            editor->net_edit->setText("VCC");
            return press_ok(editor);
        };
        d.ungated_pins_add();
        d.ungated_table->setCurrentCell(row_of(d.ungated_table, "3"), 0);
        d.ungated_pins_remove();
        QCOMPARE(q.texts(), questions);
        if (devices.isEmpty()) {
            QCOMPARE(q.asked[0].title, QString("Tarnix"));
            QCOMPARE(q.asked[0].buttons, (QStringList{"&Yes", "&No"}));
        }
        QCOMPARE(rows(d.ungated_table), left);
    }

    // In a project only the net of an ungated pin can change.
    void ungated_pins_in_a_project()
    {
        test_board::board sheet(true);
        component_data* c = two_pin_symbol(sheet, "R1");
        c->ungatedpins = "3;GND";
        sheet.view->selected_components = {c};
        graphic_views = {sheet.view.get()};
        question_recorder q;
        win_component_prop d(nullptr, Qt::Dialog, c, 0);
        QVERIFY(!d.ungated_add_button->isEnabled());
        QVERIFY(!d.ungated_remove_button->isEnabled());
        bool pin_enabled = true;
        q.on_dialog = [&](QDialog* dialog) {
            auto* editor = qobject_cast<win_ungated_pins_edit*>(dialog);
            pin_enabled = editor->pin_edit->isEnabled();
            editor->net_edit->setText("AGND");
            return press_ok(editor);
        };
        d.ungated_table->setCurrentCell(0, 0);
        d.ungated_pins_edit();
        QVERIFY(!pin_enabled);
        QCOMPARE(q.texts(), QStringList());
        QCOMPARE(press_ok(&d), int(QDialog::Accepted));
        QCOMPARE(d.ungatedpins, QString("3;AGND"));
        QVERIFY(d.is_changed());
    }

    // The folder button takes a footprint whose pads fit the symbol; one
    // that does not fit, or a file that cannot be read, keeps the old link
    // and says why.
    void browse_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("warning");
        QTest::newRow("fits") << "0805.pff"
                              << "0805.pff"
                              << "";
        QTest::newRow("one pad too many") << "SOT-23.pff"
                                          << "old.pff"
                                          << "Wrong footprint: pad numbers incompatible.";
        QTest::newRow("unreadable") << "Broken.pff"
                                    << "old.pff"
                                    << "is not an Tarnix file";
        QTest::newRow("cancelled") << ""
                                   << "old.pff"
                                   << "";
    }
    void browse()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, link);
        QFETCH(QString, warning);
        test_board::board sheet(true);
        component_data* c = two_pin_symbol(sheet, "R1");
        c->footprintlink = "old.pff";
        graphic_views = {sheet.view.get()};
        question_recorder q;
        win_component_prop d(nullptr, Qt::Dialog, c, 0);
        q.on_dialog = [&](QDialog* dialog) { return choose_in_browser(dialog, chosen); };
        q.asked.clear();
        d.browse();
        QCOMPARE(d.footprint_edit->text(), link);
        // The old link names no file: the browser says so first.
        QStringList texts = q.texts();
        QCOMPARE(texts.value(0), QString("old.pff\nnot found in PCB footprints directory."));
        texts.removeFirst();
        if (warning.isEmpty())
            QCOMPARE(texts, QStringList());
        // An unreadable file is reported by the reader, in the browser's
        // preview and again at the load that would test it.
        QVERIFY2(texts.filter(warning).size() == texts.size(), qPrintable(texts.join('|')));
        QCOMPARE(texts.isEmpty(), warning.isEmpty());
    }

    // A footprint path typed by hand (the link of a placed symbol, the
    // footprint of a device) is stored cleaned and without the pad test;
    // one that leaves the footprint library is refused.
    void typed_link_data()
    {
        QTest::addColumn<bool>("device");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const struct {
            const char* name;
            QString typed;
            QString stored;
        } cases[] = {
            {"no pad test", "SOT-23.pff", "SOT-23.pff"},
            {"cleaned", "sub/./../0805.pff", "0805.pff"},
            {"empty", "", ""},
            {"climbs out", "../secret.pff", QString()},
            {"climbs out inside", "sub/../../secret.pff", QString()},
            {"absolute", "/etc/passwd", QString()},
            {"backslashes", "..\\secret.pff", QString()},
            {"drive letter", "C:/x.pff", QString()},
        };
        for (bool device : {false, true}) {
            for (const auto& c : cases)
                QTest::addRow("%s, %s", device ? "device" : "symbol", c.name)
                    << device << c.typed << c.stored;
        }
    }
    void typed_link()
    {
        QFETCH(bool, device);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        test_board::board sheet(true, device ? file_types::symbol : file_types::project);
        component_data* c = two_pin_symbol(sheet, "R1");
        graphic_views = {sheet.view.get()};
        question_recorder q;
        win_component_prop d(nullptr, Qt::Dialog, c, 0);
        win_devices_edit editor(nullptr, Qt::Dialog, 0, "R_0805", typed);
        if (!device)
            d.footprint_edit->setText(typed);
        QDialog* pressed = device ? static_cast<QDialog*>(&editor) : &d;
        const bool refused = stored.isNull();
        QCOMPARE(press_ok(pressed), int(refused ? QDialog::Rejected : QDialog::Accepted));
        if (refused) {
            QCOMPARE(q.texts(),
                     QStringList{
                         QString("The footprint %1 is not in the footprint library.").arg(typed)});
            return;
        }
        QCOMPARE(q.texts(), QStringList());
        QCOMPARE(device ? editor.footprint_edit->text() : d.footprintlink, stored);
    }

    // Cancel after the ungated pins were edited and the devices editor was
    // opened leaves the open symbol exactly as it was; the footprint test
    // of that editor still saw the table's ungated pins.
    void cancel_leaves_the_symbol()
    {
        test_board::board b(true, file_types::symbol);
        question_recorder q;
        component_data* part = b.view->edited_component;
        part->alias = "U";
        part->name = "U?";
        add_pin(b, 0, 1);
        add_pin(b, 20000, 2);
        QTemporaryDir out;
        const QByteArray before = saved_symbol(out.path() + "/before.ssf");
        QVERIFY(!before.isEmpty());
        const QList<object_data*> members = part->objects;

        win_component_prop d(nullptr, Qt::Dialog, part, 1);
        q.on_dialog = [](QDialog* dialog) {
            auto* editor = qobject_cast<win_ungated_pins_edit*>(dialog);
            editor->pin_edit->setText("3");
            editor->net_edit->setText("GND");
            return press_ok(editor);
        };
        d.ungated_pins_add();
        QString tested_ungated;
        int tested_members = -1;
        q.on_dialog = [&](QDialog* dialog) {
            auto* editor = qobject_cast<win_devices_edit*>(dialog);
            tested_ungated = editor->symbol->ungatedpins;
            tested_members = int(editor->symbol->objects.size());
            return 0;
        };
        d.devices_add();
        QCOMPARE(tested_ungated, QString("3;GND"));
        QCOMPARE(tested_members, 2);
        d.reject();

        QCOMPARE(part->objects, members);
        QCOMPARE(part->ungatedpins, QString());
        QCOMPARE(saved_symbol(out.path() + "/after.ssf"), before);
        QCOMPARE(b.view->undo_stack.count(), 0);
    }
};

}  // namespace

TARNIX_TEST(tst_component_prop)
#include "tst_component_prop.moc"
