// The entry of a page size in a dialog: one row of page_size_table with its
// width and height (editable for the two custom rows) and, optionally, the
// orientation.  A grid layout its owner adds to its own layout; the owner
// reads page_index and the values of width_entry and height_entry.
#pragma once

#include <QGridLayout>

class QComboBox;
class QLabel;
class QRadioButton;
class layout_length;

class layout_size : public QGridLayout {
    Q_OBJECT
public:
    // A row outside the table is taken as the row the size itself gives
    // (a custom row for a size of its own); the width and height are kept.
    layout_size(int page_index, int width, int height, bool with_orientation);

    void swap_width_height();

    qint32 initial_index;
    qint32 initial_width;
    qint32 initial_height;
    QComboBox* size_box = nullptr;
    layout_length* width_entry = nullptr;
    layout_length* height_entry = nullptr;
    QRadioButton* portrait_button = nullptr;
    QRadioButton* landscape_button = nullptr;
    QLabel* picture = nullptr;
    qint32 page_index = 0;
    bool landscape = false;

public slots:
    // The user chose a row: its sizes in its unit, the long side across
    // while "Landscape" is checked; editable only for the custom rows.
    void change_page_size(int index);
    // Puts the sizes the way round the checked button says.
    void change_page_orientation(bool);
};
