/*
 * One dialog serves two jobs, chosen by its mode: 0 edits the realtime rule settings, 1 runs a
 * single insulation check over the board. The clearances live in drc_settings in two sets, the
 * active ones and the check values that prefill the entries in mode 1. On acceptance the three
 * entries are gathered into one drc_clearances, which goes to apply_realtime_drc or
 * insulation_check. Cancelling leaves the settings untouched, since nothing is written before
 * that.
 */
#include "connectivity/win_drc.h"

#include "connectivity/connectivity.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_length.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace {

constexpr int clearance_minimum = 1;
constexpr int clearance_maximum = 100000;

// The entry is a layout, and disabling a layout does not grey out its widgets, so each part that
// exists is switched by itself.
void set_entry_enabled(layout_length* entry, bool enabled)
{
    if (entry->caption != nullptr)
        entry->caption->setEnabled(enabled);
    if (entry->edit != nullptr)
        entry->edit->setEnabled(enabled);
    if (entry->unit_label != nullptr)
        entry->unit_label->setEnabled(enabled);
}

}  // namespace

namespace {

void set_active_clearances(const drc_clearances& values)
{
    drc_settings.clearance_line_line = values.line_line;
    drc_settings.clearance_line_via = values.line_via;
    drc_settings.clearance_via_via = values.via_via;
}

void set_check_values(const drc_clearances& values)
{
    drc_settings.check_line_line = values.line_line;
    drc_settings.check_line_via = values.line_via;
    drc_settings.check_via_via = values.via_via;
}

}  // namespace

// The check values follow too, so the next insulation check opens with the numbers entered here.
// The clearances are stored even when both switches are off.
void apply_realtime_drc(bool realtime, bool low_insulation, const drc_clearances& values)
{
    drc_settings.drc_realtime = realtime ? 1 : 0;
    drc_settings.drc_low_insulation = low_insulation ? 1 : 0;
    set_active_clearances(values);
    set_check_values(values);
}

// The entered values replace the active clearances only while the check runs. With an active line
// to line of 20 and 30 entered, the check uses 30; afterwards the active value is 20 again and the
// check value is 30.
void insulation_check(win_main* window, const drc_clearances& values)
{
    const drc_clearances active{drc_settings.clearance_line_line, drc_settings.clearance_line_via,
                                drc_settings.clearance_via_via};
    set_active_clearances(values);
    // Without a window the renumbering is skipped, but the check still runs.
    if (window != nullptr)
        window->renumber_board_nets();
    drc_check_all();
    set_active_clearances(active);
    set_check_values(values);
}

win_drc::win_drc(QWidget* parent, Qt::WindowFlags flags, quint8 drc_mode)
    : QDialog(parent, flags), mode(drc_mode)
{
    setWindowTitle(mode == 1 ? tr("Insulation Check") : tr("Realtime DRC"));
    setModal(true);

    auto* grid = outer_layout(new QGridLayout(this));
    int row = 0;
    if (mode == 0)
        grid->addWidget(build_general_group(), row++, 0);
    grid->addWidget(build_insulation_group(), row++, 0);
    grid->addLayout(build_buttons(), row, 0);

    // Needs both check boxes and all three entries, so it comes after the groups are built.
    if (mode == 0)
        enable_disable(0);
}

QGroupBox* win_drc::build_general_group()
{
    auto* group = new QGroupBox(tr("General"));
    auto* grid = new QGridLayout(group);
    realtime_box = new QCheckBox(tr("Enable Realtime Design Rule Checking (DRC)"));
    // Set before the connect below: a change signal now would run enable_disable while the
    // insulation group's widgets do not exist yet.
    realtime_box->setChecked(drc_settings.drc_realtime != 0);
    grid->addWidget(realtime_box, 0, 0);
    grid->setRowStretch(1, 1);
    connect(realtime_box, &QCheckBox::stateChanged, this, &win_drc::enable_disable);
    return group;
}

QGroupBox* win_drc::build_insulation_group()
{
    auto* group = new QGroupBox(tr("Insulation"));
    auto* grid = new QGridLayout(group);
    if (mode == 0) {
        low_insulation_box = new QCheckBox(tr("Check low insulation"));
        low_insulation_box->setChecked(drc_settings.drc_low_insulation != 0);
        grid->addWidget(low_insulation_box, 0, 0, 1, 3);
        connect(low_insulation_box, &QCheckBox::stateChanged, this, &win_drc::enable_disable);
    }
    const bool checking = mode == 1;
    // Each row points at the member that receives its entry, so the loop can fill line_line,
    // line_via and via_via, which accept reads later.
    const struct {
        const char* label;
        qint32 value;
        layout_length** entry;
    } rows[] = {
        {QT_TR_NOOP("Line to Line:"),
         checking ? drc_settings.check_line_line : drc_settings.clearance_line_line, &line_line},
        {QT_TR_NOOP("Line to Via:"),
         checking ? drc_settings.check_line_via : drc_settings.clearance_line_via, &line_via},
        {QT_TR_NOOP("Via to Via:"),
         checking ? drc_settings.check_via_via : drc_settings.clearance_via_via, &via_via},
    };
    // Row 0 belongs to the check box and stays empty in mode 1. The entries take rows 1 to 3,
    // which leaves the stretch on row 4.
    int row = 1;
    for (const auto& r : rows) {
        grid->addItem(new QSpacerItem(20, 20), row, 0);
        auto* label = new QLabel(tr(r.label));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 1);
        *r.entry =
            new layout_length(QString(), r.value, clearance_minimum, clearance_maximum, false);
        grid->addLayout(*r.entry, row, 2);
        ++row;
    }
    grid->setRowStretch(row, 1);
    return group;
}

QHBoxLayout* win_drc::build_buttons()
{
    QHBoxLayout* buttons = new_button_row();
    QPushButton* ok = add_row_button(buttons, mode == 1 ? tr("Check") : tr("Ok"));
    ok->setAutoDefault(true);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &win_drc::accept);
    QPushButton* cancel = add_row_button(buttons, tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &win_drc::reject);
    return buttons;
}

// Serves both check boxes and reads their state afresh, so the signal's argument is ignored. The
// entries are open only with both boxes ticked. The low insulation box keeps its tick while
// disabled, so switching realtime back on reopens them. Mode 1 has no check boxes and must return
// first.
void win_drc::enable_disable(int)
{
    if (mode != 0)
        return;
    const bool realtime = realtime_box->isChecked();
    low_insulation_box->setEnabled(realtime);
    const bool entries = realtime && low_insulation_box->isChecked();
    for (layout_length* entry : {line_line, line_via, via_via})
        set_entry_enabled(entry, entries);
}

// Disabled entries are read as well, so their values are kept. In mode 1 the check finishes before
// the dialog closes.
void win_drc::accept()
{
    // The entries hold their nearest bound for text out of range, and are
    // taken as they stand.
    const drc_clearances values{line_line->value, line_via->value, via_via->value};
    if (mode == 0)
        apply_realtime_drc(realtime_box->isChecked(), low_insulation_box->isChecked(), values);
    else
        insulation_check(main_window, values);
    QDialog::accept();
    // The marks show on the board.
    if (mode == 1 && current_view != nullptr)
        current_view->viewport()->update();
}
