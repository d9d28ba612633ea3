#include "records/framing/LoadedText.h"

#include "platform/Error.h"
#include "platform/FileErrors.h"
#include "platform/LineRule.h"
#include "platform/MappedFile.h"
#include "platform/RegularFile.h"
#include "records/framing/RecordIndexing.h"
#include "resources/Messages.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace lintavo {

LoadedText::LoadedText() = default;
LoadedText::~LoadedText() = default;

std::string_view LoadedText::Line(std::size_t i) const {
    const auto* starts = reinterpret_cast<const std::uint64_t*>(starts_.Data());
    switch (shape_) {
    case Shape::Fixed:
        return {data_ + i * stride_, i + 1 == lineCount_ ? lastLength_ : length_};
    case Shape::Descriptors: {
        const std::size_t begin = EntryOffset(starts[i]) + EntryHeader(starts[i]);
        return {data_ + begin, EntryOffset(starts[i + 1]) - begin};
    }
    case Shape::Lines:
        break;
    }
    const std::size_t start = starts[i];
    return {data_ + start, LineEnd(data_, start, starts[i + 1], breaks_) - start};
}

std::size_t LoadedText::LineStart(std::size_t i) const {
    if (shape_ == Shape::Fixed)
        return std::min(i * stride_, size_);
    return EntryOffset(reinterpret_cast<const std::uint64_t*>(starts_.Data())[i]);
}

std::size_t LoadedText::LineOf(std::size_t offset) const {
    if (shape_ == Shape::Fixed)
        return lineCount_ == 0 ? 0 : std::min(offset / stride_, lineCount_ - 1);
    const auto* starts = reinterpret_cast<const std::uint64_t*>(starts_.Data());
    // Entries of lines have no header bits: the mask changes nothing for them.
    const auto* after =
        std::upper_bound(starts, starts + lineCount_, std::uint64_t{offset},
                         [](std::uint64_t value, std::uint64_t entry) {
                             return value < EntryOffset(entry);
                         });
    return after == starts ? 0 : static_cast<std::size_t>(after - starts - 1);
}

bool LoadedText::FileShrank() const {
    return mapped_ && mapped_->Shrank();
}

bool LoadedText::FileChanged() const {
    if (mapped_)
        return mapped_->Shrank() || mapped_->ShorterNowBy() > 0;
    return cutShort_;
}

std::uint64_t LoadedText::FileShorterBy() const {
    if (mapped_)
        return mapped_->ShorterNowBy();
    if (path_.isEmpty())
        return 0;
    const QFileInfo now(path_);
    const auto size = static_cast<std::uint64_t>(now.exists() ? now.size() : 0);
    return size < openedSize_ ? openedSize_ - size : 0;
}

QString LoadedText::FilePath() const {
    return mapped_ ? mapped_->Path() : path_;
}

void LoadedText::ReleaseBytes(std::size_t from, std::size_t to) const {
    if (!mapped_)
        return;
    // The text starts where the mapping does.
    const auto offset = static_cast<std::size_t>(data_ - mapped_->Bytes().data());
    mapped_->Release(offset + from, offset + to);
}

bool LoadedText::ReadInBlocks() const {
    return mapped_ && shape_ == Shape::Fixed;
}

void LoadedText::ReadRecords(std::size_t from, std::size_t to, std::vector<char>& buffer) const {
    const std::size_t fromByte = LineStart(from);
    const std::size_t size = LineStart(to) - fromByte;
    buffer.resize(size);
    // The text starts where the mapping does.
    const auto offset = static_cast<std::size_t>(data_ - mapped_->Bytes().data()) + fromByte;
    std::size_t got = 0;
    while (got < size) {
        const std::size_t piece = mapped_->ReadAt(buffer.data() + got, size - got, offset + got);
        if (piece == 0)
            break; // the file shrank: the rest reads as zeros, as through the mapping
        got += piece;
    }
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), '\0');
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
                                                  const LoadLimits& limits,
                                                  const LineBreaks& breaks);
};

namespace {

// Progress is reported after each chunk read; one thread reads a chunk at a time.
constexpr std::size_t ChunkSize = std::size_t{32} << 20;
// The halves are read in smaller pieces, each scanned while it is still in the cache.
constexpr std::size_t PieceSize = std::size_t{4} << 20;
constexpr std::size_t ProbeSize = std::size_t{64} << 10;
// Below this a second thread costs more than it saves.
constexpr std::uint64_t MinimumSplitSize = std::uint64_t{4} << 20;
// The halves meet at a multiple of the huge-page size: in a buffer the system aligned to huge
// pages, no page is filled by both threads.
constexpr std::uint64_t SplitAlignment = std::uint64_t{2} << 20;
// How often the caller's thread reports progress while it waits for the helper thread.
constexpr std::chrono::milliseconds WaitingProgressInterval{50};
// The second half's index is handed over in pieces of this many starts (4 MiB).
constexpr std::size_t HandOverStarts = std::size_t{1} << 19;

// Raised where no Qt type is built (on either thread) and turned into the user's Error at the
// end of the load, on the caller's thread.
struct LinesPastLimit {};
struct MemoryRefused {};

Error NotEnoughMemory(const QString& path) {
    return Error(QString::fromLatin1(msg::NotEnoughMemory).arg(QFileInfo(path).absoluteFilePath()));
}

Error TooManyLines(const QString& path) {
    return Error(QString::fromLatin1(msg::TooManyLines).arg(QFileInfo(path).absoluteFilePath()));
}

// Asks for memory only when the system can still give it. Both threads of a load ask; the
// caller's function is called one request at a time.
class MemoryBudget {
public:
    explicit MemoryBudget(const LoadLimits& limits) : limits_(limits) {}
    void Check(std::uint64_t bytes) const {
        if (!limits_.availableMemory)
            return;
        const std::lock_guard lock(mutex_);
        if (bytes > limits_.availableMemory())
            throw MemoryRefused{};
    }

private:
    const LoadLimits& limits_;
    mutable std::mutex mutex_;
};

// The growing array of line starts. Stops with LinesPastLimit as soon as a start beyond
// `maxStarts` comes, so the index never grows far beyond what the grid can show.
class LineStarts {
public:
    LineStarts(std::size_t expected, std::uint64_t maxLines, std::uint64_t maxStarts,
               const MemoryBudget& budget)
        : buffer_(expected * sizeof(std::uint64_t)), maxLines_(maxLines), maxStarts_(maxStarts),
          budget_(&budget) {}
    void Add(std::uint64_t start) {
        if (count_ >= maxStarts_)
            throw LinesPastLimit{};
        if ((count_ + 1) * sizeof(std::uint64_t) > buffer_.Capacity())
            Grow(count_ + 1);
        Starts()[count_++] = start;
    }
    void SetMaxStarts(std::uint64_t maxStarts) { maxStarts_ = maxStarts; }
    // Moves the starts of `later` after these (and room for one more, the end of the text).
    // They are copied from the back in pieces, each piece's memory given back before the next
    // is copied, so the two indexes never hold more than one piece twice.
    void Append(LineStarts& later) {
        if (count_ + later.count_ > maxStarts_)
            throw LinesPastLimit{};
        if ((count_ + later.count_ + 1) * sizeof(std::uint64_t) > buffer_.Capacity())
            Grow(count_ + later.count_ + 1);
        std::size_t left = later.count_;
        while (left > 0) {
            // Whole pieces after the first, so what stays of `later` ends on a page.
            const std::size_t piece =
                left % HandOverStarts ? left % HandOverStarts : HandOverStarts;
            left -= piece;
            std::memcpy(Starts() + count_ + left, later.Starts() + left,
                        piece * sizeof(std::uint64_t));
            later.buffer_.Resize(left * sizeof(std::uint64_t));
        }
        count_ += later.count_;
        later.count_ = 0;
    }
    std::size_t Count() const { return count_; }
    std::uint64_t Last() const { return Starts()[count_ - 1]; }
    HugeBuffer Take() { return std::move(buffer_); }

private:
    std::uint64_t* Starts() { return reinterpret_cast<std::uint64_t*>(buffer_.Data()); }
    const std::uint64_t* Starts() const {
        return reinterpret_cast<const std::uint64_t*>(buffer_.Data());
    }
    void Grow(std::size_t starts) {
        // Never more than the limit allows: maxLines + 1 starts and the end.
        const std::size_t grown = std::max<std::size_t>(
            std::min<std::uint64_t>(std::max<std::size_t>(buffer_.Capacity() * 2, 4096),
                                    (maxLines_ + 2) * sizeof(std::uint64_t)),
            starts * sizeof(std::uint64_t));
        budget_->Check(grown - buffer_.Capacity());
        buffer_.Resize(grown);
    }

    HugeBuffer buffer_;
    std::size_t count_ = 0;
    std::uint64_t maxLines_;
    std::uint64_t maxStarts_;
    const MemoryBudget* budget_;
};

// What has been read and indexed of the file from `from` on: by one thread of its half, and
// then of the whole file.
struct Reading {
    Reading(std::size_t from, std::size_t to, LineStarts index)
        : end(to), filled(from), scanned(from), textEnd(from), starts(std::move(index)) {}

    std::size_t end;     // where its thread stops reading
    std::size_t filled;  // read up to here
    std::size_t scanned; // line breaks seen up to here; a CR just before may still pair with an LF
    std::size_t textEnd; // the first NUL, or `filled`
    bool ended = false;  // the text has ended: at a NUL, or at the end of the file
    bool cutShort = false; // the file ended before the size it had when opened
    LineStarts starts;
};

// Reads on to `reading.end` with ReadAt piece by piece and indexes the line breaks of each piece
// as it comes, until the end, the end of the text or `stop`. A CR as the last byte is left
// unscanned for the half after it. After each chunk, and after the piece where the reading or
// the text ends, `afterChunk()` is called; false stops the reading and makes the result false.
template <class AfterChunk>
bool ReadRange(const RegularFile& file, char* data, Reading& reading,
               std::atomic<std::uint64_t>& bytesRead, const std::atomic<bool>& stop,
               const LineBreaks& breaks, AfterChunk&& afterChunk) {
    auto sink = [&](std::size_t next) { reading.starts.Add(next); };
    std::size_t sinceChunk = 0;
    while (reading.filled < reading.end && !stop.load(std::memory_order_relaxed)) {
        const std::size_t want = std::min<std::uint64_t>(PieceSize, reading.end - reading.filled);
        const std::size_t got = file.ReadAt(data + reading.filled, want, reading.filled);
        if (got == 0) {
            reading.ended = true; // the file shrank while it was read
            reading.cutShort = true;
            break;
        }
        const void* nul = std::memchr(data + reading.filled, 0, got);
        reading.textEnd = nul ? static_cast<const char*>(nul) - data : reading.filled + got;
        reading.filled += got;
        bytesRead.fetch_add(got, std::memory_order_relaxed);
        reading.scanned =
            ScanLineBreaks(data, reading.scanned, reading.textEnd, false, sink, breaks);
        reading.ended = nul != nullptr;
        sinceChunk += got;
        if (sinceChunk >= ChunkSize || reading.filled == reading.end || reading.ended) {
            sinceChunk = 0;
            if (!afterChunk())
                return false;
        }
        if (reading.ended)
            break;
    }
    return true;
}

// The second half's thread and what it tells the caller's thread. The destructor tells the
// thread to stop and waits for it, so leaving the load early never leaves it running.
class Helper {
public:
    Helper() = default;
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    ~Helper() { Join(); }

    template <class Work> void Start(Work work) {
        auto run = [this, work] {
            try {
                work();
            } catch (const LinesPastLimit&) {
                linesPastLimit_ = true;
            } catch (...) {
                error_ = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                finished_ = true;
            }
            finishedChanged_.notify_one();
        };
        try {
            thread_ = std::thread(run);
        } catch (const std::system_error&) {
            run(); // no thread to be had: the work is done here, before the caller's own
        }
    }
    // Waits until the thread finishes or the time passes; true when it has finished.
    bool WaitFor(std::chrono::milliseconds time) {
        std::unique_lock lock(mutex_);
        return finishedChanged_.wait_for(lock, time, [this] { return finished_; });
    }
    void Join() {
        if (thread_.joinable()) {
            stop.store(true, std::memory_order_relaxed);
            thread_.join();
        }
    }
    // After Join: raises what stopped the thread, on this thread.
    void RaiseOutcome() const {
        if (error_)
            std::rethrow_exception(error_);
        if (linesPastLimit_)
            throw LinesPastLimit{};
    }

    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> bytesRead{0};
    std::atomic<std::uint64_t> firstHalfLines{0};   // line breaks found so far in the first half
    std::atomic<std::uint64_t> secondHalfStarts{0}; // starts found so far in the second half

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable finishedChanged_;
    bool finished_ = false;
    bool linesPastLimit_ = false;
    std::exception_ptr error_;
};

// Where the file is cut in two halves, or 0 when one thread reads it all.
std::uint64_t SplitPoint(std::uint64_t size, const LoadLimits& limits) {
    if (limits.splitAt != 0)
        return limits.splitAt < size ? limits.splitAt : 0;
    if (size < MinimumSplitSize)
        return 0;
    return size / 2 / SplitAlignment * SplitAlignment;
}

// The expected count of line starts in `bytes` bytes: lines of 32 bytes on average.
std::uint64_t ExpectedStarts(std::uint64_t bytes) {
    return std::min<std::uint64_t>(bytes / 32 + 1024, bytes + 2);
}

// Reads and indexes the two halves at once: [0, splitAt) on this thread, the rest on a helper
// thread, each into its own index; then appends the second index to the first. Returns the
// state the reading goes on from, or nothing when the progress callback cancelled.
std::optional<Reading> ReadHalves(const RegularFile& file, char* data, std::uint64_t size,
                                  std::uint64_t splitAt, const LoadProgress& progress,
                                  const LoadLimits& limits, const MemoryBudget& budget,
                                  const LineBreaks& breaks) {
    // The first index is sized for the whole file, so the second one can join it in place.
    Reading first(0, splitAt,
                  LineStarts(ExpectedStarts(size), limits.maxLines, limits.maxLines + 1, budget));
    Reading second(
        splitAt, size,
        LineStarts(ExpectedStarts(size - splitAt), limits.maxLines, limits.maxLines, budget));
    first.starts.Add(0);

    Helper helper;
    // The second half's lines count after those the first half has found: it stops as soon as
    // both together pass the limit. Whether that is too many is known only once the first half
    // is read without a NUL, which would end the text before them.
    helper.Start([&] {
        ReadRange(file, data, second, helper.bytesRead, helper.stop, breaks, [&] {
            helper.secondHalfStarts.store(second.starts.Count(), std::memory_order_relaxed);
            const std::uint64_t before = helper.firstHalfLines.load(std::memory_order_relaxed);
            second.starts.SetMaxStarts(limits.maxLines - std::min(before, limits.maxLines));
            return true;
        });
    });
    auto reportProgress = [&] {
        const std::uint64_t done = helper.bytesRead.load(std::memory_order_relaxed);
        return !progress || progress(done, std::max(size, done));
    };
    const bool kept = ReadRange(file, data, first, helper.bytesRead, helper.stop, breaks, [&] {
        helper.firstHalfLines.store(first.starts.Count() - 1, std::memory_order_relaxed);
        return reportProgress();
    });
    if (!kept)
        return std::nullopt;
    if (first.ended)
        return first; // the text ends in the first half: nothing of the second counts

    // Both halves' lines are known to count now.
    auto bothPastLimit = [&] {
        return first.starts.Count() - 1 + helper.secondHalfStarts.load(std::memory_order_relaxed) >
               limits.maxLines;
    };
    for (;;) {
        if (bothPastLimit())
            throw LinesPastLimit{};
        if (helper.WaitFor(WaitingProgressInterval))
            break;
        if (!reportProgress())
            return std::nullopt;
    }
    helper.Join();
    helper.RaiseOutcome();

    // The seam: a CR that ends the first half and an LF that starts the second are one line
    // end, which the second half has indexed already; a lone CR there is indexed here. When the
    // text ends at the seam, the CR is left to the final scan.
    if (second.textEnd > splitAt) {
        if (first.scanned < splitAt && !breaks.IsLf(data[splitAt]))
            first.starts.Add(splitAt);
        first.scanned = second.scanned;
    }
    // The first half, grown by the second, is what the reading goes on from.
    first.starts.Append(second.starts);
    first.end = second.end;
    first.filled = second.filled;
    first.textEnd = second.textEnd;
    first.ended = second.ended;
    first.cutShort = second.cutShort;
    return first;
}

} // namespace

std::shared_ptr<const LoadedText> LoadedTextBuilder::Load(const QString& path,
                                                          const LoadProgress& progress,
                                                          const LoadLimits& limits,
                                                          const LineBreaks& breaks) {
    RegularFile file(path);
    const std::uint64_t size = file.Size();
    const MemoryBudget budget(limits);
    const std::uint64_t splitAt = SplitPoint(size, limits);
    // The bytes and the indexes expected, before any is taken.
    std::uint64_t expectedIndex = ExpectedStarts(size) * sizeof(std::uint64_t);
    if (splitAt != 0)
        expectedIndex += ExpectedStarts(size - splitAt) * sizeof(std::uint64_t);

    std::shared_ptr<LoadedText> text(new LoadedText);
    text->breaks_ = breaks;
    try {
        budget.Check(size + expectedIndex);
        text->bytes_ = HugeBuffer(size);
        std::optional<Reading> reading;
        if (splitAt != 0) {
            reading = ReadHalves(file, text->bytes_.Data(), size, splitAt, progress, limits,
                                 budget, breaks);
            if (!reading)
                return nullptr;
        } else {
            reading.emplace(
                0, size,
                LineStarts(ExpectedStarts(size), limits.maxLines, limits.maxLines + 1, budget));
            reading->starts.Add(0);
        }
        // Read to the end of the file, whatever size was reported: files under /proc report 0,
        // and a file may grow while it is read. After the halves the file position is still at
        // the start, so the rest is read by offset.
        auto read = [&](char* into, std::size_t length) {
            return splitAt != 0 ? file.ReadAt(into, length, reading->filled)
                                : file.Read(into, length);
        };
        auto sink = [&](std::size_t next) { reading->starts.Add(next); };
        while (!reading->ended) {
            std::size_t got = 0;
            if (reading->filled < text->bytes_.Capacity()) {
                const std::size_t want =
                    std::min<std::size_t>(ChunkSize, text->bytes_.Capacity() - reading->filled);
                got = read(text->bytes_.Data() + reading->filled, want);
            } else {
                char probe[ProbeSize];
                got = read(probe, sizeof probe);
                if (got > 0) {
                    const std::size_t grown =
                        std::max<std::size_t>(text->bytes_.Capacity() * 2, ProbeSize);
                    budget.Check(grown - text->bytes_.Capacity());
                    text->bytes_.Resize(grown);
                    std::memcpy(text->bytes_.Data() + reading->filled, probe, got);
                }
            }
            if (got == 0) {
                reading->cutShort = reading->filled < size;
                break;
            }
            char* data = text->bytes_.Data();
            const void* nul = std::memchr(data + reading->filled, 0, got);
            reading->textEnd = nul ? static_cast<const char*>(nul) - data : reading->filled + got;
            reading->ended = nul != nullptr;
            reading->filled += got;
            reading->scanned =
                ScanLineBreaks(data, reading->scanned, reading->textEnd, false, sink, breaks);
            if (progress &&
                !progress(reading->filled, std::max<std::uint64_t>(size, reading->filled)))
                return nullptr;
        }
        ScanLineBreaks(text->bytes_.Data(), reading->scanned, reading->textEnd, true, sink,
                       breaks);
        if (reading->starts.Last() != reading->textEnd)
            reading->starts.Add(reading->textEnd); // the end of a last line without a line end
        text->path_ = path;
        text->openedSize_ = size;
        text->cutShort_ = reading->cutShort;
        text->data_ = text->bytes_.Data();
        text->size_ = reading->textEnd;
        text->lineCount_ = reading->starts.Count() - 1;
        text->starts_ = reading->starts.Take();
    } catch (const LinesPastLimit&) {
        throw TooManyLines(path);
    } catch (const MemoryRefused&) {
        throw NotEnoughMemory(path);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemory(path);
    }
    return text;
}

std::shared_ptr<const LoadedText> LoadTextFile(const QString& path, const LoadProgress& progress,
                                               const LoadLimits& limits) {
    return LoadedTextBuilder::Load(path, progress, limits, AsciiBreaks);
}

std::shared_ptr<const LoadedText> LoadTextFile(const QString& path, const LineBreaks& breaks,
                                               const LoadProgress& progress,
                                               const LoadLimits& limits) {
    return LoadedTextBuilder::Load(path, progress, limits, breaks);
}

} // namespace lintavo
