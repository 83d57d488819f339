// The editor of one device of a symbol library file: the device name and its
// footprint file, a path relative to the footprint library.  The folder
// button chooses the footprint in the library browser and refuses one whose
// pads do not fit the symbol.  The caller reads device_edit and
// footprint_edit after an accepted exec(); the dialog changes no document.
#pragma once

#include <QDialog>

class QLineEdit;
class QWidget;
struct component_data;

// Lets the user choose a footprint for the symbol in the library browser
// (footprint mode, `current` preselected).  The footprint is read with the
// file type `load_type`; true, with `link` set to the chosen path relative to
// the footprint library, when its pads fit the symbol.  False when the
// browser was cancelled, when the file could not be read (the reader said
// why), or, after a warning, when it holds no footprint that fits.
bool choose_footprint(QWidget* parent, const QString& current, int load_type,
                      const component_data* symbol, QString& link);

// A footprint path as typed: cleaned ("a/./b/../c.pff" becomes "a/c.pff").
// False, after a warning, when it leads outside the footprint library; an
// empty path is taken.
bool clean_footprint_path(const QString& typed, QString& cleaned);

class win_devices_edit : public QDialog {
    Q_OBJECT
public:
    // A row below 0 is a new entry: both fields start empty.
    win_devices_edit(QWidget* parent, Qt::WindowFlags flags, int row, const QString& device,
                     const QString& footprint);

    QLineEdit* device_edit = nullptr;
    QLineEdit* footprint_edit = nullptr;
    // The symbol the chosen footprint must fit, as the properties dialog
    // shows it (none: the view's edited component).
    const component_data* symbol = nullptr;

public slots:
    void change_footprint();
    void accept() override;
};
