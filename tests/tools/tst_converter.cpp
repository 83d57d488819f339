// The length-unit converter as the user types into it.
#include "test_registry.h"

#include "dialogs/dialog_flags.h"
#include "model/tables.h"
#include "tools/win_converter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

namespace {

using shown_values = QMap<QString, QString>;

// Unit name -> the text of its value label.
shown_values shown(const win_converter& dialog)
{
    shown_values values;
    // The two label arrays run in parallel, so index i names a unit in one and shows its value in
    // the other. The map sorts by name and loses the order on screen, which is why
    // labels_in_groups reads the labels directly.
    for (int i = 0; i < converter_unit_count; ++i)
        values.insert(dialog.unit_labels[i]->text(), dialog.value_labels[i]->text());
    return values;
}

// Replaces the field's text by typing, as the user does (a validator may
// refuse some of the keys).
void type_text(QLineEdit* field, const QString& text)
{
    // The selection and the Backspace clear whatever stands there, such as the "1" a new dialog
    // opens on. With an empty text no key follows, so the field is left empty.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Picks a unit by its visible name. A failed QVERIFY here returns only from this helper, so the
// calling test runs on with the old unit, though it is already marked as failed.
void choose_unit(QComboBox* combo, const QString& name)
{
    const int index = combo->findText(name);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit combo->activated(index);
}

// The default locale and current_unit outlive a dialog, so init and cleanup reset them around each
// test and data row.
class tst_converter : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        current_unit = 0;
    }

    void labels_in_groups()
    {
        win_converter dialog(nullptr, modal_dialog_flags);
        QStringList names;
        // The labels stand in two groups, metric then imperial, each sorted by name. The combo box
        // below holds the same nine names in one sorted list, so "feet" comes before "metre"
        // there.
        for (QLabel* label : dialog.unit_labels)
            names << label->text();
        QCOMPARE(names, (QStringList{"cm", "dm", "metre", "micron", "mm", "feet", "inch", "thou",
                                     "yards"}));
        QStringList units;
        for (int i = 0; i < dialog.unit_combo->count(); ++i)
            units << dialog.unit_combo->itemText(i);
        QCOMPARE(units, (QStringList{"cm", "dm", "feet", "inch", "metre", "micron", "mm", "thou",
                                     "yards"}));
    }

    // The dialog opens on "1" in the program's display unit.
    void opens_in_display_unit_data()
    {
        QTest::addColumn<int>("display_unit");
        QTest::addColumn<QString>("combo");
        // The rows come from unit_table itself, so an added unit is tested without a change here.
        // Its name must also be the text of a combo box entry and of a label.
        for (int unit = 0; unit < unit_count; ++unit)
            QTest::newRow(qPrintable(unit_table[unit].name)) << unit << unit_table[unit].name;
    }
    void opens_in_display_unit()
    {
        QFETCH(int, display_unit);
        QFETCH(QString, combo);
        // Must come before the dialog is built, because the test looks at the state the dialog
        // opens in.
        current_unit = display_unit;
        win_converter dialog(nullptr, modal_dialog_flags);
        QCOMPARE(dialog.value_field->text(), QString("1"));
        QCOMPARE(dialog.unit_combo->currentText(), combo);
        QCOMPARE(shown(dialog).value(combo), QString("1"));
    }

    void conversion_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("field");
        // Only the units listed in a row are compared, so a row may name just a few.
        QTest::addColumn<shown_values>("expected");
        const shown_values zero = {{"cm", "0"},     {"dm", "0"},   {"metre", "0"},
                                   {"micron", "0"}, {"mm", "0"},   {"feet", "0"},
                                   {"inch", "0"},   {"thou", "0"}, {"yards", "0"}};
        // Values show six significant digits: 1 / 25.4 = 0.03937007... reads "0.0393701".
        const shown_values one_mm = {
            {"cm", "0.1"},         {"dm", "0.01"},      {"metre", "0.001"},
            {"micron", "1000"},    {"mm", "1"},         {"feet", "0.00328084"},
            {"inch", "0.0393701"}, {"thou", "39.3701"}, {"yards", "0.00109361"}};
        QTest::newRow("1 mm") << "C"
                              << "1"
                              << "mm"
                              << "1" << one_mm;
        QTest::newRow("1 inch") << "C"
                                << "1"
                                << "inch"
                                << "1" << shown_values{{"cm", "2.54"},        {"dm", "0.254"},
                                                       {"metre", "0.0254"},   {"micron", "25400"},
                                                       {"mm", "25.4"},        {"feet", "0.0833333"},
                                                       {"inch", "1"},         {"thou", "1000"},
                                                       {"yards", "0.0277778"}};
        QTest::newRow("empty") << "C"
                               << ""
                               << "inch"
                               << "" << zero;
        // The field accepts a point on its own, as the start of a number, and the values read 0
        // until a digit follows.
        QTest::newRow("lone point") << "C"
                                    << "."
                                    << "mm"
                                    << "." << zero;
        QTest::newRow("letters refused") << "C"
                                         << "1a"
                                         << "mm"
                                         << "1" << one_mm;
        QTest::newRow("fraction")
            << "C"
            << "0.5"
            << "cm"
            << "0.5"
            << shown_values{{"cm", "0.5"},       {"dm", "0.05"},     {"metre", "0.005"},
                            {"micron", "5000"},  {"mm", "5"},        {"feet", "0.0164042"},
                            {"inch", "0.19685"}, {"thou", "196.85"}, {"yards", "0.00546807"}};
        // 9999999999 m is 9.999999999e15 micron, which rounds at six digits to "1e+16", while the
        // field keeps all ten digits.
        shown_values huge = shown_values{{"micron", "1e+16"}, {"metre", "1e+10"}, {"mm", "1e+13"}};
        QTest::newRow("ten nines in metres") << "C"
                                             << "9999999999"
                                             << "metre"
                                             << "9999999999" << huge;
        // Only the input follows the locale: "1,5" is read as 1.5, yet the labels still show "1.5"
        // with a point.
        QTest::newRow("comma where it is the decimal point")
            << "de_DE"
            << "1,5"
            << "mm"
            << "1,5" << shown_values{{"micron", "1500"}, {"mm", "1.5"}, {"cm", "0.15"}};
        QTest::newRow("comma where it is not")
            << "C"
            << "1,5"
            << "mm"
            << "1,5" << shown_values{{"micron", "0"}, {"mm", "0"}};
        // The point is not taken as a German thousands separator: 2.5 mm gives 2500 micron, where
        // 25 mm would give 25000.
        QTest::newRow("point where the comma is the decimal point")
            << "de_DE"
            << "2.5"
            << "mm"
            << "2.5" << shown_values{{"micron", "2500"}};
    }
    void conversion()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, unit);
        QFETCH(QString, field);
        QFETCH(shown_values, expected);
        // Set before the dialog exists, so that anything in it that takes the default locale on
        // construction gets this one. The cleanup puts the C locale back.
        QLocale::setDefault(QLocale(locale));
        win_converter dialog(nullptr, modal_dialog_flags);
        choose_unit(dialog.unit_combo, unit);
        type_text(dialog.value_field, typed);
        QCOMPARE(dialog.value_field->text(), field);
        const shown_values values = shown(dialog);
        // A unit without a label yields a null string here, which fails against the expected
        // number.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(values.value(it.key()), it.value());
    }

    // A new unit keeps the typed number and reads it in that unit.
    void unit_change_reinterprets()
    {
        // With current_unit at 0 the dialog opens in mm, so 3 stands for 3000 micron.
        win_converter dialog(nullptr, modal_dialog_flags);
        type_text(dialog.value_field, "3");
        QCOMPARE(shown(dialog).value("micron"), QString("3000"));
        // One thou is 25.4 micron, so the same 3 now gives 76.2.
        choose_unit(dialog.unit_combo, "thou");
        QCOMPARE(dialog.value_field->text(), QString("3"));
        QCOMPARE(shown(dialog).value("thou"), QString("3"));
        QCOMPARE(shown(dialog).value("micron"), QString("76.2"));
    }
};

}  // namespace

// The class is declared in this source file, in an unnamed namespace, so its generated moc code
// has to be included below in the same translation unit.
TARNIX_TEST(tst_converter)
#include "tst_converter.moc"
