#include "RegularFile.h"

#include "FileErrors.h"
#include "Messages.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintavo {

RegularFile::RegularFile(const QString& path) : path_(path) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw CannotOpenFileError(path, SystemReason(errno));
    struct stat info {};
    const int statResult = ::fstat(fd_, &info);
    const int statError = errno;
    if (statResult != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        if (statResult != 0)
            throw CannotOpenFileError(path, SystemReason(statError));
        if (S_ISDIR(info.st_mode))
            throw CannotOpenFileError(path, SystemReason(EISDIR));
        throw CannotOpenFileError(path, QString::fromLatin1(msg::NotARegularFile));
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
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
            throw CannotOpenFileError(path_, SystemReason(errno));
    }
}

} // namespace lintavo
