// The modeless "Style" window of the current text document's editor: font
// family, point size, bold, italic, underline and paragraph alignment.  It
// edits the editor it was built for directly (each change lands in that
// editor's own undo history) and follows its cursor.  The main window keeps
// at most one instance in style_dialog and deletes it at every document
// switch.
#pragma once

#include <QDialog>

class QComboBox;
class QFontComboBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

class win_style : public QDialog {
    Q_OBJECT
public:
    win_style(QWidget* parent, Qt::WindowFlags flags);

    QFontComboBox* family_combo;
    QComboBox* size_combo;
    QToolButton* bold_button;
    QToolButton* italic_button;
    QToolButton* underline_button;
    QToolButton* left_button;
    QToolButton* center_button;
    QToolButton* right_button;
    QToolButton* justify_button;

public slots:
    void change_family(const QString& family);
    void change_size(const QString& size);
    void change_bold();
    void change_italic();
    void change_underline();
    void currentCharFormatChanged(const QTextCharFormat& format);
    void change_left();
    void change_center();
    void change_right();
    void change_justify();
    void cursorPositionChanged();

private:
    // Applies a partial character format to the selection, or to the word
    // under the cursor when nothing is selected, and to what is typed next.
    void merge_format(const QTextCharFormat& format);
    // Sets the alignment of the current paragraphs and checks its button alone.
    void set_alignment(Qt::Alignment alignment, QToolButton* button);
    void check_alignment_button(QToolButton* button);

    QTextEdit* editor;
};
