// The length entry of the dialogs: what it holds after being given a value,
// after the user types, and what the owner's check says.
#include "test_registry.h"

#include "dialogs/layout_length.h"
#include "model/prompt.h"
#include "model/tables.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

const QColor red(255, 0, 0);

bool shown_red(const layout_length& entry)
{
    return entry.edit->palette().color(QPalette::Active, QPalette::Text) == red;
}

class tst_layout_length : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        current_unit = 0;
        prompt::set_responder({});
    }

    // A value set (and shown in any unit) is handed back unchanged until the
    // user edits the text, although the shown digits round it.
    void set_value_survives_display_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("later_unit");
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("valid");
        QTest::newRow("factory copper pen in mm") << 0 << 0 << 1500 << 1500 << true;
        QTest::newRow("500 in mm") << 0 << 0 << 500 << 500 << true;
        QTest::newRow("mm, rounded by the digits") << 0 << 0 << 12345 << 12345 << true;
        QTest::newRow("mm, negative") << 0 << 0 << -9999 << -9999 << true;
        QTest::newRow("inch") << 1 << 1 << 12345 << 12345 << true;
        QTest::newRow("micron") << 5 << 5 << 12345 << 12345 << true;
        QTest::newRow("inch, then shown in mm") << 1 << 0 << 1500 << 1500 << true;
        QTest::newRow("mm, then shown in thou") << 0 << 2 << 12345 << 12345 << true;
        QTest::newRow("above the range") << 0 << 0 << 200000 << 100000 << false;
        QTest::newRow("below the range") << 0 << 0 << -200000 << -100000 << false;
    }
    void set_value_survives_display()
    {
        QFETCH(int, unit);
        QFETCH(int, later_unit);
        QFETCH(int, given);
        QFETCH(int, held);
        QFETCH(bool, valid);
        current_unit = unit;
        layout_length entry(QString(), 0, -100000, 100000, false);
        entry.set_value(given);
        if (later_unit != unit)
            entry.set_unit(later_unit);
        QCOMPARE(entry.value, held);
        QCOMPARE(entry.valid, valid);
        QCOMPARE(shown_red(entry), !valid);
        QCOMPARE(entry.unit_label->text(), unit_table[later_unit].name);
    }

    // The constructor's value is handed back as given too.
    void constructor_value_survives()
    {
        layout_length entry(QString("Pen"), 1500, 0, 100000, false);
        QCOMPARE(entry.edit->text(), QString("0.381"));
        QCOMPARE(entry.value, 1500);
        QVERIFY(entry.valid);
        QVERIFY(entry.caption != nullptr);
        QCOMPARE(entry.caption->text(), QString("Pen"));
    }

    // Text given to the line edit (as the user types it) is read in the
    // entry's unit, to the nearest internal unit.
    void typed_text_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("red");
        QTest::newRow("0.5 mm") << 0 << 0 << "0.5" << 1968 << true << false;
        QTest::newRow("decimal comma") << 0 << 0 << "0,5" << 1968 << true << false;
        QTest::newRow("0.381 mm rounds to 1500") << 0 << 0 << "0.381" << 1500 << true << false;
        QTest::newRow("whole mm") << 0 << 0 << "1" << 3937 << true << false;
        QTest::newRow("0.7 inch") << 1 << 0 << "0.7" << 70000 << true << false;
        QTest::newRow("past the maximum") << 0 << 0 << "100" << 100000 << false << true;
        QTest::newRow("below the minimum") << 0 << 1000 << "0.1" << 1000 << false << true;
        QTest::newRow("empty, minimum 1") << 0 << 1 << "" << 1 << false << true;
        QTest::newRow("empty, minimum 0") << 0 << 0 << "" << 0 << true << false;
        QTest::newRow("negative allowed") << 0 << -100000 << "-1" << -3937 << true << false;
        QTest::newRow("separator alone") << 0 << 10 << "," << 10 << false << true;
        QTest::newRow("point alone") << 0 << 0 << "." << 0 << false << true;
        QTest::newRow("sign alone") << 0 << -100000 << "-" << -100000 << false << true;
        QTest::newRow("letters (refused)") << 0 << 5 << "abc" << 5 << false << false;
        QTest::newRow("minus where none allowed") << 0 << 0 << "-1" << 0 << false << false;
        QTest::newRow("seven digits") << 0 << 0 << "1234567" << 0 << false << false;
    }
    void typed_text()
    {
        QFETCH(int, unit);
        QFETCH(int, minimum);
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, valid);
        QFETCH(bool, red);
        current_unit = unit;
        // Starts from a value that differs from every row's result.
        layout_length entry(QString(), 20000, minimum, 100000, false);
        entry.edit->setText(text);
        QCOMPARE(entry.value, value);
        QCOMPARE(entry.valid, valid);
        QCOMPARE(shown_red(entry), red);
    }

    // The line edit refuses what cannot become a length while typing.
    void typing_is_filtered_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("minus refused when the minimum is 0") << 0 << "-2"
                                                             << "2";
        QTest::newRow("minus taken when negatives are allowed") << -10 << "-2"
                                                                << "-2";
        QTest::newRow("letters refused") << 0 << "1x5"
                                         << "15";
        QTest::newRow("comma taken") << 0 << "1,5"
                                     << "1,5";
        QTest::newRow("second separator refused") << 0 << "1.5.2"
                                                  << "1.52";
    }
    void typing_is_filtered()
    {
        QFETCH(int, minimum);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        layout_length entry(QString(), 0, minimum * 3937, 10000000, false);
        entry.edit->clear();
        QTest::keyClicks(entry.edit, keys);
        QCOMPARE(entry.edit->text(), shown);
    }

    // Typing back into the range restores the normal colour; typing the
    // text the entry wrote gives back the value it was given.
    void typing_back()
    {
        layout_length entry(QString(), 1500, 0, 100000, false);
        entry.edit->setText("100");
        QVERIFY(shown_red(entry));
        entry.edit->setText("2");
        QVERIFY(!shown_red(entry));
        QCOMPARE(entry.value, 7874);
        entry.edit->setText("0.381");
        QCOMPARE(entry.value, 1500);
        QVERIFY(entry.valid);
    }

    // A value whose text needs seven digits is refused when shown.
    void unshowable_value()
    {
        current_unit = 5;
        layout_length entry(QString(), 1000, 1000, 10000000, false);
        entry.set_value(10000000);
        QVERIFY(!entry.valid);
        QCOMPARE(entry.value, 1000);
    }

    // The owner's check: a warning and true for an invalid entry, silence
    // and false for a valid one.
    void check_valid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("result");
        QTest::newRow("past the maximum") << "100" << true;
        QTest::newRow("in range") << "0.2" << false;
    }
    void check_valid()
    {
        QFETCH(QString, text);
        QFETCH(bool, result);
        QList<prompt::message> asked;
        prompt::set_responder([&asked](const prompt::message& m) {
            asked.append(m);
            return 0;
        });
        layout_length entry(QString(), 0, 0, 100000, false);
        entry.edit->setText(text);
        QCOMPARE(entry.check_valid("Pen width"), result);
        QCOMPARE(asked.size(), result ? 1 : 0);
        if (result) {
            QCOMPARE(asked[0].title, QString("Warning"));
            QCOMPARE(asked[0].text, QString("Pen width parameter is not valid."));
            QCOMPARE(asked[0].icon, QMessageBox::Warning);
        }
    }

    // The weight entry: the selection follows the weight, and a change of
    // the selection makes the value the selected weight.
    void weights_data()
    {
        QTest::addColumn<int>("built");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("index");
        QTest::newRow("between, kept until the selection changes") << 1200 << 0 << 1200 << 1;
        QTest::newRow("bold, then 1200") << 2200 << 1200 << 1600 << 1;
        QTest::newRow("semibold, then normal") << 1600 << 1000 << 1000 << 0;
        QTest::newRow("normal, then heavier than bold") << 1000 << 3000 << 2200 << 2;
    }
    void weights()
    {
        QFETCH(int, built);
        QFETCH(int, set);
        QFETCH(int, value);
        QFETCH(int, index);
        layout_length entry(QString(), built, 0, 0, true);
        if (set != 0)
            entry.set_weight(set);
        QCOMPARE(entry.value, value);
        QCOMPARE(entry.weight_box->currentIndex(), index);
        QVERIFY(entry.edit == nullptr);
        QVERIFY(entry.unit_label->isHidden());
        entry.weight_box->setCurrentIndex(0);
        QCOMPARE(entry.value, index == 0 ? value : 1000);
    }

    // Disabling reaches the caption and the entry's widgets.
    void disabling()
    {
        layout_length length(QString("Width"), 0, 0, 10, false);
        length.set_enabled(false);
        QVERIFY(!length.caption->isEnabled());
        QVERIFY(!length.edit->isEnabled());
        QVERIFY(!length.unit_label->isEnabled());
        length.set_disabled(false);
        QVERIFY(length.edit->isEnabled());
        layout_length weight(QString(), 1000, 0, 0, true);
        weight.set_enabled(false);
        QVERIFY(!weight.weight_box->isEnabled());
    }
};

}  // namespace

TARNIX_TEST(tst_layout_length)
#include "tst_layout_length.moc"
