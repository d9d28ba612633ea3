#include "records/framing/RecordFileLoading.h"

#include "platform/Error.h"
#include "platform/LineRule.h"
#include "platform/MappedFile.h"
#include "records/framing/RecordIndexing.h"
#include "resources/Messages.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

namespace lintavo {

namespace {

// Progress is told after about this many bytes of a pass.
constexpr std::uint64_t ProgressStep = std::uint64_t{32} << 20;
// The break check goes over pieces of about this many bytes, looking for a cancel between them.
constexpr std::uint64_t CheckPiece = std::uint64_t{4} << 20;
// Below this a second thread costs more than it saves.
constexpr std::uint64_t MinimumSplitSize = std::uint64_t{4} << 20;
// How often the caller's thread tells progress while it waits for the helper thread.
constexpr std::chrono::milliseconds WaitingProgressInterval{50};

struct LinesPastLimit {};
struct MemoryRefused {};

QString FullPath(const QString& path) {
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// The growing index of a load's records (8 bytes an entry), asking the memory it takes first;
// more than `maxEntries` entries stop the load with LinesPastLimit.
class EntryIndex {
public:
    EntryIndex(const LoadLimits& limits, std::uint64_t maxEntries)
        : limits_(limits), maxEntries_(maxEntries) {}
    void Add(std::uint64_t entry) {
        if (count_ >= maxEntries_)
            throw LinesPastLimit{};
        AddPastLimit(entry);
    }
    // The end of the last record, after the records counted.
    void AddPastLimit(std::uint64_t entry) {
        if ((count_ + 1) * sizeof(std::uint64_t) > buffer_.Capacity())
            Grow();
        reinterpret_cast<std::uint64_t*>(buffer_.Data())[count_++] = entry;
    }
    std::size_t Count() const { return count_; }
    std::uint64_t Last() const {
        return reinterpret_cast<const std::uint64_t*>(buffer_.Data())[count_ - 1];
    }
    HugeBuffer Take() { return std::move(buffer_); }

private:
    void Grow() {
        const std::size_t grown = std::max<std::size_t>(buffer_.Capacity() * 2, 1 << 16);
        if (limits_.availableMemory && grown - buffer_.Capacity() > limits_.availableMemory())
            throw MemoryRefused{};
        buffer_.Resize(grown);
    }

    const LoadLimits& limits_;
    std::uint64_t maxEntries_;
    HugeBuffer buffer_;
    std::size_t count_ = 0;
};

// Runs CheckFixedBreaks over records [first, last) in pieces, calling `between(done bytes)`
// after each; false from it stops the check.
template <class Between>
bool CheckInPieces(std::string_view bytes, const FixedShape& shape, const RecordFormat& format,
                   std::uint64_t first, std::uint64_t last, RecordFaults& faults,
                   Between&& between) {
    const std::uint64_t piece = std::max<std::uint64_t>(CheckPiece / shape.stride, 1);
    for (std::uint64_t k = first; k < last;) {
        const std::uint64_t to = std::min(last, k + piece);
        CheckFixedBreaks(bytes, shape, format, k, to, faults);
        k = to;
        if (!between((k - first) * shape.stride))
            return false;
    }
    return true;
}

} // namespace

// Fills a LoadedText from bytes it owns (mapped or copied) for each format.
class RecordTextBuilder {
public:
    static std::shared_ptr<LoadedText> Fresh() {
        return std::shared_ptr<LoadedText>(new LoadedText);
    }
    static void SetMapped(LoadedText& text, std::unique_ptr<MappedFile> mapped) {
        text.data_ = mapped->Bytes().data();
        text.size_ = mapped->Bytes().size();
        text.mapped_ = std::move(mapped);
    }
    static MappedFile* Mapped(LoadedText& text) { return text.mapped_.get(); }
    static void SetCopy(LoadedText& text, std::string_view bytes) {
        text.bytes_ = HugeBuffer(bytes.size());
        if (!bytes.empty())
            std::memcpy(text.bytes_.Data(), bytes.data(), bytes.size());
        text.data_ = text.bytes_.Data();
        text.size_ = bytes.size();
    }

    // Lines by the line rule, the text ending at its first NUL (bytes in memory).
    static void BuildLines(LoadedText& text, const LineBreaks& breaks, const LoadLimits& limits) {
        text.shape_ = LoadedText::Shape::Lines;
        text.breaks_ = breaks;
        text.size_ = TextBeforeNul({text.data_, text.size_}).size();
        // maxLines lines have maxLines + 1 starts, the end of the text included.
        EntryIndex index(limits, limits.maxLines + 1);
        index.Add(0);
        ScanLineBreaks(
            text.data_, 0, text.size_, true, [&](std::size_t next) { index.Add(next); }, breaks);
        if (index.Last() != text.size_)
            index.Add(text.size_); // the end of a last line without a line end
        text.lineCount_ = index.Count() - 1;
        text.starts_ = index.Take();
    }

    static bool BuildFixed(LoadedText& text, const RecordFormat& format,
                           const LoadProgress& progress, const LoadLimits& limits,
                           std::uint64_t splitAt) {
        const std::string_view bytes(text.data_, text.size_);
        const FixedShape shape = MeasureFixedRecords(bytes, format);
        if (shape.count > limits.maxLines)
            throw LinesPastLimit{};
        text.shape_ = LoadedText::Shape::Fixed;
        text.length_ = shape.length;
        text.stride_ = shape.stride;
        text.lastLength_ = shape.lastLength;
        text.lineCount_ = shape.count;
        if (format.BreakLength() > 0 && !CheckBreaks(text, bytes, shape, format, progress, splitAt))
            return false;
        if (shape.tailFault)
            text.faults_.Add(*shape.tailFault);
        return true;
    }

    static bool BuildDescriptors(LoadedText& text, const RecordFormat& format,
                                 const LoadProgress& progress, const LoadLimits& limits) {
        const std::string_view bytes(text.data_, text.size_);
        text.shape_ = LoadedText::Shape::Descriptors;
        EntryIndex index(limits, limits.maxLines);
        DescriptorWalker walker(bytes, format);
        std::uint64_t entry = 0;
        std::uint64_t nextReport = ProgressStep;
        if (MappedFile* mapped = Mapped(text))
            mapped->AdviseSequential();
        while (walker.Next(entry, text.faults_)) {
            index.Add(entry);
            if (walker.Position() >= nextReport) {
                nextReport = walker.Position() + ProgressStep;
                if (progress && !progress(walker.Position(), bytes.size()))
                    return false;
            }
        }
        if (MappedFile* mapped = Mapped(text))
            mapped->AdviseNormal();
        text.lineCount_ = index.Count();
        index.AddPastLimit(walker.End());
        text.size_ = walker.End();
        text.starts_ = index.Take();
        return true;
    }

private:
    // The break after every whole record, on two threads for a big file: the first half on
    // this thread, which tells the progress of both, the second on a helper.
    static bool CheckBreaks(LoadedText& text, std::string_view bytes, const FixedShape& shape,
                            const RecordFormat& format, const LoadProgress& progress,
                            std::uint64_t splitAt) {
        const std::uint64_t total = shape.whole * shape.stride;
        std::uint64_t middle = shape.whole;
        if (splitAt != 0 ? splitAt < total : total >= MinimumSplitSize)
            middle = (splitAt != 0 ? splitAt : total / 2) / shape.stride;
        std::atomic<bool> stop{false};
        std::atomic<std::uint64_t> helperDone{0};
        std::atomic<bool> helperFinished{false};
        RecordFaults later;
        std::exception_ptr helperError;
        auto helperWork = [&] {
            try {
                CheckInPieces(bytes, shape, format, middle, shape.whole, later,
                              [&](std::uint64_t done) {
                                  helperDone.store(done, std::memory_order_relaxed);
                                  return !stop.load(std::memory_order_relaxed);
                              });
            } catch (...) {
                helperError = std::current_exception();
            }
            helperFinished.store(true, std::memory_order_release);
        };
        std::thread helper;
        if (middle < shape.whole) {
            try {
                helper = std::thread(helperWork);
            } catch (const std::system_error&) {
                helperWork(); // no thread to be had: the second half first, here
            }
        }
        struct Joiner {
            std::thread& thread;
            std::atomic<bool>& stop;
            ~Joiner() {
                stop = true;
                if (thread.joinable())
                    thread.join();
            }
        } joiner{helper, stop};
        if (MappedFile* mapped = Mapped(text))
            mapped->AdviseSequential();
        auto tell = [&](std::uint64_t mine) {
            const std::uint64_t done = mine + helperDone.load(std::memory_order_relaxed);
            return !progress || progress(std::min(done, total), total);
        };
        if (!CheckInPieces(bytes, shape, format, 0, middle, text.faults_, tell))
            return false;
        const std::uint64_t mine = middle * shape.stride;
        while (helper.joinable() && !helperFinished.load(std::memory_order_acquire)) {
            std::this_thread::sleep_for(WaitingProgressInterval);
            if (!tell(mine))
                return false;
        }
        if (helper.joinable())
            helper.join();
        if (MappedFile* mapped = Mapped(text))
            mapped->AdviseNormal();
        if (helperError)
            std::rethrow_exception(helperError);
        text.faults_.Append(later);
        return !progress || progress(total, total);
    }
};

namespace {

// Builds the records of `format` in a text whose bytes are set; false when cancelled.
bool Build(LoadedText& text, const RecordFormat& format, bool ebcdicLineBreaks,
           const LoadProgress& progress, const LoadLimits& limits) {
    if (format.kind == RecordFormatKind::Lines) {
        RecordTextBuilder::BuildLines(text, ebcdicLineBreaks ? EbcdicBreaks : AsciiBreaks, limits);
        return true;
    }
    if (format.IsFixed())
        return RecordTextBuilder::BuildFixed(text, format, progress, limits, limits.splitAt);
    return RecordTextBuilder::BuildDescriptors(text, format, progress, limits);
}

// Runs `load`, turning the load's own signals into the user's errors about `path`.
template <class Load>
std::shared_ptr<const LoadedText> WithErrors(const QString& path, Load&& load) {
    try {
        return load();
    } catch (const LinesPastLimit&) {
        throw Error(QString::fromLatin1(msg::TooManyLines).arg(FullPath(path)));
    } catch (const MemoryRefused&) {
        throw Error(QString::fromLatin1(msg::NotEnoughMemory).arg(FullPath(path)));
    } catch (const std::bad_alloc&) {
        throw Error(QString::fromLatin1(msg::NotEnoughMemory).arg(FullPath(path)));
    }
}

} // namespace

std::shared_ptr<const LoadedText> LoadRecordFile(const QString& path, const RecordFormat& format,
                                                 bool ebcdicLineBreaks,
                                                 const LoadProgress& progress,
                                                 const LoadLimits& limits) {
    if (format.kind == RecordFormatKind::Lines)
        return LoadTextFile(path, ebcdicLineBreaks ? EbcdicBreaks : AsciiBreaks, progress, limits);
    return WithErrors(path, [&]() -> std::shared_ptr<const LoadedText> {
        std::shared_ptr<LoadedText> text = RecordTextBuilder::Fresh();
        RecordTextBuilder::SetMapped(*text, std::make_unique<MappedFile>(path));
        if (!Build(*text, format, ebcdicLineBreaks, progress, limits))
            return nullptr;
        return text;
    });
}

std::shared_ptr<const LoadedText> IndexRecordBytes(std::string_view bytes,
                                                   const RecordFormat& format,
                                                   bool ebcdicLineBreaks,
                                                   const LoadLimits& limits,
                                                   const QString& shownName) {
    return WithErrors(shownName, [&]() -> std::shared_ptr<const LoadedText> {
        std::shared_ptr<LoadedText> text = RecordTextBuilder::Fresh();
        RecordTextBuilder::SetCopy(*text, bytes);
        Build(*text, format, ebcdicLineBreaks, {}, limits);
        return text;
    });
}

} // namespace lintavo
