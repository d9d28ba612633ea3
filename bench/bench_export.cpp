// Export of the 10,000,000-line benchmark file (eight fields): each format written to a device
// that only counts the bytes (cutting, converting and buffering alone), CSV with blanks
// trimmed too, and CSV written to a file beside the benchmark file through ExportToFile; speeds
// are of the input's bytes.
#include "BenchData.h"
#include "records/framing/LoadedText.h"
#include "records/output/RecordExport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

using namespace lintavo;
using namespace lintavo::bench;

namespace {

double Seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

// The best of three runs, in seconds.
template <class Run> double Best(Run run) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, Seconds(timer));
    }
    return best;
}

// Takes every byte written and keeps only their count.
class CountingSink : public QIODevice {
public:
    qint64 Count() const { return count_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override {
        count_ += size;
        return size;
    }

private:
    qint64 count_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    GenerateFixedWidthFile(BenchFilePath(), BenchFileLines());
    QElapsedTimer loading;
    loading.start();
    const auto text = LoadTextFile(BenchFilePath());
    const double loadSeconds = Seconds(loading);
    ElementLayout layout(StandardElements);
    QStringList captions;
    for (int k = 0; k < 8; ++k) {
        layout[static_cast<std::size_t>(k)] = {Fields[k].start, Fields[k].width};
        captions << QStringLiteral("Field %1").arg(k + 1);
    }
    const Layout shape = Layout::Of(layout, 8, captions);
    const ExportSource source{*text, shape};
    const double megabytes = double(text->Text().size()) / 1e6;
    std::printf("%zu lines, %.0f MB, loaded in %.2f s\n", text->LineCount(), megabytes,
                loadSeconds);

    struct Case {
        const char* name;
        ExportFormat format;
        bool trim;
    } cases[] = {{"CSV", ExportFormat::Csv, false},
                 {"CSV, trimmed", ExportFormat::Csv, true},
                 {"TSV", ExportFormat::Tsv, false},
                 {"JSON Lines", ExportFormat::JsonLines, false}};
    for (const Case& c : cases) {
        ExportOptions options;
        options.format = c.format;
        options.trim = c.trim;
        qint64 written = 0;
        const double seconds = Best([&] {
            CountingSink sink;
            sink.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            WriteRecords(sink, source, options);
            written = sink.Count();
        });
        std::printf("%-13s in memory: %.2f s, %.0f MB/s (%.0f MB out)\n", c.name, seconds,
                    megabytes / seconds, double(written) / 1e6);
    }

    const QString path = BenchFilePath() + QStringLiteral(".export.csv");
    const double seconds = Best([&] { ExportToFile(path, source, {}); });
    std::printf("CSV to a file: %.2f s, %.0f MB/s (%.0f MB out)\n", seconds, megabytes / seconds,
                double(QFileInfo(path).size()) / 1e6);
    QFile::remove(path);
    return 0;
}
