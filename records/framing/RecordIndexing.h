// Cutting bytes into records by a record format, without files or threads: the shape of
// fixed-length records and the check of their breaks, and the walk along record (and block)
// descriptor words. Pure functions over bytes in memory or mapped, tested directly.
#pragma once

#include "records/framing/RecordFaults.h"
#include "store/RecordFormat.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace lintavo {

// An entry of the index of records cut by descriptor words: the record's first byte in the low
// 56 bits, and in the top 8 bits the bytes of descriptor words before its data (4, or 8 for the
// first record of a block: its BDW and its RDW).
inline constexpr unsigned EntryHeaderShift = 56;
inline constexpr std::uint64_t EntryOffsetMask = (std::uint64_t{1} << EntryHeaderShift) - 1;
inline std::uint64_t IndexEntry(std::uint64_t offset, unsigned header) {
    return offset | (std::uint64_t{header} << EntryHeaderShift);
}
inline std::uint64_t EntryOffset(std::uint64_t entry) {
    return entry & EntryOffsetMask;
}
inline unsigned EntryHeader(std::uint64_t entry) {
    return static_cast<unsigned>(entry >> EntryHeaderShift);
}

// The lengths an RDW may give for a whole record, its 4 bytes counted.
inline constexpr std::uint64_t MinRdwLength = 4;
inline constexpr std::uint64_t MaxRdwLength = 32760;

// Where fixed-length records lie in a file of `size` bytes.
struct FixedShape {
    std::uint64_t length = 1;  // bytes of a record (at least 1)
    std::uint64_t stride = 1;  // record k starts at k x stride: the length and the break
    std::uint64_t count = 0;   // records, a last partial one included
    std::uint64_t whole = 0;   // records whose break (if any) lies whole in the bytes
    std::uint64_t lastLength = 0; // bytes of the last record without its break
    // What is wrong at the end: a last record shorter than the length, or (with breaks) the
    // bytes after a last whole record that are not the start of its break. A last whole record
    // with nothing after it is fine, as a last line without a line end is.
    std::optional<RecordFault> tailFault;
};

// The shape of `bytes` cut into fixed-length records (a length below 1 is taken as 1). A short
// last record with breaks loses a line end at its end (LF, or CR LF for CR LF records).
FixedShape MeasureFixedRecords(std::string_view bytes, const RecordFormat& format);

// Checks the break after each of records [first, last) (records whose break lies whole in the
// bytes, below shape.whole), adding each record without it to `faults`.
void CheckFixedBreaks(std::string_view bytes, const FixedShape& shape, const RecordFormat& format,
                      std::uint64_t first, std::uint64_t last, RecordFaults& faults);

// Walks records cut by RDWs (optionally inside BDW blocks), one at a time. RDW: bytes 1-2 the
// length (big-endian, or little-endian when the format says), counting its own 4 bytes unless
// the format says not, 4 to 32,760 for the whole record; bytes 3-4 zero, otherwise the record
// is a spanned segment, reported and shown as a record of its own. BDW: bytes 1-2 the block's
// length big-endian with its own 4 bytes, bytes 3-4 zero; or, with the first byte's high bit
// set, an extended BDW whose 31 low bits are the length; at least 8 bytes (a BDW and an RDW);
// the records must fill the block exactly. A bad descriptor word, or a record or block running
// past the end of the bytes (or a record past its block), stops the walk with its fault.
class DescriptorWalker {
public:
    DescriptorWalker(std::string_view bytes, const RecordFormat& format);

    // The next record's index entry; false at the end of the bytes or at a fault that stops
    // the walk (added to `faults`, as are spanned segments).
    bool Next(std::uint64_t& entry, RecordFaults& faults);
    // The bytes walked so far.
    std::uint64_t Position() const { return pos_; }
    // Where the last record found ends: the end of the bytes unless the walk stopped early.
    std::uint64_t End() const { return end_; }
    std::uint64_t Records() const { return records_; }

private:
    bool Stop(RecordFaults& faults, RecordFaultKind kind, std::uint64_t at, std::uint64_t found,
              std::uint64_t expected);

    std::string_view bytes_;
    bool blocked_;
    bool little_;
    bool includesItself_;
    std::uint64_t pos_ = 0;
    std::uint64_t blockEnd_ = 0; // with blocks: where the current block ends
    std::uint64_t end_ = 0;
    std::uint64_t records_ = 0;
    bool stopped_ = false;
};

} // namespace lintavo
