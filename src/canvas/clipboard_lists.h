// Items that float over a document while they wait to be placed, and the
// internal clipboard: what the last cut or copy put aside for pasting.
//
// Both sets are program-wide lists of plain pointers; they own nothing and
// are tied to no document.  They are separate list objects that may name the
// same records: a cut or copy fills the floating lists with fresh copies and
// then lets the clipboard lists name those copies (store_clipboard), a paste
// lets the floating lists name the clipboard's records (load_clipboard).
// Refilling one set never touches the other, so a duplicate, which refills
// the floating lists with copies of its own, leaves the clipboard as it was.
#pragma once

#include <QList>
#include <QPoint>

#include "model/documents.h"

struct object_data;
struct component_data;
struct node_data;

// The items of a paste, a duplicate or a placement from the library
// browser: free objects, components (with their member objects) and the
// nodes of both.  Drawn and moved only while the place tool runs.
extern QList<object_data*> float_objects;
extern QList<component_data*> float_components;
extern QList<node_data*> float_nodes;

// Why items float: 'P' paste (set by cut and copy, and again when a paste
// takes the clipboard's records), 'D' duplicate, 'A' placement from the
// library browser (which goes on placing copies after each click); 0 before
// the first of these.  The place tool names its undo macro after it.
extern char placement_kind;

// The point the floating items were last moved to; (0, 0) at start.
extern QPoint float_last_position;

// The internal clipboard.  Filled only by store_clipboard; emptied when a
// paste of it lands and when a cut is undone.
extern QList<object_data*> clipboard_objects;
extern QList<component_data*> clipboard_components;
extern QList<node_data*> clipboard_nodes;

// Where the clipboard was filled: the document kind and the file type at the
// last cut or copy.  Paste is offered only in a document of that kind while
// a file of that type is open.
extern doc_kind clipboard_document_kind;
extern quint8 clipboard_file_type;

// Empties the three clipboard lists; the records they named are not freed
// (they may belong to a document by now, or to an undo command).
void clipboard_empty();

// For the place tool once a paste or a duplicate has landed.  A paste has
// placed the clipboard's own records, which now belong to the document, so
// the clipboard is emptied and the same records can never be placed twice.
// A duplicate has placed copies of its own: the clipboard keeps what the
// last cut or copy put there.
void clipboard_placement_landed();
