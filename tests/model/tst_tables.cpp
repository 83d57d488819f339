/*
 * Compares the program's constant tables, input patterns and shared drawing objects with values
 * written out here by hand, so that an accidental edit of a row shows up as a failed test. The
 * table names are filled once before the first test; after that every test only reads. Slots
 * ending in _data produce the rows for the slot of the same name without the ending, which runs
 * once for each row. The row numbers in those data are direct indexes into the tables, so the
 * order of the table rows is under test as much as their content.
 */
#include "model/tables.h"
#include "test_registry.h"

#include <QRegularExpressionValidator>
#include <QSet>
#include <QTest>
#include <iterator>

namespace {

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// new test therefore needs its declaration here, and its data slot must keep the exact name of the
// test plus _data.
class tst_tables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void row_counts();
    void layer_rows_data();
    void layer_rows();
    void layer_keys_are_distinct();
    void layer_key_lookup_data();
    void layer_key_lookup();
    void workspace_rows_data();
    void workspace_rows();
    void units();
    void page_rows_match_their_paper_data();
    void page_rows_match_their_paper();
    void b_rows_print_on_jis_paper();
    void custom_rows();
    void patterns_data();
    void patterns();
    void validator_matches_whole_text_data();
    void validator_matches_whole_text();
    void shared_pen_and_brush();
};

// Qt Test recognises this name and runs the slot once, before the first test and its data.
// page_rows_match_their_paper_data() depends on that order, since it uses the table names as row
// tags.
void tst_tables::initTestCase() { fill_table_names(); }

void tst_tables::row_counts()
{
    // The counts are literals on purpose: a row added to or taken from a table has to be entered
    // here and in the row tests below, which index by fixed numbers such as 22 and 23 for the last
    // page sizes. The casts give both sides of QCOMPARE the same type, as std::size returns an
    // unsigned one.
    QCOMPARE(int(std::size(layer_table)), 13);
    QCOMPARE(int(std::size(workspace_colour_table)), 14);
    QCOMPARE(int(std::size(unit_table)), 6);
    QCOMPARE(int(std::size(page_size_table)), 24);
}

void tst_tables::layer_rows_data()
{
    QTest::addColumn<int>("layer");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("display_name");
    QTest::addColumn<int>("schematic");
    QTest::addColumn<int>("conductive");
    // A string literal streamed into a test row is stored as a QString, so it fits the QString
    // columns. The key is one word with the side last, the display name puts the side first:
    // PasteTop against Top Paste.
    QTest::newRow("0") << 0 << "Normal"
                       << "Normal" << 1 << 0;
    QTest::newRow("1") << 1 << "Frame"
                       << "Frame" << 1 << 0;
    QTest::newRow("2") << 2 << "Wire"
                       << "Wire" << 1 << 1;
    QTest::newRow("3") << 3 << "Board"
                       << "Board" << 0 << 0;
    QTest::newRow("4") << 4 << "PasteTop"
                       << "Top Paste" << 0 << 0;
    QTest::newRow("5") << 5 << "SilkTop"
                       << "Top Silk" << 0 << 0;
    QTest::newRow("6") << 6 << "MaskTop"
                       << "Top Mask" << 0 << 0;
    // The number in a copper layer's display name is not its index: index 7 shows 1 and index 8
    // shows 16. Code that needs the layer number has to use the index or the key.
    QTest::newRow("7") << 7 << "CopperTop"
                       << "1 Copper (Top)" << 0 << 1;
    QTest::newRow("8") << 8 << "CopperBottom"
                       << "16 Copper (Bottom)" << 0 << 1;
    QTest::newRow("9") << 9 << "MaskBottom"
                       << "Bottom Mask" << 0 << 0;
    QTest::newRow("10") << 10 << "SilkBottom"
                        << "Bottom Silk" << 0 << 0;
    QTest::newRow("11") << 11 << "PasteBottom"
                        << "Bottom Paste" << 0 << 0;
    QTest::newRow("12") << 12 << "Help"
                        << "Help" << 0 << 0;
}

void tst_tables::layer_rows()
{
    QFETCH(int, layer);
    QFETCH(QString, key);
    QFETCH(QString, display_name);
    QFETCH(int, schematic);
    QFETCH(int, conductive);
    // The index goes into the table unchecked, so the data rows have to stay within 0 to 12.
    const layer_entry& row = layer_table[layer];
    QCOMPARE(row.key, key);
    QCOMPARE(row.display_name, display_name);
    QCOMPARE(int(row.schematic), schematic);
    QCOMPARE(int(row.conductive), conductive);
}

void tst_tables::layer_keys_are_distinct()
{
    QSet<QString> keys;
    for (const layer_entry& row : layer_table) {
        // Checked separately because the count below would accept one empty key as just another
        // distinct key.
        QVERIFY(!row.key.isEmpty());
        keys.insert(row.key);
    }
    // The set drops repeats, so two equal keys among the 13 rows would leave 12 here and fail.
    QCOMPARE(keys.size(), layer_count);
}

void tst_tables::layer_key_lookup_data()
{
    QTest::addColumn<int>("layer");
    QTest::addColumn<QString>("key");
    QTest::newRow("copper top") << 7 << "CopperTop";
    QTest::newRow("help") << 12 << "Help";
    QTest::newRow("normal") << 0 << "Normal";
    // -1 and 13 are the nearest numbers on either side of the valid 0 to 12. layer_key() has to
    // answer them too, unlike a direct index into layer_table.
    QTest::newRow("below range") << -1 << "";
    QTest::newRow("above range") << 13 << "";
}

void tst_tables::layer_key_lookup()
{
    QFETCH(int, layer);
    QFETCH(QString, key);
    QCOMPARE(layer_key(layer), key);
}

void tst_tables::workspace_rows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("display_name");
    QTest::addColumn<int>("schematic");
    // Background, Grid and Selection each occur twice, once with the schematic flag and once
    // without, so a key names a row only together with that flag. Rows 0 to 3 carry the flag, rows
    // 4 to 13 do not.
    QTest::newRow("0") << 0 << "Background"
                       << "Background" << 1;
    QTest::newRow("1") << 1 << "Page"
                       << "Page" << 1;
    QTest::newRow("2") << 2 << "Grid"
                       << "Grid" << 1;
    QTest::newRow("3") << 3 << "Selection"
                       << "Selection" << 1;
    QTest::newRow("4") << 4 << "Background"
                       << "Background" << 0;
    QTest::newRow("5") << 5 << "Grid"
                       << "Grid" << 0;
    QTest::newRow("6") << 6 << "PadThrough"
                       << "Pad Through" << 0;
    QTest::newRow("7") << 7 << "PadTop"
                       << "Pad Top" << 0;
    QTest::newRow("8") << 8 << "PadBottom"
                       << "Pad Bottom" << 0;
    QTest::newRow("9") << 9 << "Via"
                       << "Via" << 0;
    QTest::newRow("10") << 10 << "ViaBuried"
                        << "Buried Via" << 0;
    QTest::newRow("11") << 11 << "Ratsnest"
                        << "Ratsnest" << 0;
    // This key contains a space, unlike PadThrough or ViaBuried, and equals its display name.
    // Anything that stores or looks up the key must keep the space.
    QTest::newRow("12") << 12 << "Dynamic Ratsnest"
                        << "Dynamic Ratsnest" << 0;
    QTest::newRow("13") << 13 << "Selection"
                        << "Selection" << 0;
}

void tst_tables::workspace_rows()
{
    QFETCH(int, row);
    QFETCH(QString, key);
    QFETCH(QString, display_name);
    QFETCH(int, schematic);
    const colour_entry& entry = workspace_colour_table[row];
    QCOMPARE(entry.key, key);
    QCOMPARE(entry.display_name, display_name);
    QCOMPARE(int(entry.schematic), schematic);
}

void tst_tables::units()
{
    // A factor is the number of internal units in one of the named unit. An inch is 100000, so a
    // thou is 100; a millimetre would be 3937.0079 and is taken as 3937, which makes a micron
    // 3.937. The literals carry the f suffix because QCOMPARE wants the same type on both sides.
    QCOMPARE(unit_table[0].name, QString("mm"));
    QCOMPARE(unit_table[0].factor, 3937.0f);
    QCOMPARE(unit_table[0].decimals, 3);
    QCOMPARE(unit_table[1].name, QString("inch"));
    QCOMPARE(unit_table[1].factor, 100000.0f);
    QCOMPARE(unit_table[2].name, QString("thou"));
    QCOMPARE(unit_table[2].factor, 100.0f);
    QCOMPARE(unit_table[2].decimals, 2);
    QCOMPARE(unit_table[5].name, QString("micron"));
    QCOMPARE(unit_table[5].factor, 3.937f);
    QCOMPARE(unit_table[5].decimals, 0);
}

// Every named page row must print on paper of its own size: the printer code
// is what the print dialog hands to the printer.
void tst_tables::page_rows_match_their_paper_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < page_size_count; ++row) {
        // Custom rows have no standard paper to be measured against; custom_rows() covers them.
        if (page_size_table[row].printer_code != QPageSize::Custom)
            QTest::newRow(qPrintable(page_size_table[row].name)) << row;
    }
}

void tst_tables::page_rows_match_their_paper()
{
    QFETCH(int, row);
    const page_size_entry& page = page_size_table[row];
    QVERIFY(page.long_side >= page.short_side);
    const QSizeF paper =
        QPageSize::size(page.printer_code, page.inch ? QPageSize::Inch : QPageSize::Millimeter);
    // Whole millimetres times 3937, or hundredths of an inch times 1000.
    const double per_unit = page.inch ? 100000.0 : 3937.0;
    // Brings the side back to the unit asked of QPageSize: 1011809 in a millimetre row gives 257,
    // and 1100000 in an inch row gives 11.
    const double long_side = page.long_side / per_unit;
    const double short_side = page.short_side / per_unit;
    const double tolerance = page.inch ? 0.01 : 1.0;
    // The larger side of the paper is compared with the long side and the smaller with the short
    // side, so it does not matter which way round QPageSize reports the sheet. The tolerance is
    // one millimetre or a hundredth of an inch, wide enough for rounded sizes.
    QVERIFY2(qAbs(qMax(paper.width(), paper.height()) - long_side) <= tolerance,
             qPrintable(QString("paper %1 x %2, row %3 x %4")
                            .arg(paper.width())
                            .arg(paper.height())
                            .arg(long_side)
                            .arg(short_side)));
    QVERIFY(qAbs(qMin(paper.width(), paper.height()) - short_side) <= tolerance);
}

void tst_tables::b_rows_print_on_jis_paper()
{
    // The ISO and the JIS series share the names B3 to B8 but differ in size: ISO B5 is 250 x 176
    // mm. The size test above would accept either series as long as row and code agree, so the
    // choice of JIS is pinned here.
    const QPageSize::PageSizeId jis[] = {QPageSize::JisB3, QPageSize::JisB4, QPageSize::JisB5,
                                         QPageSize::JisB6, QPageSize::JisB7, QPageSize::JisB8};
    for (int i = 0; i < 6; ++i) {
        // The six B sizes lie together in rows 7 to 12, which makes i = 2 the B5 in row 9.
        const page_size_entry& page = page_size_table[7 + i];
        QCOMPARE(page.name, QString("B%1").arg(3 + i));
        QCOMPARE(page.printer_code, jis[i]);
    }
    // B5 is 257 x 182 mm.
    QCOMPARE(page_size_table[9].long_side, 257 * 3937);
    QCOMPARE(page_size_table[9].short_side, 182 * 3937);
}

void tst_tables::custom_rows()
{
    // The last two rows are custom sizes, one for each unit system. Their starting size is
    // compared with the A4 and Letter rows instead of with numbers, so the pairs have to be
    // changed together.
    QCOMPARE(page_size_table[22].name, QString("Custom (mm)"));
    QCOMPARE(page_size_table[22].printer_code, QPageSize::Custom);
    QCOMPARE(page_size_table[22].long_side, page_size_table[3].long_side);  // A4
    QCOMPARE(page_size_table[22].inch, 0);
    QCOMPARE(page_size_table[23].name, QString("Custom (inch)"));
    QCOMPARE(page_size_table[23].printer_code, QPageSize::Custom);
    QCOMPARE(page_size_table[23].short_side, page_size_table[20].short_side);  // Letter
    QCOMPARE(page_size_table[23].inch, 1);
}

void tst_tables::patterns_data()
{
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // These enumerators are indexes into the array in patterns(), so both lists must keep the same
    // order. The casts to int below are needed because a test row checks the streamed type against
    // the column's type.
    enum { signed_length, length, percent, converter, number, net_name };
    // The number pattern takes 1 to 9999 without a sign or a leading zero.
    QTest::newRow("number 0") << int(number) << "0" << false;
    QTest::newRow("number 1") << int(number) << "1" << true;
    QTest::newRow("number 9999") << int(number) << "9999" << true;
    QTest::newRow("number 10000") << int(number) << "10000" << false;
    QTest::newRow("number 012") << int(number) << "012" << false;
    QTest::newRow("number empty") << int(number) << "" << false;
    QTest::newRow("number -5") << int(number) << "-5" << false;
    QTest::newRow("net plain") << int(net_name) << "GND" << true;
    QTest::newRow("net with semicolon") << int(net_name) << "A;B" << false;
    QTest::newRow("net empty") << int(net_name) << "" << false;
    QTest::newRow("signed negative") << int(signed_length) << "-12.5" << true;
    QTest::newRow("signed comma") << int(signed_length) << "1,25" << true;
    // A signed length needs its decimal separator, point or comma: 12.5 would pass, 12 does not.
    // The percent pattern further down takes 100 without one.
    QTest::newRow("signed no separator") << int(signed_length) << "12" << false;
    QTest::newRow("signed seven digits") << int(signed_length) << "1234567.0" << false;
    QTest::newRow("length negative") << int(length) << "-1.0" << false;
    // Digits are optional on both sides of the separator, so a lone point passes. Passing the
    // pattern therefore does not prove that the text holds a number.
    QTest::newRow("length bare point") << int(length) << "." << true;
    QTest::newRow("percent 100") << int(percent) << "100" << true;
    QTest::newRow("percent empty") << int(percent) << "" << false;
    QTest::newRow("percent eight digits") << int(percent) << "12345678" << false;
    QTest::newRow("converter ten digits") << int(converter) << "1234567890.0123456789" << true;
    QTest::newRow("converter eleven digits") << int(converter) << "12345678901.0" << false;
}

void tst_tables::patterns()
{
    QFETCH(int, pattern);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // Pointers, so the test runs the very pattern objects the program shares. The order is that of
    // the enum in patterns_data().
    const QRegularExpression* patterns[] = {&pattern_signed_length, &pattern_length,
                                            &pattern_percent,       &pattern_converter,
                                            &pattern_number,        &pattern_net_name};
    // The match has to cover the text from end to end. A plain search would find 1000 inside 10000
    // and accept it.
    QCOMPARE(whole_text_matches(*patterns[pattern], text), accepted);
}

// Entry fields hand the patterns to a validator as they are.
void tst_tables::validator_matches_whole_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    // The validator tells text that can still become valid from text that cannot: nothing typed
    // yet is Intermediate, while no further typing turns 0 or 10000 into a number from 1 to 9999,
    // so those are Invalid and the field refuses the keystroke.
    QTest::newRow("9999") << "9999" << int(QValidator::Acceptable);
    QTest::newRow("10000") << "10000" << int(QValidator::Invalid);
    QTest::newRow("0") << "0" << int(QValidator::Invalid);
    QTest::newRow("empty") << "" << int(QValidator::Intermediate);
}

void tst_tables::validator_matches_whole_text()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    QRegularExpressionValidator validator(pattern_number);
    int pos = 0;
    QCOMPARE(int(validator.validate(text, pos)), state);
}

void tst_tables::shared_pen_and_brush()
{
    // The painters change colour and width only.
    QCOMPARE(paint_pen.style(), Qt::SolidLine);
    // Since colour and width are all that painters set, a cap, join or style changed elsewhere
    // would stay in the shared pen for everything drawn afterwards.
    QCOMPARE(paint_pen.capStyle(), Qt::RoundCap);
    QCOMPARE(paint_pen.joinStyle(), Qt::RoundJoin);
    QCOMPARE(paint_pen.brush().style(), Qt::SolidPattern);
    QCOMPARE(paint_brush.style(), Qt::SolidPattern);
    // A null QImage reports Format_Invalid, so this also shows that the shared image has been
    // created.
    QCOMPARE(copper_image.format(), QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

TARNIX_TEST(tst_tables)
#include "tst_tables.moc"
