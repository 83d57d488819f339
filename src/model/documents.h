// The documents of the open file as the rest of the program sees them.
//
// The lists hold plain pointers in creation order and own nothing: the main
// window's document functions (win_main::add_document, remove_document,
// close_all_documents) create and delete the documents and keep the lists
// and the current-document pointers in step, also across the nested
// win_main::change_document calls the tab widget makes while tabs come and go.
#pragma once

#include <QList>
#include <QtGlobal>

class myGraphicsView;
class myGraphicsScene;
struct component_data;
class QDialog;
class QTextEdit;
class win_style;

// The kind of one document.
using doc_kind = qint8;
namespace doc_kinds {
constexpr doc_kind none = -1;
constexpr doc_kind schematic = 0;  // a sheet of a project, or the sheet of a symbol file
constexpr doc_kind board = 1;      // the board of a project, or of a footprint file
constexpr doc_kind text = 2;       // a text document of a project
}  // namespace doc_kinds

// The active drawing document and its object store (none when no drawing
// document is current).  current_scene is always current_view's doc_scene.
extern myGraphicsView* current_view;
extern myGraphicsScene* current_scene;
// The active text document's editor: the editor of the current tab whenever
// that tab is a text document (none while no text document exists).
extern QTextEdit* current_text_edit;
// Kind of the open file: 0 none, 1 project, 2 schematic symbol file,
// 3 PCB footprint file.
extern int file_type;

// The board of the open project or the view of an open footprint file; none
// otherwise.
extern myGraphicsView* board_view;
// The sheets of the open project, or the view of an open symbol file.
extern QList<myGraphicsView*> sheet_views;
// Every drawing document of the open file (sheets and board).
extern QList<myGraphicsView*> graphic_views;
// The text documents of the open project; an editor's object name is its
// document name.
extern QList<QTextEdit*> text_documents;

// The modeless text-style and find-text windows of the current text
// document; none when not open.  Deleted at every document switch.
extern win_style* style_dialog;
extern QDialog* find_text_dialog;

// Two questions about current_view that the text layout and the geometry
// ask.  They are defined beside the view (canvas/myGraphicsView.cpp), which
// knows its type: a tie made when the program is linked, not an include.
//
// Whether the current view shows a schematic sheet or symbol (false when none).
bool current_view_is_schematic();
// The component being edited in the current view of a symbol or footprint
// file (none in a project, or when there is no current view).
const component_data* current_edited_component();
