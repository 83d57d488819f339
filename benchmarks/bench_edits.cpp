// Edits of a large project as the user makes them: on the board of the file
// benchmark's project (about 88,000 objects, and a tenth, a fifth and a
// half of it for the growth), deleting every tenth track and its undo, Select All + Delete and
// its undo, moving everything and its undo; on a sheet of 3,000 resistors
// (about 18,000 objects), moving the whole sheet.  Each benchmark times one
// step; the steps around it (selecting, the edit before an undo, the undo
// after an edit) run with the clock paused.  per_object is the time
// divided by the objects of the scene: it stays flat where an edit grows
// linearly with the board (apart from the small boards, whose records fit
// the processor's caches).
//
// The editor stays interactive while a delete or its undo takes well under
// 100 ms (Select All + Delete under 300 ms) and a move under a frame.
//
// Runs headless (offscreen platform unless QT_QPA_PLATFORM says otherwise)
// and never touches the user's settings.
#include "bench_project.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "bench_main.h"
#include "mainwindow/win_main.h"
#include "model/program.h"
#include "model/records.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

using namespace bench_project;

// The board scale of the project generated last (0 before the first).
int generated_tenths = 0;

// Makes the project with its board at tenths / 10 of the full size current,
// and its board the current document.
void board_at(int tenths)
{
    if (generated_tenths != tenths) {
        generate_project(project_size().board_scaled(tenths / 10.0));
        generated_tenths = tenths;
        std::printf("board at %d/10: %lld objects, %lld nodes\n", tenths,
                    static_cast<long long>(board_view->doc_scene->objects.size()),
                    static_cast<long long>(board_view->nodes.size()));
        std::fflush(stdout);
    }
    main_window->change_document(static_cast<int>(graphic_views.indexOf(board_view)));
    board_view->undo_stack.clear();
}

void select_every_tenth_track()
{
    current_view->clear_selection();
    int n = 0;
    for (object_data* object : current_scene->objects) {
        if (object->type == object_type::wire && n++ % 10 == 0)
            set_object_selected(object, true);
    }
    current_view->selection_dirty = 1;
}

void select_everything()
{
    current_view->select_all();
}

void set_counters(benchmark::State& state)
{
    const double objects = static_cast<double>(current_scene->objects.size());
    state.counters["objects"] = objects;
    // Seconds per object of the scene: flat where the cost grows linearly.
    state.counters["per_object"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// An edit of the current document; false when it changed nothing.
using edit = bool (*)();

bool delete_selection_edit()
{
    const int before = current_view->undo_stack.index();
    main_window->edit_delete();
    return current_view->undo_stack.index() > before;
}

// Times the edit of what select() selects, or (undo_timed) its undo.  The
// undo of a timed edit runs with the clock paused at the start of the next
// iteration (and once after the last), and the stack is emptied then, so
// that no edit pays for discarding the redo step of the one before.
void time_edit(benchmark::State& state, void (*select)(), edit change, bool undo_timed)
{
    bool undo_pending = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (undo_pending) {
            current_view->undo_stack.undo();
            current_view->undo_stack.clear();
        }
        undo_pending = false;
        select();
        if (!undo_timed)
            state.ResumeTiming();
        const bool changed = change();
        if (!changed) {
            state.SkipWithError("the edit changed nothing");
            break;
        }
        if (undo_timed) {
            state.ResumeTiming();
            current_view->undo_stack.undo();
        } else {
            undo_pending = true;
        }
    }
    if (undo_pending)
        current_view->undo_stack.undo();
    set_counters(state);
}

void on_board(benchmark::State& state, void (*select)(), edit change, bool undo_timed)
{
    board_at(static_cast<int>(state.range(0)));
    time_edit(state, select, change, undo_timed);
}

void BM_delete_tenth_of_tracks(benchmark::State& state)
{
    on_board(state, select_every_tenth_track, delete_selection_edit, false);
}
void BM_undo_delete_tenth_of_tracks(benchmark::State& state)
{
    on_board(state, select_every_tenth_track, delete_selection_edit, true);
}
void BM_select_all_delete(benchmark::State& state)
{
    on_board(state, select_everything, delete_selection_edit, false);
}
void BM_undo_select_all_delete(benchmark::State& state)
{
    on_board(state, select_everything, delete_selection_edit, true);
}

// Drags the selection with the select tool from one of its objects by the
// offset, as the mouse does: press, move, release.  False when nothing
// moved.
bool drag_selection(const QPoint& from, const QPoint& offset)
{
    const int before = current_view->undo_stack.index();
    myGraphicsView* view = current_view;
    view->set_tool(tool_code::select);
    mouse_input hover = view->input_at(from, Qt::NoButton);
    hover.buttons = Qt::NoButton;
    view->mouse_move(hover);
    view->mouse_press(view->input_at(from));
    view->mouse_move(view->input_at(from + offset));
    view->mouse_release(view->input_at(from + offset));
    return view->undo_stack.index() > before;
}

// Moves the selection by the offset as the end of a drag does (the drag's
// preparation left out: a whole sheet parts from nothing).  False when
// nothing moved.
bool commit_move(const QPoint& offset)
{
    myGraphicsView* view = current_view;
    const int before = view->undo_stack.index();
    view->collect_moving_nodes();
    view->set_moving_flags('M');
    drag_offset = offset;
    view->commit_drag_move('M');
    view->set_moving_flags('R');
    return view->undo_stack.index() > before;
}

// A point on the selection of the current document: the middle of its
// first wire or track.
QPoint grip_point()
{
    for (const object_data* object : current_scene->objects) {
        if (object->type == object_type::wire)
            return (object->point1 + object->point2) / 2;
    }
    return QPoint();
}

bool drag_board_selection()
{
    return drag_selection(grip_point(), QPoint(50000, 25000));
}

bool move_sheet_selection()
{
    return commit_move(QPoint(25000, 12500));
}

void BM_move_all(benchmark::State& state)
{
    on_board(state, select_everything, drag_board_selection, false);
}
void BM_undo_move_all(benchmark::State& state)
{
    on_board(state, select_everything, drag_board_selection, true);
}

// A whole sheet of 3,000 resistors (the board kept small) moved.
void BM_move_sheet(benchmark::State& state)
{
    if (generated_tenths != -1) {
        project_size size = project_size().board_scaled(0.01);
        size.sheets = 1;
        size.symbols_per_sheet = 3000;
        generate_project(size);
        generated_tenths = -1;
    }
    main_window->change_document(0);
    current_view->undo_stack.clear();
    time_edit(state, select_everything, move_sheet_selection, false);
}

BENCHMARK(BM_delete_tenth_of_tracks)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_undo_delete_tenth_of_tracks)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_select_all_delete)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_undo_select_all_delete)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_move_all)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_undo_move_all)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_move_sheet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::headless_program program(argc, argv);
    if (!bench::read_benchmark_arguments(argc, argv))
        return 1;
    const bench::program_window window;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
