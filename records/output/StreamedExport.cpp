#include "records/output/StreamedExport.h"

#include "platform/Error.h"
#include "platform/LineRule.h"
#include "platform/RegularFile.h"
#include "records/framing/FileChange.h"
#include "records/framing/LoadedText.h"
#include "records/framing/RecordFileLoading.h"
#include "records/output/ExportParts.h"
#include "records/output/MappedExport.h"
#include "records/output/RecordFormatter.h"
#include "resources/Messages.h"

#include <QFileInfo>

#include <algorithm>
#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

namespace {

// Below this many lines a chunk is formatted on one thread.
constexpr std::size_t TwoThreadLines = 4096;

// The bytes of a chunk: the start of a line carried from the chunk before, then the bytes read;
// the starts of its lines, the last one where the line not yet ended (carried on) begins.
struct Chunk {
    std::vector<char> bytes;
    std::size_t filled = 0;
    bool final = false;          // the text ends in this chunk
    bool cutShort = false;       // the file ended before the size it had when opened
    std::uint64_t readSoFar = 0; // bytes of the file read up to its end
    std::vector<std::size_t> starts;
};

// Reads the chunk after `previous` (none: the first) into `next` and finds its lines.
void ReadChunk(RegularFile& file, const Chunk* previous, Chunk& next, std::size_t chunkSize,
               const LineBreaks& breaks) {
    const std::size_t carried = previous ? previous->filled - previous->starts.back() : 0;
    if (next.bytes.size() < carried + chunkSize)
        next.bytes.resize(carried + chunkSize);
    if (carried > 0)
        std::copy_n(previous->bytes.data() + previous->starts.back(), carried, next.bytes.data());
    const std::size_t got = file.Read(next.bytes.data() + carried, chunkSize);
    next.readSoFar = (previous ? previous->readSoFar : 0) + got;
    // The text ends at its first NUL, as a load's does.
    const std::string_view fresh = TextBeforeNul({next.bytes.data() + carried, got});
    next.final = got == 0 || fresh.size() < got;
    next.cutShort = got == 0 && next.readSoFar < file.Size();
    next.filled = carried + fresh.size();
    next.starts.clear();
    next.starts.push_back(0);
    // The carried bytes hold no line break but perhaps a CR at their end, whose LF may be the
    // first new byte: the scan starts there, not again at the start of a long line.
    const std::size_t scanFrom = carried > 0 ? carried - 1 : 0;
    ScanLineBreaks(
        next.bytes.data(), scanFrom, next.filled, next.final,
        [&](std::size_t start) { next.starts.push_back(start); }, breaks);
    // The last line's bytes when the text ends without a break after it.
    if (next.final && next.starts.back() < next.filled)
        next.starts.push_back(next.filled);
}

// Formats lines [first, last) of a chunk whose first line is the file's row `row`.
void FormatLines(const RecordFormatter& formatter, const Chunk& chunk, std::size_t first,
                 std::size_t last, long long row, const LineBreaks& breaks, ExportPart& part) {
    const char* data = chunk.bytes.data();
    FormatRecords(formatter, first, last, row,
                  [&](std::size_t i) {
                      const std::size_t begin = chunk.starts[i];
                      return std::string_view(
                          data + begin, LineEnd(data, begin, chunk.starts[i + 1], breaks) - begin);
                  },
                  part);
}

} // namespace

// A pipeline over two chunks: while one chunk is cut and formatted (its two halves on two
// threads), the next is read and the one before is written, so reading, formatting and writing
// overlap; the output keeps the records' order.
bool StreamRecords(QIODevice& out, const StreamSource& source, const ExportOptions& options,
                   const ExportProgress& progress, ExportTally* tally) {
    if (source.format.kind != RecordFormatKind::Lines) {
        // Mapped, not read, and its pages let go block by block: memory stays small whatever
        // the file's size.
        const std::shared_ptr<const LoadedText> text =
            LoadRecordFile(source.path, source.format, source.ebcdicLineBreaks);
        ExportTally counted;
        // Half a chunk a block: two blocks are in the pipeline at once, and decoded records
        // (JSON Lines above all) take three times their bytes and more.
        if (!WriteRecordsOnTwoThreads(out, {*text, source.layout}, options,
                                      std::max<std::size_t>(source.chunkSize / 2, 1), progress,
                                      &counted))
            return false;
        counted.faults = text->Faults();
        if (tally)
            *tally = counted;
        return true;
    }
    const LineBreaks& breaks = source.ebcdicLineBreaks ? EbcdicBreaks : AsciiBreaks;
    RegularFile file(source.path);
    const RecordFormatter formatter(source.layout, options);
    const long long firstRow = std::max(options.firstRow, 0LL);
    const long long lastRow = options.lastRow; // -1: to the end
    const auto total = static_cast<double>(file.Size());
    const std::size_t chunkSize = std::max<std::size_t>(source.chunkSize, 1);
    WriteAll(out, formatter.Header());

    Chunk chunks[2];
    ExportPart parts[2][2];
    ExportTally counted;
    long long row = 0; // the file's row of the current chunk's first line
    ReadChunk(file, nullptr, chunks[0], chunkSize, breaks);
    std::future<void> writing;
    for (int k = 0;; k ^= 1) {
        const Chunk& chunk = chunks[k];
        const std::size_t lines = chunk.starts.size() - 1;
        if (static_cast<std::uint64_t>(row) + lines > LoadedText::MaxLines)
            throw Error(QString::fromLatin1(msg::TooManyLines)
                            .arg(QFileInfo(source.path).absoluteFilePath()));
        const bool more = !chunk.final && (lastRow < 0 || row + static_cast<long long>(lines) <= lastRow);
        std::future<void> reading;
        if (more)
            reading = std::async(std::launch::async,
                                 [&, k] { ReadChunk(file, &chunks[k], chunks[k ^ 1], chunkSize, breaks); });
        // The rows asked for.
        std::size_t from = 0;
        std::size_t to = lines;
        if (row < firstRow)
            from = static_cast<std::size_t>(std::min<long long>(firstRow - row, static_cast<long long>(lines)));
        if (lastRow >= 0)
            to = static_cast<std::size_t>(
                std::clamp<long long>(lastRow + 1 - row, 0, static_cast<long long>(lines)));
        from = std::min(from, to);
        ExportPart& first = parts[k][0];
        ExportPart& second = parts[k][1];
        if (to - from < TwoThreadLines) {
            FormatLines(formatter, chunk, from, to, row, breaks, first);
            second.Clear();
        } else {
            const std::size_t middle = from + (to - from) / 2;
            std::future<void> other = std::async(
                std::launch::async,
                [&] { FormatLines(formatter, chunk, middle, to, row, breaks, second); });
            FormatLines(formatter, chunk, from, middle, row, breaks, first);
            other.get();
        }
        counted.records += first.records + second.records;
        counted.odd += first.odd + second.odd;
        if (writing.valid())
            writing.get(); // the chunk before is written
        if (first.failure || second.failure) {
            if (reading.valid())
                reading.get(); // the next chunk's reader uses this chunk's carried bytes
            StopAtFailure(first, second, [&out](std::string_view bytes) { WriteAll(out, bytes); });
        }
        writing = std::async(std::launch::async, [&out, &first, &second] {
            WriteAll(out, first.out);
            WriteAll(out, second.out);
        });
        row += static_cast<long long>(lines);
        const bool cancelled =
            progress && total > 0 &&
            !progress(std::min(1.0, static_cast<double>(chunk.readSoFar) / total));
        if (reading.valid())
            reading.get();
        if (cancelled) {
            writing.get();
            return false;
        }
        if (!more)
            break;
    }
    writing.get();
    for (const Chunk& chunk : chunks)
        if (chunk.cutShort) // the file was cut short while it was read
            throw Error(FileChangedText(source.path, file.ShorterNowThan(file.Size())));
    if (tally)
        *tally = counted;
    return !progress || progress(1.0);
}
bool StreamToFile(const QString& path, const StreamSource& source, const ExportOptions& options,
                  const ExportProgress& progress, ExportTally* tally) {
    return WriteToFile(path, [&](QIODevice& device) {
        return StreamRecords(device, source, options, progress, tally);
    });
}

} // namespace lintavo
