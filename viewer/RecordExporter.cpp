/*
 * Offers the export action and carries it out. Export shows the choices and asks again until a
 * file is written or the window is dismissed. Run builds the source from the grid's model, calls
 * ExportToFile with a progress callback and reports the number of records.
 */
#include "RecordExporter.h"

#include "CellDescription.h"
#include "ErrorReport.h"
#include "ExportWindow.h"
#include "MessageDialog.h"
#include "Messages.h"
#include "ProgressWindow.h"
#include "RecordGrid.h"
#include "RecordModel.h"
#include "ShortcutAction.h"

#include <QAction>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWidget>

namespace lintavo {

RecordExporter::RecordExporter(QWidget* window, RecordGrid* grid)
    : QObject(window),
      actExport(MakeShortcutAction(this, msg::ExportAction, Qt::CTRL | Qt::Key_E, "actExport")),
      window_(window), grid_(grid) {
    // The action goes to the window as well as the grid, so the shortcut does not depend on the
    // grid having the focus.
    window->addAction(actExport);
    grid->addAction(actExport);
    connect(actExport, &QAction::triggered, this, [this] { RunGuarded([this] { Export(); }); });
}

void RecordExporter::Export() {
    const LoadedText* text = grid_->Records()->Text();
    if (!text || text->LineCount() == 0) {
        ShowMessage(MessageKind::Information, QString::fromLatin1(msg::NoRecordsLoaded));
        return;
    }
    // One window object serves every round, so a retry does not begin with a new one.
    ExportWindow choices(!grid_->Selection().IsEmpty(), window_);
    while (choices.exec() == QDialog::Accepted) {
        if (choices.FileName().isEmpty()) {
            ShowMessage(MessageKind::Warning, QString::fromLatin1(msg::ExportNoFile));
            continue;
        }
        bool written = false;
        RunGuarded([&] { written = Run(choices); }); // an error leaves the window open
        if (written)
            return;
    }
}

bool RecordExporter::Run(const ExportWindow& choices) {
    RecordModel* model = grid_->Records();
    QStringList captions;
    for (int c = 0; c < model->CutColumns(); ++c)
        captions << model->Caption(c);
    const ExportSource source{*model->Text(), model->Layout(), model->CutColumns(), captions};
    ExportOptions options = choices.Options();
    if (choices.SelectedRowsOnly()) {
        // Selected rows serve directly as line indexes from 0, with both ends included.
        options.firstRow = grid_->Selection().Top();
        options.lastRow = grid_->Selection().Bottom();
    }
    const QString path = QFileInfo(choices.FileName()).absoluteFilePath();
    // An export that takes longer than half a second shows its progress and can be cancelled.
    const std::unique_ptr<QProgressDialog> progress = MakeProgressWindow(
        window_, QString::fromLatin1(msg::Exporting).arg(QFileInfo(path).fileName()),
        QStringLiteral("ExportProgress"));
    const bool written = ExportToFile(path, source, options,
                                      [&](double done) { return ShowProgress(*progress, done); });
    // Closes the progress window before the final message. When ExportToFile throws, this is
    // skipped and the unique_ptr removes the window.
    progress->reset();
    if (!written)
        return false;
    // Resolves an open end as WriteRecords does, here only for the count: 100 lines from row 0
    // give 99 - 0 + 1 = 100.
    const long long last =
        options.lastRow < 0 ? static_cast<long long>(source.text.LineCount()) - 1 : options.lastRow;
    ShowMessage(
        MessageKind::Information,
        QString::fromLatin1(msg::ExportDone).arg(CountText(last - options.firstRow + 1), path));
    return true;
}

} // namespace lintavo
