// What the bytes at each position of a file's records are like, counted over every record (or
// a sample): per position a count of every byte value, how often a blank comes before a used
// byte and a digit meets a letter, and the records' lengths. Two profiles of two parts of a file add
// up to the profile of the whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lintavo {

// The classes a byte falls in, by its code page.
enum class CharClass : std::uint8_t { Blank, Digit, Letter, Punct, Other };
inline constexpr int CharClassCount = 5;

// A class for each byte value, and the byte that stands for the digit zero.
struct ByteClasses {
    std::array<CharClass, 256> of{};
    unsigned char blank = 0x20;
    unsigned char zero = '0';
    // Where the letters are for the pairs of classes, which are told sixteen bytes at a time:
    // ASCII A-Z, a-z and every byte from 0x80; or EBCDIC 0x81-0x89, 0x91-0x99, 0xA2-0xA9 and
    // the same in capitals (0xC1-0xE9).
    bool ebcdicLetters = false;
};
// The classes of ASCII (bytes from 0x80 counted as letters: UTF-8 and Latin-1 text), or of an
// EBCDIC code page through its table.
ByteClasses ClassesOfCodePage(int codePage);

// The steps a profile counts in: the widest the processor has (32 bytes with AVX2), or 16 bytes
// (any x86-64 processor). Both count the same.
enum class ProfileStepWidth { Widest, Narrow };

class ColumnProfile {
public:
    // Positions past `width` are not profiled (their records are still counted by length).
    static constexpr int MaxWidth = 4096;
    static constexpr int MaxCountedLength = 65536;
    // A position's 256 byte counts, and room after them: rows 1 KB apart would put the counts
    // of the same byte at nearby positions at addresses the processor takes for the same
    // (equal low twelve bits), and their increments would wait on each other.
    static constexpr std::size_t RowStride = 256 + 16;

    explicit ColumnProfile(int width = 0, ProfileStepWidth steps = ProfileStepWidth::Widest);

    // Counts one record.
    void Add(std::string_view record, const ByteClasses& classes);
    // The same without copying the record first: the byte before it and InPlaceSlack bytes after
    // its end must be readable (what they hold is never counted).
    static constexpr std::size_t InPlaceSlack = 16;
    void AddInPlace(std::string_view record, const ByteClasses& classes);
    // Counts each record in turn, in place.
    void AddInPlace(std::span<const std::string_view> records, const ByteClasses& classes);
    // Adds another profile of the same width.
    void Merge(const ColumnProfile& other);

    int Width() const { return width_; }
    std::uint64_t Records() const { return records_; }
    // Records that reach position p (from 0).
    std::uint64_t Covering(int p) const;
    // How many records hold `byte` at position p.
    std::uint32_t ByteCount(int p, unsigned char byte) const {
        if (pending_ > 0)
            Settle();
        return bytes_[static_cast<std::size_t>(p) * RowStride + byte];
    }
    // How many records hold a blank at p - 1 and anything else at p.
    std::uint64_t BlankThenUsed(int p) const;
    // How many records hold a digit at p - 1 and a letter at p, or a letter and a digit.
    std::uint64_t DigitLetterSwaps(int p) const;
    // Records of each length, lengths past MaxCountedLength counted at MaxCountedLength.
    const std::vector<std::uint64_t>& Lengths() const { return lengths_; }

private:
    // The pairs of classes are counted sixteen positions at a time in byte counters, added to
    // the totals before they can overflow. The bytes are counted by runs: per position the byte
    // of the last record that reached it and how many records have held it there since it was
    // last added (also a byte counter); a run is added to the byte's count when another byte
    // ends it or before its counter can overflow. Positions whose byte changed in over a third
    // of the records since the last settling have each byte counted instead (no run to end
    // there). Settle adds all that is pending and chooses those positions again.
    void Settle() const;
    void EndRun(std::size_t p) const;
    // Counts the bytes of records whose byte before (standing before position 0, whose pair is
    // never told) and InPlaceSlack bytes after are readable.
    void Count(std::span<const std::string_view> records, const ByteClasses& classes);

    int width_ = 0;
    std::uint64_t records_ = 0;
    mutable std::vector<std::uint32_t> bytes_;
    std::vector<std::uint64_t> lengths_;
    std::vector<unsigned char> padded_; // a lead byte, then the record (Add)
    mutable std::vector<unsigned char> blankThenUsedNow_, swapsNow_;
    mutable std::vector<std::uint64_t> blankThenUsed_, swaps_;
    mutable std::vector<unsigned char> last_, runs_;
    mutable std::vector<unsigned char> changes_, byRun_; // see ProfileCounters
    mutable std::vector<std::uint32_t> each_, eachRow_;
    mutable int pending_ = 0; // records since the last Settle
    bool wide_ = false;       // steps of 32 bytes
};

// The shares of one position derived from a profile, over the records that reach it.
struct ColumnStats {
    double covering = 0; // records reaching the position
    double blank = 0, digit = 0, letter = 0, punct = 0, other = 0;
    double zero = 0;            // the code page's digit zero
    unsigned char top = 0;      // the most common byte
    double topShare = 0;        // its share
    int distinct = 0;           // byte values seen
    double digitNibbles = 0;    // both half-bytes 0-9 (a packed byte that holds digits)
    double packedSign = 0;      // high half-byte 0-9, low C, D or F (a packed number's last byte)
    double packedSigned = 0;    // of those, low half-byte C or D
    double zonedDigit = 0;      // F0-F9
    double zonedSign = 0;       // C0-C9, D0-D9 or F0-F9 (an overpunched last digit)
    double zonedSigned = 0;     // of those, zone C or D
};
std::vector<ColumnStats> ColumnStatsOf(const ColumnProfile& profile, const ByteClasses& classes);

} // namespace lintavo
