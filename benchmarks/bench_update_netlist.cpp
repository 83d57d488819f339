// "Update Netlist" on generated projects of 100, 1,000 and 10,000
// four-pin components spread over five sheets, against an empty board: the
// netlist is built, every footprint is read from the starter library, added,
// lined up and given its pad nets, the board nets and the ratsnest are
// rebuilt.  Beside it, the time to open the same project from its file, and
// a second run once the board matches, the undo and the redo of the update,
// and the first paint of the board's window after the update, beside a steady paint
// of the same window.
// Pins are wired in chains of eight components per pin number, and every
// tenth component has a ground symbol on its pin 4.
//
//   cmake --build build --target bench_update_netlist
//   ./build/benchmarks/bench_update_netlist
//
// Runs headless and never touches the user's settings.
#include "bench_records.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/format.h"
#include "fileio/reader.h"
#include "fileio/writer.h"
#include "model/documents.h"
#include "bench_main.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/records.h"
#include "model/settings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>

namespace {

constexpr int project_file = file_types::project;
constexpr int wire_layer = layer_rows::wire;
constexpr int sheet_count = 5;
constexpr int chain_length = 8;

QTemporaryDir* scratch = nullptr;
std::map<int, QString> project_paths;

using bench::add_node;
using bench::add_object;

void wire(node_data* a, node_data* b)
{
    object_data* w = add_object(object_type::wire, wire_layer);
    w->node1 = a;
    w->node2 = b;
    w->penwidth = 1000;
    file_format::place_object(current_scene, w);
}

void fill_sheet(int first, int count)
{
    std::vector<node_data*> previous(4, nullptr);
    // A square of parts 60000 units apart, from the scene's top left corner
    // (2,000 parts of the largest project stay well inside the scene).
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        const int number = first + i;
        const QPoint at(-1900000 + (i % columns) * 60000, -1900000 + (i / columns) * 60000);
        auto* c = new component_data;
        c->alias = "J";
        c->name = "J" + QString::number(number);
        c->value = "HDR";
        c->idstamp = number;
        c->footprintlink = "PinHeader_1x04.pff";
        c->anchorpoint = at;
        current_view->components.append(c);
        for (int p = 0; p < 4; ++p) {
            node_data* n = add_node(at + QPoint(0, p * 10000));
            object_data* pin = add_object(object_type::pin, wire_layer, c);
            pin->node1 = n;
            pin->number = p + 1;
            pin->text = QString::number(p + 1);
            pin->textposition = 'L';
            pin->shape = pin_shape::line;
            pin->text_height = 8;
            file_format::place_object(current_scene, pin);
            if (previous[p] != nullptr && i % chain_length != 0)
                wire(previous[p], n);
            previous[p] = n;
        }
        if (i % 10 == 0) {
            node_data* g = add_node(at + QPoint(-20000, 30000));
            object_data* power = add_object(object_type::power, wire_layer);
            power->node1 = g;
            power->text = "GND";
            power->textposition = 'B';
            power->text_height = 8;
            file_format::place_object(current_scene, power);
            wire(previous[3], g);
        }
    }
}

// Writes the project of n components with an empty board; its path.
QString project_of(int n)
{
    auto found = project_paths.find(n);
    if (found != project_paths.end())
        return found->second;
    main_window->close_all_documents();
    main_window->change_file_type(project_file);
    for (int s = 0; s < sheet_count; ++s) {
        main_window->add_document(doc_kinds::schematic, QStringLiteral("Sheet %1").arg(s + 1));
        const int per_sheet = n / sheet_count;
        fill_sheet(s * per_sheet + 1, per_sheet);
    }
    main_window->add_document(doc_kinds::board, "Board");
    main_window->change_document(0);
    const QString path = scratch->path() + QStringLiteral("/project_%1.tnx").arg(n);
    xml_writer writer;
    writer.write_file(path, project_file, program_version);
    main_window->close_all_documents();
    project_paths[n] = path;
    return path;
}

void BM_open(benchmark::State& state)
{
    const QString path = project_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        main_window->close_all_documents();
        state.ResumeTiming();
        if (!main_window->open_file(path))
            state.SkipWithError("the project could not be read");
    }
    main_window->close_all_documents();
}

// Opens the project afresh with its board as the current document.
bool open_with_board_current(const QString& path)
{
    main_window->close_all_documents();
    if (!main_window->open_file(path) || board_view == nullptr)
        return false;
    main_window->change_document(main_window->document_tabs->indexOf(board_view));
    return true;
}

// Each round opens the project afresh with its board current, runs prepare
// untimed and times timed; the last round's board stays open.
template <typename Prepare, typename Timed>
void rounds_on_project(benchmark::State& state, Prepare prepare, Timed timed)
{
    const QString path = project_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        if (!open_with_board_current(path)) {
            state.SkipWithError("the project could not be read");
            break;
        }
        prepare();
        state.ResumeTiming();
        timed();
    }
}

void BM_update_netlist(benchmark::State& state)
{
    rounds_on_project(
        state, [] {}, [] { main_window->documents_update_netlist(); });
    if (board_view != nullptr)
        state.counters["footprints"] = board_view->components.size();
    main_window->close_all_documents();
}

// The same project run again once the board matches it: every footprint is
// linked, nothing is added, and the pads take their nets anew.
void BM_update_matching_board(benchmark::State& state)
{
    const auto update = [] { main_window->documents_update_netlist(); };
    rounds_on_project(state, update, update);
    main_window->close_all_documents();
}

// The undo of an "Update Netlist" onto the empty board: every added
// footprint goes out of the board again in one step.
void BM_undo_update_netlist(benchmark::State& state)
{
    rounds_on_project(
        state, [] { main_window->documents_update_netlist(); },
        [] { board_view->undo_stack.undo(); });
    if (board_view != nullptr)
        state.counters["left"] =
            board_view->components.size() + board_view->doc_scene->objects().size();
    main_window->close_all_documents();
}

// And its redo: every footprint comes back onto the board in one step.
void BM_redo_update_netlist(benchmark::State& state)
{
    rounds_on_project(
        state,
        [] {
            main_window->documents_update_netlist();
            board_view->undo_stack.undo();
        },
        [] { board_view->undo_stack.redo(); });
    if (board_view != nullptr)
        state.counters["footprints"] = board_view->components.size();
    main_window->close_all_documents();
}

// What the board's window paints into, kept from paint to paint as a
// window keeps its backing store: a new image's memory would be the
// system's to map during the paint timed.
QImage window_image;

// The board's view held at 1920 x 1080 pixels (its window is hidden, and
// its layout would size it anew), the viewport laid out by hand.
void board_window_at_full_hd()
{
    myGraphicsView* view = board_view;
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QSize old_size = view->size();
    view->setFixedSize(1920, 1080);
    QResizeEvent resized(view->size(), old_size);
    QCoreApplication::sendEvent(view, &resized);
    if (window_image.size() != view->viewport()->size()) {
        window_image = QImage(view->viewport()->size(), QImage::Format_RGB32);
        window_image.fill(Qt::black);
    }
}

// A full paint of the board's viewport, as the window system asks for it.
void paint_board_window()
{
    board_view->viewport()->render(&window_image);
    benchmark::DoNotOptimize(window_image.constBits());
}

// The first paint of the board's window after "Update Netlist" onto the
// empty board (which zooms the window onto the whole board), and
// (steady) the paint after that one, with nothing changed between.
void paint_after_update(benchmark::State& state, bool steady)
{
    rounds_on_project(
        state,
        [steady] {
            board_window_at_full_hd();
            main_window->documents_update_netlist();
            if (steady)
                paint_board_window();
        },
        [] { paint_board_window(); });
    if (board_view != nullptr)
        state.counters["objects"] = board_view->doc_scene->objects().size();
    main_window->close_all_documents();
}

void BM_first_paint_after_update_netlist(benchmark::State& state)
{
    paint_after_update(state, false);
}
void BM_steady_paint_after_update_netlist(benchmark::State& state)
{
    paint_after_update(state, true);
}

BENCHMARK(BM_open)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_update_netlist)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_update_matching_board)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_undo_update_netlist)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_redo_update_netlist)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_first_paint_after_update_netlist)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_steady_paint_after_update_netlist)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::headless_program program(argc, argv);
    QTemporaryDir folder;
    scratch = &folder;
    if (!bench::read_benchmark_arguments(argc, argv))
        return 1;
    const bench::program_window window;
    settings_restore_defaults();
    settings_to_style();
    // The report closes at once.
    prompt::set_dialog_responder([](QDialog*) { return 1; });

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
