// The frame every benchmark program runs in: headless (offscreen platform
// unless QT_QPA_PLATFORM says otherwise, settings in a scratch folder, every
// message box printed and answered), the application object, Google
// Benchmark's own arguments, and a main window as main_window.
//
//   int main(int argc, char** argv)
//   {
//       bench::headless_program program(argc, argv);
//       if (!bench::read_benchmark_arguments(argc, argv))
//           return 1;
//       bench::program_window window;
//       benchmark::RunSpecifiedBenchmarks();
//       benchmark::Shutdown();
//       return 0;
//   }
#pragma once

#include "mainwindow/headless.h"
#include "mainwindow/win_main.h"
#include "model/program.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace bench {

namespace detail {
// Runs the preparation that must come before the application object.
struct prepared {
    prepared() { headless_run::prepare(); }
};
}  // namespace detail

// The application object of a headless run; lives as long as main().
struct headless_program : private detail::prepared {
    headless_program(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
    headless_run run;
};

// Hands Google Benchmark its arguments; false (after saying which) when
// some are left that it does not know.
inline bool read_benchmark_arguments(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

// A main window as main_window, with the program version and (unless told
// otherwise) the library and font directories of the source tree; closes
// its documents and goes when it goes.
class program_window {
public:
    explicit program_window(bool source_directories = true)
    {
        program_version = "1.2.0";
        if (source_directories)
            set_program_directories(TARNIX_SOURCE_DIR);
        window = std::make_unique<win_main>();
        main_window = window.get();
    }
    ~program_window()
    {
        main_window->close_all_documents();
        main_window = nullptr;
    }
    program_window(const program_window&) = delete;
    program_window& operator=(const program_window&) = delete;

    win_main* get() const { return window.get(); }

private:
    std::unique_ptr<win_main> window;
};

// The median of the values (0 for none).
inline double median_of(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The one-minute load average, printed beside the figures: the machine is
// shared.
inline double load_average()
{
    double load[1] = {0.0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// The processor time of this thread in milliseconds: on a loaded machine
// the time on the clock says little.
inline double thread_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A size of this process's memory from /proc/self/status in bytes (key
// "VmHWM:" for the peak resident set, "VmRSS:" for the present one; -1 when
// unknown).  getrusage's peak would also count that of the parent that
// started the process.
inline double process_memory_bytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1.0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toDouble()
                   * 1024.0;  // kB
    }
    return -1.0;
}

// Runs this program again with the arguments, as a fresh process, and
// returns what it printed; false when it failed (what it said on its way
// out then goes to stderr: a process that went well only repeats the
// warnings of this one's start).
inline bool run_fresh_process(const QStringList& arguments, QString& printed)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        std::fputs(child.readAllStandardError().constData(), stderr);
        return false;
    }
    printed = QString::fromLatin1(child.readAllStandardOutput());
    return true;
}

}  // namespace bench
