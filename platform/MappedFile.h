// A regular file mapped read-only, so that a file larger than memory opens at once and its bytes
// cost no anonymous memory. Another program may truncate the file while it is mapped: reading a
// page past the new end would raise SIGBUS and end the program. A process-wide SIGBUS handler
// (installed with the first mapping) maps a page of zeros over any such page of one of our
// mappings and notes that the file shrank; for a fault anywhere else the handler that was there
// before (or the default action) is put back in place and takes the fault, so real crashes still
// crash.
#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <string_view>

namespace lintavo {

class RegularFile;

class MappedFile {
public:
    // At most this many mappings are guarded at once; one more is refused when opened.
    static constexpr int MaxMappings = 256;

    // Opens the path as RegularFile does (raising its "Cannot open file ..." errors) and maps
    // its whole content; an empty file maps nothing. Raises "Cannot read file ..." when the
    // system refuses the mapping.
    explicit MappedFile(const QString& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The file's bytes as they were sized when it was opened; bytes lost to a truncation since
    // read as zeros.
    std::string_view Bytes() const { return {data_, size_}; }
    // Whether a page of this mapping was found past the file's end (the file shrank) and now
    // reads as zeros.
    bool Shrank() const;
    // How many bytes shorter than the size mapped the file is now (0: not shorter), asked of the
    // system on the descriptor mapped.
    std::uint64_t ShorterNowBy() const;
    // The path the file was opened by, as it was given.
    const QString& Path() const;

    // Tells the system a whole pass reads the bytes in order (read ahead, drop behind), or
    // that the access goes back to the grid's scattered reads.
    void AdviseSequential() const;
    void AdviseNormal() const;
    // Lets the system take back the pages of bytes [from, to) (whole pages, the first one that
    // holds `from` included): a pass that has read them keeps the process's memory small. The
    // bytes stay readable; a page read again comes back from the file.
    void Release(std::size_t from, std::size_t to) const;

    // Reads up to `length` bytes from `offset` on with pread from the file the mapping was made
    // of (kept open, so the bytes are the mapping's even when the path now names another file),
    // never past the size mapped; 0 at that end, or where the file has shrunk. Several threads
    // may read at once. Raises "Cannot read file ..." when the system cannot read it. A whole
    // pass reads this way: on these machines touching mapped pages the first time costs several
    // times what reading the same bytes does. A read that ends before the size mapped notes that
    // the file has shrunk (Shrank), as a page found past the end does.
    std::size_t ReadAt(char* into, std::size_t length, std::size_t offset) const;

    // For tests: called by the SIGBUS handler when it has found the mapping a fault lies in,
    // before it maps its page of zeros (so a test can hold the handler there). The hook runs in
    // a signal handler: async-signal-safe operations only. nullptr: none.
    static void SetFaultHookForTests(void (*hook)());

private:
    std::unique_ptr<RegularFile> file_;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    int slot_ = -1; // this mapping's place in the registry the SIGBUS handler reads
};

} // namespace lintavo
