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

// Called between chunks with the bytes read so far and the file's size; false cancels.
using LoadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The memory the system can still give without swapping (MemAvailable), in bytes.
std::uint64_t SystemAvailableMemory();

// What a load may take.
struct LoadLimits {
    // More lines than this: "... has more lines than the grid can show."
    std::uint64_t maxLines = LoadedText::MaxLines;
    // The memory the load may still ask for, asked before every request.
    std::function<std::uint64_t()> availableMemory = SystemAvailableMemory;
};

// Reads the whole file and indexes its lines by the line rule. Raises the file error when the
// file cannot be opened or read (missing, a folder, a device, a pipe, no right), "There is not
// enough memory ..." when the file and its index would not fit in the memory the system can
// give, and "... has more lines than the grid can show." past the limit; either is raised as
// soon as it is known, before the memory is taken. Returns nothing when the progress callback
// cancelled.
std::shared_ptr<const LoadedText>
LoadTextFile(const QString& path, const LoadProgress& progress = {}, const LoadLimits& limits = {});

} // namespace lintavo
