// A run of records a whole pass reads at once: records [from, to) of a text, their bytes read
// from the file into the block's own buffer when the text reads in blocks (fixed-length records
// mapped from a file, see LoadedText::ReadInBlocks), or taken from the text itself otherwise.
// Every pass over whole files reads its records through blocks, so they all read alike.
#pragma once

#include "LoadedText.h"

#include <string_view>
#include <vector>

namespace lintavo {

class RecordBlock {
public:
    // Makes records [from, to) of `text` readable, reusing the block's buffer. Raises "Cannot
    // read file ..." when the file cannot be read.
    void Read(const LoadedText& text, std::size_t from, std::size_t to);

    // Record i, from `from` to `to` - 1 of the last Read.
    std::string_view Line(std::size_t i) const {
        const std::string_view line = text_->Line(i); // where it lies; read when not buffered
        if (!read_)
            return line;
        return {buffer_.data() + (text_->LineStart(i) - fromByte_), line.size()};
    }

private:
    const LoadedText* text_ = nullptr;
    std::vector<char> buffer_;
    std::size_t fromByte_ = 0;
    bool read_ = false;
};

// About how many bytes of records a pass reads into one block: small enough to stay in the
// processor's cache while it is worked on, large enough that a read costs little.
inline constexpr std::size_t RecordBlockBytes = std::size_t{1} << 20;

// The end of the block that starts at record `from`: about `bytes` of records, at least one
// record, at most `end`.
std::size_t RecordBlockEnd(const LoadedText& text, std::size_t from, std::size_t end,
                           std::size_t bytes = RecordBlockBytes);

} // namespace lintavo
