// The status bar: its widgets and which of them show for each document, the
// grid and style tool tips, the layer box of boards with the wire and
// polyline tools it allows, and the display-unit box.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/Zoom.h"
#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Most tests open a document, change something through a control or behind the window's back, and
// compare the widgets. The unit and the document style are globals, so init() and cleanup() reset
// them; a test that stores a unit in the settings also removes that key itself.
class tst_status_bar : public QObject, protected window_test::window_fixture {
    Q_OBJECT

    QList<QWidget*> widgets() const
    {
        // The order is the order on the bar from left to right. shown() pairs it with its letters
        // by index and widget_order() compares neighbours, so a new widget must be put at its
        // place here and get a letter there.
        QList<QWidget*> list = {window->layer_combo, window->grid_button, window->style_button,
                                window->zoom_box};
        for (QLabel* label : window->coordinate_labels)
            list << label;
        list << window->unit_combo;
        return list;
    }

    // Which widgets are shown, one letter each in bar order: L layer box,
    // G grid, S style, Z zoom, four C labels, U unit; "-" for a hidden one.
    QString shown() const
    {
        const QString letters = "LGSZCCCCU";
        QString result;
        const QList<QWidget*> list = widgets();
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
        // all of them here, since most tests do not show the main window.
        for (int i = 0; i < list.size(); ++i)
            result += list.at(i)->isHidden() ? QChar('-') : letters.at(i);
        return result;
    }

    QAction* wire() const { return window->tool_action[tool_code::wire]; }
    QAction* polyline() const { return window->tool_action[tool_code::polyline]; }

    // The box begins with layer 3, the board outline, and follows the layer numbers without gaps:
    // layer 7, CopperTop, is entry 4 and layer 12, Help, is entry 9. Layers below 3 are not in the
    // box, so they give a negative index.
    static int combo_index_of(int layer) { return layer - 3; }

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }

    // Keys and buttons reach real commands: their dialogs are cancelled.
    void init()
    {
        current_unit = 0;
        start_window();
    }

    void cleanup()
    {
        stop_window();
        // The tests write to document_style directly. The defaults are restored first and then
        // carried over into the style; the other way round the old settings would be copied.
        settings_restore_defaults();
        settings_to_style();
        current_unit = 0;
    }

    // ---- widgets -------------------------------------------------------------

    void widgets_at_start()
    {
        QCOMPARE(window->status_bar, window->statusBar());
        QCOMPARE(window->status_bar->height(), 25);
        // Equal minimum and maximum heights fix the bar at 25 pixels, so neither the layout nor a
        // larger font in a widget can stretch it.
        QCOMPARE(window->status_bar->minimumHeight(), 25);
        QCOMPARE(window->status_bar->maximumHeight(), 25);
        for (QWidget* widget : widgets())
            QCOMPARE(widget->parentWidget(), window->status_bar);
        QVERIFY(window->layer_combo->isHidden());
        QCOMPARE(window->layer_combo->focusPolicy(), Qt::NoFocus);
        for (QToolButton* button : {window->grid_button, window->style_button}) {
            QVERIFY(button->autoRaise());
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QVERIFY(!button->isEnabled());
        }
        QVERIFY(!window->zoom_box->isEnabled());
        QVERIFY(!window->unit_combo->isEnabled());
        for (QLabel* label : window->coordinate_labels) {
            QVERIFY(label->text().isEmpty());
            QCOMPARE(label->width(), 125);
            QCOMPARE(label->frameShape(), QFrame::StyledPanel);
            QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        }
        // The place in this list is the value of current_unit: 0 is mm, 2 is thou and 5 is micron.
        // A changed order would alter the meaning of the numbers used throughout these tests.
        QStringList units;
        for (int i = 0; i < window->unit_combo->count(); ++i)
            units << window->unit_combo->itemText(i);
        QCOMPARE(units, QStringList({"mm", "inch", "thou", "metre", "cm", "micron"}));
        QCOMPARE(window->unit_combo->currentIndex(), 0);
    }

    // Left to right: layer, grid, style, zoom, X, Y, DX, DY, unit.
    void widget_order()
    {
        open_project("SBT", 1);
        window->resize(1600, 600);
        window->show();
        // The widgets get their final places when the window is laid out and shown, so their x
        // values mean nothing earlier. The width of 1600 leaves room for the whole row.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QList<QWidget*> list = widgets();
        for (int i = 1; i < list.size(); ++i)
            QVERIFY2(list.at(i - 1)->x() < list.at(i)->x(), qPrintable(QString::number(i)));
    }

    void stored_unit_is_selected()
    {
        // The old window goes first because its destructor writes to the same store; the unit is
        // stored after that and cannot be overwritten. main_window is cleared as well, since it
        // would otherwise point at a deleted object.
        window.reset();
        main_window = nullptr;
        {
            QSettings store("Helvo", "Tarnix");
            // The unit is stored by name and not by number, so the window has to look it up in the
            // list: "thou" becomes entry 2.
            store.setValue("measure_unit", "thou");
        }
        window = std::make_unique<win_main>();
        main_window = window.get();
        QCOMPARE(window->unit_combo->currentIndex(), 2);
        // Without this the next window in the run would start in thou.
        QSettings("Helvo", "Tarnix").remove("measure_unit");
    }

    void visibility_data()
    {
        QTest::addColumn<int>("file");     // file_type
        QTest::addColumn<int>("current");  // tab in a project
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no file") << 0 << 0 << "-GSZCCCCU" << false;
        QTest::newRow("sheet") << 1 << 0 << "-GSZCCCCU" << true;
        QTest::newRow("board") << 1 << 1 << "LGSZCCCCU" << true;
        // For a text document the widgets are hidden but still enabled. With no file open it is
        // the reverse: they are visible and disabled. The two states are therefore checked apart.
        QTest::newRow("text") << 1 << 2 << "---------" << true;
        QTest::newRow("symbol file") << 2 << 0 << "-GSZCCCCU" << true;
        QTest::newRow("footprint file") << 3 << 0 << "LGSZCCCCU" << true;
    }

    void visibility()
    {
        QFETCH(int, file);
        QFETCH(int, current);
        QFETCH(QString, expected);
        QFETCH(bool, enabled);
        if (file == 1)
            open_project("SBT", current);
        else if (file != 0)
            open_library_file(file, "Part");
        QCOMPARE(shown(), expected);
        for (QWidget* widget :
             {static_cast<QWidget*>(window->grid_button),
              static_cast<QWidget*>(window->style_button), static_cast<QWidget*>(window->zoom_box),
              static_cast<QWidget*>(window->unit_combo)})
            QCOMPARE(widget->isEnabled(), enabled);
    }

    void text_document_and_back()
    {
        open_project("SBT", 1);
        // Going from the text to the sheet and then to the board shows that the layer box does not
        // come back with the rest: it has to stay hidden on the sheet.
        window->change_document(2);
        QCOMPARE(shown(), QString("---------"));
        window->change_document(0);
        QCOMPARE(shown(), QString("-GSZCCCCU"));
        window->change_document(1);
        QCOMPARE(shown(), QString("LGSZCCCCU"));
    }

    void closing_disables_the_controls()
    {
        open_project("SBT", 1);
        window->close_all_documents();
        QVERIFY(!window->grid_button->isEnabled());
        QVERIFY(!window->style_button->isEnabled());
        QVERIFY(!window->zoom_box->isEnabled());
        QVERIFY(!window->unit_combo->isEnabled());
    }

    // ---- tool tips ---------------------------------------------------------

    void tooltips_data()
    {
        QTest::addColumn<bool>("board");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("style");

        // Lengths are held in units of 1/100000 inch. The copper pen of 1500 units is 0.015 inch,
        // or 15 thou, and times 25.4 that gives 0.381 mm; the others, at 500 units, give 0.127 mm.
        const QString board_style_mm =
            "Lines Style:\n  Copper Pen Width = 0.381 mm\n  Silk Pen Width = 0.127 mm\n"
            "  Paste Pen Width = 0.127 mm\n  Mask Pen Width = 0.127 mm\n"
            "  Board Pen Width = 0.127 mm\n  Help Pen Width = 0.127 mm\n\n"
            "Text Style:\n  Height = 10";
        // The grid line does not follow the display unit: the rows in mm, thou and inch share this
        // text. Its unit comes from PCB_grid_thou, so it changes to mm when that flag is 0.
        const QString board_grid = "Grid\n  Visible = Y\n  Size = 50 thou\n  Snap = Nodes and Grid";
        const QString sheet_style = "Pen Style:\n  Width = Normal\n\nText Style:\n  Height = 10";

        QTest::newRow("sheet, factory style") << false << 0 << ""
                                              << "Artistic Grid\n  25 thou" << sheet_style;
        QTest::newRow("sheet, fine grid, semibold, bold italic text")
            << false << 0 << "sheet fine"
            << "Artistic Grid\n  12.5 thou"
            << "Pen Style:\n  Width = SemiBold\n\nText Style:\n  Height = 14, bold, italic";
        // A grid of 1000 / 3 units is 3.3333... thou, and the tip cuts it to six significant
        // digits.
        QTest::newRow("sheet, grid of a third, bold pen, italic text")
            << false << 0 << "sheet third"
            << "Artistic Grid\n  3.33333 thou"
            << "Pen Style:\n  Width = Bold\n\nText Style:\n  Height = 8, italic";
        QTest::newRow("board, factory style") << true << 0 << "" << board_grid << board_style_mm;
        QTest::newRow("board in thou") << true << 2 << "" << board_grid
                                       << "Lines Style:\n  Copper Pen Width = 15 thou\n"
                                          "  Silk Pen Width = 5 thou\n  Paste Pen Width = 5 thou\n"
                                          "  Mask Pen Width = 5 thou\n  Board Pen Width = 5 thou\n"
                                          "  Help Pen Width = 5 thou\n\nText Style:\n  Height = 10";
        QTest::newRow("board, hidden mm grid, snap to grid, bold text")
            << true << 0 << "board mm grid"
            << "Grid\n  Visible = N\n  Size = 0.5 mm\n  Snap = Grid"
            << QString(board_style_mm).replace("Height = 10", "Height = 20, bold");
        QTest::newRow("board, 50 thou, snap to grid")
            << true << 0 << "board snap G"
            << "Grid\n  Visible = Y\n  Size = 50 thou\n  Snap = Grid" << board_style_mm;
        QTest::newRow("board, no snap")
            << true << 0 << "board snap N"
            << "Grid\n  Visible = Y\n  Size = 50 thou\n  Snap = None" << board_style_mm;
        // An unknown letter drops the whole "Snap" line. It is not shown as "None", which has the
        // letter N of its own.
        QTest::newRow("board, unknown snap letter")
            << true << 0 << "board snap X"
            << "Grid\n  Visible = Y\n  Size = 50 thou" << board_style_mm;
        // These widths test how small and round numbers are written. 25 units are 0.00025 inch and
        // must not turn into exponent form, 1235 keep their five decimals, and 0 and 100000 appear
        // as plain 0 and 1.
        QTest::newRow("board, odd widths in inch")
            << true << 1 << "board widths" << board_grid
            << "Lines Style:\n  Copper Pen Width = 0.01235 inch\n  Silk Pen Width = 0 inch\n"
               "  Paste Pen Width = 0.5 inch\n  Mask Pen Width = 0.0001 inch\n"
               "  Board Pen Width = 1 inch\n  Help Pen Width = 0.00025 inch\n\n"
               "Text Style:\n  Height = 10, italic";
    }

    void tooltips()
    {
        QFETCH(bool, board);
        QFETCH(int, unit);
        QFETCH(QString, change);
        QFETCH(QString, grid);
        QFETCH(QString, style);
        open_project("SBT", board ? 1 : 0);
        current_unit = unit;
        document_style_data& s = document_style;
        if (change == "sheet fine") {
            s.SCH_artistic_grid = 1250.0;
            s.SCH_pen_width_wire = 1600;
            s.SCH_font_height = 14;
            s.SCH_font_bold = 1;
            s.SCH_font_italic = 1;
        } else if (change == "sheet third") {
            s.SCH_artistic_grid = 1000.0 / 3.0;
            s.SCH_pen_width_wire = 2200;
            s.SCH_font_height = 8;
            s.SCH_font_italic = 1;
        } else if (change == "board mm grid") {
            s.PCB_grid_visible = 0;
            s.PCB_grid_size = 0.5;
            s.PCB_grid_thou = 0;
            s.grid_snap_mode = 'G';
            s.PCB_font_height = 20;
            s.PCB_font_bold = 1;
        } else if (change.startsWith("board snap ")) {
            // The last character of the row's change text is the snap letter itself, so "board
            // snap N" sets 'N'. A further letter needs a new row and no new branch.
            s.grid_snap_mode = change.back().toLatin1();
        } else if (change == "board widths") {
            s.PCB_pen_width_copper = 1235;
            s.PCB_pen_width_silk = 0;
            s.PCB_pen_width_paste = 50000;
            s.PCB_pen_width_mask = 10;
            s.PCB_pen_width_board = 100000;
            s.PCB_pen_width_help = 25;
            s.PCB_font_italic = 1;
        }
        // The style was changed without the settings dialog, so nothing has told the window. Both
        // tips have to be rebuilt by hand before they can be compared.
        window->sb_grid_tooltip();
        window->sb_style_tooltip();
        QCOMPARE(window->grid_button->toolTip(), grid);
        QCOMPARE(window->style_button->toolTip(), style);
    }

    // The document switch rebuilds both tips for the new document.
    void switch_rebuilds_the_tooltips()
    {
        open_project("SBT", 0);
        QCOMPARE(window->grid_button->toolTip(), QString("Artistic Grid\n  25 thou"));
        window->change_document(1);
        QCOMPARE(window->grid_button->toolTip(),
                 QString("Grid\n  Visible = Y\n  Size = 50 thou\n  Snap = Nodes and Grid"));
        QVERIFY(window->style_button->toolTip().startsWith("Lines Style:\n  Copper Pen Width = "));
    }

    // ---- the unit box -----------------------------------------------------------

    void unit_choice_rewrites_the_tips_and_is_stored()
    {
        open_project("SBT", 1);
        QVERIFY(window->style_button->toolTip().contains("Copper Pen Width = 0.381 mm"));
        // A programmatic change of the box is no choice.
        window->unit_combo->setCurrentIndex(2);
        // QComboBox sends activated when the user picks an entry, but not for setCurrentIndex().
        // The unit and the stored value hang on that signal, so filling or presetting the box from
        // code cannot change them.
        QCOMPARE(current_unit, 0);
        // The user's choice.
        emit window->unit_combo->activated(2);
        QCOMPARE(current_unit, 2);
        QVERIFY(window->style_button->toolTip().contains("Copper Pen Width = 15 thou"));
        QCOMPARE(settings_store->value("measure_unit").toString(), QString("thou"));
        window->unit_combo->setCurrentIndex(5);
        // The signal is sent by hand because no mouse is involved. The index is set first, so the
        // box and the number in the signal agree as they would after a real pick.
        emit window->unit_combo->activated(5);
        QCOMPARE(current_unit, 5);
        // The copper pen is still the 1500 units from the start: 0.381 mm is 381 micron. The
        // choice changes the way a width is shown and not the width.
        QVERIFY(window->style_button->toolTip().contains("Copper Pen Width = 381 micron"));
        QCOMPARE(settings_store->value("measure_unit").toString(), QString("micron"));
        settings_store->remove("measure_unit");
    }

    // ---- the layer box and the layer tools ----------------------------------------

    void layer_box_lists_the_board_layers()
    {
        open_project("SBT", 1);
        QStringList items;
        for (int i = 0; i < window->layer_combo->count(); ++i)
            items << window->layer_combo->itemText(i);
        QCOMPARE(items,
                 QStringList({"Board", "PasteTop", "SilkTop", "MaskTop", "CopperTop",
                              "CopperBottom", "MaskBottom", "SilkBottom", "PasteBottom", "Help"}));
        // A new board starts on top copper. The tests of the layer tools build on this, as copper
        // is the state in which the wire tool is on and the polyline tool is off.
        QCOMPARE(window->layer_combo->currentText(), QString("CopperTop"));
        for (int i = 0; i < window->layer_combo->count(); ++i)
            QVERIFY(!window->layer_combo->itemIcon(i).isNull());
    }

    // Refilling the box takes the view's layer up as if the user picked it.
    void refill_keeps_the_views_layer()
    {
        open_project("SBT", 1);
        // The layer is set in the view alone, so the box still shows CopperTop until the refresh.
        // The layer is also hidden, to prove that the refill passes through the same steps as a
        // pick, which shows a hidden layer.
        board_view->current_layer = 11;
        board_view->layer_flags[11].shown = 0;
        window->sb_refresh();
        QCOMPARE(window->layer_combo->currentText(), QString("PasteBottom"));
        QCOMPARE(board_view->current_layer, quint8(11));
        QCOMPARE(board_view->layer_flags[11].shown, quint8(1));
        // Still ten entries: the old ones are removed before the box is filled, not added to.
        QCOMPARE(window->layer_combo->count(), 10);
    }

    void picking_a_hidden_layer_shows_it()
    {
        open_project("SBT", 1);
        board_view->layer_flags[5].shown = 0;
        // Unlike the unit box, the layer box reacts to a change of index from code, so the tests
        // can pick a layer without sending a signal themselves. It also means that an index equal
        // to the current one does nothing.
        window->layer_combo->setCurrentIndex(combo_index_of(5));
        QCOMPARE(board_view->current_layer, quint8(5));
        QCOMPARE(board_view->layer_flags[5].shown, quint8(1));
    }

    // The fault this guards against: the board on copper disabled "Insert
    // Polyline", and the sheets of a new project never gave it back.
    void polyline_tool_on_every_sheet()
    {
        open_project("SBT", 0);
        QVERIFY(polyline()->isEnabled());
        QVERIFY(wire()->isEnabled());
        window->change_document(1);
        // The board is on copper, where tracks take the place of polylines. Both tools belong to
        // the window and not to a view, so this state stays until a document switch sets them
        // afresh.
        QVERIFY(!polyline()->isEnabled());
        window->change_document(0);
        QVERIFY(polyline()->isEnabled());
        QVERIFY(wire()->isEnabled());
        // ... and after a text document shown in between.
        window->change_document(1);
        window->change_document(2);
        window->change_document(0);
        QVERIFY(polyline()->isEnabled());
    }

    void layer_tools_on_a_project_board_data()
    {
        QTest::addColumn<int>("tool");   // the view's tool before the pick
        QTest::addColumn<int>("layer");  // the layer picked
        QTest::addColumn<bool>("wire_on");
        QTest::addColumn<int>("tool_after");
        // On a project board the wire tool works on copper and the polyline tool elsewhere. If the
        // pick disables the tool in use, the view changes to its counterpart: wire on silk becomes
        // polyline, polyline on copper becomes wire. Select and circle are allowed on both kinds
        // of layer and stay.
        QTest::newRow("silk with the wire tool")
            << int(tool_code::wire) << 5 << false << int(tool_code::polyline);
        QTest::newRow("help with the wire tool")
            << int(tool_code::wire) << 12 << false << int(tool_code::polyline);
        QTest::newRow("board outline with the select tool")
            << int(tool_code::select) << 3 << false << int(tool_code::select);
        QTest::newRow("bottom copper with the polyline tool")
            << int(tool_code::polyline) << 8 << true << int(tool_code::wire);
        QTest::newRow("top copper with the select tool")
            << int(tool_code::select) << 7 << true << int(tool_code::select);
        QTest::newRow("mask with the circle tool")
            << int(tool_code::circle) << 6 << false << int(tool_code::circle);
    }

    void layer_tools_on_a_project_board()
    {
        QFETCH(int, tool);
        QFETCH(int, layer);
        QFETCH(bool, wire_on);
        QFETCH(int, tool_after);
        open_project("SBT", 1);
        // Start from the other kind of layer so that the pick changes it.
        window->layer_combo->setCurrentIndex(combo_index_of(layer_table[layer].conductive ? 5 : 7));
        // The tool is set after the first pick, because that pick may itself exchange the tool.
        // The action is checked as well, so the view and the tool bar agree before the pick under
        // test.
        board_view->tool = static_cast<quint8>(tool);
        window->tool_action[tool]->setChecked(true);
        window->layer_combo->setCurrentIndex(combo_index_of(layer));
        QCOMPARE(board_view->current_layer, quint8(layer));
        QCOMPARE(wire()->isEnabled(), wire_on);
        QCOMPARE(polyline()->isEnabled(), !wire_on);
        QCOMPARE(int(board_view->tool), tool_after);
        QVERIFY(window->tool_action[tool_after]->isChecked());
    }

    void wire_tool_never_in_a_footprint()
    {
        open_library_file(3, "Part");
        // The loop covers the copper layers too. A footprint has polylines there as well, so the
        // exchange of the two tools seen on a project board does not take place.
        for (int layer = 3; layer < layer_count; ++layer) {
            window->layer_combo->setCurrentIndex(combo_index_of(layer));
            QVERIFY2(!wire()->isEnabled(), qPrintable(layer_table[layer].key));
            QVERIFY2(polyline()->isEnabled(), qPrintable(layer_table[layer].key));
        }
    }

    void wire_tool_on_sheets_of_projects_only()
    {
        // A symbol file has a drawing like a sheet but no nets to wire, so the polyline tool alone
        // is on. Opening a project afterwards in the same window shows that the wire tool comes
        // back.
        open_library_file(2, "Part");
        QVERIFY(!wire()->isEnabled());
        QVERIFY(polyline()->isEnabled());
        window->close_all_documents();
        open_project("SBT", 0);
        QVERIFY(wire()->isEnabled());
    }

    void update_layer_tools_rebuilds_the_style_tip()
    {
        open_project("SBT", 1);
        // 33 differs from the default height of 10, so the tip can end this way only if it was
        // built again after the change.
        document_style.PCB_font_height = 33;
        window->update_layer_tools();
        QVERIFY(window->style_button->toolTip().endsWith("Height = 33"));
    }

    // The buttons give the keyboard back to the view and come up again.
    void buttons_release_after_their_dialog()
    {
        open_project("SBT", 1);
        // A real press puts the button down before it sends pressed. The dialog that opens then
        // takes the mouse release, so the button would stay down unless the slot raises it.
        // Setting the state by hand and sending the signal repeats that situation without a mouse.
        window->grid_button->setDown(true);
        emit window->grid_button->pressed();
        QVERIFY(!window->grid_button->isDown());
        window->style_button->setDown(true);
        emit window->style_button->pressed();
        QVERIFY(!window->style_button->isDown());
    }
};

}  // namespace

TARNIX_TEST(tst_status_bar)
#include "tst_status_bar.moc"
