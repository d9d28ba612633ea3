#include "MappedExport.h"

#include "ExportParts.h"
#include "RecordFormatter.h"
#include "RegularFile.h"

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
                              const ExportProgress& progress, ExportTally* tally,
                              const std::optional<FixedRecordsRead>& reading) {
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
    // The block after the one starting at record `from`: about blockBytes of input, at least one
    // record.
    const auto blockEnd = [&](std::size_t from) {
        const std::size_t fromByte = text.LineStart(from);
        return endByte - fromByte <= blockBytes
                   ? end
                   : std::clamp(text.LineOf(fromByte + blockBytes), from + 1, end);
    };
    // Reading: each block's bytes in a buffer of its own, the next read while one is formatted.
    std::optional<RegularFile> file;
    if (reading)
        file.emplace(reading->path);
    std::vector<char> buffers[2];
    const auto read = [&](std::size_t from, std::size_t to, std::vector<char>& buffer) {
        const std::size_t fromByte = text.LineStart(from);
        const std::size_t size = text.LineStart(to) - fromByte;
        buffer.resize(size);
        std::size_t got = 0;
        while (got < size) {
            const std::size_t piece = file->ReadAt(buffer.data() + got, size - got, fromByte + got);
            if (piece == 0)
                break; // the file shrank: the rest reads as zeros, as through the mapping
            got += piece;
        }
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), '\0');
    };
    ExportPart parts[2][2];
    ExportTally counted;
    std::future<void> writing;
    std::future<void> readingNext;
    std::size_t released = firstByte;
    int k = 0;
    if (file && begin < end)
        read(begin, blockEnd(begin), buffers[0]);
    for (std::size_t from = begin; from < end; k ^= 1) {
        const std::size_t to = blockEnd(from);
        if (readingNext.valid())
            readingNext.get();
        if (file && to < end)
            readingNext = std::async(std::launch::async, [&, to, k] {
                read(to, blockEnd(to), buffers[k ^ 1]);
            });
        const char* const blockBytesAt = file ? buffers[k].data() : nullptr;
        const std::size_t fromByte = text.LineStart(from);
        const auto lineAt = [&](std::size_t i) {
            const std::string_view line = text.Line(i); // where it lies, not read
            if (!blockBytesAt)
                return line;
            return std::string_view(blockBytesAt + (text.LineStart(i) - fromByte), line.size());
        };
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
        if (!file)
            text.ReleaseBytes(released, toByte);
        released = toByte;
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
