// The routing tests' board: the common test board (board_builder.h) of a
// project, current and board_view while it lives, with the routing style
// (no snap, 1000 pens, 5000 vias through both copper layers) and CopperTop
// current.  The mouse is driven through the view's move and press
// functions at scene points; the snap is off, so a press lands where it is
// made and finds the node lying there.  A test class derives from
// window_case below.
#pragma once

#include "board_builder.h"
#include "window_fixture.h"

#include "model/prompt.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <memory>
#include <vector>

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

// A test class of this folder: one main window for the class (the common
// window fixture's, not shown), a fresh canvas and connectivity state for
// each case, and every question recorded in asked and answered with the
// next of answers (answer, the first button, when none are left).  Qt Test
// runs these slots of the base class for every derived class.
class window_case : public QObject, protected window_test::window_fixture {
    Q_OBJECT

protected:
    QList<int> answers;
    QStringList asked_texts() const;

private slots:
    void initTestCase() { start_window(); }
    void cleanupTestCase() { stop_window(); }
    void init();
    void cleanup();
};

using window_test::step_texts;

}  // namespace routing_test
