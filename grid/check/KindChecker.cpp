/*
 * Runs the check of record kinds, on request or once after a load, and shows its report. Both ways
 * meet in CheckRecordKinds, whose result tells whether a report was shown; the action ignores it,
 * while CheckAtFirstLoad uses it to decide whether the request in the layout file is done with.
 * The window is made by the first finished check, reused after that, and closed when the grid's
 * data changes.
 */
#include "grid/check/KindChecker.h"

#include "grid/check/CurrentCellClearance.h"
#include "grid/check/KindCheckWindow.h"
#include "grid/RecordGrid.h"
#include "records/check/RecordKindCheck.h"
#include "records/model/CellDescription.h"
#include "records/model/RecordModel.h"
#include "resources/Messages.h"
#include "store/RecordKindsSection.h"
#include "ui/ErrorReport.h"
#include "ui/MessageDialog.h"
#include "ui/ProgressWindow.h"
#include "ui/ShortcutAction.h"
#include "ui/WindowPlacement.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QWidget>

namespace lintavo {

namespace {

QString Text(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

KindChecker::KindChecker(QWidget* window, RecordGrid* grid)
    : QObject(window),
      actCheckRecordKinds(MakeShortcutAction(this, msg::CheckRecordKindsAction,
                                             Qt::CTRL | Qt::SHIFT | Qt::Key_R,
                                             "actCheckRecordKinds")),
      owner_(window), grid_(grid) {
    window->addAction(actCheckRecordKinds);
    grid->addAction(actCheckRecordKinds);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    KeepClearOfCurrentCell(this, grid, owner_, [this]() -> QWidget* { return window_; });
    // A load or a new file type makes the report of the records before meaningless.
    connect(grid->Records(), &QAbstractItemModel::dataChanged, this, [this] {
        // The window is only hidden by this, so the next check reuses it at its old place.
        if (window_)
            window_->close();
    });
    connect(actCheckRecordKinds, &QAction::triggered, this,
            [this] { RunGuarded([this] { CheckRecordKinds(); }); });
}

KindCheckWindow* KindChecker::Window() const {
    return window_;
}

// Returns silently where CheckRecordKinds would show a message, since the user did not ask for
// this check. The request is forgotten only after a finished check: if it is cancelled, it stays
// in the file.
void KindChecker::CheckAtFirstLoad(IniFile& layoutFile) {
    const RecordModel* model = grid_->Records();
    const Layout layout = model->AllRecordsLayout();
    if (!layout.kinds.checkAtFirstLoad || layout.kinds.Empty() || !model->Text() ||
        model->Text()->LineCount() == 0)
        return;
    if (CheckRecordKinds())
        ForgetCheckAtFirstLoad(layoutFile);
}

bool KindChecker::CheckRecordKinds() {
    const RecordModel* model = grid_->Records();
    if (!model->Text() || model->Text()->LineCount() == 0) {
        ShowMessage(MessageKind::Information, Text(msg::NoRecordsLoaded));
        return false;
    }
    const Layout layout = model->AllRecordsLayout(); // whichever kind the grid shows
    if (layout.kinds.Empty()) {
        ShowMessage(MessageKind::Information, Text(msg::NoRecordKinds));
        return false;
    }
    const LoadedText& text = *model->Text();
    KindCheck check;
    {
        // The block ends the progress window before the report opens.
        const std::unique_ptr<QProgressDialog> progress = MakeProgressWindow(
            owner_,
            Text(msg::CheckingRecordKinds).arg(CountText(static_cast<long long>(text.LineCount()))),
            QStringLiteral("KindCheckProgress"));
        // Without the namespace the name would mean this member function, not the free one.
        check = lintavo::CheckRecordKinds(text, layout,
                                          [&](double done) { return ShowProgress(*progress, done); });
        progress->reset();
    }
    if (check.cancelled)
        return false;
    // Noted before the window is made, because it is needed again below: only a new window is
    // placed.
    const bool fresh = !window_;
    if (fresh)
        window_ = new KindCheckWindow(owner_);
    window_->SetCheck(check, layout);
    if (fresh) // placed as the Find window is: beside the main window, clear of the current cell
        MoveAside(window_, owner_, grid_->CurrentCellOnScreen());
    window_->show();
    window_->raise();
    window_->activateWindow();
    // The report gets the focus so that the keyboard scrolls it at once.
    window_->txtReport->setFocus();
    return true;
}

} // namespace lintavo
