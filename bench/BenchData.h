// Fixed-width data for the benchmarks: 80-byte records with CR LF, eight fields.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace lintavo::bench {

// The eight fields' starts and widths (1-based starts), as a layout would give them.
struct Field {
    int start;
    int width;
};
inline constexpr Field Fields[8] = {{1, 10},  {11, 8},  {19, 12}, {31, 6},
                                    {37, 14}, {51, 10}, {61, 9},  {70, 11}};

// Writes `lines` records to `path` unless a file of the right size is there already.
void GenerateFixedWidthFile(const QString& path, std::uint64_t lines);

// The benchmark file: $LINTAVO_BENCH_FILE, or a 10,000,000-line file in the temporary folder.
QString BenchFilePath();
std::uint64_t BenchFileLines();

// The yardstick of loading: reads the whole file into one fresh buffer with huge pages asked
// for, and records every LF with memchr into an array also backed by huge pages. Nothing else.
// Returns the number of LFs.
std::size_t ReadAndIndexLineFeeds(const QString& path);

// The file of three kinds: 10,000,000 records of 100 bytes and an LF, company, person and
// address records told apart by their first byte ('C', 'P', 'A'), mixed at random (10 %, 30 %,
// 60 %), the record's number from byte 2. $TMPDIR/lintavo-kinds-10M.txt, made when missing;
// empty when it cannot be made.
inline constexpr std::uint64_t KindsRecords = 10000000;
QString KindsBenchFile();
// A layout of that file's kinds: NumCols=3 (Type, Number, Rest) and [RecordKinds] COMPANY,
// PERSON and ADDRESS, as layout file text.
extern const char KindsBenchLayout[];

} // namespace lintavo::bench
