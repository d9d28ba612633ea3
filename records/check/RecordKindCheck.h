// Checking the kinds of a file's records in one pass: how many records each kind has and how
// many have no kind (with the first few keys no kind names), the order rule (one record of the
// first kind, the file's first; one of the last kind, its last), each kind's own record length,
// and a trailer's checks: a count (of one kind's records, of several kinds', of all records with
// or without the First and Last kinds', of blocks), the exact sum of an element over a kind's
// records, and a hash total (that sum kept to the trailer element's digits). Each check made is
// said one by one with what it compared; KindCheckReport.h writes the report.
#pragma once

#include "records/kinds/RecordKindPass.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace lintavo {

struct KindTally {
    std::uint64_t records = 0;
    long long first = -1;            // its first record (from 0), or -1
    std::uint64_t otherLength = 0;   // records not of the kind's own length
    long long firstOtherLength = -1;
};

struct UnknownKey {
    std::string bytes; // the key's bytes
    std::uint64_t records = 0;
    long long first = -1;
};

// One check made, one sentence saying what it compared (record numbers from 1).
enum class KindCheckOutcome { Passed, Failed, NotChecked };
struct KindCheckLine {
    KindCheckOutcome outcome = KindCheckOutcome::Passed;
    QString text;
};

struct KindCheck {
    std::size_t records = 0;
    std::vector<KindTally> kinds; // at each kind's index
    KindTally unknown;            // the records of no kind
    std::vector<UnknownKey> unknownKeys; // the first keys no kind names, in order of first record
    std::uint64_t blocks = 0;     // the blocks of a bdw file (counted when a check needs them)
    // Every check made and every fault found, in order: passed, failed or not possible.
    std::vector<KindCheckLine> lines;
    // What failed, one sentence each (as in `lines`).
    QStringList failures;
    // The checks the layout declares: counts, sums, hash totals, First and Last; and the kinds
    // whose record length is checked.
    int declared = 0;
    int lengthChecks = 0;
    bool cancelled = false;

    bool Passed() const { return failures.isEmpty() && !cancelled; }
    int Count(KindCheckOutcome outcome) const;
};

// At most this many distinct unknown keys are kept.
inline constexpr std::size_t MaxUnknownKeys = 20;

KindCheck CheckRecordKinds(const LoadedText& text, const Layout& layout,
                           const KindProgress& progress = {}, const KindPassOptions& options = {});

} // namespace lintavo
