/*
 * Reads a file through a bounded buffer and hands its records to a visitor, returning how many
 * were visited. ScanLines takes the lines whose first byte lies from `begin` up to but not
 * including `end`, so ranges that adjoin share no line and lose none. ScanFixedRecords takes
 * records by number, `last` excluded. The views handed out point into the buffer, which later
 * reads overwrite, so a visitor must copy what it wants to keep.
 */
#include "RecordScanning.h"

#include "RegularFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lintavo {

namespace {

// 4 MiB, which is also the most of one line that ScanLines hands on.
constexpr std::size_t ChunkBytes = std::size_t(4) << 20;

} // namespace

std::uint64_t ScanLines(const RegularFile& file, std::uint64_t begin, std::uint64_t end,
                        bool ebcdicBreaks, const RecordVisitor& visit) {
    std::vector<char> buffer(ChunkBytes);
    const auto isBreak = [ebcdicBreaks](char c) {
        return ebcdicBreaks ? (c == 0x15 || c == 0x25) : c == '\n';
    };
    const auto findBreak = [&](const char* from, const char* to) -> const char* {
        if (!ebcdicBreaks)
            return static_cast<const char*>(std::memchr(from, '\n', std::size_t(to - from)));
        for (const char* p = from; p < to; ++p)
            if (isBreak(*p))
                return p;
        return nullptr;
    };
    std::uint64_t offset = begin; // the file offset of buffer[0]
    std::size_t have = 0;
    bool skipping = false; // inside a line that started before `begin` or overran the buffer
    if (begin > 0) {
        // Start after the first break at or after begin - 1.
        offset = begin - 1;
        // Reading one byte early shows whether a line starts exactly at `begin`: with begin 100, a
        // break at byte 99 makes the line at 100 the first visited, while any other byte there
        // means that the line under way belongs to the range before.
        skipping = true;
    }
    std::uint64_t lines = 0;
    bool atEnd = false;
    while (!atEnd) {
        // There is room to read here, as a full buffer is emptied below; otherwise a read of 0
        // bytes could not be taken for the end.
        const std::size_t got = file.ReadAt(buffer.data() + have, buffer.size() - have,
                                            offset + have);
        atEnd = got == 0;
        have += got;
        const char* start = buffer.data();
        const char* const stop = buffer.data() + have;
        for (;;) {
            const char* brk = findBreak(start, stop);
            if (!brk)
                break;
            const std::uint64_t lineOffset = offset + std::uint64_t(start - buffer.data());
            if (!skipping) {
                if (lineOffset >= end)
                    return lines;
                std::size_t length = std::size_t(brk - start);
                if (length > 0 && start[length - 1] == '\r')
                    --length;
                visit(std::string_view(start, length));
                ++lines;
            }
            skipping = false;
            start = brk + 1;
        }
        const std::uint64_t restOffset = offset + std::uint64_t(start - buffer.data());
        std::size_t rest = std::size_t(stop - start);
        if (atEnd) {
            if (rest > 0 && !skipping && restOffset < end) {
                visit(std::string_view(start, rest));
                ++lines;
            }
            break;
        }
        // The unfinished line starts at or past `end`, so it is the next range's.
        if (restOffset >= end && !skipping)
            return lines;
        if (rest == buffer.size()) {
            // A line longer than the buffer: its start is kept, the rest skipped.
            if (!skipping) {
                visit(std::string_view(start, rest));
                ++lines;
            }
            skipping = true;
            offset += rest;
            have = 0;
            continue;
        }
        // The unfinished line moves to the front, so the next read completes it in one piece.
        std::memmove(buffer.data(), start, rest);
        offset = restOffset;
        have = rest;
    }
    return lines;
}

std::uint64_t ScanFixedRecords(const RegularFile& file, std::uint64_t first, std::uint64_t last,
                               std::uint64_t length, const RecordVisitor& visit) {
    if (length == 0 || first >= last)
        return 0;
    // Whole records only: a length of 100 gives 41,943 records a chunk, and a length above
    // ChunkBytes gives one.
    const std::uint64_t perChunk = std::max<std::uint64_t>(1, ChunkBytes / length);
    std::vector<char> buffer(static_cast<std::size_t>(perChunk * length));
    std::uint64_t visited = 0;
    for (std::uint64_t record = first; record < last;) {
        const std::uint64_t count = std::min(perChunk, last - record);
        std::size_t have = 0;
        const std::size_t want = static_cast<std::size_t>(count * length);
        // One read may bring less than asked, so reading goes on until the chunk is full or
        // nothing more comes.
        while (have < want) {
            const std::size_t got =
                file.ReadAt(buffer.data() + have, want - have, record * length + have);
            if (got == 0)
                break;
            have += got;
        }
        // A file that ends inside a record gives a shorter last view: 250 bytes at length 100 are
        // visited as 100, 100 and 50.
        for (std::size_t at = 0; at < have; at += static_cast<std::size_t>(length)) {
            visit(std::string_view(buffer.data() + at,
                                   std::min<std::size_t>(static_cast<std::size_t>(length),
                                                         have - at)));
            ++visited;
        }
        if (have < want)
            break;
        record += count;
    }
    return visited;
}

} // namespace lintavo
