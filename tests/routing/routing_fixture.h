// The routing tests' board: the common test board (board_builder.h) of a
// project, current and board_view while it lives, with the routing style
// (no snap, 1000 pens, 5000 vias through both copper layers) and CopperTop
// current.  The mouse is driven through the view's move and press
// functions at scene points; the snap is off, so a press lands where it is
// made and finds the node lying there.  A test class derives from
// window_case, which gives every case a main window to report to and the
// question seam answered.
#pragma once

#include "board_builder.h"

#include "model/prompt.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <memory>
#include <vector>

class QUndoStack;
class win_main;

namespace routing_test {

using layer_rows::copper_bottom;
using layer_rows::copper_top;
using layer_rows::silk_top;

class board : public test_board::board {
public:
    board();
    ~board();

    // A footprint linked to a schematic counterpart (so that renumbering
    // keeps its pads' nets), without members yet.
    component_data* footprint();
    // A round through pad of 6000 of a new footprint whose node carries
    // the net.
    object_data* net_pad(int x, int y, int net);

    QList<object_data*> of_type(quint8 type) const;
    // The view's nodes at the point.
    int nodes_at(const QPoint& p) const;

    // The mouse: moved to the point with no button held, then the left
    // button pressed there.
    void move(const QPoint& p);
    void press(const QPoint& p);

private:
    std::vector<std::unique_ptr<component_data>> symbols;
    document_style_data saved_style;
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

// A test class of this folder: one main window for the class, a fresh
// state and the seam answered for each case.  Qt Test runs these slots of
// the base class for every derived class.
class window_case : public QObject, protected window_fixture {
    Q_OBJECT

private slots:
    void initTestCase() { open_window(); }
    void cleanupTestCase() { close_window(); }
    void init() { start_case(); }
    void cleanup() { end_case(); }
};

// The texts of the stack's commands, oldest first.
QStringList step_texts(const QUndoStack& stack);

} // namespace routing_test
