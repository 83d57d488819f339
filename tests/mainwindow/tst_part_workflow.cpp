// A part from the starter library to the board, as a new user would take
// it: "Insert Component" on a sheet of the example project, the filter, both
// previews, a resistor placed through one of its devices, its value edited,
// undone and redone, another footprint chosen with the folder button, and
// "Update Netlist" putting that footprint on the board.
#include "test_registry.h"
#include "window_fixture.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/win_report.h"
#include "dialogs/win_add_component.h"
#include "dialogs/win_component_prop.h"
#include "model/program.h"
#include "model/records.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Compares column 0 of the item and of its parent, because a device name alone need not be unique
// in the library. Items at the top level have no parent and are passed over. Returns the first
// match, or null when there is none, and pays no attention to whether the filter has hidden the
// item.
QTreeWidgetItem* item_named(const win_add_component* browser, const QString& name,
                            const QString& parent)
{
    for (QTreeWidgetItem* item : browser->part_items) {
        if (item->text(0) == name && item->parent() != nullptr && item->parent()->text(0) == parent)
            return item;
    }
    return nullptr;
}

// Finds an entry by the file path in column 2, the text that ends up as the component's
// footprintlink once the entry is chosen. Null when no item has that path.
QTreeWidgetItem* item_with_path(const win_add_component* browser, const QString& path)
{
    for (QTreeWidgetItem* item : browser->part_items) {
        if (item->text(2) == path)
            return item;
    }
    return nullptr;
}

int pads_of(const component_data* c)
{
    int n = 0;
    for (const object_data* o : c->objects)
        n += o->type == object_type::pad ? 1 : 0;
    return n;
}

// One long case in which each stage builds on the one before: the resistor placed on the sheet is
// edited, given another footprint and finally looked up on the board by its name. Dialogs are
// answered by a responder that must be installed before the command that opens them, so each stage
// sets its own first.
class tst_part_workflow : public QObject, protected window_test::window_fixture {
    Q_OBJECT

    // Opens the properties of the one component selected and answers them.
    void edit_properties_of(component_data* c, const std::function<void(win_component_prop*)>& edit)
    {
        // The selection is emptied first so that the dialog opens for this component alone,
        // whatever the stage before left selected.
        current_view->clear_selection();
        set_component_selected(c, true);
        prompt::set_dialog_responder([&](QDialog* dialog) {
            auto* d = qobject_cast<win_component_prop*>(dialog);
            if (d == nullptr)
                return 0;
            edit(d);
            // Sets the result to rejected just before accept(), so that result() reports
            // acceptance only if this accept() really went through.
            d->setResult(QDialog::Rejected);
            d->accept();
            return d->result();
        });
        window->edit_properties();
    }

private slots:
    void initTestCase() { set_program_directories(TARNIX_SOURCE_DIR); }
    void init() { start_window(); }
    void cleanup() { stop_window(); }

    void starter_resistor_to_the_board()
    {
        QVERIFY(window->open_file(QStringLiteral("examples/blinker.tnx")));
        QVERIFY(!sheet_views.isEmpty() && board_view != nullptr);
        myGraphicsView* sheet = sheet_views.first();
        window->change_document(tabs()->indexOf(sheet));
        QCOMPARE(current_view, sheet);
        // The components present before the insertion, kept as pointers. The new one is found
        // later as the only one not in this set, without relying on its name or its place in the
        // list.
        const QSet<component_data*> before(sheet->components.begin(), sheet->components.end());

        // "Insert Component": filter the library, both previews, "Add".
        bool previews = false;
        QString title;
        prompt::set_dialog_responder([&](QDialog* dialog) {
            auto* browser = qobject_cast<win_add_component*>(dialog);
            if (browser == nullptr)
                return 0;
            title = browser->windowTitle();
            browser->filter_box->setChecked(true);
            browser->filter_edit->setText("res*");
            browser->apply_filter();
            // The pattern "res*" fits the parent "Resistor" but not the name "R_0805", so this
            // also checks that a device stays visible when its part matches. If it is missing or
            // hidden the dialog is cancelled, previews stays false and the test fails below.
            QTreeWidgetItem* device = item_named(browser, "R_0805", "Resistor");
            if (device == nullptr || device->isHidden())
                return 0;
            browser->tree->setCurrentItem(device);
            previews = !browser->part_preview->pixmap().isNull()
                       && !browser->footprint_preview->pixmap().isNull()
                       && browser->add_button->isEnabled();
            browser->accept();
            return browser->result();
        });
        QVERIFY(invoke("actions_add"));
        QCOMPARE(title, QString("Insert Component"));
        QVERIFY(previews);
        // The click places the part and the escape then ends the placing. The count of exactly one
        // added component further down depends on both.
        window_test::click_at(QPoint(400000, 100000));
        QVERIFY(invoke("actions_escape"));

        QList<component_data*> added;
        for (component_data* c : sheet->components) {
            if (!before.contains(c))
                added << c;
        }
        QCOMPARE(added.size(), 1);
        component_data* resistor = added.first();
        QCOMPARE(resistor->value, QString("R_0805"));
        QCOMPARE(resistor->footprintlink, QString("0805.pff"));
        QVERIFY(resistor->name.startsWith('R') && resistor->name != "R?");
        // The board must not have this name yet, otherwise finding it at the end would prove
        // nothing about "Update Netlist".
        QVERIFY(board_view->find_component(resistor->name) == nullptr);

        // The value in the properties dialog, undone and redone.
        const int steps = sheet->undo_stack.count();
        edit_properties_of(resistor, [](win_component_prop* d) { d->value_edit->setText("4k7"); });
        QCOMPARE(resistor->value, QString("4k7"));
        QCOMPARE(sheet->undo_stack.count(), steps + 1);
        sheet->undo_stack.undo();
        QCOMPARE(resistor->value, QString("R_0805"));
        sheet->undo_stack.redo();
        QCOMPARE(resistor->value, QString("4k7"));

        // Another footprint through the folder button.
        edit_properties_of(resistor, [](win_component_prop* d) {
            prompt::set_dialog_responder([](QDialog* dialog) {
                auto* browser = qobject_cast<win_add_component*>(dialog);
                // A missing "1206.pff" cancels the browser, and the comparison of footprintlink
                // after the edit then fails because the link is still "0805.pff".
                if (browser == nullptr || item_with_path(browser, "1206.pff") == nullptr)
                    return 0;
                browser->tree->setCurrentItem(item_with_path(browser, "1206.pff"));
                browser->accept();
                return browser->result();
            });
            d->browse();
        });
        QCOMPARE(asked.size(), 0);
        QCOMPARE(resistor->footprintlink, QString("1206.pff"));

        // "Update Netlist" on the board places it.
        window->change_document(tabs()->indexOf(board_view));
        // Only the report of the netlist update is answered with 1. Any other dialog gets 0.
        prompt::set_dialog_responder(
            [](QDialog* dialog) { return qobject_cast<win_report*>(dialog) != nullptr ? 1 : 0; });
        QVERIFY(invoke("documents_update_netlist"));
        const component_data* footprint = board_view->find_component(resistor->name);
        QVERIFY(footprint != nullptr);
        // The footprint and the value are those edited on the sheet, not the "0805.pff" and
        // "R_0805" the part was placed with, so the update has taken over the sheet's current
        // state.
        QCOMPARE(footprint->footprintlink, QString("1206.pff"));
        QCOMPARE(footprint->value, QString("4k7"));
        QCOMPARE(pads_of(footprint), 2);
    }
};

}  // namespace

TARNIX_TEST(tst_part_workflow)
#include "tst_part_workflow.moc"
