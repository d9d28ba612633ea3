// A data file cut into records. Files of lines are read whole into memory with the start of
// every line indexed: the grid cuts its cells from these bytes, so it keeps showing what was
// loaded when the file changes on disk. Files of fixed-length records and of records with
// descriptor words are mapped (see LoadRecordFile). Whatever the format, a "line" is a record.
#pragma once

#include "platform/LineRule.h"
#include "records/framing/HugeBuffer.h"
#include "records/framing/RecordFaults.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace lintavo {

class MappedFile;

class LoadedText {
public:
    // The most lines any reader takes: a grid's row count (lines + 1) must fit in an int.
    static constexpr std::uint64_t MaxLines = 2147483646; // 2^31 - 2

    ~LoadedText();
    LoadedText(const LoadedText&) = delete;
    LoadedText& operator=(const LoadedText&) = delete;

    // The records (lines).
    std::size_t LineCount() const { return lineCount_; }
    // Record i (from 0): its bytes without its line break or descriptor words.
    std::string_view Line(std::size_t i) const;
    // Where record i (from 0) starts in the text: its first byte, a descriptor word (of its
    // block too, for the first record of a block) included. LineStart(LineCount()) is the end
    // of the text.
    std::size_t LineStart(std::size_t i) const;
    // The record that holds the byte at `offset` of the text (the last one for the end).
    std::size_t LineOf(std::size_t offset) const;
    // The bytes the records are cut from: for lines the text up to its first NUL; for the other
    // formats every byte (binary data holds NULs), up to where the reading stopped at a fault.
    std::string_view Text() const { return {data_, size_}; }

    // What was found wrong in the records while they were cut.
    const RecordFaults& Faults() const { return faults_; }
    // Whether the mapped file has shrunk since it was opened: bytes past its new end read as
    // zeros.
    bool FileShrank() const;
    // Whether the file changed while it was read: a mapped file that a pass found shrunk
    // (FileShrank) or that is shorter now than when it was mapped; a file read into memory whose
    // reading ended before the size it had when it was opened.
    bool FileChanged() const;
    // How many bytes shorter the file is now than when it was opened (0: not shorter).
    std::uint64_t FileShorterBy() const;
    // The path the file was opened by, as it was given; empty for bytes that came from memory.
    QString FilePath() const;
    // For a mapped file: lets the system take back the memory of bytes [from, to) of Text() once
    // a pass has read them (see MappedFile::Release); nothing for a text read into memory.
    void ReleaseBytes(std::size_t from, std::size_t to) const;

    // Whether whole passes read these records from their file (fixed-length records mapped from
    // one) rather than through the mapping, which costs several times more here; see
    // RecordBlock.
    bool ReadInBlocks() const;
    // For such a text: the bytes from LineStart(from) to LineStart(to) read from the file into
    // `buffer` (resized to fit), zeros where the file has shrunk since it was mapped, as the
    // mapping shows them. Raises "Cannot read file ..." when the system cannot read it.
    void ReadRecords(std::size_t from, std::size_t to, std::vector<char>& buffer) const;

private:
    friend class LoadedTextBuilder;
    friend class RecordTextBuilder;
    LoadedText();

    enum class Shape {
        Lines,       // starts_ holds plain offsets; a line's break is cut off by the line rule
        Fixed,       // record k at k x stride_, no index
        Descriptors, // starts_ holds index entries (see RecordIndexing.h)
    };
    Shape shape_ = Shape::Lines;
    const char* data_ = nullptr; // in bytes_ or in mapped_
    std::size_t size_ = 0;
    HugeBuffer bytes_;
    std::unique_ptr<MappedFile> mapped_;
    HugeBuffer starts_; // lineCount_ + 1 entries; the last one is the end of the text
    std::size_t lineCount_ = 0;
    LineBreaks breaks_ = AsciiBreaks;
    QString path_;                // read into memory: the path as given
    std::uint64_t openedSize_ = 0; // read into memory: the size the file had when opened
    bool cutShort_ = false;        // read into memory: the reading ended before that size
    std::size_t length_ = 0;     // Fixed: a record's bytes
    std::size_t stride_ = 1;     // Fixed: a record's bytes and its break
    std::size_t lastLength_ = 0; // Fixed: the last record's bytes
    RecordFaults faults_;
};

// Called between chunks, on the thread that called LoadTextFile, with the bytes read so far and
// the file's size; false cancels.
using LoadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The memory the system can still give without swapping (MemAvailable), in bytes.
std::uint64_t SystemAvailableMemory();

// What a load may take.
struct LoadLimits {
    // More lines than this: "... has more lines than the grid can show."
    std::uint64_t maxLines = LoadedText::MaxLines;
    // The memory the load may still ask for, asked before every request. Both threads of a load
    // ask it, one call at a time.
    std::function<std::uint64_t()> availableMemory = SystemAvailableMemory;
    // Where the file is cut in the two halves that two threads read at once; 0 lets the file's
    // size decide (a small file is read on one thread), and at or past the file's size the whole
    // file is read on one thread.
    std::uint64_t splitAt = 0;
};

// Reads the whole file and indexes its lines by the line rule; a big file is read in two halves,
// one on the caller's thread and one on a helper thread. Raises the file error when the
// file cannot be opened or read (missing, a folder, a device, a pipe, no right), "There is not
// enough memory ..." when the file and its index would not fit in the memory the system can
// give, and "... has more lines than the grid can show." past the limit; either is raised as
// soon as it is known, before the memory is taken. Returns nothing when the progress callback
// cancelled.
std::shared_ptr<const LoadedText>
LoadTextFile(const QString& path, const LoadProgress& progress = {}, const LoadLimits& limits = {});
// The same with the line breaks of EBCDIC (or any other `breaks`).
std::shared_ptr<const LoadedText> LoadTextFile(const QString& path, const LineBreaks& breaks,
                                               const LoadProgress& progress,
                                               const LoadLimits& limits);

} // namespace lintavo
