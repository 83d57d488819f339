// The modal settings dialog.  Its mode picks what it edits: 0 the stored
// defaults for new documents (all eight pages as tabs), 1 schematic drawing
// style, 2 artistic grid, 3 schematic colours, 4 schematic workspace, 5 board
// drawing style, 6 board grid, 7 board colours, 8 board workspace (the live
// style of the open file, one page each).
//
// The dialog works on the working values of settings_table: it loads them
// when built (the store in mode 0, the live style otherwise), shows the rows
// of its mode, and "Ok" writes the widgets back and then stores them (mode 0)
// or applies them to the live style.  Cancel stores and applies nothing.
// Members of pages the mode does not build stay null.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QPoint;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class layout_font;
class layout_length;
class layout_pad_via;

class win_settings : public QDialog {
    Q_OBJECT
public:
    win_settings(QWidget* parent, Qt::WindowFlags flags, int settings_dialog_mode);
    ~win_settings() override;

    // Shows the working values of the mode's rows in the widgets.
    void settings_to_widgets();

    // How the hover highlight learns where the pointer is; tests replace them.
    static std::function<bool(QWidget*)> under_mouse;
    static std::function<QPoint()> pointer_position;

    QTabWidget* tabs = nullptr;
    QTableWidget* sch_workspace_table = nullptr;
    QTableWidget* sch_layer_table = nullptr;
    QTableWidget* pcb_workspace_table = nullptr;
    QTableWidget* pcb_layer_table = nullptr;
    QTimer* hover_timer = nullptr;
    QCheckBox* grid_visible_box = nullptr;
    QComboBox* grid_size_box = nullptr;
    QComboBox* grid_unit_box = nullptr;
    QComboBox* artistic_grid_box = nullptr;
    layout_pad_via* pad_entry = nullptr;
    layout_pad_via* via_entry = nullptr;
    QRadioButton* snap_none_button = nullptr;
    QRadioButton* snap_grid_button = nullptr;
    QRadioButton* snap_objects_button = nullptr;
    layout_length* sch_normal_pen = nullptr;
    layout_length* sch_wire_pen = nullptr;
    layout_length* sch_frame_pen = nullptr;
    layout_length* pcb_copper_pen = nullptr;
    layout_length* pcb_silk_pen = nullptr;
    layout_length* pcb_paste_pen = nullptr;
    layout_length* pcb_mask_pen = nullptr;
    layout_length* pcb_board_pen = nullptr;
    layout_length* pcb_help_pen = nullptr;
    QCheckBox* sch_fill_box = nullptr;
    QCheckBox* pcb_fill_box = nullptr;
    layout_font* sch_font = nullptr;
    layout_font* pcb_font = nullptr;
    QRadioButton* gerber_mode_button = nullptr;
    QRadioButton* draft_mode_button = nullptr;
    qint8 mode;

    // The colour table whose name cell is highlighted, and its row.
    QTableWidget* hover_table = nullptr;
    int hover_row = 0;

public slots:
    void load_factory_settings();
    void change_color(QTableWidgetItem* item);
    void timeout();
    void grid_UM_changed(int index);
    void accept() override;

private:
    // Whether the section of the given mode is shown.
    bool shows(int section_mode) const { return mode == 0 || mode == section_mode; }
    QWidget* build_page(int page);
    QWidget* build_sch_style_page();
    QWidget* build_artistic_grid_page();
    QWidget* build_colours_page(bool schematic);
    QWidget* build_sch_workspace_page();
    QWidget* build_pcb_style_page();
    QWidget* build_grid_page();
    QWidget* build_pcb_workspace_page();
    QTableWidget* colour_table(bool workspace, bool schematic);
    // False, after the warning, when an entry of the mode cannot be taken.
    bool entries_valid();
    void widgets_to_settings();
};

// The artistic grid (length units) of each entry of the artistic-grid box.
extern const int artistic_grid_values[5];
// The grid-size presets of a unit: 0 thou, 1 mm.
QStringList grid_presets(int unit_index);
// A grid size as the grid box writes it: single precision, six significant
// digits, no trailing zeros.
QString grid_size_text(double size);
