// The documents of the open file.  The main window's document functions
// (mainwindow/documents.cpp) fill and empty these lists.
#include "model/documents.h"

#include "model/tables.h"

myGraphicsView* current_view = nullptr;
myGraphicsScene* current_scene = nullptr;
QTextEdit* current_text_edit = nullptr;
int file_type = file_types::none;

myGraphicsView* board_view = nullptr;
QList<myGraphicsView*> sheet_views;
QList<myGraphicsView*> graphic_views;
QList<QTextEdit*> text_documents;

win_style* style_dialog = nullptr;
QDialog* find_text_dialog = nullptr;
