/*
 * Defines the floating and clipboard lists, empty at start, and the functions that empty the
 * clipboard set.
 */
#include "canvas/clipboard_lists.h"

QList<object_data*> float_objects;
QList<component_data*> float_components;
QList<node_data*> float_nodes;
char placement_kind = 0;
QPoint float_last_position;

QList<object_data*> clipboard_objects;
QList<component_data*> clipboard_components;
QList<node_data*> clipboard_nodes;
doc_kind clipboard_document_kind = 0;
quint8 clipboard_file_type = 0;

void clipboard_empty()
{
    clipboard_objects.clear();
    clipboard_components.clear();
    clipboard_nodes.clear();
}

void clipboard_placement_landed()
{
    // After 'D' or 'A' the clipboard lists stay, so a later paste still finds them.
    if (placement_kind == 'P')
        clipboard_empty();
}
