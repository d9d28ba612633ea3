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

} // namespace lintavo::bench
