// Checking the values of every typed element in every record: how many do not decode, how many
// decode with a warning, how many are all blanks, all 0x00 or all 0xFF bytes, and the first
// record of each; and finding the next or previous value that does not decode. Values are judged
// by ElementValidator, the status DecodeElement gives them.
#pragma once

#include "records/cutting/GridSelection.h"
#include "records/cutting/KindElements.h"
#include "records/framing/LoadedText.h"
#include "records/search/RecordSearch.h" // SearchDirection
#include "store/Layout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace lintavo {

// What is counted of an element's values. Invalid counts every value that does not decode, the
// fillers among them too.
enum class FieldFault { Invalid, Warning, AllBlanks, AllZeroBytes, AllFfBytes };
inline constexpr int FieldFaultKinds = 5;

struct FieldValueCounts {
    // Whether the element's values can be faulty at all; text in a single-byte code page and
    // hex never are, and are not read.
    bool checked = false;
    std::array<std::uint64_t, FieldFaultKinds> count{};
    // The first record (from 0) of each, or -1.
    std::array<long long, FieldFaultKinds> first{-1, -1, -1, -1, -1};

    std::uint64_t Count(FieldFault fault) const { return count[static_cast<int>(fault)]; }
    long long First(FieldFault fault) const { return first[static_cast<int>(fault)]; }
};

struct FieldCheck {
    std::size_t records = 0;
    std::vector<FieldValueCounts> elements; // one per cut element
    bool cancelled = false;

    int CheckedElements() const;
    // The sum over the elements.
    std::uint64_t Total(FieldFault fault) const;
};

// Told how far the work has come (0 to 1); false cancels it.
using FieldCheckProgress = std::function<bool(double done)>;

// Where a check is split between two threads: the records from `splitAt` on are checked on a
// helper thread while the caller's thread checks those before. 0 lets the work decide (halves
// for a big file, one thread for a small one); at or past the record count, one thread.
struct FieldCheckOptions {
    std::size_t splitAt = 0;
    // When given, these records (ascending, the records of one kind) in place of every record,
    // read one by one, split between two threads as every record is; `records` counts them,
    // `first` stays the file's.
    const std::vector<std::uint32_t>* rows = nullptr;
    // When given, each record's values are those of its kind's elements only (KindElements.h):
    // an element is counted over the records of its kinds and of no kind.
    const KindElements* kinds = nullptr;
};

// The elements of `layout` whose values can be faulty (see FieldValueCounts::checked), of the
// elements cut.
std::vector<bool> CheckedElements(const Layout& layout);

// Reads every record once and judges the value of every checked element. On cancel the result
// says so and its counts are partial.
FieldCheck CheckFieldValues(const LoadedText& text, const Layout& layout,
                            const FieldCheckProgress& progress = {},
                            const FieldCheckOptions& options = {});

struct InvalidValueHit {
    GridCell cell; // no cell when none was found or the search was cancelled
    bool cancelled = false;
};

// The first value that does not decode after the cell `from` (Forward: on in its record, then
// the records below; Backward: back in its record, then the records above), without going on
// from the other end of the file. With no `from` cell the search starts at the first cell
// (Forward) or the last (Backward), which counts itself.
// With `rows` (the records of one kind, ascending) the records looked at are those: row i of
// `from` and of the hit is record rows[i]. With `kinds`, a record's values are those of its
// kind's elements only.
InvalidValueHit FindInvalidValue(const LoadedText& text, const Layout& layout, GridCell from,
                                 SearchDirection direction,
                                 const FieldCheckProgress& progress = {},
                                 const std::vector<std::uint32_t>* rows = nullptr,
                                 const KindElements* kinds = nullptr);

} // namespace lintavo
