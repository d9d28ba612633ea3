// Checking text for UTF-8 a chunk at a time, so that a text held in pieces (a piece table) is
// checked without being copied: each chunk is summed up once (what it starts and ends with that
// may belong to a neighbour, and whether what lies between is valid), the summaries are kept,
// and only the few bytes at the seams between chunks are checked anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lintavo {

// What a chunk of bytes holds with regard to UTF-8. Its core is the bytes after `lead` and
// before `trail`.
struct Utf8Summary {
    std::uint8_t lead = 0;  // continuation bytes at its start (counted up to 4)
    std::uint8_t trail = 0; // the bytes of a sequence that its end cuts short
    bool coreValid = true;  // the core is valid UTF-8
};

// The lead and trail of a chunk, without looking at its core (coreValid stays true).
Utf8Summary Utf8Edges(std::string_view bytes);
// The whole summary: the edges and the core checked.
Utf8Summary SummarizeUtf8(std::string_view bytes);

// Whether chunks given in order make valid UTF-8 together, each with its summary.
class Utf8Seams {
public:
    // Adds the next chunk; false once the text is known not to be valid.
    bool Add(std::string_view bytes, const Utf8Summary& summary);
    // Whether all that was added is valid UTF-8 (no sequence left unfinished).
    bool Valid() const { return valid_ && carried_ == 0; }

private:
    char carry_[4] = {};
    std::size_t carried_ = 0; // the start of a sequence that the chunks so far leave unfinished
    bool valid_ = true;
};

} // namespace lintavo
