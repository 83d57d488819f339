// The canvas's shared interaction state: the points that the mouse handlers
// of every view and the foreground painter share.  They belong to whichever
// view is current_view.
//
// Everything lives in the one instance canvas_state; the familiar names
// (press_point, drag_offset, ...) are references to its members, so code
// reads and writes them directly while tests can reset all of it at once.
#pragma once

#include <QPoint>
#include <QRect>

struct node_data;

struct canvas_state_data {
    // Displacement of the objects and nodes being moved or dragged, while a
    // move, drag, node drag, text drag or move-to previews; zero otherwise.
    QPoint drag_offset;
    // What a move or drag of the selection takes along (stored_extent),
    // taken when its moving flags are set: drag_offset keeps it inside the
    // scene rectangle.
    QRect moving_extent;
    // Presses in the current operation; 0 when none is running.
    qint32 click_count = 0;
    // Point of the last left press (snapped on the first press, the tracked
    // point on later ones) and the node found there.
    QPoint press_point;
    node_data* press_node = nullptr;
    // The press point and node before the last press.
    QPoint prev_press_point;
    node_data* prev_press_node = nullptr;
    // Tracked point and node at the last left release.
    QPoint release_point;
    node_data* release_node = nullptr;
    // Mouse point after the current tool's constraint and snapping, and the
    // node found there.
    QPoint tracked_point;
    node_data* tracked_node = nullptr;
    // Scene point of the last right press ("Finish here" ends a route there).
    QPoint popup_point;
    // While a sheet wire is drawn: the grid point nearest the mouse, far end
    // of the second of the two orthogonal legs (the tracked point is their
    // corner).
    QPoint wire_leg_end;
    // Direction of that wire's first leg: '?' undecided, 'B' toward -y,
    // 'T' toward +y, 'L' toward -x, 'R' toward +x.
    char route_leg = '?';
    // Start point of the ruler measurement.
    QPoint ruler_start;
    // Objects whose highlight byte is set are drawn lightened.
    quint8 net_highlight = 0;
    // The last computed union of the selected boxes (one cache for all
    // views; a view's selection_dirty says when it must be recomputed).
    QRect selection_box;
    // Position of the next click candidate that Alt cycling toggles; one
    // byte, so it wraps from 255 to 0.  Kept between clicks.
    quint8 candidate_cycle = 0;

    // Back to the start-up state.
    void reset() { *this = canvas_state_data(); }
};

extern canvas_state_data canvas_state;

inline QPoint& drag_offset = canvas_state.drag_offset;
inline QRect& moving_extent = canvas_state.moving_extent;
inline qint32& click_count = canvas_state.click_count;
inline QPoint& press_point = canvas_state.press_point;
inline node_data*& press_node = canvas_state.press_node;
inline QPoint& prev_press_point = canvas_state.prev_press_point;
inline node_data*& prev_press_node = canvas_state.prev_press_node;
inline QPoint& release_point = canvas_state.release_point;
inline node_data*& release_node = canvas_state.release_node;
inline QPoint& tracked_point = canvas_state.tracked_point;
inline node_data*& tracked_node = canvas_state.tracked_node;
inline QPoint& popup_point = canvas_state.popup_point;
inline QPoint& wire_leg_end = canvas_state.wire_leg_end;
inline char& route_leg = canvas_state.route_leg;
inline QPoint& ruler_start = canvas_state.ruler_start;
inline quint8& net_highlight = canvas_state.net_highlight;
inline QRect& selection_box = canvas_state.selection_box;
inline quint8& candidate_cycle = canvas_state.candidate_cycle;

// Whether a canvas operation (a drag, a route, a placement...) is running:
// the main window's operation_active, false without a main window.
bool operation_running();
void set_operation(bool on);
