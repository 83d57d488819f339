// "Update Netlist": the board follows the schematic in one undo step.
// Footprints whose schematic component is gone or names another footprint
// file are removed with their pad tracks, designators and values are taken
// over, missing footprints are read from the footprint library and lined up
// beside the board, the pads take the nets of the schematic netlist, free
// copper joining two nets is removed, and the report lists all of it.
#include "connectivity/netlist.h"
#include "connectivity/placement.h"
#include "connectivity/win_report.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_flags.h"
#include "fileio/library_preview.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/commands/commands_property.h"
#include "model/commands/commands_structural.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"
#include "model/settings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUndoCommand>

namespace {

// Keeps the texts of the message boxes shown while it lives; the boxes are
// still shown (or answered by whoever answered them before).
class message_recorder {
public:
    message_recorder()
    {
        previous = prompt::set_responder([this](const prompt::message& m) {
            texts.append(m.text);
            // Hand the box on to what was there before, real box included.
            prompt::responder self = prompt::set_responder(previous);
            const int answer = prompt::message_box(main_window, m);
            prompt::set_responder(self);
            return answer;
        });
    }
    ~message_recorder() { prompt::set_responder(previous); }
    message_recorder(const message_recorder&) = delete;
    message_recorder& operator=(const message_recorder&) = delete;

    QStringList texts;

private:
    prompt::responder previous;
};

// Whether a footprint link stays inside the footprint library: relative,
// without a ".." part, and (once the file exists) its canonical path under
// the library's canonical path.
bool link_is_relative_inside(const QString& link)
{
    if (QDir::isAbsolutePath(link) || link.startsWith(QLatin1Char('/'))
        || link.startsWith(QLatin1Char('\\')))
        return false;
    const QStringList parts =
        QString(link).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

// library: the canonical path of the footprint library.
bool path_inside_library(const QString& path, const QString& library)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    return !library.isEmpty() && file.startsWith(library + QLatin1Char('/'));
}

// Whether a footprint path names a file and whether that file lies inside
// the library; asked of the file system once per path in a run.
struct footprint_path {
    bool exists = false;
    bool inside = false;
};

// The counterpart links a run changes, so that its undo and redo restore
// them with everything else: the pads of a footprint that has lost its link
// lose their nets at the next renumbering.  Pushed first (so that it is
// undone last) with the links as they are before the run, and told the
// links the run left once the run is done.
class change_counterparts : public QUndoCommand {
public:
    change_counterparts()
    {
        for (myGraphicsView* sheet : std::as_const(sheet_views))
            for (component_data* symbol : sheet->components)
                sheet_of.insert(symbol, sheet);
        for (myGraphicsView* sheet : std::as_const(sheet_views))
            for (component_data* symbol : sheet->components)
                links.append({held(symbol), held(symbol->counterpart), {}});
        for (component_data* footprint : board_view->components)
            links.append({held(footprint), held(footprint->counterpart), {}});
    }

    // Keeps, of every component the run met, the ones whose link changed.
    void take_links_after_run()
    {
        QSet<const component_data*> known;
        for (const link& l : std::as_const(links))
            known.insert(l.component.record);
        // The footprints the run added were linked as they came.
        for (component_data* footprint : board_view->components)
            if (!known.contains(footprint))
                links.append({held(footprint), {}, {}});
        for (link& l : links)
            l.after = held(l.component.record->counterpart);
        links.removeIf([](const link& l) { return l.before.record == l.after.record; });
        sheet_of.clear();
        done = true;
    }

    void undo() override { apply(&link::before); }
    void redo() override
    {
        // Pushed before the run: nothing to set yet.
        if (done)
            apply(&link::after);
    }

private:
    // A component and, for a symbol of a sheet, that sheet: removing a
    // sheet frees its symbols.  A footprint lives as long as the board's
    // history, a symbol deleted from its sheet as long as the program.
    struct held_component {
        component_data* record = nullptr;
        bool on_sheet = false;
        QPointer<myGraphicsView> sheet;
        component_data* live() const { return on_sheet && sheet.isNull() ? nullptr : record; }
    };
    struct link {
        held_component component;
        held_component before;
        held_component after;
    };

    held_component held(component_data* component) const
    {
        myGraphicsView* sheet = sheet_of.value(component, nullptr);
        return {component, sheet != nullptr, sheet};
    }

    void apply(held_component link::*value)
    {
        for (const link& l : std::as_const(links))
            if (component_data* component = l.component.live())
                component->counterpart = (l.*value).live();
    }

    QHash<const component_data*, myGraphicsView*> sheet_of;
    QList<link> links;
    bool done = false;
};

}  // namespace

void win_main::update_netlist_pads()
{
    myGraphicsView* board = board_view;
    if (board == nullptr)
        return;
    QUndoStack& stack = board->undo_stack;
    for (node_data* node : board->nodes()) {
        if (node->net == 0)
            continue;
        if (node->terminal != nullptr && node->terminal->type == object_type::pad)
            stack.push(new change_pad_net_id(0, node));
        set_node_net(node, 0);
    }
    for (const netlist_entry& entry : std::as_const(netlist)) {
        if (entry.pad != nullptr && entry.pad->node1 != nullptr)
            stack.push(new change_pad_net_id(entry.net, entry.pad->node1));
    }
}

void win_main::documents_update_netlist()
{
    myGraphicsView* board = current_view;
    if (board == nullptr || board != board_view || current_scene != board->doc_scene)
        return;

    win_report report(this, modal_dialog_flags);
    if (operation_active)
        board->abort_operation();

    QUndoStack& stack = board->undo_stack;
    stack.beginMacro(update_netlist_action != nullptr ? update_netlist_action->text()
                                                      : tr("Update Netlist"));
    board->setUpdatesEnabled(false);
    board->clear_selection();
    board->set_moving_flags('R');

    auto* links = new change_counterparts;
    stack.push(links);

    // Footprints whose schematic component is gone or names another file.
    link_components();
    QSet<component_data*> removed;
    for (component_data* footprint : board->components) {
        if (footprint->idstamp <= 0)
            continue;
        component_data* symbol = footprint->counterpart;
        if (symbol == nullptr || symbol->footprintlink != footprint->footprintlink) {
            set_component_selected(footprint, true);
            removed.insert(footprint);
        }
    }
    // Every schematic component linked to a footprint that goes gets a new
    // one, also the further components that share its stamp.
    if (!removed.isEmpty()) {
        for (myGraphicsView* sheet : std::as_const(sheet_views))
            for (component_data* symbol : sheet->components)
                if (removed.contains(symbol->counterpart))
                    symbol->counterpart = nullptr;
    }

    if (!board->selected_components.isEmpty()) {
        for (const component_data* footprint : std::as_const(board->selected_components))
            report.add_message(tr("Removed %1.").arg(footprint->name), 'W');
        board->collect_moving_nodes();
        remove_pad_tracks();
        stack.push(new delete_selection);
    }

    // Designators and values follow the schematic.
    for (component_data* footprint : board->components) {
        const component_data* symbol = footprint->counterpart;
        if (footprint->idstamp <= 0 || symbol == nullptr)
            continue;
        if (footprint->name != symbol->name || footprint->value != symbol->value)
            stack.push(
                new change_component_ident_and_value(footprint, symbol->name, symbol->value));
    }

    // Where the added footprints start: the top left corner of the board as
    // it stands now.
    QRect extent = null_box();
    for (const object_data* object : board->doc_scene->objects())
        extent = box_union(extent, object_rect(object));
    const QPoint origin =
        box_is_null(extent) ? QPoint(0, 0) : board->nearest_grid_point(extent.left(), extent.top());

    // Missing footprints.
    QList<component_data*> added;
    // Parts share footprint files: each is read once in this run.
    library_load_cache footprint_files(preview_loader);
    const QString library = QDir(pff_directory).canonicalPath();
    QHash<QString, footprint_path> paths;
    myGraphicsView* preview =
        preview_loader != nullptr ? preview_loader->library_preview_view : nullptr;
    for (myGraphicsView* sheet : std::as_const(sheet_views)) {
        for (component_data* symbol : sheet->components) {
            if (symbol->counterpart != nullptr)
                continue;
            const QString& link = symbol->footprintlink;
            if (link.isEmpty()) {
                report.add_message(tr("Component %1 has no footprint.").arg(symbol->name), 'W');
                continue;
            }
            const QString path = pff_directory + QLatin1Char('/') + link;
            if (!link_is_relative_inside(link)) {
                report.add_message(tr("Footprint link of component %1 leaves the footprint "
                                      "library: %2.")
                                       .arg(symbol->name, link),
                                   'E');
                continue;
            }
            auto known = paths.constFind(path);
            if (known == paths.constEnd()) {
                footprint_path found;
                found.exists = QFileInfo::exists(path);
                found.inside = found.exists && path_inside_library(path, library);
                known = paths.insert(path, found);
            }
            if (!known->exists) {
                report.add_message(tr("Footprint of component %1 not found.").arg(symbol->name),
                                   'E');
                continue;
            }
            if (!known->inside) {
                report.add_message(tr("Footprint link of component %1 leaves the footprint "
                                      "library: %2.")
                                       .arg(symbol->name, link),
                                   'E');
                continue;
            }
            if (preview == nullptr)
                continue;
            bool read = false;
            QStringList reader_messages;
            {
                message_recorder recorder;
                read = footprint_files.load(path, file_type, false);
                reader_messages = recorder.texts;
            }
            if (!read) {
                report.add_message(
                    reader_messages.isEmpty()
                        ? tr("Footprint of component %1 cannot be read.").arg(symbol->name)
                        : reader_messages.join(QLatin1Char('\n')),
                    'E');
                continue;
            }
            if (preview->components.isEmpty()) {
                report.add_message(
                    tr("Footprint file of component %1 holds no footprint.").arg(symbol->name),
                    'E');
                continue;
            }
            if (!footprint_fits_symbol(symbol, preview->components.first())) {
                report.add_message(tr("Component %1 has a wrong footprint: pad numbers "
                                      "incompatible.")
                                       .arg(symbol->name),
                                   'E');
                continue;
            }
            added.append(preview->components.first());
            stack.push(new add_footprint(symbol, preview));
            report.add_message(tr("Added %1.").arg(symbol->name), 'W');
        }
    }
    // The footprints' objects go into the list in one merge, when it is
    // next read.

    connectivity::place_added_footprints(
        added, origin, extent, [board](int x, int y) { return board->nearest_grid_point(x, y); },
        document_style.PCB_grid_size);

    build_netlist();
    update_netlist_pads();
    renumber_board_nets();

    // Copper where two nets meet: free objects go, footprints are reported.
    for (object_data* object : board->doc_scene->objects()) {
        if (object->net >= 0)
            continue;
        if (object->owner != nullptr) {
            if (!object->owner->selected)
                set_component_selected(object->owner, true);
        } else {
            set_object_selected(object, true);
        }
    }
    if (!board->selected_objects.isEmpty())
        report.add_message(
            tr("DRC error. Removed %1 object(s).").arg(board->selected_objects.size()), 'W');
    const QList<component_data*> colliding = board->selected_components;
    for (const component_data* footprint : colliding)
        report.add_message(tr("DRC error. %1 collision.").arg(footprint->name), 'W');
    for (component_data* footprint : colliding)
        set_component_selected(footprint, false);
    board->collect_moving_nodes();
    remove_pad_tracks();
    stack.push(new delete_selection);

    links->take_links_after_run();

    ratsnest_all();
    board->zoom_to_all();
    board->setUpdatesEnabled(true);
    stack.endMacro();
    move_macro_open = false;

    report.show_summary();
    prompt::exec_dialog(&report);
}
