// The Move To dialog: an offset for the selection, or, when a single
// component is selected, also the position its anchor point is to take.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class layout_length;

class win_move_to : public QDialog {
    Q_OBJECT
public:
    // x and y: the anchor point shown in the absolute form, y already in
    // displayed orientation.  Without relative_allowed there is no check
    // box and the entries always hold an offset.
    win_move_to(QWidget* parent, Qt::WindowFlags flags, bool relative_allowed, int x, int y);

    // The entries' values in internal units.  An entry still showing the
    // text this dialog put into it yields the exact value it was given.
    qint32 entered_x() const;
    qint32 entered_y() const;
    // True when the entries hold an offset.
    bool is_relative() const;

    bool relative_allowed;
    qint32 x;
    qint32 y;
    QCheckBox* relative_box = nullptr;
    QLabel* x_label = nullptr;
    QLabel* y_label = nullptr;
    layout_length* x_entry = nullptr;
    layout_length* y_entry = nullptr;

public slots:
    void accept() override;
    // Nonzero state: the relative form (delta labels, zeros); 0: the
    // absolute form (plain labels, the anchor).
    void change_is_relative(int state);

private:
    QGroupBox* build_move_group();
    QHBoxLayout* build_buttons();
};
