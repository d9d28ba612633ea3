// Finding on the 10,000,000-line benchmark file: a find that matches nothing (all fields and
// one field, case kept and folded) against grep -c for the same text on the same warm file, the
// record-length check, and the next odd-length record and a record jump after it.
#include "BenchData.h"
#include "grid/RecordGrid.h"
#include "records/cutting/RecordLengths.h"
#include "records/framing/LoadedText.h"
#include "records/model/RecordModel.h"
#include "records/search/RecordSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <limits>
#include <vector>

using namespace lintavo;
using namespace lintavo::bench;

namespace {

double Ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Best of three runs, each timed from starting the process to its exit, so the cost of launching
// grep is included. QProcess::execute waits for the child and forwards its output, so grep's own
// count also appears on the console. The exit code is ignored; grep returns 1 when nothing
// matches.
double GrepMs(const QStringList& arguments) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(QStringLiteral("grep"), arguments);
        best = std::min(best, Ms(timer));
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    GenerateFixedWidthFile(BenchFilePath(), BenchFileLines());
    const auto text = LoadTextFile(BenchFilePath());
    ElementLayout layout(StandardElements);
    for (int k = 0; k < 8; ++k)
        layout[k] = {Fields[k].start, Fields[k].width};
    const Layout shape = Layout::Of(layout, 8);
    const SearchSpace space{*text, shape};
    // This text must not occur in the file: a match would end a find early, and its time would no
    // longer cover the whole file.
    const QString missing = QStringLiteral("NOTPRESENTXY");
    // Run after the load above, which has already read the file, so grep does not pay for a cold
    // first read.
    const double grep = GrepMs({"-c", missing, BenchFilePath()});
    const double grepFolded = GrepMs({"-ci", missing, BenchFilePath()});
    std::printf("grep -c %.0f ms, grep -ci %.0f ms\n", grep, grepFolded);
    // Column -1 searches all fields and 4 the fifth, counting from 0. Each case carries the grep
    // time with the same treatment of case, so folded finds are divided by the -ci time.
    struct Case {
        const char* name;
        bool matchCase;
        int column;
        double grepMs;
    } cases[] = {{"all fields, case kept", true, -1, grep},
                 {"one field, case kept", true, 4, grep},
                 {"all fields, case folded", false, -1, grepFolded},
                 {"one field, case folded", false, 4, grepFolded}};
    // The cases run twice: first with the default splitBytes, then with the largest std::size_t, a
    // threshold no text can exceed.
    for (const bool oneThread : {false, true})
    for (const Case& c : cases) {
        SearchOptions options;
        options.matchCase = c.matchCase;
        options.column = c.column;
        if (oneThread)
            options.splitBytes = std::numeric_limits<std::size_t>::max();
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            const SearchResult result =
                FindCell(space, SearchPatterns(missing), options, {0, 0}, SearchDirection::Forward);
            best = std::min(best, Ms(timer));
            if (result.cell.IsValid())
                std::printf("unexpected match\n");
        }
        std::printf("find%s, %s, nothing matches: %.0f ms (%.2f x grep)\n",
                    oneThread ? " on one thread" : "", c.name, best, best / c.grepMs);
    }
    // The records of one kind: every other record, searched by the row list.
    std::vector<std::uint32_t> everyOther;
    // Rows 0, 2, 4 and so on in ascending order: 10,000,000 lines give 5,000,000 rows.
    for (std::uint32_t r = 0; r < text->LineCount(); r += 2)
        everyOther.push_back(r);
    // The ratio printed here still divides by grep's time over the whole file, although only half
    // of the records are searched.
    for (const Case& c : cases) {
        SearchOptions options;
        options.matchCase = c.matchCase;
        options.column = c.column;
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            const SearchResult result = FindCell(space, SearchPatterns(missing), options, {0, 0},
                                                 SearchDirection::Forward, {}, &everyOther);
            best = std::min(best, Ms(timer));
            if (result.cell.IsValid())
                std::printf("unexpected match\n");
        }
        std::printf("find over one kind (%zu rows), %s, nothing matches: %.0f ms (%.2f x grep)\n",
                    everyOther.size(), c.name, best, best / c.grepMs);
    }
    QElapsedTimer timer;
    timer.start();
    // The result is kept because NextOddRecord below takes it as input; its cost is timed here and
    // not in that later call.
    const RecordLengthCheck check = CheckRecordLengths(*text, RecordLength(shape));
    std::printf("record-length check: %.0f ms (%zu odd of %zu)\n", Ms(timer), check.odd,
                check.records);
    RecordGrid grid;
    grid.resize(776, 510);
    grid.Records()->SetColumnCount(8);
    grid.Records()->SetRecords(text, layout, 8, true);
    grid.show();
    timer.restart();
    // Rows count from 0, so row 7,654,321 is record 7,654,322. No events are processed before the
    // time is read, so painting left to the event loop is not counted.
    grid.SelectCell({7'654'321, 0});
    std::printf("go to record 7,654,322: %.3f ms\n", Ms(timer));
    timer.restart();
    const long long next = NextOddRecord(*text, check, 5'000'000);
    std::printf("next odd-length record after 5,000,001: %.3f ms (%lld)\n", Ms(timer), next);
    return 0;
}
