/*
 * Edits one integer value, either as a length typed in a display unit or as a choice of three pen
 * weights. In length mode, typed text and text written by the setters both end in T_changed, which
 * derives value, valid and the text colour. The entry remembers the last text it wrote with its
 * exact value, so display rounding does not alter a value nobody edited. In weight mode the combo
 * drives value through C_changed.
 */
#include "dialogs/layout_length.h"

#include "model/prompt.h"
#include "model/tables.h"
#include "model/units.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

// The pen weights of the combo, by index.
static const int pen_weights[3] = {1000, 1600, 2200};

// Rounds up to the next listed weight: 1200 selects index 1, and anything above 1600 selects index
// 2.
static int weight_index(int weight) { return weight <= 1000 ? 0 : weight <= 1600 ? 1 : 2; }

layout_length::layout_length(QString caption_text, int value_, int minimum_, int maximum_,
                             bool weight_mode_)
    : weight_mode(weight_mode_), value(value_), minimum(minimum_), maximum(maximum_),
      unit(current_unit)
{
    if (weight_mode) {
        weight_box = new QComboBox();
        weight_box->addItem(tr("Normal"));
        weight_box->addItem(tr("SemiBold"));
        weight_box->addItem(tr("Bold"));
        // Selected before connecting, so a weight between the listed ones is kept until the user
        // picks another.
        weight_box->setCurrentIndex(weight_index(value));
        connect(weight_box, &QComboBox::currentIndexChanged, this, &layout_length::C_changed);
    } else {
        written_value = value;
        written_text = length_text(value, unit);
        edit = new QLineEdit(written_text);
        connect(edit, &QLineEdit::textChanged, this, &layout_length::T_changed);
        normal_palette = edit->palette();
        error_palette = normal_palette;
        error_palette.setBrush(QPalette::All, QPalette::Text, QBrush(QColor(255, 0, 0)));
        // A minus sign is accepted only when the range goes below zero. T_changed uses this
        // validator without a null test, so it must be in place before the text first changes.
        edit->setValidator(new QRegularExpressionValidator(
            minimum < 0 ? pattern_signed_length : pattern_length, edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (!caption_text.isEmpty())
        caption = new QLabel(caption_text);
    unit_label = new QLabel(unit_table[unit].name);

    if (caption != nullptr)
        addWidget(caption);
    if (weight_mode) {
        addWidget(weight_box);
        unit_label->hide();
    } else {
        addWidget(edit);
    }
    addWidget(unit_label);
    addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

// The written pair is updated first because T_changed compares against it. setText emits nothing
// when the text is unchanged, as when two values round to the same digits, so that case is judged
// by a direct call.
void layout_length::write_value(int shown)
{
    written_value = shown;
    written_text = length_text(shown, unit);
    if (edit->text() == written_text)
        T_changed(written_text);
    else
        edit->setText(written_text);
}

void layout_length::set_value(int v)
{
    value = v;
    if (edit != nullptr)
        write_value(v);
}

void layout_length::set_unit(int unit_)
{
    if (unit_ < 0 || unit_ >= unit_count)
        return;
    unit = unit_;
    unit_label->setText(unit_table[unit].name);
    // Shows the stored value, not the typed text. With a maximum of 100000, a typed 150000 has
    // left value at 100000, so the new unit shows that bound and the entry becomes valid again.
    if (edit != nullptr)
        write_value(value);
}

void layout_length::set_weight(int weight)
{
    value = weight;
    if (weight_box != nullptr)
        weight_box->setCurrentIndex(weight_index(weight));
}

void layout_length::set_disabled(bool disabled)
{
    if (caption != nullptr)
        caption->setDisabled(disabled);
    if (weight_mode) {
        weight_box->setDisabled(disabled);
    } else {
        edit->setDisabled(disabled);
        unit_label->setDisabled(disabled);
    }
}

void layout_length::set_enabled(bool enabled) { set_disabled(!enabled); }

bool layout_length::check_valid(const QString& field_name)
{
    if (valid)
        return false;
    prompt::message_box(nullptr, QMessageBox::Warning, tr("Warning"),
                        tr("%1 parameter is not valid.").arg(field_name));
    return true;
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
    // Empty text leaves v at 0 and goes on to the range test: a minimum of 1 makes it invalid with
    // value 1, while a range that includes 0 accepts it.
    int v = 0;
    if (text == written_text) {
        v = written_value;
    } else if (!text.isEmpty() && !typed_length(text, unit, &v)) {
        // Only a sign or a separator so far: no number yet.
        value = minimum;
        valid = false;
        edit->setPalette(error_palette);
        return;
    }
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
    // An index of -1, for no selection, leaves the value alone.
    if (index >= 0 && index < 3)
        value = pen_weights[index];
}
