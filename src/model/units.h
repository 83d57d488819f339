// Lengths as the user sees and types them.
//
// The model keeps every length as an integer in the internal unit
// (1/100000 inch); the user works in a row of unit_table (current_unit).
// The unit factors are single-precision floats, and the results below depend
// on that: each function states the precision it computes in.
#pragma once

#include <QString>

// First row of unit_table whose name equals `name` exactly (case-sensitive);
// 0 (mm) when none does.
int unit_index(const QString& name);

// The typed number times the unit's factor, truncated toward zero
// (saturating at the int range).  The number is read as a float and the
// product is formed in float: "0.7" inch gives 70000.  A decimal comma reads
// as a decimal point (the entry fields let both through).  Text that is not
// a finite number reads as 0.
int text_to_length(const QString& text, int unit);

// The typed number times the unit's factor (in float, as above), to the
// nearest whole unit with halves toward zero, so that the text an entry shows
// for a value reads back as that value: "0.381" mm gives 1500.  False, with
// `length` untouched, when the text is not a finite number.
bool typed_length(const QString& text, int unit, int* length);

// The length in the unit, rounded to the unit's number of decimals (in
// double), stored as a float and written with at most six significant
// digits: 12345 units in mm give "3.136".
QString length_text(int length, int unit);

// Nearest whole number, halves away from zero: 2.5 -> 3, -2.5 -> -3
// (saturating at the int range; NaN gives 0).
int round_to_int(double value);

// `value` rounded to n decimals (n = 1..6), halves away from zero, computed
// in double: trunc((value + h) * m) / m with m = 10^n and h = 5 * 10^-(n+1)
// (mirrored for negative values).  Other n return the value unchanged.
double round_decimals(double value, int n);
