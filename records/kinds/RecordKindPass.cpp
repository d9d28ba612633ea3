/*
 * Chooses where a pass over the records is split between two threads, and turns the block visits
 * of VisitKindBlocks into one visit a record.
 */
#include "records/kinds/RecordKindPass.h"

#include "records/kinds/RecordKindBlocks.h"

#include <algorithm>

namespace lintavo {

namespace {

// Below this many records a second thread costs more than it saves.
constexpr std::size_t MinSplitRecords = std::size_t{1} << 18;

} // namespace

std::size_t KindPassSplit(std::size_t records, const KindPassOptions& options) {
    std::size_t middle = options.splitAt;
    // With splitAt 0, 262,144 records split at 131,072; 262,143 give a middle equal to the count,
    // which leaves the second half empty.
    if (middle == 0)
        middle = records >= MinSplitRecords ? records / 2 : records;
    return std::min(middle, records);
}

bool VisitRecordKinds(const LoadedText& text, const KindMatcher& matcher, const KindVisit& visit,
                      const KindProgress& progress, const KindPassOptions& options) {
    const KindBlockVisit visitBlock = [&visit](int half, const RecordBlock& block, std::size_t from,
                                               std::span<const int> kinds) {
        // kinds[0] belongs to record `from`, so the row is the file's record number, not one
        // within the block.
        for (std::size_t i = 0; i < kinds.size(); ++i)
            visit(half, from + i, block.Line(from + i), kinds[i]);
    };
    return VisitKindBlocks(text, matcher, visitBlock, progress, options);
}

} // namespace lintavo
