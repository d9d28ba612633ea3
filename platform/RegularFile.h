// Opening a regular file for reading, with the program's file errors.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace lintavo {

// An open regular file; closed when the object goes.
class RegularFile {
public:
    // Raises "Cannot open file ..." when the path cannot be opened or names a folder, a device,
    // a named pipe or anything else that is not a regular file. Opening never waits: a pipe or
    // a terminal is refused before anything is read from it.
    explicit RegularFile(const QString& path);
    // The same for a path given as the bytes the system takes; `shownPath` names it in messages.
    RegularFile(const QByteArray& nativePath, const QString& shownPath);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // The size the system reports; files under /proc report 0 and still have content, so
    // readers go on until Read returns 0.
    std::uint64_t Size() const { return size_; }
    // The size the system reports now (the file may have changed since it was opened); Size()
    // when the system cannot tell.
    std::uint64_t SizeNow() const;
    // How many bytes shorter than `size` the file is now (0 when it is not).
    std::uint64_t ShorterNowThan(std::uint64_t size) const {
        const std::uint64_t now = SizeNow();
        return now < size ? size - now : 0;
    }
    // The path as it was given.
    const QString& Path() const { return path_; }
    // The open descriptor, for mapping the file; it stays owned by this object.
    int Descriptor() const { return fd_; }
    // Reads up to `length` bytes; 0 at the end of the file. Raises "Cannot read file ..." when
    // the system cannot read it.
    std::size_t Read(char* into, std::size_t length);
    // Reads up to `length` bytes from `offset` on, leaving the file position alone; 0 at the end
    // of the file. Several threads may read at once. Raises "Cannot read file ..." as Read does.
    std::size_t ReadAt(char* into, std::size_t length, std::uint64_t offset) const;

private:
    void Open(const QByteArray& nativePath);

    QString path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace lintavo
