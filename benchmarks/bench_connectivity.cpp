// Speed of the connectivity engine on generated boards of 2,000, 20,000 and
// 200,000 copper objects laid out like routed boards (footprints with
// fan-out tracks, vias, a few filled pours, copper texts; the same density
// whatever the size): copper islands, the object nets, the Insulation Check
// and the ratsnest, each in its fast form and, up to 20,000 objects, in the
// literal all-pairs form; and the ratsnest of a board of 2,000 pads.  At the
// end it times each pair once more on the same board, checks that both give
// the same result and prints the ratio, then the growth of each fast form
// from 2,000 to 200,000 objects against n log n.
//
//   cmake --build build --target bench_connectivity && ./build/benchmarks/bench_connectivity
//
// BENCH_NO_RATIOS=1 leaves out the closing comparison (the literal forms
// take a minute at 20,000 objects), e.g. while profiling one benchmark.
// Runs headless (offscreen platform unless QT_QPA_PLATFORM says otherwise).
#include "board_builder.h"

#include "connectivity/clearance.h"
#include "connectivity/nets.h"
#include "connectivity/ratsnest.h"
#include "bench_main.h"
#include "model/tables.h"
#include "model/vector_font.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

using namespace connectivity;

namespace {

// Boards of about n copper objects; key -n: the board of n pads.
std::map<int, std::unique_ptr<test_board::board>> boards;

test_board::board& board_of(int n)
{
    auto& slot = boards[n];
    if (!slot) {
        slot = std::make_unique<test_board::board>();
        if (n > 0)
            test_board::fill_layout_board(*slot, 17, n);
        else
            test_board::fill_layout_board(*slot, 17, 1 << 30, -n);
        renumber_nets(slot->view->nodes(), slot->objects());
    }
    slot->make_current();
    return *slot;
}

constexpr int ratsnest_pads = 2000;

int count_of(const QList<object_data*>& objects, bool pads_only)
{
    int n = 0;
    for (const object_data* o : objects)
        n += pads_only ? o->type == object_type::pad : is_copper(o);
    return n;
}

clearances check_values()
{
    clearances c;
    c.line_line = c.line_via = c.via_via = 1000;
    return c;
}

using walk = std::function<void(const QList<object_data*>&)>;

const walk islands_fast = [](const QList<object_data*>& o) { number_copper_islands(o); };
const walk islands_literal = [](const QList<object_data*>& o) { number_copper_islands_literal(o); };
const walk nets_fast = [](const QList<object_data*>& o) { check_net_conflicts(o); };
const walk nets_literal = [](const QList<object_data*>& o) { check_net_conflicts_literal(o); };
const walk drc_fast = [](const QList<object_data*>& o) {
    mark_insulation_faults(o, check_values());
};
const walk drc_literal = [](const QList<object_data*>& o) {
    mark_insulation_faults_literal(o, check_values());
};
QVector<ratsnest_line> lines;
const walk ratsnest_fast = [](const QList<object_data*>& o) { ratsnest_all(o, lines); };
const walk ratsnest_literal = [](const QList<object_data*>& o) { ratsnest_all_literal(o, lines); };

void run(benchmark::State& state, const walk& w)
{
    test_board::board& b = board_of(static_cast<int>(state.range(0)));
    for (auto _ : state)
        w(b.objects());
    state.counters["copper"] = count_of(b.objects(), false);
    state.counters["pads"] = count_of(b.objects(), true);
}

void BM_islands(benchmark::State& s) { run(s, islands_fast); }
void BM_islands_literal(benchmark::State& s) { run(s, islands_literal); }
void BM_net_conflicts(benchmark::State& s) { run(s, nets_fast); }
void BM_net_conflicts_literal(benchmark::State& s) { run(s, nets_literal); }
void BM_drc_check_all(benchmark::State& s) { run(s, drc_fast); }
void BM_drc_check_all_literal(benchmark::State& s) { run(s, drc_literal); }
void BM_ratsnest_all(benchmark::State& s) { run(s, ratsnest_fast); }
void BM_ratsnest_all_literal(benchmark::State& s) { run(s, ratsnest_literal); }
void BM_ratsnest_all_pads(benchmark::State& s) { run(s, ratsnest_fast); }

// The ratsnest kept beside a board's list found from nothing, as the
// first paint after an open finds it: the islands numbered and every pad
// filed under its net, node and island.
void BM_ratsnest_first_filing(benchmark::State& state)
{
    test_board::board& b = board_of(static_cast<int>(state.range(0)));
    myGraphicsScene& scene = b.scene;
    const nearby_objects near = [&scene](const QRect& area, std::vector<int>& out) {
        bool every_layer[layer_count + 1];
        std::fill(std::begin(every_layer), std::end(every_layer), true);
        scene.objects_meeting(area, every_layer, out);
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto islands = std::make_unique<copper_islands>();
        auto cache = std::make_unique<ratsnest_cache>();
        state.ResumeTiming();
        ratsnest_after_edits(*islands, *cache, scene.journal(), scene.objects(), near, lines);
        state.PauseTiming();
        islands.reset();
        cache.reset();
        state.ResumeTiming();
    }
    state.counters["pads"] = count_of(b.objects(), true);
}

BENCHMARK(BM_islands)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_islands_literal)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_net_conflicts)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_net_conflicts_literal)
    ->Arg(2000)
    ->Arg(20000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_drc_check_all)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_drc_check_all_literal)
    ->Arg(2000)
    ->Arg(20000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ratsnest_all)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ratsnest_all_literal)
    ->Arg(2000)
    ->Arg(20000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ratsnest_all_pads)->Arg(-ratsnest_pads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ratsnest_first_filing)->Arg(200000)->Unit(benchmark::kMillisecond);

// What a walk leaves on the objects, to compare the two forms.
QList<qint64> result_of(const QList<object_data*>& objects)
{
    QList<qint64> r;
    for (const object_data* o : objects)
        r.append((qint64(o->island) << 34) ^ (qint64(o->net) << 2) ^ o->highlighted);
    for (const ratsnest_line& l : lines)
        r.append(reinterpret_cast<qintptr>(l.node_to_join)
                 ^ reinterpret_cast<qintptr>(l.node_connected));
    return r;
}

double time_once(const walk& w, const QList<object_data*>& objects)
{
    QElapsedTimer t;
    t.start();
    w(objects);
    return t.nsecsElapsed() / 1e6;
}

// The best of a few runs (the fast forms are short enough for noise).
double time_best(const walk& w, const QList<object_data*>& objects)
{
    double best = time_once(w, objects);
    for (int i = 0; i < 4; ++i)
        best = std::min(best, time_once(w, objects));
    return best;
}

const struct named_pair {
    const char* name;
    walk fast, literal;
} pairs[] = {{"number_copper_islands", islands_fast, islands_literal},
             {"check_net_conflicts", nets_fast, nets_literal},
             {"drc_check_all", drc_fast, drc_literal},
             {"ratsnest_all", ratsnest_fast, ratsnest_literal}};

void print_ratios(int n)
{
    test_board::board& b = board_of(n);
    const QList<object_data*>& o = b.objects();
    std::printf("\n%d copper objects (%d pads): literal / fast\n", count_of(o, false),
                count_of(o, true));
    for (const auto& p : pairs) {
        for (object_data* x : o)
            x->highlighted = 0;
        const double slow = time_once(p.literal, o);
        const QList<qint64> expected = result_of(o);
        for (object_data* x : o)
            x->highlighted = 0;
        const double fast = time_best(p.fast, o);
        const bool same = result_of(o) == expected;
        std::printf("  %-22s literal %9.2f ms  fast %8.2f ms  ratio %7.1f  %s\n", p.name, slow,
                    fast, slow / fast, same ? "same result" : "RESULTS DIFFER");
    }
}

// The fast forms at the three sizes, and how their cost grew against
// n log n, from 2,000 to 20,000, from 20,000 to 200,000 and overall.
void print_growth()
{
    const int sizes[] = {2000, 20000, 200000};
    std::printf("\nfast forms by size (ms, best of five), cost growth against n log n\n");
    double n_log_n[3];
    int copper[3];
    for (int i = 0; i < 3; ++i) {
        copper[i] = count_of(board_of(sizes[i]).objects(), false);
        n_log_n[i] = copper[i] * std::log2(double(copper[i]));
    }
    std::printf("  %-22s %9d %9d %9d   2k-20k (n log n %.1f)  20k-200k (%.1f)  2k-200k (%.1f)\n",
                "copper objects", copper[0], copper[1], copper[2], n_log_n[1] / n_log_n[0],
                n_log_n[2] / n_log_n[1], n_log_n[2] / n_log_n[0]);
    for (const auto& p : pairs) {
        double t[3];
        for (int i = 0; i < 3; ++i)
            t[i] = time_best(p.fast, board_of(sizes[i]).objects());
        std::printf("  %-22s %9.2f %9.2f %9.2f   %21.1f  %15.1f  %14.1f\n", p.name, t[0], t[1],
                    t[2], t[1] / t[0], t[2] / t[1], t[2] / t[0]);
    }
    test_board::board& b = board_of(-ratsnest_pads);
    std::printf("\nratsnest_all on %d pads (%d copper objects): %.2f ms\n",
                count_of(b.objects(), true), count_of(b.objects(), false),
                time_best(ratsnest_fast, b.objects()));
}

}  // namespace

int main(int argc, char** argv)
{
    bench::headless_program program(argc, argv);
    if (!bench::read_benchmark_arguments(argc, argv))
        return 1;
    fill_table_names();
    test_board::load_source_font();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!qEnvironmentVariableIsSet("BENCH_NO_RATIOS")) {
        print_ratios(2000);
        print_ratios(20000);
        print_growth();
    }
    // The boards go before the application does.
    while (!boards.empty())
        boards.erase(std::prev(boards.end()));
    clear_vector_font();
    return 0;
}
