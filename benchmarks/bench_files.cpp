// Opening and saving a large project: two sheets of 1,000 resistors each and
// a board of 2,000 two-pad footprints, 70,000 tracks, 3,000 vias and 3,000
// texts (about 100,000 objects), generated from a fixed seed and written to
// a temporary file.  Measures the reader (open as the current file) and the
// writer (save), and beside them the floors for the same file: for reading,
// inflating the container body with qUncompress plus a bare
// QXmlStreamReader pass over the text; for saving, compressing the same text,
// storing the block and writing it.  Prints the times and how many floors an
// open and a save take (medians when run with --benchmark_repetitions).
//
// Runs headless (offscreen platform unless QT_QPA_PLATFORM says otherwise)
// and never touches the user's settings.
#include "bench_project.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/container.h"
#include "fileio/format.h"
#include "fileio/reader.h"
#include "fileio/writer.h"
#include "canvas/documents.h"
#include "bench_main.h"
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

using namespace bench_project;

QString project_path;
QString saved_path;
QByteArray container_body;  // the compressed block of the project file
QByteArray project_xml;     // its XML text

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
        project_xml = qUncompress(container_body);
    const QByteArray& xml = project_xml;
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

// What no writer of this file can beat: compressing the same XML text,
// storing the block and writing it to a file.
void BM_save_floor(benchmark::State& state)
{
    const QString path = saved_path + ".floor";
    for (auto _ : state) {
        const QByteArray stored = container::stored_from_block(container::compress_block(project_xml));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(stored) != stored.size())
            state.SkipWithError("the bytes could not be written");
        file.close();
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}

BENCHMARK(BM_open)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_save)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_save_floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The console report, remembering each benchmark's real time per iteration
// (milliseconds: every benchmark here reports in them): the median of the
// repetitions when there are several (also with only the aggregates
// reported), else the one run.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                median_ms[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                single_ms[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double real_ms(const std::string& name) const
    {
        const auto median = median_ms.find(name);
        if (median != median_ms.end())
            return median->second;
        const auto single = single_ms.find(name);
        return single == single_ms.end() ? 0.0 : single->second;
    }
    bool medians() const { return !median_ms.empty(); }

private:
    std::map<std::string, double> median_ms;
    std::map<std::string, double> single_ms;
};

} // namespace

int main(int argc, char** argv)
{
    bench::headless_program program(argc, argv);
    QTemporaryDir scratch;
    if (!bench::read_benchmark_arguments(argc, argv))
        return 1;
    const bench::program_window window;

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
    project_xml = qUncompress(container_body);
    const QByteArray& xml = project_xml;
    std::printf("Project: %lld objects in %lld documents; file %lld bytes, XML %lld bytes\n",
                static_cast<long long>(objects), static_cast<long long>(graphic_views.size()),
                static_cast<long long>(QFileInfo(project_path).size()),
                static_cast<long long>(xml.size()));
    std::fflush(stdout);

    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto time = [&](const char* name) { return reporter.real_ms(name); };
    const double floor = time("BM_floor");
    const double save_floor = time("BM_save_floor");
    if (floor > 0.0 && save_floor > 0.0) {
        std::printf("\n%s\nopen %.1f ms = %.2f x read floor (%.1f ms: qUncompress + bare XML pass)\n"
                    "save %.1f ms = %.2f x save floor (%.1f ms: compress + store + write of the "
                    "same XML)\n",
                    reporter.medians() ? "medians of the repetitions:" : "one run each:",
                    time("BM_open"), time("BM_open") / floor, floor, time("BM_save"),
                    time("BM_save") / save_floor, save_floor);
    }
    return 0;
}
