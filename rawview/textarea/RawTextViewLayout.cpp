// The raw view's layout: rows of the text, wrapped or in columns, and where characters lie.
#include "rawview/textarea/RawTextView.h"

#include "rawview/RawLayout.h"
#include "rawview/textarea/RawTextViewParts.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace lintavo {

using namespace rawview;

// The answer is kept under the text's version and the line's start, newest first, so an entry from
// before an edit no longer matches. The end is not part of the key: pass a whole line's bounds, or
// the answer for a piece of a line would be given for all of it.
bool RawTextView::LineIsUtf8(std::size_t lineStart, std::size_t lineEnd) const {
    if (table_)
        return false; // a code page's bytes are one character each
    // An empty line counts as UTF-8, so without a code page Encode writes what is typed into it as
    // UTF-8.
    if (lineEnd <= lineStart)
        return true;
    const auto key = std::make_pair(text_.Version(), lineStart);
    for (const auto& known : utf8Lines_)
        if (known.first == key)
            return known.second;
    const bool utf8 = text_.RangeIsUtf8(lineStart, lineEnd);
    utf8Lines_.push_front({key, utf8});
    if (utf8Lines_.size() > KeptLines)
        utf8Lines_.pop_back();
    return utf8;
}

// With 80-byte records offset 80 ends the first and starts the second; it belongs to the second,
// so the first has no caret place at its end. Only the record that ends the text keeps its end.
bool RawTextView::EndsOnRow(const Row& row) const {
    return row.Last() && (!text_.FixedRows() || row.end == text_.Size());
}

QFont RawTextView::TextFont() const {
    return columns_ ? fixedFont_ : font();
}

// The widths below 256 are measured once, on the first call, and hold for one font: the table has
// to be emptied whenever TextFont() would give another.
double RawTextView::Advance(char32_t code) const {
    if (latinAdvances_.empty()) {
        const QFontMetricsF metrics(TextFont());
        latinAdvances_.resize(256);
        // Control characters get a space's width. Tabs are measured by the callers, as their width
        // depends on where they stand.
        for (int c = 0; c < 256; ++c)
            latinAdvances_[c] = c < 32 ? metrics.horizontalAdvance(QLatin1Char(' '))
                                       : metrics.horizontalAdvance(QChar(c));
    }
    if (code < 256)
        return latinAdvances_[code];
    return QFontMetricsF(TextFont()).horizontalAdvance(FromCode(code));
}

// Never under 8 pixels, even in a viewport narrower than its margins. StretchAt compares this
// width, so rows wrapped at another width are not reused.
double RawTextView::WrapWidth() const {
    return std::max(8, viewport()->width() - 2 * Margin);
}

int RawTextView::RowHeight() const {
    return QFontMetrics(TextFont()).lineSpacing();
}

// At least 1, because Lay and OffsetAtX divide by it.
int RawTextView::CellWidth() const {
    return std::max(1, QFontMetrics(fixedFont_).horizontalAdvance(QLatin1Char('0')));
}

int RawTextView::RulerHeight() const {
    return columns_ ? QFontMetrics(fixedFont_).height() + 8 : 0;
}

long long RawTextView::ColumnX(long long position) const {
    return Margin + ColumnLeft(position, CellWidth(), scrollX_);
}

int RawTextView::RowsPerPage() const {
    return std::max(1, (viewport()->height() - RulerHeight()) / RowHeight());
}

// Stretches start at multiples of WrapStretch from the line's start, in UTF-8 moved on to a
// character's first byte. That move can pass the offset: if the byte at WrapStretch is the second
// of a three-byte character, the start moves two bytes on, and an offset at WrapStretch falls back
// to the stretch before. The offset must not lie before lineStart.
std::size_t RawTextView::StretchStart(std::size_t lineStart, std::size_t lineEnd,
                                      std::size_t offset, bool utf8) const {
    std::size_t n = (offset - lineStart) / WrapStretch;
    for (;;) {
        std::size_t start = lineStart + n * WrapStretch;
        while (utf8 && start < lineEnd && start > lineStart && IsUtf8Continuation(text_.At(start)))
            ++start;
        if (start <= offset || n == 0)
            return std::min(start, lineEnd);
        --n;
    }
}

// The reference points into the kept stretches and dies when its entry is dropped from the back,
// so use it before asking for others. The font is not compared: the stretches must be forgotten
// when it changes.
const RawTextView::Stretch& RawTextView::StretchAt(std::size_t start, std::size_t lineEnd,
                                                   bool utf8) const {
    const double width = WrapWidth();
    for (const Stretch& known : stretches_)
        if (known.version == text_.Version() && known.width == width && known.start == start)
            return known;
    // The next stretch starts a whole stretch further on, at a character's start.
    std::size_t end = std::min(lineEnd, start + WrapStretch);
    while (utf8 && end < lineEnd && IsUtf8Continuation(text_.At(end)))
        ++end;
    const std::string bytes = text_.Read(start, end);
    const double tab = Advance(' ') * TabCells;
    Stretch stretch{text_.Version(), width, start,
                    WrapRows(
                        bytes, utf8, width, [this](char32_t c) { return Advance(c); }, tab,
                        table_),
                    end};
    stretches_.push_front(std::move(stretch));
    if (stretches_.size() > KeptStretches)
        stretches_.pop_back();
    return stretches_.front();
}

// An offset belongs to the row that starts at it, so a wrap point is in the lower row; NextRow and
// PreviousRow rely on this.
RawTextView::Row RawTextView::RowAt(std::size_t offset) const {
    offset = std::min(offset, text_.Size());
    Row row;
    row.line = text_.LineOf(offset);
    row.lineStart = text_.LineStart(row.line);
    row.lineEnd = text_.LineEnd(row.line);
    // An offset inside a line break is taken as the end of its line.
    offset = std::clamp(offset, row.lineStart, row.lineEnd);
    row.start = row.lineStart;
    row.end = row.lineEnd;
    if (columns_ || row.lineEnd == row.lineStart)
        return row;
    const bool utf8 = LineIsUtf8(row.lineStart, row.lineEnd);
    // The stretch's first length in a short line: the whole line.
    std::size_t start = StretchStart(row.lineStart, row.lineEnd, offset, utf8);
    // At the end of a line exactly two stretches long, the start found is the line's end, where a
    // stretch would be empty. Asking for the byte before gives the second stretch, whose last row
    // holds the end.
    if (start == row.lineEnd && start > row.lineStart)
        start = StretchStart(row.lineStart, row.lineEnd, offset - 1, utf8);
    const Stretch& stretch = StretchAt(start, row.lineEnd, utf8);
    const auto after =
        std::upper_bound(stretch.rows.begin(), stretch.rows.end(), offset - stretch.start);
    // The last row starting at or before the offset: with row starts 0, 40 and 90, offset 40 finds
    // 90 and steps back to the row from 40 to 90. The first row start must be 0, or the index
    // could fall below zero.
    const std::size_t index = static_cast<std::size_t>(after - stretch.rows.begin()) - 1;
    row.start = stretch.start + stretch.rows[index];
    // A stretch's last row stops at the stretch's end, even when more of the line would fit beside
    // it.
    row.end =
        index + 1 < stretch.rows.size() ? stretch.start + stretch.rows[index + 1] : stretch.end;
    return row;
}

std::optional<RawTextView::Row> RawTextView::NextRow(const Row& row) const {
    if (row.end < row.lineEnd)
        return RowAt(row.end);
    if (row.line + 1 < text_.LineCount())
        return RowAt(text_.LineStart(row.line + 1));
    return std::nullopt;
}

std::optional<RawTextView::Row> RawTextView::PreviousRow(const Row& row) const {
    if (row.start > row.lineStart)
        return RowAt(row.start - 1);
    if (row.line > 0) {
        // The end of a fixed-length row is the next row's start: its last byte is in it.
        const std::size_t end = text_.LineEnd(row.line - 1);
        // Where there is a break, the end lies before this line's start and is asked for itself,
        // which also finds an empty line.
        return RowAt(end == row.lineStart && end > 0 ? end - 1 : end);
    }
    return std::nullopt;
}

std::size_t RawTextView::LastPageTop() const {
    Row row = RowAt(text_.Size());
    for (int i = 1; i < RowsPerPage(); ++i) {
        const std::optional<Row> previous = PreviousRow(row);
        if (!previous)
            break;
        row = *previous;
    }
    return row.start;
}

// The row cut by the bottom edge is included: 50 pixels at a row height of 20 give three rows.
// There are none when the ruler leaves no height.
std::vector<RawTextView::Row> RawTextView::VisibleRows() const {
    std::vector<Row> rows;
    const int height = viewport()->height() - RulerHeight();
    std::optional<Row> row = RowAt(top_);
    for (int y = 0; row && y < height; y += RowHeight()) {
        rows.push_back(*row);
        row = NextRow(*row);
    }
    return rows;
}

RawTextView::LaidRow RawTextView::Lay(const Row& row) const {
    LaidRow laid;
    const bool utf8 = LineIsUtf8(row.lineStart, row.lineEnd);
    if (columns_) {
        // Only the bytes in sight: each in its own cell.
        const int cell = CellWidth();
        const std::size_t scroll = static_cast<std::size_t>(scrollX_);
        const std::size_t length = row.lineEnd - row.lineStart;
        std::size_t first = std::min(length, scroll / cell);
        // With cells of 10 pixels, a scroll of 95 and a width of 100, this reads bytes 9 up to but
        // not including 21, which covers the cells cut at both edges.
        const std::size_t last = std::min(length, (scroll + viewport()->width()) / cell + 2);
        // Back to the first byte of a character cut by the left edge, so that it is decoded whole.
        while (utf8 && first > 0 && IsUtf8Continuation(text_.At(row.lineStart + first)))
            --first;
        const std::string bytes = text_.Read(row.lineStart + first, row.lineStart + last);
        for (std::size_t at = 0; at < bytes.size();) {
            const RawChar c = DecodeRawChar(bytes, at, utf8, table_);
            laid.codes.push_back(c.code);
            laid.offsets.push_back(row.lineStart + first + at);
            laid.xs.push_back(ColumnX(static_cast<long long>(first + at) + 1));
            at += c.bytes;
        }
        // This is the end of the bytes read, which may be short of the row's end; XOf and
        // OffsetAtX therefore work out columns without Lay.
        laid.offsets.push_back(row.lineStart + first + bytes.size());
        laid.xs.push_back(ColumnX(static_cast<long long>(first + bytes.size()) + 1));
        return laid;
    }
    const std::string bytes = text_.Read(row.start, row.end);
    const double tab = Advance(' ') * TabCells;
    double x = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const RawChar c = DecodeRawChar(bytes, at, utf8, table_);
        laid.codes.push_back(c.code);
        laid.offsets.push_back(row.start + at);
        laid.xs.push_back(Margin + x);
        // Tab stops count from the text's left edge, so the margin is added only to the stored x.
        // With stops every 40, a tab at 50 is 30 wide and one at 40 a full 40.
        x += c.code == '\t' ? tab - std::fmod(x, tab) : Advance(c.code);
        at += c.bytes;
    }
    laid.offsets.push_back(row.end);
    laid.xs.push_back(Margin + x);
    return laid;
}

double RawTextView::XOf(const Row& row, std::size_t offset) const {
    if (columns_)
        return ColumnX(static_cast<long long>(offset - row.lineStart) + 1);
    const LaidRow laid = Lay(row);
    // An offset inside a character gets the x of the next boundary, one past the row its right
    // edge.
    const auto at = std::lower_bound(laid.offsets.begin(), laid.offsets.end(), offset);
    return at == laid.offsets.end() ? laid.xs.back() : laid.xs[at - laid.offsets.begin()];
}

std::size_t RawTextView::OffsetAtX(const Row& row, double x) const {
    if (columns_) {
        // Rounds to the nearest cell edge: unscrolled, 26 pixels past the margin at 10 a cell is
        // edge 3. Left of the text the result is negative and is raised to 0 before the unsigned
        // cast.
        const double cells =
            std::round((x - Margin + static_cast<double>(scrollX_)) / CellWidth());
        // The end of a fixed-length row is the next row's start: the caret stays before it.
        const std::size_t last =
            row.lineEnd - row.lineStart - (EndsOnRow(row) || row.lineEnd == row.lineStart ? 0 : 1);
        std::size_t offset = row.lineStart + std::min<std::size_t>(
                                                 last, static_cast<std::size_t>(std::max(0.0, cells)));
        const bool utf8 = LineIsUtf8(row.lineStart, row.lineEnd);
        while (utf8 && offset > row.lineStart && offset < row.lineEnd &&
               IsUtf8Continuation(text_.At(offset)))
            --offset;
        return offset;
    }
    const LaidRow laid = Lay(row);
    // A wrapped row's end is the next row's start: the caret stays before its last character.
    const std::size_t stops = laid.offsets.size() - (EndsOnRow(row) || laid.codes.empty() ? 0 : 1);
    std::size_t best = 0;
    // The nearest boundary wins, the left one on a tie; an x outside the row gets its first or
    // last stop.
    for (std::size_t i = 1; i < stops; ++i)
        if (std::abs(laid.xs[i] - x) < std::abs(laid.xs[best] - x))
            best = i;
    return laid.offsets[best];
}

std::size_t RawTextView::OffsetAt(const QPoint& point) const {
    const std::vector<Row> rows = VisibleRows();
    if (rows.empty())
        return 0;
    const int index = (point.y() - RulerHeight()) / RowHeight();
    if (point.y() < RulerHeight())
        return OffsetAtX(rows.front(), point.x());
    // Points below the last row count as in it, and those on the ruler as in the first.
    const Row& row = rows[std::clamp<std::size_t>(static_cast<std::size_t>(std::max(0, index)), 0,
                                                  rows.size() - 1)];
    return OffsetAtX(row, point.x());
}

std::size_t RawTextView::NextCharacter(std::size_t offset) const {
    if (offset >= text_.Size())
        return text_.Size();
    const std::size_t line = text_.LineOf(offset);
    const std::size_t start = text_.LineStart(line);
    const std::size_t end = text_.LineEnd(line);
    // From a line's end the whole break is one step, so the caret does not stop between a CR and
    // its LF.
    if (offset >= end)
        return line + 1 < text_.LineCount() ? text_.LineStart(line + 1) : text_.Size();
    if (!LineIsUtf8(start, end))
        return offset + 1;
    // Four bytes hold the longest UTF-8 character, and the read stays within the line.
    return offset + DecodeRawChar(text_.Read(offset, std::min(end, offset + 4)), 0, true).bytes;
}

std::size_t RawTextView::PreviousCharacter(std::size_t offset) const {
    if (offset == 0)
        return 0;
    const std::size_t line = text_.LineOf(offset);
    const std::size_t start = text_.LineStart(line);
    if (offset <= start) {
        if (line == 0)
            return 0;
        // Fixed-length rows have no break between them: the previous row's last byte.
        const std::size_t end = text_.LineEnd(line - 1);
        // With 80-byte records, offset 80 goes to 79. After a line break the previous line's end
        // is smaller than the offset, and the step lands there, before the whole break.
        return end < offset ? end : offset - 1;
    }
    std::size_t previous = offset - 1;
    // The walk back stops at the line's start, even if the bytes there are all continuation bytes.
    if (LineIsUtf8(start, text_.LineEnd(line)))
        while (previous > start && IsUtf8Continuation(text_.At(previous)))
            --previous;
    return previous;
}

} // namespace lintavo
