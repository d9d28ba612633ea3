/*
 * Measures records against an expected length and finds the ones that differ. Both
 * CheckRecordLengths pass lines through Tally and end with Finished; the check they return then
 * steers NextOddRecord and PreviousOddRecord. These search the kept rows while the list is
 * complete and otherwise measure lines again, so they need the text the check was made from.
 */
#include "records/cutting/RecordLengths.h"

#include <algorithm>
#include <utility>

namespace lintavo {

long long RecordLength(const Layout& layout) {
    if (layout.records.IsFixed() && layout.records.length > 0)
        return layout.records.length;
    long long end = 0;
    for (int k = 0; k < layout.CutColumns(); ++k) {
        const ElementSpan& span = layout.elements[static_cast<std::size_t>(k)];
        if (span.width <= 0)
            continue;
        // A start below 1 counts as 1, as in ExtractElement. Start 5 with width 3 ends at byte 7.
        const long long first = span.start < 1 ? 1 : span.start;
        end = std::max(end, first + span.width - 1);
    }
    return end;
}

namespace {

// Counts record `record`, `length` bytes long, into `check`.
void Tally(RecordLengthCheck& check, std::size_t record, std::size_t length, std::size_t maxKept) {
    if (static_cast<long long>(length) == check.recordLength)
        return;
    // The first odd record sets both bounds; otherwise shortest would stay at its initial 0.
    if (check.odd == 0) {
        check.firstOdd = static_cast<long long>(record);
        check.shortest = check.longest = length;
    }
    ++check.odd;
    check.shortest = std::min(check.shortest, length);
    check.longest = std::max(check.longest, length);
    // Once allKept is false it stays so, while odd, shortest and longest go on counting. With
    // maxKept 2, the third odd record ends the keeping.
    if (check.allKept && check.oddRows.size() < maxKept)
        check.oddRows.push_back(static_cast<std::uint32_t>(record));
    else
        check.allKept = false;
}

RecordLengthCheck Finished(RecordLengthCheck check) {
    // A partial list would make a search miss later rows, so it is dropped whole.
    if (!check.allKept)
        check.oddRows.clear();
    return check;
}

} // namespace

RecordLengthCheck CheckRecordLengths(const LoadedText& text, long long recordLength,
                                     std::size_t maxKept) {
    RecordLengthCheck check;
    check.recordLength = recordLength;
    check.records = text.LineCount();
    for (std::size_t row = 0; row < check.records; ++row)
        Tally(check, row, LineLength(text, row), maxKept);
    return Finished(std::move(check));
}

RecordLengthCheck CheckRecordLengths(const LoadedText& text, long long recordLength,
                                     const std::vector<std::uint32_t>& records,
                                     std::size_t maxKept) {
    RecordLengthCheck check;
    check.recordLength = recordLength;
    for (const std::uint32_t record : records) {
        // The records ascend, so after the first one past the end no later one can fit.
        if (record >= text.LineCount())
            break;
        ++check.records;
        Tally(check, record, LineLength(text, record), maxKept);
    }
    return Finished(std::move(check));
}

long long NextOddRecord(const LoadedText& text, const RecordLengthCheck& check, long long row) {
    if (check.allKept) {
        // Strictly after row: with odd rows 2 and 5, row 2 gives 5 and row -1 gives 2. The
        // comparison is signed, so -1 sorts before row 0.
        const auto next = std::upper_bound(check.oddRows.begin(), check.oddRows.end(), row,
                                           [](long long r, std::uint32_t odd) { return r < odd; });
        return next == check.oddRows.end() ? -1 : static_cast<long long>(*next);
    }
    // Too many to keep: they lie close together, so reading on finds the next soon.
    for (std::size_t r = static_cast<std::size_t>(row + 1); r < text.LineCount(); ++r)
        if (static_cast<long long>(LineLength(text, r)) != check.recordLength)
            return static_cast<long long>(r);
    return -1;
}

long long PreviousOddRecord(const LoadedText& text, const RecordLengthCheck& check, long long row) {
    const long long rows = static_cast<long long>(text.LineCount());
    // Keeps the backward reading below from starting past the last line.
    if (row > rows)
        row = rows;
    if (check.allKept) {
        // Finds the first odd row not before row; the one ahead of it is the answer. With 2 and 5,
        // row 5 gives 2.
        const auto after = std::lower_bound(check.oddRows.begin(), check.oddRows.end(), row,
                                            [](std::uint32_t odd, long long r) { return odd < r; });
        return after == check.oddRows.begin() ? -1 : static_cast<long long>(*(after - 1));
    }
    for (long long r = row - 1; r >= 0; --r)
        if (static_cast<long long>(LineLength(text, static_cast<std::size_t>(r))) !=
            check.recordLength)
            return r;
    return -1;
}

} // namespace lintavo
