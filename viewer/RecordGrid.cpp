/*
 * Sets up the table view that shows the records and keeps its sizes in step with the grid lines.
 * The constructor builds the record model and the caption header, then fixes the header behaviour
 * before the model is attached. Widths go in and out without the grid line: the setters add it to
 * the section size and the getter takes it off again.
 */
#include "RecordGrid.h"

#include "RecordCellDelegate.h"
#include "RecordHeader.h"
#include "RecordModel.h"

#include <QHeaderView>
#include <algorithm>

namespace lintavo {

namespace {
constexpr int MaxColumnWidth = 32000; // keeps the header's total length within its range
}

RecordGrid::RecordGrid(QWidget* parent) : QTableView(parent), records_(new RecordModel(this)) {
    setObjectName(QStringLiteral("strgrd"));
    setItemDelegate(new RecordCellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus); // the grid takes no part in tabbing

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(RowPitch);
    rows->setDefaultSectionSize(RowPitch);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    // Must come before horizontalHeader() is asked for below, or the settings would go to the
    // header being replaced.
    setHorizontalHeader(new RecordHeader(this));
    QHeaderView* columns = horizontalHeader();
    // Lets a column shrink to its grid line alone; a larger minimum would keep a width of 0 from
    // showing as none.
    columns->setMinimumSectionSize(GridLine);
    columns->setDefaultSectionSize(DesignColumnWidth + GridLine);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionsMovable(false);
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    columns->setFixedHeight(RowPitch);

    setModel(records_);
}

int RecordGrid::RowCount() const {
    // The model holds the data rows only; the caption row, drawn by the header, is the one added.
    return records_->rowCount() + 1;
}

int RecordGrid::ColumnCount() const {
    return records_->columnCount();
}

void RecordGrid::SetDefaultColumnWidth(int width) {
    QHeaderView* columns = horizontalHeader();
    // A width of -5 is clamped to 0 and gives a 1-pixel section; 100 gives 101.
    const int section = std::clamp(width, 0, MaxColumnWidth) + GridLine;
    columns->setDefaultSectionSize(section);
    // Overwrites widths given earlier by SetColumnWidth; columns added later take the default.
    for (int c = 0; c < columns->count(); ++c)
        columns->resizeSection(c, section);
}

void RecordGrid::SetColumnWidth(int column, int width) {
    horizontalHeader()->resizeSection(column, std::clamp(width, 0, MaxColumnWidth) + GridLine);
}

int RecordGrid::ColumnWidth(int column) const {
    return columnWidth(column) - GridLine;
}

} // namespace lintavo
