// The records of each kind listed over a 10,000,000-record file of three kinds (company, person
// and address records of 100 bytes, told apart by their first byte, the kinds mixed at random:
// 10 %, 30 %, 60 %), on both cores, against the baseline of the same round: `read` of the whole
// file into a huge-page buffer and `memchr` of every LF (ReadAndIndexLineFeeds). As the user
// meets it: every round runs the baseline in a fresh process, then a fresh process that loads
// the file as the program does (not timed) and lists the kinds once (timed), the page cache warm
// (the file is read once before the first round).
// With --fixed the same file is read as fixed-length records of 101 bytes (the LF the last
// byte of each): mapped, and read by the pass in blocks with pread.
// Usage: bench_kinds [ROUNDS] [--fixed]   (the file is made in $TMPDIR when missing: BenchData)
//        bench_kinds --baseline FILE   (only the baseline, once: its milliseconds)
//        bench_kinds --lists FILE [--fixed]   (only the load and the lists, once: their ms)
#include "BenchData.h"
#include "records/framing/LoadedText.h"
#include "records/framing/RecordFileLoading.h"
#include "records/kinds/RecordKindIndex.h"
#include "store/IniFile.h"
#include "store/Layout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

using namespace lintavo;
using namespace lintavo::bench;

namespace {

double Ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}


// Writes the layout of the file's three kinds (key: the first byte) to `path`.
bool WriteLayout(const QString& path, bool fixed) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(KindsBenchLayout);
    if (fixed)
        file.write("[Records]\r\nFormat=fixed\r\nLength=101\r\n");
    return true;
}

// One fresh process's load and lists: prints the lists' milliseconds, the load's and the counts.
int ListsOnce(const QString& data, bool fixed) {
    QTemporaryDir work;
    const QString layoutPath = work.filePath(QStringLiteral("K.ini"));
    if (!WriteLayout(layoutPath, fixed))
        return 1;
    IniFile layoutFile(layoutPath, layoutPath);
    const Layout layout = ReadLayout(layoutFile);
    QElapsedTimer timer;
    timer.start();
    const auto text = fixed ? LoadRecordFile(data, layout.records, false) : LoadTextFile(data);
    const double load = Ms(timer);
    timer.restart();
    const KindIndex index = IndexRecordKinds(*text, layout);
    const double listed = Ms(timer);
    std::printf("%.1f %.1f %zu %zu %zu %zu\n", listed, load, index.rows[0].size(),
                index.rows[1].size(), index.rows[2].size(), index.unknown.size());
    return 0;
}

// Runs this program with `arguments` in a fresh process; its first line of output.
QString RunOnce(const QStringList& arguments) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    return QString::fromLocal8Bit(child.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--baseline") {
        QElapsedTimer timer;
        timer.start();
        ReadAndIndexLineFeeds(QString::fromLocal8Bit(argv[2]));
        std::printf("%.1f\n", Ms(timer));
        return 0;
    }
    const bool fixed = argc > 1 && std::string_view(argv[argc - 1]) == "--fixed";
    if (argc >= 3 && std::string_view(argv[1]) == "--lists")
        return ListsOnce(QString::fromLocal8Bit(argv[2]), fixed);
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 && !(argc == 2 && fixed) ? std::max(1, std::atoi(argv[1])) : 3;
    const QString data = KindsBenchFile();
    if (data.isEmpty()) {
        std::fprintf(stderr, "cannot make the file of three kinds\n");
        return 1;
    }
    // The file in the page cache before the first round, as every later round finds it.
    ReadAndIndexLineFeeds(data);
    std::vector<double> lists, baselines, ratios;
    for (int round = 1; round <= rounds; ++round) {
        const double baseline = RunOnce({QStringLiteral("--baseline"), data}).toDouble();
        const QStringList got =
            RunOnce(fixed ? QStringList{QStringLiteral("--lists"), data, QStringLiteral("--fixed")}
                          : QStringList{QStringLiteral("--lists"), data})
                .split(QLatin1Char(' '));
        if (got.size() != 6 || baseline <= 0) {
            std::fprintf(stderr, "round %d: a child process failed\n", round);
            return 1;
        }
        const double listed = got[0].toDouble();
        lists.push_back(listed);
        baselines.push_back(baseline);
        ratios.push_back(listed / baseline);
        std::printf("round %d: per-kind lists %.0f ms (%s / %s / %s records, %s of no kind; the "
                    "load before it %.0f ms), baseline read + memchr %.0f ms: %.2f x\n",
                    round, listed, qPrintable(got[2]), qPrintable(got[3]), qPrintable(got[4]),
                    qPrintable(got[5]), got[1].toDouble(), baseline, listed / baseline);
        std::fflush(stdout);
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("lists median %.0f ms, baseline median %.0f ms, ratio %.2f-%.2f x\n",
                Median(lists), Median(baselines), *low, *high);
    return 0;
}
