#include "model/units.h"

#include "model/rounding.h"
#include "model/tables.h"

#include <QtGlobal>
#include <cmath>

int unit_index(const QString& name)
{
    for (int row = 0; row < unit_count; ++row)
        if (unit_table[row].name == name)
            return row;
    return 0;
}

// The typed number times the unit's factor, in float; false when the text
// is no finite number.
static bool typed_product(const QString& text, int unit, float* product)
{
    Q_ASSERT(unit >= 0 && unit < unit_count);
    // The length entries accept "1,5" as well as "1.5"; both mean one and a half.
    QString number = text;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const float value = number.toFloat(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    // Single precision on purpose: 0.7f * 100000.0f is 70000 in float but
    // 69999.9988 in double.
    *product = value * unit_table[unit].factor;
    return true;
}

int text_to_length(const QString& text, int unit)
{
    float product = 0.0f;
    if (!typed_product(text, unit, &product))
        return 0;
    return truncate_to_int(product);
}

bool typed_length(const QString& text, int unit, int* length)
{
    float product = 0.0f;
    if (!typed_product(text, unit, &product))
        return false;
    // Halves go toward zero, as truncation would: "0.5" mm is 1968.5 units
    // and stays 1968, while "0.381" mm (1499.997) becomes 1500.
    const double magnitude = std::fabs(static_cast<double>(product));
    const double nearest = std::ceil(magnitude - 0.5);
    *length = truncate_to_int(product < 0.0f ? -nearest : nearest);
    return true;
}

QString length_text(int length, int unit)
{
    Q_ASSERT(unit >= 0 && unit < unit_count);
    double v = static_cast<double>(length) / static_cast<double>(unit_table[unit].factor);
    const int decimals = unit_table[unit].decimals;
    if (decimals == 0)
        v = round_to_int(v);
    else if (decimals >= 1 && decimals <= 6)
        v = round_decimals(v, decimals);
    const float shown = static_cast<float>(v);
    return QString::number(static_cast<double>(shown), 'g', 6);
}

int round_to_int(double value)
{
    if (value >= 0.0)
        return truncate_to_int(value + 0.5);
    return -truncate_to_int(0.5 - value);
}

double round_decimals(double value, int n)
{
    static const double scale[7] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};
    static const double half[7] = {0.5, 0.05, 0.005, 0.0005, 0.00005, 0.000005, 0.0000005};
    if (n < 1 || n > 6)
        return value;
    const double m = scale[n];
    const double h = half[n];
    if (value >= 0.0)
        return std::trunc((value + h) * m) / m;
    return -std::trunc(m * (h - value)) / m;
}
