/*
 * Builds clipboard data from the grid's selected rectangle. The constructor ties the actions to
 * both the window and the grid, and the two copy actions end in the same method, told apart by one
 * flag. That method turns the selection into a cell range, asks before a very large copy, builds
 * the text and HTML behind a progress window, and only then touches the clipboard.
 */
#include "grid/RecordCopier.h"

#include "grid/RecordGrid.h"
#include "records/model/CellCopy.h"
#include "records/model/CellDescription.h"
#include "records/model/RecordModel.h"
#include "resources/Messages.h"
#include "ui/ErrorReport.h"
#include "ui/MessageDialog.h"
#include "ui/ProgressWindow.h"
#include "ui/ShortcutAction.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProgressDialog>
#include <QWidget>

namespace lintavo {

RecordCopier::RecordCopier(QWidget* window, RecordGrid* grid)
    : QObject(window),
      actCopy(MakeShortcutAction(this, msg::CopyAction, QKeySequence::Copy, "actCopy")),
      actCopyWithCaptions(MakeShortcutAction(this, msg::CopyWithCaptionsAction,
                                             Qt::CTRL | Qt::SHIFT | Qt::Key_C,
                                             "actCopyWithCaptions")),
      actSelectAll(
          MakeShortcutAction(this, msg::SelectAllAction, QKeySequence::SelectAll, "actSelectAll")),
      window_(window), grid_(grid) {
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    const QList<QAction*> actions{separator, actCopy, actCopyWithCaptions, actSelectAll};
    // Added to the window for the shortcuts and to the grid for its context menu; the separator
    // sets them apart from actions added earlier.
    window->addActions(actions);
    grid->addActions(actions);
    connect(actCopy, &QAction::triggered, this, [this] { RunGuarded([this] { Copy(false); }); });
    connect(actCopyWithCaptions, &QAction::triggered, this,
            [this] { RunGuarded([this] { Copy(true); }); });
    connect(actSelectAll, &QAction::triggered, this, [this] {
        grid_->SelectAll();
        grid_->setFocus(); // Ctrl+C and the arrow keys go on from the selection
    });
}

void RecordCopier::Copy(bool captions) {
    const GridSelection& selection = grid_->Selection();
    if (selection.IsEmpty())
        return;
    const CellRange range{selection.Top(), selection.Bottom(), selection.Left(), selection.Right()};
    const long long cells = range.Cells();
    // Exactly 1,000,000 cells still go through without a question.
    if (cells > AskAbove) {
        // Rounded up to whole megabytes, so a small estimate never shows as 0: 2,000,001 bytes
        // give 3, 2,000,000 give 2.
        const long long megabytes =
            (CopySizeEstimate(*grid_->Records(), range) + 999'999) / 1'000'000;
        if (ShowMessage(
                MessageKind::Warning,
                QString::fromLatin1(msg::CopyManyCells).arg(CountText(cells), CountText(megabytes)),
                MessageButtons::YesNo) != MessageAnswer::Yes)
            return;
    }
    // A copy that takes longer than half a second shows its progress and can be cancelled.
    const std::unique_ptr<QProgressDialog> progress =
        MakeProgressWindow(window_, QString::fromLatin1(msg::Copying).arg(CountText(cells)),
                           QStringLiteral("CopyProgress"));
    // No value means the copy was cancelled; the clipboard then keeps what it held.
    const std::optional<CopiedCells> copied =
        CopyCells(*grid_->Records(), range, captions,
                  [&](double done) { return ShowProgress(*progress, done); });
    progress->reset();
    if (!copied)
        return;
    auto* data = new QMimeData;
    data->setText(copied->text);
    data->setHtml(copied->html);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

} // namespace lintavo
