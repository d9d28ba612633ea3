// The most lines a user is likely to meet: 100,000,000 short records (12 bytes and LF, 1.3 GB),
// loaded into the grid as the main window does, its first and last screens painted offscreen.
// Prints the times, the row count as the label shows it and the peak resident memory.
#include "GridPainting.h"
#include "grid/RecordGrid.h"
#include "records/framing/LoadedText.h"
#include "records/model/RecordModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstdio>
#include <sys/resource.h>

using namespace lintavo;
using lintavo::bench::PaintMs;

namespace {

// Eight decimal digits hold the highest index, 99,999,999, exactly. A larger value would widen the
// printed number, and the fixed 13-byte append in MakeFile would then cut off the LF.
constexpr std::uint64_t Lines = 100'000'000;
constexpr int RecordBytes = 13; // 12 bytes and LF

void MakeFile(const QString& path) {
    // A file left by an earlier run is kept if it has exactly 1,300,000,000 bytes. Only the size
    // is compared, so after changing the record's text at the same length, delete the old file by
    // hand.
    if (QFileInfo(path).size() == static_cast<qint64>(Lines * RecordBytes))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the benchmark file");
    QByteArray block;
    char record[32];
    for (std::uint64_t i = 0; i < Lines; ++i) {
        // Record 0 is "00000000AB00" and record 123 is "00000123AB23": 8 + 2 + 2 bytes and the LF
        // make RecordBytes.
        std::snprintf(record, sizeof record, "%08lluAB%02u\n", static_cast<unsigned long long>(i),
                      static_cast<unsigned>(i % 100));
        block.append(record, RecordBytes);
        // Writes go out in blocks of just over 8 MiB, 645,278 records each, so the 1.3 GB never
        // sit in memory and don't raise the peak printed at the end.
        if (block.size() >= (8 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    // The records left over since the last full block.
    file.write(block);
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin while being constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString configured = qEnvironmentVariable("LINTAVO_BENCH_MANY_FILE");
    const QString path = configured.isEmpty()
                             ? QDir::tempPath() + QStringLiteral("/lintavo-bench-100M.txt")
                             : configured;
    MakeFile(path);
    RecordGrid grid;
    grid.resize(776, 510);
    grid.Records()->SetColumnCount(2);
    grid.show();
    ElementLayout layout(StandardElements);
    // Start and width in bytes, starts counted from 1: the eight digits, then "AB" with its two
    // digits.
    layout[0] = {1, 8};
    layout[1] = {9, 4};
    QElapsedTimer timer;
    timer.start();
    auto text = LoadTextFile(path, {}, LoadLimits{RecordGrid::MaxDataRows});
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;
    grid.Records()->SetRecords(std::move(text), layout, 2, true);
    // The returned time is dropped because the timer has run since before the load, so firstMs
    // covers load, model and painting together.
    PaintMs(grid);
    const double firstMs = double(timer.nsecsElapsed()) / 1e6;
    // RowCount() is one more than the number of records and rows count from 0, so the last record
    // is at RowCount() - 2.
    grid.ScrollToCell({grid.RowCount() - 2, 0});
    const double lastMs = PaintMs(grid);
    // On Linux ru_maxrss is in kilobytes, hence the division by 1024 for MB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d Rows; load %.0f ms, first screen painted at %.0f ms, last screen %.2f ms "
                "(last record \"%s\"); peak resident memory %.0f MB for a %.0f MB file\n",
                grid.RowCount() - 1, loadMs, firstMs, lastMs,
                qPrintable(grid.Records()->CellText(grid.RowCount() - 2, 0)),
                double(usage.ru_maxrss) / 1024.0, double(QFileInfo(path).size()) / 1048576.0);
    return 0;
}
