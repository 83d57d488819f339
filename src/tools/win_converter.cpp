/*
 * Converts one typed length into nine units by way of micrometres and shows the results in two
 * groups of labels. Every recalculation runs through T_edited(), which reads the number and the
 * unit from the widgets themselves, so an edit and a change of unit share one path. The combo box
 * lists the units in table order, while the labels follow label_rows, which leads from a label
 * index back to its table row.
 */
#include "tools/win_converter.h"

#include "dialogs/dialog_buttons.h"
#include "model/tables.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

// The row number is also the combo box index, so T_edited() can use currentIndex() as a row.
// label_rows refers to the same rows by number and must follow any reordering here.
const converter_unit_entry converter_units[converter_unit_count] = {
    {QStringLiteral("cm"), 10000.0f, true},      {QStringLiteral("dm"), 100000.0f, true},
    {QStringLiteral("feet"), 304800.0f, false},  {QStringLiteral("inch"), 25400.0f, false},
    {QStringLiteral("metre"), 1000000.0f, true}, {QStringLiteral("micron"), 1.0f, true},
    {QStringLiteral("mm"), 1000.0f, true},       {QStringLiteral("thou"), 25.4f, false},
    {QStringLiteral("yards"), 914400.0f, false},
};

namespace {

// Rows of converter_units in the order of the labels: the metric group, then
// the imperial group, each in table order.
constexpr int label_rows[converter_unit_count] = {0, 1, 4, 5, 6, 2, 3, 7, 8};

}  // namespace

// Where the locale has a decimal comma, "1,5" gives 1.5. Text the locale refuses is tried again
// with '.'; an empty field fails both ways and yields 0.
float converter_typed_number(const QString& text)
{
    bool ok = false;
    float value = QLocale().toFloat(text, &ok);
    if (!ok)
        value = text.toFloat(&ok);
    return ok ? value : 0.0f;
}

QString converter_text(float value, int from, int to)
{
    // One inch in cm: 1 * 25400 = 25400 micrometres, divided by 10000 gives "2.54".
    const float micrometres = value * converter_units[from].micrometres;
    const float shown = micrometres / converter_units[to].micrometres;
    return QString::number(shown, 'g', 6);
}

win_converter::win_converter(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Length Unit Converter"));
    setModal(true);

    auto* grid = outer_layout(new QGridLayout(this));

    value_field = new QLineEdit(this);
    value_field->setAlignment(Qt::AlignRight);
    value_field->setText(QStringLiteral("1"));
    value_field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QRegularExpression::anchoredPattern(
                                            QStringLiteral("(\\d{0,10})[.,](\\d{0,10})"))),
                                        value_field));
    grid->addWidget(value_field, 0, 0);

    unit_combo = new QComboBox(this);
    for (const converter_unit_entry& unit : converter_units)
        unit_combo->addItem(unit.name);
    // findText() gives -1 for a display unit this table lacks; the choice then falls back to row
    // 0, cm.
    const int start = unit_combo->findText(unit_table[current_unit].name);
    unit_combo->setCurrentIndex(start < 0 ? 0 : start);
    grid->addWidget(unit_combo, 0, 1);

    grid->addWidget(build_metric_group(), 2, 0, 1, -1);
    grid->addWidget(build_imperial_group(), 3, 0, 1, -1);

    QHBoxLayout* row = new_button_row();
    QPushButton* ok = add_row_button(row, tr("Ok"));
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addLayout(row, 5, 0, 1, -1);

    connect(value_field, &QLineEdit::textEdited, this, &win_converter::T_edited);
    connect(unit_combo, &QComboBox::activated, this, &win_converter::U_change);
    // Both groups must exist by now, because T_edited() writes to all nine value labels; this call
    // fills them for the starting "1".
    T_edited(value_field->text());
}

// Runs from first_label to the first unit of the other system. The metric group takes labels 0 to
// 4, since label 5 is feet, and the imperial group runs from 5 to the end.
QGroupBox* win_converter::build_group(const QString& title, bool metric, int first_label)
{
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    int line = 0;
    for (int i = first_label; i < converter_unit_count; ++i) {
        const converter_unit_entry& unit = converter_units[label_rows[i]];
        if (unit.metric != metric)
            break;
        value_labels[i] = new QLabel(group);
        value_labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        unit_labels[i] = new QLabel(unit.name, group);
        unit_labels[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(value_labels[i], line, 0);
        grid->addWidget(unit_labels[i], line, 1);
        ++line;
    }
    return group;
}

QGroupBox* win_converter::build_metric_group() { return build_group(tr("Metric System"), true, 0); }

QGroupBox* win_converter::build_imperial_group()
{
    return build_group(tr("Imperial System"), false, 5);
}

void win_converter::T_edited(const QString&)
{
    const float value = converter_typed_number(value_field->text());
    const int from = unit_combo->currentIndex();
    for (int i = 0; i < converter_unit_count; ++i)
        value_labels[i]->setText(converter_text(value, from, label_rows[i]));
}

void win_converter::U_change(int) { T_edited(value_field->text()); }
