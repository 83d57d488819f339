// The text style window: what its controls do to the editor's text and what
// they show of the format at the cursor.
#include "test_registry.h"

#include "dialogs/dialog_flags.h"
#include "dialogs/win_style.h"
#include "model/documents.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace {

class tst_style : public QObject {
    Q_OBJECT

    std::unique_ptr<QTextEdit> edit;
    QTextEdit* saved_edit = nullptr;

    std::unique_ptr<win_style> make_window()
    {
        return std::make_unique<win_style>(nullptr, tool_window_flags);
    }
    void place_cursor(int position)
    {
        QTextCursor c = edit->textCursor();
        c.setPosition(position);
        edit->setTextCursor(c);
    }
    QTextCharFormat format_at(int position)
    {
        QTextCursor c(edit->document());
        c.setPosition(position);
        return c.charFormat();
    }

private slots:
    void init()
    {
        saved_edit = current_text_edit;
        edit = std::make_unique<QTextEdit>();
        edit->setPlainText("alpha beta gamma");
        current_text_edit = edit.get();
    }
    void cleanup()
    {
        current_text_edit = saved_edit;
        edit.reset();
    }

    // With the cursor inside a word and nothing selected, a size applies to
    // the whole word and to what is typed next, and to nothing else.
    void size_applies_to_the_word_under_the_cursor()
    {
        auto window = make_window();
        place_cursor(8);  // inside "beta"
        const int row = window->size_combo->findText("14");
        QVERIFY(row >= 0);
        window->size_combo->setCurrentIndex(row);
        emit window->size_combo->textActivated("14");
        QCOMPARE(format_at(7).fontPointSize(), 14.0);    // "b" (format of the char before 7)
        QCOMPARE(format_at(10).fontPointSize(), 14.0);   // "a" at the end of "beta"
        QVERIFY(format_at(3).fontPointSize() != 14.0);   // inside "alpha"
        QVERIFY(format_at(13).fontPointSize() != 14.0);  // inside "gamma"
        QTest::keyClicks(edit.get(), "X");
        QCOMPARE(format_at(9).fontPointSize(), 14.0);  // the typed "X"
        QVERIFY(!edit->textCursor().hasSelection());
    }

    // Bold then un-bold gives back the normal weight and an unchecked button.
    void bold_toggles_back_to_normal()
    {
        auto window = make_window();
        place_cursor(2);
        QVERIFY(!window->bold_button->isChecked());
        window->bold_button->click();
        QCOMPARE(format_at(3).fontWeight(), int(QFont::Bold));
        QVERIFY(window->bold_button->isChecked());
        window->bold_button->click();
        QCOMPARE(format_at(3).fontWeight(), int(QFont::Normal));
        window->currentCharFormatChanged(edit->currentCharFormat());
        QVERIFY(!window->bold_button->isChecked());
    }

    // Italic and underline show what the cursor's text carries.
    void format_shown_at_the_cursor()
    {
        QTextCharFormat f;
        f.setFontItalic(true);
        f.setFontUnderline(true);
        f.setFontPointSize(12);
        QTextCursor c(edit->document());
        c.setPosition(0);
        c.setPosition(5, QTextCursor::KeepAnchor);
        c.mergeCharFormat(f);
        auto window = make_window();
        place_cursor(3);
        QVERIFY(window->italic_button->isChecked());
        QVERIFY(window->underline_button->isChecked());
        QVERIFY(!window->bold_button->isChecked());
        QCOMPARE(window->size_combo->currentText(), QString("12"));
        place_cursor(14);
        QVERIFY(!window->italic_button->isChecked());
        QVERIFY(!window->underline_button->isChecked());
    }

    // The alignment buttons set the paragraph's alignment and show it; a
    // paragraph without a horizontal flag leaves them as they were.
    void alignment_follows_the_paragraph()
    {
        edit->setPlainText("first\nsecond\nthird");
        auto window = make_window();
        QVERIFY(window->left_button->isChecked());
        place_cursor(8);  // "second"
        window->center_button->click();
        QCOMPARE(edit->document()->findBlockByNumber(1).blockFormat().alignment(),
                 Qt::AlignHCenter | Qt::AlignVCenter);
        QVERIFY(window->center_button->isChecked());
        QVERIFY(!window->left_button->isChecked());

        place_cursor(1);  // "first", left aligned
        QVERIFY(window->left_button->isChecked());
        QVERIFY(!window->center_button->isChecked());
        place_cursor(8);
        QVERIFY(window->center_button->isChecked());

        // "third" carries only a vertical flag: nothing changes.
        QTextCursor c(edit->document()->findBlockByNumber(2));
        QTextBlockFormat vertical;
        vertical.setAlignment(Qt::AlignVCenter);
        c.setBlockFormat(vertical);
        place_cursor(15);
        QVERIFY(window->center_button->isChecked());
        QVERIFY(!window->left_button->isChecked());

        window->justify_button->click();
        QVERIFY(window->justify_button->isChecked());
        QVERIFY(!window->center_button->isChecked());
        QCOMPARE(edit->document()->findBlockByNumber(2).blockFormat().alignment(),
                 Qt::AlignJustify);
    }

    // Every change goes into the editor's own undo history.
    void changes_are_undone_by_the_editor()
    {
        auto window = make_window();
        place_cursor(2);
        window->italic_button->click();
        QVERIFY(format_at(3).fontItalic());
        edit->undo();
        QVERIFY(!format_at(3).fontItalic());
    }
};

}  // namespace

TARNIX_TEST(tst_style)
#include "tst_style.moc"
