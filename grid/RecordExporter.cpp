/*
 * Writes the grid's records to a file chosen in a modal window. The window calls back into Run
 * while it is still open; Run first has MayWrite judge the path, then turns the window's choices,
 * the selection and the model's current view into export options and writes behind a progress
 * window. The handler's result tells the window whether a file was written. The choices outlive
 * each window in remembered_, which seeds the next one.
 */
#include "grid/RecordExporter.h"

#include "grid/ExportWindow.h"
#include "grid/RecordGrid.h"
#include "platform/OutputTarget.h"
#include "records/cutting/RecordLengths.h"
#include "records/model/CellDescription.h"
#include "records/model/RecordModel.h"
#include "resources/Messages.h"
#include "ui/ErrorReport.h"
#include "ui/MessageDialog.h"
#include "ui/ProgressWindow.h"
#include "ui/ShortcutAction.h"

#include <QAction>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWidget>
#include <algorithm>

namespace lintavo {

RecordExporter::RecordExporter(QWidget* window, RecordGrid* grid,
                               std::function<QString()> dataFilePath)
    : QObject(window),
      actExport(MakeShortcutAction(this, msg::ExportAction, Qt::CTRL | Qt::Key_E, "actExport")),
      window_(window), grid_(grid), dataFilePath_(std::move(dataFilePath)) {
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
    ExportWindow choices({!grid_->Selection().IsEmpty(),
                          dataFilePath_ ? dataFilePath_() : QString(), remembered_},
                         window_);
    // `written` starts as false and is set only when Run returns, so an error caught by RunGuarded
    // reports the same as a cancelled export.
    choices.SetExportHandler([&] {
        bool written = false;
        RunGuarded([&] { written = Run(choices); }); // an error leaves the window open
        return written;
    });
    choices.exec();
    // Taken however the window was closed, so choices made before giving up come back next time.
    remembered_ = choices.Choices();
}

bool RecordExporter::MayWrite(const ExportWindow& choices, const QString& path) const {
    if (choices.FileName().isEmpty()) {
        ShowMessage(MessageKind::Warning, QString::fromLatin1(msg::ExportNoFile));
        return false;
    }
    const QString dataFile = dataFilePath_ ? dataFilePath_() : QString();
    // Tested before the target is classified: the data file is an ordinary existing file, and a
    // Yes to the replace question would otherwise overwrite the records being shown.
    if (!dataFile.isEmpty() && IsSameFile(path, dataFile)) {
        ShowMessage(MessageKind::Warning, QString::fromLatin1(msg::ExportOverDataFile).arg(path));
        return false;
    }
    switch (ClassifyOutputTarget(path)) {
    case OutputTargetKind::Missing:
        return true;
    case OutputTargetKind::File:
        // An existing file is asked about once at most: a replacement already confirmed in the
        // window skips the question here.
        return choices.ReplaceConfirmed() ||
               ShowMessage(MessageKind::Warning,
                           QString::fromLatin1(msg::ExportReplace).arg(path),
                           MessageButtons::YesNo) == MessageAnswer::Yes;
    case OutputTargetKind::InPlace:  // a pipe would hold the window until a reader comes
    case OutputTargetKind::NotAFile: // a folder, a disk
        break;
    }
    ShowMessage(MessageKind::Error, QString::fromLatin1(msg::ExportIntoNotAFile).arg(path));
    return false;
}

bool RecordExporter::Run(ExportWindow& choices) {
    const QString path = choices.FilePath();
    if (!MayWrite(choices, path))
        return false;
    RecordModel* model = grid_->Records();
    const Layout layout = model->RecordLayout();
    const ExportSource source{*model->Text(), layout};
    ExportOptions options = choices.Options();
    // With one kind shown, its records are written (row i being record RowMap()[i]).
    std::vector<std::uint32_t> selectedRecords;
    const std::vector<std::uint32_t>* shownRecords = model->RowMap();
    if (choices.SelectedRowsOnly() && shownRecords) {
        // Grid rows are positions in the row map, and the selection's bottom row is inclusive, so
        // one is added for a half-open range and capped at the map's size. Rows 3 to 5 give
        // positions 3 up to 6, three records. A selection past the end leaves the list empty.
        const auto top = static_cast<std::size_t>(grid_->Selection().Top());
        const auto bottom = std::min(static_cast<std::size_t>(grid_->Selection().Bottom()) + 1,
                                     shownRecords->size());
        if (top < bottom)
            selectedRecords.assign(shownRecords->begin() + static_cast<std::ptrdiff_t>(top),
                                   shownRecords->begin() + static_cast<std::ptrdiff_t>(bottom));
        // Options hold only a pointer; selectedRecords is declared outside this block so that it
        // lives until ExportToFile returns.
        options.rows = &selectedRecords;
    } else if (shownRecords) {
        options.rows = shownRecords;
    } else if (choices.SelectedRowsOnly()) {
        // With no row map a row number is the record number, so a first and last row are enough
        // and no list is built.
        options.firstRow = grid_->Selection().Top();
        options.lastRow = grid_->Selection().Bottom();
    }
    if (choices.SelectedColumnsOnly()) {
        options.firstColumn = grid_->Selection().Left();
        options.lastColumn = grid_->Selection().Right();
    }
    options.recordLength = RecordLength(layout);
    // Every record shown: a record's fields are its kind's elements only, the others empty.
    options.kinds = &model->RecordKindElements();
    // Errors name the layout's element numbers, as the tooltips do, whatever is shown.
    for (int c = 0; c < model->CutColumns(); ++c)
        options.elementNumbers.push_back(model->ElementOfColumn(c));
    // An export that takes longer than half a second shows its progress and can be cancelled.
    const std::unique_ptr<QProgressDialog> progress = MakeProgressWindow(
        &choices, QString::fromLatin1(msg::Exporting).arg(QFileInfo(path).fileName()),
        QStringLiteral("ExportProgress"));
    ExportTally tally;
    const bool written = ExportToFile(
        path, source, options, [&](double done) { return ShowProgress(*progress, done); },
        &tally);
    // Put away before any message, so the progress window does not stay up beside the result.
    progress->reset();
    if (!written)
        return false;
    QString done = QString::fromLatin1(msg::ExportDone).arg(CountText(tally.records), path);
    // Odd records are still written; the note adds their count and the length they were measured
    // against.
    if (tally.odd > 0)
        done += QString::fromLatin1(msg::ExportOddRecords)
                    .arg(CountText(tally.odd), CountText(options.recordLength));
    ShowMessage(MessageKind::Information, done);
    return true;
}

} // namespace lintavo
