// Routing, the Insulation Check and Clean Up on a board of about 20,000
// objects: a grid of 2,820 two-pad nets, each joined by a chain of tracks
// through a via, every tenth with a dangling stub, every fifteenth with a
// doubled track, every fiftieth with a track run too close to the next
// net's pad.
//
// Measures one segment commit with the realtime checks on (the questions
// answered by the seam; the editor stays interactive while a commit takes
// well under 16 ms), and the Insulation Check and the search of Clean Up
// (with its groups) beside their literal forms, after checking that both
// forms find the same marks and the same groups.  Then the search of Clean
// Up (islands, candidates, groups) on a free track of 20,000, 80,000 and
// 100,000 segments and on boards of large islands (a ground and a supply,
// each a mesh over the whole board; test_board::fill_island_board) of
// 17,600 and 70,400 objects, and on the board of the large project of the
// edit benchmarks (bench_project.h: every pad and via with its own chains of
// tracks, all of them candidates) at a fifth and four fifths of its size
// (17,600 and 70,400 objects), with the growth for four times the size (the
// median of five runs; on the generated boards also the first run, which
// finds no memory of an earlier run of the same size to use again); the
// literal form beside it on the 20,000-segment track only (on the islands
// it takes hours).  BENCH_NO_LITERAL=1 leaves the literal forms out, and
// with them the comparison on the first board.
//
//   cmake --build build --target bench_routing && ./build/benchmarks/bench_routing
//
// Runs headless (offscreen platform unless QT_QPA_PLATFORM says otherwise)
// and never touches the user's settings.
#include "board_builder.h"
#include "clean_up_literal.h"

#include "canvas/canvas_state.h"
#include "model/documents.h"
#include "connectivity/clean_up.h"
#include "connectivity/clearance.h"
#include "connectivity/connectivity.h"
#include "connectivity/win_drc.h"
#include "bench_main.h"
#include "bench_project.h"
#include "mainwindow/win_main.h"
#include "model/program.h"
#include "model/prompt.h"
#include "model/settings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using layer_rows::copper_bottom;
using layer_rows::copper_top;

namespace {

constexpr int columns = 60;
constexpr int rows = 47;
constexpr int cell = 24000;

test_board::board* the_board = nullptr;
win_main* the_window = nullptr;
component_data the_symbol;  // every footprint's counterpart: renumbering keeps pad nets

object_data* net_pad(test_board::board& b, int x, int y, int net)
{
    component_data* footprint = b.footprint();
    footprint->counterpart = &the_symbol;
    object_data* p = b.pad(footprint, x, y, 1, pad_shape::round, 5000, 5000);
    p->node1->net = net;
    p->net = net;
    return p;
}

node_data* net_node(test_board::board& b, int x, int y, int net)
{
    node_data* n = b.node(x, y);
    n->net = net;
    return n;
}

void generate(test_board::board& b)
{
    int net = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            ++net;
            const int x = (c - columns / 2) * cell;
            const int y = (r - rows / 2) * cell;
            object_data* a = net_pad(b, x, y, net);
            object_data* z = net_pad(b, x + 12000, y, net);
            node_data* up = net_node(b, x + 3000, y - 3000, net);
            node_data* middle = net_node(b, x + 6000, y - 3000, net);
            node_data* down = net_node(b, x + 9000, y - 3000, net);
            b.via(middle, 3000, 1200);
            b.wire(a->node1, up);
            b.wire(up, middle);
            b.wire(middle, down, copper_bottom);
            b.wire(down, z->node1, copper_bottom);
            if (net % 10 == 0)
                b.wire(a->node1, net_node(b, x, y + 6000, net));
            if (net % 15 == 0)
                b.wire(a->node1, z->node1, copper_bottom);
            if (net % 50 == 0)  // ends 2000 short of the next net's pad
                b.wire(z->node1, net_node(b, x + cell - 5500, y, net));
        }
    }
    the_window->renumber_board_nets();
}

const drc_clearances check_values{5000, 5000, 5000};

// The Insulation Check with the all-pairs test of the clearance engine.
void insulation_check_literal()
{
    const drc_clearances active{drc_settings.clearance_line_line, drc_settings.clearance_line_via,
                                drc_settings.clearance_via_via};
    the_window->renumber_board_nets();
    current_view->clear_selection();
    net_highlight = 1;
    clear_marks();
    connectivity::clearances c;
    c.line_line = check_values.line_line;
    c.line_via = check_values.line_via;
    c.via_via = check_values.via_via;
    connectivity::mark_insulation_faults_literal(current_scene->objects(), c);
    drc_settings.clearance_line_line = active.line_line;
    drc_settings.clearance_line_via = active.line_via;
    drc_settings.clearance_via_via = active.via_via;
}

void insulation_check_fast() { insulation_check(the_window, check_values); }

// Clean Up's search and grouping: islands numbered, candidates found,
// every group it would ask about, in order.
QList<QList<object_data*>> clean_up_fast()
{
    return connectivity::clean_up_search_of(current_scene->objects()).groups;
}

QList<QList<object_data*>> clean_up_literal_form()
{
    connectivity::number_copper_islands_literal(current_scene->objects());
    return clean_up_literal::groups(clean_up_literal::candidates(current_scene->objects()));
}

bool literal_forms_wanted()
{
    const char* no = std::getenv("BENCH_NO_LITERAL");
    return no == nullptr || *no == '\0' || *no == '0';
}

QList<object_data*> marked_objects()
{
    QList<object_data*> marked;
    for (object_data* o : current_scene->objects())
        if (o->highlighted)
            marked.append(o);
    return marked;
}

double ms_of(const std::function<void()>& run, int times)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < times; ++i)
        run();
    return double(timer.nsecsElapsed()) / 1e6 / times;
}

void compare_with_literal_forms()
{
    insulation_check_literal();
    const QList<object_data*> literal_marks = marked_objects();
    const double literal_check = ms_of(insulation_check_literal, 1);
    insulation_check_fast();
    const QList<object_data*> fast_marks = marked_objects();
    const double fast_check = ms_of(insulation_check_fast, 5);
    std::printf("Insulation Check: %d marked, the same in both forms: %s; fast %.1f ms, "
                "literal %.1f ms, ratio %.0f\n",
                int(fast_marks.size()), fast_marks == literal_marks ? "yes" : "NO", fast_check,
                literal_check, literal_check / fast_check);

    const QList<QList<object_data*>> literal_groups = clean_up_literal_form();
    const double literal_search = ms_of([] { clean_up_literal_form(); }, 1);
    const QList<QList<object_data*>> fast_groups = clean_up_fast();
    const double fast_search = ms_of([] { clean_up_fast(); }, 5);
    int candidates = 0;
    for (const QList<object_data*>& g : fast_groups)
        candidates += g.size();
    std::printf("Clean Up search: %d candidates in %d groups, the same in both forms: %s; "
                "fast %.1f ms, literal %.1f ms, ratio %.0f\n",
                candidates, int(fast_groups.size()), fast_groups == literal_groups ? "yes" : "NO",
                fast_search, literal_search, literal_search / fast_search);
    std::fflush(stdout);
}

// The median of a few runs of the search, in ms.
double search_ms()
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(ms_of([] { benchmark::DoNotOptimize(clean_up_fast()); }, 1));
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// The search on one generated board (current while it lives); its time.
double search_on(const char* what, long long size,
                 const std::function<void(test_board::board&)>& fill, bool literal)
{
    test_board::board b;
    fill(b);
    QList<QList<object_data*>> fast_groups;
    const double first = ms_of([&] { fast_groups = clean_up_fast(); }, 1);
    const double fast = search_ms();
    int candidates = 0;
    for (const QList<object_data*>& g : fast_groups)
        candidates += g.size();
    std::printf("Clean Up search, %s of %lld: %lld objects, %d candidates in %d groups: "
                "%.1f ms (first run %.1f ms)",
                what, size, static_cast<long long>(b.scene.objects().size()), candidates,
                int(fast_groups.size()), fast, first);
    if (literal) {
        QList<QList<object_data*>> literal_groups;
        const double slow = ms_of([&] { literal_groups = clean_up_literal_form(); }, 1);
        std::printf(", literal %.1f ms (the same: %s), ratio %.0f", slow,
                    literal_groups == fast_groups ? "yes" : "NO", slow / fast);
    }
    std::printf("\n");
    std::fflush(stdout);
    return fast;
}

void search_on_large_boards()
{
    const bool literal = literal_forms_wanted();
    auto track = [](int wires) {
        return [wires](test_board::board& b) { test_board::zigzag_track(b, 0, 0, wires); };
    };
    const double track_20k = search_on("free track", 20000, track(20000), literal);
    const double track_80k = search_on("free track", 80000, track(80000), false);
    search_on("free track", 100000, track(100000), false);
    std::printf("Clean Up search growth, free track 20,000 -> 80,000 segments (4x): %.1f x\n",
                track_80k / track_20k);
    auto islands = [](int count) {
        return [count](test_board::board& b) { test_board::fill_island_board(b, 7, count); };
    };
    const double islands_small = search_on("large islands", 17600, islands(17600), false);
    const double islands_large = search_on("large islands", 70400, islands(70400), false);
    std::printf("Clean Up search growth, large islands 17,600 -> 70,400 objects (4x): %.1f x\n",
                islands_large / islands_small);
    std::fflush(stdout);
}

// The same on the large project's board, generated into the window's
// documents (which it replaces).
void search_on_project_boards()
{
    double ms[2] = {};
    const double scales[2] = {0.2, 0.8};
    for (int i = 0; i < 2; ++i) {
        bench_project::generate_project(bench_project::project_size().board_scaled(scales[i]));
        main_window->change_document(static_cast<int>(graphic_views.size()) - 1);
        const QList<QList<object_data*>> groups = clean_up_fast();
        ms[i] = search_ms();
        int candidates = 0;
        for (const QList<object_data*>& g : groups)
            candidates += g.size();
        std::printf("Clean Up search, project board at %.0f%%: %lld objects, %d candidates in %d "
                    "groups: %.1f ms\n",
                    scales[i] * 100, static_cast<long long>(current_scene->objects().size()),
                    candidates, int(groups.size()), ms[i]);
    }
    std::printf("Clean Up search growth, project board 17,600 -> 70,400 objects (4x): %.1f x\n",
                ms[1] / ms[0]);
    std::fflush(stdout);
    main_window->close_all_documents();
}

// One segment of a route across a row of the board, past copper of other
// nets: the crossing and insulation tests run on every commit, and every
// question is accepted.
void BM_segment_commit_with_realtime_checks(benchmark::State& state)
{
    myGraphicsView* view = the_board->view.get();
    view->set_tool(tool_code::wire);
    drc_settings.drc_realtime = 1;
    drc_settings.drc_low_insulation = 1;
    const int y = -2000;  // between the pads and the tracks of one row
    int x = 0;
    auto start_route = [&] {
        view->abort_operation();
        x = -columns / 2 * cell - 10000;
        click_count = 0;
        view->snap_press_point(x, y);
        view->wire_press(view->input_at(QPoint(x, y)));
    };
    start_route();
    int segments = 0;
    for (auto _ : state) {
        x += 1000;
        const QPoint to(x, y + (segments % 2) * 500);
        tracked_point = to;
        tracked_node = nullptr;
        view->snap_press_point(to.x(), to.y());
        benchmark::DoNotOptimize(the_window->connection_add_segment());
        if (++segments % 500 == 0) {
            state.PauseTiming();
            start_route();
            state.ResumeTiming();
        }
    }
    view->abort_operation();
    state.counters["objects"] = double(the_board->scene.objects().size());
    // The board as it was, for the next run.
    while (view->undo_stack.canUndo())
        view->undo_stack.undo();
}

void BM_insulation_check(benchmark::State& state)
{
    for (auto _ : state)
        insulation_check_fast();
}

void BM_clean_up_search_and_groups(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(clean_up_fast());
}

BENCHMARK(BM_segment_commit_with_realtime_checks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_insulation_check)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_clean_up_search_and_groups)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::headless_program program(argc, argv);
    // Every routing question is accepted, quietly.
    prompt::set_responder([](const prompt::message&) { return 0; });
    if (!bench::read_benchmark_arguments(argc, argv))
        return 1;

    auto window = std::make_unique<win_main>();
    main_window = window.get();
    the_window = window.get();
    document_style.PCB_pen_width_copper = 1000;
    document_style.grid_snap_mode = 'N';
    {
        test_board::board b;
        b.view->current_layer = copper_top;
        the_board = &b;
        generate(b);
        std::printf("Board: %lld objects in %d nets\n",
                    static_cast<long long>(b.scene.objects().size()), rows * columns);
        if (literal_forms_wanted())
            compare_with_literal_forms();
        search_on_large_boards();
        b.make_current();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        canvas_state.reset();
        the_board = nullptr;
    }
    search_on_project_boards();
    main_window = nullptr;
    return 0;
}
