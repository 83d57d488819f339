// The design-rule dialog of the three copper clearances.  Mode 0 ("Realtime
// DRC") sets the switches of the routing checks and the active clearances;
// mode 1 ("Insulation Check") checks the whole board once with the
// clearances entered and keeps them only as the values the next check
// offers.  The work is done by the plain functions below, which the tests
// and benchmarks call directly.
#pragma once

#include <QDialog>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class layout_length;
class win_main;

// The three clearances of one set, in internal units.
struct drc_clearances {
    qint32 line_line = 0;
    qint32 line_via = 0;
    qint32 via_via = 0;
};

// Mode 0 accepted: the switches, and the values as both the active
// clearances and those the next Insulation Check offers.
void apply_realtime_drc(bool realtime, bool low_insulation, const drc_clearances& values);

// The Insulation Check: the values become the active clearances for the
// check alone; the board's nets are renumbered, every pair of copper objects
// of different nets that is too close is highlighted, and the active
// clearances return.  The values are kept as those the next check offers.
void insulation_check(win_main* window, const drc_clearances& values);

class win_drc : public QDialog {
    Q_OBJECT
public:
    win_drc(QWidget* parent, Qt::WindowFlags flags, quint8 drc_mode);

    quint8 mode;
    QCheckBox* realtime_box = nullptr;
    QCheckBox* low_insulation_box = nullptr;
    layout_length* line_line = nullptr;
    layout_length* line_via = nullptr;
    layout_length* via_via = nullptr;

public slots:
    // Mode 0: the low-insulation box only while the realtime box is
    // checked, the clearances only while both are.
    void enable_disable(int);
    void accept() override;

private:
    QGroupBox* build_general_group();
    QGroupBox* build_insulation_group();
    QHBoxLayout* build_buttons();
};
