/*
 * Shows and collects the properties of one drawing object, with the object's type choosing the
 * widgets, the checks and the comparison. The constructor copies the object's fields into results
 * of the same names and builds only the groups that type needs. accept validates the widgets and
 * moves their values into the results, and is_changed then compares those results with the object,
 * which is never written here. The three switches over the type have to agree: a widget built for
 * a type is read in the same type's case of accept, and an editable field missing from is_changed
 * would go unnoticed.
 */
#include "dialogs/win_object_prop.h"

#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_font.h"
#include "dialogs/layout_length.h"
#include "dialogs/layout_pad_via.h"
#include "dialogs/win_unicode_input.h"
#include "fileio/format.h"
#include "model/documents.h"
#include "model/prompt.h"
#include "model/records.h"
#include "model/tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QToolButton>

namespace {

// A combo of the shape names, the object's shape selected.
QComboBox* shape_box(const char* const* names, int count, int current)
{
    auto* box = new QComboBox;
    for (int i = 0; i < count; ++i)
        box->addItem(QCoreApplication::translate(shape_names_context, names[i]));
    // A shape number beyond the list selects nothing: with 4 names, shape 3 picks the last one and
    // shape 4 gives index -1, an empty combo.
    box->setCurrentIndex(current < count ? current : -1);
    return box;
}

// The box in a row of its own followed by a stretch.
QHBoxLayout* with_stretch(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(widget);
    row->addStretch();
    return row;
}

void warn_user(const QString& text)
{
    prompt::message_box(nullptr, QMessageBox::Warning, QObject::tr("Warning"), text);
}

}  // namespace

// Types without an editor get an empty title, matching the constructor's default case, which
// builds no widgets for them.
QString win_object_prop::title_of(int type)
{
    switch (type) {
    case object_type::wire: return tr("Wire Properties");
    case object_type::polyline: return tr("Polyline Properties");
    case object_type::ellipse: return tr("Circle Properties");
    case object_type::rectangle: return tr("Rectangle Properties");
    case object_type::polygon: return tr("Polygon Properties");
    case object_type::text: return tr("Text Properties");
    case object_type::pin: return tr("Pin Properties");
    case object_type::pad: return tr("Pad Properties");
    case object_type::via: return tr("Via Properties");
    case object_type::port: return tr("Module Port Properties");
    case object_type::power: return tr("Power Port Properties");
    default: return QString();
    }
}

// The object must not be null, since it is read in the initializer list, and it must outlive the
// dialog, since accept and is_changed read it again. Starting each result at the object's value
// means that a field its type has no widget for is unchanged unless accept sets it.
win_object_prop::win_object_prop(QWidget* parent, Qt::WindowFlags flags, object_data* object_)
    : QDialog(parent, flags), object(object_), penwidth(object_->penwidth), fill(object_->fill),
      text(object_->text), textposition(object_->textposition), textmirror(object_->textmirror),
      text_height(object_->text_height), bold(object_->bold), italic(object_->italic),
      shape(object_->shape), width(object_->width), height(object_->height),
      layerfrom(object_->layerfrom), layerto(object_->layerto), drill(object_->drill),
      number(object_->number)
{
    setModal(true);
    auto* outer = outer_layout(new QGridLayout(this));
    const int type = object->type;
    setWindowTitle(title_of(type));
    const bool schematic = current_view_is_schematic();

    switch (type) {
    case object_type::wire: outer->addWidget(pen_group(tr("Track"), false), 0, 0); break;
    case object_type::polyline: outer->addWidget(pen_group(tr("Polyline"), false), 0, 0); break;
    case object_type::ellipse: outer->addWidget(pen_group(tr("Circle"), true), 0, 0); break;
    case object_type::rectangle: outer->addWidget(pen_group(tr("Rect"), true), 0, 0); break;
    case object_type::polygon: outer->addWidget(pen_group(tr("Polygon"), true), 0, 0); break;
    case object_type::text: {
        auto* font_group = new QGroupBox(tr("Font Properties"));
        font_entry = new layout_font(object->text_height, object->bold != 0, object->italic != 0);
        font_group->setLayout(font_entry);
        outer->addWidget(font_group, 0, 0);
        auto* text_group = new QGroupBox(tr("Text"));
        auto* grid = new QGridLayout(text_group);
        text_edit = new QLineEdit(object->text);
        grid->addWidget(text_edit, 0, 0);
        keyboard_button = new_keyboard_tool_button();
        connect(keyboard_button, &QToolButton::clicked, this,
                &win_object_prop::unicode_input_pressed);
        grid->addWidget(keyboard_button, 0, 1);
        // In a schematic mirror_box stays null, and accept takes that as the sign to keep the
        // object's own mirror flag.
        if (!schematic) {
            mirror_box = new QCheckBox(tr("Mirror?"));
            mirror_box->setChecked(object->textmirror != 0);
            grid->addWidget(mirror_box, 1, 0);
        }
        outer->addWidget(text_group, 1, 0);
        text_edit->setFocus();
        break;
    }
    case object_type::pin:
    case object_type::port:
    case object_type::power: {
        auto* general = new QGroupBox(tr("General"));
        auto* grid = new QGridLayout(general);
        // The row counter lets the three types share one layout. A pin has its number in row 0,
        // name in row 1 and shape in row 2; a port or power port starts with the name in row 0 and
        // has its shape in row 1.
        int row = 0;
        if (type == object_type::pin) {
            grid->addWidget(right_caption(tr("Number:")), row, 0);
            grid->addWidget(new_number_edit(), row, 1);
            ++row;
        }
        name_edit = new QLineEdit(object->text);
        grid->addWidget(right_caption(tr("Name:")), row, 0);
        grid->addWidget(name_edit, row, 1);
        ++row;
        // Just one of the three shape pointers is set, the one that accept reads for this type;
        // box is only a common handle for the layout.
        QComboBox* box = nullptr;
        if (type == object_type::pin)
            box = pin_shape_box = shape_box(pin_shape_names, pin_shape::count, object->shape);
        else if (type == object_type::port)
            box = port_shape_box = shape_box(port_shape_names, port_shape::count, object->shape);
        else
            box = power_shape_box = shape_box(power_shape_names, power_shape::count, object->shape);
        grid->addWidget(right_caption(tr("Shape:")), row, 0);
        grid->addLayout(with_stretch(box), row, 1);
        if (type == object_type::power) {
            show_name_box = new QCheckBox(tr("Show Name?"));
            // A power port has no area to fill, so its fill field carries the show-name flag.
            // accept writes the box back to the same field.
            show_name_box->setChecked(object->fill != 0);
            grid->addWidget(show_name_box, row + 1, 1);
        } else {
            // Only pins and ports get the orientation buttons. For a power port top_button stays
            // null, which checked_orientation tests for.
            outer->addWidget(orientation_group(), 2, 0);
        }
        outer->addWidget(general, 0, 0);
        break;
    }
    case object_type::pad:
    case object_type::via: {
        const bool pad = type == object_type::pad;
        auto* entry = new layout_pad_via(pad, object->shape, object->width, object->height,
                                         object->layerfrom, object->layerto, object->drill);
        auto* options = new QGroupBox(tr("Shape and drill options"));
        options->setLayout(entry);
        // The same entry layout serves both types, but it is kept under a separate pointer for
        // each, and accept reads the pointer that belongs to the object's type.
        if (pad) {
            pad_entry = entry;
            auto* general = new QGroupBox(tr("General"));
            auto* grid = new QGridLayout(general);
            grid->addWidget(right_caption(tr("Number:")), 0, 0);
            grid->addWidget(new_number_edit(), 0, 1);
            // A component's pad in a project takes its number from the
            // footprint.
            if (file_type == file_format::project_file && object->owner != nullptr)
                number_edit->setEnabled(false);
            auto* both = new QGridLayout;
            both->setContentsMargins(0, 0, 0, 0);
            both->addWidget(general, 0, 0);
            both->addWidget(options, 1, 0);
            outer->addLayout(both, 0, 0);
        } else {
            via_entry = entry;
            outer->addWidget(options, 0, 0);
        }
        break;
    }
    default:
        // An ident or a value has nothing to edit here: an empty dialog.
        return;
    }

    // The buttons go below the last row in use.
    add_dialog_buttons(this, true);
}

QWidget* win_object_prop::pen_group(const QString& title, bool area)
{
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    // A schematic drawing has pen weights; a wire's width is always a length.
    const bool weights = object->type != object_type::wire && current_view_is_schematic();
    // The entry works in whole numbers, so the cast drops a fraction: a pen width of 152.4 is
    // shown as 152. accept repeats this cast to tell an untouched entry from an edited one, so the
    // two must stay alike.
    pen_entry =
        new layout_length(QString(), static_cast<int>(object->penwidth), 0, 1000000, weights);
    grid->addWidget(right_caption(tr("Pen Width:")), 0, 0);
    grid->addLayout(pen_entry, 0, 1);
    grid->setRowStretch(0, 1);
    if (area) {
        fill_box = new QCheckBox(tr("Fill Polygon?"));
        fill_box->setChecked(object->fill != 0);
        grid->addWidget(fill_box, 1, 0, 1, 2);
        connect(fill_box, &QCheckBox::stateChanged, this, &win_object_prop::change_fill_polygon);
        // The box was set before its signal was connected, so the slot is called once by hand;
        // otherwise an object that is already filled would open with its pen width enabled. The
        // argument is ignored, as the slot reads the box.
        change_fill_polygon(0);
    }
    return group;
}

QWidget* win_object_prop::orientation_group()
{
    auto* group = new QGroupBox(tr("Orientation"));
    auto* grid = new QGridLayout(group);
    top_button = new QRadioButton;
    bottom_button = new QRadioButton;
    left_button = new QRadioButton;
    right_button = new QRadioButton;
    orientation_picture = new QLabel;
    // Stretching spacers in columns 0 and 4 span all three rows and keep the cross of buttons and
    // picture in the middle of the group.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0, 3, 1);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4, 3, 1);
    auto* top_row = new QHBoxLayout;
    top_row->addStretch();
    top_row->addWidget(top_button);
    top_row->addStretch();
    grid->addLayout(top_row, 0, 2);
    grid->addWidget(left_button, 1, 1);
    grid->addWidget(orientation_picture, 1, 2);
    grid->addWidget(right_button, 1, 3);
    auto* bottom_row = new QHBoxLayout;
    bottom_row->addStretch(10);
    bottom_row->addWidget(bottom_button);
    bottom_row->addStretch(10);
    grid->addLayout(bottom_row, 2, 2);
    // A position that is none of the four letters leaves every button unchecked.
    // checked_orientation then returns 0 and no picture is shown until the user picks a side.
    switch (object->textposition) {
    case orientation::top: top_button->setChecked(true); break;
    case orientation::left: left_button->setChecked(true); break;
    case orientation::right: right_button->setChecked(true); break;
    case orientation::bottom: bottom_button->setChecked(true); break;
    default: break;
    }
    // The four buttons sit in different layouts but share the group box as parent, which is what
    // makes Qt treat them as exclusive. A switch from one to another emits toggled for both, and
    // the slot asks the buttons rather than its argument, so either call ends with the right
    // picture.
    for (QRadioButton* button : {top_button, bottom_button, left_button, right_button})
        connect(button, &QRadioButton::toggled, this, &win_object_prop::change_orientation);
    // The initial button was checked before the connections were made, so the first picture has to
    // be loaded by hand.
    change_orientation(true);
    return group;
}

QLineEdit* win_object_prop::new_number_edit()
{
    number_edit = new QLineEdit(QString::number(object->number));
    number_edit->setValidator(new QRegularExpressionValidator(pattern_number, number_edit));
    return number_edit;
}

// Gives the orientation letter of the checked button, or 0 when the type has no buttons or none is
// checked. The top button stands for the whole group in the null test, since orientation_group
// creates all four together.
char win_object_prop::checked_orientation() const
{
    if (top_button == nullptr)
        return 0;
    if (top_button->isChecked())
        return orientation::top;
    if (bottom_button->isChecked())
        return orientation::bottom;
    if (left_button->isChecked())
        return orientation::left;
    if (right_button->isChecked())
        return orientation::right;
    return 0;
}

// ---- slots -------------------------------------------------------------------

void win_object_prop::change_orientation(bool)
{
    // With no side checked the picture is left as it is.
    const char letter = checked_orientation();
    if (letter == 0)
        return;
    const char* kind = nullptr;
    if (object->type == object_type::pin)
        kind = "pin";
    else if (object->type == object_type::port)
        kind = "port";
    else
        return;
    // The last branch needs no test of its own: zero has been turned away above, so only right
    // remains. A pin pointing left loads ":/Resources/pin_l.png", a port pointing to the top
    // ":/Resources/port_t.png".
    const char suffix = letter == orientation::top      ? 't'
                        : letter == orientation::bottom ? 'b'
                        : letter == orientation::left   ? 'l'
                                                        : 'r';
    orientation_picture->setPixmap(QPixmap(
        QString(":/Resources/%1_%2.png").arg(QLatin1String(kind)).arg(QLatin1Char(suffix))));
}

// A filled shape has its pen width disabled, not cleared: accept still checks and stores the
// entry's value.
void win_object_prop::change_fill_polygon(int)
{
    if (pen_entry != nullptr && fill_box != nullptr)
        pen_entry->set_enabled(!fill_box->isChecked());
}

void win_object_prop::unicode_input_pressed() { open_unicode_input(this, text_edit); }

// ---- acceptance --------------------------------------------------------------

void win_object_prop::accept()
{
    const object_data* o = object;
    switch (o->type) {
    case object_type::wire:
    case object_type::polyline:
    case object_type::ellipse:
    case object_type::rectangle:
    case object_type::polygon:
        // check_valid returns true for a bad entry, so true means stop here.
        if (pen_entry->check_valid(tr("Pen width")))
            return;
        // An untouched entry hands back the width it was given, fraction
        // and all.
        penwidth =
            pen_entry->value == static_cast<int>(o->penwidth) ? o->penwidth : pen_entry->value;
        if (fill_box != nullptr) {
            width = o->width;
            height = o->height;
            fill = fill_box->isChecked() ? 1 : 0;
        }
        // Drawing objects carry no text. is_changed compares neither of these two fields for them,
        // so the reset alone is not a change.
        text.clear();
        textposition = 0;
        layerfrom = o->layerfrom;
        layerto = o->layerto;
        break;
    case object_type::text:
        // Only a truly empty text is refused; one made of blanks passes here, unlike a port name,
        // which is trimmed first.
        if (text_edit->text().isEmpty()) {
            warn_user(tr("Text can't be empty"));
            return;
        }
        text_height = font_entry->height;
        bold = font_entry->bold ? 1 : 0;
        italic = font_entry->italic ? 1 : 0;
        text = text_edit->text();
        // The dialog offers no control for the position of a text, so the object's own is kept.
        textposition = o->textposition;
        layerfrom = o->layerfrom;
        layerto = o->layerto;
        textmirror = mirror_box != nullptr ? (mirror_box->isChecked() ? 1 : 0) : o->textmirror;
        break;
    case object_type::pin: {
        if (number_edit->text().isEmpty()) {
            warn_user(tr("Number can't be empty"));
            return;
        }
        const int typed = number_edit->text().toInt();
        const object_data* found =
            current_view != nullptr ? current_view->find_pin_by_number(typed) : nullptr;
        // The search can find the edited pin itself, which is no duplicate: accepting pin 3 with
        // its number still 3 must succeed, while typing the 4 of another pin is refused. Without a
        // current view there is nothing to search.
        if (found != nullptr && found != o) {
            warn_user(tr("Duplicated Number. Change it."));
            return;
        }
        number = typed;
        // The name of a pin may be empty, in contrast to its number.
        text = name_edit->text();
        textposition = checked_orientation();
        // Pins have a fixed text style that the dialog does not offer. is_changed leaves these
        // fields out, so a pin stored with another height is not reported as changed for that
        // reason.
        text_height = 8;
        bold = italic = 0;
        shape = static_cast<quint8>(pin_shape_box->currentIndex());
        textmirror = 0;
        layerfrom = o->layerfrom;
        layerto = o->layerto;
        break;
    }
    case object_type::pad: {
        // Numbers have to be present and unique only while a footprint file is edited. In other
        // files no such test is made, and an empty number becomes 0 through toInt.
        if (file_type == file_format::footprint_file) {
            if (number_edit->text().isEmpty()) {
                warn_user(tr("Number can't be empty"));
                return;
            }
            const object_data* found =
                current_view != nullptr
                    ? current_view->find_pad_by_number(number_edit->text().toInt())
                    : nullptr;
            if (found != nullptr && found != o) {
                warn_user(tr("Duplicated Number. Change it."));
                return;
            }
        }
        number = number_edit->text().toInt();
        // The entry moves its widgets' values into its own fields here, and those fields are
        // copied below once the lengths have passed. The conditions stop at the first bad length,
        // so the later ones are not checked in that round.
        pad_entry->store_values();
        if (pad_entry->width_entry->check_valid(tr("Pad width"))
            || pad_entry->height_entry->check_valid(tr("Pad height"))
            || pad_entry->drill_entry->check_valid(tr("Drill diameter")))
            return;
        shape = pad_entry->shape;
        width = pad_entry->width;
        height = pad_entry->height;
        layerfrom = pad_entry->layerfrom;
        layerto = pad_entry->layerto;
        drill = pad_entry->drill;
        break;
    }
    case object_type::via:
        via_entry->store_values();
        if (via_entry->width_entry->check_valid(tr("Via Diameter"))
            || via_entry->drill_entry->check_valid(tr("Drill")))
            return;
        // A via is round, so one diameter fills both width and height: 600 gives 600 by 600.
        // is_changed can therefore compare the width alone.
        shape = 0;
        width = height = via_entry->width;
        layerfrom = via_entry->layerfrom;
        layerto = via_entry->layerto;
        drill = via_entry->drill;
        break;
    case object_type::port:
    case object_type::power: {
        // Blanks around the name are dropped before the test, so "  " is refused and " VCC " is
        // stored as "VCC".
        const QString trimmed = name_edit->text().trimmed();
        if (trimmed.isEmpty()) {
            warn_user(tr("Text can't be empty"));
            return;
        }
        text = trimmed;
        text_height = 8;
        bold = italic = textmirror = 0;
        if (o->type == object_type::port) {
            textposition = checked_orientation();
            // A port has no fill control, and is_changed does not compare this field for it.
            fill = 0;
            shape = static_cast<quint8>(port_shape_box->currentIndex());
        } else {
            // Power ports have no orientation buttons, so their position is always left.
            textposition = orientation::left;
            shape = static_cast<quint8>(power_shape_box->currentIndex());
            fill = show_name_box->isChecked() ? 1 : 0;
        }
        layerfrom = o->layerfrom;
        layerto = o->layerto;
        break;
    }
    default: break;
    }
    QDialog::accept();
}

// Meant to be called after accept has filled the results. Each case compares what its type can
// edit, leaving out most of the fields that accept merely sets to a fixed value, so that such a
// reset does not look like an edit.
bool win_object_prop::is_changed()
{
    const object_data* o = object;
    switch (o->type) {
    case object_type::wire:
    case object_type::polyline: return penwidth != o->penwidth;
    case object_type::ellipse:
    case object_type::rectangle:
    case object_type::polygon:
        return penwidth != o->penwidth || width != o->width || height != o->height
               || fill != o->fill;
    case object_type::text:
        // The mirror flag counts only outside a schematic, the same condition under which its box
        // is built.
        return text_height != o->text_height || bold != o->bold || italic != o->italic
               || text != o->text || textposition != o->textposition
               || (!current_view_is_schematic() && textmirror != o->textmirror);
    case object_type::pin:
        return number != o->number || text != o->text || textposition != o->textposition
               || shape != o->shape;
    case object_type::pad:
        return number != o->number || shape != o->shape || width != o->width || height != o->height
               || layerfrom != o->layerfrom || layerto != o->layerto || drill != o->drill;
    case object_type::via:
        return width != o->width || layerfrom != o->layerfrom || layerto != o->layerto
               || drill != o->drill;
    case object_type::port:
        return text != o->text || textposition != o->textposition || shape != o->shape;
    case object_type::power:
        return text != o->text || textposition != o->textposition || shape != o->shape
               || fill != o->fill;
    default: return false;
    }
}
