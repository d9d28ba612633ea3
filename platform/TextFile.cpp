#include "TextFile.h"

#include "FileErrors.h"
#include "LineRule.h"
#include "Messages.h"
#include "Text.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintavo {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

QByteArray ReadWholeFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    FileDescriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw CannotOpenFileError(path, SystemReason(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw CannotOpenFileError(path, SystemReason(errno));
    if (S_ISDIR(info.st_mode))
        throw CannotOpenFileError(path, SystemReason(EISDIR));
    if (!S_ISREG(info.st_mode))
        throw CannotOpenFileError(path, QString::fromLatin1(msg::NotARegularFile));
    QByteArray content;
    try {
        content.resize(static_cast<qsizetype>(info.st_size));
    } catch (const std::bad_alloc&) {
        throw CannotOpenFileError(path, SystemReason(ENOMEM));
    }
    qsizetype filled = 0;
    while (filled < content.size()) {
        const ssize_t got = ::read(fd.get(), content.data() + filled,
                                   static_cast<std::size_t>(content.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw CannotOpenFileError(path, SystemReason(errno));
        }
        if (got == 0)
            break; // the file shrank meanwhile
        filled += got;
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
