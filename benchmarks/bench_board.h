// The large board of the benchmarks: about 20,000 tracks, 1,000 pads,
// 1,000 vias and 500 texts, generated from a fixed seed, on a view and scene
// of its own.
#pragma once

#include "../tests/canvas/canvas_fixture.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "bench_main.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"
#include "fileio/glyph_file.h"
#include "model/vector_font.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace bench_board {

// Builds a random but repeatable board in memory and runs the registered benchmarks on it.
// run_on_board starts the application, makes the view, points the program's current-document
// globals at it and calls generate, which fills the scene through the node, terminal and track
// helpers of board. The caller's report then runs before the slot is set, so whatever it stores in
// the board is ready for the first benchmark. Board, window and font are taken down in that order.
constexpr int copper_top = layer_rows::copper_top;
constexpr int copper_bottom = layer_rows::copper_bottom;
constexpr int silk_top = layer_rows::silk_top;

constexpr int track_count = 20000;
constexpr int pad_count = 1000;
constexpr int via_count = 1000;
constexpr int text_count = 500;
constexpr int segments_per_track_chain = 10;

// Board outline: 250 x 200 mm around the origin.
constexpr int half_width = 492000;
// 984,000 units span the 250 mm width, about 3,936 to the millimetre, so a via of size 2,400 is
// about 0.6 mm across.
constexpr int half_height = 394000;

// The view must be set before node() or generate() is called, because every node is appended to
// it.
struct board {
    myGraphicsScene scene;
    std::unique_ptr<myGraphicsView> view;
    QRect extent;
    QPoint click_point;
    // Stays 0 until the caller fits the view, which needs the extent that generate() computes.
    double fit_scale = 0.0;
    // Owns the nodes made by node(); the destructor deletes them.
    std::vector<node_data*> node_records;

    ~board()
    {
        // The globals are cleared whichever board they point at, so a benchmark that makes a
        // second board must set them again after it is gone. The view goes before the nodes it was
        // given.
        board_view = nullptr;
        current_view = nullptr;
        current_scene = nullptr;
        view.reset();
        for (node_data* node : node_records)
            delete node;
    }

    node_data* node(const QPoint& at)
    {
        auto* n = new node_data;
        n->point = at;
        node_records.push_back(n);
        view->append_node(n);
        return n;
    }
    object_data* terminal(quint8 type, const QPoint& at, int from, int to, int size, int drill,
                          quint8 shape)
    {
        node_data* n = node(at);
        auto* t = new object_data(type);
        t->layerfrom = static_cast<quint8>(from);
        t->layerto = static_cast<quint8>(to);
        t->node1 = n;
        t->width = size;
        t->height = size;
        t->drill = drill;
        t->shape = shape;
        set_terminal(n, t);
        return canvas_test::place(scene, t);
    }
    // Joins existing nodes, so two tracks given the same node are connected there.
    object_data* track(node_data* a, node_data* b, int layer, double pen)
    {
        return canvas_test::place(scene, canvas_test::new_wire(a, b, layer, pen));
    }
};

// Pads and vias scattered over the board; from each of them a chain of
// tracks in 45-degree steps; texts on the top silk.  With a factor other
// than 1 every count is scaled by it and the board's area with them, so
// that any window of the board holds about as much as at factor 1.
inline void generate(board& b, double factor = 1.0)
{
    // Everything is drawn from this one generator: adding, removing or reordering a draw changes
    // all that follows and makes timings incomparable with earlier ones.
    std::mt19937 random(20240611);
    auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    // Area grows with the square of the side: factor 10 gives ten times the objects on sides 3.16
    // times as long, so reach_x becomes 1,555,840.
    const double stretch = std::sqrt(factor);
    const int reach_x = static_cast<int>(half_width * stretch);
    const int reach_y = static_cast<int>(half_height * stretch);
    auto somewhere = [&] { return QPoint(uniform(-reach_x, reach_x), uniform(-reach_y, reach_y)); };
    // A step cut off at the edge can lose its 45-degree direction: from (490000, 0), a diagonal of
    // 5,000 ends at (492000, 5000).
    auto clamped = [&](QPoint p) {
        p.setX(std::clamp(p.x(), -reach_x, reach_x));
        p.setY(std::clamp(p.y(), -reach_y, reach_y));
        return p;
    };
    auto scaled = [factor](int count) { return static_cast<int>(count * factor); };

    std::vector<node_data*> starts;
    for (int i = 0; i < scaled(pad_count); ++i) {
        object_data* pad;
        if (i % 2 == 0)
            pad = b.terminal(object_type::pad, somewhere(), copper_top, copper_bottom,
                             uniform(5000, 8000), 3200, pad_shape::round);
        else
            pad = b.terminal(object_type::pad, somewhere(), copper_top, copper_top,
                             uniform(3000, 6000), 0, pad_shape::rectangle);
        // terminal() has already placed the pad as a square, so its geometry is computed again
        // after the height changes, for example from 5,000 to 7,500.
        pad->height = pad->width * 3 / 2;
        update_object_geometry(pad);
        starts.push_back(pad->node1);
    }
    for (int i = 0; i < scaled(via_count); ++i) {
        object_data* via = b.terminal(object_type::via, somewhere(), copper_top, copper_bottom,
                                      2400, 1200, pad_shape::round);
        starts.push_back(via->node1);
    }

    static const int directions[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                         {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    int tracks = 0;
    int chain = 0;
    const int track_total = scaled(track_count);
    while (tracks < track_total) {
        // Needs at least one pad or via. At factor 1 the 2,000 chains of 10 tracks use each start
        // once; further chains would wrap round to the first.
        node_data* from = starts[chain % starts.size()];
        const int layer = chain % 3 == 0 ? copper_bottom : copper_top;
        const double pen = uniform(800, 2500);
        for (int s = 0; s < segments_per_track_chain && tracks < track_total; ++s) {
            const int* d = directions[uniform(0, 7)];
            const int length = uniform(5000, 40000);
            const QPoint to = clamped(from->point + QPoint(d[0] * length, d[1] * length));
            node_data* end = b.node(to);
            object_data* wire = b.track(from, end, layer, pen);
            // At factor 1 this is track 10,000, the first of chain 1,000, which leaves the first
            // via.
            if (tracks == track_total / 2)
                b.click_point = (wire->point1 + wire->point2) / 2;
            from = end;
            ++tracks;
        }
        ++chain;
    }

    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < scaled(text_count); ++i) {
        auto* text = new object_data(object_type::text);
        text->layerfrom = text->layerto = silk_top;
        text->point1 = somewhere();
        text->textposition = orientation::right;
        text->text_height = static_cast<qint8>(uniform(10, 20));
        QString content;
        const int length = uniform(4, 12);
        // sizeof counts the terminating null, so it is 37 and the highest index drawn is 35, the
        // digit 9.
        for (int c = 0; c < length; ++c)
            content += QChar(letters[uniform(0, int(sizeof letters) - 2)]);
        text->text = content;
        canvas_test::place(b.scene, text);
    }

    b.extent = QRect();
    // Measured from the placed objects, since a pad centred on the outline reaches beyond it.
    for (const object_data* object : b.scene.objects())
        b.extent = box_union(b.extent, object_rect(object));
}

// The whole run of a benchmark program: a headless application with the
// main window and the stroke font, the board generated on its own view
// (set_up_view runs first, report after, with the milliseconds the board
// took), slot pointing at it while the benchmarks run.
inline int run_on_board(int argc, char** argv, board*& slot,
                        const std::function<void(board&)>& set_up_view,
                        const std::function<void(board&, qint64)>& report)
{
    bench::headless_program program(argc, argv);
    if (!bench::read_benchmark_arguments(argc, argv))
        return 1;
    auto window = std::make_unique<bench::program_window>(false);
    load_vector_font(QString(TARNIX_SOURCE_DIR) + "/Internal_Vector_Font");
    file_type = canvas_test::project_file;

    QElapsedTimer timer;
    timer.start();
    {
        // This scope destroys the board while the window and the font still exist.
        board b;
        b.view = std::make_unique<myGraphicsView>("Board 1", false, &b.scene);
        set_up_view(b);
        board_view = b.view.get();
        current_view = b.view.get();
        current_scene = &b.scene;
        generate(b);
        report(b, timer.elapsed());
        std::fflush(stdout);

        // Valid only while the benchmarks run; it is reset before the board is destroyed.
        slot = &b;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        slot = nullptr;
    }
    window.reset();
    clear_vector_font();
    return 0;
}

}  // namespace bench_board
