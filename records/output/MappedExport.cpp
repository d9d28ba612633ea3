#include "records/output/MappedExport.h"

#include "records/framing/FileChange.h"
#include "records/framing/RecordBlock.h"
#include "records/output/ExportParts.h"
#include "records/output/RecordFormatter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <vector>

namespace lintavo {

namespace {

// Below this many records a block is formatted on one thread.
constexpr std::size_t TwoThreadRecords = 4096;
// A larger block is formatted in this many pieces, taken in turn by two threads.
constexpr std::size_t Pieces = 16;

} // namespace

bool WriteRecordsOnTwoThreads(QIODevice& out, const ExportSource& source,
                              const ExportOptions& options, std::size_t blockBytes,
                              const ExportProgress& progress, ExportTally* tally) {
    const LoadedText& text = source.text;
    const RecordFormatter formatter(source.layout, options);
    const auto lineCount = static_cast<long long>(text.LineCount());
    const auto begin = static_cast<std::size_t>(std::clamp(options.firstRow, 0LL, lineCount));
    const auto end = static_cast<std::size_t>(
        std::max<long long>(options.lastRow < 0 ? lineCount : std::min(options.lastRow + 1, lineCount),
                            static_cast<long long>(begin)));
    blockBytes = std::max<std::size_t>(blockBytes, 1);
    WriteAll(out, formatter.Header());

    const std::size_t firstByte = text.LineStart(begin);
    const std::size_t endByte = text.LineStart(end);
    const double total = static_cast<double>(endByte - firstByte);
    const auto blockEnd = [&](std::size_t from) {
        return RecordBlockEnd(text, from, end, blockBytes);
    };
    // Each block's bytes in a buffer of its own, the next read while one is formatted.
    const bool readsFile = text.ReadInBlocks();
    RecordBlock blocks[2];
    std::array<ExportPart, Pieces> parts[2];
    ExportTally counted;
    std::future<void> writing;
    std::future<void> readingNext;
    std::size_t released = firstByte;
    int k = 0;
    if (begin < end)
        blocks[0].Read(text, begin, blockEnd(begin));
    for (std::size_t from = begin; from < end; k ^= 1) {
        const std::size_t to = blockEnd(from);
        if (readingNext.valid())
            readingNext.get();
        if (readsFile && to < end)
            readingNext = std::async(std::launch::async, [&, to, k] {
                blocks[k ^ 1].Read(text, to, blockEnd(to));
            });
        else if (to < end)
            blocks[k ^ 1].Read(text, to, blockEnd(to)); // nothing to read: the text's own bytes
        const RecordBlock& block = blocks[k];
        const auto lineAt = [&block](std::size_t i) { return block.Line(i); };
        std::array<ExportPart, Pieces>& pieces = parts[k];
        if (to - from < TwoThreadRecords) {
            FormatRecords(formatter, from, to, 0, lineAt, pieces[0]);
            for (std::size_t p = 1; p < Pieces; ++p)
                pieces[p].Clear();
        } else {
            // Both threads take the block's pieces in turn, so neither waits long for the other
            // when one of them shares its core with the reading or the writing.
            std::atomic<std::size_t> next{0};
            const std::size_t count = to - from;
            const auto work = [&] {
                for (std::size_t p; (p = next.fetch_add(1)) < Pieces;)
                    FormatRecords(formatter, from + count * p / Pieces,
                                  from + count * (p + 1) / Pieces, 0, lineAt, pieces[p]);
            };
            std::future<void> other = std::async(std::launch::async, work);
            work();
            other.get();
        }
        // The block's input is read: its pages go back to the system.
        const std::size_t toByte = text.LineStart(to);
        if (!readsFile)
            text.ReleaseBytes(released, toByte);
        released = toByte;
        if (writing.valid())
            writing.get(); // the block before is written
        const bool failed = std::any_of(pieces.begin(), pieces.end(),
                                        [](const ExportPart& part) { return part.failure; });
        // A file cut short stops the export at once: what is left would be zeros.
        const bool changed = text.FileChanged();
        if ((failed || changed) && readingNext.valid())
            readingNext.get();
        if (changed)
            RaiseIfFileChanged(text);
        StopAtFailure(pieces, [&out](std::string_view bytes) { WriteAll(out, bytes); });
        for (const ExportPart& piece : pieces) {
            counted.records += piece.records;
            counted.odd += piece.odd;
        }
        writing = std::async(std::launch::async, [&out, &pieces] {
            for (const ExportPart& piece : pieces)
                WriteAll(out, piece.out);
        });
        from = to;
        if (progress && total > 0 &&
            !progress(static_cast<double>(toByte - firstByte) / total)) {
            writing.get();
            if (readingNext.valid())
                readingNext.get();
            return false;
        }
    }
    if (writing.valid())
        writing.get();
    RaiseIfFileChanged(text); // its lost bytes were written as zeros
    if (tally)
        *tally = counted;
    return !progress || progress(1.0);
}

} // namespace lintavo
