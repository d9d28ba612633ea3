// Export of a record file already cut (mapped fixed-length or descriptor-word records, or a
// loaded text) on two threads: the records are taken in blocks of about a given number of input
// bytes, each block's two halves formatted at once on two threads while the block before is
// written, the output in the records' order. Memory stays bounded by two blocks' output whatever
// the file's size: the mapped pages of a block are let go once it is formatted, and fixed-length
// records are read from their file block by block (see RecordBlock).
#pragma once

#include "records/output/RecordExport.h"

#include <optional>

namespace lintavo {

// Writes rows firstRow to lastRow of `source` as WriteRecords does (the same bytes), on two
// threads, `blockBytes` of input at a time. Returns false when cancelled; raises as WriteRecords
// does (with InvalidValues::Fail, the records before the value are written first).
bool WriteRecordsOnTwoThreads(QIODevice& out, const ExportSource& source,
                              const ExportOptions& options, std::size_t blockBytes,
                              const ExportProgress& progress = {}, ExportTally* tally = nullptr);

} // namespace lintavo
