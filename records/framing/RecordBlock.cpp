/*
 * Read copies a run of records into the block or leaves them to the text, and RecordBlockEnd picks
 * where a run stops.
 */
#include "records/framing/RecordBlock.h"

#include <algorithm>

namespace lintavo {

void RecordBlock::Read(const LoadedText& text, std::size_t from, std::size_t to) {
    text_ = &text;
    read_ = text.ReadInBlocks() && from < to;
    if (!read_)
        return;
    text.ReadRecords(from, to, buffer_);
    from_ = from;
    // When `from` is the last record this stride is never multiplied by more than 0.
    stride_ = text.LineStart(from + 1) - text.LineStart(from);
    length_ = text.Line(from).size();
    lastRecord_ = text.LineCount() - 1;
    lastLength_ = text.Line(lastRecord_).size();
}

std::size_t RecordBlockEnd(const LoadedText& text, std::size_t from, std::size_t end,
                           std::size_t bytes) {
    bytes = std::max<std::size_t>(bytes, 1);
    const std::size_t fromByte = text.LineStart(from);
    const std::size_t endByte = text.LineStart(end);
    // With 80-byte records, `from` 0 and `bytes` 200, byte 200 lies in record 2, so the block is
    // [0, 2).
    return endByte - fromByte <= bytes
               ? end
               : std::clamp(text.LineOf(fromByte + bytes), from + 1, end);
}

} // namespace lintavo
