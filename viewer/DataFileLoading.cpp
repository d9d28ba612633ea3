#include "DataFileLoading.h"

#include "Messages.h"

#include <QFileInfo>
#include <QProgressDialog>

namespace lintavo {

std::shared_ptr<const LoadedText> LoadDataFileWithProgress(QWidget* parent, const QString& path) {
    constexpr int Steps = 1000;
    QProgressDialog progress(QString::fromLatin1(msg::LoadingFile).arg(QFileInfo(path).fileName()),
                             QString::fromLatin1(msg::Cancel), 0, Steps, parent);
    progress.setObjectName(QStringLiteral("LoadProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    auto text = LoadTextFile(path, [&](std::uint64_t done, std::uint64_t total) {
        const int step = total == 0 ? Steps : static_cast<int>(done * Steps / total);
        progress.setValue(std::min(step, Steps - 1));
        return !progress.wasCanceled();
    });
    progress.reset();
    return text;
}

} // namespace lintavo
