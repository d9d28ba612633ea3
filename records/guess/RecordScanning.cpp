#include "records/guess/RecordScanning.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace lintavo {

namespace {

constexpr std::size_t ChunkBytes = std::size_t(4) << 20;

#if defined(__SSE2__)
// The line breaks among the 16 bytes at `at`, a bit each.
template <bool EbcdicBreaks>
[[gnu::always_inline]] inline std::uint64_t BreaksOf16(const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i breaks = _mm_cmpeq_epi8(v, _mm_set1_epi8(EbcdicBreaks ? 0x15 : '\n'));
    if constexpr (EbcdicBreaks)
        breaks = _mm_or_si128(breaks, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x25)));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(breaks));
}
#endif

// The line breaks among the 64 bytes at `at`, a bit each (byte 0 the lowest bit).
template <bool EbcdicBreaks>
[[gnu::always_inline]] inline std::uint64_t BreaksOf64(const char* at) {
#if defined(__SSE2__)
    // Shifted by constants (a loop's shift by a variable took a fifth of the scan).
    return BreaksOf16<EbcdicBreaks>(at) | BreaksOf16<EbcdicBreaks>(at + 16) << 16 |
           BreaksOf16<EbcdicBreaks>(at + 32) << 32 | BreaksOf16<EbcdicBreaks>(at + 48) << 48;
#else
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; ++i)
        if (EbcdicBreaks ? (at[i] == 0x15 || at[i] == 0x25) : at[i] == '\n')
            bits |= std::uint64_t(1) << i;
    return bits;
#endif
}

#if defined(__x86_64__)
// The same in two vectors of 32 bytes, for processors with AVX2.
template <bool EbcdicBreaks>
[[gnu::always_inline, gnu::target("avx2")]] inline std::uint64_t BreaksOf64Wide(const char* at) {
    const __m256i one = _mm256_set1_epi8(EbcdicBreaks ? 0x15 : '\n');
    const __m256i other = _mm256_set1_epi8(0x25);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    __m256i lowBreaks = _mm256_cmpeq_epi8(low, one), highBreaks = _mm256_cmpeq_epi8(high, one);
    if constexpr (EbcdicBreaks) {
        lowBreaks = _mm256_or_si256(lowBreaks, _mm256_cmpeq_epi8(low, other));
        highBreaks = _mm256_or_si256(highBreaks, _mm256_cmpeq_epi8(high, other));
    }
    return std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(lowBreaks))) |
           std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(highBreaks))) << 32;
}
#endif

// Calls found(p) for each break among the 64 bytes at `at` (`bits`, as BreaksOf64 gives them)
// that lies before `to`, in order, while it returns true. Returns whether every break was taken.
template <class Found>
[[gnu::always_inline]] inline bool TakeBreaks(std::uint64_t bits, const char* at, const char* to,
                                              Found&& found) {
    if (to - at < 64)
        bits &= (std::uint64_t(1) << (to - at)) - 1;
    for (; bits != 0; bits &= bits - 1)
        if (!found(at + __builtin_ctzll(bits)))
            return false;
    return true;
}

// Calls found(p) for each line break p in [from, to), in order, while it returns true; reads up
// to 63 bytes past `to`. Returns whether every break was taken.
template <bool EbcdicBreaks, class Found>
[[gnu::always_inline]] inline bool ForEachBreakOf(const char* from, const char* to, Found&& found) {
    for (const char* at = from; at < to; at += 64)
        if (!TakeBreaks(BreaksOf64<EbcdicBreaks>(at), at, to, found))
            return false;
    return true;
}

// The same with BreaksOf64Wide, compiled for AVX2 (found(p) inlined into it too).
template <bool EbcdicBreaks, class Found>
#if defined(__x86_64__)
[[gnu::target("avx2")]]
#endif
bool ForEachBreakWide(const char* from, const char* to, Found&& found) {
    for (const char* at = from; at < to; at += 64) {
#if defined(__x86_64__)
        const std::uint64_t bits = BreaksOf64Wide<EbcdicBreaks>(at);
#else
        const std::uint64_t bits = BreaksOf64<EbcdicBreaks>(at);
#endif
        if (!TakeBreaks(bits, at, to, found))
            return false;
    }
    return true;
}

template <class Found>
[[gnu::always_inline]] inline bool ForEachBreak(const char* from, const char* to, bool ebcdicBreaks,
                                                bool wide, Found&& found) {
    if (wide)
        return ebcdicBreaks ? ForEachBreakWide<true>(from, to, found)
                            : ForEachBreakWide<false>(from, to, found);
    return ebcdicBreaks ? ForEachBreakOf<true>(from, to, found)
                        : ForEachBreakOf<false>(from, to, found);
}

bool WideSearchAvailable() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

} // namespace

std::uint64_t ScanLineBlocks(const RegularFile& file, std::uint64_t begin, std::uint64_t end,
                             bool ebcdicBreaks, const LineBlockVisitor& visit,
                             std::size_t chunkBytes, BreakSearchWidth search) {
    const bool wide = search == BreakSearchWidth::Widest && WideSearchAvailable();
    chunkBytes = std::max<std::size_t>(chunkBytes, 1);
    std::vector<char> storage(chunkBytes + 2 * LineSlack);
    char* const buffer = storage.data() + LineSlack;
    std::vector<std::string_view> lines;
    std::uint64_t offset = begin; // the file offset of buffer[0]
    std::size_t have = 0;
    bool skipping = false; // inside a line that started before `begin` or overran the buffer
    if (begin > 0) {
        // Start after the first break at or after begin - 1.
        offset = begin - 1;
        skipping = true;
    }
    std::uint64_t visited = 0;
    const auto flush = [&] {
        if (lines.empty())
            return;
        visit(lines);
        visited += lines.size();
        lines.clear();
    };
    bool atEnd = false;
    while (!atEnd) {
        const std::size_t searched = have; // the bytes kept from before hold no break
        const std::size_t got = file.ReadAt(buffer + have, chunkBytes - have, offset + have);
        atEnd = got == 0;
        have += got;
        const char* start = buffer;
        const char* const stop = buffer + have;
        bool past = false; // a line starts at or after `end`
        ForEachBreak(buffer + searched, stop, ebcdicBreaks, wide, [&](const char* brk)
                                                                 __attribute__((always_inline)) {
            if (!skipping) {
                if (offset + std::uint64_t(start - buffer) >= end) {
                    past = true;
                    return false;
                }
                std::size_t length = std::size_t(brk - start);
                if (length > 0 && start[length - 1] == '\r')
                    --length;
                lines.emplace_back(start, length);
            }
            skipping = false;
            start = brk + 1;
            return true;
        });
        if (past) {
            flush();
            return visited;
        }
        const std::uint64_t restOffset = offset + std::uint64_t(start - buffer);
        const std::size_t rest = std::size_t(stop - start);
        if (atEnd) {
            if (rest > 0 && !skipping && restOffset < end)
                lines.emplace_back(start, rest);
            flush();
            break;
        }
        if (restOffset >= end && !skipping) {
            flush();
            return visited;
        }
        if (rest == chunkBytes) {
            // A line longer than the buffer: its start is kept, the rest skipped.
            if (!skipping)
                lines.emplace_back(start, rest);
            flush();
            skipping = true;
            offset += rest;
            have = 0;
            continue;
        }
        flush();
        std::memmove(buffer, start, rest);
        offset = restOffset;
        have = rest;
    }
    return visited;
}

std::uint64_t ScanLines(const RegularFile& file, std::uint64_t begin, std::uint64_t end,
                        bool ebcdicBreaks, const RecordVisitor& visit) {
    return ScanLineBlocks(
        file, begin, end, ebcdicBreaks,
        [&](std::span<const std::string_view> lines) {
            for (const std::string_view line : lines)
                visit(line);
        },
        ChunkBytes);
}

std::uint64_t ScanFixedRecords(const RegularFile& file, std::uint64_t first, std::uint64_t last,
                               std::uint64_t length, const RecordVisitor& visit) {
    if (length == 0 || first >= last)
        return 0;
    const std::uint64_t perChunk = std::max<std::uint64_t>(1, ChunkBytes / length);
    std::vector<char> buffer(static_cast<std::size_t>(perChunk * length));
    std::uint64_t visited = 0;
    for (std::uint64_t record = first; record < last;) {
        const std::uint64_t count = std::min(perChunk, last - record);
        std::size_t have = 0;
        const std::size_t want = static_cast<std::size_t>(count * length);
        while (have < want) {
            const std::size_t got =
                file.ReadAt(buffer.data() + have, want - have, record * length + have);
            if (got == 0)
                break;
            have += got;
        }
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
