// What is wrong in a file's records, found while it is cut into records: the first few faults of
// each kind in full (record number, byte offset, the lengths found), and how many there are in
// all of each kind.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace lintavo {

enum class RecordFaultKind {
    ShortLastRecord,    // a fixed-length file ends inside its last record
    MissingBreak,       // a fixed-length record not followed by its line break
    SpannedSegment,     // an RDW whose bytes 3-4 are not zero; the segment is shown as a record
    BadRdw,             // an RDW length outside 4 to 32,760: reading stops
    RecordPastEnd,      // a record (or its RDW) running past the end of the file: reading stops
    BadBdw,             // a BDW length below 8, or bytes 3-4 not zero: reading stops
    BlockPastEnd,       // a block (or its BDW) running past the end of the file: reading stops
    RecordCrossesBlock, // a record (or its RDW) running past the end of its block: reading stops
};
inline constexpr int RecordFaultKinds = 8;

struct RecordFault {
    RecordFaultKind kind = RecordFaultKind::ShortLastRecord;
    std::uint64_t record = 0; // from 1
    std::uint64_t offset = 0; // of the record's first byte (of the bad descriptor), from 0
    // ShortLastRecord: the record's bytes and the layout's record length. SpannedSegment: bytes
    // 3-4 of the RDW. BadRdw, BadBdw: the length the word gives (BadBdw: and its bytes 3-4 in
    // `expected` when they are not zero). RecordPastEnd, BlockPastEnd, RecordCrossesBlock: the
    // bytes needed, and the bytes left in the file or block.
    std::uint64_t found = 0;
    std::uint64_t expected = 0;

    // Whether reading stopped at this fault: the records before it are all that is shown.
    bool StopsReading() const;
    bool operator==(const RecordFault&) const = default;
};

class RecordFaults {
public:
    // The faults of each kind kept in full; the others are only counted.
    static constexpr std::size_t KeptPerKind = 5;

    void Add(const RecordFault& fault);
    // Adds the faults found in the records after these (the second half of a pass), in order.
    void Append(const RecordFaults& later);

    // The kept faults, in the order of their records within each pass.
    const std::vector<RecordFault>& Kept() const { return kept_; }
    std::uint64_t Count(RecordFaultKind kind) const { return counts_[Index(kind)]; }
    std::uint64_t Total() const;
    bool Empty() const { return Total() == 0; }

private:
    static std::size_t Index(RecordFaultKind kind) { return static_cast<std::size_t>(kind); }

    std::vector<RecordFault> kept_;
    std::array<std::uint64_t, RecordFaultKinds> counts_{};
};

// The fault in words for the user: "Record 17 at byte 1,632: no line break after the record."
QString FaultText(const RecordFault& fault);
// Every kept fault in words, then for each kind with more faults than were kept how many there
// are in all ("1,234 records in all have no line break after them.").
QStringList FaultReport(const RecordFaults& faults);

} // namespace lintavo
