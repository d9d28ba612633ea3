// Export straight from the file, for the command line: a file of lines is read in chunks and
// each chunk's records are written before the next is read, so memory stays bounded by the chunk
// (and the longest line) whatever the file's size. Each chunk is cut and formatted on two
// threads, its halves written in order. The lines are those a load finds (the line rule, the
// text ending at the first NUL, at most LoadedText::MaxLines), so the output is the same as
// WriteRecords gives for the loaded file. A file of any other record format is mapped by
// LoadRecordFile (so its bytes are never read into memory) and written on two threads by
// WriteRecordsOnTwoThreads, chunkSize bytes of records at a time.
#pragma once

#include "records/output/RecordExport.h"
#include "store/RecordFormat.h"

namespace lintavo {

struct StreamSource {
    QString path;         // the data file
    const Layout& layout; // the elements cut and their captions
    std::size_t chunkSize = std::size_t{8} << 20; // the bytes read at a time
    RecordFormat format{};         // how the file is cut into records
    bool ebcdicLineBreaks = false; // lines end at the EBCDIC breaks (see LineRule.h)
};

// Writes the records of the file to `out`. Raises the file error when the file cannot be opened
// or read, "... has more lines than the grid can show." past the line limit, and
// ExportWriteError when writing fails. Returns false when cancelled. The faults found in the
// records (formats other than lines) are told in the tally.
bool StreamRecords(QIODevice& out, const StreamSource& source, const ExportOptions& options,
                   const ExportProgress& progress = {}, ExportTally* tally = nullptr);

// The same to a file, as ExportToFile writes one.
bool StreamToFile(const QString& path, const StreamSource& source, const ExportOptions& options,
                  const ExportProgress& progress = {}, ExportTally* tally = nullptr);

} // namespace lintavo
