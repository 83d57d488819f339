// The Move To dialog and its command.
#include "mainwindow/win_move_to.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/layout_length.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// Six spaces before the label letters, so that both forms line up.
static const QString label_indent = QStringLiteral("      ");
static const QChar delta(0x0394);

win_move_to::win_move_to(QWidget* parent, Qt::WindowFlags flags, bool relative_allowed_, int x_,
                         int y_)
    : QDialog(parent, flags), relative_allowed(relative_allowed_), x(x_), y(y_)
{
    if (main_window != nullptr && main_window->move_to_action != nullptr)
        setWindowTitle(main_window->move_to_action->text());
    setModal(true);

    auto* outer = outer_layout(new QGridLayout(this));
    // Built before change_is_relative is called at the end, because that slot writes through the
    // label and entry pointers set here. Without a check box, that call is the only thing that
    // gives the labels their text.
    outer->addWidget(build_move_group(), 0, 0);
    outer->addLayout(build_buttons(), 1, 0);

    // Always opens in the relative form.
    change_is_relative(1);
}

QGroupBox* win_move_to::build_move_group()
{
    auto* group = new QGroupBox(tr("Move"));
    auto* grid = new QGridLayout(group);
    // relative_box stays null when no absolute position can be offered; is_relative and the row
    // layout below go by that.
    if (relative_allowed) {
        relative_box = new QCheckBox(tr("Relative Position"));
        connect(relative_box, &QCheckBox::stateChanged, this, &win_move_to::change_is_relative);
    }
    x_label = new QLabel();
    x_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    x_entry = new layout_length(QString(), 0, -scene_reach, scene_reach, false);
    y_label = new QLabel();
    y_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    y_entry = new layout_length(QString(), 0, -scene_reach, scene_reach, false);

    int row = 0;
    if (relative_box != nullptr) {
        grid->addWidget(relative_box, row++, 0);
        // The labels exist now, so the slot this runs finds them.
        relative_box->setChecked(true);
    }
    grid->addWidget(x_label, row, 0);
    grid->addLayout(x_entry, row++, 1);
    grid->addWidget(y_label, row, 0);
    grid->addLayout(y_entry, row, 1);
    return group;
}

QHBoxLayout* win_move_to::build_buttons()
{
    QHBoxLayout* row = new_button_row();
    QPushButton* ok = add_row_button(row, tr("Ok"));
    connect(ok, &QPushButton::clicked, this, &win_move_to::accept);
    QPushButton* cancel = add_row_button(row, tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &win_move_to::reject);
    return row;
}

void win_move_to::accept() { QDialog::accept(); }

// Runs on each toggle of the check box and overwrites both entries, so a typed number does not
// survive a switch of form. With x 100 and y 250, unchecking fills in 100 and 250, and checking
// again puts back zeros.
void win_move_to::change_is_relative(int state)
{
    if (state != 0) {
        x_label->setText(label_indent + delta + QLatin1Char('X'));
        y_label->setText(label_indent + delta + QLatin1Char('Y'));
        x_entry->set_value(0);
        y_entry->set_value(0);
    } else {
        x_label->setText(label_indent + QLatin1Char('X'));
        y_label->setText(label_indent + QLatin1Char('Y'));
        x_entry->set_value(x);
        y_entry->set_value(y);
    }
}

qint32 win_move_to::entered_x() const { return x_entry->value; }

qint32 win_move_to::entered_y() const { return y_entry->value; }

// No check box means the offset form, so actions_move_to subtracts no anchor for a mixed or
// multiple selection.
bool win_move_to::is_relative() const
{
    return relative_box == nullptr || relative_box->isChecked();
}

void win_main::actions_move_to()
{
    if (current_view == nullptr)
        return;
    // A move or drag still running would otherwise have the commit below
    // nested inside its open macro.
    current_view->abort_operation();
    myGraphicsView* view = current_view;

    // Exactly one selected component and no selected objects allow an absolute position; otherwise
    // the anchor stays at the origin and the dialog takes offsets alone.
    component_data* single = nullptr;
    if (view->selected_components.size() == 1 && view->selected_objects.isEmpty())
        single = view->selected_components.first();
    const QPoint anchor = single != nullptr ? single->anchorpoint : QPoint(0, 0);
    const int shown_y = y_axis_up ? -anchor.y() : anchor.y();

    win_move_to dialog(this, modal_dialog_flags, single != nullptr, anchor.x(), shown_y);
    if (prompt::exec_dialog(&dialog) != QDialog::Accepted)
        return;

    int dx = dialog.entered_x();
    int dy = dialog.entered_y();
    // The sign goes back to scene orientation before the anchor, which is kept in that
    // orientation, is subtracted. With y_axis_up and an anchor of 100, 250 the dialog can show
    // 100, -250; typing 300, -400 gives a dy of 400 and then an offset of 200, 150.
    if (y_axis_up)
        dy = -dy;
    if (!dialog.is_relative()) {
        dx -= anchor.x();
        dy -= anchor.y();
    }
    drag_offset = QPoint(dx, dy);
    // An absolute position equal to the anchor also ends here, before the moving flags or the
    // view's updates are touched, so there is nothing to restore.
    if (dx == 0 && dy == 0)
        return;

    // The commit opens its own macro.
    move_macro_open = false;
    // From here on, each way out has to pass 'R' to set_moving_flags and turn updates back on, or
    // the view would stop repainting.
    view->setUpdatesEnabled(false);
    const char mode = drag_mode ? 'D' : 'M';
    view->set_moving_flags(mode);
    // A typed offset is done as typed or not at all.
    if (refuse_leaving_scene(moving_extent, moving_extent.translated(drag_offset))) {
        view->set_moving_flags('R');
        view->setUpdatesEnabled(true);
        return;
    }
    view->commit_drag_move(mode);
    view->set_moving_flags('R');
    view->setUpdatesEnabled(true);
}
