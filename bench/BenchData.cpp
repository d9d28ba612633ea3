/*
 * Makes large record files on disk once for reuse by later runs, and offers a plain read-and-scan
 * pass over such a file for comparison. One generator accepts an existing file by its size, the
 * other by its mere presence, so the second writes under a temporary name and renames at the end.
 * Both gather records into blocks of several megabytes before writing. Contents follow from the
 * record number and a fixed seed, so a file made again has the same bytes.
 */
#include "BenchData.h"

#include "records/framing/HugeBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>
#include <string>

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
        // The widths 10+8+12+6+14+10+9+11 add up to 80, so with CR LF a record is exactly 82
        // bytes, which the size test and the append rely on. The remainders keep the numbers
        // within their widths: the amount peaks at 99999 / 7 = 14285.57, 8 characters in a field
        // of 12.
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
    // One read may return fewer bytes than asked for, so it repeats until the buffer is full, the
    // file ends or an error occurs.
    while (filled < size) {
        const ssize_t got = ::read(fd, bytes.Data() + filled, size - filled);
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Room for one offset per 32 bytes plus 512 more, so 82-byte lines never make the array grow
    // during the scan.
    HugeBuffer index(size / 32 * sizeof(std::uint64_t) + 4096);
    std::size_t count = 0;
    const char* at = bytes.Data();
    const char* end = bytes.Data() + filled;
    while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr) {
        if ((count + 1) * sizeof(std::uint64_t) > index.Capacity())
            index.Resize(index.Capacity() * 2);
        // Stores where the next line starts, not the LF itself: an LF at offset 81 is recorded as
        // 82.
        reinterpret_cast<std::uint64_t*>(index.Data())[count++] = at - bytes.Data() + 1;
        ++at;
    }
    return count;
}

namespace {

bool MakeKindsFile(const QString& path) {
    constexpr int RecordBytes = 100;
    QFile file(path + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::uint64_t seed = 12345;
    std::string block;
    for (std::uint64_t r = 0; r < KindsRecords; ++r) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // Uses the high bits because the low bits of such a generator repeat quickly; 0 becomes C,
        // 1 to 3 P, and 4 to 9 A.
        const unsigned pick = static_cast<unsigned>(seed >> 33) % 10;
        std::string record(RecordBytes, ' ');
        record[0] = pick == 0 ? 'C' : pick < 4 ? 'P' : 'A';
        const std::string number = std::to_string(r);
        // Overwrites as many blanks as there are digits, so the record stays 100 bytes long; the
        // largest number, 9999999, fills bytes 2 to 8.
        record.replace(1, number.size(), number);
        block += record;
        block += '\n';
        if (block.size() > (1 << 22)) {
            if (file.write(block.data(), qint64(block.size())) != qint64(block.size()))
                return false;
            block.clear();
        }
    }
    if (file.write(block.data(), qint64(block.size())) != qint64(block.size()))
        return false;
    file.close();
    return QFile::rename(file.fileName(), path);
}

} // namespace

QString KindsBenchFile() {
    const QString path = QDir(qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")))
                             .filePath(QStringLiteral("lintavo-kinds-10M.txt"));
    if (!QFileInfo::exists(path) && !MakeKindsFile(path))
        return {};
    return path;
}

// The quoted letters must match those MakeKindsFile writes; element 2 covers bytes 2 to 11, so
// element 3 starts at 12.
const char KindsBenchLayout[] =
    "[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=Type\r\nElCaption2=Number\r\n"
    "ElCaption3=Rest\r\n[ColStartingPoints]\r\nElStart1=1\r\nElStart2=2\r\nElStart3=12\r\n"
    "[ColNumChars]\r\nElNumChars1=1\r\nElNumChars2=10\r\nElNumChars3=20\r\n[RecordKinds]\r\n"
    "Key=1\r\nKinds=3\r\nKind1=COMPANY\r\nKind1Values='C'\r\nKind1Elements=1-3\r\n"
    "Kind2=PERSON\r\nKind2Values='P'\r\nKind2Elements=1-2\r\nKind3=ADDRESS\r\n"
    "Kind3Values='A'\r\nKind3Elements=1,3\r\n";

} // namespace lintavo::bench
