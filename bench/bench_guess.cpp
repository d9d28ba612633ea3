// The layout guessed from the 10,000,000-line benchmark file (820 MB, eight fields), beside the
// baseline of the same round: the whole file read into fresh huge-page memory and every LF
// recorded with memchr. Rounds alternate the two; each round prints both times (wall, and the
// process's CPU time) and their ratio, then the medians. The guessed elements are printed once,
// against the file's eight fields.
//
//     bench_guess [ROUNDS] [--phases] [--program PATH]
//
// --phases prints where each guess's wall time went (its phases and each thread's span).
// --program times the command as the user meets it instead: `PATH guess FILE` in a fresh process
// (its output thrown away), from its start to its end, with its CPU time; the baseline stays in
// this process, so the program's start counts against the guess.
#include "BenchData.h"
#include "records/guess/LayoutGuess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace lintavo;
using namespace lintavo::bench;

namespace {

double Milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The process's CPU time so far (user and system, all threads).
double CpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs `program guess path` with its output thrown away; returns its CPU time in milliseconds,
// or a negative number when it did not run or failed.
double RunGuessCommand(const char* program, const QByteArray& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* arguments[] = {program, "guess", path.constData(), nullptr};
    pid_t child = 0;
    const int failed = posix_spawn(&child, program, &actions, nullptr,
                                   const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int rounds = 5;
    bool showPhases = false;
    const char* program = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--phases") == 0)
            showPhases = true;
        else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc)
            program = argv[++i];
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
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

    std::vector<double> baselines, guesses, ratios, cpus;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        double cpu = CpuMilliseconds();
        timer.start();
        const std::size_t lineFeeds = ReadAndIndexLineFeeds(path);
        const double baseline = Milliseconds(timer);
        const double baselineCpu = CpuMilliseconds() - cpu;
        GuessPhases phases;
        double guessed = 0, guessCpu = 0;
        if (program) {
            timer.start();
            guessCpu = RunGuessCommand(program, QFile::encodeName(path));
            guessed = Milliseconds(timer);
            if (guessCpu < 0) {
                std::printf("%s guess did not run or failed\n", program);
                return 1;
            }
        } else {
            GuessOptions options;
            options.phases = showPhases ? &phases : nullptr;
            cpu = CpuMilliseconds();
            timer.start();
            const LayoutGuessResult again = GuessLayout(path, options);
            guessed = Milliseconds(timer);
            guessCpu = CpuMilliseconds() - cpu;
            if (again.records != lineFeeds)
                std::printf("records %llu against %zu line feeds\n",
                            (unsigned long long)again.records, lineFeeds);
        }
        baselines.push_back(baseline);
        guesses.push_back(guessed);
        ratios.push_back(guessed / baseline);
        cpus.push_back(guessCpu);
        std::printf("round %d: baseline %.0f ms (CPU %.0f), %s %.0f ms (CPU %.0f), ratio %.2f\n",
                    round + 1, baseline, baselineCpu, program ? "lintavo guess" : "guess", guessed,
                    guessCpu, guessed / baseline);
        for (const auto& phase : phases.milliseconds)
            std::printf("    %-40s %7.1f ms\n", phase.first.c_str(), phase.second);
    }
    std::printf("median: baseline %.0f ms, guess %.0f ms (CPU %.0f), ratio %.2f (ratios "
                "%.2f-%.2f)\n",
                Median(baselines), Median(guesses), Median(cpus), Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
