/*
 * Builds the size and orientation controls of a page layout and keeps three things in step: the
 * chosen table row, the two length entries and the checked orientation button. Choosing a row
 * fills both entries with its sizes, turned as the checked button says; toggling a button swaps
 * the entries when they lie the wrong way round. The constructor runs the same slots to set its
 * first state, so the order of its calls matters.
 */
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_size.h"

#include "dialogs/layout_length.h"
#include "model/tables.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>

namespace {

constexpr int minimum_size = 1000;
constexpr int maximum_size = 10000000;
// Rows below this one have fixed sizes.
constexpr int first_custom_row = 22;

}  // namespace

layout_size::layout_size(int index, int width, int height, bool with_orientation)
    : initial_index(index), initial_width(width), initial_height(height)
{
    if (index < 0 || index >= page_size_count)
        initial_index = page_size_row(width, height);
    size_box = new QComboBox();
    for (int row = 0; row < page_size_count; ++row)
        size_box->addItem(page_size_table[row].name);
    size_box->setCurrentIndex(initial_index);
    width_entry = new layout_length(QString(), width, minimum_size, maximum_size, false);
    height_entry = new layout_length(QString(), height, minimum_size, maximum_size, false);

    auto* size_group = new QGroupBox(QStringLiteral("Size"));
    auto* size_grid = new QGridLayout(size_group);
    size_grid->addWidget(size_box, 0, 0, 1, -1);
    size_grid->addWidget(right_caption(tr("Width:")), 1, 0);
    size_grid->addWidget(right_caption(tr("Height:")), 2, 0);
    size_grid->addLayout(width_entry, 1, 1);
    size_grid->addLayout(height_entry, 2, 1);
    // activated is emitted for a user's choice and not for setCurrentIndex(), so the slot can set
    // the box itself without being called again.
    connect(size_box, &QComboBox::activated, this, &layout_size::change_page_size);

    // Without the orientation group the buttons still decide which way round
    // a chosen row's sizes go; the group then stays hidden in the size group.
    auto* orientation_group = new QGroupBox(QStringLiteral("Orientation"));
    auto* orientation_grid = new QGridLayout(orientation_group);
    picture = new QLabel();
    portrait_button = new QRadioButton(tr("Portrait"));
    landscape_button = new QRadioButton(tr("Landscape"));
    orientation_grid->addWidget(picture, 0, 0, -1, 1);
    orientation_grid->addWidget(portrait_button, 0, 1);
    orientation_grid->addWidget(landscape_button, 1, 1);
    // One click toggles both buttons, so the slot runs twice. It reads landscape_button instead of
    // its argument, so both runs agree and the second has nothing left to swap.
    connect(portrait_button, &QRadioButton::toggled, this, &layout_size::change_page_orientation);
    connect(landscape_button, &QRadioButton::toggled, this, &layout_size::change_page_orientation);

    // This puts the row's own sizes into the entries, so the caller's width and height have to be
    // set after it.
    change_page_size(initial_index);
    width_entry->set_value(width);
    height_entry->set_value(height);
    width_entry->set_unit(page_size_unit(initial_index));
    height_entry->set_unit(page_size_unit(initial_index));

    // Checking a button runs change_page_orientation(), which sets the picture and landscape. A
    // square size counts as portrait.
    if (height < width)
        landscape_button->setChecked(true);
    else
        portrait_button->setChecked(true);

    addWidget(size_group, 0, 0);
    if (with_orientation) {
        addWidget(orientation_group, 1, 0);
    } else {
        // No layout takes the group in this case, so the size group becomes its parent and deletes
        // it together with its buttons.
        orientation_group->setParent(size_group);
        orientation_group->hide();
    }
}

void layout_size::swap_width_height()
{
    const int width = width_entry->value;
    width_entry->set_value(height_entry->value);
    height_entry->set_value(width);
}

void layout_size::change_page_size(int index)
{
    if (index < 0 || index >= page_size_count)
        return;
    page_index = index;
    size_box->setCurrentIndex(index);
    const page_size_entry& row = page_size_table[index];
    width_entry->set_unit(page_size_unit(index));
    height_entry->set_unit(page_size_unit(index));
    // During construction neither button is checked yet, so the portrait order applies.
    if (landscape_button->isChecked()) {
        width_entry->set_value(row.long_side);
        height_entry->set_value(row.short_side);
    } else {
        width_entry->set_value(row.short_side);
        height_entry->set_value(row.long_side);
    }
    const bool custom = index >= first_custom_row;
    width_entry->set_enabled(custom);
    height_entry->set_enabled(custom);
}

void layout_size::change_page_orientation(bool)
{
    // With 8000 by 5000 entered and portrait checked, 5000 < 8000 swaps them to 5000 by 8000;
    // equal sides stay as they are.
    if (landscape_button->isChecked()) {
        landscape = true;
        picture->setPixmap(QPixmap(QStringLiteral(":/Resources/landscape.png")));
        if (width_entry->value < height_entry->value)
            swap_width_height();
    } else {
        landscape = false;
        picture->setPixmap(QPixmap(QStringLiteral(":/Resources/portrait.png")));
        if (height_entry->value < width_entry->value)
            swap_width_height();
    }
}
