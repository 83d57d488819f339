// The "Length Unit Converter": one typed number in one unit, shown at once in
// nine units, metric and imperial.  Works in micrometres, apart from the
// program's display units; changes nothing and keeps nothing.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

struct converter_unit_entry {
    QString name;
    float micrometres;  // micrometres per unit, in single precision
    bool metric;
};

constexpr int converter_unit_count = 9;

// cm, dm, feet, inch, metre, micron, mm, thou, yards: the order of the unit
// choice.
extern const converter_unit_entry converter_units[converter_unit_count];

// The typed text read as a number (the system's number format first, then
// with '.' as the decimal point; anything else reads as 0), in single
// precision.
float converter_typed_number(const QString& text);

// The length of `value` units of row `from` in units of row `to`, as the
// labels show it: single precision, general notation, six significant digits.
QString converter_text(float value, int from, int to);

class win_converter : public QDialog {
    Q_OBJECT
public:
    win_converter(QWidget* parent, Qt::WindowFlags flags);

    QLineEdit* value_field = nullptr;
    QComboBox* unit_combo = nullptr;
    // Value labels and unit names in the order cm, dm, metre, micron, mm,
    // feet, inch, thou, yards.
    QLabel* value_labels[converter_unit_count] = {};
    QLabel* unit_labels[converter_unit_count] = {};

public slots:
    void T_edited(const QString& text);
    void U_change(int index);

private:
    QGroupBox* build_metric_group();
    QGroupBox* build_imperial_group();
    QGroupBox* build_group(const QString& title, bool metric, int first_label);
};
