// Every dialog can be answered: those that hand values back end with "Ok"
// (accepted) or "Cancel", those that take nothing yet with "Close"; the unit
// converter and the layers dialog have "Ok" alone, the output dialogs end
// with "Cancel".  The glyph and XML editors close through their File menus
// and have no button row.
#include "test_registry.h"

#include "dialogs/dialog_flags.h"
#include "dialogs/win_component_prop.h"
#include "dialogs/win_edit_layers.h"
#include "dialogs/win_object_prop.h"
#include "dialogs/win_options.h"
#include "dialogs/win_page.h"
#include "dialogs/win_settings.h"
#include "model/records.h"
#include "outputs/win_bill_of_materials.h"
#include "outputs/win_drill.h"
#include "outputs/win_gerber.h"
#include "tools/win_char_editor.h"
#include "tools/win_converter.h"
#include "tools/win_xml_editor.h"

#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using dialog_factory = std::function<QDialog*()>;

// Records the property dialogs accept as they stand: a numbered pin and pad
// and a component with an ident.
object_data numbered(quint8 type)
{
    object_data object(type);
    object.number = 1;
    return object;
}
component_data named_component()
{
    component_data component;
    component.name = "R1";
    return component;
}
// The records live at namespace scope because the factories hand out their addresses and run
// later, in the test function; each record has to outlive the dialog built on it.
object_data pin_record = numbered(object_type::pin);
object_data pad_record = numbered(object_type::pad);
component_data component_record = named_component();

}  // namespace

// QTest keeps column values through Qt's metatype system, so the factory type is declared to it
// before the first addColumn uses it. The macro specialises a Qt template and has to stand at
// global scope, which is why the unnamed namespace closes above and reopens below.
Q_DECLARE_METATYPE(dialog_factory)

namespace {

// Qt Test runs a slot once for each row built by the slot of the same name plus "_data", so the
// names of a pair have to change together. As a Q_OBJECT class defined in a .cpp file, it needs
// its moc output included after it, at the end of the file.
class tst_dialog_buttons : public QObject {
    Q_OBJECT

private slots:
    void answered_by_its_buttons_data()
    {
        QTest::addColumn<dialog_factory>("make");
        QTest::addColumn<bool>("takes_values");
        // Captured by value in the lambdas: they run after this function has returned, when a
        // reference to the local would dangle.
        const Qt::WindowFlags f = modal_dialog_flags;
        // The dialog_factory parameter converts each lambda to the exact type of the "make"
        // column. A bare lambda streamed into a row would not match that type, so the other tables
        // wrap theirs in dialog_factory by hand.
        auto row = [](const char* name, dialog_factory make, bool takes) {
            QTest::newRow(name) << make << takes;
        };
        row(
            "pin properties", [f] { return new win_object_prop(nullptr, f, &pin_record); }, true);
        row(
            "pad properties", [f] { return new win_object_prop(nullptr, f, &pad_record); }, true);
        row(
            "component properties",
            [f] { return new win_component_prop(nullptr, f, &component_record, 0); }, true);
        row(
            "page", [f] { return new win_page(nullptr, f); }, true);
        row(
            "options", [f] { return new win_options(nullptr, f); }, true);
        row(
            "settings", [f] { return new win_settings(nullptr, f, 1); }, true);
    }
    void answered_by_its_buttons()
    {
        QFETCH(dialog_factory, make);
        QFETCH(bool, takes_values);
        // The factories pass no parent, so no parent widget deletes the dialog. The unique_ptr
        // also frees it when a failing QCOMPARE returns early.
        const std::unique_ptr<QDialog> dialog(make());
        QStringList texts;
        QMap<QString, QPushButton*> by_text;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            texts << button->text();
            by_text.insert(button->text(), button);
        }
        const QStringList expected =
            takes_values ? QStringList{"Ok", "Cancel"} : QStringList{"Close"};
        // Count and order matter as well as the texts, and findChildren also searches nested
        // widgets, so one extra push button anywhere in the dialog fails the row. A mismatch
        // returns here, which keeps texts.first() below from being called on an empty list.
        QCOMPARE(texts, expected);

        // "Ok" ends exec() accepted, "Cancel" and "Close" rejected.
        QPushButton* first = by_text.value(texts.first());
        // exec() blocks until the dialog ends, so the click is queued beforehand and delivered by
        // the event loop that exec() starts. Without it the test would wait for a user.
        QTimer::singleShot(0, first, &QPushButton::click);
        QCOMPARE(dialog->exec(), takes_values ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (takes_values) {
            // The same dialog object is run a second time, so this also shows that an earlier
            // accepted result does not stick.
            QTimer::singleShot(0, by_text.value("Cancel"), &QPushButton::click);
            QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        }
    }

    // The output dialogs: "Cancel" ends them rejected; their other buttons
    // write files (see the output tests).
    void outputs_end_with_cancel_data()
    {
        QTest::addColumn<dialog_factory>("make");
        QTest::addColumn<QStringList>("expected");
        const Qt::WindowFlags f = modal_dialog_flags;
        QTest::newRow("gerber") << dialog_factory([f] { return new win_gerber(nullptr, f, 0); })
                                << QStringList{"Ok", "Cancel"};
        QTest::newRow("board and drills")
            << dialog_factory([f] { return new win_gerber(nullptr, f, 1); })
            << QStringList{"Ok", "Cancel"};
        QTest::newRow("drill") << dialog_factory([f] { return new win_drill(nullptr, f); })
                               << QStringList{"Ok", "Cancel"};
        QTest::newRow("bill of materials")
            << dialog_factory([f] { return new win_bill_of_materials(nullptr, f); })
            << QStringList{"Save", "Copy to Clipboard", "Cancel"};
    }
    void outputs_end_with_cancel()
    {
        QFETCH(dialog_factory, make);
        QFETCH(QStringList, expected);
        const std::unique_ptr<QDialog> dialog(make());
        QStringList texts;
        QPushButton* cancel = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            texts << button->text();
            if (button->text() == "Cancel")
                cancel = button;
        }
        // Each expected list contains "Cancel", so passing this comparison also means that cancel
        // was found and is not null when the click is queued.
        QCOMPARE(texts, expected);
        QTimer::singleShot(0, cancel, &QPushButton::click);
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    }

    void tools_have_no_cancel_data()
    {
        QTest::addColumn<dialog_factory>("make");
        QTest::addColumn<QStringList>("expected");
        const Qt::WindowFlags f = modal_dialog_flags;
        QTest::newRow("unit converter")
            << dialog_factory([f] { return new win_converter(nullptr, f); }) << QStringList{"Ok"};
        QTest::newRow("layers") << dialog_factory([f] { return new win_edit_layers(nullptr, f); })
                                << QStringList{"Ok"};
        QTest::newRow("glyph editor")
            << dialog_factory([f] { return new win_char_editor(nullptr, f); }) << QStringList{};
        QTest::newRow("XML editor")
            << dialog_factory([f] { return new win_xml_editor(nullptr, f); }) << QStringList{};
    }
    void tools_have_no_cancel()
    {
        QFETCH(dialog_factory, make);
        QFETCH(QStringList, expected);
        const std::unique_ptr<QDialog> dialog(make());
        QStringList texts;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            texts << button->text();
        QCOMPARE(texts, expected);
        // With no push button there is nothing to click and exec() would not return, so for the
        // two editors only the absence of buttons is checked. Otherwise the comparison above has
        // proved that the single button is "Ok".
        if (!texts.isEmpty()) {
            QTimer::singleShot(0, dialog->findChildren<QPushButton*>().first(),
                               &QPushButton::click);
            QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        }
    }
};

}  // namespace

TARNIX_TEST(tst_dialog_buttons)
#include "tst_dialog_buttons.moc"
