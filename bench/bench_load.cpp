// Load and cut throughput on a large fixed-width file, against the least a load must do.
#include "BenchData.h"
#include "records/cutting/RecordCutting.h"
#include "records/framing/HugeBuffer.h"
#include "records/framing/LoadedText.h"
#include "store/IniFile.h"
#include "store/LayoutLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lintavo;
using namespace lintavo::bench;

namespace {

// Called before a benchmark's timed loop, so making the file is not measured. The counter reports
// the file's size in bytes.
void PrepareFile(benchmark::State& state) {
    GenerateFixedWidthFile(BenchFilePath(), BenchFileLines());
    state.counters["bytes"] = double(QFileInfo(BenchFilePath()).size());
}

void BM_Baseline(benchmark::State& state) {
    PrepareFile(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAndIndexLineFeeds(BenchFilePath()));
    // Iterations times file size lets the library report bytes per second, comparable with the
    // load and cut benchmarks, which use the same formula.
    state.SetBytesProcessed(state.iterations() * QFileInfo(BenchFilePath()).size());
}

void BM_Load(benchmark::State& state) {
    PrepareFile(state);
    std::size_t lines = 0;
    // The handle goes out of scope at the end of each iteration, so letting go of the loaded text
    // is part of the measured time.
    for (auto _ : state) {
        auto text = LoadTextFile(BenchFilePath());
        lines = text->LineCount();
        benchmark::DoNotOptimize(text);
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(state.iterations() * QFileInfo(BenchFilePath()).size());
    // ru_maxrss is the highest value since the process started, in KiB on Linux, so dividing by
    // 1024 gives MiB. It also covers benchmarks that ran earlier in this process; to get the
    // load's own peak, run it alone with a filter.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

// The load stays outside the timed loop, so only finding lines and cutting fields is measured.
// Summing the lengths and handing over the total keeps the compiler from dropping the cuts.
void BM_CutEveryElement(benchmark::State& state) {
    PrepareFile(state);
    const auto text = LoadTextFile(BenchFilePath());
    for (auto _ : state) {
        std::size_t total = 0;
        for (std::size_t i = 0; i < text->LineCount(); ++i) {
            const std::string_view line = text->Line(i);
            for (const Field& field : Fields)
                total += ExtractElement(line, field.start, field.width).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(BenchFilePath()).size());
}

// The layout file read anew for every element of every line, on a 10,000-line file.
void BM_RereadLayoutPerElement(benchmark::State& state) {
    QTemporaryDir folder;
    // Set before the first OpenLayoutFile, so that the configuration folder is the temporary one.
    // The variable stays set after this function returns, which is one reason to keep this
    // benchmark registered last.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    {
        // The inner scope ends the writing object's life before the timed loop opens the same
        // layout for reading.
        IniFile layout = OpenLayoutFile("Bench");
        layout.WriteInteger("General", "NumCols", 8);
        // Keys are numbered from 1 and Fields from 0: ElStart1 takes Fields[0].start.
        for (int k = 1; k <= 8; ++k) {
            layout.WriteInteger("ColStartingPoints", QStringLiteral("ElStart%1").arg(k),
                                Fields[k - 1].start);
            layout.WriteInteger("ColNumChars", QStringLiteral("ElNumChars%1").arg(k),
                                Fields[k - 1].width);
        }
    }
    const QString path = folder.path() + "/small.txt";
    GenerateFixedWidthFile(path, 10'000);
    for (auto _ : state) {
        const auto text = LoadTextFile(path);
        std::size_t total = 0;
        for (std::size_t i = 0; i < text->LineCount(); ++i)
            for (int k = 1; k <= 8; ++k) {
                // Opened inside the innermost loop on purpose: 10,000 lines of 8 elements make
                // 80,000 opens per iteration. The defaults, 10 for a width and 10 * k for a start,
                // apply only if a key is absent.
                IniFile layout = OpenLayoutFile("Bench");
                const int width =
                    layout.ReadInteger("ColNumChars", QStringLiteral("ElNumChars%1").arg(k), 10);
                const int start = layout.ReadInteger("ColStartingPoints",
                                                     QStringLiteral("ElStart%1").arg(k), 10 * k);
                total += ExtractElement(text->Line(i), start, width).size();
            }
        benchmark::DoNotOptimize(total);
    }
}

void BM_LoadSmall(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.path() + "/small.txt";
    GenerateFixedWidthFile(path, 10'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadTextFile(path));
}

} // namespace

// Fixed iteration counts keep the large-file runs short. BM_LoadSmall has none, so the library
// repeats it until its timing is steady.
BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CutEveryElement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RereadLayoutPerElement)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Qt builds per-application paths from this name, so it is set before any benchmark runs.
    QCoreApplication::setApplicationName(QStringLiteral("lintavo"));
    // Takes the library's own flags out of argc and argv, and has to come before the benchmarks
    // are run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
