// The layer table in its three modes on a new board, driven by synthetic
// mouse presses: which flag each click switches in the current view, what
// the table shows, and the "Layers" dialog of the document menu around it.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/my_layers.h"
#include "dialogs/win_edit_layers.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/tables.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// The view's flags as one text per kind, a letter per layer 3..12 ('1' set).
struct flags_seen {
    int current = -1;
    // One character per layer, at index layer - 3: index 0 is layer 3, index 5 is layer 8.
    QString shown, printed, gerber;
    bool operator==(const flags_seen& o) const
    {
        return current == o.current && shown == o.shown && printed == o.printed
               && gerber == o.gerber;
    }
};

// A snapshot by value of the flags of current_view. The tests take one before a press and one
// after it, so the first does not move with the view.
flags_seen flags_now()
{
    flags_seen f;
    f.current = current_view->current_layer;
    for (int layer = 3; layer < layer_count; ++layer) {
        const auto& row = current_view->layer_flags[layer];
        // Whatever is not zero counts as set, so two snapshots compare the state of a flag and not
        // the number stored for it.
        f.shown += row.shown != 0 ? '1' : '0';
        f.printed += row.printed != 0 ? '1' : '0';
        f.gerber += row.gerber != 0 ? '1' : '0';
    }
    return f;
}

// Rows whose cell in the column carries an icon, as a text of row digits.
QString rows_with_icon(My_Layers* table, int column)
{
    // The digits are joined without a separator, which stays readable because the rows are 0 to 9.
    // "0234567" means icons in rows 0 and 2 to 7, none in rows 1, 8 and 9.
    QString rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        // item() gives null for a cell that was never filled and for a column the table does not
        // have, so asking a two-column table for column 2 gives an empty text.
        const QTableWidgetItem* cell = table->item(row, column);
        if (cell != nullptr && !cell->icon().isNull())
            rows += QString::number(row);
    }
    return rows;
}

// init() gives each test function and each data row a new window and board, so every press starts
// from layer 7 as the current one and no case sees the flags another has switched.
class tst_layer_table : public QObject, protected window_test::window_fixture {
    Q_OBJECT

    std::unique_ptr<QWidget> host;

    // A table of the mode in a shown window, taller than its ten rows.
    My_Layers* table_for(char mode)
    {
        // The table is a child of host, so the pointer returned here lives until the next call or
        // cleanup() replaces or resets host. Callers must not delete it.
        host = std::make_unique<QWidget>();
        auto* table = new My_Layers();
        table->setParent(host.get());
        // The mode has to be set before fill_layer_table(), which builds the columns for it: three
        // for 'V', two for 'P' and 'G', none for a letter it does not know.
        table->layer_table_mode = mode;
        table->setGeometry(0, 0, 300, 600);
        host->resize(300, 600);
        host->show();
        // A window that never appears is reported as null, because QVERIFY cannot return from a
        // function with a result. Each caller checks the pointer.
        if (!QTest::qWaitForWindowExposed(host.get()))
            return nullptr;
        // Filled only once the window is exposed: fill() expects the columns to add up to the
        // width of the viewport, which is settled by then.
        table->fill_layer_table();
        return table;
    }

    // Clicks the centre of a cell. A row number past the end of the table stands for the empty
    // space under its rows.
    static void press(My_Layers* table, int row, int column, Qt::MouseButton button)
    {
        QPoint at;
        if (row < table->rowCount()) {
            at = table->visualRect(table->model()->index(row, column)).center();
        } else {
            // Below the last row.
            const QRect last = table->visualRect(table->model()->index(9, column));
            // Ten pixels under row 9, still inside the viewport since the table is made 600 high.
            // The column still decides the x position.
            at = QPoint(last.center().x(), last.bottom() + 10);
        }
        // visualRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the table itself.
        QTest::mouseClick(table->viewport(), button, Qt::NoModifier, at);
    }

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }
    void init()
    {
        start_window();
        QVERIFY(show_window());
        open_project("SB", 1);
        // The tests read and change flags through current_view, so the board has to be the current
        // document before any table is made.
        QVERIFY(current_view != nullptr && !current_view->is_schematic);
    }
    void cleanup()
    {
        // The table works on the current view, so it is destroyed before the window is taken down.
        host.reset();
        stop_window();
    }

    // What a new board shows in each mode.
    void fill_data()
    {
        QTest::addColumn<char>("mode");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("column1");
        QTest::addColumn<QString>("column2");
        // Row 4 carries the pen because layer 7 is current on a new board: row = layer - 3.
        QTest::newRow("view: pen on CopperTop, every layer shown") << 'V' << 3 << "4"
                                                                   << "0123456789";
        QTest::newRow("print: every layer printed") << 'P' << 2 << "0123456789"
                                                    << "";
        // Rows 0 and 2 to 7 are layers 3 and 5 to 10. Row 1, layer 4, starts without its flag,
        // which is why the press case for the top paste adds it.
        QTest::newRow("gerber: board, silks, masks and coppers") << 'G' << 2 << "0234567"
                                                                 << "";
        QTest::newRow("unknown mode: empty rows") << 'X' << 0 << ""
                                                  << "";
    }
    void fill()
    {
        QFETCH(char, mode);
        QFETCH(int, columns);
        QFETCH(QString, column1);
        QFETCH(QString, column2);
        My_Layers* table = table_for(mode);
        QVERIFY(table != nullptr);
        QCOMPARE(table->rowCount(), 10);
        QCOMPARE(table->columnCount(), columns);
        QCOMPARE(rows_with_icon(table, 1), column1);
        QCOMPARE(rows_with_icon(table, 2), column2);
        // A table without columns has no items, so item(0, 0) below would be null.
        if (columns == 0)
            return;
        QCOMPARE(table->item(0, 0)->text(), QString("Board"));
        QCOMPARE(table->item(4, 0)->text(), QString("CopperTop"));
        QCOMPARE(table->item(9, 0)->text(), QString("Help"));
        QCOMPARE(rows_with_icon(table, 0), QString("0123456789"));
        for (int row = 0; row < 10; ++row)
            QCOMPARE(table->row_layer[row], row + 3);
        for (int column = 1; column < columns; ++column)
            QCOMPARE(table->columnWidth(column), 30);
        // The first column takes what the 30 pixel columns leave: the viewport's width less 60 in
        // 'V', less 30 in 'P' and 'G'.
        QCOMPARE(table->columnWidth(0) + 30 * (columns - 1), table->viewport()->width());
        QCOMPARE(table->iconSize(), QSize(20, 20));
    }

    // One press, and what it leaves in the view: the current layer and the
    // layer whose shown, printed or Gerber flag flips ('-' none).
    void press_data()
    {
        QTest::addColumn<char>("mode");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("current");
        QTest::addColumn<char>("flag");
        QTest::addColumn<int>("layer");
        const int left = Qt::LeftButton;
        const int right = Qt::RightButton;
        // Row 5 is layer 5 + 3 = 8. Where the flag is '-', the layer in the last column is not
        // read.
        QTest::newRow("pen column makes layer 8 current") << 'V' << left << 5 << 1 << 8 << '-' << 0;
        QTest::newRow("right button changes nothing") << 'V' << right << 5 << 1 << 7 << '-' << 0;
        QTest::newRow("below the last row changes nothing")
            << 'V' << left << 10 << 1 << 7 << '-' << 0;
        QTest::newRow("key column changes nothing") << 'V' << left << 5 << 0 << 7 << '-' << 0;
        QTest::newRow("eye hides the board layer") << 'V' << left << 0 << 2 << 7 << 's' << 3;
        QTest::newRow("eye of the current layer does nothing")
            << 'V' << left << 4 << 2 << 7 << '-' << 0;
        QTest::newRow("printer flips the top silk") << 'P' << left << 2 << 1 << 7 << 'p' << 5;
        QTest::newRow("print mode, key column") << 'P' << left << 2 << 0 << 7 << '-' << 0;
        QTest::newRow("cog adds the top paste") << 'G' << left << 1 << 1 << 7 << 'g' << 4;
        QTest::newRow("cog, right button") << 'G' << right << 1 << 1 << 7 << '-' << 0;
    }
    void press()
    {
        QFETCH(char, mode);
        QFETCH(int, button);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, current);
        QFETCH(char, flag);
        QFETCH(int, layer);
        My_Layers* table = table_for(mode);
        QVERIFY(table != nullptr);
        // The expected state is the one before the press with the current layer replaced and at
        // most one flag flipped, so a press that also touches another layer or another kind of
        // flag fails.
        flags_seen expected = flags_now();
        expected.current = current;
        if (flag != '-') {
            // A reference, so that the flip below changes expected itself.
            QString& text = flag == 's'   ? expected.shown
                            : flag == 'p' ? expected.printed
                                          : expected.gerber;
            // For 'g' and layer 4 this turns index 1 from '0' to '1'; for 'p' and layer 5 it turns
            // index 2 from '1' to '0'.
            text[layer - 3] = text[layer - 3] == '1' ? '0' : '1';
        }
        press(table, row, column, Qt::MouseButton(button));
        const flags_seen seen = flags_now();
        QCOMPARE(seen.current, expected.current);
        QCOMPARE(seen.shown, expected.shown);
        QCOMPARE(seen.printed, expected.printed);
        QCOMPARE(seen.gerber, expected.gerber);
        // The icons follow the flags at once.
        My_Layers fresh;
        // A second table filled from the flags as they are now shows the icons the pressed table
        // should have. If the press changed a flag but not its icon, the two differ.
        fresh.layer_table_mode = mode;
        fresh.fill_layer_table();
        for (int c = 1; c < table->columnCount(); ++c)
            QCOMPARE(rows_with_icon(table, c), rows_with_icon(&fresh, c));
        if (mode == 'V')
            QCOMPARE(window->layer_combo->currentText(), layer_table[current].key);
    }

    // A hidden layer made current is shown again; the pen moves to its row.
    void current_layer_is_shown()
    {
        My_Layers* table = table_for('V');
        QVERIFY(table != nullptr);
        // The eye comes first, while layer 7 is still current: the eye of the current layer does
        // nothing, so layer 8 could not be hidden after the pen had moved to it.
        press(table, 5, 2, Qt::LeftButton);
        QCOMPARE(int(current_view->layer_flags[8].shown), 0);
        press(table, 5, 1, Qt::LeftButton);
        QCOMPARE(int(current_view->layer_flags[8].shown), 1);
        QCOMPARE(rows_with_icon(table, 1), QString("5"));
        QCOMPARE(rows_with_icon(table, 2), QString("0123456789"));
    }

    // The dialog of the document menu: "Ok" alone; the table fixed to its
    // rows; changes kept whether it closes by "Ok" or by its close button.
    void layers_dialog_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Ok") << true;
        QTest::newRow("title bar close") << false;
    }
    void layers_dialog()
    {
        QFETCH(bool, ok);
        // Shows that the responder met the right dialog; without it the checks inside could be
        // passed over in silence.
        bool ran = false;
        prompt::set_dialog_responder([&](QDialog* dialog) {
            auto* layers = qobject_cast<win_edit_layers*>(dialog);
            if (layers == nullptr)
                return 0;
            ran = true;
            QStringList buttons;
            for (QPushButton* b : layers->findChildren<QPushButton*>())
                buttons << b->text();
            // QCOMPARE returns without a value when it fails, which a lambda returning int does
            // not allow. The inner lambda takes that return; the failure is still recorded and the
            // responder goes on.
            [&] { QCOMPARE(buttons, QStringList{"Ok"}); }();
            [&] { QCOMPARE(layers->windowTitle(), QString("Layers")); }();
            My_Layers* table = layers->table;
            [&] { QCOMPARE(table->maximumHeight(), table->layer_table_height()); }();
            layers->show();
            // The argument is a row: 6 + 3 gives layer 9, which is checked after the dialog has
            // closed.
            table->set_current_layer(6);  // BottomSilk
            // The change is already in the view at this point, so a rejected dialog has nothing to
            // take back.
            if (!ok)
                return int(QDialog::Rejected);
            layers->accept();
            return layers->result();
        });
        QVERIFY(invoke("documents_layers"));
        QVERIFY(ran);
        QCOMPARE(int(current_view->current_layer), 9);
        QCOMPARE(window->layer_combo->currentText(), layer_table[9].key);
    }
};

}  // namespace

// The class is declared with Q_OBJECT in a .cpp file, so the output of moc is included below,
// after the class it refers to.
TARNIX_TEST(tst_layer_table)
#include "tst_layer_table.moc"
