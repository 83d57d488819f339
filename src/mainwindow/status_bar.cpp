// The main window's status bar: on its right-hand side the board layer box,
// the grid and style buttons whose tool tips summarise the document style,
// the zoom box, the four coordinate labels and the display-unit box.
//
// Which widgets show follows the current document (sb_refresh, run by the
// document switch); the no-file state disables the buttons and boxes and an
// open file enables them (documents.cpp).  The message area on the left is
// the canvas's, which only clears it.
#include "mainwindow/win_main.h"

#include "canvas/Zoom.h"
#include "canvas/myGraphicsView.h"
#include "fileio/codecs.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/units.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QSettings>
#include <QSize>
#include <QStatusBar>
#include <QStringList>
#include <QToolButton>

// The board layers the layer box lists are the rows after the three sheet
// layers: item i is layer i + layer_rows::board.
void win_main::build_status_bar()
{
    status_bar = statusBar();
    status_bar->setFixedHeight(25);

    layer_combo = new QComboBox;
    layer_combo->setFocusPolicy(Qt::NoFocus);
    connect(layer_combo, &QComboBox::currentIndexChanged, this, &win_main::sb_layer_changed);
    status_bar->addPermanentWidget(layer_combo, 0);
    // The status bar shows what it receives; the box waits for a board.
    layer_combo->hide();

    grid_button = new QToolButton;
    grid_button->setIcon(QIcon(QStringLiteral(":/Resources/grid.png")));
    grid_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    grid_button->setAutoRaise(true);
    // The buttons act on press: their settings dialog opens at once.
    connect(grid_button, &QToolButton::pressed, this, &win_main::sb_grid_pressed);
    grid_button->setEnabled(false);
    status_bar->addPermanentWidget(grid_button, 0);

    style_button = new QToolButton;
    style_button->setIcon(QIcon(QStringLiteral(":/Resources/style_edit.png")));
    style_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    style_button->setAutoRaise(true);
    connect(style_button, &QToolButton::pressed, this, &win_main::sb_style_pressed);
    style_button->setEnabled(false);
    status_bar->addPermanentWidget(style_button, 0);

    zoom_box = new Zoom;
    zoom_box->setEnabled(false);
    status_bar->addPermanentWidget(zoom_box, 0);

    // The canvas writes "X = ...", "Y = ...", "DX = ..." and "DY = ..." here.
    for (QLabel*& label : coordinate_labels) {
        label = new QLabel;
        label->setFixedWidth(125);
        label->setFrameShape(QFrame::StyledPanel);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setMargin(0);
        status_bar->addPermanentWidget(label, 0);
    }

    unit_combo = new QComboBox;
    for (int i = 0; i < unit_count; ++i)
        unit_combo->addItem(unit_table[i].name);
    unit_combo->setCurrentIndex(current_unit);
    // Only the user's choice changes the unit, not a programmatic index change.
    connect(unit_combo, &QComboBox::activated, this, &win_main::sb_um_change);
    unit_combo->setEnabled(false);
    status_bar->addPermanentWidget(unit_combo, 0);
}

void win_main::sb_refresh()
{
    const doc_kind kind = current_document_kind();
    if (kind == doc_kinds::schematic || kind == doc_kinds::board) {
        style_button->show();
        if (kind == doc_kinds::schematic) {
            layer_combo->hide();
        } else {
            layer_combo->show();
            const int icon_size = layer_combo->height() * 3 / 4;
            layer_combo->setIconSize(QSize(icon_size, icon_size));
            // Refilling must not change the view's layer.
            disconnect(layer_combo, &QComboBox::currentIndexChanged, this,
                       &win_main::sb_layer_changed);
            layer_combo->clear();
            for (int layer = 0; layer < layer_count; ++layer) {
                if (layer_table[layer].schematic != 0)
                    continue;
                const QIcon icon =
                    current_view != nullptr ? current_view->layer_icon(layer, icon_size) : QIcon();
                layer_combo->addItem(icon, layer_table[layer].key);
            }
            connect(layer_combo, &QComboBox::currentIndexChanged, this,
                    &win_main::sb_layer_changed);
            // Connected again first: a layer other than the first item is
            // then taken up as if the user had picked it (operation ended,
            // layer shown, tools updated).
            if (current_view != nullptr)
                layer_combo->setCurrentIndex(current_view->current_layer - layer_rows::board);
        }
        zoom_box->show();
        grid_button->show();
        for (QLabel* label : coordinate_labels)
            label->show();
        unit_combo->show();
    } else if (kind == doc_kinds::text) {
        layer_combo->hide();
        grid_button->hide();
        style_button->hide();
        zoom_box->hide();
        for (QLabel* label : coordinate_labels)
            label->hide();
        unit_combo->hide();
    }
}

void win_main::sb_layer_changed(int index)
{
    // An emptied box picks no layer.
    const int layer = index + layer_rows::board;
    if (current_view == nullptr || index < 0 || layer >= layer_count)
        return;
    current_view->abort_operation();
    current_view->current_layer = static_cast<quint8>(layer);
    current_view->layer_flags[layer].shown = 1;
    update_layer_tools();
    current_view->setUpdatesEnabled(false);
    current_view->setUpdatesEnabled(true);
    current_view->viewport()->update();
}

void win_main::update_layer_tools()
{
    if (current_view != nullptr && tool_action[tool_code::wire] != nullptr) {
        QAction* wire = tool_action[tool_code::wire];
        QAction* polyline = tool_action[tool_code::polyline];
        if (current_view->is_schematic) {
            // Wires belong to project sheets; lines may be drawn on every
            // sheet.  A board on copper disables the polyline tool, and the
            // sheet must give it back.
            wire->setEnabled(file_type == file_types::project);
            polyline->setEnabled(true);
        } else if (file_type == file_types::project
                   && layer_table[current_view->current_layer].conductive) {
            // Copper of a project: tracks, not lines.
            wire->setEnabled(true);
            polyline->setEnabled(false);
            if (current_view->tool == tool_code::polyline) {
                current_view->abort_operation();
                current_view->tool = tool_code::wire;
                wire->setChecked(true);
            }
        } else {
            // Other layers, and every layer of a footprint: lines, not tracks.
            wire->setEnabled(false);
            polyline->setEnabled(true);
            if (current_view->tool == tool_code::wire) {
                current_view->abort_operation();
                current_view->tool = tool_code::polyline;
                polyline->setChecked(true);
            }
        }
    }
    sb_style_tooltip();
}

void win_main::sb_grid_tooltip()
{
    if (current_view == nullptr || grid_button == nullptr)
        return;
    const document_style_data& s = document_style;
    QString text;
    if (current_view->is_schematic) {
        text = QStringLiteral("Artistic Grid\n")
               + tr("  %1 thou").arg(QString::number(s.SCH_artistic_grid / 100.0, 'g', 6));
    } else {
        text = tr("Grid\n  Visible = %1").arg(yes_no_text(s.PCB_grid_visible != 0));
        text += tr("\n  Size = %1").arg(real_text(s.PCB_grid_size));
        text += s.PCB_grid_thou ? QStringLiteral(" thou") : QStringLiteral(" mm");
        switch (s.grid_snap_mode) {
        case 'I': text += tr("\n  Snap = Nodes and Grid"); break;
        case 'N': text += tr("\n  Snap = None"); break;
        case 'G': text += tr("\n  Snap = Grid"); break;
        default: break;
        }
    }
    grid_button->setToolTip(text);
}

void win_main::sb_style_tooltip()
{
    if (current_view == nullptr || style_button == nullptr)
        return;
    const document_style_data& s = document_style;
    QString text;
    if (current_view->is_schematic) {
        text = tr("Pen Style:\n  Width = ") + pen_weight_text(s.SCH_pen_width_wire, true)
               + QStringLiteral("\n");
        text += tr("\nText Style:\n  Height = %1").arg(s.SCH_font_height);
        if (s.SCH_font_bold)
            text += tr(", bold");
        if (s.SCH_font_italic)
            text += tr(", italic");
    } else {
        const QString unit = unit_table[current_unit].name;
        auto width = [](qint32 length) { return length_text(length, current_unit); };
        QStringList lines;
        lines << tr("Lines Style:\n  Copper Pen Width = %1 %2")
                     .arg(width(s.PCB_pen_width_copper), unit)
              << tr("  Silk Pen Width = %1 %2").arg(width(s.PCB_pen_width_silk), unit)
              << tr("  Paste Pen Width = %1 %2").arg(width(s.PCB_pen_width_paste), unit)
              << tr("  Mask Pen Width = %1 %2").arg(width(s.PCB_pen_width_mask), unit)
              << tr("  Board Pen Width = %1 %2").arg(width(s.PCB_pen_width_board), unit)
              << tr("  Help Pen Width = %1 %2").arg(width(s.PCB_pen_width_help), unit);
        text = lines.join(QStringLiteral("\n"));
        text += tr("\n\nText Style:\n  Height = %1").arg(s.PCB_font_height);
        if (s.PCB_font_bold)
            text += tr(", bold");
        if (s.PCB_font_italic)
            text += tr(", italic");
    }
    style_button->setToolTip(text);
}

void win_main::sb_um_change(int index)
{
    Q_UNUSED(index);
    current_unit = unit_combo->currentIndex();
    sb_grid_tooltip();
    sb_style_tooltip();
    if (current_view != nullptr)
        current_view->setFocus();
    if (settings_store != nullptr)
        settings_store->setValue(QStringLiteral("measure_unit"), unit_table[current_unit].name);
}

void win_main::sb_grid_pressed()
{
    if (current_view != nullptr) {
        current_view->abort_operation();
        if (current_view->is_schematic)
            documents_artistic_grid();
        else
            documents_grid();
    }
    // The dialog took the release; let the button up and the view have the keys.
    grid_button->setDown(false);
    if (current_view != nullptr)
        current_view->setFocus();
}

void win_main::sb_style_pressed()
{
    if (current_view != nullptr)
        documents_style();
    style_button->setDown(false);
    if (current_view != nullptr)
        current_view->setFocus();
}
