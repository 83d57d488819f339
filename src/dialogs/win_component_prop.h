// The modal property dialog of one component.  Alias mode: the component
// being edited in a symbol or footprint file (its prefix is edited, the ident
// and value are its own); otherwise a component placed in a project (its
// ident and, in a project, its value are edited, the alias is its own).
// Every result the dialog does not offer holds the component's own, so the
// command that copies the results leaves that field unchanged.
//
// The dialog changes no document: the footprint tests of its choosers run on
// a copy of the symbol as the dialog shows it.
#pragma once

#include <QDialog>
#include <QString>

#include "model/records.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QToolButton;

class win_component_prop : public QDialog {
    Q_OBJECT
public:
    win_component_prop(QWidget* parent, Qt::WindowFlags flags, component_data* component,
                       int alias_mode);

    // After "Ok": whether the results differ from the component in what the
    // dialog offers.
    bool is_changed();

    // The prefix of an alias entry: the text trimmed and cut before its
    // first blank ("R   (Resistor)" gives "R").
    static QString alias_of(const QString& text);
    // The rows of a two-column table joined into a pair text, top to bottom.
    static QString table_text(const QTableWidget* table);
    // Fills the table with the pairs of the text, sorted by the first column
    // as text.
    static void fill_table(QTableWidget* table, const QString& text);

    // The symbol the devices editor tests a footprint against: every object
    // of the open symbol as a member, and the ungated pins of the table.
    void sync_edited_symbol();

    component_data* component;
    bool alias_mode;
    bool schematic;
    QTabWidget* tabs = nullptr;
    QWidget* general_page = nullptr;
    QComboBox* alias_box = nullptr;
    QLineEdit* ident_edit = nullptr;
    QLineEdit* value_edit = nullptr;
    QToolButton* ident_keyboard_button = nullptr;
    QToolButton* value_keyboard_button = nullptr;
    QCheckBox* pin_numbers_box = nullptr;
    QCheckBox* pin_names_box = nullptr;
    QLineEdit* footprint_edit = nullptr;

    // Results, each named after the component field it replaces (name is
    // the ident).
    QString alias;
    QString name;
    QString value;
    quint8 pinnumbervisible;
    quint8 pinnamevisible;
    QString ungatedpins;
    QString devices;
    QString footprintlink;

    QTableWidget* ungated_table = nullptr;
    QTableWidget* devices_table = nullptr;
    QWidget* ungated_add_button = nullptr;
    QWidget* ungated_remove_button = nullptr;
    // The copy sync_edited_symbol fills.
    component_data edited_symbol;

public slots:
    void alias_index_changed(int index);
    void browse();
    void unicode_input_ident_pressed();
    void unicode_input_value_pressed();
    void ungated_pins_add();
    void ungated_pins_remove();
    void ungated_pins_edit();
    void devices_add();
    void devices_remove();
    void devices_edit();
    void accept() override;

private:
    // A group holding the table and its "Add", "Remove" and "Edit" buttons.
    QWidget* table_group(const QString& title, QTableWidget*& table, const QString& first,
                         const QString& second, void (win_component_prop::*add)(),
                         void (win_component_prop::*remove)(), void (win_component_prop::*edit)(),
                         QWidget** add_button, QWidget** remove_button);
    // Whether a device row names a footprint (then the ungated pins stay).
    bool devices_have_footprints() const;
    // Puts the two texts into the row (a new row at the top for -1), fits its
    // height and sorts the table.
    static void set_row(QTableWidget* table, int row, const QString& first, const QString& second);
};
