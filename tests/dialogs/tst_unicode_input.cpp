// The insert-character popup: what a double-click in its grid types into the
// target, the tool tips of the cells, the yellow target while it is open,
// and the one way every keyboard button opens it.
#include "test_registry.h"

#include "dialogs/win_unicode_input.h"
#include "model/prompt.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <memory>

namespace {

const QColor yellow(255, 255, 0);

QColor base_of(const QLineEdit& edit)
{
    return edit.palette().color(QPalette::Active, QPalette::Base);
}

QPoint centre_of_cell(const CharacterWidget* grid, int cell)
{
    const int size = grid->cell_size;
    return QPoint((cell % grid->columns) * size + size / 2,
                  (cell / grid->columns) * size + size / 2);
}

class tst_unicode_input : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { prompt::set_dialog_responder({}); }

    // A double-click on a cell of a set, with a button, into "ab" whose
    // cursor stands after "a" (or whose "b" is selected).
    void double_click_data()
    {
        QTest::addColumn<bool>("others");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("select_b");
        QTest::addColumn<QString>("result");
        const int left = Qt::LeftButton;
        QTest::newRow("omega") << false << 0 << left << false << QString("a\u03A9b");
        QTest::newRow("mu") << false << 1 << left << false << QString("a\u03BCb");
        QTest::newRow("right button") << false << 0 << int(Qt::RightButton) << false << "ab";
        QTest::newRow("empty cell of Electronic") << false << 2 << left << false << "ab";
        QTest::newRow("registered") << true << 1 << left << false << QString("a\u00AEb");
        QTest::newRow("cubed replaces the selection")
            << true << 3 << left << true << QString("a\u00B3");
        QTest::newRow("fifth cell of Others") << true << 4 << left << false << "ab";
        QTest::newRow("last cell of the row") << true << 9 << left << false << "ab";
    }
    void double_click()
    {
        QFETCH(bool, others);
        QFETCH(int, cell);
        QFETCH(int, button);
        QFETCH(bool, select_b);
        QFETCH(QString, result);
        QLineEdit target("ab");
        if (select_b)
            target.setSelection(1, 1);
        else
            target.setCursorPosition(1);
        win_unicode_input popup(nullptr, Qt::Tool, QPoint(0, 0));
        popup.set_lineedit(&target);
        if (others)
            popup.others_button->setChecked(true);
        QCOMPARE(popup.grid->set_code, others ? 'A' : 'E');
        QCOMPARE(popup.grid->count, others ? 4 : 2);
        QTest::mouseDClick(popup.grid, Qt::MouseButton(button), Qt::NoModifier,
                           centre_of_cell(popup.grid, cell));
        QCOMPARE(target.text(), result);
    }

    // The tool tip names the character's code in lower-case hex.
    void tool_tips_data()
    {
        QTest::addColumn<bool>("others");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("ending");
        QTest::newRow("omega") << false << 0 << "</span><p>Unicode: 0x3a9";
        QTest::newRow("mu") << false << 1 << "</span><p>Unicode: 0x3bc";
        QTest::newRow("copyright") << true << 0 << "</span><p>Unicode: 0xa9";
        QTest::newRow("squared") << true << 2 << "</span><p>Unicode: 0xb2";
    }
    void tool_tips()
    {
        QFETCH(bool, others);
        QFETCH(int, cell);
        QFETCH(QString, ending);
        win_unicode_input popup(nullptr, Qt::Tool, QPoint(0, 0));
        if (others)
            popup.others_button->setChecked(true);
        const QString tip = popup.grid->tool_tip(cell);
        QVERIFY2(tip.endsWith(ending), qPrintable(tip));
        QVERIFY(tip.startsWith("<p>Character: <span style=\"font-size: 24pt; font-family: "
                               + popup.grid->display_font.family() + "\">"));
    }

    // Hovering a character shows its tool tip; an empty cell hides it.
    void hover()
    {
        win_unicode_input popup(nullptr, Qt::Tool, QPoint(0, 0));
        popup.others_button->setChecked(true);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        CharacterWidget* grid = popup.grid;
        auto move_to = [grid](int cell) {
            const QPointF local = centre_of_cell(grid, cell);
            QMouseEvent move(QEvent::MouseMove, local, grid->mapToGlobal(local), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(grid, &move);
        };
        move_to(2);
        QVERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().endsWith("Unicode: 0xb2"));
        move_to(4);
        // The toolkit lets a tool tip fade out.
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 2000);
    }

    // One row of ten 24-pixel cells for both sets.
    void grid_size()
    {
        win_unicode_input popup(nullptr, Qt::Tool, QPoint(0, 0));
        QCOMPARE(popup.grid->sizeHint(), QSize(240, 24));
        QVERIFY(popup.electronic_button->isChecked());
        popup.others_button->setChecked(true);
        QVERIFY(!popup.electronic_button->isChecked());
        QCOMPARE(popup.grid->sizeHint(), QSize(240, 24));
        QCOMPARE(popup.grid->cell_index_at(QPoint(239, 23)), 9);
        QCOMPARE(popup.grid->cell_index_at(QPoint(24, 24)), 11);
    }

    // The target is yellow while the popup lives; its own colour and what
    // was typed stay afterwards.
    void target_colour()
    {
        QLineEdit target("R");
        QPalette own = target.palette();
        own.setColor(QPalette::Base, QColor(10, 20, 30));
        target.setPalette(own);
        {
            win_unicode_input popup(nullptr, Qt::Tool, QPoint(0, 0));
            popup.set_lineedit(&target);
            QCOMPARE(base_of(target), yellow);
            QCOMPARE(target.palette().color(QPalette::Disabled, QPalette::Base), yellow);
            QTest::mouseDClick(popup.grid, Qt::LeftButton, Qt::NoModifier,
                               centre_of_cell(popup.grid, 0));
        }
        QCOMPARE(base_of(target), QColor(10, 20, 30));
        QCOMPARE(target.text(), QString("R\u03A9"));
    }

    // A keyboard button opens the popup as a child tool window of the dialog
    // just below the line edit, for that line edit, and destroys it after.
    void keyboard_button()
    {
        QDialog dialog;
        auto* row = new QHBoxLayout(&dialog);
        auto* edit = new QLineEdit("x");
        row->addWidget(edit);
        QToolButton* button = new_keyboard_button(&dialog, edit);
        row->addWidget(button);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QPointer<QDialog> seen;
        QColor base_while_open;
        QPoint position;
        prompt::set_dialog_responder([&](QDialog* d) {
            seen = d;
            base_while_open = base_of(*edit);
            position = d->pos();
            auto* popup = qobject_cast<win_unicode_input*>(d);
            if (popup != nullptr)
                QTest::mouseDClick(popup->grid, Qt::LeftButton, Qt::NoModifier,
                                   centre_of_cell(popup->grid, 1));
            return 0;
        });
        const QColor before = base_of(*edit);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(seen.isNull());  // destroyed when it closed
        QCOMPARE(base_while_open, yellow);
        QCOMPARE(base_of(*edit), before);
        QCOMPARE(edit->text(), QString("x\u03BC"));
        QCOMPARE(position, edit->mapToGlobal(QPoint(0, edit->height())));
    }

    // What the keyboard button's popup is made of.
    void popup_window()
    {
        QDialog dialog;
        QLineEdit edit(&dialog);
        Qt::WindowFlags flags;
        QString title;
        QWidget* parent = nullptr;
        bool modal = false;
        prompt::set_dialog_responder([&](QDialog* d) {
            flags = d->windowFlags();
            title = d->windowTitle();
            parent = d->parentWidget();
            modal = d->isModal();
            return 0;
        });
        open_unicode_input(&dialog, &edit);
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QCOMPARE(title, QString("Insert Character"));
        QCOMPARE(parent, &dialog);
        QVERIFY(modal);
    }
};

}  // namespace

TARNIX_TEST(tst_unicode_input)
#include "tst_unicode_input.moc"
