// The page and labelling dialog of a sheet: what counts as a change, the one
// undoable command it pushes, and out-of-range custom sizes.
#include "test_registry.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/layout_length.h"
#include "dialogs/layout_size.h"
#include "dialogs/win_page.h"
#include "model/documents.h"
#include "model/prompt.h"
#include "model/records.h"
#include "model/tables.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// Tests win_page on a real sheet view, which the dialog finds through the global current_view.
// init builds a new scene and view for each data row, so the undo stack starts empty and its count
// is the number of commands the dialog pushed. Warnings go to a responder that records them in
// asked and returns 0.
class tst_page : public QObject {
    Q_OBJECT

    std::unique_ptr<myGraphicsScene> scene;
    // The view refers to the scene and so must be destroyed first. Being declared after it gives
    // that order, and cleanup follows the same one.
    std::unique_ptr<myGraphicsView> view;
    myGraphicsView* saved_view = nullptr;
    QList<prompt::message> asked;

    // A sheet without one of the title objects counts as having an empty text there, so a null
    // pointer can be passed in.
    QString text_of(const object_data* o) const { return o != nullptr ? o->text : QString(); }

private slots:
    void init()
    {
        file_type = 1;
        scene = std::make_unique<myGraphicsScene>();
        view = std::make_unique<myGraphicsView>("Sheet", true, scene.get());
        saved_view = current_view;
        current_view = view.get();
        current_unit = 0;
        asked.clear();
        prompt::set_responder([this](const prompt::message& m) {
            asked << m;
            return 0;
        });
    }
    void cleanup()
    {
        prompt::set_responder({});
        // The global pointer is put back before the view is destroyed, so that it never refers to
        // a deleted view.
        current_view = saved_view;
        view.reset();
        scene.reset();
        file_type = 0;
    }

    void opens_on_the_sheet()
    {
        // QVERIFY leaves the function when it fails, so the text is not read through a null
        // pointer further down.
        QVERIFY(view->title_title != nullptr);
        win_page dialog(nullptr, modal_dialog_flags);
        QCOMPARE(dialog.windowTitle(), QString("Page Format and Labelling"));
        QCOMPARE(dialog.title_edit->text(), view->title_title->text);
        QCOMPARE(dialog.page_width(), view->page_width);
        QCOMPARE(dialog.page_height(), view->page_height);
        // An A4 sheet opens on "A4", not on "Custom (mm)" with the same sizes.
        QCOMPARE(dialog.size->size_box->currentText(), QString("A4"));
        QVERIFY(!dialog.is_changed());
    }

    // Which edits count as a change, and what one accepted change undoes.
    void one_change_one_command_data()
    {
        QTest::addColumn<int>("field");  // 0..3 the four texts, 4 orientation
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing") << 1 << QString() << false;
        QTest::newRow("title") << 1 << "Power supply" << true;
        // "@" stands for the text already on the sheet: "@ " adds one blank to it and "@lower"
        // turns it to lower case. Both count as changes, so the comparison may neither trim nor
        // ignore case.
        QTest::newRow("trailing blank") << 0 << "@ " << true;
        QTest::newRow("letter case") << 3 << "@lower" << true;
        QTest::newRow("empty revision") << 3 << "" << true;
        QTest::newRow("orientation") << 4 << QString() << true;
    }
    void one_change_one_command()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(bool, changed);
        // This array and edits below share one order, which the field column uses as its index: 0
        // organization, 1 title, 2 document number, 3 revision.
        const object_data* objects[4] = {view->title_organization, view->title_title,
                                         view->title_doc_number, view->title_revision};
        QStringList before;
        for (const object_data* o : objects)
            before << text_of(o);
        const int width = view->page_width;
        const int height = view->page_height;

        win_page dialog(nullptr, modal_dialog_flags);
        QLineEdit* edits[4] = {dialog.organization_edit, dialog.title_edit, dialog.doc_number_edit,
                               dialog.revision_edit};
        // The button that is not checked yet has to be chosen, whichever way the sheet opens;
        // checking the other would change nothing.
        if (field == 4) {
            (dialog.size->landscape_button->isChecked() ? dialog.size->portrait_button
                                                        : dialog.size->landscape_button)
                ->setChecked(true);
        } else if (!typed.isNull()) {
            QString text = typed;
            if (text.startsWith('@'))  // the existing text with the rest appended / lower-cased
                text =
                    text.mid(1) == "lower" ? before[field].toLower() : before[field] + text.mid(1);
            edits[field]->setText(text);
        }
        // The edits have to count before accept is called, as accept pushes a command just for a
        // changed dialog.
        QCOMPARE(dialog.is_changed(), changed);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(view->undo_stack.count(), changed ? 1 : 0);
        if (!changed)
            return;
        QCOMPARE(view->undo_stack.text(0), QString("Change Page and Labelling Properties"));
        if (field == 4) {
            // Turning the page swaps its sides, so the new width is the old height.
            QCOMPARE(view->page_width, height);
            QCOMPARE(view->page_height, width);
        }
        // One undo has to bring back all four texts and both sizes. The texts are read through the
        // pointers taken before the dialog, so the old values must return in those same objects.
        view->undo_stack.undo();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(text_of(objects[i]), before[i]);
        QCOMPARE(view->page_width, width);
        QCOMPARE(view->page_height, height);
    }

    // A custom size typed beyond its range is refused with a warning
    // instead of being stored as the bound.
    void out_of_range_size_refused()
    {
        win_page dialog(nullptr, modal_dialog_flags);
        const int custom = dialog.size->size_box->findText("Custom (mm)");
        dialog.size->size_box->setCurrentIndex(custom);
        // setText also reaches a field that is locked for typing, so the width gets its 0 however
        // the choice of "Custom (mm)" was handled.
        dialog.size->width_entry->edit->setText("0");
        dialog.accept();
        // A QDialog's result starts as Rejected, so this shows that accept returned without
        // closing the dialog as accepted. The single warning and the empty undo stack confirm that
        // it stopped before storing a size.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, QString("Width parameter is not valid."));
        QCOMPARE(view->undo_stack.count(), 0);
    }
};

}  // namespace

TARNIX_TEST(tst_page)
#include "tst_page.moc"
