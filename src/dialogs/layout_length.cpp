#include "dialogs/layout_length.h"

#include "model/tables.h"
#include "model/units.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

// The pen weights of the combo, by index.
static const int pen_weights[3] = {1000, 1600, 2200};

layout_length::layout_length(QString caption_text, int value_, int minimum_, int maximum_,
                             bool weight_mode_)
    : weight_mode(weight_mode_), value(value_), minimum(minimum_), maximum(maximum_),
      unit(current_unit)
{
    if (!caption_text.isEmpty()) {
        caption = new QLabel(caption_text);
        addWidget(caption);
    }
    unit_label = new QLabel(unit_table[unit].name);
    if (weight_mode) {
        weight_box = new QComboBox();
        weight_box->addItem(tr("Normal"));
        weight_box->addItem(tr("SemiBold"));
        weight_box->addItem(tr("Bold"));
        weight_box->setCurrentIndex(value <= 1000 ? 0 : value <= 1600 ? 1 : 2);
        connect(weight_box, &QComboBox::currentIndexChanged, this, &layout_length::C_changed);
        addWidget(weight_box);
        unit_label->hide();
    } else {
        edit = new QLineEdit(length_text(value, unit));
        connect(edit, &QLineEdit::textChanged, this, &layout_length::T_changed);
        normal_palette = edit->palette();
        error_palette = normal_palette;
        error_palette.setColor(QPalette::Text, QColor(255, 0, 0));
        const QString pattern = minimum < 0 ? QStringLiteral("(-?\\d{0,6})[.,](\\d{0,6})")
                                            : QStringLiteral("(\\d{0,6})[.,](\\d{0,6})");
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        addWidget(edit);
    }
    addWidget(unit_label);
    addStretch();
}

void layout_length::set_value(int v)
{
    value = v;
    if (edit == nullptr)
        return;
    // Showing the text runs T_changed, which reads the shown digits back; they
    // may round the value (12345 units show as 3.136 mm, which reads back as
    // 12346).  Until the user edits the entry it stands for the exact value.
    edit->setText(length_text(v, unit));
    if (valid)
        value = v;
}

void layout_length::set_weight(int weight)
{
    value = weight;
    if (weight_box != nullptr)
        weight_box->setCurrentIndex(weight <= 1000 ? 0 : weight <= 1600 ? 1 : 2);
}

void layout_length::T_changed(const QString& text)
{
    QString judged = text;
    int position = 0;
    if (edit->validator()->validate(judged, position) == QValidator::Invalid) {
        valid = false;
        value = minimum;
        return;
    }
    const int v = text_to_length(text, unit);
    if (v > maximum) {
        value = maximum;
        valid = false;
        edit->setPalette(error_palette);
    } else if (v < minimum) {
        value = minimum;
        valid = false;
        edit->setPalette(error_palette);
    } else {
        value = v;
        valid = true;
        edit->setPalette(normal_palette);
    }
}

void layout_length::C_changed(int index)
{
    valid = true;
    if (index >= 0 && index < 3)
        value = pen_weights[index];
}
