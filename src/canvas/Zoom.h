// The editable zoom box of the status bar: shows the scale of current_view as
// a percentage and offers the fits and a few fixed percentages.  A typed
// whole percentage (with or without a trailing "%") scales the view too.
#pragma once

#include <QComboBox>
#include <QString>

class QMouseEvent;

class Zoom : public QComboBox {
    Q_OBJECT
public:
    // User data of the list entries.  Entries without data are typed ones (or
    // the first-time entries before the list is rebuilt).
    enum entry : int {
        entry_all_objects = 100,
        entry_selected_objects = 101,
        entry_page = 102,
        entry_page_width = 103,
        entry_page_height = 104,
        entry_board = 105,
        entry_board_width = 106,
        entry_board_height = 107,
        entry_10 = 108,
        entry_25 = 109,
        entry_50 = 110,
        entry_75 = 111,
        entry_100 = 112,
        entry_200 = 113,
        entry_400 = 114,
    };

    explicit Zoom(QWidget* parent = nullptr);

    // Refills the list for the current document (the fits that apply to it
    // and the fixed percentages), keeping the text in the edit field.  Runs
    // before the drop-down opens.
    void rebuild_list();

    // The scale a typed text asks for, as a percentage: a positive decimal
    // integer written plainly, optionally followed by one "%".  0 when the
    // text is no such percentage.
    static int typed_percentage(const QString& text);

    QString text_all_objects;
    QString text_selected_objects;
    QString text_page;
    QString text_page_width;
    QString text_page_height;
    QString text_board;
    QString text_board_width;
    QString text_board_height;
    // Device pixels per scene unit shown as "100%": the screen's physical
    // resolution over 25400 units per inch.
    double base_scale = 0.0;

public slots:
    // Acts on the chosen entry (connected to activated(int)).
    void zoom_change(int index);
    // Writes the percentage of current_view into the edit field and gives
    // current_view the keyboard focus.
    void show_zoom_factor();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
