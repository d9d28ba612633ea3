/*
 * Sorts an output path by what stat finds there, so that the caller can choose between atomic
 * replacement, writing in place and refusing. Nothing is held between the calls, and the target
 * may change after it is classified, so OpenInPlace checks the type again on the open descriptor.
 */
#include "platform/OutputTarget.h"

#include "platform/FileErrors.h"
#include "resources/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintavo {

namespace {

bool StatOf(const QString& path, struct stat& info) {
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// /dev/stdout, /dev/fd/N and /proc/self/fd/N stand for a descriptor the caller already holds:
// what they reach is written in place, whatever it is.
bool ReachedThroughDescriptorLink(const QString& path) {
    // absoluteFilePath leaves symbolic links unresolved; a canonical path would name the file
    // behind /dev/stdout and lose the prefix.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return absolute.startsWith(QLatin1String("/dev/")) ||
           absolute.startsWith(QLatin1String("/proc/"));
}

} // namespace

OutputTargetKind ClassifyOutputTarget(const QString& path) {
    struct stat info {};
    if (!StatOf(path, info))
        return OutputTargetKind::Missing; // or unreachable: creating it says why
    if (S_ISDIR(info.st_mode) || S_ISBLK(info.st_mode))
        return OutputTargetKind::NotAFile;
    if (!S_ISREG(info.st_mode))
        return OutputTargetKind::InPlace;
    return ReachedThroughDescriptorLink(path) ? OutputTargetKind::InPlace
                                              : OutputTargetKind::File;
}

bool IsSameFile(const QString& first, const QString& second) {
    struct stat a {};
    struct stat b {};
    // Inode numbers are unique only within one device, so both must match; a path stat cannot
    // reach gives false.
    return StatOf(first, a) && StatOf(second, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The caller owns the returned descriptor and must close it.
int OpenInPlace(const QString& path) {
    for (;;) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) {
            struct stat info {};
            if (::fstat(fd, &info) == 0 && (S_ISDIR(info.st_mode) || S_ISBLK(info.st_mode))) {
                ::close(fd);
                throw CannotCreateFileError(path, QString::fromLatin1(msg::NotARegularFile));
            }
            return fd;
        }
        // A signal can interrupt the wait for a pipe's reader; the open is then tried again.
        if (errno != EINTR)
            throw CannotCreateFileError(path, SystemReason(errno));
    }
}

} // namespace lintavo
