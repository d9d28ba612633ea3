// The record grid: the captions in a fixed top row, then one row per record, 24 pixels high,
// cream cells, every second record banded. A 1-pixel grid line follows every row and column,
// outside its height and width. Cells can be selected (a click, a dragged rectangle, Shift with
// a click or the navigation keys) but not edited; rows and columns can be neither resized nor
// moved by the user.
//
// The grid keeps no state per row: it asks the record model for the cells of the rows on
// screen, and its vertical scroll bar counts rows, not pixels, so it scrolls through every row
// a file can have (2^31 - 2). Row and column positions come from arithmetic.
#pragma once

#include "records/cutting/GridSelection.h"

#include <QAbstractScrollArea>
#include <vector>

namespace lintavo {

class RecordModel;

class RecordGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int RowHeight = 24;
    static constexpr int GridLine = 1;
    static constexpr int RowPitch = RowHeight + GridLine;
    static constexpr int DesignColumnWidth = 100;
    // The most data rows the grid shows: as many as a loaded file can have.
    static constexpr int MaxDataRows = 2147483646; // 2^31 - 2

    explicit RecordGrid(QWidget* parent = nullptr);

    RecordModel* Records() const { return records_; }

    // The grid's row count: the caption row and the data rows.
    int RowCount() const;
    int ColumnCount() const;

    void SetDefaultColumnWidth(int width);
    // Sets a column's width in pixels, the grid line after it not counted; widths of 0 or less
    // give a column of no width (its grid line alone).
    void SetColumnWidth(int column, int width);
    // A column's width in pixels, the grid line after it not counted.
    int ColumnWidth(int column) const;

    // The first data row on screen (from 0).
    int TopRow() const;
    // How many data rows fit on the screen whole.
    int RowsPerPage() const;
    // The rectangle of a data cell (row from 0) and of a caption, in the viewport, without the
    // grid lines; empty when it is not on screen.
    QRect CellRect(int row, int column) const;
    QRect CaptionRect(int column) const;
    // The current cell's rectangle on the screen (global coordinates); empty when there is no
    // current cell or it is scrolled out of view.
    QRect CurrentCellOnScreen() const;
    // The data cell at a point of the viewport; no cell over the captions or past the cells.
    GridCell CellAt(const QPoint& point) const;

    const GridSelection& Selection() const { return selection_; }
    // Makes the cell current (extending the selection from its anchor with `extend`) and
    // scrolls it into view.
    void SelectCell(GridCell cell, bool extend = false);
    // Selects every data cell; the view stays where it is.
    void SelectAll();
    // Scrolls so that the cell is on screen whole, as far as the screen holds it.
    void ScrollToCell(GridCell cell);

    // The tooltip of a data cell: what DescribeCell tells, then where more is to be had.
    QString CellTip(GridCell cell) const;
    // Shows the current cell's tooltip at the cell, for the keyboard. While the window is not
    // active (a message box has just closed) it waits till the window is active again: the
    // activation would hide it at once.
    void ShowCellTip();
    // The context menu at the current cell (at the first row of cells when there is none), as
    // the Menu key and Shift+F10 open it.
    void PopUpContextMenuAtCurrentCell();
    // Where that menu opens, in global coordinates.
    QPoint ContextMenuPoint();

signals:
    // The current cell or the selected rectangle changed.
    void SelectionChanged();
    // A right click on a column's caption (column from 0; the point on the screen). While
    // something is connected, that takes the place of the grid's context menu there.
    void CaptionMenuRequested(int column, const QPoint& globalPos);
    // The grid's own context menu is about to open over data row `row` (the row right-clicked,
    // or the current cell's for the keyboard; -1 for none): its entries may fit that row.
    void CellMenuAboutToShow(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The column at x in the viewport (scrolling counted); -1 past the last column.
    int ColumnAtX(int x) const;
    void ShapeChanged();
    void UpdateScrollBars();
    long long ColumnLeft(int column) const; // in the content, before sideways scrolling
    long long ContentWidth() const;
    int DataRowCount() const;

    RecordModel* records_;
    std::vector<int> sections_; // per column: its width and the grid line after it
    int defaultSection_ = DesignColumnWidth + GridLine;
    GridSelection selection_;
    bool dragging_ = false;
    bool tipWhenActive_ = false;
};

} // namespace lintavo
