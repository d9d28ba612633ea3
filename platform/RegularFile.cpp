#include "platform/RegularFile.h"

#include "platform/FileErrors.h"
#include "resources/Messages.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintavo {

RegularFile::RegularFile(const QString& path) : path_(path) {
    Open(QFile::encodeName(path));
}

RegularFile::RegularFile(const QByteArray& nativePath, const QString& shownPath)
    : path_(shownPath) {
    Open(nativePath);
}

void RegularFile::Open(const QByteArray& nativePath) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer and a serial line for its
    // carrier; O_NOCTTY keeps a terminal from becoming ours. The type is checked on the open
    // descriptor, so nothing can swap the file between the check and the read.
    fd_ = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0)
        throw CannotOpenFileError(path_, SystemReason(errno));
    struct stat info {};
    const int statResult = ::fstat(fd_, &info);
    const int statError = errno;
    if (statResult != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        if (statResult != 0)
            throw CannotOpenFileError(path_, SystemReason(statError));
        if (S_ISDIR(info.st_mode))
            throw CannotOpenFileError(path_, SystemReason(EISDIR));
        throw CannotOpenFileError(path_, QString::fromLatin1(msg::NotARegularFile));
    }
    // Reads of a regular file wait for the disk as usual.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags == -1 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        const int error = errno;
        ::close(fd_);
        throw CannotOpenFileError(path_, SystemReason(error));
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
}

std::uint64_t RegularFile::SizeNow() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        return size_;
    return static_cast<std::uint64_t>(info.st_size);
}

RegularFile::~RegularFile() {
    ::close(fd_);
}

std::size_t RegularFile::Read(char* into, std::size_t length) {
    for (;;) {
        const ssize_t got = ::read(fd_, into, length);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw CannotReadFileError(path_, SystemReason(errno));
    }
}

std::size_t RegularFile::ReadAt(char* into, std::size_t length, std::uint64_t offset) const {
    for (;;) {
        const ssize_t got = ::pread(fd_, into, length, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw CannotReadFileError(path_, SystemReason(errno));
    }
}

} // namespace lintavo
