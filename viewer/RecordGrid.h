// The record grid: the column header holds the captions (the grid's fixed top row), then one
// row per record, 24 pixels high, cream cells, every second record banded. Cells can be
// selected but not edited; rows and columns can be neither resized nor moved by the user.
#pragma once

#include <QTableView>

namespace lintavo {

class RecordModel;

class RecordGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int RowHeight = 24;
    static constexpr int DesignColumnWidth = 100;

    explicit RecordGrid(QWidget* parent = nullptr);

    RecordModel* Records() const { return records_; }

    // The grid's row count: the caption row and the data rows.
    int RowCount() const;
    int ColumnCount() const;

    void SetDefaultColumnWidth(int width);
    // Sets a column's width in pixels; widths of 0 or less give a column of no width.
    void SetColumnWidth(int column, int width);

private:
    RecordModel* records_;
};

} // namespace lintavo
