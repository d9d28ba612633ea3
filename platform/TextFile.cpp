#include "TextFile.h"

#include "FileErrors.h"
#include "LineRule.h"
#include "RegularFile.h"
#include "Text.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace lintavo {

QByteArray ReadWholeFile(const QString& path) {
    RegularFile file(path);
    QByteArray content;
    try {
        content.resize(static_cast<qsizetype>(file.Size()));
    } catch (const std::bad_alloc&) {
        throw CannotOpenFileError(path, SystemReason(ENOMEM));
    }
    qsizetype filled = 0;
    while (filled < content.size()) {
        const std::size_t got =
            file.Read(content.data() + filled, static_cast<std::size_t>(content.size() - filled));
        if (got == 0)
            break; // the file shrank meanwhile
        filled += static_cast<qsizetype>(got);
    }
    content.truncate(filled);
    return content;
}

QStringList ReadTextFileLines(const QString& path) {
    const QByteArray content = ReadWholeFile(path);
    QStringList lines;
    for (std::string_view line : SplitLines(ToView(content)))
        lines.append(DecodeBytes(line));
    return lines;
}

bool WriteFileAtomically(const QString& path, const QByteArray& content, QString* reason) {
    QSaveFile file(path);
    // Unbuffered, so that a failed write (a full disk) is seen by write() and not lost in a flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *reason = file.errorString();
        return false;
    }
    if (file.write(content) != content.size()) {
        *reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

void WriteTextFileLines(const QString& path, const std::vector<std::string_view>& lines) {
    QByteArray content;
    for (std::string_view line : lines) {
        content.append(line.data(), static_cast<qsizetype>(line.size()));
        content.append("\r\n");
    }
    QString reason;
    if (!WriteFileAtomically(path, content, &reason))
        throw CannotCreateFileError(path, reason);
}

} // namespace lintavo
