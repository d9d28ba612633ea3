// The record grid as screen readers see it: a table with its row and column counts, the text
// of any cell by row and column, the captions as column headers and the focused cell. Cells
// are made when a reader asks for them; nothing is kept per row.
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QMetaObject>
#include <QPointer>

#include <vector>

namespace lintavo {

class RecordGrid;

// Lets Qt's accessibility find the grid's interface; installing twice does nothing more.
void InstallRecordGridAccessibility();
// Tells screen readers that the grid's current cell has the focus now.
void NotifyRecordGridFocus(RecordGrid* grid);

class RecordGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit RecordGridAccessible(RecordGrid* grid);
    ~RecordGridAccessible() override;

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    RecordGrid* Grid() const;
    // The caption cell of a column: row -1.
    QAccessibleInterface* CaptionCell(int column) const;
    // Drops the cells made so far (the grid's shape changed). Never called while a call that
    // handed out cells may still use them.
    void ForgetCells();

private:
    // The cell's interface, made and kept on first use; never drops a kept one.
    QAccessibleInterface* Cell(int row, int column) const;
    // Called first by every call that hands cells out: past the bound, drops the kept cells
    // that are neither on screen nor the current one. Cells handed out by this call stay.
    void TrimCells() const;

    mutable QHash<qint64, QAccessible::Id> cells_;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace lintavo
