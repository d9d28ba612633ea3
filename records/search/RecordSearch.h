// Finding text in the loaded records. The search works on the loaded bytes, cell by cell: a
// match counts only inside one cell's byte range, never across two fields or two lines.
#pragma once

#include "records/cutting/GridSelection.h"
#include "records/cutting/KindElements.h"
#include "records/cutting/RecordCutting.h"
#include "records/framing/LoadedText.h"

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

namespace lintavo {

struct SearchOptions {
    bool matchCase = false;  // off: ASCII letters match in either case
    bool wholeField = false; // the cell, blanks around it removed, is the text itself
    int column = -1;         // the one column searched, or -1 for all
    // Rows of at least this many bytes are searched in two halves on two threads.
    std::size_t splitBytes = std::size_t{16} << 20;
};

// The cells searched: the loaded lines cut by the layout into its cut columns.
struct SearchSpace {
    const LoadedText& text;
    const Layout& layout;
    // When given, a record's cells are those of its kind's elements only (KindElements.h): the
    // others are never found.
    const KindElements* kinds = nullptr;
};

enum class SearchDirection { Forward, Backward };

struct SearchResult {
    GridCell cell;        // no cell when nothing matched or the search was cancelled
    bool wrapped = false; // found only after going on from the other end
    bool cancelled = false;
};

// Told how far the search has come (0 to 1); false cancels it.
using SearchProgress = std::function<bool(double done)>;

// One form of the searched text as bytes, and the cells it may be found in. The grid shows a
// cell as UTF-8 when its bytes are valid UTF-8, otherwise one character per byte (Latin-1): a
// form counts only in the cells shown the way it was encoded, so that the copyright sign's
// Latin-1 byte A9 is not found inside the UTF-8 bytes C3 A9 of an e with acute.
struct SearchPattern {
    enum class Cells {
        Any,     // ASCII only: the same bytes either way
        Utf8,    // only in cells that are valid UTF-8
        NotUtf8, // only in cells that are not valid UTF-8
    };
    std::string bytes;
    Cells cells = Cells::Any;
};

// The forms a text is searched as: its UTF-8 bytes, and its Latin-1 bytes where they differ
// (text Latin-1 can hold, with letters outside ASCII).
std::vector<SearchPattern> SearchPatterns(const QString& text);

// Whether one cell's bytes match one of the patterns. The cell's bytes are checked for UTF-8
// only where a pattern that depends on it is found.
bool CellMatches(std::string_view cell, const std::vector<SearchPattern>& patterns,
                 const SearchOptions& options);

// The first matching cell after `from` (Forward: on in the row, then the rows below; Backward:
// back in the row, then the rows above), going on from the other end of the file when none is
// found there, `from` itself last. With no `from` cell the search starts at the first cell
// (Forward) or the last (Backward). `patterns` are the bytes searched for (see SearchPatterns).
// With `rows` (the records of one kind, ascending) the rows searched are those records: row i
// of `from` and of the result is record rows[i]; the file's text is searched as for every
// record, only those records answering (one by one where cells are shown decoded).
SearchResult FindCell(const SearchSpace& space, const std::vector<SearchPattern>& patterns,
                      const SearchOptions& options, GridCell from, SearchDirection direction,
                      const SearchProgress& progress = {},
                      const std::vector<std::uint32_t>* rows = nullptr);

// Finds `pattern` in `text` from `from` on: case as given, or with ASCII letters folded.
// Returns the offset of the match, or std::string_view::npos.
std::size_t FindBytes(std::string_view text, std::string_view pattern, bool matchCase,
                      std::size_t from = 0);

} // namespace lintavo
