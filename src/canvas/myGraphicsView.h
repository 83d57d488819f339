// The canvas of one drawing document and the container of its state apart
// from its drawing objects (which live in the document's myGraphicsScene).
//
// The view draws nothing through scene items: its background and foreground
// overrides paint the document, its wheel override zooms.  The member
// functions are implemented across the canvas files; each group below names
// its file.
#pragma once

#include <QCursor>
#include <QEvent>
#include <QGraphicsView>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <QUndoStack>

#include <memory>
#include <vector>

#include "model/change_journal.h"
#include "model/tables.h"

class derived_state;
class myGraphicsScene;
class paint_caches;
class QLabel;
class QMouseEvent;
class QPainter;
class QTransform;
class QWheelEvent;
struct object_data;
struct node_data;
struct component_data;

// The value of myGraphicsView::tool.
namespace tool_code {
enum code : quint8 {
    select = 0,
    node_edit = 1,
    zoom = 2,
    hand = 3,  // pan by dragging
    wire = 4,  // schematic wire, board track
    polyline = 5,
    polygon = 6,
    circle = 7,  // ellipse
    rectangle = 8,
    text = 9,
    pin = 10,
    pad_via = 11,  // pad in a footprint file, via in a project
    port = 12,
    place_floating = 13,  // paste, duplicate, insert component
    set_origin = 14,
    ruler = 15,
    power = 16,
    component_edit = 17,  // move ident and value texts, pad menu
};
constexpr int count = 18;
}  // namespace tool_code

// A mouse event as the tools read it.  The view's overrides build it from
// the toolkit's event; tests build it from a scene point
// (myGraphicsView::input_at).
struct mouse_input {
    // The button pressed or released (for a move, the one held, if any).
    Qt::MouseButton button = Qt::NoButton;
    // The buttons held at the event.
    Qt::MouseButtons buttons = Qt::NoButton;
    // Exactly Shift, exactly Control, exactly Alt: a modifier counts only
    // when it is the only one held.
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // Viewport pixels, and screen pixels (where menus pop up).
    QPoint viewport_pos;
    QPoint global_pos;
    // The scene position, each coordinate rounded to the nearest integer,
    // exact halves upward.
    QPoint scene_point;
};

// Text of the main-window action that selects each tool, by tool code
// (untranslated; null for the placing tool, which has no action).  Several
// tools name their undo macro after it.
extern const char* const tool_action_texts[tool_code::count];

class myGraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    // ---- myGraphicsView.cpp ------------------------------------------------

    // Builds the view of one document on its scene.  The caller makes the
    // pair current and applies the first zoom (initial_zoom).
    myGraphicsView(const QString& name, bool is_schematic, myGraphicsScene* scene,
                   QWidget* parent = nullptr);
    // Frees the document items (free_document_items) and the view's own
    // records; the scene is not touched.
    ~myGraphicsView() override;

    // What the painter keeps for this view's paints (painter.h).
    paint_caches& caches() { return *caches_; }

    // Empties the selection lists and the moving nodes, deletes every
    // component record (not its member objects, which the scene owns) and
    // empties the component and node lists (the node records stay alive).
    // The scene is not touched (a closed document's goes first): a caller
    // that keeps it calls nodes_replaced().
    void free_document_items();
    // Drops the nodes without terminal and without wires from the node list
    // and returns them (not deleted; see ::remove_orphan_nodes).
    QList<node_data*> remove_orphan_nodes();
    // A new node with the default field values, in no list.
    node_data* new_node();
    // A new node at the source's point, from now on the source's node_copy.
    node_data* copy_node(node_data* source);

    // ---- view_mouse.cpp: the mouse frame, tool switching, moving the
    // selection, and the select, zoom and hand tools.  The overrides only
    // turn the toolkit's event into a mouse_input and call mouse_press,
    // mouse_move or mouse_release, which the tests drive directly.

    // Switches the view's tool.
    void set_tool(quint8 code);
    // Records the tool as the last one of the view's kind and sets the base
    // view's drag mode and the cursor for it.
    void set_tool_cursor();
    // set_tool with the last tool of the view's kind, then checks its action.
    void restore_tool();
    // Ends the operation in progress of the current tool (a "Move" macro
    // still open is taken back); always clears the status-bar message.
    void abort_operation();
    // Moving flags: 'M' move and 'D' drag mark the selection (a drag also
    // the wires hanging from it), 'R' clears every flag and drag_offset.
    void set_moving_flags(char mode);
    // Pushes the moved selection as undo commands ('D' drag, 'M' move).
    void commit_drag_move(char mode);
    // Sets the record's moving flag and notes it, so that clearing the flags
    // visits the flagged records alone (view_mouse.cpp); whoever sets a
    // moving flag goes through these.
    void flag_moving(object_data* object);
    void flag_moving(node_data* node);
    // The records flag_moving flagged since the flags were last cleared.
    std::vector<object_data*> flagged_objects;
    std::vector<node_data*> flagged_nodes;
    // Clears the highlight marks of the scene and the nodes (clear_marks)
    // when marks_unknown is set, else of the wires in marked_wires alone;
    // then marks_unknown is clear and marked_wires empty (view_selection.cpp).
    void clear_view_marks();
    // Marks the wires of the track from the wire (walk_track), noting them
    // in marked_wires; the track's wires are appended to `track`.
    void mark_track(object_data* wire, QList<object_data*>* track);
    // The wires the view's own track walks marked since the marks were last
    // cleared; marks_unknown: marks may have been set otherwise (a route,
    // the insulation check), and the next clearing visits everything.
    std::vector<object_data*> marked_wires;
    bool marks_unknown = true;
    // The offset of a gesture held at the edge of the scene: as given while
    // the box moved by it stays inside, else the last step of the grid
    // (counted from no offset) that still keeps it inside on that axis.
    QPoint held_offset(const QPoint& offset, const QRect& box);
    // What a node-edit drag moves (the hovered wire end or vertex) and what
    // a component-edit drag moves (the hovered ident or value), as a box;
    // the null box when nothing is hovered.
    QRect node_edit_extent();
    QRect component_edit_extent();

    // The input of a mouse at a scene point: the viewport and screen
    // positions it maps to, the button (also held) and the modifiers.
    mouse_input input_at(const QPoint& scene_point, Qt::MouseButton button = Qt::LeftButton,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The common frames of a press, a move and a release, with the
    // dispatch to the current tool.
    void mouse_press(const mouse_input& input);
    void mouse_move(const mouse_input& input);
    void mouse_release(const mouse_input& input);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<paint_caches> caches_;
    // The toolkit's event as the tools read it.
    mouse_input input_of(const QMouseEvent* event);
    // The base view's handling of the input (rubber band, hand drag).
    void base_mouse_event(QEvent::Type type, const mouse_input& input);
    // Select tool (0).
    void select_press(const mouse_input& input);
    void select_move(const mouse_input& input);
    void select_release(const mouse_input& input);
    // Zoom tool (2).
    void zoom_press(const mouse_input& input);
    void zoom_release(const mouse_input& input);
    // Hand tool (3).
    void hand_press(const mouse_input& input);
    void hand_release(const mouse_input& input);
    // Hands a left press (MouseButtonPress), a move (MouseMove) or a left
    // release (MouseButtonRelease) to the current tool's handler for it.
    void tool_mouse_event(QEvent::Type type, const mouse_input& input);
    // The right press of the current tool (context menus).
    void right_press(const mouse_input& input);
    // The coordinate labels of the status bar.
    void show_coordinates(const QPoint& mouse);
    // Ends the "Move" macro the running move opened on this view, taking
    // back what it holds when asked; nothing when none is open.
    void end_move_macro(bool take_back);

public:
    // ---- drawing tools (view_tools.cpp) ------------------------------------
    // Called by the mouse frame for the current tool with the left press,
    // every move and the left release (a tool ignores the events it has no
    // handler for); each decides by win_main::operation_active whether an
    // operation runs.

    // Wire (4): schematic wires and board tracks.
    void wire_press(const mouse_input& input);
    // Polyline (5) and polygon (6).
    void line_shape_press(const mouse_input& input);
    // Circle (7) and rectangle (8).
    void box_shape_press(const mouse_input& input);
    void box_shape_release(const mouse_input& input);
    // The move of wire, polyline, polygon, circle and rectangle: while one
    // is drawn, the preview follows the tracked point.
    void preview_move(const mouse_input& input);
    // The objects placed through their property dialog: text (9), pin (10),
    // pad or via (11), port (12), power (16).
    void dialog_object_press(const mouse_input& input);
    // Placing the floating items (13).
    void place_press(const mouse_input& input);
    void place_move(const mouse_input& input);
    // Set origin (14).
    void set_origin_press(const mouse_input& input);
    // Ruler (15).
    void ruler_press(const mouse_input& input);
    void ruler_move(const mouse_input& input);
    // Pushes the floating items as new document items and selects them.
    void commit_floating();
    // Gives the floating items fresh idents or pin and pad numbers.
    void renumber_floating();

    // ---- node and component edit (view_node_edit.cpp) ----------------------
    // Called like the drawing tools; the moves also keep the hover state.
    // The right presses open the node-edit and component-edit menus by the
    // hover state.

    // Node edit (1).
    void node_edit_press(const mouse_input& input);
    void node_edit_move(const mouse_input& input);
    void node_edit_release(const mouse_input& input);
    void node_edit_right_press(const mouse_input& input);
    // Component edit (17).
    void component_edit_press(const mouse_input& input);
    void component_edit_move(const mouse_input& input);
    void component_edit_release(const mouse_input& input);
    void component_edit_right_press(const mouse_input& input);

    // ---- view_zoom.cpp -----------------------------------------------------

    // Multiplies the scale by the factor; false (scale unchanged) when the
    // result leaves the zoom limits or the scene rectangle guard.
    bool scale_view(double factor);
    // Fits the rectangle (corners inclusive) with a 5% margin.
    void fit_rect(int x1, int y1, int x2, int y2);
    // Fits the rectangle (corners inclusive) without margin.
    void zoom_to_rect(int x1, int y1, int x2, int y2);
    // Fits the whole page centred on 0, 0.
    void fit_page();
    // Fits the page width centred on 0, 0.
    void fit_page_width();
    // Fits the page height centred on 0, 0.
    void fit_page_height();
    // First zoom of a new document.
    void initial_zoom();
    // One zoom step in (1.25) about the given anchor.
    void zoom_in(QGraphicsView::ViewportAnchor anchor);
    // One zoom step out (0.8) about the given anchor.
    void zoom_out(QGraphicsView::ViewportAnchor anchor);
    // One pan step to the right.
    void pan_right();
    // One pan step to the left.
    void pan_left();
    // One pan step down.
    void pan_down();
    // One pan step up.
    void pan_up();
    // Builds zoom_cursor, the magnifier of the zoom tool.
    void make_zoom_cursor();

protected:
    // Zooms under the mouse; never scrolls.
    void wheelEvent(QWheelEvent* event) override;

private:
    // Fits the scene rectangle keeping the aspect ratio, then applies the
    // zoom limit and the scene-rectangle guard and refreshes the zoom box.
    void fit_scene_rect(const QRectF& rect);
    // Delivers a move event at the cursor's position to the move handler,
    // so that the tracked point and the hover state follow a zoom or pan.
    void follow_cursor();

public:
    // ---- document_paint.cpp ------------------------------------------------

    // The three pad painters leave out the pads and vias whose boxes lie
    // wholly outside clip (scene units), which show no pixel of it.
    // Pads and vias reaching copper layer 7 or 8, in that layer's colour.
    void draw_layer_pads(QPainter* painter, const QTransform* matrix, bool skip_selected,
                         uchar layer, const QRect& clip);
    // Every pad and via in its pad or via colour (draft mode).
    void draw_pads(QPainter* painter, const QTransform* matrix, bool skip_selected,
                   const QRect& clip);
    // The holes of multi-layer pads and vias.
    void draw_drill_holes(QPainter* painter, const QTransform* matrix, const QRect& clip);
    // Junction dots and dangling-end crosses of a sheet.
    void draw_junctions(QPainter* painter, const QTransform* matrix);
    // Frame and title block of a project sheet.
    void draw_title_block(QPainter* painter, const QTransform* matrix);

    // ---- view_snap.cpp -----------------------------------------------------

    // Grid step of the current tool, scene units.
    double grid_step();
    // Snap letter of the current tool: 'G', 'I' or 'N'.
    char snap_mode();
    // Point rounded to multiples of the grid step (points and offsets).
    QPoint snap_to_grid(int x, int y);
    // Nearest grid point, exact halves away from zero.
    QPoint nearest_grid_point(int x, int y);
    // Snapped point and the node found there (or none), written to the
    // caller's places; an unknown snap letter leaves them unchanged.
    void snap_point(int x, int y, QPoint* point, node_data** node);
    // The first node of nodes that catches the point off the Wire layer
    // (lo..hi as snap_point takes them), looked up by the boxes of the
    // terminals and wires; false when only a pass over nodes can tell.
    bool node_catching(int x, int y, int lo, int hi, node_data** caught);
    // Left press: updates click_count, the previous and the current press point.
    void snap_press_point(int x, int y);
    // Mouse move: updates the tracked point and node (and wire_leg_end on sheets).
    void track_point(int x, int y);
    // End point on a 0, 45 or 90 degree line from (x0, y0).
    QPoint constrain_45(int x0, int y0, int x1, int y1);
    // Corner of the two orthogonal wire legs; updates route_leg.
    QPoint orthogonal_corner(int x0, int y0, int x1, int y1);
    // Opposite corner of a square from (x0, y0) toward (x1, y1).
    QPoint constrain_square(int x0, int y0, int x1, int y1);
    // True when the node has no terminal object and no wires.
    bool node_is_free(node_data* node);
    // Pushes split_node for a node with a terminal or more than two wires.
    void push_split_node(node_data* node);
    // Row 0-23 of page_size_table matching the page.
    int page_size_index();
    // Default pen width of the current layer, scene units.
    int layer_pen_width();
    // Square icon of (size - 4) x (size - 4) pixels in the layer's colour.
    QIcon layer_icon(int layer, int size);

    // ---- view_selection.cpp ------------------------------------------------

    // Unselects everything of the view.
    void clear_selection();
    // Selects every free object and component; every node moves with them.
    void select_all();
    // Toggles what lies wholly inside the band from press_point to release_point.
    void toggle_in_band();
    // The cached selection rectangle, recomputed first when the flag is set.
    QRect selection_rect(bool recompute);
    // The grab frame of a selection rectangle, in viewport pixels.
    QRect pick_rect(const QRect& scene_rect);
    // Rebuilds moving_nodes from the selection lists.
    void collect_moving_nodes();
    // The same, and with box the union of the selection's rectangles
    // (object_rect and component_rect) measured in the same walk.
    void walk_selection(QRect* box);
    // Centre for rotating and mirroring the selection.
    QPoint transform_centre();
    // Fits the view to all objects of the document.
    void zoom_to_all();
    // Fits the view to the selection, or to all objects when none.
    void zoom_to_selection();
    // Net of the first object hit at the point on the current layer, 0 when none.
    int net_at_point(const QPoint& point);
    // Replaces the click candidates by what lies under the point.
    void collect_click_candidates(const QPoint& point);
    // Toggles every click candidate, then recomputes the selection rectangle.
    void toggle_candidates();
    // Brings the derived selection state up to date and returns the
    // selection rectangle: recomputed when selection_dirty() (or the shared
    // cache was computed for another view), moving nodes rebuilt when
    // moving_nodes_dirty().  The paints call it, and so does every reader of
    // the cached rectangle or the moving nodes, so nothing depends on
    // whether a paint came first.
    QRect refresh_selection();
    // The selection's rectangle is box, known without a walk (the selection
    // moved rigidly), and the moving nodes are as collected.
    void take_selection_box(const QRect& box);

    // ---- view_floating.cpp: the floating items and the internal clipboard
    // (the lists themselves are in clipboard_lists.h) -----------------------

    // The floating lists become fresh copies of this view's selection: its
    // moving nodes (rebuilt first), selected free objects and selected
    // components.  The records they named before are not freed.
    void float_selection();
    // A copy of the object owned by owner (none for a free object), its end
    // nodes resolved through the nodes' copy links; the copy is in no list.
    object_data* clone_object(object_data* source, component_data* owner);
    // A copy of the component with copies of its member objects, in order.
    component_data* clone_component(component_data* source);
    // The clipboard lists take the floating lists.
    static void store_clipboard();
    // The floating lists take the clipboard lists; placement_kind := 'P',
    // since placing them is a paste whatever was placed since the copy.
    static void load_clipboard();
    // Moves every floating item by (x, y) minus the last floating position,
    // which restart first sets to (0, 0), held at the edge of the scene
    // (held_offset); the last position moves by what the items moved.
    void move_floating(int x, int y, bool restart);
    // Centre of the boxes of the floating objects and components; (0, 0)
    // when there are none.
    static QPoint floating_centre();
    // First floating free pad / pin with the number, first floating
    // component whose name is the text (exact); none when there is none.
    static object_data* float_find_pad(int number);
    static object_data* float_find_pin(int number);
    static component_data* float_find_component(const QString& ident);
    // First component of this view whose name is the text (exact).
    component_data* find_component(const QString& ident);
    // First pad / pin of this view's scene with the number, free or member.
    object_data* find_pad_by_number(int number);
    object_data* find_pin_by_number(int number);
    // Smallest number from 1 up that no pad (pin) of current_view has and,
    // with also_floating, no floating free pad (pin) has.
    static int first_free_pad_number(bool also_floating);
    static int first_free_pin_number(bool also_floating);

    // ---- view_paint.cpp ----------------------------------------------------

    // On the board of a project whose ratsnest_dirty(): rebuilds
    // ratsnest_lines from what the journal names (needs the main window).  The
    // foreground paint calls it; so may anything that reads the ratsnest.
    void refresh_ratsnest();
    // While an operation of a drawing tool shows its preview: writes the
    // tracked point into the object being drawn (the wire's end, the last
    // vertex of a polyline or polygon, the normalized box of a circle or
    // rectangle from press_point).  The foreground paint calls it.
    void refresh_preview();

protected:
    // Workspace and page colours, origin cross-hair, grid dots; renews the
    // three selection colours.
    void drawBackground(QPainter* painter, const QRectF& exposed) override;
    // The document, the board ratsnest, the current tool's drawing and the
    // selection handles (in device pixels).
    void drawForeground(QPainter* painter, const QRectF& exposed) override;

public:
    // ---- fields ------------------------------------------------------------

    // Document name shown on its tab.
    QString name;
    // 1 sheet (project or symbol file), 0 board (project or footprint file).
    quint8 is_schematic = 0;
    // Hidden view of the library loader: page, grid, cross-hair, ratsnest
    // and tool drawing are skipped, the zoom box never follows it.
    quint8 preview_only = 0;
    // User origin set by the Set Origin tool, scene units.
    QPoint origin;
    // Page size, scene units (A4 landscape).
    qint32 page_width = 1169289;
    qint32 page_height = 826770;
    // One row per layer of layer_table: shown (drawn and hit-tested), printed
    // (printing and PDF), gerber (written by the Gerber output, set by the
    // Gerber dialog's layer table).
    struct layer_flag_row {
        quint8 shown = 1;
        quint8 printed = 1;
        quint8 gerber = 0;  // the constructor sets it for the usual Gerber set
    };
    layer_flag_row layer_flags[layer_count];
    // Layer of new objects and of routing: 0 on sheets, 7 on boards.
    quint8 current_layer = 0;
    // Floating label near the cursor with the ruler measurement (child widget).
    QLabel* measure_label = nullptr;
    // Magnifier cursor of the zoom tool.
    QCursor zoom_cursor;
    // Current tool, a tool_code.
    quint8 tool = tool_code::select;
    // Set by the mouse moves of a drawing operation; the foreground draws
    // the object being drawn only while it is set.
    quint8 show_preview = 0;
    // Set while the routing clearance check asks its question.
    quint8 drc_prompt_open = 0;
    // What the view's paints recompute, each told by where the change it
    // stands for is made rather than by whoever made it: the scene's
    // journal names every change of the document, and the selection's own
    // operations (clear_selection, select_all, toggle_in_band,
    // set_object_selected, set_component_selected, unselect_all_of) tell
    // selection_changed().
    //
    // The board ratsnest is rebuilt at the next paint: the scene's ratsnest
    // has not read the journal to its end, or the lists hold edits the
    // journal is yet to name.
    bool ratsnest_dirty() const;
    // The cached selection rectangle (with the moving nodes and the main
    // window's action states) is recomputed at its next use: the selection
    // or the document changed since it was measured.
    bool selection_dirty() const;
    // moving_nodes is rebuilt at the next background paint: the selection
    // or the document changed since the nodes were collected.
    bool moving_nodes_dirty() const;
    // The selection changed, or the view became current (the main window's
    // action states are the current view's).
    void selection_changed() { ++selection_changes_; }
    // The last press had exactly Shift / the last press or move exactly
    // Control / the last press exactly Alt.
    quint8 shift_down = 0;
    quint8 ctrl_down = 0;
    quint8 alt_down = 0;
    // Middle-button panning in progress, with its viewport press position
    // and the scroll-bar values at that press.
    quint8 panning = 0;
    QPoint pan_start;
    qint32 pan_scroll_v = 0;
    qint32 pan_scroll_h = 0;
    // The document's undo history; every edit of the document is pushed here.
    QUndoStack undo_stack;
    // Outside projects: the template component of the symbol or footprint
    // being edited.  None in a project.
    component_data* edited_component = nullptr;
    // Every component of the document (owned by the view).
    QList<component_data*> components;
    // Every node of the document (owned by the view), the deferred removals
    // applied first (see myGraphicsScene::objects, also for the const).
    const QList<node_data*>& nodes() const
    {
        settle_nodes();
        return nodes_;
    }
    // What the document keeps derived from its objects and nodes: the
    // scene's (canvas/derived_state.h), where the node grid, the node
    // places and the node points live too.
    derived_state& derived() const;
    // The first node in list order standing exactly at the point, or none:
    // looked up by derived().nodes_by_point, else (full_scan, or when the places
    // cannot tell) by a walk of the list.
    node_data* node_at_point(const QPoint& point);
    // Brings derived().terminal_boxes up to date with the scene's journal: by the
    // node list edits, the nodes whose terminal changed and the terminals
    // whose box changed while the journal names every change since, else by
    // a rebuild (myGraphicsScene.cpp).
    void update_node_index();
    // Edits of nodes that the journal names: the node appended; every
    // occurrence of the node, or of each given node, taken out (the others
    // keep their order).
    void append_node(node_data* node);
    void remove_node(node_data* node);
    void remove_nodes(const QSet<const node_data*>& gone);
    // When the list (settled first) ends with these nodes, in this order:
    // takes them off its end, as remove_nodes would for nodes listed once
    // (those the last commands appended), and returns true; otherwise
    // changes nothing.
    bool take_last_nodes(const QList<node_data*>& last);
    // The list becomes `list` in one step (as myGraphicsScene::replace_objects):
    // every node now listed is marked as this document's and the journal
    // loses track.  Returns the list as it was (settled).
    QList<node_data*> replace_nodes(QList<node_data*> list);
    // Every listed node is marked as this document's and the journal loses
    // track.
    void nodes_replaced();
    // Whether nodes holds the node (by its place, else by a search).
    bool lists_node(const node_data* node);
    // A deferred remove_node, for a run of undo commands that each take a
    // node out of a long list: the nodes leave it in one pass when it
    // settles, as one remove_node each would have left it.  The list
    // settles as the scene's does (see myGraphicsScene::insert_objects_later):
    // before anything reads it.
    void remove_node_later(node_data* node);
    bool nodes_settled() const { return nodes_later_out_.empty(); }
    // Selected free objects, selected components, and the nodes that move
    // with the selection.
    QList<object_data*> selected_objects;
    QList<component_data*> selected_components;
    QList<node_data*> moving_nodes;
    // The document's object store; never changes.
    myGraphicsScene* doc_scene = nullptr;
    // Hover state of node edit and component edit.
    object_data* hover_wire = nullptr;
    node_data* hover_wire_end = nullptr;
    object_data* hover_ident = nullptr;
    object_data* hover_value = nullptr;
    object_data* hover_pad = nullptr;
    object_data* hover_shape = nullptr;
    quint8 hover_on_vertex = 0;
    qint32 hover_index = 0;
    // Forgets every hovered record (the six pointers above).
    void clear_hover();
    // Global screen position at which the node-edit context menu opened.
    QPoint popup_pos;
    // Net of the track being routed (-1 start node without net, 0 none).
    qint32 route_net = 0;
    // Objects being drawn.
    object_data* new_wire = nullptr;
    object_data* new_polyline = nullptr;
    object_data* new_polygon = nullptr;
    object_data* new_shape = nullptr;
    // Title-block texts (sheets only; none on boards).  Not in the scene and
    // in no list; the date and page texts are filled when the block is drawn.
    object_data* title_organization = nullptr;
    object_data* title_title = nullptr;
    object_data* title_doc_number = nullptr;
    object_data* title_revision = nullptr;
    object_data* title_date = nullptr;
    object_data* title_page = nullptr;

private:
    // What the document and the selection were when the selection's
    // rectangle was measured or its moving nodes collected: the count of
    // selection changes and the journal's end then (view_selection.cpp).
    struct selection_measure {
        quint64 changes = ~quint64(0);
        quint64 journal_end = 0;
    };
    selection_measure measured_now() const;
    bool is_now(const selection_measure& measure) const;
    quint64 selection_changes_ = 0;
    selection_measure box_measured_;
    selection_measure nodes_measured_;
    // Applies the deferred removals, if any (one test when there are none).
    void settle_nodes() const
    {
        if (!nodes_later_out_.empty())
            const_cast<myGraphicsView*>(this)->apply_later_removals();
    }
    void apply_later_removals();
    // The list itself for the view's own list methods, which settle it
    // first: a debug build checks that they did.
    QList<node_data*>& listed_nodes()
    {
        Q_ASSERT(nodes_settled());
        return nodes_;
    }
    // Takes every listed node of `gone` out of the list.
    void take_gone_nodes(const node_data* const* gone, std::size_t count);
    // Brings terminal_boxes along with the journal's node list edits.
    void follow_node_edits(const std::vector<const change_journal::entry*>& edits);

    QList<node_data*> nodes_;
    // The nodes on their way out (only through remove_node_later).
    std::vector<node_data*> nodes_later_out_;
};

// (myGraphicsView.cpp) While one lives, the view and its scene are
// current_view and current_scene, so that geometry measured meanwhile lays
// texts out as that document does (sheets otherwise than boards); the
// current document before comes back at its end.
class as_current_view {
public:
    explicit as_current_view(myGraphicsView* view);
    ~as_current_view();
    as_current_view(const as_current_view&) = delete;
    as_current_view& operator=(const as_current_view&) = delete;

private:
    myGraphicsView* const view_;
    myGraphicsScene* const scene_;
};

// (myGraphicsView.cpp) The open document whose scene this is; none for a
// scene of no open document (a library preview).
myGraphicsView* view_of(const myGraphicsScene* scene);

// (view_snap.cpp) Clears the highlight byte of every object of current_scene
// and the mark byte of every node of current_view.
void clear_marks();

// (myGraphicsView.cpp) Gives every wire of the given schematic sheets the
// wire pen width of document_style and recomputes its geometry.  Views that are not schematic
// are passed over, so board tracks keep their widths.
void apply_wire_width(const QList<myGraphicsView*>& sheets);
// The same over the open file's sheets.
void apply_wire_width();

// (view_selection.cpp) The selection, on the lists of current_view.
//
// Sets the object's selected flag.  A free object is also listed in (or
// taken out of) current_view->selected_objects; a component member is not.
void set_object_selected(object_data* object, bool on);
// Sets the component's flag, lists or unlists it in
// current_view->selected_components, and sets the flags of all members.
void set_component_selected(component_data* component, bool on);
// set_object_selected(object, false) for each object and then
// set_component_selected(component, false) for each component, with each
// selection list searched once.
void unselect_all_of(const QList<object_data*>& objects, const QList<component_data*>& components);
