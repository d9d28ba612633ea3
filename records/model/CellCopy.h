// The selected cells as text for the clipboard: tab-separated, one line per row, each cell as
// the grid shows it, whole (plain text exactly as cut, leading zeros and blanks kept; a typed
// element decoded; a value that does not decode as "#INVALID[40 40: all blanks]"); and the same
// as an HTML table, for programs that paste tables.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace lintavo {

class RecordModel;

struct CellRange {
    int top = 0;
    int bottom = -1; // inclusive
    int left = 0;
    int right = -1; // inclusive
    long long Cells() const {
        return bottom < top || right < left
                   ? 0
                   : static_cast<long long>(bottom - top + 1) * (right - left + 1);
    }
};

struct CopiedCells {
    QString text;
    QString html;
};

// Told how far the copy has come (0 to 1); false cancels it (nothing is returned then).
using CopyProgress = std::function<bool(double done)>;

// The cells of the range; with `captions` the columns' captions come first.
std::optional<CopiedCells> CopyCells(const RecordModel& model, const CellRange& range,
                                     bool captions, const CopyProgress& progress = {});

// About how many bytes copying the range takes as text: what the layout cuts per row.
long long CopySizeEstimate(const RecordModel& model, const CellRange& range);

} // namespace lintavo
