// The entry of a stroke-font text style in a dialog: the height (8 to 100)
// and the bold and italic switches.  A horizontal layout its owner adds to
// its own layout; the owner reads height, bold and italic after "Ok".
#pragma once

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

class layout_font : public QHBoxLayout {
    Q_OBJECT
public:
    layout_font(int height, bool bold, bool italic);

    void set_height(int height);
    void set_bold(bool bold);
    void set_italic(bool italic);

    qint8 height;
    bool bold;
    bool italic;
    // The widgets live inside the entry; the owner's dialog deletes its
    // layouts before its child widgets, so these go first.
    QLabel caption;
    QComboBox height_box;
    QToolButton bold_button;
    QToolButton italic_button;

public slots:
    void height_changed(int index);
    void bold_changed(bool checked);
    void italic_changed(bool checked);
};
