// The file commands: new, open, recent, close, save, save as, print, the
// save question before anything drops unsaved changes, the recent-file list
// and the modified marks.
#include "mainwindow/win_main.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QStringList>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "dialogs/dialog_flags.h"
#include "fileio/reader.h"
#include "fileio/writer.h"
#include "model/documents.h"
#include "mainwindow/file_dialogs.h"
#include "model/program.h"
#include "model/prompt.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"
#include "model/settings.h"
#include "outputs/print_page.h"
#include "outputs/win_print.h"

QString current_file_path;
QString current_file_name;

namespace {

void end_running_operation()
{
    if (current_view != nullptr)
        current_view->abort_operation();
}

bool library_file()
{
    return file_type == file_types::symbol || file_type == file_types::footprint;
}

// A free ident or value text of a new library file.
void place_library_text(quint8 type, const QPoint& at, quint8 layer)
{
    auto* text = new object_data(type);
    text->point1 = at;
    text->layerfrom = layer;
    text->layerto = layer;
    text->text_height = 8;
    text->bold = 0;
    text->italic = 0;
    text->textposition = 'R';
    update_object_geometry(text);
    current_scene->insert_object_by_layer(text);
}

void clear_text_history(QTextEdit* editor)
{
    editor->document()->setUndoRedoEnabled(false);
    editor->document()->setUndoRedoEnabled(true);
}

void show_file_name(win_main& window) { window.setWindowTitle(current_file_name + "[*] - Tarnix"); }

// Asks to save the open file, then closes it and starts an untitled file of
// that type (1 project, 2 symbol file, 3 footprint file) and file name, yet
// without documents.  False when the user keeps the open file.
bool start_untitled_file(win_main& window, const QString& file_name, int type)
{
    if (!window.maybe_save())
        return false;
    window.close_all_documents();
    current_file_name = file_name;
    current_file_path = "";
    window.untitled = true;
    window.save_action->setEnabled(false);
    show_file_name(window);
    window.change_file_type(type);
    return true;
}

// Adds a document to a new file; a drawing document takes the stored
// settings.
void add_new_document(win_main& window, doc_kind kind, const QString& name)
{
    window.add_document(kind, name);
    if (kind != doc_kinds::text) {
        settings_load();
        settings_to_style();
    }
}

// A new symbol file (type 2: a sheet with the ident and value texts) or
// footprint file (type 3: a board with the ident on the top silk), after the
// save question.
void start_library_file(win_main& window, const QString& file_name, int type, doc_kind kind,
                        const QString& document_name)
{
    if (!start_untitled_file(window, file_name, type))
        return;
    add_new_document(window, kind, document_name);
    window.change_document(0);
    if (type == file_types::symbol) {
        place_library_text(object_type::ident, QPoint(0, 0), layer_rows::normal);
        place_library_text(object_type::value, QPoint(0, 10000), layer_rows::normal);
    } else {
        place_library_text(object_type::ident, QPoint(0, 0), layer_rows::silk_top);
    }
    if (current_view != nullptr)
        current_view->setUpdatesEnabled(true);
}

// Asks to save the open file, then opens the file the dialog chooses
// (nothing when it is cancelled).
void open_chosen_file(win_main& window, QString (*choose)(QWidget*))
{
    if (!window.maybe_save())
        return;
    const QString path = choose(&window);
    if (!path.isEmpty())
        window.open_file(path);
}

// Asks to save the open file, then opens the recent file of that index.  The
// entry is read after the question: saving puts the saved file first.
void open_recent_file(win_main& window, int index)
{
    if (window.maybe_save())
        window.open_file(recent_files[index]);
}

// The open file has been read from or written to path: it is named after it
// and listed first among the recent files.
void take_file_path(win_main& window, const QString& path)
{
    current_file_path = path;
    current_file_name = QFileInfo(path).fileName();
    window.untitled = false;
    window.save_action->setEnabled(true);
    show_file_name(window);
    window.update_recent_files(current_file_path);
}

// Ends a running operation and, in a symbol or footprint file, asks about an
// anchor point outside the drawing.  False when that question was not
// answered "Yes".
bool ready_to_save(win_main& window)
{
    end_running_operation();
    return !library_file() || window.check_anchor_point();
}

// The save dialog of the open file's type; the project dialog proposes
// project_proposed.  Empty when it was cancelled.
QString ask_save_path(win_main& window, const QString& project_proposed)
{
    if (file_type == file_types::symbol)
        return save_symbol_dialog(&window, current_file_path);
    if (file_type == file_types::footprint)
        return save_footprint_dialog(&window, current_file_path);
    return save_project_dialog(&window, project_proposed);
}

}  // namespace

// ---- new files

void win_main::file_new_prj()
{
    if (!start_untitled_file(*this, tr("New Project") + ".tnx", 1))
        return;
    for (doc_kind kind : {doc_kinds::schematic, doc_kinds::board, doc_kinds::text})
        add_new_document(*this, kind, default_document_name(kind));
    change_document(0);
    ratsnest_lines.clear();
    idstamp_counter = 0;
    document_tabs->setUpdatesEnabled(true);
}

void win_main::file_new_ssf()
{
    start_library_file(*this, tr("New SCH Symbol") + ".ssf", 2, doc_kinds::schematic,
                       tr("Schematic Symbol"));
}

void win_main::file_new_pff()
{
    start_library_file(*this, tr("New PCB Footprint") + ".pff", 3, doc_kinds::board,
                       tr("PCB Footprint"));
}

// ---- opening

void win_main::file_open_prj() { open_chosen_file(*this, open_project_dialog); }
void win_main::file_open_ssf() { open_chosen_file(*this, open_symbol_dialog); }
void win_main::file_open_pff() { open_chosen_file(*this, open_footprint_dialog); }

void win_main::file_recent_1() { open_recent_file(*this, 0); }
void win_main::file_recent_2() { open_recent_file(*this, 1); }
void win_main::file_recent_3() { open_recent_file(*this, 2); }
void win_main::file_recent_4() { open_recent_file(*this, 3); }

bool win_main::open_file(const QString& path)
{
    close_all_documents();
    {
        xml_sax_handler reader;
        if (!reader.parse_file(path, 0))
            return false;
    }
    // A file just read has no undo history and no operation in progress, so
    // nothing else can hold the nodes its records left without a wire.
    qDeleteAll(remove_all_orphan_nodes());
    take_file_path(*this, path);
    if (file_type == file_types::project) {
        document_tabs->setUpdatesEnabled(true);
        idstamp_counter = 0;
        for (myGraphicsView* view : std::as_const(graphic_views)) {
            for (const component_data* component : std::as_const(view->components))
                idstamp_counter = qMax(idstamp_counter, component->idstamp);
        }
        if (board_view != nullptr) {
            link_components();
            renumber_read_board_nets();
        }
    } else {
        ratsnest_lines.clear();
        if (current_view != nullptr)
            current_view->setUpdatesEnabled(true);
    }
    return true;
}

// ---- saving

bool win_main::save_file(const QString& path)
{
    remove_all_orphan_nodes();
    {
        xml_writer writer;
        if (!writer.write_file(path, file_type, program_version))
            return false;
    }
    take_file_path(*this, path);
    documents_changed = false;
    if (file_type == file_types::project) {
        for (int i = 0; i < document_tabs->count(); ++i) {
            QWidget* widget = document_tabs->widget(i);
            const doc_kind kind = document_kind(widget);
            if (kind == doc_kinds::schematic || kind == doc_kinds::board)
                static_cast<myGraphicsView*>(widget)->undo_stack.clear();
            else if (kind == doc_kinds::text)
                clear_text_history(static_cast<QTextEdit*>(widget));
            update_tab_mark(i);
        }
    } else if (current_view != nullptr) {
        current_view->undo_stack.clear();
    }
    setWindowModified(false);
    return true;
}

void win_main::file_save()
{
    if (!untitled && ready_to_save(*this))
        save_file(current_file_path);
}

void win_main::file_save_as()
{
    if (!ready_to_save(*this))
        return;
    const QString path = ask_save_path(*this, current_file_path);
    if (!path.isEmpty())
        save_file(path);
}

// Goes on only when nothing would be lost: the file is unmodified, the user
// drops the changes, or the file was actually written.  A refused anchor
// question, a failed write or a cancelled dialog all keep the work.
bool win_main::maybe_save()
{
    if (file_type != file_types::none)
        end_running_operation();
    if (!isWindowModified())
        return true;
    const QString text = file_type == file_types::project
                             ? tr("The project %1 has been modified. Do you want to save it now?")
                             : tr("The symbol %1 has been modified. Do you want to save it now?");
    // Esc is "&Cancel": closing the box must never throw the changes away.
    const int answer =
        prompt::message_box(this, QMessageBox::Warning, "Tarnix", text.arg(current_file_name),
                            {tr("&Yes"), tr("&No"), tr("&Cancel")}, 0, 2);
    if (answer == 1)
        return true;
    if (answer != 0)
        return false;
    if (untitled) {
        end_running_operation();
        const QString path = ask_save_path(*this, prj_directory);
        return !path.isEmpty() && save_file(path);
    }
    return ready_to_save(*this) && save_file(current_file_path);
}

bool win_main::check_anchor_point()
{
    QRect box;  // null
    if (current_scene != nullptr) {
        for (const object_data* object : std::as_const(current_scene->objects())) {
            const QRect r = object_rect(object);
            if (r.isNull())
                continue;
            box = box.isNull() ? r : box.united(r);
        }
    }
    if (box.isNull() || box.contains(QPoint(0, 0)))
        return true;
    const int answer = prompt::message_box(
        this, QMessageBox::Warning, "Tarnix",
        "Anchor point is outside of the bounding rectangle including all objects. Proceed anyway?",
        {tr("&Yes"), tr("&No"), tr("&Cancel")}, 0, 1);
    return answer == 0;
}

void win_main::file_close()
{
    if (maybe_save())
        close_all_documents();
}

void win_main::closeEvent(QCloseEvent* event)
{
    if (maybe_save())
        event->accept();
    else
        event->ignore();
}

// ---- recent files

void win_main::update_recent_files(const QString& path)
{
    QStringList list{path};
    for (const QString& entry : recent_files) {
        if (entry.isEmpty())
            continue;
        const QFileInfo info(entry);
        if (!info.exists())
            continue;
        bool listed = false;
        for (const QString& member : std::as_const(list))
            listed = listed || QFileInfo(member) == info;
        if (!listed)
            list.append(entry);
    }
    for (int i = 0; i < 4; ++i) {
        recent_files[i] =
            i < list.size() ? QDir::toNativeSeparators(QFileInfo(list[i]).filePath()) : QString();
        if (settings_store != nullptr)
            settings_store->setValue(QString("recent_file_%1").arg(i + 1), recent_files[i]);
    }
    update_recent_actions();
}

// ---- undo state and the modified marks

void win_main::edit_can_undo_changed(bool can_undo)
{
    const doc_kind kind = current_document_kind();
    if (kind == doc_kinds::none)
        return;
    if (kind == doc_kinds::text) {
        if (current_text_edit != nullptr)
            undo_action->setEnabled(current_text_edit->document()->isUndoAvailable());
    } else if (current_view != nullptr) {
        undo_action->setEnabled(can_undo);
        undo_action->setText(tr("Undo") + " " + current_view->undo_stack.undoText());
    }
    if (file_type == file_types::project) {
        // The tab's "*" and the window mark follow the documents' undo state.
        update_tab_mark(document_tabs->currentIndex());
    } else {
        setWindowModified(can_undo || documents_changed);
    }
}

void win_main::edit_can_redo_changed(bool can_redo)
{
    Q_UNUSED(can_redo);
    const doc_kind kind = current_document_kind();
    if (kind == doc_kinds::text) {
        if (current_text_edit != nullptr)
            redo_action->setEnabled(current_text_edit->document()->isRedoAvailable());
    } else if (kind != doc_kinds::none && current_view != nullptr) {
        redo_action->setEnabled(current_view->undo_stack.canRedo());
        redo_action->setText(tr("Redo") + " " + current_view->undo_stack.redoText());
    }
}

// ---- printing

void win_main::file_print()
{
    if (current_document_kind() == doc_kinds::text && current_text_edit != nullptr) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        QPrintDialog dialog(&printer, this);
        if (prompt::exec_dialog(&dialog) == QDialog::Accepted)
            current_text_edit->document()->print(&printer);
        return;
    }
    end_running_operation();
    win_print dialog(this, modal_dialog_flags, false);
    prompt::exec_dialog(&dialog);
}

void win_main::file_print_to_pdf()
{
    if (current_document_kind() == doc_kinds::text && current_text_edit != nullptr) {
        const QString path = save_pdf_dialog(this, "");
        if (path.isEmpty())
            return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        QTextDocument* document = current_text_edit->document();
        const bool written = print_page::write_pdf(&printer, path, [document](QPrinter* target) {
            document->print(target);
            return target->printerState() != QPrinter::Error
                   && target->printerState() != QPrinter::Aborted;
        });
        if (!written)
            prompt::message_box(this, QMessageBox::Warning, tr("Error"), tr("Print error."));
        return;
    }
    end_running_operation();
    win_print dialog(this, modal_dialog_flags, true);
    prompt::exec_dialog(&dialog);
}
