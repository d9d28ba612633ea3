// Finding one's way in the loaded records, from the grid's context menu (right click, the Menu
// key, Shift+F10) and shortcuts: Find (Ctrl+F), Find Next (F3), Find Previous (Shift+F3), Go to
// Record (Ctrl+G), Check Record Lengths and Next Odd-Length Record (Ctrl+L).
#pragma once

#include "RecordLengths.h"
#include "RecordSearch.h"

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

    // The last search, which Find Next and Find Previous repeat.
    const QString& LastText() const { return lastText_; }
    void SetLastSearch(const QString& text, const SearchOptions& options);

    // One search from the current cell with the last text: selects what it finds and returns
    // the note to show (going on from the other end); "Not found" is told in a message.
    QString Search(SearchDirection direction);

    void Find();
    void GoToRecord();
    // Selects the record (from 1) and scrolls to it; a clear message for anything else.
    void GoToRecordNumber(const QString& typed);
    void CheckRecordLengths();
    void NextOddRecord();

private:
    bool RecordsLoaded() const;
    const RecordLengthCheck& LengthCheck();

    QWidget* window_;
    RecordGrid* grid_;
    QString lastText_;
    SearchOptions lastOptions_;
    RecordLengthCheck check_;
    const void* checkedText_ = nullptr; // the load the check was made on
    long long checkedLength_ = -1;
};

} // namespace lintavo
