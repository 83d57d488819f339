// The named layer rows and file types, and the headless board builder the
// connectivity tests stand on.
#include "board_builder.h"
#include "test_registry.h"

#include "fileio/format.h"
#include "model/documents.h"
#include "model/tables.h"

#include <QTest>

namespace {

class tst_board_builder : public QObject {
    Q_OBJECT
private slots:
    // Must run before the first layer_key() call, which is checked against the key names of the
    // tables.
    void initTestCase() { fill_table_names(); }

    void layer_rows_name_their_keys_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("key");
        QTest::newRow("normal") << layer_rows::normal << "Normal";
        QTest::newRow("wire") << layer_rows::wire << "Wire";
        QTest::newRow("board") << layer_rows::board << "Board";
        QTest::newRow("copper top") << layer_rows::copper_top << "CopperTop";
        QTest::newRow("copper bottom") << layer_rows::copper_bottom << "CopperBottom";
        QTest::newRow("silk bottom") << layer_rows::silk_bottom << "SilkBottom";
        QTest::newRow("help") << layer_rows::help << "Help";
    }
    void layer_rows_name_their_keys()
    {
        QFETCH(int, row);
        QFETCH(QString, key);
        QCOMPARE(layer_key(row), key);
    }

    // The two sets of constants are declared apart, so nothing but this comparison keeps them
    // equal.
    void file_types_match_the_file_format()
    {
        QCOMPARE(file_types::project, file_format::project_file);
        QCOMPARE(file_types::symbol, file_format::symbol_file);
        QCOMPARE(file_types::footprint, file_format::footprint_file);
    }

    // The inner block ends the board's life before the last comparison, which checks that
    // board_view is back to its former value.
    void board_is_current_and_restored()
    {
        myGraphicsView* before = board_view;
        {
            test_board::board b;
            QCOMPARE(current_view, b.view.get());
            QCOMPARE(board_view, b.view.get());
            QCOMPARE(file_type, file_types::project);
            component_data* fp = b.footprint(7);
            object_data* p = b.pad(fp, 1000, 2000, 1);
            node_data* n = b.node(20000, 2000);
            object_data* w = b.wire(p->node1, n);
            object_data* v = b.via(n);
            QCOMPARE(p->owner, fp);
            QCOMPARE(p->node1->terminal, p);
            // The via sits on the existing node n as its terminal, while the wire goes into
            // n->wires; neither replaces the other.
            QCOMPARE(n->terminal, v);
            QCOMPARE(n->wires, QList<object_data*>{w});
            // Pad, wire and via; the footprint and the free node are not scene objects.
            QCOMPARE(b.objects().size(), 3);
            // The pad is 6000 wide and high around (1000, 2000). Its box runs from 1000 - 3000 =
            // -2000 to 1000 + 3000 - 1 = 3999 across, and from -1000 to 4999 down, as QRect
            // corners are inclusive.
            QCOMPARE(p->bbox, QRect(QPoint(-2000, -1000), QPoint(3999, 4999)));
            QCOMPARE(fp->bbox, p->bbox);
        }
        QCOMPARE(board_view, before);
    }
};

}  // namespace

TARNIX_TEST(tst_board_builder)
#include "tst_board_builder.moc"
