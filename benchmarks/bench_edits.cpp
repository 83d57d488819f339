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
// The small edits of a window of the board at 0.64 and 2.56 of its size
// (about 56,000 and 225,000 objects): a track moved by mouse, three tracks
// deleted, a segment routed onto the middle of a track (which it splits),
// 100 tracks pasted, each with the first paint after it, and each undone
// with the first paint after the undo.  The window is 1920 x 1080 pixels
// at scale 0.02, centred on the free track nearest the origin.  What these
// cost should hardly grow with the board.  The same for a block of about
// 1,000 objects taken by a band about the window's centre, turned by Rotate
// Right or mirrored by Mirror Horizontal.  Beside them, a steady paint of
// the same window.
//
// At the full size (about 88,000 objects), the paints at fit zoom while
// everything is dragged, beside the steady paint.
//
// Runs headless (offscreen platform unless QT_QPA_PLATFORM says otherwise)
// and never touches the user's settings.
#include "bench_project.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/view_queries.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_structural.h"
#include "model/geometry.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "bench_main.h"
#include "mainwindow/win_main.h"
#include "model/program.h"
#include "model/records.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QResizeEvent>
#include <QTransform>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace bench_project;

// The board scale of the project generated last, in hundredths (0 before
// the first).
int generated_hundredths = 0;
// Counts the projects generated.
int generations = 0;

// Makes the project with its board at hundredths / 100 of the full size
// current, and its board the current document.
void board_at_hundredths(int hundredths)
{
    if (generated_hundredths != hundredths) {
        generate_project(project_size().board_scaled(hundredths / 100.0));
        generated_hundredths = hundredths;
        ++generations;
        std::printf("board at %d/100: %lld objects, %lld nodes\n", hundredths,
                    static_cast<long long>(board_view->doc_scene->objects().size()),
                    static_cast<long long>(board_view->nodes().size()));
        std::fflush(stdout);
    }
    main_window->change_document(static_cast<int>(graphic_views.indexOf(board_view)));
    board_view->undo_stack.clear();
}

// The same at tenths / 10 of the full size.
void board_at(int tenths) { board_at_hundredths(10 * tenths); }

void select_every_tenth_track()
{
    current_view->clear_selection();
    int n = 0;
    for (object_data* object : current_scene->objects()) {
        if (object->type == object_type::wire && n++ % 10 == 0)
            set_object_selected(object, true);
    }
}

void select_everything() { current_view->select_all(); }

void set_counters(benchmark::State& state)
{
    const double objects = static_cast<double>(current_scene->objects().size());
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
    for (const object_data* object : current_scene->objects()) {
        if (object->type == object_type::wire)
            return (object->point1 + object->point2) / 2;
    }
    return QPoint();
}

bool drag_board_selection() { return drag_selection(grip_point(), QPoint(50000, 25000)); }

bool move_sheet_selection() { return commit_move(QPoint(25000, 12500)); }

void BM_move_all(benchmark::State& state)
{
    on_board(state, select_everything, drag_board_selection, false);
}
void BM_undo_move_all(benchmark::State& state)
{
    on_board(state, select_everything, drag_board_selection, true);
}

// Move everything at hundredths of the board's size (0.25 and 1: about
// 22,000 and 88,000 objects): it should grow with what moves.
void BM_move_all_hundredths(benchmark::State& state)
{
    board_at_hundredths(static_cast<int>(state.range(0)));
    time_edit(state, select_everything, drag_board_selection, false);
}

// A whole sheet of 3,000 resistors (the board kept small) moved.
void BM_move_sheet(benchmark::State& state)
{
    if (generated_hundredths != -1) {
        project_size size = project_size().board_scaled(0.01);
        size.sheets = 1;
        size.symbols_per_sheet = 3000;
        generate_project(size);
        generated_hundredths = -1;
        ++generations;
    }
    main_window->change_document(0);
    current_view->undo_stack.clear();
    time_edit(state, select_everything, move_sheet_selection, false);
}

// ---- small edits in a window, each with its first paint --------------------

constexpr int view_width = 1920;
constexpr int view_height = 1080;
constexpr double window_scale = 0.02;

// The small edits, and what each works on.
enum small_edit {
    move_track,
    delete_tracks,
    route_split,
    paste_tracks,
    rotate_block,
    mirror_block,
    side_block,
    small_edit_count
};

struct window_work {
    object_data* track = nullptr;       // the free track nearest the origin
    object_data* moved = nullptr;       // the nearest one a click takes alone
    QPoint grip;                        // where that click is
    QList<object_data*> doomed;         // it and the two nearest it
    object_data* crossed = nullptr;     // a straight track the route ends on
    QList<object_data*> copied;         // the 100 free tracks nearest it
    std::vector<object_data*> nearest;  // the free tracks by distance from it
    QPoint centre;
    int in_window = 0;
};
window_work work;
int work_generation = 0;

QPoint middle(const object_data* wire) { return (wire->point1 + wire->point2) / 2; }

qint64 distance2(const QPoint& a, const QPoint& b)
{
    const qint64 dx = a.x() - b.x();
    const qint64 dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// A full paint of the viewport, as the window system would ask for it.
void paint_window()
{
    QImage image(current_view->viewport()->size(), QImage::Format_RGB32);
    current_view->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// The board at the scale, its view 1920 x 1080 at the window's zoom on the
// free track nearest the origin, and what the edits work on.
void window_at(int hundredths)
{
    board_at_hundredths(hundredths);
    myGraphicsView* view = current_view;
    if (work_generation != generations) {
        work = window_work();
        work_generation = generations;
        std::vector<object_data*> tracks;
        for (object_data* object : current_scene->objects()) {
            if (object->type == object_type::wire && object->owner == nullptr)
                tracks.push_back(object);
        }
        std::stable_sort(tracks.begin(), tracks.end(),
                         [](const object_data* a, const object_data* b) {
                             return distance2(middle(a), QPoint()) < distance2(middle(b), QPoint());
                         });
        work.track = tracks.front();
        work.centre = middle(work.track);
        std::stable_sort(
            tracks.begin(), tracks.end(), [](const object_data* a, const object_data* b) {
                return distance2(middle(a), work.centre) < distance2(middle(b), work.centre);
            });
        for (int i = 0; i < 3; ++i)
            work.doomed.append(tracks[std::size_t(i)]);
        for (int i = 0; i < 100 && i < int(tracks.size()); ++i)
            work.copied.append(tracks[std::size_t(i)]);
        work.nearest.assign(tracks.begin(),
                            tracks.begin() + std::min<std::size_t>(tracks.size(), 5000));
        for (object_data* object : tracks) {
            if (object != work.track && object->layerfrom == work.track->layerfrom
                && object->node1 != work.track->node1 && object->node2 != work.track->node1
                && (object->point1.x() == object->point2.x()
                    || object->point1.y() == object->point2.y())
                && (object->point1 - object->point2).manhattanLength() >= 4) {
                work.crossed = object;
                break;
            }
        }
    }
    // The view is hidden with its window, whose layout sizes it anew when
    // the document changes: it is held at its size here, its resize event
    // (which lays out the viewport) sent by hand.
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QSize old_size = view->size();
    view->setFixedSize(view_width, view_height);
    QResizeEvent resized(view->size(), old_size);
    QCoreApplication::sendEvent(view, &resized);
    view->setTransform(QTransform::fromScale(window_scale, window_scale));
    view->centerOn(QPointF(work.centre));
    const QRect window = view->mapToScene(view->viewport()->rect()).boundingRect().toAlignedRect();
    work.in_window = 0;
    for (const object_data* object : current_scene->objects())
        work.in_window += object_rect(object).intersects(window) ? 1 : 0;
    drag_mode = 0;
    view->set_tool(tool_code::select);
    view->clear_selection();
    if (work.moved == nullptr) {
        // The track moved by mouse: the nearest one that a click on its
        // middle takes alone (a click on two objects starts no move), as
        // the wire of its track that the click takes.
        for (object_data* candidate : work.nearest) {
            main_window->clear_click_candidates();
            view->collect_click_candidates(middle(candidate));
            if (main_window->click_candidate_count() == 1
                && !main_window->click_objects.isEmpty()) {
                work.moved = main_window->click_objects.first();
                work.grip = middle(candidate);
                break;
            }
        }
        main_window->clear_click_candidates();
    }
    paint_window();
    static int reported = 0;
    if (reported != work_generation) {
        reported = work_generation;
        std::printf("window %d x %d at scale %.2f on (%d, %d): %d objects\n",
                    view->viewport()->width(), view->viewport()->height(), window_scale,
                    work.centre.x(), work.centre.y(), work.in_window);
        std::fflush(stdout);
    }
}

// Selects what the band between its corners takes, as the select tool's
// release does; the objects selected.
int band_select(const QRect& band)
{
    current_view->clear_selection();
    press_point = band.topLeft();
    release_point = band.bottomRight();
    current_view->toggle_in_band();
    current_view->refresh_selection();
    return int(current_view->selected_objects.size());
}

// The block of the turns and mirrors: the square band about the window's
// centre that takes about 1,000 objects (its size found by halving, once
// per board), and the objects it takes.  The footprints lie in rows of
// their own away from the centre: the block turned over is the band about
// the footprint nearest it, the window centred there.
struct block_of_board {
    QPoint centre;
    QRect band;
    int objects = 0;
    int generation = 0;
};
block_of_board turned_block, sided_block;
QRect block_band;
int block_objects = 0;

void find_block_band(block_of_board& block, bool about_a_footprint)
{
    if (block.generation != generations) {
        block.generation = generations;
        block.band = QRect();
        block.centre = work.centre;
        if (about_a_footprint) {
            qint64 nearest = -1;
            for (const component_data* footprint : current_view->components) {
                const qint64 d = distance2(footprint->anchorpoint, work.centre);
                if (nearest < 0 || d < nearest) {
                    nearest = d;
                    block.centre = footprint->anchorpoint;
                }
            }
        }
    }
    if (about_a_footprint) {
        current_view->centerOn(QPointF(block.centre));
        paint_window();
    }
    block_band = block.band;
    block_objects = block.objects;
    if (!block.band.isNull())
        return;
    const QPoint centre = block.centre;
    const auto band = [centre](int half) {
        return QRect(centre - QPoint(half, half), centre + QPoint(half, half));
    };
    int low = 1000;
    int high = half_height;
    while (high - low > 200) {
        const int half = (low + high) / 2;
        (band_select(band(half)) < 1000 ? low : high) = half;
    }
    block.band = block_band = band(high);
    block.objects = block_objects = band_select(block_band);
    current_view->clear_selection();
}

// Selects the objects alone.
void select_only(const QList<object_data*>& objects)
{
    current_view->clear_selection();
    for (object_data* object : objects)
        set_object_selected(object, true);
}

// What each edit needs beforehand (untimed): a clear selection for the
// mouse, the tracks to delete selected, the tracks to paste copied.
void prepare(small_edit edit)
{
    switch (edit) {
    case delete_tracks: select_only(work.doomed); break;
    case paste_tracks:
        select_only(work.copied);
        main_window->edit_copy();
        current_view->clear_selection();
        break;
    case rotate_block:
    case mirror_block:
    case side_block: band_select(block_band); break;
    default: current_view->clear_selection(); break;
    }
}

// The edit as the user makes it; false when it changed nothing.
bool run_edit(small_edit edit)
{
    myGraphicsView* view = current_view;
    const int before = view->undo_stack.index();
    switch (edit) {
    case move_track: drag_selection(work.grip, QPoint(5000, 2500)); break;
    case delete_tracks: main_window->edit_delete(); break;
    case route_split: {
        // As the routing tool commits a segment from the track's end onto
        // the middle of another track: the new end node, the split, the
        // wire, in one macro.
        object_data* track = work.track;
        object_data* crossed = work.crossed;
        QUndoStack& stack = view->undo_stack;
        stack.beginMacro("Insert Wire");
        node_data* end = view->new_node();
        end->point = middle(crossed);
        stack.push(new ::add_node(end));
        stack.push(new connection_insert_node(crossed, end));
        auto* segment = new object_data(object_type::wire);
        segment->layerfrom = segment->layerto = track->layerfrom;
        segment->node1 = track->node1;
        segment->node2 = end;
        segment->penwidth = track->penwidth;
        end->net = track->node1->net;
        update_object_geometry(segment);
        stack.push(new ::add_object(segment));
        stack.endMacro();
        view->clear_selection();
        break;
    }
    case paste_tracks: {
        main_window->edit_paste();
        const QPoint at = work.centre + QPoint(20000, 10000);
        mouse_input hover = view->input_at(at, Qt::NoButton);
        hover.buttons = Qt::NoButton;
        view->mouse_move(hover);
        view->mouse_press(view->input_at(at));
        view->mouse_release(view->input_at(at));
        break;
    }
    case rotate_block: main_window->actions_rotate_r(); break;
    case mirror_block: main_window->actions_mirror_h(); break;
    case side_block: main_window->edit_change_side(); break;
    default: break;
    }
    return view->undo_stack.index() > before;
}

// Times the edit with its first paint, or (undo_timed) its undo through the
// Undo command with the first paint after it.  The untimed steps: what the
// edit needs, the other half with its paint, and emptying the stack.
void time_small_edit(benchmark::State& state, small_edit edit, bool undo_timed)
{
    window_at(int(state.range(0)));
    if ((edit == route_split && work.crossed == nullptr)
        || (edit == move_track && work.moved == nullptr)) {
        state.SkipWithError("no track for the edit");
        return;
    }
    const bool block = edit == rotate_block || edit == mirror_block || edit == side_block;
    if (block)
        find_block_band(edit == side_block ? sided_block : turned_block, edit == side_block);
    int footprints = 0;
    int members = 0;
    if (edit == side_block) {
        band_select(block_band);
        for (const component_data* footprint : current_view->selected_components) {
            ++footprints;
            members += int(footprint->objects.size());
        }
        current_view->clear_selection();
    }
    for (auto _ : state) {
        state.PauseTiming();
        prepare(edit);
        if (!undo_timed)
            state.ResumeTiming();
        const bool changed = run_edit(edit);
        paint_window();
        if (undo_timed)
            state.ResumeTiming();
        else
            state.PauseTiming();
        main_window->edit_undo();
        paint_window();
        if (undo_timed)
            state.PauseTiming();
        current_view->undo_stack.clear();
        state.ResumeTiming();
        if (!changed) {
            state.SkipWithError("the edit changed nothing");
            break;
        }
    }
    set_counters(state);
    state.counters["in_window"] = work.in_window;
    if (block) {
        state.counters["block"] = block_objects;
        state.counters["load"] = bench::load_average();
    }
    if (edit == side_block) {
        state.counters["footprints"] = footprints;
        state.counters["members"] = members;
    }
}

void BM_move_track_by_mouse(benchmark::State& state) { time_small_edit(state, move_track, false); }
void BM_undo_move_track_by_mouse(benchmark::State& state)
{
    time_small_edit(state, move_track, true);
}
void BM_delete_3_tracks(benchmark::State& state) { time_small_edit(state, delete_tracks, false); }
void BM_undo_delete_3_tracks(benchmark::State& state)
{
    time_small_edit(state, delete_tracks, true);
}
void BM_route_splitting_track(benchmark::State& state)
{
    time_small_edit(state, route_split, false);
}
void BM_undo_route_splitting_track(benchmark::State& state)
{
    time_small_edit(state, route_split, true);
}
void BM_paste_100_tracks(benchmark::State& state) { time_small_edit(state, paste_tracks, false); }
void BM_undo_paste_100_tracks(benchmark::State& state)
{
    time_small_edit(state, paste_tracks, true);
}

void BM_rotate_block(benchmark::State& state) { time_small_edit(state, rotate_block, false); }
void BM_undo_rotate_block(benchmark::State& state) { time_small_edit(state, rotate_block, true); }
void BM_mirror_block(benchmark::State& state) { time_small_edit(state, mirror_block, false); }
void BM_undo_mirror_block(benchmark::State& state) { time_small_edit(state, mirror_block, true); }
// Change Footprint Side of the footprints the same band takes.
void BM_side_block(benchmark::State& state) { time_small_edit(state, side_block, false); }
void BM_undo_side_block(benchmark::State& state) { time_small_edit(state, side_block, true); }

// A paint of the same window with nothing changed since the last one: what
// each small edit's row costs beyond it is the edit and its catch-up.
void BM_steady_paint_window(benchmark::State& state)
{
    window_at(int(state.range(0)));
    paint_window();
    for (auto _ : state)
        paint_window();
    set_counters(state);
    state.counters["in_window"] = work.in_window;
}

// ---- everything dragged ------------------------------------------------------

// The paints while the whole board is dragged with the select tool at fit
// zoom, beside the steady paint of the same window: 5 rounds of 5 steady
// paints, then a drag of everything (Select All, press on a track, one move
// to part the selection from what stays, untimed with its paint) with 6
// further moves, each with its paint; the drag released and undone.  The
// medians of the paints (move_ms: the mouse moves alone), and of the
// rounds' ratios of their medians; processor time of the thread.
void BM_drag_all_paints(benchmark::State& state)
{
    window_at(int(state.range(0)));
    myGraphicsView* view = current_view;
    QRect extent;
    for (const object_data* object : current_scene->objects())
        extent = box_union(extent, object_rect(object));
    view->fit_rect(extent.left(), extent.top(), extent.right(), extent.bottom());
    paint_window();
    const auto timed = [](auto&& what) {
        const double start = bench::thread_ms();
        what();
        return bench::thread_ms() - start;
    };
    std::vector<double> steady_ms, drag_ms, move_ms, ratio;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            std::vector<double> steady, drag;
            paint_window();
            for (int i = 0; i < 5; ++i)
                steady.push_back(timed(paint_window));
            select_everything();
            const QPoint from = grip_point();
            view->set_tool(tool_code::select);
            mouse_input hover = view->input_at(from, Qt::NoButton);
            hover.buttons = Qt::NoButton;
            view->mouse_move(hover);
            view->mouse_press(view->input_at(from));
            view->mouse_move(view->input_at(from + QPoint(5000, 2500)));
            paint_window();
            QPoint to = from;
            for (int i = 0; i < 6; ++i) {
                to = from + QPoint(10000 + 5000 * i, 5000 + 2500 * i);
                move_ms.push_back(timed([&] { view->mouse_move(view->input_at(to)); }));
                drag.push_back(timed(paint_window));
            }
            view->mouse_release(view->input_at(to));
            main_window->edit_undo();
            view->undo_stack.clear();
            view->clear_selection();
            steady_ms.insert(steady_ms.end(), steady.begin(), steady.end());
            drag_ms.insert(drag_ms.end(), drag.begin(), drag.end());
            ratio.push_back(bench::median_of(drag) / bench::median_of(steady));
        }
    }
    set_counters(state);
    state.counters["steady_ms"] = bench::median_of(steady_ms);
    state.counters["drag_ms"] = bench::median_of(drag_ms);
    state.counters["move_ms"] = bench::median_of(move_ms);
    state.counters["ratio"] = bench::median_of(ratio);
    state.counters["load"] = bench::load_average();
}

BENCHMARK(BM_delete_tenth_of_tracks)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_undo_delete_tenth_of_tracks)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_select_all_delete)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_undo_select_all_delete)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_move_all)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_undo_move_all)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_move_sheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_move_all_hundredths)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond);
// Every small edit at one scale, then every one at the next: the board is
// generated once per scale.
#define SMALL_EDITS_AT(hundredths)                                                                 \
    BENCHMARK(BM_move_track_by_mouse)->Arg(hundredths)->Unit(benchmark::kMillisecond);             \
    BENCHMARK(BM_undo_move_track_by_mouse)->Arg(hundredths)->Unit(benchmark::kMillisecond);        \
    BENCHMARK(BM_delete_3_tracks)->Arg(hundredths)->Unit(benchmark::kMillisecond);                 \
    BENCHMARK(BM_undo_delete_3_tracks)->Arg(hundredths)->Unit(benchmark::kMillisecond);            \
    BENCHMARK(BM_route_splitting_track)->Arg(hundredths)->Unit(benchmark::kMillisecond);           \
    BENCHMARK(BM_undo_route_splitting_track)->Arg(hundredths)->Unit(benchmark::kMillisecond);      \
    BENCHMARK(BM_paste_100_tracks)->Arg(hundredths)->Unit(benchmark::kMillisecond);                \
    BENCHMARK(BM_undo_paste_100_tracks)->Arg(hundredths)->Unit(benchmark::kMillisecond);           \
    BENCHMARK(BM_rotate_block)->Arg(hundredths)->Unit(benchmark::kMillisecond);                    \
    BENCHMARK(BM_undo_rotate_block)->Arg(hundredths)->Unit(benchmark::kMillisecond);               \
    BENCHMARK(BM_mirror_block)->Arg(hundredths)->Unit(benchmark::kMillisecond);                    \
    BENCHMARK(BM_undo_mirror_block)->Arg(hundredths)->Unit(benchmark::kMillisecond);               \
    BENCHMARK(BM_side_block)->Arg(hundredths)->Unit(benchmark::kMillisecond);                      \
    BENCHMARK(BM_undo_side_block)->Arg(hundredths)->Unit(benchmark::kMillisecond);                 \
    BENCHMARK(BM_steady_paint_window)->Arg(hundredths)->Unit(benchmark::kMillisecond)
SMALL_EDITS_AT(64);
SMALL_EDITS_AT(256);
BENCHMARK(BM_drag_all_paints)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
#undef SMALL_EDITS_AT

}  // namespace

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
