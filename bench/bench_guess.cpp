// The layout guessed from the 10,000,000-line benchmark file (820 MB, eight fields), beside the
// baseline of the same round: the whole file read into fresh huge-page memory and every LF
// recorded with memchr. Rounds alternate the two; each round prints both times and their ratio,
// then the medians. The guessed elements are printed once, against the file's eight fields.
#include "BenchData.h"
#include "LayoutGuess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace lintavo;
using namespace lintavo::bench;

namespace {

double Milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString path = BenchFilePath();
    GenerateFixedWidthFile(path, BenchFileLines());

    const LayoutGuessResult guess = GuessLayout(path);
    std::printf("%llu records profiled; guessed starts:", (unsigned long long)guess.records);
    for (const GuessedElement& element : guess.kinds.front().elements)
        std::printf(" %d", element.start);
    std::printf("\nthe file's starts:     ");
    for (const Field& field : Fields)
        std::printf(" %d", field.start);
    std::printf("\n");

    std::vector<double> baselines, guesses, ratios;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const std::size_t lineFeeds = ReadAndIndexLineFeeds(path);
        const double baseline = Milliseconds(timer);
        timer.start();
        const LayoutGuessResult again = GuessLayout(path);
        const double guessed = Milliseconds(timer);
        if (again.records != lineFeeds)
            std::printf("records %llu against %zu line feeds\n",
                        (unsigned long long)again.records, lineFeeds);
        baselines.push_back(baseline);
        guesses.push_back(guessed);
        ratios.push_back(guessed / baseline);
        std::printf("round %d: baseline %.0f ms, guess %.0f ms, ratio %.2f\n", round + 1,
                    baseline, guessed, guessed / baseline);
    }
    std::printf("median: baseline %.0f ms, guess %.0f ms, ratio %.2f (ratios %.2f-%.2f)\n",
                Median(baselines), Median(guesses), Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
