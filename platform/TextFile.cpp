#include "platform/TextFile.h"

#include "platform/DeviceWrite.h"

#include "platform/FileErrors.h"
#include "platform/LineRule.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace lintavo {

namespace {

QByteArray ReadToEnd(RegularFile& file, const QString& path) {
    QByteArray content;
    qsizetype filled = 0;
    try {
        // One byte more than reported, so that the end is seen without growing a buffer that
        // was sized right; files under /proc report 0 and grow as they are read.
        content.resize(static_cast<qsizetype>(file.Size()) + 1);
        for (;;) {
            if (filled == content.size())
                content.resize(content.size() * 2);
            const std::size_t got = file.Read(content.data() + filled,
                                              static_cast<std::size_t>(content.size() - filled));
            if (got == 0)
                break;
            filled += static_cast<qsizetype>(got);
        }
    } catch (const std::bad_alloc&) {
        throw CannotOpenFileError(path, SystemReason(ENOMEM));
    }
    content.truncate(filled);
    return content;
}

} // namespace

QByteArray ReadWholeFile(const QString& path) {
    RegularFile file(path);
    return ReadToEnd(file, path);
}

QByteArray ReadWholeFile(const QByteArray& nativePath, const QString& shownPath) {
    RegularFile file(nativePath, shownPath);
    return ReadToEnd(file, shownPath);
}

bool WriteFileAtomically(const QString& path, const QByteArray& content, QString* reason) {
    QSaveFile file(path);
    // Unbuffered, so that a failed write (a full disk) is seen by write() and not lost in a flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *reason = DeviceErrorReason(file);
        return false;
    }
    if (!WriteAllBytes(file, content.constData(), static_cast<std::size_t>(content.size()))) {
        *reason = DeviceErrorReason(file);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *reason = DeviceErrorReason(file);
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
