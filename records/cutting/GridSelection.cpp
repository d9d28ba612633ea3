/*
 * Keeps a selected rectangle as two opposite corners and works out where a key moves a cell. The
 * corners may lie either way round, so the edges are worked out on demand by minimum and maximum.
 * MoveByKey changes no selection: its result has to be handed to Select to take effect.
 */
#include "records/cutting/GridSelection.h"

#include <algorithm>

namespace lintavo {

void GridSelection::Select(GridCell cell, bool extend) {
    // Extending keeps the anchor, so repeated calls grow or shrink the rectangle around the same
    // corner; without an anchor yet, the cell becomes it.
    if (!extend || !anchor_.IsValid())
        anchor_ = cell;
    current_ = cell;
}

void GridSelection::Clamp(int rows, int columns) {
    if (rows <= 0 || columns <= 0) {
        Clear();
        return;
    }
    auto clamp = [&](GridCell& cell) {
        // An unset cell stays unset; only the upper bounds need a test after this, as a valid cell
        // has no negative part.
        if (!cell.IsValid())
            return;
        cell.row = std::min(cell.row, rows - 1);
        cell.column = std::min(cell.column, columns - 1);
    };
    clamp(anchor_);
    clamp(current_);
}

bool GridSelection::Contains(int row, int column) const {
    // With both corners unset the edges are all -1, so without the empty test the cell (-1, -1)
    // would count as selected.
    return !IsEmpty() && row >= Top() && row <= Bottom() && column >= Left() && column <= Right();
}

int GridSelection::Top() const {
    return std::min(anchor_.row, current_.row);
}

int GridSelection::Bottom() const {
    return std::max(anchor_.row, current_.row);
}

int GridSelection::Left() const {
    return std::min(anchor_.column, current_.column);
}

int GridSelection::Right() const {
    return std::max(anchor_.column, current_.column);
}

GridCell MoveByKey(GridCell from, int key, Qt::KeyboardModifiers modifiers, int rows, int columns,
                   int pageRows) {
    if (rows <= 0 || columns <= 0)
        return {};
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    GridCell to = from.IsValid() ? from : GridCell{0, 0};
    const bool started = from.IsValid();
    // Row arithmetic in 64 bits: a page below the last of 2^31 - 2 rows must not wrap.
    auto rowBy = [&](long long steps) {
        // From row 95 of 100, a page of 20 gives 115, cut to 99.
        return static_cast<int>(std::clamp<long long>(to.row + steps, 0, rows - 1));
    };
    switch (key) {
    case Qt::Key_Up:
        to.row = started ? rowBy(-1) : 0;
        break;
    case Qt::Key_Down:
        to.row = started ? rowBy(1) : 0;
        break;
    case Qt::Key_Left:
        to.column = started ? std::max(to.column - 1, 0) : 0;
        break;
    case Qt::Key_Right:
        to.column = started ? std::min(to.column + 1, columns - 1) : 0;
        break;
    case Qt::Key_PageUp:
        // At least one row, so the key still moves when pageRows is 0.
        to.row = rowBy(-std::max(pageRows, 1));
        break;
    case Qt::Key_PageDown:
        to.row = started ? rowBy(std::max(pageRows, 1)) : 0;
        break;
    case Qt::Key_Home:
        to.column = 0;
        if (control)
            to.row = 0;
        break;
    case Qt::Key_End:
        to.column = columns - 1;
        if (control)
            to.row = rows - 1;
        break;
    default:
        return {};
    }
    return to;
}

} // namespace lintavo
