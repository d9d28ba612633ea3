#include "ColumnProfile.h"

#include "CodePage.h"

#include <QChar>

#include <algorithm>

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

ColumnProfile::ColumnProfile(int width)
    : width_(std::clamp(width, 0, MaxWidth)), bytes_(static_cast<std::size_t>(width_) * 256),
      pairs_(static_cast<std::size_t>(width_) * 25), lengths_(MaxCountedLength + 1) {}

void ColumnProfile::Add(std::string_view record, const ByteClasses& classes) {
    Count(record, classes, 1);
}

void ColumnProfile::Remove(std::string_view record, const ByteClasses& classes) {
    Count(record, classes, std::uint32_t(-1)); // wraps: subtracts one
}

void ColumnProfile::Count(std::string_view record, const ByteClasses& classes,
                          std::uint32_t delta) {
    records_ += delta == 1 ? 1 : std::uint64_t(-1);
    lengths_[std::min<std::size_t>(record.size(), MaxCountedLength)] +=
        delta == 1 ? 1 : std::uint64_t(-1);
    const std::size_t n = std::min<std::size_t>(record.size(), static_cast<std::size_t>(width_));
    if (n == 0)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(record.data());
    std::uint32_t* counts = bytes_.data();
    std::uint32_t* pairs = pairs_.data();
    counts[bytes[0]] += delta;
    int before = static_cast<int>(classes.of[bytes[0]]);
    for (std::size_t p = 1; p < n; ++p) {
        const unsigned char b = bytes[p];
        const int at = static_cast<int>(classes.of[b]);
        counts[p * 256 + b] += delta;
        pairs[p * 25 + static_cast<std::size_t>(before * 5 + at)] += delta;
        before = at;
    }
}

void ColumnProfile::Merge(const ColumnProfile& other) {
    if (other.width_ != width_)
        return;
    records_ += other.records_;
    for (std::size_t i = 0; i < bytes_.size(); ++i)
        bytes_[i] += other.bytes_[i];
    for (std::size_t i = 0; i < pairs_.size(); ++i)
        pairs_[i] += other.pairs_[i];
    for (std::size_t i = 0; i < lengths_.size(); ++i)
        lengths_[i] += other.lengths_[i];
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
