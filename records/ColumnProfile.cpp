/*
 * Gathers, for each position of a set of records, how often each byte occurs there and how often
 * the step from the byte before goes from blank to used or between digit and letter. Add and
 * AddInPlace lead to Count, which walks a record in 16-byte vector steps and keeps one-byte
 * counters. Settle moves these into the wide totals before they can wrap, and also when a total is
 * asked for or profiles are merged. It does so from const methods, so even reading a profile can
 * change its counters. ColumnStatsOf turns the counts into shares.
 */
#include "ColumnProfile.h"

#include "CodePage.h"

#include <QChar>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lintavo {

namespace {

// The blank is tested first, so only U+0020 is Blank; a no-break space, U+00A0, is no letter and
// ends as Punct. Control characters, including 0x7F and 0x80 to 0x9F, are Other.
CharClass ClassOfCharacter(char32_t c) {
    if (c == U' ')
        return CharClass::Blank;
    if (c >= U'0' && c <= U'9')
        return CharClass::Digit;
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
        return CharClass::Letter;
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
        return CharClass::Other;
    if (c < 0x80)
        return CharClass::Punct;
    return QChar::isLetter(c) ? CharClass::Letter : CharClass::Punct;
}

} // namespace

ByteClasses ClassesOfCodePage(int codePage) {
    ByteClasses classes;
    classes.ebcdicLetters = IsEbcdic(codePage);
    const char16_t* table = IsEbcdic(codePage) ? CodePageTable(codePage) : nullptr;
    for (int b = 0; b < 256; ++b) {
        // With a table, blank and zero are looked up from the characters it gives; without one
        // they keep the values ByteClasses starts with.
        if (table) {
            classes.of[b] = ClassOfCharacter(table[b]);
            if (table[b] == u' ')
                classes.blank = static_cast<unsigned char>(b);
            if (table[b] == u'0')
                classes.zero = static_cast<unsigned char>(b);
        } else {
            // Bytes from 0x80 are UTF-8 sequences or Latin-1 letters in text files.
            classes.of[b] = b >= 0x80 ? CharClass::Letter : ClassOfCharacter(char32_t(b));
        }
    }
    return classes;
}

namespace {

using Bytes16 = unsigned char __attribute__((vector_size(16)));
// The most a one-byte counter can hold. A record adds at most one to a lane, so settling after 255
// records comes before any counter wraps.
constexpr int FlushEvery = 255;

// Steps of 16 bytes (steps of 32 with AVX2 took more time on the machine measured).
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
template <class V>
[[gnu::always_inline]] inline std::uint32_t Lanes(V v) {
    // Takes the top bit of each lane, so lanes are expected to be 0x00 or 0xFF, as comparisons
    // leave them. Lanes 0 and 3 set give 9.
    std::uint32_t bits = 0;
    for (std::size_t h = 0; h < sizeof v / 16; ++h) {
        Bytes16 half;
        std::memcpy(&half, reinterpret_cast<const unsigned char*>(&v) + 16 * h, 16);
#if defined(__SSE2__)
        __m128i m;
        std::memcpy(&m, &half, sizeof m);
        bits |= static_cast<std::uint32_t>(_mm_movemask_epi8(m)) << (16 * h);
#else
        for (int i = 0; i < 16; ++i)
            bits |= std::uint32_t(half[i] >> 7) << (16 * h + i);
#endif
    }
    return bits;
}

// InsideMasks[k]: the first k lanes set.
struct Masks {
    // Row 3 is three bytes of 0xFF and thirteen of 0; row 16 is all set.
    unsigned char lanes[17][16]{};
    constexpr Masks() {
        for (int k = 0; k <= 16; ++k)
            for (int i = 0; i < k; ++i)
                lanes[k][i] = 0xFF;
    }
};
constexpr Masks MaskTable;
constexpr const unsigned char (&InsideMasks)[17][16] = MaskTable.lanes;

// The lanes that hold a letter (see ByteClasses::ebcdicLetters).
template <class V>
[[gnu::always_inline]] inline V Letters(V v, bool ebcdic) {
    if (!ebcdic) {
        // Setting bit 0x20 folds upper case onto lower, and the unsigned subtraction makes
        // anything below 'a' wrap to a large number, so one comparison tests both ends: 'A'
        // becomes 0, '@' becomes 255. Bytes from 0x80 count as letters, as in ClassesOfCodePage.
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

// What one record changes, in steps of a vector's width (see ColumnProfile's members).
struct Counters {
    const unsigned char* padded; // a lead byte, then the record
    // last is the byte each position held in the latest record that reached it; runs is how many
    // records in a row held it and are not yet in bytes.
    unsigned char* last;
    unsigned char* runs;
    unsigned char* blankThenUsed;
    unsigned char* swaps;
    std::uint32_t* bytes; // rows of ColumnProfile::RowStride counts
};

// One step of a record: positions [first, first + the vector's width), all inside the record
// when `Full`, else those before n.
template <class V, bool Ebcdic, bool Full>
[[gnu::always_inline]] inline void CountStep(const Counters& c, std::size_t first, std::size_t n,
                                             V blank, V zero) {
    constexpr std::size_t W = sizeof(V);
    // The two loads overlap, shifted by one byte, so each lane pairs a position with the one
    // before it.
    const V before = Load<V>(c.padded + first);
    const V at = Load<V>(c.padded + 1 + first);
    const V mask = Full ? ~V{} : Load<V>(InsideMasks[std::min(W, n - first)]);
    // The runs: lanes that hold the last byte lengthen their run, the others end it and start
    // one of their own.
    unsigned char* const last = c.last + first;
    unsigned char* const run = c.runs + first;
    // Counting by runs saves work: a position whose byte repeats costs only vector arithmetic, and
    // the 32-bit counts are touched just when the byte changes.
    const V lastNow = Load<V>(last), runNow = Load<V>(run);
    const V same = Full ? V(at == lastNow) : V(at == lastNow) & mask;
    const V other = ~same & mask;
    std::uint32_t* const rows = c.bytes + first * ColumnProfile::RowStride;
    // Visits the set bits from the lowest, clearing one each time. It reads last and run from
    // memory, so it has to come before the two stores below. In a fresh profile the first run to
    // end has length 0 and adds nothing.
    for (std::uint32_t ended = Lanes(other); ended != 0; ended &= ended - 1) {
        const int i = __builtin_ctz(ended);
        rows[static_cast<std::size_t>(i) * ColumnProfile::RowStride + last[i]] += run[i];
    }
    // Lanes that hold are 0xFF: subtracting them adds one. A run that goes on gains one, one
    // that ends starts again at one, a lane outside the record stays.
    Store(run, (runNow & ~other) - same - other);
    // A selection without branches: where other is set the two XORs leave the new byte, elsewhere
    // the old one stays.
    Store(last, lastNow ^ ((lastNow ^ at) & other));
    // The pairs of classes.
    const V digitBefore = V(V(before - zero) < 10);
    const V digitAt = V(V(at - zero) < 10);
    const V letterBefore = Letters(before, Ebcdic);
    const V letterAt = Letters(at, Ebcdic);
    V blankThenUsed = V(before == blank) & V(at != blank);
    // Both directions count: in "12AB" position 2 is a swap, and so it is in "AB12".
    V swap = (digitBefore & letterAt) | (letterBefore & digitAt);
    if (!Full) {
        // Lanes past the end of the record hold bytes that are not part of it, so their pairs must
        // not count.
        blankThenUsed &= mask;
        swap &= mask;
    }
    Store(c.blankThenUsed + first, Load<V>(c.blankThenUsed + first) - blankThenUsed);
    Store(c.swaps + first, Load<V>(c.swaps + first) - swap);
}

template <class V, bool Ebcdic>
[[gnu::always_inline]] inline void CountRecordOf(const Counters& c, std::size_t n,
                                                 const ByteClasses& classes) {
    constexpr std::size_t W = sizeof(V);
    const V blank = Splat<V>(classes.blank), zero = Splat<V>(classes.zero);
    std::size_t first = 0;
    // A record of 40 bytes takes full steps at 0 and 16 and a masked one at 32 with 8 lanes in
    // use.
    for (; first + W <= n; first += W)
        CountStep<V, Ebcdic, true>(c, first, n, blank, zero);
    if (first < n)
        CountStep<V, Ebcdic, false>(c, first, n, blank, zero);
}

template <class V>
[[gnu::always_inline]] inline void CountRecord(const Counters& c, std::size_t n,
                                               const ByteClasses& classes) {
    // Decided once per record, so that the step itself is built for one kind of letters and has no
    // test for it.
    if (classes.ebcdicLetters)
        CountRecordOf<V, true>(c, n, classes);
    else
        CountRecordOf<V, false>(c, n, classes);
}

// Room for whole steps.
std::size_t Rounded(int width) {
    // The masked last step still loads and stores 16 lanes, so the per-position arrays are rounded
    // up: 17 becomes 32, 0 stays 0.
    return (static_cast<std::size_t>(width) + 15) / 16 * 16;
}

} // namespace

// padded_ has one byte more for the lead byte. bytes_ needs no rounding, since lanes outside the
// record never reach it. lengths_ has one entry more because lengths from 0 to MaxCountedLength
// are counted.
ColumnProfile::ColumnProfile(int width)
    : width_(std::clamp(width, 0, MaxWidth)), bytes_(static_cast<std::size_t>(width_) * RowStride),
      lengths_(MaxCountedLength + 1), padded_(Rounded(width_) + 1, 0),
      blankThenUsedNow_(Rounded(width_)), swapsNow_(Rounded(width_)),
      blankThenUsed_(Rounded(width_)), swaps_(Rounded(width_)), last_(Rounded(width_)),
      runs_(Rounded(width_)) {}

// The copy gives the vector steps their lead byte and their room after the end, so nothing is
// asked of the memory around the record. The full size is passed on, not the cut one, so that the
// length counts stay true.
void ColumnProfile::Add(std::string_view record, const ByteClasses& classes) {
    const std::size_t n = std::min<std::size_t>(record.size(), static_cast<std::size_t>(width_));
    std::memcpy(padded_.data() + 1, record.data(), n);
    Count(padded_.data(), record.size(), classes);
}

// Without the copy, the steps read the byte before the record and up to 15 bytes after the part
// counted; the caller must make sure these can be read. Their values do not affect the results.
void ColumnProfile::AddInPlace(std::string_view record, const ByteClasses& classes) {
    Count(reinterpret_cast<const unsigned char*>(record.data()) - 1, record.size(), classes);
}

void ColumnProfile::AddInPlace(std::span<const std::string_view> records,
                               const ByteClasses& classes) {
    for (const std::string_view record : records)
        Count(reinterpret_cast<const unsigned char*>(record.data()) - 1, record.size(), classes);
}

[[gnu::always_inline]] inline void ColumnProfile::Count(const unsigned char* lead,
                                                        std::size_t size,
                                                        const ByteClasses& classes) {
    ++records_;
    // Longer records share the last entry.
    ++lengths_[std::min<std::size_t>(size, MaxCountedLength)];
    const std::size_t n = std::min<std::size_t>(size, static_cast<std::size_t>(width_));
    // Position p's pair is (byte p - 1, byte p).
    const Counters counters{lead, last_.data(), runs_.data(), blankThenUsedNow_.data(),
                            swapsNow_.data(), bytes_.data()};
    CountRecord<Bytes16>(counters, n, classes);
    if (++pending_ == FlushEvery)
        Settle();
}

void ColumnProfile::EndRun(std::size_t p) const {
    // last_ is kept, so the same run can go on from 0. A byte repeated in 300 records is added as
    // 255 when the counters are settled and as 45 later.
    bytes_[p * RowStride + last_[p]] += runs_[p];
    runs_[p] = 0;
}

void ColumnProfile::Settle() const {
    // pending_ is also the upper limit of each counter here, so counters and pending_ have to be
    // cleared together.
    for (std::size_t i = 0; i < blankThenUsedNow_.size(); ++i) {
        blankThenUsed_[i] += blankThenUsedNow_[i];
        swaps_[i] += swapsNow_[i];
        blankThenUsedNow_[i] = 0;
        swapsNow_[i] = 0;
    }
    // The runs go on (their byte is kept); what they have counted so far is added.
    for (std::size_t p = 0; p < static_cast<std::size_t>(width_); ++p)
        EndRun(p);
    pending_ = 0;
}

std::uint64_t ColumnProfile::BlankThenUsed(int p) const {
    if (pending_ > 0)
        Settle();
    // Position 0 has no byte before it in the record; what was counted there came from the lead
    // byte and is not reported.
    return p > 0 ? blankThenUsed_[static_cast<std::size_t>(p)] : 0;
}

std::uint64_t ColumnProfile::DigitLetterSwaps(int p) const {
    if (pending_ > 0)
        Settle();
    return p > 0 ? swaps_[static_cast<std::size_t>(p)] : 0;
}

// A profile of another width is ignored and this one stays as it was. Both are settled first,
// because open runs belong to different bytes and cannot be added to each other.
void ColumnProfile::Merge(const ColumnProfile& other) {
    if (other.width_ != width_)
        return;
    if (pending_ > 0)
        Settle();
    if (other.pending_ > 0)
        other.Settle();
    records_ += other.records_;
    for (std::size_t i = 0; i < bytes_.size(); ++i)
        bytes_[i] += other.bytes_[i];
    for (std::size_t i = 0; i < lengths_.size(); ++i)
        lengths_[i] += other.lengths_[i];
    for (std::size_t i = 0; i < blankThenUsed_.size(); ++i) {
        blankThenUsed_[i] += other.blankThenUsed_[i];
        swaps_[i] += other.swaps_[i];
    }
}

// Each record long enough to reach p has added one to a single byte of the row, so the sum is the
// number of such records: lengths 3, 5 and 5 give 3 for position 2 and 2 for position 3.
std::uint64_t ColumnProfile::Covering(int p) const {
    if (pending_ > 0)
        Settle();
    std::uint64_t sum = 0;
    const std::uint32_t* row = bytes_.data() + static_cast<std::size_t>(p) * RowStride;
    for (int b = 0; b < 256; ++b)
        sum += row[b];
    return sum;
}

std::vector<ColumnStats> ColumnStatsOf(const ColumnProfile& profile, const ByteClasses& classes) {
    std::vector<ColumnStats> stats(static_cast<std::size_t>(profile.Width()));
    for (int p = 0; p < profile.Width(); ++p) {
        ColumnStats& s = stats[static_cast<std::size_t>(p)];
        std::array<double, CharClassCount> byClass{};
        double total = 0;
        std::uint32_t best = 0;
        for (int b = 0; b < 256; ++b) {
            const std::uint32_t count = profile.ByteCount(p, static_cast<unsigned char>(b));
            if (count == 0)
                continue;
            total += count;
            ++s.distinct;
            byClass[static_cast<int>(classes.of[b])] += count;
            // Strictly greater, so of equally frequent bytes the lowest is the top one.
            if (count > best) {
                best = count;
                s.top = static_cast<unsigned char>(b);
            }
            // One byte can count in several of these groups. 0x3C is a digit followed by a sign,
            // as at the end of a packed number, and counts in packedSign and packedSigned. 0xF5
            // counts in zonedDigit and zonedSign, 0xC5 in zonedSign and zonedSigned.
            const int high = b >> 4, low = b & 15;
            if (high <= 9 && low <= 9)
                s.digitNibbles += count;
            if (high <= 9 && (low == 0xC || low == 0xD || low == 0xF))
                s.packedSign += count;
            if (high <= 9 && (low == 0xC || low == 0xD))
                s.packedSigned += count;
            if (high == 0xF && low <= 9)
                s.zonedDigit += count;
            if ((high == 0xC || high == 0xD || high == 0xF) && low <= 9)
                s.zonedSign += count;
            if ((high == 0xC || high == 0xD) && low <= 9)
                s.zonedSigned += count;
        }
        s.covering = total;
        // No record reaches this position: its shares keep their initial values instead of being
        // divided by zero.
        if (total == 0)
            continue;
        // The indexes stand for the CharClass values in their order, so a change of that enum has
        // to be followed here.
        s.blank = byClass[0] / total;
        s.digit = byClass[1] / total;
        s.letter = byClass[2] / total;
        s.punct = byClass[3] / total;
        s.other = byClass[4] / total;
        s.zero = profile.ByteCount(p, classes.zero) / total;
        s.topShare = best / total;
        // Up to here these six held counts; dividing makes them shares of the records that reach
        // the position, so 6 of 8 becomes 0.75.
        s.digitNibbles /= total;
        s.packedSign /= total;
        s.packedSigned /= total;
        s.zonedDigit /= total;
        s.zonedSign /= total;
        s.zonedSigned /= total;
    }
    return stats;
}

} // namespace lintavo
