// Canvas performance on a large board: about 20,000 tracks, 1,000 pads,
// 1,000 vias and 500 texts, generated from a fixed seed.  Measures a full
// paint of a 1920 x 1080 view at fit zoom (pads filled and draft), a paint
// of a zoomed-in window (also on boards of a tenth and of ten times the
// size), one click-candidate search, and Select All with the clearing of
// the selection.
//
// The editor stays interactive while a paint takes well under 100 ms and a
// click well under 10 ms.
//
// Runs headless (offscreen platform unless QT_QPA_PLATFORM says otherwise)
// and never touches the user's settings.
#include "bench_board.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_structural.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vector_font.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using canvas_test::project_file;
using namespace bench_board;

constexpr int view_width = 1920;
constexpr int view_height = 1080;
// A window of about 25 x 14 mm.
constexpr double zoomed_scale = 0.02;

board* the_board = nullptr;

// A full paint of the viewport, as the window system would ask for it.
QImage paint(board& b)
{
    QImage image(b.view->viewport()->size(), QImage::Format_RGB32);
    b.view->viewport()->render(&image);
    return image;
}

void paint_at(benchmark::State& state, double scale, bool filled)
{
    board& b = *the_board;
    document_style.PCB_pad_via_filled = filled ? 1 : 0;
    canvas_test::centre_at_scale(b.view.get(), scale);
    paint(b);  // the first paint also rebuilds the ratsnest
    for (auto _ : state) {
        QImage image = paint(b);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["scale"] = scale;
}

void BM_paint_fit_filled(benchmark::State& state)
{
    paint_at(state, the_board->fit_scale, true);
}
void BM_paint_fit_draft(benchmark::State& state)
{
    paint_at(state, the_board->fit_scale, false);
}
void BM_paint_zoomed_filled(benchmark::State& state)
{
    paint_at(state, zoomed_scale, true);
}
void BM_paint_zoomed_draft(benchmark::State& state)
{
    paint_at(state, zoomed_scale, false);
}

// The view set-up of every board of this program.
void set_up_view(board& b)
{
    canvas_test::hide_frame(b.view.get());
    b.view->resize(view_width, view_height);
    b.view->show();
}

// The documents of the benchmark board current again.
void return_to_the_board()
{
    board_view = the_board->view.get();
    current_view = the_board->view.get();
    current_scene = &the_board->scene;
}

// The zoomed-in window painted on boards of a tenth, once and ten times the
// size (2,250, 22,500 and 225,000 objects at one density), pads filled or
// draft: what it costs should not grow with the board.  in_window counts the
// objects the window shows.  With "edited" every paint is the first after an
// edit, so the paint also brings the look-up grids and the ratsnest up to
// date: 1, a track in the window moved through its undo commands, or that
// move undone; 2, a track added beside it (between its end nodes) through
// its undo command, or that add undone; 3, a few tracks in the window
// deleted as Delete does it, or that delete undone; 4, a segment routed from
// the track's end to the middle of a straight track in the window, which it
// splits, through the commands the routing tool pushes, or that route
// undone.  Every undone edit is redone the next time but one.
void BM_paint_zoomed_by_size(benchmark::State& state)
{
    const double factor = state.range(0) / 10.0;
    {
        board sized;
        sized.view = std::make_unique<myGraphicsView>("Board 1", false, &sized.scene);
        set_up_view(sized);
        board_view = sized.view.get();
        current_view = sized.view.get();
        current_scene = &sized.scene;
        generate(sized, factor);
        state.counters["objects"] = static_cast<double>(sized.scene.objects.size());
        document_style.PCB_pad_via_filled = state.range(1) != 0 ? 1 : 0;
        canvas_test::centre_at_scale(sized.view.get(), zoomed_scale);
        // What the window shows, which should set the cost alone.
        const QRect window = sized.view->mapToScene(sized.view->viewport()->rect())
                                 .boundingRect()
                                 .toAlignedRect();
        int in_window = 0;
        for (const object_data* object : sized.scene.objects)
            in_window += object_rect(object).intersects(window) ? 1 : 0;
        state.counters["in_window"] = in_window;
        // The track of the edit: the first one wholly inside the window.
        object_data* track = nullptr;
        for (object_data* object : sized.scene.objects) {
            if (object->type == object_type::wire && window.contains(object_rect(object))) {
                track = object;
                break;
            }
        }
        // For the delete: the track and the next two wholly in the window.
        QList<object_data*> doomed;
        for (object_data* object : sized.scene.objects) {
            if (doomed.size() < 3 && object->type == object_type::wire
                && window.contains(object_rect(object)))
                doomed.append(object);
        }
        // For the route: a straight track on the track's layer, wholly in
        // the window, that does not end where the track does.
        object_data* crossed = nullptr;
        for (object_data* object : sized.scene.objects) {
            if (object->type == object_type::wire && object != track && track != nullptr
                && object->layerfrom == track->layerfrom && window.contains(object_rect(object))
                && object->node1 != track->node1 && object->node2 != track->node1
                && (object->point1.x() == object->point2.x()
                    || object->point1.y() == object->point2.y())
                && (object->point1 - object->point2).manhattanLength() >= 4) {
                crossed = object;
                break;
            }
        }
        paint(sized);
        const int kind = int(state.range(2));
        if (kind == 3 || kind == 4) {
            bool done = false;
            for (auto _ : state) {
                if (done) {
                    sized.view->undo_stack.undo();
                } else if (sized.view->undo_stack.canRedo()) {
                    sized.view->undo_stack.redo();
                } else if (kind == 3) {
                    sized.view->clear_selection();
                    for (object_data* object : doomed)
                        set_object_selected(object, true);
                    main_window->edit_delete();
                } else {
                    // As the routing tool commits a segment that ends on the
                    // middle of a track: the new end node, the split, the
                    // wire, in one macro.
                    QUndoStack& stack = sized.view->undo_stack;
                    stack.beginMacro("Insert Wire");
                    node_data* end = sized.view->new_node();
                    end->point = (crossed->point1 + crossed->point2) / 2;
                    end->highlighted = 1;
                    stack.push(new add_node(end));
                    stack.push(new connection_insert_node(crossed, end));
                    auto* segment = new object_data(object_type::wire);
                    segment->layerfrom = segment->layerto = track->layerfrom;
                    segment->node1 = track->node1;
                    segment->node2 = end;
                    segment->point1 = track->node1->point;
                    segment->point2 = end->point;
                    segment->penwidth = track->penwidth;
                    segment->highlighted = 1;
                    end->net = track->node1->net;
                    update_object_geometry(segment);
                    stack.push(new add_object(segment));
                    stack.endMacro();
                    sized.view->clear_selection();
                }
                done = !done;
                sized.view->ratsnest_dirty = 1;
                QImage image = paint(sized);
                benchmark::DoNotOptimize(image.constBits());
            }
            state.counters["edited_track"] = (kind == 3 ? !doomed.isEmpty() : crossed != nullptr) ? 1 : 0;
            sized.view->undo_stack.clear();
            return_to_the_board();
            return;
        }
        const bool edited = state.range(2) != 0;
        const bool adds = state.range(2) == 2;
        bool moved = false;
        bool added = false;
        for (auto _ : state) {
            if (adds) {
                if (added) {
                    sized.view->undo_stack.undo();
                } else if (sized.view->undo_stack.canRedo()) {
                    sized.view->undo_stack.redo();
                } else {
                    auto* beside = new object_data(object_type::wire);
                    beside->layerfrom = beside->layerto = track->layerfrom;
                    beside->node1 = track->node1;
                    beside->node2 = track->node2;
                    beside->point1 = track->node1->point;
                    beside->point2 = track->node2->point;
                    beside->penwidth = track->penwidth;
                    sized.view->undo_stack.push(new add_object(beside));
                }
                added = !added;
                sized.view->ratsnest_dirty = 1;
                QImage image = paint(sized);
                benchmark::DoNotOptimize(image.constBits());
                continue;
            }
            // The edit as the select tool commits it: the track moved with
            // its end nodes (the tracks there stretch along), and the next
            // time the move undone.
            if (edited && moved) {
                sized.view->undo_stack.undo();
            } else if (edited) {
                sized.view->undo_stack.beginMacro("Move");
                sized.view->undo_stack.push(new select_obj(track));
                for (node_data* end : {track->node1, track->node2})
                    sized.view->undo_stack.push(new connection_move_node(3000, 2000, end));
                sized.view->undo_stack.endMacro();
            }
            if (edited) {
                sized.view->ratsnest_dirty = 1;
                moved = !moved;
            }
            QImage image = paint(sized);
            benchmark::DoNotOptimize(image.constBits());
        }
        state.counters["edited_track"] = track != nullptr ? 1 : 0;
    }
    return_to_the_board();
}

// One click of the select tool: every object under the point at fit zoom.
void BM_click_candidates(benchmark::State& state)
{
    board& b = *the_board;
    canvas_test::centre_at_scale(b.view.get(), b.fit_scale);
    int found = 0;
    for (auto _ : state) {
        b.view->collect_click_candidates(b.click_point);
        found = main_window->click_candidate_count();
    }
    state.counters["candidates"] = found;
}

// Select All and then clearing the selection: both stay in proportion to
// the board's size (a search of the selection list per record once made them
// take seconds).
void BM_select_all_and_clear(benchmark::State& state)
{
    board& b = *the_board;
    int selected = 0;
    for (auto _ : state) {
        b.view->select_all();
        selected = b.view->selected_objects.size();
        b.view->clear_selection();
    }
    state.counters["selected"] = selected;
}

BENCHMARK(BM_paint_fit_filled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paint_fit_draft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paint_zoomed_filled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paint_zoomed_draft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paint_zoomed_by_size)
    ->ArgNames({"tenths", "filled", "edited"})
    ->Args({1, 1, 0})->Args({10, 1, 0})->Args({100, 1, 0})
    ->Args({1, 0, 0})->Args({10, 0, 0})->Args({100, 0, 0})
    ->Args({1, 1, 1})->Args({10, 1, 1})->Args({100, 1, 1})
    ->Args({1, 1, 2})->Args({10, 1, 2})->Args({100, 1, 2})
    ->Args({1, 1, 3})->Args({10, 1, 3})->Args({100, 1, 3})
    ->Args({1, 1, 4})->Args({10, 1, 4})->Args({100, 1, 4})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_click_candidates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_select_all_and_clear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    auto report = [](board& b, qint64 generated_ms) {
        b.view->fit_rect(b.extent.left(), b.extent.top(), b.extent.right(), b.extent.bottom());
        b.fit_scale = b.view->transform().m11();
        std::printf("Board: %lld objects (%d tracks, %d pads, %d vias, %d texts), %lld nodes, "
                    "generated in %lld ms; view %d x %d, fit scale %.6f\n",
                    static_cast<long long>(b.scene.objects.size()), track_count, pad_count,
                    via_count, text_count, static_cast<long long>(b.view->nodes.size()),
                    static_cast<long long>(generated_ms), b.view->viewport()->width(),
                    b.view->viewport()->height(), b.fit_scale);
    };
    return run_on_board(argc, argv, the_board, set_up_view, report);
}
