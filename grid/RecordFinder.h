// Finding one's way in the loaded records, from the grid's context menu (right click, the Menu
// key, Shift+F10) and shortcuts: Find (Ctrl+F), Find Next (F3), Find Previous (Shift+F3), Go to
// Record (Ctrl+G), Check Record Lengths (Ctrl+Shift+K), Next and Previous Odd-Length Record
// (Ctrl+L, Ctrl+Shift+L) and Cell Details (Ctrl+I, the current cell's tooltip at the cell).
// Every command that moves to a cell puts the keyboard focus into the grid.
#pragma once

#include "records/cutting/RecordLengths.h"
#include "records/search/RecordSearch.h"

#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace lintavo {

class RecordGrid;

class RecordFinder : public QObject {
    Q_OBJECT
public:
    // The actions work in `window` and show in `grid`'s context menu.
    RecordFinder(QWidget* window, RecordGrid* grid);

    QAction* actFind;
    QAction* actFindNext;
    QAction* actFindPrevious;
    QAction* actGoToRecord;
    QAction* actCheckRecordLengths;
    QAction* actNextOddRecord;
    QAction* actPreviousOddRecord;
    QAction* actCellDetails;

    // The last search, which Find Next and Find Previous repeat.
    const QString& LastText() const { return lastText_; }
    void SetLastSearch(const QString& text, const SearchOptions& options);

    // One search from the current cell with the last text: selects what it finds and returns
    // the note to show (going on from the other end); "Not found" is told in a message.
    QString Search(SearchDirection direction);
    // The same for the Find window: the note tells where the hit is ("Record 12, City"), with
    // the going on from the other end on a second line, or "Not found".
    QString SearchFromWindow(SearchDirection direction);

    void Find();
    void GoToRecord();
    // Selects the record (from 1) and scrolls to it; a clear message for anything else, and
    // false.
    bool GoToRecordNumber(const QString& typed);
    // Says how many records are odd; its box offers to go to the first of them.
    void CheckRecordLengths();
    void NextOddRecord();
    void PreviousOddRecord();

private:
    // The next (or previous) record whose length differs from the layout's, from the current one.
    void StepToOddRecord(bool forward);
    SearchResult RunSearch(SearchDirection direction);
    // Makes the cell current, puts the focus into the grid and, with `tip`, shows its tooltip.
    void GoToCell(GridCell cell, bool tip = false);
    // Goes to the row showing file record `record` (from 0); says so and returns false when the
    // kind shown does not hold it.
    bool GoToRecordRow(long long record, int column, bool tip);
    bool RecordsLoaded() const;
    const RecordLengthCheck& LengthCheck();

    QWidget* window_;
    RecordGrid* grid_;
    // The options of the last search, its one column as the columns shown now: the element
    // searched keeps its column when another kind is shown, or (not shown) all fields are.
    SearchOptions LastOptions() const;

    QString lastText_;
    SearchOptions lastOptions_;
    int lastElement_ = 0;   // the element (from 1) of lastOptions_.column when it was set
    int lastKindShown_ = -1; // the kind shown then (-1: every record)
    RecordLengthCheck check_;
    const void* checkedText_ = nullptr; // the load the check was made on
    long long checkedLength_ = -1;
    const void* checkedRecords_ = nullptr; // the kind's records it was made on, if one is shown
};

} // namespace lintavo
