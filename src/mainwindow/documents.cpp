#include "mainwindow/documents.h"

#include "canvas/myGraphicsView.h"

myGraphicsView* current_view = nullptr;
myGraphicsScene* current_scene = nullptr;
QTextEdit* current_text_edit = nullptr;
int file_type = 0;

bool current_view_is_schematic()
{
    return current_view != nullptr && current_view->is_schematic != 0;
}
