/*
 * Lets the user pick a part from a library tree, previews it, and either floats a copy of it on
 * the current view or leaves its path for the caller. The constructor chooses the library, fills
 * the tree by a recursive scan and draws the first preview. A change of the current item or of the
 * filter ends in update_library_preview(), which also decides whether the Add button is enabled.
 * accept() then takes the part from the preview loader's view rather than reading the file again,
 * so the preview has to match the current item.
 */
#include "dialogs/win_add_component.h"

#include "canvas/canvas_state.h"
#include "canvas/clipboard_lists.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "fileio/library_preview.h"
#include "fileio/read_devices.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/records.h"
#include "model/tables.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeWidget>

win_add_component::win_add_component(QWidget* parent, Qt::WindowFlags flags, bool footprint_mode_)
    : QDialog(parent, flags), footprint_mode(footprint_mode_)
{
    symbol_dir = QDir(ssf_directory);
    footprint_dir = QDir(pff_directory);
    // Symbols are offered just when the current view is a sheet; footprint mode, a board or no
    // view at all gives the footprint library.
    symbol_mode = !footprint_mode && current_view != nullptr && current_view->is_schematic;
    // This points at one of the two directory members, so they have to be set first. The paths of
    // part items are relative to it.
    library_dir = symbol_mode ? &symbol_dir : &footprint_dir;

    if (footprint_mode)
        setWindowTitle(tr("Choose a footprint"));
    else if (main_window != nullptr
             && main_window->tool_action[tool_code::place_floating] != nullptr)
        setWindowTitle(main_window->tool_action[tool_code::place_floating]->text());
    else
        setWindowTitle(tr("Insert Component"));
    setModal(true);

    auto* grid = outer_layout(new QGridLayout(this));

    QHBoxLayout* buttons = new_button_row();
    add_button = add_row_button(buttons, footprint_mode ? tr("Ok") : tr("Add"));
    QPushButton* cancel = add_row_button(buttons, tr("Cancel"));
    // With auto-default on, Enter in the filter field could press a button as well as apply the
    // filter.
    add_button->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(add_button, &QPushButton::clicked, this, &win_add_component::accept);
    connect(cancel, &QPushButton::clicked, this, &win_add_component::reject);

    auto* part_group = new QGroupBox(tr("Part"));
    auto* part_grid = new QGridLayout(part_group);
    tree = new QTreeWidget;
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    filter_box = new QCheckBox(tr("Filter components whose names contain"));
    filter_edit = new QLineEdit("*");
    filter_edit->setEnabled(false);
    auto* filter_row = new QHBoxLayout;
    filter_row->setContentsMargins(0, 0, 0, 0);
    filter_row->addWidget(filter_box);
    filter_row->addWidget(filter_edit);
    part_grid->addWidget(tree, 0, 0);
    part_grid->addLayout(filter_row, 1, 0);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        part_group->setMinimumHeight(screen->geometry().height() / 2);
    part_items.clear();
    connect(tree, &QTreeWidget::currentItemChanged, this, &win_add_component::component_changed);
    connect(filter_box, &QCheckBox::stateChanged, this,
            qOverload<int>(&win_add_component::apply_filter));
    connect(filter_edit, &QLineEdit::editingFinished, this,
            qOverload<>(&win_add_component::apply_filter));

    if (symbol_mode) {
        tree->setColumnCount(2);
        tree->setHeaderLabels({tr("Symbol"), tr("Footprint")});
        tree->setColumnWidth(0, 300);
    } else {
        tree->setColumnCount(1);
        tree->setHeaderLabels({tr("Footprint")});
    }
    tree->header()->setStretchLastSection(true);
    tree->setFixedWidth(500);

    scan_library_dir(nullptr, *library_dir);
    // Sorting moves the items without creating new ones, so the pointers in part_items stay valid.
    tree->sortItems(0, Qt::AscendingOrder);

    auto* preview_group = new QGroupBox(tr("Preview"));
    auto* preview_grid = new QGridLayout(preview_group);
    part_preview = new QLabel;
    footprint_preview = new QLabel;
    part_preview->setFixedSize(library_preview::preview_size());
    footprint_preview->setFixedSize(library_preview::preview_size());
    preview_grid->addWidget(part_preview, 0, 0);
    preview_grid->addWidget(footprint_preview, 1, 0);

    grid->addWidget(part_group, 0, 0);
    grid->addWidget(preview_group, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);

    // This comes last because it draws into both preview labels and sets the state of the Add
    // button.
    update_library_preview();
}

void win_add_component::scan_library_dir(QTreeWidgetItem* parent, const QDir& directory)
{
    // The folder is recorded before its entries are read, so a link further down that leads back
    // here is recognised. Canonical paths make a folder and a link to it compare equal.
    scanned_dirs.insert(QFileInfo(directory.absolutePath()).canonicalFilePath());
    const QFileInfoList entries =
        directory.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // A folder that was already scanned gets no branch at all, not even an empty one.
            if (scanned_dirs.contains(entry.canonicalFilePath()))
                continue;
            auto* branch =
                parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            branch->setText(0, entry.fileName());
            scan_library_dir(branch, QDir(entry.filePath()));
        } else {
            auto* part =
                parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            // Just the last suffix is dropped: "dip.8.xyz" becomes "dip.8".
            part->setText(0, entry.completeBaseName());
            // Column 2 lies beyond the tree's column count, so the path is stored with the item
            // but not displayed. A file "x" in the subfolder "ic" gets "ic/x".
            part->setText(2, library_dir->relativeFilePath(entry.filePath()));
            if (symbol_mode) {
                // The reader gets the symbol's item as well as part_items.
                // update_library_preview() relies on a device item having its symbol as its
                // parent.
                xml_sax_handler_read_devices reader;
                reader.read_devices(entry.filePath(), part, &part_items);
            }
            part_items.append(part);
        }
    }
}

bool win_add_component::is_device_item(const QTreeWidgetItem* item)
{
    // Only device items are given a column 1 text, even an empty one.
    return !item->data(1, Qt::DisplayRole).isNull();
}

void win_add_component::update_library_preview()
{
    QTreeWidgetItem* item = tree->currentItem();
    if (preview_loader == nullptr) {
        add_button->setEnabled(false);
        return;
    }
    const QString root = library_dir->path();
    // Folders have no path, and an item hidden by the filter can still be the current one; both
    // cases end in the empty preview below.
    if (item != nullptr && !item->isHidden() && !item->text(2).isEmpty()) {
        // The result for the part itself decides whether Add is enabled. The result for a device's
        // footprint is ignored, so a symbol can be added even if that footprint cannot be read.
        bool read = false;
        if (!symbol_mode) {
            read =
                preview_loader->render(root + "/" + item->text(2), part_preview, file_type, false);
        } else if (!is_device_item(item)) {
            preview_loader->render(QString(), footprint_preview, file_type, false);
            read =
                preview_loader->render(root + "/" + item->text(2), part_preview, file_type, true);
        } else {
            // The footprint goes first and the symbol last. accept() takes the component from the
            // loader's library_preview_view after this, so keep the order.
            preview_loader->render(footprint_dir.path() + "/" + item->text(2), footprint_preview,
                                   file_type, false);
            QTreeWidgetItem* symbol = item->parent();
            read = symbol != nullptr
                   && preview_loader->render(root + "/" + symbol->text(2), part_preview, file_type,
                                             true);
        }
        add_button->setEnabled(read);
        return;
    }
    preview_loader->render(QString(), part_preview, file_type, symbol_mode);
    add_button->setEnabled(false);
    if (symbol_mode)
        preview_loader->render(QString(), footprint_preview, file_type, false);
}

// An item stays out of sight while one of its parents is hidden, so the whole chain up to the top
// is revealed.
void win_add_component::show_with_ancestors(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* i = item; i != nullptr; i = i->parent())
        i->setHidden(false);
}

// Reveals the whole subtree, so a symbol whose own name matches the filter keeps its devices in
// view.
void win_add_component::show_with_descendants(QTreeWidgetItem* item)
{
    item->setHidden(false);
    for (int c = 0; c < item->childCount(); ++c)
        show_with_descendants(item->child(c));
}

void win_add_component::apply_filter(int)
{
    filter_edit->setEnabled(filter_box->isChecked());
    apply_filter();
}

void win_add_component::apply_filter()
{
    // Unchecking the box reveals the items of part_items again and leaves the filter text as it
    // was.
    if (!filter_box->isChecked()) {
        for (QTreeWidgetItem* item : part_items)
            item->setHidden(false);
    } else {
        for (QTreeWidgetItem* item : part_items)
            item->setHidden(true);
        // The wildcard has to cover the whole name, in either case of letters: "res*" keeps
        // "Resistor" but not "MyResistor", which needs "*res*".
        const QRegularExpression pattern(
            QRegularExpression::wildcardToRegularExpression(filter_edit->text()),
            QRegularExpression::CaseInsensitiveOption);
        for (QTreeWidgetItem* item : part_items) {
            if (item->isHidden() && pattern.match(item->text(0)).hasMatch()) {
                show_with_ancestors(item);
                show_with_descendants(item);
            }
        }
    }
    // The filter may have hidden the current item or revealed it again, and no item change is
    // signalled for that.
    update_library_preview();
}

void win_add_component::component_changed(QTreeWidgetItem*, QTreeWidgetItem*)
{
    update_library_preview();
}

void win_add_component::select_footprint_item(const QString& link)
{
    if (link.isEmpty())
        return;
    if (!QFileInfo(pff_directory + "/" + link).isFile()) {
        prompt::message_box(nullptr, QMessageBox::Warning, tr("Warning"),
                            tr("%1\nnot found in PCB footprints directory.").arg(link));
        return;
    }
    for (QTreeWidgetItem* item : part_items) {
        // The comparison is by text, so a link has to be spelled as the scan wrote it: "./x"
        // passes the file test above but equals no item's "x".
        if (item->text(2) == link) {
            // If this changes the current item, component_changed() runs and draws its preview.
            tree->setCurrentItem(item);
            return;
        }
    }
}

QString win_add_component::chosen_link() const
{
    QTreeWidgetItem* item = tree->currentItem();
    return item != nullptr ? item->text(2) : QString();
}

// In footprint mode, or without a view or loader, this just closes the dialog. Otherwise it floats
// the previewed part, labels it, moves it under the cursor and leaves the view in placing state
// before closing.
void win_add_component::accept()
{
    if (footprint_mode || current_view == nullptr || preview_loader == nullptr) {
        QDialog::accept();
        return;
    }
    myGraphicsView* view = current_view;
    if (main_window != nullptr)
        main_window->operation_active = true;
    // Updates stay off until the part has been moved and renumbered, so no half-finished state is
    // painted. Every path from here has to turn them on again.
    view->setUpdatesEnabled(false);
    view->clear_selection();
    view->set_moving_flags('R');
    myGraphicsView* preview = preview_loader->library_preview_view;
    preview->select_all();
    // The naming below works on float_components, so the preview has to be floated before it.
    preview->float_selection();
    QTreeWidgetItem* item = tree->currentItem();
    // A file that held no component floats nothing to name.
    if (item != nullptr && is_device_item(item) && !float_components.isEmpty()) {
        // A device item carries its own name and footprint path, which become the value and
        // footprint link of the first floating component. A plain symbol item keeps what its file
        // says.
        float_components.first()->value = item->text(0);
        float_components.first()->footprintlink = item->text(2);
    }
    // The global cursor position is converted to viewport and then to scene coordinates.
    // tracked_point keeps the unsnapped point, while the floating part goes to the snapped one.
    tracked_point = view->mapToScene(view->viewport()->mapFromGlobal(QCursor::pos())).toPoint();
    const QPoint snapped = view->snap_to_grid(tracked_point.x(), tracked_point.y());
    view->move_floating(snapped.x(), snapped.y(), true);
    view->renumber_floating();
    placement_kind = 'A';
    view->setUpdatesEnabled(true);
    QDialog::accept();
}

// Cancelling in add mode gives the view its tool back. Footprint mode leaves the tool alone,
// because it was opened just to choose a path.
void win_add_component::reject()
{
    if (!footprint_mode && current_view != nullptr)
        current_view->restore_tool();
    QDialog::reject();
}
