// The page-size and font entries: what they show when built, and what the
// user's choices of a size, an orientation, a height and the style buttons
// leave in them.
#include "test_registry.h"

#include "dialogs/layout_font.h"
#include "dialogs/layout_length.h"
#include "dialogs/layout_size.h"
#include "model/tables.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

namespace {

// Drives layout_size and layout_font directly, without a dialog around them: a test builds an
// entry, hands it to a host widget as its layout, acts on its child widgets or setters and reads
// its public fields. A slot ending in _data feeds rows to the slot of the same name, which runs
// once per row. Lengths are integers of 1/100000 inch, so 850000 shows as 8.5 inch, and a
// millimetre counts as 3937, so 297 mm is 1169289.
class tst_layout_size : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every row, so a unit left in the global current_unit by one row
    // does not alter what the next one shows.
    void cleanup() { current_unit = 0; }

    // What the entry shows for the row, width and height it is built with.
    void built_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("page_index");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("width_text");
        QTest::addColumn<QString>("height_text");
        QTest::newRow("A4 landscape") << 3 << 1169289 << 826770 << 3 << true << false << "mm"
                                      << "297"
                                      << "210";
        QTest::newRow("Letter portrait")
            << 20 << 850000 << 1100000 << 20 << false << false << "inch"
            << "8.5"
            << "11";
        QTest::newRow("custom mm") << 22 << 393700 << 787400 << 22 << false << true << "mm"
                                   << "100"
                                   << "200";
        // Row 30 lies beyond the 24 items (0 to 23) and 1000000 by 500000 is not taken for a
        // listed size, so the entry falls on index 23 with both fields open for typing.
        QTest::newRow("row past the table, size of its own in inch")
            << 30 << 1000000 << 500000 << 23 << true << true << "inch"
            << "10"
            << "5";
        // The size decides here, not the row: 826770 by 1169289 is 210 by 297 mm, an upright A4,
        // so index 3 is found and the fields stay locked.
        QTest::newRow("row past the table, a known size")
            << 30 << 826770 << 1169289 << 3 << false << false << "mm"
            << "210"
            << "297";
        // 1234567 / 3937 is 313.5806, shown with three decimals as 313.581; 765432 / 3937 is
        // 194.4201, shown as 194.42 without the trailing zero.
        QTest::newRow("negative row") << -1 << 1234567 << 765432 << 22 << true << true << "mm"
                                      << "313.581"
                                      << "194.42";
    }
    void built()
    {
        QFETCH(int, row);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, page_index);
        QFETCH(bool, landscape);
        QFETCH(bool, editable);
        QFETCH(QString, unit);
        QFETCH(QString, width_text);
        QFETCH(QString, height_text);
        QWidget host;
        auto* entry = new layout_size(row, width, height, true);
        // setLayout makes the host the owner of the entry, so the heap object needs no delete and
        // goes with the host at the end of the row.
        host.setLayout(entry);
        QCOMPARE(entry->page_index, page_index);
        QCOMPARE(entry->size_box->currentIndex(), page_index);
        QCOMPARE(entry->size_box->count(), 24);
        QCOMPARE(entry->landscape, landscape);
        QCOMPARE(entry->landscape_button->isChecked(), landscape);
        QCOMPARE(entry->portrait_button->isChecked(), !landscape);
        QCOMPARE(entry->width_entry->edit->isEnabled(), editable);
        QCOMPARE(entry->height_entry->edit->isEnabled(), editable);
        QCOMPARE(entry->width_entry->unit_label->text(), unit);
        QCOMPARE(entry->width_entry->edit->text(), width_text);
        QCOMPARE(entry->height_entry->edit->text(), height_text);
        // The given size is handed back, whatever the row.
        QCOMPARE(entry->width_entry->value, width);
        QCOMPARE(entry->height_entry->value, height);
        QVERIFY(!entry->picture->pixmap().isNull());
    }

    // The user's choices on an A4 landscape entry.
    void choices_data()
    {
        QTest::addColumn<int>("chosen_row");
        QTest::addColumn<bool>("to_portrait");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("editable");
        QTest::newRow("Letter while landscape")
            << 20 << false << 1100000 << 850000 << "inch" << false;
        QTest::newRow("Custom (mm) fills A4") << 22 << false << 1169289 << 826770 << "mm" << true;
        QTest::newRow("Custom (inch) fills Letter")
            << 23 << false << 1100000 << 850000 << "inch" << true;
        // Checking one radio button of the pair unchecks the other, so both toggle. A swap on each
        // toggle would end at 1169289 by 826770 again; a single swap gives 826770 by 1169289.
        QTest::newRow("to portrait swaps once") << -1 << true << 826770 << 1169289 << "mm" << false;
        QTest::newRow("A3, then portrait") << 2 << true << 1169289 << 1653540 << "mm" << false;
    }
    void choices()
    {
        QFETCH(int, chosen_row);
        QFETCH(bool, to_portrait);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, unit);
        QFETCH(bool, editable);
        QWidget host;
        auto* entry = new layout_size(3, 1169289, 826770, true);
        host.setLayout(entry);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is sent by hand. The box's own index does not move by this, which is why page_index is
        // compared below. Row -1 stands for no choice.
        if (chosen_row >= 0)
            emit entry->size_box->activated(chosen_row);
        if (to_portrait)
            entry->portrait_button->setChecked(true);
        QCOMPARE(entry->width_entry->value, width);
        QCOMPARE(entry->height_entry->value, height);
        QCOMPARE(entry->height_entry->unit_label->text(), unit);
        QCOMPARE(entry->height_entry->edit->isEnabled(), editable);
        QCOMPARE(entry->landscape, !to_portrait);
        if (chosen_row >= 0)
            QCOMPARE(entry->page_index, chosen_row);
    }

    // A custom height typed larger than the width leaves the buttons alone.
    void typed_custom_size()
    {
        QWidget host;
        auto* entry = new layout_size(22, 1169289, 826770, false);
        host.setLayout(entry);
        // 400 mm is 400 * 3937 = 1574800, more than the width of 1169289. An entry built with a
        // height above its width opens as portrait, but typing one keeps landscape.
        entry->height_entry->edit->setText("400");
        QCOMPARE(entry->height_entry->value, 1574800);
        QVERIFY(entry->landscape_button->isChecked());
        QVERIFY(entry->landscape);
    }

    // The font entry: the combo's items, the chosen height, the buttons.
    void font_entry()
    {
        QWidget host;
        auto* entry = new layout_font(10, false, true);
        host.setLayout(entry);
        // The checks fit heights from 8 to 100 with index = height - 8: that makes 93 items, "10"
        // at index 2 and 100 at index 92.
        QCOMPARE(entry->height_box.count(), 93);
        QCOMPARE(entry->height_box.currentIndex(), 2);
        QCOMPARE(entry->height_box.currentText(), QString("10"));
        QVERIFY(!entry->bold_button.isChecked());
        QVERIFY(entry->italic_button.isChecked());
        entry->height_box.setCurrentIndex(92);
        QCOMPARE(int(entry->height), 100);
        QTest::mouseClick(&entry->bold_button, Qt::LeftButton);
        QTest::mouseClick(&entry->italic_button, Qt::LeftButton);
        QVERIFY(entry->bold);
        QVERIFY(!entry->italic);
        // The setters have to move the stored value and the widget together. If one wrote just the
        // field, the box would stay at 100 or a button in its clicked state.
        entry->set_height(8);
        entry->set_bold(false);
        entry->set_italic(true);
        QCOMPARE(entry->height_box.currentText(), QString("8"));
        QCOMPARE(int(entry->height), 8);
        QVERIFY(!entry->bold && !entry->bold_button.isChecked());
        QVERIFY(entry->italic && entry->italic_button.isChecked());
    }
};

}  // namespace

TARNIX_TEST(tst_layout_size)
#include "tst_layout_size.moc"
