/*
 * Runs the field checks behind three actions and takes the user to what they find. Each action
 * passes through RunGuarded, and both the full check and the search begin with CanCheck.
 * CheckFieldValues fills the window, whose GoToCell signal brings back a record number that must
 * be turned into a grid row; StepToInvalidValue starts at the current cell and gets a grid cell
 * directly. Both ways end in GoToCell. window_ is made by the first check that is not cancelled
 * and is filled again by later ones.
 */
#include "grid/check/FieldChecker.h"

#include "grid/check/CurrentCellClearance.h"
#include "grid/check/FieldCheckWindow.h"
#include "grid/RecordGrid.h"
#include "platform/Trace.h"
#include "records/model/CellDescription.h"
#include "records/model/RecordModel.h"
#include "resources/Messages.h"
#include "store/ElementTypeText.h"
#include "ui/ErrorReport.h"
#include "ui/MessageDialog.h"
#include "ui/ProgressWindow.h"
#include "ui/ShortcutAction.h"
#include "ui/WindowPlacement.h"

#include <QAbstractItemModel>
#include <algorithm>
#include <QAction>
#include <QProgressDialog>
#include <QTableWidget>
#include <QWidget>

namespace lintavo {

namespace {

QString Text(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

FieldChecker::FieldChecker(QWidget* window, RecordGrid* grid)
    : QObject(window),
      actCheckFieldValues(MakeShortcutAction(this, msg::CheckFieldValuesAction,
                                             Qt::CTRL | Qt::SHIFT | Qt::Key_V,
                                             "actCheckFieldValues")),
      actNextInvalidValue(MakeShortcutAction(this, msg::NextInvalidValueAction,
                                             Qt::CTRL | Qt::Key_J, "actNextInvalidValue")),
      actPreviousInvalidValue(MakeShortcutAction(this, msg::PreviousInvalidValueAction,
                                                 Qt::CTRL | Qt::SHIFT | Qt::Key_J,
                                                 "actPreviousInvalidValue")),
      owner_(window), grid_(grid) {
    const QList<QAction*> actions{actCheckFieldValues, actNextInvalidValue,
                                  actPreviousInvalidValue};
    window->addActions(actions);
    grid->addActions(actions);
    // This policy makes the context menu from the grid's own actions, which is why they are added
    // to the grid as well as to the window.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // window_ is read at each call, not captured: it is null until the first finished check, and
    // QPointer sets it back to null if the window is destroyed.
    KeepClearOfCurrentCell(this, grid, owner_, [this]() -> QWidget* { return window_; });
    // A load or a new file type makes the counts of the records before meaningless.
    connect(grid->Records(), &QAbstractItemModel::dataChanged, this, [this] {
        // Closing hides the window without deleting it, so window_ stays set and the next check
        // fills and shows the same window.
        if (window_)
            window_->close();
    });
    connect(actCheckFieldValues, &QAction::triggered, this,
            [this] { RunGuarded([this] { CheckFieldValues(); }); });
    connect(actNextInvalidValue, &QAction::triggered, this,
            [this] { RunGuarded([this] { NextInvalidValue(); }); });
    connect(actPreviousInvalidValue, &QAction::triggered, this,
            [this] { RunGuarded([this] { PreviousInvalidValue(); }); });
}

FieldCheckWindow* FieldChecker::Window() const {
    return window_;
}

// The tests go from the general to the particular, and the first that fails gives the message. The
// text pointer is tested before its line count is read.
bool FieldChecker::CanCheck() {
    const RecordModel* model = grid_->Records();
    if (!model->Text() || model->Text()->LineCount() == 0) {
        ShowMessage(MessageKind::Information, Text(msg::NoRecordsLoaded));
        return false;
    }
    if (model->CutColumns() <= 0) {
        ShowMessage(MessageKind::Information, Text(msg::ChooseFileTypeFirst));
        return false;
    }
    // One flag for each element; a single true is enough to go on.
    const std::vector<bool> checked = CheckedElements(model->RecordLayout());
    if (std::find(checked.begin(), checked.end(), true) == checked.end()) {
        ShowMessage(MessageKind::Information, Text(msg::NothingToCheck));
        return false;
    }
    return true;
}

// Expects a row of the grid, not a record number. The main window is activated first because the
// check window may be the active one. The cell must be selected before ShowCellTip, which is given
// no cell.
void FieldChecker::GoToCell(GridCell cell) {
    owner_->activateWindow();
    grid_->SelectCell(cell);
    grid_->setFocus();
    // The tooltip tells at once what is wrong with the value.
    grid_->ShowCellTip();
}

void FieldChecker::CheckFieldValues() {
    if (!CanCheck())
        return;
    const RecordModel* model = grid_->Records();
    const Layout layout = model->RecordLayout();
    const LoadedText& text = *model->Text();
    FieldCheck check;
    {
        // The inner block destroys the progress window before the results are shown; check is
        // declared outside it to outlive it.
        const std::unique_ptr<QProgressDialog> progress = MakeProgressWindow(
            owner_,
            Text(msg::CheckingFieldValues).arg(CountText(static_cast<long long>(text.LineCount()))),
            QStringLiteral("FieldCheckProgress"));
        if (Tracing())
            TraceEvent("field check start");
        // One kind shown: its records, by its columns; the first records stay the file's.
        FieldCheckOptions options;
        options.rows = model->RowMap();
        // Every record shown: each record's values are its kind's elements only.
        options.kinds = &model->RecordKindElements();
        // The namespace is written out because the member function of the same name would hide the
        // free one.
        check = lintavo::CheckFieldValues(
            text, layout, [&](double done) { return ShowProgress(*progress, done); }, options);
        progress->reset();
        if (Tracing())
            TraceEvent("field check end");
    }
    // Leaves an open window with the counts it had before.
    if (check.cancelled)
        return;
    QStringList types;
    // One description for each cut column; SetCheck pairs them with the elements and captions by
    // index.
    for (int k = 0; k < model->CutColumns(); ++k)
        types << DescribeElementType(model->Type(k));
    const bool fresh = !window_;
    if (fresh) {
        window_ = new FieldCheckWindow(owner_);
        // The window's cells name the file's records: the row showing that record.
        connect(window_, &FieldCheckWindow::GoToCell, this, [this](GridCell cell) {
            RunGuarded([this, cell] {
                // With one kind shown as records 4, 9 and 12, record 9 is row 1. A negative row
                // means that the grid does not show the record, and the choice is then ignored.
                const long long row = grid_->Records()->RowOf(cell.row);
                if (row >= 0)
                    GoToCell({static_cast<int>(row), cell.column});
            });
        });
    }
    window_->SetCheck(check, layout.CutCaptions(), types);
    // SetCheck has sized the window by now, so it is placed with its real size. Later checks leave
    // it where the user has moved it.
    if (fresh) // placed as the Find window is: beside the main window, clear of the current cell
        MoveAside(window_, owner_, grid_->CurrentCellOnScreen());
    window_->show();
    window_->raise();
    window_->activateWindow();
    window_->tblFields->setFocus();
}

void FieldChecker::NextInvalidValue() {
    StepToInvalidValue(SearchDirection::Forward);
}

void FieldChecker::PreviousInvalidValue() {
    StepToInvalidValue(SearchDirection::Backward);
}

// Ends in one of three ways: silently when cancelled, with a message when nothing is found, or at
// the cell found.
void FieldChecker::StepToInvalidValue(SearchDirection direction) {
    if (!CanCheck())
        return;
    const RecordModel* model = grid_->Records();
    const GridCell current = grid_->Selection().Current();
    InvalidValueHit hit;
    {
        const std::unique_ptr<QProgressDialog> progress = MakeProgressWindow(
            owner_, Text(msg::LookingForInvalidValue), QStringLiteral("InvalidValueProgress"));
        // One kind shown: its records, row i being record RowMap()[i].
        hit = FindInvalidValue(
            *model->Text(), model->RecordLayout(), current, direction,
            [&](double done) { return ShowProgress(*progress, done); }, model->RowMap(),
            &model->RecordKindElements());
        progress->reset();
    }
    if (hit.cancelled)
        return;
    if (!hit.cell.IsValid()) {
        // Without a current cell there is no place to name, so the message speaks of no invalid
        // value at all.
        if (!current.IsValid()) {
            ShowMessage(MessageKind::Information, Text(msg::NoInvalidValue));
            return;
        }
        // The message names the cell the search started from. If its row 1 shows record 9, the
        // text says record 10, counted from 1.
        QString caption = model->Caption(current.column);
        if (caption.isEmpty())
            caption = Text(msg::NoCaptionElement).arg(model->ElementOfColumn(current.column));
        // One arg() call: a caption holding "%1" stays as it is.
        ShowMessage(MessageKind::Information,
                    Text(direction == SearchDirection::Forward ? msg::NoInvalidValueAfter
                                                               : msg::NoInvalidValueBefore)
                        .arg(CountText(model->RecordOf(current.row) + 1), caption));
        return;
    }
    // The search was given the row map, so its hit is already a grid row and needs no RowOf.
    GoToCell(hit.cell);
}

} // namespace lintavo
