// Opening a regular file for reading, with the program's file errors.
#pragma once

#include <QString>
#include <cstdint>

namespace lintavo {

// An open regular file; closed when the object goes.
class RegularFile {
public:
    // Raises "Cannot open file ..." when the path cannot be opened or names a folder, a device
    // or anything else that is not a regular file.
    explicit RegularFile(const QString& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    std::uint64_t Size() const { return size_; }
    // Reads up to `length` bytes; 0 at the end of the file. Raises the file error on failure.
    std::size_t Read(char* into, std::size_t length);

private:
    QString path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace lintavo
