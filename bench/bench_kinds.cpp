// The records of each kind listed over a 10,000,000-record file of three kinds (company, person
// and address records of 100 bytes, told apart by their first byte, the kinds mixed at random:
// 10 %, 30 %, 60 %), from a loaded file to the lists, on both cores, against the baseline of
// the same round: `read` of the whole file into a huge-page buffer and `memchr` of every LF
// (ReadAndIndexLineFeeds).
// Usage: bench_kinds [ROUNDS]   (the file is made in $TMPDIR when missing)
#include "BenchData.h"
#include "IniFile.h"
#include "Layout.h"
#include "LoadedText.h"
#include "RecordKindIndex.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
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

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString data = KindsBenchFile();
    if (data.isEmpty()) {
        std::fprintf(stderr, "cannot make the file of three kinds\n");
        return 1;
    }
    QTemporaryDir work;
    const QString layoutPath = work.filePath(QStringLiteral("K.ini"));
    {
        QFile file(layoutPath);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("[General]\r\nNumCols=3\r\n[ColStartingPoints]\r\nElStart1=1\r\nElStart2=2\r\n"
                   "ElStart3=12\r\n[ColNumChars]\r\nElNumChars1=1\r\nElNumChars2=10\r\n"
                   "ElNumChars3=20\r\n[RecordKinds]\r\nKey=1\r\nKinds=3\r\nKind1=COMPANY\r\n"
                   "Kind1Values='C'\r\nKind2=PERSON\r\nKind2Values='P'\r\nKind3=ADDRESS\r\n"
                   "Kind3Values='A'\r\n");
    }
    IniFile layoutFile(layoutPath, layoutPath);
    const Layout layout = ReadLayout(layoutFile);
    const auto text = LoadTextFile(data);

    std::vector<double> lists, baselines, ratios;
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const std::size_t feeds = ReadAndIndexLineFeeds(data);
        const double baseline = Ms(timer);
        timer.restart();
        const KindIndex index = IndexRecordKinds(*text, layout);
        const double listed = Ms(timer);
        lists.push_back(listed);
        baselines.push_back(baseline);
        ratios.push_back(listed / baseline);
        std::printf("round %d: per-kind lists %.0f ms (%zu / %zu / %zu records, %zu of no kind), "
                    "baseline read + memchr %.0f ms (%zu LFs): %.2f x\n",
                    round, listed, index.rows[0].size(), index.rows[1].size(),
                    index.rows[2].size(), index.unknown.size(), baseline, feeds,
                    listed / baseline);
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("lists median %.0f ms, baseline median %.0f ms, ratio %.2f-%.2f x\n",
                Median(lists), Median(baselines), *low, *high);
    return 0;
}
