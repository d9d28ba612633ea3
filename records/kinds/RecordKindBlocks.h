// The pass over every record of a text that tells each record's kind, handing on a block of
// records at a time: the records from a split point on are read on a helper thread while the
// caller's thread reads those before, each half block by block (RecordBlock), in order within
// the half. A pass that looks at every record (VisitRecordKinds) and one that only lists them
// (IndexRecordKinds) are both made of it.
#pragma once

#include "records/framing/RecordBlock.h"
#include "records/kinds/RecordKindPass.h"

#include <functional>
#include <span>

namespace lintavo {

// Called for every block: the half (0 the caller's thread, 1 the helper's), the block, its
// first record's number and the kind of each of its records (or UnknownKind), in order. Calls
// of the two halves run at once.
using KindBlockVisit =
    std::function<void(int half, const RecordBlock& block, std::size_t from, std::span<const int> kinds)>;

// Visits every block of `text`; returns false when cancelled (the visits so far were made).
// Raises "Cannot read file ..." when a file read in blocks cannot be read.
bool VisitKindBlocks(const LoadedText& text, const KindMatcher& matcher, const KindBlockVisit& visit,
                     const KindProgress& progress = {}, const KindPassOptions& options = {});

} // namespace lintavo
