// A data file read whole into memory, with the start of every line indexed. The grid cuts its
// cells from these bytes, so it keeps showing what was loaded when the file changes on disk.
#pragma once

#include "HugeBuffer.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace lintavo {

class LoadedText {
public:
    // The most lines any reader takes: a grid's row count (lines + 1) must fit in an int.
    static constexpr std::uint64_t MaxLines = 2147483646; // 2^31 - 2

    std::size_t LineCount() const { return lineCount_; }
    // Line i (from 0) without its line break.
    std::string_view Line(std::size_t i) const;
    // Where line i (from 0) starts in the text; LineStart(LineCount()) is the end of the text.
    std::size_t LineStart(std::size_t i) const;
    // The line that holds the byte at `offset` of the text (the last line for the end).
    std::size_t LineOf(std::size_t offset) const;
    // The text up to its first NUL.
    std::string_view Text() const { return {bytes_.Data(), textEnd_}; }

private:
    friend class LoadedTextBuilder;
    LoadedText() = default;

    HugeBuffer bytes_;
    std::size_t textEnd_ = 0;
    HugeBuffer starts_; // lineCount_ + 1 offsets; the last one is the end of the text
    std::size_t lineCount_ = 0;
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

} // namespace lintavo
