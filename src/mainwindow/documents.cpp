// The documents of the open file: creating, switching, removing and closing
// them, and the window state that follows the file type.
//
// The tab widget calls change_document synchronously whenever its current
// tab changes, also from inside add_document, remove_document and
// close_all_documents.  Those functions therefore take a document out of its
// tab before they delete it and clear the current pointers that name it, so
// a nested change_document only ever meets live documents.
#include "mainwindow/documents.h"

#include "canvas/Zoom.h"
#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/win_style.h"
#include "mainwindow/prompt.h"
#include "mainwindow/win_main.h"
#include "model/settings.h"

#include <QFont>
#include <QIcon>
#include <QSize>
#include <QTabWidget>
#include <QTextEdit>

myGraphicsView* current_view = nullptr;
myGraphicsScene* current_scene = nullptr;
QTextEdit* current_text_edit = nullptr;
int file_type = 0;

myGraphicsView* board_view = nullptr;
QList<myGraphicsView*> sheet_views;
QList<myGraphicsView*> graphic_views;
QList<QTextEdit*> text_documents;

win_style* style_dialog = nullptr;
QDialog* find_text_dialog = nullptr;

bool current_view_is_schematic()
{
    return current_view != nullptr && current_view->is_schematic != 0;
}

void apply_wire_width()
{
    apply_wire_width(sheet_views);
}

doc_kind win_main::document_kind(QWidget* widget)
{
    if (widget == nullptr)
        return doc_kinds::none;
    for (myGraphicsView* view : std::as_const(sheet_views)) {
        if (view == widget)
            return doc_kinds::schematic;
    }
    if (board_view != nullptr && board_view == widget)
        return doc_kinds::board;
    for (QTextEdit* editor : std::as_const(text_documents)) {
        if (editor == widget)
            return doc_kinds::text;
    }
    return doc_kinds::none;
}

doc_kind win_main::current_document_kind()
{
    switch (file_type) {
    case 1:
        if (document_tabs == nullptr)
            return doc_kinds::none;
        return document_kind(document_tabs->currentWidget());
    case 2:
        return doc_kinds::schematic;
    case 3:
        return doc_kinds::board;
    default:
        return doc_kinds::none;
    }
}

void win_main::add_document(doc_kind kind, const QString& name)
{
    if (file_type == 1) {
        if (document_tabs == nullptr) {
            document_tabs = new QTabWidget(this);
            document_tabs->setIconSize(QSize(24, 22));
            connect(document_tabs, &QTabWidget::currentChanged, this, &win_main::change_document);
            // The caller switches updates on again once the file is complete.
            document_tabs->setUpdatesEnabled(false);
            setCentralWidget(document_tabs);
        }
        if (kind == doc_kinds::schematic || kind == doc_kinds::board) {
            const bool schematic = kind == doc_kinds::schematic;
            last_tool[schematic ? 0 : 1] = tool_code::select;
            current_scene = new myGraphicsScene();
            myGraphicsView* view = new myGraphicsView(name, schematic, current_scene, this);
            current_view = view;
            // The first tab becomes current at once; change_document then
            // finds the view in no list yet and leaves the pointers alone.
            document_tabs->addTab(view,
                                  QIcon(schematic ? ":/Resources/schematic.png"
                                                  : ":/Resources/board.png"),
                                  name);
            document_tabs->show();
            if (schematic)
                sheet_views.append(view);
            else
                board_view = view;
            graphic_views.append(view);
            document_tabs->setCurrentIndex(document_tabs->count() - 1);
            view->initial_zoom();
        } else if (kind == doc_kinds::text) {
            QTextEdit* editor = new QTextEdit(this);
            current_text_edit = editor;
            const QFont font("Arial", 12, QFont::Normal, false);
            editor->setFont(font);
            editor->setCurrentFont(font);
            // The context menu goes to the window's text popup once it exists.
            editor->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(editor, &QTextEdit::undoAvailable, this, &win_main::edit_can_undo_changed);
            connect(editor, &QTextEdit::redoAvailable, this, &win_main::edit_can_redo_changed);
            editor->setObjectName(name);
            document_tabs->addTab(editor, QIcon(":/Resources/script.png"), name);
            document_tabs->show();
            text_documents.append(editor);
            document_tabs->setCurrentIndex(document_tabs->count() - 1);
        }
        return;
    }

    if (file_type != 2 && file_type != 3)
        return;
    if (kind != doc_kinds::schematic && kind != doc_kinds::board)
        return;
    const bool schematic = kind == doc_kinds::schematic;
    last_tool[schematic ? 0 : 1] = tool_code::select;
    current_scene = new myGraphicsScene();
    myGraphicsView* view = new myGraphicsView(name, schematic, current_scene, this);
    current_view = view;
    if (schematic)
        sheet_views.append(view);
    else
        board_view = view;
    graphic_views.append(view);
    // The caller switches updates on again once the file is complete.
    view->setUpdatesEnabled(false);
    setCentralWidget(view);
    view->show();
    view->initial_zoom();
}

void win_main::change_document(int doc)
{
    net_highlight = 0;
    // A running canvas operation is ended here on current_view once the
    // mouse tools can abort one.
    delete style_dialog;
    style_dialog = nullptr;
    delete find_text_dialog;
    find_text_dialog = nullptr;

    // The steps below that touch menus, toolbars, actions and the status
    // bar wait for the window to have them; each is named where it belongs.
    // Menu bar: cleared, then File.

    QWidget* widget = nullptr;
    doc_kind kind = doc_kinds::none;
    if (file_type == 1) {
        if (document_tabs == nullptr || document_tabs->count() == 0)
            return;
        widget = document_tabs->widget(doc);
        kind = document_kind(widget);
    } else if (file_type == 2 || file_type == 3) {
        if (current_view != nullptr)
            kind = current_view->is_schematic ? doc_kinds::schematic : doc_kinds::board;
    }

    if (kind == doc_kinds::schematic || kind == doc_kinds::board) {
        // Zoom and Drawing toolbars: enabled and shown; "Ruler" enabled.
        if (file_type == 1) {
            // Making another tab current runs a nested change_document for it
            // first; it sets the same pointers.
            document_tabs->setCurrentIndex(doc);
            current_view = qobject_cast<myGraphicsView*>(widget);
            current_scene = current_view->doc_scene;
        }
        // Document-dependent actions: from is_schematic and file_type.
        project_menu_stale = true;
        current_view->selection_dirty = 1;
        // Status bar refreshed; the view's last tool restored; Undo and Redo
        // enabled from the stack.
        if (zoom_box != nullptr)
            zoom_box->show_zoom_factor();
        // Menus: Edit, then Project, Document, Output, Tools in a project,
        // Document, Tools in a library file.
        edit_can_undo_changed(current_view->undo_stack.canUndo());
        edit_can_redo_changed(current_view->undo_stack.canRedo());
    } else if (kind == doc_kinds::text) {
        // The tab is made current here too: a direct call for a tab that is
        // not current would otherwise set the window up for a text document
        // while another one is shown.
        document_tabs->setCurrentIndex(doc);
        current_text_edit = qobject_cast<QTextEdit*>(widget);
        // Zoom and Drawing toolbars: disabled and hidden; "Realtime DRC" and
        // "Insulation Check" disabled.
        project_menu_stale = true;
        // Menus: text Edit, Project, Tools; status bar refreshed; Undo and
        // Redo titled plainly and enabled from the editor.
    }

    // Menu bar: Help last; then the layer-dependent tools are updated.
}

void win_main::change_file_type(int new_file_type)
{
    file_type = new_file_type;
    if (new_file_type == 0) {
        setWindowTitle("Tarnix");
        setWindowModified(false);
        // Close, save, print, netlist and tool actions and the status-bar
        // controls disabled; menu bar File, Tools, Help (with the actions).
        document_tabs = nullptr;
        current_view = nullptr;
        current_scene = nullptr;
        current_text_edit = nullptr;
    }
    // For 1, 2 and 3 the file and drawing actions, the Document menu's title
    // and the status-bar controls follow the file kind (with the actions).
}

// Deletes a drawing document that is out of every tab and list: its scene
// first, then the view (whose destructor frees the components).
static void delete_drawing(myGraphicsView* view)
{
    delete view->doc_scene;
    delete view;
}

void win_main::close_all_documents()
{
    if (file_type == 1 && document_tabs != nullptr) {
        document_tabs->hide();
        for (int i = document_tabs->count() - 1; i >= 0; --i) {
            QWidget* widget = document_tabs->widget(i);
            const doc_kind kind = document_kind(widget);
            // Out of the tab first: the tab widget may switch and run
            // change_document now, while every document still lives.
            document_tabs->removeTab(i);
            if (kind == doc_kinds::schematic || kind == doc_kinds::board) {
                myGraphicsView* view = static_cast<myGraphicsView*>(widget);
                sheet_views.removeAll(view);
                graphic_views.removeAll(view);
                if (board_view == view)
                    board_view = nullptr;
                // The pair is current while it is deleted, and never after.
                current_view = view;
                current_scene = view->doc_scene;
                delete_drawing(view);
                current_view = nullptr;
                current_scene = nullptr;
            } else if (kind == doc_kinds::text) {
                QTextEdit* editor = static_cast<QTextEdit*>(widget);
                text_documents.removeAll(editor);
                if (current_text_edit == editor)
                    current_text_edit = nullptr;
                delete editor;
            }
        }
        QWidget* tabs = document_tabs;
        if (centralWidget() == tabs)
            takeCentralWidget();
        document_tabs = nullptr;
        delete tabs;
    } else if (file_type == 2 || file_type == 3) {
        const QList<myGraphicsView*> views = graphic_views;
        for (myGraphicsView* view : views) {
            if (centralWidget() == view)
                takeCentralWidget();
            view->hide();
            sheet_views.removeAll(view);
            graphic_views.removeAll(view);
            if (board_view == view)
                board_view = nullptr;
            current_view = view;
            current_scene = view->doc_scene;
            delete_drawing(view);
            current_view = nullptr;
            current_scene = nullptr;
        }
    }

    sheet_views.clear();
    graphic_views.clear();
    text_documents.clear();
    board_view = nullptr;
    current_text_edit = nullptr;
    current_view = nullptr;
    current_scene = nullptr;
    change_file_type(0);
}

void win_main::remove_document(int index)
{
    if (document_tabs == nullptr)
        return;
    QWidget* widget = document_tabs->widget(index);
    const doc_kind kind = document_kind(widget);
    if (kind == doc_kinds::none)
        return;

    // The tab widget makes the neighbouring tab current and runs
    // change_document for it; the removed document still lives meanwhile.
    document_tabs->removeTab(index);

    if (kind == doc_kinds::schematic || kind == doc_kinds::board) {
        myGraphicsView* view = static_cast<myGraphicsView*>(widget);
        sheet_views.removeAll(view);
        graphic_views.removeAll(view);
        if (board_view == view)
            board_view = nullptr;
        // When the new current tab is a text document, current_view still
        // names the removed view.
        if (current_view == view) {
            current_view = nullptr;
            current_scene = nullptr;
        }
        delete_drawing(view);
    } else {
        QTextEdit* editor = static_cast<QTextEdit*>(widget);
        text_documents.removeAll(editor);
        if (current_text_edit == editor)
            current_text_edit = nullptr;
        delete editor;
    }
}

bool win_main::check_document_name(const QString& name, QWidget* exempt)
{
    bool used = false;
    for (myGraphicsView* view : std::as_const(graphic_views)) {
        if (view != exempt && view->name == name)
            used = true;
    }
    for (QTextEdit* editor : std::as_const(text_documents)) {
        if (editor != exempt && editor->objectName() == name)
            used = true;
    }
    if (!used)
        return true;
    prompt::message_box(this, QMessageBox::Warning, tr("Error"),
                        tr("This name is already used in another document"));
    return false;
}

QString win_main::default_document_name(doc_kind kind)
{
    QString base;
    if (kind == doc_kinds::schematic)
        base = tr("Schematic");
    else if (kind == doc_kinds::board)
        base = tr("Board");
    else if (kind == doc_kinds::text)
        base = tr("Info");
    else
        return QString();
    if (document_tabs == nullptr)
        return base + " 1";
    for (int n = 1;; ++n) {
        const QString name = base + " " + QString::number(n);
        bool used = false;
        for (myGraphicsView* view : std::as_const(graphic_views)) {
            if (view->name == name)
                used = true;
        }
        for (QTextEdit* editor : std::as_const(text_documents)) {
            if (editor->objectName() == name)
                used = true;
        }
        if (!used)
            return name;
    }
}

void win_main::remove_all_orphan_nodes()
{
    if (file_type == 1) {
        if (document_tabs == nullptr)
            return;
        for (int i = 0; i < document_tabs->count(); ++i) {
            QWidget* widget = document_tabs->widget(i);
            const doc_kind kind = document_kind(widget);
            if (kind == doc_kinds::schematic || kind == doc_kinds::board)
                ::remove_orphan_nodes(static_cast<myGraphicsView*>(widget));
        }
    } else if (file_type == 2 || file_type == 3) {
        if (current_view != nullptr)
            ::remove_orphan_nodes(current_view);
    }
}
