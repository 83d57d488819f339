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

#include <algorithm>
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

}  // namespace bench
