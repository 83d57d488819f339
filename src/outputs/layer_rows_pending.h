// Layer rows by name, until the model's table names them.
#pragma once
namespace layer_rows {
constexpr int board = 3;
constexpr int paste_top = 4;
constexpr int silk_top = 5;
constexpr int mask_top = 6;
constexpr int copper_top = 7;
constexpr int copper_bottom = 8;
constexpr int mask_bottom = 9;
constexpr int silk_bottom = 10;
constexpr int paste_bottom = 11;
constexpr int help = 12;
} // namespace layer_rows
