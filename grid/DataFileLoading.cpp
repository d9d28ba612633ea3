/*
 * Loads a data file behind a progress window and shows that window to one process-wide watcher at
 * each progress report. The loader drives the callback, whose result carries the user's cancel
 * back to it.
 */
#include "DataFileLoading.h"

#include "Messages.h"
#include "ProgressWindow.h"

#include <QFileInfo>
#include <QProgressDialog>

namespace lintavo {

namespace {

LoadProgressWatcher& InstalledWatcher() {
    static LoadProgressWatcher watcher;
    return watcher;
}

} // namespace

// Hands back the watcher it replaces, so that a caller can put it back afterwards.
LoadProgressWatcher SetLoadProgressWatcher(LoadProgressWatcher watcher) {
    LoadProgressWatcher previous = std::move(InstalledWatcher());
    InstalledWatcher() = std::move(watcher);
    return previous;
}

void WatchLoadProgress(QProgressDialog& progress) {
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
    const std::unique_ptr<QProgressDialog> progress = MakeLoadProgress(parent, path);
    auto text = LoadTextFile(
        path,
        [&](std::uint64_t done, std::uint64_t total) {
            // A total of 0 counts as finished, which avoids 0/0; 50 of 200 gives 0.25. The cancel
            // state is read last, so a cancel made by the watcher counts in the same report.
            ShowProgress(*progress, total == 0 ? 1.0 : double(done) / double(total));
            WatchLoadProgress(*progress);
            return !progress->wasCanceled();
        },
        limits);
    progress->reset();
    return text;
}

} // namespace lintavo
