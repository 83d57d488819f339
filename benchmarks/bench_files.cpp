// Opening and saving a large project: two sheets of 1,000 resistors each and
// a board of 2,000 two-pad footprints, 70,000 tracks, 3,000 vias and 3,000
// texts (about 100,000 objects), generated from a fixed seed and written to
// a temporary file.
//
// Measures what the user waits for: File > Open (win_main::open_file: the
// read, the removal of orphan nodes, the linking of the components and the
// board's net numbers; warm, also the XML reader alone) and File > Save
// (win_main::save_file).  Beside them the floors for the same file:
//   - Qt floor: inflating the container body with qUncompress plus a bare
//     QXmlStreamReader pass over the text (fed in pieces, without namespace
//     processing: the fastest way to use that reader);
//   - expat floor: a plain zlib inflate plus a bare expat pass over the same
//     bytes (only when the benchmarks were built with expat);
//   - save floor: compressing the same text, storing the block and writing
//     it the way a save writes (temporary file, flush, rename).
// Each runs warm (again and again in this process) and once first in a fresh
// process: the program starts itself again with a hidden argument per run
// and reads the milliseconds that process prints.  Prints the medians and
// how many floors an open and a save take.
//
// Memory: fresh processes open the project and the same project at twice
// the size and print their peak resident set; the closing lines give both
// beside the XML text of each file, and the growth per object between them
// (what each further object of a large project costs, the program's own
// start left out).
//
//   bench_files [--first_runs=N] [--project_size=F] [benchmark options]
// N fresh processes per figure (default 5, 0 for none); F times the project
// for the warm and first figures (default 1; 2 is about 200,000 objects).
//
// Runs headless (offscreen platform unless QT_QPA_PLATFORM says otherwise)
// and never touches the user's settings.
#include "bench_project.h"

#include "bench_main.h"
#include "model/documents.h"
#include "fileio/checked_save.h"
#include "fileio/container.h"
#include "fileio/reader.h"
#include "mainwindow/win_main.h"
#include "model/program.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <zlib.h>

#ifdef TARNIX_BENCH_EXPAT
#include <expat.h>
#endif

namespace {

using namespace bench_project;

QString project_path;
QString saved_path;
QByteArray container_body;  // the compressed block of the project file
QByteArray project_xml;     // its XML text
qsizetype project_objects = 0;
int project_factor = 1;  // the project's size, times the generator's

// ---- the floors, shared by the warm benchmarks and the fresh processes

// A plain zlib inflate of the block into a buffer of its declared size;
// false when the stream is damaged.
bool plain_inflate(const QByteArray& block, QByteArray& xml)
{
    if (block.size() < 4)
        return false;
    const auto* data = reinterpret_cast<const uchar*>(block.constData());
    uLongf size = qFromBigEndian<quint32>(data);
    xml = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
    return uncompress(reinterpret_cast<Bytef*>(xml.data()), &size, data + 4,
                      static_cast<uLong>(block.size() - 4))
               == Z_OK
           && size == static_cast<uLongf>(xml.size());
}

// qUncompress and a bare QXmlStreamReader pass: the number of elements, -1
// when the text is not well-formed.  The reader gets the text in pieces of
// 64 KiB and without namespace processing, as the program's reader reads it
// (given the whole text at once it decodes all of it first, which costs a
// good part more).
qint64 qt_floor_pass(const QByteArray& block)
{
    const QByteArray xml = qUncompress(block);
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    constexpr qsizetype piece = 64 * 1024;
    qsizetype fed = 0;
    qint64 elements = 0;
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++elements;
        } else if (token == QXmlStreamReader::Invalid) {
            if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                return -1;
            if (fed == xml.size())
                return -1;
            const qsizetype take = std::min(piece, xml.size() - fed);
            reader.addData(QByteArray::fromRawData(xml.constData() + fed, take));
            fed += take;
        } else if (token == QXmlStreamReader::EndDocument) {
            return elements;
        }
    }
}

#ifdef TARNIX_BENCH_EXPAT
void XMLCALL count_element(void* data, const XML_Char*, const XML_Char**)
{
    ++*static_cast<qint64*>(data);
}
#endif

// A plain inflate into a buffer of the declared size and a bare expat pass:
// the number of elements, -1 when the stream or the text is damaged (or
// expat is not built in).
qint64 expat_floor_pass(const QByteArray& block)
{
#ifdef TARNIX_BENCH_EXPAT
    QByteArray xml;
    if (!plain_inflate(block, xml))
        return -1;
    XML_Parser parser = XML_ParserCreate(nullptr);
    qint64 elements = 0;
    XML_SetUserData(parser, &elements);
    XML_SetStartElementHandler(parser, count_element);
    const bool ok =
        XML_Parse(parser, xml.constData(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok ? elements : -1;
#else
    Q_UNUSED(block);
    return -1;
#endif
}

constexpr bool expat_built =
#ifdef TARNIX_BENCH_EXPAT
    true;
#else
    false;
#endif

// Compress, store and write the text as a save writes its file.
bool save_floor_pass(const QByteArray& xml, const QString& path)
{
    const QByteArray stored = container::stored_from_block(container::compress_block(xml));
    return checked_save::write_bytes(path, stored).isEmpty();
}

// The compressed block of a project file, empty when it cannot be read.
QByteArray block_of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return container::block_from_stored(file.readAll());
}

// ---- warm: again and again in this process

void BM_open(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        main_window->close_all_documents();
        state.ResumeTiming();
        if (!main_window->open_file(project_path))
            state.SkipWithError("the project could not be opened");
    }
    state.counters["objects"] = static_cast<double>(object_total());
}

// The reader alone (xml_sax_handler, as File > Open runs it): what the
// open costs in XML beside the floors.
void BM_read(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        main_window->close_all_documents();
        state.ResumeTiming();
        xml_sax_handler reader;
        if (!reader.parse_file(project_path, 0))
            state.SkipWithError("the project could not be read");
    }
}

void BM_save(benchmark::State& state)
{
    // Saves the project as it was opened (opening it first when the open
    // benchmark did not run).
    if (file_type != project_file && !main_window->open_file(project_path)) {
        state.SkipWithError("the project could not be opened");
        return;
    }
    for (auto _ : state) {
        if (!main_window->save_file(saved_path))
            state.SkipWithError("the project could not be saved");
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(saved_path).size());
}

void BM_qt_floor(benchmark::State& state)
{
    qint64 elements = 0;
    for (auto _ : state) {
        elements = qt_floor_pass(container_body);
        if (elements < 0)
            state.SkipWithError("the XML text is not well-formed");
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = static_cast<double>(elements);
}

void BM_expat_floor(benchmark::State& state)
{
    if (!expat_built) {
        state.SkipWithError("built without expat");
        return;
    }
    qint64 elements = 0;
    for (auto _ : state) {
        elements = expat_floor_pass(container_body);
        if (elements < 0)
            state.SkipWithError("the XML text is not well-formed");
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = static_cast<double>(elements);
}

void BM_save_floor(benchmark::State& state)
{
    const QString path = saved_path + ".floor";
    for (auto _ : state) {
        if (!save_floor_pass(project_xml, path))
            state.SkipWithError("the bytes could not be written");
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}

BENCHMARK(BM_open)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_read)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_save)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_qt_floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_expat_floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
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

// ---- first in a fresh process

const char* const first_argument = "--first-in-process";

// What a fresh process does once, in the order of a round.
const char* const first_kinds[] = {"open", "save", "qt-floor", "expat-floor", "save-floor"};

// The kind whose process prints the peak resident set after an open, in
// bytes, instead of milliseconds.
const char* const memory_kind = "open-memory";

// The child: builds the program's window, prepares what the figure does not
// count (the open before a save, the read of the bytes before a floor),
// then does the one thing and prints its milliseconds.
int run_first_in_process(const QString& kind, const QString& source, const QString& target)
{
    const bench::program_window window;
    QByteArray bytes;
    if (kind == "save") {
        if (!main_window->open_file(source))
            return 1;
    } else if (kind == "qt-floor" || kind == "expat-floor") {
        bytes = block_of(source);
    } else if (kind == "save-floor") {
        if (!container::uncompress_block(block_of(source), bytes))
            return 1;
    } else if (kind != "open" && kind != memory_kind) {
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    if (kind == "open" || kind == memory_kind)
        ok = main_window->open_file(source);
    else if (kind == "save")
        ok = main_window->save_file(target);
    else if (kind == "qt-floor")
        ok = qt_floor_pass(bytes) >= 0;
    else if (kind == "expat-floor")
        ok = expat_floor_pass(bytes) >= 0;
    else
        ok = save_floor_pass(bytes, target);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!ok)
        return 1;
    std::printf("%.3f\n", kind == memory_kind ? bench::process_memory_bytes("VmHWM:") : ms);
    return 0;
}

// Runs one fresh process of that kind on the source; what it printed,
// negative when it failed.
double first_in_process(const QString& kind, const QString& target,
                        const QString& source = project_path)
{
    QString printed;
    if (!bench::run_fresh_process({first_argument, kind, source, target}, printed))
        return -1.0;
    bool ok = false;
    const double ms = printed.trimmed().toDouble(&ok);
    return ok ? ms : -1.0;
}

// Medians of the fresh processes by kind (none for a kind whose processes
// failed), after printing every run.
std::map<std::string, double> first_in_process_medians(int runs, const QString& scratch)
{
    std::map<std::string, std::vector<double>> times;
    std::printf("\nFirst in a fresh process (%d processes per figure, in rounds):\n", runs);
    std::fflush(stdout);
    for (int round = 0; round < runs; ++round) {
        for (const char* kind : first_kinds) {
            if (!expat_built && std::strcmp(kind, "expat-floor") == 0)
                continue;
            const double ms = first_in_process(kind, scratch + "/first-" + kind + ".tnx");
            if (ms >= 0.0)
                times[kind].push_back(ms);
            else
                std::printf("  the %s process failed\n", kind);
        }
    }
    std::map<std::string, double> medians;
    for (const auto& [kind, values] : times) {
        std::printf("  %-12s", kind.c_str());
        for (double ms : values)
            std::printf(" %8.1f", ms);
        medians[kind] = bench::median_of(values);
        std::printf("   median %.1f ms\n", medians[kind]);
    }
    // Each round's figure beside its own floor: a median can hide one slow
    // round.
    const auto per_round = [&](const char* label, const char* kind, const char* floor) {
        const std::vector<double>& a = times[kind];
        const std::vector<double>& b = times[floor];
        if (a.empty() || a.size() != b.size())
            return;
        std::printf("  %-12s", label);
        for (std::size_t i = 0; i < a.size(); ++i)
            std::printf(" %7.2fx", a[i] / b[i]);
        std::printf("\n");
    };
    per_round("open/qt", "open", "qt-floor");
    per_round("save/floor", "save", "save-floor");
    return medians;
}

// A generated project opened in fresh processes: its objects, its XML text
// and the median peak resident set of the processes (0 when they failed).
struct memory_figure {
    qsizetype objects = 0;
    qsizetype xml_bytes = 0;
    double peak_bytes = 0.0;
};

// Generates the project times the factor, saves it into the scratch folder
// and opens it in fresh processes.
memory_figure measure_memory(int factor, int runs, const QString& scratch)
{
    memory_figure figure;
    const QString path = scratch + QStringLiteral("/memory-%1.tnx").arg(factor);
    if (factor == project_factor) {
        figure.objects = project_objects;
        figure.xml_bytes = project_xml.size();
        if (!QFile::copy(project_path, path))
            return figure;
    } else {
        const bench::program_window window;
        generate_project(project_size().scaled(factor));
        figure.objects = object_total();
        if (!main_window->save_file(path))
            return figure;
        QByteArray xml;
        if (!container::uncompress_block(block_of(path), xml))
            return figure;
        figure.xml_bytes = xml.size();
    }
    std::vector<double> peaks;
    std::printf("  size %d:", factor);
    for (int run = 0; run < runs; ++run) {
        const double peak = first_in_process(memory_kind, QString(), path);
        if (peak > 0.0) {
            peaks.push_back(peak);
            std::printf(" %.1f", peak / 1e6);
        } else {
            std::printf(" failed");
        }
        std::fflush(stdout);
    }
    std::printf(" MB\n");
    figure.peak_bytes = bench::median_of(peaks);
    return figure;
}

void print_memory(const memory_figure& one, const memory_figure& two)
{
    std::printf("Memory after an open in a fresh process (peak resident set, medians):\n");
    for (const memory_figure* f : {&one, &two}) {
        std::printf("  %lld objects: %.1f MB peak, XML %.1f MB\n",
                    static_cast<long long>(f->objects), f->peak_bytes / 1e6, f->xml_bytes / 1e6);
    }
    const double objects = static_cast<double>(two.objects - one.objects);
    if (one.peak_bytes <= 0.0 || two.peak_bytes <= 0.0 || objects <= 0.0) {
        std::printf("  growth not measured\n");
        return;
    }
    const double per_object = (two.peak_bytes - one.peak_bytes) / objects;
    const double xml_per_object = static_cast<double>(two.xml_bytes - one.xml_bytes) / objects;
    std::printf("  growth %.0f bytes per object = %.2f x the XML text's growth (%.0f bytes per "
                "object)\n",
                per_object, per_object / xml_per_object, xml_per_object);
}

// " = 1.23 x what (12.3 ms: how)", or why there is no ratio.
std::string ratio_text(double ms, double floor_ms, const char* what, const char* how)
{
    char text[256];
    if (ms > 0.0 && floor_ms > 0.0)
        std::snprintf(text, sizeof text, "%.2f x %s (%.1f ms: %s)", ms / floor_ms, what, floor_ms,
                      how);
    else
        std::snprintf(text, sizeof text, "no %s measured", what);
    return text;
}

void print_figures(const char* title, double open, double read, double qt_floor, double expat_floor,
                   double save, double save_floor)
{
    const char* qt_how = "qUncompress + bare QXmlStreamReader pass in 64 KiB pieces";
    const char* expat_how = expat_built ? "plain inflate + bare expat pass"
                                        : "not built: expat was not found at configure time";
    const char* save_how = "compress + store + write of the same XML as a save writes";
    std::printf("%s\n", title);
    if (open > 0.0) {
        std::printf("  open = %.1f ms = %s, %s\n", open,
                    ratio_text(open, qt_floor, "Qt floor", qt_how).c_str(),
                    ratio_text(open, expat_floor, "expat floor", expat_how).c_str());
    } else {
        std::printf("  open not measured\n");
    }
    if (read > 0.0) {
        std::printf("  the XML reader alone = %.1f ms = %s, %s\n", read,
                    ratio_text(read, qt_floor, "Qt floor", "as above").c_str(),
                    ratio_text(read, expat_floor, "expat floor", "as above").c_str());
    }
    if (save > 0.0) {
        std::printf("  save = %.1f ms = %s\n", save,
                    ratio_text(save, save_floor, "compress+write", save_how).c_str());
    } else {
        std::printf("  save not measured\n");
    }
}

// Takes --NAME=N out of the arguments: N, at least `least`, or the
// fallback without it.
int take_count(int& argc, char** argv, const char* prefix, int fallback, int least)
{
    int count = fallback;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            count = std::max(least, std::atoi(argv[i] + std::strlen(prefix)));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return count;
}

std::string load_text()
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 1)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::headless_program program(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], first_argument) == 0)
        return run_first_in_process(argv[2], argv[3], argv[4]);

    QTemporaryDir scratch;
    const int first_runs = take_count(argc, argv, "--first_runs=", 5, 0);
    project_factor = take_count(argc, argv, "--project_size=", 1, 1);
    if (!bench::read_benchmark_arguments(argc, argv))
        return 1;
    const std::string load_before = load_text();
    double open = 0, read = 0, save = 0, qt_floor = 0, expat_floor = 0, save_floor = 0;
    ratio_reporter reporter;
    {
        const bench::program_window window;
        project_path = scratch.path() + "/large.tnx";
        saved_path = scratch.path() + "/saved.tnx";
        generate_project(project_size().scaled(project_factor));
        const qsizetype objects = object_total();
        project_objects = objects;
        if (!main_window->save_file(project_path))
            return 1;
        container_body = block_of(project_path);
        if (!container::uncompress_block(container_body, project_xml))
            return 1;
        std::printf("Project: %lld objects in %lld documents; file %lld bytes, XML %lld bytes\n",
                    static_cast<long long>(objects), static_cast<long long>(graphic_views.size()),
                    static_cast<long long>(QFileInfo(project_path).size()),
                    static_cast<long long>(project_xml.size()));
        std::printf("Load average (1, 5, 15 min) at the start: %s\n", load_before.c_str());
        std::fflush(stdout);

        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        const auto time = [&](const char* name) { return reporter.real_ms(name); };
        open = time("BM_open");
        read = time("BM_read");
        save = time("BM_save");
        qt_floor = time("BM_qt_floor");
        expat_floor = time("BM_expat_floor");
        save_floor = time("BM_save_floor");
    }

    std::map<std::string, double> first;
    memory_figure memory_one, memory_two;
    if (first_runs > 0) {
        first = first_in_process_medians(first_runs, scratch.path());
        std::printf("\nPeak resident set after an open in a fresh process:\n");
        memory_one = measure_memory(1, first_runs, scratch.path());
        memory_two = measure_memory(2, first_runs, scratch.path());
    }

    std::printf("\nLoad average (1, 5, 15 min) at the end: %s\n", load_text().c_str());
    print_figures(
        reporter.medians() ? "Warm (medians of the repetitions):" : "Warm (one run each):", open,
        read, qt_floor, expat_floor, save, save_floor);
    if (first_runs > 0) {
        char title[128];
        std::snprintf(title, sizeof title,
                      "First in a fresh process (medians of %d processes; floors also first in "
                      "a fresh process):",
                      first_runs);
        const auto median = [&](const char* kind) {
            const auto found = first.find(kind);
            return found == first.end() ? 0.0 : found->second;
        };
        print_figures(title, median("open"), 0.0, median("qt-floor"), median("expat-floor"),
                      median("save"), median("save-floor"));
        print_memory(memory_one, memory_two);
    }
    return 0;
}
