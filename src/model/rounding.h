// The program's rounding rules, written once.
//
// Model and painter code never calls qRound: Qt 6 sends halves away from zero,
// while the model rounds halves upward (toward +infinity) and otherwise
// truncates toward zero.  Values outside the int range saturate instead of
// invoking undefined behaviour; NaN becomes 0.
#pragma once

#include <climits>
#include <cmath>

namespace rounding {

// Clamps a finite or infinite double into the int range; NaN gives 0.
inline double saturate(double v)
{
    if (std::isnan(v))
        return 0.0;
    if (v >= static_cast<double>(INT_MAX))
        return static_cast<double>(INT_MAX);
    if (v <= static_cast<double>(INT_MIN))
        return static_cast<double>(INT_MIN);
    return v;
}

}  // namespace rounding

// Truncation toward zero: the conversion of every floating-point box, pen
// width, text position and device pixel of the model.
inline int truncate_to_int(double v) { return static_cast<int>(rounding::saturate(v)); }

// Halves upward: floor(v + 0.5), so 2.5 -> 3 and -2.5 -> -2.
inline int round_half_up(double v)
{
    return static_cast<int>(rounding::saturate(std::floor(v + 0.5)));
}
