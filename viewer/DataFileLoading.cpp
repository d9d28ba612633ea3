/*
 * Loads a text file while an application-modal dialog shows the progress and offers Cancel.
 * LoadDataFileWithProgress owns the dialog and feeds it from the callback of LoadTextFile; an
 * installed watcher gets the dialog after each new value, before the callback asks whether to go
 * on.
 */
#include "DataFileLoading.h"

#include "Messages.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>

namespace lintavo {

namespace {

constexpr int Steps = 1000;

LoadProgressWatcher& InstalledWatcher() {
    static LoadProgressWatcher watcher;
    return watcher;
}

} // namespace

LoadProgressWatcher SetLoadProgressWatcher(LoadProgressWatcher watcher) {
    LoadProgressWatcher previous = std::move(InstalledWatcher());
    InstalledWatcher() = std::move(watcher);
    return previous;
}

std::unique_ptr<QProgressDialog> MakeLoadProgress(QWidget* parent, const QString& path) {
    auto progress = std::make_unique<QProgressDialog>(QString(), QString::fromLatin1(msg::Cancel),
                                                      0, Steps, parent);
    progress->setObjectName(QStringLiteral("LoadProgress"));
    // A file name is shown as it is, never taken for markup.
    auto* label = new QLabel(progress.get());
    label->setTextFormat(Qt::PlainText);
    progress->setLabel(label);
    progress->setLabelText(QString::fromLatin1(msg::LoadingFile).arg(QFileInfo(path).fileName()));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(500);
    // Reaching the end or resetting does not hide the dialog; its destruction does, also when
    // LoadTextFile throws.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    return progress;
}

std::shared_ptr<const LoadedText> LoadDataFileWithProgress(QWidget* parent, const QString& path,
                                                           const LoadLimits& limits) {
    const std::unique_ptr<QProgressDialog> progress = MakeLoadProgress(parent, path);
    progress->setValue(0);
    auto text = LoadTextFile(
        path,
        [&](std::uint64_t done, std::uint64_t total) {
            const int step = total == 0 ? Steps : static_cast<int>(done * Steps / total);
            // 50 of 200 bytes give step 250; a finished read is held at 999, below the maximum. On
            // a modal dialog setValue also processes events, which lets a click on Cancel arrive.
            progress->setValue(std::min(step, Steps - 1));
            if (InstalledWatcher())
                InstalledWatcher()(*progress);
            return !progress->wasCanceled();
        },
        limits);
    progress->reset();
    return text;
}

} // namespace lintavo
