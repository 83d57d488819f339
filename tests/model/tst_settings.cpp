// The settings table, the live style and the settings store.
#include "test_registry.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/program.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <memory>

namespace {

// Points settings_store at an INI file in the scratch folder for the
// lifetime of the object, and puts the previous store back afterwards.
// Without a file to start from, each object gets a file of its own (the
// toolkit caches INI contents by file name within the process).
class scratch_store {
public:
    // The previous store is captured before the body redirects settings_store, and a copy is made
    // before QSettings opens the path, so the new store starts with the copied keys.
    explicit scratch_store(const QString& copy_of = QString())
        : path_(QDir(tarnix_test::scratch_dir()).filePath(QString("store_%1.ini").arg(++count_))),
          previous_(settings_store)
    {
        if (!copy_of.isEmpty())
            QFile::copy(copy_of, path_);
        store_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
        settings_store = store_.get();
    }
    // The body runs before the members are destroyed, so settings_store stops pointing at store_
    // before store_ is deleted. Nested objects have to end in reverse order of creation, or an
    // older pointer would be put back too late.
    ~scratch_store() { settings_store = previous_; }
    QSettings* store() const { return store_.get(); }
    const QString& path() const { return path_; }

private:
    static inline int count_ = 0;
    QString path_;
    QSettings* previous_;
    std::unique_ptr<QSettings> store_;
};

// A string is the type of none of the rows, so a row that a later settings_load or
// settings_from_style fails to overwrite shows up in the checks that follow.
void scribble_working_values()
{
    for (settings_entry& entry : settings_table)
        entry.working_value = QVariant(QStringLiteral("scribble"));
}

// Linear search for an exact key, giving -1 when there is none. Tests that index settings_table
// directly with the result depend on their key being in the table, as -1 lies before its first
// row.
int row_of(const char* key)
{
    for (int row = 0; row < settings_count; ++row)
        if (settings_table[row].key == QLatin1String(key))
            return row;
    return -1;
}

// A wire between two new nodes of the view, on the given layer.
object_data* add_wire(myGraphicsView* view, quint8 layer, QPoint from, QPoint to, double penwidth)
{
    node_data* a = view->new_node();
    node_data* b = view->new_node();
    a->point = from;
    b->point = to;
    view->append_node(a);
    view->append_node(b);
    auto* wire = new object_data(object_type::wire);
    wire->layerfrom = wire->layerto = layer;
    wire->node1 = a;
    wire->node2 = b;
    // The end positions are held twice, in the nodes and in the wire, and both are filled from the
    // same two arguments so that they agree. The wire is likewise listed at both of its nodes.
    wire->point1 = from;
    wire->point2 = to;
    wire->penwidth = penwidth;
    a->wires << wire;
    b->wires << wire;
    view->doc_scene->insert_object_by_layer(wire);
    return wire;
}

// The tests work on global state: the working values in settings_table, the live document_style
// and colour tables, and settings_store. settings_to_style carries working values into the live
// style and settings_from_style brings them back, while settings_save and settings_load exchange
// them with the store. Since init resets the working values and the style before each test, a test
// may leave those two changed, but it has to put settings_store back itself.
class tst_settings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();
    void table_rows_data();
    void table_rows();
    void keys_are_distinct();
    void factory_colours_reach_the_tables();
    void factory_style_members();
    void from_style_reproduces_the_factory_values();
    void to_style_conversions_data();
    void to_style_conversions();
    void to_style_colour_text_data();
    void to_style_colour_text();
    void byte_member_keeps_the_low_byte();
    void empty_store_loads_the_factory_values();
    void missing_store_loads_the_factory_values();
    void save_then_load_round_trip();
    void load_converts_to_the_row_type_data();
    void load_converts_to_the_row_type();
    void apply_wire_width_changes_sheet_wires_only();
};

void tst_settings::init()
{
    // Every test starts from the factory style with the table names filled in.
    fill_table_names();
    // The order matters: the factory values must be in the working values before settings_to_style
    // copies those to the live style. The other way round, the style would take whatever the
    // previous test left behind.
    settings_restore_defaults();
    settings_to_style();
}

// init runs ahead of each test but nothing runs it after the last one, which would otherwise leave
// its wire width of 2200 in the live style.
void tst_settings::cleanupTestCase()
{
    // Leave the factory style behind for the test classes that follow.
    settings_restore_defaults();
    settings_to_style();
}

// The rows sit at the edges of the groups: workspace colours in 0 to 13, layer colours in 14 to
// 26, pen widths and other style members from 27 on. An entry inserted or moved in the table
// shifts a key away from its expected number here.
void tst_settings::table_rows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("type");
    QTest::newRow("first colour") << 0 << "SCH_colour_background" << int(QMetaType::QColor);
    QTest::newRow("last workspace colour")
        << 13 << "PCB_colour_selection" << int(QMetaType::QColor);
    QTest::newRow("first layer colour") << 14 << "SCH_colour_normal" << int(QMetaType::QColor);
    QTest::newRow("last layer colour") << 26 << "PCB_colour_help" << int(QMetaType::QColor);
    QTest::newRow("first pen width") << 27 << "SCH_pen_width_normal" << int(QMetaType::Int);
    QTest::newRow("sheet fill") << 30 << "SCH_fill_polygon" << int(QMetaType::Bool);
    QTest::newRow("pad layer to") << 48 << "PCB_pad_layer_to" << int(QMetaType::Int);
    QTest::newRow("artistic grid") << 54 << "SCH_artistic_grid" << int(QMetaType::Double);
    QTest::newRow("grid size") << 56 << "PCB_grid_size" << int(QMetaType::Double);
    QTest::newRow("grid snap") << 58 << "PCB_grid_snap" << int(QMetaType::Int);
    QTest::newRow("last row") << 59 << "PCB_pad_via_filled" << int(QMetaType::Bool);
}

void tst_settings::table_rows()
{
    QFETCH(int, row);
    QFETCH(QString, key);
    QFETCH(int, type);
    QCOMPARE(settings_table[row].key, key);
    QCOMPARE(settings_table[row].value_type, type);
}

void tst_settings::keys_are_distinct()
{
    QSet<QString> keys;
    for (const settings_entry& entry : settings_table) {
        // With a duplicate key, row_of would find only the first of the two rows, and both would
        // share a single value in the store.
        QVERIFY2(!keys.contains(entry.key), qPrintable(entry.key));
        keys.insert(entry.key);
        // A factory value of another type than its row (2500 for 2500.0)
        // would leak the wrong variant type into files and the store.
        QVERIFY2(entry.factory_value.typeId() == entry.value_type, qPrintable(entry.key));
    }
    // This also ties settings_count to the number of rows visited, which matters because other
    // tests size an array and bound their loops by it.
    QCOMPARE(keys.size(), settings_count);
}

// Nothing is set up here because init has already pushed the factory colours through
// settings_to_style. A layer's settings row is its index plus the number of workspace colours, so
// layer 7 comes from row 21.
void tst_settings::factory_colours_reach_the_tables()
{
    QCOMPARE(workspace_colour_table[8].colour, QColor(255, 0, 0));  // PadBottom
    QCOMPARE(layer_table[5].colour, QColor(255, 255, 0));           // SilkTop
    QCOMPARE(workspace_colour_table[0].colour, QColor(100, 100, 100));
    QCOMPARE(workspace_colour_table[13].colour, QColor(255, 255, 255));
    QCOMPARE(layer_table[0].colour, QColor(0, 0, 0));
    QCOMPARE(layer_table[2].colour, QColor(0, 0, 255));  // Wire
    QCOMPARE(layer_table[7].colour, QColor(0, 255, 0));  // CopperTop
    QCOMPARE(layer_table[12].colour, QColor(0, 0, 0));   // Help
}

void tst_settings::factory_style_members()
{
    const document_style_data& s = document_style;
    QCOMPARE(s.SCH_pen_width_normal, 1000);
    QCOMPARE(s.SCH_pen_width_wire, 1000);
    // The cast makes a byte-sized member compare with an int literal and print as a number instead
    // of a character if the check fails.
    QCOMPARE(int(s.SCH_font_height), 10);
    QCOMPARE(s.PCB_pen_width_copper, 1500);
    QCOMPARE(s.PCB_pen_width_help, 500);
    QCOMPARE(s.PCB_pad_width, 5511);
    QCOMPARE(int(s.PCB_pad_layer_from), 7);
    QCOMPARE(int(s.PCB_pad_layer_to), 8);
    QCOMPARE(s.PCB_via_drill, 3149);
    QCOMPARE(s.SCH_artistic_grid, 2500.0);
    QCOMPARE(int(s.PCB_grid_visible), 1);
    QCOMPARE(s.PCB_grid_size, 50.0);
    QCOMPARE(int(s.PCB_grid_thou), 1);
    QCOMPARE(s.grid_snap_mode, 'I');
    QCOMPARE(int(s.PCB_pad_via_filled), 0);
    QCOMPARE(int(s.SCH_fill_polygon), 0);
}

void tst_settings::from_style_reproduces_the_factory_values()
{
    scribble_working_values();
    settings_from_style();
    for (const settings_entry& entry : settings_table) {
        // The type is checked apart from the value because QVariant equality converts between
        // numeric types: an int 2500 equals a double 2500.0, so the next check alone would accept
        // the wrong type.
        QVERIFY2(entry.working_value.typeId() == entry.value_type, qPrintable(entry.key));
        QVERIFY2(entry.working_value == entry.factory_value, qPrintable(entry.key));
    }
    // The snap mode is a character in the style but an int in the table, so the factory 'I' has to
    // come back as its code, 73.
    QCOMPARE(settings_table[58].working_value.typeId(), int(QMetaType::Int));
    QCOMPARE(settings_table[58].working_value.toInt(), 73);
}

// Each working value goes live through settings_to_style and comes back
// through settings_from_style as a value of its row's type.
void tst_settings::to_style_conversions_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("working");
    QTest::addColumn<QVariant>("back");
    QTest::newRow("decimal text into int") << "PCB_pad_width" << QVariant("1234") << QVariant(1234);
    QTest::newRow("negative text into int")
        << "PCB_pen_width_help" << QVariant("-7") << QVariant(-7);
    // Text that is not a number is expected to become 0; the factory value does not step in.
    QTest::newRow("letters into int give 0") << "PCB_pad_drill" << QVariant("abc") << QVariant(0);
    // Byte members keep the value modulo 256: 300 - 256 = 44. In a signed byte 200 exceeds 127 and
    // reads back as 200 - 256 = -56, whereas an unsigned one holds up to 255 unchanged.
    QTest::newRow("300 into signed byte") << "SCH_font_height" << QVariant(300) << QVariant(44);
    QTest::newRow("200 into signed byte") << "PCB_pad_shape" << QVariant(200) << QVariant(-56);
    QTest::newRow("300 into unsigned byte") << "PCB_via_layer_to" << QVariant(300) << QVariant(44);
    QTest::newRow("255 into unsigned byte")
        << "PCB_pad_layer_from" << QVariant(255) << QVariant(255);
    QTest::newRow("snap code 71") << "PCB_grid_snap" << QVariant(71) << QVariant(71);
    QTest::newRow("snap code as text") << "PCB_grid_snap" << QVariant("78") << QVariant(78);
    QTest::newRow("double from text") << "PCB_grid_size" << QVariant("12.5") << QVariant(12.5);
    QTest::newRow("double from int") << "SCH_artistic_grid" << QVariant(1250) << QVariant(1250.0);
    QTest::newRow("bool false") << "PCB_grid_visible" << QVariant(false) << QVariant(false);
    QTest::newRow("bool from text") << "PCB_pad_via_filled" << QVariant("true") << QVariant(true);
    QTest::newRow("bool from int") << "SCH_font_bold" << QVariant(1) << QVariant(true);
}

void tst_settings::to_style_conversions()
{
    QFETCH(QString, key);
    QFETCH(QVariant, working);
    QFETCH(QVariant, back);
    const int row = row_of(qPrintable(key));
    QVERIFY(row >= 0);
    settings_table[row].working_value = working;
    settings_to_style();
    // Clearing the row between the two calls ensures that the value compared below has come back
    // from the live style and is not simply the one assigned above.
    settings_table[row].working_value = QVariant();
    settings_from_style();
    QCOMPARE(settings_table[row].working_value.typeId(), back.typeId());
    QCOMPARE(settings_table[row].working_value, back);
}

void tst_settings::to_style_colour_text_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariant>("working");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("#rrggbb text, workspace row")
        << 3 << QVariant("#12ab34") << QColor(0x12, 0xab, 0x34);
    QTest::newRow("#rrggbb text, layer row")
        << 19 << QVariant("#804020") << QColor(0x80, 0x40, 0x20);
    QTest::newRow("colour unchanged") << 9 << QVariant(QColor(1, 2, 3)) << QColor(1, 2, 3);
    // Input that cannot be read as a colour is expected to make the live colour invalid, not to
    // leave the previous one in place.
    QTest::newRow("not a colour") << 0 << QVariant("no colour") << QColor();
    QTest::newRow("a number is no colour") << 26 << QVariant(42) << QColor();
}

void tst_settings::to_style_colour_text()
{
    QFETCH(int, row);
    QFETCH(QVariant, working);
    QFETCH(QColor, colour);
    settings_table[row].working_value = working;
    settings_to_style();
    // The two colour tables share one run of settings rows, so a layer row is shifted down by the
    // workspace count: row 19 is layer_table[5] and row 26 is layer_table[12].
    const QColor live = row < workspace_colour_count
                            ? workspace_colour_table[row].colour
                            : layer_table[row - workspace_colour_count].colour;
    QCOMPARE(live.isValid(), colour.isValid());
    // Two invalid colours already count as a match through the validity check, so their components
    // are left out of the comparison.
    if (colour.isValid())
        QCOMPARE(live, colour);
}

// Unlike the round trip in to_style_conversions, this reads the style members themselves, with the
// excess given once as text. The snap value 78 + 256 = 334 loses its 256 and leaves 78, the code
// of 'N'.
void tst_settings::byte_member_keeps_the_low_byte()
{
    settings_table[row_of("SCH_font_height")].working_value = 300;
    settings_table[row_of("PCB_pad_layer_to")].working_value = QVariant("300");
    settings_table[row_of("PCB_grid_snap")].working_value = 78 + 256;
    settings_to_style();
    QCOMPARE(int(document_style.SCH_font_height), 44);
    QCOMPARE(int(document_style.PCB_pad_layer_to), 44);
    QCOMPARE(document_style.grid_snap_mode, 'N');
}

void tst_settings::empty_store_loads_the_factory_values()
{
    scratch_store store;
    // If the file already held keys, loading would read those and the fallback to factory values
    // would go untested.
    QVERIFY(store.store()->allKeys().isEmpty());
    scribble_working_values();
    settings_load();
    for (const settings_entry& entry : settings_table) {
        QVERIFY2(entry.working_value.typeId() == entry.value_type, qPrintable(entry.key));
        QVERIFY2(entry.working_value == entry.factory_value, qPrintable(entry.key));
    }
}

void tst_settings::missing_store_loads_the_factory_values()
{
    QSettings* previous = settings_store;
    settings_store = nullptr;
    scribble_working_values();
    settings_load();
    settings_save();  // nothing to write to; must not crash
    // The pointer goes back before the checks because QVERIFY2 returns from the function on
    // failure, which would leave later tests with a null store.
    settings_store = previous;
    for (const settings_entry& entry : settings_table)
        QVERIFY2(entry.working_value == entry.factory_value, qPrintable(entry.key));
}

void tst_settings::save_then_load_round_trip()
{
    QVariant saved[settings_count];
    QString written;
    {
        scratch_store store;
        // The path is copied out because the store object, and the string it returns by reference,
        // end with this block.
        written = store.path();
        // Working values unlike the factory ones, each of its row's type.
        for (int row = 0; row < settings_count; ++row) {
            settings_entry& entry = settings_table[row];
            switch (entry.value_type) {
            // Components stay within 0 to 255 for any row number in the table: even row 59 would
            // give 59, 196 and 118.
            case QMetaType::QColor: entry.working_value = QColor(row, 255 - row, 2 * row); break;
            case QMetaType::Int: entry.working_value = 10000 + row; break;
            // 0.125 is an exact binary fraction, so the value can pass through text and still
            // compare equal.
            case QMetaType::Double: entry.working_value = row + 0.125; break;
            case QMetaType::Bool: entry.working_value = !entry.factory_value.toBool(); break;
            }
            saved[row] = entry.working_value;
        }
        settings_save();
        // QSettings may delay its writing, so the sync forces it now and lets status() report a
        // failure to write the file.
        store.store()->sync();
        QCOMPARE(store.store()->status(), QSettings::NoError);
        QCOMPARE(store.store()->allKeys().size(), settings_count);
    }
    {
        // The written file read afresh, as in the next session.
        scratch_store reopened(written);
        QCOMPARE(reopened.store()->allKeys().size(), settings_count);
        // The working values still equal the saved ones at this point. Resetting them first means
        // that a load which did nothing would fail the comparison.
        settings_restore_defaults();
        settings_load();
        for (int row = 0; row < settings_count; ++row) {
            const settings_entry& entry = settings_table[row];
            QVERIFY2(entry.working_value.typeId() == entry.value_type, qPrintable(entry.key));
            QVERIFY2(entry.working_value == saved[row], qPrintable(entry.key));
        }
    }
}

// Stored values of another type than the row are converted on loading.
void tst_settings::load_converts_to_the_row_type_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("loaded");
    QTest::newRow("colour name text")
        << "PCB_colour_via" << QVariant("#00ff80") << QVariant(QColor(0, 255, 128));
    QTest::newRow("not a colour") << "SCH_colour_page" << QVariant("purple haze")
                                  << QVariant(QColor());
    QTest::newRow("int from text") << "PCB_via_width" << QVariant("7000") << QVariant(7000);
    // A key that is present but unreadable is expected to load as the zero of its type; only an
    // absent key falls back to the factory value.
    QTest::newRow("int from letters") << "PCB_via_width" << QVariant("wide") << QVariant(0);
    QTest::newRow("double from text") << "PCB_grid_size" << QVariant("0.5") << QVariant(0.5);
    QTest::newRow("double from letters") << "PCB_grid_size" << QVariant("fine") << QVariant(0.0);
    QTest::newRow("bool from text") << "PCB_grid_thou" << QVariant("false") << QVariant(false);
}

void tst_settings::load_converts_to_the_row_type()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, loaded);
    scratch_store store;
    // The value goes into the same QSettings object that settings_load reads through
    // settings_store, so no sync is needed in between.
    store.store()->setValue(key, stored);
    settings_load();
    const settings_entry& entry = settings_table[row_of(qPrintable(key))];
    QCOMPARE(entry.working_value.typeId(), loaded.typeId());
    if (entry.value_type == QMetaType::QColor)
        QCOMPARE(entry.working_value.value<QColor>().isValid(), loaded.value<QColor>().isValid());
    QCOMPARE(entry.working_value, loaded);
    // The other rows keep their factory values.
    const int other = row_of("SCH_pen_width_frame");
    QCOMPARE(settings_table[other].working_value, settings_table[other].factory_value);
}

// Three candidates are set up: a wire on the sheet, a polyline on the sheet with the same starting
// width, and a wire on the board. Only the first may change, which shows that both the object type
// and the kind of view are taken into account.
void tst_settings::apply_wire_width_changes_sheet_wires_only()
{
    auto* sheet_scene = new myGraphicsScene;
    auto* board_scene = new myGraphicsScene;
    std::unique_ptr<myGraphicsView> sheet(new myGraphicsView("Sheet", true, sheet_scene));
    std::unique_ptr<myGraphicsView> board(new myGraphicsView("Board", false, board_scene));
    object_data* wire = add_wire(sheet.get(), 2, QPoint(0, 0), QPoint(10000, 0), 1000.0);
    auto* line = new object_data(object_type::polyline);
    line->layerfrom = line->layerto = 0;
    line->points = {QPoint(0, 0), QPoint(5000, 5000)};
    line->penwidth = 1000.0;
    sheet_scene->insert_object_by_layer(line);
    object_data* track = add_wire(board.get(), 7, QPoint(0, 0), QPoint(0, 20000), 1500.0);

    // The width is written straight to the live style, bypassing the settings table, because
    // apply_wire_width is expected to take it from there.
    document_style.SCH_pen_width_wire = 2200;
    apply_wire_width({sheet.get(), board.get()});

    QCOMPARE(wire->penwidth, 2200.0);
    // The geometry follows the new width: the box is 2200 tall around y 0.
    QCOMPARE(wire->bbox.top(), -1100);
    // Half the width, 1100, is added on each side. QRect edges are inclusive, so bottom is -1100 +
    // 2200 - 1 = 1099 and right is -1100 + 12200 - 1 = 11099.
    QCOMPARE(wire->bbox.bottom(), 1099);
    QCOMPARE(wire->bbox.left(), -1100);
    QCOMPARE(wire->bbox.right(), 11099);
    QCOMPARE(line->penwidth, 1000.0);
    QCOMPARE(track->penwidth, 1500.0);

    // The teardown order counts: nodes() needs a living view, so the nodes go first, then the
    // views, and last the scenes, so that no view outlives the scene it was built on.
    qDeleteAll(sheet->nodes());
    qDeleteAll(board->nodes());
    sheet.reset();
    board.reset();
    delete sheet_scene;
    delete board_scene;
}

}  // namespace

TARNIX_TEST(tst_settings)
#include "tst_settings.moc"
