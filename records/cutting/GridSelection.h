// The grid's current cell and selected rectangle, as plain data: an anchor cell where the
// selection began and the current cell where it ends. Cells are addressed by data row (from 0)
// and column; nothing is kept per row.
#pragma once

#include <Qt>

namespace lintavo {

struct GridCell {
    int row = -1;
    int column = -1;
    bool IsValid() const { return row >= 0 && column >= 0; }
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

class GridSelection {
public:
    // Makes `cell` current; with `extend` the selection reaches from the anchor to it, else it
    // is the cell alone.
    void Select(GridCell cell, bool extend);
    void Clear() { anchor_ = current_ = GridCell{}; }
    // Keeps the cells within a grid of that many rows and columns; cleared when none is left.
    void Clamp(int rows, int columns);

    GridCell Current() const { return current_; }
    GridCell Anchor() const { return anchor_; }
    bool IsEmpty() const { return !current_.IsValid(); }
    bool Contains(int row, int column) const;
    int Top() const;
    int Bottom() const;
    int Left() const;
    int Right() const;

private:
    GridCell anchor_;
    GridCell current_;
};

// Where a navigation key moves the current cell in a grid of `rows` data rows and `columns`
// columns, `pageRows` rows on a screen: arrows by one cell, Page Up and Page Down by a screen,
// Home and End to the row's first and last cell, Ctrl+Home and Ctrl+End to the grid's first and
// last cell. From no cell, every key starts at the first cell. Returns no cell for other keys.
GridCell MoveByKey(GridCell from, int key, Qt::KeyboardModifiers modifiers, int rows, int columns,
                   int pageRows);

} // namespace lintavo
