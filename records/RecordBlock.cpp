/*
 * Cuts a text into blocks of whole records and makes each block's bytes readable.
 */
#include "RecordBlock.h"

#include <algorithm>

namespace lintavo {

void RecordBlock::Read(const LoadedText& text, std::size_t from, std::size_t to) {
    text_ = &text;
    fromByte_ = text.LineStart(from);
    read_ = text.ReadInBlocks();
    if (read_)
        text.ReadRecords(from, to, buffer_);
}

std::size_t RecordBlockEnd(const LoadedText& text, std::size_t from, std::size_t end,
                           std::size_t bytes) {
    bytes = std::max<std::size_t>(bytes, 1);
    const std::size_t fromByte = text.LineStart(from);
    const std::size_t endByte = text.LineStart(end);
    // The record holding the first byte beyond the budget starts the next block: 100-byte records
    // and 250 bytes give two. An oversized record still forms a block alone.
    return endByte - fromByte <= bytes
               ? end
               : std::clamp(text.LineOf(fromByte + bytes), from + 1, end);
}

} // namespace lintavo
