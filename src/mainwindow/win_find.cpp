// The Find Component and Find Text dialogs and their commands.
#include "mainwindow/win_find.h"

#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/dialog_flags.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/records.h"
#include "model/rounding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

// ---- the commands ------------------------------------------------------------

void win_main::edit_find()
{
    // Ends whatever the drawing view has in progress first, since the search can switch tabs under
    // it. The pointer is null when no drawing is current.
    if (current_view != nullptr)
        current_view->abort_operation();
    // Built anew for each command, so its lists hold the idents present at this moment.
    win_find_comp dialog(this, modal_dialog_flags);
    prompt::exec_dialog(&dialog);
    // The search may have made another view current.
    if (current_view != nullptr)
        current_view->setFocus();
}

// The window is created on first use and afterwards only shown again, with its search text and
// options as they were left. Only its creation needs a current editor.
void win_main::editor_find()
{
    if (find_text_dialog == nullptr) {
        if (current_text_edit == nullptr)
            return;
        find_text_dialog = new win_find_text(this, tool_window_flags, current_text_edit);
    }
    // The window is not modal, so it may be hidden, or open behind another one. Showing alone does
    // nothing for a window already visible, hence the raise and the activation.
    find_text_dialog->show();
    find_text_dialog->raise();
    find_text_dialog->activateWindow();
}

// ---- Find Component ------------------------------------------------------------

win_find_comp::win_find_comp(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Find Component"));
    setModal(true);

    auto* outer = outer_layout(new QGridLayout(this));
    outer->addWidget(build_find_box(), 0, 0);
    outer->addLayout(build_buttons(), 1, 0);
}

// Both combos must exist before the loops below fill them. The widgets are made without a parent;
// adding them to the grid hands them to the group box.
QGroupBox* win_find_comp::build_find_box()
{
    auto* group = new QGroupBox(tr("Find into"));
    auto* grid = new QGridLayout(group);

    auto picture = [](const char* path) {
        auto* label = new QLabel();
        label->setPixmap(QPixmap(QString::fromLatin1(path)));
        return label;
    };
    auto find_button = [this]() {
        auto* button = new QToolButton();
        button->setIcon(QIcon(QStringLiteral(":/Resources/find.png")));
        button->setAutoRaise(true);
        button->setCheckable(false);
        return button;
    };

    schematic_combo = new QComboBox();
    board_combo = new QComboBox();

    grid->addWidget(picture(":/Resources/schematic.png"), 0, 0);
    grid->addWidget(new QLabel(tr("Schematic documents:")), 0, 1);
    grid->addWidget(schematic_combo, 0, 2);
    QToolButton* schematic_find = find_button();
    connect(schematic_find, &QToolButton::clicked, this, &win_find_comp::find_sch_comp);
    grid->addWidget(schematic_find, 0, 3);

    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Minimum), 1, 0);

    grid->addWidget(picture(":/Resources/board.png"), 2, 0);
    grid->addWidget(new QLabel(tr("Board document:")), 2, 1);
    grid->addWidget(board_combo, 2, 2);
    QToolButton* board_find = find_button();
    connect(board_find, &QToolButton::clicked, this, &win_find_comp::find_pcb_comp);
    grid->addWidget(board_find, 2, 3);

    grid->setColumnMinimumWidth(2, 100);

    // The components of all sheets share one list. An ident found twice gets two rows, as
    // insert_ident does not drop duplicates.
    for (myGraphicsView* view : std::as_const(sheet_views))
        for (component_data* component : std::as_const(view->components))
            insert_ident(schematic_combo, component->name);
    // Without a board the list stays empty, and its find button then does nothing.
    if (board_view != nullptr)
        for (component_data* component : std::as_const(board_view->components))
            insert_ident(board_combo, component->name);

    // Inserting above the current row shifts the current index along with its item, so the box
    // would otherwise open on the ident inserted first, not on the first in order. An empty list
    // gets -1.
    for (QComboBox* combo : {schematic_combo, board_combo}) {
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        combo->setEditable(false);
    }
    return group;
}

QHBoxLayout* win_find_comp::build_buttons()
{
    QHBoxLayout* row = new_button_row();
    QPushButton* cancel = add_row_button(row, tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &win_find_comp::reject);
    cancel->setAutoDefault(true);
    return row;
}

// Cancel, Escape and a successful find all close the dialog through here.
void win_find_comp::reject() { QDialog::reject(); }

// Walks back from the end over the number characters: "R12" gives 1, "GND" gives 3 and "12" gives
// 0.
int win_find_comp::ident_prefix_length(const QString& ident)
{
    int p = ident.size();
    while (p > 0 && ident.at(p - 1).isNumber())
        --p;
    return p;
}

int win_find_comp::ident_number(const QString& ident, int from)
{
    // An ident without a trailing number arrives with from equal to its size and counts as 0, so
    // "R" sorts before "R1".
    if (from < 0 || from >= ident.size())
        return 0;
    // Digits the decimal reading does not take give 0, as none would.
    return ident.mid(from).toInt();
}

// Relies on the list being in order already, as it is when filled only through here. With R2 and
// R10 listed, R3 passes R2 (3 is not below 2) and stops at R10 (3 < 10), so it goes in at row 1.
void win_find_comp::insert_ident(QComboBox* combo, const QString& ident)
{
    const int prefix = ident_prefix_length(ident);
    const int number = ident_number(ident, prefix);
    for (int i = 0; i < combo->count(); ++i) {
        const QString entry = combo->itemText(i);
        const int entry_prefix = ident_prefix_length(entry);
        // The lengths are compared too, so R1 and RN1 count as different prefixes and are ordered
        // as plain strings.
        if (entry_prefix == prefix
            && QStringView(entry).left(prefix) == QStringView(ident).left(prefix)) {
            // With equal prefixes a number that is not smaller just moves on to the next row. It
            // must not reach the string comparison, which would put R10 before R2.
            if (number < ident_number(entry, entry_prefix)) {
                combo->insertItem(i, ident);
                return;
            }
        } else if (ident < entry) {
            combo->insertItem(i, ident);
            return;
        }
    }
    // Reached when the list is empty or the ident sorts before none of its entries.
    combo->addItem(ident);
}

void win_find_comp::find_sch_comp() { find_component(schematic_combo, true); }

void win_find_comp::find_pcb_comp() { find_component(board_combo, false); }

void win_find_comp::find_component(QComboBox* combo, bool schematic)
{
    if (combo->count() == 0)
        return;
    const QString text = combo->currentText();
    // Copied: making a tab current must not disturb the walk.
    const QList<myGraphicsView*> views = graphic_views;
    for (myGraphicsView* view : views) {
        // Sheets and board share graphic_views; this keeps the search to the kind of document the
        // list was filled from.
        if ((view->is_schematic != 0) != schematic)
            continue;
        const QList<component_data*> components = view->components;
        for (component_data* component : components) {
            if (component->name != text)
                continue;
            // Changing the tab also runs the main window's change_document, so edit_find can give
            // the focus to the view found.
            if (main_window != nullptr && main_window->document_tabs != nullptr)
                main_window->document_tabs->setCurrentWidget(view);
            const QRect r = component_rect(component);
            const int x1 = r.left();
            const int y1 = r.top();
            // QRect's right and bottom are the last pixels inside, left + width - 1, so the size
            // computed below needs the + 1.
            const int x2 = r.right();
            const int y2 = r.bottom();
            // Half the component's size of margin on each side.
            const int u = truncate_to_int(0.5 * (double(x2) - double(x1) + 1.0));
            const int t = truncate_to_int(0.5 * (double(y2) - double(y1) + 1.0));
            // The area shown is about twice the component in each direction. For left 100 and
            // width 40, x2 is 139 and u is 20, which gives 80 to 159.
            view->zoom_to_rect(x1 - u, y1 - t, x2 + u, y2 + t);
            // Closes the dialog but does not leave the loops: later components of the same name
            // are still visited.
            reject();
        }
    }
}

// ---- Find Text -----------------------------------------------------------------

win_find_text::win_find_text(QWidget* parent, Qt::WindowFlags flags, QTextEdit* editor_)
    : QDialog(parent, flags), editor(editor_)
{
    setWindowTitle(tr("Find Text"));
    // The user can go on editing the text while the window stays open.
    setModal(false);

    auto* outer = outer_layout(new QGridLayout(this));
    outer->addLayout(build_fields(), 0, 0);
    outer->addLayout(build_buttons(), 1, 0);
}

QGridLayout* win_find_text::build_fields()
{
    auto* grid = new QGridLayout();

    auto* text_row = new QHBoxLayout();
    text_row->addWidget(new QLabel(tr("Text")));
    text_field = new QLineEdit();
    text_row->addWidget(text_field);
    grid->addLayout(text_row, 0, 0);

    auto* options_row = new QHBoxLayout();
    case_box = new QCheckBox(tr("Case sensitive"));
    options_row->addWidget(case_box);
    auto* direction = new QGroupBox(tr("Direction"));
    auto* direction_grid = new QGridLayout(direction);
    up_button = new QRadioButton(tr("Up"));
    down_button = new QRadioButton(tr("Down"));
    direction_grid->addWidget(up_button, 0, 0);
    direction_grid->addWidget(down_button, 0, 1);
    // Radio buttons with the same parent exclude each other, so one of the two is always checked
    // and find() needs to ask only for Up.
    down_button->setChecked(true);
    options_row->addWidget(direction);
    grid->addLayout(options_row, 1, 0);
    return grid;
}

QHBoxLayout* win_find_text::build_buttons()
{
    QHBoxLayout* row = new_button_row();
    QPushButton* find_next = add_row_button(row, tr("Find Next"));
    connect(find_next, &QPushButton::clicked, this, &win_find_text::find);
    QPushButton* cancel = add_row_button(row, tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &win_find_text::reject);
    cancel->setAutoDefault(true);
    return row;
}

void win_find_text::reject() { QDialog::reject(); }

// The search starts at the editor's cursor and a match becomes the selection, so the next press
// carries on from there.
void win_find_text::find()
{
    if (editor == nullptr)
        return;
    // Empty flags mean forward and ignoring case; the two options only add to that.
    QTextDocument::FindFlags options;
    if (up_button->isChecked())
        options |= QTextDocument::FindBackward;
    if (case_box->isChecked())
        options |= QTextDocument::FindCaseSensitively;
    // Without a further match the editor keeps its cursor and selection.
    editor->find(text_field->text(), options);
}
