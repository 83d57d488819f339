// The program's fixed vocabulary: layers, workspace colours, length units and
// page sizes, the input patterns shared by the entry fields, and the one pen
// and brush through which every object is drawn.
//
// The tables are plain global arrays indexed by row number.  Colours are
// rewritten only by settings_to_style; names and flags only by
// fill_table_names() (called once by the main-window constructor); units and
// pages never change.
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QPen>
#include <QRegularExpression>
#include <QString>

constexpr int layer_count = 13;

// The kinds of file the program opens, as held in file_type.
namespace file_types {
constexpr int none = 0;
constexpr int project = 1;
constexpr int symbol = 2;     // schematic symbol file (.ssf)
constexpr int footprint = 3;  // PCB footprint file (.pff)
}  // namespace file_types

// The rows of layer_table by name.  Rows 0-2 belong to sheets, 3-12 to
// boards; the conductive rows are copper_top and copper_bottom.
namespace layer_rows {
constexpr int normal = 0;
constexpr int frame = 1;
constexpr int wire = 2;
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
}  // namespace layer_rows

// The rows of workspace_colour_table the connectivity code draws with.
namespace workspace_colour_rows {
constexpr int ratsnest = 11;
constexpr int dynamic_ratsnest = 12;
}  // namespace workspace_colour_rows
constexpr int workspace_colour_count = 14;
constexpr int unit_count = 6;
constexpr int page_size_count = 24;

struct layer_entry {
    QColor colour;          // from settings rows 14-26
    QString display_name;   // translated
    QString key;            // name in files, status bar and output files; never translated
    quint8 schematic = 0;   // belongs to sheets and symbols
    quint8 conductive = 0;  // carries copper connections
};

struct colour_entry {
    QColor colour;         // from settings rows 0-13
    QString display_name;  // translated
    QString key;           // not translated; not unique (sheet and board rows)
    quint8 schematic = 0;  // 1 for the sheet rows
};

struct unit_entry {
    QString name;
    float factor;  // internal units per unit (mm counts exactly 3937)
    int decimals;  // decimals shown
};

struct page_size_entry {
    qint32 long_side;  // internal units
    qint32 short_side;
    QPageSize::PageSizeId printer_code;  // paper to print on
    QString name;
    qint32 inch;  // 1 when the sizes are given in inches
};

// Row = layer number: 0 Normal, 1 Frame, 2 Wire (sheets); 3 Board,
// 4-6 top paste/silk/mask, 7 CopperTop, 8 CopperBottom, 9-11 bottom
// mask/silk/paste, 12 Help.
extern layer_entry layer_table[layer_count];
// Rows 0-3 sheet Background, Page, Grid, Selection; rows 4-13 board
// Background, Grid, PadThrough, PadTop, PadBottom, Via, ViaBuried, Ratsnest,
// Dynamic Ratsnest, Selection.  Address rows by index: keys repeat.
extern colour_entry workspace_colour_table[workspace_colour_count];
// mm, inch, thou, metre, cm, micron.
extern const unit_entry unit_table[unit_count];
// "A1" .. "Custom (inch)".
extern const page_size_entry page_size_table[page_size_count];
// The page_size_table row of a page of that width and height (either way
// round); for a size of its own the custom row of its unit, so always 0..23.
int page_size_row(int width, int height);
// The unit_table row (0 mm, 1 inch) in which sizes of that page_size_table
// row are shown; mm for a number outside the table.
int page_size_unit(int row);
// Row of unit_table in which lengths are shown and typed.
extern int current_unit;

// Fills in the keys, translated display names and flags of layer_table and
// workspace_colour_table.  Until it runs those rows hold empty texts, invalid
// colours and zero flags.  Colours are left to settings_to_style.
void fill_table_names();

// The key of layer_table row `layer`; empty for a number outside 0..12.
QString layer_key(int layer);

// Input patterns of the entry fields (case-sensitive).  Give them as they are
// to a QRegularExpressionValidator, which matches the whole text by itself.
// To test a text elsewhere use whole_text_matches(): a plain match() would
// also accept a text that merely contains a match.
extern const QRegularExpression pattern_signed_length;  // (-?\d{0,6})[.,](\d{0,6})
extern const QRegularExpression pattern_length;         // (\d{0,6})[.,](\d{0,6})
extern const QRegularExpression pattern_percent;        // (\d{1,7})  zoom box
extern const QRegularExpression pattern_converter;      // (\d{0,10})[.,](\d{0,10})
extern const QRegularExpression pattern_number;         // [1-9]\d{0,3}  pin/pad numbers
extern const QRegularExpression pattern_net_name;       // [^;]+

// True when the pattern matches the whole text (not just a part of it).
bool whole_text_matches(const QRegularExpression& pattern, const QString& text);

// The pen (solid black brush, cosmetic width 0, solid line, round cap and
// join) and brush (solid black) through which every object is drawn; the
// painters set colour and width before each use.
extern QPen paint_pen;
extern QBrush paint_brush;
// Off-screen image of the board painter; starts 1 x 1, ARGB32 premultiplied.
extern QImage copper_image;
// Selection colours, invalid until the first background paint.
extern QColor selection_colour;
extern QColor selection_colour_inverse;
extern QColor selection_colour_translucent;
