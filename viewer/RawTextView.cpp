/*
 * Shows and edits a text kept as bytes in a piece table, wrapped to the window or, in columns
 * mode, one byte per cell under a ruler. The caret, the selection's anchor and the top of the view
 * are byte offsets; screen rows are worked out from them on demand through RowAt, NextRow and
 * PreviousRow. Lay gives the characters of a row their x positions, which painting, hit testing
 * and caret movement share. Edits change the piece table first, then AfterEdit repairs the
 * offsets, the scrolling and the scroll bars. Caches of wrapped stretches and line encodings are
 * keyed by the table's version.
 */
#include "RawTextView.h"

#include "LoadedText.h"
#include "Messages.h"
#include "RawLayout.h"
#include "RawTextAccessible.h"
#include "Text.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace lintavo {

namespace {

constexpr int Margin = 3; // between the frame and the text
// Sizes of the two caches. Both are searched from front to back, and the entry added longest ago
// drops out first, even if it was used since.
constexpr std::size_t KeptStretches = 16;
constexpr std::size_t KeptLines = 64;
constexpr int TabCells = 8;

// The scroll bar counts bytes, scaled down to fit an int.
std::size_t ScrollScale(std::size_t size) {
    // Sizes below 2^30 give 1, so the bar counts single bytes. For 3 * 2^30 bytes the scale is 4
    // and the maximum 805306368; size / scale always stays below 2^30.
    return size / (std::size_t{1} << 30) + 1;
}

// One character as UTF-16 (fromUcs4 would drop a byte-order mark).
QString FromCode(char32_t code) {
    if (code < 0x10000)
        return QString(QChar(static_cast<char16_t>(code)));
    // Codes from 0x10000 need two UTF-16 units: 0x1F600 becomes D83D DE00.
    const QChar pair[2] = {QChar(QChar::highSurrogate(code)), QChar(QChar::lowSurrogate(code))};
    return QString(pair, 2);
}

} // namespace

RawTextView::RawTextView(QWidget* parent) : QAbstractScrollArea(parent) {
    // With both bars always shown, a change of their ranges cannot alter the viewport's width and
    // with it the wrapping.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    fixedFont_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixedFont_.setPixelSize(12);
    fixedFont_.setKerning(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &RawTextView::OnVerticalValue);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            &RawTextView::OnVerticalAction);
    InstallRawTextAccessibility();
}

void RawTextView::SetLoadedText(std::shared_ptr<const LoadedText> text) {
    text_ = PieceTable(std::move(text));
    Reset();
}

void RawTextView::SetText(const QString& text) {
    text_ = PieceTable(EncodeText(text).toStdString());
    Reset();
}

// Starts afresh on a new table. Version and offset form the cache keys, so entries of the previous
// text must go before rows of the new one are looked up.
void RawTextView::Reset() {
    top_ = caret_ = anchor_ = 0;
    // A negative value means that no x is remembered for moving up and down.
    preferredX_ = -1;
    widestLine_ = 0;
    stretches_.clear();
    utf8Lines_.clear();
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
}

QString RawTextView::Text() const {
    return TextBetween(0, text_.Size());
}

int RawTextView::LineCount() const {
    // Capped because the result is an int, while the table counts in size_t.
    return static_cast<int>(std::min<std::size_t>(text_.LineCount(), INT_MAX));
}

// Decodes line by line, because each line has its own encoding. A line break comes out as one line
// feed, and just when the range takes in the whole break: in "ab", line feed, "cd" the range 1 to
// 3 gives "b" and a line feed, the range 1 to 2 just "b".
QString RawTextView::TextBetween(std::size_t from, std::size_t to) const {
    QString result;
    if (from >= to)
        return result;
    const std::size_t last = text_.LineOf(to);
    for (std::size_t line = text_.LineOf(from); line <= last; ++line) {
        const std::size_t start = text_.LineStart(line);
        const std::size_t end = text_.LineEnd(line);
        const std::size_t a = std::max(from, start);
        const std::size_t b = std::min(to, end);
        if (b > a)
            result += DecodeBytesAs(text_.Read(a, b), LineIsUtf8(start, end));
        if (line + 1 < text_.LineCount() && text_.LineStart(line + 1) <= to && end >= from)
            result += QLatin1Char('\n');
    }
    return result;
}

QString RawTextView::SelectedText() const {
    return TextBetween(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

// Tells how a line's bytes are to be decoded; an empty line counts as UTF-8. The answer is for the
// whole line, so callers pass the line's bounds, not those of a wrapped row.
bool RawTextView::LineIsUtf8(std::size_t lineStart, std::size_t lineEnd) const {
    if (lineEnd <= lineStart)
        return true;
    // The version is part of the key, so an answer found for another state of the table does not
    // match.
    const auto key = std::make_pair(text_.Version(), lineStart);
    for (const auto& known : utf8Lines_)
        if (known.first == key)
            return known.second;
    // A line in one piece is checked where it lies; only a line across edits is copied.
    std::string_view only;
    int chunks = 0;
    text_.ForEachChunk(lineStart, lineEnd, [&](std::string_view chunk) {
        only = chunk;
        ++chunks;
    });
    const bool utf8 = chunks == 1 ? IsUtf8(only) : IsUtf8(text_.Read(lineStart, lineEnd));
    utf8Lines_.push_front({key, utf8});
    if (utf8Lines_.size() > KeptLines)
        utf8Lines_.pop_back();
    return utf8;
}

QFont RawTextView::TextFont() const {
    return columns_ ? fixedFont_ : font();
}

// Width of one character in the current font. The first 256 codes come from a table filled on
// first use; whoever changes the font or the mode must empty it. Control characters are as wide as
// a space.
double RawTextView::Advance(char32_t code) const {
    if (latinAdvances_.empty()) {
        const QFontMetricsF metrics(TextFont());
        latinAdvances_.resize(256);
        for (int c = 0; c < 256; ++c)
            latinAdvances_[c] = c < 32 ? metrics.horizontalAdvance(QLatin1Char(' '))
                                       : metrics.horizontalAdvance(QChar(c));
    }
    if (code < 256)
        return latinAdvances_[code];
    return QFontMetricsF(TextFont()).horizontalAdvance(FromCode(code));
}

double RawTextView::WrapWidth() const {
    // The floor of 8 pixels keeps the width positive in a window narrower than its margins.
    return std::max(8, viewport()->width() - 2 * Margin);
}

int RawTextView::RowHeight() const {
    return QFontMetrics(TextFont()).lineSpacing();
}

int RawTextView::CellWidth() const {
    // At least 1, since columns mode divides by this width.
    return std::max(1, QFontMetrics(fixedFont_).horizontalAdvance(QLatin1Char('0')));
}

int RawTextView::RulerHeight() const {
    return columns_ ? QFontMetrics(fixedFont_).height() + 8 : 0;
}

// Left edge of a byte position in columns mode, with the horizontal scrolling taken into account.
// Positions count from 1: the byte at offset 0 of a line has position 1.
int RawTextView::ColumnX(long long position) const {
    return Margin + ColumnLeft(position, CellWidth(), horizontalScrollBar()->value());
}

int RawTextView::RowsPerPage() const {
    // Whole rows below the ruler, at least one, so that paging and scrolling go on in a very low
    // window.
    return std::max(1, (viewport()->height() - RulerHeight()) / RowHeight());
}

// Finds where the stretch holding an offset begins. A long line is wrapped in stretches of about
// WrapStretch bytes, so a place deep inside it can be shown without wrapping everything before it.
std::size_t RawTextView::StretchStart(std::size_t lineStart, std::size_t lineEnd,
                                      std::size_t offset, bool utf8) const {
    std::size_t n = (offset - lineStart) / WrapStretch;
    for (;;) {
        std::size_t start = lineStart + n * WrapStretch;
        // In UTF-8 a stretch may not begin inside a character, so the start moves on to the next
        // character.
        while (utf8 && start < lineEnd && start > lineStart && IsUtf8Continuation(text_.At(start)))
            ++start;
        // That move can pass the offset: if the boundary is a character's second byte and the
        // offset is that same byte, the start lands behind it, and the stretch before is taken.
        if (start <= offset || n == 0)
            return std::min(start, lineEnd);
        --n;
    }
}

// Wraps one stretch, or finds it among those kept. The reference points into the cache, so use it
// before further calls push the entry out or the cache is cleared.
const RawTextView::Stretch& RawTextView::StretchAt(std::size_t start, std::size_t lineEnd,
                                                   bool utf8) const {
    const double width = WrapWidth();
    // The font is not part of the comparison, so a font or mode change has to clear the cache.
    for (const Stretch& known : stretches_)
        if (known.version == text_.Version() && known.width == width && known.start == start)
            return known;
    // The next stretch starts a whole stretch further on, at a character's start.
    std::size_t end = std::min(lineEnd, start + WrapStretch);
    while (utf8 && end < lineEnd && IsUtf8Continuation(text_.At(end)))
        ++end;
    const std::string bytes = text_.Read(start, end);
    // A tab reaches to the next multiple of eight spaces; Lay uses the same width, so that
    // painting agrees with the wrapping.
    const double tab = Advance(' ') * TabCells;
    Stretch stretch{text_.Version(), width, start,
                    WrapRows(
                        bytes, utf8, width, [this](char32_t c) { return Advance(c); }, tab),
                    end};
    stretches_.push_front(std::move(stretch));
    if (stretches_.size() > KeptStretches)
        stretches_.pop_back();
    return stretches_.front();
}

// Finds the screen row that holds an offset. An offset beyond the text is pulled back to its end,
// and one inside a line break to the end of its line. In columns mode, and for an empty line, the
// row is the whole line.
RawTextView::Row RawTextView::RowAt(std::size_t offset) const {
    offset = std::min(offset, text_.Size());
    Row row;
    row.line = text_.LineOf(offset);
    row.lineStart = text_.LineStart(row.line);
    row.lineEnd = text_.LineEnd(row.line);
    offset = std::clamp(offset, row.lineStart, row.lineEnd);
    row.start = row.lineStart;
    row.end = row.lineEnd;
    if (columns_ || row.lineEnd == row.lineStart)
        return row;
    const bool utf8 = LineIsUtf8(row.lineStart, row.lineEnd);
    // The stretch's first length in a short line: the whole line.
    std::size_t start = StretchStart(row.lineStart, row.lineEnd, offset, utf8);
    // At the end of a line whose length is a multiple of WrapStretch, the start found is the
    // line's end and the stretch would be empty; looking one byte earlier finds the last stretch
    // with text.
    if (start == row.lineEnd && start > row.lineStart)
        start = StretchStart(row.lineStart, row.lineEnd, offset - 1, utf8);
    const Stretch& stretch = StretchAt(start, row.lineEnd, utf8);
    const auto after =
        std::upper_bound(stretch.rows.begin(), stretch.rows.end(), offset - stretch.start);
    // The last row start not above the offset. With starts 0, 40 and 80, offset 40 gives index 1,
    // the row from 40 to 80: a boundary between wrapped rows belongs to the lower row. This relies
    // on the first start being 0.
    const std::size_t index = static_cast<std::size_t>(after - stretch.rows.begin()) - 1;
    row.start = stretch.start + stretch.rows[index];
    row.end =
        index + 1 < stretch.rows.size() ? stretch.start + stretch.rows[index + 1] : stretch.end;
    return row;
}

// The end of a wrapped row is the start of the one below, so RowAt(row.end) moves down by exactly
// that row; the last row of a line leads to the next line.
std::optional<RawTextView::Row> RawTextView::NextRow(const Row& row) const {
    if (row.end < row.lineEnd)
        return RowAt(row.end);
    if (row.line + 1 < text_.LineCount())
        return RowAt(text_.LineStart(row.line + 1));
    return std::nullopt;
}

std::optional<RawTextView::Row> RawTextView::PreviousRow(const Row& row) const {
    // The byte before this row lies in the row above; from a line's first row, the end of the line
    // before leads to that line's last row.
    if (row.start > row.lineStart)
        return RowAt(row.start - 1);
    if (row.line > 0)
        return RowAt(text_.LineEnd(row.line - 1));
    return std::nullopt;
}

// The top that puts the text's last row at the bottom of the page, found by walking up from the
// end. A text shorter than a page gives its first row.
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

// The rows from the top down, including one cut off at the bottom edge, so there may be one more
// than RowsPerPage. Empty when no height is left below the ruler.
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

// Places the characters of a row. offsets and xs get one entry more than codes, for the end of
// what was laid out, so xs[c + 1] is the right edge of character c.
RawTextView::LaidRow RawTextView::Lay(const Row& row) const {
    LaidRow laid;
    const bool utf8 = LineIsUtf8(row.lineStart, row.lineEnd);
    if (columns_) {
        // Only the bytes in sight: each in its own cell.
        const int cell = CellWidth();
        const std::size_t scroll = static_cast<std::size_t>(horizontalScrollBar()->value());
        const std::size_t length = row.lineEnd - row.lineStart;
        std::size_t first = std::min(length, scroll / cell);
        // With 100 pixels, cells of 7 and no scrolling this is 16: 14 whole cells, the cut one and
        // one to spare. A very long line costs no more than what is in sight.
        const std::size_t last = std::min(length, (scroll + viewport()->width()) / cell + 2);
        // Scrolling can put the left edge inside a multi-byte character; decoding has to begin at
        // its first byte.
        while (utf8 && first > 0 && IsUtf8Continuation(text_.At(row.lineStart + first)))
            --first;
        const std::string bytes = text_.Read(row.lineStart + first, row.lineStart + last);
        for (std::size_t at = 0; at < bytes.size();) {
            const RawChar c = DecodeRawChar(bytes, at, utf8);
            laid.codes.push_back(c.code);
            laid.offsets.push_back(row.lineStart + first + at);
            laid.xs.push_back(ColumnX(static_cast<long long>(first + at) + 1));
            // A character of several bytes takes as many cells and is drawn in the first, which
            // keeps the ruler counting bytes.
            at += c.bytes;
        }
        laid.offsets.push_back(row.lineStart + first + bytes.size());
        laid.xs.push_back(ColumnX(static_cast<long long>(first + bytes.size()) + 1));
        return laid;
    }
    const std::string bytes = text_.Read(row.start, row.end);
    const double tab = Advance(' ') * TabCells;
    double x = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const RawChar c = DecodeRawChar(bytes, at, utf8);
        laid.codes.push_back(c.code);
        laid.offsets.push_back(row.start + at);
        laid.xs.push_back(Margin + x);
        // Tab stops count from the row's left edge: with stops every 56 pixels, a tab at x 20 is
        // 36 wide.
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
    // An offset inside a character gets the x of the next character; one behind the row gets the
    // row's right edge.
    const auto at = std::lower_bound(laid.offsets.begin(), laid.offsets.end(), offset);
    return at == laid.offsets.end() ? laid.xs.back() : laid.xs[at - laid.offsets.begin()];
}

std::size_t RawTextView::OffsetAtX(const Row& row, double x) const {
    if (columns_) {
        // Rounding picks the nearer cell edge: with margin 3, cells of 7 and no scrolling, x 20
        // gives 17 / 7 = 2.4, so the offset after two bytes.
        const double cells =
            std::round((x - Margin + horizontalScrollBar()->value()) / CellWidth());
        std::size_t offset =
            row.lineStart + std::min<std::size_t>(row.lineEnd - row.lineStart,
                                                  static_cast<std::size_t>(std::max(0.0, cells)));
        const bool utf8 = LineIsUtf8(row.lineStart, row.lineEnd);
        // A cell edge inside a UTF-8 character is no place for the caret, so it goes back to the
        // character's first byte.
        while (utf8 && offset > row.lineStart && offset < row.lineEnd &&
               IsUtf8Continuation(text_.At(offset)))
            --offset;
        return offset;
    }
    const LaidRow laid = Lay(row);
    // A wrapped row's end is the next row's start: the caret stays before its last character.
    const std::size_t stops = laid.offsets.size() - (row.Last() || laid.codes.empty() ? 0 : 1);
    // The nearest character edge wins; at equal distance the left one stays, because the
    // comparison is strict.
    std::size_t best = 0;
    for (std::size_t i = 1; i < stops; ++i)
        if (std::abs(laid.xs[i] - x) < std::abs(laid.xs[best] - x))
            best = i;
    return laid.offsets[best];
}

// Turns a point of the viewport into an offset. Points on or above the ruler count for the first
// row and points below the text for the last, so a drag may leave the viewport.
std::size_t RawTextView::OffsetAt(const QPoint& point) const {
    const std::vector<Row> rows = VisibleRows();
    if (rows.empty())
        return 0;
    const int index = (point.y() - RulerHeight()) / RowHeight();
    if (point.y() < RulerHeight())
        return OffsetAtX(rows.front(), point.x());
    const Row& row = rows[std::clamp<std::size_t>(static_cast<std::size_t>(std::max(0, index)), 0,
                                                  rows.size() - 1)];
    return OffsetAtX(row, point.x());
}

// From the end of a line, or from inside its break, the next stop is the start of the next line:
// CR and LF are passed in one step. In a line that is not UTF-8 a character is one byte.
std::size_t RawTextView::NextCharacter(std::size_t offset) const {
    if (offset >= text_.Size())
        return text_.Size();
    const std::size_t line = text_.LineOf(offset);
    const std::size_t start = text_.LineStart(line);
    const std::size_t end = text_.LineEnd(line);
    if (offset >= end)
        return line + 1 < text_.LineCount() ? text_.LineStart(line + 1) : text_.Size();
    if (!LineIsUtf8(start, end))
        return offset + 1;
    // Four bytes are enough, as no UTF-8 character is longer; the read stops at the line's end.
    return offset + DecodeRawChar(text_.Read(offset, std::min(end, offset + 4)), 0, true).bytes;
}

// The counterpart of NextCharacter: from a line's start it goes to the end of the line before,
// over the whole break, and in UTF-8 back to the character's first byte.
std::size_t RawTextView::PreviousCharacter(std::size_t offset) const {
    if (offset == 0)
        return 0;
    const std::size_t line = text_.LineOf(offset);
    const std::size_t start = text_.LineStart(line);
    if (offset <= start)
        return line > 0 ? text_.LineEnd(line - 1) : 0;
    std::size_t previous = offset - 1;
    if (LineIsUtf8(start, text_.LineEnd(line)))
        while (previous > start && IsUtf8Continuation(text_.At(previous)))
            --previous;
    return previous;
}

std::string RawTextView::Encode(const QString& text) const {
    // Typed text takes the line's own encoding: Latin-1 in a line that is not UTF-8.
    const std::size_t line = text_.LineOf(std::min(caret_, anchor_));
    if (LineIsUtf8(text_.LineStart(line), text_.LineEnd(line)))
        return text.toUtf8().toStdString();
    return text.toLatin1().toStdString();
}

// --- Editing

void RawTextView::ReplaceSelection(const QString& text) {
    const std::size_t from = std::min(anchor_, caret_);
    const std::size_t to = std::max(anchor_, caret_);
    // Encoded before the old text is erased, because the choice depends on the line as it is now
    // and on the selection's start.
    const std::string bytes = Encode(text);
    if (to > from) {
        text_.Erase(from, to);
        // Keeps the same text at the top of the view. With bytes 100 to 150 replaced by 10 others,
        // a top of 400 becomes 350 and then 360; a top inside the erased part moves to its start.
        if (top_ > from)
            top_ = top_ >= to ? top_ - (to - from) : from;
    }
    text_.Insert(from, bytes);
    if (top_ > from)
        top_ += bytes.size();
    caret_ = anchor_ = from + bytes.size();
    AfterEdit();
}

// Removes a range and leaves the caret at its start. An empty range does nothing, which covers
// Backspace at the start of the text and Delete at its end.
void RawTextView::EraseRange(std::size_t from, std::size_t to) {
    if (to <= from)
        return;
    text_.Erase(from, to);
    if (top_ > from)
        top_ = top_ >= to ? top_ - (to - from) : from;
    caret_ = anchor_ = from;
    AfterEdit();
}

// Must follow each change of the table. The offsets are brought back into the text before any row
// is looked up, since the text may have become shorter.
void RawTextView::AfterEdit() {
    caret_ = std::min(caret_, text_.Size());
    anchor_ = std::min(anchor_, text_.Size());
    top_ = std::min(top_, text_.Size());
    // Never between a CR and its LF.
    if (caret_ > 0 && caret_ < text_.Size() && text_.At(caret_ - 1) == '\r' &&
        text_.At(caret_) == '\n')
        caret_ = anchor_ = caret_ - 1;
    preferredX_ = -1;
    // Passing the unchanged top is not idle: the edit may have moved the row starts, and SetTop
    // puts the top back on one and refreshes the scroll bars.
    SetTop(top_);
    EnsureCaretVisible();
    viewport()->update();
    NotifyRawTextChanged(this);
    emit CaretMoved();
}

void RawTextView::Undo() {
    if (!text_.CanUndo())
        return;
    // The table returns the offset where the caret belongs after the step; the selection is
    // dropped.
    caret_ = anchor_ = text_.Undo();
    AfterEdit();
}

void RawTextView::Redo() {
    if (!text_.CanRedo())
        return;
    caret_ = anchor_ = text_.Redo();
    AfterEdit();
}

void RawTextView::Copy() const {
    if (caret_ != anchor_)
        QApplication::clipboard()->setText(SelectedText());
}

void RawTextView::Cut() {
    if (caret_ == anchor_)
        return;
    Copy();
    EraseRange(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

void RawTextView::Paste() {
    const QString pasted = QApplication::clipboard()->text();
    if (pasted.isEmpty())
        return;
    // Closing the group on both sides keeps typing before and after the paste out of its undo
    // step.
    text_.EndUndoGroup(); // a paste is a step of its own
    ReplaceSelection(pasted);
    text_.EndUndoGroup();
}

void RawTextView::SelectAll() {
    anchor_ = 0;
    // The caret goes to the end of the text, so the view scrolls there.
    caret_ = text_.Size();
    EnsureCaretVisible();
    viewport()->update();
    emit CaretMoved();
}

// --- Caret and scrolling

void RawTextView::SetCaret(std::size_t offset, bool extend) {
    MoveCaret(offset, extend);
}

// Moves the caret for keys, mouse and callers. With extend the anchor stays and the selection
// grows or shrinks; without it the selection collapses. keepX leaves the remembered x for moves up
// and down.
void RawTextView::MoveCaret(std::size_t offset, bool extend, bool keepX) {
    caret_ = std::min(offset, text_.Size());
    // Between a CR and its LF is no place to stop: the caret goes before both, so that an edit
    // cannot split them.
    if (caret_ > 0 && caret_ < text_.Size() && text_.At(caret_ - 1) == '\r' &&
        text_.At(caret_) == '\n')
        --caret_;
    if (!extend)
        anchor_ = caret_;
    if (!keepX)
        preferredX_ = -1;
    // Typing before and after a caret move is undone in separate steps.
    text_.EndUndoGroup();
    EnsureCaretVisible();
    viewport()->update();
    NotifyRawTextCaret(this);
    emit CaretMoved();
}

void RawTextView::MoveRows(long long rows, bool extend) {
    Row row = RowAt(caret_);
    // The x from the first vertical move is kept, so going from x 200 through an empty line into a
    // long one returns to x 200 instead of the left margin.
    const double x = preferredX_ >= 0 ? preferredX_ : XOf(row, caret_);
    for (long long i = 0; i < std::llabs(rows); ++i) {
        const std::optional<Row> next = rows > 0 ? NextRow(row) : PreviousRow(row);
        if (!next) {
            // Past the first or last row: to the start or the end.
            MoveCaret(rows > 0 ? text_.Size() : 0, extend);
            return;
        }
        row = *next;
    }
    MoveCaret(OffsetAtX(row, x), extend, true);
    preferredX_ = x;
}

// Scrolls by screen rows and leaves the caret where it is, even out of sight. It stops at the
// first or last row.
void RawTextView::ScrollRows(long long rows) {
    Row row = RowAt(top_);
    for (long long i = 0; i < std::llabs(rows); ++i) {
        const std::optional<Row> next = rows > 0 ? NextRow(row) : PreviousRow(row);
        if (!next)
            break;
        row = *next;
    }
    SetTop(row.start);
}

// Makes the row holding the offset the top one, and brings the scroll bars into line. Wanted tops
// may be any offset, as they are snapped to a row start here.
void RawTextView::SetTop(std::size_t offset) {
    Row row = RowAt(offset);
    top_ = row.start;
    // No scrolling past the last page.
    int rows = 1;
    for (; rows < RowsPerPage(); ++rows) {
        const std::optional<Row> next = NextRow(row);
        if (!next)
            break;
        row = *next;
    }
    // If only 5 rows follow where 20 fit, the page would be mostly empty, so the last full page is
    // shown instead.
    if (rows < RowsPerPage())
        top_ = LastPageTop();
    UpdateScrollBars();
    viewport()->update();
}

// Scrolls as little as needed: a caret above the view becomes the top row, one within the page
// changes nothing, and one below becomes the last whole row.
void RawTextView::EnsureCaretVisible() {
    const Row caretRow = RowAt(caret_);
    if (caretRow.start < top_) {
        SetTop(caretRow.start);
    } else {
        Row row = RowAt(top_);
        bool seen = row.start == caretRow.start;
        for (int i = 1; i < RowsPerPage() && !seen; ++i) {
            const std::optional<Row> next = NextRow(row);
            if (!next)
                break;
            row = *next;
            seen = row.start == caretRow.start;
        }
        if (!seen) {
            // Walks up one page less a row from the caret's row to find the top that leaves it at
            // the bottom.
            Row first = caretRow;
            for (int i = 1; i < RowsPerPage(); ++i) {
                const std::optional<Row> previous = PreviousRow(first);
                if (!previous)
                    break;
                first = *previous;
            }
            SetTop(first.start);
        }
    }
    if (columns_) {
        // The line may be wider than any seen so far. The range has to grow first, or the bar
        // would cut the new value down to its old maximum.
        widestLine_ = std::max(widestLine_, caretRow.lineEnd - caretRow.lineStart);
        UpdateScrollBars();
        QScrollBar* bar = horizontalScrollBar();
        // Past an edge the view moves a quarter of its width further, so the next keystrokes do
        // not scroll again. At width 400, unscrolled, a caret at x 500 sets the bar to 200 and
        // ends up at x 300.
        const int x = static_cast<int>(XOf(caretRow, caret_));
        if (x < Margin)
            bar->setValue(bar->value() - (Margin - x) - viewport()->width() / 4);
        else if (x > viewport()->width() - CellWidth())
            bar->setValue(bar->value() + x - viewport()->width() + viewport()->width() / 4);
    }
}

// Sets both bars from the current top and the rows in sight. The value set here returns through
// OnVerticalValue, which leaves a top that already matches alone.
void RawTextView::UpdateScrollBars() {
    QScrollBar* vertical = verticalScrollBar();
    const std::size_t scale = ScrollScale(text_.Size());
    const int maximum = static_cast<int>(text_.Size() / scale);
    const std::vector<Row> rows = VisibleRows();
    const std::size_t shown = rows.empty() ? 0 : rows.back().end - rows.front().start;
    // The last page begins well before the end of the text, so top_ / scale would leave the slider
    // short of the bottom; on that page it is set to the maximum.
    const bool atEnd = !rows.empty() && top_ >= LastPageTop();
    vertical->setRange(0, maximum);
    vertical->setPageStep(static_cast<int>(std::max<std::size_t>(1, shown / scale)));
    vertical->setSingleStep(1);
    vertical->setValue(atEnd ? maximum : static_cast<int>(top_ / scale));
    QScrollBar* horizontal = horizontalScrollBar();
    if (columns_) {
        // The width follows the widest line shown so far, because measuring every line of a large
        // file would be slow. It grows as wider lines come into view.
        for (const Row& row : rows)
            widestLine_ = std::max(widestLine_, row.lineEnd - row.lineStart);
        const long long width = static_cast<long long>(widestLine_ + 2) * CellWidth() + 2 * Margin;
        horizontal->setRange(0, static_cast<int>(std::clamp<long long>(width - viewport()->width(),
                                                                       0, INT_MAX / 2)));
        horizontal->setPageStep(viewport()->width());
        horizontal->setSingleStep(CellWidth());
    } else {
        horizontal->setRange(0, 0);
    }
}

void RawTextView::OnVerticalValue(int value) {
    const std::size_t scale = ScrollScale(text_.Size());
    // Several tops share one value when the scale is above 1; without this test, setting the bar
    // would pull the top back to a multiple of the scale.
    if (value == static_cast<int>(top_ / scale))
        return;
    // The maximum stands for the end of the text, which cannot be a top, so it means the last
    // page.
    if (value >= verticalScrollBar()->maximum()) {
        const std::size_t last = LastPageTop();
        if (top_ != last)
            SetTop(last);
        return;
    }
    // The byte found this way may lie anywhere in a row; SetTop goes to that row's start.
    SetTop(static_cast<std::size_t>(value) * scale);
}

// Handles arrow and page clicks on the bar. Its own step would be a number of bytes, not a row, so
// the rows are moved here instead. Dragging goes through OnVerticalValue.
void RawTextView::OnVerticalAction(int action) {
    // One row less than a page, so that a row of the old page stays in sight.
    const int page = std::max(1, RowsPerPage() - 1);
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        ScrollRows(1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        ScrollRows(-1);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        ScrollRows(page);
        break;
    case QAbstractSlider::SliderPageStepSub:
        ScrollRows(-page);
        break;
    default:
        return;
    }
    // When this signal comes, Qt has already moved the slider position but not yet the value.
    // Setting the position back to the value cancels the bar's own step.
    verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
}

// Lines count from 1, and numbers out of range go to the first or last line.
void RawTextView::GoToLine(int line) {
    const std::size_t index = static_cast<std::size_t>(std::clamp(line, 1, LineCount())) - 1;
    const std::size_t start = text_.LineStart(index);
    // Scrolling first puts the line at the top; MoveCaret then finds it in sight. The other way
    // round a line further down would land at the bottom.
    SetTop(start);
    MoveCaret(start, false);
}

void RawTextView::AskGoToLine() {
    const std::size_t line = text_.LineOf(caret_) + 1;
    bool ok = false;
    const int chosen =
        QInputDialog::getInt(this, QString::fromLatin1(msg::GoToLineCaption),
                             QString::fromLatin1(msg::GoToLinePrompt)
                                 .arg(QLocale(QLocale::English).toString(LineCount())),
                             static_cast<int>(line), 1, LineCount(), 1, &ok);
    if (ok)
        GoToLine(chosen);
}

void RawTextView::SetColumnsMode(bool on) {
    if (columns_ == on)
        return;
    columns_ = on;
    // The modes use different fonts, so widths and wrapped rows of the other mode must be gone
    // before SetTop works out rows.
    latinAdvances_.clear();
    stretches_.clear();
    horizontalScrollBar()->setValue(0);
    SetTop(top_);
    EnsureCaretVisible();
    viewport()->update();
}

// Start positions count from 1, like the ruler. They are painted in columns mode only.
void RawTextView::SetFieldBoundaries(std::vector<int> startPositions) {
    fieldStarts_ = std::move(startPositions);
    viewport()->update();
}

// --- Events

void RawTextView::paintEvent(QPaintEvent*) {
    // Paints from back to front: background, field lines, then for each row the selection, the
    // text and the caret, and last the ruler. Everything comes from the current state, so a
    // repaint needs no preparation.
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(viewport()->rect(), colours.color(QPalette::Base));
    const QFont font = TextFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int rowHeight = RowHeight();
    const int ruler = RulerHeight();
    const int width = viewport()->width();
    const std::size_t selFrom = std::min(anchor_, caret_);
    const std::size_t selTo = std::max(anchor_, caret_);
    const QColor text = colours.color(QPalette::WindowText);
    if (columns_) {
        // The field starts as faint lines under the text.
        QColor faint = colours.color(QPalette::Highlight);
        faint.setAlpha(90);
        painter.setPen(faint);
        for (int start : fieldStarts_) {
            const int x = ColumnX(start);
            if (x >= 0 && x < width)
                painter.drawLine(x, ruler, x, viewport()->height());
        }
    }
    const std::vector<Row> rows = VisibleRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const int y = ruler + static_cast<int>(i) * rowHeight;
        const LaidRow laid = Lay(row);
        // Line spacing can exceed the font's height; half of the difference goes above the text.
        const int baseline = y + metrics.ascent() + (rowHeight - metrics.height()) / 2;
        // The selection: the characters in it, and a space's width for its line break.
        double selLeft = -1;
        // A negative left edge means that the row has nothing selected.
        double selRight = -1;
        for (std::size_t c = 0; c < laid.codes.size(); ++c) {
            if (laid.offsets[c] >= selFrom && laid.offsets[c] < selTo) {
                if (selLeft < 0)
                    selLeft = laid.xs[c];
                selRight = laid.xs[c + 1];
            }
        }
        if (row.Last() && selFrom <= row.lineEnd && selTo > row.lineEnd) {
            if (selLeft < 0)
                selLeft = laid.xs.back();
            selRight = laid.xs.back() + Advance(' ');
        }
        const QRectF selection(selLeft, y, selRight - selLeft, rowHeight);
        if (selLeft >= 0)
            painter.fillRect(selection, colours.color(QPalette::Highlight));
        // The characters, in runs between tabs and control characters, each at its own x.
        auto drawText = [&](const QColor& colour) {
            painter.setPen(colour);
            QString run;
            double runX = 0;
            for (std::size_t c = 0; c <= laid.codes.size(); ++c) {
                const bool end = c == laid.codes.size();
                const bool breaksRun = end || laid.codes[c] < 32 || columns_;
                if (breaksRun && !run.isEmpty()) {
                    painter.drawText(QPointF(runX, baseline), run);
                    run.clear();
                }
                // Tabs and other control characters leave a gap of their width and draw nothing.
                if (end || laid.codes[c] < 32)
                    continue;
                if (run.isEmpty())
                    runX = laid.xs[c];
                run += FromCode(laid.codes[c]);
                // In columns mode each character is drawn alone, so that it starts exactly at its
                // cell whatever its glyph's width.
                if (columns_) {
                    painter.drawText(QPointF(runX, baseline), run);
                    run.clear();
                }
            }
        };
        drawText(text);
        // The row is drawn a second time in the highlight's text colour, clipped to the selection,
        // so a glyph that reaches over the edge changes colour exactly there.
        if (selLeft >= 0) {
            painter.save();
            painter.setClipRect(selection);
            drawText(colours.color(QPalette::HighlightedText));
            painter.restore();
        }
        // An offset between two wrapped rows belongs to the lower one, so the caret is drawn at a
        // row's end only in the last row of a line; otherwise it would appear twice.
        const bool caretHere =
            caret_ >= row.start && (caret_ < row.end || (caret_ == row.end && row.Last()));
        if (caretHere && hasFocus()) {
            const int x = static_cast<int>(XOf(row, caret_));
            painter.fillRect(QRect(x, y, 1, rowHeight), text);
        }
    }
    if (columns_) {
        // The ruler: a tick at every byte position, a longer one at every fifth, the number
        // at every tenth.
        painter.fillRect(QRect(0, 0, width, ruler), colours.color(QPalette::Window));
        painter.setPen(colours.color(QPalette::WindowText));
        const int cell = CellWidth();
        // The first position in sight: scrolled by 70 with cells of 7 it is 11. The last goes one
        // past the width, for a cell cut by the right edge.
        const long long first = std::max<long long>(1, horizontalScrollBar()->value() / cell + 1);
        const long long last = first + width / cell + 1;
        for (long long p = first; p <= last; ++p) {
            const int centre = ColumnX(p) + cell / 2;
            const int tick = p % 10 == 0 ? 6 : p % 5 == 0 ? 4 : 2;
            painter.drawLine(centre, ruler - 1 - tick, centre, ruler - 1);
        }
        for (long long n : RulerNumbers(first, last)) {
            const QString label = QString::number(n);
            const int centre = ColumnX(n) + cell / 2;
            const int labelWidth = metrics.horizontalAdvance(label);
            painter.drawText(centre - labelWidth / 2, metrics.ascent() + 1, label);
        }
        painter.drawLine(0, ruler - 1, width, ruler - 1);
    }
}

void RawTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Wrapped rows of the old width are of no use now, and the old top may no longer begin a row,
    // so SetTop finds its row again.
    stretches_.clear();
    SetTop(top_);
}

void RawTextView::scrollContentsBy(int, int) {
    // Called when a bar moves. Repainting replaces Qt's shifting of the contents, as rows are
    // drawn from the offsets and the ruler must stay in place.
    viewport()->update();
}

bool RawTextView::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // QWidget would use Tab to move the focus, so it goes straight to the key handler and is
        // typed. With Ctrl it keeps its usual way.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The view's own keys reach it before any shortcut of the window.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == QKeySequence::Copy || key == QKeySequence::Paste || key == QKeySequence::Cut ||
            key == QKeySequence::Undo || key == QKeySequence::Redo ||
            key == QKeySequence::SelectAll ||
            (!key->text().isEmpty() && key->text().at(0).isPrint() &&
             !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))) {
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // triggering a shortcut.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Standard editing keys come first, then movement and deletion; what is left is typed if it has
// printable text, or passed to the base class.
void RawTextView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy)
        return Copy();
    if (event == QKeySequence::Paste)
        return Paste();
    if (event == QKeySequence::Cut)
        return Cut();
    if (event == QKeySequence::Undo)
        return Undo();
    if (event == QKeySequence::Redo)
        return Redo();
    if (event == QKeySequence::SelectAll)
        return SelectAll();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const std::size_t from = std::min(anchor_, caret_);
    const std::size_t to = std::max(anchor_, caret_);
    const int page = std::max(1, RowsPerPage() - 1);
    switch (event->key()) {
    case Qt::Key_G:
        if (control && !shift)
            return AskGoToLine();
        break;
    case Qt::Key_Left:
        // Without Shift, Left on a selection goes to its start and Right to its end, without a
        // further step.
        return MoveCaret(!shift && from != to ? from : PreviousCharacter(caret_), shift);
    case Qt::Key_Right:
        return MoveCaret(!shift && from != to ? to : NextCharacter(caret_), shift);
    case Qt::Key_Up:
        return MoveRows(-1, shift);
    case Qt::Key_Down:
        return MoveRows(1, shift);
    case Qt::Key_PageUp:
        // Scrolling before moving the caret by the same number of rows keeps it at about the same
        // height on the screen.
        ScrollRows(-page);
        return MoveRows(-page, shift);
    case Qt::Key_PageDown:
        ScrollRows(page);
        return MoveRows(page, shift);
    case Qt::Key_Home:
        // Home goes to the start of the screen row, which in a wrapped line need not be the line's
        // start.
        return MoveCaret(control ? 0 : RowAt(caret_).start, shift);
    case Qt::Key_End: {
        if (control)
            return MoveCaret(text_.Size(), shift);
        const Row row = RowAt(caret_);
        // The end of a wrapped row already counts as the next row, so End stops before the row's
        // last character there.
        return MoveCaret(row.Last() ? row.end : PreviousCharacter(row.end), shift);
    }
    case Qt::Key_Backspace:
        if (from != to)
            return EraseRange(from, to);
        // At the start of a line this removes the whole break before it and joins the lines.
        return EraseRange(PreviousCharacter(caret_), caret_);
    case Qt::Key_Delete:
        if (from != to)
            return EraseRange(from, to);
        return EraseRange(caret_, NextCharacter(caret_));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        text_.EndUndoGroup(); // each line typed is undone on its own
        return ReplaceSelection(QStringLiteral("\n"));
    case Qt::Key_Escape:
        event->ignore(); // the window decides what Esc does
        return;
    case Qt::Key_Menu: {
        // The keyboard reason makes contextMenuEvent open the menu at the caret rather than at the
        // mouse.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
        return contextMenuEvent(&menu);
    }
    default:
        break;
    }
    const QString typed = event->text();
    // Alt and Meta with a letter are the window's shortcuts, not typing.
    const bool shortcut = event->modifiers() & (Qt::AltModifier | Qt::MetaModifier);
    if (!control && !shortcut && !typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0) == '\t'))
        return ReplaceSelection(typed);
    QAbstractScrollArea::keyPressEvent(event);
}

void RawTextView::inputMethodEvent(QInputMethodEvent* event) {
    // Text still being composed is not shown or stored; it enters when the input method commits
    // it.
    if (!event->commitString().isEmpty())
        ReplaceSelection(event->commitString());
    event->accept();
}

QVariant RawTextView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        const std::vector<Row> rows = VisibleRows();
        // The rectangle is moved by the viewport's position because input methods expect
        // coordinates of the widget.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (caret_ >= rows[i].start && caret_ <= rows[i].end)
                return QRect(static_cast<int>(XOf(rows[i], caret_)),
                             RulerHeight() + static_cast<int>(i) * RowHeight(), 1, RowHeight())
                    .translated(viewport()->pos());
        // A caret out of sight gives an invalid rectangle, which contextMenuEvent checks for.
        return QRect();
    }
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void RawTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    dragging_ = true;
    // With Shift the old anchor stays and the selection reaches to the click; otherwise a new one
    // starts here.
    MoveCaret(OffsetAt(event->position().toPoint()),
              event->modifiers().testFlag(Qt::ShiftModifier));
}

void RawTextView::mouseMoveEvent(QMouseEvent* event) {
    // If the button is no longer down, its release went elsewhere, and the drag ends.
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        MoveCaret(OffsetAt(event->position().toPoint()), true);
    else
        dragging_ = false;
}

void RawTextView::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    event->accept();
}

void RawTextView::wheelEvent(QWheelEvent* event) {
    // Touchpads and fine wheels send parts of a step: they add up until a step is whole.
    wheelRemainder_ += event->angleDelta();
    const QPoint steps(wheelRemainder_.x() / 120, wheelRemainder_.y() / 120); // whole steps
    // Three events of 50 add up to 150: one step, with 30 left for the next event. A step scrolls
    // three rows, or three cells sideways if there is no vertical step.
    wheelRemainder_ -= steps * 120;
    if (steps.y() != 0)
        ScrollRows(-3LL * steps.y());
    else if (steps.x() != 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                        steps.x() * 3 * CellWidth());
    event->accept();
}

// Builds the menu for the state of the moment: what can be undone or copied is asked once, so a
// new menu is needed each time. The caller sees to its deletion.
QMenu* RawTextView::MakeContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("RawTextMenu"));
    menu->addAction(tr("&Undo"), QKeySequence::Undo, this, &RawTextView::Undo)
        ->setEnabled(text_.CanUndo());
    menu->addAction(tr("&Redo"), QKeySequence::Redo, this, &RawTextView::Redo)
        ->setEnabled(text_.CanRedo());
    menu->addSeparator();
    menu->addAction(tr("Cu&t"), QKeySequence::Cut, this, &RawTextView::Cut)
        ->setEnabled(caret_ != anchor_);
    menu->addAction(tr("&Copy"), QKeySequence::Copy, this, &RawTextView::Copy)
        ->setEnabled(caret_ != anchor_);
    menu->addAction(tr("&Paste"), QKeySequence::Paste, this, &RawTextView::Paste);
    menu->addSeparator();
    menu->addAction(tr("Select &All"), QKeySequence::SelectAll, this, &RawTextView::SelectAll);
    menu->addSeparator();
    QAction* columns = menu->addAction(tr("Show Columns"));
    columns->setObjectName(QStringLiteral("ShowColumns"));
    columns->setCheckable(true);
    // Set before the connection, so that showing the current mode does not switch it.
    columns->setChecked(columns_);
    connect(columns, &QAction::toggled, this, &RawTextView::SetColumnsMode);
    QAction* goTo = menu->addAction(tr("Go to Line..."), QKeySequence(Qt::CTRL | Qt::Key_G), this,
                                    &RawTextView::AskGoToLine);
    goTo->setObjectName(QStringLiteral("GoToLine"));
    return menu;
}

void RawTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = MakeContextMenu();
    // popup returns at once while the menu is open, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QRect caret = inputMethodQuery(Qt::ImCursorRectangle).toRect();
        at = mapToGlobal(caret.isValid() ? caret.bottomLeft() : QPoint(0, 0));
    }
    menu->popup(at);
}

void RawTextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The caret is painted only with the focus, so gaining or losing it needs a repaint.
    viewport()->update();
}

void RawTextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    dragging_ = false;
    viewport()->update();
}

void RawTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Both caches hold measurements in the old font and do not record which font it was.
        latinAdvances_.clear();
        stretches_.clear();
        viewport()->update();
    }
}

// The place of a character in the viewport, or an empty rectangle when it is out of sight. The end
// of a line counts as a character one space wide.
QRect RawTextView::CharacterRect(std::size_t offset) const {
    const std::vector<Row> rows = VisibleRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (offset < row.start || offset > row.end || (offset == row.end && !row.Last()))
            continue;
        const LaidRow laid = Lay(row);
        const auto at = std::lower_bound(laid.offsets.begin(), laid.offsets.end(), offset);
        if (at == laid.offsets.end())
            return {};
        const std::size_t index = static_cast<std::size_t>(at - laid.offsets.begin());
        const double left = laid.xs[index];
        const double right = index + 1 < laid.xs.size() ? laid.xs[index + 1] : left + Advance(' ');
        return QRect(static_cast<int>(left), RulerHeight() + static_cast<int>(i) * RowHeight(),
                     std::max(1, static_cast<int>(right - left)), RowHeight());
    }
    return {};
}

// The text in sight with a byte offset for each UTF-16 unit and one more for the end, so a
// position in the text leads straight to its offset. Both units of a surrogate pair get the same
// offset.
RawTextView::ScreenText RawTextView::VisibleText() const {
    ScreenText screen;
    const std::vector<Row> rows = VisibleRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LaidRow laid = Lay(rows[i]);
        for (std::size_t c = 0; c < laid.codes.size(); ++c) {
            const QString character = FromCode(laid.codes[c]);
            screen.text += character;
            for (qsizetype u = 0; u < character.size(); ++u)
                screen.offsets.push_back(laid.offsets[c]);
        }
        // Only real line ends become a line feed; wrapped rows run on without a break, and the
        // last row in sight gets none.
        if (rows[i].Last() && i + 1 < rows.size()) {
            screen.text += QLatin1Char('\n');
            screen.offsets.push_back(rows[i].end);
        }
    }
    screen.offsets.push_back(rows.empty() ? 0 : rows.back().end);
    return screen;
}

} // namespace lintavo
