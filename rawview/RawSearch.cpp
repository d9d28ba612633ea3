/*
 * Finds the nearest of several byte patterns in the piece table, before or after an offset, going
 * round the end of the text when needed. The text is copied block by block into one string, so a
 * match lying across pieces is found like any other. FindInRawText uses one Searcher for both
 * passes, which share its count of bytes done and its cancelled flag.
 */
#include "rawview/RawSearch.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace lintavo {

namespace {

// The bytes searched at a time, copied out of the pieces.
constexpr std::size_t Block = std::size_t{4} << 20;

class Searcher {
public:
    // With a fold table the blocks are folded here and compared exactly, so the patterns must come
    // already folded. A total of at least 1 avoids a division by zero for an empty text.
    Searcher(const PieceTable& text, const std::vector<SearchPattern>& patterns, bool matchCase,
             const SearchProgress& progress, std::size_t total, const ByteFold* fold)
        : text_(text), patterns_(patterns), matchCase_(matchCase || fold), progress_(progress),
          total_(std::max<std::size_t>(total, 1)), fold_(fold) {
        for (const SearchPattern& pattern : patterns)
            longest_ = std::max(longest_, pattern.bytes.size());
    }

    // Tells a cancelled search from one without a match, as both return nothing.
    bool cancelled = false;

    // The first match starting in [begin, end) (it may reach past `end`).
    std::optional<std::pair<std::size_t, std::size_t>> First(std::size_t begin, std::size_t end) {
        for (std::size_t pos = begin; pos < end; pos += Block) {
            // A block answers only for matches that start before `stop`; the bytes read past it
            // just complete them, and later starts are left to the next block.
            const std::size_t stop = std::min(end, pos + Block);
            const std::string block = ReadBlock(pos, stop);
            std::optional<std::pair<std::size_t, std::size_t>> best;
            for (const SearchPattern& pattern : patterns_) {
                if (pattern.bytes.empty())
                    continue;
                std::size_t at = 0;
                // Once a match is known, the other patterns are followed only up to its start;
                // when two start at the same byte, the earlier pattern in the list wins.
                while ((at = FindBytes(block, pattern.bytes, matchCase_, at)) !=
                           std::string_view::npos &&
                       pos + at < stop && (!best || pos + at < best->first)) {
                    if (Shown(pattern, pos + at)) {
                        best = std::make_pair(pos + at, pattern.bytes.size());
                        break;
                    }
                    ++at;
                }
            }
            if (best)
                return best;
            if (!Step(stop - pos))
                return std::nullopt;
        }
        return std::nullopt;
    }

    // The last match starting in [begin, end).
    std::optional<std::pair<std::size_t, std::size_t>> Last(std::size_t begin, std::size_t end) {
        for (std::size_t stop = end; stop > begin;) {
            // Blocks are cut from the end backwards: a range of 10 MiB is searched as 6 to 10, 2
            // to 6 and 0 to 2 MiB.
            const std::size_t pos = stop - std::min(Block, stop - begin);
            const std::string block = ReadBlock(pos, stop);
            std::optional<std::pair<std::size_t, std::size_t>> best;
            for (const SearchPattern& pattern : patterns_) {
                if (pattern.bytes.empty())
                    continue;
                std::size_t at = 0;
                while ((at = FindBytes(block, pattern.bytes, matchCase_, at)) !=
                           std::string_view::npos &&
                       pos + at < stop) {
                    // Matches come in rising order, so the last one shown is kept; the offset is
                    // compared first to spare the line lookup in Shown. Moving on by one byte
                    // counts overlapping matches too: "aa" in "aaaa" is found at 2.
                    if ((!best || pos + at > best->first) && Shown(pattern, pos + at))
                        best = std::make_pair(pos + at, pattern.bytes.size());
                    ++at;
                }
            }
            if (best)
                return best;
            if (!Step(stop - pos))
                return std::nullopt;
            stop = pos;
        }
        return std::nullopt;
    }

private:
    // The bytes from `pos` to past `stop` by a pattern's length, folded when asked.
    std::string ReadBlock(std::size_t pos, std::size_t stop) const {
        // With a longest pattern of 5 bytes, 4 more are read, enough for a match starting on the
        // block's last byte. As `longest_` starts at 1, the sum never falls below `stop`.
        std::string block = text_.Read(pos, std::min(text_.Size(), stop + longest_ - 1));
        if (fold_)
            for (char& byte : block)
                byte = static_cast<char>((*fold_)[static_cast<unsigned char>(byte)]);
        return block;
    }

    // Whether the line holding a match is shown the way the pattern was encoded.
    bool Shown(const SearchPattern& pattern, std::size_t at) const {
        if (pattern.cells == SearchPattern::Cells::Any)
            return true;
        const std::size_t line = text_.LineOf(at);
        // The same bytes can show as different text: C3 A9 is one character in a UTF-8 line and
        // two in a Latin-1 line, so a match counts only in the kind of line its pattern was made
        // for.
        const bool utf8 = text_.RangeIsUtf8(text_.LineStart(line), text_.LineEnd(line));
        return utf8 == (pattern.cells == SearchPattern::Cells::Utf8);
    }

    bool Step(std::size_t bytes) {
        done_ += bytes;
        if (progress_ && !progress_(std::min(1.0, double(done_) / double(total_)))) {
            cancelled = true;
            return false;
        }
        return true;
    }

    const PieceTable& text_;
    const std::vector<SearchPattern>& patterns_;
    bool matchCase_;
    const SearchProgress& progress_;
    std::size_t total_;
    std::size_t done_ = 0;
    std::size_t longest_ = 1;
    const ByteFold* fold_;
};

} // namespace

RawSearchResult FindInRawText(const PieceTable& text, const std::vector<SearchPattern>& patterns,
                              bool matchCase, std::size_t from, SearchDirection direction,
                              const SearchProgress& progress, const ByteFold* fold) {
    const std::size_t size = text.Size();
    from = std::min(from, size);
    Searcher searcher(text, patterns, matchCase, progress, size, fold);
    RawSearchResult result;
    const bool forward = direction == SearchDirection::Forward;
    // Forward, a match starting at `from` itself counts; backward, only those starting before it.
    // Repeating a forward search from the same offset therefore finds the same match again.
    auto hit = forward ? searcher.First(from, size) : searcher.Last(0, from);
    if (!hit && !searcher.cancelled) {
        // The second pass takes the starts the first left out, so together they cover the text
        // once, which is why its size serves as the progress total. A match that begins before
        // `from` and reaches past it is still found.
        hit = forward ? searcher.First(0, from) : searcher.Last(from, size);
        result.wrapped = hit.has_value();
    }
    result.cancelled = searcher.cancelled;
    if (hit && !searcher.cancelled) {
        result.found = true;
        result.at = hit->first;
        result.length = hit->second;
    }
    return result;
}

} // namespace lintavo
