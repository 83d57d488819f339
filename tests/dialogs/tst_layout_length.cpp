// The length entry of the dialogs: what it holds after being given a value,
// and after the user types.
#include "test_registry.h"

#include "dialogs/layout_length.h"
#include "model/tables.h"

#include <QLineEdit>
#include <QTest>

class LayoutLengthTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { current_unit = 0; }

    // A value whose shown digits round it is kept exactly until an edit; a
    // value beyond the range is held at the bound and marked invalid.
    void set_value_keeps_exact_value_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("valid");
        QTest::newRow("mm, rounded by the digits") << 0 << 12345 << 12345 << true;
        QTest::newRow("mm, negative") << 0 << -9999 << -9999 << true;
        QTest::newRow("inch") << 1 << 12345 << 12345 << true;
        QTest::newRow("micron") << 5 << 12345 << 12345 << true;
        QTest::newRow("above the range") << 0 << 200000 << 100000 << false;
    }
    void set_value_keeps_exact_value()
    {
        QFETCH(int, unit);
        QFETCH(int, given);
        QFETCH(int, held);
        QFETCH(bool, valid);
        current_unit = unit;
        layout_length entry(QString(), 0, -100000, 100000, false);
        entry.set_value(given);
        QCOMPARE(entry.value, held);
        QCOMPARE(entry.valid, valid);
    }

    // Typing replaces the exact value with what the text says.
    void typing_reads_the_text()
    {
        current_unit = 0;
        layout_length entry(QString(), 0, -100000, 100000, false);
        entry.set_value(12345);
        entry.edit->setText("1");
        QCOMPARE(entry.value, 3937);
        QVERIFY(entry.valid);
    }
};

TARNIX_TEST(LayoutLengthTest)
#include "tst_layout_length.moc"
