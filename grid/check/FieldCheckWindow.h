// The window of Check Field Values: one row a field of the layout, with its caption, its type,
// how many of its values are invalid, have a warning, are all blanks, all 0x00 or all 0xFF
// bytes, and the first record with an invalid value. A double click on a count (or Enter on
// it) goes to the first such record in the grid; the window stays open beside the main window
// until it is closed or the records change.
#pragma once

#include "records/check/FieldCheck.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace lintavo {

class FieldCheckWindow : public QDialog {
    Q_OBJECT
public:
    // The table's columns.
    enum Column { Caption, Type, Invalid, Warnings, AllBlanks, AllZeroBytes, AllFfBytes,
                  FirstInvalid, Columns };

    explicit FieldCheckWindow(QWidget* parent = nullptr);

    // Shows the counts of `check`, one row for each of its elements, named by `captions` and
    // described by `types`.
    void SetCheck(const FieldCheck& check, const QStringList& captions, const QStringList& types);

    // The cell of the grid a cell of the table goes to (record and element), or no cell when
    // its count is 0 or the field is not checked.
    GridCell Target(int row, int column) const;

    QTableWidget* tblFields;
    QLabel* lblSummary;
    QLabel* lblHint;
    QPushButton* btnClose;

signals:
    // A count was chosen: the grid is to show this cell.
    void GoToCell(lintavo::GridCell cell);

protected:
    // Notes in the trace (see Trace.h) when the counts are on screen.
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<FieldValueCounts> values_;
};

} // namespace lintavo
