/*
 * Counts the byte values at each position of the records and turns the counts into shares per
 * position. Records go through Count, which hands them in batches to a narrow or wide step
 * function; that function fills small byte counters, and Settle moves these into the wide totals.
 * The position counts are complete only after Settle, so the readers and Merge call it first when
 * records are pending. ColumnStatsOf then reads a profile through its public counts, and must be
 * given the byte classes of the code page the records are in.
 */
#include "records/guess/ColumnProfile.h"

#include "platform/CodePage.h"
#include "records/guess/ProfileSteps.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace lintavo {

namespace {

CharClass ClassOfCharacter(char32_t c) {
    // Only the plain space is blank: a no-break space (0xA0) passes the control test below and
    // ends as Punct, since it is no letter.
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
            // An EBCDIC byte is classed by the character it maps to, not by its value: 0xC1 is 'A'
            // and so a Letter.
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

constexpr int FlushEvery = 255;

// Room for whole steps.
std::size_t Rounded(int width) {
    // Up to the next multiple of 16: 80 stays 80, 81 becomes 96.
    return (static_cast<std::size_t>(width) + 15) / 16 * 16;
}

} // namespace

// The step buffers are rounded up so that a step starting inside the width stays inside them,
// while bytes_ has rows for the true width only. padded_ has one byte ahead of the record and the
// slack after it, as Count requires. byRun_ starts at 0xFF, so the first batch counts each
// position by runs.
ColumnProfile::ColumnProfile(int width, ProfileStepWidth steps)
    : width_(std::clamp(width, 0, MaxWidth)), bytes_(static_cast<std::size_t>(width_) * RowStride),
      lengths_(MaxCountedLength + 1), padded_(Rounded(width_) + 1 + InPlaceSlack, 0),
      blankThenUsedNow_(Rounded(width_)), swapsNow_(Rounded(width_)),
      blankThenUsed_(Rounded(width_)), swaps_(Rounded(width_)), last_(Rounded(width_)),
      runs_(Rounded(width_)), changes_(Rounded(width_)), byRun_(Rounded(width_), 0xFF),
      wide_(steps == ProfileStepWidth::Widest && WideStepsAvailable()) {}

void CountStepsNarrow(const ProfileCounters& counters, std::span<const std::string_view> records,
                      std::size_t width, const ByteClasses& classes) {
    CountRecords<Bytes16>(counters, records, width, classes);
}

void ColumnProfile::Add(std::string_view record, const ByteClasses& classes) {
    // Only the copy is cut to the width; the length is counted from the whole record. At width 80,
    // a record of 100 bytes fills 80 positions and adds to lengths_[100].
    const std::size_t n = std::min<std::size_t>(record.size(), static_cast<std::size_t>(width_));
    std::memcpy(padded_.data() + 1, record.data(), n);
    // The copy stands for the record (its length is the record's).
    const std::string_view copy(reinterpret_cast<const char*>(padded_.data()) + 1, n);
    ++records_;
    ++lengths_[std::min<std::size_t>(record.size(), MaxCountedLength)];
    Count({&copy, 1}, classes);
}

void ColumnProfile::AddInPlace(std::string_view record, const ByteClasses& classes) {
    AddInPlace({&record, 1}, classes);
}

void ColumnProfile::AddInPlace(std::span<const std::string_view> records,
                               const ByteClasses& classes) {
    records_ += records.size();
    for (const std::string_view record : records)
        ++lengths_[std::min<std::size_t>(record.size(), MaxCountedLength)];
    Count(records, classes);
}

void ColumnProfile::Count(std::span<const std::string_view> records, const ByteClasses& classes) {
    const ProfileStepsFunction steps = wide_ ? CountStepsWide : CountStepsNarrow;
    // No more records between two settlings than the byte counters hold.
    while (!records.empty()) {
        // Built anew for each batch, because Settle refills each_ and eachRow_, which changes
        // their size and may move their storage.
        const ProfileCounters counters{last_.data(),    runs_.data(),   blankThenUsedNow_.data(),
                                       swapsNow_.data(), changes_.data(), byRun_.data(),
                                       each_.data(),     eachRow_.data(), each_.size(),
                                       bytes_.data()};
        // With 200 records pending, a batch of 300 is taken as 55, which settles, and then 245,
        // which stay pending.
        const std::size_t take =
            std::min<std::size_t>(records.size(), static_cast<std::size_t>(FlushEvery - pending_));
        steps(counters, records.first(take), static_cast<std::size_t>(width_), classes);
        pending_ += static_cast<int>(take);
        if (pending_ == FlushEvery)
            Settle();
        records = records.subspan(take);
    }
}

void ColumnProfile::EndRun(std::size_t p) const {
    // A position no record has reached has a run of 0, so nothing is added to the count of its
    // initial byte 0.
    bytes_[p * RowStride + last_[p]] += runs_[p];
    runs_[p] = 0;
}

void ColumnProfile::Settle() const {
    for (std::size_t i = 0; i < blankThenUsedNow_.size(); ++i) {
        blankThenUsed_[i] += blankThenUsedNow_[i];
        swaps_[i] += swapsNow_[i];
        blankThenUsedNow_[i] = 0;
        swapsNow_[i] = 0;
    }
    // The runs go on (their byte is kept); what they have counted so far is added.
    for (std::size_t p = 0; p < static_cast<std::size_t>(width_); ++p)
        EndRun(p);
    // Every byte counted where it changed in over a third of the records, else runs (both
    // count the same; the runs are all at nought now).
    each_.clear();
    eachRow_.clear();
    for (std::size_t p = 0; p < static_cast<std::size_t>(width_); ++p) {
        // Of 255 records, 86 changes switch a position to counting each byte (258 > 255), while 85
        // leave it on runs. With nothing pending the test is false everywhere and would put all
        // positions back on runs, which is why callers check pending_ first.
        const bool each = changes_[p] * 3 > pending_;
        byRun_[p] = each ? 0 : 0xFF;
        if (each) {
            each_.push_back(static_cast<std::uint32_t>(p));
            eachRow_.push_back(static_cast<std::uint32_t>(p * RowStride));
        }
        changes_[p] = 0;
    }
    pending_ = 0;
}

std::uint64_t ColumnProfile::BlankThenUsed(int p) const {
    // Settling from a const reader is possible because the counters are mutable; it moves counts
    // between them without changing any result.
    if (pending_ > 0)
        Settle();
    // Position 0 has no byte before it, so whatever the steps left in its pair counter is not
    // reported.
    return p > 0 ? blankThenUsed_[static_cast<std::size_t>(p)] : 0;
}

std::uint64_t ColumnProfile::DigitLetterSwaps(int p) const {
    if (pending_ > 0)
        Settle();
    return p > 0 ? swaps_[static_cast<std::size_t>(p)] : 0;
}

void ColumnProfile::Merge(const ColumnProfile& other) {
    // A profile of another width is ignored entirely: not even its records or lengths are added.
    if (other.width_ != width_)
        return;
    if (pending_ > 0)
        Settle();
    // Both sides must be settled, since only the totals are added below and counts still in the
    // other's runs would be missed.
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

std::uint64_t ColumnProfile::Covering(int p) const {
    if (pending_ > 0)
        Settle();
    std::uint64_t sum = 0;
    const std::uint32_t* row = bytes_.data() + static_cast<std::size_t>(p) * RowStride;
    // Stops at 256, short of the row's spare entries. A record adds one count to each position it
    // reaches, so the sum is the number of records that long.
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
            // The strict comparison lets the lowest byte value win a tie.
            if (count > best) {
                best = count;
                s.top = static_cast<unsigned char>(b);
            }
            // The tests overlap on purpose: 0x3C counts as packedSign and packedSigned, 0x3F as
            // packedSign only; 0xC5 counts as zonedSign and zonedSigned, 0xF5 as zonedDigit and
            // zonedSign.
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
        // No record reaches this position; its shares stay 0 instead of being divided by zero.
        if (total == 0)
            continue;
        // The indexes follow the order of CharClass, so reordering that enum would mix up these
        // shares.
        s.blank = byClass[0] / total;
        s.digit = byClass[1] / total;
        s.letter = byClass[2] / total;
        s.punct = byClass[3] / total;
        s.other = byClass[4] / total;
        s.zero = profile.ByteCount(p, classes.zero) / total;
        s.topShare = best / total;
        s.digitNibbles /= total;
        s.packedSign /= total;
        // Divided by all records here, not by those with a packed sign: six 0x1C and four 0x1F
        // give packedSign 1.0 and packedSigned 0.6.
        s.packedSigned /= total;
        s.zonedDigit /= total;
        s.zonedSign /= total;
        s.zonedSigned /= total;
    }
    return stats;
}

} // namespace lintavo
