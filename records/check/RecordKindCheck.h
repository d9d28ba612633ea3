// Checking the kinds of a file's records in one pass: how many records each kind has and how
// many have no kind (with the first few keys no kind names), the order rule (one record of the
// first kind, the file's first; one of the last kind, its last), each kind's own record length,
// and a trailer's count of a kind's records or exact sum of an element over them.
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

struct KindCheck {
    std::size_t records = 0;
    std::vector<KindTally> kinds; // at each kind's index
    KindTally unknown;            // the records of no kind
    std::vector<UnknownKey> unknownKeys; // the first keys no kind names, in order of first record
    // What failed, one sentence each (record numbers from 1).
    QStringList failures;
    // The checks made, passed or not, one sentence each.
    QStringList checks;
    bool cancelled = false;

    bool Passed() const { return failures.isEmpty() && !cancelled; }
};

// At most this many distinct unknown keys are kept.
inline constexpr std::size_t MaxUnknownKeys = 20;

KindCheck CheckRecordKinds(const LoadedText& text, const Layout& layout,
                           const KindProgress& progress = {}, const KindPassOptions& options = {});

// The check as lines of text: the counts per kind, the unknown keys, the checks and the
// failures (what the console command prints and the window shows).
QString FormatKindCheck(const KindCheck& check, const Layout& layout);

} // namespace lintavo
