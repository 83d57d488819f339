// The model's two rounding rules differ from Qt's qRound at halves and must
// never overflow.
#include "test_registry.h"

#include "model/rounding.h"

#include <QTest>
#include <limits>

namespace {

class tst_rounding : public QObject {
    Q_OBJECT
private slots:
    void rules_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("truncated");
        // Halves go towards positive infinity, so 2.5 gives 3 but -2.5 gives -2, where rounding
        // halves away from zero would give -3. Truncation drops the fraction and so moves
        // negatives towards zero: -2.6 becomes -2.
        QTest::addColumn<int>("half_up");
        QTest::newRow("2.5") << 2.5 << 2 << 3;
        QTest::newRow("-2.5") << -2.5 << -2 << -2;
        QTest::newRow("-2.6") << -2.6 << -2 << -3;
        QTest::newRow("2.4999") << 2.4999 << 2 << 2;
        QTest::newRow("-0.5") << -0.5 << 0 << 0;
        QTest::newRow("-15000.5") << -15000.5 << -15000 << -15000;
        // Values that no int can hold are expected to saturate at the nearest limit, and NaN,
        // which has no nearest limit, to give 0. A plain cast of these to int is undefined in C++.
        QTest::newRow("huge") << 1e300 << std::numeric_limits<int>::max()
                              << std::numeric_limits<int>::max();
        QTest::newRow("-huge") << -1e300 << std::numeric_limits<int>::min()
                               << std::numeric_limits<int>::min();
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0 << 0;
    }
    void rules()
    {
        QFETCH(double, value);
        QFETCH(int, truncated);
        QFETCH(int, half_up);
        QCOMPARE(truncate_to_int(value), truncated);
        QCOMPARE(round_half_up(value), half_up);
    }
};

}  // namespace

TARNIX_TEST(tst_rounding)
#include "tst_rounding.moc"
