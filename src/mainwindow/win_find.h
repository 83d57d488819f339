// The Find Component dialog of a project and the Find Text window of a text
// document.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;
class QTextEdit;

// Lists the idents of the sheets' and of the board's components, each list
// in natural order (R2 before R10), and shows the document and place of the
// one chosen.  Its lists are filled once, when it is built.
class win_find_comp : public QDialog {
    Q_OBJECT
public:
    win_find_comp(QWidget* parent, Qt::WindowFlags flags);

    // Inserts the ident before the first entry it sorts before: by its
    // trailing number among entries of the same prefix, else by plain string
    // order.  An equal ident goes after the existing one.
    static void insert_ident(QComboBox* combo, const QString& ident);
    // Index after the last character that is not a number character (0 when
    // there is none).
    static int ident_prefix_length(const QString& ident);
    // Decimal value of the characters from index from to the end (0 when
    // there are none).
    static int ident_number(const QString& ident, int from);

    QComboBox* schematic_combo = nullptr;
    QComboBox* board_combo = nullptr;

public slots:
    void reject() override;
    // Shows the component chosen in the schematic list on its sheet, or the
    // one chosen in the board list on the board, and closes the dialog.
    void find_sch_comp();
    void find_pcb_comp();

private:
    QGroupBox* build_find_box();
    QHBoxLayout* build_buttons();
    // Every view of the kind bearing a component named text becomes current
    // in turn and is zoomed to it; the last one found stays shown.
    void find_component(QComboBox* combo, bool schematic);
};

// Searches its editor once per "Find Next", forward or backward, from the
// editor's cursor; no wrap-around.  Closing only hides it.
class win_find_text : public QDialog {
    Q_OBJECT
public:
    win_find_text(QWidget* parent, Qt::WindowFlags flags, QTextEdit* editor);

    QTextEdit* editor;
    QLineEdit* text_field = nullptr;
    QCheckBox* case_box = nullptr;
    QRadioButton* up_button = nullptr;
    QRadioButton* down_button = nullptr;

public slots:
    void reject() override;
    void find();

private:
    QGridLayout* build_fields();
    QHBoxLayout* build_buttons();
};
