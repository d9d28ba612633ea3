// Reading a part of a file record by record, in big chunks through one reused buffer (no fresh
// memory for the whole file): lines by their breaks, or fixed-length records. A record belongs
// to the part its first byte lies in, so parts read on several threads meet without a gap or a
// record read twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace lintavo {

class RegularFile;

using RecordVisitor = std::function<void(std::string_view record)>;

// Lines as a block of views into the scanning buffer, valid during the call. Every line has
// LineSlack readable bytes before it and after its end (whatever they hold), so a reader may
// load whole vectors around it.
using LineBlockVisitor = std::function<void(std::span<const std::string_view> lines)>;
inline constexpr std::size_t LineSlack = 64;
inline constexpr std::size_t LineChunkBytes = std::size_t(256) << 10;

// The breaks are looked for 32 bytes at a time where the processor has AVX2 (Widest), else 16.
enum class BreakSearchWidth { Widest, Narrow };

// Every line that starts in [begin, end): LF breaks (a CR before one cut off), or with
// `ebcdicBreaks` 0x15 and 0x25 (and 0x0D before them). A line longer than the buffer
// (`chunkBytes`) is cut at the buffer's size. The lines are visited a chunk's worth at a time,
// in order. Returns the lines visited.
std::uint64_t ScanLineBlocks(const RegularFile& file, std::uint64_t begin, std::uint64_t end,
                             bool ebcdicBreaks, const LineBlockVisitor& visit,
                             std::size_t chunkBytes = LineChunkBytes,
                             BreakSearchWidth search = BreakSearchWidth::Widest);

// The same, a line at a time.
std::uint64_t ScanLines(const RegularFile& file, std::uint64_t begin, std::uint64_t end,
                        bool ebcdicBreaks, const RecordVisitor& visit);

// Records `first` to `last` - 1 of `length` bytes each; a last record cut short is visited as
// it stands.
std::uint64_t ScanFixedRecords(const RegularFile& file, std::uint64_t first, std::uint64_t last,
                               std::uint64_t length, const RecordVisitor& visit);

} // namespace lintavo
