// Finding text in cells the grid shows decoded: text in an EBCDIC code page, national text, hex
// and numbers. Such a cell matches when the text it shows matches: its value as UTF-8 (a number
// in its canonical form, "-1234.50"), or, for a value that does not decode, the mark it shows
// ("✗ 40 40 40"), so that searching for "✗" finds the next such value.
#pragma once

#include "records/search/RecordSearch.h"
#include "records/values/ElementDecoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

// Whether the element at `column` is shown decoded rather than by the plain rule.
bool IsShownDecoded(const Layout& layout, int column);
// Whether any element the search looks in (all cut ones, or `options.column`) is shown decoded:
// then the rows are searched record by record rather than by one scan of the loaded bytes.
bool SearchesDecodedCells(const Layout& layout, const SearchOptions& options);

// Matches the shown text of decoded cells against the searched text. Keeps its decoding
// storage between calls: one a thread.
class ShownTextMatcher {
public:
    // The text is the UTF-8 form among `patterns` (see SearchPatterns).
    ShownTextMatcher(const std::vector<SearchPattern>& patterns, const SearchOptions& options);

    // `cell` as cut from its record, where its element is `width` bytes long.
    bool Matches(std::string_view cell, int width, const ElementType& type, int layoutCodePage);

private:
    bool TextMatches(std::string_view shown) const;

    std::string_view text_;
    bool matchCase_;
    bool wholeField_;
    DecodedValue scratch_;
};

} // namespace lintavo
