// Writing the manufacturing files of the large benchmark board (about
// 20,000 tracks, 1,000 pads, 1,000 vias, 500 texts): every Gerber layer, the
// board-and-drills file and the drill files, as text and onto the disk,
// beside the floor of formatting as many coordinate lines into a string.
//
// Each file is one pass over the scene's objects with the aperture and tool
// lookups hashed, so writing should cost a small multiple of the floor.
#include "bench_board.h"

#include "fileio/checked_save.h"
#include "outputs/drill_writer.h"
#include "outputs/gerber_writer.h"

#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

using namespace bench_board;

board* the_board = nullptr;
constexpr int first_board_layer = 3;
constexpr int last_board_layer = 12;

// The texts of every file: ten layers, board and drills, the drill pairs.
QStringList all_files(const QList<object_data*>& objects)
{
    QStringList texts;
    gerber_writer gerber(false);
    for (int layer = first_board_layer; layer <= last_board_layer; ++layer)
        texts << gerber.layer_text(objects, layer);
    texts << gerber_writer(true).layer_text(objects, first_board_layer);
    drill_writer drill;
    drill.collect_layer_pairs(objects);
    for (int pair : std::as_const(drill.layer_pairs))
        texts << drill.drill_text(objects, pair / 256, pair % 256);
    return texts;
}

qint64 coordinate_lines(const QStringList& texts)
{
    qint64 lines = 0;
    for (const QString& text : texts)
        lines += text.count("\nX");
    return lines;
}

void BM_write_all_files_text(benchmark::State& state)
{
    qint64 bytes = 0;
    qint64 lines = 0;
    for (auto _ : state) {
        const QStringList texts = all_files(the_board->scene.objects());
        bytes = 0;
        for (const QString& text : texts)
            bytes += text.size();
        lines = coordinate_lines(texts);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = 13;
    state.counters["coordinate_lines"] = double(lines);
    state.counters["bytes"] = double(bytes);
}

void BM_write_all_files_to_disk(benchmark::State& state)
{
    QTemporaryDir folder;
    for (auto _ : state) {
        const QStringList texts = all_files(the_board->scene.objects());
        for (int i = 0; i < texts.size(); ++i) {
            const QString reason = checked_save::write_bytes(
                folder.filePath(QString("file%1.txt").arg(i)), texts[i].toUtf8());
            benchmark::DoNotOptimize(reason);
        }
    }
}

// The floor: as many lines of "X..Y..D01*" as the files hold coordinate
// lines, formatted into one string.
void BM_format_coordinate_lines(benchmark::State& state)
{
    const qint64 lines = coordinate_lines(all_files(the_board->scene.objects()));
    for (auto _ : state) {
        QString text;
        QTextStream out(&text);
        for (qint64 i = 0; i < lines; ++i)
            out << 'X' << (i * 37) % 500000 << 'Y' << -(i * 53) % 400000 << "D01*\n";
        out.flush();
        benchmark::DoNotOptimize(text.size());
    }
    state.counters["coordinate_lines"] = double(lines);
}

BENCHMARK(BM_write_all_files_text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_write_all_files_to_disk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_format_coordinate_lines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return run_on_board(
        argc, argv, the_board, [](board&) {},
        [](board& b, qint64) {
            std::printf("Board: %lld objects (%d tracks, %d pads, %d vias, %d texts)\n",
                        static_cast<long long>(b.scene.objects().size()), track_count, pad_count,
                        via_count, text_count);
        });
}
