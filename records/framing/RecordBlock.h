// A run of records a whole pass reads at once: records [from, to) of a text, their bytes read
// from the file into the block's own buffer when the text reads in blocks (fixed-length records
// mapped from a file, see LoadedText::ReadInBlocks: records at a fixed stride, the last maybe
// shorter), or taken from the text itself otherwise.
// Every pass over whole files reads its records through blocks, so they all read alike.
#pragma once

#include "records/framing/LoadedText.h"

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
        if (!read_)
            return text_->Line(i);
        // Read records are fixed-length: one after the other, the file's last maybe shorter.
        return {buffer_.data() + (i - from_) * stride_, i == lastRecord_ ? lastLength_ : length_};
    }

private:
    const LoadedText* text_ = nullptr;
    std::vector<char> buffer_;
    bool read_ = false;
    std::size_t from_ = 0;
    std::size_t stride_ = 0;     // a record and its break
    std::size_t length_ = 0;     // a record
    std::size_t lastRecord_ = 0; // the file's last record, and its length
    std::size_t lastLength_ = 0;
};

// About how many bytes of records a pass reads into one block: small enough to stay in the
// processor's cache while it is worked on, large enough that a read costs little.
inline constexpr std::size_t RecordBlockBytes = std::size_t{1} << 20;

// The end of the block that starts at record `from`: about `bytes` of records, at least one
// record, at most `end`.
std::size_t RecordBlockEnd(const LoadedText& text, std::size_t from, std::size_t end,
                           std::size_t bytes = RecordBlockBytes);

} // namespace lintavo
