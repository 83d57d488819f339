// The table of the ten board layers through which the user switches the
// per-layer flags of the current view.  Its mode, set by the owner before
// the first fill, says which: 'V' the current layer (pen) and the shown
// layers (eye), 'P' the printed layers (printer), 'G' the layers the Gerber
// output writes (cog).  A click writes the flag into current_view at once;
// the table keeps no copy of its own.
#pragma once

#include <QTableWidget>

class QMouseEvent;
class QResizeEvent;

class My_Layers : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int row_count = 10;
    static constexpr int flag_column_width = 30;
    static constexpr int icon_size = 20;

    My_Layers();

    // Clears the table and fills it for the mode from current_view.
    void fill_layer_table();
    // The height that shows all ten rows.
    int layer_table_height();
    // Fixes the table to layer_table_height() when that is below two thirds
    // of the primary screen's height; else it keeps scrolling.
    void apply_height_rule();

    // The click actions of the flag columns, by table row.
    void set_current_layer(int row);
    void toggle_layer_visible(int row);
    void toggle_print_layer(int row);
    void toggle_gerber_layer(int row);

    // layer_table row shown in each table row.
    qint32 row_layer[row_count] = {};
    char layer_table_mode = 'V';

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int flag_columns() const;
    void set_column_widths(int viewport_width);
    // Sets or clears the icon of a flag cell.
    void show_flag(int row, int column, bool set, const char* icon);
    void repaint_view();
};
