#include "BenchData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <stdexcept>

namespace lintavo::bench {

void GenerateFixedWidthFile(const QString& path, std::uint64_t lines) {
    const std::uint64_t size = lines * 82;
    if (QFileInfo(path).size() == static_cast<qint64>(size))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the benchmark file");
    QByteArray block;
    char record[160];
    for (std::uint64_t i = 0; i < lines; ++i) {
        std::snprintf(record, sizeof record, "%010llu%-8s%12.2f%06u%-14s%-10s%09llu%-11s\r\n",
                      static_cast<unsigned long long>(i), "ACCOUNT", double(i % 100000) / 7.0,
                      static_cast<unsigned>(i % 999999), "Surname Name", "2026-12-15",
                      static_cast<unsigned long long>(i * 7919 % 1000000000), "Note text");
        block.append(record, 82);
        if (block.size() >= (8 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
}

QString BenchFilePath() {
    const QString configured = qEnvironmentVariable("LINTAVO_BENCH_FILE");
    return configured.isEmpty() ? QDir::tempPath() + QStringLiteral("/lintavo-bench-10M.txt")
                                : configured;
}

std::uint64_t BenchFileLines() {
    const QString configured = qEnvironmentVariable("LINTAVO_BENCH_LINES");
    return configured.isEmpty() ? 10'000'000 : configured.toULongLong();
}

} // namespace lintavo::bench
