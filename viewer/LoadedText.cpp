#include "LoadedText.h"

#include "Error.h"
#include "FileErrors.h"
#include "LineRule.h"
#include "Messages.h"
#include "RegularFile.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace lintavo {

std::string_view LoadedText::Line(std::size_t i) const {
    const auto* starts = reinterpret_cast<const std::uint64_t*>(starts_.Data());
    const std::size_t start = starts[i];
    return {bytes_.Data() + start, LineEnd(bytes_.Data(), start, starts[i + 1]) - start};
}

class LoadedTextBuilder {
public:
    static std::shared_ptr<const LoadedText> Load(const QString& path,
                                                  const LoadProgress& progress);
};

namespace {

constexpr std::size_t ChunkSize = std::size_t{32} << 20;

Error NotEnoughMemory(const QString& path) {
    return Error(QString::fromLatin1(msg::NotEnoughMemory).arg(QFileInfo(path).absoluteFilePath()));
}

// The growing array of line starts.
class LineStarts {
public:
    explicit LineStarts(std::size_t expected) : buffer_(expected * sizeof(std::uint64_t)) {}
    void Add(std::uint64_t start) {
        if ((count_ + 1) * sizeof(std::uint64_t) > buffer_.Capacity())
            buffer_.Resize(std::max<std::size_t>(buffer_.Capacity() * 2, 4096));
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
};

} // namespace

std::shared_ptr<const LoadedText> LoadedTextBuilder::Load(const QString& path,
                                                          const LoadProgress& progress) {
    RegularFile file(path);
    const std::uint64_t size = file.Size();

    std::shared_ptr<LoadedText> text(new LoadedText);
    try {
        text->bytes_ = HugeBuffer(size);
        LineStarts starts(std::min<std::uint64_t>(size / 32 + 1024, size + 2));
        starts.Add(0);
        char* data = text->bytes_.Data();
        std::size_t filled = 0;
        std::size_t scanned = 0;
        std::size_t textEnd = 0;
        bool sawNul = false;
        bool tooMany = false;
        auto sink = [&](std::size_t next) {
            starts.Add(next);
            if (starts.Count() > LoadedText::MaxLines + 1)
                tooMany = true;
        };
        while (filled < size && !sawNul) {
            const std::size_t want = std::min<std::size_t>(ChunkSize, size - filled);
            const std::size_t got = file.Read(data + filled, want);
            if (got == 0)
                break; // the file shrank meanwhile
            const void* nul = std::memchr(data + filled, 0, got);
            if (nul) {
                sawNul = true;
                textEnd = static_cast<const char*>(nul) - data;
            } else {
                textEnd = filled + got;
            }
            filled += got;
            scanned = ScanLineBreaks(data, scanned, textEnd, false, sink);
            if (tooMany)
                throw Error(
                    QString::fromLatin1(msg::TooManyLines).arg(QFileInfo(path).absoluteFilePath()));
            if (progress && !progress(filled, size))
                return nullptr;
        }
        ScanLineBreaks(data, scanned, textEnd, true, sink);
        if (starts.Last() != textEnd)
            starts.Add(textEnd); // the end of a last line without a line end
        if (tooMany || starts.Count() - 1 > LoadedText::MaxLines)
            throw Error(
                QString::fromLatin1(msg::TooManyLines).arg(QFileInfo(path).absoluteFilePath()));
        text->textEnd_ = textEnd;
        text->lineCount_ = starts.Count() - 1;
        text->starts_ = starts.Take();
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemory(path);
    }
    return text;
}

std::shared_ptr<const LoadedText> LoadTextFile(const QString& path, const LoadProgress& progress) {
    return LoadedTextBuilder::Load(path, progress);
}

} // namespace lintavo
