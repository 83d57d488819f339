/*
 * Keeps a row of font and alignment controls in step with one text editor, in both directions. A
 * user action runs a change slot, which sends a partial format through merge_format or an
 * alignment through set_alignment. The editor's own signals run currentCharFormatChanged and
 * cursorPositionChanged, which set the controls to match the text at the cursor. The editor
 * pointer is taken once at construction and may be null, in which case the controls still appear
 * but change no text.
 */
#include "dialogs/win_style.h"

#include "model/documents.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace {

QToolButton* style_button(const char* icon)
{
    auto* button = new QToolButton;
    button->setIcon(QIcon(QString(":/Resources/") + icon));
    button->setCheckable(true);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

win_style::win_style(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), editor(current_text_edit)
{
    setWindowTitle(tr("Style"));
    setModal(false);

    family_combo = new QFontComboBox;
    size_combo = new QComboBox;
    size_combo->setEditable(false);
    for (int size : QFontDatabase::standardSizes())
        size_combo->addItem(QString::number(size));
    bold_button = style_button("textbold.png");
    italic_button = style_button("textitalic.png");
    underline_button = style_button("textunder.png");
    left_button = style_button("textleft.png");
    center_button = style_button("textcenter.png");
    right_button = style_button("textright.png");
    justify_button = style_button("textjustify.png");

    auto* grid = new QGridLayout(this);
    int column = 0;
    // The widgets have no parent until addWidget hands them to the dialog, which then deletes
    // them. The casts give the braced list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(family_combo), static_cast<QWidget*>(size_combo),
                       static_cast<QWidget*>(bold_button), static_cast<QWidget*>(italic_button),
                       static_cast<QWidget*>(underline_button), static_cast<QWidget*>(left_button),
                       static_cast<QWidget*>(center_button), static_cast<QWidget*>(right_button),
                       static_cast<QWidget*>(justify_button)})
        grid->addWidget(w, 0, column++);

    if (editor != nullptr) {
        connect(editor, &QTextEdit::currentCharFormatChanged, this,
                &win_style::currentCharFormatChanged);
        connect(editor, &QTextEdit::cursorPositionChanged, this, &win_style::cursorPositionChanged);
    }
    // textActivated and clicked come from user input, not from setCurrentIndex or setChecked. With
    // currentTextChanged or toggled, merely moving the cursor would write formats back into the
    // text.
    connect(family_combo, &QComboBox::textActivated, this, &win_style::change_family);
    connect(size_combo, &QComboBox::textActivated, this, &win_style::change_size);
    connect(bold_button, &QToolButton::clicked, this, &win_style::change_bold);
    connect(italic_button, &QToolButton::clicked, this, &win_style::change_italic);
    connect(underline_button, &QToolButton::clicked, this, &win_style::change_underline);
    connect(left_button, &QToolButton::clicked, this, &win_style::change_left);
    connect(center_button, &QToolButton::clicked, this, &win_style::change_center);
    connect(right_button, &QToolButton::clicked, this, &win_style::change_right);
    connect(justify_button, &QToolButton::clicked, this, &win_style::change_justify);

    // The editor's signals report only later changes, so the controls are filled once here from
    // its present state.
    if (editor != nullptr) {
        currentCharFormatChanged(editor->currentCharFormat());
        cursorPositionChanged();
    }
}

// The format holds just the property its caller set, so merging leaves the others alone: making a
// selection of mixed fonts bold keeps each font.
void win_style::merge_format(const QTextCharFormat& format)
{
    if (editor == nullptr)
        return;
    QTextCursor cursor = editor->textCursor();
    // textCursor returns a copy, so selecting the word here does not alter the selection the user
    // sees.
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    editor->mergeCurrentCharFormat(format);
}

void win_style::change_family(const QString& family)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    merge_format(format);
}

void win_style::change_size(const QString& size)
{
    QTextCharFormat format;
    format.setFontPointSize(size.toDouble());
    merge_format(format);
}

// The clicked signal arrives after the button has toggled, so isChecked is already the wanted
// state. Italic and underline rely on the same order.
void win_style::change_bold()
{
    QTextCharFormat format;
    format.setFontWeight(bold_button->isChecked() ? QFont::Bold : QFont::Normal);
    merge_format(format);
}

void win_style::change_italic()
{
    QTextCharFormat format;
    format.setFontItalic(italic_button->isChecked());
    merge_format(format);
}

void win_style::change_underline()
{
    QTextCharFormat format;
    format.setFontUnderline(underline_button->isChecked());
    merge_format(format);
}

void win_style::currentCharFormatChanged(const QTextCharFormat& format)
{
    const QFont font = format.font();
    // QFontInfo gives the family really used for display, which can differ from the requested one
    // when that is not installed. If no entry matches, findText returns -1 and the box is left
    // without a selection; the size box behaves the same way.
    family_combo->setCurrentIndex(family_combo->findText(
        QFontInfo(font).family(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    size_combo->setCurrentIndex(size_combo->findText(QString::number(font.pointSize()),
                                                     Qt::MatchExactly | Qt::MatchCaseSensitive));
    // A weight between Normal and Bold, such as DemiBold, also shows as checked, although
    // change_bold writes only Bold or Normal.
    bold_button->setChecked(font.weight() > QFont::Normal);
    italic_button->setChecked(font.style() != QFont::StyleNormal);
    underline_button->setChecked(font.underline());
}

// The buttons form no exclusive group, so exclusivity is kept here. This also checks the active
// button again when the user clicks it, since that click has just unchecked it.
void win_style::check_alignment_button(QToolButton* button)
{
    for (QToolButton* b : {left_button, center_button, right_button, justify_button})
        b->setChecked(b == button);
}

void win_style::set_alignment(Qt::Alignment alignment, QToolButton* button)
{
    if (editor != nullptr)
        editor->setAlignment(alignment);
    check_alignment_button(button);
}

void win_style::change_left() { set_alignment(Qt::AlignLeft, left_button); }
void win_style::change_center()
{
    set_alignment(Qt::AlignHCenter | Qt::AlignVCenter, center_button);
}
void win_style::change_right() { set_alignment(Qt::AlignRight, right_button); }
void win_style::change_justify() { set_alignment(Qt::AlignJustify, justify_button); }

void win_style::cursorPositionChanged()
{
    if (editor == nullptr)
        return;
    // The alignment is a set of flags, so single bits are tested: centred text matches on
    // AlignHCenter whatever its vertical bit.
    const Qt::Alignment a = editor->alignment();
    if (a & Qt::AlignLeft)
        check_alignment_button(left_button);
    else if (a & Qt::AlignHCenter)
        check_alignment_button(center_button);
    else if (a & Qt::AlignRight)
        check_alignment_button(right_button);
    else if (a & Qt::AlignJustify)
        check_alignment_button(justify_button);
}
