// The record grid: the column header holds the captions (the grid's fixed top row), then one
// row per record, 24 pixels high, cream cells, every second record banded. A 1-pixel grid line
// follows every row and column, outside its height and width. Cells can be selected but not
// edited; rows and columns can be neither resized nor moved by the user.
#pragma once

#include <QTableView>
#include <climits>

namespace lintavo {

class RecordModel;

// The most rows a grid of this row pitch can scroll through: its scrolling sums row pitches in
// an int, and past that sum nothing is painted.
constexpr int MaxGridRows(int rowPitch) {
    return INT_MAX / rowPitch;
}

class RecordGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int RowHeight = 24;
    static constexpr int GridLine = 1;
    static constexpr int RowPitch = RowHeight + GridLine;
    static constexpr int DesignColumnWidth = 100;

    static constexpr int MaxDataRows = MaxGridRows(RowPitch);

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

private:
    RecordModel* records_;
};

} // namespace lintavo
