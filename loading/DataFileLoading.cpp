/*
 * Loads a data file while a progress window follows the work and offers Cancel, and afterwards
 * tells in one message what was left out or found wrong. Each progress step of the loader updates
 * the window, calls the watcher if one is installed, and then returns whether to go on. The
 * watcher is a single function shared by the whole program.
 */
#include "loading/DataFileLoading.h"

#include "records/framing/RecordFileLoading.h"
#include "resources/Messages.h"
#include "ui/MessageDialog.h"
#include "ui/ProgressWindow.h"

#include <QFileInfo>
#include <QProgressDialog>

namespace lintavo {

namespace {

LoadProgressWatcher& InstalledWatcher() {
    // Made on first use, so it can be installed at any time, even during static initialisation.
    static LoadProgressWatcher watcher;
    return watcher;
}

} // namespace

LoadProgressWatcher SetLoadProgressWatcher(LoadProgressWatcher watcher) {
    LoadProgressWatcher previous = std::move(InstalledWatcher());
    // The old watcher was moved from and is in no defined state until this assignment. An empty
    // function passed in switches watching off.
    InstalledWatcher() = std::move(watcher);
    return previous;
}

void WatchLoadProgress(QProgressDialog& progress) {
    // Calling an empty std::function would throw.
    if (InstalledWatcher())
        InstalledWatcher()(progress);
}

std::unique_ptr<QProgressDialog> MakeLoadProgress(QWidget* parent, const QString& path) {
    return MakeProgressWindow(parent,
                              QString::fromLatin1(msg::LoadingFile).arg(QFileInfo(path).fileName()),
                              QStringLiteral("LoadProgress"));
}

std::shared_ptr<const LoadedText> LoadDataFileWithProgress(QWidget* parent, const QString& path,
                                                           const LoadLimits& limits) {
    return LoadDataFileWithProgress(parent, path, RecordFormat{}, false, limits);
}

std::shared_ptr<const LoadedText> LoadDataFileWithProgress(QWidget* parent, const QString& path,
                                                           const RecordFormat& format,
                                                           bool ebcdicBreaks,
                                                           const LoadLimits& limits) {
    const std::unique_ptr<QProgressDialog> progress = MakeLoadProgress(parent, path);
    auto text = LoadRecordFile(
        path, format, ebcdicBreaks,
        [&](std::uint64_t done, std::uint64_t total) {
            // An empty file has a total of 0 and counts as complete, which avoids 0 / 0; otherwise
            // 25 of 100 bytes gives 0.25.
            ShowProgress(*progress, total == 0 ? 1.0 : double(done) / double(total));
            WatchLoadProgress(*progress);
            // Asked after the watcher has run, so a Cancel it presses stops the load at this same
            // step.
            return !progress->wasCanceled();
        },
        limits);
    // Only after the load, since reset() also clears the cancelled state that the callback reads.
    // If the load throws, the unique_ptr removes the window.
    progress->reset();
    return text;
}

void ShowLoadNotes(const QStringList& layoutProblems, const LoadedText& text) {
    QStringList notes;
    if (!layoutProblems.isEmpty())
        notes << QStringLiteral("Some settings of the layout file were left out:") << layoutProblems;
    const QStringList faults = FaultReport(text.Faults());
    if (!faults.isEmpty()) {
        // The blank line separates the two parts, so it is added only when both are there.
        if (!notes.isEmpty())
            notes << QString();
        notes << faults;
    }
    if (!notes.isEmpty())
        ShowMessage(MessageKind::Information, notes.join(QLatin1Char('\n')));
}

} // namespace lintavo
