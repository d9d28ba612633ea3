/*
 * Matches searched text against what a cell shows rather than its stored bytes, for columns that
 * are not plain text. The two predicates decide whether a search must go record by record; the
 * matcher then decodes each such cell and compares the result. Decoding reuses one scratch buffer
 * that every call overwrites, so threads must not share a matcher.
 */
#include "records/search/ShownCellSearch.h"

#include "platform/Text.h"
#include "records/values/CellText.h"

#include <algorithm>

namespace lintavo {

bool IsShownDecoded(const Layout& layout, int column) {
    return !IsPlainText(layout.types[static_cast<std::size_t>(column)], layout.codePage);
}

// With one column chosen, only its type counts, so searching a plain column keeps the byte scan
// even beside decoded ones.
bool SearchesDecodedCells(const Layout& layout, const SearchOptions& options) {
    const int columns = layout.CutColumns();
    if (options.column >= 0)
        return options.column < columns && IsShownDecoded(layout, options.column);
    for (int c = 0; c < columns; ++c)
        if (IsShownDecoded(layout, c))
            return true;
    return false;
}

ShownTextMatcher::ShownTextMatcher(const std::vector<SearchPattern>& patterns,
                                   const SearchOptions& options)
    : matchCase_(options.matchCase), wholeField_(options.wholeField) {
    // Keeps one form only: for é the bytes C3 A9, not the Latin-1 E9.
    const auto utf8 = std::find_if(patterns.begin(), patterns.end(), [](const SearchPattern& p) {
        return p.cells != SearchPattern::Cells::NotUtf8;
    });
    if (utf8 != patterns.end())
        text_ = utf8->bytes;
}

bool ShownTextMatcher::TextMatches(std::string_view shown) const {
    if (wholeField_) {
        const std::string_view trimmed = TrimBytes(shown);
        // With equal sizes, a match can only start at 0. Empty text matches a blank cell here, but
        // nothing in a substring search.
        return trimmed.size() == text_.size() &&
               (text_.empty() || FindBytes(trimmed, text_, matchCase_) == 0);
    }
    return !text_.empty() && FindBytes(shown, text_, matchCase_) != std::string_view::npos;
}

bool ShownTextMatcher::Matches(std::string_view cell, int width, const ElementType& type,
                               int layoutCodePage) {
    // An element wholly past the record's end shows nothing.
    if (DecodeCutElement(cell, width, type, layoutCodePage, scratch_) == ElementHeld::None)
        return TextMatches({});
    if (scratch_.status != ValueStatus::Invalid)
        return TextMatches(scratch_.text);
    // Rare: the mark is made only for values that do not decode.
    const QByteArray mark = InvalidMarkText(cell).toUtf8();
    return TextMatches(ToView(mark));
}

} // namespace lintavo
