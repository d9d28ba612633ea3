// Load and cut throughput on a large fixed-width file, against the least a load must do.
#include "BenchData.h"
#include "HugeBuffer.h"
#include "IniFile.h"
#include "LayoutLocation.h"
#include "LoadedText.h"
#include "RecordCutting.h"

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

// The yardstick: read the whole file into one fresh buffer with huge pages asked for, and
// record every LF with memchr into an array also backed by huge pages. Nothing else.
std::size_t BaselineLoad(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    struct stat info {};
    ::fstat(fd, &info);
    const auto size = static_cast<std::size_t>(info.st_size);
    HugeBuffer bytes(size);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, bytes.Data() + filled, size - filled);
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    HugeBuffer index(size / 32 * sizeof(std::uint64_t) + 4096);
    std::size_t count = 0;
    const char* at = bytes.Data();
    const char* end = bytes.Data() + filled;
    while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr) {
        if ((count + 1) * sizeof(std::uint64_t) > index.Capacity())
            index.Resize(index.Capacity() * 2);
        reinterpret_cast<std::uint64_t*>(index.Data())[count++] = at - bytes.Data() + 1;
        ++at;
    }
    return count;
}

void PrepareFile(benchmark::State& state) {
    GenerateFixedWidthFile(BenchFilePath(), BenchFileLines());
    state.counters["bytes"] = double(QFileInfo(BenchFilePath()).size());
}

void BM_Baseline(benchmark::State& state) {
    PrepareFile(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(BaselineLoad(BenchFilePath()));
    state.SetBytesProcessed(state.iterations() * QFileInfo(BenchFilePath()).size());
}

void BM_Load(benchmark::State& state) {
    PrepareFile(state);
    std::size_t lines = 0;
    for (auto _ : state) {
        auto text = LoadTextFile(BenchFilePath());
        lines = text->LineCount();
        benchmark::DoNotOptimize(text);
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(state.iterations() * QFileInfo(BenchFilePath()).size());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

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
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    {
        IniFile layout = OpenLayoutFile("Bench");
        layout.WriteInteger("General", "NumCols", 8);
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

BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CutEveryElement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RereadLayoutPerElement)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lintavo"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
