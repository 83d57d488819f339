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
#include "mainwindow/documents.h"
#include "mainwindow/file_dialogs.h"
#include "mainwindow/program.h"
#include "mainwindow/prompt.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/settings.h"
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
    return file_type == 2 || file_type == 3;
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

} // namespace

// ---- new files

void win_main::file_new_prj()
{
    if (!maybe_save())
        return;
    close_all_documents();
    current_file_name = tr("New Project") + ".tnx";
    current_file_path = "";
    untitled = true;
    save_action->setEnabled(false);
    setWindowTitle(current_file_name + "[*] - Tarnix");
    change_file_type(1);
    for (doc_kind kind : {doc_kinds::schematic, doc_kinds::board, doc_kinds::text}) {
        add_document(kind, default_document_name(kind));
        if (kind != doc_kinds::text) {
            settings_load();
            settings_to_style();
        }
    }
    change_document(0);
    ratsnest_lines.clear();
    idstamp_counter = 0;
    document_tabs->setUpdatesEnabled(true);
}

void win_main::file_new_ssf()
{
    if (!maybe_save())
        return;
    close_all_documents();
    current_file_name = tr("New SCH Symbol") + ".ssf";
    current_file_path = "";
    untitled = true;
    save_action->setEnabled(false);
    setWindowTitle(current_file_name + "[*] - Tarnix");
    change_file_type(2);
    add_document(doc_kinds::schematic, tr("Schematic Symbol"));
    settings_load();
    settings_to_style();
    change_document(0);
    place_library_text(6, QPoint(0, 0), 0);
    place_library_text(7, QPoint(0, 10000), 0);
    if (current_view != nullptr)
        current_view->setUpdatesEnabled(true);
}

void win_main::file_new_pff()
{
    if (!maybe_save())
        return;
    close_all_documents();
    current_file_name = tr("New PCB Footprint") + ".pff";
    current_file_path = "";
    untitled = true;
    save_action->setEnabled(false);
    setWindowTitle(current_file_name + "[*] - Tarnix");
    change_file_type(3);
    add_document(doc_kinds::board, tr("PCB Footprint"));
    settings_load();
    settings_to_style();
    change_document(0);
    place_library_text(6, QPoint(0, 0), 5);
    if (current_view != nullptr)
        current_view->setUpdatesEnabled(true);
}

// ---- opening

void win_main::file_open_prj()
{
    if (!maybe_save())
        return;
    const QString path = open_project_dialog(this);
    if (!path.isEmpty())
        open_file(path);
}

void win_main::file_open_ssf()
{
    if (!maybe_save())
        return;
    const QString path = open_symbol_dialog(this);
    if (!path.isEmpty())
        open_file(path);
}

void win_main::file_open_pff()
{
    if (!maybe_save())
        return;
    const QString path = open_footprint_dialog(this);
    if (!path.isEmpty())
        open_file(path);
}

void win_main::file_recent_1()
{
    if (maybe_save())
        open_file(recent_files[0]);
}

void win_main::file_recent_2()
{
    if (maybe_save())
        open_file(recent_files[1]);
}

void win_main::file_recent_3()
{
    if (maybe_save())
        open_file(recent_files[2]);
}

void win_main::file_recent_4()
{
    if (maybe_save())
        open_file(recent_files[3]);
}

bool win_main::open_file(const QString& path)
{
    close_all_documents();
    {
        xml_sax_handler reader;
        if (!reader.parse_file(path, 0))
            return false;
    }
    remove_all_orphan_nodes();
    current_file_path = path;
    current_file_name = QFileInfo(path).fileName();
    setWindowTitle(current_file_name + "[*] - Tarnix");
    untitled = false;
    save_action->setEnabled(true);
    update_recent_files(current_file_path);
    if (file_type == 1) {
        document_tabs->setUpdatesEnabled(true);
        idstamp_counter = 0;
        for (myGraphicsView* view : std::as_const(graphic_views)) {
            for (const component_data* component : std::as_const(view->components))
                idstamp_counter = qMax(idstamp_counter, component->idstamp);
        }
        if (board_view != nullptr) {
            link_components();
            renumber_board_nets();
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
    current_file_path = path;
    current_file_name = QFileInfo(path).fileName();
    untitled = false;
    save_action->setEnabled(true);
    setWindowTitle(current_file_name + "[*] - Tarnix");
    update_recent_files(current_file_path);
    documents_changed = false;
    if (file_type == 1) {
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
    if (untitled)
        return;
    end_running_operation();
    if (library_file() && !check_anchor_point())
        return;
    save_file(current_file_path);
}

void win_main::file_save_as()
{
    end_running_operation();
    if (library_file() && !check_anchor_point())
        return;
    QString path;
    if (file_type == 2)
        path = save_symbol_dialog(this, current_file_path);
    else if (file_type == 3)
        path = save_footprint_dialog(this, current_file_path);
    else
        path = save_project_dialog(this, current_file_path);
    if (!path.isEmpty())
        save_file(path);
}

// Goes on only when nothing would be lost: the file is unmodified, the user
// drops the changes, or the file was actually written.  A refused anchor
// question, a failed write or a cancelled dialog all keep the work.
bool win_main::maybe_save()
{
    if (file_type != 0)
        end_running_operation();
    if (!isWindowModified())
        return true;
    const QString text = file_type == 1
        ? tr("The project %1 has been modified. Do you want to save it now?")
        : tr("The symbol %1 has been modified. Do you want to save it now?");
    // Esc is "&Cancel": closing the box must never throw the changes away.
    const int answer = prompt::message_box(this, QMessageBox::Warning, "Tarnix", text.arg(current_file_name),
                                           {tr("&Yes"), tr("&No"), tr("&Cancel")}, 0, 2);
    if (answer == 1)
        return true;
    if (answer != 0)
        return false;
    if (untitled) {
        end_running_operation();
        QString path;
        if (file_type == 2)
            path = save_symbol_dialog(this, current_file_path);
        else if (file_type == 3)
            path = save_footprint_dialog(this, current_file_path);
        else
            path = save_project_dialog(this, prj_directory);
        return !path.isEmpty() && save_file(path);
    }
    end_running_operation();
    if (library_file() && !check_anchor_point())
        return false;
    return save_file(current_file_path);
}

bool win_main::check_anchor_point()
{
    QRect box;  // null
    if (current_scene != nullptr) {
        for (const object_data* object : std::as_const(current_scene->objects)) {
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
        recent_files[i] = i < list.size() ? QDir::toNativeSeparators(QFileInfo(list[i]).filePath()) : QString();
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
    if (file_type == 1) {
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
        printer.setOutputFileName(path);
        current_text_edit->document()->print(&printer);
        return;
    }
    end_running_operation();
    win_print dialog(this, modal_dialog_flags, true);
    prompt::exec_dialog(&dialog);
}
