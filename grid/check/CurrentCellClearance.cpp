/*
 * Connects the grid's selection signal to a queued step that asks for the window anew each time,
 * so one made after the connection is found and null does nothing.
 */
#include "grid/check/CurrentCellClearance.h"

#include "grid/RecordGrid.h"
#include "ui/WindowPlacement.h"

#include <QWidget>

namespace lintavo {

void KeepClearOfCurrentCell(QObject* context, RecordGrid* grid, const QWidget* owner,
                            std::function<QWidget*()> shown) {
    QObject::connect(
        grid, &RecordGrid::SelectionChanged, context,
        [grid, owner, shown = std::move(shown)] {
            if (QWidget* window = shown())
                KeepClearOf(window, owner, grid->CurrentCellOnScreen());
        },
        Qt::QueuedConnection);
}

} // namespace lintavo
