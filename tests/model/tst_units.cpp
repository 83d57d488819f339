// Length conversion between the internal unit and the text the user sees.
#include "test_registry.h"

#include "model/tables.h"
#include "model/units.h"

#include <QTest>

namespace {
// Row numbers of unit_table under readable names. They must follow the order of the table;
// unit_index_by_name() below checks each of them against the unit's name.
constexpr int mm = 0;
constexpr int inch = 1;
constexpr int thou = 2;
constexpr int metre = 3;
constexpr int cm = 4;
constexpr int micron = 5;
// Text becomes a length in two ways that must not be swapped: text_to_length() cuts the fraction
// off and answers 0 for text that is no number, while typed_length() takes the nearest unit and
// reports failure. One micron, 3.937 units, is 3 in the first and 4 in the second.
class tst_units : public QObject {
    Q_OBJECT
private slots:
    void unit_index_by_name_data();
    void unit_index_by_name();
    void text_to_length_values_data();
    void text_to_length_values();
    void typed_length_values_data();
    void typed_length_values();
    void length_text_values_data();
    void length_text_values();
    void round_to_int_halves_data();
    void round_to_int_halves();
    void round_decimals_values_data();
    void round_decimals_values();
};

void tst_units::unit_index_by_name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::newRow("mm") << "mm" << mm;
    QTest::newRow("inch") << "inch" << inch;
    QTest::newRow("thou") << "thou" << thou;
    QTest::newRow("metre") << "metre" << metre;
    QTest::newRow("cm") << "cm" << cm;
    QTest::newRow("micron") << "micron" << micron;
    // Names are matched with their case, and anything unknown gives row 0. That is also the row of
    // mm, so the result does not tell an unknown name from a real mm.
    QTest::newRow("upper-case MM falls back") << "MM" << 0;
    QTest::newRow("Inch is not inch") << "Inch" << 0;
    QTest::newRow("empty falls back") << "" << 0;
    QTest::newRow("unknown falls back") << "furlong" << 0;
}

void tst_units::unit_index_by_name()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QCOMPARE(unit_index(name), row);
}

void tst_units::text_to_length_values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("length");
    QTest::newRow("1.5 mm truncates 5905.5") << "1.5" << mm << 5905;
    QTest::newRow("1,5 mm reads the comma as a point") << "1,5" << mm << 5905;
    QTest::newRow("-1,5 mm") << "-1,5" << mm << -5905;
    // -1.5 times 3937 is -5905.5. Rounding down would give -5906, so the fraction has to be
    // dropped, not floored.
    QTest::newRow("-1.5 mm truncates toward zero") << "-1.5" << mm << -5905;
    // Computed in float: 0.7f * 100000.0f is exactly 70000 there, 69999.9988 in double.
    QTest::newRow("0.7 inch in float") << "0.7" << inch << 70000;
    QTest::newRow("55.11 thou") << "55.11" << thou << 5511;
    QTest::newRow("1 micron") << "1" << micron << 3;
    QTest::newRow("leading point") << ".5" << mm << 1968;
    QTest::newRow("trailing point") << "2." << cm << 78740;
    // Text that is not a number from start to end gives 0, with no partial reading of 1.5mm. A
    // caller cannot tell this 0 from a typed 0; typed_length() can.
    QTest::newRow("letters") << "abc" << mm << 0;
    QTest::newRow("number with letters") << "1.5mm" << mm << 0;
    QTest::newRow("empty") << "" << mm << 0;
    QTest::newRow("lone point") << "." << mm << 0;
    QTest::newRow("lone comma") << "," << mm << 0;
    QTest::newRow("two separators") << "1.5,2" << mm << 0;
    // Qt's own conversion from text to floating point accepts inf and nan, so these two need a
    // refusal of their own.
    QTest::newRow("inf is not a length") << "inf" << mm << 0;
    QTest::newRow("nan is not a length") << "nan" << mm << 0;
    // The product is about 3.9e15, far outside int. Converting such a value directly is undefined
    // in C++, so it has to be limited to the int range first.
    QTest::newRow("huge saturates") << "999999999" << metre << INT_MAX;
    QTest::newRow("huge negative saturates") << "-999999999" << metre << INT_MIN;
}

void tst_units::text_to_length_values()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(int, length);
    QCOMPARE(text_to_length(text, unit), length);
}

// What the length entries read from typed text: the nearest unit, halves
// toward zero, and no length at all for text that is no number.
void tst_units::typed_length_values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("length");
    // 0.381 times 3937 is 1499.997. Cutting it off would give 1499, so an entry showing a length
    // of 1500 would change it by merely being read back; the nearest unit keeps it.
    QTest::newRow("0.381 mm is the 1500 it shows") << "0.381" << mm << true << 1500;
    QTest::newRow("0.127 mm is 500") << "0.127" << mm << true << 500;
    // 0.5 times 3937 is 1968.5 and goes down to 1968. round_to_int() sends halves the other way,
    // away from zero, and cannot stand in for this rule.
    QTest::newRow("half a unit goes toward zero") << "0.5" << mm << true << 1968;
    QTest::newRow("negative half toward zero") << "-0.5" << mm << true << -1968;
    QTest::newRow("-0.381 mm") << "-0.381" << mm << true << -1500;
    QTest::newRow("decimal comma") << "1,5" << mm << true << 5905;
    QTest::newRow("0.7 inch") << "0.7" << inch << true << 70000;
    QTest::newRow("1 micron rounds up") << "1" << micron << true << 4;
    QTest::newRow("lone comma") << "," << mm << false << -7;
    QTest::newRow("lone minus") << "-" << mm << false << -7;
    QTest::newRow("empty") << "" << mm << false << -7;
    QTest::newRow("huge saturates") << "999999999" << metre << true << INT_MAX;
}

void tst_units::typed_length_values()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(bool, ok);
    QFETCH(int, length);
    // A value no row expects from a successful read. The failing rows expect -7 again, which shows
    // that typed_length() leaves the target alone when it returns false.
    int read = -7;
    QCOMPARE(typed_length(text, unit, &read), ok);
    QCOMPARE(read, length);
}

void tst_units::length_text_values_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("3937 mm") << 3937 << mm << "1";
    // 12345 / 3937 is 3.13564, rounded to the three decimals of mm. Trailing zeros are not
    // written, as 3937 giving 1 shows.
    QTest::newRow("12345 mm") << 12345 << mm << "3.136";
    QTest::newRow("1234567 mm") << 1234567 << mm << "313.581";
    QTest::newRow("5511 thou") << 5511 << thou << "55.11";
    QTest::newRow("5511 inch") << 5511 << inch << "0.05511";
    // 100 / 3.937 is 25.4 and micron has 0 decimals, so 25 is shown. round_decimals() leaves a
    // value as it is at 0 decimals and would not give this by itself.
    QTest::newRow("100 micron") << 100 << micron << "25";
    QTest::newRow("2000000 micron") << 2000000 << micron << "508001";
    // 0.254000508 rounded to six decimals, then six significant digits.
    QTest::newRow("1000000 metre") << 1000000 << metre << "0.254001";
    QTest::newRow("39370 cm") << 39370 << cm << "1";
    QTest::newRow("0 mm") << 0 << mm << "0";
    QTest::newRow("0 inch") << 0 << inch << "0";
    QTest::newRow("0 thou") << 0 << thou << "0";
    QTest::newRow("0 metre") << 0 << metre << "0";
    QTest::newRow("0 cm") << 0 << cm << "0";
    QTest::newRow("0 micron") << 0 << micron << "0";
    QTest::newRow("-12345 mm") << -12345 << mm << "-3.136";
    QTest::newRow("-5511 thou") << -5511 << thou << "-55.11";
    QTest::newRow("-100 micron") << -100 << micron << "-25";
    // The number is written with six significant digits, in exponent form when it is very small or
    // has more digits before the point than that: 0.00001 here, 508001016 in the next row.
    QTest::newRow("1 inch unit") << 1 << inch << "1e-05";
    QTest::newRow("seven digits in micron") << 2000000000 << micron << "5.08001e+08";
}

void tst_units::length_text_values()
{
    QFETCH(int, length);
    QFETCH(int, unit);
    QFETCH(QString, text);
    QCOMPARE(length_text(length, unit), text);
}

void tst_units::round_to_int_halves_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("result");
    QTest::newRow("2.5") << 2.5 << 3;
    // Halves go away from zero on both sides. Adding 0.5 and rounding down would give -2 here.
    QTest::newRow("-2.5") << -2.5 << -3;
    QTest::newRow("2.4999") << 2.4999 << 2;
    QTest::newRow("-2.4999") << -2.4999 << -2;
    QTest::newRow("0.5") << 0.5 << 1;
    QTest::newRow("-0.5") << -0.5 << -1;
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("above int range saturates") << 1e12 << INT_MAX;
}

void tst_units::round_to_int_halves()
{
    QFETCH(double, value);
    QFETCH(int, result);
    QCOMPARE(round_to_int(value), result);
}

void tst_units::round_decimals_values_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("result");
    // 1.25 is exact in binary, so it is a true half: 12.5 becomes 13, then 1.3.
    QTest::newRow("1.25 at 1") << 1.25 << 1 << 1.3;
    QTest::newRow("-1.25 at 1") << -1.25 << 1 << -1.3;
    // 1.005 is stored slightly below, so the half does not reach 1.01.
    QTest::newRow("1.005 at 2") << 1.005 << 2 << 1.0;
    QTest::newRow("3.1356 at 3") << 3.1356362 << 3 << 3.136;
    QTest::newRow("0.254000508 at 6") << 0.254000508 << 6 << 0.254001;
    QTest::newRow("0.0000004 at 6") << 0.0000004 << 6 << 0.0;
    // 0 and 7 decimals mean no rounding at all, so 2.75 stays 2.75 and does not become 3.
    QTest::newRow("decimals 0 leaves the value") << 2.75 << 0 << 2.75;
    QTest::newRow("decimals 7 leaves the value") << 2.75 << 7 << 2.75;
}

void tst_units::round_decimals_values()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, result);
    // QCOMPARE on doubles allows a tiny relative difference, so 1.3 need not match to the last
    // bit. Against 0.0 there is no such margin, and that row needs an exact zero.
    QCOMPARE(round_decimals(value, decimals), result);
}

}  // namespace

TARNIX_TEST(tst_units)
#include "tst_units.moc"
