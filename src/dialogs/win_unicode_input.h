// The "Insert Character" popup: a small modal tool window with a grid of the
// characters a keyboard lacks ("Electronic": ohm and micro; "Others":
// copyright, registered, squared, cubed).  Double-clicking a character types
// it into the target line edit, whose background is yellow while the popup
// is open.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPalette>
#include <QPoint>

class QLineEdit;
class QRadioButton;
class QToolButton;

class CharacterWidget : public QWidget {
    Q_OBJECT
public:
    explicit CharacterWidget(QWidget* parent);

    QSize sizeHint() const override;
    // The cell under a point of the widget; it holds a character when it is
    // below count.
    int cell_index_at(const QPoint& point) const;
    // The code point of the cell, or 0 for a cell without a character.
    char32_t character_at(int cell) const;
    // The tool tip of a cell with a character.
    QString tool_tip(int cell) const;

    QFont display_font;
    int columns = 10;
    int cell_size = 24;
    char set_code = 'E';
    int count = 2;
    QLineEdit* target = nullptr;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class win_unicode_input : public QDialog {
    Q_OBJECT
public:
    // Placed with its top left corner at the global position.
    win_unicode_input(QWidget* parent, Qt::WindowFlags flags, const QPoint& position);
    // Gives the target back the palette it had.
    ~win_unicode_input() override;

    QRadioButton* electronic_button = nullptr;
    QRadioButton* others_button = nullptr;
    CharacterWidget* grid = nullptr;
    QPalette saved_palette;

public slots:
    void set_electronic(bool inutile);
    void set_accented(bool inutile);
    // The line edit that receives the characters; set before the popup runs.
    void set_lineedit(QLineEdit* le);
};

// What every keyboard button beside a line edit does: opens the popup as a
// child of the dialog just below the line edit's lower left corner, runs it
// modally for that line edit and destroys it when it closes.
void open_unicode_input(QWidget* dialog, QLineEdit* target);

// The keyboard tool button of the dialogs (its icon, auto-raised, not
// checkable), not yet connected.
QToolButton* new_keyboard_tool_button();
// A keyboard button that opens the popup for the line edit; the caller
// places it beside the edit.
QToolButton* new_keyboard_button(QWidget* dialog, QLineEdit* target);
