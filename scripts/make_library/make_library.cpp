// Writes the starter library (Library/ZKL, Library/PCB) and the example
// project (examples/) below the folder given as the only argument.
//
// Runs headless (offscreen platform unless QT_QPA_PLATFORM says otherwise)
// and never touches the user's settings.
#include "fileio/starter_library.h"
#include "mainwindow/headless.h"
#include "model/program.h"
#include "mainwindow/win_main.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    headless_run::prepare();
    QApplication app(argc, argv);
    const headless_run run;

    program_version = "1.2.0";
    set_program_directories(TARNIX_SOURCE_DIR);
    int result = 0;
    {
        auto window = std::make_unique<win_main>();
        main_window = window.get();
        const QString folder = QString::fromLocal8Bit(argv[1]);
        QString failed;
        if (starter_library::write_all(folder, &failed)) {
            std::printf("%lld files written below %s\n",
                        static_cast<long long>(starter_library::files().size()),
                        qPrintable(folder));
        } else {
            std::fprintf(stderr, "could not write %s\n", qPrintable(failed));
            result = 1;
        }
        main_window = nullptr;
    }
    return result;
}
