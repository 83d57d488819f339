// The sixty settings: their factory values, the working values that move
// between the settings store, a project's root element and the settings
// dialog, and the live style that tools, painters and the status bar read.
//
// Live values are the colours of workspace_colour_table (rows 0-13) and
// layer_table (rows 14-26), and the members of document_style (rows 27-59).
// Nothing is notified of changes: readers read the live values when they need
// them, and whoever calls settings_to_style repaints what it shows.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtGlobal>

constexpr int settings_count = 60;

struct settings_entry {
    QString key;             // key in the settings store, attribute of a project's root element
    QVariant factory_value;  // fixed by the program
    QVariant working_value;  // in transit between store, file, dialog and live values
    int value_type;          // QMetaType::Bool, Int, Double or QColor
};

// Rows 0-13 workspace colours, 14-26 layer colours, 27-59 document_style.
// The working values are empty until settings_restore_defaults runs.
extern settings_entry settings_table[settings_count];

// The live drawing style of the open file.  Each member is known by the key
// of its settings row; grid_snap_mode is the row "PCB_grid_snap".
struct document_style_data {
    quint8 SCH_fill_polygon = 0;
    qint8 SCH_font_height = 0;
    quint8 SCH_font_bold = 0;
    quint8 SCH_font_italic = 0;
    qint32 SCH_pen_width_wire = 0;  // pen weights 1000, 1600 or 2200
    qint32 SCH_pen_width_normal = 0;
    qint32 SCH_pen_width_frame = 0;
    quint8 PCB_fill_polygon = 0;
    qint8 PCB_font_height = 0;
    quint8 PCB_font_bold = 0;
    quint8 PCB_font_italic = 0;
    qint32 PCB_pen_width_copper = 0;  // lengths
    qint32 PCB_pen_width_silk = 0;
    qint32 PCB_pen_width_paste = 0;
    qint32 PCB_pen_width_mask = 0;
    qint32 PCB_pen_width_board = 0;
    qint32 PCB_pen_width_help = 0;
    qint8 PCB_pad_shape = 0;  // pad_shape code
    qint32 PCB_pad_width = 0;
    qint32 PCB_pad_height = 0;
    quint8 PCB_pad_layer_from = 0;
    quint8 PCB_pad_layer_to = 0;
    qint32 PCB_pad_drill = 0;
    qint32 PCB_via_width = 0;
    quint8 PCB_via_layer_from = 0;
    quint8 PCB_via_layer_to = 0;
    qint32 PCB_via_drill = 0;
    double SCH_artistic_grid = 0.0;  // length units
    quint8 PCB_grid_visible = 0;
    double PCB_grid_size = 0.0;  // thou or mm, by PCB_grid_thou
    quint8 PCB_grid_thou = 0;
    char grid_snap_mode = 0;  // 'G', 'I' or 'N'
    quint8 PCB_pad_via_filled = 0;
};

extern document_style_data document_style;

// Every working value := its factory value.
void settings_restore_defaults();
// Working values := live values, each as a variant of its row's type (byte
// members widened with their sign, so the snap letter gives its code).
void settings_from_style();
// Live values := working values, converted to each row's type; a value that
// does not convert gives the toolkit's fallback (0, 0.0, false, an invalid
// colour).  Byte members take the low byte of an integer.
void settings_to_style();
// Writes every working value to settings_store under its key, in row order.
// Does nothing while there is no store.
void settings_save();
// Every working value := the value stored under its key in settings_store, or
// the factory value when the key is absent (or there is no store), converted
// to the row's type.
void settings_load();
