#include "LoadedText.h"

#include "Error.h"
#include "FileErrors.h"
#include "LineRule.h"
#include "Messages.h"
#include "RegularFile.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

namespace lintavo {

std::string_view LoadedText::Line(std::size_t i) const {
    const auto* starts = reinterpret_cast<const std::uint64_t*>(starts_.Data());
    const std::size_t start = starts[i];
    return {bytes_.Data() + start, LineEnd(bytes_.Data(), start, starts[i + 1]) - start};
}

std::uint64_t SystemAvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kibibytes = 0;
    std::string unit;
    while (meminfo >> key >> kibibytes >> unit) {
        if (key == "MemAvailable:")
            return kibibytes * 1024;
    }
    return std::numeric_limits<std::uint64_t>::max(); // unknown: leave it to the system
}

class LoadedTextBuilder {
public:
    static std::shared_ptr<const LoadedText> Load(const QString& path, const LoadProgress& progress,
                                                  const LoadLimits& limits);
};

namespace {

constexpr std::size_t ChunkSize = std::size_t{32} << 20;
constexpr std::size_t ProbeSize = std::size_t{64} << 10;

Error NotEnoughMemory(const QString& path) {
    return Error(QString::fromLatin1(msg::NotEnoughMemory).arg(QFileInfo(path).absoluteFilePath()));
}

Error TooManyLines(const QString& path) {
    return Error(QString::fromLatin1(msg::TooManyLines).arg(QFileInfo(path).absoluteFilePath()));
}

// Asks for memory only when the system can still give it.
class MemoryBudget {
public:
    MemoryBudget(const LoadLimits& limits, const QString& path) : limits_(limits), path_(path) {}
    void Check(std::uint64_t bytes) const {
        if (limits_.availableMemory && bytes > limits_.availableMemory())
            throw NotEnoughMemory(path_);
    }

private:
    const LoadLimits& limits_;
    const QString& path_;
};

// The growing array of line starts. Stops with "too many lines" as soon as the limit is passed,
// so the index never grows far beyond what the grid can show.
class LineStarts {
public:
    LineStarts(std::size_t expected, std::uint64_t maxLines, const MemoryBudget& budget,
               const QString& path)
        : buffer_(expected * sizeof(std::uint64_t)), maxLines_(maxLines), budget_(budget),
          path_(path) {}
    void Add(std::uint64_t start) {
        if (count_ > maxLines_) // count_ starts, count_ - 1 lines, and one more coming
            throw TooManyLines(path_);
        if ((count_ + 1) * sizeof(std::uint64_t) > buffer_.Capacity()) {
            // Never more than the limit allows: maxLines + 1 starts and the end.
            const std::size_t grown =
                std::min<std::uint64_t>(std::max<std::size_t>(buffer_.Capacity() * 2, 4096),
                                        (maxLines_ + 2) * sizeof(std::uint64_t));
            budget_.Check(grown - buffer_.Capacity());
            buffer_.Resize(grown);
        }
        reinterpret_cast<std::uint64_t*>(buffer_.Data())[count_++] = start;
    }
    std::size_t Count() const { return count_; }
    std::uint64_t Last() const {
        return reinterpret_cast<const std::uint64_t*>(buffer_.Data())[count_ - 1];
    }
    HugeBuffer Take() { return std::move(buffer_); }

private:
    HugeBuffer buffer_;
    std::size_t count_ = 0;
    std::uint64_t maxLines_;
    const MemoryBudget& budget_;
    const QString& path_;
};

} // namespace

std::shared_ptr<const LoadedText> LoadedTextBuilder::Load(const QString& path,
                                                          const LoadProgress& progress,
                                                          const LoadLimits& limits) {
    RegularFile file(path);
    const std::uint64_t size = file.Size();
    const MemoryBudget budget(limits, path);
    // The bytes and an index sized for lines of 32 bytes on average, before any is taken.
    const std::uint64_t expectedStarts = std::min<std::uint64_t>(size / 32 + 1024, size + 2);
    budget.Check(size + expectedStarts * sizeof(std::uint64_t));

    std::shared_ptr<LoadedText> text(new LoadedText);
    try {
        text->bytes_ = HugeBuffer(size);
        LineStarts starts(expectedStarts, limits.maxLines, budget, path);
        starts.Add(0);
        std::size_t filled = 0;
        std::size_t scanned = 0;
        std::size_t textEnd = 0;
        bool sawNul = false;
        auto sink = [&](std::size_t next) { starts.Add(next); };
        // Read to the end of the file, whatever size was reported: files under /proc report 0,
        // and a file may grow while it is read.
        while (!sawNul) {
            std::size_t got = 0;
            if (filled < text->bytes_.Capacity()) {
                const std::size_t want =
                    std::min<std::size_t>(ChunkSize, text->bytes_.Capacity() - filled);
                got = file.Read(text->bytes_.Data() + filled, want);
            } else {
                char probe[ProbeSize];
                got = file.Read(probe, sizeof probe);
                if (got > 0) {
                    const std::size_t grown =
                        std::max<std::size_t>(text->bytes_.Capacity() * 2, ProbeSize);
                    budget.Check(grown - text->bytes_.Capacity());
                    text->bytes_.Resize(grown);
                    std::memcpy(text->bytes_.Data() + filled, probe, got);
                }
            }
            if (got == 0)
                break;
            char* data = text->bytes_.Data();
            const void* nul = std::memchr(data + filled, 0, got);
            if (nul) {
                sawNul = true;
                textEnd = static_cast<const char*>(nul) - data;
            } else {
                textEnd = filled + got;
            }
            filled += got;
            scanned = ScanLineBreaks(data, scanned, textEnd, false, sink);
            if (progress && !progress(filled, std::max<std::uint64_t>(size, filled)))
                return nullptr;
        }
        ScanLineBreaks(text->bytes_.Data(), scanned, textEnd, true, sink);
        if (starts.Last() != textEnd)
            starts.Add(textEnd); // the end of a last line without a line end
        text->textEnd_ = textEnd;
        text->lineCount_ = starts.Count() - 1;
        text->starts_ = starts.Take();
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemory(path);
    }
    return text;
}

std::shared_ptr<const LoadedText> LoadTextFile(const QString& path, const LoadProgress& progress,
                                               const LoadLimits& limits) {
    return LoadedTextBuilder::Load(path, progress, limits);
}

} // namespace lintavo
