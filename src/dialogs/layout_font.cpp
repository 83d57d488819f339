/*
 * Keeps a text height and two style switches in step with a combo and two tool buttons. User input
 * reaches the members through the slots, while the setters write the member and the widget
 * together, so the owner can read the members at any time.
 */
#include "dialogs/layout_font.h"

#include <QIcon>

// Item index = height - lowest_height.
static constexpr int lowest_height = 8;
// The range also fits the qint8 that holds the height.
static constexpr int highest_height = 100;

// A height without an item leaves the combo without a selection.
static int height_index(int height)
{
    // Height 12 gives index 4, and 100 gives 92.
    return height >= lowest_height && height <= highest_height ? height - lowest_height : -1;
}

layout_font::layout_font(int height_, bool bold_, bool italic_)
    : height(static_cast<qint8>(height_)), bold(bold_), italic(italic_)
{
    caption.setText(tr("Size"));
    for (int h = lowest_height; h <= highest_height; ++h)
        height_box.addItem(QString::number(h));
    // Selected before the connection is made, so the initial selection does not call
    // height_changed.
    height_box.setCurrentIndex(height_index(height_));
    connect(&height_box, &QComboBox::currentIndexChanged, this, &layout_font::height_changed);

    bold_button.setIcon(QIcon(QStringLiteral(":/Resources/textbold.png")));
    bold_button.setCheckable(true);
    bold_button.setChecked(bold);
    bold_button.setAutoRaise(true);
    connect(&bold_button, &QToolButton::clicked, this, &layout_font::bold_changed);
    italic_button.setIcon(QIcon(QStringLiteral(":/Resources/textitalic.png")));
    italic_button.setCheckable(true);
    italic_button.setChecked(italic);
    italic_button.setAutoRaise(true);
    connect(&italic_button, &QToolButton::clicked, this, &layout_font::italic_changed);

    addWidget(&caption);
    addWidget(&height_box);
    addWidget(&bold_button);
    addWidget(&italic_button);
    addStretch();
}

void layout_font::set_height(int height_)
{
    height = static_cast<qint8>(height_);
    // A changed selection calls height_changed, which stores the same height again.
    height_box.setCurrentIndex(height_index(height_));
}

void layout_font::set_bold(bool bold_)
{
    bold = bold_;
    bold_button.setChecked(bold_);
}

void layout_font::set_italic(bool italic_)
{
    italic = italic_;
    italic_button.setChecked(italic_);
}

void layout_font::height_changed(int index)
{
    // Index -1 means no selection; the height set by the caller then stays as it is.
    if (index >= 0)
        height = static_cast<qint8>(index + lowest_height);
}

void layout_font::bold_changed(bool) { bold = bold_button.isChecked(); }

void layout_font::italic_changed(bool) { italic = italic_button.isChecked(); }
