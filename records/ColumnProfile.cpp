#include "ColumnProfile.h"

#include "CodePage.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace lintavo {

namespace {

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
constexpr int FlushEvery = 255;

Bytes16 Load16(const unsigned char* at) {
    Bytes16 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

Bytes16 Splat(unsigned char byte) {
    Bytes16 v;
    for (int i = 0; i < 16; ++i)
        v[i] = byte;
    return v;
}

// InsideMasks[k]: the first k lanes set.
struct Masks {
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
[[gnu::always_inline]] inline Bytes16 Letters(Bytes16 v, bool ebcdic) {
    if (!ebcdic) {
        const Bytes16 folded = v | Splat(0x20);
        return Bytes16(Bytes16(folded - Splat('a')) < 26) | Bytes16(v >= 0x80);
    }
    const Bytes16 high = v >> 4, low = v & Splat(0x0F);
    const Bytes16 oneToNine = Bytes16(Bytes16(low - Splat(1)) < 9);
    const Bytes16 twoToNine = Bytes16(Bytes16(low - Splat(2)) < 8);
    const Bytes16 firstRows = Bytes16(high == 0x8) | Bytes16(high == 0x9) | Bytes16(high == 0xC) |
                              Bytes16(high == 0xD);
    const Bytes16 thirdRows = Bytes16(high == 0xA) | Bytes16(high == 0xE);
    return (firstRows & oneToNine) | (thirdRows & twoToNine);
}

} // namespace

ColumnProfile::ColumnProfile(int width)
    : width_(std::clamp(width, 0, MaxWidth)), blocks_((width_ + 15) / 16),
      bytes_(static_cast<std::size_t>(width_) * 256), lengths_(MaxCountedLength + 1),
      padded_(static_cast<std::size_t>(blocks_) * 16 + 1, 0),
      blankThenUsedNow_(static_cast<std::size_t>(blocks_) * 16),
      swapsNow_(static_cast<std::size_t>(blocks_) * 16),
      blankThenUsed_(static_cast<std::size_t>(blocks_) * 16),
      swaps_(static_cast<std::size_t>(blocks_) * 16) {}

void ColumnProfile::Add(std::string_view record, const ByteClasses& classes) {
    ++records_;
    ++lengths_[std::min<std::size_t>(record.size(), MaxCountedLength)];
    const std::size_t n = std::min<std::size_t>(record.size(), static_cast<std::size_t>(width_));
    const auto* bytes = reinterpret_cast<const unsigned char*>(record.data());
    std::uint32_t* counts = bytes_.data();
    for (std::size_t p = 0; p < n; ++p)
        counts[p * 256 + bytes[p]] += 1;
    // Position p's pair is (byte p - 1, byte p); the lead byte stands before p = 0.
    std::memcpy(padded_.data() + 1, bytes, n);
    const Bytes16 blank = Splat(classes.blank), zero = Splat(classes.zero);
    const int blocks = static_cast<int>((n + 15) / 16);
    for (int j = 0; j < blocks; ++j) {
        const Bytes16 before = Load16(padded_.data() + j * 16);
        const Bytes16 at = Load16(padded_.data() + 1 + j * 16);
        const std::size_t inside = std::min<std::size_t>(16, n - static_cast<std::size_t>(j) * 16);
        const Bytes16 mask = Load16(InsideMasks[inside]);
        const Bytes16 digitBefore = Bytes16(Bytes16(before - zero) < 10);
        const Bytes16 digitAt = Bytes16(Bytes16(at - zero) < 10);
        const Bytes16 letterBefore = Letters(before, classes.ebcdicLetters);
        const Bytes16 letterAt = Letters(at, classes.ebcdicLetters);
        // Lanes that hold are 0xFF: subtracting them adds one.
        const auto blankThenUsed = Bytes16(before == blank) & Bytes16(at != blank) & mask;
        const auto swap =
            ((digitBefore & letterAt) | (letterBefore & digitAt)) & mask;
        unsigned char* a = blankThenUsedNow_.data() + j * 16;
        unsigned char* b = swapsNow_.data() + j * 16;
        const Bytes16 newA = Load16(a) - blankThenUsed;
        const Bytes16 newB = Load16(b) - swap;
        std::memcpy(a, &newA, 16);
        std::memcpy(b, &newB, 16);
    }
    if (++pending_ == FlushEvery)
        FlushPairs();
}

void ColumnProfile::FlushPairs() const {
    for (std::size_t i = 0; i < blankThenUsedNow_.size(); ++i) {
        blankThenUsed_[i] += blankThenUsedNow_[i];
        swaps_[i] += swapsNow_[i];
        blankThenUsedNow_[i] = 0;
        swapsNow_[i] = 0;
    }
    pending_ = 0;
}

std::uint64_t ColumnProfile::BlankThenUsed(int p) const {
    if (pending_ > 0)
        FlushPairs();
    return p > 0 ? blankThenUsed_[static_cast<std::size_t>(p)] : 0;
}

std::uint64_t ColumnProfile::DigitLetterSwaps(int p) const {
    if (pending_ > 0)
        FlushPairs();
    return p > 0 ? swaps_[static_cast<std::size_t>(p)] : 0;
}

void ColumnProfile::Merge(const ColumnProfile& other) {
    if (other.width_ != width_)
        return;
    if (pending_ > 0)
        FlushPairs();
    if (other.pending_ > 0)
        other.FlushPairs();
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

std::uint64_t ColumnProfile::Covering(int p) const {
    std::uint64_t sum = 0;
    const std::uint32_t* row = bytes_.data() + static_cast<std::size_t>(p) * 256;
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
            if (count > best) {
                best = count;
                s.top = static_cast<unsigned char>(b);
            }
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
        if (total == 0)
            continue;
        s.blank = byClass[0] / total;
        s.digit = byClass[1] / total;
        s.letter = byClass[2] / total;
        s.punct = byClass[3] / total;
        s.other = byClass[4] / total;
        s.zero = profile.ByteCount(p, classes.zero) / total;
        s.topShare = best / total;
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
