// The pad and via entry: what its type box and drill entry show for a layer
// pair, and what store_values hands to the owner after the user's edits.
#include "test_registry.h"

#include "dialogs/layout_length.h"
#include "dialogs/layout_pad_via.h"
#include "model/tables.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace {

// The three sizes differ so that a stored number shows where it came from: a via ends with height
// 6000, its width, and not the 4000 it was built with.
const int built_width = 6000;
const int built_height = 4000;
const int built_drill = 3000;

class tst_layout_pad_via : public QObject {
    Q_OBJECT

private slots:
    // current_unit is a global that store() sets for each row. Resetting it after every row and
    // test lets the other tests start in unit 0.
    void cleanup() { current_unit = 0; }

    // Built from a pad or via, maybe edited, then stored.
    void store_data()
    {
        QTest::addColumn<bool>("is_pad");
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("unit");
        // An index into type_box: in the rows below 0 selects "Through" and 2 selects "Bottom
        // Copper".
        QTest::addColumn<int>("chosen_type");     // -1: left alone
        QTest::addColumn<QString>("drill_text");  // empty: left alone
        QTest::addColumn<QString>("width_text");
        QTest::addColumn<QString>("type_text");
        QTest::addColumn<bool>("drill_enabled");
        QTest::addColumn<int>("stored_shape");
        QTest::addColumn<int>("stored_width");
        QTest::addColumn<int>("stored_height");
        QTest::addColumn<int>("stored_from");
        QTest::addColumn<int>("stored_to");
        QTest::addColumn<int>("stored_drill");
        // The "1" reaches the text of the drill entry, but a pad on a single layer does not take
        // it over when storing, so the drill stays 3000.
        QTest::newRow("top pad keeps its drill")
            << true << 1 << 7 << 7 << 0 << -1 << "1"
            << ""
            << "Top Copper" << false << 1 << built_width << built_height << 7 << 7 << built_drill;
        QTest::newRow("bottom pad") << true << 0 << 8 << 8 << 0 << -1 << ""
                                    << ""
                                    << "Bottom Copper" << false << 0 << built_width << built_height
                                    << 8 << 8 << built_drill;
        // The pair is stored with the lower number first: 8 and 7 come back as 7 and 8.
        QTest::newRow("pad 8 to 7 goes through")
            << true << 2 << 8 << 7 << 0 << -1 << ""
            << ""
            << "Through" << true << 2 << built_width << built_height << 7 << 8 << built_drill;
        // Choosing index 0 widens the pair 7/7 to 7/8, and a through pad does take the typed
        // drill: 1 mm is 3937 internal units.
        QTest::newRow("top pad made through takes the drill")
            << true << 0 << 7 << 7 << 0 << 0 << "1"
            << ""
            << "Through" << true << 0 << built_width << built_height << 7 << 8 << 3937;
        QTest::newRow("through pad made bottom keeps the old drill")
            << true << 0 << 7 << 8 << 0 << 2 << "1"
            << ""
            << "Bottom Copper" << false << 0 << built_width << built_height << 8 << 8
            << built_drill;
        // In unit 1 an inch is 100000 internal units, so "2" asks for 200000 and is cut to 100000.
        // The height is a separate entry and keeps its 4000.
        QTest::newRow("2 inch wide")
            << true << 0 << 7 << 8 << 1 << -1 << ""
            << "2"
            << "Through" << true << 0 << 100000 << built_height << 7 << 8 << built_drill;
        // 30 mm would be about 118110 internal units, again more than the 100000 that is stored.
        QTest::newRow("wider than an inch is held at the maximum")
            << true << 0 << 7 << 8 << 0 << -1 << ""
            << "30"
            << "Through" << true << 0 << 100000 << built_height << 7 << 8 << built_drill;
        // It is built with shape 2 and height 4000, and a via keeps neither.
        QTest::newRow("via: shape 0, height = diameter")
            << false << 2 << 7 << 8 << 0 << -1 << ""
            << ""
            << "Through" << true << 0 << built_width << built_width << 7 << 8 << built_drill;
        // Unlike the single-layer pad in the first row, a via stores the typed drill, 3937, even
        // though its drill entry is disabled.
        QTest::newRow("via on one layer keeps its pair and takes the drill")
            << false << 0 << 7 << 7 << 0 << -1 << "1"
            << ""
            << "Top Copper" << false << 0 << built_width << built_width << 7 << 7 << 3937;
        // The one diameter entry feeds both width and height: 2 mm is 7874 internal units.
        QTest::newRow("via with a new diameter")
            << false << 0 << 7 << 8 << 0 << -1 << ""
            << "2"
            << "Through" << true << 0 << 7874 << 7874 << 7 << 8 << built_drill;
    }
    void store()
    {
        QFETCH(bool, is_pad);
        QFETCH(int, shape);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, unit);
        QFETCH(int, chosen_type);
        QFETCH(QString, drill_text);
        QFETCH(QString, width_text);
        QFETCH(QString, type_text);
        QFETCH(bool, drill_enabled);
        QFETCH(int, stored_shape);
        QFETCH(int, stored_width);
        QFETCH(int, stored_height);
        QFETCH(int, stored_from);
        QFETCH(int, stored_to);
        QFETCH(int, stored_drill);
        // Set before the entry is built, so that the typed texts are read in the row's unit: "2"
        // means 7874 in mm but 200000 in inches.
        current_unit = unit;
        // setLayout gives the layout to the host, which deletes it at the end of the test; that is
        // why the raw new has no matching delete.
        QWidget host;
        auto* entry = new layout_pad_via(is_pad, quint8(shape), built_width, built_height,
                                         quint8(from), quint8(to), built_drill);
        host.setLayout(entry);
        // The type is changed before the drill is typed, so when a through pad becomes a bottom
        // pad the text arrives at an already disabled entry. setText works on a disabled line
        // edit; only the user is locked out.
        if (chosen_type >= 0)
            entry->type_box->setCurrentIndex(chosen_type);
        if (!drill_text.isEmpty())
            entry->drill_entry->edit->setText(drill_text);
        if (!width_text.isEmpty())
            entry->width_entry->edit->setText(width_text);
        // Checked before the store, because the type text and the drill entry's state have to
        // follow the edits at once.
        QCOMPARE(entry->type_box->currentText(), type_text);
        QCOMPARE(entry->drill_entry->edit->isEnabled(), drill_enabled);
        entry->store_values();
        QCOMPARE(int(entry->shape), stored_shape);
        QCOMPARE(entry->width, stored_width);
        QCOMPARE(entry->height, stored_height);
        QCOMPARE(int(entry->layerfrom), stored_from);
        QCOMPARE(int(entry->layerto), stored_to);
        QCOMPARE(entry->drill, stored_drill);
        // Storing must not change whether the drill can be edited, so the state is compared a
        // second time.
        QCOMPARE(entry->drill_entry->edit->isEnabled(), drill_enabled);
        // In this table 100000 is stored only by the two rows whose typed width was cut to the
        // maximum, so that number also marks the entries expected to be invalid.
        QCOMPARE(entry->width_entry->valid, stored_width < 100000);
    }

    // The forms: a via has no shape or height and never shows its type.
    void forms()
    {
        QWidget pad_host;
        auto* pad = new layout_pad_via(true, 0, 1000, 1000, 7, 8, 500);
        pad_host.setLayout(pad);
        QCOMPARE(pad->width_caption->text(), QString("width:"));
        QCOMPARE(pad->shape_box->count(), 3);
        QCOMPARE(pad->shape_box->itemText(2), QString("Rounded Rectangle"));
        QVERIFY(pad->height_entry != nullptr);
        QVERIFY(pad->indexOf(pad->type_box) >= 0);

        // The host is really shown, because isVisible() is false for any widget in a hidden window
        // and the last check would then prove nothing. The type box still exists for a via;
        // indexOf() returns -1 since it is not in the layout.
        QWidget via_host;
        auto* via = new layout_pad_via(false, 0, 1000, 1000, 7, 8, 500);
        via_host.setLayout(via);
        via_host.show();
        QCOMPARE(via->width_caption->text(), QString("diameter:"));
        QVERIFY(via->shape_box == nullptr && via->height_entry == nullptr);
        QVERIFY(via->indexOf(via->type_box) < 0);
        QVERIFY(!via->type_box->isVisible());
    }

    // The setters change only the widgets; the members wait for a store.
    void setters_wait_for_store()
    {
        // Starts as a bottom pad with its drill entry disabled, and each setter gets a value
        // different from the built one, so a member changed too early would show.
        QWidget host;
        auto* entry = new layout_pad_via(true, 0, built_width, built_height, 8, 8, built_drill);
        host.setLayout(entry);
        entry->set_shape(2);
        entry->set_width(1500);
        entry->set_height(2500);
        entry->set_drill(500);
        entry->set_layer_pair(7, 8);
        QCOMPARE(int(entry->shape), 0);
        QCOMPARE(entry->width, built_width);
        QCOMPARE(entry->height, built_height);
        QCOMPARE(entry->drill, built_drill);
        QCOMPARE(int(entry->layerfrom), 8);
        QVERIFY(entry->drill_entry->edit->isEnabled());
        // The new drill of 500 is taken because the pair is now 7/8; a pad left on 8/8 would have
        // kept 3000.
        entry->store_values();
        QCOMPARE(int(entry->shape), 2);
        QCOMPARE(entry->width, 1500);
        QCOMPARE(entry->height, 2500);
        QCOMPARE(entry->drill, 500);
        QCOMPARE(int(entry->layerto), 8);
        // After a store that left 7/8, a single-layer pair selects its side.
        entry->set_layer_pair(7, 7);
        // No store comes between these calls, so the text shown has to follow the pair passed in
        // and not the stored 7/8.
        QCOMPARE(entry->type_box->currentText(), QString("Top Copper"));
        entry->set_layer_pair(8, 8);
        QCOMPARE(entry->type_box->currentText(), QString("Bottom Copper"));
    }
};

}  // namespace

TARNIX_TEST(tst_layout_pad_via)
#include "tst_layout_pad_via.moc"
