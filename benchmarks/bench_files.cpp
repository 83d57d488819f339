// Opening and saving a large project: two sheets of 1,000 resistors each and
// a board of 2,000 two-pad footprints, 70,000 tracks, 3,000 vias and 3,000
// texts (about 100,000 objects), generated from a fixed seed and written to
// a temporary file.  Measures the reader (open as the current file) and the
// writer (save), and beside them the floor for the same file: inflating the
// container body with qUncompress plus a bare QXmlStreamReader pass over the
// text.  Prints the times and how many floors an open and a save take.
//
// Runs headless (offscreen platform unless QT_QPA_PLATFORM says otherwise)
// and never touches the user's settings.
#include "bench_records.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/container.h"
#include "fileio/format.h"
#include "fileio/reader.h"
#include "fileio/writer.h"
#include "canvas/documents.h"
#include "mainwindow/headless.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "model/records.h"
#include "model/settings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int project_file = 1;
constexpr int normal = 0;
constexpr int wire_layer = 2;
constexpr int board_layer = 3;
constexpr int silk_top = 5;
constexpr int copper_top = 7;
constexpr int copper_bottom = 8;

constexpr int sheet_count = 2;
constexpr int symbols_per_sheet = 1000;
constexpr int footprint_count = 2000;
constexpr int track_count = 70000;
constexpr int via_count = 3000;
constexpr int text_count = 3000;
constexpr int segments_per_chain = 10;

// Board: 250 x 200 mm around the origin.
constexpr int half_width = 492000;
constexpr int half_height = 394000;

QString project_path;
QString saved_path;
QByteArray container_body;  // the compressed block of the project file

using bench::add_node;
using bench::add_object;

// Links the object (its owner already set by add_object) and puts it in the
// scene.
void insert(object_data* object)
{
    file_format::place_object(current_scene, object);
}

component_data* add_component(const QString& alias, int number, const QPoint& at)
{
    auto* c = new component_data;
    c->alias = alias;
    c->name = alias + QString::number(number);
    c->value = "10k";
    c->idstamp = number;
    c->footprintlink = "0805.pff";
    c->anchorpoint = at;
    current_view->components.append(c);
    return c;
}

void wire(node_data* a, node_data* b, int layer, double pen)
{
    object_data* w = add_object(object_type::wire, layer);
    w->node1 = a;
    w->node2 = b;
    w->penwidth = pen;
    insert(w);
}

// Resistors in rows, each wired to the one before it.
void fill_sheet(int first_number)
{
    node_data* previous = nullptr;
    for (int i = 0; i < symbols_per_sheet; ++i) {
        const QPoint at(50000 + (i % 25) * 40000, 50000 + (i / 25) * 20000);
        component_data* c = add_component("R", first_number + i, at);
        node_data* left = add_node(at + QPoint(-30000, 0));
        node_data* right = add_node(at + QPoint(30000, 0));
        for (int side = 0; side < 2; ++side) {
            object_data* pin = add_object(object_type::pin, wire_layer, c);
            pin->node1 = side == 0 ? left : right;
            pin->number = side + 1;
            pin->text = QString::number(side + 1);
            pin->textposition = side == 0 ? 'R' : 'L';
            pin->shape = pin_shape::line;
            pin->text_height = 8;
            insert(pin);
        }
        object_data* body = add_object(object_type::rectangle, normal, c);
        body->point1 = at + QPoint(-10000, -4000);
        body->width = 20000;
        body->height = 8000;
        body->penwidth = 1600;
        insert(body);
        for (int type : {int(object_type::ident), int(object_type::value)}) {
            object_data* label = add_object(type, normal, c);
            label->point1 = at + QPoint(-10000, type == object_type::ident ? -7000 : 14000);
            label->textposition = 'R';
            label->text_height = 8;
            insert(label);
        }
        if (previous)
            wire(previous, left, wire_layer, 1000);
        previous = right;
    }
}

void fill_board(std::mt19937& random)
{
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto somewhere = [&] {
        return QPoint(uniform(-half_width, half_width), uniform(-half_height, half_height));
    };
    std::vector<node_data*> starts;
    int net = 1;
    for (int i = 0; i < footprint_count; ++i) {
        const QPoint at = somewhere();
        component_data* c = add_component("R", i + 1, at);
        for (int side = 0; side < 2; ++side) {
            node_data* n = add_node(at + QPoint(side == 0 ? -3740 : 3740, 0));
            n->net = net++;
            object_data* pad = add_object(object_type::pad, copper_top, c);
            pad->node1 = n;
            pad->number = side + 1;
            pad->shape = pad_shape::rectangle;
            pad->width = 4724;
            pad->height = 5512;
            insert(pad);
            starts.push_back(n);
        }
        for (int y : {-3937, 3937}) {
            object_data* silk = add_object(object_type::polyline, silk_top, c);
            silk->points = {at + QPoint(-6102, y), at + QPoint(6102, y)};
            silk->penwidth = 600;
            insert(silk);
        }
        for (int type : {int(object_type::ident), int(object_type::value)}) {
            object_data* label = add_object(type, silk_top, c);
            label->point1 = at + QPoint(-6102, type == object_type::ident ? -5906 : 11666);
            label->textposition = 'R';
            label->text_height = 8;
            insert(label);
        }
    }
    for (int i = 0; i < via_count; ++i) {
        node_data* n = add_node(somewhere());
        n->net = net++;
        object_data* via = add_object(object_type::via, copper_top);
        via->layerto = copper_bottom;
        via->node1 = n;
        via->width = 5511;
        via->height = 5511;
        via->drill = 3149;
        insert(via);
        starts.push_back(n);
    }
    static const int directions[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1},
                                         {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    int tracks = 0;
    for (int chain = 0; tracks < track_count; ++chain) {
        node_data* from = starts[chain % starts.size()];
        const int layer = chain % 3 == 0 ? copper_bottom : copper_top;
        const double pen = uniform(800, 2500);
        for (int s = 0; s < segments_per_chain && tracks < track_count; ++s, ++tracks) {
            const int* d = directions[uniform(0, 7)];
            const int length = uniform(5000, 40000);
            QPoint to = from->point + QPoint(d[0] * length, d[1] * length);
            to.setX(std::clamp(to.x(), -half_width, half_width));
            to.setY(std::clamp(to.y(), -half_height, half_height));
            node_data* end = add_node(to);
            wire(from, end, layer, pen);
            from = end;
        }
    }
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < text_count; ++i) {
        object_data* text = add_object(object_type::text, silk_top);
        text->point1 = somewhere();
        text->textposition = 'R';
        text->text_height = static_cast<qint8>(uniform(10, 20));
        QString content;
        for (int c = uniform(4, 12); c > 0; --c)
            content += QChar(letters[uniform(0, int(sizeof letters) - 2)]);
        text->text = content;
        insert(text);
    }
    object_data* outline = add_object(object_type::rectangle, board_layer);
    outline->point1 = QPoint(-half_width, -half_height);
    outline->width = 2 * half_width;
    outline->height = 2 * half_height;
    outline->penwidth = 500;
    insert(outline);
}

qsizetype object_total()
{
    qsizetype total = 0;
    for (const myGraphicsView* view : graphic_views)
        total += view->doc_scene->objects.size();
    return total;
}

void generate_project()
{
    main_window->close_all_documents();
    settings_restore_defaults();
    settings_to_style();
    main_window->change_file_type(project_file);
    std::mt19937 random(20261215);
    for (int s = 0; s < sheet_count; ++s) {
        main_window->add_document(doc_kinds::schematic, QStringLiteral("Sheet %1").arg(s + 1));
        fill_sheet(s * symbols_per_sheet + 1);
    }
    main_window->add_document(doc_kinds::board, "Board");
    fill_board(random);
    main_window->change_document(0);
}

void BM_open(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        main_window->close_all_documents();
        state.ResumeTiming();
        xml_sax_handler reader;
        if (!reader.parse_file(project_path, 0))
            state.SkipWithError("the project could not be read");
    }
    state.counters["objects"] = static_cast<double>(object_total());
}

void BM_save(benchmark::State& state)
{
    // Saves what the open benchmark read last (the same project).
    for (auto _ : state) {
        xml_writer writer;
        if (!writer.write_file(saved_path, project_file, program_version))
            state.SkipWithError("the project could not be written");
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(saved_path).size());
}

// What no reader of this file can beat: inflating the body and walking the
// XML without building anything.
void BM_floor(benchmark::State& state)
{
    qint64 elements = 0;
    for (auto _ : state) {
        const QByteArray xml = qUncompress(container_body);
        QXmlStreamReader reader(xml);
        elements = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement)
                ++elements;
        }
        if (reader.hasError())
            state.SkipWithError("the XML text is not well-formed");
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = static_cast<double>(elements);
}

BENCHMARK(BM_open)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_save)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The console report, remembering each benchmark's real time per iteration
// (milliseconds: every benchmark here reports in them).
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                real_ms[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> real_ms;
};

} // namespace

int main(int argc, char** argv)
{
    headless_run::prepare();
    QApplication app(argc, argv);
    const headless_run run;
    QTemporaryDir scratch;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    program_version = "1.2.0";
    set_program_directories(TARNIX_SOURCE_DIR);
    auto window = std::make_unique<win_main>();
    main_window = window.get();

    project_path = scratch.path() + "/large.tnx";
    saved_path = scratch.path() + "/saved.tnx";
    generate_project();
    const qsizetype objects = object_total();
    {
        xml_writer writer;
        if (!writer.write_file(project_path, project_file, program_version))
            return 1;
    }
    QFile file(project_path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    container_body = container::block_from_stored(file.readAll());
    file.close();
    const QByteArray xml = qUncompress(container_body);
    std::printf("Project: %lld objects in %lld documents; file %lld bytes, XML %lld bytes\n",
                static_cast<long long>(objects), static_cast<long long>(graphic_views.size()),
                static_cast<long long>(QFileInfo(project_path).size()),
                static_cast<long long>(xml.size()));
    std::fflush(stdout);

    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto time = [&](const char* name) {
        const auto found = reporter.real_ms.find(name);
        return found == reporter.real_ms.end() ? 0.0 : found->second;
    };
    const double floor = time("BM_floor");
    if (floor > 0.0) {
        std::printf("\nopen %.1f ms = %.2f x floor; save %.1f ms = %.2f x floor; floor %.1f ms "
                    "(qUncompress + bare XML pass)\n",
                    time("BM_open"), time("BM_open") / floor, time("BM_save"),
                    time("BM_save") / floor, floor);
    }

    main_window->close_all_documents();
    main_window = nullptr;
    window.reset();
    return 0;
}
