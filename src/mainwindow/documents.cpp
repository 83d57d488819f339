// The documents of the open file: creating, switching, removing and closing
// them, and the window state that follows the file type.
//
// The tab widget calls change_document synchronously whenever its current
// tab changes, also from inside add_document, remove_document and
// close_all_documents.  Those functions therefore take a document out of its
// tab before they delete it and clear the current pointers that name it, so
// a nested change_document only ever meets live documents.
#include "model/documents.h"

#include "canvas/Zoom.h"
#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "dialogs/win_style.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/records.h"
#include "model/settings.h"

#include <QAction>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSize>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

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
    case 2: return doc_kinds::schematic;
    case 3: return doc_kinds::board;
    default: return doc_kinds::none;
    }
}

void win_main::add_document(doc_kind kind, const QString& name)
{
    if (file_type == file_types::project) {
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
            document_tabs->addTab(
                view, QIcon(schematic ? ":/Resources/schematic.png" : ":/Resources/board.png"),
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
            editor->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(editor, &QTextEdit::customContextMenuRequested, this, &win_main::TE_popup_menu);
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

    if (file_type != file_types::symbol && file_type != file_types::footprint)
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

// The actions and the Node Edit button that follow the kind of drawing
// document: a sheet (of a project or a symbol file) or a board (of a project
// or a footprint file).
static void set_document_actions(win_main* w, bool sheet)
{
    const bool project = file_type == file_types::project;
    w->tool_action[tool_code::pin]->setEnabled(sheet && file_type == file_types::symbol);
    w->tool_action[tool_code::port]->setEnabled(sheet && project);
    w->tool_action[tool_code::power]->setEnabled(sheet && project);
    w->tool_action[tool_code::component_edit]->setEnabled(project);
    w->tool_action[tool_code::set_origin]->setEnabled(!sheet);
    w->tool_action[tool_code::pad_via]->setEnabled(!sheet);
    w->clean_up_action->setEnabled(!sheet && project);
    w->update_netlist_action->setEnabled(!sheet && project);
    w->realtime_drc_action->setEnabled(!sheet && project);
    w->insulation_check_action->setEnabled(!sheet && project);
    w->bom_action->setEnabled(sheet);
    w->gerber_action->setEnabled(!sheet);
    w->drill_action->setEnabled(!sheet);
    w->board_and_drills_action->setEnabled(!sheet);

    // Node edit has layer modes on boards only.
    QAction* node_edit = w->tool_action[tool_code::node_edit];
    QToolButton* button =
        qobject_cast<QToolButton*>(w->drawing_toolbar->widgetForAction(node_edit));
    if (button != nullptr)
        button->setMenu(sheet ? nullptr : w->node_edit_mode_menu);
    node_edit->setIcon(QIcon(sheet || edit_node_all_layers ? ":/Resources/chart_line.png"
                                                           : ":/Resources/chart_line2.png"));
}

void win_main::change_document(int doc)
{
    // The operation running on the document being left (a wire being
    // drawn, a move) ends there first: its macro would otherwise stay open
    // on that document's undo stack.  current_view still names that
    // document here.
    if (current_view != nullptr)
        current_view->abort_operation();
    net_highlight = 0;
    delete style_dialog;
    style_dialog = nullptr;
    delete find_text_dialog;
    find_text_dialog = nullptr;

    // Adding a menu that is already in the bar moves it to the end, so a
    // nested call leaves each menu once, in the order of a single run.
    menuBar()->clear();
    menuBar()->addMenu(file_menu);

    QWidget* widget = nullptr;
    doc_kind kind = doc_kinds::none;
    if (file_type == file_types::project) {
        if (document_tabs == nullptr || document_tabs->count() == 0)
            return;
        widget = document_tabs->widget(doc);
        kind = document_kind(widget);
    } else if (file_type == file_types::symbol || file_type == file_types::footprint) {
        if (current_view != nullptr)
            kind = current_view->is_schematic ? doc_kinds::schematic : doc_kinds::board;
    }

    if (kind == doc_kinds::schematic || kind == doc_kinds::board) {
        zoom_toolbar->setEnabled(true);
        zoom_toolbar->show();
        drawing_toolbar->setEnabled(true);
        drawing_toolbar->show();
        tool_action[tool_code::ruler]->setEnabled(true);
        if (file_type == file_types::project) {
            // Making another tab current runs a nested change_document for it
            // first; it sets the same pointers.
            document_tabs->setCurrentIndex(doc);
            current_view = qobject_cast<myGraphicsView*>(widget);
            current_scene = current_view->doc_scene;
        }
        set_document_actions(this, current_view->is_schematic != 0);
        project_menu_stale = true;
        // The action states follow the current view's selection.
        current_view->selection_changed();
        sb_refresh();
        sb_grid_tooltip();
        sb_style_tooltip();
        zoom_box->show_zoom_factor();
        current_view->restore_tool();
        undo_action->setEnabled(current_view->undo_stack.canUndo());
        redo_action->setEnabled(current_view->undo_stack.canRedo());
        menuBar()->addMenu(edit_menu);
        if (file_type == file_types::project) {
            menuBar()->addMenu(project_menu);
            menuBar()->addMenu(document_menu);
            menuBar()->addMenu(output_menu);
            menuBar()->addMenu(tools_menu);
        } else {
            menuBar()->addMenu(document_menu);
            menuBar()->addMenu(tools_menu);
        }
        edit_can_undo_changed(current_view->undo_stack.canUndo());
        edit_can_redo_changed(current_view->undo_stack.canRedo());
    } else if (kind == doc_kinds::text) {
        // The tab is made current here too: a direct call for a tab that is
        // not current would otherwise set the window up for a text document
        // while another one is shown.
        document_tabs->setCurrentIndex(doc);
        current_text_edit = qobject_cast<QTextEdit*>(widget);
        // Cut, Copy and Paste of the text Edit menu go to the editor, whatever
        // the last drawing document's selection left them at.  The other
        // drawing actions stay as that document left them.
        for (QAction* action : {cut_action, copy_action, paste_action})
            action->setEnabled(true);
        zoom_toolbar->setEnabled(false);
        zoom_toolbar->hide();
        drawing_toolbar->setEnabled(false);
        drawing_toolbar->hide();
        realtime_drc_action->setEnabled(false);
        insulation_check_action->setEnabled(false);
        project_menu_stale = true;
        menuBar()->addMenu(text_edit_menu);
        menuBar()->addMenu(project_menu);
        menuBar()->addMenu(tools_menu);
        sb_refresh();
        undo_action->setText(tr("Undo"));
        undo_action->setEnabled(current_text_edit->document()->isUndoAvailable());
        redo_action->setText(tr("Redo"));
        redo_action->setEnabled(current_text_edit->document()->isRedoAvailable());
    }

    menuBar()->addMenu(help_menu);
    update_layer_tools();
}

void win_main::change_file_type(int new_file_type)
{
    file_type = new_file_type;
    if (new_file_type == file_types::none) {
        setWindowTitle("Tarnix");
        documents_changed = false;
        setWindowModified(false);
        for (QAction* action : {close_action, save_action, save_as_action, print_action,
                                print_to_pdf_action, update_netlist_action, realtime_drc_action,
                                insulation_check_action, zoom_to_all_action})
            action->setEnabled(false);
        for (QAction* tool : tool_action)
            tool->setEnabled(false);
        grid_button->setEnabled(false);
        style_button->setEnabled(false);
        unit_combo->setEnabled(false);
        zoom_box->setEnabled(false);
        menuBar()->clear();
        menuBar()->addMenu(file_menu);
        menuBar()->addMenu(tools_menu);
        menuBar()->addMenu(help_menu);
        document_tabs = nullptr;
        current_view = nullptr;
        current_scene = nullptr;
        current_text_edit = nullptr;
    }
    if (new_file_type < 1 || new_file_type > 3)
        return;
    // "&Save" waits for a change; "Insert Wire" and the other tools are left
    // to the document switch and the current layer.
    for (QAction* action :
         {close_action, save_as_action, print_action, print_to_pdf_action, zoom_to_all_action})
        action->setEnabled(true);
    for (quint8 code : {tool_code::zoom, tool_code::select, tool_code::hand, tool_code::node_edit,
                        tool_code::polyline, tool_code::circle, tool_code::rectangle,
                        tool_code::polygon, tool_code::text})
        tool_action[code]->setEnabled(true);
    const bool project = new_file_type == file_types::project;
    tool_action[tool_code::place_floating]->setEnabled(project);
    find_component_action->setEnabled(project);
    document_menu->setTitle(new_file_type == file_types::project  ? tr("&Document")
                            : new_file_type == file_types::symbol ? tr("&Symbol")
                                                                  : tr("&Footprint"));
    grid_button->setEnabled(true);
    style_button->setEnabled(true);
    unit_combo->setEnabled(true);
    zoom_box->setEnabled(true);
}

// Deletes a drawing document that is out of every tab and list: its scene
// first, then the view (whose destructor frees the components).
static void delete_drawing(myGraphicsView* view)
{
    // The counterparts in the other drawings must not keep pointing at the
    // components that go with this one.
    if (!view->components.isEmpty()) {
        const QSet<component_data*> going(view->components.cbegin(), view->components.cend());
        for (myGraphicsView* other : std::as_const(graphic_views)) {
            if (other == view)
                continue;
            for (component_data* component : std::as_const(other->components)) {
                if (going.contains(component->counterpart))
                    component->counterpart = nullptr;
            }
        }
    }
    delete view->doc_scene;
    delete view;
}

namespace {

// Takes the drawing out of the document lists and deletes it.  The pair is
// current while it is deleted, and never after.
void unlist_and_delete_drawing(myGraphicsView* view)
{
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

}  // namespace

void win_main::close_all_documents()
{
    if (file_type == file_types::project && document_tabs != nullptr) {
        document_tabs->hide();
        for (int i = document_tabs->count() - 1; i >= 0; --i) {
            QWidget* widget = document_tabs->widget(i);
            const doc_kind kind = document_kind(widget);
            // Out of the tab first: the tab widget may switch and run
            // change_document now, while every document still lives.
            document_tabs->removeTab(i);
            if (kind == doc_kinds::schematic || kind == doc_kinds::board) {
                unlist_and_delete_drawing(static_cast<myGraphicsView*>(widget));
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
    } else if (file_type == file_types::symbol || file_type == file_types::footprint) {
        const QList<myGraphicsView*> views = graphic_views;
        for (myGraphicsView* view : views) {
            if (centralWidget() == view)
                takeCentralWidget();
            view->hide();
            unlist_and_delete_drawing(view);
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

// The marks follow the documents' undo state, never the tab texts, so
// rewriting a text (a rename, a tab move) cannot lose a "*".
static bool document_can_undo(QWidget* widget)
{
    if (auto* view = qobject_cast<myGraphicsView*>(widget))
        return view->undo_stack.canUndo();
    if (auto* editor = qobject_cast<QTextEdit*>(widget))
        return editor->document()->isUndoAvailable();
    return false;
}

void win_main::update_tab_mark(int index)
{
    bool modified = documents_changed;
    if (file_type == file_types::project && document_tabs != nullptr) {
        if (index >= 0 && index < document_tabs->count()) {
            QWidget* widget = document_tabs->widget(index);
            const doc_kind kind = document_kind(widget);
            QString name;
            if (kind == doc_kinds::schematic || kind == doc_kinds::board)
                name = static_cast<myGraphicsView*>(widget)->name;
            else if (kind == doc_kinds::text)
                name = widget->objectName();
            if (kind != doc_kinds::none)
                document_tabs->setTabText(index, document_can_undo(widget) ? name + "*" : name);
        }
        for (int i = 0; i < document_tabs->count() && !modified; ++i)
            modified = document_can_undo(document_tabs->widget(i));
    } else if (file_type == file_types::symbol || file_type == file_types::footprint) {
        modified = modified || (current_view != nullptr && current_view->undo_stack.canUndo());
    }
    setWindowModified(modified);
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

QList<node_data*> win_main::remove_all_orphan_nodes()
{
    QList<node_data*> dropped;
    if (file_type == file_types::project) {
        if (document_tabs == nullptr)
            return dropped;
        for (int i = 0; i < document_tabs->count(); ++i) {
            QWidget* widget = document_tabs->widget(i);
            const doc_kind kind = document_kind(widget);
            if (kind == doc_kinds::schematic || kind == doc_kinds::board)
                dropped += ::remove_orphan_nodes(static_cast<myGraphicsView*>(widget));
        }
    } else if (file_type == file_types::symbol || file_type == file_types::footprint) {
        if (current_view != nullptr)
            dropped = ::remove_orphan_nodes(current_view);
    }
    return dropped;
}
