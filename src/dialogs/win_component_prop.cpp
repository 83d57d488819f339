/*
 * Lets the user edit the properties of one component in a tabbed dialog and keeps the result in
 * the dialog's own fields. The constructor copies the component's values and builds just the
 * widgets that fit the case: alias or ident, sheet or board, project or other file. The pair
 * tables are filled from text by fill_table(), changed through small editor dialogs and turned
 * back into text by table_text(). accept() checks the entries before it fills the fields, and
 * is_changed() compares those with the component, which therefore has to outlive the dialog.
 */
#include "dialogs/win_component_prop.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/win_devices_edit.h"
#include "dialogs/win_ungated_pins_edit.h"
#include "dialogs/win_unicode_input.h"
#include "fileio/format.h"
#include "model/documents.h"
#include "model/prompt.h"
#include "model/pair_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

// alias_of() keeps what stands before the first blank, so "C   (Capacitor)" yields "C". A
// translation has to keep the letter in front, followed by a blank.
const char* const alias_entries[] = {
    QT_TRANSLATE_NOOP("win_component_prop", "C   (Capacitor)"),
    QT_TRANSLATE_NOOP("win_component_prop", "D   (Diode)"),
    QT_TRANSLATE_NOOP("win_component_prop", "F   (Fuse)"),
    QT_TRANSLATE_NOOP("win_component_prop", "H   (Header)"),
    QT_TRANSLATE_NOOP("win_component_prop", "L   (Inductor)"),
    QT_TRANSLATE_NOOP("win_component_prop", "Q   (Fet)"),
    QT_TRANSLATE_NOOP("win_component_prop", "R   (Resistor)"),
    QT_TRANSLATE_NOOP("win_component_prop", "S   (Switch)"),
    QT_TRANSLATE_NOOP("win_component_prop", "T   (Transistor)"),
    QT_TRANSLATE_NOOP("win_component_prop", "U   (IC)"),
    QT_TRANSLATE_NOOP("win_component_prop", "V   (Battery)"),
    QT_TRANSLATE_NOOP("win_component_prop", "X   (Crystal)"),
    QT_TRANSLATE_NOOP("win_component_prop", "K   (Relay)"),
};

QToolButton* tool_button(const char* icon)
{
    auto* button = new QToolButton;
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setAutoRaise(true);
    button->setCheckable(false);
    return button;
}

void warn(const QString& text)
{
    prompt::message_box(nullptr, QMessageBox::Warning, QObject::tr("Warning"), text);
}

// The removal question of the tables: true for "&Yes".
bool confirm_removal(QWidget* parent, const QString& text)
{
    prompt::message m;
    m.icon = QMessageBox::Warning;
    m.title = "Tarnix";
    m.text = text;
    m.buttons = QStringList{QObject::tr("&Yes"), QObject::tr("&No")};
    m.default_button = 0;
    m.escape_button = -1;
    // The result is the index of the pressed button, so 0 is "&Yes", which is also the default.
    // Any other result keeps the row.
    return prompt::message_box(parent, m) == 0;
}

// Reads a cell as text; a cell without an item counts as empty, so callers need no null check.
QString cell(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item != nullptr ? item->text() : QString();
}

}  // namespace

// The fields start as copies of the component's values, so is_changed() reports no change until
// accept() has stored new ones. The component pointer is kept and read again by both.
win_component_prop::win_component_prop(QWidget* parent, Qt::WindowFlags flags,
                                       component_data* component_, int alias_mode_)
    : QDialog(parent, flags), component(component_), alias_mode(alias_mode_ != 0),
      schematic(current_view_is_schematic()), alias(component_->alias), name(component_->name),
      value(component_->value), pinnumbervisible(component_->pinnumbervisible),
      pinnamevisible(component_->pinnamevisible), ungatedpins(component_->ungatedpins),
      devices(component_->devices), footprintlink(component_->footprintlink)
{
    setWindowTitle(tr("Properties"));
    setModal(true);
    // A project component has a value and a footprint link of its own, while a symbol outside a
    // project has a list of devices instead.
    const bool in_project = file_type == file_format::project_file;
    auto* outer = outer_layout(new QGridLayout(this));
    tabs = new QTabWidget;
    tabs->setUsesScrollButtons(false);
    outer->addWidget(tabs, 1, 0);

    general_page = new QWidget;
    auto* general = new QGridLayout(general_page);
    auto* component_group = new QGroupBox(tr("Component"));
    auto* component_grid = new QGridLayout(component_group);
    if (alias_mode) {
        component_grid->addWidget(new QLabel(tr("Alias")), 0, 0);
        alias_box = new QComboBox;
        alias_box->setEditable(true);
        for (const char* entry : alias_entries)
            alias_box->addItem(tr(entry));
        // The first added item becomes the current one and fills the edit field, so the
        // component's alias has to be set after the items.
        alias_box->setEditText(component->alias);
        // Connected after the items are in, so filling the box does not run the slot.
        connect(alias_box, &QComboBox::currentIndexChanged, this,
                &win_component_prop::alias_index_changed);
        component_grid->addWidget(alias_box, 0, 1);
    } else {
        component_grid->addWidget(new QLabel(tr("Ident")), 0, 0);
        ident_edit = new QLineEdit(component->name);
        component_grid->addWidget(ident_edit, 0, 1);
        ident_keyboard_button = new_keyboard_tool_button();
        connect(ident_keyboard_button, &QToolButton::clicked, this,
                &win_component_prop::unicode_input_ident_pressed);
        component_grid->addWidget(ident_keyboard_button, 0, 2);
        if (in_project) {
            component_grid->addWidget(new QLabel(tr("Value")), 1, 0);
            // This field exists just for idents in a project; accept() keeps the component's value
            // in the other cases.
            value_edit = new QLineEdit(component->value);
            component_grid->addWidget(value_edit, 1, 1);
            value_keyboard_button = new_keyboard_tool_button();
            connect(value_keyboard_button, &QToolButton::clicked, this,
                    &win_component_prop::unicode_input_value_pressed);
            component_grid->addWidget(value_keyboard_button, 1, 2);
        }
    }
    general->addWidget(component_group, 0, 0);

    if (schematic) {
        auto* show_group = new QGroupBox(tr("Show"));
        auto* show_grid = new QGridLayout(show_group);
        pin_numbers_box = new QCheckBox(tr("Pin numbers are visible"));
        pin_numbers_box->setChecked(component->pinnumbervisible != 0);
        pin_names_box = new QCheckBox(tr("Pin names are visible (IC style)"));
        pin_names_box->setChecked(component->pinnamevisible != 0);
        show_grid->addWidget(pin_numbers_box, 0, 0);
        show_grid->addWidget(pin_names_box, 1, 0);
        general->addWidget(show_group, 1, 0);
        if (in_project) {
            auto* footprint_group = new QGroupBox(tr("Footprint"));
            auto* footprint_grid = new QGridLayout(footprint_group);
            // Exists just for a sheet in a project, which is the condition accept() tests before
            // it reads the field.
            footprint_edit = new QLineEdit(component->footprintlink);
            QToolButton* folder = tool_button(":/Resources/folder.png");
            connect(folder, &QToolButton::clicked, this, &win_component_prop::browse);
            footprint_grid->addWidget(footprint_edit, 0, 0);
            footprint_grid->addWidget(folder, 0, 1);
            footprint_grid->setColumnStretch(0, 1);
            footprint_grid->setColumnStretch(1, 0);
            general->addWidget(footprint_group, 2, 0);
        } else {
            // The devices table needs no access to its buttons later, so it passes null for both.
            general->addWidget(table_group(tr("Devices"), devices_table, tr("Device"),
                                           tr("Footprint"), &win_component_prop::devices_add,
                                           &win_component_prop::devices_remove,
                                           &win_component_prop::devices_edit, nullptr, nullptr),
                               2, 0);
            fill_table(devices_table, component->devices);
        }
    } else if (component->idstamp > 0) {
        // A footprint carried over from a sheet takes its properties there.
        general_page->setEnabled(false);
    }
    tabs->addTab(general_page, tr("General"));

    if (schematic) {
        QWidget* ungated_page = table_group(
            QString(), ungated_table, tr("Pin"), tr("Net"), &win_component_prop::ungated_pins_add,
            &win_component_prop::ungated_pins_remove, &win_component_prop::ungated_pins_edit,
            &ungated_add_button, &ungated_remove_button);
        fill_table(ungated_table, component->ungatedpins);
        // In a project the set of pins is fixed. Edit stays enabled, so the pin and net of an
        // existing row can still be changed.
        if (in_project) {
            ungated_add_button->setEnabled(false);
            ungated_remove_button->setEnabled(false);
        }
        tabs->addTab(ungated_page, tr("Ungated pins"));
    }

    // Row 0 stays empty; the buttons go to row 2.
    add_dialog_buttons(this, true);
}

// Builds a two-column table with Add, Remove and Edit buttons wired to the given slots. The new
// table is returned through the reference, which has to be a member because the slots use it
// later. The two button pointers may be null when the caller does not need the buttons.
QWidget* win_component_prop::table_group(const QString& title, QTableWidget*& table,
                                         const QString& first, const QString& second,
                                         void (win_component_prop::*add)(),
                                         void (win_component_prop::*remove)(),
                                         void (win_component_prop::*edit)(), QWidget** add_button,
                                         QWidget** remove_button)
{
    // Without a title the result is a plain widget that serves as a whole tab page.
    QWidget* group = title.isEmpty() ? new QWidget : new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    table = new QTableWidget(0, 2);
    table->setHorizontalHeaderLabels({first, second});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setContextMenuPolicy(Qt::NoContextMenu);
    // set_row() sorts by itself once both cells are written. Automatic sorting could move the row
    // after its first cell, and the second text would land in another row.
    table->setSortingEnabled(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setStretchLastSection(true);
    // The table spans four grid rows and the buttons take the first three; the stretch of row 3
    // keeps them together at the top.
    grid->addWidget(table, 0, 0, 4, 1);
    auto* add_push = new QPushButton(QIcon(":/Resources/add.png"), tr("Add"));
    auto* remove_push = new QPushButton(QIcon(":/Resources/delete.png"), tr("Remove"));
    auto* edit_push = new QPushButton(QIcon(":/Resources/textfield_rename.png"), tr("Edit"));
    // Without this, Enter in the dialog could press one of these buttons.
    for (QPushButton* button : {add_push, remove_push, edit_push})
        button->setAutoDefault(false);
    connect(add_push, &QPushButton::clicked, this, add);
    connect(remove_push, &QPushButton::clicked, this, remove);
    connect(edit_push, &QPushButton::clicked, this, edit);
    grid->addWidget(add_push, 0, 1);
    grid->addWidget(remove_push, 1, 1);
    grid->addWidget(edit_push, 2, 1);
    grid->setRowStretch(3, 1);
    if (add_button != nullptr)
        *add_button = add_push;
    if (remove_button != nullptr)
        *remove_button = remove_push;
    return group;
}

// ---- the pair tables ---------------------------------------------------------

QString win_component_prop::alias_of(const QString& text)
{
    // For "  R   (Resistor)" the trimmed text has its first blank at index 1, so left(1) gives
    // "R". A text without a blank, such as "IC", is kept whole, and an empty one stays empty.
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    return blank < 0 ? trimmed : trimmed.left(blank);
}

// Joins the rows, from top to bottom, into the text form the component stores. A null table counts
// as one without rows.
QString win_component_prop::table_text(const QTableWidget* table)
{
    QList<pair_text::pair> pairs;
    if (table != nullptr) {
        for (int row = 0; row < table->rowCount(); ++row)
            pairs.append(pair_text::pair(cell(table, row, 0), cell(table, row, 1)));
    }
    return pair_text::join(pairs);
}

// Writes a pair into the given row, or into a new one when row is negative, and sorts the table
// again. setItem() hands the new items to the table, which deletes the ones they replace.
void win_component_prop::set_row(QTableWidget* table, int row, const QString& first,
                                 const QString& second)
{
    if (row < 0) {
        table->insertRow(0);
        row = 0;
    }
    table->setItem(row, 0, new QTableWidgetItem(first));
    table->setItem(row, 1, new QTableWidgetItem(second));
    table->resizeRowToContents(row);
    // After the sort the row number may belong to another pair, so work on this row has to come
    // before it. The order is that of text: pin "10" stands before pin "2".
    table->sortItems(0, Qt::AscendingOrder);
}

// Replaces the table's contents with the pairs in the text. The order of the pairs in the text
// does not matter for the display, since set_row() sorts after each one.
void win_component_prop::fill_table(QTableWidget* table, const QString& text)
{
    table->setRowCount(0);
    for (const pair_text::pair& p : pair_text::read(text))
        set_row(table, -1, p.first, p.second);
}

// Tells whether at least one device row names a footprint. Adding and removing ungated pins is
// refused while this holds. Without a devices table, as in a project, the answer is false.
bool win_component_prop::devices_have_footprints() const
{
    if (devices_table == nullptr)
        return false;
    for (int row = 0; row < devices_table->rowCount(); ++row) {
        if (!cell(devices_table, row, 1).isEmpty())
            return true;
    }
    return false;
}

// Prepares the symbol that the device editor is given: the view's edited component as the base,
// with the scene's present objects and this dialog's present pin rows on top. It runs before each
// opening of that editor, so pins changed here but not yet accepted are included.
void win_component_prop::sync_edited_symbol()
{
    edited_symbol = component_data();
    // This copies the whole component, so the objects and pins have to be replaced after it.
    // Without an edited component the base is an empty one.
    if (current_view != nullptr && current_view->edited_component != nullptr)
        edited_symbol = *current_view->edited_component;
    if (current_scene != nullptr)
        edited_symbol.objects = current_scene->objects();
    edited_symbol.ungatedpins = table_text(ungated_table);
}

// ---- slots -------------------------------------------------------------------

void win_component_prop::alias_index_changed(int)
{
    // Picking an entry puts its full text into the field, and this cuts it down to the alias.
    // Setting the edit text leaves the index alone, so the slot does not call itself.
    alias_box->setEditText(alias_of(alias_box->currentText()));
}

void win_component_prop::browse()
{
    QString link;
    // The field keeps its text unless choose_footprint() reports success.
    if (choose_footprint(this, footprint_edit->text(), file_type, component, link))
        footprint_edit->setText(link);
}

void win_component_prop::unicode_input_ident_pressed() { open_unicode_input(this, ident_edit); }

void win_component_prop::unicode_input_value_pressed() { open_unicode_input(this, value_edit); }

namespace {

const char* const keep_ungated_pins = QT_TRANSLATE_NOOP(
    "win_component_prop", "Please remove footprint devices.\nIf you add new ungated pins then "
                          "the pad numbers will be incompatible.");

// The pin texts of every row of the table but the one.
QStringList other_pins(const QTableWidget* table, int except)
{
    QStringList pins;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (row != except)
            pins << cell(table, row, 0);
    }
    return pins;
}

}  // namespace

void win_component_prop::ungated_pins_add()
{
    // Checked before the editor opens, so the user does not type a pin that would then be refused.
    if (devices_have_footprints()) {
        warn(tr(keep_ungated_pins));
        return;
    }
    win_ungated_pins_edit editor(this, modal_dialog_flags, -1, QString(), QString());
    // No row has the number -1, so the list holds the pins of the whole table.
    editor.other_rows = other_pins(ungated_table, -1);
    if (prompt::exec_dialog(&editor) != QDialog::Accepted)
        return;
    set_row(ungated_table, -1, editor.pin_edit->text(), editor.net_edit->text());
}

void win_component_prop::ungated_pins_edit()
{
    const int row = ungated_table->currentRow();
    if (row < 0)
        return;
    win_ungated_pins_edit editor(this, modal_dialog_flags, row, cell(ungated_table, row, 0),
                                 cell(ungated_table, row, 1));
    // The row's own pin is left out, so keeping it unchanged does not make it look like a pin of
    // another row.
    editor.other_rows = other_pins(ungated_table, row);
    if (prompt::exec_dialog(&editor) != QDialog::Accepted)
        return;
    // row is still right here: the editor is modal, and the table is sorted again just inside
    // set_row().
    set_row(ungated_table, row, editor.pin_edit->text(), editor.net_edit->text());
}

void win_component_prop::ungated_pins_remove()
{
    const int row = ungated_table->currentRow();
    // With no row selected nothing happens, and the footprint warning is not shown either.
    if (row < 0)
        return;
    if (devices_have_footprints()) {
        warn(tr(keep_ungated_pins));
        return;
    }
    // The two-argument arg() fills both places in one pass, so a "%2" inside the pin text is not
    // replaced in turn.
    if (confirm_removal(this, tr("Do you want to remove pin=%1 net=%2 ?")
                                  .arg(cell(ungated_table, row, 0), cell(ungated_table, row, 1))))
        ungated_table->removeRow(row);
}

void win_component_prop::devices_add()
{
    sync_edited_symbol();
    win_devices_edit editor(this, modal_dialog_flags, -1, QString(), QString());
    // The editor holds a pointer into this dialog, which outlives the local editor.
    editor.symbol = &edited_symbol;
    if (prompt::exec_dialog(&editor) != QDialog::Accepted)
        return;
    set_row(devices_table, -1, editor.device_edit->text(), editor.footprint_edit->text());
}

void win_component_prop::devices_edit()
{
    const int row = devices_table->currentRow();
    if (row < 0)
        return;
    // The row is tested first, so the symbol is not copied when there is nothing to edit.
    sync_edited_symbol();
    win_devices_edit editor(this, modal_dialog_flags, row, cell(devices_table, row, 0),
                            cell(devices_table, row, 1));
    editor.symbol = &edited_symbol;
    if (prompt::exec_dialog(&editor) != QDialog::Accepted)
        return;
    set_row(devices_table, row, editor.device_edit->text(), editor.footprint_edit->text());
}

void win_component_prop::devices_remove()
{
    const int row = devices_table->currentRow();
    if (row < 0)
        return;
    // Unlike a pin, a device can be removed at any time. Removing the last one with a footprint
    // allows pins to be added and removed again.
    if (confirm_removal(this, tr("Do you want to remove device=%1 footprint=%2 ?")
                                  .arg(cell(devices_table, row, 0), cell(devices_table, row, 1))))
        devices_table->removeRow(row);
}

// ---- acceptance --------------------------------------------------------------

void win_component_prop::accept()
{
    const bool in_project = file_type == file_format::project_file;
    // A sheet's component without a stamp cannot be changed.
    if (schematic && component->idstamp < 0) {
        reject();
        return;
    }
    // The new texts are collected in locals and move to the fields after the last check. A refused
    // entry thus leaves the dialog open with its earlier values intact.
    QString new_alias = component->alias;
    QString new_name = component->name;
    QString new_value = component->value;
    if (alias_mode) {
        // Typed text, or the same entry picked again, signals no index change, so the text is cut
        // to the alias here once more: "R 12" is taken as "R".
        alias_index_changed(alias_box->currentIndex());
        new_alias = alias_box->currentText();
        if (new_alias.isEmpty()) {
            warn(tr("Alias can't be empty"));
            return;
        }
    } else {
        new_name = ident_edit->text();
        if (new_name.isEmpty()) {
            warn(tr("Name can't be empty"));
            return;
        }
        // An ident has to be unique across all the views, not just the current one.
        for (myGraphicsView* view : graphic_views) {
            const component_data* found = view->find_component(new_name);
            // Finding the component itself means the name was kept. Its counterpart may share the
            // name: with "R1" on a sheet paired with "R1" on the board, neither blocks the other.
            if (found != nullptr && found != component && found->counterpart != component) {
                warn(tr("Duplicated Ident. Change it."));
                return;
            }
        }
        if (in_project && value_edit != nullptr)
            new_value = value_edit->text();
    }
    QString new_link = component->footprintlink;
    // This runs last because it writes the checked path into new_link. On failure the dialog stays
    // open.
    if (schematic && in_project && !clean_footprint_path(footprint_edit->text(), new_link))
        return;

    alias = new_alias;
    name = new_name;
    value = new_value;
    if (schematic) {
        pinnumbervisible = pin_numbers_box->isChecked() ? 1 : 0;
        pinnamevisible = pin_names_box->isChecked() ? 1 : 0;
        ungatedpins = table_text(ungated_table);
        // A project shows the footprint field and no devices table, other files the reverse. The
        // value that was not on display is taken from the component unchanged.
        if (in_project) {
            footprintlink = new_link;
            devices = component->devices;
        } else {
            devices = table_text(devices_table);
            footprintlink = component->footprintlink;
        }
    } else {
        // A board offers neither pin options nor tables, so these five keep the component's values
        // and just the alias, or the name and value, can differ.
        pinnumbervisible = component->pinnumbervisible;
        pinnamevisible = component->pinnamevisible;
        ungatedpins = component->ungatedpins;
        devices = component->devices;
        footprintlink = component->footprintlink;
    }
    QDialog::accept();
}

// Compares the dialog's fields with the component, so it gives a useful answer after accept() and
// before the caller copies the fields back. It looks just at what the present case lets the user
// edit.
bool win_component_prop::is_changed()
{
    const component_data* c = component;
    // In alias mode the name and value are not looked at, and otherwise the alias is not.
    if (alias_mode) {
        if (alias != c->alias)
            return true;
    } else if (name != c->name || value != c->value) {
        return true;
    }
    if (!schematic)
        return false;
    // The pins are compared in their joined text form, as table_text() wrote them.
    if (pinnumbervisible != c->pinnumbervisible || pinnamevisible != c->pinnamevisible
        || ungatedpins != c->ungatedpins)
        return true;
    // The footprint link counts in a project and the devices list elsewhere, matching what
    // accept() reads from the widgets.
    if (file_type == file_format::project_file)
        return footprintlink != c->footprintlink;
    return devices != c->devices;
}
