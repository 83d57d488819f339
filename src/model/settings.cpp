/*
 * Carries the settings between their factory values, the settings store and the live style, with
 * the working values as the stop in between. A row number is the only link to a live value: rows
 * below first_style_row go through live_colour, the others through the switch in
 * with_style_member, so the table, the switch and the two colour tables have to keep the same
 * order. Loading and restoring defaults change working values only, and settings_to_style must
 * follow before the live style changes. The other way round, settings_from_style must run before
 * settings_save, or the store receives whatever the working values held last.
 */
#include "model/settings.h"

#include "model/program.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/tables.h"

#include <QColor>
#include <QSettings>
#include <type_traits>

namespace {

// Meta type ids as plain ints, so that they fit settings_entry::value_type and can serve as case
// labels in to_row_type.
constexpr int type_bool = QMetaType::Bool;
constexpr int type_int = QMetaType::Int;
constexpr int type_double = QMetaType::Double;
constexpr int type_colour = QMetaType::QColor;

// Both boundaries follow the table sizes, but the case labels of with_style_member are literal
// numbers. A new layer would move first_style_row to 28 while case 27 still meant
// SCH_pen_width_normal, so the labels have to be renumbered with it.
constexpr int first_layer_colour_row = workspace_colour_count;         // 14
constexpr int first_style_row = workspace_colour_count + layer_count;  // 27

}  // namespace

// Each factory value already has the type named in its row, because settings_restore_defaults
// copies it without conversion. The key is the address in the store: after a renaming,
// settings_load no longer finds the saved value and takes the factory one.
settings_entry settings_table[settings_count] = {
    {"SCH_colour_background", QColor(100, 100, 100), {}, type_colour},
    {"SCH_colour_page", QColor(255, 255, 255), {}, type_colour},
    {"SCH_colour_grid", QColor(0, 0, 0), {}, type_colour},
    {"SCH_colour_selection", QColor(255, 0, 0), {}, type_colour},
    {"PCB_colour_background", QColor(0, 0, 0), {}, type_colour},
    {"PCB_colour_grid", QColor(255, 255, 255), {}, type_colour},
    {"PCB_colour_pad_through", QColor(0, 255, 0), {}, type_colour},
    {"PCB_colour_pad_top", QColor(0, 255, 0), {}, type_colour},
    {"PCB_colour_pad_bottom", QColor(255, 0, 0), {}, type_colour},
    {"PCB_colour_via", QColor(0, 0, 255), {}, type_colour},
    {"PCB_colour_buried_via", QColor(0, 0, 255), {}, type_colour},
    {"PCB_colour_ratsnest", QColor(255, 255, 255), {}, type_colour},
    {"PCB_colour_dynamic_ratsnest", QColor(255, 0, 0), {}, type_colour},
    {"PCB_colour_selection", QColor(255, 255, 255), {}, type_colour},
    {"SCH_colour_normal", QColor(0, 0, 0), {}, type_colour},
    {"SCH_colour_frame", QColor(0, 0, 0), {}, type_colour},
    {"SCH_colour_wire", QColor(0, 0, 255), {}, type_colour},
    {"PCB_colour_board", QColor(0, 0, 255), {}, type_colour},
    {"PCB_colour_pastetop", QColor(255, 0, 0), {}, type_colour},
    {"PCB_colour_silktop", QColor(255, 255, 0), {}, type_colour},
    {"PCB_colour_masktop", QColor(255, 0, 0), {}, type_colour},
    {"PCB_colour_copper1", QColor(0, 255, 0), {}, type_colour},
    {"PCB_colour_copper16", QColor(255, 0, 0), {}, type_colour},
    {"PCB_colour_maskbottom", QColor(255, 0, 0), {}, type_colour},
    {"PCB_colour_silkbottom", QColor(255, 0, 0), {}, type_colour},
    {"PCB_colour_pastebottom", QColor(255, 0, 0), {}, type_colour},
    {"PCB_colour_help", QColor(0, 0, 0), {}, type_colour},
    {"SCH_pen_width_normal", 1000, {}, type_int},
    {"SCH_pen_width_frame", 1000, {}, type_int},
    {"SCH_pen_width_wire", 1000, {}, type_int},
    {"SCH_fill_polygon", false, {}, type_bool},
    {"SCH_font_height", 10, {}, type_int},
    {"SCH_font_bold", false, {}, type_bool},
    {"SCH_font_italic", false, {}, type_bool},
    {"PCB_pen_width_copper", 1500, {}, type_int},
    {"PCB_pen_width_silk", 500, {}, type_int},
    {"PCB_pen_width_paste", 500, {}, type_int},
    {"PCB_pen_width_mask", 500, {}, type_int},
    {"PCB_pen_width_board", 500, {}, type_int},
    {"PCB_pen_width_help", 500, {}, type_int},
    {"PCB_fill_polygon", false, {}, type_bool},
    {"PCB_font_height", 10, {}, type_int},
    {"PCB_font_bold", false, {}, type_bool},
    {"PCB_font_italic", false, {}, type_bool},
    {"PCB_pad_shape", 0, {}, type_int},
    {"PCB_pad_width", 5511, {}, type_int},
    {"PCB_pad_height", 5511, {}, type_int},
    {"PCB_pad_layer_from", 7, {}, type_int},
    {"PCB_pad_layer_to", 8, {}, type_int},
    {"PCB_pad_drill", 3149, {}, type_int},
    {"PCB_via_width", 5511, {}, type_int},
    {"PCB_via_layer_from", 7, {}, type_int},
    {"PCB_via_layer_to", 8, {}, type_int},
    {"PCB_via_drill", 3149, {}, type_int},
    {"SCH_artistic_grid", 2500.0, {}, type_double},
    {"PCB_grid_visible", true, {}, type_bool},
    {"PCB_grid_size", 50.0, {}, type_double},
    {"PCB_grid_thou", true, {}, type_bool},
    {"PCB_grid_snap", 73, {}, type_int},
    {"PCB_pad_via_filled", false, {}, type_bool},
};

document_style_data document_style;

namespace {

// Calls f with the document_style member of settings row 27..59.
template <class F>
void with_style_member(int row, F&& f)
{
    document_style_data& s = document_style;
    // f gets a reference to the member in its own type, so a generic lambda passed here is
    // compiled for quint8, qint8, char, qint32 and double and must be valid for each. A row
    // outside 27..59 calls nothing, and the caller's value stays as it was.
    switch (row) {
    case 27: f(s.SCH_pen_width_normal); break;
    case 28: f(s.SCH_pen_width_frame); break;
    case 29: f(s.SCH_pen_width_wire); break;
    case 30: f(s.SCH_fill_polygon); break;
    case 31: f(s.SCH_font_height); break;
    case 32: f(s.SCH_font_bold); break;
    case 33: f(s.SCH_font_italic); break;
    case 34: f(s.PCB_pen_width_copper); break;
    case 35: f(s.PCB_pen_width_silk); break;
    case 36: f(s.PCB_pen_width_paste); break;
    case 37: f(s.PCB_pen_width_mask); break;
    case 38: f(s.PCB_pen_width_board); break;
    case 39: f(s.PCB_pen_width_help); break;
    case 40: f(s.PCB_fill_polygon); break;
    case 41: f(s.PCB_font_height); break;
    case 42: f(s.PCB_font_bold); break;
    case 43: f(s.PCB_font_italic); break;
    case 44: f(s.PCB_pad_shape); break;
    case 45: f(s.PCB_pad_width); break;
    case 46: f(s.PCB_pad_height); break;
    case 47: f(s.PCB_pad_layer_from); break;
    case 48: f(s.PCB_pad_layer_to); break;
    case 49: f(s.PCB_pad_drill); break;
    case 50: f(s.PCB_via_width); break;
    case 51: f(s.PCB_via_layer_from); break;
    case 52: f(s.PCB_via_layer_to); break;
    case 53: f(s.PCB_via_drill); break;
    case 54: f(s.SCH_artistic_grid); break;
    case 55: f(s.PCB_grid_visible); break;
    case 56: f(s.PCB_grid_size); break;
    case 57: f(s.PCB_grid_thou); break;
    // A char member in an Int row: settings_to_style turns the factory number 73 into the letter
    // I, and settings_from_style turns the letter back into 73.
    case 58: f(s.grid_snap_mode); break;
    case 59: f(s.PCB_pad_via_filled); break;
    default: break;
    }
}

// A colour variant unchanged; anything else through the toolkit's
// conversion (a colour name such as "#rrggbb"), invalid when it fails.
QColor variant_to_colour(const QVariant& value)
{
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    // convert works in place, so it gets a copy and the caller's variant stays as it was.
    QVariant converted = value;
    if (!converted.convert(QMetaType::fromType<QColor>()))
        return QColor();
    return converted.value<QColor>();
}

// The value as a variant of the given row type.
QVariant to_row_type(const QVariant& value, int type)
{
    // A store may hand values back as text, as INI files do; "1000" becomes the int 1000 again
    // here. Text that is no number gives 0 in an Int row, not the factory value.
    switch (type) {
    case type_bool: return QVariant(value.toBool());
    case type_int: return QVariant(value.toInt());
    case type_double: return QVariant(value.toDouble());
    case type_colour: return QVariant(variant_to_colour(value));
    default: return value;
    }
}

// Returns a pointer so that the same lookup serves reading and writing. It holds for rows 0 to 26
// only: row 13 is the last workspace colour, row 14 gives layer_table[0] and row 26 gives
// layer_table[12]. There is no range check; the callers stop at first_style_row.
QColor* live_colour(int row)
{
    if (row < first_layer_colour_row)
        return &workspace_colour_table[row].colour;
    return &layer_table[row - first_layer_colour_row].colour;
}

}  // namespace

void settings_restore_defaults()
{
    for (settings_entry& entry : settings_table)
        entry.working_value = entry.factory_value;
}

void settings_from_style()
{
    for (int row = 0; row < first_style_row; ++row)
        settings_table[row].working_value = QVariant(*live_colour(row));
    for (int row = first_style_row; row < settings_count; ++row) {
        settings_entry& entry = settings_table[row];
        with_style_member(row, [&entry](const auto& member) {
            using T = std::decay_t<decltype(member)>;
            // The row's type decides, not the member's: PCB_grid_visible and SCH_font_height are
            // both bytes, yet 1 becomes true and 10 becomes the int 10.
            if (entry.value_type == type_bool)
                entry.working_value = QVariant(member != 0);
            else if (entry.value_type == type_double)
                entry.working_value = QVariant(static_cast<double>(member));
            else if constexpr (std::is_integral_v<T>)
                entry.working_value = QVariant(static_cast<int>(member));
        });
    }
}

// The working values must have been filled before, by defaults, load or settings_from_style. Empty
// ones convert to invalid colours, zeros and false, and would overwrite the live style with them.
void settings_to_style()
{
    for (int row = 0; row < first_style_row; ++row)
        *live_colour(row) = variant_to_colour(settings_table[row].working_value);
    for (int row = first_style_row; row < settings_count; ++row) {
        const settings_entry& entry = settings_table[row];
        with_style_member(row, [&entry](auto& member) {
            using T = std::decay_t<decltype(member)>;
            if constexpr (std::is_floating_point_v<T>) {
                member = entry.working_value.toDouble();
            } else if (entry.value_type == type_bool) {
                // Tested before the byte case because flags are bytes too: the text "true" gives 1
                // through toBool, while toInt would make it 0.
                member = entry.working_value.toBool() ? 1 : 0;
            } else if constexpr (sizeof(T) == 1) {
                // Byte members keep the low byte of the number.
                const quint8 low = static_cast<quint8>(entry.working_value.toInt() & 0xff);
                // The number wraps and is not clamped: 300 is 0x12c, so the member takes 0x2c,
                // which is 44. A value of -1 ends as 255 in a quint8 and as -1 in a qint8.
                member = static_cast<T>(low);
            } else {
                member = static_cast<T>(entry.working_value.toInt());
            }
        });
    }
}

void settings_save()
{
    if (settings_store == nullptr)
        return;
    // Values equal to the factory ones are written as well, so a factory value changed later does
    // not reach a store that was saved before.
    for (const settings_entry& entry : settings_table)
        settings_store->setValue(entry.key, entry.working_value);
}

void settings_load()
{
    for (settings_entry& entry : settings_table) {
        // Starting from the factory value makes a missing key and a missing store the same case.
        QVariant stored = entry.factory_value;
        if (settings_store != nullptr && settings_store->contains(entry.key))
            stored = settings_store->value(entry.key);
        entry.working_value = to_row_type(stored, entry.value_type);
    }
}
