/*
 * Moves the grid's current cell to a text match, a typed record number or a record of unexpected
 * length. The constructor ties each action to its method through RunGuarded. The find commands all
 * end in Search, which uses the last text and options kept here and starts from the current cell.
 * The length commands share one stored check, which LengthCheck renews when the text or the
 * expected length has changed.
 */
#include "RecordFinder.h"

#include "CellDescription.h"
#include "ErrorReport.h"
#include "FindWindow.h"
#include "MessageDialog.h"
#include "Messages.h"
#include "ProgressWindow.h"
#include "RecordGrid.h"
#include "RecordModel.h"
#include "ShortcutAction.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QInputDialog>
#include <QProgressDialog>
#include <QToolTip>
#include <QWidget>

namespace lintavo {

// The window is the parent, so Qt deletes this object and its actions with it.
RecordFinder::RecordFinder(QWidget* window, RecordGrid* grid)
    : QObject(window),
      actFind(MakeShortcutAction(this, msg::FindAction, QKeySequence::Find, "actFind")),
      actFindNext(MakeShortcutAction(this, msg::FindNextAction, Qt::Key_F3, "actFindNext")),
      actFindPrevious(MakeShortcutAction(this, msg::FindPreviousAction, Qt::SHIFT | Qt::Key_F3,
                                         "actFindPrevious")),
      actGoToRecord(
          MakeShortcutAction(this, msg::GoToRecordAction, Qt::CTRL | Qt::Key_G, "actGoToRecord")),
      actCheckRecordLengths(
          MakeShortcutAction(this, msg::CheckRecordLengthsAction, {}, "actCheckRecordLengths")),
      actNextOddRecord(MakeShortcutAction(this, msg::NextOddRecordAction, Qt::CTRL | Qt::Key_L,
                                          "actNextOddRecord")),
      window_(window), grid_(grid) {
    const QList<QAction*> actions{actFind,       actFindNext,           actFindPrevious,
                                  actGoToRecord, actCheckRecordLengths, actNextOddRecord};
    window->addActions(actions);
    grid->addActions(actions);
    // With this policy the grid's context menu consists of the actions added to the grid, those of
    // other classes included.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // A load or a new file type leaves the record-length check of the records before.
    connect(grid->Records(), &QAbstractItemModel::dataChanged, this,
            [this] { checkedText_ = nullptr; });
    connect(actFind, &QAction::triggered, this, [this] { RunGuarded([this] { Find(); }); });
    connect(actFindNext, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            // With nothing searched for yet there is no text to repeat, so the Find window opens
            // instead.
            if (lastText_.isEmpty())
                return Find();
            const QString note = Search(SearchDirection::Forward);
            // A note comes back only when the search went round the end of the records; a tooltip
            // shows it without a window to dismiss.
            if (!note.isEmpty())
                QToolTip::showText(grid_->mapToGlobal(QPoint(20, 20)), note, grid_);
        });
    });
    connect(actFindPrevious, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            if (lastText_.isEmpty())
                return Find();
            const QString note = Search(SearchDirection::Backward);
            if (!note.isEmpty())
                QToolTip::showText(grid_->mapToGlobal(QPoint(20, 20)), note, grid_);
        });
    });
    connect(actGoToRecord, &QAction::triggered, this,
            [this] { RunGuarded([this] { GoToRecord(); }); });
    connect(actCheckRecordLengths, &QAction::triggered, this,
            [this] { RunGuarded([this] { CheckRecordLengths(); }); });
    connect(actNextOddRecord, &QAction::triggered, this,
            [this] { RunGuarded([this] { NextOddRecord(); }); });
}

// Text and options are replaced together, because Search reads both and a repeat must use the pair
// that belongs together.
void RecordFinder::SetLastSearch(const QString& text, const SearchOptions& options) {
    lastText_ = text;
    lastOptions_ = options;
}

bool RecordFinder::RecordsLoaded() const {
    const LoadedText* text = grid_->Records()->Text();
    return text && text->LineCount() > 0;
}

// Selects the match and returns the note about wrapping. The text is empty in all other cases: a
// match without wrapping, a cancelled search, and no match, which has already been reported in a
// message.
QString RecordFinder::Search(SearchDirection direction) {
    RecordModel* model = grid_->Records();
    SearchResult result;
    // Without records or cut columns no search runs, and the result keeps its initial values.
    if (RecordsLoaded() && model->CutColumns() > 0) {
        const SearchSpace space{*model->Text(), model->Layout(), model->CutColumns()};
        // A search that takes longer than half a second shows its progress and can be
        // cancelled.
        const std::unique_ptr<QProgressDialog> progress =
            MakeProgressWindow(window_, QString::fromLatin1(msg::Searching).arg(lastText_),
                               QStringLiteral("SearchProgress"));
        result =
            FindCell(space, SearchPatterns(lastText_), lastOptions_, grid_->Selection().Current(),
                     direction, [&](double done) { return ShowProgress(*progress, done); });
        // Closes the progress window before a message can open.
        progress->reset();
    }
    // Tested before the cell, so that a cancelled search is not reported as text not found.
    if (result.cancelled)
        return {};
    if (!result.cell.IsValid()) {
        ShowMessage(MessageKind::Information, QString::fromLatin1(msg::NotFound));
        return {};
    }
    grid_->SelectCell(result.cell);
    if (!result.wrapped)
        return {};
    return QString::fromLatin1(direction == SearchDirection::Forward ? msg::WentOnFromStart
                                                                     : msg::WentOnFromEnd);
}

void RecordFinder::Find() {
    QStringList captions;
    for (int c = 0; c < grid_->ColumnCount(); ++c)
        captions << grid_->Records()->Caption(c);
    // The callback needs the dialog, which is not yet built when the callback is handed to its
    // constructor. It therefore captures this pointer by reference, and the pointer is set before
    // exec() lets the user start a search.
    FindWindow* window = nullptr;
    FindWindow dialog(
        captions,
        [this, &window](SearchDirection direction) {
            SetLastSearch(window->Text(), window->Options());
            return Search(direction);
        },
        window_);
    window = &dialog;
    dialog.SetQuery(lastText_, lastOptions_);
    dialog.exec();
    // Keeps the query for the next and previous commands even when the dialog was closed without
    // searching. An empty text leaves the earlier query in place.
    if (!dialog.Text().isEmpty())
        SetLastSearch(dialog.Text(), dialog.Options());
}

void RecordFinder::GoToRecord() {
    if (!RecordsLoaded()) {
        ShowMessage(MessageKind::Information, QString::fromLatin1(msg::NoRecordsLoaded));
        return;
    }
    // The grid counts one row more than there are records.
    const int records = grid_->RowCount() - 1;
    QInputDialog dialog(window_);
    dialog.setObjectName(QStringLiteral("GoToRecordWindow"));
    dialog.setWindowTitle(QString::fromLatin1(msg::GoToRecordCaption));
    dialog.setLabelText(QString::fromLatin1(msg::GoToRecordPrompt).arg(CountText(records)));
    dialog.setInputMode(QInputDialog::TextInput);
    const GridCell current = grid_->Selection().Current();
    // Rows count from 0 and record numbers from 1: row 4 is offered as 5, and 1 is offered when
    // there is no current cell.
    dialog.setTextValue(QString::number(current.IsValid() ? current.row + 1 : 1));
    if (dialog.exec() != QDialog::Accepted)
        return;
    GoToRecordNumber(dialog.textValue());
}

// Accepts blanks around the number and commas within it: 1,234 selects row 1233. Empty text,
// letters, a number too large for the type and one outside 1 to the record count all bring the
// warning and leave the selection alone.
void RecordFinder::GoToRecordNumber(const QString& typed) {
    const int records = grid_->RowCount() - 1;
    QString digits = typed.trimmed();
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok, 10);
    if (!ok || number < 1 || number > records) {
        ShowMessage(
            MessageKind::Warning,
            QString::fromLatin1(msg::BadRecordNumber).arg(typed.trimmed(), CountText(records)));
        return;
    }
    // The cast cannot overflow, because the number is at most the record count, which is an int.
    grid_->SelectCell({static_cast<int>(number - 1), 0});
}

// Callers must first make sure that records are loaded, since the text is dereferenced here. The
// reference points to the stored check, whose content changes at the next renewal.
const RecordLengthCheck& RecordFinder::LengthCheck() {
    RecordModel* model = grid_->Records();
    const long long length = RecordLength(model->Layout(), model->CutColumns());
    // The pointer alone cannot reveal new content at the same address, which is why the
    // dataChanged handler sets it to null. The length is compared as well, because another layout
    // changes what counts as odd.
    if (checkedText_ != model->Text() || checkedLength_ != length) {
        // The namespace is spelled out because inside the class the plain name means the method
        // without parameters.
        check_ = lintavo::CheckRecordLengths(*model->Text(), length);
        checkedText_ = model->Text();
        checkedLength_ = length;
    }
    return check_;
}

// Tells the user how the records compare with the expected length, without moving the selection.
// NextOddRecord also calls it when there is nothing to step to.
void RecordFinder::CheckRecordLengths() {
    if (!RecordsLoaded()) {
        ShowMessage(MessageKind::Information, QString::fromLatin1(msg::NoRecordsLoaded));
        return;
    }
    if (grid_->Records()->CutColumns() <= 0) {
        ShowMessage(MessageKind::Information, QString::fromLatin1(msg::ChooseFileTypeFirst));
        return;
    }
    const RecordLengthCheck& check = LengthCheck();
    if (check.odd == 0) {
        ShowMessage(MessageKind::Information,
                    QString::fromLatin1(msg::AllRecordsFit)
                        .arg(CountText(static_cast<long long>(check.records)),
                             CountText(check.recordLength)));
        return;
    }
    // firstOdd is an index from 0, so it is raised by 1 to be shown as a record number.
    ShowMessage(
        MessageKind::Information,
        QString::fromLatin1(msg::OddRecordsFormat)
            .arg(CountText(static_cast<long long>(check.odd)),
                 CountText(static_cast<long long>(check.records)),
                 check.odd == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                 CountText(check.recordLength), CountText(static_cast<long long>(check.shortest)),
                 CountText(static_cast<long long>(check.longest)), CountText(check.firstOdd + 1)));
}

// Goes forward only: after the last odd record it gives a message and does not start again from
// the top.
void RecordFinder::NextOddRecord() {
    if (!RecordsLoaded() || grid_->Records()->CutColumns() <= 0)
        return CheckRecordLengths(); // says why there is nothing to look for
    const RecordLengthCheck& check = LengthCheck();
    if (check.odd == 0)
        return CheckRecordLengths();
    const GridCell current = grid_->Selection().Current();
    // The search begins after this row, so -1 lets it find row 0 when there is no current cell.
    const long long after = current.IsValid() ? current.row : -1;
    const long long next = lintavo::NextOddRecord(*grid_->Records()->Text(), check, after);
    if (next < 0) {
        ShowMessage(MessageKind::Information,
                    QString::fromLatin1(msg::NoOddRecordAfter).arg(CountText(after + 1)));
        return;
    }
    // Keeps the column, so repeated steps stay in the same one.
    grid_->SelectCell({static_cast<int>(next), current.IsValid() ? current.column : 0});
}

} // namespace lintavo
