// The report of "Update Netlist": one row per change or problem, then the
// board's pad, via, net and ratsnest counts.
#pragma once

#include <QDialog>
#include <QIcon>

class QLabel;
class QListWidget;
class myGraphicsView;

namespace connectivity {

// What the report sums up about a board.
struct board_counts {
    int pads = 0;      // pad objects of the scene
    int vias = 0;      // via objects of the scene
    int nets = 0;      // nets carried by more than one pad node
    int required = 0;  // connections those nets need: pad nodes minus one, summed
};
board_counts count_board(const myGraphicsView* board);

}  // namespace connectivity

class win_report : public QDialog {
    Q_OBJECT
public:
    win_report(QWidget* parent, Qt::WindowFlags flags);

    // Appends a row: kind 'E' an error, 'W' a warning; other kinds add
    // nothing.
    void add_message(const QString& text, char kind);
    // Counts the current document (the board) and ratsnest_lines into the
    // two labels and closes the list with the separator and the error and
    // warning counts.  Called once, after the last message.
    void show_summary();

    QListWidget* message_list = nullptr;
    QLabel* summary_label = nullptr;
    QLabel* ratsnest_label = nullptr;
    qint32 pad_count = 0;
    qint32 via_count = 0;
    qint32 wired_count = 0;
    qint32 active_count = 0;
    qint32 error_count = 0;
    qint32 warning_count = 0;

private:
    // The row icons, read from the resources on first use: a report may
    // take thousands of rows.
    const QIcon& icon(QIcon& kept, const char* resource);
    QIcon error_icon;
    QIcon warning_icon;
};
