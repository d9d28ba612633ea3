// Finding text in the raw view's bytes (the piece table as the view shows it): a line that is
// valid UTF-8 is searched as UTF-8, any other line as Latin-1, with the forms of SearchPatterns.
#pragma once

#include "rawview/PieceTable.h"
#include "records/search/RecordSearch.h"

#include <array>
#include <cstddef>
#include <vector>

namespace lintavo {

struct RawSearchResult {
    bool found = false;
    std::size_t at = 0;     // the match's bytes [at, at + length)
    std::size_t length = 0;
    bool wrapped = false;   // found only after going on from the other end
    bool cancelled = false;
};

// Forward: the first match that starts at `from` or after, else (going on from the start) the
// first one before. Backward: the last match that starts before `from`, else (going on from the
// end) the last one at `from` or after. `progress` is told how far the search has come (0 to 1)
// between steps of a few megabytes; false cancels. With `fold`, every byte of the text is
// searched as fold[byte] (a code page's letters folded to one case; the patterns folded alike)
// and the patterns' bytes are matched exactly.
using ByteFold = std::array<unsigned char, 256>;
RawSearchResult FindInRawText(const PieceTable& text, const std::vector<SearchPattern>& patterns,
                              bool matchCase, std::size_t from, SearchDirection direction,
                              const SearchProgress& progress = {}, const ByteFold* fold = nullptr);

} // namespace lintavo
