/*
 * Builds the message for a file that changed during reading and throws it when the text reports
 * such a change.
 */
#include "records/framing/FileChange.h"

#include "platform/Error.h"
#include "records/framing/LoadedText.h"
#include "resources/Messages.h"

#include <QLocale>

namespace lintavo {

QString FileChangedText(const QString& path, std::uint64_t shorterBy) {
    // A change can come with no loss now, as when a file cut short while it was read has since
    // grown back.
    if (shorterBy == 0)
        return QString::fromLatin1(msg::FileChangedNoShorter).arg(path);
    // Counts of bytes are grouped as in the program's other messages (1,048,576 bytes).
    const QString bytes = QLocale(QLocale::English).toString(static_cast<qulonglong>(shorterBy)) +
                          (shorterBy == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    return QString::fromLatin1(msg::FileChangedWhileRead).arg(path, bytes);
}

void RaiseIfFileChanged(const LoadedText& text) {
    if (text.FileChanged())
        throw Error(FileChangedText(text.FilePath(), text.FileShorterBy()));
}

} // namespace lintavo
