// The column profile's inner loop, written once for vectors of any width: included by
// ColumnProfile.cpp (steps of 16 bytes, any x86-64 processor) and by ProfileStepsWide.cpp (steps
// of 32, compiled for AVX2 and chosen when the processor has it). Everything here has internal
// linkage, so the two compilations never stand in for each other.
#pragma once

#include "records/guess/ColumnProfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace lintavo {

// What a step changes (see ColumnProfile's members): one definition for both compilations.
struct ProfileCounters {
    unsigned char* last;
    unsigned char* runs;
    unsigned char* blankThenUsed;
    unsigned char* swaps;
    unsigned char* changes;     // records whose byte differed from the record before's
    const unsigned char* byRun; // 0xFF where the bytes are counted by runs, 0 where each is
    const std::uint32_t* each;  // the positions whose every byte is counted, ascending
    const std::uint32_t* eachRow; // their rows' offsets in `bytes`
    std::size_t eachCount;
    std::uint32_t* bytes; // rows of ColumnProfile::RowStride counts
};

// Counts the bytes of each record (at most `width` of them) into the counters; every record
// has its byte before and ColumnProfile::InPlaceSlack bytes after its end readable. No more
// records than the byte counters hold (255) between two settlings.
using ProfileStepsFunction = void (*)(const ProfileCounters& counters,
                                      std::span<const std::string_view> records, std::size_t width,
                                      const ByteClasses& classes);
void CountStepsNarrow(const ProfileCounters& counters, std::span<const std::string_view> records,
                      std::size_t width, const ByteClasses& classes);
// Steps of 32 bytes; call only where WideStepsAvailable().
void CountStepsWide(const ProfileCounters& counters, std::span<const std::string_view> records,
                    std::size_t width, const ByteClasses& classes);
bool WideStepsAvailable();

// The wide compilation: what follows (all of it of internal linkage) is compiled for AVX2.
#if defined(LINTAVO_PROFILE_STEPS_WIDE) && defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#endif

namespace {

using Bytes16 = unsigned char __attribute__((vector_size(16)));

template <class V>
[[gnu::always_inline]] inline V Load(const unsigned char* at) {
    V v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

template <class V>
[[gnu::always_inline]] inline void Store(unsigned char* at, V v) {
    std::memcpy(at, &v, sizeof v);
}

template <class V>
[[gnu::always_inline]] inline V Splat(unsigned char byte) {
    return V{} + byte;
}

// A bit for each lane that is set, lane 0 the lowest.
[[gnu::always_inline]] inline std::uint32_t Lanes(Bytes16 v) {
#if defined(__SSE2__)
    __m128i m;
    std::memcpy(&m, &v, sizeof m);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(m));
#else
    std::uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= std::uint32_t(v[i] >> 7) << i;
    return bits;
#endif
}

#if defined(LINTAVO_PROFILE_STEPS_WIDE) && defined(__x86_64__)
using Bytes32 = unsigned char __attribute__((vector_size(32)));
[[gnu::always_inline]] inline std::uint32_t Lanes(Bytes32 v) {
    __m256i m;
    std::memcpy(&m, &v, sizeof m);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
}
#endif

// InsideMasks[k]: the first k lanes set (partial steps are of 16 bytes, or of 32 for parts
// longer than 16).
struct Masks {
    unsigned char lanes[33][32]{};
    constexpr Masks() {
        for (int k = 0; k <= 32; ++k)
            for (int i = 0; i < k; ++i)
                lanes[k][i] = 0xFF;
    }
};
constexpr Masks MaskTable;
constexpr const unsigned char (&InsideMasks)[33][32] = MaskTable.lanes;

// The lanes that hold a letter (see ByteClasses::ebcdicLetters).
template <class V>
[[gnu::always_inline]] inline V Letters(V v, bool ebcdic) {
    if (!ebcdic) {
        const V folded = v | Splat<V>(0x20);
        return V(V(folded - Splat<V>('a')) < 26) | V(v >= 0x80);
    }
    const V high = v >> 4, low = v & Splat<V>(0x0F);
    const V oneToNine = V(V(low - Splat<V>(1)) < 9);
    const V twoToNine = V(V(low - Splat<V>(2)) < 8);
    const V firstRows = V(high == 0x8) | V(high == 0x9) | V(high == 0xC) | V(high == 0xD);
    const V thirdRows = V(high == 0xA) | V(high == 0xE);
    return (firstRows & oneToNine) | (thirdRows & twoToNine);
}

// One step of a record at `padded` (its lead byte, then the record): positions [first, first
// + the vector's width), all inside the record when `Full`, else those before n.
template <class V, bool Ebcdic, bool Full>
[[gnu::always_inline]] inline void CountStep(const ProfileCounters& c, const unsigned char* padded,
                                             std::size_t first, std::size_t n, unsigned char blankByte,
                                             unsigned char zeroByte) {
    constexpr std::size_t W = sizeof(V);
    const V blank = Splat<V>(blankByte), zero = Splat<V>(zeroByte);
    const V before = Load<V>(padded + first);
    const V at = Load<V>(padded + 1 + first);
    V mask = ~V{};
    if constexpr (!Full)
        mask = Load<V>(InsideMasks[std::min(W, n - first)]);
    // The runs: lanes that hold the last byte lengthen their run, the others end it and start
    // one of their own.
    unsigned char* const last = c.last + first;
    unsigned char* const run = c.runs + first;
    const V lastNow = Load<V>(last), runNow = Load<V>(run);
    const V byRun = Load<V>(c.byRun + first);
    const V same = Full ? V(at == lastNow) : V(at == lastNow) & mask;
    const V other = ~same & mask;
    Store(c.changes + first, Load<V>(c.changes + first) - other);
    std::uint32_t* const rows = c.bytes + first * ColumnProfile::RowStride;
    for (std::uint32_t ended = Lanes(other & byRun); ended != 0; ended &= ended - 1) {
        const int i = __builtin_ctz(ended);
        rows[static_cast<std::size_t>(i) * ColumnProfile::RowStride + last[i]] += run[i];
    }
    // Lanes that hold are 0xFF: subtracting them adds one. A run that goes on gains one, one
    // that ends starts again at one, a lane outside the record stays; the runs of positions
    // whose every byte is counted stay at nought.
    if constexpr (Full) {
        Store(run, ((runNow & same) - ~V{}) & byRun);
        Store(last, at);
    } else {
        Store(run, ((runNow & ~other) - same - other) & byRun);
        Store(last, lastNow ^ ((lastNow ^ at) & other));
    }
    // The pairs of classes.
    const V digitBefore = V(V(before - zero) < 10);
    const V digitAt = V(V(at - zero) < 10);
    const V letterBefore = Letters(before, Ebcdic);
    const V letterAt = Letters(at, Ebcdic);
    V blankThenUsed = V(before == blank) & V(at != blank);
    V swap = (digitBefore & letterAt) | (letterBefore & digitAt);
    if constexpr (!Full) {
        blankThenUsed &= mask;
        swap &= mask;
    }
    Store(c.blankThenUsed + first, Load<V>(c.blankThenUsed + first) - blankThenUsed);
    Store(c.swaps + first, Load<V>(c.swaps + first) - swap);
}

// The positions whose byte changes in most records: every byte counted, the same positions
// record after record (no run to end, no branch to miss).
[[gnu::always_inline]] inline void CountEach(const ProfileCounters& c, const unsigned char* padded,
                                             std::size_t n) {
    const std::uint32_t* const each = c.each;
    const std::uint32_t* const eachRow = c.eachRow;
    const std::size_t eachCount = c.eachCount;
    std::uint32_t* const bytes = c.bytes;
    for (std::size_t k = 0; k < eachCount && each[k] < n; ++k)
        ++bytes[eachRow[k] + padded[1 + each[k]]];
}

// A record's steps: of V's width while whole ones fit, then one part of V's width where more
// than 16 bytes are left (it reads no further than InPlaceSlack past the end), else of 16.
template <class V, bool Ebcdic>
[[gnu::always_inline]] inline void CountRecordOf(const ProfileCounters& c,
                                                 const unsigned char* padded, std::size_t n,
                                                 unsigned char blank, unsigned char zero) {
    constexpr std::size_t W = sizeof(V);
    std::size_t first = 0;
    for (; first + W <= n; first += W)
        CountStep<V, Ebcdic, true>(c, padded, first, n, blank, zero);
    if constexpr (W > 16) {
        if (first + 16 < n) {
            CountStep<V, Ebcdic, false>(c, padded, first, n, blank, zero);
            first = n;
        } else if (first + 16 == n) {
            CountStep<Bytes16, Ebcdic, true>(c, padded, first, n, blank, zero);
            first = n;
        }
    }
    if (first < n)
        CountStep<Bytes16, Ebcdic, false>(c, padded, first, n, blank, zero);
    CountEach(c, padded, n);
}

template <class V, bool Ebcdic>
[[gnu::always_inline]] inline void CountRecordsOf(const ProfileCounters& counters,
                                                  std::span<const std::string_view> records,
                                                  std::size_t width, const ByteClasses& classes) {
    // A copy the stores into the counts cannot be taken to change.
    const ProfileCounters c = counters;
    for (const std::string_view record : records)
        CountRecordOf<V, Ebcdic>(c, reinterpret_cast<const unsigned char*>(record.data()) - 1,
                                 std::min(record.size(), width), classes.blank, classes.zero);
}

template <class V>
[[gnu::always_inline]] inline void CountRecords(const ProfileCounters& c,
                                                std::span<const std::string_view> records,
                                                std::size_t width, const ByteClasses& classes) {
    if (classes.ebcdicLetters)
        CountRecordsOf<V, true>(c, records, width, classes);
    else
        CountRecordsOf<V, false>(c, records, width, classes);
}

} // namespace

#if defined(LINTAVO_PROFILE_STEPS_WIDE) && defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

} // namespace lintavo
