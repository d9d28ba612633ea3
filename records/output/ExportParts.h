// The pieces the two-thread exports share: a part of the records formatted on one thread into
// its own buffer, and what is done when a value stops the export (InvalidValues::Fail): the
// records before it are written in order, then its error is raised.
#pragma once

#include "records/output/RecordFormatter.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace lintavo {

// The records of a range, formatted.
struct ExportPart {
    std::string out;
    FormatScratch scratch;
    long long odd = 0;
    long long records = 0;
    // The value that stopped the export; `out` then ends with the record before it.
    std::optional<InvalidValueError> failure;

    void Clear() {
        out.clear();
        odd = 0;
        records = 0;
        failure.reset();
    }
};

// Formats records [first, last): record i is lineAt(i) and the file's row rowBase + i.
template <class LineAt>
void FormatRecords(const RecordFormatter& formatter, std::size_t first, std::size_t last,
                   long long rowBase, const LineAt& lineAt, ExportPart& part) {
    part.Clear();
    for (std::size_t i = first; i < last; ++i) {
        const std::string_view line = lineAt(i);
        if (formatter.IsOdd(line))
            ++part.odd;
        const std::size_t start = part.out.size();
        const long long row = rowBase + static_cast<long long>(i);
        const int failed =
            formatter.AppendRecord(part.out, line, part.scratch, formatter.KindHeld(row));
        if (failed >= 0) {
            part.out.resize(start);
            part.failure.emplace(
                formatter.Failure(line, row, failed));
            return;
        }
        ++part.records;
    }
}

// When one of the parts (in their order) was stopped by a value: writes what comes before the
// value with `write` and raises its error. Returns otherwise.
template <class Parts, class Write>
void StopAtFailure(const Parts& parts, const Write& write) {
    const auto failed = std::find_if(parts.begin(), parts.end(),
                                     [](const ExportPart& part) { return part.failure; });
    if (failed == parts.end())
        return;
    for (auto part = parts.begin(); part != failed; ++part)
        write(part->out);
    write(failed->out);
    throw *failed->failure;
}

// The same for two parts.
template <class Write>
void StopAtFailure(const ExportPart& first, const ExportPart& second, const Write& write) {
    if (first.failure) {
        write(first.out);
        throw *first.failure;
    }
    if (second.failure) {
        write(first.out);
        write(second.out);
        throw *second.failure;
    }
}

} // namespace lintavo
