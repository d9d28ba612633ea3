// Records whose length does not fit the layout: the commonest fault in fixed-length files.
#pragma once

#include "records/cutting/RecordCutting.h"
#include "records/framing/LoadedText.h"

#include <cstdint>
#include <vector>

namespace lintavo {

// The layout's record length: the length of its fixed-length records; for the other record
// formats the end of its furthest element (of the elements cut), positions counted
// from 1; 0 when no element has a byte.
long long RecordLength(const Layout& layout);

// The length of a line in bytes, its line break not counted.
inline std::size_t LineLength(const LoadedText& text, std::size_t row) {
    return text.Line(row).size();
}

struct RecordLengthCheck {
    long long recordLength = 0;
    std::size_t records = 0;
    std::size_t odd = 0;      // records whose length differs
    std::size_t shortest = 0; // of the odd records
    std::size_t longest = 0;  // of the odd records
    long long firstOdd = -1;  // record from 0
    // The odd records, in order, while there are not too many of them to keep; past that
    // the next one is found by reading on from the row asked about.
    std::vector<std::uint32_t> oddRows;
    bool allKept = true;
};

// Reads every line's length once.
RecordLengthCheck CheckRecordLengths(const LoadedText& text, long long recordLength,
                                     std::size_t maxKept = std::size_t{1} << 22);

// The same over the records `records` only (from 0, ascending): one kind's records.
RecordLengthCheck CheckRecordLengths(const LoadedText& text, long long recordLength,
                                     const std::vector<std::uint32_t>& records,
                                     std::size_t maxKept = std::size_t{1} << 22);

// The first odd-length record after `row` (from 0; -1 to start at the first), or -1.
long long NextOddRecord(const LoadedText& text, const RecordLengthCheck& check, long long row);
// The last odd-length record before `row` (from 0; the row count to start at the last), or -1.
long long PreviousOddRecord(const LoadedText& text, const RecordLengthCheck& check, long long row);

} // namespace lintavo
