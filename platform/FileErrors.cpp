/*
 * Builds the error objects from message templates and returns them; throwing is left to the
 * caller.
 */
#include "platform/FileErrors.h"

#include "resources/Messages.h"

#include <QFileInfo>
#include <cstring>

namespace lintavo {

QString SystemReason(int errorNumber) {
    // strerror answers in the locale's encoding. Callers pass errno as saved right after the
    // failed call, before another call can change it.
    QString reason = QString::fromLocal8Bit(std::strerror(errorNumber));
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return reason;
}

Error CannotOpenFileError(const QString& path, const QString& reason) {
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path is not taken
    // for a placeholder.
    return Error(
        QString::fromLatin1(msg::CannotOpenFile).arg(QFileInfo(path).absoluteFilePath(), reason));
}

Error CannotReadFileError(const QString& path, const QString& reason) {
    return Error(
        QString::fromLatin1(msg::CannotReadFile).arg(QFileInfo(path).absoluteFilePath(), reason));
}

Error CannotCreateFileError(const QString& path, const QString& reason) {
    return Error(
        QString::fromLatin1(msg::CannotCreateFile).arg(QFileInfo(path).absoluteFilePath(), reason));
}

Error UnableToWriteError(const QString& fileName) {
    return Error(QString::fromLatin1(msg::UnableToWrite).arg(fileName));
}

} // namespace lintavo
