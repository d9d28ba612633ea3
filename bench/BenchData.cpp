#include "BenchData.h"

#include "HugeBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

std::size_t ReadAndIndexLineFeeds(const QString& path) {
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


} // namespace lintavo::bench
