/*
 * Moves the grid's current cell to a search hit, a record number or a record of odd length, or
 * says why it cannot. Searches go through RunSearch, which reads the stored last search, so
 * SetLastSearch has to come first; the two callers differ in how they report the outcome. Record
 * moves go through GoToRecordRow, which maps a file record to the row showing it. The length
 * commands share one cached check, made again when the text, the length or the set of records
 * shown changes.
 */
#include "grid/RecordFinder.h"

#include "grid/FindWindow.h"
#include "grid/GoToRecordWindow.h"
#include "grid/RecordGrid.h"
#include "platform/Trace.h"
#include "records/model/CellDescription.h"
#include "records/model/KindView.h"
#include "records/model/RecordModel.h"
#include "resources/Messages.h"
#include "ui/ErrorReport.h"
#include "ui/MessageDialog.h"
#include "ui/PlainTip.h"
#include "ui/ProgressWindow.h"
#include "ui/ShortcutAction.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QProgressDialog>
#include <QWidget>

namespace lintavo {

RecordFinder::RecordFinder(QWidget* window, RecordGrid* grid)
    : QObject(window),
      actFind(MakeShortcutAction(this, msg::FindAction, QKeySequence::Find, "actFind")),
      actFindNext(MakeShortcutAction(this, msg::FindNextAction, Qt::Key_F3, "actFindNext")),
      actFindPrevious(MakeShortcutAction(this, msg::FindPreviousAction, Qt::SHIFT | Qt::Key_F3,
                                         "actFindPrevious")),
      actGoToRecord(
          MakeShortcutAction(this, msg::GoToRecordAction, Qt::CTRL | Qt::Key_G, "actGoToRecord")),
      actCheckRecordLengths(MakeShortcutAction(this, msg::CheckRecordLengthsAction,
                                               Qt::CTRL | Qt::SHIFT | Qt::Key_K,
                                               "actCheckRecordLengths")),
      actNextOddRecord(MakeShortcutAction(this, msg::NextOddRecordAction, Qt::CTRL | Qt::Key_L,
                                          "actNextOddRecord")),
      actPreviousOddRecord(MakeShortcutAction(this, msg::PreviousOddRecordAction,
                                              Qt::CTRL | Qt::SHIFT | Qt::Key_L,
                                              "actPreviousOddRecord")),
      actCellDetails(MakeShortcutAction(this, msg::CellDetailsAction, Qt::CTRL | Qt::Key_I,
                                        "actCellDetails")),
      window_(window), grid_(grid) {
    const QList<QAction*> actions{actFind,          actFindNext,          actFindPrevious,
                                  actGoToRecord,    actCheckRecordLengths, actNextOddRecord,
                                  actPreviousOddRecord, actCellDetails};
    window->addActions(actions);
    grid->addActions(actions);
    // With this policy the menu is made of the grid's own actions, so those that other classes add
    // to the grid appear in it as well.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // A load or a new file type leaves the record-length check of the records before.
    connect(grid->Records(), &QAbstractItemModel::dataChanged, this,
            [this] { checkedText_ = nullptr; });
    connect(actFind, &QAction::triggered, this, [this] { RunGuarded([this] { Find(); }); });
    // F3 and Shift+F3: the last search again, forward or back (the Find window when there is
    // none yet).
    const auto repeat = [this](SearchDirection direction) {
        // An empty note means there is nothing more to say: the hit needed no wrap, the search was
        // cancelled, or a message has already told that nothing was found. Only a wrap therefore
        // brings up the tip.
        RunGuarded([this, direction] {
            if (lastText_.isEmpty())
                return Find();
            const QString note = Search(direction);
            if (!note.isEmpty())
                ShowPlainTip(grid_->mapToGlobal(QPoint(20, 20)), note, grid_);
        });
    };
    connect(actFindNext, &QAction::triggered, this,
            [repeat] { repeat(SearchDirection::Forward); });
    connect(actFindPrevious, &QAction::triggered, this,
            [repeat] { repeat(SearchDirection::Backward); });
    connect(actGoToRecord, &QAction::triggered, this,
            [this] { RunGuarded([this] { GoToRecord(); }); });
    connect(actCheckRecordLengths, &QAction::triggered, this,
            [this] { RunGuarded([this] { CheckRecordLengths(); }); });
    connect(actNextOddRecord, &QAction::triggered, this,
            [this] { RunGuarded([this] { NextOddRecord(); }); });
    connect(actPreviousOddRecord, &QAction::triggered, this,
            [this] { RunGuarded([this] { PreviousOddRecord(); }); });
    connect(actCellDetails, &QAction::triggered, this, [this] {
        grid_->setFocus();
        grid_->ShowCellTip();
    });
}

void RecordFinder::GoToCell(GridCell cell, bool tip) {
    grid_->SelectCell(cell);
    grid_->setFocus();
    if (tip)
        grid_->ShowCellTip();
}

// A column index means something only for the columns shown at that moment, so the element behind
// it and the kind shown are stored with it. LastOptions uses both to find the column again. A
// negative column stands for all fields and has no element, hence 0.
void RecordFinder::SetLastSearch(const QString& text, const SearchOptions& options) {
    lastText_ = text;
    lastOptions_ = options;
    const RecordModel* model = grid_->Records();
    lastElement_ = options.column >= 0 ? model->ElementOfColumn(options.column) : 0;
    lastKindShown_ = model->ShownKind();
}

SearchOptions RecordFinder::LastOptions() const {
    SearchOptions options = lastOptions_;
    const RecordModel* model = grid_->Records();
    // Nothing to translate when all fields are searched or the same kind is still shown: the
    // stored index is still right.
    if (options.column < 0 || model->ShownKind() == lastKindShown_)
        return options;
    // Starts from all fields and narrows to one column only if the element is shown. If element 5
    // was searched at column 4 and the kind shown now has elements 1, 5 and 6, the loop gives
    // column 1; if it has no element 5, the column stays -1. An element of 0 matches nothing.
    options.column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (lastElement_ > 0 && model->ElementOfColumn(c) == lastElement_)
            options.column = c;
    return options;
}

bool RecordFinder::RecordsLoaded() const {
    const LoadedText* text = grid_->Records()->Text();
    return text && text->LineCount() > 0;
}

// Without records or cut columns the result is returned as constructed, and no progress window is
// made. Otherwise the search starts from the grid's current cell and uses LastOptions, not
// lastOptions_, so that its column fits the columns shown now. The selection is left alone; moving
// to the hit is the caller's part.
SearchResult RecordFinder::RunSearch(SearchDirection direction) {
    RecordModel* model = grid_->Records();
    SearchResult result;
    if (RecordsLoaded() && model->CutColumns() > 0) {
        const Layout layout = model->RecordLayout();
        // With every record shown, a record's cells are its kind's elements only.
        const SearchSpace space{*model->Text(), layout, &model->RecordKindElements()};
        // A search that takes longer than half a second shows its progress and can be
        // cancelled.
        const std::unique_ptr<QProgressDialog> progress =
            MakeProgressWindow(window_, QString::fromLatin1(msg::Searching).arg(lastText_),
                               QStringLiteral("SearchProgress"));
        if (Tracing())
            TraceEvent("find start");
        // One kind shown: its records are searched, row i being record RowMap()[i].
        result = FindCell(
            space, SearchPatterns(lastText_), LastOptions(), grid_->Selection().Current(),
            direction, [&](double done) { return ShowProgress(*progress, done); },
            model->RowMap());
        progress->reset();
        if (Tracing())
            TraceEvent("find end");
    }
    return result;
}

namespace {

// Going forward past the last record continues from the start, going backward past the first from
// the end; the note names the end the search went on from. Empty when it did not wrap.
QString WrapNote(const SearchResult& result, SearchDirection direction) {
    if (!result.wrapped)
        return {};
    return QString::fromLatin1(direction == SearchDirection::Forward ? msg::WentOnFromStart
                                                                     : msg::WentOnFromEnd);
}

} // namespace

QString RecordFinder::Search(SearchDirection direction) {
    const SearchResult result = RunSearch(direction);
    // Tested before the cell, so that a cancelled search is not reported as "not found".
    if (result.cancelled)
        return {};
    if (!result.cell.IsValid()) {
        ShowMessage(MessageKind::Information, QString::fromLatin1(msg::NotFound));
        return {};
    }
    GoToCell(result.cell);
    return WrapNote(result, direction);
}

// Unlike Search, a miss comes back as the note, to be shown in the Find window without a message
// box on top of it.
QString RecordFinder::SearchFromWindow(SearchDirection direction) {
    const SearchResult result = RunSearch(direction);
    if (result.cancelled)
        return {};
    if (!result.cell.IsValid())
        return QString::fromLatin1(msg::NotFound);
    grid_->SelectCell(result.cell);
    // The Find window keeps the focus while it is open; when it closes, the main window gives
    // it to the grid, to go on with the keyboard from the cell found.
    grid_->setFocus();
    // An element without a caption is named by its number instead, so the note still says which
    // field was hit.
    QString caption = grid_->Records()->Caption(result.cell.column);
    if (caption.isEmpty())
        caption = QString::fromLatin1(msg::NoCaptionElement)
                      .arg(grid_->Records()->ElementOfColumn(result.cell.column));
    // One arg() call: a caption holding "%1" stays as it is.
    QString note = QString::fromLatin1(msg::FoundAt)
                       .arg(CountText(grid_->Records()->RecordOf(result.cell.row) + 1), caption);
    const QString wrapped = WrapNote(result, direction);
    if (!wrapped.isEmpty())
        note += QLatin1Char('\n') + wrapped;
    return note;
}

void RecordFinder::Find() {
    QStringList captions;
    // Skipping the kind column does not shift the others, because it comes last: a caption's
    // position in this list is still its grid column, which the search options rely on.
    for (int c = 0; c < grid_->ColumnCount(); ++c)
        if (c != grid_->Records()->KindColumn()) // the last column; it holds no record's bytes
            captions << grid_->Records()->Caption(c);
    // The handler needs the dialog, but is passed to the dialog's own constructor. It captures
    // this pointer by reference, and the pointer is set right after construction; the handler must
    // not run before that.
    FindWindow* window = nullptr;
    auto cellOnScreen = [this] { return grid_->CurrentCellOnScreen(); };
    FindWindow dialog(
        captions,
        [this, &window, cellOnScreen](SearchDirection direction) {
            // Stored before searching, because RunSearch takes the text and options from the
            // members and not from the window.
            SetLastSearch(window->Text(), window->Options());
            const QString note = SearchFromWindow(direction);
            // The hit may have scrolled the grid, so the cell's place is asked for again after the
            // search and the window moves out of its way.
            window->KeepClearOf(cellOnScreen());
            return note;
        },
        window_);
    window = &dialog;
    dialog.SetQuery(lastText_, LastOptions());
    dialog.PlaceAsideOwner(cellOnScreen());
    dialog.exec();
    // What was typed is kept for F3 even if no search was run in the window; an empty text leaves
    // the search before it in place.
    if (!dialog.Text().isEmpty())
        SetLastSearch(dialog.Text(), dialog.Options());
}

void RecordFinder::GoToRecord() {
    if (!RecordsLoaded()) {
        ShowMessage(MessageKind::Information, QString::fromLatin1(msg::NoRecordsLoaded));
        return;
    }
    const auto records = static_cast<long long>(grid_->Records()->Text()->LineCount());
    GoToRecordWindow dialog([this](const QString& typed) { return GoToRecordNumber(typed); },
                            window_);
    dialog.setWindowTitle(QString::fromLatin1(msg::GoToRecordCaption));
    dialog.setLabelText(QString::fromLatin1(msg::GoToRecordPrompt).arg(CountText(records)));
    const GridCell current = grid_->Selection().Current();
    // Offers the current cell's record as the file numbers it, from 1, which differs from the grid
    // row when one kind is shown. With no current cell it offers 1.
    dialog.setTextValue(
        QString::number(current.IsValid() ? grid_->Records()->RecordOf(current.row) + 1 : 1));
    dialog.exec();
}

// Accepts a number as CountText-style text would show it: blanks around it and commas are dropped,
// so " 1,234 " goes to record 1234, which is index 1233. Empty text, letters and numbers too large
// for 64 bits fail the conversion and get the same message as a number out of range. With no text
// loaded the limit is 0, so every number is refused.
bool RecordFinder::GoToRecordNumber(const QString& typed) {
    const RecordModel* model = grid_->Records();
    const long long records = model->Text() ? static_cast<long long>(model->Text()->LineCount())
                                            : 0;
    QString digits = typed.trimmed();
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok, 10);
    if (!ok || number < 1 || number > records) {
        ShowMessage(
            MessageKind::Warning,
            QString::fromLatin1(msg::BadRecordNumber).arg(typed.trimmed(), CountText(records)));
        return false;
    }
    // The number is the file's; with one kind shown, the row that shows that record.
    return GoToRecordRow(number - 1, 0, false);
}

bool RecordFinder::GoToRecordRow(long long record, int column, bool tip) {
    const RecordModel* model = grid_->Records();
    // A negative row means that the record exists in the file but the kind shown now leaves it
    // out. The message then names the record's own kind and the one shown, and the current cell
    // stays where it was.
    const long long row = model->RowOf(record);
    if (row < 0) {
        const Layout all = model->AllRecordsLayout();
        ShowMessage(MessageKind::Information,
                    QString::fromLatin1(msg::RecordOfOtherKind)
                        .arg(CountText(record + 1),
                             KindNameOf(all, model->Kinds() ? model->Kinds()->KindOfRow(
                                                                  static_cast<std::size_t>(record))
                                                            : UnknownKind),
                             KindNameOf(all, model->ShownKind())));
        return false;
    }
    GoToCell({static_cast<int>(row), column}, tip);
    return true;
}

// Returns the cached check, making it again only when the text, the length or the list of records
// is another one. Text and list are compared by address, which cannot reveal new contents at the
// same place; that is why the constructor's dataChanged handler clears checkedText_. The text is
// dereferenced, so callers make sure first that records are loaded. The reference is to check_,
// which a later call may overwrite.
const RecordLengthCheck& RecordFinder::LengthCheck() {
    RecordModel* model = grid_->Records();
    // With one kind shown, its records against its own length.
    const long long length = model->ShownRecordLength();
    const std::vector<std::uint32_t>* records = model->RowMap();
    if (checkedText_ != model->Text() || checkedLength_ != length || checkedRecords_ != records) {
        // The qualifier is needed: inside this class the plain name finds the member function of
        // the same name and hides the free one.
        check_ = records ? lintavo::CheckRecordLengths(*model->Text(), length, *records)
                         : lintavo::CheckRecordLengths(*model->Text(), length);
        checkedText_ = model->Text();
        checkedLength_ = length;
        checkedRecords_ = records;
    }
    return check_;
}

void RecordFinder::CheckRecordLengths() {
    if (!RecordsLoaded()) {
        ShowMessage(MessageKind::Information, QString::fromLatin1(msg::NoRecordsLoaded));
        return;
    }
    // Without cut columns there is no layout to measure the records against.
    if (grid_->Records()->CutColumns() <= 0) {
        ShowMessage(MessageKind::Information, QString::fromLatin1(msg::ChooseFileTypeFirst));
        return;
    }
    const RecordLengthCheck& check = LengthCheck();
    if (check.odd == 0) {
        ShowMessage(MessageKind::Information,
                    check.records == 1
                        ? QString::fromLatin1(msg::OneRecordFits).arg(CountText(check.recordLength))
                        : QString::fromLatin1(msg::AllRecordsFit)
                              .arg(CountText(static_cast<long long>(check.records)),
                                   CountText(check.recordLength)));
        return;
    }
    // firstOdd counts from 0 and the user sees numbers from 1: index 41 is shown as 42, both in
    // the text and on the button. The index itself is kept for the jump.
    const QString first = CountText(check.firstOdd + 1);
    const long long firstOdd = check.firstOdd;
    const MessageAnswer answer = ShowMessageWithButton(
        MessageKind::Information,
        QString::fromLatin1(msg::OddRecordsFormat)
            .arg(CountText(static_cast<long long>(check.odd)),
                 CountText(static_cast<long long>(check.records)),
                 check.odd == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                 CountText(check.recordLength), CountText(static_cast<long long>(check.shortest)),
                 CountText(static_cast<long long>(check.longest)), first),
        QString::fromLatin1(msg::GoToOddRecordButton).arg(first));
    if (answer == MessageAnswer::Other) {
        // Stays in the current column, so that only the record changes; the first column serves
        // when there is no current cell.
        const GridCell current = grid_->Selection().Current();
        GoToRecordRow(firstOdd, current.IsValid() ? current.column : 0, true);
    }
}

void RecordFinder::NextOddRecord() {
    StepToOddRecord(true);
}

void RecordFinder::PreviousOddRecord() {
    StepToOddRecord(false);
}

void RecordFinder::StepToOddRecord(bool forward) {
    if (!RecordsLoaded() || grid_->Records()->CutColumns() <= 0)
        return CheckRecordLengths(); // says why there is nothing to look for
    const RecordLengthCheck& check = LengthCheck();
    // With no odd record at all, the check's own message says that they all fit, which tells more
    // than "none after this one".
    if (check.odd == 0)
        return CheckRecordLengths();
    // The start is one step outside the records when there is no current cell, so that the first
    // step can reach the very first or last one: -1 going forward, and with 500 records 500 going
    // backward, where 499 is the last index.
    const GridCell current = grid_->Selection().Current();
    const RecordModel* model = grid_->Records();
    const LoadedText& text = *model->Text();
    // Records are the file's; with one kind shown, odd records of other kinds are passed by.
    const long long from = current.IsValid() ? model->RecordOf(current.row)
                           : forward         ? -1
                                             : static_cast<long long>(text.LineCount());
    // Steps from one odd record to the next until one has a row in the grid or none is left. From
    // record 4, with 6 odd but of a kind not shown and 9 odd and shown, the first pass finds 6,
    // RowOf gives a negative row, and the second pass stops at 9. The start is kept in `from` for
    // the message below.
    long long found = from;
    do {
        found = forward ? lintavo::NextOddRecord(text, check, found)
                        : lintavo::PreviousOddRecord(text, check, found);
    } while (found >= 0 && model->RowOf(found) < 0);
    // Reaching the end is reported without wrapping round, unlike the text search, and the current
    // cell does not move.
    if (found < 0) {
        ShowMessage(MessageKind::Information,
                    QString::fromLatin1(forward ? msg::NoOddRecordAfter : msg::NoOddRecordBefore)
                        .arg(CountText(from + 1)));
        return;
    }
    // The tooltip tells at once why the record is odd: its length against the layout's.
    GoToRecordRow(found, current.IsValid() ? current.column : 0, true);
}

} // namespace lintavo
