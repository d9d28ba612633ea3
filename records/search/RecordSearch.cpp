#include "records/search/RecordSearch.h"

#include "records/cutting/RecordPlaces.h"

#include "platform/Text.h"
#include "records/search/ShownCellSearch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>

namespace lintavo {

namespace {

// Rows are scanned in pieces of about this many bytes, with progress told after each.
constexpr std::size_t ScanPiece = std::size_t{32} << 20;

constexpr std::array<unsigned char, 256> FoldTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] =
            static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return table;
}
constexpr std::array<unsigned char, 256> Fold = FoldTable();

bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold[static_cast<unsigned char>(a[i])] != Fold[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

// Case-folded search: Horspool's shifts over folded bytes.
std::size_t FindFolded(std::string_view text, std::string_view pattern, std::size_t from) {
    const std::size_t m = pattern.size();
    if (m == 0)
        return from <= text.size() ? from : std::string_view::npos;
    if (text.size() < m || from > text.size() - m)
        return std::string_view::npos;
    std::array<std::size_t, 256> shift;
    shift.fill(m);
    for (std::size_t i = 0; i + 1 < m; ++i) {
        const unsigned char c = Fold[static_cast<unsigned char>(pattern[i])];
        shift[c] = m - 1 - i;
        shift[c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c] = m - 1 - i;
    }
    const unsigned char last = Fold[static_cast<unsigned char>(pattern[m - 1])];
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = from; at + m <= text.size();) {
        const unsigned char c = data[at + m - 1];
        if (Fold[c] == last && SameFolded(text.substr(at, m - 1), pattern.substr(0, m - 1)))
            return at;
        at += shift[c];
    }
    return std::string_view::npos;
}

class Searcher {
public:
    Searcher(const SearchSpace& space, const std::vector<SearchPattern>& patterns,
             const SearchOptions& options, const SearchProgress& progress)
        : space_(space), patterns_(patterns), options_(options), progress_(progress),
          total_(std::max<std::size_t>(space.text.Text().size(), 1)),
          byRecord_(SearchesDecodedCells(space.layout, options)), places_(space.layout),
          decoded_(patterns, options) {}

    bool Cancelled() const { return cancelled_; }
    // Whether rows are searched one by one (cells shown decoded).
    bool ByRecord() const { return byRecord_; }
    // Only these records (ascending; one kind's) answer FirstRow and LastRow; nullptr: all.
    void OnlyRecords(const std::vector<std::uint32_t>* records) { only_ = records; }

    // The matching columns of a row in order, from `first` to `last` (inclusive, within the
    // columns cut); -1 for none.
    int FirstColumn(std::size_t row, int first, int last) const {
        for (int c = std::max(first, 0); c <= std::min(last, space_.layout.CutColumns() - 1); ++c)
            if (ColumnMatches(row, c))
                return c;
        return -1;
    }
    int LastColumn(std::size_t row, int first, int last) const {
        for (int c = std::min(last, space_.layout.CutColumns() - 1); c >= std::max(first, 0); --c)
            if (ColumnMatches(row, c))
                return c;
        return -1;
    }
    int LastColumnIndex() const {
        return options_.column >= 0 ? std::min(options_.column, space_.layout.CutColumns() - 1)
                                    : space_.layout.CutColumns() - 1;
    }
    int FirstColumnIndex() const { return options_.column >= 0 ? options_.column : 0; }

    // The first row in [begin, end) with a matching cell; -1 when none. A long range is searched
    // in two halves at once, the first on this thread and the second on a helper thread.
    long long FirstRow(std::size_t begin, std::size_t end) {
        return InHalves(begin, end, true);
    }

    // The last row in [begin, end) with a matching cell; -1 when none; in two halves as FirstRow,
    // the second half on this thread.
    long long LastRow(std::size_t begin, std::size_t end) { return InHalves(begin, end, false); }

private:
    // Splits [begin, end) at a row near its middle when it is long enough, and searches the half
    // whose answer counts first on this thread (reporting the progress of both) while a helper
    // searches the other; the helper stops as soon as it cannot change the answer.
    long long InHalves(std::size_t begin, std::size_t end, bool forward) {
        const std::size_t from = space_.text.LineStart(begin);
        const std::size_t to = space_.text.LineStart(end);
        std::size_t middle = end;
        if (to - from >= std::max<std::size_t>(options_.splitBytes, 1) && end - begin >= 2)
            middle = std::clamp<std::size_t>(space_.text.LineOf(from + (to - from) / 2), begin + 1,
                                             end - 1);
        if (middle == end || helper_)
            return forward ? FirstRowSerial(begin, end) : LastRowSerial(begin, end);
        // The half that answers first, and the other.
        const std::size_t mineBegin = forward ? begin : middle;
        const std::size_t mineEnd = forward ? middle : end;
        const std::size_t otherBegin = forward ? middle : begin;
        const std::size_t otherEnd = forward ? end : middle;
        std::atomic<bool> stop{false};
        std::atomic<std::size_t> otherDone{0};
        Searcher other(space_, patterns_, options_, progress_);
        other.helper_ = true;
        other.only_ = only_;
        other.stop_ = &stop;
        other.done_ = &otherDone;
        std::future<long long> answer = std::async(std::launch::async, [&] {
            return forward ? other.FirstRowSerial(otherBegin, otherEnd)
                           : other.LastRowSerial(otherBegin, otherEnd);
        });
        otherDone_ = &otherDone;
        const long long mine = forward ? FirstRowSerial(mineBegin, mineEnd)
                                       : LastRowSerial(mineBegin, mineEnd);
        if (mine >= 0 || cancelled_)
            stop = true; // its answer no longer counts
        // The helper's progress is told from here while it goes on.
        while (answer.wait_for(std::chrono::milliseconds(progress_ ? 5 : 1000)) !=
               std::future_status::ready) {
            if (!stop && !Report(reported_)) {
                stop = true;
            }
        }
        const long long theirs = answer.get();
        otherDone_ = nullptr;
        if (mine >= 0)
            return mine;
        return cancelled_ ? -1 : theirs;
    }

    // The first row in [begin, end) with a matching cell, on this thread; -1 when none.
    long long FirstRowSerial(std::size_t begin, std::size_t end) {
        if (byRecord_)
            return FirstRowByRecord(begin, end);
        const std::string_view text = space_.text.Text();
        std::size_t pos = space_.text.LineStart(begin);
        const std::size_t stop = space_.text.LineStart(end);
        std::size_t reported = pos;
        // Each pattern's first match from `searchedFrom` on, within `searchedTo`: kept while it
        // still answers, so that a pattern that is not there is not searched for again after
        // every row the other one is found in.
        const std::size_t count = patterns_.size();
        std::vector<std::size_t> hit(count, std::string_view::npos);
        std::vector<std::size_t> searchedFrom(count, 1);
        std::vector<std::size_t> searchedTo(count, 0);
        while (pos < stop) {
            const std::size_t pieceEnd = std::min(stop, pos + ScanPiece);
            // A match may reach past the piece but not past the rows searched.
            const std::size_t windowEnd = std::min(stop, pieceEnd + Longest());
            std::size_t at = std::string_view::npos;
            for (std::size_t i = 0; i < count; ++i) {
                const bool known =
                    searchedFrom[i] <= pos &&
                    (hit[i] != std::string_view::npos ? hit[i] >= pos : searchedTo[i] >= windowEnd);
                if (!known) {
                    hit[i] = FindBytes(text.substr(0, windowEnd), patterns_[i].bytes,
                                       options_.matchCase, pos);
                    searchedFrom[i] = pos;
                    searchedTo[i] = windowEnd;
                }
                at = std::min(at, hit[i]);
            }
            if (at == std::string_view::npos || at >= pieceEnd) {
                pos = pieceEnd;
                if (!Report(pos, reported))
                    return -1;
                continue;
            }
            const std::size_t row = space_.text.LineOf(at);
            if (Answers(row) && FirstColumn(row, FirstColumnIndex(), LastColumnIndex()) >= 0)
                return static_cast<long long>(row);
            pos = space_.text.LineStart(row + 1); // this row's other matches were in no cell
            if (pos - reported >= ScanPiece && !Report(pos, reported))
                return -1;
        }
        return -1;
    }

    // The same, record by record: where cells are shown decoded, the loaded bytes are not the
    // text searched for.
    long long FirstRowByRecord(std::size_t begin, std::size_t end) {
        std::size_t reported = space_.text.LineStart(begin);
        const int first = FirstColumnIndex();
        const int last = LastColumnIndex();
        for (std::size_t row = begin; row < end; ++row) {
            if (FirstColumn(row, first, last) >= 0)
                return static_cast<long long>(row);
            const std::size_t pos = space_.text.LineStart(row + 1);
            if (pos - reported >= ScanPiece && !Report(pos, reported))
                return -1;
        }
        return -1;
    }

    // The last row in [begin, end) with a matching cell, on this thread; -1 when none.
    long long LastRowSerial(std::size_t begin, std::size_t end) {
        std::size_t high = end;
        while (high > begin) {
            // A piece of whole rows ending at `high`.
            const std::size_t from = space_.text.LineStart(high);
            std::size_t low = from > ScanPiece ? space_.text.LineOf(from - ScanPiece) : 0;
            low = std::max(std::min(low, high - 1), begin);
            long long found = -1;
            std::size_t row = low;
            while (row < high) {
                const long long next = FirstRowSerial(row, high);
                if (next < 0 || cancelled_)
                    break;
                found = next;
                row = static_cast<std::size_t>(next) + 1;
            }
            if (cancelled_)
                return -1;
            if (found >= 0)
                return found;
            high = low;
            // Backward, the part searched is the text's end down to here.
            if (!Tell(static_cast<std::size_t>(total_) - space_.text.LineStart(high))) {
                cancelled_ = true;
                return -1;
            }
        }
        return -1;
    }

    bool ColumnMatches(std::size_t row, int column) const {
        if (options_.column >= 0 && column != options_.column)
            return false;
        if (space_.kinds && !space_.kinds->Holds(row, column))
            return false;
        const auto index = static_cast<std::size_t>(column);
        const std::string_view line = space_.text.Line(row);
        // Where this record's counts put the element; an occurrence past its count is absent.
        places_.Take(line, static_cast<long long>(row));
        const ElementSpan* span = places_.Span(index);
        if (!span)
            return false;
        const std::string_view cell = ExtractElement(line, span->start, span->width);
        if (byRecord_ && IsShownDecoded(space_.layout, column))
            return decoded_.Matches(cell, span->width, space_.layout.types[index],
                                    space_.layout.codePage);
        return CellMatches(cell, patterns_, options_);
    }
    std::size_t Longest() const {
        std::size_t longest = 0;
        for (const SearchPattern& pattern : patterns_)
            longest = std::max(longest, pattern.bytes.size());
        return longest;
    }
    bool Report(std::size_t pos, std::size_t& reported) {
        reported = pos;
        if (helper_) {
            // A helper only counts its bytes and looks whether it should stop.
            done_->store(pos, std::memory_order_relaxed);
            if (stop_->load(std::memory_order_relaxed)) {
                cancelled_ = true;
                return false;
            }
            return true;
        }
        reported_ = pos;
        if (!Tell(pos)) {
            cancelled_ = true;
            return false;
        }
        return true;
    }
    bool Report(std::size_t pos) {
        std::size_t reported = 0;
        return Report(pos, reported);
    }
    // Whether record `row` may answer: every one, or one of the records searched alone.
    bool Answers(std::size_t row) const {
        return !only_ || std::binary_search(only_->begin(), only_->end(),
                                            static_cast<std::uint32_t>(row));
    }
    // Tells the caller how far the search has come; false when it cancels. A helper's bytes
    // (its position in its own half) are counted as done beside this thread's.
    bool Tell(std::size_t pos) {
        if (helper_)
            return Report(pos);
        if (!progress_)
            return true;
        double done = double(pos);
        if (otherDone_)
            done = std::max(done, double(otherDone_->load(std::memory_order_relaxed)));
        return progress_(std::min(1.0, done / total_));
    }

    const SearchSpace& space_;
    const std::vector<SearchPattern>& patterns_;
    const SearchOptions& options_;
    const SearchProgress& progress_;
    double total_;
    // Whether a searched cell is shown decoded: then rows are searched one by one, each such
    // cell matched by its shown text.
    bool byRecord_;
    // The last record cut by its OCCURS ... DEPENDING ON counts, for its other columns.
    mutable RecordPlaces places_;
    mutable ShownTextMatcher decoded_;
    const std::vector<std::uint32_t>* only_ = nullptr;
    bool cancelled_ = false;
    std::size_t reported_ = 0; // the last position this thread told
    // A helper searching half of a range: it tells its position through done_ and stops when
    // stop_ is set.
    bool helper_ = false;
    std::atomic<bool>* stop_ = nullptr;
    std::atomic<std::size_t>* done_ = nullptr;
    // The helper working beside this thread, while one is.
    std::atomic<std::size_t>* otherDone_ = nullptr;
};

} // namespace

std::vector<SearchPattern> SearchPatterns(const QString& text) {
    std::vector<SearchPattern> patterns;
    const bool latin1 =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xff; });
    const bool plain =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    const QByteArray utf8 = text.toUtf8();
    patterns.push_back({std::string(ToView(utf8)),
                        plain ? SearchPattern::Cells::Any : SearchPattern::Cells::Utf8});
    // Cells that are not UTF-8 hold such text one byte a character.
    if (latin1 && !plain)
        patterns.push_back({std::string(ToView(text.toLatin1())), SearchPattern::Cells::NotUtf8});
    return patterns;
}

std::size_t FindBytes(std::string_view text, std::string_view pattern, bool matchCase,
                      std::size_t from) {
    if (!matchCase) {
        // Only a pattern with ASCII letters needs the folding search.
        const bool letters = std::any_of(pattern.begin(), pattern.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        if (letters)
            return FindFolded(text, pattern, from);
    }
    if (from > text.size())
        return std::string_view::npos;
    if (pattern.empty())
        return from;
    if (text.size() - from < pattern.size())
        return std::string_view::npos; // also keeps an empty cell's null bytes from memmem
    const void* found =
        ::memmem(text.data() + from, text.size() - from, pattern.data(), pattern.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                 : std::string_view::npos;
}

bool CellMatches(std::string_view cell, const std::vector<SearchPattern>& patterns,
                 const SearchOptions& options) {
    // Whether the cell is shown as UTF-8: found out once, and only when a pattern is found.
    enum class Shown { Unknown, Utf8, Latin1 } shown = Shown::Unknown;
    for (const SearchPattern& pattern : patterns) {
        bool found = false;
        if (options.wholeField) {
            const std::string_view trimmed = TrimBytes(cell);
            found = options.matchCase ? trimmed == pattern.bytes
                                      : SameFolded(trimmed, pattern.bytes);
        } else {
            found = !pattern.bytes.empty() && FindBytes(cell, pattern.bytes, options.matchCase) !=
                                                  std::string_view::npos;
        }
        if (!found)
            continue;
        if (pattern.cells == SearchPattern::Cells::Any)
            return true;
        if (shown == Shown::Unknown)
            shown = IsUtf8(cell) ? Shown::Utf8 : Shown::Latin1;
        if ((pattern.cells == SearchPattern::Cells::Utf8) == (shown == Shown::Utf8))
            return true;
    }
    return false;
}

namespace {

// FindCell over the records of `rows`, one by one.
SearchResult FindInRows(Searcher& searcher, const std::vector<std::uint32_t>& rows, GridCell from,
                        SearchDirection direction, const SearchProgress& progress) {
    SearchResult result;
    const std::size_t count = rows.size();
    if (count == 0)
        return result;
    const int first = searcher.FirstColumnIndex();
    const int last = searcher.LastColumnIndex();
    const bool forward = direction == SearchDirection::Forward;
    const bool start = !from.IsValid();
    const std::size_t row = start ? (forward ? 0 : count - 1)
                                  : std::min(static_cast<std::size_t>(from.row), count - 1);
    auto found = [&](std::size_t r, int column, bool wrapped) {
        result.cell = {static_cast<int>(r), column};
        result.wrapped = wrapped;
        return result;
    };
    // The row of `from`: the columns after it (Forward) or before it (Backward).
    const int c = forward ? searcher.FirstColumn(rows[row], start ? first : from.column + 1, last)
                          : searcher.LastColumn(rows[row], first, start ? last : from.column - 1);
    if (c >= 0)
        return found(row, c, false);
    // The other rows, on from the other end unless the search started there; then `from`'s
    // row again up to `from` itself.
    const std::size_t steps = start ? count : count + 1;
    for (std::size_t step = 1; step < steps; ++step) {
        const bool wrapped = forward ? row + step >= count : step > row;
        const std::size_t r = forward ? (row + step) % count : (row + count - step) % count;
        int column = -1;
        if (step == count)
            column = forward ? searcher.FirstColumn(rows[r], first, from.column)
                             : searcher.LastColumn(rows[r], from.column, last);
        else
            column = forward ? searcher.FirstColumn(rows[r], first, last)
                             : searcher.LastColumn(rows[r], first, last);
        if (column >= 0)
            return found(r, column, wrapped);
        if (step % 8192 == 0 && progress && !progress(double(step) / double(steps))) {
            result.cancelled = true;
            return result;
        }
    }
    return result;
}

} // namespace

SearchResult FindCell(const SearchSpace& space, const std::vector<SearchPattern>& patterns,
                      const SearchOptions& options, GridCell from, SearchDirection direction,
                      const SearchProgress& progress, const std::vector<std::uint32_t>* rowList) {
    SearchResult result;
    const std::size_t rows = space.text.LineCount();
    if (rows == 0 || space.layout.CutColumns() <= 0 || patterns.empty() ||
        options.column >= space.layout.CutColumns())
        return result;
    Searcher searcher(space, patterns, options, progress);
    // With one kind shown, its records are the rows: searched in the file's text as every record
    // is, where only theirs answer; one by one where cells are shown decoded.
    if (rowList && (searcher.ByRecord() || rowList->empty() || rowList->back() >= rows))
        return FindInRows(searcher, *rowList, from, direction, progress);
    searcher.OnlyRecords(rowList);
    const std::size_t shownRows = rowList ? rowList->size() : rows;
    const auto recordOf = [rowList](std::size_t row) {
        return rowList ? static_cast<std::size_t>((*rowList)[row]) : row;
    };
    const auto rowOf = [rowList](long long record) {
        if (!rowList)
            return record;
        return static_cast<long long>(std::lower_bound(rowList->begin(), rowList->end(),
                                                       static_cast<std::uint32_t>(record)) -
                                      rowList->begin());
    };
    const int firstColumn = searcher.FirstColumnIndex();
    const int lastColumn = searcher.LastColumnIndex();
    auto found = [&](long long row, int column, bool wrapped) {
        result.cell = {static_cast<int>(row), column};
        result.wrapped = wrapped;
        return result;
    };

    if (direction == SearchDirection::Forward) {
        const bool start = !from.IsValid();
        const std::size_t row = start ? 0 : std::min<std::size_t>(from.row, shownRows - 1);
        const std::size_t record = recordOf(row);
        const int after = start ? -1 : from.column;
        if (const int c = searcher.FirstColumn(record, after + 1, lastColumn); c >= 0)
            return found(static_cast<long long>(row), c, false);
        if (const long long r = searcher.FirstRow(record + 1, rows); r >= 0)
            return found(rowOf(r), searcher.FirstColumn(r, firstColumn, lastColumn), false);
        if (searcher.Cancelled() || start) {
            result.cancelled = searcher.Cancelled();
            return result;
        }
        if (const long long r = searcher.FirstRow(0, record); r >= 0)
            return found(rowOf(r), searcher.FirstColumn(r, firstColumn, lastColumn), true);
        if (const int c = searcher.FirstColumn(record, firstColumn, after); c >= 0)
            return found(static_cast<long long>(row), c, true);
    } else {
        const bool start = !from.IsValid();
        const std::size_t row =
            start ? shownRows - 1 : std::min<std::size_t>(from.row, shownRows - 1);
        const std::size_t record = recordOf(row);
        const int before = start ? lastColumn + 1 : from.column;
        if (const int c = searcher.LastColumn(record, firstColumn, before - 1); c >= 0)
            return found(static_cast<long long>(row), c, false);
        if (const long long r = searcher.LastRow(0, record); r >= 0)
            return found(rowOf(r), searcher.LastColumn(r, firstColumn, lastColumn), false);
        if (searcher.Cancelled() || start) {
            result.cancelled = searcher.Cancelled();
            return result;
        }
        if (const long long r = searcher.LastRow(record + 1, rows); r >= 0)
            return found(rowOf(r), searcher.LastColumn(r, firstColumn, lastColumn), true);
        if (const int c = searcher.LastColumn(record, before, lastColumn); c >= 0)
            return found(static_cast<long long>(row), c, true);
    }
    result.cancelled = searcher.Cancelled();
    return result;
}

} // namespace lintavo
