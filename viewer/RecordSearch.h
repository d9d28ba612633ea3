// Finding text in the loaded records. The search works on the loaded bytes, cell by cell: a
// match counts only inside one cell's byte range, never across two fields or two lines.
#pragma once

#include "GridSelection.h"
#include "LoadedText.h"
#include "RecordCutting.h"

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

struct SearchOptions {
    bool matchCase = false;  // off: ASCII letters match in either case
    bool wholeField = false; // the cell, blanks around it removed, is the text itself
    int column = -1;         // the one column searched, or -1 for all
};

// The cells searched: the loaded lines cut by the layout into `columns` columns (at most 27).
struct SearchSpace {
    const LoadedText& text;
    const ElementLayout& layout;
    int columns;
};

enum class SearchDirection { Forward, Backward };

struct SearchResult {
    GridCell cell;        // no cell when nothing matched or the search was cancelled
    bool wrapped = false; // found only after going on from the other end
    bool cancelled = false;
};

// Told how far the search has come (0 to 1); false cancels it.
using SearchProgress = std::function<bool(double done)>;

// The bytes a text is searched as: its UTF-8 bytes, and its Latin-1 bytes where they differ
// (text Latin-1 can hold, with letters outside ASCII).
std::vector<std::string> SearchPatterns(const QString& text);

// Whether one cell's bytes match one of the patterns.
bool CellMatches(std::string_view cell, const std::vector<std::string>& patterns,
                 const SearchOptions& options);

// The first matching cell after `from` (Forward: on in the row, then the rows below; Backward:
// back in the row, then the rows above), going on from the other end of the file when none is
// found there, `from` itself last. With no `from` cell the search starts at the first cell
// (Forward) or the last (Backward). `patterns` are the bytes searched for (see SearchPatterns).
SearchResult FindCell(const SearchSpace& space, const std::vector<std::string>& patterns,
                      const SearchOptions& options, GridCell from, SearchDirection direction,
                      const SearchProgress& progress = {});

// Finds `pattern` in `text` from `from` on: case as given, or with ASCII letters folded.
// Returns the offset of the match, or std::string_view::npos.
std::size_t FindBytes(std::string_view text, std::string_view pattern, bool matchCase,
                      std::size_t from = 0);

} // namespace lintavo
