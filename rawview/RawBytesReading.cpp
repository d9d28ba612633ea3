/*
 * Reads a file block by block into one string sized from the reported size, then goes on with
 * smaller reads until one gives nothing, so the result follows what the file really holds. The
 * progress callback is asked after each block and can end the reading with no result.
 */
#include "RawBytesReading.h"

#include "Error.h"
#include "Messages.h"
#include "RegularFile.h"

#include <QFileInfo>
#include <algorithm>

namespace lintavo {

namespace {

constexpr std::size_t Chunk = std::size_t{8} << 20;

Error NotEnoughMemoryFor(const QString& path) {
    return Error(QString::fromLatin1(msg::NotEnoughMemory).arg(QFileInfo(path).absoluteFilePath()));
}

} // namespace

std::optional<std::string> ReadWholeRawFile(const QString& path, const LoadProgress& progress,
                                            const std::function<std::uint64_t()>& availableMemory) {
    RegularFile file(path);
    const std::uint64_t size = file.Size();
    if (availableMemory && size > availableMemory())
        throw NotEnoughMemoryFor(path);
    std::string bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryFor(path);
    }
    std::size_t got = 0;
    // The total is never below what has been read: for a reported size of 0 and 5 bytes read, the
    // callback gets 5 of 5.
    auto report = [&] { return !progress || progress(got, std::max<std::uint64_t>(size, got)); };
    while (got < bytes.size()) {
        const std::size_t more = file.Read(bytes.data() + got, std::min(Chunk, bytes.size() - got));
        if (more == 0)
            break;
        got += more;
        if (!report())
            return std::nullopt;
    }
    bytes.resize(got);
    if (got < size)
        return bytes; // the file shrank meanwhile: what it holds now
    // A file that reports no size (under /proc) or grew meanwhile is read on to its end.
    std::string more(Chunk / 8, '\0');
    // When the reported size was right, the first read here gives 0 and the loop ends at once.
    while (const std::size_t read = file.Read(more.data(), more.size())) {
        try {
            bytes.append(more.data(), read);
        } catch (const std::bad_alloc&) {
            throw NotEnoughMemoryFor(path);
        }
        got += read;
        if (!report())
            return std::nullopt;
    }
    return bytes;
}

} // namespace lintavo
