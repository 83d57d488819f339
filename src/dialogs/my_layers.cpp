/*
 * Shows the board layers as table rows, a swatch followed by one or two icon columns, and turns
 * clicks on the icons into changes of the current view's layer flags. layer_table_mode decides the
 * columns, so it has to be set before fill_layer_table(), which also records in row_layer which
 * layer each filled row stands for. A click is mapped to a row and column and passed to the action
 * of the mode, which writes the flag through row_layer and then updates the icon.
 */
#include "dialogs/my_layers.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/tables.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QScreen>

static const char* const pen_icon = ":/Resources/pen.png";
static const char* const eye_icon = ":/Resources/eye.png";
static const char* const printer_icon = ":/Resources/printer.png";
static const char* const cog_icon = ":/Resources/cog.png";

My_Layers::My_Layers()
{
    setShowGrid(true);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(icon_size, icon_size));
}

// Gives the number of icon columns to the right of the swatch. Filling and column sizing both go
// by it; an unknown mode gives 0 and leaves the table without columns.
int My_Layers::flag_columns() const
{
    switch (layer_table_mode) {
    case 'V': return 2;
    case 'P':
    case 'G': return 1;
    default: return 0;
    }
}

void My_Layers::show_flag(int row, int column, bool set, const char* icon)
{
    // A cell has no item until the fill has created one; such a cell is left alone.
    QTableWidgetItem* cell = item(row, column);
    if (cell != nullptr)
        cell->setIcon(set ? QIcon(QString::fromLatin1(icon)) : QIcon());
}

void My_Layers::fill_layer_table()
{
    clear();
    setRowCount(row_count);
    const int flags = flag_columns();
    if (flags == 0) {
        setColumnCount(0);
        return;
    }
    setColumnCount(1 + flags);

    int row = 0;
    // Schematic layers are passed over, so a table row and its layer number can differ; row_layer
    // keeps the link for the click actions. The loop stops once the table's rows are used up.
    for (int layer = 0; layer < layer_count && row < row_count; ++layer) {
        if (layer_table[layer].schematic != 0)
            continue;
        auto* swatch = new QTableWidgetItem(layer_table[layer].key);
        if (current_view != nullptr)
            swatch->setIcon(current_view->layer_icon(layer, icon_size));
        setItem(row, 0, swatch);
        for (int column = 1; column <= flags; ++column)
            setItem(row, column, new QTableWidgetItem(QString()));
        row_layer[row] = layer;
        if (current_view != nullptr) {
            const myGraphicsView::layer_flag_row& f = current_view->layer_flags[layer];
            switch (layer_table_mode) {
            case 'V':
                show_flag(row, 1, current_view->current_layer == layer, pen_icon);
                show_flag(row, 2, f.shown != 0, eye_icon);
                break;
            case 'P': show_flag(row, 1, f.printed != 0, printer_icon); break;
            case 'G': show_flag(row, 1, f.gerber != 0, cog_icon); break;
            }
        }
        ++row;
    }
    set_column_widths(viewport()->width());
    if (main_window != nullptr)
        main_window->sb_refresh();
}

int My_Layers::layer_table_height()
{
    // The bottom edge of the last row plus 4 pixels. The table has to be filled first, since a
    // missing row gives an empty rectangle.
    return visualRect(model()->index(row_count - 1, 0)).bottom() + 4;
}

void My_Layers::apply_height_rule()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screen_height = screen != nullptr ? screen->geometry().height() : 0;
    const int height = layer_table_height();
    // On a screen 1080 high the limit is 2160 / 3 = 720, so a height of 719 is fixed and one of
    // 720 is not. Without a screen the limit is 0 and the height stays free.
    if (height < (2 * screen_height) / 3)
        setFixedHeight(height);
}

void My_Layers::set_column_widths(int viewport_width)
{
    const int flags = flag_columns();
    // A resize can arrive before the first fill, when the columns do not match the mode yet.
    if (flags == 0 || columnCount() != 1 + flags)
        return;
    for (int column = 1; column <= flags; ++column)
        setColumnWidth(column, flag_column_width);
    // The swatch takes what the icon columns leave: in 'V' mode a viewport of 300 gives 300 - 30 *
    // 2 = 240.
    setColumnWidth(0, viewport_width - flag_column_width * flags);
}

void My_Layers::resizeEvent(QResizeEvent* event)
{
    // The base handler is left out on purpose: the widths are all ours.
    set_column_widths(event->size().width());
}

void My_Layers::mousePressEvent(QMouseEvent* event)
{
    // Never the base handler: the table neither selects nor edits.
    if (event->button() != Qt::LeftButton || rowCount() < row_count)
        return;
    const QPoint at = event->position().toPoint();
    const QRect last = visualRect(model()->index(row_count - 1, 0));
    if (at.y() > last.bottom())
        return;
    const QTableWidgetItem* cell = itemAt(at);
    const int column = columnAt(at.x());
    if (cell == nullptr || column < 0)
        return;
    const int row = cell->row();
    // A click on column 0, the swatch, changes nothing in any mode.
    switch (layer_table_mode) {
    case 'V':
        if (column == 1)
            set_current_layer(row);
        else if (column == 2)
            toggle_layer_visible(row);
        break;
    case 'P':
        if (column == 1)
            toggle_print_layer(row);
        break;
    case 'G':
        if (column == 1)
            toggle_gerber_layer(row);
        break;
    }
}

void My_Layers::repaint_view()
{
    viewport()->update();
    if (current_view == nullptr)
        return;
    // Turning updates on again makes Qt schedule a repaint of the view; its viewport is then asked
    // as well.
    current_view->setUpdatesEnabled(false);
    current_view->setUpdatesEnabled(true);
    current_view->viewport()->update();
}

void My_Layers::set_current_layer(int row)
{
    // Just the 'V' mode has three columns, and this action writes to both the pen and the eye
    // column.
    if (current_view == nullptr || row < 0 || row >= row_count || columnCount() < 3)
        return;
    for (int r = 0; r < row_count; ++r)
        show_flag(r, 1, false, pen_icon);
    const int layer = row_layer[row];
    // The current layer has to be visible. toggle_layer_visible() refuses to hide it, and choosing
    // a hidden layer shows it here.
    current_view->layer_flags[layer].shown = 1;
    show_flag(row, 2, true, eye_icon);
    show_flag(row, 1, true, pen_icon);
    current_view->current_layer = static_cast<quint8>(layer);
    repaint_view();
    if (main_window != nullptr)
        main_window->sb_refresh();
}

void My_Layers::toggle_layer_visible(int row)
{
    if (current_view == nullptr || row < 0 || row >= row_count || columnCount() < 3)
        return;
    const int layer = row_layer[row];
    // The layer being drawn on cannot be hidden.
    if (layer == current_view->current_layer)
        return;
    // This is a reference into the view's flags, so the flip below changes the view itself. A
    // nonzero value becomes 0, and 0 becomes 1.
    quint8& shown = current_view->layer_flags[layer].shown;
    shown = shown != 0 ? 0 : 1;
    show_flag(row, 2, shown != 0, eye_icon);
    repaint_view();
}

void My_Layers::toggle_print_layer(int row)
{
    if (current_view == nullptr || row < 0 || row >= row_count)
        return;
    quint8& printed = current_view->layer_flags[row_layer[row]].printed;
    printed = printed != 0 ? 0 : 1;
    show_flag(row, 1, printed != 0, printer_icon);
    // Just the table is repainted; the view is not asked to redraw as it is after a change of
    // shown.
    viewport()->update();
}

// Works as toggle_print_layer() does, but on the gerber flag: row_layer turns the table row into
// the layer whose flag is flipped.
void My_Layers::toggle_gerber_layer(int row)
{
    if (current_view == nullptr || row < 0 || row >= row_count)
        return;
    quint8& gerber = current_view->layer_flags[row_layer[row]].gerber;
    gerber = gerber != 0 ? 0 : 1;
    show_flag(row, 1, gerber != 0, cog_icon);
    viewport()->update();
}
