// Find Component and Find Text: the natural order of the ident lists (and
// the prefix and number it rests on), the lists of a project with and
// without a board, finding an ident whatever the order of the tabs (the view
// made current, zoomed with a margin, focused, its selection untouched), and
// Find Text forward, backward, with and without case, never wrapping, and
// living until the next switch of document.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "dialogs/dialog_flags.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_find.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <functional>
#include <memory>

using namespace window_test;

namespace {

// Reads the entries in the order shown and keeps equal ones, so a comparison covers both order and
// repetition.
QStringList items(const QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

// QString::split() turns an empty string into a list with one empty entry. Returning an empty list
// instead lets "" in a data row mean no entries.
QStringList split(const QString& text) { return text.isEmpty() ? QStringList() : text.split(','); }

// Find Component is modal: edit_find() returns only after the dialog is done, so each test puts
// its actions into user, which the dialog responder calls meanwhile. Find Text is not modal, and
// its tests work directly on find_text_dialog after editor_find() has returned.
class tst_find : public QObject, protected window_fixture {
    Q_OBJECT

    // Plays the user of Find Component.
    std::function<int(win_find_comp*)> user;
    // Shows that the responder really met the dialog; without it, a test could go on with values
    // that user never set.
    bool find_comp_ran = false;
    // Flags and title are copied while the dialog is running, for checks made after edit_find()
    // has returned.
    Qt::WindowFlags find_comp_flags;
    QString find_comp_title;

    // A component named name with one rectangle member on the view of tab.
    component_data* add_part(int tab, const QString& name, const QRect& box)
    {
        // The fixture's add_part() is given no view, so the wanted tab is made current first. A
        // text document's tab, or a switch that did not reach current_view, gives null.
        tabs()->setCurrentIndex(tab);
        auto* view = qobject_cast<myGraphicsView*>(tabs()->widget(tab));
        if (view == nullptr || current_view != view)
            return nullptr;
        return window_test::add_part(name, box);
    }

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }

    void init()
    {
        find_comp_ran = false;
        // Until a test sets its own user, the dialog is closed with 0, which is QDialog::Rejected.
        user = [](win_find_comp*) { return 0; };
        start_window();
        // The lambda holds this and looks up user only when a dialog runs, so a test can replace
        // user after init(). Dialogs of other types are answered with 0.
        prompt::set_dialog_responder([this](QDialog* dialog) {
            auto* d = qobject_cast<win_find_comp*>(dialog);
            if (d == nullptr)
                return 0;
            find_comp_ran = true;
            find_comp_flags = d->windowFlags();
            find_comp_title = d->windowTitle();
            return user(d);
        });
        // The window must be on screen because the tests check visibility and the part of the
        // scene that the viewport shows.
        QVERIFY(show_window());
    }

    void cleanup() { stop_window(); }

    // ---- natural order ----------------------------------------------------------

    void prefix_and_number_data()
    {
        // The prefix is given as a length and reaches up to the digits at the very end of the
        // ident; the number is the value of those digits, or 0 if there are none.
        QTest::addColumn<QString>("ident");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<int>("number");
        QTest::newRow("letter and number") << "R10" << 1 << 10;
        QTest::newRow("long prefix") << "IC7" << 2 << 7;
        QTest::newRow("no number") << "J" << 1 << 0;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("only digits") << "123" << 0 << 123;
        QTest::newRow("leading zeros") << "R007" << 1 << 7;
        // The ident does not end in a digit, so all three characters are prefix and the 3 inside
        // is not read as a number.
        QTest::newRow("letter after the number") << "C3A" << 3 << 0;
        // Only the last run of digits counts: "U12B" is the prefix, of length 4, and 3 is the
        // number.
        QTest::newRow("digits inside the prefix") << "U12B3" << 4 << 3;
    }
    void prefix_and_number()
    {
        QFETCH(QString, ident);
        QFETCH(int, prefix);
        QFETCH(int, number);
        QCOMPARE(win_find_comp::ident_prefix_length(ident), prefix);
        QCOMPARE(win_find_comp::ident_number(ident, prefix), number);
        // Nothing after the end.
        QCOMPARE(win_find_comp::ident_number(ident, ident.size()), 0);
    }

    // Idents are ordered by the text of the prefix first and by number only where the prefixes are
    // equal.
    void natural_order_data()
    {
        QTest::addColumn<QString>("inserted");  // in insertion order
        QTest::addColumn<QString>("listed");
        QTest::newRow("mixed prefixes") << "R1,R10,R2,C3,U1"
                                        << "C3,R1,R2,R10,U1";
        // As text, R10 and R100 would come before R9; as numbers they follow it.
        QTest::newRow("numbers, not text") << "R10,R9,R100,R1"
                                           << "R1,R9,R10,R100";
        QTest::newRow("prefixes by text") << "R1,C12"
                                          << "C12,R1";
        // An ident that is already listed is inserted again, not merged.
        QTest::newRow("equal idents") << "R2,R1,R2"
                                      << "R1,R2,R2";
        // Upper case letters sort before lower case ones, so R2 precedes r1 in spite of its larger
        // number.
        QTest::newRow("case counts") << "r1,R2"
                                     << "R2,r1";
        QTest::newRow("longer prefix") << "IC1,R1,IC10,IC2"
                                       << "IC1,IC2,IC10,R1";
        // "RN" is a prefix of its own and comes after "R" whatever the numbers, so RN1 does not
        // get between R1 and R2.
        QTest::newRow("prefix extended by a letter") << "R1,RN1,R2"
                                                     << "R1,R2,RN1";
        QTest::newRow("only digits") << "10,9"
                                     << "9,10";
        // A missing number counts as 0, which puts J ahead of J1.
        QTest::newRow("without number") << "J2,J,J1"
                                        << "J,J1,J2";
    }
    void natural_order()
    {
        QFETCH(QString, inserted);
        QFETCH(QString, listed);
        QComboBox combo;
        // Idents go in one at a time, and each has to find its place among those already there;
        // nothing sorts the list afterwards.
        for (const QString& ident : split(inserted))
            win_find_comp::insert_ident(&combo, ident);
        QCOMPARE(items(&combo), split(listed));
    }

    // ---- the lists of the dialog ------------------------------------------------

    void dialog_lists_data()
    {
        // One letter for each tab, in order: S is a sheet, B the board, T a text document.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("sheet_idents");  // tab:ident, ...
        QTest::addColumn<QString>("listed_sheets");
        QTest::addColumn<QString>("listed_board");
        // Tabs 0 and 2 are sheets and share one list, while tab 1 is the board. U1 is placed on
        // tab 0 and on tab 1, so it appears in both lists.
        QTest::newRow("sheets and board") << "SBS"
                                          << "0:R1,2:R10,0:R2,2:C3,0:U1,1:U1,1:R5,1:C1"
                                          << "C3,R1,R2,R10,U1"
                                          << "C1,R5,U1";
        QTest::newRow("no board") << "SST"
                                  << "0:R2,1:R1"
                                  << "R1,R2"
                                  << "";
        QTest::newRow("no components") << "SB"
                                       << ""
                                       << ""
                                       << "";
    }
    void dialog_lists()
    {
        QFETCH(QString, layout);
        QFETCH(QString, sheet_idents);
        QFETCH(QString, listed_sheets);
        QFETCH(QString, listed_board);
        open_project(layout, 0);
        int x = 0;
        for (const QString& entry : split(sheet_idents)) {
            const QStringList parts = entry.split(':');
            QVERIFY(add_part(parts[0].toInt(), parts[1], QRect(x, 0, 10000, 10000)) != nullptr);
            // Parts are 10000 wide and placed 20000 apart, so they do not overlap.
            x += 20000;
        }
        // add_part() leaves the tab of the last part current. Going back to tab 0 gives the later
        // checks a known starting point.
        tabs()->setCurrentIndex(0);
        QStringList sheets, board;
        // Starts at -2 because -1 is a real answer: QComboBox::currentIndex() returns it for an
        // empty list.
        int sheet_index = -2, board_index = -2;
        bool editable = true;
        bool pcb_find_changed_tab = false;
        // Runs inside edit_find() and only collects values. The comparisons wait until the call
        // returns, since a failing QCOMPARE leaves just the function it stands in.
        user = [&](win_find_comp* d) {
            sheets = items(d->schematic_combo);
            board = items(d->board_combo);
            sheet_index = d->schematic_combo->currentIndex();
            board_index = d->board_combo->currentIndex();
            editable = d->schematic_combo->isEditable() || d->board_combo->isEditable();
            if (board.isEmpty()) {
                // An empty list's find button does nothing.
                d->find_pcb_comp();
                pcb_find_changed_tab = tabs()->currentIndex() != 0;
            }
            return 0;
        };

        window->edit_find();

        QVERIFY(find_comp_ran);
        QCOMPARE(find_comp_title, QString("Find Component"));
        QCOMPARE(find_comp_flags, modal_dialog_flags);
        QCOMPARE(sheets, split(listed_sheets));
        QCOMPARE(board, split(listed_board));
        // A filled list opens with its first entry chosen, an empty one with none.
        QCOMPARE(sheet_index, sheets.isEmpty() ? -1 : 0);
        QCOMPARE(board_index, board.isEmpty() ? -1 : 0);
        QVERIFY(!editable);
        QVERIFY(!pcb_find_changed_tab);
        QCOMPARE(tabs()->currentIndex(), 0);
    }

    // ---- finding ------------------------------------------------------------------

    void find_data()
    {
        QTest::addColumn<QString>("placed");  // tabs bearing the ident
        QTest::addColumn<bool>("board");      // searched in the board list
        QTest::addColumn<int>("start");       // tab current at the start
        QTest::addColumn<int>("found");       // tab current at the end
        // Tabs: a sheet, a text document, the board, two sheets.
        QTest::newRow("on the last sheet") << "4" << false << 0 << 4;
        QTest::newRow("on the first sheet") << "0" << false << 4 << 0;
        // The search starts where no graphics view is current, so it cannot depend on having one.
        QTest::newRow("from the text document") << "3" << false << 1 << 3;
        // With R7 on tabs 0 and 3, the later tab is the one shown.
        QTest::newRow("on two sheets: the last") << "0,3" << false << 4 << 3;
        QTest::newRow("on the board") << "2" << true << 4 << 2;
    }
    void find()
    {
        QFETCH(QString, placed);
        QFETCH(bool, board);
        QFETCH(int, start);
        QFETCH(int, found);
        open_project("STBSS", 0);
        const QRect box(100000, 50000, 40000, 20000);
        QHash<int, component_data*> targets;
        // Each tab's R7 sits at its own height, 5000 lower for each tab: 50000 on tab 0, 65000 on
        // tab 3. Zooming to the R7 of another tab would therefore show up in the check of the
        // centre.
        for (const QString& tab : split(placed))
            targets[tab.toInt()] =
                add_part(tab.toInt(), "R7", box.translated(0, 5000 * tab.toInt()));
        // Other components everywhere, one of them selected on each view.
        QHash<myGraphicsView*, QList<component_data*>> selected;
        // Tab 1 is the text document and cannot hold a component.
        for (int tab : {0, 2, 3, 4}) {
            component_data* other =
                add_part(tab, tab == 2 ? "C1" : "R8", QRect(-50000, 0, 10000, 10000));
            QVERIFY(other != nullptr);
            set_component_selected(other, true);
            // add_part() has just made this tab's view current, so the selection is stored under
            // the right view. It is taken after the component was selected, so each list to
            // compare has an entry.
            selected[current_view] = current_view->selected_components;
        }
        // Placing the parts switched tabs, so the starting tab can only be set now.
        tabs()->setCurrentIndex(start);

        // Both values start as the opposite of what is expected, or as no valid result, so they
        // pass only if user has run.
        bool visible_after = true;
        int result = -1;
        user = [&](win_find_comp* d) {
            QComboBox* combo = board ? d->board_combo : d->schematic_combo;
            // The board list holds C1 and R7, so R7 is at index 1 and has to be chosen. In the
            // sheet list it comes before R8 and is already the first entry.
            combo->setCurrentIndex(combo->findText("R7"));
            if (board)
                d->find_pcb_comp();
            else
                d->find_sch_comp();
            // Read while still inside user: the find button itself must have hidden the dialog and
            // set its result.
            visible_after = d->isVisible();
            result = d->result();
            return d->result();
        };

        window->edit_find();

        QVERIFY(find_comp_ran);
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!visible_after);
        QCOMPARE(tabs()->currentIndex(), found);
        auto* view = qobject_cast<myGraphicsView*>(tabs()->widget(found));
        QVERIFY(view != nullptr);
        QCOMPARE(current_view, view);
        // focusWidget() names the child that last took the focus within this window, so the check
        // holds even when the desktop has not made the window active.
        QCOMPARE(window->focusWidget(), static_cast<QWidget*>(view));

        // Centred with half its size of margin on each side.
        const QRect r = component_rect(targets.value(found));
        // QRect::right() is left() + width() - 1, hence the + 1. A component 40000 wide gives u =
        // 20000 and a wanted width of 80000, twice its own.
        const int u = (r.right() - r.left() + 1) / 2;
        const int t = (r.bottom() - r.top() + 1) / 2;
        const QRectF wanted(r.left() - u, r.top() - t, r.width() + 2 * u, r.height() + 2 * t);
        // The viewport's corners mapped back to the scene give the area that is really visible
        // after the zoom.
        const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
        // Scrolling and scaling work in whole pixels, so small differences are allowed: 2% of the
        // width, or 1600 for a width of 80000. The same amount is used for heights.
        const double tolerance = 0.02 * wanted.width();
        QVERIFY2(qAbs(shown.center().x() - wanted.center().x()) < tolerance,
                 qPrintable(QString("x %1 / %2").arg(shown.center().x()).arg(wanted.center().x())));
        QVERIFY(qAbs(shown.center().y() - wanted.center().y()) < tolerance);
        QVERIFY(shown.width() >= wanted.width() - tolerance);
        QVERIFY(shown.height() >= wanted.height() - tolerance);
        // Only one direction can fit closely when the viewport's proportions differ from the
        // component's. For 80000 by 40000, a shown width below 84000 or a shown height below 42000
        // is enough; both too large would mean zoomed out too far.
        QVERIFY(shown.width() < wanted.width() * 1.05 || shown.height() < wanted.height() * 1.05);

        // Only shown: no selection changed.
        for (auto it = selected.cbegin(); it != selected.cend(); ++it)
            QCOMPARE(it.key()->selected_components, it.value());
        // The components found must not have become selected by being shown. std::as_const keeps
        // the loop from detaching the hash.
        for (component_data* target : std::as_const(targets))
            QCOMPARE(int(target->selected), 0);
    }

    // ---- Find Text ---------------------------------------------------------------

    void find_text_data()
    {
        // Where a row repeats its last range, the final search finds nothing and must leave the
        // selection alone. Wrapping round would give the first match again.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("match_case");
        QTest::addColumn<QString>("selections");  // start-end after each Find Next
        // In "one two one ONE one": one 0-3, 8-11, 16-19, ONE 12-15.
        QTest::newRow("down") << "one" << 0 << false << false << "0-3,8-11,12-15,16-19,16-19";
        // The match at 12-15 is upper case and is passed over, so the third search goes straight
        // to 16-19.
        QTest::newRow("down, case") << "one" << 0 << false << true << "0-3,8-11,16-19,16-19";
        QTest::newRow("up from the end")
            << "one" << 19 << true << false << "16-19,12-15,8-11,0-3,0-3";
        // From position 12 upward the first match is 8-11; ONE begins at the cursor and lies
        // behind the search.
        QTest::newRow("up from the middle, case") << "one" << 12 << true << true << "8-11,0-3,0-3";
        QTest::newRow("up, upper case only") << "ONE" << 19 << true << true << "12-15,12-15";
        // The cursor stands at the end of the text. The failed search leaves it there with an
        // empty selection, written as 19-19.
        QTest::newRow("nothing after the cursor") << "one" << 19 << false << false << "19-19";
        QTest::newRow("not found") << "zzz" << 5 << false << false << "5-5,5-5";
    }
    void find_text()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(bool, up);
        QFETCH(bool, match_case);
        QFETCH(QString, selections);
        open_project("STT", 1);
        QTextEdit* editor = current_text_edit;
        QVERIFY(editor != nullptr);
        editor->setPlainText("one two one ONE one");
        QTextCursor c = editor->textCursor();
        c.setPosition(cursor);
        // textCursor() returns a copy, so the new position takes effect only once the cursor is
        // handed back. It is set after setPlainText(), which puts the cursor at the start.
        editor->setTextCursor(c);

        window->editor_find();
        auto* d = qobject_cast<win_find_text*>(find_text_dialog);
        QVERIFY(d != nullptr);
        QCOMPARE(d->editor, editor);
        d->text_field->setText(text);
        // False changes nothing here, since a new dialog starts with Down checked.
        d->up_button->setChecked(up);
        d->case_box->setChecked(match_case);
        for (const QString& expected : split(selections)) {
            // Each search continues from the selection left by the one before, so the order of the
            // expected ranges matters.
            d->find();
            const QTextCursor now = editor->textCursor();
            QCOMPARE(QString("%1-%2").arg(now.selectionStart()).arg(now.selectionEnd()), expected);
        }
    }

    void find_text_window()
    {
        open_project("STT", 1);
        QTextEdit* first_editor = current_text_edit;
        QVERIFY(find_text_dialog == nullptr);

        window->editor_find();
        auto* d = qobject_cast<win_find_text*>(find_text_dialog);
        QVERIFY(d != nullptr);
        QCOMPARE(d->windowTitle(), QString("Find Text"));
        // Only the wanted bits are compared, because Qt may add window flags of its own.
        QCOMPARE(d->windowFlags() & tool_window_flags, tool_window_flags);
        QCOMPARE(d->parentWidget(), static_cast<QWidget*>(window.get()));
        // The user must be able to go on editing the text while the dialog is open.
        QVERIFY(!d->isModal());
        QVERIFY(d->isVisible());
        QVERIFY(d->text_field->text().isEmpty());
        QVERIFY(d->down_button->isChecked());
        QVERIFY(!d->up_button->isChecked());
        QVERIFY(!d->case_box->isChecked());

        // Cancel only hides it; the next Find brings back the same one.
        d->text_field->setText("two");
        d->up_button->setChecked(true);
        d->reject();
        QVERIFY(!d->isVisible());
        // The pointer still names the hidden dialog, which is how the next editor_find() can show
        // it again with its text and direction.
        QCOMPARE(find_text_dialog, static_cast<QDialog*>(d));
        window->editor_find();
        QCOMPARE(find_text_dialog, static_cast<QDialog*>(d));
        QVERIFY(d->isVisible());
        QCOMPARE(d->text_field->text(), QString("two"));
        QVERIFY(d->up_button->isChecked());

        // Another document and back: a fresh dialog.
        tabs()->setCurrentIndex(2);
        // Changing the document clears the pointer, so no dialog stays tied to an editor that is
        // no longer current.
        QVERIFY(find_text_dialog == nullptr);
        tabs()->setCurrentIndex(1);
        // The editor is the same as before, so a reset dialog can only be due to the switch of
        // tabs.
        QCOMPARE(current_text_edit, first_editor);
        window->editor_find();
        auto* fresh = qobject_cast<win_find_text*>(find_text_dialog);
        QVERIFY(fresh != nullptr);
        // Freshness is judged by the fields, not by the address, since a new object may be given
        // the memory of a deleted one.
        QVERIFY(fresh->text_field->text().isEmpty());
        QVERIFY(fresh->down_button->isChecked());
        QCOMPARE(fresh->editor, first_editor);
    }
};

}  // namespace

TARNIX_TEST(tst_find)
#include "tst_find.moc"
