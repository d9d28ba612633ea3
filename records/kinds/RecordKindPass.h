// One pass over every record of a text that tells each record's kind, on two threads: the
// records from a split point on are read on a helper thread while the caller's thread reads
// those before, each half block by block (RecordBlock), in order within the half. What the
// pass does with each record (list it, count it, add up a value) is the caller's.
#pragma once

#include "records/framing/LoadedText.h"
#include "records/kinds/RecordKindMatch.h"
#include "store/Layout.h"

#include <functional>
#include <string_view>

namespace lintavo {

// Told how far the work has come (0 to 1); false cancels it.
using KindProgress = std::function<bool(double done)>;

// Called for every record: the half (0 the caller's thread, 1 the helper's), the record's number
// (from 0), its bytes and its kind (or UnknownKind). Calls of the two halves run at once.
using KindVisit = std::function<void(int half, std::size_t row, std::string_view record, int kind)>;

struct KindPassOptions {
    // Where the helper's half begins: 0 lets the pass decide (halves for a big file, one thread
    // for a small one); at or past the record count, one thread.
    std::size_t splitAt = 0;
};

// Visits every record of `text`; returns false when cancelled (the visits so far were made).
// Raises "Cannot read file ..." when a file read in blocks cannot be read.
bool VisitRecordKinds(const LoadedText& text, const KindMatcher& matcher, const KindVisit& visit,
                      const KindProgress& progress = {}, const KindPassOptions& options = {});

// Where the pass splits `records` records with `options`.
std::size_t KindPassSplit(std::size_t records, const KindPassOptions& options);

} // namespace lintavo
