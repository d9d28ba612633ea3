/*
 * Draws and drives a read-only table of records straight from the record model, with no widget or
 * object per cell. Positions come from the fixed row pitch, the list of column sections and the
 * two scroll bars, the vertical one counting rows and the horizontal one pixels, so painting, hit
 * testing and cell rectangles must agree on the same arithmetic. Mouse and key selection ends in
 * SelectCell, which updates the selection, scrolls, repaints and then tells accessibility clients
 * and listeners. When rows or columns come or go, ShapeChanged first brings the sections and the
 * selection back in line with the model.
 */
#include "grid/RecordGrid.h"

#include "grid/RecordCellPainter.h"
#include "grid/RecordGridAccessible.h"
#include "platform/Trace.h"
#include "records/model/CellDescription.h"
#include "records/model/RecordModel.h"
#include "resources/Messages.h"
#include "ui/PlainTip.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

namespace lintavo {

namespace {
// Keeps the sum of all columns' widths within the scroll bar's range.
constexpr int MaxColumnWidth = 32000;
// The caption row and the grid line under it, 25 pixels, so the first data row starts at y = 25.
constexpr int HeaderHeight = RecordGrid::RowPitch;
} // namespace

RecordGrid::RecordGrid(QWidget* parent)
    : QAbstractScrollArea(parent), records_(new RecordModel(this)) {
    setObjectName(QStringLiteral("strgrd"));
    InstallRecordGridAccessibility();
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus); // the grid takes no part in tabbing
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1); // one row
    horizontalScrollBar()->setSingleStep(20);
    // UpdateScrollBars, called at the end, sums these entries, so they have to be filled before
    // it.
    sections_.assign(static_cast<std::size_t>(records_->columnCount()), defaultSection_);

    // A change in the number of rows or columns has to refit the sections, selection and scroll
    // ranges; changed cell or header texts need only a repaint.
    auto shape = [this] { ShapeChanged(); };
    auto repaint = [this] { viewport()->update(); };
    connect(records_, &QAbstractItemModel::rowsInserted, this, shape);
    connect(records_, &QAbstractItemModel::rowsRemoved, this, shape);
    connect(records_, &QAbstractItemModel::columnsInserted, this, shape);
    connect(records_, &QAbstractItemModel::columnsRemoved, this, shape);
    connect(records_, &QAbstractItemModel::modelReset, this, shape);
    connect(records_, &QAbstractItemModel::dataChanged, this, repaint);
    connect(records_, &QAbstractItemModel::headerDataChanged, this, repaint);
    UpdateScrollBars();
}

int RecordGrid::DataRowCount() const {
    return records_->rowCount();
}

// Counts the caption row too, so code that means records uses DataRowCount or subtracts 1.
int RecordGrid::RowCount() const {
    return DataRowCount() + 1;
}

int RecordGrid::ColumnCount() const {
    return records_->columnCount();
}

// Overwrites the widths set one by one with SetColumnWidth, and is kept for columns that
// ShapeChanged adds later. A width of -5 is clamped to 0 and stored as 1, the grid line alone.
void RecordGrid::SetDefaultColumnWidth(int width) {
    defaultSection_ = std::clamp(width, 0, MaxColumnWidth) + GridLine;
    std::fill(sections_.begin(), sections_.end(), defaultSection_);
    UpdateScrollBars();
    viewport()->update();
}

// A column that does not exist is ignored. The stored section is the clamped width plus the grid
// line: 80 becomes 81.
void RecordGrid::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= static_cast<int>(sections_.size()))
        return;
    sections_[static_cast<std::size_t>(column)] = std::clamp(width, 0, MaxColumnWidth) + GridLine;
    UpdateScrollBars();
    viewport()->update();
}

int RecordGrid::ColumnWidth(int column) const {
    if (column < 0 || column >= static_cast<int>(sections_.size()))
        return 0;
    return sections_[static_cast<std::size_t>(column)] - GridLine;
}

// Adds up the sections before the column, so with two default columns of 101 pixels, column 1
// starts at 101. A column past the last gives the full width, which is how ContentWidth uses it.
long long RecordGrid::ColumnLeft(int column) const {
    long long left = 0;
    for (int c = 0; c < column && c < static_cast<int>(sections_.size()); ++c)
        left += sections_[static_cast<std::size_t>(c)];
    return left;
}

long long RecordGrid::ContentWidth() const {
    return ColumnLeft(static_cast<int>(sections_.size()));
}

int RecordGrid::TopRow() const {
    return verticalScrollBar()->value();
}

// Integer division leaves out a row that is cut off: a viewport 340 pixels high gives (340 - 25) /
// 25 = 12. The result is 0 when not even one row fits, so callers that page by it raise it to 1.
int RecordGrid::RowsPerPage() const {
    return std::max(0, (viewport()->height() - HeaderHeight) / RowPitch);
}

QRect RecordGrid::CellRect(int row, int column) const {
    if (row < TopRow() || row >= DataRowCount() || column < 0 || column >= ColumnCount())
        return {};
    // Computed in 64 bits, because a far row times the pitch does not fit an int; the cast below
    // comes after the check against the viewport's height. With row 1 on top, row 3 starts at 25 +
    // 2 * 25 = 75.
    const long long top = HeaderHeight + static_cast<long long>(row - TopRow()) * RowPitch;
    const long long left = ColumnLeft(column) - horizontalScrollBar()->value();
    if (top >= viewport()->height() || left >= viewport()->width())
        return {};
    return QRect(static_cast<int>(left), static_cast<int>(top), ColumnWidth(column), RowHeight);
}

QRect RecordGrid::CaptionRect(int column) const {
    if (column < 0 || column >= ColumnCount())
        return {};
    const long long left = ColumnLeft(column) - horizontalScrollBar()->value();
    if (left >= viewport()->width())
        return {};
    return QRect(static_cast<int>(left), 0, ColumnWidth(column), RowHeight);
}

// The inverse of CellRect, except that a grid line counts as part of the cell before it, since
// whole pitches and sections are used.
GridCell RecordGrid::CellAt(const QPoint& point) const {
    if (point.y() < HeaderHeight || point.x() < 0)
        return {};
    // With row 10 on top, y = 80 gives 10 + 55 / 25 = row 12.
    const long long row = TopRow() + static_cast<long long>(point.y() - HeaderHeight) / RowPitch;
    if (row >= DataRowCount())
        return {};
    const int column = ColumnAtX(point.x());
    return column >= 0 ? GridCell{static_cast<int>(row), column} : GridCell{};
}

// Takes the sections off the content position until it turns negative. With default columns and no
// scrolling, x = 150 leaves 49 after column 0 and falls below 0 in column 1. A position left of
// the content gives column 0 at once, which a drag past the left edge relies on.
int RecordGrid::ColumnAtX(int x) const {
    long long left = x + static_cast<long long>(horizontalScrollBar()->value());
    for (int c = 0; c < static_cast<int>(sections_.size()); ++c) {
        left -= sections_[static_cast<std::size_t>(c)];
        if (left < 0)
            return c;
    }
    return -1;
}

// The common end of clicks, drags and navigation keys. A cell outside the model is ignored, so
// callers may pass one on unchecked.
void RecordGrid::SelectCell(GridCell cell, bool extend) {
    if (!cell.IsValid() || cell.row >= DataRowCount() || cell.column >= ColumnCount())
        return;
    // Taken by value before Select, to tell afterwards whether anything changed.
    const GridCell before = selection_.Current();
    const GridCell anchorBefore = selection_.Anchor();
    selection_.Select(cell, extend);
    ScrollToCell(cell);
    viewport()->update();
    // Mouse moves within one cell come here again and again; comparing both ends of the selection
    // keeps them from raising a signal each time. The view has already scrolled by now, so
    // listeners see the cell at its new place.
    if (before != selection_.Current() || anchorBefore != selection_.Anchor()) {
        NotifyRecordGridFocus(this);
        emit SelectionChanged();
    }
}

// Anchors at the first cell and extends to the last. It does not go through SelectCell, because
// that would scroll to the last row.
void RecordGrid::SelectAll() {
    if (DataRowCount() == 0 || ColumnCount() == 0)
        return;
    selection_.Select({0, 0}, false);
    selection_.Select({DataRowCount() - 1, ColumnCount() - 1}, true);
    viewport()->update();
    emit SelectionChanged();
}

void RecordGrid::ScrollToCell(GridCell cell) {
    if (!cell.IsValid())
        return;
    QScrollBar* rows = verticalScrollBar();
    // At least 1, so that a viewport too low for a whole row still puts the wanted row on top.
    const int page = std::max(RowsPerPage(), 1);
    // Scrolls no further than needed: a row above becomes the top one, a row below the last whole
    // one. With 12 rows per page, row 30 gives a top row of 30 - 12 + 1 = 19.
    if (cell.row < rows->value())
        rows->setValue(cell.row);
    else if (static_cast<long long>(cell.row) >= static_cast<long long>(rows->value()) + page)
        rows->setValue(cell.row - page + 1);
    QScrollBar* columns = horizontalScrollBar();
    const long long left = ColumnLeft(cell.column);
    const long long right = left + ColumnWidth(cell.column);
    // A column too far right is brought in by its right edge: one from 250 to 350 in a viewport of
    // 300 scrolls to 50. If it is wider than the viewport, the minimum with its left edge wins, so
    // its start shows.
    if (left < columns->value())
        columns->setValue(static_cast<int>(left));
    else if (right > columns->value() + viewport()->width())
        columns->setValue(static_cast<int>(std::min<long long>(right - viewport()->width(), left)));
}

// Runs after the model has changed its rows or columns. The sections come first, because the
// scroll ranges are computed from them.
void RecordGrid::ShapeChanged() {
    // Works by position: the remaining columns keep the widths at their index, and added entries
    // at the end get the default.
    sections_.resize(static_cast<std::size_t>(ColumnCount()), defaultSection_);
    const GridSelection before = selection_;
    selection_.Clamp(DataRowCount(), ColumnCount());
    UpdateScrollBars();
    viewport()->update();
    if (before.Current() != selection_.Current() || before.Anchor() != selection_.Anchor())
        emit SelectionChanged();
}

void RecordGrid::UpdateScrollBars() {
    QScrollBar* rows = verticalScrollBar();
    const int page = std::max(RowsPerPage(), 1);
    rows->setPageStep(page);
    // The last value puts the last whole page on screen: 100 rows at 12 per page give 88, showing
    // rows 88 to 99. When everything fits, the range is 0 to 0.
    rows->setRange(0, std::max(0, DataRowCount() - RowsPerPage()));
    QScrollBar* columns = horizontalScrollBar();
    const long long width = viewport()->width();
    columns->setPageStep(static_cast<int>(std::max<long long>(width, 1)));
    columns->setRange(0,
                      static_cast<int>(std::clamp<long long>(ContentWidth() - width, 0, INT_MAX)));
}

void RecordGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// The vertical bar moves in rows, so the deltas are not pixel distances to shift the picture by;
// the whole viewport is painted anew.
void RecordGrid::scrollContentsBy(int, int) {
    viewport()->update();
}

void RecordGrid::paintEvent(QPaintEvent*) {
    if (Tracing())
        TraceEvent("grid painted");
    QPainter painter(viewport());
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int columns = ColumnCount();
    const int top = TopRow();
    // One more than the whole rows, for the row cut off at the bottom edge, but no more than the
    // records left from the top row.
    const int rowsShown = static_cast<int>(std::min<long long>(
        DataRowCount() - static_cast<long long>(top), (height - HeaderHeight) / RowPitch + 1));

    // The columns on screen, and where each begins.
    struct Column {
        // The column's index in the model, which differs from its place in this list once columns
        // are scrolled off to the left.
        int index;
        // In viewport pixels; negative for a column partly scrolled off.
        int left;
        int width;
    };
    std::vector<Column> shown;
    long long left = -static_cast<long long>(horizontalScrollBar()->value());
    for (int c = 0; c < columns && left < width; ++c) {
        const int section = sections_[static_cast<std::size_t>(c)];
        // The section includes the grid line, so a column with only its line left on screen still
        // counts.
        if (left + section > 0)
            shown.push_back({c, static_cast<int>(left), section - GridLine});
        left += section;
    }
    // Everything below uses the first and last shown column, so it needs at least one.
    if (shown.empty())
        return;

    for (const Column& column : shown)
        RecordCellPainter::PaintCaptionCell(painter, QRect(column.left, 0, column.width, RowHeight),
                                            records_->Caption(column.index), this);
    // The caption row goes on past the last column as an empty header.
    const int right = shown.back().left + shown.back().width;
    // right is the x of the last column's grid line; the empty header starts one pixel after it.
    if (right + GridLine < width) {
        QStyleOptionHeader empty;
        empty.initFrom(this);
        empty.state |= QStyle::State_Horizontal;
        empty.orientation = Qt::Horizontal;
        empty.rect = QRect(right + GridLine, 0, width - right - GridLine, HeaderHeight);
        style()->drawControl(QStyle::CE_HeaderEmptyArea, &empty, &painter, this);
    }
    const bool focus = hasFocus();
    const GridCell current = selection_.Current();
    for (int i = 0; i < rowsShown; ++i) {
        const int row = top + i;
        const int y = HeaderHeight + i * RowPitch;
        for (const Column& column : shown) {
            // The focus mark needs both the grid's focus and the current cell; the selection is
            // painted with or without focus.
            const bool focused = focus && current.row == row && current.column == column.index;
            CellLook look;
            const QString text = records_->DisplayText(row, column.index, &look);
            RecordCellPainter::PaintDataCell(painter,
                                             QRect(column.left, y, column.width, RowHeight), text,
                                             row, selection_.Contains(row, column.index), focused,
                                             this, look);
        }
    }

    // Grid lines after every cell, as far as the cells reach.
    QStyleOptionViewItem cellOption;
    cellOption.initFrom(this);
    // The style hint comes back as an int that holds an RGBA value.
    const auto gridColour =
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &cellOption, this));
    painter.setPen(QColor::fromRgba(gridColour));
    // The last grid line's y. With two rows it is 25 + 50 - 1 = 74; with none it is 24, the line
    // under the captions.
    const int bottom = HeaderHeight + std::max(rowsShown, 0) * RowPitch - 1;
    for (const Column& column : shown)
        painter.drawLine(column.left + column.width, 0, column.left + column.width, bottom);
    // Starts at -1 for the line under the caption row: 25 - 25 + 24 = 24. Row 0 has its line at
    // 49.
    for (int i = -1; i < rowsShown; ++i) {
        const int y = HeaderHeight + i * RowPitch + RowHeight;
        painter.drawLine(std::max(shown.front().left, 0), y, right, y);
    }
}

void RecordGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const GridCell cell = CellAt(event->position().toPoint());
    if (!cell.IsValid())
        return; // the captions and the empty area select nothing
    // Set only for a press on a cell, so a drag that starts on a caption does not select.
    dragging_ = true;
    SelectCell(cell, event->modifiers().testFlag(Qt::ShiftModifier));
}

void RecordGrid::mouseMoveEvent(QMouseEvent* event) {
    // The button state is checked as well, so a release that never arrived here does not leave the
    // drag running. Without rows the clamp below would have an upper bound of -1.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton) || DataRowCount() == 0)
        return;
    // The cell under the mouse, or the nearest one; past the top or the bottom edge the
    // selection reaches one row beyond the screen, which scrolls it on.
    const QPoint point = event->position().toPoint();
    // Rows on screen come from the same arithmetic as in CellAt; the two cases below replace it
    // outside the cells. With row 10 on top and 12 rows per page, a point below the bottom gives
    // row 22, and ScrollToCell then moves the top to 11.
    long long row = TopRow() + static_cast<long long>(point.y() - HeaderHeight) / RowPitch;
    if (point.y() < HeaderHeight)
        row = TopRow() - 1LL;
    else if (point.y() >= viewport()->height())
        row = TopRow() + static_cast<long long>(RowsPerPage());
    // Past the last column: the last one.
    int column = ColumnAtX(point.x());
    if (column < 0)
        column = ColumnCount() - 1;
    SelectCell({static_cast<int>(std::clamp<long long>(row, 0, DataRowCount() - 1)), column}, true);
}

void RecordGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void RecordGrid::keyPressEvent(QKeyEvent* event) {
    // Shift must be the only modifier; F10 with other combinations goes on to the code below.
    const bool shiftF10 =
        event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (event->key() == Qt::Key_Menu || shiftF10) {
        event->accept();
        PopUpContextMenuAtCurrentCell();
        return;
    }
    const GridCell to = MoveByKey(selection_.Current(), event->key(), event->modifiers(),
                                  DataRowCount(), ColumnCount(), RowsPerPage());
    // A key that yields no cell is left to the base class.
    if (!to.IsValid()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    SelectCell(to, event->modifiers().testFlag(Qt::ShiftModifier));
    event->accept();
}

void RecordGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // Picks up a tip that ShowCellTip put off. If the window is still inactive, the request stays
    // pending.
    if (tipWhenActive_ && window()->isActiveWindow()) {
        tipWhenActive_ = false;
        // After the focus change is handled: a tooltip goes away on it.
        QTimer::singleShot(0, this, &RecordGrid::ShowCellTip);
    }
}

void RecordGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// Sees the viewport's events before the base class. Order matters for context menus: a caption's
// menu is tried first and ends the event, so CellMenuAboutToShow is not emitted for it.
bool RecordGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // What the cell under the mouse holds, byte by byte.
        const auto* help = static_cast<QHelpEvent*>(event);
        const GridCell cell = CellAt(help->pos());
        const QString description = cell.IsValid() ? CellTip(cell) : QString();
        if (description.isEmpty())
            QToolTip::hideText();
        else
            ShowPlainTip(help->globalPos(), description, viewport(),
                               CellRect(cell.row, cell.column));
        // Handled in either case, so the base class does not put up a tooltip of its own.
        return true;
    }
    // A right click on a caption opens the caption's own menu, where there is one.
    if (event->type() == QEvent::ContextMenu &&
        isSignalConnected(QMetaMethod::fromSignal(&RecordGrid::CaptionMenuRequested))) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        const int column = menu->pos().y() < HeaderHeight ? ColumnAtX(menu->pos().x()) : -1;
        if (menu->reason() != QContextMenuEvent::Keyboard && column >= 0) {
            event->accept();
            emit CaptionMenuRequested(column, menu->globalPos());
            return true;
        }
    }
    if (event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        const GridCell cell = menu->reason() == QContextMenuEvent::Keyboard
                                  ? selection_.Current()
                                  : CellAt(menu->pos());
        // Emitted before the base class gets the event and may open the menu, so listeners can
        // still adapt its entries.
        emit CellMenuAboutToShow(cell.IsValid() ? cell.row : -1);
    }
    // A change of the window's active state changes the selection's colours.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        viewport()->update();
    return QAbstractScrollArea::viewportEvent(event);
}

bool RecordGrid::event(QEvent* event) {
    // A context menu asked for from the keyboard opens at the current cell, not wherever the
    // platform puts it (the middle of the grid or the mouse pointer).
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        event->accept();
        PopUpContextMenuAtCurrentCell();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

// A current cell in a column of no width also gives an empty rectangle.
QRect RecordGrid::CurrentCellOnScreen() const {
    const GridCell cell = selection_.Current();
    const QRect rect = cell.IsValid() ? CellRect(cell.row, cell.column) : QRect();
    return rect.isEmpty() ? QRect() : QRect(viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

// With no description there is no tip at all, rather than the closing line alone.
QString RecordGrid::CellTip(GridCell cell) const {
    const QString description = DescribeCell(*records_, cell.row, cell.column);
    if (description.isEmpty())
        return {};
    return description + QLatin1Char('\n') + QString::fromLatin1(msg::CellTipMore);
}

// Works in either of two ways: at once, or by setting tipWhenActive_, on which focusInEvent calls
// it again.
void RecordGrid::ShowCellTip() {
    const GridCell cell = selection_.Current();
    if (!cell.IsValid())
        return;
    if (!window()->isActiveWindow() || !hasFocus()) {
        tipWhenActive_ = true;
        return;
    }
    tipWhenActive_ = false;
    // Scrolling has to come before CellRect, which is empty for a row off screen.
    ScrollToCell(cell);
    const QRect rect = CellRect(cell.row, cell.column);
    const QString tip = CellTip(cell);
    if (tip.isEmpty() || rect.isEmpty())
        return;
    // Below the cell's left end, so that the cell itself stays in view.
    ShowPlainTip(viewport()->mapToGlobal(rect.bottomLeft()), tip, viewport(), rect);
}

// Not const, because it may scroll the current cell into view first. A cell in a column of no
// width has no rectangle, so the point under the captions is used then.
QPoint RecordGrid::ContextMenuPoint() {
    const GridCell cell = selection_.Current();
    if (cell.IsValid()) {
        ScrollToCell(cell);
        const QRect rect = CellRect(cell.row, cell.column);
        // bottomLeft is the cell's last pixel row, so one more pixel puts the menu on the grid
        // line: for the top row, 48 + 1 = 49.
        if (!rect.isEmpty())
            return viewport()->mapToGlobal(rect.bottomLeft() + QPoint(0, GridLine));
    }
    return viewport()->mapToGlobal(QPoint(0, HeaderHeight));
}

// Opens only a menu made of the widget's own actions; with another policy or no actions nothing
// happens and no signal is emitted.
void RecordGrid::PopUpContextMenuAtCurrentCell() {
    if (contextMenuPolicy() != Qt::ActionsContextMenu || actions().isEmpty())
        return;
    const GridCell cell = selection_.Current();
    // Comes before actions() is read for the menu, so entries that a listener adds or removes take
    // effect.
    emit CellMenuAboutToShow(cell.IsValid() ? cell.row : -1);
    QMenu::exec(actions(), ContextMenuPoint(), nullptr, this);
}

} // namespace lintavo
