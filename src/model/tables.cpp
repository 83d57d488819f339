/*
 * Holds the program's lookup tables, input patterns and shared drawing objects, with small
 * searches over them. The layer and colour tables start without names: fill_table_names has to run
 * before layer_key returns any text, and it leaves the colours alone. The unit and page tables are
 * constant; page_size_row turns a page's dimensions into a row, and page_size_unit tells whether a
 * row is in inches.
 */
#include "model/tables.h"

#include <QCoreApplication>

// The row order of both tables is shared with settings_table, where workspace colour r is row r
// and layer r is row 14 + r. Inserting a row in one place only would shift every colour after it.
layer_entry layer_table[layer_count];
colour_entry workspace_colour_table[workspace_colour_count];

// The factor is the number of length units in one of the named unit. With 100000 to the inch a
// millimetre is 3937, rounded, so 25.4 mm come to 99999.8 and not exactly one inch.
const unit_entry unit_table[unit_count] = {
    {QStringLiteral("mm"), 3937.0f, 3},  {QStringLiteral("inch"), 100000.0f, 5},
    {QStringLiteral("thou"), 100.0f, 2}, {QStringLiteral("metre"), 3937000.0f, 6},
    {QStringLiteral("cm"), 39370.0f, 4}, {QStringLiteral("micron"), 3.937f, 0},
};

int current_unit = 0;

// Metric sizes are whole millimetres times 3937, inch sizes hundredths of an
// inch times 1000.  The B rows carry the JIS B sizes (B5 = 257 x 182 mm), so
// they print on JIS paper.
const page_size_entry page_size_table[page_size_count] = {
    {3311017, 2338578, QPageSize::A1, QStringLiteral("A1"), 0},
    {2338578, 1653540, QPageSize::A2, QStringLiteral("A2"), 0},
    {1653540, 1169289, QPageSize::A3, QStringLiteral("A3"), 0},
    {1169289, 826770, QPageSize::A4, QStringLiteral("A4"), 0},
    {826770, 582676, QPageSize::A5, QStringLiteral("A5"), 0},
    {582676, 413385, QPageSize::A6, QStringLiteral("A6"), 0},
    {413385, 291338, QPageSize::A7, QStringLiteral("A7"), 0},
    {2027555, 1433068, QPageSize::JisB3, QStringLiteral("B3"), 0},
    {1433068, 1011809, QPageSize::JisB4, QStringLiteral("B4"), 0},
    {1011809, 716534, QPageSize::JisB5, QStringLiteral("B5"), 0},
    {716534, 503936, QPageSize::JisB6, QStringLiteral("B6"), 0},
    {503936, 358267, QPageSize::JisB7, QStringLiteral("B7"), 0},
    {358267, 251968, QPageSize::JisB8, QStringLiteral("B8"), 0},
    {901573, 641731, QPageSize::C5E, QStringLiteral("C5E"), 0},
    {948817, 413385, QPageSize::Comm10E, QStringLiteral("Comm10E"), 0},
    {866140, 433070, QPageSize::DLE, QStringLiteral("DLE"), 0},
    {1000000, 750000, QPageSize::Executive, QStringLiteral("Executive"), 1},
    {1299210, 826770, QPageSize::Folio, QStringLiteral("Folio"), 0},
    {1700784, 1098423, QPageSize::Ledger, QStringLiteral("Ledger"), 0},
    {1400000, 850000, QPageSize::Legal, QStringLiteral("Legal"), 1},
    {1100000, 850000, QPageSize::Letter, QStringLiteral("Letter"), 1},
    {1700784, 1098423, QPageSize::Tabloid, QStringLiteral("Tabloid"), 0},
    {1169289, 826770, QPageSize::Custom, QStringLiteral("Custom (mm)"), 0},
    {1100000, 850000, QPageSize::Custom, QStringLiteral("Custom (inch)"), 1},
};

// The names are translated at the moment of the call, so the translator has to be installed before
// it. A second call after a change of language replaces the display names, while the keys stay the
// same.
void fill_table_names()
{
    struct layer_row {
        const char* key;
        const char* display_name;
        quint8 schematic;
        quint8 conductive;
    };
    // QT_TRANSLATE_NOOP only marks the text for extraction; the lookup happens in the loop below,
    // under the same context "win_main", without which the text would stay untranslated. A row too
    // many does not compile, but one too few leaves null pointers and so an empty key.
    static const layer_row layers[layer_count] = {
        {"Normal", QT_TRANSLATE_NOOP("win_main", "Normal"), 1, 0},
        {"Frame", QT_TRANSLATE_NOOP("win_main", "Frame"), 1, 0},
        {"Wire", QT_TRANSLATE_NOOP("win_main", "Wire"), 1, 1},
        {"Board", QT_TRANSLATE_NOOP("win_main", "Board"), 0, 0},
        {"PasteTop", QT_TRANSLATE_NOOP("win_main", "Top Paste"), 0, 0},
        {"SilkTop", QT_TRANSLATE_NOOP("win_main", "Top Silk"), 0, 0},
        {"MaskTop", QT_TRANSLATE_NOOP("win_main", "Top Mask"), 0, 0},
        {"CopperTop", QT_TRANSLATE_NOOP("win_main", "1 Copper (Top)"), 0, 1},
        {"CopperBottom", QT_TRANSLATE_NOOP("win_main", "16 Copper (Bottom)"), 0, 1},
        {"MaskBottom", QT_TRANSLATE_NOOP("win_main", "Bottom Mask"), 0, 0},
        {"SilkBottom", QT_TRANSLATE_NOOP("win_main", "Bottom Silk"), 0, 0},
        {"PasteBottom", QT_TRANSLATE_NOOP("win_main", "Bottom Paste"), 0, 0},
        {"Help", QT_TRANSLATE_NOOP("win_main", "Help"), 0, 0},
    };
    for (int i = 0; i < layer_count; ++i) {
        layer_table[i].key = QString::fromLatin1(layers[i].key);
        layer_table[i].display_name =
            QCoreApplication::translate("win_main", layers[i].display_name);
        layer_table[i].schematic = layers[i].schematic;
        layer_table[i].conductive = layers[i].conductive;
    }

    struct colour_row {
        const char* key;
        const char* display_name;
        quint8 schematic;
    };
    // Background, Grid and Selection each occur twice, so a key names a row only together with its
    // schematic flag.
    static const colour_row colours[workspace_colour_count] = {
        {"Background", QT_TRANSLATE_NOOP("win_main", "Background"), 1},
        {"Page", QT_TRANSLATE_NOOP("win_main", "Page"), 1},
        {"Grid", QT_TRANSLATE_NOOP("win_main", "Grid"), 1},
        {"Selection", QT_TRANSLATE_NOOP("win_main", "Selection"), 1},
        {"Background", QT_TRANSLATE_NOOP("win_main", "Background"), 0},
        {"Grid", QT_TRANSLATE_NOOP("win_main", "Grid"), 0},
        {"PadThrough", QT_TRANSLATE_NOOP("win_main", "Pad Through"), 0},
        {"PadTop", QT_TRANSLATE_NOOP("win_main", "Pad Top"), 0},
        {"PadBottom", QT_TRANSLATE_NOOP("win_main", "Pad Bottom"), 0},
        {"Via", QT_TRANSLATE_NOOP("win_main", "Via"), 0},
        {"ViaBuried", QT_TRANSLATE_NOOP("win_main", "Buried Via"), 0},
        {"Ratsnest", QT_TRANSLATE_NOOP("win_main", "Ratsnest"), 0},
        {"Dynamic Ratsnest", QT_TRANSLATE_NOOP("win_main", "Dynamic Ratsnest"), 0},
        {"Selection", QT_TRANSLATE_NOOP("win_main", "Selection"), 0},
    };
    for (int i = 0; i < workspace_colour_count; ++i) {
        workspace_colour_table[i].key = QString::fromLatin1(colours[i].key);
        workspace_colour_table[i].display_name =
            QCoreApplication::translate("win_main", colours[i].display_name);
        workspace_colour_table[i].schematic = colours[i].schematic;
    }
}

QString layer_key(int layer)
{
    // An index such as -1 or layer_count gives a null string, so callers may pass a layer they
    // have not checked.
    if (layer < 0 || layer >= layer_count)
        return QString();
    return layer_table[layer].key;
}

// The separator is required and both digit groups may be empty: "12.5" and "12,5" match, "12" does
// not, and a lone "." does. A match therefore does not prove that the text holds a number.
const QRegularExpression pattern_signed_length(QStringLiteral("(-?\\d{0,6})[.,](\\d{0,6})"));
const QRegularExpression pattern_length(QStringLiteral("(\\d{0,6})[.,](\\d{0,6})"));
const QRegularExpression pattern_percent(QStringLiteral("(\\d{1,7})"));
const QRegularExpression pattern_converter(QStringLiteral("(\\d{0,10})[.,](\\d{0,10})"));
// As a whole text this admits 1 to 9999 without leading zeros; "0" and "007" fail.
const QRegularExpression pattern_number(QStringLiteral("[1-9]\\d{0,3}"));
const QRegularExpression pattern_net_name(QStringLiteral("[^;]+"));

bool whole_text_matches(const QRegularExpression& pattern, const QString& text)
{
    // The patterns carry no anchors, so a plain match would find 12.5 inside "x12.5y". The options
    // are passed on separately because the pattern string does not contain them.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern.pattern()),
                                   pattern.patternOptions());
    return whole.match(text).hasMatch();
}

// Width 0 makes a cosmetic pen: one pixel wide whatever the painter's scale.
QPen paint_pen(QBrush(Qt::black, Qt::SolidPattern), 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
QBrush paint_brush(Qt::black, Qt::SolidPattern);
// A single pixel keeps the image from being null. QImage leaves its pixels uninitialised, so they
// have to be filled before they are read.
QImage copper_image(1, 1, QImage::Format_ARGB32_Premultiplied);
// This colour and the two after it are invalid until they are assigned.
QColor selection_colour;
QColor selection_colour_inverse;
QColor selection_colour_translucent;

int page_size_unit(int row)
{
    // A row outside the table counts as metric, like a row whose inch flag is 0.
    return row >= 0 && row < page_size_count && page_size_table[row].inch != 0 ? 1 : 0;
}

int page_size_row(int page_width, int page_height)
{
    // Sides must match exactly, in either orientation, and the first row wins. 1700784 x 1098423
    // gives Ledger although Tabloid has the same sides, and A4 and Letter sizes are found before
    // the custom rows that repeat them.
    for (int row = 0; row < page_size_count; ++row) {
        const page_size_entry& entry = page_size_table[row];
        if ((page_width == entry.long_side && page_height == entry.short_side)
            || (page_width == entry.short_side && page_height == entry.long_side))
            return row;
    }
    // A size of its own: the custom row of its unit.  Whole millimetres
    // (3937 units) read as metric; otherwise whole hundredths of an inch
    // (1000 units) read as inches; any other size is shown in millimetres.
    const bool whole_mm = page_width % 3937 == 0 && page_height % 3937 == 0;
    const bool whole_inch = page_width % 1000 == 0 && page_height % 1000 == 0;
    // 1200000 x 900000 is 12 x 9 inches and no whole number of millimetres, so it gives "Custom
    // (inch)"; 787400 x 393700 is 200 x 100 mm and gives "Custom (mm)". A size that fits both
    // readings counts as metric.
    const bool in_inches = !whole_mm && whole_inch;
    for (int row = 0; row < page_size_count; ++row)
        if (page_size_table[row].printer_code == QPageSize::Custom
            && (page_size_table[row].inch != 0) == in_inches)
            return row;
    // The table has a custom row for either unit, so the loop above returns first; this line only
    // gives every path a valid row.
    return page_size_count - 1;
}
