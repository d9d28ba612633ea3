// A check window of the grid steps aside when the grid's current cell (a value the window or
// Next and Previous Invalid Value went to) comes to lie under it.
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace lintavo {

class RecordGrid;

// From now on, whenever the current cell of `grid` changes, the window `shown` gives (none
// while it is not made) is moved off it, placed beside `owner` where there is room. Queued:
// the grid has scrolled to the cell by then. Ends with `context`.
void KeepClearOfCurrentCell(QObject* context, RecordGrid* grid, const QWidget* owner,
                            std::function<QWidget*()> shown);

} // namespace lintavo
