// The modal library browser.  In add mode it shows the symbol library (on a
// sheet, with each symbol's devices) or the footprint library (on a board) as
// a tree, previews the current part off-screen and, on "Add", hands a copy of
// it to the placing tool.  In footprint mode ("Choose a footprint") it shows
// the footprint library and the caller reads chosen_link() after "Ok".
//
// Tree items: column 0 the name, column 1 (device items only, possibly
// empty) the device's footprint name, column 2 the path: of a part file
// relative to the library folder, of a device's footprint relative to
// pff_directory.  Directory items have no path.
#pragma once

#include <QDialog>
#include <QDir>
#include <QList>
#include <QSet>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class win_add_component : public QDialog {
    Q_OBJECT
public:
    win_add_component(QWidget* parent, Qt::WindowFlags flags, bool footprint_mode);

    // Footprint mode: makes the item of the link current (nothing when no
    // item's path equals it); warns when the file does not exist.
    void select_footprint_item(const QString& link);
    // Footprint mode, after "Ok": the chosen footprint, relative to the
    // footprint library.
    QString chosen_link() const;
    // Renders the current item into the previews and enables "Add"/"Ok"
    // when the part was read.
    void update_library_preview();

    bool footprint_mode;
    bool symbol_mode;
    QTreeWidget* tree = nullptr;
    QList<QTreeWidgetItem*> part_items;
    QDir symbol_dir;
    QDir footprint_dir;
    QDir* library_dir;
    QCheckBox* filter_box = nullptr;
    QLineEdit* filter_edit = nullptr;
    QLabel* part_preview = nullptr;
    QLabel* footprint_preview = nullptr;
    QPushButton* add_button = nullptr;

public slots:
    void apply_filter(int state);
    void apply_filter();
    void component_changed(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void accept() override;
    void reject() override;

private:
    // Adds the entries of the directory below the parent item (the top of
    // the tree for none).  Folders already scanned (through a link) are
    // passed over, so a link loop cannot recurse for ever.
    void scan_library_dir(QTreeWidgetItem* parent, const QDir& directory);
    static bool is_device_item(const QTreeWidgetItem* item);
    static void show_with_ancestors(QTreeWidgetItem* item);
    static void show_with_descendants(QTreeWidgetItem* item);

    QSet<QString> scanned_dirs;
};
