/*
 * Turns a byte range of the piece table into one QString, line by line. The range is first cut to
 * the text's size; an empty one gives an empty string, which differs from the nullopt of a
 * cancelled copy. For each line the part inside the range is decoded in steps, then its break, if
 * the range takes it in, becomes a single "\n". Both the steps within a line and the ends of lines
 * report progress, and the first refusal ends the copy.
 */
#include "rawview/RawTextCopy.h"

#include "platform/Text.h"
#include "rawview/PieceTable.h"

#include <algorithm>

namespace lintavo {

namespace {

bool Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::optional<QString> CopyRawText(const PieceTable& text, std::size_t from, std::size_t to,
                                   const LineUtf8& lineIsUtf8, const RawCopyProgress& progress,
                                   const char16_t* table) {
    QString result;
    to = std::min(to, text.Size());
    if (from >= to)
        return result;
    // One QChar per byte is an upper bound: Latin-1 and table bytes give one each, and UTF-8 never
    // gives more UTF-16 units than it has bytes.
    result.reserve(static_cast<qsizetype>(to - from));
    const std::size_t total = to - from;
    std::size_t reported = 0;
    // Reports once a step's worth more is done; false when cancelled.
    auto report = [&](std::size_t done) {
        if (!progress || done - reported < RawCopyStep)
            return true;
        reported = done;
        return progress(double(done) / double(total));
    };
    const std::size_t lines = text.LineCount();
    const std::size_t last = text.LineOf(to);
    std::size_t start = text.LineStart(text.LineOf(from));
    for (std::size_t line = text.LineOf(from); line <= last; ++line) {
        const std::size_t next = line + 1 < lines ? text.LineStart(line + 1) : text.Size();
        const std::size_t end = text.ContentEnd(start, next);
        const std::size_t a = std::max(from, start);
        const std::size_t b = std::min(to, end);
        if (b > a) {
            const bool utf8 = !table && lineIsUtf8(start, end);
            // A long line in parts, each cut at a character's start.
            for (std::size_t part = a; part < b;) {
                std::size_t partEnd = std::min(b, part + RawCopyStep);
                // Steps back while the cut would fall inside a character, as each part is decoded
                // alone. With a part from 0 and a three-byte character at 1048575, the cut moves
                // from 1048576 to 1048575. Stopping at part + 1 keeps the loop moving forward.
                while (utf8 && partEnd < b && partEnd > part + 1 && Continuation(text.At(partEnd)))
                    --partEnd;
                if (table) {
                    text.ForEachChunk(part, partEnd, [&](std::string_view bytes) {
                        for (const char byte : bytes)
                            result += QChar(table[static_cast<unsigned char>(byte)]);
                    });
                } else {
                    result += DecodeBytesAs(text.Read(part, partEnd), utf8);
                }
                part = partEnd;
                if (!report(part - from))
                    return std::nullopt;
            }
        }
        // The break counts only when the range holds it to its end: in "ab\r\ncd", [0, 4) gives
        // "ab\n" but [0, 3) gives "ab". The last line has no break to add.
        if (line + 1 < lines && next <= to && end >= from)
            result += QLatin1Char('\n');
        if (!report(std::min(to, next) - from))
            return std::nullopt;
        start = next;
    }
    return result;
}

} // namespace lintavo
