// The entry of one length (or of a schematic pen weight) in a dialog: a
// horizontal layout that its owner adds to its own layout.  It shows an
// optional caption, then either a line edit with the unit's name or a combo
// of the three pen weights.
//
// value always holds the entry's current value in internal units: for text
// that is not a number, the minimum; for a number outside the range, the
// nearest bound, with the text shown in red and the entry marked invalid.
// While the line edit shows the text the entry wrote itself (set_value,
// set_unit), value is the value that was set, not that text read back: the
// shown digits round it, and an untouched dialog must hand back what it got.
#pragma once

#include <QHBoxLayout>
#include <QPalette>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

class layout_length : public QHBoxLayout {
    Q_OBJECT
public:
    // No caption label when the caption is empty.  In weight mode the value
    // is a pen weight (1000, 1600 or 2200).
    layout_length(QString caption, int value, int minimum, int maximum, bool weight_mode);

    // Sets the value (internal units) and shows it in the entry's unit.
    void set_value(int value);
    // Shows the value in another row of unit_table.
    void set_unit(int unit);
    // Sets the value of a weight entry and selects the nearest weight at or
    // above it; a change of the selection makes the value that weight.
    void set_weight(int weight);
    void set_disabled(bool disabled);
    void set_enabled(bool enabled);
    // True, after the warning "<name> parameter is not valid.", when the
    // entry is invalid; false when it is valid.  Owners call it in their
    // accept for each entry and stay open at the first true.
    bool check_valid(const QString& field_name);

    bool weight_mode;
    bool valid = true;
    qint32 value;
    qint32 minimum;
    qint32 maximum;
    int unit;
    QLabel* caption = nullptr;
    QLineEdit* edit = nullptr;
    QComboBox* weight_box = nullptr;
    QLabel* unit_label = nullptr;
    QPalette normal_palette;
    QPalette error_palette;

public slots:
    void T_changed(const QString& text);
    void C_changed(int index);

private:
    // Shows `shown` for the value and judges it.
    void write_value(int shown);

    // The text the entry last wrote and the value it stands for.
    QString written_text;
    qint32 written_value = 0;
};
