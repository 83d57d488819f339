// The modal property dialog of one drawing object.  It builds one form for
// the object's type and, on "Ok", validates it and writes its result members.
// The dialog never changes the object: the caller asks is_changed() and
// pushes the command that copies the results, and every value the form does
// not edit holds the object's own, so copying all of them leaves it as it
// was.  The caller may set another window title after construction.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class layout_font;
class layout_length;
class layout_pad_via;
struct object_data;

class win_object_prop : public QDialog {
    Q_OBJECT
public:
    win_object_prop(QWidget* parent, Qt::WindowFlags flags, object_data* object);

    // Whether the results differ from the object in what the form of its
    // type edits (never for an ident or value).
    bool is_changed();

    // The title of the dialog of an object type; empty for an ident, a value
    // and any other code.
    static QString title_of(int type);

    object_data* object;
    layout_font* font_entry = nullptr;
    layout_length* pen_entry = nullptr;
    QCheckBox* fill_box = nullptr;
    QRadioButton* top_button = nullptr;
    QRadioButton* bottom_button = nullptr;
    QRadioButton* left_button = nullptr;
    QRadioButton* right_button = nullptr;
    QLabel* orientation_picture = nullptr;
    QComboBox* pin_shape_box = nullptr;
    QComboBox* port_shape_box = nullptr;
    QComboBox* power_shape_box = nullptr;
    QCheckBox* show_name_box = nullptr;
    // The geometry entry of a pad or of a via (none for other objects).
    layout_pad_via* pad_entry = nullptr;
    layout_pad_via* via_entry = nullptr;
    QLineEdit* text_edit = nullptr;
    QLineEdit* number_edit = nullptr;
    QLineEdit* name_edit = nullptr;
    QCheckBox* mirror_box = nullptr;
    QToolButton* keyboard_button = nullptr;

    // Results, each named after the object field it replaces.
    double penwidth;
    quint8 fill;
    QString text;
    char textposition;
    quint8 textmirror;
    qint8 text_height;
    quint8 bold;
    quint8 italic;
    quint8 shape;
    qint32 width;
    qint32 height;
    quint8 layerfrom;
    quint8 layerto;
    qint32 drill;
    qint32 number;

public slots:
    void change_orientation(bool checked);
    void change_fill_polygon(int state);
    void unicode_input_pressed();
    void accept() override;

private:
    QWidget* pen_group(const QString& title, bool area);
    QWidget* orientation_group();
    QLineEdit* new_number_edit();
    // The orientation letter of the first checked button (top, bottom, left,
    // right), or the zero character.
    char checked_orientation() const;
};
