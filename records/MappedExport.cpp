/*
 * Exports a range of records block by block as a small pipeline. While one block is formatted, the
 * next may be read from the file and the one before may still be being written, each as its own
 * task. Two blocks and two pairs of output parts take turns through k, so a task must be waited
 * for before its buffer is used again. Writes are chained one after the other, which keeps the
 * output in record order.
 */
#include "MappedExport.h"

#include "ExportParts.h"
#include "RecordBlock.h"
#include "RecordFormatter.h"

#include <algorithm>
#include <future>
#include <vector>

namespace lintavo {

namespace {

// Below this many records a block is formatted on one thread.
constexpr std::size_t TwoThreadRecords = 4096;

} // namespace

bool WriteRecordsOnTwoThreads(QIODevice& out, const ExportSource& source,
                              const ExportOptions& options, std::size_t blockBytes,
                              const ExportProgress& progress, ExportTally* tally) {
    const LoadedText& text = source.text;
    const RecordFormatter formatter(source.layout, options);
    const auto lineCount = static_cast<long long>(text.LineCount());
    // lastRow is inclusive and negative means to the end: of 10 lines, rows 2 to 4 give begin 2
    // and end 5. A range that starts past the text or ends before its start is empty, and just the
    // header is written.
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
    ExportPart parts[2][2];
    ExportTally counted;
    std::future<void> writing;
    std::future<void> readingNext;
    std::size_t released = firstByte;
    int k = 0;
    if (begin < end)
        blocks[0].Read(text, begin, blockEnd(begin));
    for (std::size_t from = begin; from < end; k ^= 1) {
        const std::size_t to = blockEnd(from);
        // This block was read by the task the last round started; get() waits for it and raises
        // its error here.
        if (readingNext.valid())
            readingNext.get();
        // The other block is free by now, as its formatting ended in the last round. to and k are
        // captured by value because both change while the task may run.
        if (readsFile && to < end)
            readingNext = std::async(std::launch::async, [&, to, k] {
                blocks[k ^ 1].Read(text, to, blockEnd(to));
            });
        else if (to < end)
            blocks[k ^ 1].Read(text, to, blockEnd(to)); // nothing to read: the text's own bytes
        const RecordBlock& block = blocks[k];
        const auto lineAt = [&block](std::size_t i) { return block.Line(i); };
        ExportPart& first = parts[k][0];
        ExportPart& second = parts[k][1];
        if (to - from < TwoThreadRecords) {
            FormatRecords(formatter, from, to, 0, lineAt, first);
            second.Clear();
        } else {
            const std::size_t middle = from + (to - from) / 2;
            std::future<void> other = std::async(std::launch::async, [&] {
                FormatRecords(formatter, middle, to, 0, lineAt, second);
            });
            FormatRecords(formatter, from, middle, 0, lineAt, first);
            other.get();
        }
        // The block's input is read: its pages go back to the system.
        const std::size_t toByte = text.LineStart(to);
        if (!readsFile)
            text.ReleaseBytes(released, toByte);
        released = toByte;
        // Must come before StopAtFailure and the next write: both are handed out, which one thread
        // at a time may use, and the earlier block has to come first.
        if (writing.valid())
            writing.get(); // the block before is written
        if ((first.failure || second.failure) && readingNext.valid())
            readingNext.get();
        StopAtFailure(first, second, [&out](std::string_view bytes) { WriteAll(out, bytes); });
        counted.records += first.records + second.records;
        counted.odd += first.odd + second.odd;
        writing = std::async(std::launch::async, [&out, &first, &second] {
            WriteAll(out, first.out);
            WriteAll(out, second.out);
        });
        from = to;
        // The total is 0 when the range holds no bytes, and then there is no fraction to report.
        // On cancel the block already handed over is still written, and the tally is left
        // untouched.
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
    if (tally)
        *tally = counted;
    return !progress || progress(1.0);
}

} // namespace lintavo
