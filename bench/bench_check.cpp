// Check Field Values on the 10,000,000-record, 1 GB file of fixed-length EBCDIC records made by
// make_mainframe_data.py (10 typed fields a record: 100,000,000 values), from the start of the
// check to its counts, on both cores, against the baseline of the same round: `read` of the
// whole file into a huge-page buffer and `memchr` of every LF (ReadAndIndexLineFeeds). The file
// is mapped afresh for every round, as a new load maps it; its pages are in the page cache.
// Usage: bench_check [ROUNDS]   (the file is made in $TMPDIR when missing: about 30 s)
//        bench_check --baseline FILE   (only the baseline on FILE, once: its milliseconds)
#include "BenchData.h"
#include "platform/CodePage.h"
#include "records/check/FieldCheck.h"
#include "records/framing/RecordFileLoading.h"
#include "store/IniFile.h"
#include "store/Layout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <vector>

using namespace lintavo;
using namespace lintavo::bench;

namespace {

double Ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

bool MakeData(const QString& records, const QString& data, const QString& layout) {
    const QString script = QStringLiteral(LINTAVO_SOURCE_DIR "/bench/make_mainframe_data.py");
    return QProcess::execute(QStringLiteral("python3"), {script, records, data, layout}) == 0;
}

// The processor time of the whole process (both threads), in ms: what the work costs whatever
// else the machine is doing.
double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--baseline") {
        QElapsedTimer timer;
        timer.start();
        ReadAndIndexLineFeeds(QString::fromLocal8Bit(argv[2]));
        std::printf("%.0f\n", Ms(timer));
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString data = QDir(qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")))
                             .filePath(QStringLiteral("lintavo-mainframe-10M.dat"));
    QTemporaryDir work;
    const QString layoutPath = work.filePath(QStringLiteral("MF.ini"));
    // The layout from a file of one record; the big file only when it is missing.
    if (!MakeData(QStringLiteral("1"), work.filePath(QStringLiteral("one.dat")), layoutPath) ||
        (!QFileInfo::exists(data) &&
         !MakeData(QStringLiteral("10000000"), data, work.filePath(QStringLiteral("x.ini"))))) {
        std::fprintf(stderr, "cannot make the data with make_mainframe_data.py\n");
        return 1;
    }
    IniFile layoutFile(layoutPath, layoutPath);
    const Layout layout = ReadLayout(layoutFile);

    std::vector<double> checks, baselines, ratios;
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer timer;
        double cpu = CpuMs();
        timer.start();
        const std::size_t feeds = ReadAndIndexLineFeeds(data);
        const double baseline = Ms(timer);
        const double baselineCpu = CpuMs() - cpu;

        timer.restart();
        const auto text = LoadRecordFile(data, layout.records, IsEbcdic(layout.codePage));
        const double map = Ms(timer);
        cpu = CpuMs();
        timer.restart();
        const FieldCheck check = CheckFieldValues(*text, layout);
        const double checked = Ms(timer);
        const double checkedCpu = CpuMs() - cpu;
        checks.push_back(checked);
        baselines.push_back(baseline);
        ratios.push_back(checked / baseline);
        std::printf("round %d: check %.0f ms (%zu records, %d fields, %llu invalid, %llu "
                    "warnings; mapping %.1f ms; processor %.0f ms), baseline read + memchr %.0f ms "
                    "(%zu LFs; processor %.0f ms): %.2f x\n",
                    round, checked, check.records, check.CheckedElements(),
                    static_cast<unsigned long long>(check.Total(FieldFault::Invalid)),
                    static_cast<unsigned long long>(check.Total(FieldFault::Warning)), map,
                    checkedCpu, baseline, feeds, baselineCpu, checked / baseline);
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("check median %.0f ms, baseline median %.0f ms, ratio %.2f-%.2f x\n",
                Median(checks), Median(baselines), *low, *high);
    return 0;
}
