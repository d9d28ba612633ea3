/*
 * Exports records straight from a file, holding one chunk and any unfinished line in memory
 * instead of the whole text. Each pass reads a chunk, finds the line starts, formats the complete
 * lines within the asked rows and writes them in file order. The unfinished rest moves to the
 * front of the buffer for the next pass. Large chunks are formatted in two halves on two threads.
 */
#include "StreamedExport.h"

#include "Error.h"
#include "LineRule.h"
#include "LoadedText.h"
#include "Messages.h"
#include "RecordFormatter.h"
#include "RegularFile.h"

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

// The records of lines [first, last) of a chunk, in `out`.
struct Part {
    std::string out;
    // Working space for the formatter, kept per part so that the two threads never share it.
    std::string scratch;
    long long odd = 0;
};

// Line i runs from starts[i] up to starts[i + 1], so starts needs an entry at index last. The
// output is replaced, but the odd count is added to, so the caller resets it.
void FormatLines(const RecordFormatter& formatter, const char* data,
                 const std::vector<std::size_t>& starts, std::size_t first, std::size_t last,
                 Part& part) {
    part.out.clear();
    for (std::size_t i = first; i < last; ++i) {
        const std::size_t begin = starts[i];
        const std::string_view line(data + begin, LineEnd(data, begin, starts[i + 1]) - begin);
        if (formatter.IsOdd(line))
            ++part.odd;
        formatter.AppendRecord(part.out, line, part.scratch);
    }
}

} // namespace

bool StreamRecords(QIODevice& out, const StreamSource& source, const ExportOptions& options,
                   const ExportProgress& progress, ExportTally* tally) {
    RegularFile file(source.path);
    const RecordFormatter formatter(source.layout, source.columns, source.captions, options);
    const long long firstRow = std::max(options.firstRow, 0LL);
    const long long lastRow = options.lastRow; // -1: to the end
    const auto total = static_cast<double>(file.Size());
    // Written before anything is read, so an empty file or row range still gets it.
    WriteAll(out, formatter.Header());

    std::vector<char> buffer;
    std::size_t filled = 0; // bytes in the buffer: the carried start of a line, then new ones
    std::uint64_t read = 0;
    long long row = 0; // the file's row of the buffer's first line
    ExportTally counted;
    std::vector<std::size_t> starts;
    Part first;
    Part second;
    bool final = false;
    // A chunk size of 0 would make the first read return nothing and pass for the end of the file.
    const std::size_t chunkSize = std::max<std::size_t>(source.chunkSize, 1);
    while (!final) {
        // A line longer than a chunk stays in the buffer, which grows until its end is read.
        if (buffer.size() < filled + chunkSize)
            buffer.resize(filled + chunkSize);
        const std::size_t got = file.Read(buffer.data() + filled, chunkSize);
        read += got;
        // The text ends at its first NUL, as a load's does.
        const std::string_view fresh = TextBeforeNul({buffer.data() + filled, got});
        // A short read does not end the loop; only an empty one or a NUL does.
        final = got == 0 || fresh.size() < got;
        filled += fresh.size();

        starts.clear();
        starts.push_back(0);
        const std::size_t scanned = ScanLineBreaks(buffer.data(), 0, filled, final,
                                                   [&](std::size_t next) { starts.push_back(next); });
        (void)scanned;
        // The last line's bytes when the text ends without a break after it.
        if (final && starts.back() < filled)
            starts.push_back(filled);
        // With "ab\ncd" in the buffer the starts are 0 and 3: one line, and "cd" is carried. On
        // the final pass 5 is added, making two lines.
        std::size_t lines = starts.size() - 1;
        if (static_cast<std::uint64_t>(row) + lines > LoadedText::MaxLines)
            throw Error(QString::fromLatin1(msg::TooManyLines)
                            .arg(QFileInfo(source.path).absoluteFilePath()));
        // The rows asked for.
        std::size_t from = 0;
        std::size_t to = lines;
        // With firstRow 10, lastRow 11 and a buffer of 5 lines starting at row 8, from is 2 and to
        // is 4.
        if (row < firstRow)
            from = static_cast<std::size_t>(std::min<long long>(firstRow - row, lines));
        if (lastRow >= 0)
            to = static_cast<std::size_t>(std::clamp<long long>(lastRow + 1 - row, 0, lines));
        if (from < to) {
            first.odd = second.odd = 0;
            if (to - from < TwoThreadLines) {
                FormatLines(formatter, buffer.data(), starts, from, to, first);
                // Would otherwise still hold the second half of an earlier chunk, and be written
                // again.
                second.out.clear();
            } else {
                const std::size_t middle = from + (to - from) / 2;
                // Both threads only read the buffer and the starts, and each writes to its own
                // part.
                std::future<void> other = std::async(std::launch::async, [&] {
                    FormatLines(formatter, buffer.data(), starts, middle, to, second);
                });
                FormatLines(formatter, buffer.data(), starts, from, middle, first);
                // Waits for the other half and rethrows here what it threw.
                other.get();
            }
            WriteAll(out, first.out);
            WriteAll(out, second.out);
            counted.records += static_cast<long long>(to - from);
            counted.odd += first.odd + second.odd;
        }
        row += static_cast<long long>(lines);
        // Rows past the last one asked for are not read.
        if (lastRow >= 0 && row > lastRow)
            break;
        // The start of a line whose end is not read yet moves to the front.
        const std::size_t carried = starts.back();
        // The ranges may overlap; copying forwards is sound because the target lies before the
        // source.
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(carried),
                  buffer.begin() + static_cast<std::ptrdiff_t>(filled), buffer.begin());
        filled -= carried;
        // Cancelling here leaves the records already written in the output and the tally unset.
        if (progress && total > 0 && !progress(std::min(1.0, static_cast<double>(read) / total)))
            return false;
    }
    if (tally)
        *tally = counted;
    // The closing report can still cancel, though by now the tally is filled in.
    return !progress || progress(1.0);
}

bool StreamToFile(const QString& path, const StreamSource& source, const ExportOptions& options,
                  const ExportProgress& progress, ExportTally* tally) {
    // The result of the streaming, false on cancel, is handed on to WriteToFile.
    return WriteToFile(path, [&](QIODevice& device) {
        return StreamRecords(device, source, options, progress, tally);
    });
}

} // namespace lintavo
