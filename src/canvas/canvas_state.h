// The canvas's shared interaction state: the points that the mouse handlers
// of every view and the foreground painter share.  They belong to whichever
// view is current_view.
#pragma once

#include <QPoint>

// Displacement of the objects and nodes being moved or dragged, while a move,
// drag or move-to previews; zero otherwise.
extern QPoint drag_offset;
