// The documents of the open file as the rest of the program sees them.
#pragma once

class myGraphicsView;
class myGraphicsScene;
class QTextEdit;

// The active drawing document and its object store (none when no drawing
// document is current).
extern myGraphicsView* current_view;
extern myGraphicsScene* current_scene;
// The active text document's editor (none when the current tab is a drawing).
extern QTextEdit* current_text_edit;
// Kind of the open file: 0 none, 1 project, 2 schematic symbol file,
// 3 PCB footprint file.
extern int file_type;

// Whether the current view shows a schematic sheet or symbol (false when none).
bool current_view_is_schematic();
