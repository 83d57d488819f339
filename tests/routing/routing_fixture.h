// The routing tests' board: a project's board on its own scene and view
// (never shown), current and board_view while it lives, with a main window
// for the commits to report to and the question seam answered.  The mouse
// is driven through the view's move and press functions at scene points;
// the snap is off, so a press lands where it is made and finds the node
// lying there.
#pragma once

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/prompt.h"
#include "model/records.h"
#include "model/settings.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <memory>
#include <vector>

class win_main;

namespace routing_test {

constexpr int copper_top = 7;
constexpr int copper_bottom = 8;
constexpr int silk_top = 5;

class board {
public:
    board();
    ~board();
    board(const board&) = delete;
    board& operator=(const board&) = delete;

    node_data* node(int x, int y);
    // A track on the layer between the two nodes (or two new nodes).
    object_data* wire(node_data* a, node_data* b, int layer = copper_top, double pen = 1000);
    object_data* track(int x1, int y1, int x2, int y2, int layer = copper_top, double pen = 1000);
    // A footprint linked to a schematic counterpart (so that renumbering
    // keeps its pads' nets), without members yet.
    component_data* footprint();
    // A round through pad of 6000 of the footprint on a new node.
    object_data* pad(component_data* owner, int x, int y, int number);
    // A pad of a new footprint whose node carries the net.
    object_data* net_pad(int x, int y, int net);
    // A via of 5000 on the node.
    object_data* via(node_data* at);

    QList<object_data*> of_type(quint8 type) const;
    // The view's nodes at the point.
    int nodes_at(const QPoint& p) const;

    // The mouse: moved to the point with no button held, then the left
    // button pressed there.
    void move(const QPoint& p);
    void press(const QPoint& p);

    myGraphicsScene scene;
    std::unique_ptr<myGraphicsView> view;

private:
    std::vector<node_data*> made_nodes;
    std::vector<std::unique_ptr<component_data>> symbols;
    document_style_data saved_style;
    int saved_file_type;
};

// The main window and the question seam for a test class: every question is
// recorded in asked and answered with the next of answers (0, the first
// button, when none are left).
class window_fixture {
protected:
    win_main* window = nullptr;
    QList<prompt::message> asked;
    QList<int> answers;

    void open_window();
    void close_window();
    // Before each case: a fresh canvas and connectivity state, the seam
    // answered.
    void start_case();
    void end_case();
    QStringList asked_texts() const;
};

// The texts of the stack's commands, oldest first.
QStringList step_texts(const QUndoStack& stack);

} // namespace routing_test
